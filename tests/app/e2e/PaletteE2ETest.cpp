// The real program on a real X server: the toolbar's mode button and the colour palette, clicked
// with xdotool, decide the colour of the next stroke.
#include "E2EUtil.h"

#include <gtest/gtest.h>
#include <QTest>

namespace {

constexpr QRgb Green = 0xFF00C000; // the window under the overlay
constexpr QRgb Crimson = 0xFFDC143C;
constexpr QRgb Red = 0xFFFF0000;   // stocked pen 0
constexpr QRgb Blue = 0xFF0000FF;  // the third swatch of the colour palette
constexpr QRgb Panel = 0xFF666666; // the palette's panel

const QString Ini = QStringLiteral("[Pen]\nColor2=FF0000FF\n"
                                   "[StockedPen]\nType0=0\nColor0=FFFF0000\nWidth0=9\nDash0=0\n"
                                   "[Desktop]\nToolbarPosition=1\nToolbarMargin=0\nCaptureMonitor=0\n"
                                   "ModeKey=0\nRecRect=1\n");

// The toolbar at the top right of the 1920 x 1080 screen. Collapsed: mode, switch, menu;
// expanded: mode, ten items (colour first), switch, menu.
constexpr QPoint ModeCollapsed(1920 - 75, 15);
constexpr QPoint SwitchCollapsed(1920 - 45, 15);
constexpr QPoint ColorExpanded(1920 - 390 + 30 + 15, 15);
// The colour palette's panel, 670 x 110, sits in the middle of the screen; tile i is centred on
// the i-th 70-pixel cell after a margin of 20.
constexpr QPoint PanelInside((1920 - 670) / 2 + 10, (1080 - 110) / 2 + 10);
QPoint ColorTile(int i) {
    return {(1920 - 670) / 2 + 20 + i * 70 + 35, 1080 / 2};
}

} // namespace

TEST(PaletteE2E, ModeButtonAndColourPaletteColourTheNextStroke) {
    REQUIRE_X11();
    TClickRecorder below(QRect(300, 300, 800, 500), Green);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    ASSERT_TRUE(WaitForPixel({700, 700}, Green));
    TOverlayProcess overlay(Ini);
    ASSERT_TRUE(overlay.WaitShown()) << "the overlay window never appeared";

    XClick(ModeCollapsed);
    ASSERT_TRUE(WaitForPixel({960, 1}, Crimson)) << "the mode button did not start drawing";
    XClick(SwitchCollapsed);
    QTest::qWait(100);
    XClick(ColorExpanded);
    ASSERT_TRUE(WaitForPixel(PanelInside, Panel)) << "no colour palette";
    EXPECT_FALSE(PixelNear(Screenshot(), {700, 700}, Green)) << "the palette does not dim the screen";

    XClick(ColorTile(2));
    EXPECT_TRUE(WaitForPixel({700, 700}, Green)) << "the palette stays open after a choice";
    XDrag({{500, 700}, {600, 700}, {700, 700}, {800, 700}});
    EXPECT_TRUE(WaitForPixel({650, 700}, Blue)) << "the stroke does not have the picked colour";
    EXPECT_FALSE(PixelNear(Screenshot(), {650, 700}, Red));
}
