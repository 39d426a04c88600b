#include "Monitors.h"

#include "X11Display.h"

#include <memory>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <X11/extensions/Xrandr.h>
#include <X11/Xlib.h>

std::vector<TRect> MonitorRects;
int MonitorCount = 0;

namespace {

// The RandR monitors in the server's order; false when the server cannot list them.
bool RandRMonitors(std::vector<TRect>& rects) {
    Display* d = QtX11Display();
    if (!d) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(d, &event, &error) || !XRRQueryVersion(d, &major, &minor)) return false;
    if (major < 1 || (major == 1 && minor < 5)) return false; // monitors came with RandR 1.5
    int count = 0;
    const std::unique_ptr<XRRMonitorInfo, decltype(&XRRFreeMonitors)> monitors(
        XRRGetMonitors(d, DefaultRootWindow(d), True, &count), &XRRFreeMonitors);
    if (!monitors || count <= 0) return false;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = monitors.get()[i];
        rects.push_back({m.x, m.y, m.x + m.width, m.y + m.height});
    }
    return true;
}

} // namespace

void MonitorsEnum() {
    MonitorRects.clear();
    if (!RandRMonitors(MonitorRects)) {
        MonitorRects.clear();
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect g = screen->geometry();
            MonitorRects.push_back({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
        }
    }
    MonitorCount = static_cast<int>(MonitorRects.size());
}

void MonitorCapture(int Index, QImage& Bitmap) {
    if (Index < 0 || Index > MonitorCount - 1) Index = 0;
    if (MonitorCount == 0 || !QGuiApplication::primaryScreen()) {
        Bitmap = QImage();
        return;
    }
    const TRect& r = MonitorRects[static_cast<size_t>(Index)];
    // grabWindow takes coordinates relative to the screen asked, so ask the screen the monitor is
    // on; that also copes with monitors left of or above the primary one (negative origins).
    const QPoint origin(r.Left, r.Top);
    QScreen* screen = QGuiApplication::screenAt(origin);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect g = screen->geometry();
    QImage shot = screen->grabWindow(0, r.Left - g.left(), r.Top - g.top(), r.Width(), r.Height()).toImage();
    if (shot.size() != QSize(r.Width(), r.Height())) {
        // Nothing (or not all) could be read: hand back the monitor's size in black rather than a
        // picture of the wrong size.
        QImage whole(r.Width(), r.Height(), QImage::Format_RGB32);
        whole.fill(Qt::black);
        if (!shot.isNull()) {
            QPainter p(&whole);
            p.drawImage(0, 0, shot);
        }
        shot = whole;
    }
    // The server leaves the fourth byte undefined: RGB32 reads it as opaque.
    Bitmap = shot.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
