#include "JournalStore.h"

#include "JournalFormat.h"

#include <climits>
#include <filesystem>
#include <map>
#include <sqlite3.h>

namespace journal {

namespace {

constexpr const char* SchemaSql = "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value);"
                                  "CREATE TABLE IF NOT EXISTS commands(canvas INTEGER NOT NULL,"
                                  " list INTEGER NOT NULL, pos INTEGER NOT NULL, data BLOB NOT NULL,"
                                  " PRIMARY KEY(canvas, list, pos));"
                                  "CREATE TABLE IF NOT EXISTS picture(canvas INTEGER PRIMARY KEY,"
                                  " file TEXT NOT NULL, bytes BLOB NOT NULL);";

constexpr int UndoListId = 0;
constexpr int RedoListId = 1;

// Kinds recorded by one of the two Adds carry their index in the undo list as DzID.
bool CarriesIndex(TDzType k) {
    return k != DzSelect && k != DzSelectAdd && k != DzEdit;
}

struct TRow {
    std::int64_t Pos = 0;
    std::optional<TDzCommand> Command;
};

struct TRowKey {
    std::int64_t Canvas, List, Pos;
    auto operator<=>(const TRowKey&) const = default;
};

// Every row the file lets be read. The table is walked in storage order from its start until a
// damaged page stops the walk, then from its end backwards to the same place, without the index
// (which may be what is damaged): a hole in the middle loses the rows in the hole only. Sets
// complete to false when a walk was stopped.
std::map<TRowKey, std::optional<TDzCommand>> ReadRows(const TSqliteDb& db, bool& complete) {
    std::map<TRowKey, std::optional<TDzCommand>> rows;
    for (const char* sql : {"SELECT canvas, list, pos, data FROM commands NOT INDEXED ORDER BY rowid",
                            "SELECT canvas, list, pos, data FROM commands NOT INDEXED ORDER BY rowid DESC"}) {
        TSqliteStmt q(db, sql);
        int rc = 0;
        while ((rc = q.Step()) == SQLITE_ROW) {
            const TRowKey key{q.Int(0), q.Int(1), q.Int(2)};
            if (rows.contains(key)) break; // met the other walk
            rows.emplace(key, DecodeCommand(q.Blob(3)));
        }
        if (rc == SQLITE_DONE) break; // one whole walk saw every row
        complete = false;
    }
    return rows;
}

// One list of one canvas, in position order.
std::vector<TRow> ListOf(const std::map<TRowKey, std::optional<TDzCommand>>& rows, int canvas, int list) {
    std::vector<TRow> out;
    for (auto it = rows.lower_bound({canvas, list, INT64_MIN});
         it != rows.end() && it->first.Canvas == canvas && it->first.List == list; ++it)
        out.push_back({it->first.Pos, it->second});
    return out;
}

void AppendCommand(TDzCommandList& list, TDzCommand&& c) {
    list.push_back(std::make_unique<TDzCommand>(std::move(c)));
}

// The undo list is the longest run of readable rows from position 0 with the identifiers a history
// gives them; the redo list only means something on top of the whole undo list, and of it the
// commands that would come back first (its end) are kept up to the first that cannot be read.
void RestoreCanvas(TCanvasHistory& h, std::vector<TRow>& undo, std::vector<TRow>& redo) {
    bool undoWhole = true;
    for (std::size_t i = 0; i < undo.size(); ++i) {
        TRow& r = undo[i];
        const bool fits = r.Command && r.Pos == static_cast<std::int64_t>(i) &&
                          (!CarriesIndex(r.Command->DzHead.DzType) ||
                           r.Command->DzHead.DzID == static_cast<std::int32_t>(i));
        if (!fits) {
            undoWhole = false;
            break;
        }
        AppendCommand(h.Undo, std::move(*r.Command));
    }
    if (!undoWhole) return;
    const std::size_t n = h.Undo.size();
    const std::size_t m = redo.size();
    std::size_t first = 0; // the redo rows from here to the end are kept
    for (std::size_t j = 0; j < m; ++j) {
        const TRow& r = redo[j];
        const std::int32_t wantId = static_cast<std::int32_t>(n + (m - 1 - j));
        const bool fits = r.Command && r.Pos == static_cast<std::int64_t>(j) &&
                          (!CarriesIndex(r.Command->DzHead.DzType) || r.Command->DzHead.DzID == wantId);
        if (!fits) first = j + 1;
    }
    for (std::size_t j = first; j < m; ++j)
        AppendCommand(h.Redo, std::move(*redo[j].Command));
}

int CountRestored(const TJournalState& s) {
    int n = 0;
    for (const TCanvasHistory& h : s.Canvases)
        n += static_cast<int>(h.Undo.size() + h.Redo.size());
    return n;
}

int ValidMode(std::int64_t v) {
    return v >= 0 && v <= 3 ? static_cast<int>(v) : 0;
}

int ValidSize(std::int64_t v) {
    return v > 0 && v <= 1 << 16 ? static_cast<int>(v) : 0;
}

} // namespace

bool TJournalState::HasHistory() const {
    for (const TCanvasHistory& h : Canvases)
        if (!h.Undo.empty() || !h.Redo.empty()) return true;
    return false;
}

TLoadResult LoadJournal(const std::string& path) {
    TLoadResult res;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return res;
    auto foreign = [&res](std::string why) {
        res.File = TLoadResult::TFile::Foreign;
        res.State = {};
        res.LostSteps = -1;
        res.Problem = std::move(why);
        return std::move(res);
    };
    TSqliteDb db;
    std::int64_t version = 0;
    auto openWith = [&](bool readOnly) {
        const int rc = readOnly ? db.OpenReadOnly(path) : db.Open(path, false);
        if (rc != SQLITE_OK) return false;
        // A file shorter than its header says is refused whole otherwise; this connection only
        // reads, and reads every page it still can.
        db.Exec("PRAGMA writable_schema=ON");
        TSqliteStmt ver(db, "PRAGMA user_version");
        if (ver.Step() != SQLITE_ROW) return false;
        version = ver.Int(0);
        return true;
    };
    // A folder that cannot be written in keeps SQLite from making the log's index beside the file;
    // the file itself can still be read as it lies.
    if (!openWith(false) && !openWith(true)) {
        const std::string why = db.IsOpen() ? db.ErrorText() : std::string("cannot be opened");
        return foreign("it is not a journal (" + why + ")");
    }
    if (version > SchemaVersion)
        return foreign("it was written by a newer version of the program (format " + std::to_string(version) +
                       ")");
    {
        TSqliteStmt t(db, "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name='commands'");
        if (t.Step() != SQLITE_ROW) return foreign("it is not a journal (" + db.ErrorText() + ")");
        if (t.Int(0) == 0) {
            // An empty file (made, then the program was stopped at once) is a journal with nothing
            // in it; any other database is not ours.
            TSqliteStmt any(db, "SELECT count(*) FROM sqlite_schema");
            if (any.Step() == SQLITE_ROW && any.Int(0) == 0) {
                res.File = TLoadResult::TFile::Read;
                return res;
            }
            return foreign("it is not a journal of this program");
        }
    }
    bool complete = true;
    {
        TSqliteStmt qc(db, "PRAGMA quick_check(1)");
        if (qc.Step() != SQLITE_ROW || qc.Text(0) != "ok") complete = false;
    }
    TJournalState& s = res.State;
    s.Clean = false; // a journal that never says it was closed was not
    {
        TSqliteStmt q(db, "SELECT key, value FROM meta");
        int rc = 0;
        while ((rc = q.Step()) == SQLITE_ROW) {
            const std::string key = q.Text(0);
            const std::int64_t v = q.Int(1);
            if (key == "clean")
                s.Clean = v == 1;
            else if (key == "mode")
                s.Mode = ValidMode(v);
            else if (key == "premode")
                s.PreMode = ValidMode(v);
            else if (key == "screen_width")
                s.ScreenWidth = ValidSize(v);
            else if (key == "screen_height")
                s.ScreenHeight = ValidSize(v);
        }
        if (rc != SQLITE_DONE) complete = false;
    }
    const auto rows = ReadRows(db, complete);
    for (int c = 0; c < CanvasCount; ++c) {
        std::vector<TRow> undo = ListOf(rows, c, UndoListId);
        std::vector<TRow> redo = ListOf(rows, c, RedoListId);
        RestoreCanvas(s.Canvases[static_cast<std::size_t>(c)], undo, redo);
    }
    {
        TSqliteStmt q(db, "SELECT file, bytes FROM picture WHERE canvas=?1");
        q.Bind(1, PictureCanvas);
        const int rc = q.Step();
        if (rc == SQLITE_ROW) {
            s.PictFileName = q.Text(0);
            s.PictBytes = std::string(q.Blob(1));
        } else if (rc != SQLITE_DONE) {
            complete = false;
        }
    }
    const int restored = CountRestored(s);
    {
        TSqliteStmt q(db, "SELECT count(*) FROM commands");
        if (q.Step() == SQLITE_ROW) {
            res.LostSteps = static_cast<int>(q.Int(0)) - restored;
        } else {
            res.LostSteps = -1;
            complete = false;
        }
    }
    if (res.LostSteps < 0 && complete) res.LostSteps = 0;
    if (!complete || res.LostSteps != 0) {
        res.File = TLoadResult::TFile::Damaged;
        res.Problem = "it is damaged";
    } else {
        res.File = TLoadResult::TFile::Read;
    }
    return res;
}

struct TJournalStore::TStatements {
    explicit TStatements(const TSqliteDb& db)
        : Begin(db, "BEGIN IMMEDIATE"), Commit(db, "COMMIT"),
          ClearRedo(db, "DELETE FROM commands WHERE canvas=?1 AND list=1"),
          ClearCanvas(db, "DELETE FROM commands WHERE canvas=?1"),
          Insert(db, "INSERT OR REPLACE INTO commands(canvas, list, pos, data) VALUES(?1, ?2, ?3, ?4)"),
          Move(db, "UPDATE OR REPLACE commands SET list=?4, pos=?5 WHERE canvas=?1 AND list=?2 AND pos=?3"),
          Meta(db, "INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)"),
          Picture(db, "INSERT OR REPLACE INTO picture(canvas, file, bytes) VALUES(?1, ?2, ?3)") {}
    bool Ok() const {
        for (const TSqliteStmt* s :
             {&Begin, &Commit, &ClearRedo, &ClearCanvas, &Insert, &Move, &Meta, &Picture})
            if (!s->Ok()) return false;
        return true;
    }
    TSqliteStmt Begin, Commit, ClearRedo, ClearCanvas, Insert, Move, Meta, Picture;
};

TJournalStore::TJournalStore() = default;

TJournalStore::~TJournalStore() {
    Close();
}

int TJournalStore::Open(const std::string& path, std::int64_t capBytes) {
    Close();
    int rc = FDb.Open(path, true);
    if (rc != SQLITE_OK) return rc;
    sqlite3_db_config(FDb.Handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Write-ahead log: a change is one append to the log, and a kill between two changes leaves
    // the file whole. NORMAL syncs at checkpoints only: a crash of the program loses nothing, a
    // power cut at most the last changes, never the file.
    if ((rc = FDb.Exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return rc;
    if ((rc = FDb.Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return rc;
    {
        TSqliteStmt ps(FDb, "PRAGMA page_size");
        const std::int64_t pageSize = ps.Step() == SQLITE_ROW ? ps.Int(0) : 4096;
        const std::string cap =
            "PRAGMA max_page_count=" + std::to_string(std::max<std::int64_t>(capBytes / pageSize, 8));
        if ((rc = FDb.Exec(cap.c_str())) != SQLITE_OK) return rc;
    }
    if ((rc = FDb.Exec(SchemaSql)) != SQLITE_OK) return rc;
    const std::string ver = "PRAGMA user_version=" + std::to_string(SchemaVersion);
    if ((rc = FDb.Exec(ver.c_str())) != SQLITE_OK) return rc;
    FStmts = std::make_unique<TStatements>(FDb);
    if (!FStmts->Ok()) return FStmts->Begin.PrepareResult() ? FStmts->Begin.PrepareResult() : SQLITE_ERROR;
    return SQLITE_OK;
}

void TJournalStore::Close() {
    FStmts.reset();
    FDb.Close();
}

std::string TJournalStore::ErrorText() const {
    return FDb.ErrorText();
}

int TJournalStore::Apply(const TJournalOp& op) {
    if (!FStmts) return SQLITE_MISUSE;
    int rc = ApplyOnce(op);
    if (rc == SQLITE_FULL && ThinErased() > 0) rc = ApplyOnce(op);
    return rc;
}

int TJournalStore::ApplyOnce(const TJournalOp& op) {
    TStatements& s = *FStmts;
    auto run = [](TSqliteStmt& st) {
        const int rc = st.Step();
        st.Reset();
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
    };
    auto insert = [&](int list, std::int64_t pos, const std::string& data) {
        s.Insert.Bind(1, op.Canvas).Bind(2, list).Bind(3, pos).BindBlob(4, data);
        return run(s.Insert);
    };
    auto meta = [&](const char* key, std::int64_t value) {
        s.Meta.Bind(1, std::string_view(key)).Bind(2, value);
        return run(s.Meta);
    };
    int rc = run(s.Begin);
    if (rc != SQLITE_OK) return rc;
    using K = TJournalOp::TKind;
    switch (op.Kind) {
    case K::Append:
        s.ClearRedo.Bind(1, op.Canvas);
        rc = run(s.ClearRedo);
        if (rc == SQLITE_OK) rc = insert(UndoListId, op.From, op.Data);
        break;
    case K::Undo:
    case K::Redo: {
        const bool undo = op.Kind == K::Undo;
        s.Move.Bind(1, op.Canvas).Bind(2, undo ? UndoListId : RedoListId).Bind(3, op.From);
        s.Move.Bind(4, undo ? RedoListId : UndoListId).Bind(5, op.To);
        rc = run(s.Move);
        break;
    }
    case K::Reset:
        s.ClearCanvas.Bind(1, op.Canvas);
        rc = run(s.ClearCanvas);
        for (std::size_t i = 0; rc == SQLITE_OK && i < op.UndoRows.size(); ++i)
            rc = insert(UndoListId, static_cast<std::int64_t>(i), op.UndoRows[i]);
        for (std::size_t i = 0; rc == SQLITE_OK && i < op.RedoRows.size(); ++i)
            rc = insert(RedoListId, static_cast<std::int64_t>(i), op.RedoRows[i]);
        break;
    case K::Picture:
        s.Picture.Bind(1, PictureCanvas).Bind(2, std::string_view(op.Text)).BindBlob(3, op.Data);
        rc = run(s.Picture);
        break;
    case K::Mode:
        rc = meta("mode", op.From);
        if (rc == SQLITE_OK) rc = meta("premode", op.To);
        break;
    case K::Screen:
        rc = meta("screen_width", op.From);
        if (rc == SQLITE_OK) rc = meta("screen_height", op.To);
        break;
    case K::Clean:
        rc = meta("clean", op.From);
        break;
    }
    if (rc == SQLITE_OK) rc = run(s.Commit);
    if (rc != SQLITE_OK) FDb.Exec("ROLLBACK");
    return rc;
}

int TJournalStore::ThinErased() {
    // Behind the last erase-all of a canvas lie strokes only an undo past it would show again: the
    // first to give up their points when the journal is full. Their rows stay, so identifiers and
    // positions keep meaning what they meant.
    int thinned = 0;
    if (FDb.Exec("BEGIN IMMEDIATE") != SQLITE_OK) return 0;
    for (int c = 0; c < CanvasCount; ++c) {
        TSqliteStmt last(
            FDb, "SELECT max(pos) FROM commands WHERE canvas=?1 AND list=0 AND substr(data, 1, 1)=?2");
        const char eraseAll = static_cast<char>(DzEraseAll);
        last.Bind(1, c).BindBlob(2, std::string_view(&eraseAll, 1));
        if (last.Step() != SQLITE_ROW || last.IsNull(0)) continue;
        const std::int64_t upTo = last.Int(0);
        TSqliteStmt q(
            FDb, "SELECT pos, data FROM commands WHERE canvas=?1 AND list=0 AND pos<?2 AND length(data)>?3");
        q.Bind(1, c).Bind(2, upTo).Bind(3, static_cast<std::int64_t>(CommandHeadSize));
        std::vector<std::pair<std::int64_t, std::string>> rows;
        while (q.Step() == SQLITE_ROW) {
            std::optional<TDzCommand> cmd = DecodeCommand(q.Blob(1));
            if (!cmd) continue;
            cmd->DzPoints.clear();
            cmd->DzHead.Display = false;
            rows.emplace_back(q.Int(0), EncodeCommand(*cmd));
        }
        TSqliteStmt u(FDb, "UPDATE commands SET data=?3 WHERE canvas=?1 AND list=0 AND pos=?2");
        for (const auto& [pos, data] : rows) {
            u.Bind(1, c).Bind(2, pos).BindBlob(3, data);
            if (u.Step() == SQLITE_DONE) ++thinned;
            u.Reset();
        }
    }
    if (FDb.Exec("COMMIT") != SQLITE_OK) {
        FDb.Exec("ROLLBACK");
        return 0;
    }
    return thinned;
}

} // namespace journal
