#include "Monitors.h"

#include "WaylandGlobals.h"
#include "WaylandScreenCopy.h"
#include "X11Display.h"

#include <cmath>
#include <cstdio>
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

// A screen's rectangle in device pixels.
QRect ScreenDeviceRect(const QScreen* screen) {
    const QRect g = screen->geometry();
    const double ratio = screen->devicePixelRatio();
    return {g.topLeft(), QSize(qRound(g.width() * ratio), qRound(g.height() * ratio))};
}

std::vector<TRect> MonitorsRead() {
    std::vector<TRect> rects;
    if (!RandRMonitors(rects)) {
        rects.clear();
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect g = ScreenDeviceRect(screen);
            rects.push_back({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
        }
    }
    return rects;
}

QRect ToQRect(const TRect& r) {
    return {r.Left, r.Top, r.Width(), r.Height()};
}

} // namespace

void MonitorsEnum() {
    MonitorRects = MonitorsRead();
    MonitorCount = static_cast<int>(MonitorRects.size());
}

bool MonitorsRefresh() {
    std::vector<TRect> rects = MonitorsRead();
    if (rects == MonitorRects) return false;
    MonitorRects = std::move(rects);
    MonitorCount = static_cast<int>(MonitorRects.size());
    return true;
}

QScreen* MonitorScreen(int Index) {
    if (Index < 0 || Index >= MonitorCount) return QGuiApplication::primaryScreen();
    const QRect r = ToQRect(MonitorRects[static_cast<size_t>(Index)]);
    // Qt lists the same monitors; its screens may lag a change the server already made, so the
    // best overlap decides rather than an exact match.
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = ScreenDeviceRect(screen).intersected(r);
        const qint64 area = static_cast<qint64>(common.width()) * common.height();
        if (area > bestArea || (!best && ScreenDeviceRect(screen).contains(r.topLeft()))) {
            best = screen;
            bestArea = area;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

QRect DeviceToLogical(const QRect& device, const QScreen* screen) {
    if (!screen) return device;
    const double ratio = screen->devicePixelRatio();
    const QPointF o = screen->geometry().topLeft();
    const QPointF topLeft = o + (QPointF(device.topLeft()) - o) / ratio;
    const QPointF bottomRight =
        o + (QPointF(device.topLeft() + QPoint(device.width(), device.height())) - o) / ratio;
    const QPoint a(qRound(topLeft.x()), qRound(topLeft.y()));
    const QPoint b(qRound(bottomRight.x()), qRound(bottomRight.y()));
    return {a, QSize(b.x() - a.x(), b.y() - a.y())};
}

QRect LogicalToDevice(const QRect& logical, const QScreen* screen) {
    if (!screen) return logical;
    const double ratio = screen->devicePixelRatio();
    const QPointF o = screen->geometry().topLeft();
    const QPointF topLeft = o + (QPointF(logical.topLeft()) - o) * ratio;
    const QPoint a(qRound(topLeft.x()), qRound(topLeft.y()));
    return {a, QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio))};
}

QRect MonitorWindowRect(int Index) {
    if (Index < 0 || Index >= MonitorCount) return {};
    return DeviceToLogical(ToQRect(MonitorRects[static_cast<size_t>(Index)]), MonitorScreen(Index));
}

void MonitorCapture(int Index, QImage& Bitmap) {
    if (Index < 0 || Index > MonitorCount - 1) Index = 0;
    if (MonitorCount == 0 || !QGuiApplication::primaryScreen()) {
        Bitmap = QImage();
        return;
    }
    const QRect r = ToQRect(MonitorRects[static_cast<size_t>(Index)]);
    // grabWindow takes logical coordinates relative to the screen asked and hands back device
    // pixels; asked for the whole screen it needs no coordinates at all, and the monitor is cut
    // from it in device pixels, where nothing is rounded. Asking the screen the monitor is on also
    // copes with monitors left of or above the primary one (negative origins).
    QScreen* screen = MonitorScreen(Index);
    QImage shot;
    if (QtWaylandDisplay()) {
        // Qt cannot read the screen there; the compositor copies the output for us, in the output's
        // device pixels, which is the monitor's size unless the output is rotated or scaled oddly.
        // A compositor without screen copy fails every time: the reason is said once, and again
        // only when it changes or after a copy that worked.
        static QString said;
        QString why;
        if (!WaylandScreenCopy(screen, shot, why)) {
            if (why != said)
                std::fprintf(stderr, "Halvine3_Dsk: the desktop picture is black: %s\n", qPrintable(why));
            said = why;
        } else {
            said.clear();
            if (shot.size() != r.size())
                shot = shot.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    } else {
        shot = screen->grabWindow(0).toImage();
        shot.setDevicePixelRatio(1);
        shot = shot.copy(r.translated(-screen->geometry().topLeft()));
    }
    if (shot.size() != r.size()) {
        // Nothing (or not all) could be read: hand back the monitor's size in black rather than a
        // picture of the wrong size.
        QImage whole(r.size(), QImage::Format_RGB32);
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
