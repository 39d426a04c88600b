// Replay side of the history: the picture is never kept between edits, it is rebuilt from copies of
// the commands since the last erase-all, with selections and edits applied to the copies only.
#include "uDZCommand.h"

#include <QImage>

#include <algorithm>

int TDzManager::ReplayStart() const {
    for (std::size_t i = FUndoList.size(); i-- > 0;)
        if (FUndoList[i]->DzHead.DzType == DzEraseAll) return static_cast<int>(i) + 1;
    return 0;
}

namespace {

void ClearSelected(TDzCommandList& list) {
    for (auto& e : list)
        e->DzHead.Selected = false;
}

// Sets Selected on every entry named by the command; never clears a flag.
void SelectByIds(TDzCommandList& list, const TPolygon& ids) {
    std::vector<std::int32_t> wanted;
    wanted.reserve(ids.size());
    for (const TPointF& p : ids)
        wanted.push_back(PointToId(p));
    std::sort(wanted.begin(), wanted.end());
    for (auto& e : list)
        if (std::binary_search(wanted.begin(), wanted.end(), e->DzHead.DzID)) e->DzHead.Selected = true;
}

} // namespace

void TDzManager::Replay(int start, TDzCommandList& list) const {
    for (std::size_t i = static_cast<std::size_t>(std::max(start, 0)); i < FUndoList.size(); ++i) {
        const TDzCommand& cmd = *FUndoList[i];
        switch (cmd.DzHead.DzType) {
        case DzEraseAll:
            break;
        case DzSelect:
            ClearSelected(list);
            SelectByIds(list, cmd.DzPoints);
            break;
        case DzSelectAdd:
            SelectByIds(list, cmd.DzPoints);
            break;
        case DzSelectNone:
            ClearSelected(list);
            break;
        case DzEdit:
            for (auto& e : list)
                if (e->DzHead.Selected) e->DzHead.Trans = ArMultiply(cmd.DzHead.Trans, e->DzHead.Trans);
            break;
        default:
            // A new stroke ends the selection.
            ClearSelected(list);
            list.push_back(std::make_unique<TDzCommand>(cmd));
            break;
        }
    }
    // Bake the accumulated transforms into the copies. The width is never scaled; an axis-aligned
    // transform scales the bounds with their margin, any other recomputes them around the points.
    for (auto& e : list) {
        TDzHead& h = e->DzHead;
        if (h.Trans == ArIdentity) continue;
        for (TPointF& p : e->DzPoints)
            p = TransPoint(p, h.Trans);
        h.DzRect = ArIsAxisAligned(h.Trans) ? TransRectBounds(h.DzRect, h.Trans)
                                            : PolygonBounds(e->DzPoints, h.DzWidth);
    }
}

TRectF TDzManager::TakeSelected(TDzCommandList& list, TDzCommandList& SelectedList) {
    TRectF r{};
    bool any = false;
    for (std::size_t i = list.size(); i-- > 0;) {
        if (!list[i]->DzHead.Selected) continue;
        const TRectF& d = list[i]->DzHead.DzRect;
        if (!any) {
            r = d;
            any = true;
        } else {
            r.Left = std::min(r.Left, d.Left);
            r.Top = std::min(r.Top, d.Top);
            r.Right = std::max(r.Right, d.Right);
            r.Bottom = std::max(r.Bottom, d.Bottom);
        }
        SelectedList.push_back(std::move(list[i]));
    }
    std::erase(list, nullptr);
    return r;
}

void TDzManager::Execute(QImage& Bitmap, TDzCommandList& SelectedList) {
    const int start = ReplayStart();
    SelectedList.clear();
    TDzCommandList working;
    FSelectedRect = {};
    if (static_cast<std::size_t>(start) < FUndoList.size()) {
        Replay(start, working);
        FSelectedRect = TakeSelected(working, SelectedList);
    }
    ExecuteBitmap(working, Bitmap);
}
