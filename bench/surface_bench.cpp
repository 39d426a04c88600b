// The drawing surface under load: one live preview frame of a growing pen stroke and of a
// rectangle drag, on full-HD and 4K canvases, over the desktop at zoom 1 and on a zoomed
// whiteboard; the full render after a commit with a long history; one frame of an edit drag of a
// large selection, and a lasso selection over many strokes.
//
// A pointer reporting at 240 Hz leaves 4.2 ms per frame.
#include "BenchHistory.h"
#include "DzRenderCache.h"
#include "SetupStore.h"
#include "uDZImage.h"

#include <functional>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <random>

namespace {

enum BenchCanvas { Desktop = 0, WhiteboardZoom2 = 1 };

struct Rig {
    TDzManager History;
    std::unique_ptr<TDZImage> Surface;

    Rig(int w, int h, BenchCanvas canvas) {
        SetupValues = DefaultSetupValues;
        Surface = std::make_unique<TDZImage>();
        Surface->resize(w, h);
        Surface->show();
        // Without a monitor table the desktop canvas is a black capture of the view's size.
        Surface->Open(canvas == Desktop ? pmDesktop : pmWbrd, {});
        if (canvas == WhiteboardZoom2) {
            Surface->DzZoom = 2;
            Surface->DzOffset = {-w / 4.0f, -h / 4.0f};
        }
        Surface->SetDzManager(&History);
    }

    // Empties the canvas and presses at p: a growing stroke starts again from nothing.
    void StrokeRestart(QPointF p) {
        History.Add(DzEraseAll);
        Surface->LayersRender();
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton);
    }

    void Send(QEvent::Type type, QPointF p, Qt::MouseButtons buttons) {
        QMouseEvent e(type, p, Surface->mapToGlobal(p),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(Surface.get(), &e);
    }
};

// Times a stroke growing through pts: each iteration one pointer report and the frame it leads
// to. Untimed, the stroke starts anew from nothing at the first point (then started runs) and is
// released at the last (then finished runs).
void TimeGrowingStroke(benchmark::State& state, Rig& rig, const std::vector<QPointF>& pts,
                       const std::function<void()>& started, const std::function<void()>& finished = {}) {
    size_t i = 0;
    for (auto _ : state) {
        if (i == 0) {
            state.PauseTiming();
            rig.StrokeRestart(pts[0]);
            if (started) started();
            state.ResumeTiming();
            i = 1;
        }
        rig.Send(QEvent::MouseMove, pts[i], Qt::LeftButton);
        rig.Surface->IdleDraw();
        if (++i == pts.size()) {
            state.PauseTiming();
            rig.Send(QEvent::MouseButtonRelease, pts.back(), Qt::NoButton);
            if (finished) finished();
            i = 0;
            state.ResumeTiming();
        }
    }
}

// Handwriting-like loops moving across the view, about 4 view pixels apart: 2000 points.
std::vector<QPointF> StrokePoints(int w, int h) {
    std::vector<QPointF> pts;
    for (int i = 0; i < 2000; ++i) {
        const double t = i * 0.12;
        pts.emplace_back(w * 0.1 + i * (w * 0.8 / 2000) + 30 * std::cos(t),
                         h * 0.5 + 40 * std::sin(t) + h * 0.25 * std::sin(i / 320.0));
    }
    return pts;
}

void GrowingStrokeFrames(benchmark::State& state, TDzType kind, TStrokeDash dash) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Rig rig(w, h, static_cast<BenchCanvas>(state.range(2)));
    rig.Surface->DzHeadSet(kind, 0xFFFF0000, 5, dash);
    TimeGrowingStroke(state, rig, StrokePoints(w, h), {}, [&] {
        state.counters["recorded"] = static_cast<double>(rig.History.UndoList().back()->DzPoints.size());
    });
}

// A scribble that keeps crossing itself: a tight loop of radius 60 view pixels drifting slowly,
// so each new segment crosses dozens of older ones. 2000 points, about 3 view pixels apart.
std::vector<QPointF> ScribblePoints(int w, int h) {
    std::vector<QPointF> pts;
    for (int i = 0; i < 2000; ++i) {
        const double t = i * 0.05;
        pts.emplace_back(w * 0.3 + i * 0.15 + 60 * std::cos(t),
                         h * 0.5 + 60 * std::sin(t) + 20 * std::sin(i / 90.0));
    }
    return pts;
}

// One preview frame of each freehand kind, the stroke growing to 2000 points: a frame per
// pointer report, so every frame adds one segment.
enum ScribbleKind { KPen, KMarker, KDashed, KRainbow, KArrow, KBrush, KNumbered, KEraser };

void BM_ScribblePreviewFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Rig rig(w, h, Desktop);
    static constexpr struct {
        TDzType kind;
        TStrokeDash dash;
    } kinds[] = {{DzPen, TStrokeDash::Solid},      {DzMarker, TStrokeDash::Solid},
                 {DzPen, TStrokeDash::DashDot},    {DzRbPen, TStrokeDash::Solid},
                 {DzSArPen, TStrokeDash::Solid},   {DzBrushPen, TStrokeDash::Solid},
                 {DzOrderPen, TStrokeDash::Solid}, {DzEraser, TStrokeDash::Solid}};
    const auto& k = kinds[state.range(2)];
    rig.Surface->DzHeadSet(k.kind == DzEraser ? DzPen : k.kind, 0xFFFF0000, 6, k.dash);
    TimeGrowingStroke(state, rig, ScribblePoints(w, h), [&] {
        if (k.kind == DzEraser) rig.Surface->CrDzHead.DzType = DzEraser;
    });
}

void BM_PenPreviewFrame(benchmark::State& state) {
    GrowingStrokeFrames(state, DzPen, TStrokeDash::Solid);
}

// Kinds whose look at a point depends on every point before it are redrawn whole (clipped to the
// new area) every frame.
void BM_DashedPenPreviewFrame(benchmark::State& state) {
    GrowingStrokeFrames(state, DzPen, TStrokeDash::Dash);
}

void BM_BrushPreviewFrame(benchmark::State& state) {
    GrowingStrokeFrames(state, DzBrushPen, TStrokeDash::Solid);
}

void BM_RainbowPreviewFrame(benchmark::State& state) {
    GrowingStrokeFrames(state, DzRbPen, TStrokeDash::Solid);
}

// For comparison: the same stroke with the whole stroke redrawn on a cleared preview layer every
// frame and its whole bounds recomposed, one frame per 20 new points.
void BM_PenPreviewFrameWholeRedraw(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Rig rig(w, h, static_cast<BenchCanvas>(state.range(2)));
    rig.Surface->DzHeadSet(DzPen, 0xFFFF0000, 5, TStrokeDash::Solid);
    const auto pts = StrokePoints(w, h);
    size_t i = 0;
    TDZImage& s = *rig.Surface;
    for (auto _ : state) {
        state.PauseTiming();
        if (i == 0) {
            rig.Send(QEvent::MouseButtonRelease, pts[0], Qt::NoButton);
            rig.Send(QEvent::MouseButtonPress, pts[0], Qt::LeftButton);
        }
        for (int k = 0; k < 20; ++k, ++i)
            rig.Send(QEvent::MouseMove, pts[i % pts.size()], Qt::LeftButton);
        if (i >= pts.size()) i = 0;
        state.ResumeTiming();
        s.TmpBitmap.fill(0);
        {
            QPainter painter(&s.TmpBitmap);
            painter.setRenderHint(QPainter::Antialiasing);
            DrawPen(painter, s.CrDzHead, TPolygon(s.MPoints.begin(), s.MPoints.begin() + s.MCount));
        }
        const TRectF b = PolygonBounds(TPolygon(s.MPoints.begin(), s.MPoints.begin() + s.MCount), 5);
        const QRectF A =
            QRectF(QPointF(b.Left, b.Top), QPointF(b.Right, b.Bottom)) & QRectF(s.TmpBitmap.rect());
        s.TmpCompose(A, A, 1.0);
    }
}

void BM_RectPreviewFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Rig rig(w, h, static_cast<BenchCanvas>(state.range(2)));
    rig.Surface->DzHeadSet(DzRectPen, 0xFF0000FF, 5, TStrokeDash::Solid);
    rig.Send(QEvent::MouseButtonPress, QPointF(w * 0.2, h * 0.2), Qt::LeftButton);
    int i = 0;
    for (auto _ : state) {
        // The far corner circles, so the rectangle grows and shrinks.
        const double t = ++i * 0.05;
        rig.Send(QEvent::MouseMove, QPointF(w * (0.6 + 0.2 * std::cos(t)), h * (0.6 + 0.2 * std::sin(t))),
                 Qt::LeftButton);
        rig.Surface->IdleDraw();
    }
    rig.Send(QEvent::MouseButtonRelease, QPointF(w * 0.6, h * 0.6), Qt::NoButton);
}

// The full composition: after every commit, undo and zoom step, and every frame of a pan drag.
void BM_BitmapUpdate(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Rig rig(w, h, static_cast<BenchCanvas>(state.range(2)));
    for (auto _ : state)
        rig.Surface->BitmapUpdate();
}

void BM_LayersRenderWith1000Strokes(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Rig rig(w, h, Desktop);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, static_cast<float>(w)), y(0, static_cast<float>(h));
    for (int s = 0; s < 1000; ++s) {
        TDzHead head;
        head.DzType = s % 5 == 0 ? DzMarker : DzPen;
        head.DzColor = 0xFF000000u | random();
        head.DzWidth = 4;
        head.DzCap = TStrokeCap::Round;
        TPolygon pts;
        TPointF p{x(random), y(random)};
        for (int k = 0; k < 20; ++k) {
            pts.push_back(p);
            p = {p.X + 5, p.Y + (k % 2 ? 4.0f : -4.0f)};
        }
        rig.History.Add(head, pts, false);
    }
    for (auto _ : state)
        rig.Surface->LayersRender();
}

// Zigzag strokes of 20 points, width 4, inside Box; ids follow the history.
void AddStrokes(TDzManager& History, int Count, QRectF Box, unsigned Seed) {
    std::mt19937 random(Seed);
    std::uniform_real_distribution<float> x(static_cast<float>(Box.left()),
                                            static_cast<float>(Box.right() - 100)),
        y(static_cast<float>(Box.top() + 4), static_cast<float>(Box.bottom() - 4));
    for (int s = 0; s < Count; ++s) {
        TDzHead head;
        head.DzType = s % 5 == 0 ? DzMarker : DzPen;
        head.DzColor = 0xFF000000u | random();
        head.DzWidth = 4;
        head.DzCap = TStrokeCap::Round;
        TPolygon pts;
        TPointF p{x(random), y(random)};
        for (int k = 0; k < 20; ++k) {
            pts.push_back(p);
            p = {p.X + 5, p.Y + (k % 2 ? 4.0f : -4.0f)};
        }
        History.Add(head, pts, false);
    }
}

enum EditZone { ZoneMove = 0, ZoneRotate = 1, ZoneCorner = 2 };

// One frame of an edit drag: 200 selected strokes in a 1200 x 700 box at the canvas centre among 800
// others. The pointer circles, so the copy keeps going and coming back.
void BM_EditDragFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const auto canvas = static_cast<BenchCanvas>(state.range(2));
    const auto zone = static_cast<EditZone>(state.range(3));
    Rig rig(w, h, canvas);
    const QRectF box(w / 2.0 - 600, h / 2.0 - 350, 1200, 700);
    AddStrokes(rig.History, 200, box, 11);
    AddStrokes(rig.History, 800, QRectF(0, 0, w, h), 12);
    TPolygon ids;
    for (int id = 0; id < 200; ++id)
        ids.push_back(IdToPoint(id));
    rig.History.AddSelect(DzSelect, ids);
    rig.Surface->LayersRender();
    TDZImage& s = *rig.Surface;
    const TRectF r = rig.History.SelectedRect();
    const QPointF centre = s.BitmapToView({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    const QPointF press = zone == ZoneMove ? centre
                          : zone == ZoneRotate
                              ? s.BitmapToView({r.Right, (r.Top + r.Bottom) / 2}) + QPointF(10, 0)
                              : s.BitmapToView({r.Right, r.Bottom}) + QPointF(2, 2);
    rig.Send(QEvent::MouseMove, press, Qt::NoButton);
    rig.Send(QEvent::MouseButtonPress, press, Qt::LeftButton);
    int i = 0;
    for (auto _ : state) {
        const double t = ++i * 0.05;
        // Whole view pixels, as a mouse reports them.
        const QPointF p =
            zone == ZoneRotate
                ? centre + QPointF(std::round(400 * std::cos(t)), std::round(400 * std::sin(t)))
                : press + QPointF(std::round(150 * std::cos(t) - 150), std::round(150 * std::sin(t)));
        rig.Send(QEvent::MouseMove, p, Qt::LeftButton);
        s.IdleDraw();
    }
    rig.Send(QEvent::MouseButtonRelease, press, Qt::NoButton);
}

// For comparison: the same move frame drawn the plain way, the selection drawn afresh onto a cleared
// preview layer and the whole canvas recomposed.
void BM_EditDragFrameWholeCanvas(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Rig rig(w, h, static_cast<BenchCanvas>(state.range(2)));
    AddStrokes(rig.History, 200, QRectF(w / 2.0 - 600, h / 2.0 - 350, 1200, 700), 11);
    AddStrokes(rig.History, 800, QRectF(0, 0, w, h), 12);
    TPolygon ids;
    for (int id = 0; id < 200; ++id)
        ids.push_back(IdToPoint(id));
    rig.History.AddSelect(DzSelect, ids);
    rig.Surface->LayersRender();
    TDZImage& s = *rig.Surface;
    const TRectF r = rig.History.SelectedRect();
    const QPointF press = s.BitmapToView({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    rig.Send(QEvent::MouseMove, press, Qt::NoButton);
    rig.Send(QEvent::MouseButtonPress, press, Qt::LeftButton);
    int i = 0;
    for (auto _ : state) {
        const double t = ++i * 0.05;
        const TAr3x3 trans = ArTranslate(static_cast<float>(std::round(150 * std::cos(t) - 150)),
                                         static_cast<float>(std::round(150 * std::sin(t))));
        s.TmpBitmap.fill(0);
        rig.History.ExecuteBitmapTemp(s.SelectedList, trans, s.TmpBitmap);
        const TRectF b = TransRectBounds(r, trans);
        s.TmpCompose(QRectF(QPointF(b.Left, b.Top), QPointF(b.Right, b.Bottom)), QRectF(0, 0, w, h),
                     MarkerOpacity);
    }
    rig.Send(QEvent::MouseButtonRelease, press, Qt::NoButton);
}

// Selecting with a lasso of 400 points around about half of 1000 strokes: the release records the
// selection and renders selected and unselected strokes apart.
void BM_LassoSelect1000Strokes(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Rig rig(w, h, Desktop);
    AddStrokes(rig.History, 1000, QRectF(0, 0, w, h), 7);
    rig.Surface->LayersRender();
    rig.Surface->DzHeadSet(DzSelectLasso, 0, 1, TStrokeDash::Solid);
    std::vector<QPointF> lasso;
    for (int k = 0; k < 400; ++k) {
        const double t = k * 2 * 3.14159265358979 / 400;
        lasso.emplace_back(w / 2.0 + w * 0.35 * std::cos(t), h / 2.0 + h * 0.35 * std::sin(t));
    }
    for (auto _ : state) {
        state.PauseTiming();
        rig.Send(QEvent::MouseButtonPress, lasso[0], Qt::LeftButton);
        for (size_t k = 1; k < lasso.size(); ++k)
            rig.Send(QEvent::MouseMove, lasso[k], Qt::LeftButton);
        state.ResumeTiming();
        rig.Send(QEvent::MouseButtonRelease, lasso.back(), Qt::NoButton);
        state.PauseTiming();
        state.counters["selected"] = static_cast<double>(rig.Surface->SelectedList.size());
        rig.History.Undo(); // the selection, so the next press does not drop it first
        rig.Surface->LayersRender();
        state.ResumeTiming();
    }
}

// The hit test alone, the part of the lasso selection that grows with the history.
void BM_LassoHitTest1000Strokes(benchmark::State& state) {
    TDzManager history;
    AddStrokes(history, 1000, QRectF(0, 0, 3840, 2160), 7);
    TPolygon lasso;
    for (int k = 0; k < 400; ++k) {
        const double t = k * 2 * 3.14159265358979 / 400;
        lasso.push_back(
            {static_cast<float>(1920 + 1344 * std::cos(t)), static_cast<float>(1080 + 756 * std::sin(t))});
    }
    TPolygon ids;
    for (auto _ : state) {
        history.SelectLasso(lasso, ids);
        benchmark::DoNotOptimize(ids.data());
    }
    state.counters["selected"] = static_cast<double>(ids.size());
}

void BM_LassoPreviewFrame(benchmark::State& state) {
    GrowingStrokeFrames(state, DzSelectLasso, TStrokeDash::Solid);
}

// --- one change of the picture through the surface, against the length of the history ---------

enum SurfaceChange { ChCommit = 0, ChUndo = 1, ChRedo = 2, ChSelect10 = 3, ChMove10 = 4 };

// What the user waits for after one change: the change through the surface and the LayersRender
// that follows it, on the desktop at zoom 1. Commit is a drawn stroke (press, 30 moves with their
// preview frames, release); undo and redo are those of that stroke; select 10 selects the ten
// newest strokes, written close together; move 10 drags that selection by (40, 30) view pixels.
// The step that puts the history back for the next round is not timed.
void BM_SurfaceChange(benchmark::State& state) {
    const int strokes = static_cast<int>(state.range(0));
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    const auto change = static_cast<SurfaceChange>(state.range(3));
    Rig rig(w, h, Desktop);
    TDZImage& s = *rig.Surface;
    FillHistory(rig.History, strokes - 10, w, h);
    // The newest ten strokes are a word written in a 600 x 150 box left of the canvas centre.
    AddStrokes(rig.History, 10, QRectF(w / 2.0 - 700, h / 2.0 - 75, 700, 150), 5);
    s.LayersRender();
    s.DzHeadSet(DzPen, 0xFFC02020, 5, TStrokeDash::Solid);
    std::vector<QPointF> stroke;
    for (int i = 0; i <= 30; ++i)
        stroke.emplace_back(w * 0.3 + 8 * i, h * 0.4 + 30 * std::sin(i * 0.3));
    const auto drawStroke = [&] {
        rig.Send(QEvent::MouseButtonPress, stroke[0], Qt::LeftButton);
        for (size_t i = 1; i < stroke.size(); ++i) {
            rig.Send(QEvent::MouseMove, stroke[i], Qt::LeftButton);
            s.IdleDraw();
        }
        rig.Send(QEvent::MouseButtonRelease, stroke.back(), Qt::NoButton);
    };
    TPolygon newest;
    for (int id = std::max(strokes - 10, 0); id < strokes; ++id)
        newest.push_back(IdToPoint(id));
    QPointF grip;
    const auto select = [&] {
        rig.History.AddSelect(DzSelect, newest);
        s.LayersRender();
        const TRectF r = rig.History.SelectedRect();
        grip = s.BitmapToView({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    };
    if (change == ChUndo) drawStroke();
    if (change == ChRedo) {
        drawStroke();
        s.Undo();
    }
    if (change == ChMove10) select();
    for (auto _ : state) {
        switch (change) {
        case ChCommit:
            drawStroke();
            break;
        case ChUndo:
            s.Undo();
            break;
        case ChRedo:
            s.Redo();
            break;
        case ChSelect10:
            select();
            break;
        case ChMove10: {
            const QPointF p = QPointF(std::round(grip.x()), std::round(grip.y()));
            rig.Send(QEvent::MouseMove, p, Qt::NoButton);
            rig.Send(QEvent::MouseButtonPress, p, Qt::LeftButton);
            for (int i = 1; i <= 10; ++i) {
                rig.Send(QEvent::MouseMove, p + QPointF(4 * i, 3 * i), Qt::LeftButton);
                s.IdleDraw();
            }
            rig.Send(QEvent::MouseButtonRelease, p + QPointF(40, 30), Qt::NoButton);
            break;
        }
        }
        state.PauseTiming();
        if (change == ChUndo)
            s.Redo();
        else
            s.Undo();
        state.ResumeTiming();
    }
    if (const TDzRenderCache* cache = rig.History.RenderCache())
        state.counters["cache_MB"] = static_cast<double>(cache->MemoryBytes()) / 1e6;
}

void CanvasArgs(benchmark::internal::Benchmark* b) {
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}})
        for (int canvas : {Desktop, WhiteboardZoom2})
            b->Args({w, h, canvas});
    b->ArgNames({"w", "h", "wb_zoom2"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_PenPreviewFrame)->Apply(CanvasArgs)->Iterations(2000); // one whole stroke
BENCHMARK(BM_ScribblePreviewFrame)
    ->ArgsProduct({{1920}, {1080}, {KPen, KMarker, KDashed, KRainbow, KArrow, KBrush, KNumbered, KEraser}})
    ->ArgsProduct({{3840}, {2160}, {KPen, KMarker, KDashed, KRainbow, KArrow, KBrush, KNumbered, KEraser}})
    ->ArgNames({"w", "h", "kind"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1999); // one whole scribble
BENCHMARK(BM_RainbowPreviewFrame)
    ->Args({3840, 2160, Desktop})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2000);
BENCHMARK(BM_DashedPenPreviewFrame)
    ->Args({3840, 2160, Desktop})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2000);
BENCHMARK(BM_BrushPreviewFrame)->Args({3840, 2160, Desktop})->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(BM_PenPreviewFrameWholeRedraw)->Apply(CanvasArgs)->Iterations(100);
BENCHMARK(BM_RectPreviewFrame)->Apply(CanvasArgs);
BENCHMARK(BM_BitmapUpdate)->Apply(CanvasArgs);
BENCHMARK(BM_LayersRenderWith1000Strokes)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->ArgNames({"w", "h"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditDragFrame)
    ->ArgsProduct({{3840}, {2160}, {Desktop, WhiteboardZoom2}, {ZoneMove, ZoneRotate, ZoneCorner}})
    ->ArgNames({"w", "h", "wb_zoom2", "zone"})
    ->Unit(benchmark::kMillisecond);
// The same frames with the CPU time of every thread counted: a large selection is painted by two at
// once, so the time above is what the user waits for on a machine with a core to spare, and this
// one is what both cores spent.
BENCHMARK(BM_EditDragFrame)
    ->ArgsProduct({{3840}, {2160}, {Desktop}, {ZoneRotate, ZoneCorner}})
    ->ArgNames({"w", "h", "wb_zoom2", "zone"})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditDragFrameWholeCanvas)
    ->Args({3840, 2160, Desktop})
    ->Args({3840, 2160, WhiteboardZoom2})
    ->ArgNames({"w", "h", "wb_zoom2"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LassoSelect1000Strokes)->Args({3840, 2160})->ArgNames({"w", "h"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceChange)
    ->ArgsProduct({{10, 1000, 5000}, {1920}, {1080}, {ChCommit, ChUndo, ChRedo, ChSelect10, ChMove10}})
    ->ArgsProduct({{10, 1000, 5000}, {3840}, {2160}, {ChCommit, ChUndo, ChRedo, ChSelect10, ChMove10}})
    ->ArgNames({"strokes", "w", "h", "change"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LassoHitTest1000Strokes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LassoPreviewFrame)->Args({3840, 2160, Desktop})->Unit(benchmark::kMillisecond)->Iterations(2000);
