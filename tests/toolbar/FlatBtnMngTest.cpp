// The command vocabulary, the painters that make a button show a pen property or a command, their
// skip rules, and the manager that keeps the toolbar's indicators on the current pen.
#include "ColorSpace.h"
#include "SetupStore.h"
#include "TestUtil.h"
#include "uFlatBtnMng.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Empty handler for buttons whose clicks these tests never fire.
const TNotifyEvent NoClick;

// Sum of alpha over the picture, in covered pixels.
double Coverage(const QImage& image) {
    // Each pixel adds alpha / 255, so a fully opaque disc of radius r sums to about pi r squared,
    // the figure the painter tests compare against.
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(PixelAt(image, x, y)) / 255.0;
    return sum;
}

// Highest alpha anywhere in the picture: 0 means nothing is painted, 0x88 is the marker's
// see-through stroke.
int MaxAlpha(const QImage& image) {
    int a = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            a = std::max(a, qAlpha(PixelAt(image, x, y)));
    return a;
}

// Stocked pen 0 is what the colour indicator shows for tools without a colour of their own.
struct FlatBtnMngTest : ::testing::Test {
    // Copy of the global setup taken before the constructor changes it; the destructor puts it
    // back and calls Init again, so later tests see the original pens.
    TSetupValues saved = SetupValues;
    FlatBtnMngTest() {
        // Pen 0 gets colour 0xFF123456, the value the indicator tests expect for kinds without a
        // colour of their own.
        SetupValues.StockPens[0] = TStockPen{DzPen, 0xFF123456, 3, TStrokeDash::Solid};
        // Init is called after the change, so the manager starts from this pen 0.
        FlatBtnMng.Init();
    }
    ~FlatBtnMngTest() override {
        SetupValues = saved;
        FlatBtnMng.Init();
    }
};

} // namespace

TEST(TagCommand, CaptionsAndPictures) {
    const struct {
        TTagCommand Tag;
        const char* Caption;
        const char* Bg;
        const char* Picture;
    } cases[] = {
        {fcStock, "Pens", "MTPENS", "MTPENS30"},
        {fcUNDO, "Undo", "MTUNDO", "MTUNDO30"},
        {fcZoom1, "Zoom Out", "MTZOOM1", "MTZOOM130"},
        {fcMView, "Sub View", "MTSUB", "MTSUB30"},
        {fcPlay1, "", "MTTEMP", "MTTEMP30"},
        {fcClose, "Close App", "MTCLOSE", "MTCLOSE30"},
        {fcPoint1, "Pointer", "MTPOINTER1", "MTPOINTER130"},
        {fcPICT, "Image", "MTPICT", "MTPICT30"},
        {fcColor, "", "", ""},
        {fcNone, "", "", ""},
    };
    // Each row checks caption, tile picture and toolbar picture; empty strings mean none, as for
    // fcColor and fcNone, while fcPlay1 has pictures but an empty caption.
    for (const auto& c : cases) {
        const TTagCommandInfo& info = TagCommandInfo(c.Tag);
        EXPECT_STREQ(info.Caption, c.Caption) << c.Tag;
        EXPECT_STREQ(info.BgResName, c.Bg) << c.Tag;
        EXPECT_STREQ(info.Picture, c.Picture) << c.Tag;
    }
    // Pins the enum values: fcPICT is 31 and fcNone follows at 32, the end of the command loop in
    // the artwork test.
    EXPECT_EQ(fcNone, 32);
    EXPECT_EQ(fcPICT, 31);
}

TEST(TagCommand, KindPictures) {
    const struct {
        TDzType Kind;
        const char* Res;
    } cases[] = {
        {DzSArPen, "MTAR0"},        {DzLSArMarker, "MTAR0"},    {DzBArMarker, "MTAR1"},
        {DzLBArPen, "MTAR1"},       {DzOrderMarker, "MTORDER"}, {DzBrushPen, "MTBRUSH"},
        {DzMarker, "MTMARKER"},     {DzRbMarker, "MTMARKER"},   {DzLineMarker, "MTLINE"},
        {DzRectPen, "MTRECT"},      {DzOvalMarker, "MTOVAL"},   {DzPointer0, "MTPOINTER0"},
        {DzPointer1, "MTPOINTER1"}, {DzPen, "MTPEN"},           {DzRbPen, "MTPEN"},
        {DzEraser, "MTPEN"},        {DzSelectLasso, "MTPEN"},   {DzArc0Pen, "MTPEN"},
        {DzEditRotate, "MTPEN"},
    };
    // Several kinds share one picture: DzPen, DzRbPen, DzEraser, DzSelectLasso, DzArc0Pen and
    // DzEditRotate all give MTPEN.
    for (const auto& c : cases)
        EXPECT_EQ(KindResName(c.Kind), QLatin1String(c.Res)) << int(c.Kind);
}

TEST_F(FlatBtnMngTest, IndicatorColourByKind) {
    const TAlphaColor c = 0xFFFF2D11;
    const struct {
        TDzType Kind;
        TAlphaColor Shown;
    } cases[] = {
        {DzRbPen, RainbowColor},
        {DzRbMarker, RainbowColor},
        {DzPen, c},
        {DzOvalMarker, c},
        {DzPointer0, c},
        {DzPointer1, ComplementColor(c)},
        {DzEraser, 0xFF123456},
        {DzSelectRect, 0xFF123456},
        {DzViewMove, 0xFF123456},
        {DzArc1Marker, 0xFF123456}, // not a drawing kind
    };
    // Rainbow kinds show RainbowColor, drawing kinds and DzPointer0 the given colour, DzPointer1
    // its complement, and the other listed kinds pen 0's colour from the fixture.
    for (const auto& k : cases)
        EXPECT_EQ(IndicatorColor(k.Kind, c), k.Shown) << int(k.Kind);
}

TEST(FlatBtnPainters, ColourCaptions) {
    const struct {
        TAlphaColor Color;
        const char* Caption;
    } cases[] = {{0xFFFF2D11, "#FF2D11"},
                 {0xFF0051A1, "#0051A1"},
                 {0x80ABCDEF, "#ABCDEF"},
                 {0xFF000000, "#000000"},
                 {RainbowColor, "#Rainbow"}};
    // The caption is '#' plus the six hex digits of red, green and blue, dropping alpha
    // (0x80ABCDEF gives #ABCDEF); RainbowColor is captioned #Rainbow.
    for (const auto& c : cases) {
        TFlatBtn b;
        FlatBtnColorSet(&b, c.Color, false);
        EXPECT_EQ(b.Text(), QLatin1String(c.Caption));
        EXPECT_EQ(b.Color(), c.Color);
        // Tag holds the whole 32-bit colour widened to 64 bits, so colours with the top bit set,
        // like 0xFF..., stay positive.
        EXPECT_EQ(b.Tag, std::int64_t{c.Color}) << "the whole colour, never negative";
        EXPECT_EQ(b.TagFloat, TagFloatColor);
    }
}

TEST(FlatBtnPainters, WidthCaptionRoundsHalvesToEvenAndTheDotIsAtLeastRadius1) {
    const struct {
        float Width;
        const char* Caption;
        double Radius;
    } cases[] = {{2.5f, "2", 1.25}, {3.5f, "4", 1.75}, {1, "1", 1}, {0.5f, "0", 1}, {25, "25", 12.5}};
    for (const auto& c : cases) {
        TFlatBtn b;
        FlatBtnWidthSet(&b, c.Width, false);
        SCOPED_TRACE(c.Width);
        EXPECT_EQ(b.Text(), QLatin1String(c.Caption));
        EXPECT_EQ(b.bgBitmap().size(), QSize(60, 60));
        // The tolerance is 10 % of the ideal area plus 0.3 for antialiasing on the smallest dots.
        EXPECT_NEAR(Coverage(b.bgBitmap()), M_PI * c.Radius * c.Radius,
                    0.1 * M_PI * c.Radius * c.Radius + 0.3);
        // Centred on the corner point (30, 30): the four pixels around it are covered alike.
        const int a = qAlpha(PixelAt(b.bgBitmap(), 30, 30));
        EXPECT_GT(a, 150);
        // A dot centred on the corner point covers the pixels (29, 29), (29, 30), (30, 29) and
        // (30, 30) alike, so all four alphas must match.
        for (auto [x, y] : {std::pair{29, 29}, {29, 30}, {30, 29}})
            EXPECT_EQ(qAlpha(PixelAt(b.bgBitmap(), x, y)), a);
        // A width tile carries Tag 0 and the width itself in TagFloat.
        EXPECT_EQ(b.Tag, 0);
        EXPECT_EQ(b.TagFloat, c.Width);
    }
}

TEST(FlatBtnPainters, StockedPenSamples) {
    const struct {
        const char* Name;
        TStockPen Pen;
        double Coverage; // 40 long plus round caps, or the pointer's ring
        int MaxAlpha;
    } cases[] = {
        {"wide pen drawn 4 wide", {DzPen, 0xFF00FF00, 25, TStrokeDash::Solid}, 40 * 4 + M_PI * 4, 255},
        {"thin pen as it is", {DzLinePen, 0xFF00FF00, 2, TStrokeDash::Solid}, 40 * 2 + M_PI, 255},
        {"marker half see-through",
         {DzMarker, 0xFF00FF00, 25, TStrokeDash::Solid},
         (40 * 4 + M_PI * 4) * 0x88 / 255.0,
         0x88},
        {"pointer ring", {DzPointer0, 0xFF00FF00, 25, TStrokeDash::Solid}, M_PI * 20 * 4, 255},
    };
    // Expected coverage is a 40-long stroke times the drawn width plus two round half caps, e.g.
    // width 4 gives 160 + 4 pi; width 25 is drawn 4 wide, width 2 as it is, and the pointer as a
    // ring of radius 20 and width 4.
    for (const auto& c : cases) {
        TFlatBtn b;
        FlatBtnStockSet(&b, 3, c.Pen, false);
        SCOPED_TRACE(c.Name);
        // Coverage may be off by 8 %; the peak alpha by 1.
        EXPECT_NEAR(Coverage(b.bgBitmap()), c.Coverage, 0.08 * c.Coverage);
        EXPECT_NEAR(MaxAlpha(b.bgBitmap()), c.MaxAlpha, 1);
        EXPECT_EQ(b.Color(), 0xFF00FF00u);
        // Stocked pen samples carry no caption.
        EXPECT_EQ(b.Text(), QString());
    }
    TFlatBtn dotted;
    // A dotted pen of width 3 must cover under 80 % of a solid stroke of that width (120 + 2.25
    // pi), which only holds if gaps are left.
    FlatBtnStockSet(&dotted, 0, {DzPen, 0xFF00FF00, 3, TStrokeDash::Dot}, false);
    EXPECT_LT(Coverage(dotted.bgBitmap()), 0.8 * (40 * 3 + M_PI * 2.25)) << "the dash is drawn";
}

TEST(FlatBtnPainters, SameContentOnlyUpdatesDown) {
    // Each row paints content A, then A again, then B. The second paint must leave the caption
    // alone (it is overwritten with a sentinel in between) and only take the new Down state.
    const TStockPen pen{DzPen, 0xFF00FF00, 3, TStrokeDash::Solid};
    const struct {
        const char* Name;
        std::function<void(TFlatBtn*, bool)> A, B;
    } cases[] = {
        {"colour", [](TFlatBtn* b, bool d) { FlatBtnColorSet(b, 0xFF112233, d); },
         [](TFlatBtn* b, bool d) { FlatBtnColorSet(b, 0xFF112234, d); }},
        {"width", [](TFlatBtn* b, bool d) { FlatBtnWidthSet(b, 3, d); },
         [](TFlatBtn* b, bool d) { FlatBtnWidthSet(b, 3.5f, d); }},
        {"dash", [](TFlatBtn* b, bool d) { FlatBtnDashSet(b, TStrokeDash::Dot, d); },
         [](TFlatBtn* b, bool d) { FlatBtnDashSet(b, TStrokeDash::Dash, d); }},
        {"kind", [](TFlatBtn* b, bool d) { FlatBtnKindSet(b, DzRectPen, d); },
         [](TFlatBtn* b, bool d) { FlatBtnKindSet(b, DzRectMarker, d); }},
        {"stocked pen", [&](TFlatBtn* b, bool d) { FlatBtnStockSet(b, 2, pen, d); },
         [&](TFlatBtn* b, bool d) { FlatBtnStockSet(b, 3, pen, d); }},
        // The setup dialog can change the pen behind an index: that is new content too.
        {"stocked pen changed", [&](TFlatBtn* b, bool d) { FlatBtnStockSet(b, 2, pen, d); },
         [&](TFlatBtn* b, bool d) {
             // Same index 2 as A but a marker, so the content differs though the index does not.
             FlatBtnStockSet(b, 2, {DzMarker, 0xFF00FF00, 25, TStrokeDash::Solid}, d);
         }},
    };
    const QString sentinel = QStringLiteral("sentinel");
    for (const auto& c : cases) {
        TFlatBtn b;
        SCOPED_TRACE(c.Name);
        c.A(&b, false);
        EXPECT_FALSE(b.Down());
        // The sentinel replaces the caption between paints; any repaint of A would overwrite it.
        b.setText(sentinel);
        c.A(&b, true);
        EXPECT_EQ(b.Text(), sentinel) << "content already shown";
        EXPECT_TRUE(b.Down());
        // B differs from A, so the caption is painted again and Down is taken as false.
        c.B(&b, false);
        EXPECT_NE(b.Text(), sentinel) << "new content is painted";
        EXPECT_FALSE(b.Down());
    }
}

TEST_F(FlatBtnMngTest, CommandTiles) {
    const TStockPen pen{DzMarker, 0xFF00FF00, 25, TStrokeDash::Dash};
    int calls = 0;
    // Counts calls so the test can tell that the handler given to FlatBtnCmdSet is the one the
    // tile runs.
    const TNotifyEvent click = [&](QWidget*) { ++calls; };

    TFlatBtn close;
    // Down is set beforehand, so the check below shows FlatBtnCmdSet leaves the tile up when
    // passed false.
    close.setDown(true);
    FlatBtnCmdSet(&close, fcClose, pen, FlatBtnBlue, click, false);
    EXPECT_EQ(close.Color(), CloseTileColor);
    EXPECT_EQ(close.Text(), QStringLiteral("Close App"));
    EXPECT_EQ(close.bgBitmap().size(), QSize(60, 60));
    EXPECT_FALSE(close.Down());
    EXPECT_EQ(close.Tag, fcClose);
    EXPECT_EQ(close.TagFloat, TagFloatCommand);
    ASSERT_TRUE(close.OnExecute());
    close.OnExecute()(&close);
    EXPECT_EQ(calls, 1);
    // With false as the last argument the tile is not added to FlatCommands.
    EXPECT_TRUE(FlatBtnMng.FlatCommands[fcClose].empty()) << "palette tiles are not registered";

    TFlatBtn none;
    FlatBtnCmdSet(&none, fcUNDO, pen, FlatBtnBlue, click, false);
    // fcNone after fcUNDO must clear what the earlier command set: disabled, no caption, a fully
    // transparent picture.
    FlatBtnCmdSet(&none, fcNone, pen, FlatBtnBlue, click, false);
    EXPECT_FALSE(none.isEnabled());
    EXPECT_EQ(none.Text(), QString());
    EXPECT_EQ(MaxAlpha(none.bgBitmap()), 0) << "picture cleared";
    EXPECT_EQ(none.Tag, fcNone);

    TFlatBtn kind;
    // With true last, fcKind paints the pen's kind (DzMarker gives the caption Marker), keeps the
    // command Tag and is added to FlatCommands.
    FlatBtnCmdSet(&kind, fcKind, pen, FlatBtnBlue, click, true);
    EXPECT_EQ(kind.Text(), QStringLiteral("Marker"));
    EXPECT_EQ(kind.Tag, fcKind) << "painted as a kind but still a command button";
    EXPECT_EQ(kind.TagFloat, TagFloatCommand);
    ASSERT_EQ(FlatBtnMng.FlatCommands[fcKind].size(), 1u);
    // Registering the same button a second time must not add a second entry.
    FlatBtnCmdSet(&kind, fcKind, pen, FlatBtnBlue, click, true);
    EXPECT_EQ(FlatBtnMng.FlatCommands[fcKind].size(), 1u) << "registered once";
}

TEST_F(FlatBtnMngTest, ToolbarPicturesOfEveryCommandItCanShow) {
    const TStockPen pen{DzOvalPen, 0xFF00FF00, 3, TStrokeDash::Solid};
    // Each of these commands must load the Picture from its table entry into the toolbar button;
    // ASSERT_NO_THROW stops at the first whose picture cannot be loaded.
    for (TTagCommand t : {fcStock, fcErase, fcErAll, fcWBrd, fcUNDO, fcREDO, fcMenu, fcPref, fcNext, fcCenter,
                          fcPICT, fcPoint0, fcPoint1}) {
        TDZ3WebBtn b;
        ASSERT_NO_THROW(WebBtnCmdSet(&b, t, pen, NoClick)) << t;
        EXPECT_EQ(b.Resname(), QLatin1String(TagCommandInfo(t).Picture));
        EXPECT_EQ(b.WebBtnType(), wbNormal);
        EXPECT_EQ(b.Tag, t);
        EXPECT_EQ(b.TagFloat, TagFloatCommand);
        EXPECT_TRUE(b.isEnabled());
    }
    TDZ3WebBtn kind;
    WebBtnCmdSet(&kind, fcKind, pen, NoClick);
    // fcKind shows the pen kind's picture with the 30 suffix, here MTOVAL30 for the oval pen.
    EXPECT_EQ(kind.Resname(), QStringLiteral("MTOVAL30"));

    TDZ3WebBtn none;
    WebBtnCmdSet(&none, fcUNDO, pen, NoClick);
    // As with the palette tile, fcNone after a command disables the toolbar button and leaves its
    // bitmap null.
    WebBtnCmdSet(&none, fcNone, pen, NoClick);
    EXPECT_FALSE(none.isEnabled());
    EXPECT_TRUE(none.Bitmap().isNull()) << "picture cleared";
}

TEST_F(FlatBtnMngTest, IndicatorsFollowThePen) {
    // The four pen indicators of the toolbar, registered as the main window registers them, plus
    // a registered palette tile for the colour.
    const TStockPen start{DzPen, 0xFFFF0000, 3, TStrokeDash::Dash};
    TDZ3WebBtn color, width, dash, kind;
    WebBtnCmdSet(&color, fcColor, start, NoClick);
    WebBtnCmdSet(&width, fcWidth, start, NoClick);
    WebBtnCmdSet(&dash, fcDash, start, NoClick);
    WebBtnCmdSet(&kind, fcKind, start, NoClick);
    TFlatBtn tile;
    // Registered with true, so colour updates reach this tile as well as the toolbar indicators.
    FlatBtnCmdSet(&tile, fcColor, start, FlatBtnBlue, NoClick, true);

    const TAlphaColor c = 0xFF2080FF;
    const struct {
        const char* Name;
        TDzType Kind;
        TAlphaColor Shown;
        bool WidthOn, DashOn;
        const char* KindPicture;
    } cases[] = {
        {"rainbow pen", DzRbPen, RainbowColor, true, false, "MTPEN30"},
        {"rainbow marker", DzRbMarker, RainbowColor, true, false, "MTMARKER30"},
        {"eraser", DzEraser, 0xFF123456, false, false, "MTPEN30"},
        {"pointer in the complementary colour", DzPointer1, ComplementColor(c), false, false, "MTPOINTER130"},
        {"pointer", DzPointer0, c, false, false, "MTPOINTER030"},
        {"arrow marker", DzSArMarker, c, true, true, "MTAR030"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        // Each row sends kind, colour, width and dash in that order, as a pen change would; every
        // indicator and the tile must then match the row.
        FlatBtnMng.UpdateKind(k.Kind);
        FlatBtnMng.UpdateColor(k.Kind, c);
        FlatBtnMng.UpdateWidth(k.Kind, 12);
        FlatBtnMng.UpdateDash(k.Kind, TStrokeDash::Dot);
        EXPECT_EQ(color.Color(), k.Shown);
        // The colour indicator loads MTRBOW30 for rainbow kinds and MTDEF30 for all others.
        EXPECT_EQ(color.Resname(),
                  k.Shown == RainbowColor ? QStringLiteral("MTRBOW30") : QStringLiteral("MTDEF30"));
        EXPECT_EQ(tile.Color(), k.Shown);
        EXPECT_TRUE(color.isEnabled()) << "the colour indicator is never disabled";
        // Among these rows width is enabled for the pens and markers, dash only for the arrow
        // marker; the eraser and pointers disable both.
        EXPECT_EQ(width.isEnabled(), k.WidthOn);
        // Width and dash are stored even while their indicator is disabled: 12 and Dot in every
        // row.
        EXPECT_EQ(width.Thickness(), 12);
        EXPECT_EQ(dash.isEnabled(), k.DashOn);
        EXPECT_EQ(dash.Dash(), TStrokeDash::Dot);
        EXPECT_EQ(kind.Resname(), QLatin1String(k.KindPicture));
        for (const TButtonMarkers* b :
             {static_cast<TButtonMarkers*>(&width), static_cast<TButtonMarkers*>(&dash),
              static_cast<TButtonMarkers*>(&kind)})
            EXPECT_EQ(b->TagFloat, TagFloatCommand) << "clicking an indicator still runs its command";
        EXPECT_EQ(width.Tag, fcWidth);
        EXPECT_EQ(dash.Tag, fcDash);
        EXPECT_EQ(kind.Tag, fcKind);
    }
    // After the loop the colour c of the last row remains, so the tile reads #2080FF and the
    // toolbar swatch is opaque c at its centre.
    EXPECT_EQ(tile.Text(), QStringLiteral("#2080FF"));
    EXPECT_EQ(PixelAt(color.Bitmap(), 15, 15), 0xFF2080FFu) << "the swatch on the toolbar";
}

TEST_F(FlatBtnMngTest, ButtonsThatAreGoneDropOut) {
    auto tile = std::make_unique<TFlatBtn>();
    auto web = std::make_unique<TDZ3WebBtn>();
    // Both buttons are registered under fcWidth and then destroyed without being removed; the test
    // has no expectations and passes when the two updates return without using them.
    FlatBtnMng.Add(fcWidth, tile.get());
    FlatBtnMng.Add(fcWidth, web.get());
    FlatBtnMng.Add(fcNone, tile.get()); // fcNone has no list: ignored
    tile.reset();
    web.reset();
    FlatBtnMng.UpdateWidth(DzPen, 5); // must not touch the destroyed buttons
    FlatBtnMng.UpdateColor(DzPen, 0xFF000000);
}
