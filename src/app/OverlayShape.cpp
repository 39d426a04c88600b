/*
 * Builds the image a window shows: the surface placed at its offset on a transparent window-sized
 * image, with parts painted over it, where a null picture stands for a black rectangle. When the
 * surface already fits exactly, it is copied or returned as it is.
 */
#include "OverlayShape.h"

#include <QPainter>

QImage ShownCompose(const QImage& ASurface, QPoint ASurfacePos, QSize AWindow,
                    const std::vector<TShownPart>& AParts) {
    const bool exact = ASurfacePos.isNull() && ASurface.size() == AWindow &&
                       ASurface.format() == QImage::Format_ARGB32_Premultiplied;
    // Nothing to add: the surface is returned without a copy.
    if (exact && AParts.empty()) return ASurface;
    // The one full copy of the computation; painting the few small parts on it costs little.
    QImage shown = exact ? ASurface.copy() : QImage(AWindow, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shown);
    if (!exact) {
        // Source mode makes the transparent fill replace pixels rather than blend.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(shown.rect(), Qt::transparent);
        painter.drawImage(ASurfacePos, ASurface);
        // Parts then blend over the surface.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    for (const TShownPart& part : AParts) {
        if (part.Picture.isNull())
            painter.fillRect(part.Rect, Qt::black);
        else
            painter.drawImage(part.Rect, part.Picture);
    }
    return shown;
}
