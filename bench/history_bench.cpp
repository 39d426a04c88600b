// What one change of the picture costs as the history grows: commit of a stroke, undo of it, redo,
// a selection of the ten newest strokes and a move of that selection, and a selection of ten strokes
// from far back in the history (a tenth of the way in), each followed by the Execute
// that the drawing surface runs after every change. Only the change and its Execute are timed; the
// step that puts the history back for the next round is not.
#include "BenchHistory.h"
#include "DzRenderCache.h"
#include "uDZCommand.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

// The stroke every benchmark commits, undoes or redoes: a plain pen of width 5, so that the figures
// for different history lengths are about the same stroke.
void AddProbe(TDzManager& m, int w, int h) {
    TDzHead head;
    head.DzType = DzPen;
    head.DzColor = 0xFFC02020;
    head.DzWidth = 5;
    head.DzCap = TStrokeCap::Round;
    m.Add(head, Wander(7, w, h), false);
}

struct THistory {
    explicit THistory(const benchmark::State& state)
        : Bitmap(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                 QImage::Format_ARGB32_Premultiplied) {
        FillHistory(M, static_cast<int>(state.range(0)), Bitmap.width(), Bitmap.height());
        Execute();
    }
    void Execute() {
        M.Execute(Bitmap, Selected);
        benchmark::DoNotOptimize(Bitmap.constBits());
    }
    // The identifiers of the ten newest strokes.
    TPolygon NewestTen() const {
        const int n = static_cast<int>(M.UndoList().size());
        return TenFrom(std::max(0, n - 10));
    }
    // The identifiers of ten strokes a tenth of the way into the history.
    TPolygon OldTen() const { return TenFrom(static_cast<int>(M.UndoList().size()) / 10); }
    TPolygon TenFrom(int first) const {
        TPolygon ids;
        const int n = static_cast<int>(M.UndoList().size());
        for (int i = first; i < std::min(n, first + 10); ++i)
            ids.push_back(IdToPoint(i));
        return ids;
    }
    // Runs change and Execute timed, then undo and Execute untimed.
    template <typename Change> void TimedThenUndone(benchmark::State& state, Change change) {
        for (auto _ : state) {
            change();
            Execute();
            state.PauseTiming();
            // How the cache served the timed change: strokes it painted, and whether from a snapshot.
            state.counters["painted"] = static_cast<double>(M.RenderCache()->LastPainted());
            state.counters["restored"] = M.RenderCache()->LastRestored() ? 1 : 0;
            state.counters["in_place"] = M.RenderCache()->LastInPlace() ? 1 : 0;
            M.Undo();
            Execute();
            state.ResumeTiming();
        }
        Report(state);
    }
    // What the render cache holds at the end, in MB.
    void Report(benchmark::State& state) const {
        if (const TDzRenderCache* cache = M.RenderCache())
            state.counters["cache_MB"] = static_cast<double>(cache->MemoryBytes()) / 1e6;
    }

    TDzManager M;
    QImage Bitmap;
    TDzCommandList Selected;
};

void BM_Commit(benchmark::State& state) {
    THistory h(state);
    h.TimedThenUndone(state, [&] { AddProbe(h.M, h.Bitmap.width(), h.Bitmap.height()); });
}

void BM_Undo(benchmark::State& state) {
    THistory h(state);
    AddProbe(h.M, h.Bitmap.width(), h.Bitmap.height());
    h.Execute();
    for (auto _ : state) {
        h.M.Undo();
        h.Execute();
        state.PauseTiming();
        h.M.Redo();
        h.Execute();
        state.ResumeTiming();
    }
    h.Report(state);
}

void BM_Redo(benchmark::State& state) {
    THistory h(state);
    AddProbe(h.M, h.Bitmap.width(), h.Bitmap.height());
    h.M.Undo();
    h.Execute();
    h.TimedThenUndone(state, [&] { h.M.Redo(); });
}

void BM_Select10(benchmark::State& state) {
    THistory h(state);
    const TPolygon ids = h.NewestTen();
    h.TimedThenUndone(state, [&] { h.M.AddSelect(DzSelect, ids); });
}

void BM_Move10(benchmark::State& state) {
    THistory h(state);
    h.M.AddSelect(DzSelect, h.NewestTen());
    h.Execute();
    h.TimedThenUndone(state, [&] { h.M.AddEdit(ArTranslate(25, -10)); });
}

void BM_SelectOld10(benchmark::State& state) {
    THistory h(state);
    const TPolygon ids = h.OldTen();
    h.TimedThenUndone(state, [&] { h.M.AddSelect(DzSelect, ids); });
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"strokes", "w", "h"})
        ->ArgsProduct({{10, 100, 1000, 5000}, {1920}, {1080}})
        ->ArgsProduct({{10, 100, 1000, 5000}, {3840}, {2160}})
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Commit)->Apply(Sizes);
BENCHMARK(BM_Undo)->Apply(Sizes);
BENCHMARK(BM_Redo)->Apply(Sizes);
BENCHMARK(BM_Select10)->Apply(Sizes);
BENCHMARK(BM_Move10)->Apply(Sizes);
BENCHMARK(BM_SelectOld10)->Apply(Sizes);

} // namespace
