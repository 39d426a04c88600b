// The render cache behind Execute: whatever the history does, the cached picture must equal the full
// replay pixel for pixel, and the common changes must paint only a bounded number of strokes.
#include "DzLayers.h"
#include "DzRenderCache.h"
#include "StrokeHelpers.h"

#include <QPainter>

#include <algorithm>

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

constexpr TDzType DrawnKinds[] = {
    DzPen,       DzRbPen,      DzSArPen,      DzBArPen,      DzOrderPen,   DzBrushPen,  DzMarker,  DzRbMarker,
    DzSArMarker, DzBArMarker,  DzOrderMarker, DzBrushMarker, DzLinePen,    DzLSArPen,   DzLBArPen, DzRectPen,
    DzOvalPen,   DzLineMarker, DzLSArMarker,  DzLBArMarker,  DzRectMarker, DzOvalMarker};

// Compares Execute with the uncached replay on copies of the same target, both the picture and what
// is handed back as the selection.
testing::AssertionResult SameAsFullReplay(TDzManager& m, QImage& bitmap) {
    TDzCommandList selected, refSelected;
    QImage reference = bitmap.copy();
    m.ExecuteUncached(reference, refSelected);
    const TRectF refRect = m.SelectedRect();
    const QImage before = bitmap.copy();
    m.Execute(bitmap, selected);
    // A caller recomposes only what Execute says it changed: any other change would stay on screen.
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y) != before.pixel(x, y) &&
                std::none_of(m.ExecuteChanged().begin(), m.ExecuteChanged().end(),
                             [&](const QRect& r) { return r.contains(x, y); }))
                return testing::AssertionFailure()
                       << "(" << x << ", " << y << ") changed outside the area Execute reports";
    if (bitmap != reference) {
        int diffs = 0, fx = -1, fy = -1;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                if (bitmap.pixel(x, y) != reference.pixel(x, y) && diffs++ == 0) fx = x, fy = y;
        return testing::AssertionFailure()
               << diffs << " pixels differ, the first at (" << fx << ", " << fy << ")";
    }
    if (m.SelectedRect() != refRect) return testing::AssertionFailure() << "selected rectangles differ";
    if (selected.size() != refSelected.size()) return testing::AssertionFailure() << "selection sizes differ";
    for (std::size_t i = 0; i < selected.size(); ++i)
        if (selected[i]->DzHead.DzID != refSelected[i]->DzHead.DzID ||
            selected[i]->DzPoints != refSelected[i]->DzPoints ||
            selected[i]->DzHead.DzRect != refSelected[i]->DzHead.DzRect)
            return testing::AssertionFailure() << "selected stroke " << i << " differs";
    return testing::AssertionSuccess();
}

// Random histories: every kind of stroke, erasers, erase-all, selections, edits, undo and redo, in
// random order, with the caller now and then scribbling on the target or handing in another one.
// On a small canvas every stroke covers much of it; on a large one strokes keep to small places, and
// selections that reach deep into the history change only some of them.
class RandomHistory {
public:
    RandomHistory(unsigned seed, QSize canvas, bool deep) : Rng(seed), Size(canvas), Deep(deep) {}

    // Runs one random step and says what it was.
    std::string Step(TDzManager& m, QImage& bitmap) {
        const int pick = Int(0, 99);
        std::ostringstream what;
        // Deep selections need long histories: there erase-all comes seldom.
        if (pick < 40 || (pick < 44 && Deep && Int(0, 9) != 0)) {
            what << AddStroke(m);
        } else if (pick < 44) {
            m.Add(DzEraseAll);
            what << "erase all";
        } else if (pick < 52) {
            const TDzType kind = Int(0, 2) == 0 ? DzSelectAdd : DzSelect;
            m.AddSelect(kind, SomeIds(m));
            what << (kind == DzSelect ? "select" : "select add");
        } else if (pick < 55) {
            m.Add(DzSelectNone);
            what << "select none";
        } else if (pick < 63) {
            m.AddEdit(SomeTransform());
            what << "edit";
        } else if (pick < 80) {
            m.Undo();
            what << "undo";
        } else if (pick < 93) {
            m.Redo();
            what << "redo";
        } else if (pick < 95) {
            m.TransAll(ArTranslate(static_cast<float>(Int(-3, 3)), static_cast<float>(Int(-3, 3))));
            what << "transform all";
        } else if (pick < 98) {
            bitmap.fill(0xFF00FF00);
            what << "caller paints over the target";
        } else {
            bitmap = Canvas(Size.width() - 4 * Int(0, 1), Size.height());
            what << "new target of " << bitmap.width() << " x " << bitmap.height();
        }
        return what.str();
    }

private:
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Rng); }
    float Real(double lo, double hi) {
        return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(Rng));
    }

    std::string AddStroke(TDzManager& m) {
        const int pick = Int(0, 29);
        TDzType kind =
            DrawnKinds[static_cast<std::size_t>(Int(0, static_cast<int>(std::size(DrawnKinds)) - 1))];
        if (pick < 5) kind = DzEraser;
        if (pick == 5) kind = DzArc0Pen; // recorded, but nothing draws it
        TDzHead head = MakeHead(
            kind, RainbowKinds.Contains(kind) ? RainbowColor : 0xFF000000u | static_cast<TAlphaColor>(Rng()),
            pick == 6 ? 0.5f : Real(1, kind == DzEraser ? 14 : 9),
            Int(0, 1) ? TStrokeCap::Round : TStrokeCap::Flat, static_cast<TStrokeDash>(Int(0, 4)));
        TPolygon pts;
        const int n = pick == 7 ? 0 : Int(1, 9);
        // Around a place on the canvas, now and then a little past its edges; a fast brush needs
        // long segments.
        const double w = Size.width(), h = Size.height(), reach = std::min(w, 66.0);
        const double cx = Real(-8, w + 8), cy = Real(-8, h + 8);
        for (int i = 0; i < n; ++i)
            pts.push_back({Real(cx - reach / 2, cx + reach / 2), Real(cy - reach / 2, cy + reach / 2)});
        m.Add(head, pts, Int(0, 1) == 1);
        return "stroke of kind " + std::to_string(kind) + " with " + std::to_string(n) + " points";
    }

    TPolygon SomeIds(const TDzManager& m) {
        TPolygon ids;
        const int n = static_cast<int>(m.UndoList().size());
        if (n == 0) return ids;
        const int count = Int(1, 4);
        for (int i = 0; i < count; ++i)
            ids.push_back(IdToPoint(Int(Deep ? 0 : std::max(0, n - 12), n - 1)));
        return ids;
    }

    TAr3x3 SomeTransform() {
        switch (Int(0, 2)) {
        case 0:
            return ArTranslate(Real(-15, 15), Real(-15, 15));
        case 1:
            return ArScaleAt(30, 22, Real(0.5, 1.8), Real(0.5, 1.8));
        default:
            return ArRotateAt(30, 22, Real(-3.2, 3.2));
        }
    }

    std::mt19937 Rng;
    QSize Size;
    bool Deep;
};

TEST(RenderCache, EqualsFullReplayAfterEveryRandomStep) {
    // Mostly short histories, a few long ones that go past several snapshots and run the saved
    // pixels out of their budget, and long ones on a large canvas whose selections reach far back.
    struct TRun {
        int Histories, Steps;
        QSize Size;
        bool Deep;
    };
    unsigned seed = 1;
    std::size_t inPlace = 0;
    for (const TRun run :
         {TRun{300, 40, {60, 44}, false}, TRun{6, 600, {60, 44}, false}, TRun{4, 400, {420, 300}, true}}) {
        for (int h = 0; h < run.Histories; ++h, ++seed) {
            RandomHistory history(seed, run.Size, run.Deep);
            TDzManager m;
            QImage bitmap = Canvas(run.Size.width(), run.Size.height());
            std::vector<std::string> log;
            for (int s = 0; s < run.Steps; ++s) {
                log.push_back(history.Step(m, bitmap));
                const testing::AssertionResult same = SameAsFullReplay(m, bitmap);
                if (!same) {
                    std::ostringstream steps;
                    for (const std::string& l : log)
                        steps << "\n  " << l;
                    FAIL() << "seed " << seed << ", step " << s << ": " << same.message() << steps.str();
                }
                if (run.Deep && m.RenderCache()->LastInPlace()) ++inPlace;
            }
        }
    }
    EXPECT_GT(inPlace, 20u) << "deep changes were repainted in place";
}

// A history of plain strokes, long enough for snapshots and the saved pixels of the newest strokes.
class CacheFixture : public testing::Test {
protected:
    void AddStrokes(int n, TDzType kind = DzPen) {
        for (int i = 0; i < n; ++i, ++Count) {
            const float x = static_cast<float>(Count * 37 % 180), y = static_cast<float>(Count * 53 % 130);
            M.Add(MakeHead(kind, 0xFF000000u | (0x1F3F5Fu * static_cast<unsigned>(Count)), 3 + Count % 5),
                  {{x, y}, {x + 25, y + 10}, {x + 5, y + 30}}, false);
        }
    }
    void Check() { ASSERT_TRUE(SameAsFullReplay(M, Bitmap)); }
    std::size_t Painted() const { return M.RenderCache()->LastPainted(); }

    TDzManager M;
    QImage Bitmap = Canvas(200, 160);
    int Count = 0;
};

TEST_F(CacheFixture, CommonChangesPaintOnlyWhatIsNew) {
    AddStrokes(200);
    Check();
    AddStrokes(1);
    Check();
    EXPECT_EQ(Painted(), 1u) << "a commit paints the new stroke only";
    M.Undo();
    Check();
    EXPECT_EQ(Painted(), 0u) << "undo of the newest stroke puts back what it covered";
    M.Redo();
    Check();
    EXPECT_EQ(Painted(), 1u);
    for (int i = 0; i < 60; ++i) {
        M.Undo();
        Check();
        EXPECT_LE(Painted(), TDzRenderCache::SnapshotSpacing * 2) << "undo " << i;
    }
}

TEST_F(CacheFixture, SelectingTheNewestStrokesOverAndOverGoesBackByTheirSavedPixels) {
    // A snapshot is taken just above where the selection splits the history off: restoring it
    // for the selection's undo would spare two strokes of painting but drop the saved pixels the
    // next selection goes back by.
    AddStrokes(2 * TDzRenderCache::SnapshotSpacing + 6);
    Check();
    TPolygon newest;
    for (int id = Count - 10; id < Count; ++id)
        newest.push_back(IdToPoint(id));
    for (int round = 0; round < 3; ++round) {
        M.AddSelect(DzSelect, newest);
        Check();
        EXPECT_FALSE(M.RenderCache()->LastRestored()) << "selection, round " << round;
        EXPECT_EQ(Painted(), 0u) << "selection, round " << round;
        M.Undo();
        Check();
        EXPECT_FALSE(M.RenderCache()->LastRestored()) << "undo, round " << round;
        EXPECT_EQ(Painted(), 10u) << "undo, round " << round;
    }
}

TEST_F(CacheFixture, UndoPastAnEraseAllGoesBackToAKeptState) {
    AddStrokes(150);
    Check();
    M.Add(DzEraseAll);
    AddStrokes(3);
    Check();
    for (int i = 0; i < 4; ++i) {
        M.Undo();
        Check();
    }
    EXPECT_TRUE(M.RenderCache()->LastRestored());
    EXPECT_LT(Painted(), TDzRenderCache::SnapshotSpacing) << "the erase-all's undo did not replay everything";
    M.Redo();
    Check();
    M.Undo();
    Check();
}

TEST_F(CacheFixture, RedoAfterUndoOfASelection) {
    AddStrokes(100);
    M.Add(MakeHead(DzEraser, 0, 12), {{0, 0}, {200, 160}}, false);
    AddStrokes(10, DzMarker);
    Check();
    // Old strokes, the eraser among them, then the newest ones: the unselected list changes deep down.
    M.AddSelect(DzSelect, IdList({3, 50, 100, 105}));
    Check();
    M.AddEdit(ArRotateAt(100, 80, 0.7f));
    Check();
    M.Undo();
    Check();
    M.Undo();
    Check();
    EXPECT_LT(Painted(), TDzRenderCache::SnapshotSpacing)
        << "undoing the selection went back to a kept state";
    M.Redo();
    Check();
    M.Redo();
    Check();
    M.Add(DzSelectNone);
    Check();
}

TEST_F(CacheFixture, ChangesFarBackRepaintOnlyThePlacesTheyTouch) {
    // Small strokes over a large canvas, an eraser across some of them now and then.
    Bitmap = Canvas(960, 640);
    for (int i = 0; i < 300; ++i) {
        const float x = static_cast<float>(i % 30 * 31 + 5), y = static_cast<float>(i / 30 * 61 + 10);
        if (i % 40 == 39)
            M.Add(MakeHead(DzEraser, 0, 9), {{x - 60, y - 20}, {x + 30, y + 40}}, false);
        else
            M.Add(MakeHead(i % 3 ? DzPen : DzMarker, 0xFF000000u | (0x1F3F5Fu * static_cast<unsigned>(i)), 4),
                  {{x, y}, {x + 20, y + 8}, {x + 6, y + 22}}, false);
    }
    Check();
    for (const std::vector<int>& old : {std::vector<int>{12}, {3, 4, 5, 95}, {40, 41, 79, 80, 81}}) {
        TPolygon ids;
        for (const int id : old)
            ids.push_back(IdToPoint(id));
        M.AddSelect(DzSelect, ids);
        Check();
        EXPECT_TRUE(M.RenderCache()->LastInPlace()) << "selection of " << old.size();
        EXPECT_LT(Painted(), 40u) << "selection of " << old.size();
        M.AddEdit(ArTranslate(7, -5));
        M.Add(DzSelectNone);
        Check();
        EXPECT_TRUE(M.RenderCache()->LastInPlace()) << "moved and deselected " << old.size();
        M.Undo();
        Check();
        M.Undo();
        Check();
        M.Undo();
        Check();
        EXPECT_LT(Painted(), 40u) << "undo of the selection of " << old.size();
    }
}

TEST_F(CacheFixture, NewStrokeDropsTheRedoListWithoutAnExecuteBetween) {
    AddStrokes(40);
    Check();
    // The dropped strokes and their successors are alike in all but colour. The second successor
    // usually gets the address the painted stroke had (the allocator hands the freed block back), so
    // a cache that told commands apart by address would show the old stroke.
    const TPolygon pts = M.UndoList().back()->DzPoints;
    for (const TAlphaColor color : {0xFFFF0000u, 0xFF0000FFu}) {
        M.Undo();
        M.Add(MakeHead(DzPen, color, 3), pts, false);
    }
    Check();
    EXPECT_FALSE(M.CanRedo());
}

TEST_F(CacheFixture, TargetsTheCallerChangedOrReplacedAreComposedAfresh) {
    AddStrokes(20);
    Check();
    Bitmap.fill(0xFF0000FF);
    Check();
    {
        QPainter p(&Bitmap);
        p.fillRect(10, 10, 50, 50, Qt::green);
    }
    Check();
    QImage other = Canvas(120, 90);
    ASSERT_TRUE(SameAsFullReplay(M, other));
    QImage straight(200, 160, QImage::Format_ARGB32);
    straight.fill(0);
    ASSERT_TRUE(SameAsFullReplay(M, straight));
    Check();
}

// The caches of all canvases share one budget; each test sets its own and puts the default back.
class BudgetGuard {
public:
    explicit BudgetGuard(std::size_t bytes) { TDzRenderCache::SetBudget(bytes); }
    ~BudgetGuard() { TDzRenderCache::SetBudget(TDzRenderCache::DefaultBudget); }
    BudgetGuard(const BudgetGuard&) = delete;
    BudgetGuard& operator=(const BudgetGuard&) = delete;
};

TEST(RenderCacheBudget, EqualsFullReplayWhileCanvasesTakeTurnsUnderATightBudget) {
    // Three histories drawn in turn on one target, as the surface shows one canvas at a time: a
    // cache given up to the budget, or stripped of its snapshots and saved pixels, must still paint
    // the picture the full replay gives when its canvas is shown again.
    unsigned seed = 1000;
    std::size_t givenUp = 0;
    for (const std::size_t budget : {std::size_t{0}, std::size_t{12'000}, std::size_t{60'000}}) {
        const BudgetGuard guard(budget);
        for (int run = 0; run < 12; ++run, ++seed) {
            std::mt19937 pick(seed);
            RandomHistory histories[3] = {{seed * 3, {60, 44}, false},
                                          {seed * 3 + 1, {60, 44}, false},
                                          {seed * 3 + 2, {60, 44}, false}};
            TDzManager managers[3];
            QImage bitmap = Canvas(60, 44);
            int shown = 0;
            std::vector<std::string> log;
            for (int s = 0; s < 150; ++s) {
                if (pick() % 5 == 0) {
                    shown = static_cast<int>(pick() % 3);
                    givenUp += managers[shown].RenderCache() && managers[shown].RenderCache()->Empty();
                }
                log.push_back("canvas " + std::to_string(shown) + ": " +
                              histories[shown].Step(managers[shown], bitmap));
                const testing::AssertionResult same = SameAsFullReplay(managers[shown], bitmap);
                if (!same) {
                    std::ostringstream steps;
                    for (const std::string& l : log)
                        steps << "\n  " << l;
                    FAIL() << "budget " << budget << ", seed " << seed << ", step " << s << ": "
                           << same.message() << steps.str();
                }
            }
        }
    }
    EXPECT_GT(givenUp, 50u) << "canvases were shown again after giving their caches up";
}

TEST(RenderCacheBudget, TheCanvasUsedLongestAgoGivesItsCacheUpFirst) {
    const BudgetGuard guard(std::size_t{1} << 30);
    TDzManager managers[3];
    QImage bitmaps[3] = {Canvas(200, 160), Canvas(200, 160), Canvas(200, 160)};
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 80; ++i) {
            const float x = static_cast<float>((i * 37 + k * 11) % 180), y = static_cast<float>(i * 53 % 130);
            managers[k].Add(MakeHead(i % 4 ? DzPen : DzMarker,
                                     0xFF000000u | (0x1F3F5Fu * static_cast<unsigned>(i + k)), 5),
                            {{x, y}, {x + 25, y + 10}, {x + 5, y + 30}}, false);
        }
        ASSERT_TRUE(SameAsFullReplay(managers[k], bitmaps[k]));
    }
    const auto cache = [&](int k) { return managers[k].RenderCache(); };
    ASSERT_GT(cache(2)->SpareBytes(), 0u) << "the canvas in use keeps snapshots and saved pixels";
    // Room for the canvas in use and one other: the one used longest ago goes.
    TDzRenderCache::SetBudget(cache(2)->SpareBytes() + cache(1)->MemoryBytes());
    ASSERT_TRUE(SameAsFullReplay(managers[2], bitmaps[2]));
    EXPECT_TRUE(cache(0)->Empty());
    EXPECT_FALSE(cache(1)->Empty());
    EXPECT_FALSE(cache(2)->Empty());
    // Shown again, it paints every stroke afresh, and the one now used longest ago goes instead.
    ASSERT_TRUE(SameAsFullReplay(managers[0], bitmaps[0]));
    EXPECT_EQ(cache(0)->LastPainted(), 80u);
    EXPECT_TRUE(cache(1)->Empty());
    // No budget at all: only the layers of the canvas in use are kept, and undo, redo and selections
    // still give the full replay's picture.
    TDzRenderCache::SetBudget(0);
    for (int step = 0; step < 6; ++step) {
        if (step % 3 == 0) managers[0].Undo();
        if (step % 3 == 1) managers[0].AddSelect(DzSelect, IdList({3, 40, 70}));
        if (step % 3 == 2) managers[0].Redo();
        ASSERT_TRUE(SameAsFullReplay(managers[0], bitmaps[0])) << "step " << step;
        EXPECT_EQ(cache(0)->SpareBytes(), 0u);
        EXPECT_TRUE(cache(1)->Empty() && cache(2)->Empty());
    }
}

// Everything a renderer paints must lie inside the rectangle the cache saves and composes.
struct TBoundsCase {
    const char* Name;
    TDzType Kind;
    float Width;
    TPolygon Points;
    TAlphaColor Color = 0xFF000000;
};

// 30 points zigzagging across the canvas with sharp turns.
TPolygon Zigzag() {
    TPolygon pts;
    for (int i = 0; i < 30; ++i)
        pts.push_back({static_cast<float>(20 + i * 7), static_cast<float>(i % 2 ? 40 + i * 3 : 150 - i)});
    return pts;
}

class PaintRect : public testing::TestWithParam<TBoundsCase> {};

TEST_P(PaintRect, HoldsEveryPaintedPixel) {
    const TBoundsCase& c = GetParam();
    int changed = 0;
    for (const TStrokeCap cap : {TStrokeCap::Flat, TStrokeCap::Round}) {
        TDzHead head = MakeHead(c.Kind, c.Color, c.Width, cap);
        head.Display = true;
        TDzLayers layers(QSize(240, 200));
        layers.PenUsed = layers.MarkerUsed = true;
        layers.PenLayer.fill(0xFFFFFFFF);
        layers.MarkerLayer.fill(0xFFFFFFFF);
        const QImage before = layers.PenLayer.copy();
        RenderLayerCommand(head, c.Points, layers);
        const QRect r = StrokePaintRect(head, c.Points, layers.PenLayer.size());
        std::vector<QRect> pieces;
        StrokePaintRects(head, c.Points, layers.PenLayer.size(), pieces);
        for (const QImage* layer : {&layers.PenLayer, &layers.MarkerLayer})
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 240; ++x)
                    if (layer->pixel(x, y) != before.pixel(x, y)) {
                        ++changed;
                        ASSERT_TRUE(r.contains(x, y))
                            << "(" << x << ", " << y << ") outside " << r.left() << "," << r.top() << " .. "
                            << r.right() << "," << r.bottom();
                        ASSERT_TRUE(std::any_of(pieces.begin(), pieces.end(),
                                                [&](const QRect& p) { return p.contains(x, y); }))
                            << "(" << x << ", " << y << ") outside every piece";
                    }
    }
    EXPECT_GT(changed, 0) << "the case paints something";
}

// The cache repaints the places a change touched with the strokes that reach into them, each kept
// to those places: two passes over the two colours of a checkerboard must add up to the whole stroke.
TEST_P(PaintRect, PaintingInsidePlacesAddsUpToTheWholeStroke) {
    const TBoundsCase& c = GetParam();
    for (const TStrokeCap cap : {TStrokeCap::Flat, TStrokeCap::Round}) {
        for (const int tile : {32, 23}) {
            TDzHead head = MakeHead(c.Kind, c.Color, c.Width, cap, TStrokeDash::Dash);
            head.Display = true;
            TDzLayers whole(QSize(240, 200)), parts(QSize(240, 200));
            for (TDzLayers* l : {&whole, &parts}) {
                l->PenUsed = l->MarkerUsed = true;
                l->PenLayer.fill(0xFFFFFFFF);
                l->MarkerLayer.fill(0xFF808080);
            }
            RenderLayerCommand(head, c.Points, whole);
            for (const int colour : {0, 1}) {
                std::vector<QRect> places;
                for (int y = 0; y < 200; y += tile)
                    for (int x = 0; x < 240; x += tile)
                        if ((x / tile + y / tile) % 2 == colour) places.emplace_back(x, y, tile, tile);
                RenderLayerCommandInside(head, c.Points, parts, places);
            }
            EXPECT_EQ(parts.PenLayer, whole.PenLayer) << "tiles of " << tile;
            EXPECT_EQ(parts.MarkerLayer, whole.MarkerLayer) << "tiles of " << tile;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PaintRect,
    testing::Values(TBoundsCase{"Pen", DzPen, 9, {{100, 100}, {140, 120}, {100, 140}}},
                    TBoundsCase{"Dot", DzPen, 14, {{100, 100}}},
                    TBoundsCase{"Rainbow", DzRbMarker, 11, {{60, 60}, {160, 70}, {70, 150}}, RainbowColor},
                    TBoundsCase{"ArrowWide", DzSArPen, 8, {{150, 100}, {152, 101}, {154, 100}}},
                    TBoundsCase{"DoubleArrowLine", DzLBArMarker, 5, {{90, 100}, {150, 100}}},
                    TBoundsCase{"BadgeThin", DzOrderPen, 1, {{100, 100}, {104, 100}}, 7},
                    TBoundsCase{"BadgeLongNumber", DzOrderMarker, 4, {{120, 100}}, 1234567},
                    TBoundsCase{"BrushFast", DzBrushPen, 12, {{20, 20}, {120, 40}, {40, 160}}},
                    TBoundsCase{"Rectangle", DzRectPen, 10, {{150, 150}, {60, 50}}},
                    TBoundsCase{"Oval", DzOvalMarker, 7, {{50, 40}, {190, 170}}},
                    TBoundsCase{"Eraser", DzEraser, 16, {{30, 30}, {200, 180}}},
                    // Long enough for several pieces; sharp turns where miter joins reach out.
                    TBoundsCase{"ZigzagPen", DzPen, 6, Zigzag()},
                    TBoundsCase{"ZigzagArrows", DzBArPen, 3, Zigzag()},
                    TBoundsCase{"ZigzagBadge", DzOrderPen, 5, Zigzag(), 12},
                    TBoundsCase{"ZigzagEraser", DzEraser, 9, Zigzag()},
                    TBoundsCase{"EraserPastTheEdge", DzEraser, 30, {{-20, 100}, {260, 90}}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
