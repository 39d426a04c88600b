#include "FrameOnScreen.h"

#include "WaylandGlobals.h"
#include "X11Display.h"

#include <optional>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// One pixel of a single colour in the corner of the window, above everything else in it.
class TFrameMarker : public QWidget {
public:
    TFrameMarker(QWidget* AParent, QRgb AColor) : QWidget(AParent), FColor(AColor) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), QColor::fromRgba(FColor));
    }

private:
    QRgb FColor;
};

// Sends what Qt has queued and waits for the server to answer a request sent after it: then the
// server has carried out every drawing request of the frame and told the compositor about it.
void ServerSync() {
    if (!QtX11Display()) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The screen's pixel at the global position p as the screen shows it, composed.
std::optional<QRgb> ScreenPixel(QPoint p) {
    QScreen* screen = QGuiApplication::screenAt(p);
    if (!screen) return std::nullopt;
    const QRect g = screen->geometry();
    const QImage pixel = screen->grabWindow(0, p.x() - g.left(), p.y() - g.top(), 1, 1).toImage();
    if (pixel.width() != 1 || pixel.height() != 1) return std::nullopt;
    return pixel.pixel(0, 0);
}

// Close enough to survive a screen of fewer colours.
bool Near(QRgb a, QRgb b) {
    constexpr int Tolerance = 48;
    return std::abs(qRed(a) - qRed(b)) <= Tolerance && std::abs(qGreen(a) - qGreen(b)) <= Tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= Tolerance;
}

// Reads the pixel at p until it does (near) or does not look like colour, or the deadline passes.
bool PixelWait(QPoint p, QRgb colour, bool near, const QDeadlineTimer& deadline,
               const std::function<void()>& idle) {
    for (;;) {
        const std::optional<QRgb> shown = ScreenPixel(p);
        if (!shown) return false;
        if (Near(*shown, colour) == near) return true;
        if (deadline.hasExpired()) return false;
        idle();
    }
}

} // namespace

bool WindowFrameOnScreen(QWidget* window, int timeoutMs) {
    return WindowFrameOnScreen(window, timeoutMs, [] { QThread::usleep(500); });
}

bool WindowFrameOnScreen(QWidget* window, int timeoutMs, const std::function<void()>& idle) {
    if (!window) return false;
    if (const TWaylandGlobals* g = WaylandGlobals()) {
        // The screen cannot be read back pixel by pixel there. Once the compositor has answered a
        // request sent after the frame's commit it holds the frame, and the next copy of the
        // output (the only way to read it) shows it.
        window->repaint();
        return window->isVisible() && g->RoundTrip();
    }
    const QDeadlineTimer deadline(timeoutMs);
    const QPoint corner = window->mapToGlobal(QPoint(0, 0));
    const std::optional<QRgb> before = window->isVisible() ? ScreenPixel(corner) : std::optional<QRgb>();
    if (!before) {
        window->repaint();
        ServerSync();
        return false;
    }
    // The compositor takes the window's changes in the order they were made, but it may show a
    // frame that came in pieces piece by piece, so one pixel of the frame itself proves little. A
    // marker pixel in the corner, in a colour the screen does not show there now, comes with the
    // frame and goes right after it: once the screen has shown the marker and then lost it again,
    // the compositor has taken all of the frame.
    const QRgb marker = Near(*before, 0xFFFF00FF) ? 0xFF00FFFF : 0xFFFF00FF;
    bool seen = false;
    {
        const TFrameMarker shown(window, marker);
        window->repaint();
        ServerSync();
        seen = PixelWait(corner, marker, true, deadline, idle);
    }
    window->repaint(QRect(0, 0, 1, 1));
    ServerSync();
    return PixelWait(corner, marker, false, deadline, idle) && seen;
}

bool ScreenUncovered(const QRect& area, unsigned colour, int timeoutMs, const std::function<void()>& idle) {
    // A compositor keeps no stale pictures of windows that left: gone is gone once it has heard.
    if (const TWaylandGlobals* g = WaylandGlobals()) return g->RoundTrip();
    QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen) return false;
    const QRect r = area.translated(-screen->geometry().topLeft());
    const QDeadlineTimer deadline(timeoutMs);
    const auto covered = [&] {
        ServerSync();
        const QImage shot = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        // Every fourth pixel of every fourth row: no window is that small.
        for (int y = 0; y < shot.height(); y += 4) {
            const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
            for (int x = 0; x < shot.width(); x += 4)
                if ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
        }
        return false;
    };
    while (covered()) {
        if (deadline.hasExpired()) return false;
        const QDeadlineTimer step(5);
        while (!step.hasExpired())
            idle();
    }
    return true;
}
