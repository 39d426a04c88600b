#include "OverlayWindow.h"

#include <gtest/gtest.h>
#include <QImage>

namespace {

// The X server reads the mask as rows of whole bytes, leftmost pixel in the lowest bit. A width
// that is not a multiple of eight shows whether the padding and the last partial byte are right.
TEST(InputMask, OneBitPerPixelWhereAlphaIsNotZero) {
    QImage shown(11, 3, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    shown.setPixel(0, 0, 0xFF000000); // opaque black still takes input
    shown.setPixel(7, 0, 0x01010101); // barely visible counts too
    shown.setPixel(8, 1, 0x80800000);
    shown.setPixel(10, 2, 0xFFFFFFFF);
    std::vector<std::uint8_t> bits{0xAA}; // left-overs must not survive
    InputMaskBits(shown, bits);
    const std::vector<std::uint8_t> expected{0x81, 0x00, 0x00, 0x01, 0x00, 0x04};
    EXPECT_EQ(bits, expected);
}

// Wide rows go sixteen pixels a step; every alpha from 0 to 255 at every position of a step and of
// the tail must land on its own bit.
TEST(InputMask, WideRowsKeepEveryBit) {
    const int w = 16 * 3 + 5;
    QImage shown(w, 256, QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned alpha = static_cast<unsigned>((x * 37 + y) % 256);
            shown.setPixel(x, y, alpha << 24 | 0x00102030u);
        }
    std::vector<std::uint8_t> bits;
    InputMaskBits(shown, bits);
    const size_t stride = (w + 7) / 8;
    ASSERT_EQ(bits.size(), stride * 256);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < w; ++x) {
            const bool set =
                (bits[stride * static_cast<size_t>(y) + static_cast<size_t>(x / 8)] >> (x % 8)) & 1;
            ASSERT_EQ(set, qAlpha(shown.pixel(x, y)) != 0) << "pixel " << x << ", " << y;
        }
}

TEST(InputMask, PicturesWithoutAlphaTakeInputEverywhere) {
    QImage shown(9, 1, QImage::Format_RGB32);
    shown.fill(Qt::black);
    std::vector<std::uint8_t> bits;
    InputMaskBits(shown, bits);
    EXPECT_EQ(bits, (std::vector<std::uint8_t>{0xFF, 0x01}));
}

} // namespace
