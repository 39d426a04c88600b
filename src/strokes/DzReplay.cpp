// Replay side of the history: what the picture shows is always a function of the commands since the
// last erase-all, with selections and edits applied to copies only. Execute hands the unselected
// strokes to the render cache, which paints only what changed since the previous call.
#include "DzRenderCache.h"
#include "uDZCommand.h"

#include <QImage>

#include <algorithm>

int TDzManager::ReplayStart() const {
    for (std::size_t i = FUndoList.size(); i-- > 0;)
        if (FUndoList[i]->DzHead.DzType == DzEraseAll) return static_cast<int>(i) + 1;
    return 0;
}

namespace {

// Sets Selected on every entry named by the command and notes it in `selected`; never clears a flag.
void SelectByIds(std::vector<TDzReplayEntry>& list, std::vector<std::size_t>& selected, const TPolygon& ids) {
    std::vector<std::int32_t> wanted;
    wanted.reserve(ids.size());
    for (const TPointF& p : ids)
        wanted.push_back(PointToId(p));
    std::sort(wanted.begin(), wanted.end());
    for (std::size_t k = 0; k < list.size(); ++k) {
        TDzReplayEntry& e = list[k];
        if (!e.Selected && std::binary_search(wanted.begin(), wanted.end(), e.Cmd->DzHead.DzID)) {
            e.Selected = true;
            selected.push_back(k);
        }
    }
}

// The copy of an entry as the renderers and the hit tests see it: the accumulated transform baked
// into the points. The width is never scaled; an axis-aligned transform scales the bounds with their
// margin, any other recomputes them around the points.
TDzCommandPtr Materialise(const TDzReplayEntry& e) {
    auto copy = std::make_unique<TDzCommand>(*e.Cmd);
    TDzHead& h = copy->DzHead;
    h.Trans = e.Trans;
    h.Selected = e.Selected;
    if (h.Trans == ArIdentity) return copy;
    for (TPointF& p : copy->DzPoints)
        p = TransPoint(p, h.Trans);
    h.DzRect = ArIsAxisAligned(h.Trans) ? TransRectBounds(h.DzRect, h.Trans)
                                        : PolygonBounds(copy->DzPoints, h.DzWidth);
    return copy;
}

} // namespace

// Walks the commands without copying them: selections and edits act on light entries, and only what
// is finally needed gets copied. The selected entries are tracked apart, so ending a selection costs
// what it selected rather than the whole list.
void TDzManager::ReplayEntries(int start, std::vector<TDzReplayEntry>& list) const {
    list.clear();
    std::vector<std::size_t> selected;
    auto clearSelected = [&] {
        for (std::size_t k : selected)
            list[k].Selected = false;
        selected.clear();
    };
    for (std::size_t i = static_cast<std::size_t>(std::max(start, 0)); i < FUndoList.size(); ++i) {
        const TDzCommand& cmd = *FUndoList[i];
        switch (cmd.DzHead.DzType) {
        case DzEraseAll:
            break;
        case DzSelect:
            clearSelected();
            SelectByIds(list, selected, cmd.DzPoints);
            break;
        case DzSelectAdd:
            SelectByIds(list, selected, cmd.DzPoints);
            break;
        case DzSelectNone:
            clearSelected();
            break;
        case DzEdit:
            for (std::size_t k : selected)
                list[k].Trans = ArMultiply(cmd.DzHead.Trans, list[k].Trans);
            break;
        default:
            // A new stroke ends the selection.
            clearSelected();
            list.push_back({&cmd, cmd.DzHead.Trans, FUndoStamps[i], cmd.DzHead.Selected});
            if (cmd.DzHead.Selected) selected.push_back(list.size() - 1);
            break;
        }
    }
}

void TDzManager::Replay(int start, TDzCommandList& list) const {
    std::vector<TDzReplayEntry> entries;
    ReplayEntries(start, entries);
    for (const TDzReplayEntry& e : entries)
        list.push_back(Materialise(e));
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
    FSelectedRect = {};
    std::vector<TDzReplayEntry> entries;
    if (static_cast<std::size_t>(start) < FUndoList.size()) ReplayEntries(start, entries);
    // Only the selected strokes are copied (the caller gets them); the rest are painted from the
    // commands themselves.
    TDzCommandList selected;
    std::vector<TDzReplayEntry> unselected;
    unselected.reserve(entries.size());
    for (const TDzReplayEntry& e : entries) {
        if (e.Selected)
            selected.push_back(Materialise(e));
        else
            unselected.push_back(e);
    }
    FSelectedRect = TakeSelected(selected, SelectedList);
    if (!FCache) FCache = std::make_unique<TDzRenderCache>();
    FCache->Render(unselected, Bitmap);
}

void TDzManager::ExecuteUncached(QImage& Bitmap, TDzCommandList& SelectedList) {
    const int start = ReplayStart();
    SelectedList.clear();
    TDzCommandList working;
    if (static_cast<std::size_t>(start) < FUndoList.size()) Replay(start, working);
    FSelectedRect = TakeSelected(working, SelectedList);
    ExecuteBitmap(working, Bitmap);
}

const std::vector<QRect>& TDzManager::ExecuteChanged() const {
    static const std::vector<QRect> none;
    return FCache ? FCache->LastChanged() : none;
}
