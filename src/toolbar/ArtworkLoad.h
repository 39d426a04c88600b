// Loading the compiled-in pictures at the resolution of the screen a button sits on. Every
// picture exists at its nominal size ("NAME") and at twice that ("NAME@2x"); on a screen scaled
// to 150 % or more the large one is used, tagged with a device pixel ratio of 2 so that painters
// keep working in the nominal coordinates.
#pragma once

#include <QString>

class QImage;

// 2 when the screen's device pixel ratio calls for the large pictures, else 1.
int ArtworkScale(double devicePixelRatio);

// Loads ResName (or ResName@2x for scale 2) into bitmap as premultiplied ARGB32 with the matching
// device pixel ratio. Throws EDzError naming the picture when it is missing; falls back to the
// nominal picture when only the large one is missing.
void ArtworkLoad(QImage& bitmap, const QString& ResName, int scale);
