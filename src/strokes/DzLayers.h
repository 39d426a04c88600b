// The layered painting behind TDzManager::ExecuteBitmap, split so that a caller can paint any
// stretch of a replayed list onto layers it keeps (a rendered-history cache paints a prefix once
// and the rest on copies), and compose the layers afterwards. The images that take memory only where
// they are written serve the drawing surface's layers too.
#pragma once

#include "uDZCommand.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <vector>

// Pens and markers are painted opaque on layers of their own: the marker layer, not each marker,
// is translucent, so overlapping markers don't darken each other and markers always lie above pens.
// The layers always have the canvas's size: Qt's rasteriser does not give quite the same pixels
// for a stroke shifted onto a smaller image (dash clipping and glyph placement depend on the
// device), so painting on a part of the canvas would not match the whole picture.
struct TDzLayers {
    explicit TDzLayers(QSize size); // both layers fully transparent

    QImage PenLayer;
    QImage MarkerLayer;
    QImage EraseMask; // made on the first eraser stroke; only its pixels under that stroke's bounds are valid
    bool PenUsed = false;
    bool MarkerUsed = false;
};

// A fully transparent premultiplied image whose pages the system hands out zeroed on first write:
// a canvas-sized layer takes memory only where something is painted, reading untouched pixels costs
// none, and freeing it gives every page back at once. Throws EDzError when there is no room.
QImage ZeroedImage(QSize size);
// Copies (or clears) the pixels of R, writing only the runs of a page that differ from what they
// should hold: untouched pages of a ZeroedImage stay untouched where the result is transparent.
void CopyRectSparing(const QImage& Source, QImage& Target, const QRect& R);
void ClearRectSparing(QImage& layer, const QRect& R);

// Bytes an image holds (0 for a null one), for the caches' memory budgets.
std::size_t ImageBytes(const QImage& image);
// Makes the pixels of r (inside layer) fully transparent.
void ClearRect(QImage& layer, const QRect& r);

// Paints list[first, last) onto the layers, in order; erasers cut what lies below them on both.
void RenderLayerRange(const TDzCommandList& list, std::size_t first, std::size_t last, TDzLayers& layers);

// Paints one command onto the layers exactly as RenderLayerRange paints it at its place in a list.
// Which layers it touches and where is told by StrokeLayers and StrokePaintRect.
void RenderLayerCommand(const TDzHead& head, const TPolygon& pts, TDzLayers& layers);

// RenderLayerCommand with its changes kept inside the rectangles of Inside, which must not overlap:
// there the pixels come out as RenderLayerCommand paints them, everywhere else the layers stay as
// they are. The stroke is painted whole on the full-size layer and the rest put back, since a
// painter clip would move anti-aliased pixels.
void RenderLayerCommandInside(const TDzHead& head, const TPolygon& pts, TDzLayers& layers,
                              const std::vector<QRect>& Inside);

enum TDzLayerMask : unsigned { lmNone = 0, lmPen = 1, lmMarker = 2, lmBoth = 3 };
// The layers a command may change: its family's layer, both for an eraser, none for kinds that draw
// nothing or a command without points.
unsigned StrokeLayers(const TDzHead& head, const TPolygon& pts);

// Every pixel that painting the command may change lies inside this rectangle (clipped to a canvas
// of the given size). For drawing kinds it is a conservative bound around the points: half the width
// and the anti-aliased rim, arrow wings and badges included; for an eraser it is exactly the span it
// cuts. Unreadable bounds (NaN, negative widths) give the whole canvas.
QRect StrokePaintRect(const TDzHead& head, const TPolygon& pts, QSize canvas);

// The same bound split along the path: every pixel painting the command may change lies in one of
// the rectangles appended to Rects. For a stroke that wanders over the canvas they cover far less
// than its bounding rectangle.
void StrokePaintRects(const TDzHead& head, const TPolygon& pts, QSize canvas, std::vector<QRect>& Rects);

// Clears Bitmap and lays the pen layer over it opaque, then the marker layer at MarkerOpacity.
void ComposeLayers(const TDzLayers& layers, QImage& Bitmap);

// The same as ComposeLayers for the pixels inside R only; the rest of Bitmap is left alone. The
// marker layer is laid only where it may hold something, inside MarkerBounds. The pixels written are
// the very ones ComposeLayers would write there. Falls back to ComposeLayers for a target of another
// size or format.
void ComposeLayersRect(const TDzLayers& layers, QImage& Bitmap, const QRect& R, const QRect& MarkerBounds);
// ComposeLayersRect for each of the rectangles.
void ComposeLayersRects(const TDzLayers& layers, QImage& Bitmap, const std::vector<QRect>& Rects,
                        const QRect& MarkerBounds);

// ExecuteBitmapTemp for list[first, last) only: painting a list in two parts onto two images and
// laying the second over the first gives what one pass paints, up to rounding where they overlap.
void PaintListTemp(const TDzCommandList& list, std::size_t first, std::size_t last, const TAr3x3& ATrans,
                   QImage& Bitmap);

// Paints one stroke of any drawing kind with its renderer; false for kinds that draw nothing
// (erasers included: how they draw depends on the caller).
bool DrawCommandKind(QPainter& canvas, const TDzHead& head, const TPolygon& pts);
