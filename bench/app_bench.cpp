// The overlay's input region in desktop pass-through: recomputed after every render, toolbar
// change and zoom. One recomputation is the window's picture (the surface's strokes with the
// toolbar buttons on it) turned into a 1-bit mask; the X call that installs the mask adds about
// a millisecond. Measured on a 4K desktop canvas holding 500 strokes.
#include "OverlayShape.h"
#include "OverlayWindow.h"
#include "SetupStore.h"
#include "uDZImage.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Rig {
    TDzManager History;
    std::unique_ptr<TDZImage> Surface;
    std::vector<TShownPart> Toolbar;

    Rig(int w, int h, int strokes) {
        SetupValues = DefaultSetupValues;
        Surface = std::make_unique<TDZImage>();
        Surface->resize(w, h);
        Surface->show();
        Surface->Open(pmDesktop, {});
        for (int s = 0; s < strokes; ++s) {
            TDzHead head;
            head.DzType = s % 3 == 0 ? DzMarker : DzPen;
            head.DzColor = 0xFF000000u | static_cast<TAlphaColor>(s * 2654435761u >> 8);
            head.DzWidth = head.DzType == DzMarker ? 25.0f : 5.0f;
            head.DzCap = TStrokeCap::Round;
            TPolygon points;
            const float x0 = static_cast<float>((s * 97) % (w - 400)),
                        y0 = static_cast<float>((s * 53) % (h - 200));
            for (int i = 0; i < 60; ++i)
                points.push_back({x0 + i * 6.0f, y0 + 60 * std::sin(i * 0.2f) + 60});
            History.Add(head, points, false);
        }
        Surface->SetDzManager(&History);
        // Thirteen 30 x 30 round buttons in the top right corner.
        QImage button(30, 30, QImage::Format_ARGB32_Premultiplied);
        button.fill(Qt::transparent);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                if ((x - 14.5) * (x - 14.5) + (y - 14.5) * (y - 14.5) < 15 * 15)
                    button.setPixel(x, y, 0xFF808080);
        for (int i = 0; i < 13; ++i)
            Toolbar.push_back({QRect(w - 390 + i * 30, 0, 30, 30), button});
    }
};

void BM_InputShapeRecompute(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Rig rig(w, h, 500);
    std::vector<std::uint8_t> bits;
    for (auto _ : state) {
        const QImage shown = ShownCompose(rig.Surface->Bitmap(), {0, 0}, {w, h}, rig.Toolbar);
        InputMaskBits(shown, bits);
        benchmark::DoNotOptimize(bits.data());
    }
}
BENCHMARK(BM_InputShapeRecompute)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// The two halves: the picture with the toolbar on it, and the mask.
void BM_InputShapeCompose(benchmark::State& state) {
    Rig rig(3840, 2160, 500);
    for (auto _ : state)
        benchmark::DoNotOptimize(ShownCompose(rig.Surface->Bitmap(), {0, 0}, {3840, 2160}, rig.Toolbar));
}
BENCHMARK(BM_InputShapeCompose)->Unit(benchmark::kMillisecond);

void BM_InputShapeMask(benchmark::State& state) {
    Rig rig(3840, 2160, 500);
    const QImage shown = ShownCompose(rig.Surface->Bitmap(), {0, 0}, {3840, 2160}, rig.Toolbar);
    std::vector<std::uint8_t> bits;
    for (auto _ : state) {
        InputMaskBits(shown, bits);
        benchmark::DoNotOptimize(bits.data());
    }
}
BENCHMARK(BM_InputShapeMask)->Unit(benchmark::kMillisecond);

} // namespace
