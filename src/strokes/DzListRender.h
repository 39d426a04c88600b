// DzListRender: paints a short list of strokes, such as the selected ones, over a part of a bitmap.
//
// ExecuteBitmap clears the whole target and paints the list on two canvas-sized layers made for
// the call. For a handful of selected strokes on a large canvas that is mostly allocating,
// clearing and composing empty pixels. TDzListRender keeps its layers from one call to the next,
// clears on them only what the previous list painted, and writes only the given area of the
// target: the pixels there are the very ones ExecuteBitmap gives them.
#pragma once

#include "uDZCommand.h"

#include <QRect>
#include <QSize>

#include <cstddef>
#include <memory>

struct TDzLayers;

class TDzListRender {
public:
    TDzListRender();
    ~TDzListRender();
    TDzListRender(const TDzListRender&) = delete;
    TDzListRender& operator=(const TDzListRender&) = delete;

    // Every pixel ExecuteBitmap paints for the list on a canvas of the given size lies inside this
    // rectangle (empty when it paints nothing).
    static QRect PaintBounds(const TDzCommandList& list, QSize canvas);

    // Gives the pixels of Bitmap inside R the values ExecuteBitmap(list, Bitmap) gives them and
    // leaves every other pixel alone. A Bitmap of another format than the layers' is painted whole.
    void Render(const TDzCommandList& list, QImage& Bitmap, const QRect& R);

    // Bytes of pixels the kept layers hold. Their pages are taken from the system only where
    // strokes were painted, so far less of it is resident for small selections.
    std::size_t MemoryBytes() const;
    // Frees the kept layers.
    void Clear();

private:
    std::unique_ptr<TDzLayers> FLayers;
    // Where the kept layers may hold pixels: everything else on them is transparent.
    QRect FUsed;
};
