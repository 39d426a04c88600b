// LayerSurface: one of our windows' wl_surface given the role of a surface on the compositor's
// overlay layer, which the compositor keeps above every window, full-screen ones included.
// Inside the platform layer; declared without Wayland headers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <QRect>
#include <QString>

struct wl_output;
struct wl_surface;
struct zwlr_layer_surface_v1;

class TLayerSurface {
public:
    // Keyboard focus the surface may take; on demand falls back to exclusive on compositors too old
    // to know it.
    enum class TKeyboard { None, OnDemand, Exclusive };

    // Gives surface the layer role on output and waits for the compositor's first configure, which
    // must come before the surface's first buffer. place is relative to the output, in logical
    // pixels; an empty one fills the whole output. Null, with why set, when the compositor offers no
    // layer shell or does not answer.
    static std::unique_ptr<TLayerSurface> Make(wl_surface* surface, wl_output* output, const QRect& place,
                                               TKeyboard keyboard, QString& why);
    ~TLayerSurface();
    TLayerSurface(const TLayerSurface&) = delete;
    TLayerSurface& operator=(const TLayerSurface&) = delete;

    // These change the surface with its next commit (Commit, or Qt's next frame).
    void Place(const QRect& place);
    void Keyboard(TKeyboard keyboard);
    void Commit();
    // Takes the keyboard focus now and keeps it on demand: a surface on demand gets the focus only
    // on a click, but keeps what it has. Committed.
    void KeyboardTake();
    // Takes the surface out of its layer and back in, each change committed: the compositor then
    // stacks it where it stacks a new surface (on top, or below the others).
    void Renew();

    wl_output* Output() const { return FOutput; }
    QRect Placed() const { return FPlace; }
    // The size the compositor gave in its last configure.
    QSize Size() const { return FSize; }

    // Called from Qt's event dispatch: the compositor gave another size; the compositor will show
    // the surface no more (its output went away).
    std::function<void(QSize)> OnResize;
    std::function<void()> OnClosed;

private:
    TLayerSurface() = default;
    static void Configure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t w,
                          std::uint32_t h);
    static void Closed(void* data, zwlr_layer_surface_v1* layer);

    wl_surface* FSurface = nullptr;
    wl_output* FOutput = nullptr;
    zwlr_layer_surface_v1* FLayer = nullptr;
    QRect FPlace;
    QSize FSize;
    bool FConfigured = false;
};
