#include "Compositor.h"

#include "OverlayWindow.h"
#include "WaylandWindows.h"
#include "X11Display.h"

#include <cstdint>
#include <QImage>
#include <QWidget>
#include <string>

#include <X11/Xlib.h>

bool CompositorRunning() {
    Display* d = QtX11Display();
    if (!d) return true;
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d));
    const Atom selection = XInternAtom(d, name.c_str(), False);
    return XGetSelectionOwner(d, selection) != None;
}

namespace {

bool Created(const QWidget* w) {
    return w && w->isVisible() && w->testAttribute(Qt::WA_WState_Created);
}

} // namespace

TWindowsOffScreen::TWindowsOffScreen(std::vector<QWidget*> AWindows) {
    if (WaylandLayersActive()) {
        // Layer surfaces have no shape to hide behind: they are moved off their outputs instead.
        for (QWidget* w : AWindows)
            if (Created(w)) FWindows.emplace_back(w);
        WaylandWindowsOffScreen(AWindows, true);
        FMoved = true;
        return;
    }
    for (QWidget* w : AWindows)
        if (Created(w)) {
            FWindows.emplace_back(w);
            BoundingShapeSet(w, QImage());
        }
}

TWindowsOffScreen::~TWindowsOffScreen() {
    if (FMoved) {
        std::vector<QWidget*> windows;
        for (const QPointer<QWidget>& w : FWindows)
            if (w) windows.push_back(w);
        WaylandWindowsOffScreen(windows, false);
        return;
    }
    // Our dialogs and palettes have no shape of their own to restore. One hidden meanwhile gets
    // its whole shape back too, or it would show nothing when shown again.
    for (const QPointer<QWidget>& w : FWindows)
        if (w && w->testAttribute(Qt::WA_WState_Created)) BoundingShapeClear(w);
}
