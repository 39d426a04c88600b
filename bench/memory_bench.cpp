// Resident memory of the drawing surface with its histories: three canvases (desktop, whiteboard,
// picture) of the view's size with 1000 strokes each, drawn one commit at a time as a person would,
// then the desktop shown again; and one large picture canvas with 1000 strokes. The figures are the
// process's resident bytes (counters, not times): run each benchmark in a process of its own
// (--benchmark_filter) so that nothing else run before it is counted.
#include "BenchHistory.h"
#include "DzRenderCache.h"
#include "SetupStore.h"
#include "uDZImage.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

// VmRSS or VmHWM of this process, in bytes.
double StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) * 1024;
    return 0;
}

// Starts a new peak: the high-water mark is set back to what is resident now.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void Send(TDZImage& s, QEvent::Type type, QPointF p, Qt::MouseButtons buttons) {
    QMouseEvent e(type, p, s.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&s, &e);
}

enum StrokeMix { BenchHistory = 0, Handwriting = 1 };

// Words written across the canvas: zigzags of 20 points, width 4, one in five a marker.
void AddHandwriting(TDzManager& m, int count, QSize canvas) {
    for (int s = 0; s < count; ++s) {
        TDzHead head;
        head.DzType = s % 5 == 0 ? DzMarker : DzPen;
        head.DzColor = 0xFF203080;
        head.DzWidth = 4;
        head.DzCap = TStrokeCap::Round;
        TPolygon pts;
        TPointF p{static_cast<float>((s * 397 % 1000) / 1000.0 * (canvas.width() - 120)),
                  static_cast<float>((s * 631 % 1000) / 1000.0 * (canvas.height() - 20) + 10)};
        for (int k = 0; k < 20; ++k) {
            pts.push_back(p);
            p = {p.X + 5, p.Y + (k % 2 ? 4.0f : -4.0f)};
        }
        m.Add(head, pts, false);
    }
}

// 1000 strokes committed one by one, followed by the render the surface runs after every commit
// (or after every RenderEvery-th, to keep the large canvas's run short), and a last one drawn with
// the pointer so that the preview's layers take their part too.
void DrawThousand(TDZImage& s, TDzManager& history, QSize canvas, StrokeMix mix, int RenderEvery = 1) {
    TDzManager all;
    if (mix == BenchHistory)
        FillHistory(all, 1000, canvas.width(), canvas.height());
    else
        AddHandwriting(all, 1000, canvas);
    int n = 0;
    for (const auto& cmd : all.UndoList()) {
        history.Add(cmd->DzHead, cmd->DzPoints, false);
        if (++n % RenderEvery == 0) s.LayersRender();
    }
    s.DzHeadSet(DzPen, 0xFFC02020, 5, TStrokeDash::Solid);
    Send(s, QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton);
    for (int i = 1; i <= 200; ++i) {
        Send(s, QEvent::MouseMove, QPointF(100 + 7 * i, 100 + (i % 2) * 30), Qt::LeftButton);
        s.IdleDraw();
    }
    Send(s, QEvent::MouseButtonRelease, QPointF(1500, 100), Qt::NoButton);
}

double CacheBytes(const TDzManager& m) {
    return m.RenderCache() ? static_cast<double>(m.RenderCache()->MemoryBytes()) : 0;
}

// The desktop, the whiteboard and a picture of the view's size, 1000 strokes on each in turn, then
// back to the desktop (whose cache may have been given up meanwhile and is painted afresh).
void BM_ThreeCanvases1000Strokes(benchmark::State& state) {
    // As the program sets it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    SetupValues = DefaultSetupValues;
    QTemporaryDir dir;
    const QString picture = QDir(dir.path()).filePath("picture.png");
    {
        QImage p(w, h, QImage::Format_RGB32);
        p.fill(0xFF808060);
        p.save(picture);
    }
    for (auto _ : state) {
        ResetPeak();
        const double atStart = StatusBytes("VmRSS");
        TDzManager histories[3];
        auto surface = std::make_unique<TDZImage>();
        surface->resize(w, h);
        surface->show();
        const std::pair<TDzMode, QString> canvases[3] = {{pmDesktop, {}}, {pmWbrd, {}}, {pmPict, picture}};
        for (int k = 0; k < 3; ++k) {
            surface->SetDzManager(nullptr);
            surface->Open(canvases[k].first, canvases[k].second);
            surface->SetDzManager(&histories[k]);
            DrawThousand(*surface, histories[k], surface->CanvasSize(),
                         static_cast<StrokeMix>(state.range(2)));
        }
        state.counters["after_three_B"] = StatusBytes("VmRSS") - atStart;
        surface->SetDzManager(nullptr);
        surface->Open(pmDesktop, {});
        surface->SetDzManager(&histories[0]);
        state.counters["desktop_again_B"] = StatusBytes("VmRSS") - atStart;
        state.counters["peak_B"] = StatusBytes("VmHWM") - atStart;
        state.counters["rss_B"] = StatusBytes("VmRSS");
        state.counters["caches_B"] =
            CacheBytes(histories[0]) + CacheBytes(histories[1]) + CacheBytes(histories[2]);
    }
}

// A picture of 8000 x 6000 pixels with 1000 strokes, seen in a 4K view.
void BM_LargePicture1000Strokes(benchmark::State& state) {
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    SetupValues = DefaultSetupValues;
    QTemporaryDir dir;
    const QString picture = QDir(dir.path()).filePath("large.png");
    {
        QImage p(8000, 6000, QImage::Format_RGB32);
        p.fill(0xFF808060);
        p.save(picture);
    }
    for (auto _ : state) {
        ResetPeak();
        const double atStart = StatusBytes("VmRSS");
        TDzManager history;
        auto surface = std::make_unique<TDZImage>();
        surface->resize(3840, 2160);
        surface->show();
        surface->Open(pmPict, picture);
        surface->SetDzManager(&history);
        DrawThousand(*surface, history, surface->CanvasSize(), static_cast<StrokeMix>(state.range(0)), 10);
        state.counters["after_B"] = StatusBytes("VmRSS") - atStart;
        state.counters["peak_B"] = StatusBytes("VmHWM") - atStart;
        state.counters["rss_peak_B"] = StatusBytes("VmHWM");
        state.counters["cache_B"] = CacheBytes(history);
    }
}

} // namespace

// mix: 0 the benchmark history (large strokes of every kind filling the canvas, erasers), 1 handwriting.
BENCHMARK(BM_ThreeCanvases1000Strokes)
    ->Args({3840, 2160, BenchHistory})
    ->Args({3840, 2160, Handwriting})
    ->ArgNames({"w", "h", "mix"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_LargePicture1000Strokes)
    ->Arg(BenchHistory)
    ->Arg(Handwriting)
    ->ArgName("mix")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
