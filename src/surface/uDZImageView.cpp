// The view transform: fit, zoom steps about a point, pan, and the desktop clamp.
#include "uDZImage.h"

#include <cmath>
#include <cstdlib>
#include <QWheelEvent>

namespace {

// The angle of one notch of a classic wheel, in eighths of a degree.
constexpr int WheelNotch = 120;
// More steps than lead from the fit to the largest zoom: any further ones would change nothing.
constexpr long long MaxWheelSteps = 41;

} // namespace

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
    const float step = (DzZoomMax - DzZoomMin) / 40;
    DzZoom = DzZoom + static_cast<float>(sign) * step;
    // Steps added in single precision miss the ends by a rounding error after a few dozen of
    // them, and the ends must be exact: the desktop shows live only at a zoom of exactly 1.
    const float rounding = step / 1000;
    if (std::fabs(DzZoom - DzZoomMax) <= rounding) DzZoom = DzZoomMax;
    if (std::fabs(DzZoom - DzZoomMin) <= rounding) DzZoom = DzZoomMin;
    if (DzZoom > DzZoomMax) DzZoom = DzZoomMax;
    if (DzZoom < DzZoomMin) DzZoom = DzZoomMin;
    const float k = DzZoom / old;
    const TPointF before = DzOffset;
    DzOffset.X = DzOffset.X * k + static_cast<float>(P.x()) * (1 - k);
    DzOffset.Y = DzOffset.Y * k + static_cast<float>(P.y()) * (1 - k);
    DesktopOffsetClamp();
    // A pan drag goes on from the new view: the view moves with the pointer from where it is now,
    // not from where the drag began.
    if (IsPanning()) {
        MPoints[0].X += DzOffset.X - before.X;
        MPoints[0].Y += DzOffset.Y - before.Y;
    }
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
    // A touchpad or a high-resolution wheel turns a notch's angle in many small events: a step is
    // due for each whole notch turned. Turning back starts the count afresh, so the first notch
    // the other way is not spent cancelling what was left over.
    if ((WheelDelta > 0 && FWheelRest < 0) || (WheelDelta < 0 && FWheelRest > 0)) FWheelRest = 0;
    const long long turned = static_cast<long long>(FWheelRest) + WheelDelta;
    const long long notches = turned / WheelNotch;
    FWheelRest = static_cast<int>(turned - notches * WheelNotch);
    for (long long i = 0; i < std::min(std::llabs(notches), MaxWheelSteps); ++i)
        ZoomStep(p, notches > 0 ? 1 : -1);
    // The pointer is at p: the canvas point under it is the one the drag holds from now on.
    if (notches != 0 && IsPanning())
        MPoints[0] = {DzOffset.X - static_cast<float>(p.x()), DzOffset.Y - static_cast<float>(p.y())};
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
