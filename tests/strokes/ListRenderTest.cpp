// Painting a list over part of a bitmap on kept layers must give exactly what ExecuteBitmap gives
// there, leave the rest of the bitmap alone, and stay exact when the kept layers are reused for
// other lists and other places.
#include "DzListRender.h"
#include "StrokeHelpers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

constexpr TDzType Kinds[] = {DzPen,         DzRbPen,       DzSArPen,     DzBArPen,     DzOrderPen,
                             DzBrushPen,    DzMarker,      DzRbMarker,   DzSArMarker,  DzBArMarker,
                             DzOrderMarker, DzBrushMarker, DzLinePen,    DzLSArPen,    DzLBArPen,
                             DzRectPen,     DzOvalPen,     DzLineMarker, DzLSArMarker, DzLBArMarker,
                             DzRectMarker,  DzOvalMarker,  DzEraser};

class RandomList {
public:
    explicit RandomList(unsigned seed) : Rng(seed) {}

    // A few strokes of any kind in a random corner of a w x h canvas, some of them reaching past
    // its edges, with fractional points, dashes and badges.
    TDzCommandList Make(int w, int h) {
        TDzCommandList list;
        const float cx = Real(0, w), cy = Real(0, h), spread = Real(10, 90);
        const int n = Int(1, 6);
        for (int i = 0; i < n; ++i) {
            auto cmd = std::make_unique<TDzCommand>();
            const TDzType kind =
                Kinds[static_cast<std::size_t>(Int(0, static_cast<int>(std::size(Kinds)) - 1))];
            cmd->DzHead = MakeHead(kind,
                                   RainbowKinds.Contains(kind) ? RainbowColor
                                   : IsOrderKind(kind)         ? static_cast<TAlphaColor>(Int(1, 120))
                                                       : 0xFF000000u | static_cast<TAlphaColor>(Rng()),
                                   Real(0.5, 16), Int(0, 1) ? TStrokeCap::Round : TStrokeCap::Flat,
                                   static_cast<TStrokeDash>(Int(0, 4)));
            cmd->DzHead.Display = true;
            const int points = Int(1, 12);
            for (int k = 0; k < points; ++k)
                cmd->DzPoints.push_back({cx + Real(-spread, spread), cy + Real(-spread, spread)});
            list.push_back(std::move(cmd));
        }
        return list;
    }

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Rng); }
    float Real(double lo, double hi) {
        return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(Rng));
    }

    std::mt19937 Rng;
};

TEST(ListRender, EqualsExecuteBitmapInsideItsAreaAndLeavesTheRestAlone) {
    const int W = 230, H = 170;
    TDzManager m;
    TDzListRender render; // one renderer for all rounds, so its kept layers are reused
    RandomList random(3);
    QImage target = Canvas(W, H);
    for (int round = 0; round < 400; ++round) {
        const TDzCommandList list = random.Make(W, H);
        QImage reference = Canvas(W, H);
        m.ExecuteBitmap(list, reference);
        // The area asked for holds the list's bounds, sometimes with room to spare.
        const int grow = random.Int(0, 2) == 0 ? random.Int(1, 40) : 0;
        const QRect area = TDzListRender::PaintBounds(list, target.size()).adjusted(-grow, -grow, grow, grow);
        target.fill(0xFF30A050);
        render.Render(list, target, area);
        const QRect inside = area & target.rect();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool in = inside.contains(x, y);
                const QRgb want = in ? reference.pixel(x, y) : 0xFF30A050;
                ASSERT_EQ(target.pixel(x, y), want) << "round " << round << " at (" << x << ", " << y << ")"
                                                    << (in ? " inside" : " outside") << " the area";
            }
        // Outside its bounds the list paints nothing at all.
        const QRect bounds = TDzListRender::PaintBounds(list, target.size());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (!bounds.contains(x, y)) {
                    ASSERT_EQ(reference.pixel(x, y), 0u) << "round " << round;
                }
    }
}

} // namespace
