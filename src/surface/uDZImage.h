// uDZImage: the drawing surface.
//
// TDZImage is the one widget on which strokes are drawn and shown. It keeps the canvas as a stack
// of bitmaps (background, committed strokes, selection, live preview and two work layers) and
// composes them into the display bitmap it paints one pixel per pixel. Pointer input becomes
// stroke commands of the borrowed history (DzManager); the history re-renders the strokes after
// every change. The view shows the canvas at a zoom and an offset (view = DzOffset + canvas x
// DzZoom); strokes are stored in canvas pixels. The backgrounds are a desktop capture, a
// whiteboard or a picture file.
//
// The implementation is split by concern: uDZImage.cpp (life cycle, pen, history calls),
// uDZImageInput.cpp (pointer state machine and live preview), uDZImageCompose.cpp (layers and
// composition), uDZImageView.cpp (zoom and pan), uDZImageBackground.cpp (backgrounds, open,
// save), uDZImageShapes.cpp (shape geometry and commits), uDZImageSelect.cpp (selections and the
// edits of a selection).
#pragma once

#include "DzListRender.h"
#include "uDZCommand.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

enum TDzMode : std::uint8_t { pmNone = 0, pmWbrd = 1, pmPict = 2, pmDesktop = 3 };

struct TDzCursorState {
    bool isLeave = true;     // the next hover move sets the cursor even when nothing changed
    TDzType DzType = DzNone; // the kind the cursor was last made for
    TAlphaColor DzColor = 0; // its colour; for DzViewMove 1 while a pan drag runs, else 0
};

class TDZImage : public QWidget {
    Q_OBJECT

public:
    // Initial length of MPoints at a freehand press, and the amount it grows by when full.
    static constexpr int PointBlock = 1000;
    // A canvas keeps about eight layers of its size (over 2 GB at this size); larger pictures are
    // refused.
    static constexpr qint64 MaxCanvasPixels = 64'000'000;

    // The surface fills AParent and follows its size.
    explicit TDZImage(QWidget* AParent = nullptr);
    ~TDZImage() override;

    // --- the current pen, as the application sets it -------------------------------------------
    void DzHeadSet(TDzType ADzType, TAlphaColor ADzColor, float ADzWidth, TStrokeDash ADzDash);
    TDzType DzType() const { return DzHead.DzType; }
    TAlphaColor DzColor() const { return DzHead.DzColor; }
    float DzWidth() const { return DzHead.DzWidth; }
    TStrokeDash DzDash() const { return DzHead.DzDash; }

    // --- history ------------------------------------------------------------------------------
    TDzManager* DzManager() const { return FDzManager; }
    // A non-nil history other than the present one is rendered at once.
    void SetDzManager(TDzManager* AManager);
    bool CanUndo() const { return FDzManager && FDzManager->CanUndo(); }
    bool CanRedo() const { return FDzManager && FDzManager->CanRedo(); }
    void Undo();
    void Redo();
    void EraseAll();

    // --- canvas --------------------------------------------------------------------------------
    TDzMode DzMode() const { return FDzMode; }
    // Switches the canvas mode and remakes its background; throws EDzError when a picture cannot
    // be read, keeping the previous background and layers.
    void Open(TDzMode ADzMode, const QString& fn);
    // Saves background, strokes and selection at canvas resolution; the format follows the
    // extension (.png, .jpg/.jpeg, .bmp). Throws EDzError naming the file and the reason.
    void CaptureFile(const QString& fn) const;
    static bool PictFileCheck(const QString& fn);
    QSize CanvasSize() const { return SrcBitmap.size(); }
    // What the widget shows, one pixel per view pixel.
    const QImage& Bitmap() const { return FBitmap; }

    // --- composition ---------------------------------------------------------------------------
    void LayersRender();
    void BitmapUpdate();
    void TmpCompose(const QRectF& A, const QRectF& B, double AOpacity);
    void LayerSizeSet(int AWidth, int AHeight);
    static void PixelsCopy(const QImage& ASource, QImage& ATarget);
    static void ClearRectPixels(QImage& ABitmap, const QRectF& R);

    // --- units ---------------------------------------------------------------------------------
    // View pixels are device pixels. On a scaled display Qt places the widget in logical pixels,
    // 1.5 or 2 device pixels wide; the canvas and the display bitmap keep the monitor's full
    // resolution, so nothing is blurred, and pointer positions are scaled on their way in.
    double ViewRatio() const { return devicePixelRatioF(); }
    QSize ViewSize() const;
    QPointF ViewPoint(QPointF logical) const { return logical * ViewRatio(); }
    // Canvas pixels per unit of pen width: a pen keeps the look of its width in logical pixels on
    // the canvases made at the view's resolution (desktop, whiteboard). A picture keeps its own
    // pixels, fitted to the view, so its widths stay picture pixels as they always were.
    float WidthScale() const;

    // --- view ----------------------------------------------------------------------------------
    void BitmapCenter();
    void ViewFit(float cw, float ch);
    // One step in (dir > 0) or out (dir < 0) about P; a step that ends within rounding of the fit
    // or the largest zoom ends exactly there.
    void ZoomStep(QPointF P, int dir);
    void DesktopOffsetClamp();
    void ViewZoom0(); // one step in about the view centre
    void ViewZoom1(); // one step out about the view centre
    TPointF ViewToBitmap(QPointF v) const;
    QPointF BitmapToView(TPointF p) const;
    void CursorUpdate() { DzCursorState.isLeave = true; }

    // --- input ---------------------------------------------------------------------------------
    // The kind of the held tool key, or DzNone.
    static TDzType KeyToolGet();
    // Direction of p seen from c in radians (atan2 with y pointing down, so angles grow clockwise on
    // screen); straight down or up exactly when dx is 0.
    static double PointAngle(TPointF c, TPointF p);
    // Draws the live preview when one is due. Runs from a zero-delay timer armed by the first
    // pointer move of a batch, so a whole batch of moves becomes one frame.
    void IdleDraw();

    // --- state, read by the application and by tests; written only by the surface -------------
    float DzZoom = 0;
    float DfZoom = 0;
    float DzZoomMin = 0;
    float DzZoomMax = 0;
    float DzZoomFract = 0;
    TPointF DzOffset;
    TPointF DfOffset;
    bool isMouseDown = false;
    bool isTmpDraw = false;
    bool isTmpDrawing = false;
    TDzHead CrDzHead;
    TDzHead DzHead;
    TDzType CrDzEdit = DzEditNone;
    TPolygon MPoints;
    int MPointsLength = 0;
    int MCount = 0;
    TDzCommandList SelectedList;
    TAr3x3 Trans = ArIdentity;
    TDzCursorState DzCursorState;
    QImage OrgBitmap;
    QImage SrcBitmap;
    QImage PenBitmap;
    QImage TmpBitmap;
    QImage SelBitmap;
    QImage Bitmap0;
    QImage Bitmap1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Pointer state machine (view coordinates).
    void SurfaceMouseDown(QPointF p);
    void SurfaceMouseMove(QPointF p);
    void SurfaceMouseUp();
    void SurfaceMouseWheel(QPointF p, int WheelDelta);
    void SurfaceResize();
    void CrHeadUpdate();
    void HoverCursorUpdate(QPointF p);
    void PanCursorUpdate();

    // Live preview.
    using TPreviewRenderer = std::function<void(QPainter&, const TPolygon&)>;
    // How a growing stroke is redrawn over the area of its new segments: as pieces of one path
    // (dashed or not), as runs of separately drawn segments coloured by their index modulo seven, or
    // whole (the brush, whose width at a point depends on every point before it).
    // WholeBadged: drawn whole, with a badge on the last point that moves on as the stroke grows.
    enum class TGrowDraw { PathRuns, RainbowRuns, Whole, WholeBadged };
    void PreviewDraw();
    void PreviewGrowing(const TPreviewRenderer& Draw, TGrowDraw How, float AWidth, double AOpacity);
    // AOutline: the shape is the outline of the rectangle spanned by P[0] and P[1], so only strips
    // along its edges change from frame to frame.
    void DrawRuns(QPainter& painter, const TPreviewRenderer& Draw, TGrowDraw How, float AWidth,
                  const QRectF& clip) const;
    void PreviewShape(const TPolygon& P, const TPreviewRenderer& Draw, float AWidth, double AOpacity,
                      bool AOutline = false);
    void PreviewEdit();
    // The area a badge at p may paint, clamped to the canvas.
    QRectF BadgeDirtyRect(TPointF p, float AWidth) const;
    // Bounds of ACount points widened by half the width and a pixel, clamped to the canvas.
    QRectF StrokeDirtyRect(const TPointF* P, int ACount, float AWidth) const;
    void TmpClearUsed();

    // Shapes.
    void ArcSwitch();
    TPolygon CirclePoints() const;
    TPolygon ArcPoints() const;
    void RectCommit();
    void OvalCommit();
    void CircleCommit();
    void ArcCommit();
    void ShapeAdd(const TPolygon& AOutline);

    // Selections and their edits.
    TDzType EditHitTest(QPointF p) const;
    void EditTransUpdate();
    void EditBegin();
    void EditCommit();
    void SelectRectCommit();
    void SelectLassoCommit();
    void SelectionAdd(const TPolygon& AIds);
    QRectF SelDirtyRect() const;
    // SelBitmap: the selected strokes and their frame, drawn for the current zoom. Gives the area
    // of SelBitmap that may have changed.
    QRect SelLayerRender();
    static float SelFrameWidth(float zoom);

    // Backgrounds.
    void WhiteboardDraw();
    void PictLoad(const QString& fn);
    void DesktopCapture();

    // Recomposes the display over the canvas areas given (plus whatever previews drew since), when
    // the display was composed whole for the present view; false when it must be composed whole.
    bool ComposeChanged(const std::vector<QRect>& AChanged);
    void ShowRect(const QRect& r);
    bool IsPanning() const { return isMouseDown && CrDzHead.DzType == DzViewMove && !MPoints.empty(); }
    bool IsDesktopAtOne() const { return FDzMode == pmDesktop && DzZoom == 1.0f; }
    QRectF CanvasRect() const { return QRectF(0, 0, SrcBitmap.width(), SrcBitmap.height()); }

    QImage FBitmap; // the display bitmap
    TDzManager* FDzManager = nullptr;
    TDzMode FDzMode = pmNone;
    QTimer FIdleTimer;
    Qt::MouseButton FDragButton = Qt::NoButton;
    // Wheel angle turned since the last zoom step, less than one notch either way.
    int FWheelRest = 0;
    // The part of TmpBitmap the preview has drawn on since it was last cleared, so that the next
    // frame clears only that much instead of the whole canvas.
    QRegion FTmpUsed;
    // Preview bookkeeping of a growing stroke: the points already shown and the bounds of the
    // stroke so far, so a frame recomposes only the area of the new segments.
    int FShownCount = 0;
    QRectF FShownRect;
    // The area of the last frame of a shape drag: the next frame recomposes it together with the
    // new shape, since a shape can shrink.
    QRegion FLastShapeArea;
    // Bitmap0 holds background, strokes and selection composed whole, as the full composition
    // leaves it. Zoom steps and pan frames then only scale it; anything that changes a layer, or
    // draws a preview into Bitmap0, clears the flag.
    bool FBitmap0Composed = false;
    // The frame width SelBitmap was drawn with; a zoom that needs another one redraws it.
    float FSelFrameWidth = 0;
    // The selected strokes are painted on layers kept from one selection to the next; SelBitmap is
    // transparent outside FSelArea.
    TDzListRender FSelRender;
    QRect FSelArea;
    // What the display bitmap was last composed whole for. While it still stands, a change of the
    // layers is recomposed over the area it changed only.
    struct TShownView {
        float Zoom = 0;
        TPointF Offset;
        QSize Display, Canvas;
        TDzMode Mode = pmNone;
        qint64 Source = 0;
        bool operator==(const TShownView&) const = default;
    };
    TShownView FShown;
    bool FShownValid = false;
    // Canvas pixels where live previews drew into the display bitmap and Bitmap0 since they were
    // last composed; outside them both hold the composition. At zoom 1 view and canvas pixels
    // differ by the whole-pixel offset only.
    QRegion FPreviewTouched;
    // Bitmap0 holds the composition outside FPreviewTouched (it is scratch over the desktop at zoom 1).
    bool FBitmap0Part = false;
    // OrgBitmap equals the display bitmap outside FPreviewTouched, so a press need not copy it.
    bool FOrgInSync = false;
    // An edit drag: bounds of the selected strokes' points before the edit, and how far beyond
    // them their paint may reach (half the widest stroke, arrow heads, badges).
    TRectF FEditPoints;
    float FEditMargin = 0;
    bool FEditAny = false;
    // The selected strokes drawn once, untransformed, at whole-pixel FEditCacheOrigin: a move by
    // whole canvas pixels shows it shifted, which gives the very pixels a new drawing would.
    QImage FEditCache;
    QPoint FEditCacheOrigin;
    bool FEditCacheTried = false;
    QImage FEditScratch;
};
