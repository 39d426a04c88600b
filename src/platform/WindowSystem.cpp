#include "WindowSystem.h"

#include <QGuiApplication>

void WindowSystemPrepare() {}

bool OnWayland() {
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

bool LayerShellAvailable() {
    return false;
}

void OverlaySurfacesInstall(QWidget*) {}

void OverlayKeyboardSet(QWidget*, bool) {}
