// The rendered-history cache: kept layers, saved pixels of the newest strokes and snapshots.
#include "DzRenderCache.h"
#include "DzError.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>
#include <unordered_map>

namespace {

constexpr std::size_t NoCount = std::numeric_limits<std::size_t>::max();

// Copies a piece cut out of a layer of the same format back to where it came from.
void PutBack(QImage& layer, const QImage& piece, const QRect& r) {
    const auto rowBytes = static_cast<std::size_t>(r.width()) * 4;
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(layer.scanLine(r.top() + y) + 4 * r.left(), piece.constScanLine(y), rowBytes);
}

QImage Cut(const QImage& layer, const QRect& r) {
    if (r.isEmpty()) return {};
    QImage piece = layer.copy(r);
    if (piece.isNull()) throw EDzError("Cannot keep a copy of the drawing layers: out of memory");
    return piece;
}

} // namespace

void TDzRenderCache::TDirtyTiles::Reset(QSize size) {
    FSize = size;
    FCols = (size.width() + Tile - 1) / Tile;
    FRows = (size.height() + Tile - 1) / Tile;
    FBits.assign(static_cast<std::size_t>(FCols) * static_cast<std::size_t>(FRows), 0);
    FAny = false;
}

void TDzRenderCache::TDirtyTiles::Mark(const QRect& R) {
    const QRect r = R & QRect(QPoint(0, 0), FSize);
    if (r.isEmpty()) return;
    FAny = true;
    for (int ty = r.top() / Tile; ty <= r.bottom() / Tile; ++ty)
        std::memset(&FBits[static_cast<std::size_t>(ty * FCols + r.left() / Tile)], 1,
                    static_cast<std::size_t>(r.right() / Tile - r.left() / Tile + 1));
}

std::vector<QRect> TDzRenderCache::TDirtyTiles::Take() {
    std::vector<QRect> out;
    if (!FAny) return out;
    const QRect whole(QPoint(0, 0), FSize);
    // Runs of marked tiles along each row of tiles; a run continues the rectangle of the row above
    // when it spans the same columns.
    std::vector<std::size_t> open; // indices into out of the rectangles that reach the row above
    for (int ty = 0; ty < FRows; ++ty) {
        std::vector<std::size_t> next;
        const std::uint8_t* row = &FBits[static_cast<std::size_t>(ty * FCols)];
        for (int tx = 0; tx < FCols;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            const int start = tx;
            while (tx < FCols && row[tx])
                ++tx;
            const QRect r = QRect(start * Tile, ty * Tile, (tx - start) * Tile, Tile) & whole;
            const auto above = std::find_if(open.begin(), open.end(), [&](std::size_t k) {
                return out[k].left() == r.left() && out[k].right() == r.right();
            });
            if (above != open.end()) {
                out[*above].setBottom(r.bottom());
                next.push_back(*above);
            } else {
                next.push_back(out.size());
                out.push_back(r);
            }
        }
        open = std::move(next);
    }
    std::fill(FBits.begin(), FBits.end(), std::uint8_t{0});
    FAny = false;
    return out;
}

namespace {

// The caches alive in the process, all used from the user-interface thread only.
std::vector<TDzRenderCache*>& Caches() {
    static std::vector<TDzRenderCache*> caches;
    return caches;
}
std::size_t BudgetBytes = TDzRenderCache::DefaultBudget;
std::uint64_t UseClock = 0;

} // namespace

std::size_t TDzRenderCache::Budget() {
    return BudgetBytes;
}

void TDzRenderCache::SetBudget(std::size_t bytes) {
    BudgetBytes = bytes;
}

TDzRenderCache::TDzRenderCache() {
    Caches().push_back(this);
}

TDzRenderCache::~TDzRenderCache() {
    std::erase(Caches(), this);
}

void TDzRenderCache::Clear() {
    FLayers.reset();
    FSize = {};
    FKeys.clear();
    FAreas.clear();
    FPenRect = FMarkerRect = {};
    FDirty.Reset({});
    FLastChanged.clear();
    FPatches.clear();
    FPatchBytes = 0;
    FSnapshots.clear();
    FLastBitmapKey = 0;
}

void TDzRenderCache::Reset(QSize size) {
    Clear();
    FLayers = std::make_unique<TDzLayers>(size);
    FSize = size;
    FDirty.Reset(size);
    const long long area = static_cast<long long>(size.width()) * size.height();
    FSpacing =
        SnapshotSpacing * static_cast<std::size_t>(std::max(1LL, (area + SpacingArea - 1) / SpacingArea));
}

std::size_t TDzRenderCache::SpareBytes() const {
    std::size_t bytes = FPatchBytes;
    for (const TSnapshot& s : FSnapshots)
        bytes += ImageBytes(s.Pen) + ImageBytes(s.Marker);
    return bytes;
}

void TDzRenderCache::EnforceBudget() {
    std::vector<TDzRenderCache*> others;
    std::size_t total = SpareBytes();
    for (TDzRenderCache* c : Caches())
        if (c != this && !c->Empty()) {
            others.push_back(c);
            total += c->MemoryBytes();
        }
    if (total <= BudgetBytes) return;
    std::sort(others.begin(), others.end(),
              [](const TDzRenderCache* a, const TDzRenderCache* b) { return a->FLastUse < b->FLastUse; });
    for (TDzRenderCache* c : others) {
        if (total <= BudgetBytes) return;
        total -= c->MemoryBytes();
        c->Clear();
    }
    while (total > BudgetBytes && !FSnapshots.empty()) {
        // Snapshots of other histories go first, then the ones nearest the start of this one.
        const auto victim =
            std::min_element(FSnapshots.begin(), FSnapshots.end(), [&](const auto& a, const auto& b) {
                return std::pair(a.LastMatched == FRenders, a.Keys.size()) <
                       std::pair(b.LastMatched == FRenders, b.Keys.size());
            });
        total -= ImageBytes(victim->Pen) + ImageBytes(victim->Marker);
        FSnapshots.erase(victim);
    }
    while (total > BudgetBytes && !FPatches.empty()) {
        // The oldest saved pixels go: what is left is still an unbroken run of the newest strokes.
        const std::size_t bytes = ImageBytes(FPatches.front().Pen) + ImageBytes(FPatches.front().Marker);
        total -= bytes;
        FPatchBytes -= bytes;
        FPatches.pop_front();
    }
}

std::size_t TDzRenderCache::MemoryBytes() const {
    std::size_t bytes = FPatchBytes;
    if (FLayers)
        bytes +=
            ImageBytes(FLayers->PenLayer) + ImageBytes(FLayers->MarkerLayer) + ImageBytes(FLayers->EraseMask);
    for (const TSnapshot& s : FSnapshots)
        bytes += ImageBytes(s.Pen) + ImageBytes(s.Marker);
    return bytes;
}

bool TDzRenderCache::IsPrefix(const std::vector<TKey>& prefix, const std::vector<TKey>& keys) {
    return prefix.size() <= keys.size() && std::equal(prefix.begin(), prefix.end(), keys.begin());
}

void TDzRenderCache::Render(const std::vector<TDzReplayEntry>& list, QImage& Bitmap) {
    ++FRenders;
    FLastUse = ++UseClock;
    FLastPainted = 0;
    FLastRestored = false;
    FLastInPlace = false;
    FLastChanged.clear();
    if (Bitmap.isNull()) return;
    try {
        if (!FLayers || FSize != Bitmap.size()) Reset(Bitmap.size());

        std::vector<TKey> keys;
        keys.reserve(list.size());
        for (const TDzReplayEntry& e : list)
            keys.push_back({e.Stamp, e.Trans});
        const auto firstChange = static_cast<std::size_t>(
            std::mismatch(FKeys.begin(), FKeys.end(), keys.begin(), keys.end()).first - FKeys.begin());

        // The kept layers serve as they are when nothing before the first change was painted, or
        // when the saved pixels reach back to it.
        std::size_t liveCount = NoCount;
        if (firstChange == FKeys.size() || FKeys.size() - FPatches.size() <= firstChange)
            liveCount = firstChange;
        const TSnapshot* best = nullptr;
        for (TSnapshot& s : FSnapshots) {
            if (!(s.OnLive ? s.Keys.size() <= firstChange : IsPrefix(s.Keys, keys))) continue;
            s.LastMatched = FRenders;
            if (!best || s.Keys.size() > best->Keys.size()) best = &s;
        }
        // Restoring copies both layers whole and drops the saved pixels the next undo would use, so
        // it must save more than a few strokes of painting to be worth it.
        const bool restore =
            best && (liveCount == NoCount || best->Keys.size() > liveCount + MinRestoreSaving);
        const std::size_t fullCost = keys.size() - (restore                ? best->Keys.size()
                                                    : liveCount != NoCount ? liveCount
                                                                           : 0);
        if (liveCount == NoCount && RepairInPlace(list, keys, firstChange, fullCost)) {
            FLastInPlace = true;
        } else if (restore) {
            Restore(*best);
            FLastRestored = true;
        } else if (liveCount != NoCount) {
            RewindTo(liveCount);
        } else {
            ClearLayers();
        }
        DropStaleSnapshots();

        const std::size_t total = keys.size();
        for (std::size_t i = FKeys.size(); i < total; ++i) {
            // Only the strokes that an undo could take back soon keep their covered pixels.
            Paint(list[i], total - i <= MaxPatches);
            FKeys.push_back(keys[i]);
            ++FLastPainted;
            if (FKeys.size() % FSpacing == 0 &&
                std::none_of(FSnapshots.begin(), FSnapshots.end(), [&](const TSnapshot& s) {
                    return s.LastMatched == FRenders && s.Keys.size() == FKeys.size();
                }))
                TakeSnapshot();
        }

        // The target still holds what was composed into it last time when its key is unchanged (any
        // write to a QImage changes its key), so only the pixels changed since need composing.
        const QRect whole(QPoint(0, 0), FSize);
        std::vector<QRect> todo = FDirty.Take();
        if (FLastBitmapKey == 0 || Bitmap.cacheKey() != FLastBitmapKey) todo.assign(1, whole);
        ComposeLayersRects(*FLayers, Bitmap, todo, FMarkerRect);
        FLastChanged = std::move(todo);
        FLastBitmapKey = Bitmap.cacheKey();
        EnforceBudget();
    } catch (...) {
        // Half-moved layers must not be taken for any history: start afresh next time.
        Clear();
        throw;
    }
}

namespace {

// The points a replay entry is painted with: moved by its transform when it has one.
const TPolygon& PointsOf(const TDzReplayEntry& e, TPolygon& moved) {
    if (e.Trans == ArIdentity) return e.Cmd->DzPoints;
    moved = TransPolygon(e.Cmd->DzPoints, e.Trans);
    return moved;
}

} // namespace

TDzRenderCache::TArea TDzRenderCache::AreaOf(const TDzHead& head, const TPolygon& pts) const {
    TArea a;
    a.Layers = StrokeLayers(head, pts);
    if (a.Layers != lmNone) a.Bounds = StrokePaintRect(head, pts, FSize);
    if (!a.Bounds.isEmpty()) StrokePaintRects(head, pts, FSize, a.Pieces);
    return a;
}

void TDzRenderCache::Paint(const TDzReplayEntry& e, bool keepPatch) {
    const TDzHead& head = e.Cmd->DzHead;
    TPolygon moved;
    const TPolygon& pts = PointsOf(e, moved);
    FAreas.push_back(AreaOf(head, pts));
    const unsigned layers = FAreas.back().Layers;
    const QRect rect = FAreas.back().Bounds;
    const std::vector<QRect>& pieces = FAreas.back().Pieces;

    if (keepPatch) {
        TPatch patch;
        patch.Rect = rect;
        patch.Pieces = pieces;
        patch.Layers = layers;
        if (layers & lmPen) patch.Pen = Cut(FLayers->PenLayer, rect);
        if (layers & lmMarker) patch.Marker = Cut(FLayers->MarkerLayer, rect);
        FPatchBytes += ImageBytes(patch.Pen) + ImageBytes(patch.Marker);
        FPatches.push_back(std::move(patch));
        const std::size_t budget = std::min(
            PatchLayerBudget * static_cast<std::size_t>(FLayers->PenLayer.sizeInBytes()), MaxPatchBytes);
        while (FPatches.size() > MaxPatches || (FPatchBytes > budget && FPatches.size() > 1)) {
            FPatchBytes -= ImageBytes(FPatches.front().Pen) + ImageBytes(FPatches.front().Marker);
            FPatches.pop_front();
        }
    } else {
        // The saved pixels must belong to an unbroken run of the newest strokes.
        FPatches.clear();
        FPatchBytes = 0;
    }

    RenderLayerCommand(head, pts, *FLayers);
    if (rect.isEmpty()) return;
    for (const QRect& r : pieces)
        FDirty.Mark(r);
    // Erasers only ever take pixels away, so they leave the bounds as they are.
    if (head.DzType == DzEraser) return;
    if (layers & lmPen) FPenRect |= rect;
    if (layers & lmMarker) FMarkerRect |= rect;
}

bool TDzRenderCache::RepairInPlace(const std::vector<TDzReplayEntry>& list, const std::vector<TKey>& keys,
                                   std::size_t firstChange, std::size_t fullCost) {
    if (firstChange >= FKeys.size()) return false;
    // Where the strokes kept on both sides keep their order, every pixel outside the places of the
    // strokes that came or went sees the same strokes in the same order before and after, so it
    // keeps its value. A kept stroke that changed its place in the order counts as gone and come.
    std::unordered_map<std::uint64_t, std::size_t> newAt;
    newAt.reserve(keys.size() - firstChange);
    for (std::size_t j = firstChange; j < keys.size(); ++j)
        newAt.emplace(keys[j].Stamp, j);
    TDirtyTiles changed;
    changed.Reset(FSize);
    auto mark = [&](const TArea& a) {
        for (const QRect& r : a.Pieces)
            changed.Mark(r);
    };
    constexpr std::size_t Fresh = NoCount;
    std::vector<std::size_t> oldOf(keys.size(), Fresh);
    std::size_t lastKept = firstChange;
    bool anyKept = false;
    for (std::size_t i = firstChange; i < FKeys.size(); ++i) {
        const auto at = newAt.find(FKeys[i].Stamp);
        if (at != newAt.end() && keys[at->second] == FKeys[i] && (!anyKept || at->second > lastKept)) {
            oldOf[at->second] = i;
            lastKept = at->second;
            anyKept = true;
        } else {
            mark(FAreas[i]);
        }
    }
    std::vector<TArea> areas(FAreas.begin(), FAreas.begin() + static_cast<std::ptrdiff_t>(firstChange));
    areas.reserve(keys.size());
    for (std::size_t j = firstChange; j < keys.size(); ++j) {
        if (oldOf[j] != Fresh) {
            areas.push_back(FAreas[oldOf[j]]);
        } else {
            TPolygon moved;
            areas.push_back(AreaOf(list[j].Cmd->DzHead, PointsOf(list[j], moved)));
            mark(areas.back());
        }
    }
    const std::vector<QRect> places = changed.Take();

    // The layers inside the places are rebuilt from the newest snapshot below the change, or from
    // nothing; every stroke from there on that reaches into a place is painted again, clipped to it.
    const TSnapshot* base = nullptr;
    for (const TSnapshot& s : FSnapshots)
        if (s.LastMatched == FRenders && s.Keys.size() <= firstChange &&
            (!base || s.Keys.size() > base->Keys.size()))
            base = &s;
    const std::size_t from = base ? base->Keys.size() : 0;
    std::size_t cost = 0;
    for (std::size_t j = from; j < keys.size() && cost < fullCost; ++j)
        if (std::any_of(places.begin(), places.end(), [&](const QRect& r) { return areas[j].Reaches(r); }))
            ++cost;
    if (cost >= fullCost) return false;

    std::size_t painted = 0;
    for (const QRect& r : places) {
        ClearRect(FLayers->PenLayer, r);
        ClearRect(FLayers->MarkerLayer, r);
        if (base) {
            for (auto [piece, rect, layer] :
                 {std::tuple(&base->Pen, base->PenRect, &FLayers->PenLayer),
                  std::tuple(&base->Marker, base->MarkerRect, &FLayers->MarkerLayer)}) {
                const QRect part = r & rect;
                if (part.isEmpty() || piece->isNull()) continue;
                const auto rowBytes = static_cast<std::size_t>(part.width()) * 4;
                for (int y = part.top(); y <= part.bottom(); ++y)
                    std::memcpy(layer->scanLine(y) + 4 * part.left(),
                                piece->constScanLine(y - rect.top()) + 4 * (part.left() - rect.left()),
                                rowBytes);
            }
        }
        FDirty.Mark(r);
    }
    std::vector<QRect> inside;
    for (std::size_t j = from; j < keys.size(); ++j) {
        inside.clear();
        for (const QRect& r : places)
            if (areas[j].Reaches(r)) inside.push_back(r);
        if (inside.empty()) continue;
        TPolygon moved;
        RenderLayerCommandInside(list[j].Cmd->DzHead, PointsOf(list[j], moved), *FLayers, inside);
        ++painted;
    }
    for (std::size_t j = firstChange; j < keys.size(); ++j) {
        if (oldOf[j] != Fresh || list[j].Cmd->DzHead.DzType == DzEraser) continue;
        if (areas[j].Layers & lmPen) FPenRect |= areas[j].Bounds;
        if (areas[j].Layers & lmMarker) FMarkerRect |= areas[j].Bounds;
    }
    FKeys = keys;
    FAreas = std::move(areas);
    // Saved pixels hold what lay below the strokes before the change, which may differ now.
    FPatches.clear();
    FPatchBytes = 0;
    for (TSnapshot& s : FSnapshots)
        if (s.Keys.size() > firstChange) s.OnLive = false;
    FLastPainted = painted;
    // Going back (an undo of the selection) or forth again then restores this state instead of
    // repainting it, when that repainting was long enough to be worth a copy of the layers.
    if (painted >= FSpacing) TakeSnapshot();
    return true;
}

void TDzRenderCache::RewindTo(std::size_t count) {
    while (FKeys.size() > count) {
        const TPatch& p = FPatches.back();
        if (!p.Pen.isNull()) PutBack(FLayers->PenLayer, p.Pen, p.Rect);
        if (!p.Marker.isNull()) PutBack(FLayers->MarkerLayer, p.Marker, p.Rect);
        for (const QRect& r : p.Pieces)
            FDirty.Mark(r);
        FPatchBytes -= ImageBytes(p.Pen) + ImageBytes(p.Marker);
        FPatches.pop_back();
        FKeys.pop_back();
        FAreas.pop_back();
    }
    for (TSnapshot& s : FSnapshots)
        if (s.Keys.size() > count) s.OnLive = false;
}

void TDzRenderCache::ClearLayers() {
    // Fresh layers rather than cleared ones: the pages the old ones held go back to the system, so a
    // canvas left empty keeps no memory for what it showed.
    if (!FPenRect.isEmpty() || !FMarkerRect.isEmpty() || !FLayers->EraseMask.isNull())
        *FLayers = TDzLayers(FSize);
    FDirty.Mark(FPenRect);
    FDirty.Mark(FMarkerRect);
    FPenRect = FMarkerRect = {};
    FLayers->PenUsed = FLayers->MarkerUsed = false;
    FKeys.clear();
    FAreas.clear();
    FPatches.clear();
    FPatchBytes = 0;
    for (TSnapshot& s : FSnapshots)
        s.OnLive = s.Keys.empty();
}

void TDzRenderCache::Restore(const TSnapshot& s) {
    ClearLayers();
    if (!s.Pen.isNull()) PutBack(FLayers->PenLayer, s.Pen, s.PenRect);
    if (!s.Marker.isNull()) PutBack(FLayers->MarkerLayer, s.Marker, s.MarkerRect);
    FPenRect = s.PenRect;
    FMarkerRect = s.MarkerRect;
    FDirty.Mark(FPenRect);
    FDirty.Mark(FMarkerRect);
    FLayers->PenUsed = s.PenUsed;
    FLayers->MarkerUsed = s.MarkerUsed;
    FKeys = s.Keys;
    FAreas = s.Areas;
    for (TSnapshot& other : FSnapshots)
        other.OnLive = IsPrefix(other.Keys, FKeys);
}

void TDzRenderCache::TakeSnapshot() {
    // One that would not fit the budget on its own is not worth its copy.
    const auto bytes = [](const QRect& r) {
        return r.isEmpty() ? std::size_t{0}
                           : static_cast<std::size_t>(r.width()) * static_cast<std::size_t>(r.height()) * 4;
    };
    if (bytes(FPenRect) + bytes(FMarkerRect) > BudgetBytes) return;
    TSnapshot s;
    s.Keys = FKeys;
    s.Areas = FAreas;
    s.PenRect = FPenRect;
    s.MarkerRect = FMarkerRect;
    s.Pen = Cut(FLayers->PenLayer, FPenRect);
    s.Marker = Cut(FLayers->MarkerLayer, FMarkerRect);
    s.PenUsed = FLayers->PenUsed;
    s.MarkerUsed = FLayers->MarkerUsed;
    s.LastMatched = FRenders;
    s.OnLive = true;
    FSnapshots.push_back(std::move(s));
    ThinSnapshots();
    EnforceBudget();
}

void TDzRenderCache::DropStaleSnapshots() {
    // Of the snapshots that belong to other histories only the one last in use is worth keeping:
    // going back to the history just left (an undo) is likely, to any older one hardly.
    const TSnapshot* keep = nullptr;
    for (const TSnapshot& s : FSnapshots) {
        if (s.LastMatched == FRenders) continue;
        if (!keep ||
            std::pair(s.LastMatched, s.Keys.size()) > std::pair(keep->LastMatched, keep->Keys.size()))
            keep = &s;
    }
    std::erase_if(FSnapshots, [&](const TSnapshot& s) { return s.LastMatched != FRenders && &s != keep; });
}

void TDzRenderCache::ThinSnapshots() {
    for (;;) {
        std::vector<std::size_t> current;
        for (std::size_t i = 0; i < FSnapshots.size(); ++i)
            if (FSnapshots[i].LastMatched == FRenders) current.push_back(i);
        if (current.size() <= MaxSnapshots) return;
        std::sort(current.begin(), current.end(), [&](std::size_t a, std::size_t b) {
            return FSnapshots[a].Keys.size() < FSnapshots[b].Keys.size();
        });
        // The newest stays. Of the others, the one whose loss opens the smallest gap compared with
        // its distance from the end goes, so that snapshots thin out towards the start of the history.
        const double tip = static_cast<double>(FKeys.size());
        std::size_t victim = current[0];
        double bestScore = std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k + 1 < current.size(); ++k) {
            const double prev = k == 0 ? 0.0 : static_cast<double>(FSnapshots[current[k - 1]].Keys.size());
            const double next = static_cast<double>(FSnapshots[current[k + 1]].Keys.size());
            const double score = (next - prev) / std::max(tip - prev, 1.0);
            if (score < bestScore) {
                bestScore = score;
                victim = current[k];
            }
        }
        FSnapshots.erase(FSnapshots.begin() + static_cast<std::ptrdiff_t>(victim));
    }
}
