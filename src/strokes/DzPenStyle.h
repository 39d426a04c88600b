// How the stroke vocabulary's dash and cap styles map onto Qt's pen, for every painter that draws
// a stroke or a sample of one (renderers, toolbar indicators, palette tiles).
#pragma once

#include "uDZCommand.h"

#include <Qt>

// Custom has no pattern of its own here: it draws solid.
inline Qt::PenStyle DzPenStyle(TStrokeDash d) {
    switch (d) {
    case TStrokeDash::Dash:
        return Qt::DashLine;
    case TStrokeDash::Dot:
        return Qt::DotLine;
    case TStrokeDash::DashDot:
        return Qt::DashDotLine;
    case TStrokeDash::DashDotDot:
        return Qt::DashDotDotLine;
    case TStrokeDash::Solid:
    case TStrokeDash::Custom:
        break;
    }
    return Qt::SolidLine;
}

inline Qt::PenCapStyle DzPenCap(TStrokeCap c) {
    return c == TStrokeCap::Round ? Qt::RoundCap : Qt::FlatCap;
}
