// Inside the platform layer: the X display of the running application and connections of our own.
// Declared without X11 headers so that only the .cpp files that talk to the server include them.
#pragma once

#include <memory>

struct _XDisplay;

// The Xlib display Qt's xcb platform talks to, or null on any other platform.
_XDisplay* QtX11Display();

struct X11DisplayCloser {
    void operator()(_XDisplay* display) const;
};
using X11DisplayPtr = std::unique_ptr<_XDisplay, X11DisplayCloser>;

// A new connection to the server the application uses (null when there is none).
X11DisplayPtr X11OpenOwnConnection();

// Where the pointer is on the server, in device pixels of the root window; false when there is no
// X server or the pointer is on another screen.
bool X11PointerPos(int& x, int& y);
