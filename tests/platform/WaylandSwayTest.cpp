// The Wayland backend against a real headless sway: our windows as layer surfaces above all others,
// following their outputs, and the desktop picture through the compositor's screen copy. Skipped
// unless a Wayland compositor is reachable (./test.sh runs it on its sway bed).
#include "Compositor.h"
#include "Monitors.h"
#include "OverlayWindow.h"
#include "WindowSystem.h"

#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Runs before the test main makes the QApplication: Qt must load its wayland platform, told to
// leave windows that bypass the window manager without a role of its own.
const bool Prepared = [] {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        WindowSystemPrepare();
    }
    return true;
}();

#define REQUIRE_WAYLAND()                                                                                    \
    do {                                                                                                     \
        if (!OnWayland()) GTEST_SKIP() << "needs a Wayland compositor (the sway bed of ./test.sh)";          \
    } while (0)

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void Sway(const QString& command) {
    Run(QStringLiteral("swaymsg"), {command});
}

// What the compositor shows on an output, read with an independent tool.
QImage Shot(const QString& output) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    Run(QStringLiteral("grim"), {QStringLiteral("-o"), output, file});
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// Waits until the output shows colour at p (output coordinates).
bool ShowsAt(const QString& output, QPoint p, QRgb colour, int timeoutMs = 5000) {
    return WaitFor(
        [&] {
            const QImage shot = Shot(output);
            return shot.valid(p) && (shot.pixel(p) & 0xFFFFFF) == (colour & 0xFFFFFF);
        },
        timeoutMs);
}

QScreen* ScreenNamed(const QString& name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name) return s;
    return nullptr;
}

// A window filled with one colour.
class TFilled : public QWidget {
public:
    TFilled(QRgb colour, Qt::WindowFlags flags) : QWidget(nullptr, flags), FColour(colour) {}
    QRgb FColour;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgb(FColour)); }
};

constexpr QRgb OverlayColour = 0xFF20C040;
constexpr QRgb DialogColour = 0xFFC02080;
constexpr QRgb Background = 0xFF305070; // the bed's output background

class WaylandSway : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnWayland()) return;
        static bool installed = false;
        FOverlay = std::make_unique<TFilled>(OverlayColour, Qt::Window | Qt::FramelessWindowHint |
                                                                Qt::X11BypassWindowManagerHint);
        // The overlay of a run is made once; the filter learns it at install.
        if (!installed) OverlaySurfacesInstall(FOverlay.get());
        installed = true;
    }
    std::unique_ptr<TFilled> FOverlay;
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
} // namespace
