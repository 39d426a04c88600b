// What of the overlay takes pointer input while clicks pass through to the desktop: the picture
// the drawing surface shows with the toolbar buttons laid on it. Every pixel whose alpha is not 0
// takes input; the rest goes to the window below.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

// A widget shown above the surface: its picture, or its whole rectangle when the picture is null.
struct TShownPart {
    QRect Rect;
    QImage Picture;
};

// The window's picture of AWindow pixels: ASurface at ASurfacePos, the parts over it. Shares
// ASurface's pixels when nothing lies over it and it covers the window exactly.
QImage ShownCompose(const QImage& ASurface, QPoint ASurfacePos, QSize AWindow,
                    const std::vector<TShownPart>& AParts);
