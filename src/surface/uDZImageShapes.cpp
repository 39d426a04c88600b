// Shapes: the outlines of ovals, circles and arcs, the circle-to-arc switch, and the commits that
// record rectangles, ovals, circles and arcs as plain polylines. A committed shape is an ordinary
// pen or marker stroke, so it can be selected, edited and erased like any other.
#include "uDZImage.h"

#include "GlobalInput.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
// Segments of a full circle or oval; an arc gets as many per turn.
constexpr int OutlineSegments = 64;
constexpr int ArcSwitchKey = 0x46; // F: held, the arc tool keeps drawing a full circle

// The closed outline of an axis-aligned ellipse: 65 points, the last equal to the first, starting
// straight below the centre.
TPolygon EllipseOutline(TPointF c, double rx, double ry) {
    TPolygon out(OutlineSegments + 1);
    for (int i = 0; i < OutlineSegments; ++i) {
        const double t = i * 2 * Pi / OutlineSegments;
        out[static_cast<size_t>(i)] = {static_cast<float>(c.X + rx * std::sin(t)),
                                       static_cast<float>(c.Y + ry * std::cos(t))};
    }
    out[OutlineSegments] = out[0];
    return out;
}

double Distance(TPointF a, TPointF b) {
    return std::hypot(double(b.X) - a.X, double(b.Y) - a.Y);
}

bool IsMarkerShape(TDzType t) {
    return t >= DzLineMarker && t <= DzIsMarker;
}

} // namespace

double TDZImage::PointAngle(TPointF c, TPointF p) {
    const double dx = double(p.X) - c.X;
    const double dy = double(p.Y) - c.Y;
    if (dx == 0) return dy >= 0 ? Pi / 2 : -Pi / 2;
    return std::atan2(dy, dx);
}

void TDZImage::ArcSwitch() {
    const TDzType t = CrDzHead.DzType;
    const bool circle = t == DzArc0Pen || t == DzArc0Marker;
    // An arc tool chosen as such has no circle phase: its first move fixes start and radius.
    const bool arc = t == DzArc1Pen || t == DzArc1Marker;
    if (MCount != 2 || !(arc || (circle && !KeyIsDown(ArcSwitchKey)))) return;
    // MPoints[1], where the switch happens, stays as the arc's start; moves now sweep MPoints[2].
    MPoints.resize(3);
    MPoints[2] = MPoints[1];
    MCount = 3;
    if (t == DzArc0Pen) CrDzHead.DzType = DzArc1Pen;
    if (t == DzArc0Marker) CrDzHead.DzType = DzArc1Marker;
}

TPolygon TDZImage::CirclePoints() const {
    if (MCount < 2) return {};
    const double r = Distance(MPoints[0], MPoints[1]);
    return EllipseOutline(MPoints[0], r, r);
}

TPolygon TDZImage::ArcPoints() const {
    if (MCount < 2) return {};
    const TPointF c = MPoints[0], s = MPoints[1];
    // Released before the first move, the arc has not got a direction yet: it ends where it starts.
    const TPointF e = MCount >= 3 ? MPoints[2] : s;
    const double r = Distance(c, s);
    // Angles are measured like the outline's parameter: from straight down, turning towards +x.
    const double a1 = Pi / 2 - PointAngle(c, e);
    double a0 = Pi / 2 - PointAngle(c, s);
    if (a1 > a0) a0 += 2 * Pi;
    const double sweep = a0 - a1;
    const auto m = static_cast<int>(std::lround(sweep * OutlineSegments / (2 * Pi)));
    TPolygon out(static_cast<size_t>(m) + 2);
    for (int i = 0; i <= m + 1; ++i) {
        const double t = a1 + i * sweep / (m + 1);
        out[static_cast<size_t>(i)] = {static_cast<float>(c.X + r * std::sin(t)),
                                       static_cast<float>(c.Y + r * std::cos(t))};
    }
    return out;
}

void TDZImage::ShapeAdd(const TPolygon& AOutline) {
    if (AOutline.empty()) return;
    // The outline is already the shape; smoothing would round its corners.
    CrDzHead.DzType = IsMarkerShape(CrDzHead.DzType) ? DzMarker : DzPen;
    FDzManager->Add(CrDzHead, AOutline, false);
}

void TDZImage::RectCommit() {
    const TDzType t = CrDzHead.DzType;
    if ((t != DzRectPen && t != DzRectMarker) || MCount < 2) return;
    const TPointF p0 = MPoints[0], p1 = MPoints[1];
    ShapeAdd({p0, {p0.X, p1.Y}, p1, {p1.X, p0.Y}, p0});
}

void TDZImage::OvalCommit() {
    const TDzType t = CrDzHead.DzType;
    if ((t != DzOvalPen && t != DzOvalMarker) || MCount < 2) return;
    const TPointF p0 = MPoints[0], p1 = MPoints[1];
    const TPointF c{static_cast<float>((double(p0.X) + p1.X) / 2),
                    static_cast<float>((double(p0.Y) + p1.Y) / 2)};
    ShapeAdd(EllipseOutline(c, std::abs(double(p0.X) - p1.X) / 2, std::abs(double(p0.Y) - p1.Y) / 2));
}

void TDZImage::CircleCommit() {
    const TDzType t = CrDzHead.DzType;
    if (t != DzArc0Pen && t != DzArc0Marker) return;
    ShapeAdd(CirclePoints());
}

void TDZImage::ArcCommit() {
    const TDzType t = CrDzHead.DzType;
    if (t != DzArc1Pen && t != DzArc1Marker) return;
    ShapeAdd(ArcPoints());
}
