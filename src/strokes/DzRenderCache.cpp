// The rendered-history cache: kept layers, saved pixels of the newest strokes and snapshots.
#include "DzRenderCache.h"
#include "DzError.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t NoCount = std::numeric_limits<std::size_t>::max();

std::size_t ImageBytes(const QImage& image) {
    return image.isNull() ? 0 : static_cast<std::size_t>(image.sizeInBytes());
}

void ClearRect(QImage& layer, const QRect& r) {
    const auto rowBytes = static_cast<std::size_t>(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memset(layer.scanLine(y) + 4 * r.left(), 0, rowBytes);
}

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

TDzRenderCache::TDzRenderCache() = default;
TDzRenderCache::~TDzRenderCache() = default;

void TDzRenderCache::Clear() {
    FLayers.reset();
    FSize = {};
    FKeys.clear();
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
    FLastPainted = 0;
    FLastRestored = false;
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
        if (best && (liveCount == NoCount || best->Keys.size() > liveCount + MinRestoreSaving)) {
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
            if (FKeys.size() % SnapshotSpacing == 0 &&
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
    } catch (...) {
        // Half-moved layers must not be taken for any history: start afresh next time.
        Clear();
        throw;
    }
}

void TDzRenderCache::Paint(const TDzReplayEntry& e, bool keepPatch) {
    const TDzHead& head = e.Cmd->DzHead;
    TPolygon moved;
    if (!(e.Trans == ArIdentity)) moved = TransPolygon(e.Cmd->DzPoints, e.Trans);
    const TPolygon& pts = e.Trans == ArIdentity ? e.Cmd->DzPoints : moved;
    const unsigned layers = StrokeLayers(head, pts);
    const QRect rect = layers == lmNone ? QRect() : StrokePaintRect(head, pts, FSize);
    std::vector<QRect> pieces;
    if (!rect.isEmpty()) StrokePaintRects(head, pts, FSize, pieces);

    if (keepPatch) {
        TPatch patch;
        patch.Rect = rect;
        patch.Pieces = pieces;
        patch.Layers = layers;
        if (layers & lmPen) patch.Pen = Cut(FLayers->PenLayer, rect);
        if (layers & lmMarker) patch.Marker = Cut(FLayers->MarkerLayer, rect);
        FPatchBytes += ImageBytes(patch.Pen) + ImageBytes(patch.Marker);
        FPatches.push_back(std::move(patch));
        const std::size_t budget =
            PatchLayerBudget * static_cast<std::size_t>(FLayers->PenLayer.sizeInBytes());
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
    }
    for (TSnapshot& s : FSnapshots)
        if (s.Keys.size() > count) s.OnLive = false;
}

void TDzRenderCache::ClearLayers() {
    ClearRect(FLayers->PenLayer, FPenRect);
    ClearRect(FLayers->MarkerLayer, FMarkerRect);
    FDirty.Mark(FPenRect);
    FDirty.Mark(FMarkerRect);
    FPenRect = FMarkerRect = {};
    FLayers->PenUsed = FLayers->MarkerUsed = false;
    FKeys.clear();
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
    for (TSnapshot& other : FSnapshots)
        other.OnLive = IsPrefix(other.Keys, FKeys);
}

void TDzRenderCache::TakeSnapshot() {
    TSnapshot s;
    s.Keys = FKeys;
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
