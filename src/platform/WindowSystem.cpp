#include "WindowSystem.h"

#include <QGuiApplication>

void WindowSystemPrepare() {
    // Read by Qt's wayland platform when it loads; the xcb platform does not know it.
    qputenv("QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT", "1");
    // Qt's wayland platform otherwise keeps every top-level window at its screen's origin, since a
    // toplevel cannot know its place; a layer surface is put where the window's geometry says, and
    // Qt must know that place to map positions (a combo box's list opens beside the box).
    qputenv("QT_WAYLAND_DISABLE_FIXED_POSITIONS", "1");
}

bool OnWayland() {
    return QGuiApplication::platformName() == QLatin1String("wayland");
}
