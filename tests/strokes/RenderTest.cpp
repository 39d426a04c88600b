// Pixel checks on rendered images: renderer geometry, the layers and the eraser cut.
#include "DzError.h"
#include "StrokeHelpers.h"
#include "TestUtil.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Renders a list of strokes with the layered renderer onto a fresh canvas.
QImage Render(const std::vector<std::pair<TDzHead, TPolygon>>& strokes, int w = 200, int h = 200) {
    // Replays the strokes unsmoothed through a fresh manager's Execute and discards the selected
    // list.
    TDzManager m;
    for (const auto& [head, pts] : strokes)
        m.Add(head, pts, false);
    QImage image = Canvas(w, h);
    TDzCommandList selected;
    m.Execute(image, selected);
    return image;
}

template <typename Fn> QImage Paint(Fn draw, int w = 200, int h = 200) {
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p);
    return image;
}

// Sum of coverage down one column, in pixels: the painted thickness of a horizontal line.
double ColumnCoverage(const QImage& image, int x) {
    // A band that fully covers four rows reads 4.0; each half-covered row adds 0.5.
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        sum += AlphaAt(image, x, y);
    return sum / 255.0;
}

// Whether anything is painted in the 2 x 2 pixels that meet at the point (x, y).
bool PaintedAround(const QImage& image, int x, int y) {
    // Checks pixels x - 1..x and y - 1..y for alpha above 100, so a point on a pixel corner counts
    // whichever pixel it falls in.
    for (int dy = -1; dy <= 0; ++dy)
        for (int dx = -1; dx <= 0; ++dx)
            if (AlphaAt(image, x + dx, y + dy) > 100) return true;
    return false;
}

// Nine points 20 apart from x = 10 make eight segments. Segment k is sampled at its middle, 20 +
// 20k, and must use entry k mod 7 of the table, so segment 7 repeats entry 0. The last point is at
// 170, so x = 185 stays clear.
TEST(Render, RainbowSegmentsCycleThroughTheTable) {
    const TPolygon pts = PointRun(10, 50, 20, 0, 9);
    const QImage image = Paint([&](QPainter& p) { DrawRainbow(p, MakeHead(DzRbPen, RainbowColor, 6), pts); });
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(PixelAt(image, 20 + 20 * k, 50), RainbowColors[static_cast<std::size_t>(k % 7)])
            << "segment " << k;
    EXPECT_EQ(AlphaAt(image, 185, 50), 0) << "no segment past the last point";

    const QImage dot = Paint([&](QPainter& p) {
        DrawRainbow(p, MakeHead(DzRbPen, RainbowColor, 6), {{50, 50}});
    });
    EXPECT_EQ(dot, Canvas()) << "one point draws nothing";
}

// The angle is measured counterclockwise as seen on screen with y pointing down, between 0 and 2π:
// a point above gives π / 2 and a point below gives 3π / 2. Coincident points also give 3π / 2.
TEST(Render, ArrowAngleQuadrants) {
    const double pi = M_PI;
    struct {
        const char* Name;
        TPointF Q;
        double Angle;
    } cases[] = {
        {"Up", {0, -5}, pi / 2},
        {"Down", {0, 5}, 3 * pi / 2},
        {"Same", {0, 0}, 3 * pi / 2},
        {"Right", {5, 0}, 0},
        {"UpRight", {5, -5}, pi / 4},
        {"DownRight", {5, 5}, 7 * pi / 4},
        {"UpLeft", {-5, -5}, 3 * pi / 4},
        {"DownLeft", {-5, 5}, 5 * pi / 4},
        {"Left", {-5, 0}, pi},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ArrowAngle({0, 0}, c.Q), c.Angle, 1e-6) << c.Name;
}

// Seven points 5 apart end at the tip (100, 100). Each wing ends on a pixel corner 9 back from the
// tip and 5 to one side, and the corner 9 ahead of the tip stays clear.
TEST(Render, ArrowWingsEndOnWholePixels) {
    struct {
        const char* Name;
        TPolygon Pts;
        TPointF Wing1, Wing2, NotWing;
    } cases[] = {
        {"Downwards", PointRun(100, 70, 0, 5, 7), {95, 91}, {105, 91}, {95, 109}},
        {"LeftToRight", PointRun(70, 100, 5, 0, 7), {91, 105}, {91, 95}, {109, 95}},
    };
    for (const auto& c : cases) {
        const QImage image =
            Paint([&](QPainter& p) { DrawSingleArrow(p, MakeHead(DzSArPen, 0xFF000000, 2), c.Pts); });
        EXPECT_TRUE(PaintedAround(image, static_cast<int>(c.Wing1.X), static_cast<int>(c.Wing1.Y))) << c.Name;
        EXPECT_TRUE(PaintedAround(image, static_cast<int>(c.Wing2.X), static_cast<int>(c.Wing2.Y))) << c.Name;
        EXPECT_FALSE(PaintedAround(image, static_cast<int>(c.NotWing.X), static_cast<int>(c.NotWing.Y)))
            << c.Name;
    }
}

TEST(Render, DoubleArrowHeadsLookFivePointsAlong) {
    // The first steps of the stroke dip below the line from point 0 to point 5, and point 4 lies off
    // the last segments: heads that looked one point along would point elsewhere.
    const TPolygon pts{{50, 50},  {55, 80},  {70, 80},  {85, 80},  {95, 80},
                       {100, 50}, {110, 50}, {120, 50}, {130, 50}, {140, 50}};
    const QImage image =
        Paint([&](QPainter& p) { DrawDoubleArrow(p, MakeHead(DzBArPen, 0xFF000000, 4), pts); });
    // Start head along (50, 50) -> (100, 50): wings 20 long at +-30 degrees.
    EXPECT_TRUE(PaintedAround(image, 67, 40));
    EXPECT_TRUE(PaintedAround(image, 67, 60));
    // End head along (140, 50) -> (95, 80).
    EXPECT_TRUE(PaintedAround(image, 131, 68));
    // (123, 40) is where the upper wing would end, 20 long at 30 degrees from (140, 50), if the
    // head pointed back along the last segment. The expected (131, 68) is the same turn applied to
    // the direction towards (95, 80).
    EXPECT_FALSE(PaintedAround(image, 123, 40)) << "the end head must not point along the last segment";
}

// Each Level is the expected thickness of segment i in 1024ths of the width. Slow strokes
// alternate between 994 and 1024. Medium strokes lose 30 per segment for eleven segments and then
// alternate between 724 and 694. Fast strokes keep losing 30 down to a floor of 10. For Medium
// segment 0 that is 994 / 1024 * 40 ≈ 38.8 pixels, measured at x = 20 + 12 * 0.5 = 26.
TEST(Render, BrushWidthFollowsSpeed) {
    struct {
        const char* Name;
        float Spacing;
        float Width;
        int Segments;
        int (*Level)(int segment);
    } cases[] = {
        {"Slow", 5, 8, 8, [](int i) { return i % 2 == 0 ? 994 : 1024; }},
        {"Medium", 12, 40, 16,
         [](int i) { return i <= 10 ? 1024 - 30 * (i + 1) : (i % 2 == 1 ? 724 : 694); }},
        {"Fast", 20, 40, 36, [](int i) { return std::max(1024 - 30 * (i + 1), 10); }},
    };
    for (const auto& c : cases) {
        const TPolygon pts = PointRun(20, 100, c.Spacing, 0, c.Segments + 1);
        const QImage image = Paint(
            [&](QPainter& p) { DrawBrush(p, MakeHead(DzBrushPen, 0xFF000000, c.Width), pts); }, 800, 200);
        for (int i = 0; i < c.Segments; ++i) {
            const int mid = static_cast<int>(20 + c.Spacing * (static_cast<float>(i) + 0.5f));
            EXPECT_NEAR(ColumnCoverage(image, mid), c.Level(i) / 1024.0 * c.Width, 0.1)
                << c.Name << " segment " << i;
        }
    }
    const QImage dot = Paint([](QPainter& p) { DrawBrush(p, MakeHead(DzBrushPen), {{50, 50}}); });
    EXPECT_EQ(dot, Canvas()) << "one point draws nothing";
}

// The number is carried in DzColor, and the stroke takes entry number mod 7 of the rainbow table,
// so 7 wraps to entry 0. The badge is centred on the last point (50, 100), with radius 8 at width
// 4 and 15 at width 30. Its black ring lies at radius + 1, with nothing at radius + 3. A figure,
// detected as a dark pixel near the centre, appears only for the positive numbers.
TEST(Render, BadgeSitsAtTheEndInTheNumbersColour) {
    struct {
        const char* Name;
        std::int32_t Number;
        float Width;
        float Spacing;
        int Radius;
        TAlphaColor Stroke;
        bool Figure;
    } cases[] = {
        {"ThinStrokeGetsTheMinimum", 1, 4, 5, 8, RainbowColors[1], true},
        {"SeventhWrapsToTheFirstColour", 7, 4, 5, 8, RainbowColors[0], true},
        {"WideStrokeSetsTheRadius", 2, 30, 5, 15, RainbowColors[2], true},
        {"NoNumberNoFigure", 0, 4, 5, 8, RainbowColors[0], false},
        {"NegativeNumberNoFigure", -16777216, 4, 5, 8,
         RainbowColors[static_cast<std::size_t>(((-16777216 % 7) + 7) % 7)], false},
    };
    // In the negative case, 16777216 is 2^24 and 8 leaves 1 mod 7, so C++ % gives -1; adding 7 and
    // taking % 7 again selects entry 6.
    for (const auto& c : cases) {
        // Nine points 5 apart: the brush ends at full width, at (50, 100).
        const TPolygon pts = PointRun(10, 100, c.Spacing, 0, 9);
        const QImage image = Paint([&](QPainter& p) {
            DrawOrder(p, MakeHead(DzOrderPen, static_cast<TAlphaColor>(c.Number), c.Width), pts);
        });
        const int cx = 50, cy = 100;
        EXPECT_EQ(PixelAt(image, 20, 100), c.Stroke) << c.Name;
        EXPECT_EQ(PixelAt(image, cx, cy - c.Radius - 1), 0xFF000000u) << c.Name << ": ring at the radius";
        EXPECT_EQ(AlphaAt(image, cx, cy - c.Radius - 3), 0) << c.Name << ": nothing past the ring";
        bool dark = false;
        for (int y = cy - 4; y < cy + 4; ++y)
            for (int x = cx - 3; x < cx + 3; ++x)
                dark |= qRed(PixelAt(image, x, y)) < 100;
        EXPECT_EQ(dark, c.Figure) << c.Name;
    }
}

TEST(Render, DashStylesLeaveGaps) {
    struct {
        const char* Name;
        TStrokeDash Dash;
        bool Gaps;
    } cases[] = {{"Solid", TStrokeDash::Solid, false},
                 {"Dash", TStrokeDash::Dash, true},
                 {"Dot", TStrokeDash::Dot, true},
                 {"DashDotDot", TStrokeDash::DashDotDot, true},
                 {"CustomDrawsSolid", TStrokeDash::Custom, false}};
    for (const auto& c : cases) {
        const QImage image = Paint([&](QPainter& p) {
            DrawPen(p, MakeHead(DzPen, 0xFF000000, 2, TStrokeCap::Flat, c.Dash), {{10, 50}, {190, 50}});
        });
        bool gap = false;
        for (int x = 12; x < 188; ++x)
            gap |= AlphaAt(image, x, 50) == 0;
        EXPECT_EQ(gap, c.Gaps) << c.Name;
    }
}

// The rectangle's points come bottom-right first, so a top edge at y = 40 shows the corners are
// ordered before drawing. The oval fits the same box: its top at (100, 40) is painted, while (52,
// 42) near the box corner stays clear.
TEST(Render, ShapesDrawBetweenTheirTwoPoints) {
    const TDzHead line = MakeHead(DzLinePen, 0xFF0000FF, 4);
    const QImage rect = Paint([&](QPainter& p) { DrawRectShape(p, line, {{150, 120}, {50, 40}}); });
    EXPECT_EQ(PixelAt(rect, 100, 40), 0xFF0000FFu) << "an unnormalised rectangle still has its top edge";
    EXPECT_EQ(PixelAt(rect, 150, 80), 0xFF0000FFu);
    EXPECT_EQ(AlphaAt(rect, 100, 80), 0) << "shapes are outlines, never filled";
    const QImage oval = Paint([&](QPainter& p) { DrawOvalShape(p, line, {{50, 40}, {150, 120}}); });
    EXPECT_EQ(PixelAt(oval, 100, 40), 0xFF0000FFu);
    EXPECT_EQ(AlphaAt(oval, 52, 42), 0) << "the corner lies outside the ellipse";
    EXPECT_EQ(AlphaAt(oval, 100, 80), 0);
    const QImage none = Paint([&](QPainter& p) { DrawLineShape(p, line, {{50, 40}}); });
    EXPECT_EQ(none, Canvas()) << "a line needs two points";
}

// Points that never move draw a dot of width 6 with round caps and nothing with flat caps; (55,
// 50) lies past the dot's radius of 3.
TEST(Render, StrokeThatNeverMovedIsADotWithRoundCaps) {
    struct {
        const char* Name;
        void (*Draw)(QPainter&, const TDzHead&, const TPolygon&);
        TStrokeCap Cap;
        TPolygon Pts;
        bool Dot;
    } cases[] = {
        {"PenOnePoint", DrawPen, TStrokeCap::Round, {{50, 50}}, true},
        {"PenHeldStill", DrawPen, TStrokeCap::Round, {{50, 50}, {50, 50}, {50, 50}}, true},
        {"FlatCapOnePoint", DrawPen, TStrokeCap::Flat, {{50, 50}}, false},
        {"EraserTrailOnePoint", DrawEraserTrail, TStrokeCap::Round, {{50, 50}}, true},
        {"BrushHeldStill", DrawBrush, TStrokeCap::Round, {{50, 50}, {50, 50}}, true},
    };
    for (const auto& c : cases) {
        const QImage image =
            Paint([&](QPainter& p) { c.Draw(p, MakeHead(DzPen, 0xFF000000, 6, c.Cap), c.Pts); });
        EXPECT_EQ(AlphaAt(image, 50, 50), c.Dot ? 255 : 0) << c.Name;
        EXPECT_EQ(AlphaAt(image, 55, 50), 0) << c.Name;
    }
}

// Three markers of one colour cross at (100, 50), yet that pixel equals the pixel of a single
// marker, at about half alpha. The pen at x = 180 is added after the marker at y = 100, but the
// crossing shows the marker's red over the pen's blue.
TEST(Layers, MarkerOverlapIsNotDarkerAndMarkersLieAbovePens) {
    const TDzHead marker = MakeHead(DzMarker, 0xFFFFFF00, 10, TStrokeCap::Flat);
    const QImage image = Render({{marker, {{20, 50}, {120, 50}}},
                                 {marker, {{100, 30}, {100, 150}}},
                                 {marker, {{150, 100}, {199, 100}}},
                                 {MakeHead(DzPen, 0xFF0000FF, 10), {{180, 20}, {180, 180}}}});
    const std::uint32_t single = PixelAt(image, 40, 50);
    EXPECT_NEAR(qAlpha(single), 128, 1) << "markers are composited at half opacity";
    EXPECT_EQ(PixelAt(image, 100, 50), single) << "overlap";
    const std::uint32_t over = PixelAt(image, 180, 100);
    EXPECT_EQ(qAlpha(over), 255);
    EXPECT_GT(qRed(over), 100) << "the later pen lies below the marker";
}

// The eraser, 20 wide along x = 100 from y = 20 to 110, leaves fully transparent pixels on the pen
// at y = 50 and on the marker at y = 80. The pen drawn after the eraser, at y = 100, keeps its
// full colour.
TEST(Layers, EraserClearsBothLayersAndLaterStrokesCover) {
    const TDzHead eraser = MakeHead(DzEraser, 0xFFFF0000, 20, TStrokeCap::Round);
    const QImage image =
        Render({{MakeHead(DzPen, 0xFF000000, 10), {{20, 50}, {180, 50}}},
                {MakeHead(DzMarker, 0xFF00FF00, 10, TStrokeCap::Flat), {{20, 80}, {180, 80}}},
                {eraser, {{100, 20}, {100, 110}}},
                {MakeHead(DzPen, 0xFFFF0000, 4), {{20, 100}, {180, 100}}}});
    EXPECT_EQ(PixelAt(image, 100, 50), 0u) << "pen layer";
    EXPECT_EQ(PixelAt(image, 100, 80), 0u) << "marker layer";
    EXPECT_EQ(AlphaAt(image, 60, 50), 255) << "away from the eraser";
    EXPECT_EQ(PixelAt(image, 100, 100), 0xFFFF0000u) << "a stroke after the eraser is whole";
}

// The 200-wide pen covers the whole 100 x 100 canvas. Erasers that run off the top-left and
// bottom-right corners clear those corners without failing, and the other two corners stay black.
TEST(Layers, EraserAtTheEdgeIsClipped) {
    const TDzHead eraser = MakeHead(DzEraser, 0xFFFF0000, 30, TStrokeCap::Round);
    const QImage image = Render({{MakeHead(DzPen, 0xFF000000, 200), {{0, 50}, {100, 50}}},
                                 {eraser, {{-40, -40}, {2, 2}}},
                                 {eraser, {{97, 97}, {140, 140}}}},
                                100, 100);
    EXPECT_EQ(PixelAt(image, 0, 0), 0u);
    EXPECT_EQ(PixelAt(image, 99, 99), 0u);
    EXPECT_EQ(PixelAt(image, 99, 0), 0xFF000000u);
    EXPECT_EQ(PixelAt(image, 0, 99), 0xFF000000u);
}

// Each byte of the layer pixel is ANDed with the mask's green byte, and each colour byte is then
// capped at the new alpha. RimPartlyCapped: ANDing 0x90701000 with 0x70 gives alpha 0x10, red
// 0x70, green 0x10 and blue 0; capping red gives 0x10101000. The rectangle {1, 1, 2.9, 2.9} covers
// pixels 1 and 2 on each axis.
TEST(Layers, CutAndsEveryByteWithTheMaskGreen) {
    struct {
        const char* Name;
        std::uint32_t Pixel, Mask, Expected;
    } cases[] = {
        {"BlackClears", 0xFF336699, 0xFF000000, 0},
        {"WhiteKeeps", 0xFF336699, 0xFFFFFFFF, 0xFF336699},
        {"OnlyGreenCounts", 0xFF336699, 0xFF00FF00, 0xFF336699},
        {"RimAnd", 0xFFF0F0F0, 0xFFC0C0C0, 0xC0C0C0C0},
        // 0x80 & 0x7F leaves no alpha but 0x40 & 0x7F leaves colour: capped to stay premultiplied.
        {"RimCappedAtAlpha", 0x80404040, 0xFF7F7F7F, 0},
        {"RimPartlyCapped", 0x90701000, 0xFF707070, 0x10101000},
    };
    for (const auto& c : cases) {
        QImage layer = Canvas(4, 4), mask = Canvas(4, 4);
        layer.fill(c.Pixel);
        mask.fill(c.Mask);
        CutWithMask(layer, mask, {1, 1, 2.9f, 2.9f});
        EXPECT_EQ(PixelAt(layer, 1, 1), c.Expected) << c.Name;
        EXPECT_EQ(PixelAt(layer, 2, 2), c.Expected) << c.Name << ": truncated right edge is inside";
        EXPECT_EQ(PixelAt(layer, 0, 0), c.Pixel) << c.Name << ": outside the rectangle";
        EXPECT_EQ(PixelAt(layer, 3, 3), c.Pixel) << c.Name;
    }
}

// Huge and infinite rectangles clip to the whole layer, and a NaN coordinate clears nothing.
// {-0.5, -0.5, 0.5, 0.5} truncates to 0..0 with an inclusive right edge and clears one pixel. A
// mask smaller than the layer throws EDzError.
TEST(Layers, CutClipsAnyRectangleToTheLayer) {
    struct {
        const char* Name;
        TRectF R;
        int Cleared;
    } cases[] = {
        {"Whole", {-5, -5, 10, 10}, 16},
        {"Huge", {-1e30f, -1e30f, 1e30f, 1e30f}, 16},
        {"Infinite", {-INFINITY, -INFINITY, INFINITY, INFINITY}, 16},
        {"NaN", {NAN, 0, 3, 3}, 0},
        {"LeftOfTheLayer", {-10, 0, -2, 3}, 0},
        {"BelowTheLayer", {0, 5, 3, 9}, 0},
        {"NegativeFractionTruncatesToZero", {-0.5f, -0.5f, 0.5f, 0.5f}, 1},
    };
    for (const auto& c : cases) {
        QImage layer = Canvas(4, 4), mask = Canvas(4, 4);
        layer.fill(0xFFFFFFFF);
        mask.fill(0xFF000000);
        CutWithMask(layer, mask, c.R);
        int cleared = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                cleared += PixelAt(layer, x, y) == 0;
        EXPECT_EQ(cleared, c.Cleared) << c.Name;
    }
    QImage layer = Canvas(4, 4), small = Canvas(3, 4);
    EXPECT_THROW(CutWithMask(layer, small, {0, 0, 3, 3}), EDzError);
}

// ExecuteBitmapTemp draws onto the bitmap as it stands, through the transform. Shifted by (100,
// 0), the marker shows opaque at (120, 10), the eraser shows as a white trail at (120, 30), and
// the pen with Display false does not show at all.
TEST(Layers, TempRendersThroughTheTransformWithoutClearing) {
    TDzCommandList list;
    list.push_back(
        std::make_unique<TDzCommand>(TDzCommand{MakeHead(DzMarker, 0xFF00FF00, 6), {{10, 10}, {40, 10}}}));
    list.push_back(
        std::make_unique<TDzCommand>(TDzCommand{MakeHead(DzEraser, 0xFFFF0000, 6), {{10, 30}, {40, 30}}}));
    list.push_back(
        std::make_unique<TDzCommand>(TDzCommand{MakeHead(DzPen, 0xFF0000FF, 6), {{10, 50}, {40, 50}}}));
    for (auto& c : list)
        c->DzHead.Display = true;
    list[2]->DzHead.Display = false;
    QImage image = Canvas();
    image.setPixel(150, 150, 0xFF123456);
    TDzManager().ExecuteBitmapTemp(list, ArTranslate(100, 0), image);
    EXPECT_EQ(PixelAt(image, 150, 150), 0xFF123456u) << "not cleared";
    EXPECT_EQ(AlphaAt(image, 20, 10), 0) << "moved away";
    EXPECT_EQ(PixelAt(image, 120, 10), 0xFF00FF00u) << "markers drawn opaque, without a layer";
    EXPECT_EQ(PixelAt(image, 120, 30), 0xFFFFFFFFu) << "the eraser shows as its white trail";
    EXPECT_EQ(AlphaAt(image, 120, 50), 0) << "hidden commands are skipped";
}

// The cases give thickness 1 / zoom at zoom 0.5, and 1 at zoom 1, at zoom 4 and at zoom 0. A
// column crosses the rectangle's top and bottom edges, so it reads twice the thickness; it crosses
// the lasso line once.
TEST(Frames, ThicknessFollowsTheZoom) {
    // Edges sit where a band of the expected thickness covers whole pixel rows, so the second, dashed
    // pass cannot add to the coverage of half-covered rows.
    struct {
        const char* Name;
        float Zoom;
        double Thickness;
    } cases[] = {{"ZoomedOut", 0.5f, 2.0}, {"OneToOne", 1, 1.0}, {"ZoomedIn", 4, 1.0}, {"NoZoom", 0, 1.0}};
    for (const auto& c : cases) {
        // With thickness 1, an edge at 20.5 covers exactly row 20; with thickness 2, an edge at
        // 20.0 covers exactly rows 19 and 20.
        const float e = c.Thickness == 1.0 ? 20.5f : 20.0f;
        const QImage rect = Paint([&](QPainter& p) { DrawSelectFrame(p, {e, e, e + 160, e + 160}, c.Zoom); });
        EXPECT_NEAR(ColumnCoverage(rect, 100), 2 * c.Thickness, 0.05) << c.Name << ": top and bottom edges";
        const QImage lasso = Paint([&](QPainter& p) { DrawLassoFrame(p, {{20, e}, {180, e}}, c.Zoom); });
        EXPECT_NEAR(ColumnCoverage(lasso, 100), c.Thickness, 0.05) << c.Name;
    }
    const QImage rect = Paint([&](QPainter& p) { DrawSelectFrame(p, {20, 20, 180, 180}, 0.5f); });
    bool white = false, black = false;
    for (int x = 22; x < 178; ++x) {
        white |= PixelAt(rect, x, 20) == 0xFFFFFFFF;
        black |= PixelAt(rect, x, 20) == 0xFF000000;
    }
    EXPECT_TRUE(white && black) << "a black dash over a white line";
}

} // namespace
