/*
 * Chooses a picture scale from a screen's pixel ratio and loads the Qt resource picture at that
 * scale, tagged with the matching device pixel ratio.
 */
#include "ArtworkLoad.h"

#include "Paths.h"

#include <QFile>
#include <QImage>

int ArtworkScale(double devicePixelRatio) {
    return devicePixelRatio >= 1.5 ? 2 : 1;
}

void ArtworkLoad(QImage& bitmap, const QString& ResName, int scale) {
    // When no @2x resource exists, scale 2 falls through to the nominal picture with ratio 1.
    if (scale == 2 && QFile::exists(QStringLiteral(":/images/%1@2x.png").arg(ResName))) {
        QImage large;
        BitmapResLoad(large, ResName + QStringLiteral("@2x"));
        large.setDevicePixelRatio(2);
        bitmap = large;
        return;
    }
    QImage image;
    BitmapResLoad(image, ResName);
    image.setDevicePixelRatio(1);
    bitmap = image;
}
