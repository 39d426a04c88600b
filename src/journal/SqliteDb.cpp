/*
 * Wraps one SQLite connection and the statements prepared on it, each released by its destructor.
 * Open and OpenReadOnly always close any previous connection first and leave the handle null when
 * opening fails. A statement is prepared in its constructor and keeps the prepare result code.
 * When preparation failed, the Bind calls and Reset do nothing and Step returns that code. The
 * column readers apply to the row that the last Step returned as SQLITE_ROW.
 */
#include "SqliteDb.h"

#include <sqlite3.h>

namespace journal {

TSqliteDb::~TSqliteDb() {
    Close();
}

int TSqliteDb::Open(const std::string& path, bool create) {
    Close();
    // NOMUTEX drops SQLite's per-connection mutex, so only one thread may use this connection at a
    // time.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &FDb, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite hands out a connection even when opening fails; it only carries the error.
        sqlite3_close(FDb);
        FDb = nullptr;
        return rc;
    }
    // With extended codes off, callers can compare results with primary codes such as SQLITE_BUSY.
    sqlite3_extended_result_codes(FDb, 0);
    // Another process holding the file (a second copy of the program) makes us wait a little
    // rather than fail at once.
    sqlite3_busy_timeout(FDb, 2000);
    return rc;
}

int TSqliteDb::OpenReadOnly(const std::string& path) {
    Close();
    std::string uri = "file:";
    for (char ch : path) {
        // The few characters that would end or change the path in a URI.
        if (ch == '%' || ch == '?' || ch == '#') {
            static const char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(ch) >> 4) & 0xF];
            uri += hex[static_cast<unsigned char>(ch) & 0xF];
        } else {
            uri += ch;
        }
    }
    // immutable=1 tells SQLite the file never changes, so it takes no locks and reads no journal.
    uri += "?immutable=1";
    const int rc = sqlite3_open_v2(uri.c_str(), &FDb,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(FDb);
        FDb = nullptr;
    }
    return rc;
}

void TSqliteDb::Close() {
    // close_v2 defers the real close until every statement on the connection has been finalized.
    if (FDb) sqlite3_close_v2(FDb);
    FDb = nullptr;
}

int TSqliteDb::Exec(const char* sql) {
    return sqlite3_exec(FDb, sql, nullptr, nullptr, nullptr);
}

std::string TSqliteDb::ErrorText() const {
    return FDb ? sqlite3_errmsg(FDb) : "no database";
}

TSqliteStmt::TSqliteStmt(const TSqliteDb& db, const char* sql) {
    // Without a connection, SQLITE_MISUSE is kept so that Step reports it.
    FPrepare = db.Handle() ? sqlite3_prepare_v2(db.Handle(), sql, -1, &FStmt, nullptr) : SQLITE_MISUSE;
    if (FPrepare != SQLITE_OK) {
        sqlite3_finalize(FStmt);
        FStmt = nullptr;
    }
}

TSqliteStmt::~TSqliteStmt() {
    sqlite3_finalize(FStmt);
}

TSqliteStmt& TSqliteStmt::Bind(int index, std::int64_t value) {
    if (FStmt) sqlite3_bind_int64(FStmt, index, value);
    return *this;
}

TSqliteStmt& TSqliteStmt::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end right after Bind.
    if (FStmt) sqlite3_bind_text64(FStmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

TSqliteStmt& TSqliteStmt::BindBlob(int index, std::string_view bytes) {
    // A zero-length blob from a null pointer would bind NULL, which the table refuses.
    static const char none = 0;
    if (FStmt)
        sqlite3_bind_blob64(FStmt, index, bytes.empty() ? &none : bytes.data(), bytes.size(), SQLITE_STATIC);
    return *this;
}

int TSqliteStmt::Step() {
    // A failed prepare returns its error code here, which ends any loop waiting for SQLITE_ROW.
    return FStmt ? sqlite3_step(FStmt) : FPrepare;
}

void TSqliteStmt::Reset() {
    if (!FStmt) return;
    sqlite3_reset(FStmt);
    // Clearing after the reset starts the next run with every parameter NULL.
    sqlite3_clear_bindings(FStmt);
}

std::int64_t TSqliteStmt::Int(int column) const {
    return sqlite3_column_int64(FStmt, column);
}

std::string_view TSqliteStmt::Blob(int column) const {
    const void* p = sqlite3_column_blob(FStmt, column);
    const int n = sqlite3_column_bytes(FStmt, column);
    // The view is valid only until the next Step or Reset, and a NULL column gives an empty view.
    return p ? std::string_view(static_cast<const char*>(p), static_cast<std::size_t>(n))
             : std::string_view();
}

std::string TSqliteStmt::Text(int column) const {
    const unsigned char* p = sqlite3_column_text(FStmt, column);
    // The result stops at the first NUL byte in the text.
    return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
}

bool TSqliteStmt::IsNull(int column) const {
    return sqlite3_column_type(FStmt, column) == SQLITE_NULL;
}

} // namespace journal
