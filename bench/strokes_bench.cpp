// Cost of re-rendering a canvas from its history, and of the selection hit tests.
#include "BenchHistory.h"
#include "uDZCommand.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Each iteration repaints the whole history onto the same bitmap with an empty selection list, so
// the figure is one full Execute for the given stroke count and canvas size.
void BM_Execute(benchmark::State& state) {
    const int strokes = static_cast<int>(state.range(0));
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    TDzManager m;
    FillHistory(m, strokes, w, h);
    QImage bitmap(w, h, QImage::Format_ARGB32_Premultiplied);
    TDzCommandList selected;
    for (auto _ : state) {
        m.Execute(bitmap, selected);
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
// Six cases: 10, 100 and 1000 strokes, each on a full-HD and on a 4K canvas.
BENCHMARK(BM_Execute)
    ->ArgNames({"strokes", "w", "h"})
    ->ArgsProduct({{10, 100, 1000}, {1920}, {1080}})
    ->ArgsProduct({{10, 100, 1000}, {3840}, {2160}})
    ->Unit(benchmark::kMillisecond);

void BM_SelectRect(benchmark::State& state) {
    TDzManager m;
    FillHistory(m, 1000, 1920, 1080);
    TPolygon ids;
    for (auto _ : state) {
        m.SelectRect({200, 100, 1400, 900}, ids);
        benchmark::DoNotOptimize(ids.data());
    }
    // The size of ids after the last iteration, so the timing can be read against how many strokes
    // the rectangle caught.
    state.counters["found"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_SelectRect)->Unit(benchmark::kMillisecond);

void BM_SelectLasso(benchmark::State& state) {
    TDzManager m;
    FillHistory(m, 1000, 1920, 1080);
    // A wobbly loop of 400 points around the middle of the canvas.
    TPolygon lasso;
    // The radius wobbles around 700 by 450 pixels about the centre of the 1920 x 1080 canvas; at i
    // = 0 the angle is 0, giving the point (1660, 540).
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
