// The real program on a real X server with a compositing manager: what shows through, where
// clicks go in each mode, drawing, pens from the keyboard, erase all and undo, the whiteboard.
#include "E2EUtil.h"

#include <gtest/gtest.h>
#include <QTest>
#include <string_view>

namespace {

constexpr QRgb Green = 0xFF00C000; // the window under the overlay
constexpr QRgb Crimson = 0xFFDC143C;
constexpr QRgb Red = 0xFFFF0000;  // stocked pen 0
constexpr QRgb Blue = 0xFF0000FF; // stocked pen 1, key "2"

// Wide pens of plain colours, the crimson frame while drawing, Esc as the mode key.
const QString Ini =
    QStringLiteral("[StockedPen]\n"
                   "Type0=0\nColor0=FFFF0000\nWidth0=9\nDash0=0\n"
                   "Type1=0\nColor1=FF0000FF\nWidth1=9\nDash1=0\n"
                   "[Whiteboard]\nBackColor=FFFFFFFF\nLineColor=FF0000FF\nHInterval=40\nVInterval=40\n"
                   "[Desktop]\nToolbarPosition=1\nToolbarMargin=0\nCaptureMonitor=0\nModeKey=1\n"
                   "RecRect=1\n");

// The toolbar at the top right of the 1920-pixel screen: collapsed it is mode, switch, menu; the
// switch expands it to mode, ten items, switch, menu.
constexpr QPoint SwitchCollapsed(1920 - 45, 15);
QPoint ExpandedItem(int i) {
    return {1920 - 390 + 30 + i * 30 + 15, 15};
}

class OverlayE2E : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnX11()) GTEST_SKIP() << "needs an X11 display (./test.sh starts one)";
        Below = std::make_unique<TClickRecorder>(QRect(300, 300, 800, 500), Green);
        Below->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Below.get()));
        ASSERT_TRUE(WaitForPixel({700, 700}, Green));
        Overlay = std::make_unique<TOverlayProcess>(Ini);
        // The splash test watches the start itself.
        if (std::string_view(::testing::UnitTest::GetInstance()->current_test_info()->name()) !=
            "SplashFirst") {
            ASSERT_TRUE(Overlay->WaitShown()) << "the overlay window never appeared";
        }
    }
    void TearDown() override {
        Overlay.reset();
        Below.reset();
    }

    // Switches the mode with the mode key and waits until the crimson frame says it happened.
    void ModeKey(bool drawing) {
        HoldKey(QStringLiteral("Escape"));
        ASSERT_TRUE(WaitForPixel({960, 1}, Crimson, drawing)) << (drawing ? "no frame" : "frame stays");
    }

    // Clicks an empty spot over the window below and waits for it to arrive there.
    void ClickThrough(QPoint p) {
        const int before = Below->Presses;
        XClick(p);
        ASSERT_TRUE(WaitFor([&] { return Below->Presses > before; })) << "the click did not pass through";
    }

    std::unique_ptr<TClickRecorder> Below;
    std::unique_ptr<TOverlayProcess> Overlay;
};

} // namespace

TEST_F(OverlayE2E, SplashFirst) {
    // The splash covers the middle of the screen, over the green window, before the overlay.
    const QPoint middle(960, 540);
    ASSERT_TRUE(WaitForPixel(middle, Green, false)) << "no splash";
    EXPECT_FALSE(Overlay->IsShown());
    QTest::qWait(1000);
    EXPECT_FALSE(PixelNear(Screenshot(), middle, Green)) << "the splash went too early";
    EXPECT_FALSE(Overlay->IsShown()) << "the overlay came before the splash was over";
    ASSERT_TRUE(Overlay->WaitShown());
    EXPECT_TRUE(WaitForPixel(middle, Green)) << "the splash is gone and the desktop shows through";
}

TEST_F(OverlayE2E, PassThroughDrawingAndBack) {
    EXPECT_EQ(Overlay->Geometry(), QRect(0, 0, 1920, 1080)) << "covers the monitor";
    EXPECT_TRUE(WaitForPixel({700, 700}, Green)) << "the desktop shows through";
    ClickThrough({700, 700});

    ModeKey(true);
    const int before = Below->Presses;
    XDrag({{500, 500}, {560, 500}, {620, 500}, {680, 500}, {740, 500}, {800, 500}});
    EXPECT_TRUE(WaitForPixel({650, 500}, Red)) << "the stroke is drawn";

    ModeKey(false);
    // The window shows nothing for a moment while the desktop canvas takes its picture.
    EXPECT_TRUE(WaitForPixel({650, 500}, Red)) << "the stroke stays in pass-through";
    // A click on the stroke stays with the overlay; the click after it passes, and it must be
    // the only one the window below got since drawing began.
    XClick({650, 500});
    ClickThrough({700, 700});
    EXPECT_EQ(Below->Presses, before + 1) << "the drag or the click on the stroke reached the window below";
}

TEST_F(OverlayE2E, PensFromTheKeyboardEraseAllAndUndo) {
    ModeKey(true);
    XDrag({{500, 400}, {600, 400}, {700, 400}, {800, 400}});
    ASSERT_TRUE(WaitForPixel({650, 400}, Red));
    // The click of the drag made the overlay the active window: the digit reaches it.
    Xdo({"key", "2"});
    QTest::qWait(100);
    XDrag({{500, 600}, {600, 600}, {700, 600}, {800, 600}});
    EXPECT_TRUE(WaitForPixel({650, 600}, Blue)) << "key 2 picks the second stocked pen";

    Xdo({"key", "KP_Divide"});
    EXPECT_TRUE(WaitForPixel({650, 400}, Red, false)) << "keypad / erases all";
    EXPECT_TRUE(WaitForPixel({650, 600}, Blue, false));

    XClick(SwitchCollapsed);
    QTest::qWait(100);
    XClick(ExpandedItem(8)); // undo
    EXPECT_TRUE(WaitForPixel({650, 400}, Red)) << "undo brings the strokes back";
    EXPECT_TRUE(WaitForPixel({650, 600}, Blue));
}

TEST_F(OverlayE2E, WhiteboardShowsItsGrid) {
    XClick(SwitchCollapsed);
    QTest::qWait(100);
    XClick(ExpandedItem(7)); // whiteboard
    EXPECT_TRUE(WaitForPixel({700, 700}, 0xFFFFFFFF)) << "the board hides the desktop";
    const QImage shot = Screenshot();
    EXPECT_TRUE(PixelNear(shot, {100, 40}, Blue, 10)) << "horizontal grid line";
    EXPECT_TRUE(PixelNear(shot, {40, 100}, Blue, 10)) << "vertical grid line";
    EXPECT_TRUE(PixelNear(shot, {60, 60}, 0xFFFFFFFF, 10)) << "between the lines";
    // The whiteboard takes every click, even in the middle of nowhere.
    const int before = Below->Presses;
    XClick({700, 700});
    QTest::qWait(300);
    EXPECT_EQ(Below->Presses, before);
}
