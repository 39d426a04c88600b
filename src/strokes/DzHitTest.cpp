// Which strokes lie inside a selection rectangle or lasso. Both tests run on a fresh replay, so they
// see every stroke where it is now and never one hidden by the last erase-all.
#include "uDZCommand.h"

namespace {

template <typename Passes> void CollectIds(const TDzCommandList& list, TPolygon& AArray, Passes passes) {
    AArray.clear();
    AArray.reserve(list.size());
    for (const auto& e : list)
        if (passes(*e)) AArray.push_back(IdToPoint(e->DzHead.DzID));
}

} // namespace

void TDzManager::SelectRect(const TRectF& Rect, TPolygon& AArray) {
    TDzCommandList working;
    const int start = ReplayStart();
    if (static_cast<std::size_t>(start) < FUndoList.size()) Replay(start, working);
    // DzRect carries the half width plus one pixel, so the rectangle has to hold the painted
    // stroke with that margin; touching edges count as inside.
    CollectIds(working, AArray, [&](const TDzCommand& c) {
        const TRectF& r = c.DzHead.DzRect;
        return Rect.Left <= r.Left && Rect.Top <= r.Top && Rect.Right >= r.Right && Rect.Bottom >= r.Bottom;
    });
}

void TDzManager::SelectLasso(const TPolygon& aPoints, TPolygon& AArray) {
    // A lasso without points encloses nothing, not even the strokes that have no points.
    if (aPoints.empty()) {
        AArray.clear();
        return;
    }
    TDzCommandList working;
    const int start = ReplayStart();
    if (static_cast<std::size_t>(start) < FUndoList.size()) Replay(start, working);
    // Collected apart and moved in at the end, so a caller may pass one array as both arguments.
    TPolygon found;
    CollectIds(working, found, [&](const TDzCommand& c) {
        for (const TPointF& p : c.DzPoints)
            if (!PointInLasso(p, aPoints)) return false;
        return true;
    });
    AArray = std::move(found);
}

bool TDzManager::PointInLasso(TPointF P, const TPolygon& V) {
    const std::size_t n = V.size();
    if (n == 0) return false;
    // Non-zero winding with a ray towards increasing x. Vertices level with P count as below it
    // (y grows downwards), so a ray through a vertex crosses exactly one of its two edges.
    const double px = P.X, py = P.Y;
    TPointF prev = V[0];
    bool prevRight = prev.X >= px;
    bool prevLow = prev.Y >= py;
    int w = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        const TPointF cur = V[i % n];
        const bool curRight = cur.X >= px;
        const bool curLow = cur.Y >= py;
        if (prevLow != curLow) {
            bool onRay = prevRight && curRight;
            if (prevRight != curRight) {
                const double xi = prev.X + (static_cast<double>(cur.X) - prev.X) * (py - prev.Y) /
                                               (static_cast<double>(cur.Y) - prev.Y);
                onRay = xi >= px;
            }
            if (onRay) w += prevLow ? -1 : 1;
        }
        prev = cur;
        prevRight = curRight;
        prevLow = curLow;
    }
    return w != 0;
}
