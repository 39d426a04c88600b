// Inside the platform layer: our windows as layer surfaces on Wayland (see WindowSystem.h), and
// what the rest of the seam asks of them.
#pragma once

#include <vector>

class QWidget;

// Layer surfaces are made for our windows: OverlaySurfacesInstall ran on Wayland and the compositor
// offers the layer shell.
bool WaylandLayersActive();
// Moves the layer surfaces of windows off their outputs (off = true) or back, and waits until the
// compositor has it, so the next copy of the screen shows what lies below them. Windows without a
// layer surface are left alone.
void WaylandWindowsOffScreen(const std::vector<QWidget*>& windows, bool off);
