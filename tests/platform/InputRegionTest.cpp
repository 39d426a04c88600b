#include "OverlayWindow.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QRegion>

namespace {

// Pixels shown at random, dense or sparse, in widths that cross the sixteen-pixel steps of the
// mask and the sixty-four-pixel words its runs are read in.
QImage Scatter(int w, int h, unsigned seed, int percent) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    unsigned state = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            const bool on = static_cast<int>((state >> 8) % 100) < percent;
            // Alpha 1 is the faintest shown pixel: it must take input.
            image.setPixel(x, y, on ? qRgba(0, 0, 0, (state >> 24) % 2 ? 1 : 255) : 0);
        }
    return image;
}

TEST(InputRegion, HoldsExactlyThePixelsWithAlpha) {
    struct TCase {
        const char* Name;
        int W, H, Percent;
    };
    const TCase cases[] = {
        {"nothing", 40, 3, 0},           {"everything", 40, 3, 100},        {"one column", 1, 5, 50},
        {"below one step", 15, 4, 50},   {"one step and one", 17, 4, 50},   {"word minus one", 63, 3, 50},
        {"word plus one", 65, 3, 50},    {"two words and two", 130, 6, 30}, {"sparse and wide", 1000, 8, 2},
        {"dense and wide", 1000, 8, 97},
    };
    unsigned seed = 1;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage shown = Scatter(c.W, c.H, seed++, c.Percent);
        const QRegion region = InputMaskRegion(shown, 1);
        int wrong = 0;
        for (int y = 0; y < c.H; ++y)
            for (int x = 0; x < c.W; ++x)
                wrong += region.contains(QPoint(x, y)) != (qAlpha(shown.pixel(x, y)) != 0);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(region.isEmpty(), c.Percent == 0);
    }
}

// On a scaled display the region is in logical pixels: one takes input when any device pixel it
// covers is shown, so a one-pixel line never lets a click through between two logical pixels.
TEST(InputRegion, ScaledDisplaysCoverEveryShownDevicePixel) {
    struct TCase {
        const char* Name;
        double Ratio;
        QRect Shown;    // device pixels
        QRect Expected; // logical pixels
    };
    const TCase cases[] = {
        {"double, aligned", 2, QRect(4, 6, 4, 2), QRect(2, 3, 2, 1)},
        {"double, one odd pixel", 2, QRect(5, 7, 1, 1), QRect(2, 3, 1, 1)},
        {"double, across pixels", 2, QRect(3, 3, 2, 2), QRect(1, 1, 2, 2)},
        {"one and a half", 1.5, QRect(3, 0, 1, 1), QRect(2, 0, 1, 1)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QImage shown(16, 12, QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        for (int y = c.Shown.top(); y <= c.Shown.bottom(); ++y)
            for (int x = c.Shown.left(); x <= c.Shown.right(); ++x)
                shown.setPixel(x, y, 0xFF000000);
        EXPECT_EQ(InputMaskRegion(shown, c.Ratio), QRegion(c.Expected));
    }
}

} // namespace
