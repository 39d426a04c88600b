/*
 * Colour arithmetic and glyph filters shared by the tile painters: channel extraction, a weighted
 * luminance that sorts backgrounds into dark and light, 10% shades for hover, the Down fill
 * colour, per-pixel recolouring of a glyph by its alpha, and the two check marks, loaded once per
 * scale and then kept.
 */
#include "uFlatBtnCommon.h"

#include "ArtworkLoad.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

int Red(TAlphaColor c) {
    return (c >> 16) & 0xFF;
}
int Green(TAlphaColor c) {
    return (c >> 8) & 0xFF;
}
int Blue(TAlphaColor c) {
    return c & 0xFF;
}

TAlphaColor Opaque(int r, int g, int b) {
    return 0xFF000000u | (TAlphaColor(r) << 16) | (TAlphaColor(g) << 8) | TAlphaColor(b);
}

// Alpha is forced to 255; 0xFF1BA1E2 times 1.1 gives channels 29.7, 177.1 and 248.6, rounded to
// 30, 177 and 249.
TAlphaColor Scaled(TAlphaColor c, double k) {
    return Opaque(ClampChannel(Red(c) * k), ClampChannel(Green(c) * k), ClampChannel(Blue(c) * k));
}

// std::nearbyint rounds halves to even under the default rounding mode.
std::uint8_t RoundByte(double x) {
    return static_cast<std::uint8_t>(std::nearbyint(x));
}

const QImage& CachedCheck(const char* name, int scale, QImage (&cache)[2], bool (&tried)[2]) {
    // Any scale other than 2 uses slot 0 and loads at scale 1.
    const int i = scale == 2 ? 1 : 0;
    if (!tried[i]) {
        // Marked before loading, so a failed load is not retried and its null image stays cached.
        tried[i] = true;
        try {
            ArtworkLoad(cache[i], QString::fromLatin1(name), i + 1);
        } catch (const std::exception&) {
            cache[i] = QImage(); // a tile without its check mark still works
        }
    }
    return cache[i];
}

} // namespace

double Luminance(TAlphaColor c) {
    // The weights add up to about 1, so white gives about 255 and black 0.
    return 0.298912 * Red(c) + 0.586611 * Green(c) + 0.114478 * Blue(c);
}

std::uint8_t ClampChannel(double x) {
    // Rounds first, then clamps: 255.6 gives 255 and -3 gives 0.
    const double r = std::nearbyint(x);
    return static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0));
}

TAlphaColor ShadeColor(TAlphaColor c) {
    // Light colours darken by 10%, dark ones lighten by 10%.
    return Scaled(c, Luminance(c) > ShadeLuminance ? 0.9 : 1.1);
}

TAlphaColor DarkenColor(TAlphaColor c) {
    return Scaled(c, 0.9);
}

TAlphaColor DownColor(TAlphaColor bg, bool dark, bool swatch) {
    // The rainbow gets white, a swatch its own colour, any other tile white on a dark background
    // and mid grey on a light one.
    if (bg == RainbowColor) return 0xFFFFFFFF;
    if (swatch) return bg;
    return dark ? 0xFFFFFFFF : 0xFF888888;
}

void FilterBitmap(const QImage& src, QImage& dst, TBitmapFilter filter, TAlphaColor AColor) {
    // The pixel writes below are premultiplied values, so every colour channel is scaled by the
    // alpha it goes with.
    dst = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    dst.setDevicePixelRatio(src.devicePixelRatio());
    const int cr = Red(AColor), cg = Green(AColor), cb = Blue(AColor);
    for (int y = 0; y < dst.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(dst.scanLine(y));
        for (int x = 0; x < dst.width(); ++x) {
            const int a = qAlpha(row[x]);
            switch (filter) {
            case TBitmapFilter::AlphaToWhite:
                row[x] = qRgba(a, a, a, a);
                break;
            case TBitmapFilter::InvertToWhite:
                // Opaque white where the glyph was clear, clear where it was solid.
                row[x] = qRgba(255 - a, 255 - a, 255 - a, 255 - a);
                break;
            case TBitmapFilter::AlphaToGrey: {
                // The grey level is multiplied by alpha to stay premultiplied.
                const int g = RoundByte(a / 255.0 * GreyGlyphLevel);
                row[x] = qRgba(g, g, g, a);
                break;
            }
            case TBitmapFilter::InvertToGrey: {
                const int g = RoundByte((255 - a) / 255.0 * GreyGlyphLevel);
                row[x] = qRgba(g, g, g, 255 - a);
                break;
            }
            case TBitmapFilter::TintWithColor:
                row[x] =
                    qRgba(RoundByte(cr * a / 255.0), RoundByte(cg * a / 255.0), RoundByte(cb * a / 255.0), a);
                break;
            }
        }
    }
}

const QImage& CheckedSmall(int scale) {
    // Function-local statics keep each scale's image for the life of the program.
    static QImage cache[2];
    static bool tried[2] = {false, false};
    return CachedCheck("FBCHECKEDS", scale, cache, tried);
}

const QImage& CheckedLarge(int scale) {
    static QImage cache[2];
    static bool tried[2] = {false, false};
    return CachedCheck("FBCHECKEDL", scale, cache, tried);
}
