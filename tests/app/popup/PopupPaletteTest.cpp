// The six palettes on the real overlay window: panel sizes and tile places, the current choice,
// disabled tiles, the pen each tile gives, and closing.
#include "PopupFixture.h"
#include "uDZ3WebBtn.h"
#include "uFlatBtnMng.h"

#include <functional>
#include <QDir>
#include <QImage>

namespace {

using TInit = void (TFrmMain::*)();

std::vector<std::int64_t> Tags(std::initializer_list<int> AValues) {
    return {AValues.begin(), AValues.end()};
}

constexpr TAlphaColor Red = 0xFFFF2D11;
constexpr TAlphaColor Teal = 0xFF00A976;
constexpr TAlphaColor Laser = 0xFFFF2D11; // the default pointer colour
// Stocked pen 0 of the click tests: every field differs from the pens the cases start with.
constexpr TStockPen Stock0{DzSArPen, 0xFF445566, 7, TStrokeDash::Dash};

// Colours read back from a premultiplied picture may be one off in a channel.
bool Near(QRgb a, TAlphaColor b) {
    // All four bytes are compared, alpha included, each within 1. For example, 0xFF202020 and
    // 0xFF212020 are near, while 0xFF202020 and 0xFF222020 are not.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
    return true;
}

} // namespace

TEST_F(PopupTest, PanelSizeTilesAndPlaces) {
    const std::array<bool, 9> all{true, true, true, true, true, true, true, true, true};
    // Only families 0 and 8 are shown: the plain pen and the pointer, each as pen and as marker,
    // which makes the 4 tiles of the last case.
    const std::array<bool, 9> minimum{true, false, false, false, false, false, false, false, true};
    const struct {
        const char* Name;
        TInit Init;
        std::array<bool, 9> ShowKind;
        QSize Panel;
        int Tiles;
        std::vector<std::int64_t> Tags; // what the tiles stand for, in grid order; empty: not checked
    } cases[] = {
        {"Color", &TFrmMain::ColorPopupInit, all, {670, 110}, 9, {}},
        {"Width", &TFrmMain::WidthPopupInit, all, {600, 110}, 8, {}},
        {"Dash", &TFrmMain::DashPopupInit, all, {390, 110}, 5, Tags({0, 1, 2, 3, 4})},
        {"Stock", &TFrmMain::StockPopupInit, all, {740, 110}, 10, Tags({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {"Menu",
         &TFrmMain::MenuPopupInit,
         all,
         {670, 180},
         18,
         Tags({fcUNDO, fcREDO, fcSel0, fcSel1, fcErAll, fcZoom0, fcZoom1, fcMove, fcCenter, fcOpen, fcSave,
               fcPICT, fcWBrd, fcPoint0, fcPoint1, fcAbout, fcSetup, fcClose})},
        {"KindAllFamilies",
         &TFrmMain::KindPopupInit,
         all,
         {670, 180},
         18,
         Tags({DzPen, DzSArPen, DzBArPen, DzLinePen, DzRectPen, DzOvalPen, DzBrushPen, DzOrderPen, DzPointer0,
               DzMarker, DzSArMarker, DzBArMarker, DzLineMarker, DzRectMarker, DzOvalMarker, DzBrushMarker,
               DzOrderMarker, DzPointer1})},
        {"KindDefaultFamilies",
         &TFrmMain::KindPopupInit,
         DefaultSetupValues.ShowKind,
         {600, 180},
         16,
         Tags({DzPen, DzSArPen, DzBArPen, DzLinePen, DzRectPen, DzOvalPen, DzBrushPen, DzPointer0, DzMarker,
               DzSArMarker, DzBArMarker, DzLineMarker, DzRectMarker, DzOvalMarker, DzBrushMarker,
               DzPointer1})},
        {"KindPenAndPointerOnly",
         &TFrmMain::KindPopupInit,
         minimum,
         {180, 180},
         4,
         Tags({DzPen, DzPointer0, DzMarker, DzPointer1})},
    };
    const TRect& m = MonitorRects.at(0);
    // Right and Bottom are used as exclusive edges here; the palette window is expected to cover
    // the whole first monitor.
    const QRect monitor(m.Left, m.Top, m.Right - m.Left, m.Bottom - m.Top);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetupValues.ShowKind = c.ShowKind;
        // The menu uses every tile: whatever a palette leaves out has to be hidden again.
        Open(&TFrmMain::MenuPopupInit);
        Open(c.Init);
        EXPECT_EQ(Popup().geometry(), monitor);
        EXPECT_EQ(Popup().RectShadow->geometry(), Popup().rect());
        EXPECT_EQ(Popup().RectPopup->size(), c.Panel);
        // The panel is centred in the window, and the shadow fills the rest of the window around
        // it.
        EXPECT_EQ(Popup().RectPopup->geometry().center(), Popup().rect().center());

        // Each panel has 20 px margins and 70 px cells. For example, 670 gives (670-40)/70 = 9
        // columns, and 18 tiles fill 2 rows, so the height is 40 + 2*70 = 180; 180 gives 2 columns
        // for 4 tiles.
        const int cols = (c.Panel.width() - 40) / 70;
        std::vector<int> expected;
        std::vector<std::int64_t> tags;
        for (int i = 0; i < c.Tiles; ++i) {
            expected.push_back(i);
            tags.push_back(Tile(i)->Tag);
            // Each 60x60 tile sits 5 px inside its cell. For example, tile 10 of 9 columns is
            // column 1, row 1: (95,95).
            const QPoint cell(20 + (i % cols) * 70 + 5, 20 + (i / cols) * 70 + 5);
            EXPECT_EQ(QRect(Tile(i)->mapTo(Popup().RectPopup, QPoint()), Tile(i)->size()),
                      QRect(cell, QSize(60, 60)))
                << "tile " << i;
            // The menu's Image tile waits for a picture; every other tile a palette uses is open.
            const bool image = c.Init == &TFrmMain::MenuPopupInit && i == 11;
            EXPECT_EQ(Tile(i)->isEnabled(), !image) << "tile " << i;
        }
        // Exactly tiles 0 to Tiles-1 are visible, in order, with none beyond them.
        EXPECT_EQ(Visible(), expected);
        if (!c.Tags.empty()) {
            EXPECT_EQ(tags, c.Tags);
        }
    }
}

TEST_F(PopupTest, CurrentChoiceIsPressed) {
    // PenColors[2] is expected on tile 2, so the colour cases can name the pressed tile by index.
    const TAlphaColor blue = DefaultSetupValues.PenColors[2];
    const TStockPen stock4 = DefaultSetupValues.StockPens[4];
    const struct {
        const char* Name;
        TInit Init;
        TStockPen Pen;
        std::vector<int> Pressed;
    } cases[] = {
        {"ColorOfPen", &TFrmMain::ColorPopupInit, {DzPen, blue, 3, TStrokeDash::Solid}, {2}},
        // A rainbow kind is the rainbow swatch, whatever colour the pen carries.
        {"ColorOfRainbowKind", &TFrmMain::ColorPopupInit, {DzRbMarker, blue, 25, TStrokeDash::Solid}, {8}},
        {"ColorNotOffered", &TFrmMain::ColorPopupInit, {DzPen, 0xFF010203, 3, TStrokeDash::Solid}, {}},
        {"Width", &TFrmMain::WidthPopupInit, {DzPen, blue, 10, TStrokeDash::Solid}, {3}},
        {"WidthNotOffered", &TFrmMain::WidthPopupInit, {DzPen, blue, 7, TStrokeDash::Solid}, {}},
        {"Dash", &TFrmMain::DashPopupInit, {DzPen, blue, 3, TStrokeDash::DashDot}, {3}},
        // Default families leave out family 7: the markers row starts at tile 8.
        {"KindMarker", &TFrmMain::KindPopupInit, {DzLineMarker, blue, 25, TStrokeDash::Solid}, {11}},
        {"KindSecondPointer", &TFrmMain::KindPopupInit, {DzPointer1, blue, 0, TStrokeDash::Solid}, {15}},
        {"KindEraser", &TFrmMain::KindPopupInit, {DzEraser, 0xFFFF0000, 20, TStrokeDash::Solid}, {}},
        {"StockSamePen", &TFrmMain::StockPopupInit, stock4, {4}},
        {"StockOtherWidth",
         &TFrmMain::StockPopupInit,
         {stock4.DzType, stock4.DzColor, stock4.DzWidth + 1, stock4.DzDash},
         {}},
        {"Menu", &TFrmMain::MenuPopupInit, stock4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The pen is set before opening because the palette's init marks the tile that matches the
        // current pen.
        PenSet(c.Pen);
        Open(c.Init);
        EXPECT_EQ(Pressed(), c.Pressed);
    }
}

TEST_F(PopupTest, ReopeningRedrawsOnlyThePressedState) {
    PenSet({DzPen, Red, 3, TStrokeDash::Solid});
    Open(&TFrmMain::WidthPopupInit);
    std::vector<qint64> pictures;
    for (int i : Visible())
        pictures.push_back(Tile(i)->bgBitmap().cacheKey());
    // Width 3 is expected on tile 1.
    EXPECT_EQ(Pressed(), std::vector<int>{1});

    // Clicking a tile closes the palette and sets the width, so the reopen is needed to read the
    // new pressed state.
    ClickTile(4);
    Open(&TFrmMain::WidthPopupInit);
    std::vector<qint64> again;
    for (int i : Visible())
        again.push_back(Tile(i)->bgBitmap().cacheKey());
    EXPECT_EQ(again, pictures);
    EXPECT_EQ(Pressed(), std::vector<int>{4});
}

TEST_F(PopupTest, TileGivesPen) {
    struct TCase {
        const char* Name;
        TStockPen Start;
        TInit Init;
        int Tile;
        TStockPen Expected;
        // An optional change to SetupValues, run after the per-case reset so it is not
        // overwritten.
        std::function<void()> Setup = {};
    };
    const TAlphaColor c1 = DefaultSetupValues.PenColors[1];
    const TAlphaColor c2 = DefaultSetupValues.PenColors[2];
    const TStockPen rbPen{DzRbPen, RainbowColor, 5, TStrokeDash::Solid};
    const TStockPen rbMarker{DzRbMarker, RainbowColor, 25, TStrokeDash::Solid};
    const TStockPen eraser{DzEraser, 0xFFFF0000, 20, TStrokeDash::Solid};
    const TStockPen pointer0{DzPointer0, Laser, 0, TStrokeDash::Solid};
    const TStockPen pointer1{DzPointer1, Laser, 0, TStrokeDash::Solid};
    const TInit kind = &TFrmMain::KindPopupInit;
    const TInit color = &TFrmMain::ColorPopupInit;
    const TInit width = &TFrmMain::WidthPopupInit;
    const TInit dash = &TFrmMain::DashPopupInit;
    using D = TStrokeDash;
    // Kind tiles with every family shown: tile j is the pen of family j, tile 9 + j its marker.
    const TCase cases[] = {
        {"RainbowPenToMarker", rbPen, kind, 9, {DzRbMarker, Stock0.DzColor, 25, D::Solid}},
        {"RainbowPenToPen", rbPen, kind, 0, {DzRbPen, Stock0.DzColor, 5, D::Solid}},
        {"RainbowMarkerToPen", rbMarker, kind, 0, {DzRbPen, Stock0.DzColor, 3, D::Solid}},
        {"PenToMarkerTakesMarkerWidth", {DzPen, Red, 3, D::Dot}, kind, 10, {DzSArMarker, Red, 25, D::Dot}},
        {"MarkerToPenTakesPenWidth", {DzMarker, Red, 25, D::Dash}, kind, 3, {DzLinePen, Red, 3, D::Dash}},
        {"LinePenToRectPenKeepsWidth",
         {DzLinePen, Red, 12, D::Solid},
         kind,
         4,
         {DzRectPen, Red, 12, D::Solid}},
        {"MoveToPenKeepsEraserLook",
         {DzViewMove, 0xFFFF0000, 20, D::Solid},
         kind,
         0,
         {DzPen, 0xFFFF0000, 20, D::Solid}},
        {"PenToPointerKeepsWidth", {DzPen, Red, 3, D::Solid}, kind, 8, {DzPointer0, Red, 3, D::Solid}},
        // A pointer has width 0; becoming a drawing kind gives the family's default width.
        {"PointerToPenTakesPenWidth", pointer0, kind, 0, {DzPen, Laser, 3, D::Solid}},
        {"PointerToMarkerTakesMarkerWidth", pointer0, kind, 9, {DzMarker, Laser, 25, D::Solid}},

        {"MarkerPicksRainbow",
         {DzMarker, Red, 25, D::Dash},
         color,
         8,
         {DzRbMarker, RainbowColor, 25, D::Solid}},
        {"PenPicksRainbow", {DzSArPen, Red, 5, D::Dot}, color, 8, {DzRbPen, RainbowColor, 5, D::Solid}},
        {"RainbowMarkerPicksColour", rbMarker, color, 1, {DzMarker, c1, 25, D::Solid}},
        {"RainbowPenPicksColour", rbPen, color, 1, {DzPen, c1, 5, D::Solid}},
        {"EraserPicksColour", eraser, color, 2, {Stock0.DzType, c2, Stock0.DzWidth, Stock0.DzDash}},
        {"LassoPicksColour",
         {DzSelectLasso, Red, 5, D::Solid},
         color,
         2,
         {Stock0.DzType, c2, Stock0.DzWidth, Stock0.DzDash}},
        {"PointerPicksColour", pointer0, color, 2, {DzPointer0, c2, 0, D::Solid}},
        {"SecondPointerPicksColour", pointer1, color, 2, {DzPointer0, c2, 0, D::Solid}},
        {"PointerPicksRainbow", pointer0, color, 8, {DzRbPen, RainbowColor, 3, D::Solid}},

        {"PenPicksWidth", {DzPen, Red, 3, D::Dot}, width, 4, {DzPen, Red, 20, D::Dot}},
        {"PointerPicksWidth", pointer0, width, 4, {Stock0.DzType, Stock0.DzColor, 20, Stock0.DzDash}},
        {"EraserPicksWidth", eraser, width, 0, {Stock0.DzType, Stock0.DzColor, 1, Stock0.DzDash}},
        {"WidthZeroGivesThree",
         {DzPen, Red, 10, D::Solid},
         width,
         0,
         {DzPen, Red, 3, D::Solid},
         [] { SetupValues.PenWidths[0] = 0; }},

        {"MarkerPicksDash", {DzMarker, Teal, 25, D::Solid}, dash, 2, {DzMarker, Teal, 25, D::Dot}},
        {"RainbowStaysSolid", rbPen, dash, 1, rbPen},
        {"EraserPicksDash", eraser, dash, 3, {Stock0.DzType, Stock0.DzColor, Stock0.DzWidth, D::DashDot}},
        {"PointerPicksDash",
         pointer0,
         dash,
         4,
         {Stock0.DzType, Stock0.DzColor, Stock0.DzWidth, D::DashDotDot}},

        {"StockedPen", eraser, &TFrmMain::StockPopupInit, 6, Stock0,
         [] { SetupValues.StockPens[6] = Stock0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from defaults with every family shown, which makes tile j family j and
        // tile 9 + j its marker.
        SetupValues = DefaultSetupValues;
        SetupValues.ShowKind.fill(true);
        SetupValues.StockPens[0] = Stock0;
        if (c.Setup) c.Setup();
        PenSet(c.Start);
        Open(c.Init);
        ClickTile(c.Tile);
        // Every tile here closes the palette once clicked.
        EXPECT_FALSE(Popup().isVisible());
        EXPECT_EQ(Pen(), c.Expected);
        // The toolbar follows the new pen.
        EXPECT_EQ(Form->ImgItem[0]->Color(), IndicatorColor(c.Expected.DzType, c.Expected.DzColor));
    }
}

TEST_F(PopupTest, StockedPenIndexOutsideTheTableIsClamped) {
    const struct {
        std::int64_t Tag;
        size_t Index;
    } cases[] = {{42, 9}, {-3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Tag);
        PenSet({DzEraser, 0xFFFF0000, 20, TStrokeDash::Solid});
        Open(&TFrmMain::StockPopupInit);
        // The tag is changed after Open, since the init sets every tile's tag; the click then
        // reads the changed tag.
        Tile(3)->Tag = c.Tag;
        ClickTile(3);
        EXPECT_EQ(Pen(), SetupValues.StockPens[c.Index]);
    }
}

TEST_F(PopupTest, RainbowPenLeavesOnlyPenAndMarkerKindsOpen) {
    SetupValues.ShowKind.fill(true);
    const TStockPen rainbow{DzRbPen, RainbowColor, 5, TStrokeDash::Solid};
    PenSet(rainbow);
    Open(&TFrmMain::KindPopupInit);
    std::vector<int> enabled;
    for (int i : Visible())
        if (Tile(i)->isEnabled()) enabled.push_back(i);
    // With a rainbow pen, only tile 0, the plain pen, and tile 9, its marker, stay enabled.
    EXPECT_EQ(enabled, (std::vector<int>{0, 9}));

    // A disabled tile takes no click, and the click does not fall through to the shadow either.
    ClickTile(1);
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(Pen(), rainbow);

    ClickTile(9);
    EXPECT_EQ(Pen().DzType, DzRbMarker);
    // Once the pen is plain again, every kind is open.
    PenSet({DzPen, Red, 3, TStrokeDash::Solid});
    // Reopening works out the enabled state again from the new pen, so nothing stays disabled from
    // the rainbow case.
    Open(&TFrmMain::KindPopupInit);
    for (int i : Visible())
        EXPECT_TRUE(Tile(i)->isEnabled()) << "tile " << i;
}

TEST_F(PopupTest, ImageTileWaitsForAPicture) {
    Open(&TFrmMain::MenuPopupInit);
    TFlatBtn* image = Tile(11);
    ASSERT_EQ(image->Tag, fcPICT);
    EXPECT_FALSE(image->isEnabled());
    ClickTile(11);
    EXPECT_TRUE(Popup().isVisible());
    // A click on the disabled tile leaves the palette open and DzMode at 0.
    EXPECT_EQ(Form->DzMode, 0);
    // This closes the palette through the shadow handler, so the next Open starts from a closed
    // palette.
    Form->RectShadowClick(nullptr);

    // The picture the open dialog would have handed over.
    QImage picture(64, 48, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    const QString file = QDir(FHome.path()).filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(file));
    // With PictFileName set, the next init enables the Image tile.
    Form->PictFileName = file;
    Open(&TFrmMain::MenuPopupInit);
    EXPECT_TRUE(image->isEnabled());
    ClickTile(11);
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_EQ(Form->DzMode, 3);
}

TEST_F(PopupTest, ShadowClosesAndPanelKeepsThePalette) {
    const TStockPen pen{DzPen, Red, 3, TStrokeDash::Solid};
    PenSet(pen);
    Open(&TFrmMain::ColorPopupInit);
    const QPoint panel = Popup().RectPopup->pos();

    // Premultiplied colours are read back as plain ARGB32, which is why Near allows one step per
    // channel.
    const QImage shown = Popup().grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_PRED2(Near, shown.pixel(3, 3), TPopupPalette::ShadowColor);
    // Between the first two tiles.
    const QPoint gap = panel + QPoint(20 + 70, 55);
    EXPECT_PRED2(Near, shown.pixel(gap), TPopupPalette::PanelColor);

    ClickAt(gap);
    EXPECT_TRUE(Popup().isVisible());
    ClickAt(panel + QPoint(2, 2)); // on the rounded border
    EXPECT_TRUE(Popup().isVisible());
    // (3,3) lies in the shadow outside the centred panel; a click there closes the palette and
    // leaves the pen as it was.
    ClickAt(QPoint(3, 3));
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_EQ(Pen(), pen);
}
