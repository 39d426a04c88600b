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

TEST(InputMask, PicturesWithoutAlphaTakeInputEverywhere) {
    QImage shown(9, 1, QImage::Format_RGB32);
    shown.fill(Qt::black);
    std::vector<std::uint8_t> bits;
    InputMaskBits(shown, bits);
    EXPECT_EQ(bits, (std::vector<std::uint8_t>{0xFF, 0x01}));
}

} // namespace
