#include "WindowSystem.h"

#include <QGuiApplication>

void WindowSystemPrepare() {
    // Read by Qt's wayland platform when it loads; the xcb platform does not know it.
    qputenv("QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT", "1");
}

bool OnWayland() {
    return QGuiApplication::platformName() == QLatin1String("wayland");
}
