// WindowSystem: which window system the program runs on, and what the overlay needs of it there.
//
// On X11 the overlay is an override-redirect window that stacks itself. On Wayland a client
// cannot stack itself, read global keys or grab the screen; there the overlay and every other
// window of ours become surfaces of the compositor's overlay layer (wlr-layer-shell), which the
// compositor keeps above all windows, full-screen ones included. A compositor without that
// protocol gets the overlay as a full-screen window instead.
#pragma once

class QWidget;

// Call before the QApplication is made: on Wayland, windows flagged to bypass the window manager
// then get no shell role from Qt, which leaves their surfaces free to become layer surfaces.
void WindowSystemPrepare();

// Qt runs on its wayland platform. Needs the QGuiApplication.
bool OnWayland();
// On Wayland: the compositor offers wlr-layer-shell. False elsewhere.
bool LayerShellAvailable();

// From now on every top-level window of ours shown on Wayland becomes a layer surface above all
// windows: overlay covers the output its geometry lies on (and follows it to another output),
// the others sit where their geometry says. Without layer shell the overlay shows as a
// full-screen window of that output. Does nothing on X11. Call before overlay is first shown; a
// first call without an overlay (null) already places windows shown before it, such as a splash.
void OverlaySurfacesInstall(QWidget* overlay);
// Whether the overlay may take the keyboard (Wayland: while drawing it takes it at once and keeps it
// on demand, and takes it back from a modal dialog of ours that closed; never in pass-through, so
// the application below keeps its keys). Nothing on X11, where the focus is handed over explicitly
// (OverlayStacking.h).
void OverlayKeyboardSet(QWidget* overlay, bool wanted);
