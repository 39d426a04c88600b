// The view transform: fit, zoom steps about a point, pan, and the desktop clamp.
#include "uDZImage.h"

#include <QWheelEvent>

TPointF TDZImage::ViewToBitmap(QPointF v) const {
    return {static_cast<float>((v.x() - DzOffset.X) / DzZoom),
            static_cast<float>((v.y() - DzOffset.Y) / DzZoom)};
}

QPointF TDZImage::BitmapToView(TPointF p) const {
    return {DzOffset.X + p.X * DzZoom, DzOffset.Y + p.Y * DzZoom};
}

void TDZImage::BitmapCenter() {
    ViewFit(static_cast<float>(SrcBitmap.width()), static_cast<float>(SrcBitmap.height()));
}

void TDZImage::ViewFit(float cw, float ch) {
    if (cw <= 0 || ch <= 0) return;
    const auto w = static_cast<float>(ViewSize().width());
    const auto h = static_cast<float>(ViewSize().height());
    const float zx = w / cw;
    const float zy = h / ch;
    if (zy > zx) {
        DzZoom = zx;
        DzOffset = {0, (h - ch * zx) / 2};
    } else {
        DzZoom = zy;
        DzOffset = {(w - cw * zy) / 2, 0};
    }
    DzZoomFract = (cw > ch ? ch : cw) * DzZoom;
    DfZoom = DzZoom;
    DfOffset = DzOffset;
    DzZoomMin = DzZoom;
    DzZoomMax = 32 * DzZoom;
}

void TDZImage::ZoomStep(QPointF P, int dir) {
    const float old = DzZoom;
    if (old <= 0) return; // no canvas yet
    const int sign = (dir > 0) - (dir < 0);
    DzZoom = DzZoom + static_cast<float>(sign) * (DzZoomMax - DzZoomMin) / 40;
    if (DzZoom > DzZoomMax) DzZoom = DzZoomMax;
    if (DzZoom < DzZoomMin) DzZoom = DzZoomMin;
    const float k = DzZoom / old;
    DzOffset.X = DzOffset.X * k + static_cast<float>(P.x()) * (1 - k);
    DzOffset.Y = DzOffset.Y * k + static_cast<float>(P.y()) * (1 - k);
    DesktopOffsetClamp();
    BitmapUpdate();
}

void TDZImage::DesktopOffsetClamp() {
    if (FDzMode != pmDesktop) return;
    // The enlarged capture always covers the view: no area outside it is ever shown.
    if (DzOffset.X > 0) DzOffset.X = 0;
    if (DzOffset.Y > 0) DzOffset.Y = 0;
    const float minX =
        static_cast<float>(ViewSize().width()) - static_cast<float>(SrcBitmap.width()) * DzZoom;
    const float minY =
        static_cast<float>(ViewSize().height()) - static_cast<float>(SrcBitmap.height()) * DzZoom;
    if (minX > DzOffset.X) DzOffset.X = minX;
    if (minY > DzOffset.Y) DzOffset.Y = minY;
}

void TDZImage::ViewZoom0() {
    ZoomStep(QPointF(ViewSize().width() / 2.0, ViewSize().height() / 2.0), +1);
}

void TDZImage::ViewZoom1() {
    ZoomStep(QPointF(ViewSize().width() / 2.0, ViewSize().height() / 2.0), -1);
}

void TDZImage::SurfaceMouseWheel(QPointF p, int WheelDelta) {
    if (!FDzManager) return;
    ZoomStep(p, WheelDelta);
}

void TDZImage::wheelEvent(QWheelEvent* event) {
    // The event carries the pointer position at the time of the turn, in the widget's own
    // coordinates; it is the position the zoom keeps fixed.
    SurfaceMouseWheel(ViewPoint(event->position()), event->angleDelta().y());
    event->accept();
}

void TDZImage::SurfaceResize() {
    if (SrcBitmap.width() < 1) return;
    // A resize always returns to the fitted view.
    BitmapCenter();
    BitmapUpdate();
}
