// Strokes on painters other than the layers: the pen and the marker family apart, so that a
// vector file can give the markers a translucent group of their own.
#include "DzLayers.h"
#include "uDZCommand.h"

#include <QPainter>

bool HasEraser(const TDzCommandList& list) {
    for (const TDzCommandPtr& c : list)
        if (c->DzHead.DzType == DzEraser && c->DzHead.Display && !c->DzPoints.empty()) return true;
    return false;
}

bool PaintStrokeFamily(QPainter& canvas, const TDzCommandList& list, bool markers) {
    if (HasEraser(list)) return false;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    for (const TDzCommandPtr& c : list) {
        const TDzHead& h = c->DzHead;
        if (!h.Display || c->DzPoints.empty() || MarkerKinds.Contains(h.DzType) != markers) continue;
        DrawCommandKind(canvas, h, c->DzPoints);
    }
    canvas.restore();
    return true;
}

void TDzManager::ReplayUnselected(TDzCommandList& list) const {
    const int start = ReplayStart();
    if (start >= static_cast<int>(FUndoList.size())) return;
    TDzCommandList all;
    Replay(start, all);
    for (TDzCommandPtr& c : all)
        if (!c->DzHead.Selected) list.push_back(std::move(c));
}
