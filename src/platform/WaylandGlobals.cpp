#include "WaylandGlobals.h"

#include "WaylandProtocols.h"

#include <algorithm>
#include <cstring>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>
#include <QScreen>
#include <QWindow>

#include <wayland-client.h>

wl_display* QtWaylandDisplay() {
    if (QGuiApplication::platformName() != QLatin1String("wayland")) return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
}

wl_surface* QtWaylandSurface(QWindow* window) {
    if (!window || !window->handle() || !QtWaylandDisplay()) return nullptr;
    return static_cast<wl_surface*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", window));
}

wl_output* QtWaylandOutput(QScreen* screen) {
    if (!screen || !QtWaylandDisplay()) return nullptr;
    return static_cast<wl_output*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForScreen("output", screen));
}

namespace {

void SyncDone(void* data, wl_callback*, std::uint32_t) {
    *static_cast<bool*>(data) = true;
}

const wl_callback_listener SyncListener{&SyncDone};

} // namespace

bool TWaylandGlobals::RoundTrip(int timeoutMs) const {
    if (!Display || !Queue || wl_display_get_error(Display)) return false;
    // Qt's event thread reads the connection and hands each read over to the main thread, holding
    // its claim to read meanwhile; libwayland's own round trip from the main thread would wait for
    // that claim while Qt waits for us. So Qt reads, by the queued call its thread sends, and we
    // only take the events it put on our queue.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(Display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), Queue);
    bool done = false;
    wl_callback* sync = wl_display_sync(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_callback_add_listener(sync, &SyncListener, &done);
    wl_display_flush(Display);
    const QDeadlineTimer deadline(timeoutMs);
    while (wl_display_dispatch_queue_pending(Display, Queue) >= 0 && !done && !deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (wl_display_dispatch_queue_pending(Display, Queue) < 0 || done) break;
        QThread::usleep(100);
    }
    // Destroyed unanswered too: a late answer then finds no listener.
    wl_callback_destroy(sync);
    return done;
}

namespace {

void GlobalAdd(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
    auto* g = static_cast<TWaylandGlobals*>(data);
    const auto bind = [&](const wl_interface* kind, std::uint32_t highest) {
        return wl_registry_bind(registry, name, kind, std::min(version, highest));
    };
    if (!g->LayerShell && std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        // Version 4 brought keyboard focus on demand; nothing later is used.
        g->LayerShellVersion = std::min<std::uint32_t>(version, 4);
        g->LayerShell = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 4));
    } else if (!g->Screencopy && std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
        // Version 1 always offers shared memory and sends its buffer event at once; later versions
        // add damage tracking and dma-bufs, which a single copy does not need.
        g->Screencopy =
            static_cast<zwlr_screencopy_manager_v1*>(bind(&zwlr_screencopy_manager_v1_interface, 1));
    } else if (!g->Shm && std::strcmp(interface, wl_shm_interface.name) == 0) {
        g->Shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (!g->Compositor && std::strcmp(interface, wl_compositor_interface.name) == 0) {
        g->Compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 1));
    }
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener RegistryListener{&GlobalAdd, &GlobalRemove};

} // namespace

const TWaylandGlobals* WaylandGlobals() {
    wl_display* display = QtWaylandDisplay();
    if (!display) return nullptr;
    // Deliberately never freed: the connection it lives on is Qt's and outlives every caller.
    static TWaylandGlobals* globals = nullptr;
    if (globals && globals->Display == display) return globals;
    globals = new TWaylandGlobals;
    globals->Display = display;
    globals->Queue = wl_display_create_queue(display);
    // The registry, and so every global bound from it, sends its events to our queue.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), globals->Queue);
    globals->Registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(globals->Registry, &RegistryListener, globals);
    globals->RoundTrip();
    return globals;
}
