#include "OverlayStacking.h"

#include "WaylandGlobals.h"
#include "X11Display.h"

#include <algorithm>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <utility>

#include <X11/Xlib.h>

namespace {

// The child of the root that holds w: w itself without a window manager or when it is
// override-redirect, the manager's frame around it otherwise. 0 when w is gone.
Window RootChild(Display* d, Window w, Window root) {
    for (;;) {
        Window r = 0, parent = 0;
        Window* kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d, w, &r, &parent, &kids, &n)) return 0;
        if (kids) XFree(kids);
        if (parent == root || parent == 0) return w;
        w = parent;
    }
}

struct TOurWindow {
    Window client = 0;
    Window top = 0;      // its root child
    bool direct = false; // override-redirect: we stack it, no window manager does
    long index = -1;     // place in the root's stacking order, bottom first
};

bool Viewable(Display* d, Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// The root's children, bottom first.
std::vector<Window> StackingOrder(Display* d, Window root) {
    Window r = 0, parent = 0;
    Window* kids = nullptr;
    unsigned n = 0;
    std::vector<Window> order;
    if (XQueryTree(d, root, &r, &parent, &kids, &n) && kids) {
        order.assign(kids, kids + n);
        XFree(kids);
    }
    return order;
}

long IndexOf(const std::vector<Window>& order, Window w) {
    const auto it = std::find(order.begin(), order.end(), w);
    return it == order.end() ? -1 : static_cast<long>(it - order.begin());
}

std::vector<TOurWindow> OurWindows(Display* d, Window root, const std::vector<QWidget*>& ours,
                                   const std::vector<Window>& order) {
    std::vector<TOurWindow> result;
    for (QWidget* w : ours) {
        if (!w || !w->isVisible() || !w->testAttribute(Qt::WA_WState_Created)) continue;
        TOurWindow o;
        o.client = static_cast<Window>(w->winId());
        o.top = RootChild(d, o.client, root);
        if (!o.top) continue;
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, o.top, &a) || a.map_state != IsViewable) continue;
        o.direct = a.override_redirect;
        o.index = IndexOf(order, o.top);
        if (o.index >= 0) result.push_back(o);
    }
    std::sort(result.begin(), result.end(),
              [](const TOurWindow& a, const TOurWindow& b) { return a.index < b.index; });
    return result;
}

bool IsOurs(const std::vector<TOurWindow>& ours, Window w) {
    return std::any_of(ours.begin(), ours.end(), [w](const TOurWindow& o) { return o.top == w; });
}

// Whether the stacking is as StackOverlay wants it: the managed ones of ours directly above self
// (nothing else shown between), the direct ones above self, nothing else shown above self or,
// with managed ones, above self but below the lowest of them.
bool StackingGood(Display* d, const std::vector<Window>& order, long self,
                  const std::vector<TOurWindow>& ours) {
    long lowestManaged = static_cast<long>(order.size());
    for (const TOurWindow& o : ours) {
        if (o.index < self) return false;
        if (!o.direct) lowestManaged = std::min(lowestManaged, o.index);
    }
    for (long i = self + 1; i < lowestManaged; ++i)
        if (!IsOurs(ours, order[static_cast<size_t>(i)]) && Viewable(d, order[static_cast<size_t>(i)]))
            return false;
    return true;
}

Window FocusedForeign = 0;

bool IsOurClient(Display* d, Window w, const std::vector<QWidget*>& ours) {
    const Window root = DefaultRootWindow(d);
    for (QWidget* o : ours) {
        if (!o || !o->testAttribute(Qt::WA_WState_Created)) continue;
        const auto xid = static_cast<Window>(o->winId());
        // The focus may sit on a window inside ours.
        for (Window v = w; v && v != root;) {
            if (v == xid) return true;
            Window r = 0, parent = 0;
            Window* kids = nullptr;
            unsigned n = 0;
            if (!XQueryTree(d, v, &r, &parent, &kids, &n)) break;
            if (kids) XFree(kids);
            v = parent;
        }
    }
    return false;
}

// Reads root events on a connection of its own.
class TStackWatch : public QObject {
public:
    TStackWatch(X11DisplayPtr ADisplay, std::function<void()> AOnChange)
        : FDisplay(std::move(ADisplay)), FOnChange(std::move(AOnChange)),
          FNotifier(ConnectionNumber(FDisplay.get()), QSocketNotifier::Read) {
        XSelectInput(FDisplay.get(), DefaultRootWindow(FDisplay.get()), SubstructureNotifyMask);
        XFlush(FDisplay.get());
        // Restacks come in bursts (a window manager moves several frames at once): one check a
        // burst, and never more often than this, so two programs that both want to be on top do
        // not spin.
        FDelay.setSingleShot(true);
        FDelay.setInterval(15);
        QObject::connect(&FDelay, &QTimer::timeout, this, [this] { FOnChange(); });
        QObject::connect(&FNotifier, &QSocketNotifier::activated, this, [this] { Drain(); });
    }

private:
    void Drain() {
        Display* d = FDisplay.get();
        bool changed = false;
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            changed =
                changed || e.type == ConfigureNotify || e.type == MapNotify || e.type == CirculateNotify;
        }
        if (changed && !FDelay.isActive()) FDelay.start();
    }

    X11DisplayPtr FDisplay;
    std::function<void()> FOnChange;
    QSocketNotifier FNotifier;
    QTimer FDelay;
};

} // namespace

bool StackOverlay(QWidget* window, const std::vector<QWidget*>& ours) {
    Display* d = QtX11Display();
    if (!d || !window || !window->isVisible()) return false;
    const Window root = DefaultRootWindow(d);
    const Window self = RootChild(d, static_cast<Window>(window->winId()), root);
    std::vector<Window> order = StackingOrder(d, root);
    long selfIndex = IndexOf(order, self);
    if (selfIndex < 0) return false;
    std::vector<TOurWindow> others = OurWindows(d, root, ours, order);
    if (StackingGood(d, order, selfIndex, others)) return false;

    // Managed windows of ours go where the window manager lets them; asking it to raise them is
    // all we can do (without a manager the request is carried out at once).
    bool managed = false;
    for (const TOurWindow& o : others)
        if (!o.direct) {
            XRaiseWindow(d, o.client);
            managed = true;
        }
    if (managed) {
        XSync(d, False);
        order = StackingOrder(d, root);
        others = OurWindows(d, root, ours, order);
    }
    const auto lowest =
        std::find_if(others.begin(), others.end(), [](const TOurWindow& o) { return !o.direct; });
    if (lowest != others.end()) {
        XWindowChanges changes{};
        changes.sibling = lowest->top;
        changes.stack_mode = Below;
        XConfigureWindow(d, self, CWSibling | CWStackMode, &changes);
    } else {
        XRaiseWindow(d, self);
    }
    for (const TOurWindow& o : others)
        if (o.direct) XRaiseWindow(d, o.top);
    XFlush(d);
    return true;
}

std::unique_ptr<QObject> StackWatchStart(std::function<void()> onChange) {
    if (!QtX11Display()) return nullptr;
    X11DisplayPtr own = X11OpenOwnConnection();
    if (!own) return nullptr;
    return std::make_unique<TStackWatch>(std::move(own), std::move(onChange));
}

void FocusFollow(const std::vector<QWidget*>& ours) {
    Display* d = QtX11Display();
    if (!d) return;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // 0 is None and 1 PointerRoot: no window to give the focus back to.
    if (focus > PointerRoot && focus != DefaultRootWindow(d) && !IsOurClient(d, focus, ours))
        FocusedForeign = focus;
}

void FocusTake(QWidget* window, const std::vector<QWidget*>& ours) {
    // On Wayland a client cannot take the focus; a layer surface on demand gets it with the click.
    if (!window || QtWaylandDisplay()) return;
    FocusFollow(ours);
    window->activateWindow();
}

bool FocusGiveBack(const std::vector<QWidget*>& ours) {
    Display* d = QtX11Display();
    if (!d || !FocusedForeign) return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    if (focus > PointerRoot && focus != DefaultRootWindow(d) && !IsOurClient(d, focus, ours)) return false;
    const Window target = std::exchange(FocusedForeign, 0);
    if (!Viewable(d, target)) return false;
    XSetInputFocus(d, target, RevertToPointerRoot, CurrentTime);
    XFlush(d);
    return true;
}
