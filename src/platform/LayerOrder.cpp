#include "LayerOrder.h"

#include "WaylandGlobals.h"
#include "WaylandProtocols.h"
#include "WaylandScreenCopy.h"
#include "WaylandShm.h"

#include <cstring>
#include <memory>
#include <optional>
#include <QDeadlineTimer>
#include <QImage>

#include <wayland-client.h>

namespace {

// One pixel of one colour on the overlay layer, in the output's top-left corner, taking no input.
struct TProbe {
    wl_surface* Surface = nullptr;
    zwlr_layer_surface_v1* Layer = nullptr;
    std::unique_ptr<TShmBuffer> Buffer;
    bool Configured = false;

    ~TProbe() {
        if (Layer) wlr::LayerSurfaceDestroy(Layer);
        if (Surface) wl_surface_destroy(Surface);
    }
};

void ProbeConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t,
                    std::uint32_t) {
    wlr::LayerSurfaceAckConfigure(layer, serial);
    static_cast<TProbe*>(data)->Configured = true;
}

void ProbeClosed(void*, zwlr_layer_surface_v1*) {}

const wlr::LayerSurfaceListener ProbeListener{&ProbeConfigure, &ProbeClosed};

bool Probe(const TWaylandGlobals* g, QScreen* screen, wl_output* output) {
    constexpr std::uint32_t Older = 0xFFFF0000, Newer = 0xFF0000FF;
    TProbe probes[2];
    for (TProbe& p : probes) {
        p.Surface = wl_compositor_create_surface(g->Compositor);
        wl_region* none = wl_compositor_create_region(g->Compositor);
        wl_surface_set_input_region(p.Surface, none);
        wl_region_destroy(none);
        p.Layer =
            wlr::LayerSurfaceGet(g->LayerShell, p.Surface, output, wlr::LayerOverlay, "annotation-probe");
        wlr::LayerSurfaceListen(p.Layer, &ProbeListener, &p);
        wlr::LayerSurfaceAnchor(p.Layer, wlr::AnchorTop | wlr::AnchorLeft);
        wlr::LayerSurfaceSize(p.Layer, 1, 1);
        wlr::LayerSurfaceExclusiveZone(p.Layer, -1);
        wl_surface_commit(p.Surface);
    }
    const QDeadlineTimer deadline(1000);
    while (!(probes[0].Configured && probes[1].Configured) && !deadline.hasExpired())
        if (!g->RoundTrip()) return true;
    if (!probes[0].Configured || !probes[1].Configured) return true;
    for (int i = 0; i < 2; ++i) {
        TProbe& p = probes[i];
        p.Buffer = std::make_unique<TShmBuffer>(g->Shm, 1, 1, 4, WL_SHM_FORMAT_ARGB8888);
        if (!p.Buffer->Buffer()) return true;
        const std::uint32_t colour = i == 0 ? Older : Newer;
        std::memcpy(p.Buffer->Data(), &colour, 4);
        wl_surface_attach(p.Surface, p.Buffer->Buffer(), 0, 0);
        wl_surface_damage(p.Surface, 0, 0, 1, 1);
        wl_surface_commit(p.Surface);
    }
    g->RoundTrip();
    QImage seen;
    QString why;
    if (!WaylandScreenCopy(screen, seen, why, 1000, QRect(0, 0, 1, 1)) || seen.isNull()) return true;
    // Seen is the newer one, or whatever is above both: the older one, or the overlay.
    return (seen.pixel(0, 0) & 0xFFFFFF) == (Newer & 0xFFFFFF);
}

} // namespace

bool LayerNewestOnTop(QScreen* screen) {
    static std::optional<bool> known;
    if (known) return *known;
    const TWaylandGlobals* g = WaylandGlobals();
    wl_output* output = QtWaylandOutput(screen);
    if (!g || !g->LayerShell || !g->Compositor || !g->Shm || !g->Screencopy || !output) return true;
    known = Probe(g, screen, output);
    return *known;
}
