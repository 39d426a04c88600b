// The real program on the desktops people have: a window manager or none, a compositing manager or
// none, and a presentation running full screen under the overlay. Each bed runs on a server of its
// own (tests/beds/beds.sh); HALVINE_BED names it.
#include "E2EUtil.h"

#include <gtest/gtest.h>
#include <QTest>

namespace {

constexpr QRgb Green = 0xFF00C000; // the full-screen window
constexpr QRgb Crimson = 0xFFDC143C;
constexpr QRgb Red = 0xFFFF0000; // stocked pen 0

const QString Ini =
    QStringLiteral("[StockedPen]\nType0=0\nColor0=FFFF0000\nWidth0=9\nDash0=0\n"
                   "[Desktop]\nToolbarPosition=1\nToolbarMargin=0\nCaptureMonitor=0\nModeKey=1\nRecRect=1\n");

void ModeKey(bool drawing) {
    HoldKey(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForPixel({960, 1}, Crimson, drawing)) << (drawing ? "no frame" : "frame stays");
}

} // namespace

TEST(DesktopsE2E, FullScreenPresentationIsDrawnOverAndKeepsTheFocus) {
    REQUIRE_X11();
    TClickRecorder show(QRect(0, 0, 1920, 1080), Green);
    show.showFullScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&show));
    show.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return show.isActiveWindow(); })) << "the presentation has no focus";
    ASSERT_TRUE(WaitForPixel({700, 700}, Green));

    TOverlayProcess overlay(Ini);
    ASSERT_TRUE(overlay.WaitShown()) << "the overlay window never appeared";
    ASSERT_TRUE(WaitForPixel(TopRight::ModeCollapsed, Green, false)) << "the toolbar is hidden";
    QTest::qWait(300);
    EXPECT_TRUE(show.isActiveWindow()) << "the overlay took the focus";
    EXPECT_TRUE(PixelNear(Screenshot(), {700, 700}, Green)) << "the presentation does not show";
    int presses = show.Presses;
    XClick({700, 700});
    EXPECT_TRUE(WaitFor([&] { return show.Presses > presses; })) << "the click did not pass through";

    ModeKey(true);
    presses = show.Presses;
    XDrag({{500, 500}, {560, 500}, {620, 500}, {680, 500}, {740, 500}, {800, 500}});
    EXPECT_TRUE(WaitForPixel({650, 500}, Red)) << "the stroke is not drawn";
    EXPECT_TRUE(PixelNear(Screenshot(), {700, 700}, Green)) << "the presentation does not show while drawing";
    EXPECT_EQ(show.Presses, presses) << "the drag reached the presentation";

    ModeKey(false);
    EXPECT_TRUE(WaitForPixel({650, 500}, Red)) << "the stroke is gone in pass-through";
    EXPECT_TRUE(WaitFor([&] { return show.isActiveWindow(); }))
        << "the presentation did not get the focus back";
    QTest::qWait(300);
    EXPECT_TRUE(show.isActiveWindow()) << "the overlay took the focus in pass-through";
    presses = show.Presses;
    XClick({700, 700});
    EXPECT_TRUE(WaitFor([&] { return show.Presses > presses; }))
        << "the click beside the stroke did not pass";
    XClick({650, 500});
    QTest::qWait(300);
    EXPECT_EQ(show.Presses, presses + 1) << "the click on the stroke reached the presentation";
}
