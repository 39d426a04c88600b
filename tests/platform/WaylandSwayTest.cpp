// The Wayland backend against a real headless sway: our windows as layer surfaces above all others,
// following their outputs, and the desktop picture through the compositor's screen copy. Skipped
// unless a Wayland compositor is reachable (./test.sh runs it on its sway bed).
#include "Compositor.h"
#include "Monitors.h"
#include "OverlayWindow.h"
#include "TestUtil.h"
#include "WindowSystem.h"

#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Runs before the test main makes the QApplication: Qt must load its wayland platform, told to
// leave windows that bypass the window manager without a role of its own. Only on the bed: these
// tests make outputs and type keys, which a desktop someone works on must not get.
const bool Prepared = [] {
    if (qEnvironmentVariable("HALVINE_BED") == QLatin1String("sway") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        WindowSystemPrepare();
    }
    return true;
}();

#define REQUIRE_WAYLAND()                                                                                    \
    do {                                                                                                     \
        if (!OnWayland()) GTEST_SKIP() << "needs a Wayland compositor (the sway bed of ./test.sh)";          \
    } while (0)

QString RunTool(const QString& program, const QStringList& args, int timeoutMs = 10000) {
    QProcess p;
    p.start(program, args);
    // Our events keep flowing meanwhile: a tool that types needs us to take the keyboard the seat
    // gains for it while it runs.
    if (!WaitFor([&] { return p.waitForFinished(5); }, timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void Sway(const QString& command) {
    RunTool(QStringLiteral("swaymsg"), {command});
}

// What the compositor shows on an output, read with an independent tool.
QImage Shot(const QString& output) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    // grim waits for the output's next frame, which sway 1.7 now and then never draws when nothing
    // changes: one that takes too long is asked again.
    for (int tries = 0; tries < 5 && !QFile::exists(file); ++tries)
        RunTool(QStringLiteral("grim"), {QStringLiteral("-o"), output, file}, 1500);
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// Waits until the output shows colour at p (output coordinates).
bool ShowsAt(const QString& output, QPoint p, QRgb colour, int timeoutMs = 5000) {
    QImage shot;
    const bool shows = WaitFor(
        [&] {
            shot = Shot(output);
            return shot.valid(p) && (shot.pixel(p) & 0xFFFFFF) == (colour & 0xFFFFFF);
        },
        timeoutMs);
    if (!shows)
        ADD_FAILURE() << output.toStdString() << " " << shot.width() << "x" << shot.height() << " shows "
                      << std::hex << (shot.valid(p) ? shot.pixel(p) & 0xFFFFFF : 0) << " at " << std::dec
                      << p.x() << ", " << p.y();
    return shows;
}

QScreen* ScreenNamed(const QString& name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name) return s;
    return nullptr;
}

// A window filled with one colour that writes down the keys it gets.
class TFilled : public QWidget {
public:
    TFilled(QRgb colour, Qt::WindowFlags flags) : QWidget(nullptr, flags), FColour(colour) {}
    QRgb FColour;
    QString FTyped;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgb(FColour)); }
    void keyPressEvent(QKeyEvent* e) override { FTyped += e->text(); }
    void mousePressEvent(QMouseEvent*) override { ++FPresses; }

public:
    int FPresses = 0;
};

// The bed's virtual pointer: commands go through its pipe, each answered with a line in its log
// once the compositor has it. Empty when the bed has none.
bool Pointer(const QString& command) {
    const QString pipe = qEnvironmentVariable("HALVINE_SWAY_POINTER");
    const QString log = qEnvironmentVariable("HALVINE_SWAY_POINTER_LOG");
    const auto answers = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : -1;
    };
    const qsizetype before = answers();
    QFile f(pipe);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(command.toUtf8() + '\n');
    f.close();
    return WaitFor([&] { return answers() > before; });
}

// Types text with a virtual keyboard (the bed's seat has none of its own).
void Type(const QString& text) {
    // Without the delay the tool's first key is lost.
    RunTool(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("100"), text});
}

constexpr QRgb OverlayColour = 0xFF20C040;
constexpr QRgb DialogColour = 0xFFC02080;

// The overlay of a run is made once, as the program makes it: the filter learns it at install.
class WaylandSway : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!OnWayland()) return;
        Overlay =
            new TFilled(OverlayColour, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        OverlaySurfacesInstall(Overlay);
    }
    static void TearDownTestSuite() {
        delete Overlay;
        Overlay = nullptr;
    }
    void SetUp() override { FOverlay = Overlay; }
    // The overlay shown over the first output; that output's screen, or null.
    QScreen* OverlayOnFirstOutput() {
        QScreen* screen = ScreenNamed(QStringLiteral("HEADLESS-1"));
        if (!screen) return nullptr;
        FOverlay->setGeometry(screen->geometry());
        FOverlay->show();
        return screen;
    }
    void TearDown() override {
        if (FOverlay) FOverlay->hide();
    }
    static inline TFilled* Overlay = nullptr;
    TFilled* FOverlay = nullptr;
};

TEST_F(WaylandSway, OverlayCoversItsOutputAboveAllAndFollowsItsSize) {
    REQUIRE_WAYLAND();
    ASSERT_TRUE(LayerShellAvailable());
    QScreen* screen = ScreenNamed(QStringLiteral("HEADLESS-1"));
    ASSERT_TRUE(screen);
    FOverlay->setGeometry(screen->geometry());
    FOverlay->show();
    const QSize size = screen->geometry().size();
    EXPECT_TRUE(
        ShowsAt(QStringLiteral("HEADLESS-1"), QPoint(size.width() - 1, size.height() - 1), OverlayColour));
    EXPECT_TRUE(ShowsAt(QStringLiteral("HEADLESS-1"), QPoint(0, 0), OverlayColour));
    Sway(QStringLiteral("output HEADLESS-1 mode 1024x768"));
    EXPECT_TRUE(WaitFor([&] { return FOverlay->size() == QSize(1024, 768); })) << FOverlay->width();
    EXPECT_TRUE(ShowsAt(QStringLiteral("HEADLESS-1"), QPoint(1023, 767), OverlayColour));
    Sway(QStringLiteral("output HEADLESS-1 mode 1280x720"));
    EXPECT_TRUE(WaitFor([&] { return FOverlay->size() == QSize(1280, 720); }));
}

// A second output: the bed's, or one made for the test. sway 1.7 cannot take a headless output away
// again (disabling it fails), so one made stays for the tests after.
QScreen* SecondScreen() {
    const auto other = [] {
        for (QScreen* s : QGuiApplication::screens())
            if (s->name() != QLatin1String("HEADLESS-1")) return s;
        return static_cast<QScreen*>(nullptr);
    };
    if (!other()) {
        Sway(QStringLiteral("create_output"));
        WaitFor([&] { return other() != nullptr; });
        if (other()) Sway(QStringLiteral("output %1 mode 800x600 position 1280 0").arg(other()->name()));
        WaitFor([&] { return other() && other()->geometry() == QRect(1280, 0, 800, 600); });
    }
    return other();
}

TEST_F(WaylandSway, OverlayMovesWithItsGeometryToAnotherOutput) {
    REQUIRE_WAYLAND();
    QScreen* first = ScreenNamed(QStringLiteral("HEADLESS-1"));
    QScreen* second = SecondScreen();
    ASSERT_TRUE(first && second);
    FOverlay->setGeometry(first->geometry());
    FOverlay->show();
    ASSERT_TRUE(ShowsAt(first->name(), QPoint(10, 10), OverlayColour));
    const QSize size = second->geometry().size();
    FOverlay->setGeometry(second->geometry());
    EXPECT_TRUE(ShowsAt(second->name(), QPoint(size.width() - 1, size.height() - 1), OverlayColour));
    EXPECT_TRUE(WaitFor(
        [&] { return (Shot(first->name()).pixel(10, 10) & 0xFFFFFF) != (OverlayColour & 0xFFFFFF); }));
    EXPECT_TRUE(WaitFor([&] { return FOverlay->size() == size; }));
    FOverlay->setGeometry(first->geometry());
    EXPECT_TRUE(ShowsAt(first->name(), QPoint(10, 10), OverlayColour));
    EXPECT_TRUE(FOverlay->isVisible());
}

// Every kind of window of ours: dialogs, palettes, pop-up menus, tooltips.
TEST_F(WaylandSway, OurWindowsShowAboveTheOverlayWhereTheirGeometrySaysAlsoWhenShownAgain) {
    REQUIRE_WAYLAND();
    QScreen* screen = OverlayOnFirstOutput();
    ASSERT_TRUE(screen);
    const QString out = screen->name();
    const struct {
        const char* Name;
        Qt::WindowFlags Flags;
    } kinds[] = {
        {"dialog", Qt::Dialog}, {"palette", Qt::Tool}, {"pop-up", Qt::Popup}, {"tooltip", Qt::ToolTip}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.Name);
        TFilled window(DialogColour, kind.Flags);
        window.setGeometry(QRect(screen->geometry().topLeft() + QPoint(100, 120), QSize(200, 150)));
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round ? "shown again" : "shown first");
            window.show();
            EXPECT_TRUE(ShowsAt(out, QPoint(101, 121), DialogColour));
            EXPECT_TRUE(ShowsAt(out, QPoint(299, 269), DialogColour));
            EXPECT_TRUE(ShowsAt(out, QPoint(99, 119), OverlayColour));
            EXPECT_TRUE(ShowsAt(out, QPoint(300, 270), OverlayColour));
            window.hide();
            EXPECT_TRUE(ShowsAt(out, QPoint(150, 150), OverlayColour));
        }
        window.show();
        window.setGeometry(QRect(screen->geometry().topLeft() + QPoint(500, 300), QSize(100, 60)));
        EXPECT_TRUE(ShowsAt(out, QPoint(599, 359), DialogColour));
        EXPECT_TRUE(ShowsAt(out, QPoint(150, 150), OverlayColour));
    }
}

// A window opened from another (a combo box's list from a dialog) lies above it wherever the
// compositor stacks new surfaces, and Qt knows where the dialog is, so positions mapped from it
// land where they show.
TEST_F(WaylandSway, AWindowOpenedOverAnotherOfOursShowsAboveItWhereItWasMapped) {
    REQUIRE_WAYLAND();
    QScreen* screen = OverlayOnFirstOutput();
    ASSERT_TRUE(screen);
    const QString out = screen->name();
    TFilled dialog(DialogColour, Qt::Dialog);
    dialog.setGeometry(QRect(screen->geometry().topLeft() + QPoint(300, 100), QSize(400, 300)));
    dialog.show();
    ASSERT_TRUE(ShowsAt(out, QPoint(310, 110), DialogColour));
    EXPECT_EQ(dialog.mapToGlobal(QPoint(50, 60)), screen->geometry().topLeft() + QPoint(350, 160));
    constexpr QRgb ListColour = 0xFF2060E0;
    for (Qt::WindowFlags flags : {Qt::WindowFlags(Qt::Popup), Qt::WindowFlags(Qt::Tool)}) {
        TFilled list(ListColour, flags);
        list.setGeometry(QRect(dialog.mapToGlobal(QPoint(50, 60)), QSize(120, 80)));
        list.show();
        EXPECT_TRUE(ShowsAt(out, QPoint(355, 165), ListColour)) << int(flags);
        EXPECT_TRUE(ShowsAt(out, QPoint(345, 155), DialogColour)) << int(flags);
        list.hide();
        EXPECT_TRUE(ShowsAt(out, QPoint(355, 165), DialogColour)) << int(flags);
    }
}

// The keys reach the overlay as soon as drawing starts and never in pass-through; a modal dialog
// takes them while it is open and hands them back to the overlay when it closes.
TEST_F(WaylandSway, KeysGoToTheOverlayWhileDrawingAndToAModalDialogWhileItIsOpen) {
    REQUIRE_WAYLAND();
    QScreen* screen = OverlayOnFirstOutput();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(ShowsAt(QStringLiteral("HEADLESS-1"), QPoint(10, 10), OverlayColour));
    FOverlay->FTyped.clear();
    OverlayKeyboardSet(FOverlay, true);
    Type(QStringLiteral("ab"));
    EXPECT_TRUE(WaitFor([&] { return FOverlay->FTyped == QLatin1String("ab"); }))
        << FOverlay->FTyped.toStdString();

    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(edit);
    dialog.setGeometry(QRect(screen->geometry().topLeft() + QPoint(200, 200), QSize(300, 80)));
    dialog.setModal(true);
    dialog.show();
    Type(QStringLiteral("cde"));
    EXPECT_TRUE(WaitFor([&] { return edit->text() == QLatin1String("cde"); })) << edit->text().toStdString();
    dialog.hide();
    Type(QStringLiteral("f"));
    EXPECT_TRUE(WaitFor([&] { return FOverlay->FTyped == QLatin1String("abf"); }))
        << FOverlay->FTyped.toStdString();

    // In pass-through the keys go to the application below: a terminal here.
    QProcess below;
    below.start(QStringLiteral("foot"), {QStringLiteral("sleep"), QStringLiteral("30")});
    ASSERT_TRUE(WaitFor([] {
        return RunTool(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")})
            .contains(QLatin1String("\"app_id\": \"foot\""));
    }));
    OverlayKeyboardSet(FOverlay, false);
    Type(QStringLiteral("g"));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(FOverlay->FTyped, QLatin1String("abf"));
    below.kill();
    below.waitForFinished();
}

TEST_F(WaylandSway, TheDesktopPictureShowsTheOutputWithoutOurWindowsWhileTheyAreOffScreen) {
    REQUIRE_WAYLAND();
    QScreen* screen = ScreenNamed(QStringLiteral("HEADLESS-1"));
    ASSERT_TRUE(screen);
    // What the output shows without us, once the compositor has heard that the last test's
    // overlay went.
    QImage below;
    WaitFor([&] {
        below = Shot(screen->name());
        return below.valid(10, 10) && (below.pixel(10, 10) & 0xFFFFFF) != (OverlayColour & 0xFFFFFF);
    });
    ASSERT_FALSE(below.isNull());
    FOverlay->setGeometry(screen->geometry());
    FOverlay->show();
    TFilled dialog(DialogColour, Qt::Dialog);
    dialog.setGeometry(QRect(screen->geometry().topLeft() + QPoint(100, 100), QSize(100, 100)));
    dialog.show();
    ASSERT_TRUE(ShowsAt(QStringLiteral("HEADLESS-1"), QPoint(150, 150), DialogColour));
    MonitorsEnum();
    int index = -1;
    for (int i = 0; i < MonitorCount; ++i)
        if (MonitorScreen(i) == screen) index = i;
    ASSERT_GE(index, 0);
    const QSize device = (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
    QImage picture;
    MonitorCapture(index, picture);
    ASSERT_EQ(picture.size(), device);
    EXPECT_EQ(picture.pixel(10, 10), OverlayColour);
    EXPECT_EQ(picture.pixel(150, 150), DialogColour);
    {
        const TWindowsOffScreen off({FOverlay, &dialog});
        MonitorCapture(index, picture);
        for (const QPoint p :
             {QPoint(10, 10), QPoint(150, 150), QPoint(device.width() - 1, device.height() - 1)})
            EXPECT_EQ(picture.pixel(p) & 0xFFFFFF, below.pixel(p) & 0xFFFFFF) << p.x() << ", " << p.y();
    }
    EXPECT_TRUE(ShowsAt(QStringLiteral("HEADLESS-1"), QPoint(10, 10), OverlayColour));
    EXPECT_TRUE(ShowsAt(QStringLiteral("HEADLESS-1"), QPoint(150, 150), DialogColour));
}

// The pointer's commands name points of the whole output layout, which a change of scale changes.
bool PointerLayout() {
    QRect layout;
    for (const QScreen* s : QGuiApplication::screens())
        layout |= s->geometry();
    return Pointer(QStringLiteral("layout %1 %2 %3 %4")
                       .arg(layout.x())
                       .arg(layout.y())
                       .arg(layout.width())
                       .arg(layout.height()));
}

// Clicks reach the overlay only where what it shows has alpha, at scale 1 and on an output scaled
// twice, where the picture has twice the output's logical pixels; an empty picture lets every click
// through, and a cleared shape takes them all. The desktop picture has the output's device pixels.
TEST_F(WaylandSway, ClicksReachTheOverlayOnlyWhereItsPictureShows) {
    REQUIRE_WAYLAND();
    if (qEnvironmentVariableIsEmpty("HALVINE_SWAY_POINTER")) GTEST_SKIP() << "needs the sway bed's pointer";
    QScreen* screen = ScreenNamed(QStringLiteral("HEADLESS-1"));
    ASSERT_TRUE(screen);
    const QSize device = screen->geometry().size() * screen->devicePixelRatio();
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale == 1 ? "scale 1" : "scale 2");
        Sway(QStringLiteral("output HEADLESS-1 scale %1").arg(scale));
        ASSERT_TRUE(WaitFor([&] { return screen->geometry().size() * scale == device; }));
        ASSERT_TRUE(PointerLayout());
        FOverlay->setGeometry(screen->geometry());
        FOverlay->show();
        ASSERT_TRUE(WaitFor([&] { return FOverlay->size() == screen->geometry().size(); }));
        // Away from the pointer, which the screen shows too.
        ASSERT_TRUE(ShowsAt(screen->name(), QPoint(device.width() - 5, 5), OverlayColour));
        QImage desktop;
        MonitorsEnum();
        for (int i = 0; i < MonitorCount; ++i)
            if (MonitorScreen(i) == screen) MonitorCapture(i, desktop);
        EXPECT_EQ(desktop.size(), device);
        EXPECT_EQ(desktop.pixel(device.width() - 1, device.height() - 1), OverlayColour);

        const auto picture = [&](QRect shown, int alpha) {
            QImage image(device, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter(&image).fillRect(shown, QColor(0, 0, 0, alpha));
            return image;
        };
        struct TCase {
            const char* Name;
            QImage Shown; // null: the shape cleared
            QPoint Click; // device pixels of the output
            bool Taken;
        };
        const QRect box(300, 200, 120, 80);
        const TCase cases[] = {
            {"inside what is shown", picture(box, 255), QPoint(310, 210), true},
            {"beside what is shown", picture(box, 255), QPoint(290, 210), false},
            {"faintest pixel shown", picture(box, 1), QPoint(418, 278), true},
            {"nothing shown", picture(QRect(), 255), QPoint(310, 210), false},
            {"shape cleared", QImage(), QPoint(10, 10), true},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            if (c.Shown.isNull())
                InputShapeClear(FOverlay);
            else
                InputShapeSet(FOverlay, c.Shown);
            WaitFor([] { return false; }, 100);
            const int before = FOverlay->FPresses;
            const QPoint at = c.Click / scale;
            ASSERT_TRUE(Pointer(QStringLiteral("move %1 %2").arg(at.x()).arg(at.y())));
            ASSERT_TRUE(Pointer(QStringLiteral("click 1")));
            WaitFor([&] { return FOverlay->FPresses > before; }, c.Taken ? 3000 : 300);
            EXPECT_EQ(FOverlay->FPresses > before, c.Taken);
        }
        InputShapeClear(FOverlay);
    }
    Sway(QStringLiteral("output HEADLESS-1 scale 1"));
    WaitFor([&] { return screen->geometry().size() == device; });
    PointerLayout();
    // Where no test looks at the screen.
    Pointer(QStringLiteral("move 640 700"));
}

} // namespace
