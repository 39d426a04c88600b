// SqliteDb: a connection and its prepared statements, each closed by its destructor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace journal {

class TSqliteDb {
public:
    TSqliteDb() = default;
    ~TSqliteDb();
    TSqliteDb(const TSqliteDb&) = delete;
    TSqliteDb& operator=(const TSqliteDb&) = delete;

    // Opens (and with create, makes) the file; returns the SQLite result code. Read-only opens the
    // file as it lies on disk, without its log, for a folder nothing can be written in.
    int Open(const std::string& path, bool create);
    int OpenReadOnly(const std::string& path);
    void Close();
    bool IsOpen() const { return FDb != nullptr; }
    sqlite3* Handle() const { return FDb; }
    // Runs statements without results; returns the SQLite result code.
    int Exec(const char* sql);
    std::string ErrorText() const;

private:
    sqlite3* FDb = nullptr;
};

class TSqliteStmt {
public:
    TSqliteStmt(const TSqliteDb& db, const char* sql);
    ~TSqliteStmt();
    TSqliteStmt(const TSqliteStmt&) = delete;
    TSqliteStmt& operator=(const TSqliteStmt&) = delete;

    bool Ok() const { return FStmt != nullptr; }
    int PrepareResult() const { return FPrepare; }
    TSqliteStmt& Bind(int index, std::int64_t value);
    TSqliteStmt& Bind(int index, std::string_view text);
    TSqliteStmt& BindBlob(int index, std::string_view bytes);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    void Reset();
    std::int64_t Int(int column) const;
    std::string_view Blob(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3_stmt* FStmt = nullptr;
    int FPrepare = 0;
};

} // namespace journal
