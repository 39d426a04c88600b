// The layered painting behind TDzManager::ExecuteBitmap, split so that a caller can paint any
// stretch of a replayed list onto layers it keeps (a rendered-history cache paints a prefix once
// and the rest on copies), and compose the layers afterwards. Used inside the strokes unit only.
#pragma once

#include "uDZCommand.h"

#include <QImage>
#include <QSize>

#include <cstddef>

// Pens and markers are painted opaque on layers of their own: the marker layer, not each marker,
// is translucent, so overlapping markers don't darken each other and markers always lie above pens.
struct TDzLayers {
    explicit TDzLayers(QSize size); // both layers fully transparent

    QImage PenLayer;
    QImage MarkerLayer;
    QImage EraseMask; // made on the first eraser stroke; only its pixels under that stroke's bounds are valid
    bool PenUsed = false;
    bool MarkerUsed = false;
};

// Paints list[first, last) onto the layers, in order; erasers cut what lies below them on both.
void RenderLayerRange(const TDzCommandList& list, std::size_t first, std::size_t last, TDzLayers& layers);

// Clears Bitmap and lays the pen layer over it opaque, then the marker layer at MarkerOpacity.
void ComposeLayers(const TDzLayers& layers, QImage& Bitmap);

// Paints one stroke of any drawing kind with its renderer; false for kinds that draw nothing
// (erasers included: how they draw depends on the caller).
bool DrawCommandKind(QPainter& canvas, const TDzHead& head, const TPolygon& pts);
