// The real program on a real X server with a compositing manager: the picture of the monitor that
// the desktop canvas shows when zoomed holds what lies under the overlay, never the overlay itself.
#include "E2EUtil.h"

#include <functional>
#include <gtest/gtest.h>
#include <QTest>

namespace {

constexpr QRgb Green = 0xFF00C000; // the window under the overlay
constexpr QRgb Crimson = 0xFFDC143C;
constexpr QRgb Red = 0xFFFF0000;   // stocked pen 0
constexpr QRgb White = 0xFFFFFFFF; // the whiteboard
constexpr QRgb Panel = 0xFF666666; // the palettes' panel

const QString Ini =
    QStringLiteral("[StockedPen]\nType0=0\nColor0=FFFF0000\nWidth0=9\nDash0=0\n"
                   "[Whiteboard]\nBackColor=FFFFFFFF\nLineColor=FF0000FF\nHInterval=40\nVInterval=40\n"
                   "[Desktop]\nToolbarPosition=1\nToolbarMargin=0\nCaptureMonitor=0\nModeKey=1\n"
                   "RecRect=1\n");

// The green window spans (300, 300) to (1100, 800). One wheel notch at the middle of the screen
// zooms by about 1.78 about that point, so the green then covers at least (0, 120) to (1200,
// 1000) and reaches (200, 200), which lies outside it at zoom 1.
const QRect BelowRect(300, 300, 800, 500);
constexpr QPoint ScreenMiddle(960, 540);
constexpr QPoint GreenOnlyWhenZoomed(200, 200);
const QRect ZoomedGreen(100, 200, 1000, 700);

// Switches the mode with the mode key; the crimson frame says which mode it is in.
void ModeKey(bool drawing) {
    HoldKey(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForPixel({960, 1}, Crimson, drawing)) << (drawing ? "no frame" : "frame stays");
}

} // namespace

TEST(DesktopCaptureE2E, ZoomedDesktopShowsOnlyWhatLiesUnderTheOverlay) {
    REQUIRE_X11();
    TClickRecorder below(BelowRect, Green);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    ASSERT_TRUE(WaitForPixel({700, 700}, Green));
    ASSERT_FALSE(PixelNear(Screenshot(), GreenOnlyWhenZoomed, Green));

    // Each row ends in desktop drawing after the desktop canvas took its picture while the window
    // showed something of its own.
    struct TCase {
        const char* name;
        std::function<void()> steps;
    };
    const std::vector<TCase> cases{
        {"a stroke on screen while the picture was taken, undone since",
         [] {
             ModeKey(true);
             XDrag({{500, 500}, {560, 500}, {620, 500}, {680, 500}, {740, 500}, {800, 500}});
             ASSERT_TRUE(WaitForPixel({650, 500}, Red)) << "the stroke is drawn";
             ModeKey(false);
             ModeKey(true);
             ASSERT_TRUE(WaitForPixel({650, 500}, Red)) << "the stroke is back after the picture";
             XClick(TopRight::SwitchCollapsed());
             QTest::qWait(100);
             XClick(TopRight::ExpandedItem(8)); // undo
             ASSERT_TRUE(WaitForPixel({650, 500}, Green)) << "undo takes the stroke away";
         }},
        {"the whiteboard on screen while the picture was taken",
         [] {
             ModeKey(true);
             XClick(TopRight::SwitchCollapsed());
             QTest::qWait(100);
             XClick(TopRight::ExpandedItem(7)); // whiteboard on
             ASSERT_TRUE(WaitForPixel({710, 710}, White)) << "no whiteboard";
             XClick(TopRight::ExpandedItem(7)); // and off: back to desktop drawing
             ASSERT_TRUE(WaitForPixel({710, 710}, Green)) << "the whiteboard stays";
         }},
        {"the shadow of the setup dialog on screen while the picture was taken",
         [] {
             ModeKey(true);
             XClick(TopRight::Menu());
             ASSERT_TRUE(WaitForPixel(MenuPalette::PanelInside(), Panel)) << "no menu palette";
             XClick(MenuPalette::Tile(MenuPalette::SetupTile));
             ASSERT_TRUE(WaitFor([] { return WindowShown(QStringLiteral("Setup")); }, 10000)) << "no setup";
             // Cancel, at the bottom right of the 1000 x 600 dialog; the mode is entered again.
             const QRect dialog = WindowGeometry(QStringLiteral("Setup"));
             XClick(dialog.topLeft() + QPoint(864 + 60, 550 + 27));
             ASSERT_TRUE(WaitFor([] { return !WindowShown(QStringLiteral("Setup")); })) << "setup stays";
             ASSERT_TRUE(WaitForPixel({710, 710}, Green, true, 5000, 10)) << "the shadow does not fade";
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TOverlayProcess overlay(Ini);
        ASSERT_TRUE(overlay.WaitShown()) << "the overlay window never appeared";
        c.steps();
        if (::testing::Test::HasFatalFailure()) return;
        XWheelUp(ScreenMiddle);
        if (!WaitForPixel(GreenOnlyWhenZoomed, Green)) {
            ADD_FAILURE() << "the zoomed view does not show the desktop";
            continue;
        }
        const QImage shot = Screenshot();
        int foreign = 0;
        for (int y = ZoomedGreen.top(); y <= ZoomedGreen.bottom(); y += 4)
            for (int x = ZoomedGreen.left(); x <= ZoomedGreen.right(); x += 4)
                foreign += !PixelNear(shot, {x, y}, Green, 10);
        EXPECT_EQ(foreign, 0) << "the enlarged picture shows something of the overlay";
    }
}
