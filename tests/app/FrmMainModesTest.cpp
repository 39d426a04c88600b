// Start-up state, the canvas modes with their transitions, frame and fill, the histories of the
// three canvases, the mode key, and what takes pointer input in pass-through.
#include "AppFixture.h"

#include "uFlatBtnMng.h"

TEST_F(AppTest, StartsInPassThroughOverTheCaptureMonitor) {
    TFrmMain& f = Make();
    EXPECT_EQ(f.windowTitle(), "Dezora Desktop");
    EXPECT_TRUE(f.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const TRect& r = MonitorRects[0];
    // The monitor rectangle holds edges, while QRect takes a size, so width is Right minus Left
    // and height is Bottom minus Top; a rectangle of {0, 0, 800, 600} gives QRect(0, 0, 800, 600).
    EXPECT_EQ(f.geometry(), QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
    EXPECT_EQ(f.DzImage->size(), f.size());
    EXPECT_EQ(f.DzMode, 0);
    EXPECT_EQ(f.PreDzMode, 0);
    EXPECT_EQ(f.DzImage->DzMode(), pmDesktop);
    EXPECT_EQ(f.DzImage->DzManager(), f.DzMngs[0].get());
    EXPECT_EQ(f.ImgMode->Resname(), "MTPEN30");
    EXPECT_FALSE(f.FormFill->isVisible());
    EXPECT_FALSE(f.RecRect->isVisible());
    EXPECT_TRUE(f.TimerDtp.isActive());
    EXPECT_EQ(f.TimerDtp.interval(), 200);
    const TStockPen& p0 = SetupValues.StockPens[0];
    EXPECT_EQ(f.DzImage->DzType(), p0.DzType);
    EXPECT_EQ(f.DzImage->DzColor(), p0.DzColor);
    EXPECT_EQ(f.DzImage->DzWidth(), p0.DzWidth);
    // The remembered eraser pen starts all zero with type DzNone until something sets it.
    EXPECT_EQ(f.RvErase, (TStockPen{DzNone, 0, 0, TStrokeDash::Solid}));
    EXPECT_EQ(EraserPen.DzWidth, SetupValues.EraserThickness);
}

// The second monitor sits left of the first and reaches above it, so the window must start at
// negative coordinates.
TEST_F(AppTest, CoversTheChosenMonitorEvenLeftOfAndAboveTheFirst) {
    MonitorRects = {TRect{0, 0, 800, 600}, TRect{-1024, -168, 0, 600}};
    MonitorCount = 2;
    SetupValues.CaptureMonitor = 1;
    TFrmMain& f = Make();
    // From the edges {-1024, -168, 0, 600}: width 0 - (-1024) = 1024 and height 600 - (-168) =
    // 768.
    EXPECT_EQ(f.geometry(), QRect(-1024, -168, 1024, 768));
    // Only the first show places the window.
    f.move(10, 10);
    // Hiding and showing again must not snap the moved window back onto the monitor.
    f.hide();
    f.show();
    EXPECT_EQ(f.pos(), QPoint(10, 10));
}

namespace {

// These are the three entry points that switch modes: the mode button, the whiteboard action and
// the picture action.
enum class TTrigger { Mode, WBrd, Pict };

// The steps in before run first to reach the starting mode, then trigger runs; mode and preMode
// are the expected DzMode and PreDzMode afterwards.
struct TModeCase {
    const char* name;
    std::vector<TTrigger> before; // brings the window into the starting mode
    TTrigger trigger;
    int mode;
    int preMode;
};

// Fire calls the handlers directly rather than clicking, so the code under test is the same code
// the button or action runs.
void Fire(TFrmMain& f, TTrigger t) {
    switch (t) {
    case TTrigger::Mode:
        f.ImgModeClick(f.ImgMode);
        break;
    case TTrigger::WBrd:
        f.AcWBrdExecute();
        break;
    case TTrigger::Pict:
        f.AcPictExecute();
        break;
    }
}

} // namespace

// As the case names show, mode 0 is pass-through, 1 drawing and 2 the whiteboard; PreDzMode holds
// the mode that was left.
TEST_F(AppTest, ModeTransitions) {
    using enum TTrigger;
    const std::vector<TModeCase> cases{
        {"pass-through, mode button: drawing", {}, Mode, 1, 0},
        {"drawing, mode button: pass-through", {Mode}, Mode, 0, 1},
        {"pass-through, whiteboard", {}, WBrd, 2, 0},
        {"whiteboard from pass-through, off again", {WBrd}, WBrd, 0, 2},
        {"whiteboard from drawing, off again", {Mode, WBrd}, WBrd, 1, 2},
        {"whiteboard, mode button: pass-through, not drawing", {Mode, WBrd}, Mode, 0, 2},
        {"picture before any was opened: whiteboard", {Mode}, Pict, 2, 1},
        {"picture from the whiteboard without one: stays", {WBrd}, Pict, 2, 0},
    };
    for (const TModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh window, so no mode or history carries over from the case before.
        TFrmMain& f = Make();
        for (TTrigger t : c.before)
            Fire(f, t);
        Fire(f, c.trigger);
        EXPECT_EQ(f.DzMode, c.mode);
        EXPECT_EQ(f.PreDzMode, c.preMode);
        // Pass-through and drawing share one canvas manager, and the whiteboard has its own:
        // max(0, mode - 1) gives index 0 for modes 0 and 1 and index 1 for mode 2.
        EXPECT_EQ(f.DzImage->DzManager(), f.DzMngs[static_cast<size_t>(std::max(0, c.mode - 1))].get());
        EXPECT_EQ(f.DzImage->DzMode(), c.mode == 2 ? pmWbrd : pmDesktop);
        EXPECT_EQ(f.ImgMode->Resname(), c.mode == 0 ? "MTPEN30" : "MTCURSOR30");
        // The fill colour is 0 in pass-through and the drawing fill otherwise, and the fill is
        // visible just when the mode is not 0.
        EXPECT_EQ(f.FormFillColor(), c.mode == 0 ? 0u : TFrmMain::DrawFillColor);
        EXPECT_EQ(f.FormFill->isVisible(), c.mode != 0);
        // The toolbar stays visible in every mode reached here.
        EXPECT_TRUE(f.GridLayoutMenu->isVisible());
    }
}

// The frame must follow both the setting and the mode: it shows in drawing, hides on the
// whiteboard, comes back when the whiteboard is left, and hides in pass-through.
TEST_F(AppTest, CrimsonFrameOnlyWhileDrawingOnTheDesktopAndOnlyWhenWanted) {
    for (bool wanted : {false, true}) {
        SCOPED_TRACE(wanted ? "frame on" : "frame off");
        SetupValues.RecRect = wanted;
        TFrmMain& f = Make();
        f.ImgModeClick(f.ImgMode);
        EXPECT_EQ(f.RecRect->isVisible(), wanted);
        f.AcWBrdExecute();
        EXPECT_FALSE(f.RecRect->isVisible());
        f.AcWBrdExecute();
        EXPECT_EQ(f.RecRect->isVisible(), wanted);
        f.ImgModeClick(f.ImgMode);
        EXPECT_FALSE(f.RecRect->isVisible());
    }
    // The frame is a 2-pixel crimson line along the edge, over the surface.
    SetupValues.RecRect = true;
    TFrmMain& f = Make();
    f.ImgModeClick(f.ImgMode);
    // Converting to ARGB32 makes pixel() return values comparable with the QRgb colour constant.
    const QImage shot = f.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Row 1 and column 0 are framed while row 3 is not, which pins the line to the outer two
    // pixels.
    EXPECT_EQ(shot.pixel(f.width() / 2, 1), TFrmMain::RecRectColor);
    EXPECT_EQ(shot.pixel(0, f.height() / 2), TFrmMain::RecRectColor);
    EXPECT_NE(shot.pixel(f.width() / 2, 3), TFrmMain::RecRectColor);
}

// Strokes(n) is checked per index of DzMngs: 0 for the desktop and 1 for the whiteboard.
TEST_F(AppTest, EachCanvasKeepsItsOwnHistory) {
    TFrmMain& f = Make();
    f.ImgModeClick(f.ImgMode);
    Drag({100, 100}, {200, 150});
    ASSERT_EQ(Strokes(0), 1u);
    f.AcWBrdExecute();
    Drag({100, 300}, {200, 350});
    Drag({300, 300}, {400, 350});
    EXPECT_EQ(Strokes(1), 2u);
    f.AcUNDOExecute();
    f.AcUNDOExecute();
    // Only two strokes exist on the whiteboard, so the third undo must leave the state as it is
    // rather than reach into the desktop history.
    f.AcUNDOExecute(); // nothing left to undo on the whiteboard: does nothing
    EXPECT_FALSE(f.DzImage->CanUndo());
    // Leaving the whiteboard returns to drawing, its PreDzMode, and the mode click then goes to
    // pass-through.
    f.AcWBrdExecute();
    f.ImgModeClick(f.ImgMode);
    ASSERT_EQ(f.DzMode, 0);
    // Drawn while drawing, still there in pass-through.
    EXPECT_EQ(Strokes(0), 1u);
    EXPECT_TRUE(f.DzImage->CanUndo());
    // The point (150, 125) is the midpoint of the first drag from (100, 100) to (200, 150);
    // shifting by 24 keeps the alpha byte, so the stroke is still painted there.
    EXPECT_NE(f.DzImage->Bitmap().pixel(150, 125) >> 24, 0u);
    f.AcWBrdExecute();
    // One of the two undone strokes comes back, and the other stays waiting in the whiteboard's
    // redo list.
    f.AcREDOExecute();
    EXPECT_EQ(Strokes(1), 1u);
    EXPECT_EQ(f.DzMngs[1]->RedoList().size(), 1u);
}

// From the cases, ModeKey 1 stands for Esc, 6 for F5 and 0 for no mode key.
TEST_F(AppTest, ModeKeyTogglesOnceAfterRelease) {
    struct TCase {
        const char* name;
        int modeKey;
        Qt::Key key;
        int ticksHeld;
        int expected;
    };
    const std::vector<TCase> cases{
        {"Esc held over three ticks toggles once, after release", 1, Qt::Key_Escape, 3, 1},
        {"F5 when F5 is the mode key", 6, Qt::Key_F5, 1, 1},
        {"Esc when F5 is the mode key does nothing", 6, Qt::Key_Escape, 1, 0},
        {"no mode key: nothing toggles", 0, Qt::Key_Escape, 1, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetupValues.ModeKey = c.modeKey;
        TFrmMain& f = Make();
        f.TimerDtp.stop(); // the test ticks by hand
        KeyDown(c.key);
        // The toggle must wait for the release, however many ticks the key is held.
        for (int i = 0; i < c.ticksHeld; ++i) {
            f.TimerDtpTimer();
            EXPECT_EQ(f.DzMode, 0) << "while the key is still down";
        }
        KeyUp(c.key);
        f.TimerDtpTimer();
        EXPECT_EQ(f.DzMode, c.expected);
        // A further tick after the release must not toggle a second time.
        f.TimerDtpTimer();
        EXPECT_EQ(f.DzMode, c.expected) << "one press toggles once";
        // The click flag is left at zero after the key has been handled.
        EXPECT_EQ(f.isImgModeClicked, 0);
    }
}

TEST_F(AppTest, ModeKeyTapShorterThanATickStillTogglesOnce) {
    SetupValues.ModeKey = 1;
    TFrmMain& f = Make();
    f.TimerDtp.stop();
    // This first tick records a state with no key down, so the later press and release are both
    // new to the timer.
    f.TimerDtpTimer(); // nothing held yet
    KeyDown(Qt::Key_Escape);
    KeyUp(Qt::Key_Escape);
    f.TimerDtpTimer(); // sees the press it missed
    f.TimerDtpTimer(); // and the release
    EXPECT_EQ(f.DzMode, 1);
    f.TimerDtpTimer();
    EXPECT_EQ(f.DzMode, 1) << "one tap toggles once";
}

// In the shape image, alpha 0 lets the click through to what lies below, and any other alpha makes
// the overlay take it.
TEST_F(AppTest, PassThroughInputFollowsWhatIsShown) {
    TFrmMain& f = Make();
    auto alphaAt = [](const QImage& shown, QPoint p) { return qAlpha(shown.pixel(p)); };
    QImage shown = f.InputShapeShown();
    ASSERT_EQ(shown.size(), f.size());
    const QPoint empty(f.width() / 2, f.height() / 2);
    EXPECT_EQ(alphaAt(shown, empty), 0) << "an empty spot lets clicks through";
    for (TDZ3WebBtn* b : f.MenuOrder()) {
        // Button centres are mapped into window coordinates, because the shape image covers the
        // whole window.
        const QPoint centre = b->mapTo(&f, b->rect().center());
        EXPECT_NE(alphaAt(shown, centre), 0) << "toolbar button " << b->Resname().toStdString();
    }
    // A stroke drawn while drawing takes the clicks that land on it in pass-through.
    f.ImgModeClick(f.ImgMode);
    // The stroke runs along y = 200 from x = 100 to x = 300, so (200, 200) lies on it and (200,
    // 230) lies 30 pixels off it.
    Drag({100, 200}, {300, 200});
    f.ImgModeClick(f.ImgMode);
    shown = f.InputShapeShown();
    EXPECT_NE(alphaAt(shown, {200, 200}), 0);
    EXPECT_EQ(alphaAt(shown, {200, 230}), 0);
    // Zoomed in, the desktop picture is shown and takes every click.
    f.AcZoom0Execute();
    shown = f.InputShapeShown();
    EXPECT_NE(alphaAt(shown, {200, 230}), 0);
    EXPECT_NE(alphaAt(shown, empty), 0);
}

// InputShapeCount counts how many times the shape was computed; each step adds one only if what is
// shown changed.
TEST_F(AppTest, InputRegionIsRecomputedOnlyWhenWhatIsShownChanged) {
    TFrmMain& f = Make();
    f.InputShapeUpdate();
    const int before = f.InputShapeCount();
    f.update();
    QCoreApplication::processEvents();
    f.InputShapeUpdate();
    EXPECT_EQ(f.InputShapeCount(), before) << "a repaint of the same picture";
    f.ImgSwitchClick(f.ImgSwitch);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.InputShapeCount(), before + 1) << "the toolbar expanded";
    TDzHead head;
    head.DzType = DzPen;
    head.DzColor = 0xFF0000FF;
    head.DzWidth = 6;
    head.DzCap = TStrokeCap::Round;
    f.DzImage->DzManager()->Add(head, TPolygon{{100, 100}, {300, 120}}, false);
    f.DzImage->LayersRender();
    // The stroke is added straight to the manager and rendered, and the recompute may arrive
    // later, so this waits up to 2000 ms for the count.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.InputShapeCount() == before + 2; }, 2000))
        << "a stroke appeared";
    f.AcEraseAllExecute();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.InputShapeCount() == before + 3; }, 2000))
        << "the stroke went";
    // With nothing left to erase, the second erase-all must not trigger another computation.
    f.AcEraseAllExecute();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.InputShapeCount(), before + 3) << "an erase-all of nothing shows nothing new";
}

// Each case records which mode the steps must leave the window in, and the picture is checked only
// once that mode holds.
TEST_F(AppTest, DesktopPictureShowsOnlyWhatLiesUnderTheOverlay) {
    // Offscreen, nothing lies under the overlay: a picture of the monitor without the overlay in
    // it is plain black. Each row leaves something on the window just before the desktop canvas
    // takes its picture.
    struct TCase {
        const char* name;
        std::function<void(TFrmMain&)> before;
        int mode;
    };
    const std::vector<TCase> cases{
        {"a stroke drawn on the desktop, back to pass-through",
         [this](TFrmMain& f) {
             f.ImgModeClick(f.ImgMode);
             Drag({100, 200}, {300, 200});
             f.ImgModeClick(f.ImgMode);
         },
         0},
        {"from the whiteboard", [](TFrmMain& f) { f.AcWBrdExecute(), f.AcWBrdExecute(); }, 0},
        {"after the setup dialog, under its shadow",
         [this](TFrmMain& f) {
             f.ImgModeClick(f.ImgMode);
             WithModal([&] { f.AcSetupExecute(); }, [](QWidget* w) { w->close(); });
         },
         1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetupValues.RecRect = true;
        TFrmMain& f = Make();
        c.before(f);
        ASSERT_EQ(f.DzMode, c.mode);
        // SrcBitmap is the picture of the monitor that the desktop canvas takes.
        const QImage& picture = f.DzImage->SrcBitmap;
        ASSERT_EQ(picture.size(), f.size());
        int shown = 0;
        // Every third pixel in both directions is sampled, and only the colour bits count
        // (0xFFFFFF masks off the alpha), so any non-black sample means the overlay leaked into
        // the picture.
        for (int y = 0; y < picture.height(); y += 3)
            for (int x = 0; x < picture.width(); x += 3)
                shown += (picture.pixel(x, y) & 0xFFFFFF) != 0;
        EXPECT_EQ(shown, 0) << "the overlay is in the picture of the monitor";
        // The window shows its strokes and toolbar again.
        EXPECT_TRUE(f.GridLayoutMenu->isVisible());
        // With the frame wanted, it comes back only in drawing mode.
        EXPECT_EQ(f.RecRect->isVisible(), c.mode == 1);
    }
}

// Each case opens a dialog of the program through its action and closes it with Esc while that key
// is the mode key.
TEST_F(AppTest, ModeKeyPressedInADialogOfOursNeverToggles) {
    struct TCase {
        const char* name;
        void (TFrmMain::*action)();
        // The file dialogs stop the timer; the others may come and go between two ticks too.
        bool ticksDuringDialog;
    };
    const std::vector<TCase> cases{
        {"Open", &TFrmMain::AcOpenExecute, false},
        {"Save", &TFrmMain::AcSaveExecute, false},
        {"About", &TFrmMain::AcAboutExecute, true},
        {"About, closed between two ticks", &TFrmMain::AcAboutExecute, false},
        {"Setup", &TFrmMain::AcSetupExecute, true},
        {"Setup, closed between two ticks", &TFrmMain::AcSetupExecute, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetupValues.ModeKey = 1;
        TFrmMain& f = Make();
        f.TimerDtp.stop(); // the test ticks by hand
        f.TimerDtpTimer();
        // The first function opens the dialog; the second runs while it is open.
        WithModal([&] { (f.*c.action)(); },
                  [&](QWidget* w) {
                      if (c.ticksDuringDialog) f.TimerDtpTimer();
                      // Esc cancels the dialog and is still held when it has gone.
                      QTest::keyPress(w, Qt::Key_Escape);
                      if (c.ticksDuringDialog) f.TimerDtpTimer();
                      // Esc may already have closed the dialog, so close is called only if it is
                      // still showing.
                      if (w->isVisible()) w->close();
                  });
        // After the dialog the timer may be running again, so it is stopped and only the manual
        // ticks below count.
        f.TimerDtp.stop();
        for (int i = 0; i < 2; ++i)
            f.TimerDtpTimer();
        // Releasing the Esc that closed the dialog and ticking three times must not count as a
        // press of the mode key.
        QTest::keyRelease(f.DzImage, Qt::Key_Escape);
        for (int i = 0; i < 3; ++i)
            f.TimerDtpTimer();
        EXPECT_EQ(f.DzMode, 0) << "the key that closed the dialog toggled the mode";
        // The next press is the user's again.
        QTest::keyPress(f.DzImage, Qt::Key_Escape);
        f.TimerDtpTimer();
        QTest::keyRelease(f.DzImage, Qt::Key_Escape);
        f.TimerDtpTimer();
        EXPECT_EQ(f.DzMode, 1) << "the mode key stays muted";
    }
}
