// Without X11 the program sees only its own key and mouse events. An application-wide event filter
// reads them before any widget does and never consumes one.
#include "GlobalInputBackend.h"
#include "KeyCodes.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

class TFallbackInputBackend final : public TInputBackend {
public:
    explicit TFallbackInputBackend(QObject* parent) : TInputBackend(parent) {
        parent->installEventFilter(this);
    }
    bool IsGlobal() const override { return false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            InputKeySet(KeyFromQtKeyEvent(*key), event->type() == QEvent::KeyPress);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            // buttons() is the state after the event, so it also mends a release that went elsewhere.
            const Qt::MouseButtons held = static_cast<QMouseEvent*>(event)->buttons();
            InputButtonSet(1, held & Qt::LeftButton);
            InputButtonSet(2, held & Qt::RightButton);
            InputButtonSet(4, held & Qt::MiddleButton);
            break;
        }
        // The releases of keys held while the focus leaves go to another program and never arrive
        // here: forget everything rather than report keys stuck down.
        case QEvent::ApplicationDeactivate:
            if (watched == qApp) InputStateClear();
            break;
        case QEvent::ApplicationStateChange:
            if (watched == qApp && static_cast<QApplicationStateChangeEvent*>(event)->applicationState() !=
                                       Qt::ApplicationActive)
                InputStateClear();
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

TInputBackend* MakeFallbackInputBackend() {
    return new TFallbackInputBackend(QCoreApplication::instance());
}
