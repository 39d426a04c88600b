// uFrmSetup: the modal settings dialog.
//
// Shows every user preference of SetupValues on six pages (pen colours, pen widths, pen kinds,
// stocked pens, whiteboard, detailed) with live previews of the widths, the stocked pens and the
// whiteboard grid. "Save Setup" takes the controls over into SetupValues, repairs them with
// ValidateSetup and writes "Setup.ini"; "Cancel" or the close box changes nothing. "Default" and
// "Restore" reset the controls of the visible page only, to the factory defaults or to the values
// the dialog opened with. Created once at start and opened by the main window through Execute.
#pragma once

#include "FrmSetupWidgets.h"
#include "SetupStore.h"

#include <array>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

class TFrmSetup : public QDialog {
    Q_OBJECT
public:
    static constexpr int PageCount = 6;

    explicit TFrmSetup(QWidget* parent = nullptr);

    // Loads the controls from SetupValues and runs the dialog modally. Returns true when the user
    // saved; SetupValues, EraserPen and the file then hold the new values and MonitorChanged and
    // ToolbarChanged say what the caller has to re-apply. A failed write throws EDzError; the new
    // values and both flags are in place by then, so the caller can still re-apply them.
    bool Execute();

    // The page area shows page AIndex and only its selector is filled.
    void ShowPage(int AIndex);
    int PageIndex() const;

    void UpdateWidthPreview(int AIndex, float AWidth);
    void UpdateStockPenRow(int AIndex, const TStockPen& APen);
    void UpdateWhiteboardPreview();
    void TbEraserWidthChange();

    void RectXClick(int ATag);
    void CTBarXChange(int ATag);
    void SPXChange(int ATag);
    void WBXChange();
    void ButtonDefaultClick();
    void ButtonRestoreClick();

    // What Execute read when it started; "Restore" brings the visible page back to it.
    TSetupValues RestoreValues;
    // Set by a saving Execute: the capture monitor changed; the toolbar corner or margin changed.
    bool MonitorChanged = false;
    bool ToolbarChanged = false;

    // The form's controls, reachable like a form's components. A control's position in its array
    // is its tag: the stocked-pen arrays by cell, CKBox by family (CKBox[0] is family 1).
    std::array<TPageSelector*, PageCount> Rect{};
    QStackedWidget* TabControl1 = nullptr;
    QPushButton* ButtonDefault = nullptr;
    QPushButton* ButtonRestore = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

    std::array<TColorButton*, 8> CbColor{};
    std::array<TNumTrackCombo*, 8> CTBar{};
    std::array<TBitmapView*, 8> CTImage{};
    std::array<QCheckBox*, 7> CKBox{};

    std::array<TBitmapView*, 10> SPImage{};
    std::array<TColorButton*, 10> SPClrBx{};
    std::array<TNumTrackCombo*, 10> SPTrkBr{};
    std::array<QComboBox*, 10> SPCmbBx{};
    std::array<QComboBox*, 10> SPKndBx{};

    TColorButton* CbClrWB0 = nullptr;
    TColorButton* CbClrWB1 = nullptr;
    TNumTrackCombo* CbTbWB0 = nullptr;
    TNumTrackCombo* CbTbWB1 = nullptr;
    TBitmapView* WBImage = nullptr;

    QLabel* Label19 = nullptr;
    TFloatTrackBar* TbEraserWidth = nullptr;
    TSwitch* SwPenSmoothing = nullptr;
    TColorButton* CbStockPointerColor = nullptr;
    QComboBox* CbCrMonitor = nullptr;
    QComboBox* CbDzModeKey = nullptr;
    QComboBox* CbMenuPos = nullptr;
    TSwitch* SwToolbarMargin = nullptr;
    TSwitch* SwRecRect = nullptr;
    TSwitch* SwKeepDrawings = nullptr;
    TSwitch* SwAutostart = nullptr;

private:
    // Page builders; each returns the page's content area, below its header.
    QWidget* AddPage(const QString& AHeader);
    void BuildLeftColumn();
    void BuildBottomBar();
    void BuildColorPage();
    void BuildWidthPage();
    void BuildKindPage();
    void BuildStockPenPage();
    void BuildWhiteboardPage();
    void BuildDetailedPage();

    // Sets the controls of one page from AValues (what Default, Restore and Execute share).
    void LoadPage(int APage, const TSetupValues& AValues);
    // The stocked pen cell AIndex shows now.
    TStockPen StockPenFromCell(int AIndex) const;
    // Writes every control into AValues (all fields but ToolbarMarginH).
    void TakeControls(TSetupValues& AValues) const;

    // Set while a change coming from that width bar or that stocked-pen cell is being processed, so
    // that the update it triggers does not write the controls back.
    std::array<bool, 8> FCTBarGuard{};
    std::array<bool, 10> FSPGuard{};
};
