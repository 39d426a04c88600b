#include "uDZCursor.h"

#include <gtest/gtest.h>
#include <QCursor>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <string>
#include <vector>

namespace {

// The picture a cursor shows, in one format so cursors built different ways compare equal.
QImage Shown(const QCursor& cursor) {
    return cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
QImage Shown(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The pixels the ink colour goes into, as (x, y).
std::vector<std::pair<int, int>> InkPixels() {
    const int rows[][3] = {{6, 4, 5},  {7, 2, 5},  {8, 2, 6},  {9, 3, 6}, {10, 3, 7},
                           {11, 4, 7}, {12, 4, 8}, {13, 5, 7}, {14, 5, 5}};
    std::vector<std::pair<int, int>> pixels;
    for (const auto& r : rows)
        for (int x = r[1]; x <= r[2]; ++x)
            pixels.emplace_back(x, r[0]);
    return pixels;
}

const char* const FixedNames[] = {"CRARROW",  "CRPEN",   "CRMARKER", "CRRBPEN", "CRRBMARKER",
                                  "CRERASER", "CRLASSO", "CRHAND0",  "CRHAND1", "CRALL",
                                  "CRNWSE",   "CRNESW",  "CREW",     "CRNS",    "BTNWSE",
                                  "BTNESW",   "BTEW",    "BTNS",     "CRROTATE"};

TEST(CursorPictures, AllNineteenAreCompiledInAt32By32) {
    for (const char* name : FixedNames) {
        SCOPED_TRACE(name);
        const QImage image = CursorImage(name);
        ASSERT_EQ(image.size(), QSize(32, 32));
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                opaque += qAlpha(image.pixel(x, y)) == 255;
        EXPECT_GT(opaque, 40) << "a picture, not an empty square";
    }
}

TEST(RingCursor, AlphaRowThroughTheCentreReadsAsDesigned) {
    const int row17[32] = {7, 22,  37,  52,  67,  82,  97, 112, 187, 255, 255, 128, 0, 0, 0, 0,
                           0, 128, 255, 255, 187, 112, 97, 82,  67,  52,  37,  22,  7, 0, 0, 0};
    const auto& alpha = RingAlphaTable();
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(alpha[static_cast<size_t>(17 * 32 + x)], row17[x]) << "column " << x;
}

TEST(RingCursor, KeepsTheColourWholeUnderEveryAlpha) {
    const QImage ring = MakeRingCursor(0xFF123456);
    ASSERT_EQ(ring.format(), QImage::Format_ARGB32);
    EXPECT_EQ(ring.pixel(5, 17), 0x52123456u); // alpha 82, colour not premultiplied
    EXPECT_EQ(ring.pixel(9, 17), 0xFF123456u);
    EXPECT_EQ(qAlpha(ring.pixel(14, 17)), 0); // the hole
}

struct KindCase {
    const char* name;
    TDzType kind;
    std::uint32_t value;
    const char* cursor;
    QPoint hotSpot;
};

const KindCase KindCases[] = {
    {"RainbowPen", DzRbPen, 0xFF000000, "CRRBPEN", {0, 0}},
    {"PenWithRainbowColour", DzPen, RainbowColor, "CRRBPEN", {0, 0}},
    {"LineWithRainbowColour", DzLinePen, RainbowColor, "CRRBPEN", {0, 0}},
    {"MarkerWithRainbowColour", DzMarker, RainbowColor, "CRRBMARKER", {0, 0}},
    {"RainbowMarker", DzRbMarker, 0xFFFF0000, "CRRBMARKER", {0, 0}},
    {"SecondArcPhasePen", DzArc1Pen, 0xFFFF0000, "CRARROW", {0, 0}},
    {"SecondArcPhaseMarker", DzArc1Marker, 0xFFFF0000, "CRARROW", {0, 0}},
    {"RectangleSelection", DzSelectRect, 0, "CRARROW", {0, 0}},
    {"PointerWithoutRing", DzPointer, 0xFFFF0000, "CRARROW", {0, 0}},
    {"HandUp", DzViewMove, 0, "CRHAND0", {15, 1}},
    {"HandDown", DzViewMove, 1, "CRHAND1", {15, 1}},
    {"Eraser", DzEraser, 0xFFFF0000, "CRERASER", {9, 0}},
    {"Lasso", DzSelectLasso, 0, "CRLASSO", {1, 1}},
    {"Move", DzEditMove, 0, "CRALL", {11, 11}},
    {"TopRightCorner", DzEditTR, 0, "CRNESW", {11, 11}},
    {"BottomRightCorner", DzEditBR, 0, "CRNWSE", {11, 11}},
    {"LeftEdge", DzEditLeft, 0, "CREW", {11, 11}},
    {"BottomEdge", DzEditBottom, 0, "CRNS", {11, 11}},
    {"ZoneBottomLeft", DzEditZBL, 0, "BTNESW", {11, 11}},
    {"ZoneRight", DzEditZRight, 0, "BTEW", {11, 12}},
    {"ZoneTop", DzEditZTop, 0, "BTNS", {11, 11}},
    {"Rotate", DzEditRotate, 0, "CRROTATE", {17, 14}},
};

class CursorChoice : public testing::TestWithParam<KindCase> {};

TEST_P(CursorChoice, ShowsTheFixedCursorOfTheKind) {
    const KindCase& c = GetParam();
    SelectCursor(c.kind, c.value);
    EXPECT_EQ(Shown(CurrentCursor()), Shown(CursorImage(c.cursor)));
    EXPECT_EQ(CurrentCursor().hotSpot(), c.hotSpot);
}

INSTANTIATE_TEST_SUITE_P(Table, CursorChoice, testing::ValuesIn(KindCases),
                         [](const testing::TestParamInfo<KindCase>& info) {
                             return std::string(info.param.name);
                         });

// The pen picture with exactly the ink pixels painted, everything else as drawn.
void ExpectTinted(const QImage& shown, const char* base, TAlphaColor color) {
    QImage expected = CursorImage(base).convertToFormat(QImage::Format_ARGB32);
    for (const auto& [x, y] : InkPixels())
        expected.setPixel(x, y, 0xFF000000u | (color & 0xFFFFFFu));
    EXPECT_EQ(shown, Shown(expected));
    for (const auto& [x, y] : InkPixels())
        EXPECT_EQ(shown.pixel(x, y), 0xFF000000u | (color & 0xFFFFFFu));
}

TEST(TintedCursor, PenShowsTheInkAndFollowsAColourChange) {
    SelectCursor(DzPen, 0xFFFF2D11);
    ExpectTinted(Shown(CurrentCursor()), "CRPEN", 0xFFFF2D11);
    EXPECT_EQ(CurrentCursor().hotSpot(), QPoint(0, 0));
    SelectCursor(DzPen, 0xFF0051A1);
    ExpectTinted(Shown(CurrentCursor()), "CRPEN", 0xFF0051A1);
}

TEST(TintedCursor, MarkerAndShapeKindsAreTintedToo) {
    SelectCursor(DzOvalMarker, 0x80FFFF00); // the ink's alpha plays no part
    ExpectTinted(Shown(CurrentCursor()), "CRMARKER", 0xFFFFFF00);
    SelectCursor(DzArc0Pen, 0xFF00FF00);
    ExpectTinted(Shown(CurrentCursor()), "CRPEN", 0xFF00FF00);
}

TEST(TintedCursor, SomethingThatIsNotACursorPictureStaysUntinted) {
    const QImage odd(16, 16, QImage::Format_ARGB32);
    EXPECT_EQ(TintCursor(odd, 0xFFFF0000), odd);
}

TEST(PointerCursor, SecondPointerShowsTheRingInTheComplementaryColour) {
    SelectCursor(DzPointer1, 0xFFFF0000);
    const QImage shown = CurrentCursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(CurrentCursor().hotSpot(), QPoint(15, 15));
    EXPECT_EQ(shown.pixel(9, 17), 0xFF00FFFFu);
    EXPECT_EQ(Shown(CurrentCursor()), Shown(MakeRingCursor(0xFF00FFFF)));
    SelectCursor(DzPointer0, 0xFFFF0000);
    EXPECT_EQ(Shown(CurrentCursor()), Shown(MakeRingCursor(0xFFFF0000)));
}

TEST(AttachCursor, SurfaceFollowsSelectCursorAndTheRestShowsTheArrow) {
    QWidget form;
    auto* surface = new QWidget(&form);
    auto* label = new QLabel(QStringLiteral("caption"), &form);
    auto* button = new QPushButton(QStringLiteral("link"), &form);
    button->setCursor(Qt::PointingHandCursor);
    AttachCursor(&form, surface);
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(label->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor); // a cursor of its own stays

    SelectCursor(DzEraser, 0);
    EXPECT_EQ(Shown(surface->cursor()), Shown(CursorImage("CRERASER")));
    EXPECT_EQ(surface->cursor().hotSpot(), QPoint(9, 0));
    SelectCursor(DzPen, 0xFF0000FF);
    ExpectTinted(Shown(surface->cursor()), "CRPEN", 0xFF0000FF);
    EXPECT_EQ(label->cursor().shape(), Qt::ArrowCursor);
    AttachCursor(nullptr, nullptr); // detach: later choices touch no deleted widget
}

} // namespace
