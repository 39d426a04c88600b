// Inside the platform layer: Qt's connection to the compositor, reached through Qt's native
// interface, and the globals of it that Qt itself does not use (the layer shell, screen copy, shared
// memory). Declared without Wayland headers; only the platform's .cpp files include those.
#pragma once

#include <cstdint>

class QScreen;
class QWindow;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_output;
struct wl_registry;
struct wl_shm;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_screencopy_manager_v1;

// Qt's wl_display, or null on any other platform.
wl_display* QtWaylandDisplay();
// The wl_surface Qt made for window now; null while it has none (before create, after a hide).
wl_surface* QtWaylandSurface(QWindow* window);
// The wl_output Qt shows screen on; null when there is none.
wl_output* QtWaylandOutput(QScreen* screen);

// The globals, bound once on an event queue of our own: waiting on it (a round trip) dispatches only
// our objects' events, never Qt's, whose event thread keeps reading meanwhile.
struct TWaylandGlobals {
    wl_display* Display = nullptr;
    wl_event_queue* Queue = nullptr;
    wl_registry* Registry = nullptr;
    zwlr_layer_shell_v1* LayerShell = nullptr;
    std::uint32_t LayerShellVersion = 0;
    zwlr_screencopy_manager_v1* Screencopy = nullptr;
    wl_shm* Shm = nullptr;
    wl_compositor* Compositor = nullptr;

    // Sends everything queued on the connection, Qt's requests included, and waits until the
    // compositor has handled it, at most timeoutMs. False when it did not answer in time or the
    // connection is broken. Meanwhile queued calls of the main thread run (Qt's reading of the
    // connection is one of them); nothing is painted and no input is handled.
    bool RoundTrip(int timeoutMs = 1000) const;
};

// The globals of Qt's connection, bound on first use; null off Wayland. They live as long as the
// connection: Qt closes it at exit, which ends them with it.
const TWaylandGlobals* WaylandGlobals();
