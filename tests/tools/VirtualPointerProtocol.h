// The client side of the wlroots virtual-pointer protocol (version 1), written by hand: no Debian
// package ships its description, and the tool needs only a few of its requests. The tables must
// match the protocol's wire format exactly (request order gives the opcodes, signatures give the
// argument types), or the compositor drops the connection with a protocol error.
#pragma once

#include <cstdint>
#include <wayland-client.h>

extern const wl_interface VirtualPointerManagerInterface;
extern const wl_interface VirtualPointerInterface;

// Opaque proxies of the two interfaces.
struct TVirtualPointerManager;
struct TVirtualPointer;

// A new pointer device on seat (the compositor's default seat when null).
TVirtualPointer* VirtualPointerCreate(TVirtualPointerManager* AManager, wl_seat* ASeat);
void VirtualPointerManagerDestroy(TVirtualPointerManager* AManager);

// x and y range over 0..extent; the compositor maps that range onto its whole output layout.
void VirtualPointerMotionAbsolute(TVirtualPointer* APointer, uint32_t ATime, uint32_t AX, uint32_t AY,
                                  uint32_t AXExtent, uint32_t AYExtent);
// AButton is a Linux input code (BTN_LEFT ...), AState a wl_pointer button state.
void VirtualPointerButton(TVirtualPointer* APointer, uint32_t ATime, uint32_t AButton, uint32_t AState);
// One wheel step of the vertical axis: ASteps > 0 scrolls down (towards the user), < 0 up.
void VirtualPointerWheel(TVirtualPointer* APointer, uint32_t ATime, int32_t ASteps);
// Ends a group of events that belong together; the compositor acts on the group.
void VirtualPointerFrame(TVirtualPointer* APointer);
void VirtualPointerDestroy(TVirtualPointer* APointer);
