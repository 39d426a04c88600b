// The real program on the desktops people have: a window manager or none, a compositing manager or
// none, and a presentation running full screen under the overlay. Each bed runs on a server of its
// own (tests/beds/beds.sh); HALVINE_BED names it.
#include "E2EUtil.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

constexpr QRgb Green = 0xFF00C000; // the full-screen window
constexpr QRgb Crimson = 0xFFDC143C;
// Green under the grey shadow of a palette or a dialog.
constexpr QRgb DimmedGreen = 0xFF48A248;
constexpr QRgb Red = 0xFFFF0000; // stocked pen 0

const QString Ini =
    QStringLiteral("[StockedPen]\nType0=0\nColor0=FFFF0000\nWidth0=9\nDash0=0\n"
                   "[Desktop]\nToolbarPosition=1\nToolbarMargin=0\nCaptureMonitor=0\nModeKey=1\nRecRect=1\n");

void ModeKey(bool drawing) {
    HoldKey(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForPixel({960, 1}, Crimson, drawing)) << (drawing ? "no frame" : "frame stays");
}

QString Bed() {
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("HALVINE_BED"));
}

// The full-screen window of a presentation, with the keyboard focus.
class TPresentation : public TClickRecorder {
public:
    TPresentation() : TClickRecorder(QRect(0, 0, 1920, 1080), Green) {}
    bool Start() {
        showFullScreen();
        if (!QTest::qWaitForWindowExposed(this)) return false;
        // A click gives it the focus whether a window manager decides (it may refuse a program's
        // own request) or not.
        activateWindow();
        for (int i = 0; i < 3 && !isActiveWindow(); ++i) {
            XClick({960, 540});
            WaitFor([&] { return isActiveWindow(); }, 2000);
        }
        Presses = 0;
        return isActiveWindow() && WaitForPixel({700, 700}, Green);
    }
};

} // namespace

TEST(DesktopsE2E, FullScreenPresentationIsDrawnOverAndKeepsTheFocus) {
    REQUIRE_X11();
    TPresentation show;
    ASSERT_TRUE(show.Start()) << "the presentation has no focus";

    TOverlayProcess overlay(Ini);
    ASSERT_TRUE(overlay.WaitShown()) << "the overlay window never appeared";
    ASSERT_TRUE(WaitForPixel(TopRight::ModeCollapsed(), Green, false)) << "the toolbar is hidden";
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
    // Drawing takes the keys, so the digits choose pens instead of reaching the presentation.
    EXPECT_TRUE(WaitFor([&] { return !show.isActiveWindow(); })) << "the overlay did not take the focus";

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

TEST(DesktopsE2E, DialogsShowAboveTheOverlayAndEscThatClosesThemKeepsTheMode) {
    REQUIRE_X11();
    // One window manager is enough: the key handling is the same everywhere.
    if (Bed() != QLatin1String("openbox")) GTEST_SKIP() << "runs on the openbox bed";
    TPresentation show;
    ASSERT_TRUE(show.Start()) << "the presentation has no focus";
    TOverlayProcess overlay(Ini);
    ASSERT_TRUE(overlay.WaitShown()) << "the overlay window never appeared";
    ModeKey(true);

    struct TCase {
        const char* title;
        int tile; // in the menu palette
    };
    for (const TCase& c :
         {TCase{"About", 15}, TCase{"Open", 9}, TCase{"Save Image File", 10}, TCase{"Setup", 16}}) {
        SCOPED_TRACE(c.title);
        const QString title = QString::fromLatin1(c.title);
        XClick(TopRight::Menu());
        ASSERT_TRUE(WaitForPixel(MenuPalette::PanelInside(), 0xFF666666)) << "no menu palette";
        XClick(MenuPalette::Tile(c.tile));
        ASSERT_TRUE(WaitFor([&] { return WindowShown(title); }, 10000)) << "no dialog";
        const QRect dialog = WindowGeometry(title);
        // The overlay's shadow dims the presentation; the dialog lies above both.
        const auto dialogShown = [&] {
            const QImage shot = Screenshot();
            const QPoint middle = dialog.center();
            return !PixelNear(shot, middle, Green, 60) && !PixelNear(shot, middle, DimmedGreen, 40);
        };
        EXPECT_TRUE(WaitFor(dialogShown, 3000)) << "the dialog is under the overlay";
        HoldKey(QStringLiteral("Escape"));
        ASSERT_TRUE(WaitFor([&] { return !WindowShown(title); })) << "Esc did not close the dialog";
        QTest::qWait(1000);
        EXPECT_TRUE(WaitForPixel({960, 1}, Crimson, true, 1000)) << "Esc in the dialog switched the mode";
        EXPECT_EQ(show.Presses, 0) << "a click reached the presentation";
    }
}

TEST(DesktopsE2E, CompositorStartedAndStoppedWhileTheOverlayRuns) {
    REQUIRE_X11();
    if (Bed() != QLatin1String("bare")) GTEST_SKIP() << "runs on the bed without a compositing manager";
    TClickRecorder below(QRect(300, 300, 800, 500), Green);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    ASSERT_TRUE(WaitForPixel({700, 700}, Green));
    TOverlayProcess overlay(Ini);
    ASSERT_TRUE(overlay.WaitShown()) << "the overlay window never appeared";
    ModeKey(true);
    XDrag({{500, 500}, {560, 500}, {620, 500}, {680, 500}, {740, 500}, {800, 500}});
    ASSERT_TRUE(WaitForPixel({650, 500}, Red)) << "the stroke is not drawn";
    ModeKey(false);

    // Whatever runs, the desktop shows beside the stroke, the stroke shows, clicks beside it pass,
    // and drawing shows the desktop too.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(WaitForPixel({700, 700}, Green)) << "the desktop is hidden";
        EXPECT_TRUE(WaitForPixel({650, 500}, Red)) << "the stroke is hidden";
        const int presses = below.Presses;
        XClick({700, 700});
        EXPECT_TRUE(WaitFor([&] { return below.Presses > presses; })) << "the click did not pass";
        ModeKey(true);
        EXPECT_TRUE(WaitForPixel({700, 700}, Green)) << "the desktop is hidden while drawing";
        EXPECT_TRUE(PixelNear(Screenshot(), {650, 500}, Red));
        ModeKey(false);
        // The frame goes as the switch begins; without a compositing manager the window leaves the
        // screen while the desktop's picture is taken, and the stroke shows again when it is back.
        EXPECT_TRUE(WaitForPixel({650, 500}, Red)) << "the stroke is hidden after the switch";
    };
    check("no compositing manager");
    // A palette dims the screen as it was, not a grey that hides it.
    // (A click while the window is off the screen for the desktop's picture reaches the desktop:
    // one more try.)
    for (int i = 0; i < 2 && !PixelNear(Screenshot(), MenuPalette::PanelInside(), 0xFF666666); ++i) {
        XClick(TopRight::Menu());
        WaitForPixel(MenuPalette::PanelInside(), 0xFF666666, true, 2000);
    }
    ASSERT_TRUE(PixelNear(Screenshot(), MenuPalette::PanelInside(), 0xFF666666)) << "no menu palette";
    EXPECT_TRUE(PixelNear(Screenshot(), {700, 700}, DimmedGreen)) << "the palette hides the desktop";
    XClick({100, 1000}); // on the grey: closes the palette
    ASSERT_TRUE(WaitForPixel(MenuPalette::PanelInside(), 0xFF666666, false)) << "the palette stays";
    QProcess compositor;
    compositor.start(QStringLiteral("xcompmgr"), {});
    ASSERT_TRUE(compositor.waitForStarted());
    // The overlay looks at every tick.
    QTest::qWait(1000);
    check("a compositing manager started");
    compositor.terminate();
    compositor.waitForFinished();
    QTest::qWait(1000);
    check("the compositing manager stopped");
}
