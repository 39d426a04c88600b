// The X11 backend of the global input state: XInput2 raw key and button events of every device,
// selected on the root window over a connection of our own. Raw events are copies sent to us
// besides the normal delivery, so nothing is grabbed or swallowed, and they arrive whichever window
// has the focus, even while another client holds a grab.
#include "GlobalInputBackend.h"
#include "KeyCodes.h"
#include "KeymapX11.h"
#include "X11Display.h"

#include <array>
#include <cstdint>
#include <memory>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <X11/extensions/XInput2.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

class TX11InputBackend final : public TInputBackend {
public:
    TX11InputBackend(QObject* parent, X11DisplayPtr display, int opcode, int xkbEvent)
        : TInputBackend(parent), FDisplay(std::move(display)), FOpcode(opcode), FXkbEvent(xkbEvent) {
        KeymapRead();
        FNotifier =
            std::make_unique<QSocketNotifier>(ConnectionNumber(FDisplay.get()), QSocketNotifier::Read);
        connect(FNotifier.get(), &QSocketNotifier::activated, this, &TX11InputBackend::Drain);
        // Events Xlib already read while we set up wait in its queue, where no notifier sees them.
        QTimer::singleShot(0, this, &TX11InputBackend::Drain);
    }
    bool IsGlobal() const override { return true; }

private:
    // Keycode -> program key, read at start and after every change of the layout or its group:
    // the event path does a table look-up and nothing more.
    void KeymapRead() { KeycodeTableRead(FDisplay.get(), FKeyOfKeycode); }

    void Drain() {
        Display* d = FDisplay.get();
        while (XPending(d) > 0) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == MappingNotify) {
                XRefreshKeyboardMapping(&ev.xmapping);
                KeymapRead();
                continue;
            }
            if (FXkbEvent != 0 && ev.type == FXkbEvent) {
                // A new keymap (setxkbmap), a changed one, or another group of a layout with several.
                KeymapRead();
                continue;
            }
            if (ev.xcookie.type != GenericEvent || ev.xcookie.extension != FOpcode) continue;
            if (!XGetEventData(d, &ev.xcookie)) continue;
            const auto* raw = static_cast<const XIRawEvent*>(ev.xcookie.data);
            switch (ev.xcookie.evtype) {
            case XI_RawKeyPress:
            case XI_RawKeyRelease:
                if (raw->detail >= 0 && raw->detail < 256)
                    InputKeySet(FKeyOfKeycode[static_cast<size_t>(raw->detail)],
                                ev.xcookie.evtype == XI_RawKeyPress);
                break;
            case XI_RawButtonPress:
            case XI_RawButtonRelease: {
                // X numbers the buttons left 1, middle 2, right 3; 4 and up are wheel steps.
                const int bit = raw->detail == 1 ? 1 : raw->detail == 3 ? 2 : raw->detail == 2 ? 4 : 0;
                InputButtonSet(bit, ev.xcookie.evtype == XI_RawButtonPress);
                break;
            }
            default:
                break;
            }
            XFreeEventData(d, &ev.xcookie);
        }
    }

    X11DisplayPtr FDisplay;
    // Declared after the connection so that it stops watching the socket before the socket closes.
    std::unique_ptr<QSocketNotifier> FNotifier;
    int FOpcode;
    int FXkbEvent; // the XKB event type, 0 without XKB
    TKeycodeTable FKeyOfKeycode{};
};

} // namespace

TInputBackend* MakeX11InputBackend(QString& why) {
    X11DisplayPtr display = X11OpenOwnConnection();
    if (!display) {
        why = QStringLiteral("cannot open a second connection to the X server");
        return nullptr;
    }
    Display* d = display.get();
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(d, "XInputExtension", &opcode, &event, &error)) {
        why = QStringLiteral("the X server has no XInput extension");
        return nullptr;
    }
    int major = 2, minor = 2;
    if (XIQueryVersion(d, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2)) {
        why = QStringLiteral("the X server's XInput is %1.%2, raw events need 2.2").arg(major).arg(minor);
        return nullptr;
    }
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    XISetMask(bits.data(), XI_RawKeyPress);
    XISetMask(bits.data(), XI_RawKeyRelease);
    XISetMask(bits.data(), XI_RawButtonPress);
    XISetMask(bits.data(), XI_RawButtonRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    XISelectEvents(d, DefaultRootWindow(d), &mask, 1);
    // The keys follow the layout: a new keymap, a changed one, or a switch to another group.
    int xkbEvent = 0, xkbOpcode = 0, xkbError = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (XkbQueryExtension(d, &xkbOpcode, &xkbEvent, &xkbError, &xkbMajor, &xkbMinor)) {
        const unsigned long events = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
        XkbSelectEvents(d, XkbUseCoreKbd, events | XkbStateNotifyMask, events);
        XkbSelectEventDetails(d, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask, XkbGroupStateMask);
    } else {
        xkbEvent = 0;
    }
    // From here on every key and button reaches us, whoever sends it next.
    XSync(d, False);
    return new TX11InputBackend(QCoreApplication::instance(), std::move(display), opcode, xkbEvent);
}
