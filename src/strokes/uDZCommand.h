// uDZCommand: the stroke model of one canvas.
//
// The drawing vocabulary shared by every other unit (tool kinds, stroke records, transforms, kind
// sets), the command history that every canvas change is recorded in, the renderers that turn
// recorded strokes into pixels, and the selection hit tests. Strokes live in memory only, in
// unzoomed canvas pixels. Everything here needs Qt Gui only (QImage, QPainter), never Widgets.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

class QImage;
class QPainter;
class QRect;
class TDzRenderCache;
struct TDzReplayEntry;

// ---------------------------------------------------------------------------------------------
// Shared plain types
// ---------------------------------------------------------------------------------------------

using TAlphaColor = std::uint32_t; // 0xAARRGGBB, alpha in the top byte

// Wherever a palette entry or a pen record holds this value it means rainbow colouring. It lives
// here, with the stroke vocabulary, because the cursor set and the settings store both read it.
inline constexpr TAlphaColor RainbowColor = 0x00000001;

struct TPointF {
    float X = 0;
    float Y = 0;
    friend bool operator==(const TPointF&, const TPointF&) = default;
};

struct TRectF {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    friend bool operator==(const TRectF&, const TRectF&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// Stroke points, lasso points, or stroke identifiers (see IdToPoint).
using TPolygon = std::vector<TPointF>;

enum class TStrokeDash : std::uint8_t {
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Custom = 5
};
enum class TStrokeCap : std::uint8_t { Flat = 0, Round = 1 };

// ---------------------------------------------------------------------------------------------
// Tool kinds. The ordinals are binding: freehand kinds lie below DzIsStroke, drag kinds above,
// and the DzIs... values close a group and are never tools.
// ---------------------------------------------------------------------------------------------

enum TDzType : std::uint8_t {
    DzNone,           // 0
    DzViewMove,       // 1  hand tool: a drag pans the view
    DzView,           // 2
    DzPen,            // 3
    DzRbPen,          // 4
    DzSArPen,         // 5
    DzBArPen,         // 6
    DzOrderPen,       // 7
    DzBrushPen,       // 8
    DzIsStrokePen,    // 9
    DzMarker,         // 10
    DzRbMarker,       // 11
    DzSArMarker,      // 12
    DzBArMarker,      // 13
    DzOrderMarker,    // 14
    DzBrushMarker,    // 15
    DzIsStrokeMarker, // 16
    DzEraser,         // 17
    DzEraseAll,       // 18
    DzSelectLasso,    // 19
    DzIsStroke,       // 20
    DzSelectRect,     // 21
    DzLinePen,        // 22
    DzLSArPen,        // 23
    DzLBArPen,        // 24
    DzRectPen,        // 25
    DzOvalPen,        // 26
    DzArc0Pen,        // 27
    DzArc1Pen,        // 28
    DzIsPen,          // 29
    DzLineMarker,     // 30
    DzLSArMarker,     // 31
    DzLBArMarker,     // 32
    DzRectMarker,     // 33
    DzOvalMarker,     // 34
    DzArc0Marker,     // 35
    DzArc1Marker,     // 36
    DzIsMarker,       // 37
    DzSelect,         // 38
    DzSelectAdd,      // 39
    DzSelectAll,      // 40
    DzSelectNone,     // 41
    DzEditNone,       // 42
    DzEditMove,       // 43
    DzEditTL,         // 44
    DzEditBL,         // 45
    DzEditTR,         // 46
    DzEditBR,         // 47
    DzEditRight,      // 48
    DzEditLeft,       // 49
    DzEditTop,        // 50
    DzEditBottom,     // 51
    DzEditZTL,        // 52
    DzEditZBL,        // 53
    DzEditZTR,        // 54
    DzEditZBR,        // 55
    DzEditZRight,     // 56
    DzEditZLeft,      // 57
    DzEditZTop,       // 58
    DzEditZBottom,    // 59
    DzEditRotate,     // 60
    DzEdit,           // 61
    DzPointer,        // 62
    DzPointer0,       // 63
    DzPointer1,       // 64
};
inline constexpr int DzTypeCount = 65;

// A set of kinds over the 65 ordinals.
class TDzTypeSet {
public:
    constexpr TDzTypeSet() = default;
    // Ranges are inclusive pairs, single kinds are pairs of the same value.
    constexpr TDzTypeSet(std::initializer_list<std::array<int, 2>> ranges) {
        for (const auto& r : ranges)
            for (int k = r[0]; k <= r[1]; ++k)
                FBits[static_cast<unsigned>(k) / 64] |= std::uint64_t{1} << (k % 64);
    }
    constexpr bool Contains(TDzType k) const {
        return (FBits[static_cast<unsigned>(k) / 64] >> (static_cast<unsigned>(k) % 64)) & 1u;
    }

private:
    std::array<std::uint64_t, 2> FBits{};
};

inline constexpr TDzTypeSet DrawKinds{{3, 15}, {22, 27}, {30, 35}};
inline constexpr TDzTypeSet PenKinds{{3, 9}, {22, 27}};
inline constexpr TDzTypeSet MarkerKinds{{10, 16}, {30, 35}};
inline constexpr TDzTypeSet StockableKinds{{3, 8}, {10, 15}, {22, 26}, {30, 34}};
inline constexpr TDzTypeSet RainbowKinds{{4, 4}, {11, 11}};
inline constexpr TDzTypeSet FlatCapKinds{{10, 11}, {30, 36}};
inline constexpr TDzTypeSet SingleArrowKinds{{5, 5}, {12, 12}, {23, 23}, {31, 31}};
inline constexpr TDzTypeSet DoubleArrowKinds{{6, 6}, {13, 13}, {24, 24}, {32, 32}};
inline constexpr TDzTypeSet PointerKinds{{63, 64}};
inline constexpr TDzTypeSet PlainKinds{{3, 3}, {10, 10}};

// Numbered kinds draw their stroke in a table colour and carry their badge number in DzColor.
inline constexpr bool IsOrderKind(TDzType k) {
    return k == DzOrderPen || k == DzOrderMarker;
}

// ---------------------------------------------------------------------------------------------
// Transforms: 3x3 row-major, m[3r + c], acting on column vectors (x, y, 1). Arithmetic is done in
// double precision and every stored result is rounded to float.
// ---------------------------------------------------------------------------------------------

using TAr3x3 = std::array<float, 9>;
inline constexpr TAr3x3 ArIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

TAr3x3 ArTranslate(float dx, float dy);
TAr3x3 ArRotate(float angle); // radians; positive turns clockwise on screen (y points down)
TAr3x3 ArScale(float sx, float sy);
TAr3x3 ArMultiply(const TAr3x3& A, const TAr3x3& B); // B acts first, then A
TAr3x3 ArRotateAt(float cx, float cy, float angle);
TAr3x3 ArScaleAt(float cx, float cy, float sx, float sy);
TPointF TransPoint(TPointF p, const TAr3x3& M);
TPolygon TransPolygon(const TPolygon& src, const TAr3x3& M);
bool ArIsAxisAligned(const TAr3x3& M);
TRectF TransRectBounds(const TRectF& R, const TAr3x3& M);
TRectF PolygonBounds(const TPolygon& points, float width);

// Selection commands carry stroke identifiers in the bit pattern of a point's X, with Y = 0.
TPointF IdToPoint(std::int32_t id);
std::int32_t PointToId(TPointF p);

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

struct TDzHead {
    TDzType DzType = DzNone;
    std::int32_t DzID = 0;
    TAlphaColor DzColor = 0; // rainbow sentinel for RainbowKinds, badge number for numbered kinds
    float DzWidth = 0;
    TStrokeDash DzDash = TStrokeDash::Solid;
    TStrokeCap DzCap = TStrokeCap::Flat;
    TRectF DzRect;
    TAr3x3 Trans = ArIdentity;
    bool Display = false;
    bool Selected = false;
};

struct TDzCommand {
    TDzHead DzHead;
    TPolygon DzPoints;
};

using TDzCommandPtr = std::unique_ptr<TDzCommand>;
using TDzCommandList = std::vector<TDzCommandPtr>;

// A pen as the toolbar, the settings and the digit keys know it.
struct TStockPen {
    TDzType DzType = DzPen;
    TAlphaColor DzColor = 0xFF000000;
    float DzWidth = 1;
    TStrokeDash DzDash = TStrokeDash::Solid;
    friend bool operator==(const TStockPen&, const TStockPen&) = default;
};

// ---------------------------------------------------------------------------------------------
// Shared rendering constants (whether a stroke is smoothed is the settings' "Smoothing", passed to Add)
// ---------------------------------------------------------------------------------------------

inline constexpr double MarkerOpacity = 0.5;
inline constexpr double EraserTrailOpacity = 0.75;
inline constexpr double ArrowScale = 5.0;
inline constexpr std::array<TAlphaColor, 7> RainbowColors{0xFFFF00FF, 0xFFFF0000, 0xFFFF6600, 0xFFFFFF00,
                                                          0xFF00FF00, 0xFF0000FF, 0xFF6666CC};

// ---------------------------------------------------------------------------------------------
// Per-kind renderers. Each draws on an open painter (the canvas of a bitmap), sets every pen
// property it needs and leaves the rest as the previous renderer left them.
// ---------------------------------------------------------------------------------------------

void DrawPen(QPainter& canvas, const TDzHead& head, const TPolygon& pts);
void DrawRainbow(QPainter& canvas, const TDzHead& head, const TPolygon& pts);
void DrawSingleArrow(QPainter& canvas, const TDzHead& head, const TPolygon& pts);
void DrawDoubleArrow(QPainter& canvas, const TDzHead& head, const TPolygon& pts);
void DrawBrush(QPainter& canvas, const TDzHead& head, const TPolygon& pts);
void DrawOrder(QPainter& canvas, const TDzHead& head, const TPolygon& pts);
void DrawEraserTrail(QPainter& canvas, const TDzHead& head, const TPolygon& pts);
void DrawLineShape(QPainter& canvas, const TDzHead& head, const TPolygon& pts);
void DrawRectShape(QPainter& canvas, const TDzHead& head, const TPolygon& pts);
void DrawOvalShape(QPainter& canvas, const TDzHead& head, const TPolygon& pts);
void DrawSelectFrame(QPainter& canvas, const TRectF& rect, float zoom);
void DrawLassoFrame(QPainter& canvas, const TPolygon& pts, float zoom);

// Paints the strokes of a list with the same renderers, but on any painter, a vector one included
// (SVG, PDF): the pen family when markers is false, else the marker family, each at full opacity and
// in list order. On screen the marker family lies above the pens on a layer of its own laid at
// MarkerOpacity, so a caller paints the markers in a group of that opacity. Erasers cut pixels and
// have no vector form: with one among the strokes nothing is painted and false is returned.
bool PaintStrokeFamily(QPainter& canvas, const TDzCommandList& list, bool markers);
bool HasEraser(const TDzCommandList& list);

// A growing stroke drawn a piece at a time (the live preview). Each call draws what its whole
// renderer draws for a part of the points, so that the parts together give the whole stroke.
//
// Pen-like paths (DrawPen, DrawEraserTrail, DrawLassoFrame): the path through P as that renderer
// strokes it, its dash pattern DashStart pixels along, where the whole path is at P[0]. A piece
// that starts on the last segment already drawn ends that segment with the same joint as the
// whole path, so taking the brighter of the two drawings there gives the whole path's pixels.
void DrawPenPiece(QPainter& canvas, const TDzHead& head, std::span<const TPointF> P, double DashStart);
void DrawEraserTrailPiece(QPainter& canvas, const TDzHead& head, std::span<const TPointF> P,
                          double DashStart);
void DrawLassoFramePiece(QPainter& canvas, std::span<const TPointF> P, float zoom, double DashStart);
// Strokes drawn segment by segment, each over the ones before: the segments from point First on.
void DrawRainbowFrom(QPainter& canvas, const TDzHead& head, std::span<const TPointF> pts, std::size_t First);
// BrushLevel is the brush's level after the segment that ends at point First (1024 at the start)
// and is left at its level after the last one. Returns the width of the last segment drawn
// (the stroke's width when none was).
double DrawBrushFrom(QPainter& canvas, const TDzHead& head, std::span<const TPointF> pts, std::size_t First,
                     TAlphaColor color, int& BrushLevel);
// The stroke colour of a numbered stroke, and its badge at C for a stroke last drawn w wide.
TAlphaColor OrderStrokeColor(const TDzHead& head);
void DrawOrderBadge(QPainter& canvas, const TDzHead& head, TPointF C, double w);

// Direction from P to Q with y pointing up, in [0, 2pi).
float ArrowAngle(TPointF P, TPointF Q);

// The eraser cut: inside R (truncated toward zero, clipped to the layer) every byte of a layer pixel
// is ANDed with the green byte of the mask pixel, so black mask pixels clear the layer and white
// ones keep it. Both images are 32-bit premultiplied ARGB of one size; throws EDzError otherwise.
void CutWithMask(QImage& layer, const QImage& mask, const TRectF& R);

// ---------------------------------------------------------------------------------------------
// The history of one canvas
// ---------------------------------------------------------------------------------------------

class TDzManager;

// Hears of every change of a history right after it is made, on the thread that made it, so that
// something outside the stroke model (the journal) can keep a copy of the history in step. Calls
// come only for changes that happened: an Add that records nothing, an Undo or Redo with nothing to
// move, stays silent.
class TDzHistoryObserver {
public:
    // A command was appended to the undo list; every recording empties the redo list first.
    virtual void HistoryAppended(const TDzManager& AManager, const TDzCommand& ACommand) = 0;
    // The last command of the undo list moved to the end of the redo list.
    virtual void HistoryUndone(const TDzManager& AManager) = 0;
    // The last command of the redo list moved back to the end of the undo list.
    virtual void HistoryRedone(const TDzManager& AManager) = 0;
    // Commands already in the lists were changed in place (TransAll).
    virtual void HistoryRewritten(const TDzManager& AManager) = 0;
    // The history is being destroyed: the observer must forget it (a canvas may get a fresh history
    // while its observer lives on).
    virtual void HistoryGone(const TDzManager& AManager) = 0;

protected:
    ~TDzHistoryObserver() = default;
};

class TDzManager {
public:
    TDzManager();
    ~TDzManager();
    TDzManager(const TDzManager&) = delete;
    TDzManager& operator=(const TDzManager&) = delete;

    void Add(TDzType ADzType);
    void Add(const TDzHead& AHead, const TPolygon& AArray, bool isSmooth);
    void AddSelect(TDzType ADzType, const TPolygon& AArray);
    void AddEdit(const TAr3x3& ATrans);
    void Undo();
    void Redo();
    void TransAll(const TAr3x3& ATrans);

    // Puts back a history kept elsewhere (the journal), replacing both lists; the observer is not
    // told. The lists must keep the invariants of a recorded history (DzID of a command recorded by
    // Add equal to its index in the undo list); the render cache starts afresh.
    void Restore(TDzCommandList AUndoList, TDzCommandList ARedoList);
    // At most one observer; null for none. It must outlive the manager or be taken off first.
    void SetObserver(TDzHistoryObserver* AObserver) { FObserver = AObserver; }
    TDzHistoryObserver* Observer() const { return FObserver; }

    // Replays the history, hands the selected strokes (newest first) to SelectedList, sets
    // SelectedRect and renders the unselected strokes into Bitmap (cleared first).
    void Execute(QImage& Bitmap, TDzCommandList& SelectedList);
    // Execute without the render cache: replays and paints every stroke since the last erase-all.
    // It is what the cache is held to, pixel for pixel.
    void ExecuteUncached(QImage& Bitmap, TDzCommandList& SelectedList);
    // The pixels of the Bitmap last passed to Execute that the call may have changed, as rectangles
    // that do not overlap; everywhere else Execute left it as it was. Lets a caller that composes
    // the bitmap further recompose only those.
    const std::vector<QRect>& ExecuteChanged() const;
    void ExecuteBitmap(const TDzCommandList& ExecuteList, QImage& Bitmap);
    // The strokes Execute draws into its Bitmap (the unselected ones since the last erase-all, as
    // replay leaves them), as copies of the caller's, oldest first.
    void ReplayUnselected(TDzCommandList& list) const;
    void ExecuteBitmapTemp(const TDzCommandList& TempList, const TAr3x3& ATrans, QImage& Bitmap);

    void SelectRect(const TRectF& Rect, TPolygon& AArray);
    void SelectLasso(const TPolygon& aPoints, TPolygon& AArray);

    // The badge number the next numbered stroke gets: one more than the numbered strokes (with
    // points) in the undo list since the last erase-all. Add stores it in DzColor of every numbered
    // stroke, so an undone number comes back to the next stroke, a redone one keeps its number and an
    // erase-all starts the count again at 1. A live preview sets its head's DzColor to this value.
    std::int32_t NextOrderNumber() const;

    bool CanUndo() const { return FCanUndo; }
    bool CanRedo() const { return FCanRedo; }
    const TRectF& SelectedRect() const { return FSelectedRect; }

    // Read access for tests and the drawing surface.
    const TDzCommandList& UndoList() const { return FUndoList; }
    const TDzCommandList& RedoList() const { return FRedoList; }

    static TPolygon SmoothPolygon(const TPolygon& p);
    static bool PointInLasso(TPointF P, const TPolygon& V);

    // The cache that keeps Execute from re-rendering the whole history; null before the first
    // Execute. Read access for tests and benchmarks.
    const TDzRenderCache* RenderCache() const { return FCache.get(); }

private:
    int ReplayStart() const;
    void ReplayEntries(int start, std::vector<TDzReplayEntry>& list) const;
    void Replay(int start, TDzCommandList& list) const;
    static TRectF TakeSelected(TDzCommandList& list, TDzCommandList& SelectedList);
    void Append(TDzCommandPtr cmd);
    void ClearRedo();
    void UpdateFlags();

    TDzCommandList FUndoList;
    TDzCommandList FRedoList;
    // One stamp per command, parallel to the two lists: unique for the life of the manager, so the
    // cache can tell a command from one that took its place (and maybe its address) after an undo.
    std::vector<std::uint64_t> FUndoStamps;
    std::vector<std::uint64_t> FRedoStamps;
    std::uint64_t FNextStamp = 1;
    bool FCanUndo = false;
    bool FCanRedo = false;
    TRectF FSelectedRect;
    std::unique_ptr<TDzRenderCache> FCache;
    TDzHistoryObserver* FObserver = nullptr;
};
