// Monitors and capture against a real X server.
#include "Monitors.h"
#include "X11TestUtil.h"

#include <gtest/gtest.h>
#include <memory>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace {

// A plain window of one colour at a place of the virtual screen, in device pixels.
std::unique_ptr<QWidget> ColourWindow(const QRect& geometry, QColor colour) {
    // The window is asked to stay on top so that a capture sees its colour rather than whatever
    // else the server shows there; the geometry comes in device pixels and is handed to Qt through
    // LogicalRect.
    auto window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setGeometry(LogicalRect(geometry));
    window->show();
    return window;
}

// Answers false instead of reading outside the image, so a capture that is empty or smaller than
// expected just reports the colour as not shown.
bool Shows(const QImage& image, QPoint at, QRgb colour) {
    return image.rect().contains(at) && image.pixel(at) == colour;
}

TEST(MonitorsX11, CaptureShowsAWindowAtItsPlace) {
    REQUIRE_X11();
    MonitorsEnum();
    ASSERT_GE(MonitorCount, 1);
    // Captures are in the monitor's own coordinates, so every point of the virtual screen below is
    // shifted by this monitor's top-left corner.
    const TRect m = MonitorRects[0];
    const QRect where(m.Left + 300, m.Top + 204, 162, 120);
    const auto window = ColourWindow(where, QColor(0x2E, 0x8B, 0x57));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    QImage shot;
    const QPoint inside = where.center() - QPoint(m.Left, m.Top);
    // The window may be mapped before the server has drawn it, so the capture is retried until its
    // centre shows the colour; shot keeps the last capture for the checks after.
    EXPECT_TRUE(WaitFor([&] {
        MonitorCapture(0, shot);
        return Shows(shot, inside, 0xFF2E8B57);
    }));
    EXPECT_EQ(shot.size(), QSize(m.Width(), m.Height()));
    EXPECT_EQ(shot.format(), QImage::Format_ARGB32_Premultiplied);
    // Two pixels inside the window's top-left corner must show its colour and three pixels above
    // and left of it must not, which pins the window's place in the capture to within a few
    // pixels.
    EXPECT_TRUE(Shows(shot, where.topLeft() + QPoint(2, 2) - QPoint(m.Left, m.Top), 0xFF2E8B57));
    EXPECT_FALSE(Shows(shot, where.topLeft() - QPoint(3, 3) - QPoint(m.Left, m.Top), 0xFF2E8B57));
    // Counts every pixel whose alpha is below 255.
    int seeThrough = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            seeThrough += qAlpha(shot.pixel(x, y)) != 255;
    EXPECT_EQ(seeThrough, 0) << "a capture is opaque";

    QImage fallback;
    MonitorCapture(MonitorCount + 4, fallback);
    EXPECT_EQ(fallback.size(), shot.size()) << "an index out of range captures monitor 0";
}

// Runs inside a server with two RandR monitors side by side, the second one taller and 1280 pixels
// to the right (see TwoMonitors below); skipped otherwise.
TEST(MonitorsX11Child, TwoMonitorsSideBySide) {
    // Skipped in a plain run; TwoMonitors starts this binary again with this variable set and the
    // display pointing at its private server.
    if (qEnvironmentVariableIsEmpty("HALVINE_TWO_MONITOR_CHILD")) GTEST_SKIP() << "run by TwoMonitors";
    REQUIRE_X11();
    MonitorsEnum();
    ASSERT_EQ(MonitorCount, 2);
    // The last two numbers are the right and bottom edges: 2304 - 1280 gives the second monitor's
    // width of 1024.
    EXPECT_EQ(MonitorRects[0], (TRect{0, 0, 1280, 720}));
    EXPECT_EQ(MonitorRects[1], (TRect{1280, 0, 2304, 768}));
    // Windows are placed in logical pixels: each monitor keeps its origin, its size is scaled.
    const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    // At QT_SCALE_FACTOR 2 the first monitor becomes 640 by 360 logical pixels and the second 512
    // by 384, while the second still starts at x 1280.
    EXPECT_EQ(MonitorWindowRect(0), QRect(0, 0, qRound(1280 / ratio), qRound(720 / ratio)));
    EXPECT_EQ(MonitorWindowRect(1), QRect(1280, 0, qRound(1024 / ratio), qRound(768 / ratio)));
    // There are only two monitors, so index 2 gives an empty rectangle.
    EXPECT_TRUE(MonitorWindowRect(2).isEmpty());

    // A window near the top of the second monitor must appear at the same place in its capture.
    const auto window = ColourWindow(QRect(1280 + 100, 0, 200, 50), QColor(0xC0, 0x30, 0x90));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QImage shot;
    EXPECT_TRUE(WaitFor([&] {
        MonitorCapture(1, shot);
        // The window starts 100 pixels into monitor 1, so x 150 lies inside it and x 50 lies left
        // of it.
        return Shows(shot, QPoint(150, 0), 0xFFC03090);
    })) << "the capture's top row is the monitor's top row";
    EXPECT_EQ(shot.size(), QSize(1024, 768));
    EXPECT_FALSE(Shows(shot, QPoint(50, 0), 0xFFC03090));

    // Index 5 is out of range and falls back to monitor 0, which is 1280 by 720 and does not hold
    // the window.
    MonitorCapture(5, shot);
    EXPECT_EQ(shot.size(), QSize(1280, 720));
    EXPECT_FALSE(Shows(shot, QPoint(150, 0), 0xFFC03090)) << "monitor 0 does not show the window";
}

TEST(MonitorsX11, TwoMonitors) {
    REQUIRE_X11();
    // The screen is 1280 + 1024 wide and as tall as the taller monitor.
    TPrivateXServer server(2304, 768);
    ASSERT_TRUE(server.IsRunning()) << "cannot start Xvfb";
    const QStringList env{QStringLiteral("DISPLAY=") + server.Display()};
    // Each monitor is given as width/millimetres x height/millimetres + x + y; the leading
    // asterisk makes LEFT the primary monitor.
    RunTool(QStringLiteral("xrandr"), QStringList{"--setmonitor", "*LEFT", "1280/325x720/183+0+0", "screen"},
            env);
    RunTool(QStringLiteral("xrandr"), QStringList{"--setmonitor", "RIGHT", "1024/260x768/195+1280+0", "none"},
            env);
    ASSERT_EQ(
        RunTool(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")}, env).count(QLatin1Char('\n')),
        2)
        << "the private server did not take the two monitors";

    // At 100 % and at 200 %: the same device pixels, other logical ones.
    for (const char* scale : {"1", "2"}) {
        // Qt reads QT_SCALE_FACTOR and the display when the application starts, so each scale
        // needs a fresh process rather than a change in this one.
        QProcess child;
        QProcessEnvironment childEnv = QProcessEnvironment::systemEnvironment();
        childEnv.insert(QStringLiteral("DISPLAY"), server.Display());
        childEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        childEnv.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        childEnv.insert(QStringLiteral("HALVINE_TWO_MONITOR_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(childEnv);
        // Merged channels put the child's whole output into the failure message.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=MonitorsX11Child.TwoMonitorsSideBySide")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << "scale " << scale << ": " << output.toStdString();
        // A child that skipped its test also exits with 0, so the summary line proves the test
        // really ran and passed.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
}

} // namespace
