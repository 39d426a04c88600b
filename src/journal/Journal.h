// Journal: keeps the histories of the three canvases on disk as they change, so that a crash, a
// kill or the end of the X session loses nothing, and brings them back at the next start.
//
// The histories tell the journal of each change (it is their observer); the GUI thread only turns
// the change into the bytes of one row and hands them to a writer thread, which makes each change
// one SQLite transaction. Nothing here ever stops the program: a journal that cannot be read is set
// aside, one that cannot be written is reported once and drawing goes on without it.
#pragma once

#include "JournalStore.h"
#include "uDZCommand.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace journal {

// The file beside "Setup.ini" in the user data folder.
inline constexpr const char* JournalFileName = "Journal.db";

struct TStartup {
    // What to put back; empty histories when nothing is.
    TJournalState State;
    // The journal's histories are to be shown (after a crash, or kept between runs by choice).
    bool Restored = false;
    // One line for the user, empty when there is nothing to say.
    std::string Message;
};

class TJournal {
public:
    // Reports go to this function, at most one of each kind (a damaged journal at the start, a
    // failure to write later), from whichever thread found them.
    using TReport = std::function<void(const std::string&)>;

    TJournal(std::string path, std::int64_t capBytes = DefaultCapBytes);
    // Writes what is still queued and marks the journal closed: the next start begins empty
    // unless drawings are kept between runs.
    ~TJournal();
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    void SetReport(TReport AReport) { FReport = std::move(AReport); }
    // Reads the journal and opens it for writing. keepBetweenRuns restores the histories after a
    // normal exit too; after a crash they are always restored. screenWidth x screenHeight is the
    // monitor the canvases are drawn on now.
    TStartup Start(bool keepBetweenRuns, int screenWidth, int screenHeight);

    // From now on every change of AManager is written as a change of the canvas. With writeWhole
    // its history as it stands is written first (a new manager, or one the journal does not hold);
    // without, the journal is taken to hold it already (the one Start restored). The journal must
    // go before the managers it watches, or Unwatch them first.
    void Watch(int canvas, TDzManager& AManager, bool writeWhole = true);
    // Stops listening to a manager that is about to go.
    void Unwatch(TDzManager& AManager);
    // The picture of the picture canvas: its file name and its bytes as read from the file.
    void PictureSet(const std::string& fileName, std::string bytes);
    // The mode shown and the one before it.
    void ModeSet(int mode, int preMode);
    // Waits until everything handed over so far is written (or given up on).
    void Flush();
    // Whether writing works (false after a failure was reported).
    bool Writing() const;
    const std::string& Path() const { return FPath; }

private:
    class TCanvasObserver;
    void Post(TJournalOp op);
    void Run();
    void Fail(const std::string& what);
    static std::vector<std::string> Rows(const TDzCommandList& list);

    std::string FPath;
    std::int64_t FCapBytes;
    TReport FReport;
    TJournalStore FStore;
    std::array<std::unique_ptr<TCanvasObserver>, CanvasCount> FObservers;

    mutable std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::deque<TJournalOp> FQueue;
    bool FBusy = false;
    bool FStop = false;
    bool FFailed = false;
    std::thread FThread;
};

} // namespace journal
