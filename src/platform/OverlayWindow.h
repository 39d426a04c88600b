// Window-system services of the overlay window: pointer input that passes through transparent
// pixels to the windows below, raising above other windows without taking the focus, and whether
// the window is the one with the focus. On X11 these talk to the server (XShape input region,
// stacking); on other platforms they do nothing (IsActiveWindow asks Qt).
#pragma once

#include <cstdint>
#include <vector>

class QImage;
class QRegion;
class QWidget;

// Pointer input reaches window only where shown (drawn one to one from the window's top-left
// corner) has alpha other than 0; elsewhere it goes to whatever lies below. Cheap enough to call
// after every render: a 3840x2160 picture takes a few milliseconds. Call it again when the
// native window is re-created: the shape belongs to the native window.
void InputShapeSet(QWidget* window, const QImage& shown);
// The whole window takes pointer input again.
void InputShapeClear(QWidget* window);
// Without a compositing manager: window shows only where shown has alpha other than 0 (a null
// picture shows nothing at all), the windows below everywhere else, live. The input region is cut
// to it as well.
void BoundingShapeSet(QWidget* window, const QImage& shown);
// The whole window shows again.
void BoundingShapeClear(QWidget* window);
// Puts window above its siblings at once, never giving it the focus. Does nothing where the
// window system offers no restacking to programs (anything but X11).
void RaiseWithoutActivate(QWidget* window);
// Whether window is the one the desktop treats as active (the window manager's active window,
// else the keyboard focus).
bool IsActiveWindow(QWidget* window);

// The 1-bit mask of InputShapeSet: one bit per pixel, set where alpha is not 0; rows padded to
// whole bytes, the leftmost pixel of a byte in its lowest bit.
void InputMaskBits(const QImage& shown, std::vector<std::uint8_t>& bits);

// The pixels of shown (device pixels) with alpha other than 0 as a region in logical pixels of a
// display with that device pixel ratio: a logical pixel belongs to it when any device pixel it
// covers does, so no shown pixel ever lets a click through. Empty when nothing is shown.
QRegion InputMaskRegion(const QImage& shown, double ratio);
