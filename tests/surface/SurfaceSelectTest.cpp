// Selecting strokes with a rectangle or a lasso, and moving, scaling and rotating a selection
// through the edit zones around its frame.
#include "Monitors.h"
#include "SurfaceFixture.h"

#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

namespace {

class SelectTest : public SurfaceTest {
protected:
    // A stroke of width 4 through the points, so its bounds reach 3 pixels beyond them.
    std::int32_t AddStroke(const TPolygon& pts, TAlphaColor colour = 0xFF0000FF) {
        TDzHead h;
        h.DzType = DzPen;
        h.DzColor = colour;
        h.DzWidth = 4;
        h.DzCap = TStrokeCap::Round;
        History->Add(h, pts, false);
        return static_cast<std::int32_t>(History->UndoList().size()) - 1;
    }
    void Select(std::initializer_list<std::int32_t> ids) {
        TPolygon p;
        for (std::int32_t id : ids)
            p.push_back(IdToPoint(id));
        History->AddSelect(DzSelect, p);
        Surface->LayersRender();
    }
    // The selected ids as the last command recorded them.
    std::vector<std::int32_t> LastIds() const {
        std::vector<std::int32_t> ids;
        if (Last().DzHead.DzType == DzSelect)
            for (const TPointF& p : Last().DzPoints)
                ids.push_back(PointToId(p));
        return ids;
    }
};

constexpr TRectF SelRect{100, 100, 200, 150}; // W 100, H 50

// A stroke whose bounds are SelRect, with its points from (103, 103) to (197, 147).
const TPolygon Zigzag{{103, 103}, {197, 125}, {103, 147}, {197, 147}};

} // namespace

TEST_F(SelectTest, RectangleAndLassoSelectWhatTheyEncloseWhicheverWayTheyAreDragged) {
    struct Row {
        const char* name;
        TDzType tool;
        int key;
        std::vector<QPoint> drag;
        std::vector<std::int32_t> ids;
    };
    const std::vector<Row> rows = {
        {"left to right", DzSelectRect, 0, {{50, 50}, {150, 150}, {250, 200}}, {0, 2}},
        {"right to left", DzSelectRect, 0, {{250, 200}, {150, 150}, {50, 50}}, {0, 2}},
        {"bottom left to top right", DzSelectRect, 0, {{50, 200}, {250, 50}}, {0, 2}},
        {"R held on a pen", DzPen, 0x52, {{250, 200}, {50, 50}}, {0, 2}},
        {"lasso", DzSelectLasso, 0, {{50, 50}, {250, 50}, {250, 200}, {50, 200}}, {0, 2}},
        {"lasso the other way round", DzSelectLasso, 0, {{50, 50}, {50, 200}, {250, 200}, {250, 50}}, {0, 2}},
        {"E held on a marker", DzMarker, 0x45, {{50, 50}, {250, 50}, {250, 200}, {50, 200}}, {0, 2}},
        {"nothing caught", DzSelectRect, 0, {{300, 10}, {390, 40}}, {}},
        {"lasso of one point", DzSelectLasso, 0, {{120, 110}}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Make(400, 300);
        AddStroke({{100, 100}, {200, 150}});             // 0: inside
        AddStroke({{180, 100}, {300, 120}});             // 1: half inside
        AddStroke({{120, 160}, {140, 170}}, 0xFF00FF00); // 2: inside
        Surface->LayersRender();
        Surface->DzHeadSet(row.tool, 0xFF000000, 3, TStrokeDash::Solid);
        if (row.key) KeyDown(row.key);
        Drag(row.drag);
        ASSERT_EQ(History->UndoList().size(), 4u);
        if (row.ids.empty()) {
            EXPECT_EQ(Last().DzHead.DzType, DzSelectNone);
        } else {
            EXPECT_EQ(Last().DzHead.DzType, DzSelect);
            EXPECT_EQ(LastIds(), row.ids);
        }
        EXPECT_EQ(Surface->SelectedList.size(), row.ids.size());
        // The frame is shown along the selection's top edge: dashes on the white board.
        bool framed = false;
        for (int x = 150; x < 160; ++x)
            framed = framed || Shown(x, 96) != 0xFFFFFFFFu || Shown(x, 97) != 0xFFFFFFFFu;
        EXPECT_EQ(framed, !row.ids.empty());
    }
}

TEST_F(SelectTest, EditZonesKeepTheirSizeInViewPixelsAtEveryZoom) {
    struct Zone {
        QPoint at;
        TDzType zone;
    };
    const Zone zones[] = {
        {{100, 100}, DzEditMove},   {{150, 125}, DzEditMove},  {{200, 150}, DzEditMove},
        {{97, 97}, DzEditTL},       {{95, 95}, DzEditTL},      {{97, 153}, DzEditBL},
        {{203, 97}, DzEditTR},      {{205, 155}, DzEditBR},    {{96, 125}, DzEditLeft},
        {{203, 125}, DzEditRight},  {{150, 95}, DzEditTop},    {{150, 155}, DzEditBottom},
        {{150, 160}, DzEditRotate}, {{85, 125}, DzEditRotate}, {{94, 94}, DzEditRotate},
        {{215, 165}, DzEditRotate}, {{150, 170}, DzEditNone},  {{84, 125}, DzEditNone},
        {{216, 100}, DzEditNone},
    };
    struct View {
        const char* name;
        float zoom;
        TPointF offset;
        TPolygon stroke; // shown with the view rectangle (100, 100, 200, 150)
    };
    const View views[] = {
        {"zoom 1", 1, {0, 0}, Zigzag},
        {"zoom 2", 2, {-100, -100}, {{103, 103}, {147, 122}}},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        Make(400, 300);
        Surface->DzZoom = view.zoom;
        Surface->DzOffset = view.offset;
        AddStroke(view.stroke);
        Select({0});
        for (const Zone& z : zones) {
            SCOPED_TRACE(testing::Message() << z.at.x() << ", " << z.at.y());
            Hover(z.at);
            EXPECT_EQ(Surface->CrDzEdit, z.zone);
            // The cursor tells the zone; outside every zone it is the pen's.
            EXPECT_EQ(Surface->DzCursorState.DzType, z.zone == DzEditNone ? DzPen : z.zone);
        }
    }
    Surface->Undo();
    Hover({150, 125});
    EXPECT_EQ(Surface->CrDzEdit, DzEditNone) << "no selection, no zones";
}

TEST_F(SelectTest, DraggingAZoneMovesScalesOrTurnsTheSelection) {
    const double Pi = std::numbers::pi;
    struct Row {
        const char* name;
        QPoint press;
        QPoint delta;
        TRectF after;          // SelectedRect after the edit
        TPointF probe, probed; // one canvas point and where the edit takes it
    };
    const Row rows[] = {
        {"move", {150, 125}, {30, -20}, {130, 80, 230, 130}, {0, 0}, {30, -20}},
        {"bottom right doubles about the top left",
         {202, 152},
         {100, 50},
         {100, 100, 300, 200},
         {200, 150},
         {300, 200}},
        {"top left doubles about the bottom right",
         {98, 98},
         {-100, -50},
         {0, 50, 200, 150},
         {100, 100},
         {0, 50}},
        {"top right", {202, 98}, {50, 25}, {100, 125, 250, 150}, {200, 100}, {250, 125}},
        {"bottom left", {98, 152}, {50, 25}, {150, 100, 200, 175}, {100, 150}, {150, 175}},
        {"right edge", {203, 125}, {-50, 40}, {100, 100, 150, 150}, {200, 150}, {150, 150}},
        {"left edge onto the right one collapses",
         {97, 125},
         {100, 0},
         {200, 100, 200, 150},
         {100, 120},
         {200, 120}},
        {"left edge past the right one mirrors",
         {97, 125},
         {200, 0},
         {200, 100, 300, 150},
         {100, 120},
         {300, 120}},
        {"top edge", {150, 97}, {10, 25}, {100, 125, 200, 150}, {150, 100}, {150, 125}},
        {"bottom edge", {150, 153}, {0, -25}, {100, 100, 200, 125}, {150, 150}, {150, 125}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Make(400, 300);
        AddStroke(Zigzag);
        Select({0});
        Hover(row.press);
        const QPoint end = row.press + row.delta;
        Drag({row.press, (row.press + end) / 2, end});
        ASSERT_EQ(History->UndoList().size(), 3u);
        EXPECT_EQ(Last().DzHead.DzType, DzEdit);
        const TPointF moved = TransPoint(row.probe, Last().DzHead.Trans);
        EXPECT_NEAR(moved.X, row.probed.X, 1e-3);
        EXPECT_NEAR(moved.Y, row.probed.Y, 1e-3);
        // The strokes stay selected where the edit took them.
        ASSERT_EQ(Surface->SelectedList.size(), 1u);
        const TRectF r = History->SelectedRect();
        EXPECT_NEAR(r.Left, row.after.Left, 1e-3);
        EXPECT_NEAR(r.Top, row.after.Top, 1e-3);
        EXPECT_NEAR(r.Right, row.after.Right, 1e-3);
        EXPECT_NEAR(r.Bottom, row.after.Bottom, 1e-3);
    }

    // Rotating: from right of the centre to below it is a quarter turn clockwise on screen.
    Make(400, 300);
    AddStroke(Zigzag);
    Select({0});
    Hover({210, 125});
    ASSERT_EQ(Surface->CrDzEdit, DzEditRotate);
    Drag({{210, 125}, {200, 160}, {150, 170}});
    ASSERT_EQ(Last().DzHead.DzType, DzEdit);
    const TAr3x3& t = Last().DzHead.Trans;
    EXPECT_NEAR(std::atan2(t[3], t[0]), Pi / 2, 1e-5);
    const TPointF c = TransPoint({150, 125}, t);
    EXPECT_NEAR(c.X, 150, 1e-3);
    EXPECT_NEAR(c.Y, 125, 1e-3);
}

TEST_F(SelectTest, APressOnTheSelectionEditsItWhateverTheTool) {
    for (TDzType tool : {DzEraser, DzPen, DzSelectRect, DzPointer0}) {
        SCOPED_TRACE(int(tool));
        Make(400, 300);
        AddStroke(Zigzag);
        Select({0});
        Surface->DzHeadSet(tool, 0xFF000000, 10, TStrokeDash::Solid);
        // No hover first: the press itself finds the zone.
        Drag({{150, 125}, {170, 135}, {190, 145}});
        ASSERT_EQ(History->UndoList().size(), 3u);
        EXPECT_EQ(Last().DzHead.DzType, DzEdit);
        EXPECT_EQ(TransPoint({0, 0}, Last().DzHead.Trans), (TPointF{40, 20}));
        EXPECT_EQ(Surface->SelectedList.size(), 1u);
    }
}

TEST_F(SelectTest, AClickOnTheSelectionRecordsNoEdit) {
    Make(400, 300);
    AddStroke(Zigzag);
    Select({0});
    Drag({{150, 125}, {170, 135}}); // the edit before leaves its transform behind
    const size_t n = History->UndoList().size();
    Press({150, 125});
    Release({150, 125});
    EXPECT_EQ(History->UndoList().size(), n);
}

TEST_F(SelectTest, UndoTakesBackTheEditAndThenTheSelection) {
    Make(400, 300);
    AddStroke(Zigzag);
    Surface->LayersRender();
    const QImage drawn = Surface->Bitmap();
    Surface->DzHeadSet(DzSelectRect, 0xFF000000, 3, TStrokeDash::Solid);
    Drag({{90, 90}, {210, 160}});
    const QImage selected = Surface->Bitmap();
    EXPECT_NE(selected, drawn) << "the frame is shown";
    Drag({{150, 125}, {180, 150}, {250, 225}}); // a move by (100, 100)
    EXPECT_EQ(Shown(197, 147), 0xFFFFFFFFu) << "gone from its old place";
    EXPECT_EQ(Shown(297, 247), 0xFF0000FFu) << "shown at the new one";

    Surface->Undo();
    EXPECT_EQ(Surface->SelectedList.size(), 1u) << "still selected";
    EXPECT_EQ(Surface->Bitmap(), selected);
    Surface->Undo();
    EXPECT_TRUE(Surface->SelectedList.empty());
    EXPECT_EQ(Surface->Bitmap(), drawn);
    Surface->Redo();
    Surface->Redo();
    EXPECT_EQ(Shown(297, 247), 0xFF0000FFu);
}

// The edit preview recomposes only around the copy's last and new place each frame; after any
// path it must look as if the pointer had gone straight to where it is.
TEST_F(SelectTest, EditPreviewShowsOnlyTheCopyWhereThePointerIs) {
    struct Row {
        const char* name;
        QPoint press;
        bool zoomed;
        bool desktop;
    };
    const Row rows[] = {
        {"move", {150, 125}, false, false},
        {"move zoomed", {150, 125}, true, false},
        {"corner", {202, 152}, false, false},
        {"rotate", {210, 125}, false, false},
        {"move over the desktop", {150, 125}, false, true},
        {"rotate over the desktop", {210, 125}, false, true},
    };
    MonitorsEnum();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage direct;
        for (bool wander : {false, true}) {
            if (row.desktop) {
                // The overlay covers the monitor, so the capture has the view's size.
                QImage shot;
                MonitorCapture(0, shot);
                const QSize size = shot.isNull() ? QSize(640, 480) : shot.size();
                Make(size.width(), size.height(), pmDesktop);
                ASSERT_EQ(Surface->DzZoom, 1.0f);
            } else {
                Make(400, 300);
            }
            AddStroke(Zigzag, 0xFF0000FF);
            AddStroke({{20, 20}, {380, 280}}, 0xFF00C000);
            Select({0});
            if (row.zoomed) {
                Surface->ViewZoom0();
                Surface->ViewZoom1();
                Surface->ViewZoom0();
            }
            // Zones are found at the press, wherever the view put the selection.
            const QPoint press = row.zoomed ? Surface->BitmapToView({150, 125}).toPoint() : row.press;
            Press(press);
            ASSERT_NE(Surface->CrDzEdit, DzEditNone);
            if (wander) {
                for (QPoint p : {QPoint{390, 290}, QPoint{20, 280}, QPoint{10, 10}, QPoint{300, 40}}) {
                    Move(p);
                    Idle();
                }
            }
            Move(press + QPoint(-37, 41));
            Idle();
            // What the preview holds is the selection drawn afresh with the drag's transform.
            QImage fresh(Surface->TmpBitmap.size(), QImage::Format_ARGB32_Premultiplied);
            fresh.fill(0);
            History->ExecuteBitmapTemp(Surface->SelectedList, Surface->Trans, fresh);
            const TImageDifference t = Difference(fresh, Surface->TmpBitmap);
            EXPECT_LE(t.worst, 1) << t.pixels << " preview pixels differ";
            if (!wander) {
                direct = Surface->Bitmap();
            } else {
                const TImageDifference d = Difference(Surface->Bitmap(), direct);
                EXPECT_LE(d.worst, row.zoomed ? 2 : 0) << d.pixels << " pixels differ";
            }
            Release(press + QPoint(-37, 41));
        }
        EXPECT_EQ(Last().DzHead.DzType, DzEdit);
    }
    // The moved copy at half opacity: blue over white.
    Make(400, 300);
    AddStroke({{100, 100}, {200, 100}});
    Select({0});
    Press({150, 100});
    Move({150, 200});
    Idle();
    const QColor c = QColor::fromRgba(Shown(150, 200));
    EXPECT_NEAR(c.red(), 127, 2);
    EXPECT_NEAR(c.blue(), 255, 2);
    EXPECT_EQ(Shown(150, 100), 0xFFFFFFFFu);
    Release({150, 200});
    EXPECT_EQ(Shown(150, 200), 0xFF0000FFu);
}

// A large selection is painted in two halves at once and the second laid over the first: the
// preview must still be what one pass paints, but for rounding where rims overlap, for every
// kind, dashes and badges included, and with the halves in the right order.
TEST_F(SelectTest, EditPreviewOfManyStrokesIsWhatOnePassPaints) {
    constexpr TDzType kinds[] = {DzPen,      DzMarker,   DzRbPen,   DzSArPen,     DzBArMarker,
                                 DzBrushPen, DzOrderPen, DzLinePen, DzRectMarker, DzOvalPen};
    for (const bool rotate : {true, false}) { // else the bottom-right corner
        SCOPED_TRACE(rotate ? "rotate" : "scale");
        Make(400, 300);
        TPolygon ids;
        for (int i = 0; i < 60; ++i) {
            TDzHead h;
            h.DzType = kinds[i % std::size(kinds)];
            h.DzColor = RainbowKinds.Contains(h.DzType) ? RainbowColor : 0xFF000000u | (0x3F1F7Fu * (i + 1));
            h.DzWidth = static_cast<float>(2 + i % 9);
            h.DzDash = static_cast<TStrokeDash>(i % 5);
            h.DzCap = i % 2 ? TStrokeCap::Round : TStrokeCap::Flat;
            const float x = static_cast<float>(130 + i * 7 % 110), y = static_cast<float>(80 + i * 13 % 120);
            History->Add(h, {{x, y}, {x + 25, y + 8}, {x + 6, y + 20}, {x + 30, y + 26}}, false);
            ids.push_back(IdToPoint(i));
        }
        History->AddSelect(DzSelect, ids);
        Surface->LayersRender();
        const TRectF r = History->SelectedRect();
        const QPoint press =
            Surface->BitmapToView({r.Right, rotate ? (r.Top + r.Bottom) / 2 : r.Bottom}).toPoint() +
            (rotate ? QPoint(10, 0) : QPoint(2, 2));
        Press(press);
        ASSERT_EQ(Surface->CrDzEdit, rotate ? DzEditRotate : DzEditBR);
        Move(press + QPoint(-23, 31));
        Idle();
        QImage fresh(Surface->TmpBitmap.size(), QImage::Format_ARGB32_Premultiplied);
        fresh.fill(0);
        History->ExecuteBitmapTemp(Surface->SelectedList, Surface->Trans, fresh);
        const TImageDifference d = Difference(fresh, Surface->TmpBitmap);
        int painted = 0;
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                painted += qAlpha(fresh.pixel(x, y)) != 0;
        // Anti-aliased rims blended in another order round differently: a few levels on a few edge
        // pixels. Halves in the wrong order would change whole overlaps.
        EXPECT_LE(d.worst, 12) << d.pixels << " preview pixels differ";
        EXPECT_LT(d.pixels * 50, painted) << d.pixels << " of " << painted << " preview pixels differ";
        Release(press + QPoint(-23, 31));
    }
}

// The frame is one screen pixel wide while zoomed out, so it must follow the zoom.
TEST_F(SelectTest, SelectionFrameFollowsTheZoom) {
    QTemporaryDir dir;
    const QString fn = dir.filePath("big.png");
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(0xFFFFFFFF);
    ASSERT_TRUE(picture.save(fn));
    Make(400, 300, pmPict, fn);
    ASSERT_FLOAT_EQ(Surface->DzZoom, 0.5f);
    AddStroke(Zigzag);
    Select({0});
    auto expected = [&] {
        QImage layer(Surface->SelBitmap.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(0);
        History->ExecuteBitmap(Surface->SelectedList, layer);
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawSelectFrame(painter, History->SelectedRect(), Surface->DzZoom);
        painter.end();
        return layer;
    };
    EXPECT_EQ(Surface->SelBitmap, expected());
    Surface->ViewZoom0();
    EXPECT_GT(Surface->DzZoom, 0.5f);
    EXPECT_EQ(Surface->SelBitmap, expected());
}
