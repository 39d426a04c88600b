// The per-kind renderers. Each one sets the pen properties its look depends on and keeps whatever
// the painter already holds for the others; fills are switched off for everything but the badge,
// because a QPainter fills closed figures and paths with its current brush.
#include "uDZCommand.h"

#include "DzPenStyle.h"
#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace {

constexpr double Pi = std::numbers::pi;

// QPen ignores a negative width and keeps the one it had, which would give such a stroke the width
// of whatever was drawn before it; it is drawn as a hairline instead.
double SoundWidth(double width) {
    return width >= 0 ? width : 0.0;
}

void SetStroke(QPainter& canvas, TAlphaColor color, double width, Qt::PenStyle style, Qt::PenCapStyle cap,
               Qt::PenJoinStyle join) {
    QPen pen = canvas.pen();
    pen.setColor(QColor::fromRgba(color));
    pen.setWidthF(SoundWidth(width));
    pen.setStyle(style);
    pen.setDashOffset(0);
    pen.setCapStyle(cap);
    pen.setJoinStyle(join);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    canvas.setRenderHint(QPainter::Antialiasing, true);
}

void SetWidth(QPainter& canvas, double width) {
    QPen pen = canvas.pen();
    pen.setWidthF(SoundWidth(width));
    canvas.setPen(pen);
}

QPointF Q(TPointF p) {
    return {p.X, p.Y};
}

// One stroked path through the points. A stroke that never left its first point is a zero-length
// line: a round cap makes it a dot (QPainter strokes nothing for a zero-length path, so the dot is
// drawn as a point), a flat cap leaves nothing.
void StrokePath(QPainter& canvas, std::span<const TPointF> pts) {
    if (pts.empty()) return;
    const bool moved = std::any_of(pts.begin() + 1, pts.end(), [&](const TPointF& p) { return p != pts[0]; });
    if (!moved) {
        if (canvas.pen().capStyle() == Qt::RoundCap) canvas.drawPoint(Q(pts[0]));
        return;
    }
    QPainterPath path(Q(pts[0]));
    path.reserve(static_cast<int>(pts.size()));
    for (std::size_t i = 1; i < pts.size(); ++i)
        path.lineTo(Q(pts[i]));
    canvas.drawPath(path);
}

// Starts the pen's dash pattern DashStart pixels along. Qt counts the offset in pen widths.
void SetDashStart(QPainter& canvas, double DashStart) {
    QPen pen = canvas.pen();
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen || !(pen.widthF() > 0)) return;
    pen.setDashOffset(DashStart / pen.widthF());
    canvas.setPen(pen);
}

// A straight segment; zero-length ones as in StrokePath.
void Segment(QPainter& canvas, TPointF a, TPointF b) {
    if (a != b)
        canvas.drawLine(Q(a), Q(b));
    else if (canvas.pen().capStyle() == Qt::RoundCap)
        canvas.drawPoint(Q(a));
}

// Two wings from the tip T, opening around the direction back towards B. Wing ends sit on whole
// pixel offsets from the tip, so heads look the same wherever the stroke ends.
void ArrowHead(QPainter& canvas, TPointF T, TPointF B) {
    QPen pen = canvas.pen();
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    canvas.setPen(pen);
    const double theta = ArrowAngle(T, B);
    const double L = pen.widthF() * ArrowScale;
    for (double a : {theta + Pi / 6, theta - Pi / 6}) {
        const QPointF end(static_cast<double>(T.X) + std::nearbyint(L * std::cos(a)),
                          static_cast<double>(T.Y) - std::nearbyint(L * std::sin(a)));
        canvas.drawLine(Q(T), end);
    }
}

void PenLikeStroke(QPainter& canvas, const TDzHead& head, Qt::PenCapStyle cap) {
    SetStroke(canvas, head.DzColor, head.DzWidth, DzPenStyle(head.DzDash), cap, Qt::RoundJoin);
}

// The brush width follows the pointer speed: it grows back towards full width while segments are
// short and thins while they are long, 30/1024 of the width per segment at most. Draws the segments
// from point First on, the level starting at Level and left at the last segment's; returns the
// width the last segment was drawn with (the full width when there was none).
double BrushStroke(QPainter& canvas, const TDzHead& head, std::span<const TPointF> pts, std::size_t First,
                   TAlphaColor color, int& level) {
    SetStroke(canvas, color, head.DzWidth, DzPenStyle(head.DzDash), Qt::RoundCap, Qt::RoundJoin);
    double thickness = head.DzWidth;
    for (std::size_t i = First; i + 1 < pts.size(); ++i) {
        const double dx = static_cast<double>(pts[i + 1].X) - pts[i].X;
        const double dy = static_cast<double>(pts[i + 1].Y) - pts[i].Y;
        const double d = std::sqrt(dx * dx + dy * dy);
        // No lower bound here: beyond 15 pixels the target is below any level, so the width keeps falling.
        const double target = d < 10 ? 1024.0 : std::min(1024.0, (1 - (d - 10) / 5) * 824 + 200);
        level += target > level ? 30 : -30;
        level = std::clamp(level, 10, 1024);
        thickness = level / 1024.0 * head.DzWidth;
        SetWidth(canvas, thickness);
        Segment(canvas, pts[i], pts[i + 1]);
    }
    return thickness;
}

int OrderColorIndex(std::int32_t n) {
    const int m = static_cast<int>(n % static_cast<std::int32_t>(RainbowColors.size()));
    return m < 0 ? m + static_cast<int>(RainbowColors.size()) : m;
}

} // namespace

float ArrowAngle(TPointF P, TPointF Q) {
    const float dx = Q.X - P.X;
    const float dy = P.Y - Q.Y;
    double a;
    if (dx == 0)
        a = dy > 0 ? Pi / 2 : 3 * Pi / 2;
    else if (dx > 0)
        a = dy >= 0 ? std::atan(static_cast<double>(dy) / dx)
                    : std::atan(static_cast<double>(dy) / dx) + 2 * Pi;
    else
        a = std::atan(static_cast<double>(dy) / dx) + Pi;
    return static_cast<float>(a);
}

void DrawPen(QPainter& canvas, const TDzHead& head, const TPolygon& pts) {
    DrawPenPiece(canvas, head, pts, 0);
}

void DrawPenPiece(QPainter& canvas, const TDzHead& head, std::span<const TPointF> P, double DashStart) {
    PenLikeStroke(canvas, head, DzPenCap(head.DzCap));
    SetDashStart(canvas, DashStart);
    StrokePath(canvas, P);
}

void DrawRainbow(QPainter& canvas, const TDzHead& head, const TPolygon& pts) {
    DrawRainbowFrom(canvas, head, pts, 0);
}

void DrawRainbowFrom(QPainter& canvas, const TDzHead& head, std::span<const TPointF> pts, std::size_t First) {
    SetStroke(canvas, RainbowColors[0], head.DzWidth, Qt::SolidLine, DzPenCap(head.DzCap), Qt::RoundJoin);
    for (std::size_t k = First; k + 1 < pts.size(); ++k) {
        QPen pen = canvas.pen();
        pen.setColor(QColor::fromRgba(RainbowColors[k % RainbowColors.size()]));
        canvas.setPen(pen);
        Segment(canvas, pts[k], pts[k + 1]);
    }
}

void DrawSingleArrow(QPainter& canvas, const TDzHead& head, const TPolygon& pts) {
    if (pts.empty()) return;
    PenLikeStroke(canvas, head, Qt::RoundCap);
    StrokePath(canvas, pts);
    const std::size_t n = pts.size();
    ArrowHead(canvas, pts[n - 1], pts[n >= 6 ? n - 6 : 0]);
}

void DrawDoubleArrow(QPainter& canvas, const TDzHead& head, const TPolygon& pts) {
    if (pts.empty()) return;
    PenLikeStroke(canvas, head, Qt::RoundCap);
    StrokePath(canvas, pts);
    const std::size_t n = pts.size();
    ArrowHead(canvas, pts[0], pts[std::min<std::size_t>(n - 1, 5)]);
    ArrowHead(canvas, pts[n - 1], pts[n >= 6 ? n - 6 : 0]);
}

double DrawBrushFrom(QPainter& canvas, const TDzHead& head, std::span<const TPointF> pts, std::size_t First,
                     TAlphaColor color, int& BrushLevel) {
    return BrushStroke(canvas, head, pts, First, color, BrushLevel);
}

void DrawBrush(QPainter& canvas, const TDzHead& head, const TPolygon& pts) {
    int level = 1024;
    BrushStroke(canvas, head, pts, 0, head.DzColor, level);
}

TAlphaColor OrderStrokeColor(const TDzHead& head) {
    return RainbowColors[static_cast<std::size_t>(OrderColorIndex(static_cast<std::int32_t>(head.DzColor)))];
}

void DrawOrderBadge(QPainter& canvas, const TDzHead& head, TPointF c, double w) {
    // DzColor carries the badge number (TDzManager::Add assigns it). A number of 0 or below never
    // comes from the history, only from a head that was not numbered, such as a tool's own head:
    // the badge is drawn without a figure rather than showing a meaningless or negative one.
    const auto n = static_cast<std::int32_t>(head.DzColor);
    const double r = std::max(w / 2, 8.0);
    const QRectF badge(c.X - r, c.Y - r, 2 * r, 2 * r);

    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor::fromRgba(0xFFFFFFFF));
    canvas.drawEllipse(badge);
    SetStroke(canvas, 0xFF000000, 3.0, Qt::SolidLine, Qt::RoundCap, canvas.pen().joinStyle());
    canvas.drawEllipse(badge);
    if (n <= 0) return;

    // The font size is in canvas pixels; the face is the application's default one, made bold.
    QFont font;
    font.setBold(true);
    const int dpi = canvas.device() ? canvas.device()->logicalDpiY() : 96;
    font.setPointSizeF(r * 2 / 1.4 * 72.0 / (dpi > 0 ? dpi : 96));
    canvas.setFont(font);
    // Wide numbers may reach past the badge rather than lose digits.
    canvas.drawText(badge, Qt::AlignCenter | Qt::TextDontClip, QString::number(n));
}

void DrawOrder(QPainter& canvas, const TDzHead& head, const TPolygon& pts) {
    // Even a head that was not numbered gets a table colour.
    int level = 1024;
    const double w = BrushStroke(canvas, head, pts, 0, OrderStrokeColor(head), level);
    if (!pts.empty()) DrawOrderBadge(canvas, head, pts.back(), w);
}

void DrawEraserTrail(QPainter& canvas, const TDzHead& head, const TPolygon& pts) {
    DrawEraserTrailPiece(canvas, head, pts, 0);
}

void DrawEraserTrailPiece(QPainter& canvas, const TDzHead& head, std::span<const TPointF> P,
                          double DashStart) {
    SetStroke(canvas, 0xFFFFFFFF, head.DzWidth, DzPenStyle(head.DzDash), DzPenCap(head.DzCap), Qt::RoundJoin);
    SetDashStart(canvas, DashStart);
    StrokePath(canvas, P);
}

void DrawLineShape(QPainter& canvas, const TDzHead& head, const TPolygon& pts) {
    if (pts.size() < 2) return;
    PenLikeStroke(canvas, head, DzPenCap(head.DzCap));
    Segment(canvas, pts[0], pts[1]);
}

void DrawRectShape(QPainter& canvas, const TDzHead& head, const TPolygon& pts) {
    if (pts.size() < 2) return;
    PenLikeStroke(canvas, head, DzPenCap(head.DzCap));
    // Drawn from point 0 as given, so the dash pattern starts at the corner the drag started from.
    const TPointF a = pts[0], b = pts[1];
    QPainterPath path(Q(a));
    path.lineTo(b.X, a.Y);
    path.lineTo(b.X, b.Y);
    path.lineTo(a.X, b.Y);
    path.closeSubpath();
    canvas.drawPath(path);
}

void DrawOvalShape(QPainter& canvas, const TDzHead& head, const TPolygon& pts) {
    if (pts.size() < 2) return;
    PenLikeStroke(canvas, head, DzPenCap(head.DzCap));
    canvas.drawEllipse(QRectF(Q(pts[0]), Q(pts[1])).normalized());
}

namespace {

// Frames are shown scaled by the view zoom: a zoomed-out view gets a thicker frame so it stays at
// least one screen pixel wide, a zoomed-in one keeps one canvas pixel.
double FrameThickness(float zoom) {
    if (!(zoom > 0) || !std::isfinite(zoom)) return 1.0;
    return std::max(1.0 / zoom, 1.0);
}

template <typename DrawFn> void TwoPassFrame(QPainter& canvas, float zoom, DrawFn draw) {
    const double t = FrameThickness(zoom);
    const Qt::PenCapStyle cap = canvas.pen().capStyle();
    SetStroke(canvas, 0xFFFFFFFF, t, Qt::SolidLine, cap, Qt::RoundJoin);
    draw();
    SetStroke(canvas, 0xFF000000, t, Qt::DashLine, cap, Qt::RoundJoin);
    draw();
}

} // namespace

void DrawSelectFrame(QPainter& canvas, const TRectF& rect, float zoom) {
    const QRectF r(QPointF(rect.Left, rect.Top), QPointF(rect.Right, rect.Bottom));
    TwoPassFrame(canvas, zoom, [&] { canvas.drawRect(r); });
}

void DrawLassoFrame(QPainter& canvas, const TPolygon& pts, float zoom) {
    DrawLassoFramePiece(canvas, pts, zoom, 0);
}

void DrawLassoFramePiece(QPainter& canvas, std::span<const TPointF> P, float zoom, double DashStart) {
    TwoPassFrame(canvas, zoom, [&] {
        SetDashStart(canvas, DashStart);
        StrokePath(canvas, P);
    });
}
