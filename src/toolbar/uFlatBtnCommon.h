// uFlatBtnCommon: the colour arithmetic and pixel filters behind the palette tiles. A tile keeps
// one white glyph on transparency and turns it, at paint time, into a white or grey picture, a
// white square with the glyph cut out, or a glyph in a colour; these helpers decide which shade
// of a background reads as dark, how a hovered tile is shaded and which colour marks the current
// choice.
#pragma once

#include "uDZCommand.h"

#include <QImage>

// Grey level of grey glyphs on light tiles.
inline constexpr int GreyGlyphLevel = 136;
// Below this luminance a background counts as dark and gets white glyphs and captions.
inline constexpr double DarkLuminance = 178.5;
// Above this luminance hovering darkens a tile, at or below it lightens it.
inline constexpr double ShadeLuminance = 51;

// Perceived brightness 0..255 of the red, green and blue of c (alpha ignored).
double Luminance(TAlphaColor c);
// x rounded (halves to even) and limited to 0..255.
std::uint8_t ClampChannel(double x);
// The hover shade: 10 % darker above ShadeLuminance, 10 % lighter at or below it; opaque.
TAlphaColor ShadeColor(TAlphaColor c);
// 10 % darker, opaque.
TAlphaColor DarkenColor(TAlphaColor c);
// The colour that marks the current choice beside a tile's picture.
TAlphaColor DownColor(TAlphaColor bg, bool dark, bool swatch);

enum class TBitmapFilter {
    AlphaToWhite,  // white glyph
    InvertToWhite, // white square, glyph cut out
    AlphaToGrey,   // grey glyph
    InvertToGrey,  // grey square, glyph cut out
    TintWithColor, // glyph in AColor
};

// dst becomes a premultiplied copy of src (same device pixel ratio) with the filter applied to
// every pixel; only the alpha of src matters.
void FilterBitmap(const QImage& src, QImage& dst, TBitmapFilter filter, TAlphaColor AColor = 0);

// The check marks of the current-choice swatches: "FBCHECKEDS" (60 x 60) for 60-pixel pictures,
// "FBCHECKEDL" (90 x 90) for the others, at the given artwork scale. Loaded once and kept for the
// life of the program; a null image if the picture cannot be loaded.
const QImage& CheckedSmall(int scale = 1);
const QImage& CheckedLarge(int scale = 1);
