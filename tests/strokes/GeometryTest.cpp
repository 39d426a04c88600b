// Transforms, bounds and identifier packing.
#include "StrokeHelpers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

namespace {

// ArRotate(0) stores a negative zero in element 1, and ArIsAxisAligned must still accept it. The
// float nearest pi is slightly off, which leaves about 8.7e-8 in elements 1 and 3. That residue is
// enough to make a half turn count as not axis-aligned, so any tolerance in the check is smaller
// than it.
TEST(Geometry, RotationZeroIsAxisAlignedHalfTurnIsNot) {
    const TAr3x3 zero = ArRotate(0);
    EXPECT_TRUE(std::signbit(zero[1])) << "m1 of a zero rotation is negative zero";
    EXPECT_TRUE(ArIsAxisAligned(zero));

    const TAr3x3 half = ArRotate(3.1415927f);
    EXPECT_NEAR(half[1], 8.7e-8, 1e-8);
    EXPECT_NEAR(half[3], -8.7e-8, 1e-8);
    EXPECT_FALSE(ArIsAxisAligned(half));
}

TEST(Geometry, PositiveAngleTurnsClockwiseOnScreen) {
    // y points down: a quarter turn takes the point to the right of the origin to below it.
    const TPointF p = TransPoint({10, 0}, ArRotate(static_cast<float>(M_PI / 2)));
    EXPECT_NEAR(p.X, 0, 1e-5);
    EXPECT_NEAR(p.Y, 10, 1e-5);
}

struct TTransformCase {
    std::string Name;
    TAr3x3 M;
    TPointF In, Out;
};

class TransformCases : public testing::TestWithParam<TTransformCase> {};

// TransPolygon must give exactly the point that TransPoint gives, checked on the second element of
// a two-point polygon; only the comparison with the expected point has a tolerance.
TEST_P(TransformCases, MapsPoint) {
    const auto& c = GetParam();
    const TPointF p = TransPoint(c.In, c.M);
    EXPECT_NEAR(p.X, c.Out.X, 1e-4);
    EXPECT_NEAR(p.Y, c.Out.Y, 1e-4);
    const TPolygon poly = TransPolygon({c.In, c.In}, c.M);
    ASSERT_EQ(poly.size(), 2u);
    EXPECT_EQ(poly[1], p);
}

// Worked cases: scaling (1, 1) by 2 gives (2, 2), and translating then gives (12, 2); translating
// first gives (11, 1), and scaling then gives (22, 2). (60, 40) lies 10 right of (50, 40), and a
// clockwise quarter turn puts it 10 below, at (50, 50). (60, 60) lies (10, 20) from the centre,
// which scales to (30, 10) and lands at (80, 50).
INSTANTIATE_TEST_SUITE_P(
    Geometry, TransformCases,
    testing::Values(
        // B acts first, then A.
        TTransformCase{"ScaleThenTranslate", ArMultiply(ArTranslate(10, 0), ArScale(2, 2)), {1, 1}, {12, 2}},
        TTransformCase{"TranslateThenScale", ArMultiply(ArScale(2, 2), ArTranslate(10, 0)), {1, 1}, {22, 2}},
        TTransformCase{"RotateAtKeepsCentre", ArRotateAt(50, 40, 1.234f), {50, 40}, {50, 40}},
        TTransformCase{
            "RotateAtQuarterTurn", ArRotateAt(50, 40, static_cast<float>(M_PI / 2)), {60, 40}, {50, 50}},
        TTransformCase{"ScaleAtKeepsCentre", ArScaleAt(50, 40, 3, 0.5f), {50, 40}, {50, 40}},
        TTransformCase{"ScaleAtAwayFromCentre", ArScaleAt(50, 40, 3, 0.5f), {60, 60}, {80, 50}}),
    [](const auto& info) { return info.param.Name; });

TEST(Geometry, MultiplyRoundsEveryPartialSum) {
    // (1 + 2^-15)^2 = 1 + 2^-14 + 2^-30 rounds to 1 + 2^-14 as a float; the second term then cancels
    // it exactly. A sum kept in double would leave 2^-30.
    const float a = 1.0f + std::ldexp(1.0f, -15);
    const float b = 1.0f + std::ldexp(1.0f, -14);
    // Element 0 of the product takes row 0 of A and column 0 of B: a * a + (-1) * b + 0 * 0, which
    // must come out as exactly zero in float.
    const TAr3x3 A{a, -1, 0, 0, 1, 0, 0, 0, 1};
    const TAr3x3 B{a, 0, 0, b, 1, 0, 0, 0, 1};
    EXPECT_EQ(ArMultiply(A, B)[0], 0.0f);
}

// A clockwise quarter turn maps (x, y) to (-y, x), so the corners go to (0, 0), (0, 10), (-20, 0)
// and (-20, 10).
TEST(Geometry, TransRectBoundsHoldsAllFourCorners) {
    const TRectF r = TransRectBounds({0, 0, 10, 20}, ArRotate(static_cast<float>(M_PI / 2)));
    EXPECT_NEAR(r.Left, -20, 1e-5);
    EXPECT_NEAR(r.Top, 0, 1e-5);
    EXPECT_NEAR(r.Right, 0, 1e-5);
    EXPECT_NEAR(r.Bottom, 10, 1e-5);
    EXPECT_EQ(TransRectBounds({1, 2, 3, 4}, ArTranslate(10, 20)), (TRectF{11, 22, 13, 24}));
}

struct TBoundsCase {
    std::string Name;
    TPolygon Points;
    float Width;
    TRectF Expected;
};

class BoundsCases : public testing::TestWithParam<TBoundsCase> {};

// PolygonBounds grows the points' extent by half the width plus one on each side: the single point
// (20, 30) at width 4 gives 20 ± 3 and 30 ± 3. An empty polygon gives an all-zero rectangle
// whatever the width. With width 0, extremes found at later points still grow by 1.
TEST_P(BoundsCases, AddsHalfWidthPlusOne) {
    EXPECT_EQ(PolygonBounds(GetParam().Points, GetParam().Width), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Geometry, BoundsCases,
    testing::Values(TBoundsCase{"SinglePoint", {{20, 30}}, 4, {17, 27, 23, 33}},
                    TBoundsCase{"Empty", {}, 40, {0, 0, 0, 0}},
                    TBoundsCase{"Span", {{10, 10}, {50, 30}}, 4, {7, 7, 53, 33}},
                    TBoundsCase{"ExtremesNotFirst", {{5, 5}, {9, -1}, {-3, 8}}, 0, {-4, -2, 10, 9}}),
    [](const auto& info) { return info.param.Name; });

// IdToPoint copies the integer's bits into X, so 5 becomes a subnormal float rather than 5.0, and
// PointToId copies the bits back. The bit patterns of -1 and INT32_MAX are NaNs, so the round trip
// holds only while no float arithmetic or comparison touches them.
TEST(Geometry, IdentifiersLiveInTheBitsOfX) {
    const TPointF five = IdToPoint(5);
    EXPECT_EQ(std::bit_cast<std::int32_t>(five.X), 5);
    EXPECT_EQ(std::fpclassify(five.X), FP_SUBNORMAL) << "5 is a denormal, not 5.0";
    EXPECT_EQ(five.Y, 0);
    EXPECT_EQ(std::bit_cast<std::int32_t>(IdToPoint(0).X), 0);
    for (std::int32_t id : {0, 1, 5, 123456, -1, INT32_MAX, INT32_MIN})
        EXPECT_EQ(PointToId(IdToPoint(id)), id);
}

TEST(Geometry, KindSetsHoldTheirEdges) {
    // The edges that differ from a plain range of the enumeration.
    EXPECT_TRUE(DrawKinds.Contains(DzIsStrokePen));
    EXPECT_FALSE(DrawKinds.Contains(DzIsStrokeMarker));
    EXPECT_FALSE(DrawKinds.Contains(DzArc1Pen));
    EXPECT_FALSE(DrawKinds.Contains(DzArc1Marker));
    EXPECT_TRUE(MarkerKinds.Contains(DzIsStrokeMarker));
    EXPECT_FALSE(MarkerKinds.Contains(DzArc1Marker));
    EXPECT_TRUE(FlatCapKinds.Contains(DzArc1Marker));
    EXPECT_FALSE(FlatCapKinds.Contains(DzSArMarker));
    EXPECT_FALSE(StockableKinds.Contains(DzArc0Pen));
    EXPECT_TRUE(PointerKinds.Contains(DzPointer1));
    EXPECT_FALSE(PointerKinds.Contains(DzPointer));
}

} // namespace
