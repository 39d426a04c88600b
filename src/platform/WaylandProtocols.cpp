#include "WaylandProtocols.h"

// Signatures: a leading digit is the version a message came with; '?' allows null; n new object,
// o object, u uint, i int, s string. The type table holds, per argument, the interface of an object
// argument and null for the rest. xdg_popup (get_popup) is never sent by us and stays unnamed.

namespace {

// wl_message wants the tables writable, though nothing writes them.

const wl_interface* NoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

const wl_interface* LayerSurfaceGetTypes[] = {&zwlr_layer_surface_v1_interface, &wl_surface_interface,
                                              &wl_output_interface, nullptr, nullptr};
const wl_message LayerShellRequests[] = {
    {"get_layer_surface", "no?ous", LayerSurfaceGetTypes},
    {"destroy", "3", NoTypes},
};

const wl_message LayerSurfaceRequests[] = {
    {"set_size", "uu", NoTypes},
    {"set_anchor", "u", NoTypes},
    {"set_exclusive_zone", "i", NoTypes},
    {"set_margin", "iiii", NoTypes},
    {"set_keyboard_interactivity", "u", NoTypes},
    {"get_popup", "o", NoTypes},
    {"ack_configure", "u", NoTypes},
    {"destroy", "", NoTypes},
    {"set_layer", "2u", NoTypes},
};
const wl_message LayerSurfaceEvents[] = {
    {"configure", "uuu", NoTypes},
    {"closed", "", NoTypes},
};

const wl_interface* CaptureOutputTypes[] = {&zwlr_screencopy_frame_v1_interface, nullptr,
                                            &wl_output_interface};
const wl_interface* CaptureRegionTypes[] = {
    &zwlr_screencopy_frame_v1_interface, nullptr, &wl_output_interface, nullptr, nullptr, nullptr, nullptr};
const wl_message ScreencopyManagerRequests[] = {
    {"capture_output", "nio", CaptureOutputTypes},
    {"capture_output_region", "nioiiii", CaptureRegionTypes},
    {"destroy", "", NoTypes},
};

const wl_interface* BufferTypes[] = {&wl_buffer_interface};
const wl_message ScreencopyFrameRequests[] = {
    {"copy", "o", BufferTypes},
    {"destroy", "", NoTypes},
    {"copy_with_damage", "2o", BufferTypes},
};
const wl_message ScreencopyFrameEvents[] = {
    {"buffer", "uuuu", NoTypes},   {"flags", "u", NoTypes},      {"ready", "uuu", NoTypes},
    {"failed", "", NoTypes},       {"damage", "2uuuu", NoTypes}, {"linux_dmabuf", "3uuu", NoTypes},
    {"buffer_done", "3", NoTypes},
};

} // namespace

extern "C" {
const wl_interface zwlr_layer_shell_v1_interface = {"zwlr_layer_shell_v1", 4, 2,
                                                    LayerShellRequests,    0, nullptr};
const wl_interface zwlr_layer_surface_v1_interface = {"zwlr_layer_surface_v1", 4, 9,
                                                      LayerSurfaceRequests,    2, LayerSurfaceEvents};
const wl_interface zwlr_screencopy_manager_v1_interface = {"zwlr_screencopy_manager_v1", 3, 3,
                                                           ScreencopyManagerRequests,    0, nullptr};
const wl_interface zwlr_screencopy_frame_v1_interface = {
    "zwlr_screencopy_frame_v1", 3, 3, ScreencopyFrameRequests, 7, ScreencopyFrameEvents};
}
