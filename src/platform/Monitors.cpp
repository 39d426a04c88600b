#include "Monitors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

std::vector<TRect> MonitorRects;
int MonitorCount = 0;

void MonitorsEnum() {
    MonitorRects.clear();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        MonitorRects.push_back({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    }
    MonitorCount = static_cast<int>(MonitorRects.size());
}

void MonitorCapture(int Index, QImage& Bitmap) {
    if (Index < 0 || Index > MonitorCount - 1) Index = 0;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (MonitorCount == 0 || !screen) {
        Bitmap = QImage();
        return;
    }
    const TRect& r = MonitorRects[static_cast<size_t>(Index)];
    const QRect screenGeometry = screen->geometry();
    QImage shot = screen->grabWindow(0, r.Left - screenGeometry.left(), r.Top - screenGeometry.top(), r.Width(),
                                     r.Height())
                      .toImage();
    Bitmap = shot.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
