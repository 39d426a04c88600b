// The history the benchmarks measure against: a mix of pens, markers, rainbow, brush and arrow
// strokes of 100 points and widths 2 to 20, wandering over the canvas, one eraser every 50 strokes.
#pragma once

#include "uDZCommand.h"

#include <cmath>
#include <iterator>

// A 100-point stroke wandering around a centre that moves over the whole canvas with the index s.
inline TPolygon Wander(int s, int w, int h) {
    TPolygon pts;
    const double cx = (s * 397 % 1000) / 1000.0 * w, cy = (s * 631 % 1000) / 1000.0 * h;
    for (int i = 0; i < 100; ++i) {
        const double t = i / 99.0;
        pts.push_back({static_cast<float>(cx + std::cos(t * 6 + s) * (60 + 4 * i)),
                       static_cast<float>(cy + std::sin(t * 5 + s) * (40 + 3 * i))});
    }
    return pts;
}

inline void FillHistory(TDzManager& m, int strokes, int w, int h) {
    static constexpr TDzType Kinds[] = {DzPen,    DzMarker,   DzRbPen,      DzBrushPen,
                                        DzSArPen, DzRbMarker, DzBrushMarker};
    for (int s = 0; s < strokes; ++s) {
        const bool eraser = s % 50 == 49;
        TDzHead head;
        head.DzType = eraser ? DzEraser : Kinds[s % std::size(Kinds)];
        head.DzColor = RainbowKinds.Contains(head.DzType) ? RainbowColor : 0xFF2060C0;
        head.DzWidth = eraser ? 40.0f : static_cast<float>(2 + s % 7 * 3);
        head.DzCap = MarkerKinds.Contains(head.DzType) ? TStrokeCap::Flat : TStrokeCap::Round;
        m.Add(head, Wander(s, w, h), false);
    }
}
