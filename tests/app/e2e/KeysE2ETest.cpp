// The real program under French AZERTY and German QWERTZ keyboards: the digit row picks stocked
// pens by the digits on its keys, though the French row types é, ", ' ... unshifted, and a held
// tool key is the letter on the key, wherever the layout puts it.
#include "E2EUtil.h"

#include <gtest/gtest.h>
#include <QTest>

namespace {

constexpr QRgb Crimson = 0xFFDC143C;
constexpr QRgb Red = 0xFFFF0000;  // stocked pen 0
constexpr QRgb Blue = 0xFF0000FF; // stocked pen 1, picked with the key labelled 2

const QString Ini = QStringLiteral("[StockedPen]\nType0=0\nColor0=FFFF0000\nWidth0=3\nDash0=0\n"
                                   "Type1=0\nColor1=FF0000FF\nWidth1=3\nDash1=0\n"
                                   "[Desktop]\nToolbarPosition=1\nToolbarMargin=0\nCaptureMonitor=0\n"
                                   "ModeKey=0\nRecRect=1\n");

} // namespace

TEST(KeysE2E, DigitRowPicksPensAndHeldLettersFollowTheLayout) {
    REQUIRE_X11();
    const QString bed = qEnvironmentVariable("HALVINE_BED");
    // The key labelled 2, unshifted.
    const QString two = bed == QLatin1String("kbd-fr") ? QStringLiteral("eacute") : QStringLiteral("2");
    TOverlayProcess overlay(Ini);
    ASSERT_TRUE(overlay.WaitShown()) << "the overlay window never appeared";
    XClick(TopRight::ModeCollapsed());
    ASSERT_TRUE(WaitForPixel({960, 1}, Crimson)) << "no drawing mode";

    // The drag's click makes the overlay the active window, so the key reaches it.
    XDrag({{500, 400}, {600, 400}, {700, 400}, {800, 400}});
    ASSERT_TRUE(WaitForPixel({650, 400}, Red));
    Xdo({QStringLiteral("key"), two});
    QTest::qWait(100);
    XDrag({{500, 500}, {600, 500}, {700, 500}, {800, 500}});
    EXPECT_TRUE(WaitForPixel({650, 500}, Blue))
        << "the key labelled 2 (" << two.toStdString() << ") picks the second stocked pen";

    // Z held: the pen becomes the arrow pen, whose head's wings reach back from the tip, 15 pixels
    // long at 30 degrees; a plain 3-pixel line has nothing 5 pixels off its axis.
    Xdo({QStringLiteral("keydown"), QStringLiteral("z")});
    QTest::qWait(300);
    XDrag({{500, 700}, {600, 700}, {700, 700}, {800, 700}});
    Xdo({QStringLiteral("keyup"), QStringLiteral("z")});
    ASSERT_TRUE(WaitForPixel({650, 700}, Blue));
    const QImage shot = Screenshot();
    EXPECT_TRUE(PixelNear(shot, {792, 695}, Blue, 60) && PixelNear(shot, {792, 705}, Blue, 60))
        << "held Z gives no arrow head";
}
