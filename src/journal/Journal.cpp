/*
 * Keeps each canvas's undo and redo history on disk while the program draws. An observer attached
 * to a canvas history turns every append, undo, redo or rewrite into a TJournalOp; Post queues it
 * under FMutex, and one worker thread started by Start takes the ops in order and applies each to
 * FStore. Start must come first: it reads the previous journal, sets an unreadable one aside,
 * decides what is restored, opens the store and seeds it. After the first failed write FFailed
 * stops all further queuing, and the destructor drains the queue before closing the store.
 */
#include "Journal.h"

#include "JournalFormat.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <sqlite3.h>

namespace journal {

namespace fs = std::filesystem;

// One per canvas slot; it tags each op with its canvas index and the list positions the history
// change touched.
class TJournal::TCanvasObserver final : public TDzHistoryObserver {
public:
    TCanvasObserver(TJournal& j, int canvas, TDzManager& m) : FJournal(j), FCanvas(canvas), FManager(&m) {}
    // The history watched; null once it has been destroyed.
    TDzManager* Manager() const { return FManager; }
    // Stops the history from telling this observer anything more.
    void Detach() {
        // Clears the history's observer only while it is still this one, so a newer observer set
        // on the same history stays.
        if (FManager && FManager->Observer() == this) FManager->SetObserver(nullptr);
        FManager = nullptr;
    }

    void HistoryAppended(const TDzManager& m, const TDzCommand& c) override {
        TJournalOp op;
        op.Kind = TJournalOp::TKind::Append;
        op.Canvas = FCanvas;
        // The appended command is the last of the undo list: with 3 commands after the append,
        // From is 2.
        op.From = static_cast<int>(m.UndoList().size()) - 1;
        op.Data = EncodeCommand(c);
        FJournal.Post(std::move(op));
    }
    void HistoryUndone(const TDzManager& m) override {
        // The undone command left the undo list at its new size and is now the top of the redo
        // list: undo 3 to 2 and redo 0 to 1 give From 2, To 0.
        Move(TJournalOp::TKind::Undo, static_cast<int>(m.UndoList().size()),
             static_cast<int>(m.RedoList().size()) - 1);
    }
    void HistoryRedone(const TDzManager& m) override {
        Move(TJournalOp::TKind::Redo, static_cast<int>(m.RedoList().size()),
             static_cast<int>(m.UndoList().size()) - 1);
    }
    // A rewritten history is sent whole, as both lists encoded row by row.
    void HistoryRewritten(const TDzManager& m) override { Reset(m); }
    // The history is being destroyed; dropping the pointer keeps Detach from touching it.
    void HistoryGone(const TDzManager&) override { FManager = nullptr; }

    void Reset(const TDzManager& m) {
        TJournalOp op;
        op.Kind = TJournalOp::TKind::Reset;
        op.Canvas = FCanvas;
        op.UndoRows = Rows(m.UndoList());
        op.RedoRows = Rows(m.RedoList());
        FJournal.Post(std::move(op));
    }

private:
    void Move(TJournalOp::TKind kind, int from, int to) {
        TJournalOp op;
        op.Kind = kind;
        op.Canvas = FCanvas;
        op.From = from;
        op.To = to;
        FJournal.Post(std::move(op));
    }
    TJournal& FJournal;
    int FCanvas;
    TDzManager* FManager;
};

namespace {

// Builds "<stem> set aside <local time><ext>" beside the file; if that exists, " (2)", " (3)" and
// so on are tried until a name is free.
std::string DatedAsideName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &tm);
    const fs::path p(path);
    std::string base = (p.parent_path() / (p.stem().string() + " set aside " + stamp)).string();
    std::string name = base + p.extension().string();
    std::error_code ec;
    for (int i = 2; fs::exists(name, ec); ++i)
        name = base + " (" + std::to_string(i) + ")" + p.extension().string();
    return name;
}

// Moves the file and its log out of the way together; a log left behind would be read into the
// next journal of the same name.
bool SetAside(const std::string& path, const std::string& aside) {
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) return false;
    // A missing log is no failure: its rename error is ignored, and the result only says whether
    // the main file moved.
    fs::rename(path + "-wal", aside + "-wal", ec);
    fs::remove(path + "-shm", ec);
    return true;
}

// Lists undo counts per canvas, with redo counts in brackets only where there are any, e.g.
// "desktop 3, whiteboard 0 (+1 to redo), picture 0".
std::string StepsText(const TJournalState& s) {
    static const char* names[CanvasCount] = {"desktop", "whiteboard", "picture"};
    std::string t;
    for (int c = 0; c < CanvasCount; ++c) {
        const TCanvasHistory& h = s.Canvases[static_cast<std::size_t>(c)];
        if (c) t += ", ";
        t += names[c];
        t += " " + std::to_string(h.Undo.size());
        if (!h.Redo.empty()) t += " (+" + std::to_string(h.Redo.size()) + " to redo)";
    }
    return t;
}

} // namespace

TJournal::TJournal(std::string path, std::int64_t capBytes) : FPath(std::move(path)), FCapBytes(capBytes) {}

TJournal::~TJournal() {
    // Observers are detached first so no history posts into a journal being torn down.
    for (auto& o : FObservers)
        if (o) o->Detach();
    if (FThread.joinable()) {
        TJournalOp clean;
        clean.Kind = TJournalOp::TKind::Clean;
        // Posted last so it follows every queued change; the counterpart of the Clean op with From
        // 0 that Start posts once running.
        clean.From = 1;
        Post(std::move(clean));
        {
            std::lock_guard lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        // The worker exits only after writing everything queued, the Clean op included.
        FThread.join();
    }
    FStore.Close();
}

std::vector<std::string> TJournal::Rows(const TDzCommandList& list) {
    std::vector<std::string> rows;
    rows.reserve(list.size());
    for (const TDzCommandPtr& c : list)
        rows.push_back(EncodeCommand(*c));
    return rows;
}

TStartup TJournal::Start(bool keepBetweenRuns, int screenWidth, int screenHeight) {
    // A journal that reaches a size limit set for the process must fail its write, not end the
    // program: the signal's default action would kill it in the middle of drawing.
    std::signal(SIGXFSZ, SIG_IGN);
    TStartup out;
    TLoadResult r = LoadJournal(FPath);
    std::string message;
    // A damaged file still yields what could be read; a foreign one yields no state.
    const bool unreadable = r.File == TLoadResult::TFile::Damaged || r.File == TLoadResult::TFile::Foreign;
    bool asideDone = false;
    std::string aside;
    if (unreadable) {
        aside = DatedAsideName(FPath);
        asideDone = SetAside(FPath, aside);
    }
    if (r.File == TLoadResult::TFile::Read || r.File == TLoadResult::TFile::Damaged) {
        // The previous content comes back when that run did not end cleanly, or always when it is
        // to be kept between runs.
        out.Restored = !r.State.Clean || keepBetweenRuns;
        if (out.Restored) out.State = std::move(r.State);
    }
    const bool anything = out.Restored && out.State.HasHistory();
    if (unreadable) {
        message = "The drawing journal " + FPath + " could not be read whole (" + r.Problem + "): ";
        message += anything ? "restored " + StepsText(out.State) + " steps" : std::string("nothing restored");
        if (r.LostSteps > 0) message += ", " + std::to_string(r.LostSteps) + " steps lost";
        message += asideDone ? "; the file is set aside as " + aside + "." : "; it could not be set aside.";
    } else if (anything && !r.State.Clean && !out.State.Clean) {
        message = "Drawings restored after the program was not closed: " + StepsText(out.State) + " steps.";
    }
    // A recorded width of 0 means no screen size was stored, so no size warning is added.
    if (anything && out.State.ScreenWidth > 0 &&
        (out.State.ScreenWidth != screenWidth || out.State.ScreenHeight != screenHeight)) {
        const std::string was =
            std::to_string(out.State.ScreenWidth) + "x" + std::to_string(out.State.ScreenHeight);
        const std::string now = std::to_string(screenWidth) + "x" + std::to_string(screenHeight);
        message += (message.empty() ? "Drawings restored" : std::string(" They were")) +
                   " drawn on a screen of " + was + ", this one is " + now +
                   "; strokes beyond its edges are kept.";
    }
    out.Message = message;

    // Whatever was read is now the journal's content: a fresh file gets it written back, a kept one
    // already holds it, and one not restored is emptied.
    const bool kept = !unreadable && out.Restored;
    const int rc = FStore.Open(FPath, FCapBytes);
    if (rc != SQLITE_OK) {
        // When the open failed before a connection existed there is no error text, so the result
        // code is described instead.
        const std::string why = FStore.IsOpen() ? FStore.ErrorText() : std::string(sqlite3_errstr(rc));
        FFailed = true;
        FStore.Close();
        const std::string fail =
            "Drawings are not kept on disk: the journal " + FPath + " cannot be written (" + why + ").";
        out.Message = out.Message.empty() ? fail : out.Message + " " + fail;
        return out;
    }
    // The worker must exist before the seeding posts below, because Post drops any op while the
    // thread is not joinable.
    FThread = std::thread([this] { Run(); });
    if (!kept) {
        for (int c = 0; c < CanvasCount; ++c) {
            TJournalOp op;
            op.Kind = TJournalOp::TKind::Reset;
            op.Canvas = c;
            const TCanvasHistory& h = out.State.Canvases[static_cast<std::size_t>(c)];
            op.UndoRows = Rows(h.Undo);
            op.RedoRows = Rows(h.Redo);
            Post(std::move(op));
        }
        // Every canvas is rewritten and the picture stored again, so an emptied or fresh file
        // matches the restored state.
        PictureSet(out.State.PictFileName, out.State.PictBytes);
    }
    TJournalOp screen;
    screen.Kind = TJournalOp::TKind::Screen;
    screen.From = screenWidth;
    screen.To = screenHeight;
    Post(std::move(screen));
    // Screen size and mode are written on every start, kept file or not.
    ModeSet(out.State.Mode, out.State.PreMode);
    TJournalOp running;
    running.Kind = TJournalOp::TKind::Clean;
    running.From = 0;
    Post(std::move(running));
    return out;
}

void TJournal::Watch(int canvas, TDzManager& AManager, bool writeWhole) {
    auto& slot = FObservers[static_cast<std::size_t>(canvas)];
    // Watching a canvas again replaces its observer; the old one is detached before the new one is
    // set on the history.
    if (slot) slot->Detach();
    slot = std::make_unique<TCanvasObserver>(*this, canvas, AManager);
    AManager.SetObserver(slot.get());
    // writeWhole sends the history's full lists at once, for a history that already holds
    // commands.
    if (writeWhole) slot->Reset(AManager);
}

void TJournal::Unwatch(TDzManager& AManager) {
    // Every slot watching this history is cleared, in case it was watched for more than one
    // canvas.
    for (auto& o : FObservers)
        if (o && o->Manager() == &AManager) {
            o->Detach();
            o.reset();
        }
}

void TJournal::PictureSet(const std::string& fileName, std::string bytes) {
    TJournalOp op;
    op.Kind = TJournalOp::TKind::Picture;
    op.Text = fileName;
    op.Data = std::move(bytes);
    Post(std::move(op));
}

void TJournal::ModeSet(int mode, int preMode) {
    TJournalOp op;
    op.Kind = TJournalOp::TKind::Mode;
    op.From = mode;
    op.To = preMode;
    Post(std::move(op));
}

void TJournal::Post(TJournalOp op) {
    {
        std::lock_guard lock(FMutex);
        // Ops are silently dropped after a failed write or while no worker runs.
        if (FFailed || !FThread.joinable()) return;
        FQueue.push_back(std::move(op));
    }
    FWake.notify_one();
}

void TJournal::Flush() {
    std::unique_lock lock(FMutex);
    // FBusy covers the op already taken off the queue and still being applied; without it Flush
    // could return before that op is written.
    FIdle.wait(lock, [this] { return FQueue.empty() && !FBusy; });
}

bool TJournal::Writing() const {
    std::lock_guard lock(FMutex);
    return !FFailed && FThread.joinable();
}

void TJournal::Run() {
    std::unique_lock lock(FMutex);
    for (;;) {
        // Exits only when stopping and the queue is empty; a stop request with ops left keeps it
        // writing.
        FWake.wait(lock, [this] { return FStop || !FQueue.empty(); });
        if (FQueue.empty()) break; // stopping, and everything is written
        TJournalOp op = std::move(FQueue.front());
        FQueue.pop_front();
        FBusy = true;
        // The lock is released during the write so Post can queue meanwhile.
        lock.unlock();
        const int rc = FStore.Apply(op);
        std::string why;
        if (rc != SQLITE_OK)
            why = rc == SQLITE_FULL ? std::string("the disk or the journal's limit is full")
                                    : FStore.ErrorText();
        lock.lock();
        FBusy = false;
        if (rc != SQLITE_OK && !FFailed) {
            // Each change is a transaction of its own, so the file still holds every change before
            // this one; writing on would put later changes on top of a missing one.
            FFailed = true;
            FQueue.clear();
            // The report runs without the lock so a callback that calls Writing or Post does not
            // block on FMutex.
            lock.unlock();
            Fail("Drawings are no longer kept on disk: the journal " + FPath + " could not be written (" +
                 why + ").");
            lock.lock();
        }
        // Wakes Flush waiters each time the queue has drained, including after it was cleared by a
        // failure.
        if (FQueue.empty()) FIdle.notify_all();
    }
    FIdle.notify_all();
}

void TJournal::Fail(const std::string& what) {
    // With no report callback set, the failure is only visible through Writing.
    if (FReport) FReport(what);
}

} // namespace journal
