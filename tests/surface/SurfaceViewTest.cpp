// Zoom, pan and the composition of what the view shows.
#include "SurfaceFixture.h"

#include "Monitors.h"

#include <QDir>
#include <QTemporaryDir>

// A 1920 by 1080 canvas fits at zoom 1, which is also the minimum. The range up to 32 is cut into
// 40 steps of (32 - 1) / 40 = 0.775, so one notch up gives 1.775.
TEST_F(SurfaceTest, FitAndZoomStepsOfAFullViewCanvas) {
    Make(1920, 1080);
    EXPECT_EQ(Surface->DzZoom, 1.0f);
    EXPECT_EQ(Surface->DzZoomMin, 1.0f);
    EXPECT_EQ(Surface->DzZoomMax, 32.0f);
    EXPECT_EQ(Surface->DzOffset, (TPointF{0, 0}));
    // An angle delta of +120 is one notch turned away from the user, here aimed at the top-left
    // corner.
    QWheelEvent notch(QPointF(0, 0), Surface->mapToGlobal(QPointF(0, 0)), {}, {0, 120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Surface.get(), &notch);
    EXPECT_FLOAT_EQ(Surface->DzZoom, 1.775f);
    // 39 more notches make 40 steps in all.
    for (int i = 2; i <= 40; ++i)
        QCoreApplication::sendEvent(Surface.get(), &notch);
    // Forty steps of a single-precision step miss 32 by a rounding error; they land on it.
    EXPECT_EQ(Surface->DzZoom, 32.0f);
    // A 41st notch stays clamped at the maximum.
    QCoreApplication::sendEvent(Surface.get(), &notch);
    EXPECT_EQ(Surface->DzZoom, 32.0f);
}

// The offset moves so the canvas point under the pointer stays put. For (480, 270) at zoom 1.775,
// the offset becomes 480 - 480 * 1.775 = -372 and 270 - 270 * 1.775 = -209.25.
TEST_F(SurfaceTest, WheelZoomKeepsTheCanvasPointUnderThePointer) {
    Make(1920, 1080);
    const QPointF p(480, 270);
    const TPointF before = Surface->ViewToBitmap(p);
    QWheelEvent notch(p, Surface->mapToGlobal(p), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Surface.get(), &notch);
    EXPECT_FLOAT_EQ(Surface->DzZoom, 1.775f);
    EXPECT_FLOAT_EQ(Surface->DzOffset.X, -372.0f);
    EXPECT_FLOAT_EQ(Surface->DzOffset.Y, -209.25f);
    const TPointF after = Surface->ViewToBitmap(p);
    EXPECT_NEAR(after.X, before.X, 1e-3);
    EXPECT_NEAR(after.Y, before.Y, 1e-3);
    // Turning towards the user zooms back out.
    QWheelEvent back(p, Surface->mapToGlobal(p), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Surface.get(), &back);
    EXPECT_FLOAT_EQ(Surface->DzZoom, 1.0f);
}

// Sends one wheel event with the given vertical angle delta, plus any buttons held, as during a
// pan drag.
void Wheel(QWidget* w, QPointF p, int delta, Qt::MouseButtons buttons = Qt::NoButton) {
    QWheelEvent e(p, w->mapToGlobal(p), {}, {0, delta}, buttons, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

// A step for each whole notch turned, however the turn is cut into events; the canvas point under
// the pointer stays there.
TEST_F(SurfaceTest, WheelStepsOncePerNotchTurned) {
    struct TRow {
        const char* Name;
        std::vector<int> Deltas;
        int Steps;
    };
    // Deltas add up until a whole 120 is reached: 8 x 15 = 120 makes a step, 7 x 17 = 119 does
    // not, and three halves of 60 make one step with 60 left over. In the row 100, -30, -100, the
    // -30 changes direction and drops the 100; -30 and -100 then add to -130, which is one step
    // out. A huge turn stops at the top of the range.
    const TRow rows[] = {
        {"OneNotch", {120}, 1},
        {"TouchpadSwipeOfOneNotch", std::vector<int>(8, 15), 1},
        {"TouchpadSwipeShortOfANotch", std::vector<int>(7, 17), 0},
        {"HighResolutionHalves", {60, 60, 60}, 1},
        {"TwoNotchesAtOnce", {240}, 2},
        {"OutInSmallParts", {-30, -30, -30, -30, -30}, -1},
        {"TurningBackStartsAfresh", {100, -30, -100}, -1},
        {"NoVerticalTurn", {0, 0}, 0},
        {"FarMoreThanTheRange", {1 << 30}, 40},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Name);
        Make(800, 600);
        // Five steps in first, so a row that zooms out has room below the current zoom.
        for (int i = 0; i < 5; ++i)
            Surface->ViewZoom0();
        const float step = (Surface->DzZoomMax - Surface->DzZoomMin) / 40;
        const QPointF p(300, 200);
        const TPointF under = Surface->ViewToBitmap(p);
        for (int d : r.Deltas)
            Wheel(Surface.get(), p, d);
        // Expected zoom is the minimum plus five steps plus the row's steps, capped at the
        // maximum.
        const float want =
            std::min(Surface->DzZoomMax, Surface->DzZoomMin + step * static_cast<float>(5 + r.Steps));
        EXPECT_NEAR(Surface->DzZoom, want, 1e-4);
        const TPointF now = Surface->ViewToBitmap(p);
        EXPECT_NEAR(now.X, under.X, 1e-2);
        EXPECT_NEAR(now.Y, under.Y, 1e-2);
    }
}

// A pan drag with a zoom in the middle goes on from the zoomed view: the canvas point that was
// under the pointer stays under it as the drag goes on, and the view does not jump.
TEST_F(SurfaceTest, PanWithAZoomInTheMiddleStaysAnchored) {
    for (const bool byWheel : {true, false}) {
        SCOPED_TRACE(byWheel ? "wheel" : "zoom action");
        Make(400, 300);
        Surface->DzHeadSet(DzViewMove, 0, 1, TStrokeDash::Solid);
        const QPoint a(100, 100), b(150, 120), c(210, 170);
        // At zoom 1 a pan drag of (50, 20) moves the offset by exactly that.
        Press(a);
        Move(b);
        Idle();
        ASSERT_EQ(Surface->DzOffset, (TPointF{50, 20}));
        // With the left button held, the wheel zooms in the middle of the drag; the other case
        // uses the zoom-in action.
        if (byWheel)
            Wheel(Surface.get(), b, 120, Qt::LeftButton);
        else
            Surface->ViewZoom0();
        ASSERT_GT(Surface->DzZoom, 1.5f);
        // After the zoom, the rest of the drag must keep this canvas point under the pointer
        // rather than reuse the pre-zoom anchor.
        const TPointF held = Surface->ViewToBitmap(b);
        Move(c);
        Idle();
        const TPointF now = Surface->ViewToBitmap(c);
        EXPECT_NEAR(now.X, held.X, 1e-3);
        EXPECT_NEAR(now.Y, held.Y, 1e-3);
        Release(c);
    }
}

TEST_F(SurfaceTest, ZoomOutAtTheFitChangesNothing) {
    Make(400, 300);
    // ViewZoom1 at the fit leaves zoom and offset on their fit values.
    Surface->ViewZoom1();
    EXPECT_EQ(Surface->DzZoom, Surface->DfZoom);
    EXPECT_EQ(Surface->DzOffset, Surface->DfOffset);
}

TEST_F(SurfaceTest, PictureFitsWithBlackBarsAndResizeReturnsToTheFit) {
    struct Row {
        const char* name;
        QSize picture, view;
        float zoom;
        TPointF offset;
    };
    // The fit zoom is the smaller of the view-to-picture ratios on the two axes, and the spare
    // room is split evenly. 1000 x 500 in 800 x 800 gives min(0.8, 1.6) = 0.8, a picture 400 high
    // and a bar of (800 - 400) / 2 = 200. 300 x 600 in 600 x 300 gives 0.5, a picture 150 wide and
    // (600 - 150) / 2 = 225 at each side.
    const Row rows[] = {
        {"wide picture in a square view", {1000, 500}, {800, 800}, 0.8f, {0, 200}},
        {"4000 x 3000 in 1000 x 1000", {4000, 3000}, {1000, 1000}, 0.25f, {0, 125}},
        {"tall picture", {300, 600}, {600, 300}, 0.5f, {225, 0}},
    };
    QTemporaryDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage picture(row.picture, QImage::Format_RGB32);
        picture.fill(0xFF3366CC);
        const QString fn = dir.filePath("picture.png");
        ASSERT_TRUE(picture.save(fn));
        Make(row.view.width(), row.view.height(), pmPict, fn);
        ASSERT_EQ(Surface->DzMode(), pmPict);
        EXPECT_FLOAT_EQ(Surface->DzZoom, row.zoom);
        EXPECT_EQ(Surface->DzOffset, row.offset);
        // The maximum zoom scales with the fit, at 32 times it.
        EXPECT_FLOAT_EQ(Surface->DzZoomMax, 32 * row.zoom);
        const int cx = row.view.width() / 2, cy = row.view.height() / 2;
        EXPECT_EQ(Shown(cx, cy), 0xFF3366CCu);
        // For a wide picture, the row just above it and the first row below it are black. With an
        // offset of 200 in 800 rows, the picture covers rows 200 to 599.
        if (row.offset.Y > 0) {
            EXPECT_EQ(Shown(cx, int(row.offset.Y) - 1), 0xFF000000u);
            EXPECT_EQ(Shown(cx, int(row.offset.Y) + 1), 0xFF3366CCu);
            EXPECT_EQ(Shown(cx, row.view.height() - int(row.offset.Y)), 0xFF000000u);
        }
        // Two zoom steps, then a resize away and back, must return the view to the fit.
        Surface->ViewZoom0();
        Surface->ViewZoom0();
        Surface->resize(row.view.width() + 1, row.view.height());
        Surface->resize(row.view);
        EXPECT_FLOAT_EQ(Surface->DzZoom, row.zoom);
        EXPECT_EQ(Surface->DzOffset, row.offset);
    }
}

TEST_F(SurfaceTest, PanOutsideTheDesktopIsFreeAndUncoveredViewIsBlack) {
    Make(300, 200);
    Surface->DzHeadSet(DzViewMove, 0, 1, TStrokeDash::Solid);
    Drag({{50, 50}, {250, 150}});
    // The offset follows the whole drag of (200, 100), with no clamp.
    EXPECT_EQ(Surface->DzOffset, (TPointF{200, 100}));
    // The canvas now starts at (200, 100): view point (100, 50) lies outside it and shows black,
    // while (250, 150) shows canvas point (50, 50).
    EXPECT_EQ(Shown(100, 50), 0xFF000000u);
    EXPECT_EQ(Shown(250, 150), 0xFFFFFFFFu);
    // Panning records nothing to undo.
    EXPECT_TRUE(History->UndoList().empty());
}

class DesktopTest : public SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        // Enumerates the monitors so MonitorCapture below has one to capture.
        MonitorsEnum();
    }
    // The overlay covers the monitor, so the capture has the view's size.
    void MakeDesktop() {
        QImage shot;
        MonitorCapture(0, shot);
        // With no capture, the view is made 640 by 480.
        const QSize s = shot.isNull() ? QSize(640, 480) : shot.size();
        Make(s.width(), s.height(), pmDesktop);
        ASSERT_EQ(Surface->CanvasSize(), s);
    }
};

TEST_F(DesktopTest, AtZoomOneOnlyStrokesAreShownAndZoomingShowsTheCapture) {
    MakeDesktop();
    EXPECT_EQ(Surface->DzZoom, 1.0f);
    Surface->DzHeadSet(DzPen, 0xFF00FF00, 6, TStrokeDash::Solid);
    Drag(Line({20, 20}, {120, 20}, 10));
    EXPECT_EQ(Shown(60, 20), 0xFF00FF00u);
    // At zoom 1 only strokes are drawn; everywhere else the view is fully transparent.
    EXPECT_EQ(Shown(60, 60), 0u) << "the live desktop shows through";

    // Zoom in at the top left corner: the clamp keeps the capture covering the view.
    const QPointF corner(0, 0);
    // Zooming about (0, 0) keeps the offset at 0 - 0 * zoom = 0.
    QWheelEvent in(corner, corner, {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Surface.get(), &in);
    EXPECT_EQ(Surface->DzOffset, (TPointF{0, 0}));
    EXPECT_EQ(qAlpha(Shown(60, 100)), 255) << "the zoomed capture is opaque";
    // Pan past the edge: the offset stays clamped.
    Surface->DzHeadSet(DzViewMove, 0, 1, TStrokeDash::Solid);
    // A pan down and right would uncover the view's top-left corner, so the offset stays at 0.
    Drag({{100, 100}, {400, 400}});
    EXPECT_EQ(Surface->DzOffset, (TPointF{0, 0}));
    // Far up and left, the clamp stops where the scaled capture's right and bottom edges meet the
    // view's: offset = size - size * zoom.
    Drag({{400, 400}, {-5000, -5000}});
    const QSize c = Surface->CanvasSize();
    EXPECT_FLOAT_EQ(Surface->DzOffset.X, c.width() - c.width() * Surface->DzZoom);
    EXPECT_FLOAT_EQ(Surface->DzOffset.Y, c.height() - c.height() * Surface->DzZoom);

    QWheelEvent out(corner, corner, {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Surface.get(), &out);
    EXPECT_EQ(Surface->DzZoom, 1.0f);
    EXPECT_EQ(Surface->DzOffset, (TPointF{0, 0}));
    EXPECT_EQ(Shown(60, 60), 0u) << "back at zoom 1 the live desktop shows again";
    EXPECT_EQ(Shown(60, 20), 0xFF00FF00u);
}

// All the way in and all the way out again lands on exactly 1, where the live desktop shows.
TEST_F(DesktopTest, ZoomingInAndOutAgainGoesBackToTheLiveDesktop) {
    MakeDesktop();
    Surface->DzHeadSet(DzPen, 0xFF00FF00, 6, TStrokeDash::Solid);
    Drag(Line({20, 20}, {120, 20}, 10));
    const QPointF p(333, 222);
    // Of 41 notches, 40 reach the maximum and one more stays clamped there, so 40 back must land
    // on exactly 1.
    for (int i = 0; i < 41; ++i)
        Wheel(Surface.get(), p, 120);
    EXPECT_EQ(Surface->DzZoom, Surface->DzZoomMax);
    for (int i = 0; i < 40; ++i)
        Wheel(Surface.get(), p, -120);
    EXPECT_EQ(Surface->DzZoom, 1.0f);
    EXPECT_EQ(Surface->DzOffset, (TPointF{0, 0}));
    EXPECT_EQ(Shown(60, 60), 0u) << "the live desktop shows through";
    EXPECT_EQ(Shown(60, 20), 0xFF00FF00u);
}

TEST_F(DesktopTest, PreviewOverAMarkerKeepsTheMarkersOwnOpacity) {
    MakeDesktop();
    Surface->DzHeadSet(DzMarker, 0xFF0000FF, 30, TStrokeDash::Solid);
    Drag(Line({100, 40}, {100, 200}, 16));
    const std::uint32_t marker = Shown(100, 120);
    // On the transparent overlay a marker is drawn at about half alpha.
    ASSERT_NEAR(qAlpha(marker), 128, 2);

    // A pen stroke crossing the marker: every pixel of the marker the preview recomposes,
    // including the edge of the area it recomposes, keeps the marker's look.
    Surface->DzHeadSet(DzPen, 0xFFFF0000, 4, TStrokeDash::Solid);
    // A pen preview crosses the marker at y 120 without being released.
    Press({40, 120});
    for (int x = 45; x <= 160; x += 5)
        Move({x, 120});
    Idle();
    // The column is compared exactly, not within a tolerance, above and below the pen's band.
    for (int y = 90; y <= 190; ++y) {
        if (y >= 118 && y <= 121) continue; // under the new stroke
        ASSERT_EQ(Shown(100, y), marker) << "row " << y;
    }
    EXPECT_EQ(Shown(100, 120), 0xFFFF0000u);
    Release({160, 120});
}

// ClearRectPixels rounds the rectangle's edges, then sets to 0 the pixels strictly inside them,
// clamped to the image. (2, 3)-(8, 9) clears x 3 to 7 and y 4 to 8. (2.4, 2.6)-(6.6, 7.4) rounds
// to (2, 3)-(7, 7) and clears x 3 to 6 and y 4 to 6. An inside only one pixel wide clears nothing.
TEST(ClearRectPixels, ClearsTheInsideOfTheRectangleClampedToTheBitmap) {
    struct Row {
        const char* name;
        QRectF r;
        QRect cleared; // empty: nothing
    };
    const Row rows[] = {
        {"inner pixels only", QRectF(QPointF(2, 3), QPointF(8, 9)), QRect(QPoint(3, 4), QPoint(7, 8))},
        {"rounded to whole pixels", QRectF(QPointF(2.4, 2.6), QPointF(6.6, 7.4)),
         QRect(QPoint(3, 4), QPoint(6, 6))},
        {"clamped to the bitmap", QRectF(QPointF(-5, -5), QPointF(50, 50)), QRect(0, 0, 10, 10)},
        {"a single column is left alone", QRectF(QPointF(2, 2), QPointF(4, 8)), QRect()},
        {"outside the bitmap", QRectF(QPointF(20, 20), QPointF(30, 30)), QRect()},
    };
    for (const Row& row : rows) {
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(0xFF123456);
        TDZImage::ClearRectPixels(image, row.r);
        // Every pixel is checked: cleared ones must be 0, and all others keep the fill.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(PixelAt(image, x, y), row.cleared.contains(x, y) ? 0u : 0xFF123456u)
                    << row.name << " at " << x << "," << y;
    }
}
