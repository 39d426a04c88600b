#include "VirtualPointerProtocol.h"

namespace {

// Request opcodes, in the protocol's order.
enum : uint32_t {
    MotionOp,
    MotionAbsoluteOp,
    ButtonOp,
    AxisOp,
    FrameOp,
    AxisSourceOp,
    AxisStopOp,
    AxisDiscreteOp,
    PointerDestroyOp
};
enum : uint32_t { CreatePointerOp, ManagerDestroyOp };

// Argument interfaces: one slot per argument of a signature, null for plain values.
const wl_interface* NoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_interface* CreateTypes[] = {&wl_seat_interface, &VirtualPointerInterface};

const wl_message PointerRequests[] = {
    {"motion", "uff", NoTypes},   {"motion_absolute", "uuuuu", NoTypes},
    {"button", "uuu", NoTypes},   {"axis", "uuf", NoTypes},
    {"frame", "", NoTypes},       {"axis_source", "u", NoTypes},
    {"axis_stop", "uu", NoTypes}, {"axis_discrete", "uufi", NoTypes},
    {"destroy", "", NoTypes},
};

const wl_message ManagerRequests[] = {
    {"create_virtual_pointer", "?on", CreateTypes},
    {"destroy", "", NoTypes},
};

wl_proxy* Proxy(TVirtualPointer* APointer) {
    return reinterpret_cast<wl_proxy*>(APointer);
}

} // namespace

const wl_interface VirtualPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9, PointerRequests, 0, nullptr};
const wl_interface VirtualPointerManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, ManagerRequests, 0, nullptr};

TVirtualPointer* VirtualPointerCreate(TVirtualPointerManager* AManager, wl_seat* ASeat) {
    auto* manager = reinterpret_cast<wl_proxy*>(AManager);
    return reinterpret_cast<TVirtualPointer*>(
        wl_proxy_marshal_flags(manager, CreatePointerOp, &VirtualPointerInterface,
                               wl_proxy_get_version(manager), 0, ASeat, nullptr));
}

void VirtualPointerManagerDestroy(TVirtualPointerManager* AManager) {
    auto* manager = reinterpret_cast<wl_proxy*>(AManager);
    wl_proxy_marshal_flags(manager, ManagerDestroyOp, nullptr, wl_proxy_get_version(manager),
                           WL_MARSHAL_FLAG_DESTROY);
}

void VirtualPointerMotionAbsolute(TVirtualPointer* APointer, uint32_t ATime, uint32_t AX, uint32_t AY,
                                  uint32_t AXExtent, uint32_t AYExtent) {
    wl_proxy_marshal_flags(Proxy(APointer), MotionAbsoluteOp, nullptr, wl_proxy_get_version(Proxy(APointer)),
                           0, ATime, AX, AY, AXExtent, AYExtent);
}

void VirtualPointerButton(TVirtualPointer* APointer, uint32_t ATime, uint32_t AButton, uint32_t AState) {
    wl_proxy_marshal_flags(Proxy(APointer), ButtonOp, nullptr, wl_proxy_get_version(Proxy(APointer)), 0,
                           ATime, AButton, AState);
}

void VirtualPointerWheel(TVirtualPointer* APointer, uint32_t ATime, int32_t ASteps) {
    const uint32_t version = wl_proxy_get_version(Proxy(APointer));
    wl_proxy_marshal_flags(Proxy(APointer), AxisSourceOp, nullptr, version, 0,
                           static_cast<uint32_t>(WL_POINTER_AXIS_SOURCE_WHEEL));
    // Fifteen units a step, what a wheel mouse reports on most compositors.
    wl_proxy_marshal_flags(Proxy(APointer), AxisDiscreteOp, nullptr, version, 0, ATime,
                           static_cast<uint32_t>(WL_POINTER_AXIS_VERTICAL_SCROLL),
                           wl_fixed_from_int(15 * ASteps), ASteps);
}

void VirtualPointerFrame(TVirtualPointer* APointer) {
    wl_proxy_marshal_flags(Proxy(APointer), FrameOp, nullptr, wl_proxy_get_version(Proxy(APointer)), 0);
}

void VirtualPointerDestroy(TVirtualPointer* APointer) {
    wl_proxy_marshal_flags(Proxy(APointer), PointerDestroyOp, nullptr, wl_proxy_get_version(Proxy(APointer)),
                           WL_MARSHAL_FLAG_DESTROY);
}
