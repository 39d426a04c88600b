// The journal's cost on the GUI thread for one committed stroke (turning it into a row and handing
// it to the writer thread), against the same Add without a journal; and the time to read back and
// put back a history of 5000 strokes at the start.
#include "BenchHistory.h"
#include "Journal.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

TPolygon Points(int n) {
    TPolygon p;
    for (int i = 0; i < n; ++i)
        p.push_back({static_cast<float>(i % 1900), static_cast<float>(i / 1900 + i % 37)});
    return p;
}

void BM_CommitStroke(benchmark::State& state) {
    const bool journaled = state.range(1) != 0;
    const TPolygon pts = Points(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    TDzManager m;
    std::unique_ptr<journal::TJournal> j;
    if (journaled) {
        j = std::make_unique<journal::TJournal>((dir.path() + QStringLiteral("/Journal.db")).toStdString());
        j->Start(false, 1920, 1080);
        j->Watch(0, m, false);
    }
    TDzHead head;
    head.DzType = DzPen;
    head.DzWidth = 3;
    int n = 0;
    for (auto _ : state) {
        m.Add(head, pts, false);
        if (++n % 256 == 0) {
            // Keep the history and the queue from growing without end; not part of the commit.
            state.PauseTiming();
            if (j) j->Flush();
            m.Add(DzEraseAll);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CommitStroke)
    ->ArgNames({"points", "journal"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMicrosecond);

// Reading 5000 strokes of 100 points from the journal and handing them to a history.
void BM_Restore5000(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + QStringLiteral("/Journal.db")).toStdString();
    {
        TDzManager m;
        journal::TJournal j(path);
        j.Start(false, 1920, 1080);
        j.Watch(0, m, false);
        FillHistory(m, 5000, 1920, 1080);
        j.Flush();
    }
    for (auto _ : state) {
        journal::TLoadResult r = journal::LoadJournal(path);
        TDzManager m;
        m.Restore(std::move(r.State.Canvases[0].Undo), std::move(r.State.Canvases[0].Redo));
        benchmark::DoNotOptimize(m.UndoList().size());
    }
}
BENCHMARK(BM_Restore5000)->Unit(benchmark::kMillisecond);

} // namespace
