#include "WaylandWindows.h"

#include "LayerOrder.h"
#include "LayerSurface.h"
#include "WaylandGlobals.h"
#include "WindowSystem.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <QDialog>
#include <QGuiApplication>
#include <qpa/qplatformwindow.h>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <set>
#include <vector>

namespace {

// Hears a platform window of Qt's wayland platform make and destroy its wl_surface.
class TSurfaceWatch : public QObject {
    Q_OBJECT
public:
    TSurfaceWatch(QObject* platformWindow, std::function<void()> created, std::function<void()> destroyed)
        : QObject(platformWindow), FCreated(std::move(created)), FDestroyed(std::move(destroyed)) {
        if (!connect(platformWindow, SIGNAL(wlSurfaceCreated()), this, SLOT(Created())) ||
            !connect(platformWindow, SIGNAL(wlSurfaceDestroyed()), this, SLOT(Destroyed())))
            std::fprintf(stderr, "Halvine3_Dsk: this Qt does not tell when a window's surface is made: "
                                 "a window shown again may stay below others\n");
    }

private slots:
    void Created() { FCreated(); }
    void Destroyed() { FDestroyed(); }

private:
    std::function<void()> FCreated;
    std::function<void()> FDestroyed;
};

// Watches every event of the application for our top-level widgets being shown, moved, resized and
// hidden, and keeps a layer surface under each shown one.
//
// Qt's wayland platform makes a window's wl_surface when the window is created, destroys it when
// the window hides and makes a new one inside the next show, and attaches the first buffer when it
// paints on the expose event that the show queues. A layer surface must be made before that first
// buffer: the first time when Qt says the window is visible, later when Qt's platform window says
// it made the new surface. The Show event, before either, sets the flag that keeps Qt from giving
// the surface a role of its own. Remaking the platform window on a show instead would hide the
// widget being shown.
class TLayerWindows : public QObject {
public:
    explicit TLayerWindows(QWidget* overlay) : QObject(qApp), FOverlay(overlay) {}

    ~TLayerWindows() override {
        // Still here only when a window outlived the application, and with it Qt's connection:
        // nothing can be said to the compositor any more.
        for (auto& [widget, layer] : FLayers)
            (void)layer.Layer.release();
    }

    bool LayerShell() const { return FLayerShell; }
    void OverlaySet(QWidget* overlay) { FOverlay = overlay; }

    void OverlayKeyboard(QWidget* overlay, bool wanted) {
        if (overlay != FOverlay) return;
        FOverlayKeyboard = wanted;
        if (TLayerSurface* layer = Layer(overlay)) {
            // Drawing starts from a key the compositor bound, or from our toolbar: either way the
            // keys should reach the overlay at once, not after a click.
            if (wanted) {
                layer->KeyboardTake();
            } else {
                layer->Keyboard(KeyboardOf(overlay));
                layer->Commit();
            }
        }
    }

    void OffScreen(const std::vector<QWidget*>& windows, bool off) {
        bool changed = false;
        for (QWidget* w : windows) {
            auto it = FLayers.find(w);
            // One hidden meanwhile remembers it too, for the case it is shown again before the end.
            if (it == FLayers.end() || it->second.OffScreen == off) continue;
            it->second.OffScreen = off;
            if (!it->second.Layer) continue;
            it->second.Layer->Place(PlaceOf(w));
            it->second.Layer->Commit();
            changed = true;
        }
        if (const TWaylandGlobals* g = WaylandGlobals(); g && changed) g->RoundTrip();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) WidgetEvent(w, event->type());
            break;
        case QEvent::PlatformSurface:
            // The platform window goes, and its surface with it: the layer surface first.
            if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
                if (auto* window = qobject_cast<QWindow*>(watched))
                    for (auto& [w, layer] : FLayers)
                        if (w->windowHandle() == window) layer.Layer.reset();
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct TWindowLayer {
        std::unique_ptr<TLayerSurface> Layer;
        bool OffScreen = false;
    };

    TLayerSurface* Layer(QWidget* w) {
        auto it = FLayers.find(w);
        return it == FLayers.end() ? nullptr : it->second.Layer.get();
    }

    void WidgetEvent(QWidget* w, QEvent::Type type) {
        if (w->windowType() == Qt::Desktop) return;
        if (type == QEvent::Show) return Shown(w);
        if (type == QEvent::Hide) {
            if (auto it = FLayers.find(w); it != FLayers.end()) it->second.Layer.reset();
            // The compositor gives the focus a closed modal dialog had to the last window of another
            // program; while drawing, the overlay takes it back.
            if (w != FOverlay && w->isModal() && FOverlayKeyboard)
                QTimer::singleShot(0, this, [this] {
                    if (TLayerSurface* overlay = Layer(FOverlay)) overlay->KeyboardTake();
                });
            return;
        }
        TLayerSurface* layer = Layer(w);
        if (!layer || !w->isVisible()) return;
        if (w == FOverlay) {
            // The overlay fills its output; moved onto another output it must be made there.
            if (type == QEvent::Move && QtWaylandOutput(ScreenOf(w)) != layer->Output()) RemakeLater(w);
            return;
        }
        if (QtWaylandOutput(ScreenOf(w)) != layer->Output()) return RemakeLater(w);
        const QRect place = PlaceOf(w);
        if (place != layer->Placed()) {
            layer->Place(place);
            layer->Commit();
        }
    }

    // The screen the middle of the widget's geometry lies on: Qt's own idea of a window's screen
    // follows the compositor, which never moves a layer surface.
    static QScreen* ScreenOf(QWidget* w) {
        QScreen* s = QGuiApplication::screenAt(w->geometry().center());
        if (!s && w->windowHandle()) s = w->windowHandle()->screen();
        return s ? s : QGuiApplication::primaryScreen();
    }

    QRect PlaceOf(QWidget* w) {
        auto it = FLayers.find(w);
        const bool off = it != FLayers.end() && it->second.OffScreen;
        if (w == FOverlay && !off) return {};
        const QScreen* s = ScreenOf(w);
        QRect place = w->geometry().translated(-(s ? s->geometry().topLeft() : QPoint()));
        // Left of the output by its own width and some: the compositor draws each output's layers
        // inside that output only.
        if (off) place.moveLeft(-w->width() - 64 - (s ? s->geometry().width() : 0));
        return place;
    }

    TLayerSurface::TKeyboard KeyboardOf(QWidget* w) const {
        using K = TLayerSurface::TKeyboard;
        if (w == FOverlay) return FOverlayKeyboard ? K::OnDemand : K::None;
        // A modal dialog takes the keys at once, so typing goes there without a click first.
        if (w->isModal()) return K::Exclusive;
        if (w->windowType() == Qt::ToolTip || w->windowType() == Qt::SplashScreen) return K::None;
        return K::OnDemand;
    }

    void Shown(QWidget* w) {
        QWindow* window = w->windowHandle();
        if (!window) return;
        if (!FLayerShell) {
            if (w == FOverlay) FallbackShow(w);
            return;
        }
        // Without the hint Qt gives the surface a toplevel role of its own when it shows it. The
        // widget keeps its flags too, or it hands the old ones to its window again; set quietly,
        // since setting them the ordinary way would hide the widget being shown.
        if (!(w->windowFlags() & Qt::BypassWindowManagerHint))
            w->overrideWindowFlags(w->windowFlags() | Qt::BypassWindowManagerHint);
        if (!(window->flags() & Qt::BypassWindowManagerHint))
            window->setFlags(window->flags() | Qt::BypassWindowManagerHint);
        if (!FWindows.count(window)) {
            FWindows.insert(window);
            // The first surface is there from the window's creation on, and Qt attaches the first
            // buffer only when it paints, on an expose event that waits in the queue: the role is
            // given once Qt says the window is visible, with the geometry the program settled on.
            connect(window, &QWindow::visibleChanged, this, [this, w, window](bool visible) {
                if (visible && w->windowHandle() == window && !Layer(w) && QtWaylandSurface(window))
                    Attach(w);
            });
            connect(window, &QObject::destroyed, this, [this, window] { FWindows.erase(window); });
            connect(w, &QObject::destroyed, this, [this, w] {
                // Its surface is gone already; the layer surface is only an empty shell now.
                FLayers.erase(w);
            });
        }
        // Shown again, the window gets a new surface only inside Qt's show, after visibleChanged.
        // Qt's platform window tells when, by signals its class has in Qt 6.4, connected by name
        // as the class is Qt's own; emitted at once, before anything is drawn on the surface.
        auto* platform = dynamic_cast<QObject*>(window->handle());
        if (platform && !platform->findChild<TSurfaceWatch*>()) {
            QPointer<QWidget> guard(w);
            // A platform window may outlive this filter at exit.
            QPointer<TLayerWindows> self(this);
            new TSurfaceWatch(
                platform,
                [self, guard] {
                    if (self && guard && guard->isVisible() && !self->Layer(guard)) self->Attach(guard);
                },
                [self, guard] {
                    if (!self || !guard) return;
                    if (auto it = self->FLayers.find(guard.data()); it != self->FLayers.end())
                        it->second.Layer.reset();
                });
        }
    }

    void Attach(QWidget* w) {
        QWindow* window = w->windowHandle();
        QScreen* screen = ScreenOf(w);
        QString why;
        TWindowLayer& entry = FLayers[w];
        entry.Layer.reset();
        entry.Layer = TLayerSurface::Make(QtWaylandSurface(window), QtWaylandOutput(screen), PlaceOf(w),
                                          KeyboardOf(w), why);
        if (!entry.Layer) {
            std::fprintf(stderr, "Halvine3_Dsk: a window of ours cannot go above the others: %s\n",
                         qPrintable(why));
            return;
        }
        TLayerSurface* layer = entry.Layer.get();
        QPointer<QWidget> guard(w);
        layer->OnClosed = [this, guard] {
            // The output went away: the compositor will show this surface no more. Made anew on the
            // output the window's geometry lies on now (Qt moved it, or the program will).
            if (guard) RemakeLater(guard);
        };
        Restack(w, LayerNewestOnTop(screen));
        if (w == FOverlay && FOverlayKeyboard)
            // Made anew while drawing (another output): the keys follow once it is on screen; a
            // surface without its first frame cannot take them.
            QTimer::singleShot(100, this, [this] {
                if (TLayerSurface* overlay = Layer(FOverlay); overlay && FOverlayKeyboard)
                    overlay->KeyboardTake();
            });
        if (w == FOverlay) {
            layer->OnResize = [guard](QSize size) {
                if (guard) guard->resize(size);
            };
            if (layer->Size() != w->size() && !layer->Size().isEmpty()) w->resize(layer->Size());
        }
    }

    // Our surfaces share one layer: the overlay lowest, then our windows in the order they were
    // shown, so a dialog's pop-up opens above the dialog and every window above the overlay. The
    // compositor stacks a new surface at one end of its layer (on top, or below the others as
    // sway 1.7 does); the surfaces that belong on the other side of the one just made go through
    // the same once more, in the order that rebuilds the whole.
    void Restack(QWidget* made, bool newestOnTop) {
        std::erase_if(FOrder, [made](const QPointer<QWidget>& w) { return !w || w == made; });
        if (made == FOverlay)
            FOrder.insert(FOrder.begin(), made);
        else
            FOrder.push_back(made);
        const auto at = std::find(FOrder.begin(), FOrder.end(), made);
        if (newestOnTop) {
            for (auto it = std::next(at); it != FOrder.end(); ++it)
                if (TLayerSurface* layer = Layer(*it)) layer->Renew();
        } else {
            for (auto it = std::make_reverse_iterator(at); it != FOrder.rend(); ++it)
                if (TLayerSurface* layer = Layer(*it)) layer->Renew();
        }
    }

    // Made anew through a hide and a show, once control is back in the event loop. Only the overlay
    // and windows that are no dialog: hiding a dialog would end its modal loop.
    void RemakeLater(QWidget* w) {
        if (qobject_cast<QDialog*>(w)) return;
        if (FRemaking.count(w)) return;
        FRemaking.insert(w);
        QTimer::singleShot(0, this, [this, guard = QPointer<QWidget>(w)] {
            if (!guard) return;
            FRemaking.erase(guard.data());
            if (!guard->isVisible()) return;
            guard->hide();
            guard->show();
        });
    }

    // No layer shell: an ordinary full-screen window of its output, which the compositor stacks like
    // any other.
    void FallbackShow(QWidget* w) {
        QWindow* window = w->windowHandle();
        w->overrideWindowFlags(w->windowFlags() & ~Qt::BypassWindowManagerHint);
        window->setFlags(window->flags() & ~Qt::BypassWindowManagerHint);
        window->setScreen(ScreenOf(w));
        w->overrideWindowState(w->windowState() | Qt::WindowFullScreen);
        window->setWindowStates(window->windowStates() | Qt::WindowFullScreen);
        static bool said = false;
        if (!said)
            std::fprintf(stderr, "Halvine3_Dsk: this compositor offers no wlr-layer-shell: the overlay is an "
                                 "ordinary full-screen window that other windows can cover\n");
        said = true;
    }

    QPointer<QWidget> FOverlay;
    bool FOverlayKeyboard = false;
    bool FLayerShell = WaylandGlobals() && WaylandGlobals()->LayerShell;
    std::map<QWidget*, TWindowLayer> FLayers;
    std::set<QWindow*> FWindows;
    std::set<QWidget*> FRemaking;
    // Our windows with a layer surface, lowest first (see Restack).
    std::vector<QPointer<QWidget>> FOrder;
};

TLayerWindows* Windows = nullptr;

} // namespace

void OverlaySurfacesInstall(QWidget* overlay) {
    if (Windows) {
        if (overlay) Windows->OverlaySet(overlay);
        return;
    }
    if (!QtWaylandDisplay()) return;
    Windows = new TLayerWindows(overlay);
    qApp->installEventFilter(Windows);
    QObject::connect(Windows, &QObject::destroyed, [] { Windows = nullptr; });
}

void OverlayKeyboardSet(QWidget* overlay, bool wanted) {
    if (Windows) Windows->OverlayKeyboard(overlay, wanted);
}

bool LayerShellAvailable() {
    const TWaylandGlobals* g = WaylandGlobals();
    return g && g->LayerShell;
}

bool WaylandLayersActive() {
    return Windows && Windows->LayerShell();
}

void WaylandWindowsOffScreen(const std::vector<QWidget*>& windows, bool off) {
    if (Windows) Windows->OffScreen(windows, off);
}

#include "WaylandWindows.moc"
