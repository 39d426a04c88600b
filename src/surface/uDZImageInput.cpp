// The pointer state machine: what a press, a move and a release do for every kind, the tool keys
// held at a press, the hover cursor, and the live preview drawn once per batch of moves.
#include "uDZImage.h"

#include "DzPixelRect.h"

#include "GlobalInput.h"
#include "KeyCodes.h"
#include "SetupStore.h"
#include "uDZCursor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace {

// Kinds that collect every point of a drag, and kinds that keep only the press point and the
// current one. Everything else starts no drag.
constexpr TDzTypeSet FreehandKinds{{3, 8}, {10, 15}, {17, 17}, {19, 19}};
constexpr TDzTypeSet TwoPointKinds{{21, 28}, {30, 36}, {43, 51}, {60, 60}};
constexpr TDzTypeSet EditKinds{{43, 51}, {60, 60}};

// Tool keys, scanned in this order at a press.
constexpr std::array<std::pair<int, TDzType>, 14> KeyTools{{
    {vk::Space, DzViewMove},
    {0x58, DzBArPen},   // X
    {0x5A, DzSArPen},   // Z
    {0x43, DzRbPen},    // C
    {0x56, DzBrushPen}, // V
    {vk::Shift, DzLinePen},
    {0x41, DzPen},         // A
    {0x53, DzRectPen},     // S
    {0x44, DzOvalPen},     // D
    {0x46, DzArc0Pen},     // F
    {0x51, DzEraser},      // Q
    {0x57, DzPointer},     // W
    {0x45, DzSelectLasso}, // E
    {0x52, DzSelectRect},  // R
}};

TDzType MarkerTwin(TDzType k) {
    switch (k) {
    case DzPen:
        return DzMarker;
    case DzSArPen:
        return DzSArMarker;
    case DzBArPen:
        return DzBArMarker;
    case DzLSArPen:
        return DzLSArMarker;
    case DzLBArPen:
        return DzLBArMarker;
    case DzRbPen:
        return DzRbMarker;
    case DzLinePen:
        return DzLineMarker;
    case DzRectPen:
        return DzRectMarker;
    case DzOvalPen:
        return DzOvalMarker;
    case DzArc0Pen:
        return DzArc0Marker;
    case DzBrushPen:
        return DzBrushMarker;
    default:
        return k;
    }
}

bool IsMarkerFamily(TDzType c) {
    return (c >= DzMarker && c <= DzIsStrokeMarker) || (c >= DzLineMarker && c <= DzIsMarker);
}

// Current kinds that a held tool key may replace.
bool TakesToolKey(TDzType c) {
    switch (c) {
    case DzPen:
    case DzSArPen:
    case DzBArPen:
    case DzBrushPen:
    case DzMarker:
    case DzSArMarker:
    case DzBArMarker:
    case DzBrushMarker:
        return true;
    default:
        return c >= DzLinePen && c <= DzIsMarker;
    }
}

TPointF Sub(TPointF a, QPointF b) {
    return {a.X - static_cast<float>(b.x()), a.Y - static_cast<float>(b.y())};
}

// The width the selection frames are drawn with: one screen pixel, never below one canvas pixel.
float FrameWidth(float zoom) {
    return zoom > 0 ? std::max(1.0f / zoom, 1.0f) : 1.0f;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tool keys
// ---------------------------------------------------------------------------------------------

TDzType TDZImage::KeyToolGet() {
    TDzType k = DzNone;
    for (const auto& [key, kind] : KeyTools)
        if (KeyIsDown(key)) {
            k = kind;
            break;
        }
    if (k == DzSArPen && KeyIsDown(vk::Shift)) k = DzLSArPen;
    if (k == DzBArPen && KeyIsDown(vk::Shift)) k = DzLBArPen;
    return k;
}

void TDZImage::CrHeadUpdate() {
    if (CrDzEdit != DzEditNone) {
        CrDzHead.DzType = CrDzEdit;
        return;
    }
    CrDzHead = DzHead;
    const TDzType c = CrDzHead.DzType;
    TDzType k = KeyToolGet();
    switch (k) {
    case DzNone:
        return;
    case DzViewMove:
        CrDzHead.DzType = k;
        return;
    case DzEraser:
        CrDzHead.DzType = k;
        CrDzHead.DzWidth = SetupValues.EraserThickness;
        return;
    case DzPointer:
        CrDzHead.DzType = k;
        CrDzHead.DzColor = SetupValues.PointerColor;
        return;
    case DzLinePen: // Shift alone turns an arrow pen into its straight arrow line
        if (c == DzSArPen) k = DzLSArPen;
        if (c == DzBArPen) k = DzLBArPen;
        if (c == DzSArMarker) k = DzLSArMarker;
        if (c == DzBArMarker) k = DzLBArMarker;
        break;
    default:
        break;
    }
    if (IsMarkerFamily(c)) k = MarkerTwin(k);
    if (TakesToolKey(c)) {
        CrDzHead.DzType = k;
    } else if (c == DzRbPen || c == DzRbMarker) {
        // A rainbow pen carries the rainbow sentinel, which no other kind can draw.
        CrDzHead.DzType = k;
        CrDzHead.DzColor = 0xFFFF0000;
    }
}

// ---------------------------------------------------------------------------------------------
// Pointer events. Any button draws; a drag ends with the release of the button that began it.
// ---------------------------------------------------------------------------------------------

void TDZImage::mousePressEvent(QMouseEvent* event) {
    if (isMouseDown) return;
    SurfaceMouseDown(ViewPoint(event->position()));
    if (isMouseDown) FDragButton = event->button();
}

void TDZImage::mouseMoveEvent(QMouseEvent* event) {
    SurfaceMouseMove(ViewPoint(event->position()));
}

void TDZImage::mouseReleaseEvent(QMouseEvent* event) {
    if (isMouseDown && event->button() != FDragButton) return;
    SurfaceMouseUp();
}

void TDZImage::SurfaceMouseDown(QPointF p) {
    if (!FDzManager || SrcBitmap.isNull()) return;
    // The zone under the press itself decides, not the one of the last hover: the selection may
    // have changed since (an undo), or no hover may have come before the press.
    CrDzEdit = EditHitTest(p);
    CrHeadUpdate();
    CrDzHead.DzWidth *= WidthScale();
    if (CrDzHead.DzType == DzPointer) {
        CrDzHead.DzType = DzPointer0;
        CrDzHead.DzColor = SetupValues.PointerColor;
    }
    // The preview shows the badge number the history will give the stroke.
    if (IsOrderKind(CrDzHead.DzType))
        CrDzHead.DzColor = static_cast<TAlphaColor>(FDzManager->NextOrderNumber());
    const TDzType t = CrDzHead.DzType;
    if (t == DzViewMove) {
        MPoints.assign(1, Sub(DzOffset, p));
        MCount = 1;
    } else if (FreehandKinds.Contains(t)) {
        MPointsLength = PointBlock;
        MPoints.assign(static_cast<size_t>(MPointsLength), TPointF{});
        MPoints[0] = ViewToBitmap(p);
        MCount = 1;
    } else if (TwoPointKinds.Contains(t)) {
        MPoints.assign(2, ViewToBitmap(p));
        MCount = 2;
    } else {
        return; // the pointer kinds and the kinds that draw nothing start no drag
    }
    if (!SelectedList.empty() && CrDzEdit == DzEditNone) {
        // A press outside the selection drops it before anything is drawn.
        FDzManager->Add(DzSelectNone);
        LayersRender();
    }
    // The snapshot is usually still in step with the display: compositions of a part keep it so.
    if (!FOrgInSync || !FPreviewTouched.isEmpty() || OrgBitmap.size() != FBitmap.size()) {
        PixelsCopy(FBitmap, OrgBitmap);
        FPreviewTouched = QRegion();
        FOrgInSync = true;
    }
    TmpClearUsed();
    FShownCount = 0;
    FShownRect = QRectF();
    FLastShapeArea = QRegion();
    if (EditKinds.Contains(t)) EditBegin();
    isMouseDown = true;
    PanCursorUpdate();
}

void TDZImage::SurfaceMouseMove(QPointF p) {
    if (!FDzManager || SrcBitmap.isNull()) return;
    if (isMouseDown) {
        const TDzType t = CrDzHead.DzType;
        if (t == DzViewMove) {
            DzOffset = {MPoints[0].X + static_cast<float>(p.x()), MPoints[0].Y + static_cast<float>(p.y())};
            DesktopOffsetClamp();
        } else if (FreehandKinds.Contains(t)) {
            if (MCount == MPointsLength) {
                MPointsLength += PointBlock;
                MPoints.resize(static_cast<size_t>(MPointsLength));
            }
            MPoints[static_cast<size_t>(MCount)] = ViewToBitmap(p);
            ++MCount;
        } else {
            MPoints[static_cast<size_t>(MCount - 1)] = ViewToBitmap(p);
            if (CrDzEdit != DzEditNone)
                EditTransUpdate();
            else if (t == DzArc0Pen || t == DzArc0Marker || t == DzArc1Pen || t == DzArc1Marker)
                ArcSwitch();
        }
        // Nothing is drawn here: the preview follows once the moves queued now are all stored.
        isTmpDraw = true;
        if (!FIdleTimer.isActive()) FIdleTimer.start();
    } else {
        HoverCursorUpdate(p);
    }
    PanCursorUpdate();
}

void TDZImage::SurfaceMouseUp() {
    if (!FDzManager || !isMouseDown) return;
    isMouseDown = false;
    // The preview runs only from the timer and never lets events through, so it cannot be half
    // done here. A frame still due is drawn now, so the drag's last preview comes before its one
    // commit.
    FIdleTimer.stop();
    if (isTmpDraw) IdleDraw();
    isTmpDraw = false;

    const TDzType t = CrDzHead.DzType;
    if (FreehandKinds.Contains(t)) MPoints.resize(static_cast<size_t>(MCount));
    switch (t) {
    case DzViewMove:
        BitmapUpdate();
        break;
    case DzSelectLasso:
        SelectLassoCommit();
        break;
    case DzSelectRect:
        SelectRectCommit();
        break;
    case DzRectPen:
    case DzRectMarker:
        RectCommit();
        break;
    case DzOvalPen:
    case DzOvalMarker:
        OvalCommit();
        break;
    case DzArc0Pen:
    case DzArc0Marker:
        CircleCommit();
        break;
    case DzArc1Pen:
    case DzArc1Marker:
        ArcCommit();
        break;
    default:
        if (EditKinds.Contains(t))
            EditCommit();
        else
            FDzManager->Add(CrDzHead, MPoints, SetupValues.Smoothing);
        break;
    }
    LayersRender();
    PanCursorUpdate();
}

// ---------------------------------------------------------------------------------------------
// Cursor
// ---------------------------------------------------------------------------------------------

void TDZImage::HoverCursorUpdate(QPointF p) {
    CrDzEdit = EditHitTest(p);
    TDzType e = CrDzEdit;
    TAlphaColor colour = DzHead.DzColor;
    if (e == DzEditNone) {
        const TDzType k = KeyToolGet();
        if (k == DzPointer) {
            e = DzPointer0;
            colour = SetupValues.PointerColor;
        } else if (k == DzNone) {
            e = DzHead.DzType;
        } else {
            e = k;
        }
    }
    // The hand's value is its button state, not a colour.
    if (e == DzViewMove) colour = isMouseDown ? 1 : 0;
    if (DzCursorState.isLeave || e != DzCursorState.DzType || colour != DzCursorState.DzColor) {
        SelectCursor(e, colour);
        DzCursorState = {false, e, colour};
    }
}

void TDZImage::PanCursorUpdate() {
    if (DzCursorState.DzType != DzViewMove) return;
    const TAlphaColor v = isMouseDown ? 1 : 0;
    if (v != DzCursorState.DzColor) {
        SelectCursor(DzViewMove, v);
        DzCursorState.DzColor = v;
    }
}

// ---------------------------------------------------------------------------------------------
// Live preview
// ---------------------------------------------------------------------------------------------

void TDZImage::IdleDraw() {
    if (!FDzManager || !isTmpDraw || isTmpDrawing) return;
    isTmpDrawing = true;
    PreviewDraw();
    isTmpDraw = false;
    isTmpDrawing = false;
}

QRectF TDZImage::StrokeDirtyRect(const TPointF* P, int ACount, float AWidth) const {
    if (ACount <= 0) return {};
    float l = P[0].X, t = P[0].Y, r = P[0].X, b = P[0].Y;
    for (int i = 1; i < ACount; ++i) {
        l = std::min(l, P[i].X);
        t = std::min(t, P[i].Y);
        r = std::max(r, P[i].X);
        b = std::max(b, P[i].Y);
    }
    const float m = AWidth / 2 + 1;
    const auto cw = static_cast<float>(SrcBitmap.width());
    const auto ch = static_cast<float>(SrcBitmap.height());
    const QRectF R(QPointF(std::clamp(l - m, 0.0f, cw), std::clamp(t - m, 0.0f, ch)),
                   QPointF(std::clamp(r + m, 0.0f, cw), std::clamp(b + m, 0.0f, ch)));
    return R.isEmpty() ? QRectF() : R;
}

void TDZImage::TmpClearUsed() {
    const QRegion used = FTmpUsed & TmpBitmap.rect();
    FTmpUsed = QRegion();
    if (used.isEmpty()) return;
    QPainter painter(&TmpBitmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : used)
        painter.fillRect(r, Qt::transparent);
}

void TDZImage::PreviewDraw() {
    const TDzType t = CrDzHead.DzType;
    const TDzHead& h = CrDzHead;
    const float w = h.DzWidth;
    auto with = [&h](void (*Renderer)(QPainter&, const TDzHead&, const TPolygon&)) {
        return [Renderer, &h](QPainter& p, const TPolygon& P) { Renderer(p, h, P); };
    };
    constexpr TGrowDraw path = TGrowDraw::PathRuns;
    const double M = MarkerOpacity;
    const TPolygon line(MPoints.begin(), MPoints.begin() + std::min<int>(MCount, 2));

    switch (t) {
    case DzViewMove:
        BitmapUpdate();
        break;
    case DzPen:
    case DzSArPen:
    case DzBArPen:
        PreviewGrowing(with(DrawPen), path, w, 1.0);
        break;
    case DzRbPen:
        PreviewGrowing(with(DrawRainbow), TGrowDraw::RainbowRuns, w, 1.0);
        break;
    case DzOrderPen:
        PreviewGrowing(with(DrawOrder), TGrowDraw::WholeBadged, w, 1.0);
        break;
    case DzBrushPen:
        PreviewGrowing(with(DrawBrush), TGrowDraw::Whole, w, 1.0);
        break;
    case DzMarker:
    case DzSArMarker:
    case DzBArMarker:
        PreviewGrowing(with(DrawPen), path, w, M);
        break;
    case DzRbMarker:
        PreviewGrowing(with(DrawRainbow), TGrowDraw::RainbowRuns, w, M);
        break;
    case DzOrderMarker:
        PreviewGrowing(with(DrawOrder), TGrowDraw::WholeBadged, w, M);
        break;
    case DzBrushMarker:
        PreviewGrowing(with(DrawBrush), TGrowDraw::Whole, w, M);
        break;
    case DzEraser:
        PreviewGrowing(with(DrawEraserTrail), path, w, EraserTrailOpacity);
        break;
    case DzSelectLasso: {
        const float z = DzZoom;
        PreviewGrowing([z](QPainter& p, const TPolygon& P) { DrawLassoFrame(p, P, z); }, TGrowDraw::Whole,
                       FrameWidth(z), 1.0);
        break;
    }
    case DzSelectRect: {
        const float z = DzZoom;
        PreviewShape(
            line,
            [z](QPainter& p, const TPolygon& P) {
                const TRectF r{std::min(P[0].X, P[1].X), std::min(P[0].Y, P[1].Y), std::max(P[0].X, P[1].X),
                               std::max(P[0].Y, P[1].Y)};
                DrawSelectFrame(p, r, z);
            },
            FrameWidth(z), 1.0, true);
        break;
    }
    case DzLinePen:
    case DzLSArPen:
    case DzLBArPen:
        PreviewShape(line, with(DrawLineShape), w, 1.0);
        break;
    case DzRectPen:
        PreviewShape(line, with(DrawRectShape), w, 1.0, true);
        break;
    case DzOvalPen:
        PreviewShape(line, with(DrawOvalShape), w, 1.0);
        break;
    case DzArc0Pen:
        PreviewShape(CirclePoints(), with(DrawPen), w, 1.0);
        break;
    case DzArc1Pen:
        PreviewShape(ArcPoints(), with(DrawPen), w, 1.0);
        break;
    case DzLineMarker:
    case DzLSArMarker:
    case DzLBArMarker:
        PreviewShape(line, with(DrawLineShape), w, M);
        break;
    case DzRectMarker:
        PreviewShape(line, with(DrawRectShape), w, M, true);
        break;
    case DzOvalMarker:
        PreviewShape(line, with(DrawOvalShape), w, M);
        break;
    case DzArc0Marker:
        PreviewShape(CirclePoints(), with(DrawPen), w, M);
        break;
    case DzArc1Marker:
        PreviewShape(ArcPoints(), with(DrawPen), w, M);
        break;
    default:
        if (EditKinds.Contains(t)) PreviewEdit();
        break;
    }
}

void TDZImage::PreviewGrowing(const TPreviewRenderer& Draw, TGrowDraw How, float AWidth, double AOpacity) {
    const int n = MCount;
    if (n <= 0) return;
    // Only the segments added since the last frame, and the joint at the point they start from,
    // change; C is their area. Each frame clears C on TmpBitmap and redraws there every piece of
    // the stroke that reaches into it, so TmpBitmap holds the whole stroke exactly as one drawing
    // of it would, at the cost of the new segments only.
    const int from = std::max(FShownCount - 1, 0);
    QRectF C = StrokeDirtyRect(MPoints.data() + from, n - from, AWidth);
    // The badge leaves the last frame's end for the new one.
    if (How == TGrowDraw::WholeBadged)
        C |= BadgeDirtyRect(MPoints[static_cast<size_t>(from)], AWidth) |
             BadgeDirtyRect(MPoints[static_cast<size_t>(n - 1)], AWidth);
    const QRectF A = FShownRect | C;
    FShownCount = n;
    FShownRect = A;
    if (C.isEmpty()) return;
    const QRect Ci = Covering(C) & TmpBitmap.rect();
    {
        QPainter painter(&TmpBitmap);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(Ci, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setClipRect(Ci);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto first = MPoints.begin();
        if (How == TGrowDraw::Whole || How == TGrowDraw::WholeBadged || n < 2) {
            Draw(painter, TPolygon(first, first + n));
        } else {
            DrawRuns(painter, Draw, How, AWidth, QRectF(Ci));
        }
    }
    // Kept as one rectangle: a region of every frame's area would grow with the stroke.
    FTmpUsed = FTmpUsed.boundingRect() | Ci;
    TmpCompose(A, C, AOpacity);
}

namespace {

// Length of one repetition of the dash pattern the renderer strokes with, in canvas pixels; 0 for a
// solid line, and -1 when a piece of the line cannot be made to continue its pattern.
double DashPeriod(const std::function<void(QPainter&, const TPolygon&)>& Draw, TPointF p) {
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    Draw(painter, TPolygon{p});
    const QPen pen = painter.pen();
    if (pen.style() == Qt::SolidLine) return 0;
    if (pen.widthF() < 1) return -1;
    double sum = 0;
    for (qreal d : pen.dashPattern())
        sum += d;
    return sum > 0 ? sum * pen.widthF() : -1;
}

} // namespace

void TDZImage::DrawRuns(QPainter& painter, const TPreviewRenderer& Draw, TGrowDraw How, float AWidth,
                        const QRectF& clip) const {
    const int n = MCount;
    const auto at = [this](int i) { return MPoints[static_cast<size_t>(i)]; };
    const float m = AWidth / 2 + 1;
    auto touches = [&](int i) {
        const TPointF a = at(i), b = at(i + 1);
        const QRectF seg(QPointF(std::min(a.X, b.X) - m, std::min(a.Y, b.Y) - m),
                         QPointF(std::max(a.X, b.X) + m, std::max(a.Y, b.Y) + m));
        return seg.intersects(clip);
    };
    // Runs of consecutive segments that reach into the clip; gaps shorter than Bridge are bridged,
    // so a run stays one path wherever it can. Bridge must not be below the seven rainbow colours:
    // a rainbow piece starts up to six segments early, and must not redraw the run before it.
    constexpr int Bridge = 8;
    struct TRun {
        int s, e;
    };
    std::vector<TRun> runs;
    for (int i = 0; i < n - 1; ++i) {
        if (!touches(i)) continue;
        if (!runs.empty() && i - runs.back().e <= Bridge)
            runs.back().e = i;
        else
            runs.push_back({i, i});
    }
    const auto first = MPoints.begin();
    if (How == TGrowDraw::RainbowRuns) {
        // Segment colours repeat every seven segments from the first point.
        for (const TRun& r : runs)
            Draw(painter,
                 TPolygon(first + (r.s - r.s % static_cast<int>(RainbowColors.size())), first + r.e + 2));
        return;
    }

    // A piece of one path: from point k (or from q on the segment after k) to point hi. One
    // untouched segment on each side makes its ends joints, as in the whole path. A dashed piece
    // starts where a repetition of the pattern starts, so its dashes fall where the whole line's do.
    const double period = DashPeriod(Draw, at(0));
    if (period < 0) {
        Draw(painter, TPolygon(first, first + n));
        return;
    }
    std::vector<double> arc;
    if (period > 0) {
        arc.resize(static_cast<size_t>(n));
        for (int i = 1; i < n; ++i)
            arc[static_cast<size_t>(i)] =
                arc[static_cast<size_t>(i) - 1] +
                std::hypot(double(at(i).X) - at(i - 1).X, double(at(i).Y) - at(i - 1).Y);
    }
    struct TPiece {
        int k, e, hi;
        TPointF q;
        bool fromQ;
    };
    std::vector<TPiece> pieces;
    for (const TRun& r : runs) {
        const int lo = std::max(r.s - 1, 0);
        TPiece piece{lo, r.e, std::min(r.e + 2, n - 1), at(lo), false};
        if (period > 0 && lo > 0) {
            const double start = std::floor(arc[static_cast<size_t>(lo)] / period) * period;
            const auto k =
                static_cast<int>(std::upper_bound(arc.begin(), arc.begin() + lo + 1, start) - arc.begin()) -
                1;
            const double length = arc[static_cast<size_t>(k) + 1] - arc[static_cast<size_t>(k)];
            const double t = k < lo && length > 0 ? (start - arc[static_cast<size_t>(k)]) / length : 0;
            piece.k = k;
            piece.fromQ = t > 0;
            piece.q = {static_cast<float>(at(k).X + t * (at(k + 1).X - at(k).X)),
                       static_cast<float>(at(k).Y + t * (at(k + 1).Y - at(k).Y))};
        }
        // A piece reaching back into the run before it would draw that run's segments twice.
        if (!pieces.empty() && piece.k <= pieces.back().e) {
            pieces.back().e = piece.e;
            pieces.back().hi = piece.hi;
        } else {
            pieces.push_back(piece);
        }
    }
    for (const TPiece& p : pieces) {
        TPolygon poly;
        poly.reserve(static_cast<size_t>(p.hi - p.k + 2));
        if (p.fromQ) {
            poly.push_back(p.q);
            poly.insert(poly.end(), first + p.k + 1, first + p.hi + 1);
        } else {
            poly.assign(first + p.k, first + p.hi + 1);
        }
        Draw(painter, poly);
    }
}

void TDZImage::PreviewShape(const TPolygon& P, const TPreviewRenderer& Draw, float AWidth, double AOpacity,
                            bool AOutline) {
    // A shape can shrink: each frame recomposes the area of this frame's shape and the last one's.
    TmpClearUsed();
    const QRectF A = StrokeDirtyRect(P.data(), static_cast<int>(P.size()), AWidth);
    QRegion area;
    if (AOutline && P.size() >= 2) {
        // Inside and outside the outline nothing changes: four strips along the edges hold it.
        const float l = std::min(P[0].X, P[1].X), t = std::min(P[0].Y, P[1].Y);
        const float r = std::max(P[0].X, P[1].X), b = std::max(P[0].Y, P[1].Y);
        const TPolygon edges[] = {{{l, t}, {r, t}}, {{l, b}, {r, b}}, {{l, t}, {l, b}}, {{r, t}, {r, b}}};
        for (const TPolygon& e : edges)
            area |= Covering(StrokeDirtyRect(e.data(), 2, AWidth));
    } else {
        area = Covering(A);
    }
    area &= TmpBitmap.rect();
    if (!P.empty()) {
        QPainter painter(&TmpBitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        Draw(painter, P);
    }
    FTmpUsed = area;
    // The pieces overlap by the margin TmpCompose adds; recomposing a pixel twice gives it the same
    // value.
    for (const QRect& piece : area | FLastShapeArea)
        TmpCompose(A, piece, AOpacity);
    FLastShapeArea = area;
}

QRectF TDZImage::BadgeDirtyRect(TPointF p, float AWidth) const {
    // The badge's radius is half the stroke's width at its end, at least 8; its outline and a figure
    // of several digits reach beyond that.
    const float r = 2 * std::max(AWidth / 2, 8.0f) + 4;
    const TPointF corners[] = {{p.X - r, p.Y - r}, {p.X + r, p.Y + r}};
    return StrokeDirtyRect(corners, 2, 0);
}
