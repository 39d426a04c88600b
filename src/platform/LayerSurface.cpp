#include "LayerSurface.h"

#include "WaylandGlobals.h"
#include "WaylandProtocols.h"

#include <QDeadlineTimer>

#include <wayland-client.h>

std::unique_ptr<TLayerSurface> TLayerSurface::Make(wl_surface* surface, wl_output* output, const QRect& place,
                                                   TKeyboard keyboard, QString& why) {
    const TWaylandGlobals* g = WaylandGlobals();
    if (!g) {
        why = QStringLiteral("not on Wayland");
        return nullptr;
    }
    if (!g->LayerShell) {
        why = QStringLiteral("the compositor offers no layer shell (zwlr_layer_shell_v1)");
        return nullptr;
    }
    if (!surface) {
        why = QStringLiteral("the window has no surface");
        return nullptr;
    }
    std::unique_ptr<TLayerSurface> self(new TLayerSurface);
    self->FSurface = surface;
    self->FOutput = output;
    // Made from a global on our queue, the layer surface's first configure arrives there, where we
    // can wait for it without dispatching Qt's events.
    self->FLayer =
        wlr::LayerSurfaceGet(g->LayerShell, surface, output, wlr::LayerOverlay, "annotation-overlay");
    static constexpr wlr::LayerSurfaceListener Events{&TLayerSurface::Configure, &TLayerSurface::Closed};
    wlr::LayerSurfaceListen(self->FLayer, &Events, self.get());
    // Over panels, pushing nothing aside.
    wlr::LayerSurfaceExclusiveZone(self->FLayer, -1);
    self->Place(place);
    self->Keyboard(keyboard);
    // The first commit carries no buffer: the compositor answers it with a configure.
    wl_surface_commit(surface);
    const QDeadlineTimer deadline(2000);
    while (!self->FConfigured && !deadline.hasExpired())
        if (!g->RoundTrip()) break;
    if (!self->FConfigured) {
        why = QStringLiteral("the compositor did not configure the layer surface");
        return nullptr;
    }
    // Resizes and closing now come through Qt's dispatch, on the main thread, with Qt's own events.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(self->FLayer), nullptr);
    return self;
}

TLayerSurface::~TLayerSurface() {
    if (FLayer) wlr::LayerSurfaceDestroy(FLayer);
}

void TLayerSurface::Place(const QRect& place) {
    FPlace = place;
    if (place.isEmpty()) {
        // Anchored to all edges with size 0 × 0: the compositor gives the output's size.
        wlr::LayerSurfaceAnchor(FLayer, wlr::AnchorAll);
        wlr::LayerSurfaceSize(FLayer, 0, 0);
        wlr::LayerSurfaceMargin(FLayer, 0, 0, 0, 0);
    } else {
        wlr::LayerSurfaceAnchor(FLayer, wlr::AnchorTop | wlr::AnchorLeft);
        wlr::LayerSurfaceSize(FLayer, static_cast<std::uint32_t>(place.width()),
                              static_cast<std::uint32_t>(place.height()));
        wlr::LayerSurfaceMargin(FLayer, place.top(), 0, 0, place.left());
    }
}

void TLayerSurface::Keyboard(TKeyboard keyboard) {
    std::uint32_t mode = wlr::KeyboardNone;
    if (keyboard == TKeyboard::Exclusive) mode = wlr::KeyboardExclusive;
    if (keyboard == TKeyboard::OnDemand) {
        const TWaylandGlobals* g = WaylandGlobals();
        mode = g && g->LayerShellVersion >= 4 ? wlr::KeyboardOnDemand : wlr::KeyboardExclusive;
    }
    wlr::LayerSurfaceKeyboard(FLayer, mode);
}

void TLayerSurface::Commit() {
    wl_surface_commit(FSurface);
    if (wl_display* d = QtWaylandDisplay()) wl_display_flush(d);
}

void TLayerSurface::KeyboardTake() {
    Keyboard(TKeyboard::Exclusive);
    wl_surface_commit(FSurface);
    Keyboard(TKeyboard::OnDemand);
    Commit();
}

void TLayerSurface::Renew() {
    // set_layer came with version 2.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(FLayer)) < 2) return;
    wlr::LayerSurfaceLayer(FLayer, wlr::LayerTop);
    wl_surface_commit(FSurface);
    wlr::LayerSurfaceLayer(FLayer, wlr::LayerOverlay);
    Commit();
}

void TLayerSurface::Configure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t w,
                              std::uint32_t h) {
    auto* self = static_cast<TLayerSurface*>(data);
    wlr::LayerSurfaceAckConfigure(layer, serial);
    const QSize size(static_cast<int>(w), static_cast<int>(h));
    const bool changed = self->FConfigured && size != self->FSize;
    self->FSize = size;
    self->FConfigured = true;
    if (changed && self->OnResize) self->OnResize(size);
}

void TLayerSurface::Closed(void* data, zwlr_layer_surface_v1*) {
    auto* self = static_cast<TLayerSurface*>(data);
    if (self->OnClosed) self->OnClosed();
}
