// Inside the platform layer: a copy of one output's pixels on Wayland, through the compositor's
// wlr-screencopy, taken in this process.
#pragma once

#include <QRect>
#include <QString>

class QImage;
class QScreen;

// Copies what screen's output shows now, without the pointer, at the output's size in device
// pixels, opaque; or only region of it (logical pixels of the output). False, with why set, when the
// compositor offers no screen copy, the copy fails or takes longer than timeoutMs.
bool WaylandScreenCopy(QScreen* screen, QImage& image, QString& why, int timeoutMs = 2000,
                       const QRect& region = QRect());
