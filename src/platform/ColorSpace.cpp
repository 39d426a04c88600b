/*
 * Converts a colour's RGB bytes to integer hue, saturation and lightness and back, ignoring alpha
 * on input and always returning an opaque colour. ComplementColor rotates the hue by 180 degrees
 * through both conversions. For example, red 0xFFFF0000 gives H 0, S 100, L 50 and comes back as
 * 0xFF00FFFF.
 */
#include "ColorSpace.h"

#include <cmath>

void ColorToHSL(TAlphaColor AColor, int& H, int& S, int& L) {
    const double r = ((AColor >> 16) & 0xFF) / 255.0;
    const double g = ((AColor >> 8) & 0xFF) / 255.0;
    const double b = (AColor & 0xFF) / 255.0;
    const double max = std::fmax(r, std::fmax(g, b));
    const double min = std::fmin(r, std::fmin(g, b));
    const double l = (max + min) / 2;
    const double d = max - min;
    double h = 0;
    double s = 0;
    // Greys (max equal to min) keep hue and saturation at 0.
    if (d >= 1e-6) {
        s = l <= 0.5 ? d / (max + min) : d / (2 - (max + min));
        const double rc = (max - r) / d;
        const double gc = (max - g) / d;
        const double bc = (max - b) / d;
        if (max == r)
            h = bc - gc;
        else if (max == g)
            h = rc - bc + 2;
        else
            h = gc - rc + 4;
        h *= 60;
        if (h < 0) h += 360;
    }
    // Truncation, not rounding: the complementary colours people know from this tool depend on it.
    H = static_cast<int>(h);
    S = static_cast<int>(s * 100);
    L = static_cast<int>(l * 100);
}

namespace {

double HueChannel(double m1, double m2, int x) {
    // Hue offsets outside 0..359 fall through to 0.
    if (x >= 0 && x < 60) return m1 + (m2 - m1) * x / 60;
    if (x >= 60 && x < 180) return m2;
    if (x >= 180 && x < 240) return m1 + (m2 - m1) * (240 - x) / 60;
    if (x >= 240 && x < 360) return m1;
    return 0;
}

TAlphaColor Channel(double v) {
    // The channel value is truncated, not rounded, and then masked to 8 bits.
    return static_cast<TAlphaColor>(static_cast<long long>(v * 255)) & 0xFF;
}

} // namespace

TAlphaColor HSLToColor(int H, int S, int L) {
    const double s = S / 100.0;
    const double l = L / 100.0;
    double red = l, green = l, blue = l;
    if (S != 0) {
        // m2 is the brightest channel value and m1 the darkest. For example, L 50 with S 100 gives
        // m2 = 1 and m1 = 0.
        const double m2 = l <= 0.5 ? l * (1 + s) : l * (1 - s) + s;
        const double m1 = 2 * l - m2;
        int xr = H + 120;
        if (xr >= 360) xr -= 360;
        int xb = H - 120;
        if (xb < 0) xb += 360;
        red = HueChannel(m1, m2, xr);
        green = HueChannel(m1, m2, H);
        blue = HueChannel(m1, m2, xb);
    }
    return 0xFF000000u | Channel(red) << 16 | Channel(green) << 8 | Channel(blue);
}

TAlphaColor ComplementColor(TAlphaColor AColor) {
    int h = 0, s = 0, l = 0;
    ColorToHSL(AColor, h, s, l);
    // The modulo keeps the hue in 0..359: a hue of 300 becomes 120.
    return HSLToColor((h + 180) % 360, s, l);
}
