// The real program on a headless sway: the overlay above a terminal that logs what reaches it,
// clicks passing through empty pixels and not strokes, the mode switched by the compositor's key
// binding and by the command line, the overlay's own keys while drawing, a dialog above the
// overlay, the desktop picture, and outputs that come and go.
#include "SwayUtil.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr QRgb Crimson = 0xFFDC143C; // the frame while drawing
constexpr QRgb Red = 0xFFFF0000;     // stocked pen 0
constexpr QRgb Blue = 0xFF0000FF;    // stocked pen 1, key "2"

// Wide pens of plain colours, the crimson frame while drawing, F9 as the mode key (the bed binds
// it), the overlay on monitor n.
QString Ini(int monitor = 0) {
    return QStringLiteral("[StockedPen]\n"
                          "Type0=0\nColor0=FFFF0000\nWidth0=9\nDash0=0\n"
                          "Type1=0\nColor1=FF0000FF\nWidth1=9\nDash1=0\n"
                          "[Desktop]\nToolbarPosition=1\nToolbarMargin=0\nCaptureMonitor=%1\nModeKey=10\n"
                          "RecRect=1\n")
        .arg(monitor);
}

// The toolbar in the top right corner of monitor: collapsed it is mode, switch, menu; the switch
// expands it to mode, ten items, switch, menu.
QPoint ModeButton(const QRect& m) {
    return m.topRight() + QPoint(-74, 15);
}
QPoint SwitchButton(const QRect& m) {
    return m.topRight() + QPoint(-44, 15);
}
QPoint MenuButton(const QRect& m) {
    return m.topRight() + QPoint(-14, 15);
}
QPoint ExpandedItem(const QRect& m, int i) {
    return m.topRight() + QPoint(1 - 390 + 30 + i * 30 + 15, 15);
}
constexpr int ItemUndo = 8, ItemRedo = 9;
// The menu palette: 9 x 2 tiles of 70 pixels in the middle of the monitor.
QPoint MenuTile(const QRect& m, int i) {
    const QPoint corner = m.topLeft() + QPoint((m.width() - 670) / 2, (m.height() - 180) / 2);
    return corner + QPoint(20 + (i % 9) * 70 + 35, 20 + (i / 9) * 70 + 35);
}
constexpr int TileSave = 10;

// The share of pixels of rect of the layout within tolerance of colour.
double Share(const QRect& rect, QRgb colour, int tolerance) {
    const QImage shot = Grab(rect);
    if (shot.isNull()) return 0;
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (PixelNear(shot.pixel(x, y), colour, tolerance)) ++n;
    return double(n) / (shot.width() * shot.height());
}

// The overlay's toolbar shows on monitor: its rings break up whatever is below in that corner.
bool ToolbarOn(const QRect& m) {
    const QRect corner(m.right() - 89, m.top(), 90, 30);
    const QImage shot = Grab(corner);
    return !shot.isNull() && Share(corner, shot.pixel(0, shot.height() - 1), 12) < 0.8;
}

QPoint FrameTop(const QRect& m) {
    return {m.center().x(), m.top() + 1};
}

class SwayE2E : public ::testing::Test {
public:
    void ToggleByCommandLine() { ASSERT_EQ(Overlay->Command({"--toggle"}), 0); }
    void ToggleByBinding() { ASSERT_TRUE(PressKey(qEnvironmentVariable("HALVINE_SWAY_MODE_KEY"))); }

protected:
    void SetUp() override {
        REQUIRE_SWAY();
        Pointer::FollowLayout();
        Pointer::Park();
        First = Outputs().front().Rect;
        ASSERT_TRUE(WaitForPixel(First.center(), TerminalColour))
            << "the terminal is not on the first output";
        Overlay = std::make_unique<TSwayOverlay>(Ini());
        ASSERT_TRUE(WaitUntil([&] { return !Overlay->Running() || ToolbarOn(First); }, 20000) &&
                    Overlay->Running())
            << "the overlay never showed its toolbar";
        // Above the terminal, not beside it: a window of its own would have halved the terminal.
        ASSERT_TRUE(WaitForPixel(First.center(), TerminalColour)) << "the terminal does not show through";
        ASSERT_TRUE(WaitForPixel(First.bottomRight() - QPoint(20, 20), TerminalColour));
    }
    void TearDown() override {
        if (HasFailure()) SaveLayoutPicture();
        Overlay.reset();
    }

    // Waits until the crimson frame says the overlay draws (or passes clicks through).
    void Drawing(bool on) {
        Pointer::Park();
        ASSERT_TRUE(WaitForPixel(FrameTop(First), Crimson, on))
            << (on ? "no frame: not drawing" : "the frame stays");
    }
    // Clicks an empty pixel and waits for the terminal below to log it.
    void ClickThrough(QPoint p) {
        const int before = TerminalPresses();
        Pointer::Click(p);
        ASSERT_TRUE(WaitUntil([&] { return TerminalPresses() > before; }))
            << "the click did not pass through";
    }
    // A left-to-right stroke through the first output at height y.
    void Stroke(int y) {
        Pointer::Drag({{First.left() + 400, y},
                       {First.left() + 500, y},
                       {First.left() + 600, y},
                       {First.left() + 700, y},
                       {First.left() + 800, y}});
        Pointer::Park();
    }
    QPoint OnStroke(int y) const { return {First.left() + 600, y}; }

    QRect First;
    std::unique_ptr<TSwayOverlay> Overlay;
};

} // namespace

TEST_F(SwayE2E, PassThroughDrawingAndBack) {
    ASSERT_NO_FATAL_FAILURE(ClickThrough({First.left() + 640, First.top() + 400}));

    const int keys = TerminalKeyLines();
    ASSERT_NO_FATAL_FAILURE(ToggleByBinding());
    ASSERT_NO_FATAL_FAILURE(Drawing(true));
    // The frame runs round the whole output: the overlay covers it.
    for (const QPoint edge :
         {QPoint(First.center().x(), First.bottom() - 1), QPoint(First.left() + 1, First.center().y()),
          QPoint(First.right() - 1, First.center().y())})
        EXPECT_TRUE(WaitForPixel(edge, Crimson)) << "no frame at " << edge.x() << "," << edge.y();
    const int presses = TerminalPresses();
    Stroke(300);
    EXPECT_TRUE(WaitForPixel(OnStroke(300), Red)) << "the drag drew";

    ASSERT_NO_FATAL_FAILURE(ToggleByCommandLine());
    ASSERT_NO_FATAL_FAILURE(Drawing(false));
    EXPECT_TRUE(WaitForPixel(OnStroke(300), Red)) << "the stroke stays in pass-through";
    // A click on the stroke stays with the overlay; the click after it passes, and it must be the
    // only one the terminal got since drawing began.
    Pointer::Click(OnStroke(300));
    ASSERT_NO_FATAL_FAILURE(ClickThrough({First.left() + 640, First.top() + 500}));
    EXPECT_EQ(TerminalPresses(), presses + 1) << "the drag or the click on the stroke reached the terminal";
    EXPECT_EQ(TerminalKeyLines(), keys) << "the bound mode key reached the terminal";
}

TEST_F(SwayE2E, BindingAndCommandLineEachSwitchBothWays) {
    const struct {
        const char* Name;
        void (SwayE2E::*Toggle)();
    } cases[] = {
        {"the compositor's key binding", &SwayE2E::ToggleByBinding},
        {"the command line", &SwayE2E::ToggleByCommandLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE((this->*c.Toggle)());
        ASSERT_NO_FATAL_FAILURE(Drawing(true));
        ASSERT_NO_FATAL_FAILURE((this->*c.Toggle)());
        ASSERT_NO_FATAL_FAILURE(Drawing(false));
        ASSERT_NO_FATAL_FAILURE(ClickThrough({First.left() + 640, First.top() + 400}));
    }
}

TEST_F(SwayE2E, DigitsAndKeypadFromTheOverlaysOwnKeysUndoAndRedo) {
    const int keys = TerminalKeyLines();
    ASSERT_NO_FATAL_FAILURE(ToggleByCommandLine());
    ASSERT_NO_FATAL_FAILURE(Drawing(true));
    Stroke(300);
    ASSERT_TRUE(WaitForPixel(OnStroke(300), Red));
    // The press of the drag gave the overlay the keyboard.
    ASSERT_TRUE(TypeText(QStringLiteral("2")));
    Stroke(400);
    EXPECT_TRUE(WaitForPixel(OnStroke(400), Blue)) << "key 2 picks the second stocked pen";

    ASSERT_TRUE(PressKey(QStringLiteral("KP_Divide")));
    EXPECT_TRUE(WaitForPixel(OnStroke(300), Red, false)) << "keypad / erases all";
    EXPECT_TRUE(WaitForPixel(OnStroke(400), Blue, false));

    Pointer::Click(SwitchButton(First));
    // The buttons are rings: their middle shows what is below.
    ASSERT_TRUE(WaitUntil([&] {
        return Share(QRect(ExpandedItem(First, ItemUndo) - QPoint(14, 14), QSize(28, 28)), TerminalColour,
                     12) < 0.9;
    })) << "the toolbar did not expand";
    Pointer::Click(ExpandedItem(First, ItemUndo));
    Pointer::Park();
    EXPECT_TRUE(WaitForPixel(OnStroke(300), Red)) << "undo brings the strokes back";
    EXPECT_TRUE(WaitForPixel(OnStroke(400), Blue));
    Pointer::Click(ExpandedItem(First, ItemRedo));
    Pointer::Park();
    EXPECT_TRUE(WaitForPixel(OnStroke(300), Red, false)) << "redo erases them again";
    EXPECT_EQ(TerminalKeyLines(), keys) << "keys meant for the overlay reached the terminal";
}

TEST_F(SwayE2E, SaveDialogOpensAboveTheOverlayAndTakesTyping) {
    ASSERT_NO_FATAL_FAILURE(ToggleByCommandLine());
    ASSERT_NO_FATAL_FAILURE(Drawing(true));
    Stroke(300);
    ASSERT_TRUE(WaitForPixel(OnStroke(300), Red));

    Pointer::Click(MenuButton(First));
    ASSERT_TRUE(WaitForPixel(MenuTile(First, TileSave), TerminalColour, false)) << "no menu palette";
    Pointer::Click(MenuTile(First, TileSave));
    Pointer::Park();
    // A file dialog is light grey and white where the overlay shows the terminal.
    const QRect middle(First.center() - QPoint(100, 50), QSize(200, 100));
    ASSERT_TRUE(WaitUntil([&] { return Share(middle, 0xFFF0F0F0, 60) > 0.5; }, 10000))
        << "no file dialog above the overlay";

    const QString fn = Overlay->OutDir() + QStringLiteral("/typed.png");
    // Quoted, the name matches nothing the dialog's completer offers.
    ASSERT_TRUE(TypeText(QLatin1Char('"') + fn + QLatin1Char('"')));
    ASSERT_TRUE(PressKey(QStringLiteral("Return")));
    ASSERT_TRUE(WaitUntil([&] { return !QImage(fn).isNull(); }, 10000)) << "the typed name was not saved";
    EXPECT_TRUE(PixelNear(QImage(fn).pixel(OnStroke(300) - First.topLeft()), Red)) << "the canvas was saved";
    EXPECT_TRUE(WaitUntil([&] { return Share(middle, 0xFFF0F0F0, 60) < 0.1; })) << "the dialog stays";
}

TEST_F(SwayE2E, SavedDesktopCanvasHoldsTheTerminalNotTheOverlay) {
    ASSERT_NO_FATAL_FAILURE(ToggleByCommandLine());
    ASSERT_NO_FATAL_FAILURE(Drawing(true));
    Stroke(300);
    ASSERT_TRUE(WaitForPixel(OnStroke(300), Red));
    const QString fn = Overlay->OutDir() + QStringLiteral("/desktop.png");
    ASSERT_EQ(Overlay->Command({"--save", fn}), 0);
    const QImage saved(fn);
    ASSERT_EQ(saved.size(), First.size()) << "the canvas has the output's size";

    const struct {
        const char* Name;
        QPoint At;
        QRgb Colour;
    } cases[] = {
        {"the terminal below", QPoint(640, 500), TerminalColour},
        {"no toolbar", ModeButton(First) - First.topLeft(), TerminalColour},
        {"no drawing frame", FrameTop(First) - First.topLeft(), TerminalColour},
        {"the stroke", OnStroke(300) - First.topLeft(), Red},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(PixelNear(saved.pixel(c.At), c.Colour, 24))
            << c.Name << ": " << std::hex << saved.pixel(c.At);
}

namespace {

// Outputs a test made or switched off, put back as they were whatever the test's outcome.
class TOutputsRestored {
public:
    ~TOutputsRestored() {
        for (const QString& name : Disabled)
            Swaymsg({"output", name, "enable"});
        for (const QString& name : Made)
            Swaymsg({"output", name, "disable"});
        WaitUntil([&] { return int(Outputs().size()) == Before; });
        Pointer::FollowLayout();
    }
    QStringList Made, Disabled;
    int Before = int(Outputs().size());
};

QString NewOutput(const std::vector<TOutput>& before) {
    for (const TOutput& o : Outputs()) {
        bool known = false;
        for (const TOutput& b : before)
            known = known || b.Name == o.Name;
        if (!known) return o.Name;
    }
    return {};
}

} // namespace

TEST(SwayOutputsE2E, OverlayFollowsItsOutputAwayAndBackWithItsStrokes) {
    REQUIRE_SWAY();
    Pointer::FollowLayout();
    Pointer::Park();
    const std::vector<TOutput> outputs = Outputs();
    ASSERT_GE(outputs.size(), 2u) << "the bed has two outputs";
    const QRect first = outputs[0].Rect, second = outputs[1].Rect;
    TOutputsRestored restore;
    TSwayOverlay overlay(Ini(1));
    struct TPictureOnFailure {
        ~TPictureOnFailure() {
            if (::testing::Test::HasFailure()) SaveLayoutPicture();
        }
    } picture;
    ASSERT_TRUE(WaitUntil([&] { return ToolbarOn(second); }, 20000))
        << "the overlay is not on the second output";
    ASSERT_EQ(overlay.Command({"--toggle"}), 0);
    ASSERT_TRUE(WaitForPixel(FrameTop(second), Crimson));
    const QPoint onStroke = second.topLeft() + QPoint(400, 300);
    Pointer::Drag(
        {onStroke - QPoint(200, 0), onStroke - QPoint(100, 0), onStroke, onStroke + QPoint(100, 0)});
    Pointer::Park();
    ASSERT_TRUE(WaitForPixel(onStroke, Red));

    // A new output leaves the overlay where it is.
    ASSERT_TRUE(Swaymsg({"create_output"}));
    ASSERT_TRUE(WaitUntil([&] { return !NewOutput(outputs).isEmpty(); }));
    const QString made = NewOutput(outputs);
    restore.Made << made;
    ASSERT_TRUE(
        Swaymsg({"output", made, "mode", "800x600", "position", QString::number(second.right() + 1), "0"}));
    Pointer::FollowLayout();
    EXPECT_TRUE(WaitForPixel(onStroke, Red)) << "a new output took the overlay away";

    // Without its output the overlay goes to a remaining one, and comes back with its strokes.
    ASSERT_TRUE(Swaymsg({"output", outputs[1].Name, "disable"}));
    restore.Disabled << outputs[1].Name;
    const auto gone = [&] {
        for (const TOutput& o : Outputs())
            if (o.Name == outputs[1].Name) return false;
        return true;
    };
    // sway 1.7's headless backend refuses to switch an output off ("Failed to commit output"),
    // yet closes the surfaces on it: the output stays, and no client learns that it went.
    if (!WaitUntil(gone, 3000))
        GTEST_SKIP() << "this sway cannot switch an output off: the overlay's move to another output is "
                        "tested on X11 and in the platform's own sway tests";
    Pointer::FollowLayout();
    EXPECT_TRUE(WaitUntil([&] { return ToolbarOn(first); }, 10000)) << "the overlay stays off screen";
    EXPECT_TRUE(WaitForPixel(FrameTop(first), Crimson)) << "the overlay on the first output does not draw";
    ASSERT_TRUE(overlay.Running()) << "the program ended with its output";

    ASSERT_TRUE(Swaymsg({"output", outputs[1].Name, "enable"}));
    restore.Disabled.clear();
    Pointer::FollowLayout();
    EXPECT_TRUE(WaitUntil([&] { return ToolbarOn(second); }, 10000)) << "the overlay did not return";
    EXPECT_TRUE(WaitForPixel(onStroke, Red)) << "the stroke was lost";
}
