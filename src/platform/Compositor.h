// Compositor: whether a compositing manager shows translucent windows on the screen, and what a
// window can do without one.
//
// Without a compositing manager the X server shows a per-pixel transparent window as it is
// stored: transparent pixels black, translucent ones darkened. Such a window shows only where its
// bounding shape lets it; everywhere else the windows below are seen, live. Shapes are re-applied
// by the caller when the native window is re-created. Elsewhere than on X11 these do nothing and
// the window system is taken to compose.
#pragma once

#include "OverlayWindow.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QImage;

// Whether a compositing manager runs on the application's screen: the selection
// _NET_WM_CM_S<screen> has an owner. One round trip; cheap enough for every poll.
bool CompositorRunning();

// Takes windows off the screen for as long as it lives, without unmapping them (an empty bounding
// shape on X11, layer surfaces moved off their outputs on Wayland): a modal dialog keeps running,
// a palette stays open, and a picture of the screen taken meanwhile shows what lies below them.
class TWindowsOffScreen {
public:
    explicit TWindowsOffScreen(std::vector<QWidget*> AWindows);
    ~TWindowsOffScreen();
    TWindowsOffScreen(const TWindowsOffScreen&) = delete;
    TWindowsOffScreen& operator=(const TWindowsOffScreen&) = delete;

private:
    std::vector<QPointer<QWidget>> FWindows;
    bool FMoved = false;
};
