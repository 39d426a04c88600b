// Colour space helpers: integer hue (0..359), saturation and lightness (0..100) with the
// truncations that make the laser pointer's complementary colour what it is.
#pragma once

#include "uDZCommand.h"

void ColorToHSL(TAlphaColor AColor, int& H, int& S, int& L);
TAlphaColor HSLToColor(int H, int S, int L);
TAlphaColor ComplementColor(TAlphaColor AColor);
