// The command history: recording, undo and redo, replay with selections and edits, badge numbers.
#include "StrokeHelpers.h"

#include <gtest/gtest.h>

namespace {

// Each check replays the whole history through Execute into the 100 x 100 Bitmap. The same call
// refills Selected with what is selected at the end of the history.
class History : public testing::Test {
protected:
    // A short horizontal pen stroke at height y; the canvas shows it around (x .. x + 20, y).
    void Stroke(float x, float y, TDzType type = DzPen) {
        M.Add(MakeHead(type), PointRun(x, y, 10, 0, 3), false);
    }

    // Runs Execute and tells which of the given spots are painted.
    std::vector<bool> Shown(std::initializer_list<TPointF> spots) {
        Execute();
        std::vector<bool> out;
        for (const TPointF& s : spots)
            out.push_back(AlphaAt(Bitmap, static_cast<int>(s.X), static_cast<int>(s.Y)) > 0);
        return out;
    }

    void Execute() { M.Execute(Bitmap, Selected); }

    TDzManager M;
    QImage Bitmap = Canvas(100, 100);
    TDzCommandList Selected;
};

// Execute must clear whatever the bitmap held and must empty Selected, even when Selected arrives
// holding a command.
TEST_F(History, NewManagerClearsTheBitmapAndSelectsNothing) {
    EXPECT_FALSE(M.CanUndo());
    EXPECT_FALSE(M.CanRedo());
    Bitmap.fill(0xFFFF0000);
    Selected.push_back(std::make_unique<TDzCommand>());
    Execute();
    EXPECT_EQ(AlphaAt(Bitmap, 50, 50), 0);
    EXPECT_TRUE(Selected.empty());
    EXPECT_EQ(M.SelectedRect(), TRectF{});
}

// Add keeps only type, colour, width, cap and dash from the head. The identifier becomes the
// undo-list index, Trans becomes the identity and Selected becomes false. The rectangle comes from
// the points, which span 10..50 and 10..30, grown by 6 / 2 + 1 = 4. A stroke with no points is
// still recorded, but hidden and with an empty rectangle.
TEST_F(History, StrokeRecordTakesOnlyTheToolFields) {
    TDzHead h = MakeHead(DzMarker, 0x80112233, 6, TStrokeCap::Flat, TStrokeDash::Dot);
    h.DzID = 77;
    h.Trans = ArTranslate(5, 5);
    h.Selected = true;
    h.DzRect = {1, 2, 3, 4};
    Stroke(0, 0);
    M.Add(h, {{10, 10}, {50, 30}}, false);
    M.Add(MakeHead(DzPen), {}, false);

    const TDzHead& r = M.UndoList()[1]->DzHead;
    EXPECT_EQ(r.DzType, DzMarker);
    EXPECT_EQ(r.DzColor, 0x80112233u);
    EXPECT_EQ(r.DzWidth, 6);
    EXPECT_EQ(r.DzCap, TStrokeCap::Flat);
    EXPECT_EQ(r.DzDash, TStrokeDash::Dot);
    EXPECT_EQ(r.DzID, 1) << "the identifier is the index in the undo list";
    EXPECT_EQ(r.Trans, ArIdentity);
    EXPECT_EQ(r.DzRect, (TRectF{6, 6, 54, 34}));
    EXPECT_TRUE(r.Display);
    EXPECT_FALSE(r.Selected);

    const TDzHead& empty = M.UndoList()[2]->DzHead;
    EXPECT_EQ(empty.DzID, 2);
    EXPECT_FALSE(empty.Display);
    EXPECT_EQ(empty.DzRect, TRectF{});
}

struct TSmoothCase {
    std::string Name;
    TPolygon In;
    bool Smooth;
    TPolygon Out;
};

class Smoothing : public testing::TestWithParam<TSmoothCase> {};

// With smoothing, each inner point becomes the mean of its two neighbours: (0, 0) and (20, 0) give
// (10, 0). End points stay as they are, and two points are kept unchanged. A lone point gains a
// second point 0.1 to its right. The rectangle is always computed from the input points.
TEST_P(Smoothing, RecordsPoints) {
    const auto& c = GetParam();
    TDzManager m;
    m.Add(MakeHead(DzPen, 0xFF000000, 2), c.In, c.Smooth);
    EXPECT_EQ(m.UndoList()[0]->DzPoints, c.Out);
    EXPECT_EQ(m.UndoList()[0]->DzHead.DzRect, PolygonBounds(c.In, 2))
        << "bounds come from the points as drawn";
}

INSTANTIATE_TEST_SUITE_P(
    History, Smoothing,
    testing::Values(
        TSmoothCase{"OnePointBecomesADot", {{5, 5}}, true, {{5, 5}, {5.1f, 5}}},
        TSmoothCase{"OnePointUnsmoothed", {{5, 5}}, false, {{5, 5}}},
        TSmoothCase{"NeighboursOnly", {{0, 0}, {10, 10}, {20, 0}}, true, {{0, 0}, {10, 0}, {20, 0}}},
        TSmoothCase{"TwoPointsKept", {{0, 0}, {7, 3}}, true, {{0, 0}, {7, 3}}},
        TSmoothCase{"Unsmoothed", {{0, 0}, {10, 10}, {20, 0}}, false, {{0, 0}, {10, 10}, {20, 0}}}),
    [](const auto& info) { return info.param.Name; });

TEST_F(History, EraseAllHidesAndUndoBringsBack) {
    Stroke(10, 20);
    Stroke(10, 60);
    M.Add(DzEraseAll);
    EXPECT_EQ(Shown({{20, 20}, {20, 60}}), (std::vector<bool>{false, false}));
    EXPECT_TRUE(Selected.empty());
    M.Undo();
    EXPECT_EQ(Shown({{20, 20}, {20, 60}}), (std::vector<bool>{true, true}));
    M.Redo();
    EXPECT_EQ(Shown({{20, 20}, {20, 60}}), (std::vector<bool>{false, false}));
    Stroke(60, 40);
    EXPECT_EQ(Shown({{20, 20}, {20, 60}, {70, 40}}), (std::vector<bool>{false, false, true}));
}

// Trace: stroke 0, erase all 1, stroke 2; the undo then moves stroke 2 to the redo list. A second
// erase all right after the first is ignored, so the undo list stays at two and the redo list
// survives. DzSelectNone is then recorded as identifier 2 and drops the redo list.
TEST_F(History, RepeatedCommandIsRecordedOnceAndKeepsTheRedoList) {
    Stroke(10, 20);
    M.Add(DzEraseAll);
    Stroke(10, 60);
    M.Undo();
    M.Add(DzEraseAll);
    EXPECT_EQ(M.UndoList().size(), 2u);
    EXPECT_TRUE(M.CanRedo()) << "the ignored call must not drop the undone stroke";
    M.Add(DzSelectNone);
    EXPECT_EQ(M.UndoList().back()->DzHead.DzID, 2);
    EXPECT_FALSE(M.CanRedo());
}

// Once the redo list is gone, Redo does nothing. The new stroke takes identifier 1, the index it
// now holds.
TEST_F(History, RecordingDropsTheRedoList) {
    Stroke(10, 20);
    Stroke(10, 60);
    M.Undo();
    EXPECT_TRUE(M.CanRedo());
    Stroke(60, 40);
    EXPECT_FALSE(M.CanRedo());
    M.Redo();
    EXPECT_EQ(M.UndoList().size(), 2u);
    EXPECT_EQ(Shown({{20, 60}, {70, 40}}), (std::vector<bool>{false, true}));
    EXPECT_EQ(M.UndoList()[1]->DzHead.DzID, 1);
}

// An AddSelect with no identifiers records nothing, so the undone stroke stays redoable.
TEST_F(History, UndoAndRedoWithNothingToMoveOnlyRefreshFlags) {
    M.Undo();
    M.Redo();
    EXPECT_FALSE(M.CanUndo());
    EXPECT_FALSE(M.CanRedo());
    Stroke(10, 10);
    M.Undo();
    M.Undo();
    EXPECT_FALSE(M.CanUndo());
    EXPECT_TRUE(M.CanRedo());
    M.AddSelect(DzSelect, {});
    EXPECT_TRUE(M.CanRedo()) << "an empty selection records nothing";
}

// However the repeated (0, 40) edit is taken, it leaves an empty redo list and one such edit in
// the history. After undoing the (50, 0) edit, only that edit is in the redo list, and the first
// point shows at (10, 20) + (0, 40) = (10, 60).
TEST_F(History, SelectMoveUndoMoveAgain) {
    Stroke(10, 20);
    M.AddSelect(DzSelect, IdList({0}));
    M.AddEdit(ArTranslate(0, 40));
    M.Undo();
    EXPECT_TRUE(M.CanRedo());
    M.AddEdit(ArTranslate(0, 40));
    EXPECT_FALSE(M.CanRedo());
    M.AddEdit(ArTranslate(50, 0));
    EXPECT_FALSE(M.CanRedo());
    M.Undo();
    EXPECT_TRUE(M.CanRedo());
    EXPECT_EQ(M.RedoList().size(), 1u);
    EXPECT_EQ(M.RedoList()[0]->DzHead.Trans, ArTranslate(50, 0));
    Execute();
    ASSERT_EQ(Selected.size(), 1u);
    EXPECT_EQ(Selected[0]->DzPoints[0], (TPointF{10, 60}));
}

// SelectedRect unites the strokes' rectangles: x 10..30 and y 10..80, grown by 3, give {7, 7, 33,
// 83}.
TEST_F(History, SelectedStrokesComeBackNewestFirstWithTheirUnion) {
    Stroke(10, 10);
    Stroke(50, 50);
    Stroke(10, 80);
    M.AddSelect(DzSelect, IdList({0, 2}));
    Execute();
    ASSERT_EQ(Selected.size(), 2u);
    EXPECT_EQ(Selected[0]->DzHead.DzID, 2);
    EXPECT_EQ(Selected[1]->DzHead.DzID, 0);
    EXPECT_EQ(M.SelectedRect(), (TRectF{7, 7, 33, 83}));
    EXPECT_EQ(Shown({{20, 10}, {60, 50}}), (std::vector<bool>{false, true}))
        << "selected strokes are not drawn";
}

TEST_F(History, ANewStrokeEndsTheSelection) {
    Stroke(10, 10);
    M.AddSelect(DzSelect, IdList({0}));
    Stroke(50, 50);
    Execute();
    EXPECT_TRUE(Selected.empty());
    EXPECT_EQ(M.SelectedRect(), TRectF{});
}

TEST_F(History, SelectionCommandsCombine) {
    Stroke(10, 10);
    Stroke(10, 40);
    Stroke(10, 70);
    M.AddSelect(DzSelect, IdList({0}));
    M.AddSelect(DzSelectAdd, IdList({2}));
    Execute();
    EXPECT_EQ(Selected.size(), 2u);
    M.AddSelect(DzSelect, IdList({1}));
    Execute();
    ASSERT_EQ(Selected.size(), 1u);
    EXPECT_EQ(Selected[0]->DzHead.DzID, 1) << "a plain select replaces the selection";
    M.Add(DzSelectNone);
    Execute();
    EXPECT_TRUE(Selected.empty());
}

// An edit acts on the selection in force where it is recorded. Stroke 0 moves to 60..80 at height
// 10, while selecting stroke 1 afterwards moves nothing, so stroke 1 still shows at (20, 40).
TEST_F(History, EditActsOnWhatIsSelectedAtItsPlace) {
    Stroke(10, 10);
    Stroke(10, 40);
    M.AddSelect(DzSelect, IdList({0}));
    M.AddEdit(ArTranslate(50, 0));
    M.AddSelect(DzSelect, IdList({1}));
    M.Add(DzSelectNone);
    EXPECT_EQ(Shown({{20, 10}, {70, 10}, {20, 40}, {70, 40}}), (std::vector<bool>{false, true, true, false}));
}

// Scaling by 2 about (10, 10) takes (30, 10) to (50, 10) and the rectangle {7, 7, 33, 13} to {4,
// 4, 56, 16}, margin included, while the width stays 4. The quarter turn about (30, 10) then puts
// the points at (30, -10) and (30, 30). The rectangle is rebuilt from those points with the margin
// 4 / 2 + 1 = 3.
TEST_F(History, TransformsMovePointsButNeverScaleTheWidth) {
    M.Add(MakeHead(DzPen, 0xFF000000, 4), {{10, 10}, {30, 10}}, false);
    M.AddSelect(DzSelect, IdList({0}));
    M.AddEdit(ArScaleAt(10, 10, 2, 2));
    Execute();
    ASSERT_EQ(Selected.size(), 1u);
    const TDzCommand& scaled = *Selected[0];
    EXPECT_EQ(scaled.DzPoints[1], (TPointF{50, 10}));
    EXPECT_EQ(scaled.DzHead.DzWidth, 4);
    EXPECT_EQ(scaled.DzHead.DzRect, (TRectF{4, 4, 56, 16}))
        << "an axis-aligned transform scales the margin too";

    M.AddEdit(ArRotateAt(30, 10, static_cast<float>(M_PI / 2)));
    Execute();
    const TDzCommand& turned = *Selected[0];
    EXPECT_NEAR(turned.DzHead.DzRect.Left, 30 - 3, 1e-4) << "a rotation recomputes the margin at the width";
    EXPECT_NEAR(turned.DzHead.DzRect.Top, -10 - 3, 1e-4);
    EXPECT_NEAR(turned.DzHead.DzRect.Bottom, 30 + 3, 1e-4);
    EXPECT_EQ(M.UndoList()[0]->DzPoints[1], (TPointF{30, 10})) << "the record itself never moves";
}

// Trace: stroke 0 moves by (5, 0) to (15, 10) and is then doubled to (30, 20). Stroke 3 is in the
// redo list when TransAll runs and is doubled too, from (10, 40) to (20, 80). Newest-first order
// puts stroke 3 at index 0.
TEST_F(History, TransAllMovesEditedStrokesOnce) {
    Stroke(10, 10);
    M.AddSelect(DzSelect, IdList({0}));
    M.AddEdit(ArTranslate(5, 0));
    Stroke(10, 40);
    M.Undo();
    M.TransAll(ArScale(2, 2));
    M.Redo();
    M.Add(DzSelectNone);
    Execute();
    M.AddSelect(DzSelect, IdList({0, 3}));
    Execute();
    ASSERT_EQ(Selected.size(), 2u);
    EXPECT_EQ(Selected[1]->DzPoints[0], (TPointF{30, 20})) << "edited, then the whole picture doubled";
    EXPECT_EQ(Selected[0]->DzPoints[0], (TPointF{20, 80})) << "the redo list is transformed too";
}

// A numbered kind's colour becomes one more than the count of numbered strokes with points since
// the last erase all. Undoing such a stroke frees its number, while a redone one keeps it. Undoing
// the erase all brings back the count of 3 from before it.
TEST(BadgeNumbers, CountNumberedStrokesSinceTheLastEraseAll) {
    TDzManager m;
    auto numbered = [&](TDzType type = DzOrderPen) {
        m.Add(MakeHead(type, 0xFF000000), {{1, 1}, {5, 5}}, false);
        return static_cast<std::int32_t>(m.UndoList().back()->DzHead.DzColor);
    };
    EXPECT_EQ(m.NextOrderNumber(), 1);
    EXPECT_EQ(numbered(), 1) << "the tool colour is replaced by the number";
    m.Add(MakeHead(DzPen), {{1, 1}}, false);
    EXPECT_EQ(numbered(DzOrderMarker), 2);
    EXPECT_EQ(numbered(), 3);
    m.Undo();
    EXPECT_EQ(m.NextOrderNumber(), 3);
    m.Redo();
    EXPECT_EQ(m.UndoList().back()->DzHead.DzColor, 3u) << "a redone stroke keeps its number";
    m.Undo();
    EXPECT_EQ(numbered(), 3) << "an undone number is given back";
    m.Add(MakeHead(DzOrderPen), {}, false);
    EXPECT_EQ(m.NextOrderNumber(), 4) << "a stroke without points shows no badge and holds no number";
    m.Add(DzEraseAll);
    EXPECT_EQ(numbered(), 1);
    m.Undo();
    m.Undo();
    EXPECT_EQ(m.NextOrderNumber(), 4);
    EXPECT_EQ(m.UndoList().front()->DzHead.DzID, 0);
}

} // namespace
