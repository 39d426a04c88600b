// The real program on a headless weston, a compositor with neither wlr-layer-shell nor
// wlr-screencopy: the overlay falls back to a full-screen window, says once what it cannot do
// there, and its command line works as everywhere else.
#include "SwayUtil.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

constexpr QRgb Crimson = 0xFFDC143C; // the frame while drawing

// The crimson frame while drawing, the toolbar in the top right corner.
const QString Ini =
    QStringLiteral("[Desktop]\nToolbarPosition=1\nToolbarMargin=0\nCaptureMonitor=0\nRecRect=1\n");

// What the program may say on this compositor; anything else on its standard error is a surprise.
const char* const LayerShellLine = "offers no wlr-layer-shell";
const char* const BlackPictureLine = "the desktop picture is black";
const char* const ModeKeyLine = "the mode key must come from the compositor";

bool OnWestonBed() {
    return qEnvironmentVariable("HALVINE_BED") == QLatin1String("weston") &&
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           !qEnvironmentVariableIsEmpty("HALVINE_WESTON_DIR");
}

// The whole output as weston shows it, through its screenshooter (the bed lets it in), which
// writes the picture into its working folder; null when that failed.
QImage Screenshot() {
    QTemporaryDir dir(qEnvironmentVariable("HALVINE_WESTON_DIR") + QStringLiteral("/shot-XXXXXX"));
    if (geteuid() == 0 && ::chown(QFile::encodeName(dir.path()).constData(), 65534, 65534) != 0) return {};
    QStringList command =
        qEnvironmentVariable("HALVINE_WESTON_AS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    command << QStringLiteral("weston-screenshooter");
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(command.takeFirst(), command);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    return files.isEmpty() ? QImage() : QImage(dir.filePath(files.first()));
}

// The toolbar's rings break up whatever is below in the output's top right corner.
bool ToolbarShows() {
    const QImage shot = Screenshot();
    if (shot.isNull()) return false;
    const QRect corner(shot.width() - 90, 0, 90, 30);
    const QRgb below = shot.pixel(corner.bottomLeft());
    int same = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
        for (int x = corner.left(); x <= corner.right(); ++x)
            if (PixelNear(shot.pixel(x, y), below, 12)) ++same;
    return same < 0.8 * corner.width() * corner.height();
}

bool FrameShows() {
    const QImage shot = Screenshot();
    return !shot.isNull() && PixelNear(shot.pixel(shot.width() / 2, 1), Crimson);
}

int LinesWith(const QString& text, const char* what) {
    return static_cast<int>(text.split(QLatin1Char('\n')).filter(QLatin1String(what)).size());
}

// Lines of text that are none of the program's expected words on this compositor.
QStringList Surprises(const QString& text) {
    QStringList surprises;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.contains(QLatin1String(LayerShellLine)) &&
            !line.contains(QLatin1String(BlackPictureLine)) && !line.contains(QLatin1String(ModeKeyLine)))
            surprises << line;
    return surprises;
}

class WestonE2E : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnWestonBed()) GTEST_SKIP() << "needs the headless weston bed (./test.sh starts it)";
        Overlay = std::make_unique<TSwayOverlay>(Ini);
        ASSERT_TRUE(WaitUntil([&] { return !Overlay->Running() || ToolbarShows(); }, 20000) &&
                    Overlay->Running())
            << "the overlay never showed its toolbar:\n"
            << qPrintable(Overlay->ErrorText());
    }
    void TearDown() override { Overlay.reset(); }

    std::unique_ptr<TSwayOverlay> Overlay;
};

} // namespace

TEST_F(WestonE2E, RunsAsAFullScreenWindowAndAnswersItsCommandLine) {
    EXPECT_EQ(LinesWith(Overlay->ErrorText(), LayerShellLine), 1) << qPrintable(Overlay->ErrorText());

    ASSERT_EQ(Overlay->Command({"--toggle"}), 0);
    EXPECT_TRUE(WaitUntil(FrameShows)) << "no frame: the overlay does not draw";
    ASSERT_EQ(Overlay->Command({"--toggle"}), 0);
    EXPECT_TRUE(WaitUntil([] { return !FrameShows(); })) << "the frame stays";
    ASSERT_EQ(Overlay->Command({"--mode", "desktop"}), 0);
    ASSERT_TRUE(Overlay->Running());

    ASSERT_EQ(Overlay->Command({"--quit"}), 0);
    EXPECT_EQ(Overlay->ExitCode(), 0);
    const QString said = Overlay->ErrorText();
    EXPECT_EQ(LinesWith(said, LayerShellLine), 1) << qPrintable(said);
    EXPECT_EQ(Surprises(said), QStringList());
}

TEST_F(WestonE2E, SavesABlackDesktopCanvasAndSaysWhyOnce) {
    // Without screen copy the desktop canvas is black, and saying so every time would bury the
    // one line that matters under repeats.
    ASSERT_EQ(Overlay->Command({"--mode", "desktop"}), 0);
    for (const char* name : {"/first.png", "/second.png"}) {
        const QString fn = Overlay->OutDir() + QLatin1String(name);
        ASSERT_EQ(Overlay->Command({"--save", fn}), 0);
        const QImage saved(fn);
        ASSERT_FALSE(saved.isNull()) << name << " was not written";
        EXPECT_EQ(saved.size(), QSize(1280, 720)) << name;
        EXPECT_TRUE(PixelNear(saved.pixel(640, 360), 0xFF000000, 8)) << name;
    }
    const QString said = Overlay->ErrorText();
    EXPECT_EQ(LinesWith(said, BlackPictureLine), 1) << qPrintable(said);
    EXPECT_EQ(Surprises(said), QStringList());
}
