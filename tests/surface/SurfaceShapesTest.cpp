// Shapes drawn with the mouse and committed as polylines, the circle-to-arc tool, the laser
// pointers and numbered strokes.
#include "SurfaceFixture.h"

#include "ColorSpace.h"
#include "uDZCursor.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace {

// 0x46 is the key code of the letter F; holding it turns a drag into a circle in the two tests
// below.
constexpr int KeyF = 0x46;

float Dist(TPointF a, TPointF b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// Both coordinates must match within 1e-3, and each failure is tagged with the name of the point.
// Oval and arc points come from trigonometry, so they are never exact.
void ExpectNear(TPointF p, TPointF q, const char* what) {
    EXPECT_NEAR(p.X, q.X, 1e-3) << what;
    EXPECT_NEAR(p.Y, q.Y, 1e-3) << what;
}

} // namespace

TEST_F(SurfaceTest, ShapesCommitAsPlainUnsmoothedPolylines) {
    // Each row picks the current tool and any keys held over the drag. It then gives what the
    // history must hold: the stroke type the shape is saved as, its cap, its point count and a
    // check of its own on the points.
    struct Row {
        const char* name;
        TDzType kind;
        std::vector<int> keys;
        std::vector<QPoint> drag;
        TDzType committed;
        TStrokeCap cap;
        size_t count;
        std::function<void(const TPolygon&)> check;
    };
    const std::vector<Row> rows = {
        {"rectangle dragged up and left",
         DzRectPen,
         {},
         {{100, 100}, {70, 130}, {40, 160}},
         DzPen,
         TStrokeCap::Round,
         5,
         [](const TPolygon& p) {
             // Only the release point counts, not the middle one. The polygon starts at the press
             // point, goes down to the release's y first, then across, and closes on its start, so
             // four corners give five points.
             EXPECT_EQ(p, (TPolygon{{100, 100}, {100, 160}, {40, 160}, {40, 100}, {100, 100}}));
         }},
        {"marker rectangle",
         DzRectMarker,
         {},
         {{10, 10}, {60, 40}},
         DzMarker,
         TStrokeCap::Flat,
         5,
         [](const TPolygon& p) {
             // The third point is the corner opposite the press, which is the release point
             // itself; a marker shape is saved as a flat-capped marker.
             EXPECT_EQ(p[2], (TPointF{60, 40}));
         }},
        {"rectangle from the S key on a pen",
         DzPen,
         {0x53},
         {{10, 10}, {60, 40}},
         DzPen,
         TStrokeCap::Round,
         5,
         [](const TPolygon& p) {
             // The second point takes the press x and the release y, in the same order as the
             // rectangle tool, so S on a plain pen gives the same rectangle.
             EXPECT_EQ(p[1], (TPointF{10, 40}));
         }},
        {"zero-height oval",
         DzOvalPen,
         {},
         {{20, 50}, {90, 80}, {120, 50}},
         DzPen,
         TStrokeCap::Round,
         65,
         [](const TPolygon& p) {
             // The drag ends at y 50, where it began, so the oval has no height. All 65 points lie
             // on y = 50 within the horizontal span, and the ring starts at the bottom centre (70,
             // 50) and closes on itself.
             for (const TPointF& q : p) {
                 EXPECT_FLOAT_EQ(q.Y, 50);
                 EXPECT_GE(q.X, 20);
                 EXPECT_LE(q.X, 120);
             }
             ExpectNear(p.front(), {70, 50}, "starts at the bottom centre");
             EXPECT_EQ(p.front(), p.back());
         }},
        {"oval",
         DzOvalMarker,
         {},
         {{20, 40}, {120, 100}},
         DzMarker,
         TStrokeCap::Flat,
         65,
         [](const TPolygon& p) {
             // Centre (70, 70), radii 50 and 30: the ring starts at the bottom, reaches the right
             // end 16 of 64 segments round, and reaches the top halfway.
             ExpectNear(p[0], {70, 100}, "bottom");
             ExpectNear(p[16], {120, 70}, "right");
             ExpectNear(p[32], {70, 40}, "top");
         }},
        {"circle while F is held",
         DzArc0Pen,
         {KeyF},
         {{100, 100}, {130, 100}, {103, 104}},
         DzPen,
         TStrokeCap::Round,
         65,
         [](const TPolygon& p) {
             // The circle is centred on the press point and takes its radius from the last point
             // only. (103, 104) is 5 away, a 3-4-5 triangle, while the earlier (130, 100) at 30
             // leaves no trace.
             for (const TPointF& q : p)
                 EXPECT_NEAR(Dist(q, {100, 100}), 5, 1e-4);
             ExpectNear(p.front(), {100, 105}, "starts below the centre");
             EXPECT_EQ(p.front(), p.back());
         }},
        {"circle from the F key on a marker",
         DzMarker,
         {KeyF},
         {{100, 100}, {106, 108}},
         DzMarker,
         TStrokeCap::Flat,
         65,
         [](const TPolygon& p) {
             // (106, 108) is 10 from the press point (a 6-8-10 triangle), so the ring starts 10
             // below the centre.
             ExpectNear(p[0], {100, 110}, "radius 10");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Make(300, 200);
        // Smoothing is on, so the exact corner values show that shapes bypass it.
        SetupValues.Smoothing = true;
        Surface->DzHeadSet(row.kind, 0xFF0000FF, 3, TStrokeDash::Solid);
        for (int key : row.keys)
            KeyDown(key);
        Drag(row.drag);
        for (int key : row.keys)
            KeyUp(key);
        // One drag gives exactly one undo entry, whatever the shape.
        ASSERT_EQ(History->UndoList().size(), 1u);
        EXPECT_EQ(Last().DzHead.DzType, row.committed);
        EXPECT_EQ(Last().DzHead.DzCap, row.cap);
        ASSERT_EQ(Last().DzPoints.size(), row.count);
        row.check(Last().DzPoints);
        // The current pen stays the shape tool.
        EXPECT_EQ(Surface->DzType(), row.kind);
    }
}

TEST_F(SurfaceTest, ArcToolSweepsClockwiseFromItsStartToThePointer) {
    // Each coordinate offset of a point at 45 degrees on a circle of radius 10, about 7.07; these
    // points show which side of the centre the preview covers.
    const float q = 10 * std::numbers::sqrt2_v<float> / 2;
    struct Row {
        const char* name;
        TDzType kind;
        bool holdFirst; // F held for the first move: a circle first, the arc from the next move
        std::vector<QPoint> drag;
        TDzType committed;
        size_t count;
        TPointF first, last;
        TPointF onArc, offArc; // view points the preview does and does not cover
    };
    // The press sets the centre, the first move sets the radius and start, and the last move is
    // the pointer; the committed polyline runs from the pointer back to the start. Clockwise on
    // screen from (110, 100) to (100, 110) is a quarter (18 points); to (100, 90) the arc passes
    // the bottom and the left, three quarters (50 points).
    const std::vector<Row> rows = {
        {"quarter",
         DzArc0Pen,
         false,
         {{100, 100}, {110, 100}, {100, 110}},
         DzPen,
         18,
         {100, 110},
         {110, 100},
         {100 + q, 100 + q},
         {100 - q, 100 - q}},
        {"three quarters",
         DzArc0Pen,
         false,
         {{100, 100}, {110, 100}, {100, 90}},
         DzPen,
         50,
         {100, 90},
         {110, 100},
         {100 - q, 100 - q},
         {100 + q, 100 - q}},
        {"after a circle",
         DzArc0Marker,
         true,
         {{100, 100}, {103, 104}, {110, 100}, {100, 110}},
         DzMarker,
         18,
         {100, 110},
         {110, 100},
         {100 + q, 100 + q},
         {100 - q, 100 + q}},
        {"arc tool chosen as such",
         DzArc1Pen,
         false,
         {{100, 100}, {110, 100}, {100, 110}},
         DzPen,
         18,
         {100, 110},
         {110, 100},
         {100 + q, 100 + q},
         {100 - q, 100 - q}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Make(300, 200);
        Surface->DzHeadSet(row.kind, 0xFF0000FF, 3, TStrokeDash::Solid);
        // F goes up right after the first move, so only that move draws a circle, of radius 5.
        if (row.holdFirst) KeyDown(KeyF);
        Press(row.drag[0]);
        for (size_t i = 1; i < row.drag.size(); ++i) {
            Move(row.drag[i]);
            if (i == 1 && row.holdFirst) KeyUp(KeyF);
        }
        // Lets the preview render before its pixels are read.
        Idle();
        const auto at = [](TPointF p) { return QPoint(int(std::lround(p.X)), int(std::lround(p.Y))); };
        EXPECT_NE(Shown(at(row.onArc).x(), at(row.onArc).y()), 0xFFFFFFFFu) << "the preview shows the arc";
        EXPECT_EQ(Shown(at(row.offArc).x(), at(row.offArc).y()), 0xFFFFFFFFu) << "and only the arc";
        Release(row.drag.back());
        ASSERT_EQ(History->UndoList().size(), 1u);
        EXPECT_EQ(Last().DzHead.DzType, row.committed);
        const TPolygon& p = Last().DzPoints;
        ASSERT_EQ(p.size(), row.count);
        ExpectNear(p.front(), row.first, "first");
        ExpectNear(p.back(), row.last, "last");
        // Every point lies 10 from the press point, so after a circle the arc takes its radius
        // from the next move, not from the circle's 5.
        for (const TPointF& pt : p)
            EXPECT_NEAR(Dist(pt, {100, 100}), 10, 1e-3);
    }
}

TEST_F(SurfaceTest, LaserPointersRecordNothingAndKeepTheSelection) {
    struct Row {
        const char* name;
        TDzType kind;
        int key;
        TAlphaColor ring; // colour of the ring cursor for a pen colour of 0xFF2080F0
    };
    // The plain pointer rings in the pen colour and the complementary one in its ComplementColor.
    // W (0x57) held on a pen uses the configured pointer colour instead.
    const Row rows[] = {
        {"pointer", DzPointer0, 0, 0xFF2080F0},
        {"complementary pointer", DzPointer1, 0, ComplementColor(0xFF2080F0)},
        {"W held on a pen", DzPen, 0x57, 0xFF00AA00},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Make(300, 200);
        SetupValues.PointerColor = 0xFF00AA00;
        // One stroke plus its selection make two undo entries, and the pointer drag must leave
        // that count at two.
        Drag(Line({20, 20}, {60, 20}, 4));
        History->AddSelect(DzSelect, {IdToPoint(0)});
        // Renders the selection into the bitmap, so the snapshot below already shows it.
        Surface->LayersRender();
        Surface->DzHeadSet(row.kind, 0xFF2080F0, 3, TStrokeDash::Solid);
        if (row.key) KeyDown(row.key);
        const QImage before = Surface->Bitmap();
        Hover({150, 150});
        constexpr auto premultiplied = QImage::Format_ARGB32_Premultiplied;
        EXPECT_EQ(CurrentCursor().pixmap().toImage().convertToFormat(premultiplied),
                  MakeRingCursor(row.ring).convertToFormat(premultiplied));
        Drag({{150, 150}, {200, 120}, {250, 180}});
        EXPECT_FALSE(Surface->isMouseDown);
        EXPECT_EQ(History->UndoList().size(), 2u) << "no stroke and no dropped selection";
        EXPECT_EQ(Surface->SelectedList.size(), 1u);
        // The pointer's trail leaves the bitmap exactly as it was.
        EXPECT_EQ(Surface->Bitmap(), before);
    }
}

TEST_F(SurfaceTest, NumberedStrokesCountPerCanvasAndPreviewTheirNumber) {
    for (TDzType kind : {DzOrderPen, DzOrderMarker}) {
        SCOPED_TRACE(int(kind));
        Make(400, 200);
        Surface->DzHeadSet(kind, 0xFF112233, 6, TStrokeDash::Solid);
        // Each stroke ends at its own place, so each badge is drawn on the board alone.
        auto draw = [&](int x) {
            Press({x, 50});
            for (int y = 60; y <= 150; y += 10) {
                Move({x + (y % 20), y});
                Idle();
            }
            // While a numbered stroke is drawn, the head's colour field holds its number, and the
            // commit keeps that value.
            const TAlphaColor previewed = Surface->CrDzHead.DzColor;
            const QImage preview = Surface->Bitmap();
            Release({x, 150});
            // The preview must match the committed picture within 2 per channel, so the badge
            // shown is the badge saved.
            const TImageDifference d = Difference(preview, Surface->Bitmap());
            EXPECT_LE(d.worst, 2) << d.pixels << " pixels differ: the preview shows the badge it gets";
            EXPECT_EQ(Last().DzHead.DzColor, previewed);
            return previewed;
        };
        EXPECT_EQ(draw(40), 1u);
        EXPECT_EQ(draw(120), 2u);
        EXPECT_EQ(draw(200), 3u);
        // Undoing stroke 3 frees its number, so the count follows the strokes on the canvas;
        // EraseAll starts it at 1 again.
        Surface->Undo();
        EXPECT_EQ(draw(280), 3u) << "an undone number comes back";
        Surface->EraseAll();
        EXPECT_EQ(draw(40), 1u);
    }
}
