// Rectangle and lasso selection over the replayed history.
#include "StrokeHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Ids = std::vector<int>;

// Each helper starts the output with a stale point, so every check also proves that SelectRect and
// SelectLasso clear the output before adding hits.
class HitTest : public testing::Test {
protected:
    Ids Rect(const TRectF& r) {
        TPolygon out{{1, 2}}; // stale content must not survive
        M.SelectRect(r, out);
        return IdsOf(out);
    }
    Ids Lasso(const TPolygon& lasso) {
        TPolygon out{{1, 2}};
        M.SelectLasso(lasso, out);
        return IdsOf(out);
    }

    TDzManager M;
};

// The points span 10..50 and 10..30, and width 4 adds 3, so the stroke's rectangle is {7, 7, 53,
// 33}. A selection rectangle takes the stroke only when it holds all of that, touching edges
// included.
TEST_F(HitTest, RectangleMustEncloseTheMargin) {
    M.Add(MakeHead(DzPen, 0xFF000000, 4), {{10, 10}, {30, 20}, {50, 30}}, false);
    struct {
        const char* Name;
        TRectF R;
        Ids Expected;
    } cases[] = {
        {"TouchingEdges", {7, 7, 53, 33}, {0}}, {"LeftTooFar", {8, 7, 53, 33}, {}},
        {"TopTooFar", {7, 8, 53, 33}, {}},      {"RightShort", {7, 7, 52.9f, 33}, {}},
        {"BottomShort", {7, 7, 53, 32}, {}},    {"HalfInside", {0, 0, 30, 40}, {}},
        {"Wide", {-100, -100, 100, 100}, {0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rect(c.R), c.Expected) << c.Name;
}

// Stroke 0 stays hidden while the erase all is in the undo list, and the stroke at (500, 500) lies
// outside the rectangle; only after the second undo is stroke 0 found.
TEST_F(HitTest, EmptyHistoryAndEraseAllFindNothing) {
    EXPECT_EQ(Rect({-1e6f, -1e6f, 1e6f, 1e6f}), Ids{});
    EXPECT_EQ(Lasso({{-1000, -1000}, {1000, -1000}, {1000, 1000}, {-1000, 1000}}), Ids{});
    M.Add(MakeHead(DzPen), {{10, 10}}, false);
    M.Add(DzEraseAll);
    M.Add(MakeHead(DzPen), {{500, 500}}, false);
    EXPECT_EQ(Rect({0, 0, 100, 100}), Ids{});
    M.Undo();
    EXPECT_EQ(Rect({0, 0, 100, 100}), Ids{});
    M.Undo();
    EXPECT_EQ(Rect({0, 0, 100, 100}), Ids{0});
    EXPECT_TRUE(M.CanRedo()) << "hit tests leave the history alone";
    EXPECT_EQ(M.RedoList().size(), 2u);
}

// Hits come in history order, include erasers and use positions after edits: after the (100, 0)
// move, stroke 1 is found only at its new place.
TEST_F(HitTest, FindsStrokesWhereTheyAreNowInHistoryOrder) {
    M.Add(MakeHead(DzPen), {{80, 80}, {90, 90}}, false);    // 0, lower right
    M.Add(MakeHead(DzMarker), {{10, 10}, {20, 20}}, false); // 1, upper left
    M.Add(MakeHead(DzEraser), {{50, 50}, {55, 55}}, false); // 2, erasers are candidates too
    EXPECT_EQ(Rect({0, 0, 100, 100}), (Ids{0, 1, 2}));
    M.AddSelect(DzSelect, IdList({1}));
    M.AddEdit(ArTranslate(100, 0));
    EXPECT_EQ(Rect({0, 0, 100, 100}), (Ids{0, 2}));
    EXPECT_EQ(Rect({100, 0, 130, 30}), (Ids{1}));
    EXPECT_EQ(Lasso({{105, 5}, {125, 5}, {125, 25}, {105, 25}}), (Ids{1}));
    EXPECT_EQ(Lasso({{5, 5}, {25, 5}, {25, 25}, {5, 25}}), Ids{});
}

// A lasso takes a stroke only when every point lies inside, whatever the width, so stroke 3, with
// (50, 60) below the square, is never taken. Winding direction makes no difference, both loops of
// the figure eight count as inside, and fewer than three lasso points take nothing.
TEST_F(HitTest, LassoWindingAndShape) {
    M.Add(MakeHead(DzPen, 0xFF000000, 40), {{20, 20}, {30, 30}}, false); // 0, left loop; width plays no part
    M.Add(MakeHead(DzPen), {{70, 20}, {80, 30}}, false);                 // 1, right loop
    M.Add(MakeHead(DzPen), {{20, 25}, {80, 25}}, false);                 // 2, a point in each loop
    M.Add(MakeHead(DzPen), {{20, 20}, {50, 60}}, false);                 // 3, half outside
    const TPolygon square{{10, 10}, {90, 10}, {90, 40}, {10, 40}};
    TPolygon reversed(square.rbegin(), square.rend());
    // The figure eight crosses itself at (50, 25): the loops wind in opposite directions.
    const TPolygon eight{{10, 10}, {90, 40}, {90, 10}, {10, 40}};
    struct {
        const char* Name;
        TPolygon Lasso;
        Ids Expected;
    } cases[] = {
        {"Clockwise", square, {0, 1, 2}},        {"CounterClockwise", reversed, {0, 1, 2}},
        {"FigureEight", eight, {0, 1, 2}},       {"OnePoint", {{20, 20}}, {}},
        {"TwoPoints", {{20, 20}, {30, 30}}, {}}, {"NoPoints", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lasso(c.Lasso), c.Expected) << c.Name;
}

// A horizontal ray from (5, 10) passes through a vertex shared by two edges and must count one
// crossing, not two. The edge from (10, 0) to (20, 10) has x = 15 at y = 5, which separates the
// two near-edge cases.
TEST(PointInLasso, RayThroughAVertexCountsOnce) {
    const TPolygon diamond{{10, 0}, {20, 10}, {10, 20}, {0, 10}};
    struct {
        const char* Name;
        TPointF P;
        bool Inside;
    } cases[] = {
        {"Centre", {10, 10}, true},
        {"LevelWithTheRightVertex", {5, 10}, true},
        {"LevelWithTheTopVertex", {5, 0}, false},
        {"RightOfEverything", {25, 10}, false},
        {"LeftOfEverything", {-5, 10}, false},
        {"NearAnEdgeInside", {14.9f, 5}, true},
        {"NearAnEdgeOutside", {15.1f, 5}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDzManager::PointInLasso(c.P, diamond), c.Inside) << c.Name;
    EXPECT_FALSE(TDzManager::PointInLasso({0, 0}, {}));
}

} // namespace
