// The rendered-history cache behind TDzManager::Execute. Re-rendering every stroke since the last
// erase-all after each change costs seconds once a canvas holds a thousand strokes, so the manager
// keeps the pen and marker layers as they stand after the strokes it last painted and, on the next
// change, only moves them from there:
//  - strokes added at the end are painted onto the kept layers;
//  - going back a few strokes (undo, a selection of recent strokes) puts back the pixels the newest
//    strokes covered, saved just before each was painted;
//  - going back further restores the nearest kept snapshot of both layers and paints on from it;
//  - but when only some strokes deep down come or go (a selection, its undo, an edit), the pixels
//    outside the places those strokes cover stay as they are: only those places are restored and
//    repainted, by the strokes that reach into them.
// What is painted is told apart by a key per stroke (its command's stamp and its accumulated
// transform), so any change of the history shows as the first key that differs, whatever command
// caused it. The result is pixel for pixel what ExecuteBitmap paints from the full replay.
// Used inside the strokes unit only.
#pragma once

#include "DzLayers.h"
#include "uDZCommand.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// One entry of a replay before it is copied: the recorded command, the transform its edits have
// accumulated and whether it is selected at the end. Stamp tells commands apart for as long as the
// manager lives, even when one takes the place (and the address) of another.
struct TDzReplayEntry {
    const TDzCommand* Cmd = nullptr;
    TAr3x3 Trans = ArIdentity;
    std::uint64_t Stamp = 0;
    bool Selected = false;
};

class TDzRenderCache {
public:
    // A snapshot is taken every SnapshotSpacing strokes on a canvas of up to SpacingArea pixels, and
    // that many times further apart on a larger one, since each costs a copy of the canvas; at most
    // MaxSnapshots of the current history are kept (older ones thinned out), plus one of the history
    // last left behind, which is what an undo of an erase-all or of a selection of old strokes goes
    // back to.
    static constexpr std::size_t SnapshotSpacing = 32;
    static constexpr long long SpacingArea = 3840LL * 2160;
    static constexpr std::size_t MaxSnapshots = 3;
    // The newest strokes whose covered pixels are kept, and the bytes those may take, counted in
    // whole layers of the canvas and in bytes (on a large canvas the budget shared with the other
    // canvases would not hold two layers' worth).
    static constexpr std::size_t MaxPatches = 32;
    static constexpr std::size_t PatchLayerBudget = 2;
    static constexpr std::size_t MaxPatchBytes = std::size_t{40} << 20;
    // A snapshot is restored instead of going on from the kept layers only when it spares painting
    // more than this many strokes.
    static constexpr std::size_t MinRestoreSaving = 8;

    // Every cache of the process shares one budget of bytes for what it keeps beyond the layers the
    // canvas being drawn on paints onto: its snapshots and saved pixels, and the whole cache of every
    // other canvas. Over the budget, the caches of the canvases used longest ago are given up first
    // (they paint afresh when shown again), then the oldest snapshots and saved pixels of this one.
    static constexpr std::size_t DefaultBudget = std::size_t{96} << 20;
    static std::size_t Budget();
    static void SetBudget(std::size_t bytes);

    TDzRenderCache();
    ~TDzRenderCache();
    TDzRenderCache(const TDzRenderCache&) = delete;
    TDzRenderCache& operator=(const TDzRenderCache&) = delete;

    // Paints the unselected strokes of a replay, in order, into Bitmap (cleared first).
    void Render(const std::vector<TDzReplayEntry>& list, QImage& Bitmap);

    // Forgets everything; the next Render paints from scratch.
    void Clear();

    // The pixels of the Bitmap last rendered into that the call may have changed, as rectangles that
    // do not overlap; everywhere else it left the Bitmap as it was.
    const std::vector<QRect>& LastChanged() const { return FLastChanged; }

    // Bytes of pixels held: the layers, the eraser mask, the saved pixels and the snapshots.
    std::size_t MemoryBytes() const;
    // Bytes of the saved pixels and the snapshots: what the budget takes from the cache in use.
    std::size_t SpareBytes() const;
    // Strokes between two snapshots on the present canvas.
    std::size_t Spacing() const { return FSpacing; }
    // Whether the cache holds nothing (new, or given up to the budget): the next Render paints every stroke.
    bool Empty() const { return !FLayers; }
    // How many strokes the last Render painted, and whether it restored a snapshot.
    std::size_t LastPainted() const { return FLastPainted; }
    bool LastRestored() const { return FLastRestored; }
    // Whether the last Render repainted only the places of the strokes that came or went.
    bool LastInPlace() const { return FLastInPlace; }

private:
    struct TKey {
        std::uint64_t Stamp = 0;
        TAr3x3 Trans = ArIdentity;
        friend bool operator==(const TKey&, const TKey&) = default;
    };
    // Where painting a stroke may change pixels, and on which layers.
    struct TArea {
        QRect Bounds;
        std::vector<QRect> Pieces;
        unsigned Layers = lmNone;
        bool Reaches(const QRect& r) const {
            return Bounds.intersects(r) &&
                   std::any_of(Pieces.begin(), Pieces.end(), [&](const QRect& p) { return p.intersects(r); });
        }
    };
    // The pixels one stroke changed, as they were before it was painted; the stroke changed them
    // only inside Pieces.
    struct TPatch {
        QRect Rect;
        std::vector<QRect> Pieces;
        unsigned Layers = lmNone;
        QImage Pen, Marker;
    };
    // Changed pixels as a grid of tiles: strokes scattered over the canvas then mark the places they
    // touch, not one rectangle around them all.
    class TDirtyTiles {
    public:
        static constexpr int Tile = 32;
        void Reset(QSize size);
        void Mark(const QRect& r);
        bool Empty() const { return !FAny; }
        // The marked tiles as rectangles that do not overlap, clipped to the canvas; then unmarked.
        std::vector<QRect> Take();

    private:
        QSize FSize;
        int FCols = 0, FRows = 0;
        std::vector<std::uint8_t> FBits;
        bool FAny = false;
    };
    // Both layers after the first Keys.size() strokes of some history. Outside its rectangles a
    // layer is fully transparent, so only those are stored.
    struct TSnapshot {
        std::vector<TKey> Keys;
        std::vector<TArea> Areas;
        QRect PenRect, MarkerRect;
        QImage Pen, Marker;
        bool PenUsed = false, MarkerUsed = false;
        std::uint64_t LastMatched = 0;
        // Keys is a prefix of FKeys: then whether it fits a new history follows from the first
        // change alone, without comparing every key.
        bool OnLive = false;
    };

    void Reset(QSize size);
    TArea AreaOf(const TDzHead& head, const TPolygon& pts) const;
    void Paint(const TDzReplayEntry& e, bool keepPatch);
    bool RepairInPlace(const std::vector<TDzReplayEntry>& list, const std::vector<TKey>& keys,
                       std::size_t firstChange, std::size_t fullCost);
    void RewindTo(std::size_t count);
    void Restore(const TSnapshot& s);
    void ClearLayers();
    void TakeSnapshot();
    void DropStaleSnapshots();
    void ThinSnapshots();
    static bool IsPrefix(const std::vector<TKey>& prefix, const std::vector<TKey>& keys);
    void EnforceBudget();

    std::unique_ptr<TDzLayers> FLayers;
    QSize FSize;
    // Keys of the strokes the layers hold, in order.
    std::vector<TKey> FKeys;
    std::vector<TArea> FAreas; // one per key
    // Where the layers may be non-transparent: a union of painted rectangles, never shrunk by erasers.
    QRect FPenRect, FMarkerRect;
    // Saved pixels of the newest strokes: FPatches[i] belongs to stroke FKeys.size() - FPatches.size() + i.
    std::deque<TPatch> FPatches;
    std::size_t FPatchBytes = 0;
    std::vector<TSnapshot> FSnapshots;
    // Pixels of the layers changed since the last composition into FLastBitmapKey.
    TDirtyTiles FDirty;
    std::vector<QRect> FLastChanged;
    qint64 FLastBitmapKey = 0;
    std::uint64_t FRenders = 0;
    std::size_t FSpacing = SnapshotSpacing;
    // When this cache last rendered, on the clock all caches share: the least recent gives up first.
    std::uint64_t FLastUse = 0;
    std::size_t FLastPainted = 0;
    bool FLastRestored = false;
    bool FLastInPlace = false;
};
