// The pop-up palettes of colours, widths, dashes, kinds, stocked pens and menu commands: what each
// one shows, which tile is the current choice, and the pen a click on a tile gives.
#include "uFrmMain.h"

#include "Monitors.h"
#include "SetupStore.h"
#include "uDZImage.h"
#include "uPopupPalette.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Column i holds the pen and marker kinds of kind family i; families are shown by ShowKind[i].
constexpr std::array<std::array<TDzType, 9>, 2> KindPopupTable{{
    {DzPen, DzSArPen, DzBArPen, DzLinePen, DzRectPen, DzOvalPen, DzBrushPen, DzOrderPen, DzPointer0},
    {DzMarker, DzSArMarker, DzBArMarker, DzLineMarker, DzRectMarker, DzOvalMarker, DzBrushMarker,
     DzOrderMarker, DzPointer1},
}};

constexpr TAlphaColor KindMarkerColor = 0xFF339933;

constexpr std::array<TTagCommand, 18> MenuPopupCommands{
    fcUNDO, fcREDO, fcSel0, fcSel1, fcErAll,  fcZoom0,  fcZoom1, fcMove,  fcCenter,
    fcOpen, fcSave, fcPICT, fcWBrd, fcPoint0, fcPoint1, fcAbout, fcSetup, fcClose,
};
constexpr size_t MenuPictTile = 11;

// A colour or a tool kind only stores the colour; the tile has to be drawn again when it changed.
void TileColorSet(TFlatBtn* ATile, TAlphaColor AColor) {
    if (ATile->Color() == AColor) return;
    ATile->setColor(AColor);
    ATile->Repaint();
}

TAlphaColor KindTileColor(TDzType AKind) {
    if (RainbowKinds.Contains(AKind)) return RainbowColor;
    if (MarkerKinds.Contains(AKind)) return KindMarkerColor;
    return FlatBtnBlue; // pens and the pointers
}

// A pointer carries no width (the pointer commands give it 0). When a pick turns it into a drawing
// kind, the new pen gets the default width of its family instead of a hairline.
float DrawWidth(TDzType AKind, float AWidth) {
    if (AWidth > 0 || !DrawKinds.Contains(AKind)) return AWidth;
    return MarkerKinds.Contains(AKind) ? TFrmMain::DefMarkerWidth : TFrmMain::DefPenWidth;
}

} // namespace

// The palette window is made on first use and belongs to the main window from then on.
static TPopupPalette& PopupOf(TFrmMain& AForm) {
    if (!AForm.Popup) {
        AForm.Popup = new TPopupPalette(&AForm);
        AForm.Popup->RectShadow->OnClick = [&AForm] { AForm.RectShadowClick(AForm.Popup->RectShadow); };
    }
    return *AForm.Popup;
}

void TFrmMain::ColorPopupInit() {
    TPopupPalette& popup = PopupOf(*this);
    const TStockPen pen = CurrentPen();
    const TAlphaColor current = RainbowKinds.Contains(pen.DzType) ? RainbowColor : pen.DzColor;
    popup.TilesUse(9);
    for (size_t i = 0; i < 9; ++i) {
        TFlatBtn* b = popup.FlatBtnCol[i];
        const TAlphaColor c = SetupValues.PenColors[i];
        FlatBtnColorSet(b, c, c == current);
        b->setOnExecute([this](QWidget* s) { ColorPopupClick(s); });
    }
    popup.PanelSizeSet(TPopupPalette::PanelSize(9, 1));
}

void TFrmMain::WidthPopupInit() {
    TPopupPalette& popup = PopupOf(*this);
    const float current = DzImage->DzWidth();
    popup.TilesUse(8);
    for (size_t i = 0; i < 8; ++i) {
        TFlatBtn* b = popup.FlatBtnCol[i];
        const float w = SetupValues.PenWidths[i];
        TileColorSet(b, FlatBtnBlue);
        FlatBtnWidthSet(b, w, w == current);
        b->setOnExecute([this](QWidget* s) { WidthPopupClick(s); });
    }
    popup.PanelSizeSet(TPopupPalette::PanelSize(8, 1));
}

void TFrmMain::DashPopupInit() {
    TPopupPalette& popup = PopupOf(*this);
    const TStrokeDash current = DzImage->DzDash();
    popup.TilesUse(5);
    for (size_t i = 0; i < 5; ++i) {
        TFlatBtn* b = popup.FlatBtnCol[i];
        const auto d = static_cast<TStrokeDash>(i);
        TileColorSet(b, FlatBtnBlue);
        FlatBtnDashSet(b, d, d == current);
        b->setOnExecute([this](QWidget* s) { DashPopupClick(s); });
    }
    popup.PanelSizeSet(TPopupPalette::PanelSize(5, 1));
}

void TFrmMain::KindPopupInit() {
    TPopupPalette& popup = PopupOf(*this);
    const TDzType current = DzImage->DzType();
    std::vector<size_t> families;
    for (size_t i = 0; i < 9; ++i)
        if (SetupValues.ShowKind[i]) families.push_back(i);
    const int n = static_cast<int>(families.size());
    popup.TilesUse(2 * n);
    // A rainbow pen can only become the other rainbow kind: only Pen and Marker stay open.
    const bool rainbow = RainbowKinds.Contains(current);
    for (int row = 0; row < 2; ++row) {
        for (int j = 0; j < n; ++j) {
            TFlatBtn* b = popup.FlatBtnCol[static_cast<size_t>(row * n + j)];
            const TDzType k = KindPopupTable[static_cast<size_t>(row)][families[static_cast<size_t>(j)]];
            TileColorSet(b, KindTileColor(k));
            FlatBtnKindSet(b, k, k == current);
            b->setOnExecute([this](QWidget* s) { KindPopupClick(s); });
            if (rainbow && !PlainKinds.Contains(k)) b->setEnabled(false);
        }
    }
    popup.PanelSizeSet(TPopupPalette::PanelSize(n, 2));
}

void TFrmMain::StockPopupInit() {
    TPopupPalette& popup = PopupOf(*this);
    const TStockPen current = CurrentPen();
    popup.TilesUse(10);
    for (size_t i = 0; i < 10; ++i) {
        TFlatBtn* b = popup.FlatBtnCol[i];
        const TStockPen& pen = SetupValues.StockPens[i];
        FlatBtnStockSet(b, static_cast<int>(i), pen, pen == current);
        b->setOnExecute([this](QWidget* s) { StockPopupClick(s); });
    }
    popup.PanelSizeSet(TPopupPalette::PanelSize(10, 1));
}

void TFrmMain::MenuPopupInit() {
    TPopupPalette& popup = PopupOf(*this);
    const TStockPen pen = CurrentPen();
    popup.TilesUse(static_cast<int>(MenuPopupCommands.size()));
    for (size_t i = 0; i < MenuPopupCommands.size(); ++i)
        FlatBtnCmdSet(
            popup.FlatBtnCol[i], MenuPopupCommands[i], pen, FlatBtnBlue,
            [this](QWidget* s) { MenuPopupClick(s); }, false);
    // There is no picture canvas to go to before a picture was opened.
    popup.FlatBtnCol[MenuPictTile]->setEnabled(!PictFileName.isEmpty());
    popup.PanelSizeSet(TPopupPalette::PanelSize(9, 2));
}

void TFrmMain::PopupShow() {
    TPopupPalette& popup = PopupOf(*this);
    const QRect monitor = MonitorWindowRect(CoveredMonitor());
    popup.ShowOn(monitor.isEmpty() ? geometry() : monitor);
}

void TFrmMain::RectShadowClick(QWidget*) {
    if (Popup) Popup->hide();
}

void TFrmMain::ColorPopupClick(QWidget* Sender) {
    RectShadowClick(Sender);
    const TButtonMarkers* m = ButtonMarkersOf(Sender);
    if (!m) return;
    TStockPen p = CurrentPen();
    if (!DrawKinds.Contains(p.DzType) && !PointerKinds.Contains(p.DzType)) {
        // Eraser, selections and the hand tool have no colour: the colour goes to stocked pen 0.
        const TStockPen& s = SetupValues.StockPens[0];
        p = {s.DzType, p.DzColor, s.DzWidth, s.DzDash};
    }
    p.DzColor = static_cast<TAlphaColor>(m->Tag);
    if (p.DzColor == RainbowColor) {
        p.DzType = MarkerKinds.Contains(p.DzType) ? DzRbMarker : DzRbPen;
        p.DzDash = TStrokeDash::Solid;
    } else if (p.DzType == DzRbPen) {
        p.DzType = DzPen;
    } else if (p.DzType == DzRbMarker) {
        p.DzType = DzMarker;
    }
    // The second pointer shows the complement of its colour; a picked colour is meant as seen.
    if (p.DzType == DzPointer1) p.DzType = DzPointer0;
    p.DzWidth = DrawWidth(p.DzType, p.DzWidth);
    PenSet(p);
    MenuUpdate();
}

void TFrmMain::WidthPopupClick(QWidget* Sender) {
    RectShadowClick(Sender);
    const TButtonMarkers* m = ButtonMarkersOf(Sender);
    if (!m) return;
    TStockPen p = CurrentPen();
    if (!DrawKinds.Contains(p.DzType)) p = SetupValues.StockPens[0];
    p.DzWidth = m->TagFloat == 0 ? DefPenWidth : m->TagFloat;
    PenSet(p);
    MenuUpdate();
}

void TFrmMain::DashPopupClick(QWidget* Sender) {
    RectShadowClick(Sender);
    const TButtonMarkers* m = ButtonMarkersOf(Sender);
    if (!m) return;
    TStockPen p = CurrentPen();
    if (!DrawKinds.Contains(p.DzType)) p = SetupValues.StockPens[0];
    p.DzDash = RainbowKinds.Contains(p.DzType)
                   ? TStrokeDash::Solid
                   : static_cast<TStrokeDash>(std::clamp<std::int64_t>(m->Tag, 0, 4));
    PenSet(p);
    MenuUpdate();
}

void TFrmMain::KindPopupClick(QWidget* Sender) {
    RectShadowClick(Sender);
    const TButtonMarkers* m = ButtonMarkersOf(Sender);
    if (!m) return;
    const TDzType k0 = DzImage->DzType();
    TStockPen p = CurrentPen();
    p.DzType = static_cast<TDzType>(m->Tag);
    if (RainbowKinds.Contains(k0) && !RainbowKinds.Contains(p.DzType)) {
        p.DzColor = SetupValues.StockPens[0].DzColor;
        if (p.DzType == DzPen) p.DzType = DzRbPen;
        if (p.DzType == DzMarker) p.DzType = DzRbMarker;
    }
    if (PenKinds.Contains(p.DzType) && MarkerKinds.Contains(k0))
        p.DzWidth = DefPenWidth;
    else if (MarkerKinds.Contains(p.DzType) && PenKinds.Contains(k0))
        p.DzWidth = DefMarkerWidth;
    p.DzWidth = DrawWidth(p.DzType, p.DzWidth);
    PenSet(p);
    MenuUpdate();
}

void TFrmMain::StockPopupClick(QWidget* Sender) {
    RectShadowClick(Sender);
    const TButtonMarkers* m = ButtonMarkersOf(Sender);
    if (!m) return;
    StockPenSet(static_cast<int>(std::clamp<std::int64_t>(m->Tag, 0, 9)));
}

void TFrmMain::MenuPopupClick(QWidget* Sender) {
    RectShadowClick(Sender);
    CommandExecute(Sender);
}
