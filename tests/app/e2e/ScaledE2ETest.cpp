// The real program on scaled desktops (150 % and 200 %), on one monitor and on the second of two:
// the window covers its monitor exactly, the toolbar is within reach, the picture of the desktop
// is whole, strokes land where the pointer went at the width they have at 100 %, and clicks beside
// them pass through. Then monitors that go away and come back while strokes are on screen.
#include "E2EUtil.h"

#include <gtest/gtest.h>
#include <QTest>

namespace {

constexpr QRgb Green = 0xFF00C000; // the window under the overlay
constexpr QRgb Crimson = 0xFFDC143C;
constexpr QRgb Red = 0xFFFF0000; // stocked pen 0, 3 pixels wide
constexpr QRgb Black = 0xFF000000;

QString Ini(int monitor) {
    return QStringLiteral("[StockedPen]\nType0=0\nColor0=FFFF0000\nWidth0=3\nDash0=0\n"
                          "[Desktop]\nToolbarPosition=1\nToolbarMargin=0\nCaptureMonitor=%1\nModeKey=0\n"
                          "RecRect=1\n")
        .arg(monitor);
}

// Two monitors side by side whose sizes are whole logical pixels at 150 % and 200 %.
const QRect Left(0, 0, 1200, 1080);
const QRect Right(1200, 0, 720, 1080);

// The mode button toggles drawing; the crimson frame along the monitor's top edge tells.
void DrawingMode(const QRect& monitor, bool drawing) {
    XClick(TopRight::ModeCollapsed(monitor));
    ASSERT_TRUE(WaitForPixel({monitor.center().x(), monitor.top() + 1}, Crimson, drawing))
        << (drawing ? "no frame: the mode button was not under the pointer" : "the frame stays");
}

void CoversMonitorDrawsAndPasses(const QRect& monitor) {
    const QRect belowRect(monitor.left() + 60, 240, 600, 600);
    TClickRecorder below(belowRect, Green);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    ASSERT_TRUE(WaitForPixel(belowRect.center(), Green));

    TOverlayProcess overlay(Ini(monitor == Right ? 1 : 0));
    ASSERT_TRUE(overlay.WaitShown()) << "the overlay window never appeared";
    EXPECT_TRUE(WaitFor([&] { return overlay.Geometry() == monitor; }))
        << "covers exactly its monitor: " << overlay.Geometry().x() << "," << overlay.Geometry().y() << " "
        << overlay.Geometry().width() << "x" << overlay.Geometry().height();

    DrawingMode(monitor, true);
    // One notch of the wheel shows the desktop's picture enlarged about the pointer: the green
    // window in its middle and the rest of the desktop around it, nothing black.
    XWheelUp(belowRect.center());
    QTest::qWait(300);
    const QImage zoomed = Screenshot();
    EXPECT_TRUE(PixelNear(zoomed, belowRect.center(), Green)) << "the picture holds the window below";
    for (const QPoint corner : {monitor.topLeft() + QPoint(20, 40), monitor.bottomRight() - QPoint(20, 20),
                                QPoint(monitor.left() + 20, monitor.bottom() - 20)})
        EXPECT_FALSE(PixelNear(zoomed, corner, Black, 8)) << "black at " << corner.x() << "," << corner.y();
    DrawingMode(monitor, false);
    DrawingMode(monitor, true);

    // A stroke 3 logical pixels wide along y: red on its middle row and the rows beside it, nothing
    // beyond half its width on screen. (At 150 % Qt hands pointer positions over in whole logical
    // pixels, so the stroke may sit up to half a logical pixel off the device row.)
    const int y = 500;
    const int x0 = belowRect.left() + 100;
    XDrag({{x0, y}, {x0 + 80, y}, {x0 + 160, y}, {x0 + 240, y}, {x0 + 320, y}});
    const QPoint middle(x0 + 160, y);
    ASSERT_TRUE(WaitForPixel(middle, Red)) << "the stroke is not where the pointer went";
    const double s = DisplayScale();
    const QImage shot = Screenshot();
    QString column;
    for (int dy = -6; dy <= 6; ++dy)
        column += QString::number(shot.pixel(middle + QPoint(0, dy)) & 0xFFFFFF, 16) + QLatin1Char(' ');
    SCOPED_TRACE("rows around the stroke: " + column.toStdString());
    for (const int side : {-1, 1}) {
        EXPECT_TRUE(PixelNear(shot, middle + QPoint(0, side), Red, 80)) << "thinner than 3 logical pixels";
        EXPECT_FALSE(PixelNear(shot, middle + QPoint(0, side * (qCeil(1.5 * s) + 2)), Red, 60))
            << "wider than 3 logical pixels";
    }

    DrawingMode(monitor, false);
    ASSERT_TRUE(WaitForPixel(middle, Red)) << "the stroke stays in pass-through";
    const int before = below.Presses;
    XClick(middle);
    XClick(middle + QPoint(0, 60));
    EXPECT_TRUE(WaitFor([&] { return below.Presses == before + 1; }))
        << "one click beside the stroke passes, the one on it stays: " << below.Presses - before;
}

} // namespace

TEST(ScaledE2E, OneMonitor) {
    REQUIRE_X11();
    CoversMonitorDrawsAndPasses(ScreenRect());
}

TEST(ScaledE2E, SecondOfTwoMonitors) {
    REQUIRE_X11();
    TMonitors monitors;
    ASSERT_TRUE(monitors.Add(QStringLiteral("HLEFT"), Left));
    ASSERT_TRUE(monitors.Add(QStringLiteral("HRIGHT"), Right));
    CoversMonitorDrawsAndPasses(Right);
}

// The covered monitor goes away while strokes are on it: the overlay moves to the first one left,
// its toolbar with it; when the monitor comes back the overlay returns and the strokes are there.
TEST(ScaledE2E, MonitorRemovedAndAddedBackWhileDrawing) {
    REQUIRE_X11();
    TMonitors monitors;
    ASSERT_TRUE(monitors.Add(QStringLiteral("HLEFT"), Left));
    ASSERT_TRUE(monitors.Add(QStringLiteral("HRIGHT"), Right));
    TOverlayProcess overlay(Ini(1));
    ASSERT_TRUE(overlay.WaitShown()) << "the overlay window never appeared";
    ASSERT_TRUE(WaitFor([&] { return overlay.Geometry() == Right; }));
    DrawingMode(Right, true);
    const int y = 600;
    XDrag({{1300, y}, {1400, y}, {1500, y}, {1600, y}});
    ASSERT_TRUE(WaitForPixel({1450, y}, Red));

    ASSERT_TRUE(monitors.Remove(QStringLiteral("HRIGHT")));
    EXPECT_TRUE(WaitFor([&] { return overlay.Geometry() == Left; }, 10000)) << "the overlay stays off screen";
    DrawingMode(Left, false);
    DrawingMode(Left, true);

    ASSERT_TRUE(monitors.Add(QStringLiteral("HRIGHT"), Right));
    EXPECT_TRUE(WaitFor([&] { return overlay.Geometry() == Right; }, 10000)) << "the overlay did not return";
    EXPECT_TRUE(WaitForPixel({1450, y}, Red)) << "the stroke was lost";
    DrawingMode(Right, false);
}
