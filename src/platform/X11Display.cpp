/*
 * Finds the Xlib display that Qt's xcb platform uses and builds on it: a second connection to that
 * server, closed by its deleter, and a pointer query on the default root window.
 */
#include "X11Display.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>

_XDisplay* QtX11Display() {
    // With no application object or a platform other than xcb this gives null, so X11PointerPos
    // fails and XOpenDisplay falls back to its default display.
    if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

void X11DisplayCloser::operator()(_XDisplay* display) const {
    if (display) XCloseDisplay(display);
}

X11DisplayPtr X11OpenOwnConnection() {
    // The same server as the application's, even when it was chosen with -display.
    Display* app = QtX11Display();
    return X11DisplayPtr(XOpenDisplay(app ? DisplayString(app) : nullptr));
}

bool X11PointerPos(int& x, int& y) {
    Display* d = QtX11Display();
    if (!d) return false;
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask)) return false;
    return true;
}
