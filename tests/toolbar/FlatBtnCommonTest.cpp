// Colour arithmetic and pixel filters of the palette tiles.
#include "TestUtil.h"
#include "uFlatBtnCommon.h"

#include <gtest/gtest.h>
#include <QImage>

TEST(FlatBtnCommon, ColourHelpers) {
    EXPECT_NEAR(Luminance(0xFFFFFFFF), 255.0, 0.01);
    EXPECT_DOUBLE_EQ(Luminance(0xFF000000), 0.0);
    // 0x00FF0000 is full red with zero alpha, so the result is the red weight 0.298912 times 255
    // alone.
    EXPECT_NEAR(Luminance(0x00FF0000), 0.298912 * 255, 1e-9) << "alpha plays no part";

    const struct {
        double In;
        int Out;
    } clamps[] = {{-3, 0}, {0.5, 0}, {1.5, 2}, {2.5, 2}, {254.5, 254}, {255.4, 255}, {300, 255}};
    for (const auto& c : clamps)
        EXPECT_EQ(ClampChannel(c.In), c.Out) << c.In;

    const struct {
        const char* Name;
        TAlphaColor In;
        TAlphaColor Shade;
        TAlphaColor Darken;
    } shades[] = {
        // 0x1BA1E2: luminance about 127, shaded 10 % darker; 24.3, 144.9, 203.4 round to 24, 145, 203.
        {"blue tile", 0xFF1BA1E2, 0xFF1891CB, 0xFF1891CB},
        // Luminance 32, at or below 51: lightened; 35.2 rounds to 35.
        {"near black", 0xFF202020, 0xFF232323, 0xFF1D1D1D},
        // Either side of luminance 51: 50 is lightened (55), 52 darkened (46.8 -> 47).
        {"just below the threshold", 0xFF323232, 0xFF373737, 0xFF2D2D2D},
        {"just above the threshold", 0xFF343434, 0xFF2F2F2F, 0xFF2F2F2F},
        {"white clamps", 0xFFFFFFFF, 0xFFE6E6E6, 0xFFE6E6E6},
        {"black stays black, alpha made opaque", 0x00000000, 0xFF000000, 0xFF000000},
    };
    // Above the luminance threshold ShadeColor and DarkenColor agree; at or below it ShadeColor
    // lightens while DarkenColor darkens, e.g. 0x202020 becomes 0x232323 and 0x1D1D1D.
    for (const auto& s : shades) {
        EXPECT_EQ(ShadeColor(s.In), s.Shade) << s.Name;
        EXPECT_EQ(DarkenColor(s.In), s.Darken) << s.Name;
    }

    const struct {
        TAlphaColor Bg;
        bool Dark, Swatch;
        TAlphaColor Out;
    } downs[] = {{RainbowColor, false, true, 0xFFFFFFFF},
                 {0xFF112233, true, true, 0xFF112233},
                 {0xFF112233, true, false, 0xFFFFFFFF},
                 {0xFFEEEEEE, false, false, 0xFF888888}};
    for (const auto& d : downs)
        EXPECT_EQ(DownColor(d.Bg, d.Dark, d.Swatch), d.Out);
}

TEST(FlatBtnCommon, FiltersUseOnlyTheAlphaOfEachPixel) {
    // One row: a clear pixel, a half-covered red one, an opaque green one (premultiplied).
    QImage src(3, 1, QImage::Format_ARGB32_Premultiplied);
    // Pixels are written as raw premultiplied values, so 0x80800000 is full red at half coverage.
    auto* row = reinterpret_cast<QRgb*>(src.scanLine(0));
    row[0] = 0x00000000;
    row[1] = 0x80800000;
    row[2] = 0xFF00FF00;
    // A ratio of 2 on the source checks that every filter carries it over to the output.
    src.setDevicePixelRatio(2);

    const struct {
        const char* Name;
        TBitmapFilter Filter;
        TAlphaColor Tint;
        QRgb Out[3];
    } cases[] = {
        {"alpha to white", TBitmapFilter::AlphaToWhite, 0, {0x00000000, 0x80808080, 0xFFFFFFFF}},
        {"invert to white", TBitmapFilter::InvertToWhite, 0, {0xFFFFFFFF, 0x7F7F7F7F, 0x00000000}},
        // 128 / 255 * 136 = 68.27 -> 68; 127 / 255 * 136 = 67.7 -> 68.
        {"alpha to grey", TBitmapFilter::AlphaToGrey, 0, {0x00000000, 0x80444444, 0xFF888888}},
        {"invert to grey", TBitmapFilter::InvertToGrey, 0, {0xFF888888, 0x7F444444, 0x00000000}},
        // 0x33 * 128 / 255 = 25.6 -> 26; 0xCC * 128 / 255 = 102.4 -> 102.
        {"tint", TBitmapFilter::TintWithColor, 0xFF33CC00, {0x00000000, 0x801A6600, 0xFF33CC00}},
    };
    for (const auto& c : cases) {
        // dst starts null, so FilterBitmap must size and format it itself.
        QImage dst;
        FilterBitmap(src, dst, c.Filter, c.Tint);
        ASSERT_EQ(dst.size(), src.size()) << c.Name;
        EXPECT_EQ(dst.devicePixelRatio(), 2) << c.Name;
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelAt(dst, x, 0), c.Out[x]) << c.Name << " pixel " << x;
    }
    // Filtering writes only to dst; the half-covered red source pixel keeps its value.
    EXPECT_EQ(PixelAt(src, 1, 0), 0x80800000u) << "the source is left alone";
}

TEST(FlatBtnCommon, CheckMarksLoadAtTheirSizes) {
    // The check-mark pictures are 60 and 90 pixels; a scale of 2 doubles the pixels and sets ratio
    // 2.
    EXPECT_EQ(CheckedSmall().size(), QSize(60, 60));
    EXPECT_EQ(CheckedLarge().size(), QSize(90, 90));
    EXPECT_EQ(CheckedSmall(2).size(), QSize(120, 120));
    EXPECT_EQ(CheckedSmall(2).devicePixelRatio(), 2);
}
