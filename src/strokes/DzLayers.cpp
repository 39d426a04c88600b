// ExecuteBitmap and ExecuteBitmapTemp, and the eraser cut through direct pixel access.
#include "DzLayers.h"
#include "DzError.h"

#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <sys/mman.h>

namespace {

constexpr QImage::Format LayerFormat = QImage::Format_ARGB32_Premultiplied;

struct TMapping {
    void* Pixels;
    std::size_t Bytes;
};

} // namespace

QImage ZeroedImage(QSize size) {
    if (size.isEmpty()) return {};
    const auto bytesPerLine = static_cast<qsizetype>(size.width()) * 4;
    const std::size_t bytes =
        static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(size.height());
    // Straight from the system rather than from malloc: a block malloc hands out again may already
    // hold pages (and calloc then clears them all), and a freed one may stay with the process.
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED)
        throw EDzError("Cannot create a drawing layer of " + std::to_string(size.width()) + " x " +
                       std::to_string(size.height()) + " pixels: out of memory");
    auto* mapping = new TMapping{pixels, bytes};
    QImage image(
        static_cast<uchar*>(pixels), size.width(), size.height(), bytesPerLine, LayerFormat,
        [](void* info) {
            auto* m = static_cast<TMapping*>(info);
            munmap(m->Pixels, m->Bytes);
            delete m;
        },
        mapping);
    if (image.isNull()) {
        munmap(pixels, bytes);
        delete mapping;
        throw EDzError("Cannot create a drawing layer of " + std::to_string(size.width()) + " x " +
                       std::to_string(size.height()) + " pixels: out of memory");
    }
    return image;
}

namespace {

// Pixels are compared and written in runs of this many bytes (a page), so a run that already holds
// what it should is only read, and a page never written stays with the system.
constexpr std::size_t SparingRun = 4096;

bool AllZero(const uchar* p, std::size_t n) {
    static const uchar zeros[SparingRun] = {};
    return std::memcmp(p, zeros, n) == 0;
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
    QPainter p;
    OpenLayer(p, mask);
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

std::size_t ImageBytes(const QImage& image) {
    return image.isNull() ? 0 : static_cast<std::size_t>(image.sizeInBytes());
}

void ClearRect(QImage& layer, const QRect& r) {
    const auto rowBytes = static_cast<std::size_t>(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memset(layer.scanLine(y) + 4 * r.left(), 0, rowBytes);
}

void ClearRectSparing(QImage& layer, const QRect& R) {
    const QRect r = R & layer.rect();
    const auto rowBytes = static_cast<std::size_t>(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uchar* d = layer.scanLine(y) + 4 * r.left();
        for (std::size_t at = 0; at < rowBytes; at += SparingRun) {
            const std::size_t n = std::min(SparingRun, rowBytes - at);
            if (!AllZero(d + at, n)) std::memset(d + at, 0, n);
        }
    }
}

void CopyRectSparing(const QImage& Source, QImage& Target, const QRect& R) {
    const QRect r = R & Source.rect() & Target.rect();
    const auto rowBytes = static_cast<std::size_t>(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar* s = Source.constScanLine(y) + 4 * r.left();
        uchar* d = Target.scanLine(y) + 4 * r.left();
        for (std::size_t at = 0; at < rowBytes; at += SparingRun) {
            const std::size_t n = std::min(SparingRun, rowBytes - at);
            if (std::memcmp(d + at, s + at, n) != 0) std::memcpy(d + at, s + at, n);
        }
    }
}

TDzLayers::TDzLayers(QSize size) : PenLayer(ZeroedImage(size)), MarkerLayer(ZeroedImage(size)) {}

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

namespace {

// An eraser cuts both layers along its path; the layers' painters must not hold them meanwhile.
// False when it cuts nothing, and then nothing was touched.
bool CutEraser(const TDzHead& h, const TPolygon& pts, TDzLayers& layers,
               const std::vector<QRect>* Inside = nullptr) {
    const TPixelSpan s =
        ClipSpan(PolygonBounds(pts, h.DzWidth), layers.PenLayer.width(), layers.PenLayer.height());
    if (s.Empty() || !(layers.PenUsed || layers.MarkerUsed)) return false;
    if (layers.EraseMask.size() != layers.PenLayer.size())
        layers.EraseMask = ZeroedImage(layers.PenLayer.size());
    // The mask is painted over the whole span, unclipped: a painter clip moves the rasteriser's
    // pixels for long straight segments. The cut of a pixel then reads only that pixel and the mask.
    PaintEraseMask(layers.EraseMask, s, h, pts);
    const std::vector<QRect> all{QRect(QPoint(s.Left, s.Top), QPoint(s.Right, s.Bottom))};
    for (const QRect& r : Inside ? *Inside : all) {
        const TPixelSpan part{std::max(s.Left, r.left()), std::max(s.Top, r.top()),
                              std::min(s.Right, r.right()), std::min(s.Bottom, r.bottom())};
        if (part.Empty()) continue;
        if (layers.PenUsed) CutSpan(layers.PenLayer, layers.EraseMask, part);
        if (layers.MarkerUsed) CutSpan(layers.MarkerLayer, layers.EraseMask, part);
    }
    // The mask is rewritten over the whole span by every eraser, so fresh pages cost no more than
    // kept ones; a large span's pages go back to the system rather than staying with the layers.
    constexpr long long KeptSpan = 1 << 16;
    if (static_cast<long long>(s.Right - s.Left + 1) * (s.Bottom - s.Top + 1) > KeptSpan)
        layers.EraseMask = QImage();
    return true;
}

} // namespace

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
        if (!(layers.PenUsed || layers.MarkerUsed)) continue;
        pen.end();
        marker.end();
        CutEraser(h, cmd.DzPoints, layers);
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
    CutEraser(h, pts, layers);
}

void RenderLayerCommandInside(const TDzHead& h, const TPolygon& pts, TDzLayers& layers,
                              const std::vector<QRect>& Inside) {
    if (!h.Display || pts.empty() || Inside.empty()) return;
    if (h.DzType == DzEraser) {
        CutEraser(h, pts, layers, &Inside);
        return;
    }
    const bool onMarker = MarkerKinds.Contains(h.DzType);
    QImage& layer = onMarker ? layers.MarkerLayer : layers.PenLayer;
    // A painter clip would change pixels inside it (the rasteriser clips long straight segments
    // before sampling them), so the stroke is painted whole and the pixels it changed outside Inside
    // are put back from a copy taken before.
    std::vector<QRect> pieces;
    StrokePaintRects(h, pts, layer.size(), pieces);
    std::vector<QRect> outside;
    for (const QRect& p : pieces) {
        long long covered = 0;
        for (const QRect& r : Inside)
            if (const QRect q = p & r; !q.isEmpty())
                covered += static_cast<long long>(q.width()) * q.height();
        if (covered < static_cast<long long>(p.width()) * p.height()) outside.push_back(p);
    }
    auto copyOf = [&](const QRect& r) {
        QImage piece = layer.copy(r);
        if (piece.isNull()) throw EDzError("Cannot keep a copy of a drawing layer: out of memory");
        return std::pair(r, std::move(piece));
    };
    std::vector<std::pair<QRect, QImage>> before;
    for (const QRect& p : outside)
        before.push_back(copyOf(p));
    {
        QPainter canvas;
        OpenLayer(canvas, layer);
        if (DrawCommandKind(canvas, h, pts)) (onMarker ? layers.MarkerUsed : layers.PenUsed) = true;
    }
    if (outside.empty()) return;
    // Keep what the stroke painted inside, put back the rest of each partly covered piece.
    std::vector<std::pair<QRect, QImage>> painted;
    for (const QRect& p : outside)
        for (const QRect& r : Inside)
            if (const QRect q = p & r; !q.isEmpty()) painted.push_back(copyOf(q));
    for (const auto* saved : {&before, &painted})
        for (const auto& [q, image] : *saved) {
            const auto rowBytes = static_cast<std::size_t>(q.width()) * 4;
            for (int y = 0; y < q.height(); ++y)
                std::memcpy(layer.scanLine(q.top() + y) + 4 * q.left(), image.constScanLine(y), rowBytes);
        }
}

unsigned StrokeLayers(const TDzHead& head, const TPolygon& pts) {
    // The kinds DrawCommandKind has a renderer for.
    static constexpr TDzTypeSet RenderedKinds{{3, 8}, {10, 15}, {22, 26}, {30, 34}};
    if (!head.Display || pts.empty()) return lmNone;
    if (head.DzType == DzEraser) return lmBoth;
    if (!RenderedKinds.Contains(head.DzType)) return lmNone;
    return MarkerKinds.Contains(head.DzType) ? lmMarker : lmPen;
}

namespace {

// How far a drawing kind's paint reaches beyond its points: along the whole path (half the width,
// the rim and, for arrows, the wings, which are 5 widths long, rounded to whole pixels and stroked
// at the full width), and around the point that carries a badge.
struct TPaintMargins {
    double Path = 0;
    double Badge = 0;
};

TPaintMargins PaintMargins(const TDzHead& head, double w) {
    TPaintMargins m;
    m.Path = w / 2 + 2;
    if (SingleArrowKinds.Contains(head.DzType) || DoubleArrowKinds.Contains(head.DzType)) m.Path += 5 * w + 1;
    if (IsOrderKind(head.DzType)) {
        // The badge never exceeds the full-width radius; its figures, drawn unclipped, are allowed a
        // whole text size per digit on either side, far more than any face needs.
        const double r = std::max(w / 2, 8.0);
        const auto digits = QString::number(static_cast<std::int32_t>(head.DzColor)).size();
        m.Badge = std::max(m.Path, r + 3 + static_cast<double>(digits) * r * 2 / 1.4);
    }
    return m;
}

// Bounds of points [first, last) widened by margin, in whole pixels clipped to the canvas; false
// when a coordinate is not finite.
bool PointsRect(const TPolygon& pts, std::size_t first, std::size_t last, double margin, QSize canvas,
                QRect& out) {
    double minX = pts[first].X, minY = pts[first].Y, maxX = minX, maxY = minY;
    for (std::size_t i = first + 1; i < last; ++i) {
        minX = std::min<double>(minX, pts[i].X);
        minY = std::min<double>(minY, pts[i].Y);
        maxX = std::max<double>(maxX, pts[i].X);
        maxY = std::max<double>(maxY, pts[i].Y);
    }
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY))
        return false;
    auto clip = [](double v, int hi) {
        return static_cast<int>(std::clamp(std::floor(v), -1.0, double(hi)));
    };
    const int left = clip(minX - margin, canvas.width()), right = clip(maxX + margin, canvas.width());
    const int top = clip(minY - margin, canvas.height()), bottom = clip(maxY + margin, canvas.height());
    out = QRect(QPoint(left, top), QPoint(right, bottom)) & QRect(QPoint(0, 0), canvas);
    return true;
}

} // namespace

QRect StrokePaintRect(const TDzHead& head, const TPolygon& pts, QSize canvas) {
    if (StrokeLayers(head, pts) == lmNone || canvas.isEmpty()) return {};
    const QRect whole(QPoint(0, 0), canvas);
    if (head.DzType == DzEraser) {
        const TPixelSpan s = ClipSpan(PolygonBounds(pts, head.DzWidth), canvas.width(), canvas.height());
        return s.Empty() ? QRect() : QRect(QPoint(s.Left, s.Top), QPoint(s.Right, s.Bottom));
    }
    const double w = head.DzWidth;
    if (!(w >= 0) || !std::isfinite(w)) return whole;
    const TPaintMargins m = PaintMargins(head, w);
    QRect r;
    return PointsRect(pts, 0, pts.size(), std::max(m.Path, m.Badge), canvas, r) ? r : whole;
}

void StrokePaintRects(const TDzHead& head, const TPolygon& pts, QSize canvas, std::vector<QRect>& Rects) {
    const QRect bounds = StrokePaintRect(head, pts, canvas);
    if (bounds.isEmpty()) return;
    // Shapes fill or outline their whole rectangle; unreadable widths already gave the whole canvas.
    const double w = head.DzWidth;
    const bool shape = head.DzType == DzRectPen || head.DzType == DzRectMarker || head.DzType == DzOvalPen ||
                       head.DzType == DzOvalMarker;
    if (shape || !(w >= 0) || !std::isfinite(w) || bounds == QRect(QPoint(0, 0), canvas)) {
        Rects.push_back(bounds);
        return;
    }
    TPaintMargins m = PaintMargins(head, w);
    // The eraser's mask is stroked with miter joins, which reach up to twice the width past a
    // corner; nothing outside its own bounds is ever cut.
    if (head.DzType == DzEraser) m.Path = 2 * w + 2;
    const std::size_t before = Rects.size();
    auto add = [&](std::size_t first, std::size_t last, double margin) {
        QRect r;
        if (!PointsRect(pts, first, last, margin, canvas, r)) r = bounds;
        r &= bounds;
        if (!r.isEmpty()) Rects.push_back(r);
    };
    // Runs of consecutive points, each run sharing its first point with the end of the one before,
    // so every segment lies in one of them; a run ends after a few segments or once it spans more
    // than a small square, so a run's rectangle stays close to the path.
    constexpr std::size_t MaxRun = 8;
    constexpr double MaxSpan = 96;
    std::size_t first = 0;
    double minX = pts[0].X, minY = pts[0].Y, maxX = minX, maxY = minY;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        minX = std::min<double>(minX, pts[i].X);
        minY = std::min<double>(minY, pts[i].Y);
        maxX = std::max<double>(maxX, pts[i].X);
        maxY = std::max<double>(maxY, pts[i].Y);
        if (i - first >= MaxRun || maxX - minX > MaxSpan || maxY - minY > MaxSpan || i + 1 == pts.size()) {
            add(first, i + 1, m.Path);
            first = i;
            minX = maxX = pts[i].X;
            minY = maxY = pts[i].Y;
        }
    }
    if (pts.size() == 1) add(0, 1, m.Path);
    // Arrow heads at the ends and the badge at the last point.
    if (SingleArrowKinds.Contains(head.DzType) || DoubleArrowKinds.Contains(head.DzType))
        add(pts.size() - 1, pts.size(), m.Path);
    if (DoubleArrowKinds.Contains(head.DzType)) add(0, 1, m.Path);
    if (IsOrderKind(head.DzType)) add(pts.size() - 1, pts.size(), m.Badge);
    // Many pieces that together cover most of the bounds are not worth keeping apart.
    if (Rects.size() - before > 64) {
        Rects.resize(before);
        Rects.push_back(bounds);
    }
}

namespace {

// The pen layer's pixels of r copied to a bitmap of its size and format (transparent when it is
// unused). Large areas are written only where they differ: a fresh bitmap over a sparse layer then
// takes memory only where strokes are.
void ComposePenRect(const TDzLayers& layers, QImage& Bitmap, const QRect& r) {
    constexpr long long SparingArea = 1 << 18;
    if (static_cast<long long>(r.width()) * r.height() >= SparingArea) {
        if (layers.PenUsed)
            CopyRectSparing(layers.PenLayer, Bitmap, r);
        else
            ClearRectSparing(Bitmap, r);
        return;
    }
    const auto rowBytes = static_cast<std::size_t>(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uchar* d = Bitmap.scanLine(y) + 4 * r.left();
        if (layers.PenUsed)
            std::memcpy(d, layers.PenLayer.constScanLine(y) + 4 * r.left(), rowBytes);
        else
            std::memset(d, 0, rowBytes);
    }
}

} // namespace

void ComposeLayersRect(const TDzLayers& layers, QImage& Bitmap, const QRect& R, const QRect& MarkerBounds) {
    const QRect r = R & QRect(QPoint(0, 0), layers.PenLayer.size());
    if (Bitmap.format() != LayerFormat || Bitmap.size() != layers.PenLayer.size()) {
        ComposeLayers(layers, Bitmap);
        return;
    }
    if (r.isEmpty()) return;
    ComposePenRect(layers, Bitmap, r);
    const QRect m = r & MarkerBounds;
    if (!layers.MarkerUsed || m.isEmpty()) return;
    QPainter p(&Bitmap);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setOpacity(MarkerOpacity);
    p.drawImage(QRectF(m), layers.MarkerLayer, QRectF(m));
}

void ComposeLayersRects(const TDzLayers& layers, QImage& Bitmap, const std::vector<QRect>& Rects,
                        const QRect& MarkerBounds) {
    if (Bitmap.format() != LayerFormat || Bitmap.size() != layers.PenLayer.size()) {
        ComposeLayers(layers, Bitmap);
        return;
    }
    const QRect whole(QPoint(0, 0), layers.PenLayer.size());
    for (const QRect& R : Rects) {
        const QRect r = R & whole;
        if (!r.isEmpty()) ComposePenRect(layers, Bitmap, r);
    }
    if (!layers.MarkerUsed) return;
    QPainter p(&Bitmap);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setOpacity(MarkerOpacity);
    for (const QRect& R : Rects) {
        const QRect m = R & whole & MarkerBounds;
        if (!m.isEmpty()) p.drawImage(QRectF(m), layers.MarkerLayer, QRectF(m));
    }
}

void ComposeLayers(const TDzLayers& layers, QImage& Bitmap) {
    const bool sameShape = Bitmap.format() == LayerFormat && Bitmap.size() == layers.PenLayer.size();
    if (sameShape) {
        // An opaque draw onto a cleared bitmap leaves exactly the source pixels: copy them.
        ComposePenRect(layers, Bitmap, Bitmap.rect());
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
    PaintListTemp(TempList, 0, TempList.size(), ATrans, Bitmap);
}

void PaintListTemp(const TDzCommandList& list, std::size_t first, std::size_t last, const TAr3x3& ATrans,
                   QImage& Bitmap) {
    if (Bitmap.isNull()) return;
    QPainter canvas(&Bitmap);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    for (std::size_t i = first; i < std::min(last, list.size()); ++i) {
        const auto& cmd = list[i];
        if (!cmd->DzHead.Display) continue;
        const TPolygon pts = TransPolygon(cmd->DzPoints, ATrans);
        if (cmd->DzHead.DzType == DzEraser)
            DrawEraserTrail(canvas, cmd->DzHead, pts);
        else
            DrawCommandKind(canvas, cmd->DzHead, pts);
    }
}
