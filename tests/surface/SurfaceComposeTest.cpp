// After every change the display is composed over the changed area only; what it shows must be
// what composing everything afresh shows, pixel for pixel, and the press snapshot the previews are
// laid on must be the display as it stands.
#include "Monitors.h"
#include "SurfaceFixture.h"

#include <QPainter>

namespace {

// The picture composed from scratch: the strokes replayed without the render cache, the selection
// painted whole with its frame, laid over the background (over nothing on the desktop at zoom 1,
// where the live desktop shows through) at the view's whole-pixel offset.
QImage Recomposed(TDZImage& s, TDzManager& history) {
    QImage pen(s.CanvasSize(), QImage::Format_ARGB32_Premultiplied);
    TDzCommandList selected;
    history.ExecuteUncached(pen, selected);
    QImage sel(s.CanvasSize(), QImage::Format_ARGB32_Premultiplied);
    sel.fill(0);
    if (!selected.empty()) {
        history.ExecuteBitmap(selected, sel);
        QPainter p(&sel);
        p.setRenderHint(QPainter::Antialiasing);
        DrawSelectFrame(p, history.SelectedRect(), s.DzZoom);
    }
    const bool desktop = s.DzMode() == pmDesktop;
    QImage picture =
        desktop ? QImage(s.CanvasSize(), QImage::Format_ARGB32_Premultiplied) : s.SrcBitmap.copy();
    if (desktop) picture.fill(0);
    {
        QPainter p(&picture);
        p.drawImage(0, 0, pen);
        p.drawImage(0, 0, sel);
    }
    if (desktop) return picture;
    QImage view(s.Bitmap().size(), QImage::Format_ARGB32_Premultiplied);
    view.fill(0xFF000000);
    QPainter p(&view);
    p.drawImage(QPointF(s.DzOffset.X, s.DzOffset.Y), picture);
    return view;
}

struct TComposeCase {
    const char* Name;
    TDzMode Mode;
};

class SurfaceCompose : public SurfaceTest, public testing::WithParamInterface<TComposeCase> {
protected:
    // A drag that checks, right after its press, that the snapshot is the display.
    void CheckedDrag(const std::vector<QPoint>& pts) {
        Press(pts.front());
        EXPECT_EQ(Surface->OrgBitmap, Surface->Bitmap()) << "the press snapshot is not the display";
        for (size_t i = 1; i < pts.size(); ++i) {
            Move(pts[i]);
            if (i % 3 == 0) Idle();
        }
        Idle();
        Release(pts.back());
    }
    void Tool(TDzType kind, float width = 6, TAlphaColor color = 0xFF2050C0) {
        Surface->DzHeadSet(kind, color, width, TStrokeDash::Solid);
    }
};

TEST_P(SurfaceCompose, EveryChangeShowsWhatAWholeCompositionShows) {
    QSize size(400, 300);
    if (GetParam().Mode == pmDesktop) {
        // The overlay covers the monitor, so the capture has the view's size.
        MonitorsEnum();
        QImage shot;
        MonitorCapture(0, shot);
        if (!shot.isNull()) size = shot.size();
    }
    Make(size.width(), size.height(), GetParam().Mode);
    ASSERT_EQ(Surface->DzZoom, 1.0f);
    struct TStep {
        const char* What;
        std::function<void()> Do;
    };
    const std::vector<TStep> steps = {
        {"pen",
         [&] {
             Tool(DzPen), CheckedDrag(Line({40, 40}, {200, 120}, 20));
         }},
        {"marker",
         [&] {
             Tool(DzMarker, 14, 0xFFFFD000), CheckedDrag(Line({60, 140}, {260, 60}, 20));
         }},
        {"arrow",
         [&] {
             Tool(DzSArPen, 3), CheckedDrag(Line({300, 250}, {320, 180}, 10));
         }},
        {"second marker over the first",
         [&] {
             Tool(DzMarker, 10, 0xFF00C0FF), CheckedDrag(Line({50, 90}, {250, 110}, 20));
         }},
        {"eraser",
         [&] {
             Tool(DzEraser, 12), CheckedDrag(Line({120, 20}, {130, 200}, 15));
         }},
        {"undo", [&] { Surface->Undo(); }},
        {"redo", [&] { Surface->Redo(); }},
        {"rectangle selection",
         [&] {
             Tool(DzSelectRect, 1), CheckedDrag({{20, 20}, {150, 80}, {270, 160}});
         }},
        {"move of the selection",
         [&] {
             CheckedDrag(Line({150, 100}, {190, 150}, 8));
         }},
        {"undo of the move", [&] { Surface->Undo(); }},
        {"press outside drops the selection and draws",
         [&] {
             Tool(DzPen, 4), CheckedDrag(Line({330, 40}, {380, 90}, 10));
         }},
        {"undo", [&] { Surface->Undo(); }},
        {"undo of the drop", [&] { Surface->Undo(); }},
        {"erase all", [&] { Surface->EraseAll(); }},
        {"undo of the erase all", [&] { Surface->Undo(); }},
        {"pen after it",
         [&] {
             Tool(DzPen, 8, 0xFFC02020), CheckedDrag(Line({10, 280}, {390, 10}, 30));
         }},
    };
    for (const TStep& step : steps) {
        step.Do();
        const QImage want = Recomposed(*Surface, *History);
        const TImageDifference d = Difference(Surface->Bitmap(), want);
        EXPECT_EQ(d.pixels, 0) << "after " << step.What << ": worst channel difference " << d.worst;
    }
}

INSTANTIATE_TEST_SUITE_P(Canvases, SurfaceCompose,
                         testing::Values(TComposeCase{"Whiteboard", pmWbrd},
                                         TComposeCase{"Desktop", pmDesktop}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
