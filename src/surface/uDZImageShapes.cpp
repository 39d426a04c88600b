// Shapes (rectangles, ovals, circles, arcs) and selection editing: their geometry, their commits
// and the hit test of the selection's edit zones.
//
// NOT BUILT YET: these are the places the pointer state machine calls for those kinds. Until they
// are filled in, a shape or selection drag shows the frame it can already show and records
// nothing, and the edit zones are never hit.
#include "uDZImage.h"

#include <algorithm>

TDzType TDZImage::EditHitTest(QPointF) const {
    return DzEditNone;
}

void TDZImage::EditTransUpdate() {
    Trans = ArIdentity;
}

void TDZImage::ArcSwitch() {}

TPolygon TDZImage::CirclePoints() const {
    return {};
}

TPolygon TDZImage::ArcPoints() const {
    return {};
}

void TDZImage::RectCommit() {}
void TDZImage::OvalCommit() {}
void TDZImage::CircleCommit() {}
void TDZImage::ArcCommit() {}
void TDZImage::SelectRectCommit() {}
void TDZImage::SelectLassoCommit() {}

QRectF TDZImage::SelDirtyRect() const {
    if (!FDzManager) return {};
    const TRectF r = TransRectBounds(FDzManager->SelectedRect(), Trans);
    const auto cw = static_cast<float>(SrcBitmap.width());
    const auto ch = static_cast<float>(SrcBitmap.height());
    return QRectF(QPointF(std::clamp(r.Left, 0.0f, cw), std::clamp(r.Top, 0.0f, ch)),
                  QPointF(std::clamp(r.Right, 0.0f, cw), std::clamp(r.Bottom, 0.0f, ch)));
}
