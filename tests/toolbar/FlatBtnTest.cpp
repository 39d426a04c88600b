// The palette tile, checked on the pixels it paints and on the clicks it reports.
#include "TestUtil.h"
#include "uFlatBtn.h"
#include "uFlatBtnCommon.h"
#include "uFlatBtnMng.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QEnterEvent>
#include <QPointingDevice>
#include <QTest>

namespace {

// Renders the tile into a transparent image of its own size, so pixel positions are tile
// coordinates.
QImage Paint(TFlatBtn& b) {
    QImage image(b.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    b.render(&image);
    return image;
}

void Enter(QWidget& w) {
    // A synthetic enter at (5, 5) puts the tile into its hover state without moving the real
    // pointer.
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&w, &e);
}

void Leave(QWidget& w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&w, &e);
}

// qGray weighting, used only to tell light from dark pixels.
int Lum(QRgb p) {
    return qGray(p);
}

// Darkest and brightest pixel of the caption corner (below the picture, left half).
std::pair<int, int> CaptionRange(const QImage& image) {
    // Scans x 6 to 39 and y 44 to 56; starting lo at 255 and hi at 0 means any scanned pixel
    // replaces both.
    int lo = 255, hi = 0;
    for (int y = 44; y < 57; ++y)
        for (int x = 6; x < 40; ++x) {
            lo = std::min(lo, Lum(PixelAt(image, x, y)));
            hi = std::max(hi, Lum(PixelAt(image, x, y)));
        }
    return {lo, hi};
}

// A point on the stroke of the check mark (it runs (17, 27) - (26.5, 36.5) - (44, 17)).
constexpr int CheckX = 26, CheckY = 36;

struct FlatBtnPaint : ::testing::Test {
    TFlatBtn b;
    // The resize comes after setFlatBtnType, which makes mtSingle 90 x 90, so the tile ends at 60
    // x 60 where the fixed pixel positions below apply.
    FlatBtnPaint() { b.setFlatBtnType(mtSingle), b.resize(60, 60); }
};

} // namespace

TEST(FlatBtn, StylesSetSizeColourAndPaintRoutine) {
    const struct {
        TFlatBtnType Type;
        int W, H;
        TAlphaColor Bg;
    } cases[] = {
        {mtSingle, 90, 90, FlatBtnBlue},       {mtDouble, 190, 90, FlatBtnBlue},
        {mtPicture, 90, 90, 0xFFFFFFFF},       {mtSmallSingle, 60, 60, FlatBtnBlue},
        {mtSmallDouble, 130, 60, FlatBtnBlue}, {mtiOS, 90, 90, FlatBtnIOSGrey},
        {mtSmalliOS, 60, 60, FlatBtnIOSGrey},  {mtSmalliOSDouble, 130, 60, FlatBtnBlue},
    };
    // setFlatBtnType sets both size and background, overriding the 60 x 60 resize before it.
    for (const auto& c : cases) {
        TFlatBtn b;
        b.resize(60, 60);
        b.setFlatBtnType(c.Type);
        EXPECT_EQ(b.size(), QSize(c.W, c.H)) << c.Type;
        EXPECT_EQ(b.Color(), c.Bg) << c.Type;
    }
    TFlatBtn fresh;
    // A new tile is the small single style at 60 x 60 with the initial foreground colour.
    EXPECT_EQ(fresh.FlatBtnType(), mtSmallSingle);
    EXPECT_EQ(fresh.size(), QSize(60, 60));
    EXPECT_EQ(fresh.fgColor(), FlatBtnInitialFg);
}

TEST_F(FlatBtnPaint, DarkSwatchShowsAWhiteCaptionAndAWhiteCheckWhenDown) {
    FlatBtnColorSet(&b, 0xFF0051A1, false);
    QImage up = Paint(b);
    EXPECT_EQ(PixelAt(up, CheckX, CheckY), 0xFF0051A1u) << "nothing but the colour and its caption";
    EXPECT_GT(CaptionRange(up).second, 200) << "white caption";
    // The darkest caption pixel equals the swatch's own luminance, so nothing darker than the
    // background is painted there.
    EXPECT_EQ(CaptionRange(up).first, Lum(0xFF0051A1));

    FlatBtnColorSet(&b, 0xFF0051A1, true);
    QImage down = Paint(b);
    EXPECT_GT(Lum(PixelAt(down, CheckX, CheckY)), 220) << "white check mark";
    // Unlike kind tiles, a swatch does not switch its caption to black when Down.
    EXPECT_GT(CaptionRange(down).second, 200) << "a swatch keeps its caption colour when Down";
}

TEST_F(FlatBtnPaint, LightSwatchShowsAGreyCheckAndABlackCaption) {
    FlatBtnColorSet(&b, 0xFFFFE97B, true);
    QImage image = Paint(b);
    const QRgb check = PixelAt(image, CheckX, CheckY);
    // Grey 0x88 at opacity 0.9 over the yellow: about 148, 146, 135.
    EXPECT_NEAR(qRed(check), 148, 6);
    EXPECT_NEAR(qGreen(check), 146, 6);
    EXPECT_NEAR(qBlue(check), 135, 6);
    // A light swatch takes a caption with pixels darker than 60.
    EXPECT_LT(CaptionRange(image).first, 60) << "black caption";
}

TEST_F(FlatBtnPaint, RainbowSwatchHasSevenStripesDarkenedOnHover) {
    FlatBtnColorSet(&b, RainbowColor, false);
    EXPECT_EQ(b.Text(), QStringLiteral("#Rainbow"));
    // Stripe m is centred on x + y = (2m + 1) / 7 * 60 and coloured RainbowColors[(m + 4) % 7].
    auto stripes = [&](bool hover) {
        const QImage image = Paint(b);
        for (int m = 0; m < 7; ++m) {
            // Pixel (t, t) has x + y = 2t, so t = (2m + 1) / 7 * 30 lands on the centre of stripe
            // m; for m = 3, t = 15 and x + y = 30.
            const int t = static_cast<int>((2 * m + 1) / 7.0 * 30); // pixel (t, t) lies in stripe m
            TAlphaColor c = RainbowColors[static_cast<std::size_t>((m + 4) % 7)];
            if (hover) c = DarkenColor(c);
            EXPECT_EQ(PixelAt(image, t, t), c) << "stripe " << m << (hover ? " hovered" : "");
        }
        return image;
    };
    stripes(false);
    Enter(b);
    stripes(true);
    Leave(b);

    // The check point has x + y = 62, inside the middle stripe m = 3, whose colour is
    // RainbowColors[(3 + 4) % 7], index 0.
    const TAlphaColor under = RainbowColors[0]; // the check point lies on the middle stripe
    EXPECT_EQ(PixelAt(Paint(b), CheckX, CheckY), under) << "no check mark while not Down";
    b.setDown(true);
    EXPECT_GT(Lum(PixelAt(Paint(b), CheckX, CheckY)), 220) << "white check mark when Down";
}

TEST_F(FlatBtnPaint, DownKindTileIsAWhiteSquareWithTheGlyphCutOutAndABlackCaption) {
    b.setColor(FlatBtnBlue);
    FlatBtnKindSet(&b, DzPen, false);
    QImage up = Paint(b);
    // Up, the kind picture leaves the corner clear, so the blue background shows there.
    EXPECT_EQ(PixelAt(up, 3, 3), FlatBtnBlue) << "corner of the picture is clear";
    EXPECT_GT(CaptionRange(up).second, 200);

    FlatBtnKindSet(&b, DzPen, true);
    QImage down = Paint(b);
    EXPECT_GT(Lum(PixelAt(down, 3, 3)), 220) << "white square";
    // Somewhere the glyph cuts through the square and the blue shows.
    bool cut = false;
    for (int y = 10; y < 38 && !cut; ++y)
        for (int x = 16; x < 44 && !cut; ++x)
            cut = PixelAt(down, x, y) == FlatBtnBlue;
    EXPECT_TRUE(cut);
    EXPECT_LT(CaptionRange(down).first, 60) << "black caption";
}

TEST_F(FlatBtnPaint, HoverShadesByLuminance) {
    const struct {
        TAlphaColor Bg;
        TAlphaColor Hovered;
    } cases[] = {{0xFF202020, 0xFF232323}, {0xFF1BA1E2, 0xFF1891CB}, {0x801BA1E2, 0xFF1891CB}};
    for (const auto& c : cases) {
        b.setColor(c.Bg);
        EXPECT_EQ(PixelAt(Paint(b), 2, 2), c.Bg | 0xFF000000u) << "painted opaque";
        Enter(b);
        EXPECT_EQ(PixelAt(Paint(b), 2, 2), c.Hovered) << std::hex << c.Bg;
        Leave(b);
    }
}

TEST_F(FlatBtnPaint, DisabledTileIsDimmedByAtenthOfBlack) {
    b.setColor(0xFFFFFFFF);
    b.setEnabled(false);
    const QRgb p = PixelAt(Paint(b), 2, 2);
    // White dimmed by a tenth of black is 255 * 0.9 = 229.5 in each channel.
    EXPECT_NEAR(qRed(p), 229.5, 1.0);
    EXPECT_EQ(qRed(p), qBlue(p));
}

TEST_F(FlatBtnPaint, PressedTileMovesItsPicture) {
    b.setColor(FlatBtnBlue);
    FlatBtnColorSet(&b, 0xFF0051A1, true);
    const QImage still = Paint(b);
    // While pressed the picture is drawn 2 pixels right and 2 down, so the check-mark pixel moves
    // with it.
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(30, 30));
    const QImage pressed = Paint(b);
    EXPECT_EQ(PixelAt(pressed, CheckX + 2, CheckY + 2), PixelAt(still, CheckX, CheckY));
}

TEST(FlatBtn, ClickNeedsPressAndReleaseOnTheTile) {
    TFlatBtn b;
    int calls = 0;
    QWidget* sender = nullptr;
    // Records the sender so the test can check the tile passes itself to the handler.
    b.setOnExecute([&](QWidget* s) { ++calls, sender = s; });

    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, &b);

    // Pressed, pointer left, released: no click.
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(30, 30));
    // Leaving while pressed clears isMDown, so the later release is not taken as a click.
    Leave(b);
    EXPECT_FALSE(b.isMDown());
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(calls, 1);

    // Qt holds the leave back while the button is down; dragging off and releasing outside
    // does not click either.
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(30, 30));
    // The move goes to x = 90, outside the 60-wide tile, with the left button still held.
    QMouseEvent drag(QEvent::MouseMove, QPointF(90, 30), QPointF(90, 30), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&b, &drag);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(90, 30));
    EXPECT_EQ(calls, 1);

    // Release without press: no click.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(calls, 1);
}

TEST(FlatBtn, TouchTapFiresOnce) {
    TFlatBtn b;
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    int calls = 0;
    b.setOnExecute([&](QWidget*) { ++calls; });
    QPointingDevice* screen = QTest::createTouchDevice();
    QTest::touchEvent(&b, screen).press(0, QPoint(30, 30));
    // A release one pixel from the press still counts as a tap.
    QTest::touchEvent(&b, screen).release(0, QPoint(31, 30));
    QApplication::processEvents();
    EXPECT_EQ(calls, 1);
    // After the tap the tile reports neither pressed nor hovered.
    EXPECT_FALSE(b.isMDown());
    EXPECT_FALSE(b.isEnter());

    QTest::touchEvent(&b, screen).press(0, QPoint(30, 30));
    // A move of 28 pixels each way before the release makes the gesture a swipe.
    QTest::touchEvent(&b, screen).move(0, QPoint(58, 58));
    QTest::touchEvent(&b, screen).release(0, QPoint(58, 58));
    QApplication::processEvents();
    EXPECT_EQ(calls, 1) << "a swipe across the tile is not a tap";
}

TEST(FlatBtn, HandlerMayRefillOrDeleteItsTile) {
    auto* b = new TFlatBtn;
    int calls = 0;
    // The handler replaces itself while running; the second click runs the new one, so calls ends
    // at 1 + 10 = 11.
    b->setOnExecute([&](QWidget*) {
        ++calls;
        b->setOnExecute([&](QWidget*) { calls += 10; }); // the palette refills its tiles
    });
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(calls, 11);
    // The last handler deletes the tile it was called for; the test passes if the click returns
    // without using the tile afterwards.
    b->setOnExecute([](QWidget* s) { delete s; });
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 30));
}

TEST(FlatBtn, MissingPictureKeepsThePreviousOne) {
    TFlatBtn b;
    b.BgBitmapResSet(QStringLiteral("MTUNDO"));
    const QImage undo = b.bgBitmap();
    ASSERT_EQ(undo.size(), QSize(60, 60));
    b.BgBitmapResSet(QStringLiteral("MTNOSUCH"));
    // A name that does not load leaves the MTUNDO picture in place.
    EXPECT_EQ(b.bgBitmap(), undo);
}

TEST(FlatBtn, IOSStyleTintsThePictureWhenHighlighted) {
    TFlatBtn b;
    b.setFlatBtnType(mtSmalliOS);
    b.BgBitmapResSet(QStringLiteral("MTRECT")); // a rectangle outline; (22, 16) lies on its top edge
    auto edge = [&] { return PixelAt(Paint(b), 22, 16); };
    // 0xC7C7CC is light (luminance 199.57): grey trunc(21.07 * 2) = 42.
    EXPECT_EQ(edge(), 0xFF2A2A2Au);
    Enter(b);
    // Hovered, the outline is tinted the initial foreground colour.
    EXPECT_EQ(edge(), FlatBtnInitialFg);
    b.setIsToggle(true);
    b.setDown(true);
    // Down and toggled, hover shows the same grey as the plain tile.
    EXPECT_EQ(edge(), 0xFF2A2A2Au) << "a toggle tile that is Down and hovered is not highlighted";
}
