// WaylandProtocols: the client side of the two wlroots protocols the overlay needs, written by hand
// because no system package ships them: wlr-layer-shell (surfaces on the compositor's layers, above
// all windows) and wlr-screencopy (a copy of an output's pixels). The tables and the inline
// requests below are what a protocol code generator would make; opcodes and signatures must match
// the protocols exactly, or the compositor ends the connection with a protocol error.
// Included by the platform layer's .cpp files only.
#pragma once

#include <cstdint>
#include <wayland-client.h>

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zwlr_screencopy_manager_v1;
struct zwlr_screencopy_frame_v1;

extern "C" {
extern const wl_interface zwlr_layer_shell_v1_interface;
extern const wl_interface zwlr_layer_surface_v1_interface;
extern const wl_interface zwlr_screencopy_manager_v1_interface;
extern const wl_interface zwlr_screencopy_frame_v1_interface;
}

namespace wlr {

// ---- layer shell (requests of zwlr_layer_shell_v1: get_layer_surface 0, destroy 1 since 3)

enum : std::uint32_t { LayerBackground = 0, LayerBottom = 1, LayerTop = 2, LayerOverlay = 3 };
enum : std::uint32_t { AnchorTop = 1, AnchorBottom = 2, AnchorLeft = 4, AnchorRight = 8 };
enum : std::uint32_t { AnchorAll = AnchorTop | AnchorBottom | AnchorLeft | AnchorRight };
// On demand came with version 4; older compositors know only none and exclusive.
enum : std::uint32_t { KeyboardNone = 0, KeyboardExclusive = 1, KeyboardOnDemand = 2 };

inline zwlr_layer_surface_v1* LayerSurfaceGet(zwlr_layer_shell_v1* shell, wl_surface* surface,
                                              wl_output* output, std::uint32_t layer, const char* nameSpace) {
    auto* proxy = reinterpret_cast<wl_proxy*>(shell);
    return reinterpret_cast<zwlr_layer_surface_v1*>(
        wl_proxy_marshal_flags(proxy, 0, &zwlr_layer_surface_v1_interface, wl_proxy_get_version(proxy), 0,
                               nullptr, surface, output, layer, nameSpace));
}

// The shell's destroy request exists from version 3 on; below it only the proxy goes.
inline void LayerShellDestroy(zwlr_layer_shell_v1* shell) {
    auto* proxy = reinterpret_cast<wl_proxy*>(shell);
    if (wl_proxy_get_version(proxy) >= 3)
        wl_proxy_marshal_flags(proxy, 1, nullptr, wl_proxy_get_version(proxy), WL_MARSHAL_FLAG_DESTROY);
    else
        wl_proxy_destroy(proxy);
}

// ---- layer surface (requests: set_size 0, set_anchor 1, set_exclusive_zone 2, set_margin 3,
// set_keyboard_interactivity 4, get_popup 5, ack_configure 6, destroy 7, set_layer 8 since 2;
// events: configure 0, closed 1)

struct LayerSurfaceListener {
    void (*configure)(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial, std::uint32_t width,
                      std::uint32_t height);
    void (*closed)(void* data, zwlr_layer_surface_v1* surface);
};

inline int LayerSurfaceListen(zwlr_layer_surface_v1* surface, const LayerSurfaceListener* listener,
                              void* data) {
    return wl_proxy_add_listener(
        reinterpret_cast<wl_proxy*>(surface),
        reinterpret_cast<void (**)(void)>(const_cast<LayerSurfaceListener*>(listener)), data);
}

template <typename... Args>
inline void LayerSurfaceRequest(zwlr_layer_surface_v1* surface, std::uint32_t opcode, Args... args) {
    auto* proxy = reinterpret_cast<wl_proxy*>(surface);
    wl_proxy_marshal_flags(proxy, opcode, nullptr, wl_proxy_get_version(proxy), 0, args...);
}

inline void LayerSurfaceSize(zwlr_layer_surface_v1* s, std::uint32_t w, std::uint32_t h) {
    LayerSurfaceRequest(s, 0, w, h);
}
inline void LayerSurfaceAnchor(zwlr_layer_surface_v1* s, std::uint32_t anchor) {
    LayerSurfaceRequest(s, 1, anchor);
}
inline void LayerSurfaceExclusiveZone(zwlr_layer_surface_v1* s, std::int32_t zone) {
    LayerSurfaceRequest(s, 2, zone);
}
inline void LayerSurfaceMargin(zwlr_layer_surface_v1* s, std::int32_t top, std::int32_t right,
                               std::int32_t bottom, std::int32_t left) {
    LayerSurfaceRequest(s, 3, top, right, bottom, left);
}
inline void LayerSurfaceKeyboard(zwlr_layer_surface_v1* s, std::uint32_t interactivity) {
    LayerSurfaceRequest(s, 4, interactivity);
}
inline void LayerSurfaceAckConfigure(zwlr_layer_surface_v1* s, std::uint32_t serial) {
    LayerSurfaceRequest(s, 6, serial);
}
inline void LayerSurfaceLayer(zwlr_layer_surface_v1* s, std::uint32_t layer) {
    LayerSurfaceRequest(s, 8, layer);
}
inline void LayerSurfaceDestroy(zwlr_layer_surface_v1* s) {
    auto* proxy = reinterpret_cast<wl_proxy*>(s);
    wl_proxy_marshal_flags(proxy, 7, nullptr, wl_proxy_get_version(proxy), WL_MARSHAL_FLAG_DESTROY);
}

// ---- screencopy manager (requests: capture_output 0, capture_output_region 1, destroy 2)

inline zwlr_screencopy_frame_v1* ScreencopyCaptureOutput(zwlr_screencopy_manager_v1* manager,
                                                         std::int32_t cursor, wl_output* output) {
    auto* proxy = reinterpret_cast<wl_proxy*>(manager);
    return reinterpret_cast<zwlr_screencopy_frame_v1*>(
        wl_proxy_marshal_flags(proxy, 0, &zwlr_screencopy_frame_v1_interface, wl_proxy_get_version(proxy), 0,
                               nullptr, cursor, output));
}
inline zwlr_screencopy_frame_v1* ScreencopyCaptureRegion(zwlr_screencopy_manager_v1* manager,
                                                         std::int32_t cursor, wl_output* output,
                                                         std::int32_t x, std::int32_t y, std::int32_t w,
                                                         std::int32_t h) {
    auto* proxy = reinterpret_cast<wl_proxy*>(manager);
    return reinterpret_cast<zwlr_screencopy_frame_v1*>(
        wl_proxy_marshal_flags(proxy, 1, &zwlr_screencopy_frame_v1_interface, wl_proxy_get_version(proxy), 0,
                               nullptr, cursor, output, x, y, w, h));
}
inline void ScreencopyManagerDestroy(zwlr_screencopy_manager_v1* manager) {
    auto* proxy = reinterpret_cast<wl_proxy*>(manager);
    wl_proxy_marshal_flags(proxy, 2, nullptr, wl_proxy_get_version(proxy), WL_MARSHAL_FLAG_DESTROY);
}

// ---- screencopy frame (requests: copy 0, destroy 1, copy_with_damage 2 since 2; events:
// buffer 0, flags 1, ready 2, failed 3, damage 4 since 2, linux_dmabuf 5 and buffer_done 6 since 3)

enum : std::uint32_t { FrameYInvert = 1 };

struct ScreencopyFrameListener {
    void (*buffer)(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format, std::uint32_t width,
                   std::uint32_t height, std::uint32_t stride);
    void (*flags)(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t flags);
    void (*ready)(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t secHi, std::uint32_t secLo,
                  std::uint32_t nsec);
    void (*failed)(void* data, zwlr_screencopy_frame_v1* frame);
    void (*damage)(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t x, std::uint32_t y,
                   std::uint32_t width, std::uint32_t height);
    void (*linuxDmabuf)(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format,
                        std::uint32_t width, std::uint32_t height);
    void (*bufferDone)(void* data, zwlr_screencopy_frame_v1* frame);
};

inline int ScreencopyFrameListen(zwlr_screencopy_frame_v1* frame, const ScreencopyFrameListener* listener,
                                 void* data) {
    return wl_proxy_add_listener(
        reinterpret_cast<wl_proxy*>(frame),
        reinterpret_cast<void (**)(void)>(const_cast<ScreencopyFrameListener*>(listener)), data);
}
inline void ScreencopyFrameCopy(zwlr_screencopy_frame_v1* frame, wl_buffer* buffer) {
    auto* proxy = reinterpret_cast<wl_proxy*>(frame);
    wl_proxy_marshal_flags(proxy, 0, nullptr, wl_proxy_get_version(proxy), 0, buffer);
}
inline void ScreencopyFrameDestroy(zwlr_screencopy_frame_v1* frame) {
    auto* proxy = reinterpret_cast<wl_proxy*>(frame);
    wl_proxy_marshal_flags(proxy, 1, nullptr, wl_proxy_get_version(proxy), WL_MARSHAL_FLAG_DESTROY);
}

} // namespace wlr
