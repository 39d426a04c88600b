// Helpers of the tests that run against a real X server.
#pragma once

#include "TestUtil.h"

#include <functional>
#include <memory>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

// Skips the test unless Qt runs on X11.
#define REQUIRE_X11()                                                                                        \
    do {                                                                                                     \
        if (!OnX11()) GTEST_SKIP() << "needs an X11 display (./test.sh starts one)";                         \
    } while (0)

bool OnX11();

// The X server counts device pixels, Qt places windows in logical ones: where to put a window so
// that it covers this device-pixel rectangle of the screen.
QRect LogicalRect(const QRect& device);


// Runs a program to its end (at most timeoutMs) and gives its standard output, trimmed; the
// extra environment entries are NAME=value.
QString RunTool(const QString& program, const QStringList& args, const QStringList& env = {},
                int timeoutMs = 10000);

// An X server of the test's own, for screen layouts the shared one does not have. Ends with the
// object.
class TPrivateXServer {
public:
    TPrivateXServer(int width, int height);
    ~TPrivateXServer();
    bool IsRunning() const { return !FDisplay.isEmpty(); }
    QString Display() const { return FDisplay; } // ":N"

private:
    std::unique_ptr<QProcess> FServer;
    QString FDisplay;
};
