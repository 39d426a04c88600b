// The round toolbar button: which pictures it loads, what it draws on them and when, and how it
// answers the pointer.
#include "ArtworkLoad.h"
#include "DzError.h"
#include "TestUtil.h"
#include "uDZ3WebBtn.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QEnterEvent>
#include <QTest>

namespace {

QImage Res(const char* name) {
    QImage image;
    ArtworkLoad(image, QString::fromLatin1(name), 1);
    return image;
}

void Enter(QWidget& w) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&w, &e);
}

void Leave(QWidget& w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&w, &e);
}

const TNotifyEvent NoClick;

} // namespace

TEST(WebBtn, SameNameDoesNotReloadOrRedraw) {
    TDZ3WebBtn b;
    b.ParamSet(NoClick, QStringLiteral("MTPEN30"));
    const qint64 shown = b.Bitmap().cacheKey();
    b.UpdateStart();
    b.setResname(QStringLiteral("MTPEN30"));
    EXPECT_FALSE(b.isUpdatePending());
    b.UpdateEnd();
    EXPECT_EQ(b.Bitmap().cacheKey(), shown);
}

TEST(WebBtn, ColourOnAPictureButtonSwitchesToTheSwatchDisc) {
    TDZ3WebBtn b;
    b.ParamSet(NoClick, QStringLiteral("MTPEN30"));
    b.ParamSet(NoClick, TAlphaColor{0xFF0051A1});
    EXPECT_EQ(b.WebBtnType(), wbColor);
    EXPECT_EQ(b.Resname(), QStringLiteral("MTDEF30"));
    EXPECT_EQ(PixelAt(b.Bitmap(), 15, 15), 0xFF0051A1u) << "the swatch is drawn";
    const QImage disc = Res("MTDEF30D");
    EXPECT_EQ(PixelAt(b.Bitmap(), 15, 2), PixelAt(disc, 15, 2)) << "the ring around it is the plain disc";
    Enter(b);
    EXPECT_EQ(PixelAt(b.Bitmap(), 15, 15), 0xFF0051A1u) << "every state shows the swatch";
}

TEST(WebBtn, RainbowShowsTheRainbowDiscAndBack) {
    TDZ3WebBtn b;
    b.ParamSet(NoClick, RainbowColor);
    EXPECT_EQ(b.Resname(), QStringLiteral("MTRBOW30"));
    EXPECT_EQ(PixelAt(b.Bitmap(), 15, 15), PixelAt(Res("MTRBOW30D"), 15, 15)) << "no visible swatch";
    b.ParamSet(NoClick, TAlphaColor{0xFF00FF00});
    EXPECT_EQ(b.Resname(), QStringLiteral("MTDEF30"));
    EXPECT_EQ(PixelAt(b.Bitmap(), 15, 15), 0xFF00FF00u);

    // Reconfigured as a picture and back to the same rainbow colour: the colour itself did not
    // change, yet the rainbow disc must come back.
    b.ParamSet(NoClick, RainbowColor);
    b.ParamSet(NoClick, QStringLiteral("MTPEN30"));
    b.ParamSet(NoClick, RainbowColor);
    EXPECT_EQ(b.Resname(), QStringLiteral("MTRBOW30"));
}

TEST(WebBtn, ThicknessLineWidthIsAThirdLimitedTo1And15) {
    // The line runs from (6, 24) to (24, 6); pixel (q, q) has its centre (2q - 29) / sqrt 2 away
    // from it. A covered pixel differs from the plain disc, a clear one is the disc.
    const QImage disc = Res("MTDEF30D");
    const struct {
        float Thickness;
        int InsideX, InsideY; // a pixel the line covers
        int Clear;            // (Clear, Clear) lies beyond the line's edge
    } cases[] = {
        {1, 14, 15, 16},  // 1 pixel wide
        {3, 14, 15, 16},  // 3 / 3 = 1
        {30, 17, 17, 19}, // 10 wide: 3.5 inside, 6.4 outside
        {60, 19, 19, 21}, // 15 wide: 6.4 inside, 9.2 outside
        {90, 19, 19, 21}, // no wider than 15
    };
    for (const auto& c : cases) {
        TDZ3WebBtn b;
        b.ParamSet(NoClick, c.Thickness);
        SCOPED_TRACE(c.Thickness);
        EXPECT_EQ(b.WebBtnType(), wbThickness);
        EXPECT_NE(PixelAt(b.Bitmap(), c.InsideX, c.InsideY), PixelAt(disc, c.InsideX, c.InsideY));
        EXPECT_EQ(PixelAt(b.Bitmap(), c.Clear, c.Clear), PixelAt(disc, c.Clear, c.Clear));
    }
    TDZ3WebBtn thin, wide;
    thin.ParamSet(NoClick, 30.f);
    wide.ParamSet(NoClick, 60.f);
    EXPECT_EQ(PixelAt(thin.Bitmap(), 19, 19), PixelAt(disc, 19, 19)) << "30 is narrower than 60";
    EXPECT_EQ(PixelAt(wide.Bitmap(), 19, 19), 0xFFFFFFFFu);
}

TEST(WebBtn, DashSampleShowsGaps) {
    // Along the diagonal, a solid line covers every pixel, a dotted one leaves some as the disc.
    auto covered = [](TStrokeDash d) {
        TDZ3WebBtn b;
        b.ParamSet(NoClick, d);
        int n = 0;
        for (int q = 8; q <= 21; ++q)
            n += qRed(PixelAt(b.Bitmap(), q, 29 - q)) > 200 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(covered(TStrokeDash::Solid), 14);
    EXPECT_LT(covered(TStrokeDash::Dot), 12);
    EXPECT_LT(covered(TStrokeDash::Dash), 14);
}

TEST(WebBtn, UpdateBracketDrawsOnceForABatch) {
    TDZ3WebBtn b;
    b.ParamSet(NoClick, 3.f);
    const qint64 shown = b.Bitmap().cacheKey();
    b.UpdateStart();
    b.UpdateEnd();
    EXPECT_EQ(b.Bitmap().cacheKey(), shown) << "nothing changed, nothing drawn";

    b.UpdateStart();
    b.setThickness(45);
    b.setThickness(60);
    EXPECT_EQ(b.Bitmap().cacheKey(), shown) << "changes wait for UpdateEnd";
    b.UpdateEnd();
    EXPECT_NE(b.Bitmap().cacheKey(), shown);
    EXPECT_EQ(PixelAt(b.Bitmap(), 19, 19), 0xFFFFFFFFu);
}

TEST(WebBtn, PointerStatesAndTheClickBeforeTheRedraw) {
    TDZ3WebBtn b;
    QWidget* clickedBy = nullptr;
    b.ParamSet(
        [&](QWidget* sender) {
            clickedBy = sender;
            // A handler may give its own button a new picture; the redraw shows it hovered.
            b.UpdateStart();
            b.setResname(QStringLiteral("MTNEXT30"));
        },
        QStringLiteral("MTPREF30"));
    EXPECT_EQ(b.Bitmap(), Res("MTPREF30D"));
    Enter(b);
    EXPECT_EQ(b.BtnMode(), 2);
    EXPECT_EQ(b.Bitmap(), Res("MTPREF30H"));
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(b.BtnMode(), 1);
    EXPECT_EQ(b.Bitmap(), Res("MTPREF30C"));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(clickedBy, &b);
    EXPECT_EQ(b.BtnMode(), 2);
    EXPECT_EQ(b.Bitmap(), Res("MTNEXT30H"));
    Leave(b);
    EXPECT_EQ(b.BtnMode(), 0);
    EXPECT_EQ(b.Bitmap(), Res("MTNEXT30D"));
}

TEST(WebBtn, ReleaseWithoutHandlerOnlyRedrawsHovered) {
    TDZ3WebBtn b;
    b.ParamSet(NoClick, QStringLiteral("MTUNDO30"));
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(15, 15));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(b.Bitmap(), Res("MTUNDO30H"));
}

TEST(WebBtn, HandlerMayDropItselfOrDeleteTheButton) {
    auto* b = new TDZ3WebBtn;
    int calls = 0;
    b->ParamSet(
        [&](QWidget*) {
            ++calls;
            b->ParamDelete(); // replaces the very handler that is running
        },
        QStringLiteral("MTUNDO30"));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(b->hasClickHandler());

    b->ParamSet([&](QWidget* sender) { delete sender; }, QStringLiteral("MTUNDO30"));
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(15, 15));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(15, 15)); // must not touch the deleted button
}

TEST(WebBtn, ParamDeleteHidesAndAParamSetBringsItBack) {
    QWidget bar;
    auto* b = new TDZ3WebBtn(&bar);
    int calls = 0;
    b->ParamCmd([&](QWidget*) { ++calls; }, 7, QStringLiteral("MTMENU30"));
    EXPECT_EQ(b->Tag, 7);
    bar.show();
    EXPECT_TRUE(b->isVisible());
    b->ParamDelete();
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(b->hasClickHandler());
    EXPECT_EQ(b->Resname(), QStringLiteral("MTDEF30"));
    b->ParamSet(
        TPointF{60, 0}, [&](QWidget*) { ++calls; }, QStringLiteral("MTMENU30"));
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->pos(), QPoint(60, 0));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(calls, 1);
}

TEST(WebBtn, MissingPictureLeavesTheButtonAsItWas) {
    TDZ3WebBtn b;
    b.ParamSet(NoClick, QStringLiteral("MTPEN30"));
    const QImage before = b.Bitmap();
    b.UpdateStart();
    EXPECT_THROW(b.setResname(QStringLiteral("MTNOSUCH30")), EDzError);
    EXPECT_EQ(b.Resname(), QStringLiteral("MTPEN30"));
    EXPECT_FALSE(b.isUpdatePending());
    // Asking again still tries (and fails) rather than pretending the name is loaded.
    EXPECT_THROW(b.setResname(QStringLiteral("MTNOSUCH30")), EDzError);
    Enter(b);
    EXPECT_EQ(b.Bitmap(), Res("MTPEN30H"));
}
