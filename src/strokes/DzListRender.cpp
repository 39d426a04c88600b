// Painting a list of strokes over part of a bitmap on layers kept between calls.
#include "DzListRender.h"
#include "DzLayers.h"

#include <QPainter>

#include <cstring>

namespace {

constexpr QImage::Format LayerFormat = QImage::Format_ARGB32_Premultiplied;

} // namespace

TDzListRender::TDzListRender() = default;
TDzListRender::~TDzListRender() = default;

QRect TDzListRender::PaintBounds(const TDzCommandList& list, QSize canvas) {
    QRect r;
    for (const auto& cmd : list)
        r |= StrokePaintRect(cmd->DzHead, cmd->DzPoints, canvas);
    return r;
}

std::size_t TDzListRender::MemoryBytes() const {
    if (!FLayers) return 0;
    return ImageBytes(FLayers->PenLayer) + ImageBytes(FLayers->MarkerLayer) + ImageBytes(FLayers->EraseMask);
}

void TDzListRender::Clear() {
    FLayers.reset();
    FUsed = {};
}

void TDzListRender::Render(const TDzCommandList& list, QImage& Bitmap, const QRect& R) {
    if (Bitmap.isNull()) return;
    if (Bitmap.format() != LayerFormat) {
        TDzLayers whole(Bitmap.size());
        RenderLayerRange(list, 0, list.size(), whole);
        ComposeLayers(whole, Bitmap);
        return;
    }
    try {
        if (!FLayers || FLayers->PenLayer.size() != Bitmap.size()) {
            Clear();
            FLayers = std::make_unique<TDzLayers>(Bitmap.size());
        }
        TDzLayers& layers = *FLayers;
        // Every pixel the last list painted lies in FUsed: clearing it gives the fresh layers that
        // ExecuteBitmap paints on.
        const QRect used = FUsed & Bitmap.rect();
        if (!used.isEmpty()) {
            ClearRect(layers.PenLayer, used);
            ClearRect(layers.MarkerLayer, used);
        }
        FUsed = {};
        layers.PenUsed = layers.MarkerUsed = false;
        RenderLayerRange(list, 0, list.size(), layers);
        FUsed = PaintBounds(list, Bitmap.size());
        const QRect r = R & Bitmap.rect();
        ComposeLayersRects(layers, Bitmap, {r}, r);
    } catch (...) {
        // Layers painted half-way must not be taken for clean ones next time.
        Clear();
        throw;
    }
}
