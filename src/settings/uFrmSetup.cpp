/*
 * The setup dialog, which shows SetupValues on six pages and, when accepted, writes the controls
 * back, saves and applies autostart. Execute snapshots the live record in RestoreValues and fills
 * every page from it before running modally. LoadPage fills one page from any record, so the
 * Default and Restore buttons reset only the visible page, from DefaultSetupValues or from the
 * snapshot. Preview helpers redraw a page's pictures from control values; per-row guard flags and
 * signal blockers keep a control that is changing from being set again while its own change signal
 * runs.
 */
#include "uFrmSetup.h"

#include "Autostart.h"
#include "DzError.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>

namespace {

constexpr int DashCount = 5; // Solid .. DashDotDot; Custom is never a stocked pen's dash

QColor ToQColor(TAlphaColor AColor) {
    return QColor::fromRgba(AColor);
}

// A combo index of -1, meaning nothing selected, or one past the dashes gives Solid.
TStrokeDash DashFromItem(int AItem) {
    return AItem >= 0 && AItem < DashCount ? static_cast<TStrokeDash>(AItem) : TStrokeDash::Solid;
}

} // namespace

TFrmSetup::TFrmSetup(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Setup"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(1000, 600);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFFEEEEEE));
    setPalette(pal);
    setAutoFillBackground(true);

    // The pages are built in the same order LoadPage numbers them, colours 0 through detailed 5.
    BuildLeftColumn();
    TabControl1 = new QStackedWidget(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setGeometry(193, 0, 807, 550);
    BuildColorPage();
    BuildWidthPage();
    BuildKindPage();
    BuildStockPenPage();
    BuildWhiteboardPage();
    BuildDetailedPage();
    BuildBottomBar();
    // Comes last, since it needs both the stacked widget and the Rect markers.
    ShowPage(0);
}

bool TFrmSetup::Execute() {
    // Reset first, so a cancelled dialog reports no change.
    MonitorChanged = false;
    ToolbarChanged = false;
    // The snapshot serves the Restore button, the change flags below and TakeControls' fallback
    // for the toolbar corner.
    RestoreValues = SetupValues;
    for (int page = 0; page < PageCount; ++page)
        LoadPage(page, RestoreValues);

    // On cancel, SetupValues is left exactly as it was.
    if (exec() != QDialog::Accepted) return false;

    // Validation repairs what the controls give, e.g. an empty monitor list leaves index -1, which
    // becomes 0.
    TakeControls(SetupValues);
    ValidateSetup();
    // Set after validation, so the eraser pen gets the clamped thickness.
    EraserPen.DzWidth = SetupValues.EraserThickness;
    // The flags are settled before the write, so that a caller who is told the file could not be
    // written still re-applies the values that are already in force.
    MonitorChanged = SetupValues.CaptureMonitor != RestoreValues.CaptureMonitor;
    ToolbarChanged = SetupValues.ToolbarPosition != RestoreValues.ToolbarPosition ||
                     SetupValues.ToolbarMargin != RestoreValues.ToolbarMargin;
    // The autostart entry follows the switch even when the file cannot be written; the first
    // failure is the one reported.
    std::optional<EDzError> failure;
    try {
        SaveSetup();
    } catch (const EDzError& e) {
        failure = e;
    }
    try {
        AutostartSet(SetupValues.Autostart);
    } catch (const EDzError& e) {
        if (!failure) failure = e;
    }
    // Both steps have been tried by now; SetupValues already holds the new values even when this
    // throws.
    if (failure) throw *failure;
    return true;
}

void TFrmSetup::ShowPage(int AIndex) {
    // An out-of-range tag such as 9 shows the last page rather than none.
    AIndex = std::clamp(AIndex, 0, PageCount - 1);
    for (int i = 0; i < PageCount; ++i)
        Rect[i]->SetFilled(i == AIndex);
    TabControl1->setCurrentIndex(AIndex);
}

int TFrmSetup::PageIndex() const {
    return TabControl1->currentIndex();
}

void TFrmSetup::RectXClick(int ATag) {
    ShowPage(ATag);
}

void TFrmSetup::UpdateWidthPreview(int AIndex, float AWidth) {
    // Called from the bar's own change, the guard leaves the bar alone; otherwise the bar is set
    // with its signals blocked so CTBarXChange does not run again.
    if (!FCTBarGuard[AIndex]) {
        const QSignalBlocker block(CTBar[AIndex]);
        CTBar[AIndex]->SetValue(AWidth);
    }
    QImage& bitmap = CTImage[AIndex]->Bitmap();
    bitmap.fill(Qt::transparent);
    {
        // A dot with the pen's width as diameter, never smaller than 2 pixels.
        QPainter p(&bitmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF000000));
        // Width 20 gives radius 10, a 20-pixel dot; width 1 still gives radius 1, a 2-pixel dot.
        const qreal r = std::max<qreal>(AWidth / 2.0, 1.0);
        const qreal c = bitmap.width() / 2.0;
        p.drawEllipse(QRectF(c - r, c - r, 2 * r, 2 * r));
    }
    CTImage[AIndex]->update();
}

void TFrmSetup::CTBarXChange(int ATag) {
    FCTBarGuard[ATag] = true;
    UpdateWidthPreview(ATag, static_cast<float>(CTBar[ATag]->Value()));
    FCTBarGuard[ATag] = false;
}

void TFrmSetup::UpdateStockPenRow(int AIndex, const TStockPen& APen) {
    const bool rainbow = RainbowKinds.Contains(APen.DzType);
    const bool pointer = APen.DzType == DzPointer0;
    // While SPXChange is running, the controls already show the user's change, so only enable
    // states and the picture are updated.
    if (!FSPGuard[AIndex]) {
        const QSignalBlocker b1(SPKndBx[AIndex]), b2(SPClrBx[AIndex]), b3(SPTrkBr[AIndex]),
            b4(SPCmbBx[AIndex]);
        SPKndBx[AIndex]->setCurrentIndex(StockKindToIndex(APen.DzType));
        // A rainbow pen has no colour of its own; the box offers a colour for a later change of kind.
        SPClrBx[AIndex]->SetColor(rainbow ? DefaultSetupValues.PenColors[6] : APen.DzColor);
        SPTrkBr[AIndex]->SetValue(APen.DzWidth);
        // A dash outside the list shows as Solid.
        SPCmbBx[AIndex]->setCurrentIndex(static_cast<int>(DashFromItem(static_cast<int>(APen.DzDash))));
    }
    // Rainbow kinds take no colour or dash, and the pointer takes no width or dash.
    SPClrBx[AIndex]->setEnabled(!rainbow);
    SPTrkBr[AIndex]->setEnabled(!pointer);
    SPCmbBx[AIndex]->setEnabled(!rainbow && !pointer);

    QImage& bitmap = SPImage[AIndex]->Bitmap();
    const int W = bitmap.width();
    const int H = bitmap.height();
    bitmap.fill(QColor(0xFFFFFFFF));
    {
        QPainter p(&bitmap);
        p.setRenderHint(QPainter::Antialiasing);
        if (pointer) {
            p.setPen(QPen(ToQColor(APen.DzColor), 4, Qt::SolidLine));
            p.setBrush(Qt::NoBrush);
            // The pointer is drawn as a ring 4 pixels wide that is 20 pixels smaller across than
            // the picture's height.
            const qreal r = H / 2.0 - 10;
            p.drawEllipse(QPointF(W / 2.0, H / 2.0), r, r);
        } else {
            // Every kind previews at width 5 so that the kind, colour and dash are what one sees.
            TDzHead head;
            head.DzType = APen.DzType;
            head.DzColor = APen.DzColor;
            head.DzWidth = 5;
            head.DzDash = APen.DzDash;
            // The cap follows the kind, so flat-capped kinds preview as they draw.
            head.DzCap = FlatCapKinds.Contains(APen.DzType) ? TStrokeCap::Flat : TStrokeCap::Round;
            TPolygon points;
            // Eight points evenly spaced at mid height from x = 5 to W - 5: with W = 210 they are
            // about 28.6 pixels apart.
            for (int k = 0; k < 8; ++k)
                points.push_back(
                    {5.0f + static_cast<float>(k * (W - 10)) / 7.0f, static_cast<float>(H) / 2.0f});
            // Rainbow is tested first, so a kind in both the rainbow and an arrow set draws as
            // rainbow.
            if (rainbow)
                DrawRainbow(p, head, points);
            else if (SingleArrowKinds.Contains(APen.DzType))
                DrawSingleArrow(p, head, points);
            else if (DoubleArrowKinds.Contains(APen.DzType))
                DrawDoubleArrow(p, head, points);
            else
                DrawPen(p, head, points);
        }
    }
    SPImage[AIndex]->update();
}

TStockPen TFrmSetup::StockPenFromCell(int AIndex) const {
    TStockPen pen;
    pen.DzType = StockKindFromIndex(SPKndBx[AIndex]->currentIndex());
    // A rainbow kind always gets RainbowColor, whatever its disabled colour box holds.
    pen.DzColor = RainbowKinds.Contains(pen.DzType) ? RainbowColor : SPClrBx[AIndex]->Color();
    pen.DzWidth = static_cast<float>(SPTrkBr[AIndex]->Value());
    pen.DzDash = DashFromItem(SPCmbBx[AIndex]->currentIndex());
    return pen;
}

void TFrmSetup::SPXChange(int ATag) {
    // The pen is read before the guard is set, so the row is redrawn from exactly what the
    // controls hold.
    const TStockPen pen = StockPenFromCell(ATag);
    FSPGuard[ATag] = true;
    UpdateStockPenRow(ATag, pen);
    FSPGuard[ATag] = false;
}

void TFrmSetup::UpdateWhiteboardPreview() {
    QImage& bitmap = WBImage->Bitmap();
    const int W = bitmap.width();
    const int H = bitmap.height();
    bitmap.fill(ToQColor(CbClrWB0->Color()));
    {
        // The whiteboard keeps whole-pixel intervals, so the preview draws what will be used.
        QPainter p(&bitmap);
        p.setPen(QPen(ToQColor(CbClrWB1->Color()), 1, Qt::SolidLine));
        // Lines fall at every multiple of the interval up to the height: H = 200 and h = 40 give y
        // = 40, 80, 120, 160 and 200.
        const int h = static_cast<int>(CbTbWB0->Value());
        // The test skips an interval of 0, which would divide by zero, and draws no lines for it.
        if (h > 0)
            for (int k = 1; k <= H / h; ++k)
                p.drawLine(0, k * h, W, k * h);
        const int v = static_cast<int>(CbTbWB1->Value());
        if (v > 0)
            for (int k = 1; k <= W / v; ++k)
                p.drawLine(k * v, 0, k * v, H);
    }
    WBImage->update();
}

void TFrmSetup::WBXChange() {
    UpdateWhiteboardPreview();
}

void TFrmSetup::TbEraserWidthChange() {
    // nearbyint rounds halves to even under the default rounding mode.
    const auto size = static_cast<long long>(std::nearbyint(TbEraserWidth->Value()));
    Label19->setText(QStringLiteral("Size of Eraser :") + QString::number(size));
}

void TFrmSetup::ButtonDefaultClick() {
    // Only the visible page is reset; other pages keep their edits.
    LoadPage(PageIndex(), DefaultSetupValues);
}

void TFrmSetup::ButtonRestoreClick() {
    LoadPage(PageIndex(), RestoreValues);
}

void TFrmSetup::LoadPage(int APage, const TSetupValues& AValues) {
    switch (APage) {
    case 0:
        for (int i = 0; i < 8; ++i)
            CbColor[i]->SetColor(AValues.PenColors[i]);
        break;
    case 1:
        for (int i = 0; i < 8; ++i)
            UpdateWidthPreview(i, AValues.PenWidths[i]);
        break;
    case 2:
        // Seven boxes cover ShowKind 1 to 7; the first and last flags have no box, since
        // validation forces them on.
        for (int k = 1; k <= 7; ++k)
            CKBox[k - 1]->setChecked(AValues.ShowKind[k]);
        break;
    case 3:
        for (int i = 0; i < 10; ++i)
            UpdateStockPenRow(i, AValues.StockPens[i]);
        break;
    case 4: {
        // Blocked so the four setters do not each redraw; one explicit redraw follows.
        const QSignalBlocker b1(CbClrWB0), b2(CbClrWB1), b3(CbTbWB0), b4(CbTbWB1);
        CbClrWB0->SetColor(AValues.WbBackColor);
        CbClrWB1->SetColor(AValues.WbLineColor);
        CbTbWB0->SetValue(AValues.WbHInterval);
        CbTbWB1->SetValue(AValues.WbVInterval);
        UpdateWhiteboardPreview();
        break;
    }
    case 5: {
        {
            const QSignalBlocker block(TbEraserWidth);
            TbEraserWidth->SetValue(AValues.EraserThickness);
        }
        // The label always shows the size, also when the loaded value equals the bar's old one.
        TbEraserWidthChange();
        SwPenSmoothing->setChecked(AValues.Smoothing);
        CbStockPointerColor->SetColor(AValues.PointerColor);
        // A corner outside the list (the file is not range-checked there) leaves no item selected.
        CbMenuPos->setCurrentIndex(AValues.ToolbarPosition >= 0 &&
                                           AValues.ToolbarPosition < CbMenuPos->count()
                                       ? AValues.ToolbarPosition
                                       : -1);
        SwToolbarMargin->setChecked(AValues.ToolbarMargin);
        // A stored index past the list shows the last monitor; TakeControls then saves that one.
        CbCrMonitor->setCurrentIndex(std::clamp(AValues.CaptureMonitor, 0, CbCrMonitor->count() - 1));
        CbDzModeKey->setCurrentIndex(std::clamp(AValues.ModeKey, 0, CbDzModeKey->count() - 1));
        SwRecRect->setChecked(AValues.RecRect);
        SwKeepDrawings->setChecked(AValues.KeepDrawings);
        SwAutostart->setChecked(AValues.Autostart);
        break;
    }
    default:
        break;
    }
}

void TFrmSetup::TakeControls(TSetupValues& AValues) const {
    for (int i = 0; i < 8; ++i) {
        AValues.PenColors[i] = CbColor[i]->Color();
        AValues.PenWidths[i] = static_cast<float>(CTBar[i]->Value());
    }
    // ShowKind 0 and 8 keep whatever AValues already held.
    for (int k = 1; k <= 7; ++k)
        AValues.ShowKind[k] = CKBox[k - 1]->isChecked();
    for (int i = 0; i < 10; ++i)
        AValues.StockPens[i] = StockPenFromCell(i);
    AValues.WbBackColor = CbClrWB0->Color();
    AValues.WbLineColor = CbClrWB1->Color();
    // The cast drops any fraction of the bar's value, matching the whole-pixel preview.
    AValues.WbHInterval = static_cast<std::int32_t>(CbTbWB0->Value());
    AValues.WbVInterval = static_cast<std::int32_t>(CbTbWB1->Value());
    AValues.EraserThickness = static_cast<float>(TbEraserWidth->Value());
    AValues.Smoothing = SwPenSmoothing->isChecked();
    AValues.PointerColor = CbStockPointerColor->Color();
    // No selection means the corner was one the list does not offer: keep it as it was.
    AValues.ToolbarPosition =
        CbMenuPos->currentIndex() >= 0 ? CbMenuPos->currentIndex() : RestoreValues.ToolbarPosition;
    AValues.ToolbarMargin = SwToolbarMargin->isChecked();
    // -1 when nothing is selected, which ValidateSetup turns into 0.
    AValues.CaptureMonitor = CbCrMonitor->currentIndex();
    AValues.ModeKey = CbDzModeKey->currentIndex();
    AValues.RecRect = SwRecRect->isChecked();
    AValues.KeepDrawings = SwKeepDrawings->isChecked();
    AValues.Autostart = SwAutostart->isChecked();
}
