// Monitors and screen capture: the monitors as the window system lists them, as full rectangles in
// virtual-screen coordinates, read once at start; and a copy of one monitor's pixels.
#pragma once

#include "uDZCommand.h"

#include <vector>

class QImage;

extern std::vector<TRect> MonitorRects;
extern int MonitorCount;

// Fills MonitorRects and MonitorCount. Needs the QGuiApplication.
void MonitorsEnum();

// Bitmap receives the current pixels of monitor Index at its pixel size, always opaque. An index
// outside the table captures monitor 0.
void MonitorCapture(int Index, QImage& Bitmap);
