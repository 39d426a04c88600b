// ExecuteBitmap and ExecuteBitmapTemp, and the eraser cut through direct pixel access.
#include "DzLayers.h"
#include "DzError.h"

#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr QImage::Format LayerFormat = QImage::Format_ARGB32_Premultiplied;

QImage TransparentImage(QSize size) {
    QImage image(size, LayerFormat);
    if (image.isNull() && !size.isEmpty())
        throw EDzError("Cannot create a drawing layer of " + std::to_string(size.width()) + " x " +
                       std::to_string(size.height()) + " pixels: out of memory");
    image.fill(0);
    return image;
}

void OpenLayer(QPainter& painter, QImage& layer) {
    painter.begin(&layer);
    painter.setRenderHint(QPainter::Antialiasing, true);
}

// The pixel rectangle an eraser with bounds R may touch: truncated toward zero, then clipped to the
// image. Empty (left > right or top > bottom) when nothing of R lies on the image.
struct TPixelSpan {
    int Left = 0, Top = 0, Right = -1, Bottom = -1;
    bool Empty() const { return Left > Right || Top > Bottom; }
};

TPixelSpan ClipSpan(const TRectF& R, int W, int H) {
    if (std::isnan(R.Left) || std::isnan(R.Top) || std::isnan(R.Right) || std::isnan(R.Bottom)) return {};
    // Clamped in double before the conversion, so far-off or infinite bounds cannot overflow an int.
    auto clip = [](float v, double lo, double hi) {
        return static_cast<int>(std::clamp(std::trunc(double{v}), lo, hi));
    };
    return {clip(R.Left, 0, W), clip(R.Top, 0, H), clip(R.Right, -1, W - 1), clip(R.Bottom, -1, H - 1)};
}

// Paints the eraser path black on white into the mask, inside the span only: the cut reads nothing
// else, so clearing the rest of the mask would change no pixel of the result.
void PaintEraseMask(QImage& mask, const TPixelSpan& s, const TDzHead& head, const TPolygon& pts) {
    for (int y = s.Top; y <= s.Bottom; ++y)
        std::memset(mask.scanLine(y) + 4 * s.Left, 0xFF, 4 * static_cast<std::size_t>(s.Right - s.Left + 1));
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor::fromRgba(0xFF000000));
    pen.setWidthF(head.DzWidth);
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path(QPointF(pts[0].X, pts[0].Y));
    if (pts.size() == 1) path.lineTo(QPointF(pts[0].X, pts[0].Y));
    for (std::size_t i = 1; i < pts.size(); ++i)
        path.lineTo(QPointF(pts[i].X, pts[i].Y));
    p.drawPath(path);
}

void CutSpan(QImage& layer, const QImage& mask, const TPixelSpan& s) {
    for (int y = s.Top; y <= s.Bottom; ++y) {
        const auto* m = reinterpret_cast<const std::uint32_t*>(mask.constScanLine(y));
        auto* d = reinterpret_cast<std::uint32_t*>(layer.scanLine(y));
        for (int x = s.Left; x <= s.Right; ++x) {
            const std::uint32_t g = (m[x] >> 8) & 0xFF;
            if (g == 0xFF) continue;
            std::uint32_t v = d[x] & (g * 0x01010101u);
            // ANDing the four bytes alike can leave a colour byte above the alpha byte on the
            // anti-aliased rim, which is no valid premultiplied pixel and overflows into the next
            // channel when it is blended. Capping the colours at the alpha keeps every pixel sound
            // and changes nothing where the AND already gave a valid one.
            const std::uint32_t a = v >> 24;
            if (v != 0 && ((v >> 16 & 0xFF) > a || (v >> 8 & 0xFF) > a || (v & 0xFF) > a)) {
                const auto cap = [a](std::uint32_t c) { return std::min(c, a); };
                v = a << 24 | cap(v >> 16 & 0xFF) << 16 | cap(v >> 8 & 0xFF) << 8 | cap(v & 0xFF);
            }
            d[x] = v;
        }
    }
}

} // namespace

void CutWithMask(QImage& layer, const QImage& mask, const TRectF& R) {
    if (layer.depth() != 32 || mask.depth() != 32 || layer.size() != mask.size())
        throw EDzError(
            "Cannot erase with a mask: the layer and the mask must be 32-bit images of the same size");
    const TPixelSpan s = ClipSpan(R, layer.width(), layer.height());
    if (!s.Empty()) CutSpan(layer, mask, s);
}

TDzLayers::TDzLayers(QSize size) : PenLayer(TransparentImage(size)), MarkerLayer(TransparentImage(size)) {}

bool DrawCommandKind(QPainter& canvas, const TDzHead& head, const TPolygon& pts) {
    switch (head.DzType) {
    case DzPen:
    case DzMarker:
        DrawPen(canvas, head, pts);
        return true;
    case DzRbPen:
    case DzRbMarker:
        DrawRainbow(canvas, head, pts);
        return true;
    case DzSArPen:
    case DzLSArPen:
    case DzSArMarker:
    case DzLSArMarker:
        DrawSingleArrow(canvas, head, pts);
        return true;
    case DzBArPen:
    case DzLBArPen:
    case DzBArMarker:
    case DzLBArMarker:
        DrawDoubleArrow(canvas, head, pts);
        return true;
    case DzOrderPen:
    case DzOrderMarker:
        DrawOrder(canvas, head, pts);
        return true;
    case DzBrushPen:
    case DzBrushMarker:
        DrawBrush(canvas, head, pts);
        return true;
    case DzLinePen:
    case DzLineMarker:
        DrawLineShape(canvas, head, pts);
        return true;
    case DzRectPen:
    case DzRectMarker:
        DrawRectShape(canvas, head, pts);
        return true;
    case DzOvalPen:
    case DzOvalMarker:
        DrawOvalShape(canvas, head, pts);
        return true;
    default:
        return false;
    }
}

void RenderLayerRange(const TDzCommandList& list, std::size_t first, std::size_t last, TDzLayers& layers) {
    QPainter pen, marker;
    OpenLayer(pen, layers.PenLayer);
    OpenLayer(marker, layers.MarkerLayer);
    last = std::min(last, list.size());
    for (std::size_t i = first; i < last; ++i) {
        const TDzCommand& cmd = *list[i];
        const TDzHead& h = cmd.DzHead;
        if (!h.Display || cmd.DzPoints.empty()) continue;
        if (h.DzType != DzEraser) {
            const bool onMarker = MarkerKinds.Contains(h.DzType);
            if (DrawCommandKind(onMarker ? marker : pen, h, cmd.DzPoints))
                (onMarker ? layers.MarkerUsed : layers.PenUsed) = true;
            continue;
        }
        const TPixelSpan s = ClipSpan(PolygonBounds(cmd.DzPoints, h.DzWidth), layers.PenLayer.width(),
                                      layers.PenLayer.height());
        if (s.Empty() || !(layers.PenUsed || layers.MarkerUsed)) continue;
        if (layers.EraseMask.size() != layers.PenLayer.size()) {
            layers.EraseMask = QImage(layers.PenLayer.size(), LayerFormat);
            if (layers.EraseMask.isNull()) throw EDzError("Cannot create the eraser mask: out of memory");
        }
        PaintEraseMask(layers.EraseMask, s, h, cmd.DzPoints);
        // The layers are touched directly, so their painters must not hold them meanwhile.
        pen.end();
        marker.end();
        if (layers.PenUsed) CutSpan(layers.PenLayer, layers.EraseMask, s);
        if (layers.MarkerUsed) CutSpan(layers.MarkerLayer, layers.EraseMask, s);
        OpenLayer(pen, layers.PenLayer);
        OpenLayer(marker, layers.MarkerLayer);
    }
}

void RenderLayerCommand(const TDzHead& h, const TPolygon& pts, TDzLayers& layers) {
    if (!h.Display || pts.empty()) return;
    if (h.DzType != DzEraser) {
        const bool onMarker = MarkerKinds.Contains(h.DzType);
        QPainter canvas;
        OpenLayer(canvas, onMarker ? layers.MarkerLayer : layers.PenLayer);
        if (DrawCommandKind(canvas, h, pts)) (onMarker ? layers.MarkerUsed : layers.PenUsed) = true;
        return;
    }
    const TPixelSpan s =
        ClipSpan(PolygonBounds(pts, h.DzWidth), layers.PenLayer.width(), layers.PenLayer.height());
    if (s.Empty() || !(layers.PenUsed || layers.MarkerUsed)) return;
    if (layers.EraseMask.size() != layers.PenLayer.size()) {
        layers.EraseMask = QImage(layers.PenLayer.size(), LayerFormat);
        if (layers.EraseMask.isNull()) throw EDzError("Cannot create the eraser mask: out of memory");
    }
    PaintEraseMask(layers.EraseMask, s, h, pts);
    if (layers.PenUsed) CutSpan(layers.PenLayer, layers.EraseMask, s);
    if (layers.MarkerUsed) CutSpan(layers.MarkerLayer, layers.EraseMask, s);
}

unsigned StrokeLayers(const TDzHead& head, const TPolygon& pts) {
    // The kinds DrawCommandKind has a renderer for.
    static constexpr TDzTypeSet RenderedKinds{{3, 8}, {10, 15}, {22, 26}, {30, 34}};
    if (!head.Display || pts.empty()) return lmNone;
    if (head.DzType == DzEraser) return lmBoth;
    if (!RenderedKinds.Contains(head.DzType)) return lmNone;
    return MarkerKinds.Contains(head.DzType) ? lmMarker : lmPen;
}

QRect StrokePaintRect(const TDzHead& head, const TPolygon& pts, QSize canvas) {
    if (StrokeLayers(head, pts) == lmNone || canvas.isEmpty()) return {};
    const QRect whole(QPoint(0, 0), canvas);
    if (head.DzType == DzEraser) {
        const TPixelSpan s = ClipSpan(PolygonBounds(pts, head.DzWidth), canvas.width(), canvas.height());
        return s.Empty() ? QRect() : QRect(QPoint(s.Left, s.Top), QPoint(s.Right, s.Bottom));
    }
    const double w = head.DzWidth;
    if (!(w >= 0) || !std::isfinite(w)) return whole;
    // Half the width reaches past the path (round caps and joins too), the rim one pixel more.
    double margin = w / 2 + 2;
    // Wings are 5 widths long, rounded to whole pixels, and stroked at the full width.
    if (SingleArrowKinds.Contains(head.DzType) || DoubleArrowKinds.Contains(head.DzType)) margin += 5 * w + 1;
    if (IsOrderKind(head.DzType)) {
        // The badge never exceeds the full-width radius; its figures, drawn unclipped, are allowed a
        // whole text size per digit on either side, far more than any face needs.
        const double r = std::max(w / 2, 8.0);
        const auto digits = QString::number(static_cast<std::int32_t>(head.DzColor)).size();
        margin = std::max(margin, r + 3 + static_cast<double>(digits) * r * 2 / 1.4);
    }
    double minX = pts[0].X, minY = pts[0].Y, maxX = minX, maxY = minY;
    for (const TPointF& p : pts) {
        minX = std::min<double>(minX, p.X);
        minY = std::min<double>(minY, p.Y);
        maxX = std::max<double>(maxX, p.X);
        maxY = std::max<double>(maxY, p.Y);
    }
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY))
        return whole;
    auto clip = [](double v, int hi) {
        return static_cast<int>(std::clamp(std::floor(v), -1.0, double(hi)));
    };
    const int left = clip(minX - margin, canvas.width()), right = clip(maxX + margin, canvas.width());
    const int top = clip(minY - margin, canvas.height()), bottom = clip(maxY + margin, canvas.height());
    return QRect(QPoint(left, top), QPoint(right, bottom)) & whole;
}

void ComposeLayersRect(const TDzLayers& layers, QImage& Bitmap, const QRect& R, const QRect& MarkerBounds) {
    const QRect r = R & QRect(QPoint(0, 0), layers.PenLayer.size());
    if (Bitmap.format() != LayerFormat || Bitmap.size() != layers.PenLayer.size()) {
        ComposeLayers(layers, Bitmap);
        return;
    }
    if (r.isEmpty()) return;
    const auto rowBytes = static_cast<std::size_t>(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uchar* d = Bitmap.scanLine(y) + 4 * r.left();
        if (layers.PenUsed)
            std::memcpy(d, layers.PenLayer.constScanLine(y) + 4 * r.left(), rowBytes);
        else
            std::memset(d, 0, rowBytes);
    }
    const QRect m = r & MarkerBounds;
    if (!layers.MarkerUsed || m.isEmpty()) return;
    QPainter p(&Bitmap);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setOpacity(MarkerOpacity);
    p.drawImage(QRectF(m), layers.MarkerLayer, QRectF(m));
}

void ComposeLayers(const TDzLayers& layers, QImage& Bitmap) {
    const bool sameShape = Bitmap.format() == LayerFormat && Bitmap.size() == layers.PenLayer.size();
    if (sameShape && layers.PenUsed) {
        // An opaque draw onto a cleared bitmap leaves exactly the source pixels: copy them.
        const auto rowBytes = static_cast<std::size_t>(Bitmap.width()) * 4;
        for (int y = 0; y < Bitmap.height(); ++y)
            std::memcpy(Bitmap.scanLine(y), layers.PenLayer.constScanLine(y), rowBytes);
    } else {
        Bitmap.fill(0);
    }
    if (!(layers.MarkerUsed || (layers.PenUsed && !sameShape))) return;
    QPainter p(&Bitmap);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRectF full(0, 0, layers.PenLayer.width(), layers.PenLayer.height());
    if (layers.PenUsed && !sameShape) p.drawImage(full, layers.PenLayer, full);
    if (layers.MarkerUsed) {
        p.setOpacity(MarkerOpacity);
        p.drawImage(full, layers.MarkerLayer, full);
    }
}

void TDzManager::ExecuteBitmap(const TDzCommandList& ExecuteList, QImage& Bitmap) {
    if (Bitmap.isNull()) return;
    TDzLayers layers(Bitmap.size());
    RenderLayerRange(ExecuteList, 0, ExecuteList.size(), layers);
    ComposeLayers(layers, Bitmap);
}

void TDzManager::ExecuteBitmapTemp(const TDzCommandList& TempList, const TAr3x3& ATrans, QImage& Bitmap) {
    if (Bitmap.isNull()) return;
    QPainter canvas(&Bitmap);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& cmd : TempList) {
        if (!cmd->DzHead.Display) continue;
        const TPolygon pts = TransPolygon(cmd->DzPoints, ATrans);
        if (cmd->DzHead.DzType == DzEraser)
            DrawEraserTrail(canvas, cmd->DzHead, pts);
        else
            DrawCommandKind(canvas, cmd->DzHead, pts);
    }
}
