#include "KeymapX11.h"

#include "KeyCodes.h"
#include "X11Display.h"

#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

void KeycodeTableRead(_XDisplay* d, TKeycodeTable& table) {
    table.fill(0);
    if (!d) return;
    // A map of our own, fetched now: Xlib's cached one can lag a layout switch.
    XkbDescPtr xkb = XkbGetMap(d, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!xkb) return;
    XkbStateRec state{};
    const int group = XkbGetState(d, XkbUseCoreKbd, &state) == Success ? state.group : 0;
    std::vector<unsigned long> syms;
    for (int kc = xkb->min_key_code; kc <= xkb->max_key_code && kc < static_cast<int>(table.size()); ++kc) {
        const int groups = XkbKeyNumGroups(xkb, kc);
        if (groups <= 0) continue;
        // A key with fewer groups than the active one wraps, as the server does by default.
        const int g = group % groups;
        const int width = XkbKeyGroupWidth(xkb, kc, g);
        syms.assign(static_cast<size_t>(width), 0);
        for (int level = 0; level < width; ++level)
            syms[static_cast<size_t>(level)] = XkbKeySymEntry(xkb, kc, level, g);
        table[static_cast<size_t>(kc)] = static_cast<std::uint8_t>(KeyFromLevels(syms.data(), width));
    }
    XkbFreeKeyboard(xkb, 0, True);
}

int KeyFromKeycode(unsigned keycode) {
    if (keycode == 0 || keycode > 255) return 0;
    Display* d = QtX11Display();
    if (!d) return 0;
    // Key events of the window are rare: reading the layout each time keeps up with every switch.
    TKeycodeTable table;
    KeycodeTableRead(d, table);
    return table[keycode];
}
