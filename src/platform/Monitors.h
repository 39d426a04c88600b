// Monitors and screen capture: the monitors as the window system lists them, as full rectangles in
// virtual-screen coordinates of device pixels; and a copy of one monitor's pixels.
//
// Two units meet here. The window system counts device pixels; Qt places windows in logical
// pixels, which on a scaled display (Xft.dpi 144 or 192, QT_SCALE_FACTOR) are 1.5 or 2 device
// pixels wide. Qt keeps each screen's origin in both units and scales only what lies beyond it, so
// a monitor's logical rectangle has the same origin and its size divided by the ratio.
#pragma once

#include "uDZCommand.h"

#include <QRect>
#include <vector>

class QImage;
class QScreen;

extern std::vector<TRect> MonitorRects;
extern int MonitorCount;

// Fills MonitorRects and MonitorCount. Needs the QGuiApplication.
void MonitorsEnum();
// Reads the monitors again; true when the list changed (a monitor came, went, moved or resized).
bool MonitorsRefresh();

// Bitmap receives the current pixels of monitor Index at its device pixel size, always opaque. An
// index outside the table captures monitor 0.
void MonitorCapture(int Index, QImage& Bitmap);

// The screen Qt shows monitor Index on (the one holding its top-left corner), else the primary.
QScreen* MonitorScreen(int Index);
// Monitor Index in the logical coordinates Qt places windows in; an empty rectangle when there is
// no such monitor.
QRect MonitorWindowRect(int Index);
// A device-pixel rectangle in logical coordinates of the screen it lies on, and back.
QRect DeviceToLogical(const QRect& device, const QScreen* screen);
QRect LogicalToDevice(const QRect& logical, const QScreen* screen);
