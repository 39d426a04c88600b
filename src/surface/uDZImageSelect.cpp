// Selections and their edits: recording a rectangle or lasso selection, the invisible edit zones
// around the selection frame, the transform built while one is dragged, its live preview and its
// commit as one edit command.
#include "uDZImage.h"

#include "DzPixelRect.h"

#include <algorithm>
#include <cmath>
#include <QPainter>

namespace {

// Edit zones, in view pixels whatever the zoom: corner handles and edge strips, and the band
// around everything in which a drag rotates.
constexpr double HandleSize = 5;
constexpr double RotateBand = 15;

QRectF Q(const TRectF& r) {
    return QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom));
}

// How far a stroke's paint may reach beyond its points: half its width, and for arrows the wings
// of the heads, for numbered strokes the badge and a figure wider than it.
float PaintMargin(const TDzHead& h) {
    const float w = h.DzWidth;
    float m = w / 2 + 1;
    if (SingleArrowKinds.Contains(h.DzType) || DoubleArrowKinds.Contains(h.DzType))
        m += w * static_cast<float>(ArrowScale);
    if (IsOrderKind(h.DzType)) m = std::max(m, 2 * std::max(w / 2, 8.0f) + 4);
    return m;
}

bool IsFinite(const TAr3x3& M) {
    return std::all_of(M.begin(), M.end(), [](float v) { return std::isfinite(v); });
}

// A translation by whole canvas pixels.
bool IsWholeShift(const TAr3x3& M) {
    return M[0] == 1 && M[1] == 0 && M[3] == 0 && M[4] == 1 && M[2] == std::floor(M[2]) &&
           M[5] == std::floor(M[5]) && std::abs(M[2]) < 1e6f && std::abs(M[5]) < 1e6f;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Selecting
// ---------------------------------------------------------------------------------------------

void TDZImage::SelectRectCommit() {
    if (CrDzHead.DzType != DzSelectRect || MPoints.size() < 2) return;
    const TPointF a = MPoints[0], b = MPoints[1];
    const TRectF R{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
    TPolygon ids;
    FDzManager->SelectRect(R, ids);
    SelectionAdd(ids);
}

void TDZImage::SelectLassoCommit() {
    if (CrDzHead.DzType != DzSelectLasso || MPoints.empty()) return;
    TPolygon ids;
    FDzManager->SelectLasso(MPoints, ids);
    SelectionAdd(ids);
}

void TDZImage::SelectionAdd(const TPolygon& AIds) {
    if (AIds.empty())
        FDzManager->Add(DzSelectNone);
    else
        FDzManager->AddSelect(DzSelect, AIds);
}

float TDZImage::SelFrameWidth(float zoom) {
    return zoom > 0 && std::isfinite(zoom) ? std::max(1.0f / zoom, 1.0f) : 1.0f;
}

QRect TDZImage::SelLayerRender() {
    FSelFrameWidth = SelFrameWidth(DzZoom);
    // Only the area of the last selection holds anything to clear.
    const QRect old = FSelArea & SelBitmap.rect();
    if (!old.isEmpty()) {
        QPainter clear(&SelBitmap);
        clear.setCompositionMode(QPainter::CompositionMode_Source);
        clear.fillRect(old, Qt::transparent);
    }
    FSelArea = QRect();
    if (SelectedList.empty() || !FDzManager) return old;
    const QRect strokes = TDzListRender::PaintBounds(SelectedList, SelBitmap.size());
    FSelRender.Render(SelectedList, SelBitmap, strokes);
    const TRectF& r = FDzManager->SelectedRect();
    {
        QPainter painter(&SelBitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawSelectFrame(painter, r, DzZoom);
    }
    // The frame's line and its anti-aliased rim reach half its width and a pixel past the rectangle.
    QRect frame = SelBitmap.rect();
    const float m = FSelFrameWidth / 2 + 2;
    if (std::isfinite(r.Left) && std::isfinite(r.Top) && std::isfinite(r.Right) && std::isfinite(r.Bottom) &&
        std::abs(r.Left) < 1e7f && std::abs(r.Top) < 1e7f && std::abs(r.Right) < 1e7f &&
        std::abs(r.Bottom) < 1e7f)
        frame = Covering(QRectF(QPointF(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
                                QPointF(std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)))
                             .adjusted(-m, -m, m, m)) &
                SelBitmap.rect();
    FSelArea = strokes | frame;
    return old | FSelArea;
}

// ---------------------------------------------------------------------------------------------
// Edit zones
// ---------------------------------------------------------------------------------------------

TDzType TDZImage::EditHitTest(QPointF p) const {
    if (SelectedList.empty() || !FDzManager) return DzEditNone;
    const TRectF& r = FDzManager->SelectedRect();
    const QPointF a = BitmapToView({r.Left, r.Top});
    const QPointF b = BitmapToView({r.Right, r.Bottom});
    const double SL = a.x(), ST = a.y(), SR = b.x(), SB = b.y();
    const double x = p.x(), y = p.y();
    // The zones keep their size on screen: they are counted in logical pixels.
    const double h = HandleSize * ViewRatio(), band = RotateBand * ViewRatio();
    // Bounds are inclusive and the first zone that holds the point wins.
    const auto in = [x, y](double x0, double x1, double y0, double y1) {
        return x >= x0 && x <= x1 && y >= y0 && y <= y1;
    };
    if (in(SL, SR, ST, SB)) return DzEditMove;
    if (in(SL - h, SL, ST - h, ST)) return DzEditTL;
    if (in(SL - h, SL, SB, SB + h)) return DzEditBL;
    if (in(SR, SR + h, ST - h, ST)) return DzEditTR;
    if (in(SR, SR + h, SB, SB + h)) return DzEditBR;
    if (in(SL - h, SL, ST, SB)) return DzEditLeft;
    if (in(SR, SR + h, ST, SB)) return DzEditRight;
    if (in(SL, SR, ST - h, ST)) return DzEditTop;
    if (in(SL, SR, SB, SB + h)) return DzEditBottom;
    if (in(SL - band, SR + band, ST - band, SB + band)) return DzEditRotate;
    return DzEditNone;
}

void TDZImage::EditTransUpdate() {
    if (!FDzManager || MPoints.size() < 2) {
        Trans = ArIdentity;
        return;
    }
    const TRectF& r = FDzManager->SelectedRect();
    const double L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    const double W = R - L, H = B - T;
    const double dx = double(MPoints[1].X) - MPoints[0].X;
    const double dy = double(MPoints[1].Y) - MPoints[0].Y;
    // A side dragged onto the opposite one collapses the selection to zero width or height; no drag
    // can stretch that back, so a collapsed extent keeps its scale instead of dividing by zero.
    const auto sx = [W](double grow) { return static_cast<float>(W != 0 ? (W + grow) / W : 1.0); };
    const auto sy = [H](double grow) { return static_cast<float>(H != 0 ? (H + grow) / H : 1.0); };
    const auto f = [](double v) { return static_cast<float>(v); };
    // Each handle scales about the opposite corner or side, so that one stays put.
    switch (CrDzEdit) {
    case DzEditMove:
        Trans = ArTranslate(f(dx), f(dy));
        break;
    case DzEditTL:
        Trans = ArScaleAt(f(R), f(B), sx(-dx), sy(-dy));
        break;
    case DzEditBL:
        Trans = ArScaleAt(f(R), f(T), sx(-dx), sy(dy));
        break;
    case DzEditTR:
        Trans = ArScaleAt(f(L), f(B), sx(dx), sy(-dy));
        break;
    case DzEditBR:
        Trans = ArScaleAt(f(L), f(T), sx(dx), sy(dy));
        break;
    case DzEditLeft:
        Trans = ArScaleAt(f(R), f(B), sx(-dx), 1);
        break;
    case DzEditRight:
        Trans = ArScaleAt(f(L), f(T), sx(dx), 1);
        break;
    case DzEditTop:
        Trans = ArScaleAt(f(R), f(B), 1, sy(-dy));
        break;
    case DzEditBottom:
        Trans = ArScaleAt(f(L), f(T), 1, sy(dy));
        break;
    case DzEditRotate: {
        const TPointF c{f((L + R) / 2), f((T + B) / 2)};
        Trans = ArRotateAt(c.X, c.Y, f(PointAngle(c, MPoints[1]) - PointAngle(c, MPoints[0])));
        break;
    }
    default:
        Trans = ArIdentity;
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// The edit drag
// ---------------------------------------------------------------------------------------------

void TDZImage::EditBegin() {
    Trans = ArIdentity;
    FEditAny = false;
    FEditMargin = 0;
    for (const auto& cmd : SelectedList) {
        if (!cmd->DzHead.Display || cmd->DzPoints.empty()) continue;
        const TRectF b = PolygonBounds(cmd->DzPoints, 0);
        if (!FEditAny) {
            FEditPoints = b;
            FEditAny = true;
        } else {
            FEditPoints = {std::min(FEditPoints.Left, b.Left), std::min(FEditPoints.Top, b.Top),
                           std::max(FEditPoints.Right, b.Right), std::max(FEditPoints.Bottom, b.Bottom)};
        }
        FEditMargin = std::max(FEditMargin, PaintMargin(cmd->DzHead));
    }
    FEditCache = QImage();
    FEditCacheTried = false;
    // The first frame also recomposes where the selection and its frame were: it leaves that place.
    QRegion old = Covering(SelDirtyRect());
    if (FDzManager) {
        const float m = FSelFrameWidth + 2;
        old |= Covering(Q(FDzManager->SelectedRect()).adjusted(-m, -m, m, m));
    }
    FLastShapeArea = old & Bitmap0.rect();
}

QRectF TDZImage::SelDirtyRect() const {
    if (!FEditAny || !IsFinite(Trans)) return {};
    // From the points rather than the strokes' bounds: widths do not scale with the selection, so a
    // shrunk selection still paints half a width beyond its points.
    const TRectF r = TransRectBounds(FEditPoints, Trans);
    const float m = FEditMargin;
    const auto cw = static_cast<float>(SrcBitmap.width());
    const auto ch = static_cast<float>(SrcBitmap.height());
    const QRectF R(QPointF(std::clamp(r.Left - m, 0.0f, cw), std::clamp(r.Top - m, 0.0f, ch)),
                   QPointF(std::clamp(r.Right + m, 0.0f, cw), std::clamp(r.Bottom + m, 0.0f, ch)));
    return R.isEmpty() ? QRectF() : R;
}

void TDZImage::PreviewEdit() {
    TmpClearUsed();
    const QRect Ai = Covering(SelDirtyRect()) & TmpBitmap.rect();
    if (!Ai.isEmpty()) {
        QPainter painter(&TmpBitmap);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (IsWholeShift(Trans) && !FEditCacheTried) {
            // Drawn once for the whole move drag, unless the strokes reach far beyond the canvas.
            FEditCacheTried = true;
            const QRect c =
                Covering(Q(FEditPoints).adjusted(-FEditMargin, -FEditMargin, FEditMargin, FEditMargin));
            if (qint64(c.width()) * c.height() <= qint64(TmpBitmap.width()) * TmpBitmap.height()) {
                FEditCache = QImage(c.size(), QImage::Format_ARGB32_Premultiplied);
                FEditCache.fill(0);
                FEditCacheOrigin = c.topLeft();
                FDzManager->ExecuteBitmapTemp(
                    SelectedList, ArTranslate(-static_cast<float>(c.left()), -static_cast<float>(c.top())),
                    FEditCache);
            }
        }
        if (IsWholeShift(Trans) && !FEditCache.isNull()) {
            const QPoint at =
                FEditCacheOrigin + QPoint(static_cast<int>(Trans[2]), static_cast<int>(Trans[5]));
            painter.setClipRect(Ai);
            painter.drawImage(at, FEditCache);
        } else {
            // Scaled or turned, or moved by part of a pixel: drawn afresh, only over the area it covers.
            // The scratch only grows during a drag, so a size that changes every frame costs no
            // allocation; only its top-left Ai.size() is cleared and used.
            if (FEditScratch.width() < Ai.width() || FEditScratch.height() < Ai.height())
                FEditScratch =
                    QImage(std::max(FEditScratch.width(), Ai.width()),
                           std::max(FEditScratch.height(), Ai.height()), QImage::Format_ARGB32_Premultiplied);
            const QRect used(QPoint(0, 0), Ai.size());
            {
                QPainter clear(&FEditScratch);
                clear.setCompositionMode(QPainter::CompositionMode_Source);
                clear.fillRect(used, Qt::transparent);
            }
            FDzManager->ExecuteBitmapTemp(
                SelectedList,
                ArMultiply(ArTranslate(-static_cast<float>(Ai.left()), -static_cast<float>(Ai.top())), Trans),
                FEditScratch);
            painter.drawImage(Ai.topLeft(), FEditScratch, used);
        }
    }
    FTmpUsed = Ai;
    // The copy leaves its last place and shows at its new one; everything else is as it was.
    const QRegion area = (QRegion(Ai) | FLastShapeArea) & Bitmap0.rect();
    for (const QRect& piece : area)
        TmpCompose(QRectF(Ai), piece, MarkerOpacity);
    FLastShapeArea = Ai;
}

void TDZImage::EditCommit() {
    FEditCache = QImage();
    FEditScratch = QImage();
    // A click on the selection changes nothing and records nothing; a transform that is not finite
    // would turn the strokes' points into nonsense that every later replay carries on.
    if (Trans == ArIdentity || !IsFinite(Trans)) return;
    FDzManager->AddEdit(Trans);
}
