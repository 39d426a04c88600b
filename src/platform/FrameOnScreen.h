// FrameOnScreen: making sure that what a window shows has reached the screen before the screen is
// read. Under a compositing manager the screen is composed by another program some time after the
// window painted, so a copy of the screen taken right after painting may still show the window's
// previous frame.
#pragma once

#include <functional>

class QRect;
class QWidget;

// Paints window at once and waits until the screen shows that frame, for at most timeoutMs.
// True when the frame was seen to arrive; false when the wait could not tell (the window is not
// shown, the screen cannot be read, another window covers its corner) or the deadline passed.
// Either way the window has painted and the server has carried out its requests.
bool WindowFrameOnScreen(QWidget* window, int timeoutMs);
// The same, calling idle between two looks at the screen (to let the interface paint) instead of
// sleeping.
bool WindowFrameOnScreen(QWidget* window, int timeoutMs, const std::function<void()>& idle);

// Waits until no pixel inside area (global coordinates) shows colour any more, for at most
// timeoutMs, calling idle between looks. A window that painted itself in that colour and then left
// the screen learns so when the windows it uncovered have painted again: without a compositing
// manager the screen keeps a window's last picture where the windows below have not repainted
// yet. True when the colour went.
bool ScreenUncovered(const QRect& area, unsigned colour, int timeoutMs, const std::function<void()>& idle);
