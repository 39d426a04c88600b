// Transforms, bounds and identifier packing of the stroke vocabulary. Every operation computes in
// double and stores float, so that a transform built here gives the same bits wherever it is
// rebuilt or replayed.
#include "uDZCommand.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

float F(double v) {
    return static_cast<float>(v);
}

} // namespace

TAr3x3 ArTranslate(float dx, float dy) {
    return {1, 0, dx, 0, 1, dy, 0, 0, 1};
}

TAr3x3 ArRotate(float angle) {
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    // -s of a zero angle is negative zero; ArIsAxisAligned still sees it as zero.
    return {F(c), F(-s), 0, F(s), F(c), 0, 0, 0, 1};
}

TAr3x3 ArScale(float sx, float sy) {
    return {sx, 0, 0, 0, sy, 0, 0, 0, 1};
}

TAr3x3 ArMultiply(const TAr3x3& A, const TAr3x3& B) {
    TAr3x3 C{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The running sum is kept as a float, so each partial sum is rounded on its own.
            float sum = 0;
            for (int k = 0; k < 3; ++k)
                sum = F(static_cast<double>(sum) + static_cast<double>(A[3 * i + k]) * B[3 * k + j]);
            C[3 * i + j] = sum;
        }
    return C;
}

TAr3x3 ArRotateAt(float cx, float cy, float angle) {
    return ArMultiply(ArMultiply(ArTranslate(cx, cy), ArRotate(angle)), ArTranslate(-cx, -cy));
}

TAr3x3 ArScaleAt(float cx, float cy, float sx, float sy) {
    return ArMultiply(ArMultiply(ArTranslate(cx, cy), ArScale(sx, sy)), ArTranslate(-cx, -cy));
}

TPointF TransPoint(TPointF p, const TAr3x3& M) {
    const double x = p.X, y = p.Y;
    return {F(M[0] * x + M[1] * y + M[2]), F(M[3] * x + M[4] * y + M[5])};
}

TPolygon TransPolygon(const TPolygon& src, const TAr3x3& M) {
    TPolygon out;
    out.reserve(src.size());
    for (const TPointF& p : src)
        out.push_back(TransPoint(p, M));
    return out;
}

bool ArIsAxisAligned(const TAr3x3& M) {
    return M[1] == 0 && M[3] == 0;
}

TRectF TransRectBounds(const TRectF& R, const TAr3x3& M) {
    const std::array<TPointF, 4> corners{TransPoint({R.Left, R.Top}, M), TransPoint({R.Right, R.Bottom}, M),
                                         TransPoint({R.Left, R.Bottom}, M), TransPoint({R.Right, R.Top}, M)};
    TRectF out{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
    for (const TPointF& c : corners) {
        out.Left = std::min(out.Left, c.X);
        out.Top = std::min(out.Top, c.Y);
        out.Right = std::max(out.Right, c.X);
        out.Bottom = std::max(out.Bottom, c.Y);
    }
    return out;
}

TRectF PolygonBounds(const TPolygon& points, float width) {
    if (points.empty()) return {};
    float minX = points[0].X, minY = points[0].Y, maxX = points[0].X, maxY = points[0].Y;
    for (const TPointF& p : points) {
        if (p.X < minX) minX = p.X;
        if (p.Y < minY) minY = p.Y;
        if (p.X > maxX) maxX = p.X;
        if (p.Y > maxY) maxY = p.Y;
    }
    const double e = static_cast<double>(width) / 2 + 1;
    return {F(minX - e), F(minY - e), F(maxX + e), F(maxY + e)};
}

TPointF IdToPoint(std::int32_t id) {
    return {std::bit_cast<float>(id), 0};
}

std::int32_t PointToId(TPointF p) {
    return std::bit_cast<std::int32_t>(p.X);
}
