// Driving the real program on the X server of ./test.sh: starting it over a settings folder of
// its own, pressing keys and buttons with xdotool, looking at the screen, and a window of the
// test's own under the overlay that records the clicks it gets.
#pragma once

#include "TestUtil.h"

#include <functional>
#include <memory>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <vector>

#define REQUIRE_X11()                                                                                        \
    do {                                                                                                     \
        if (!OnX11()) GTEST_SKIP() << "needs an X11 display (./test.sh starts one)";                         \
    } while (0)

bool OnX11();


// Runs xdotool with these arguments to its end; true when it succeeded.
bool Xdo(const QStringList& args);
// Holds a key down long enough for the overlay's 200 ms poll to see it, then lets it go.
void HoldKey(const QString& keysym);
// A drag with the left button through the points, in screen coordinates.
void XDrag(const std::vector<QPoint>& points);
void XClick(QPoint p);
// One notch of the wheel away from the user (zoom in on the overlay) with the pointer at p.
void XWheelUp(QPoint p);

// Whether a window of this exact title is mapped, and where the X server has it.
bool WindowShown(const QString& title);
QRect WindowGeometry(const QString& title);

// Everything the tests see and press is in device pixels, the unit of the X server, xdotool and the
// screenshots (the test program itself runs unscaled). The program lays itself out in logical
// pixels, DisplayScale() device pixels each: 1, or 1.5 and 2 on the scaled desktops (Xft.dpi 144
// and 192).
double DisplayScale();
// The whole screen, and a point of a monitor given in the program's logical pixels from the
// monitor's top-left corner.
QRect ScreenRect();
QPoint OnMonitor(QPointF logical, const QRect& monitor = ScreenRect());

// Where the toolbar's buttons are with the toolbar in the top right corner of the overlay over
// monitor. Collapsed it holds mode, switch and menu; the switch expands it to mode, ten items,
// switch and menu.
namespace TopRight {
QPoint ModeCollapsed(const QRect& monitor = ScreenRect());
QPoint SwitchCollapsed(const QRect& monitor = ScreenRect());
QPoint Menu(const QRect& monitor = ScreenRect());
QPoint ExpandedItem(int i, const QRect& monitor = ScreenRect());
} // namespace TopRight
// The menu palette: a panel of 9 x 2 tiles of 70 pixels in the middle of the monitor.
namespace MenuPalette {
QPoint PanelInside(const QRect& monitor = ScreenRect());
QPoint Tile(int i, const QRect& monitor = ScreenRect());
constexpr int SetupTile = 16;
} // namespace MenuPalette

// RandR monitors on the test's server (xrandr --setmonitor) for the object's life; the bed's own
// monitor comes back afterwards. Names must be new.
class TMonitors {
public:
    TMonitors() = default;
    ~TMonitors();
    // Adds a monitor of rect (device pixels); the first one added takes the screen's output.
    bool Add(const QString& name, const QRect& rect);
    bool Remove(const QString& name);

private:
    QStringList FNames;
};

// Opens the menu palette of the top-right toolbar and clicks its tile i.
void MenuTileClick(int i);
// Types a file name into the file dialog with this title, confirms it and waits until the dialog
// is gone; false when it never came or never went.
bool FileDialogEnter(const QString& title, const QString& fn);
// Saves the canvas shown through the menu's save tile and the save dialog; the picture read back,
// null when nothing was written.
QImage SaveCanvas(const QString& fn);
namespace MenuTiles {
constexpr int Select = 2, Open = 9, Save = 10, Picture = 11;
}

// The whole screen as the compositor shows it.
QImage Screenshot();
// Whether the screen's pixel at p is within tolerance of colour (per channel, alpha ignored).
bool PixelNear(const QImage& shot, QPoint p, QRgb colour, int tolerance = 40);
// Waits until the pixel at p is (or, with near false, is no longer) close to colour.
bool WaitForPixel(QPoint p, QRgb colour, bool near = true, int timeoutMs = 5000, int tolerance = 40);

// A plain window of one colour that counts the button presses it receives.
class TClickRecorder : public QWidget {
public:
    TClickRecorder(QRect geometry, QRgb colour);
    int Presses = 0;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QRgb FColour;
};

// The program, started with Setup.ini holding iniText, ended with the object. It runs with a
// runtime folder of its own and no session bus unless env names one, so that it is the only
// overlay it finds, whatever else runs on the machine.
class TOverlayProcess {
public:
    explicit TOverlayProcess(const QString& iniText, const QStringList& args = {},
                             const QProcessEnvironment& env = {});
    ~TOverlayProcess();
    // Waits until the overlay window is mapped; false when it never appeared.
    bool WaitShown(int timeoutMs = 15000);
    bool IsShown() const;
    // The overlay's geometry as the X server reports it.
    QRect Geometry() const;
    // The settings file the program reads and the setup dialog writes.
    QString IniPath() const;
    // The folder the program keeps its settings and its journal in.
    QString DataDir() const;
    // Ends the program at once (SIGKILL: nothing of it runs any more), then starts it again over
    // the same folder.
    void Kill();
    void Restart();
    // What the program wrote to stderr so far (it is passed on to the test's stderr as well).
    QString ErrorText();
    // The environment it runs in, for second starts that should find it.
    QProcessEnvironment Environment() const { return FProcess.processEnvironment(); }
    QProcess& Process() { return FProcess; }

private:
    void Start();
    QTemporaryDir FConfig;
    QString FErrorText;
    QStringList FArgs;
    QTemporaryDir FRuntime;
    QProcess FProcess;
};
