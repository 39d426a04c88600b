#include "FakeInput.h"

#include "KeyCodes.h"
#include "X11Display.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <X11/Xlib.h>

namespace {

// A connection of its own, so that faked events never wait in the application's output buffer.
Display* FakeDisplay() {
    static X11DisplayPtr display = [] {
        X11DisplayPtr d = X11OpenOwnConnection();
        int event = 0, error = 0, major = 0, minor = 0;
        if (d && !XTestQueryExtension(d.get(), &event, &error, &major, &minor)) d.reset();
        return d;
    }();
    return display.get();
}

bool Sent(Display* d, int status) {
    XSync(d, False);
    return status != 0;
}

} // namespace

bool FakeKey(int Key, bool Down) {
    Display* d = QtX11Display() ? FakeDisplay() : nullptr;
    if (!d) return false;
    const unsigned long keysym = KeysymFromKey(Key);
    KeyCode code = keysym ? XKeysymToKeycode(d, keysym) : 0;
    // Most European layouts put AltGr where the right Alt is.
    if (code == 0 && Key == vk::RMenu) code = XKeysymToKeycode(d, XK_ISO_Level3_Shift);
    if (code == 0) return false;
    return Sent(d, XTestFakeKeyEvent(d, code, Down ? True : False, CurrentTime));
}

bool FakeKeycode(unsigned Keycode, bool Down) {
    Display* d = QtX11Display() ? FakeDisplay() : nullptr;
    if (!d || Keycode < 8 || Keycode > 255) return false;
    return Sent(d, XTestFakeKeyEvent(d, Keycode, Down ? True : False, CurrentTime));
}

bool FakeButton(int Button, bool Down) {
    Display* d = QtX11Display() ? FakeDisplay() : nullptr;
    if (!d) return false;
    return Sent(d, XTestFakeButtonEvent(d, static_cast<unsigned>(Button), Down ? True : False, CurrentTime));
}

bool FakeMotion(int X, int Y) {
    Display* d = QtX11Display() ? FakeDisplay() : nullptr;
    if (!d) return false;
    // Screen -1: the screen the pointer is on.
    return Sent(d, XTestFakeMotionEvent(d, -1, X, Y, CurrentTime));
}
