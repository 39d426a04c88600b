// Small builders shared by the stroke model tests.
#pragma once

#include "uDZCommand.h"

#include <QImage>

#include <vector>

// Defaults are opaque black in the top alpha byte, width 4, a round cap and a solid dash; tests
// override only what they check.
inline TDzHead MakeHead(TDzType type, TAlphaColor color = 0xFF000000, float width = 4,
                        TStrokeCap cap = TStrokeCap::Round, TStrokeDash dash = TStrokeDash::Solid) {
    TDzHead h;
    h.DzType = type;
    h.DzColor = color;
    h.DzWidth = width;
    h.DzCap = cap;
    h.DzDash = dash;
    return h;
}

// n points from (x0, y0), dx and dy apart.
inline TPolygon PointRun(float x0, float y0, float dx, float dy, int n) {
    TPolygon p;
    for (int i = 0; i < n; ++i)
        p.push_back({x0 + dx * static_cast<float>(i), y0 + dy * static_cast<float>(i)});
    return p;
}

// Ids travel packed in the points of a TPolygon; IdsOf unpacks each point with PointToId, and
// IdList packs with IdToPoint, so IdsOf(IdList({3, 7})) gives {3, 7} back in order.
inline std::vector<int> IdsOf(const TPolygon& ids) {
    std::vector<int> out;
    for (const TPointF& p : ids)
        out.push_back(PointToId(p));
    return out;
}

inline TPolygon IdList(std::initializer_list<int> ids) {
    TPolygon out;
    for (int id : ids)
        out.push_back(IdToPoint(id));
    return out;
}

inline QImage Canvas(int w = 200, int h = 200) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // Filling with 0 leaves every pixel fully transparent, so any nonzero alpha read later came
    // from drawing.
    image.fill(0);
    return image;
}

inline int AlphaAt(const QImage& image, int x, int y) {
    // Reads the top byte of the 32-bit pixel, which is alpha in the ARGB32 formats; x and y must
    // lie inside the image.
    return static_cast<int>(reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x] >> 24);
}
