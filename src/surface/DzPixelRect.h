// Whole-pixel rectangles of the surface's layers: which pixels a floating-point area touches.
#pragma once

#include <cmath>
#include <QRect>
#include <QRectF>

// The whole-pixel rectangle that covers R.
inline QRect Covering(const QRectF& R) {
    const int l = static_cast<int>(std::floor(R.left()));
    const int t = static_cast<int>(std::floor(R.top()));
    const int r = static_cast<int>(std::ceil(R.right()));
    const int b = static_cast<int>(std::ceil(R.bottom()));
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}
