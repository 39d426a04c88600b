#include "ColorSpace.h"

#include <gtest/gtest.h>

namespace {

struct HslCase {
    const char* name;
    TAlphaColor color;
    int h, s, l;
    TAlphaColor complement;
};

// The laser pointer's second colour comes from these truncations, so they must match to the bit.
const HslCase HslCases[] = {
    {"Red", 0xFFFF0000, 0, 100, 50, 0xFF00FFFF},    {"Blue", 0xFF0051A1, 209, 100, 31, 0xFF9E4C00},
    {"Orange", 0xFFFF2D11, 7, 100, 53, 0xFF0FE3FF}, {"Grey", 0xFF808080, 0, 0, 50, 0xFF7F7F7F},
    {"White", 0xFFFFFFFF, 0, 0, 100, 0xFFFFFFFF},   {"RainbowSentinel", 0x00000001, 240, 100, 0, 0xFF000000},
};

class ColorSpace : public testing::TestWithParam<HslCase> {};

TEST_P(ColorSpace, ConvertsAndComplementsExactly) {
    const HslCase& c = GetParam();
    int h = -1, s = -1, l = -1;
    ColorToHSL(c.color, h, s, l);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(l, c.l);
    EXPECT_EQ(ComplementColor(c.color), c.complement);
}

INSTANTIATE_TEST_SUITE_P(Table, ColorSpace, testing::ValuesIn(HslCases),
                         [](const testing::TestParamInfo<HslCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ColorSpaceRoundTrip, LosesWhatTheTruncationsLose) {
    int h = 0, s = 0, l = 0;
    ColorToHSL(0xFF0051A1, h, s, l);
    EXPECT_EQ(HSLToColor(h, s, l), 0xFF00519Eu);
}

TEST(ColorSpaceRoundTrip, IgnoresInputAlphaAndAlwaysGivesOpaque) {
    EXPECT_EQ(ComplementColor(0x40FF0000), 0xFF00FFFFu);
    EXPECT_EQ(HSLToColor(120, 100, 50) >> 24, 0xFFu);
}

} // namespace
