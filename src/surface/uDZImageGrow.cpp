// Growing strokes in the live preview: each frame draws only what the points added since the last
// frame add to the stroke, and recomposes only their area, so a frame costs the same however long
// the stroke is and wherever it has been. TmpBitmap keeps the stroke drawn so far.
#include "uDZImage.h"

#include "DzPenStyle.h"
#include "DzPixelRect.h"

#include <algorithm>
#include <cstring>
#include <QLineF>
#include <QPainter>

namespace {

// Premultiplied pixels: Source over Dest.
inline std::uint32_t Over(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    if (a == 255 || d == 0) return s;
    if (s == 0) return d;
    const std::uint32_t k = 255 - a;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t t = ((d >> shift) & 0xFF) * k + 128;
        out |= (((s >> shift) & 0xFF) + ((t + (t >> 8)) >> 8)) << shift;
    }
    return out;
}

// The larger of each byte.
inline std::uint32_t Brighter(std::uint32_t s, std::uint32_t d) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= std::max((s >> shift) & 0xFF, (d >> shift) & 0xFF) << shift;
    return out;
}

// Lays Piece (its top left at R's) onto Target over R: inside J, where both hold the same joint of
// the path, each byte keeps the larger value (one drawing of it, not two over each other); elsewhere
// the piece goes over what is there, as one part of a stroke goes over another where it crosses it.
void MergePiece(const QImage& Piece, QImage& Target, const QRect& R, const QRect& J) {
    for (int y = R.top(); y <= R.bottom(); ++y) {
        auto* d = reinterpret_cast<std::uint32_t*>(Target.scanLine(y));
        const auto* s = reinterpret_cast<const std::uint32_t*>(Piece.constScanLine(y - R.top())) - R.left();
        const bool inJ = y >= J.top() && y <= J.bottom();
        for (int x = R.left(); x <= R.right(); ++x) {
            if (s[x] == 0) continue;
            d[x] = inJ && x >= J.left() && x <= J.right() ? Brighter(s[x], d[x]) : Over(s[x], d[x]);
        }
    }
}

// Makes Image at least Size big, keeping its buffer when it already is.
void EnsureAtLeast(QImage& Image, QSize Size) {
    if (Image.width() >= Size.width() && Image.height() >= Size.height()) return;
    Image = QImage(Size.expandedTo(Image.size()), QImage::Format_ARGB32_Premultiplied);
}

void CopyPixels(const QImage& Source, QPoint From, QImage& Target, QPoint To, QSize Size) {
    const auto bytes = static_cast<std::size_t>(Size.width()) * 4;
    for (int y = 0; y < Size.height(); ++y)
        std::memcpy(Target.scanLine(To.y() + y) + To.x() * 4,
                    Source.constScanLine(From.y() + y) + From.x() * 4, bytes);
}

} // namespace

void TDZImage::PreviewGrowing(TGrowDraw How, float AWidth, double AOpacity) {
    const int n = MCount;
    if (n <= 0 || TmpBitmap.isNull()) return;
    if (FShownCount <= 0 || FShownCount > n) {
        // A new drag, or a view change that redraws the whole drag.
        TmpClearUsed();
        FShownCount = 0;
        FShownRect = QRectF();
        FArc.clear();
        FBrushLevel = 1024;
        FBrushWidth = CrDzHead.DzWidth;
        FBadgeArea = QRect();
        FGrowLeftCanvas = false;
    }
    const int from = FShownCount;
    if (from == n) return;
    const bool path = How == TGrowDraw::Pen || How == TGrowDraw::EraserTrail || How == TGrowDraw::Lasso;
    const QRectF C = path ? GrowPath(How, AWidth, from, n) : GrowSegments(How, AWidth, from, n);
    FShownCount = n;
    if (C.isEmpty()) return;
    FShownRect |= C;
    FTmpGrown |= Covering(C) & TmpBitmap.rect();
    TmpCompose(FShownRect, C, AOpacity);
}

QRectF TDZImage::GrowPath(TGrowDraw How, float AWidth, int from, int n) {
    // Where the dash pattern stands at each point, as the whole path's dasher counts it.
    FArc.reserve(MPoints.capacity());
    for (auto i = static_cast<int>(FArc.size()); i < n; ++i) {
        const auto at = [this](int k) {
            return QPointF(MPoints[static_cast<size_t>(k)].X, MPoints[static_cast<size_t>(k)].Y);
        };
        FArc.push_back(i == 0 ? 0.0 : FArc.back() + QLineF(at(i - 1), at(i)).length());
    }
    // The piece starts on the last segment drawn, so its joint with the new ones is drawn whole.
    const int s = std::max(from - 2, 0);
    const TPointF* P = MPoints.data() + s;
    const QRect R = Covering(StrokeDirtyRect(P, n - s, AWidth)) & TmpBitmap.rect();
    const QRectF canvas = CanvasRect();
    for (int i = from; i < n && !FGrowLeftCanvas; ++i)
        FGrowLeftCanvas =
            !canvas.contains(QPointF(MPoints[static_cast<size_t>(i)].X, MPoints[static_cast<size_t>(i)].Y));
    if (R.isEmpty()) return {};
    const bool dashed = How == TGrowDraw::Lasso || DzPenStyle(CrDzHead.DzDash) != Qt::SolidLine;
    if (dashed && FGrowLeftCanvas) {
        // Qt's dasher passes over segments outside the canvas in a way of its own, which moves the
        // dashes that follow; only the whole path on a canvas-sized bitmap places them as the
        // committed stroke has them. It is drawn clipped to the new area.
        QPainter painter(&TmpBitmap);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(R, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setClipRect(R);
        painter.setRenderHint(QPainter::Antialiasing);
        const std::span<const TPointF> whole(MPoints.data(), static_cast<size_t>(n));
        if (How == TGrowDraw::Pen)
            DrawPenPiece(painter, CrDzHead, whole, 0);
        else if (How == TGrowDraw::EraserTrail)
            DrawEraserTrailPiece(painter, CrDzHead, whole, 0);
        else
            DrawLassoFramePiece(painter, whole, DzZoom, 0);
        return QRectF(R);
    }
    // The joint: the segment (or the dot) the last frame ended with, which both drawings hold.
    const QRect J = from > 0 ? Covering(StrokeDirtyRect(P, std::min(from, 2), AWidth)) & R : QRect();

    EnsureAtLeast(FPieceBitmap, R.size());
    for (int y = 0; y < R.height(); ++y)
        std::memset(FPieceBitmap.scanLine(y), 0, static_cast<size_t>(R.width()) * 4);
    {
        QPainter painter(&FPieceBitmap);
        painter.translate(-R.left(), -R.top());
        painter.setRenderHint(QPainter::Antialiasing);
        const std::span<const TPointF> piece(P, static_cast<size_t>(n - s));
        const double dash = FArc[static_cast<size_t>(s)];
        if (How == TGrowDraw::Pen)
            DrawPenPiece(painter, CrDzHead, piece, dash);
        else if (How == TGrowDraw::EraserTrail)
            DrawEraserTrailPiece(painter, CrDzHead, piece, dash);
        else
            DrawLassoFramePiece(painter, piece, DzZoom, dash);
    }
    MergePiece(FPieceBitmap, TmpBitmap, R, J);
    return QRectF(R);
}

QRectF TDZImage::GrowSegments(TGrowDraw How, float AWidth, int from, int n) {
    // Each segment is drawn over the ones before it, as the whole stroke draws them: drawing the
    // new ones over the last frame gives the very same pixels.
    const int s = std::max(from - 1, 0);
    const TDzHead& h = CrDzHead;
    const std::span<const TPointF> pts(MPoints.data(), static_cast<size_t>(n));
    QRectF C = StrokeDirtyRect(MPoints.data() + s, n - s, AWidth);
    if (How == TGrowDraw::Order && !FBadgeArea.isEmpty()) {
        // The badge moves on with the end: what it covered comes back first.
        CopyPixels(FBadgeUnder, {0, 0}, TmpBitmap, FBadgeArea.topLeft(), FBadgeArea.size());
        C |= QRectF(FBadgeArea);
    }
    const auto first = static_cast<size_t>(s);
    {
        QPainter painter(&TmpBitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        if (How == TGrowDraw::Rainbow) {
            DrawRainbowFrom(painter, h, pts, first);
        } else if (n - s >= 2) {
            const TAlphaColor color = How == TGrowDraw::Order ? OrderStrokeColor(h) : h.DzColor;
            FBrushWidth = DrawBrushFrom(painter, h, pts, first, color, FBrushLevel);
        }
    }
    if (How == TGrowDraw::Order) {
        const TPointF end = pts[static_cast<size_t>(n - 1)];
        FBadgeArea = Covering(BadgeDirtyRect(end, static_cast<float>(FBrushWidth))) & TmpBitmap.rect();
        if (!FBadgeArea.isEmpty()) {
            EnsureAtLeast(FBadgeUnder, FBadgeArea.size());
            CopyPixels(TmpBitmap, FBadgeArea.topLeft(), FBadgeUnder, {0, 0}, FBadgeArea.size());
            C |= QRectF(FBadgeArea);
        }
        QPainter painter(&TmpBitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawOrderBadge(painter, h, end, FBrushWidth);
    }
    return C;
}
