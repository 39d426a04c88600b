// Driving the real program on the headless sway bed of scripts/sway.sh: the program runs as the
// bed's user with Qt's wayland platform, the pointer is the bed's virtual one, keys come from
// wtype, pictures of the outputs from grim, and the terminal below logs what reaches it. The test
// program itself runs on the offscreen platform: it has no window on the compositor.
#pragma once

#include "TestUtil.h"

#include <functional>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

#define REQUIRE_SWAY()                                                                                       \
    do {                                                                                                     \
        if (!OnSwayBed()) GTEST_SKIP() << "needs the headless sway bed (./test.sh starts it)";               \
    } while (0)

bool OnSwayBed();

// Polls done() every 50 ms until it holds or the deadline passes; true when it held. A bed's
// compositor, terminal and program all answer slower than one X server.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 8000) {
    return WaitFor(done, timeoutMs, 50);
}

// The terminal below: its background, and what reached it so far.
constexpr QRgb TerminalColour = 0xFF1D5E3A;
int TerminalPresses();
int TerminalKeyLines();

// The compositor's outputs, active ones only, left to right.
struct TOutput {
    QString Name;
    QRect Rect;
};
std::vector<TOutput> Outputs();
// Runs swaymsg with these arguments; true when sway accepted them.
bool Swaymsg(const QStringList& args);

// The bed's pointer. Every call returns once the compositor has taken the events.
namespace Pointer {
// Tells the pointer the layout's current box; needed after outputs change.
void FollowLayout();
void Move(QPoint p);
void Click(QPoint p);
void Drag(const std::vector<QPoint>& points);
// Moves the pointer out of the way of what a test looks at: the software cursor is in the pictures.
void Park();
} // namespace Pointer

// Types text, or presses one key by its XKB name ("F9", "KP_Divide", "Return"), with wtype.
bool TypeText(const QString& text);
bool PressKey(const QString& keysym);

// A picture of rect of the layout as the compositor shows it; null when grim failed.
QImage Grab(const QRect& rect);
// After a failure: the whole layout as it is now, in a file named after the test, for a look.
void SaveLayoutPicture();
bool PixelNear(QRgb pixel, QRgb colour, int tolerance = 40);
// Waits until the layout's pixel at p is (or, with near false, is no longer) close to colour.
bool WaitForPixel(QPoint p, QRgb colour, bool near = true, int timeoutMs = 8000);

// The program (on the sway or the weston bed) as the bed's user over a settings folder of its own holding "Setup.ini" with
// iniText, ended with the object. It shares the bed's runtime folder with the compositor, so that
// the mode key's binding, and Command(), reach it.
class TSwayOverlay {
public:
    explicit TSwayOverlay(const QString& iniText, const QStringList& args = {});
    ~TSwayOverlay();
    // Runs the program's command line (a second start) as the bed's user; its exit code, -1 when
    // it did not end.
    int Command(const QStringList& args);
    bool Running() const { return FProcess.state() != QProcess::NotRunning; }
    // Waits for the program to end; its exit code, -1 when it did not end in time or crashed.
    int ExitCode(int timeoutMs = 10000);
    QString IniPath() const;
    // A folder the program may write to, for the files a test asks it to save.
    QString OutDir() const { return FOut.path(); }
    QString ErrorText();

private:
    QProcess* Start(QProcess& AProcess, const QStringList& AArgs);
    QTemporaryDir FConfig;
    QTemporaryDir FOut;
    QProcess FProcess;
    QString FErrorText;
};
