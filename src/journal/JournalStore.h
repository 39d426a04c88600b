// JournalStore: the histories of the three canvases in an SQLite file, one transaction per change.
//
// Rows are keyed by canvas, list (undo or redo) and position, so every change of a history touches
// one or two rows: a recording inserts its command at the end of the undo list and deletes the redo
// list, an undo or redo moves one row from the end of one list to the end of the other. Reading
// (LoadJournal) never fails: it returns what it could read and says what it could not.
#pragma once

#include "SqliteDb.h"
#include "uDZCommand.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace journal {

inline constexpr int CanvasCount = 3; // desktop, whiteboard, picture
inline constexpr int PictureCanvas = 2;
// Written into the file's user_version; a file with a larger one comes from a newer program.
inline constexpr int SchemaVersion = 1;
inline constexpr std::int64_t DefaultCapBytes = 200LL * 1024 * 1024;

struct TCanvasHistory {
    TDzCommandList Undo;
    TDzCommandList Redo;
};

struct TJournalState {
    std::array<TCanvasHistory, CanvasCount> Canvases;
    int Mode = 0;
    int PreMode = 0;
    std::string PictFileName; // UTF-8
    std::string PictBytes;    // the picture file as it was opened
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    // The program that wrote the journal closed it; false after a crash or a kill.
    bool Clean = true;
    bool HasHistory() const;
};

struct TLoadResult {
    enum class TFile {
        Missing, // no journal yet
        Read,    // read whole
        Damaged, // read in part: State holds what could be read
        Foreign, // nothing could be read (not a journal, or one from a newer program)
    };
    TFile File = TFile::Missing;
    TJournalState State;
    // Steps (commands) that were in the file but could not be restored; -1 when unknown.
    int LostSteps = 0;
    std::string Problem;
};

TLoadResult LoadJournal(const std::string& path);

// One change, made by the writer thread in one transaction.
struct TJournalOp {
    enum class TKind {
        Append,  // Data at the end of the undo list of Canvas; the redo list is emptied
        Undo,    // last of the undo list (at From) to the end of the redo list (at To)
        Redo,    // last of the redo list (at From) to the end of the undo list (at To)
        Reset,   // Canvas holds exactly UndoRows and RedoRows
        Picture, // the picture canvas's file name (Text) and bytes (Data)
        Mode,    // the mode shown (From) and the one before it (To)
        Screen,  // the size of the monitor the canvases were drawn on (From x To)
        Clean,   // From = 1: the program closes the journal; 0: it runs
    };
    TKind Kind = TKind::Append;
    int Canvas = 0;
    int From = 0;
    int To = 0;
    std::string Data;
    std::string Text;
    std::vector<std::string> UndoRows;
    std::vector<std::string> RedoRows;
};

class TJournalStore {
public:
    TJournalStore();
    ~TJournalStore();
    TJournalStore(const TJournalStore&) = delete;
    TJournalStore& operator=(const TJournalStore&) = delete;

    // Opens or creates the file in write-ahead-log mode; the file may not grow beyond capBytes.
    // Returns the SQLite result code; ErrorText says more.
    int Open(const std::string& path, std::int64_t capBytes = DefaultCapBytes);
    void Close();
    bool IsOpen() const { return FDb.IsOpen(); }
    // Makes one change in one transaction. When the file is at its cap, the points of strokes that
    // lie behind an erase-all are dropped from the file first (their history keeps its steps, they
    // come back empty) and the change is tried again. Returns the SQLite result code.
    int Apply(const TJournalOp& op);
    std::string ErrorText() const;

private:
    int ApplyOnce(const TJournalOp& op);
    int ThinErased();
    struct TStatements;
    TSqliteDb FDb;
    std::unique_ptr<TStatements> FStmts;
};

} // namespace journal
