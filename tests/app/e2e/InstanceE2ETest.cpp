// One overlay driven from outside: second starts of the real program hand their commands to the
// running one, once over a private session bus and once with no bus at all (the local socket),
// and the screen shows what the matching buttons would have done.
#include "E2EUtil.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace {

// Each colour is matched through WaitForPixel or PixelNear with their default tolerance of 40 per
// channel, so small blending differences from the compositor still count as a match.
constexpr QRgb Green = 0xFF00C000; // the window under the overlay
// The frame the overlay shows while drawing on the desktop; the tests look for it at (960, 1), on
// the top edge of the screen.
constexpr QRgb Crimson = 0xFFDC143C;
constexpr QRgb Blue = 0xFF0000FF;    // stocked pen 1, the digit key 2
constexpr QRgb White = 0xFFFFFFFF;   // the whiteboard
constexpr QRgb Magenta = 0xFFC000C0; // the picture opened

// Pen 0 is red and pen 1 blue, both 9 wide. The whiteboard's back and line colours are both white
// with zero intervals, so any whiteboard pixel away from a stroke reads plain white.
const QString Ini =
    QStringLiteral("[StockedPen]\n"
                   "Type0=0\nColor0=FFFF0000\nWidth0=9\nDash0=0\n"
                   "Type1=0\nColor1=FF0000FF\nWidth1=9\nDash1=0\n"
                   "[Whiteboard]\nBackColor=FFFFFFFF\nLineColor=FFFFFFFF\nHInterval=0\nVInterval=0\n"
                   "[Desktop]\nToolbarPosition=1\nToolbarMargin=0\nCaptureMonitor=0\nModeKey=0\nRecRect=1\n");

// Where the test draws, away from the middle of the screen where a message box would come.
constexpr QPoint OnStroke(450, 850);
// Lies inside Below (x 300 to 1300, y 300 to 1000) and off the stroke row at y 850, so it only
// ever shows the background: green through the overlay, white on the whiteboard, magenta with the
// picture.
constexpr QPoint Open(450, 950); // drawn on by nobody

// Code stays -1 for a run that crashed or was killed, which keeps it apart from the exit codes 0,
// 1 and 2 the tests expect.
struct TRun {
    int Code = -1;
    QString Out;
    QString Err;
};

// Runs the program to its end with these arguments, in env, from folder cwd.
TRun Start(const QStringList& args, const QProcessEnvironment& env, const QString& cwd = {}) {
    QProcess p;
    p.setProcessEnvironment(env);
    if (!cwd.isEmpty()) p.setWorkingDirectory(cwd);
    p.start(QStringLiteral(HALVINE_PROGRAM), args);
    // Our own windows must keep answering the X server meanwhile.
    if (!WaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000)) {
        // A start still running after 30 s is killed and reaped; exitStatus then reads CrashExit,
        // so Code comes back -1.
        p.kill();
        p.waitForFinished();
    }
    // The exit code is only taken on a normal exit.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// Counts the visible windows whose title is exactly the overlay's, one per line of xdotool's
// output; SkipEmptyParts makes an empty answer count 0.
int OverlayWindows() {
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QStringLiteral("^Dezora Desktop$")});
    p.waitForFinished();
    return static_cast<int>(
        QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size());
}

// A private session bus for the tests that want one, as dbus-run-session would make.
class TPrivateBus {
public:
    // With --print-address=1 the daemon writes its address as the first line of stdout. If it
    // fails to start or says nothing within 5 s, Address stays empty, which the callers assert
    // against.
    TPrivateBus() {
        FDaemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        if (FDaemon.waitForStarted() && FDaemon.waitForReadyRead(5000))
            Address = QString::fromLocal8Bit(FDaemon.readLine()).trimmed();
    }
    // Runs after the overlay is gone, because TearDown resets Overlay before Bus.
    ~TPrivateBus() {
        FDaemon.terminate();
        FDaemon.waitForFinished();
    }
    QString Address;

private:
    QProcess FDaemon;
};

enum class TTransport { Bus, Socket };
// Lets gtest print the parameter as words in failure messages.
void PrintTo(TTransport t, std::ostream* os) {
    *os << (t == TTransport::Bus ? "session bus" : "no bus");
}

class InstanceE2E : public ::testing::TestWithParam<TTransport> {
protected:
    // With a bus, its address goes into BusEnv; without one, BusEnv stays empty and the overlay
    // starts with no session bus. Below is shown first and Open must read green before the overlay
    // starts, so green there later means the overlay lets the desktop show.
    void SetUp() override {
        REQUIRE_X11();
        if (GetParam() == TTransport::Bus) {
            Bus = std::make_unique<TPrivateBus>();
            ASSERT_FALSE(Bus->Address.isEmpty()) << "dbus-daemon did not start";
            BusEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Bus->Address);
        }
        Below = std::make_unique<TClickRecorder>(QRect(300, 300, 1000, 700), Green);
        Below->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Below.get()));
        ASSERT_TRUE(WaitForPixel(Open, Green));
    }
    void TearDown() override {
        // The overlay ends before the window under it and before the bus it is registered on.
        Overlay.reset();
        Below.reset();
        Bus.reset();
    }

    // The first overlay, started with args.
    void First(const QStringList& args = {}) {
        Overlay = std::make_unique<TOverlayProcess>(Ini, args, BusEnv);
        ASSERT_TRUE(Overlay->WaitShown()) << "the overlay window never appeared";
        // With a bus the overlay also listens on its socket; without the socket's file only the
        // bus can carry the commands.
        if (Bus) {
            // Removing the socket file leaves the bus as the only way in, so the Bus case really
            // tests the bus; the assertion also proves the overlay made the file under that name.
            ASSERT_TRUE(QFile::remove(Overlay->Environment().value(QStringLiteral("XDG_RUNTIME_DIR")) +
                                      QStringLiteral("/org.example.halvine.Desktop.socket")));
        }
    }

    // A second start, in the first one's environment.
    TRun Second(const QStringList& args, const QString& cwd = {}) {
        // Using the first overlay's environment gives the same runtime folder and bus, so the
        // second start finds it.
        return Start(args, Overlay->Environment(), cwd);
    }

    // A second start that must succeed.
    void Ok(const QStringList& args) {
        const TRun r = Second(args);
        // On failure, reports the command line and what the program wrote to stderr.
        ASSERT_EQ(r.Code, 0) << args.join(' ').toStdString() << ": " << r.Err.toStdString();
    }

    void Stroke() {
        // A horizontal drag at y 850 from x 350 to 550 that crosses OnStroke at x 450; the blue
        // check holds only after --pen 2 has selected pen 1.
        XDrag({{350, 850}, {400, 850}, {450, 850}, {500, 850}, {550, 850}});
        ASSERT_TRUE(WaitForPixel(OnStroke, Blue)) << "the stroke is not drawn";
    }

    std::unique_ptr<TPrivateBus> Bus;
    QProcessEnvironment BusEnv;
    std::unique_ptr<TClickRecorder> Below;
    std::unique_ptr<TOverlayProcess> Overlay;
};

} // namespace

// Each command's effect is checked on the screen at OnStroke or Open, in an order where every step
// depends on the one before.
TEST_P(InstanceE2E, CommandsActAsTheirButtons) {
    First();
    Ok({"--toggle"});
    ASSERT_TRUE(WaitForPixel({960, 1}, Crimson)) << "--toggle: drawing on the desktop, with its frame";
    Ok({"--pen", "2"});
    Stroke();

    // Traces the stroke's history: undo shows green, redo blue, clear green again, and undoing the
    // clear brings blue back.
    Ok({"--undo"});
    EXPECT_TRUE(WaitForPixel(OnStroke, Green)) << "--undo";
    Ok({"--redo"});
    EXPECT_TRUE(WaitForPixel(OnStroke, Blue)) << "--redo";
    Ok({"--clear"});
    EXPECT_TRUE(WaitForPixel(OnStroke, Green)) << "--clear";
    Ok({"--undo"});
    EXPECT_TRUE(WaitForPixel(OnStroke, Blue)) << "--clear can be undone";

    // Saved where the caller stands, not where the overlay was started.
    QTemporaryDir here;
    // The relative name is resolved against here, the caller's working folder, not the overlay's.
    const TRun saved = Second({"--save", "drawing.png"}, here.path());
    EXPECT_EQ(saved.Code, 0) << saved.Err.toStdString();
    const QImage picture(here.filePath(QStringLiteral("drawing.png")));
    ASSERT_FALSE(picture.isNull()) << "--save wrote no picture in the caller's folder";
    // Setting the alpha byte makes only the RGB channels count, and they must be exactly blue.
    EXPECT_EQ(picture.pixel(OnStroke) | 0xFF000000, Blue);

    Ok({"--mode", "whiteboard"});
    EXPECT_TRUE(WaitForPixel(Open, White)) << "--mode whiteboard";
    // With near false, this waits until the frame pixel is no longer crimson.
    EXPECT_TRUE(WaitForPixel({960, 1}, Crimson, false)) << "no desktop frame on the whiteboard";

    // A 1920 x 1080 picture of one colour, opened by a relative name from here.
    QImage magenta(1920, 1080, QImage::Format_RGB32);
    magenta.fill(Magenta);
    ASSERT_TRUE(magenta.save(here.filePath(QStringLiteral("magenta.png"))));
    const TRun opened = Second({"--open", "magenta.png"}, here.path());
    EXPECT_EQ(opened.Code, 0) << opened.Err.toStdString();
    EXPECT_TRUE(WaitForPixel(Open, Magenta)) << "--open shows the picture";

    Ok({"--mode", "off"});
    EXPECT_TRUE(WaitForPixel(Open, Green)) << "--mode off: the desktop shows through";
    // The count is taken before the click, so any rise shows that the click went through the
    // overlay to Below.
    const int before = Below->Presses;
    XClick(Open);
    EXPECT_TRUE(WaitFor([&] { return Below->Presses > before; })) << "--mode off: clicks pass through";

    Ok({"--mode", "picture"});
    EXPECT_TRUE(WaitForPixel(Open, Magenta)) << "--mode picture";
    Ok({"--mode", "desktop"});
    EXPECT_TRUE(WaitForPixel({960, 1}, Crimson)) << "--mode desktop";
    // Back on the desktop, the stroke that the undone clear restored is still there.
    EXPECT_TRUE(WaitForPixel(OnStroke, Blue)) << "the desktop keeps its drawing";
}

TEST_P(InstanceE2E, FailuresAreTheCallersToRead) {
    // Starting on the whiteboard makes Open white, so any command that did change the canvas would
    // show up there.
    First({"--mode", "whiteboard"});
    ASSERT_TRUE(WaitForPixel(Open, White));
    QTemporaryDir here;
    struct TCase {
        QStringList Args;
        const char* Says;
    };
    // Each case pairs arguments with text that stderr must contain. The last one also shows that
    // --mode off never runs, since Open would turn from white to the desktop behind.
    const TCase cases[] = {
        {{"--open", "missing.png"}, "no such file"},
        {{"--save", "drawing.gif"}, ".gif"},
        {{"--save", "no/such/folder/drawing.png"}, "drawing.png"},
        // Nothing after the failing command runs.
        {{"--open", "missing.png", "--mode", "off"}, "no such file"},
    };
    for (const TCase& c : cases) {
        const TRun r = Second(c.Args, here.path());
        EXPECT_EQ(r.Code, 1) << c.Args.join(' ').toStdString();
        EXPECT_TRUE(r.Err.contains(QLatin1String(c.Says))) << r.Err.toStdString();
    }
    // A single screenshot after all the cases covers every refused command at once.
    EXPECT_TRUE(PixelNear(Screenshot(), Open, White)) << "a refused command changed the canvas";
    EXPECT_FALSE(QFile::exists(here.filePath(QStringLiteral("drawing.gif"))));
}

TEST_P(InstanceE2E, PlainStartQuitAndStartByCommand) {
    First();
    // A plain second start succeeds, prints a message on stdout, and after 500 ms there is still
    // one overlay window.
    const TRun again = Second({});
    EXPECT_EQ(again.Code, 0) << again.Err.toStdString();
    EXPECT_TRUE(again.Out.contains(QLatin1String("toolbar is brought back"))) << again.Out.toStdString();
    QTest::qWait(500);
    EXPECT_EQ(OverlayWindows(), 1) << "a plain second start opened a second overlay";

    Ok({"--quit"});
    ASSERT_TRUE(WaitFor([&] { return Overlay->Process().state() == QProcess::NotRunning; }))
        << "--quit did not end the overlay";
    EXPECT_EQ(Overlay->Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Overlay->Process().exitCode(), 0);

    // With no overlay left, --quit fails with code 1 and must not start one.
    const TRun none = Second({"--quit"});
    EXPECT_EQ(none.Code, 1);
    EXPECT_TRUE(none.Err.contains(QLatin1String("no overlay is running"))) << none.Err.toStdString();
    EXPECT_EQ(OverlayWindows(), 0) << "--quit with none running started one";

    // A command with none running starts the overlay and applies it; that start is the overlay.
    QProcess started;
    started.setProcessEnvironment(Overlay->Environment());
    // Started directly rather than through Start, because this process stays running as the new
    // overlay, whereas Start would wait up to 30 s for it to end.
    started.start(QStringLiteral(HALVINE_PROGRAM), {QStringLiteral("--mode"), QStringLiteral("whiteboard")});
    EXPECT_TRUE(WaitForPixel(Open, White, true, 15000)) << "--mode whiteboard with none running";
    EXPECT_EQ(started.state(), QProcess::Running);
    Ok({"--quit"});
    // The new overlay, ended by --quit, must exit with code 0.
    EXPECT_TRUE(WaitFor([&] { return started.state() == QProcess::NotRunning; }));
    EXPECT_EQ(started.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Transport, InstanceE2E, ::testing::Values(TTransport::Bus, TTransport::Socket),
                         [](const ::testing::TestParamInfo<TTransport>& i) {
                             // Gives the two runs the suffixes SessionBus and NoBus.
                             return i.param == TTransport::Bus ? "SessionBus" : "NoBus";
                         });

// Bus-only: any D-Bus tool reaches the same commands, and reads the mode.
TEST(InstanceBusE2E, ToolsCallTheInterface) {
    REQUIRE_X11();
    TPrivateBus bus;
    ASSERT_FALSE(bus.Address.isEmpty());
    QProcessEnvironment env;
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address);
    TOverlayProcess overlay(Ini, {}, env);
    ASSERT_TRUE(overlay.WaitShown());
    // The overlay's environment, with its runtime folder and bus address, is shared by every tool
    // call.
    const QProcessEnvironment all = overlay.Environment();
    // Runs a program to its end, expects exit code 0 (printing stderr if not), and returns its
    // stdout.
    const auto tool = [&](const QString& program, const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(all);
        p.start(program, args);
        WaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
        EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    };
    const QString name = QStringLiteral("org.example.halvine.Desktop");
    const QString path = QStringLiteral("/org/example/halvine/Desktop");
    // The introspection output is searched as plain text for each method name.
    const QString xml =
        tool(QStringLiteral("gdbus"), {"introspect", "--session", "--dest", name, "--object-path", path});
    for (const char* method :
         {"Toggle", "SetMode", "Undo", "Redo", "Clear", "SelectPen", "Open", "Save", "Quit"})
        EXPECT_TRUE(xml.contains(QLatin1String(method))) << method;

    tool(QStringLiteral("busctl"), {"--user", "call", name, path, name, "SetMode", "s", "whiteboard"});
    EXPECT_TRUE(WaitForPixel(Open, White)) << "busctl SetMode whiteboard";
    // Reads the Mode property back and checks that its output names the mode just set.
    EXPECT_TRUE(tool(QStringLiteral("busctl"), {"--user", "get-property", name, path, name, "Mode"})
                    .contains(QLatin1String("whiteboard")));
    tool(QStringLiteral("gdbus"),
         {"call", "--session", "--dest", name, "--object-path", path, "--method", name + ".SetMode", "off"});
    // No window lies under the overlay in this test, so this only checks that Open is no longer
    // white.
    EXPECT_TRUE(WaitForPixel(Open, White, false)) << "gdbus SetMode off";
    EXPECT_TRUE(tool(QStringLiteral("busctl"), {"--user", "get-property", name, path, name, "Mode"})
                    .contains(QLatin1String("off")));
}

// Wrong command lines are refused before anything starts.
TEST(InstanceCommandLine, BadArgumentsExitWith2) {
    // Has no REQUIRE_X11, since every case must end before any window opens.
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fresh, empty runtime folder and no bus, so anything the program creates there would be
    // seen.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    struct TCase {
        QStringList Args;
        const char* Says;
    };
    const TCase cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--mode", "blue"}, "unknown mode 'blue'"},
        {{"--mode"}, "needs a value"},
        {{"--pen", "12"}, "no stocked pen '12'"},
        {{"--toggle=1"}, "takes no value"},
        {{"picture.png"}, "unexpected argument"},
        {{"--undo", "--open"}, "needs a value"},
    };
    for (const TCase& c : cases) {
        const TRun r = Start(c.Args, env);
        // Every bad command line exits 2, says what is wrong and points to --help.
        EXPECT_EQ(r.Code, 2) << c.Args.join(' ').toStdString();
        EXPECT_TRUE(r.Err.contains(QLatin1String(c.Says))) << r.Err.toStdString();
        EXPECT_TRUE(r.Err.contains(QLatin1String("--help"))) << "points to --help";
    }
    // An empty folder means no refused start left a lock or socket file behind.
    EXPECT_TRUE(QDir(runtime.path()).isEmpty()) << "a refused command line took the lock";

    // --help exits 0 and lists every option on stdout.
    const TRun help = Start({"--help"}, env);
    EXPECT_EQ(help.Code, 0);
    for (const char* option : {"--toggle", "--mode", "--undo", "--redo", "--clear", "--pen", "--open",
                               "--save", "--quit", "--help", "--version"})
        EXPECT_TRUE(help.Out.contains(QLatin1String(option))) << option;
    const TRun version = Start({"--version"}, env);
    EXPECT_EQ(version.Code, 0);
    // --version exits 0 and its output must begin with this fixed prefix.
    EXPECT_TRUE(version.Out.startsWith(QLatin1String("Halvine3_Dsk 3."))) << version.Out.toStdString();
}
