// The pointer state machine: what a press, a move and a release do for every kind, the tool keys
// held at a press, the hover cursor, and the live preview drawn at the display's pace.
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
#include <QScreen>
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
    if (!FOrgInSync || !PreviewTouched().isEmpty() || OrgBitmap.size() != FBitmap.size()) {
        PixelsCopy(FBitmap, OrgBitmap);
        PreviewTouchedClear();
        FOrgInSync = true;
    }
    // At most one frame per refresh of the monitor the surface is on.
    const QScreen* monitor = screen();
    const qreal rate = monitor ? monitor->refreshRate() : 0;
    FFramePeriodNs = static_cast<qint64>(1e9 / (rate >= 1 && rate <= 1000 ? rate : 60.0));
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
        FrameRequest();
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

void TDZImage::FrameRequest() {
    isTmpDraw = true;
    if (FIdleTimer.isActive()) return;
    if (!FFrameClock.isValid()) FFrameClock.start();
    const qint64 wait = FLastFrameNs + FFramePeriodNs - FFrameClock.nsecsElapsed();
    FIdleTimer.start(wait > 0 ? static_cast<int>((wait + 999'999) / 1'000'000) : 0);
}

void TDZImage::IdleDraw() {
    if (!FDzManager || !isTmpDraw || isTmpDrawing) return;
    isTmpDrawing = true;
    if (!FFrameClock.isValid()) FFrameClock.start();
    FLastFrameNs = FFrameClock.nsecsElapsed();
    ++TmpFrames;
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
    const QRegion used = (FTmpUsed | FTmpGrown) & TmpBitmap.rect();
    FTmpUsed = QRegion();
    FTmpGrown = QRect();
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
    const double M = MarkerOpacity;
    const TPolygon line(MPoints.begin(), MPoints.begin() + std::min<int>(MCount, 2));

    switch (t) {
    case DzViewMove:
        BitmapUpdate();
        break;
    case DzPen:
    case DzSArPen:
    case DzBArPen:
        PreviewGrowing(TGrowDraw::Pen, w, 1.0);
        break;
    case DzRbPen:
        PreviewGrowing(TGrowDraw::Rainbow, w, 1.0);
        break;
    case DzOrderPen:
        PreviewGrowing(TGrowDraw::Order, w, 1.0);
        break;
    case DzBrushPen:
        PreviewGrowing(TGrowDraw::Brush, w, 1.0);
        break;
    case DzMarker:
    case DzSArMarker:
    case DzBArMarker:
        PreviewGrowing(TGrowDraw::Pen, w, M);
        break;
    case DzRbMarker:
        PreviewGrowing(TGrowDraw::Rainbow, w, M);
        break;
    case DzOrderMarker:
        PreviewGrowing(TGrowDraw::Order, w, M);
        break;
    case DzBrushMarker:
        PreviewGrowing(TGrowDraw::Brush, w, M);
        break;
    case DzEraser:
        PreviewGrowing(TGrowDraw::EraserTrail, w, EraserTrailOpacity);
        break;
    case DzSelectLasso:
        PreviewGrowing(TGrowDraw::Lasso, FrameWidth(DzZoom), 1.0);
        break;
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

void TDZImage::PreviewShape(const TPolygon& P, const std::function<void(QPainter&, const TPolygon&)>& Draw,
                            float AWidth, double AOpacity, bool AOutline) {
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
