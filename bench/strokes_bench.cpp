// Cost of re-rendering a canvas from its history, and of the selection hit tests.
#include "uDZCommand.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A mix of pens, markers, rainbow and brush strokes of 100 points each, wandering over the canvas,
// with one eraser stroke every 50 strokes.
void Fill(TDzManager& m, int strokes, int w, int h) {
    static constexpr TDzType Kinds[] = {DzPen,    DzMarker,   DzRbPen,      DzBrushPen,
                                        DzSArPen, DzRbMarker, DzBrushMarker};
    for (int s = 0; s < strokes; ++s) {
        const bool eraser = s % 50 == 49;
        TDzHead head;
        head.DzType = eraser ? DzEraser : Kinds[s % std::size(Kinds)];
        head.DzColor = head.DzType == DzRbPen || head.DzType == DzRbMarker ? RainbowColor : 0xFF2060C0;
        head.DzWidth = eraser ? 40.0f : static_cast<float>(2 + s % 7 * 3);
        head.DzCap = MarkerKinds.Contains(head.DzType) ? TStrokeCap::Flat : TStrokeCap::Round;
        TPolygon pts;
        const double cx = (s * 397 % 1000) / 1000.0 * w, cy = (s * 631 % 1000) / 1000.0 * h;
        for (int i = 0; i < 100; ++i) {
            const double t = i / 99.0;
            pts.push_back({static_cast<float>(cx + std::cos(t * 6 + s) * (60 + 4 * i)),
                           static_cast<float>(cy + std::sin(t * 5 + s) * (40 + 3 * i))});
        }
        m.Add(head, pts, false);
    }
}

void BM_Execute(benchmark::State& state) {
    const int strokes = static_cast<int>(state.range(0));
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    TDzManager m;
    Fill(m, strokes, w, h);
    QImage bitmap(w, h, QImage::Format_ARGB32_Premultiplied);
    TDzCommandList selected;
    for (auto _ : state) {
        m.Execute(bitmap, selected);
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
BENCHMARK(BM_Execute)
    ->ArgNames({"strokes", "w", "h"})
    ->ArgsProduct({{10, 100, 1000}, {1920}, {1080}})
    ->ArgsProduct({{10, 100, 1000}, {3840}, {2160}})
    ->Unit(benchmark::kMillisecond);

void BM_SelectRect(benchmark::State& state) {
    TDzManager m;
    Fill(m, 1000, 1920, 1080);
    TPolygon ids;
    for (auto _ : state) {
        m.SelectRect({200, 100, 1400, 900}, ids);
        benchmark::DoNotOptimize(ids.data());
    }
    state.counters["found"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_SelectRect)->Unit(benchmark::kMillisecond);

void BM_SelectLasso(benchmark::State& state) {
    TDzManager m;
    Fill(m, 1000, 1920, 1080);
    // A wobbly loop of 400 points around the middle of the canvas.
    TPolygon lasso;
    for (int i = 0; i < 400; ++i) {
        const double a = i * 2 * M_PI / 400;
        lasso.push_back({static_cast<float>(960 + std::cos(a) * (700 + 40 * std::sin(9 * a))),
                         static_cast<float>(540 + std::sin(a) * (450 + 30 * std::cos(7 * a)))});
    }
    TPolygon ids;
    for (auto _ : state) {
        m.SelectLasso(lasso, ids);
        benchmark::DoNotOptimize(ids.data());
    }
    state.counters["found"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_SelectLasso)->Unit(benchmark::kMillisecond);

} // namespace
