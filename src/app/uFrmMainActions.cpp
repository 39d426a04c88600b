// Everything the user can command: the actions, the dispatch of command buttons, stocked pens, the
// eraser and pointer toggles, opening and saving pictures, the setup and about dialogs, and the
// keyboard shortcuts.
#include "uFrmMain.h"

#include "DzError.h"
#include "GlobalInput.h"
#include "KeyCodes.h"
#include "Monitors.h"
#include "SetupStore.h"
#include "uDZImage.h"
#include "uFrmAbout.h"
#include "uFrmSetup.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

// Turns user commands into changes of the surface's pen, mode and view. Button clicks reach
// CommandExecute, which reads the command from the button's Tag and hands it to CommandRun, which
// calls one Ac…Execute method. FormKeyDown maps held keys to stocked pens and view actions. The
// eraser and pointer toggles keep the pen they replace in RvErase and bring it back on the next
// press. The actions that run a dialog show the modal shadow first, mute the mode key once the
// dialog closes, and fade the shadow last.
TStockPen TFrmMain::CurrentPen() const {
    return {DzImage->DzType(), DzImage->DzColor(), DzImage->DzWidth(), DzImage->DzDash()};
}

void TFrmMain::PenSet(const TStockPen& APen) {
    DzImage->DzHeadSet(APen.DzType, APen.DzColor, APen.DzWidth, APen.DzDash);
}

void TFrmMain::ErrorShow(const QString& AText) {
    // Collected errors show no box, so they also skip the mute; after a shown box, the key that
    // dismissed it must not toggle the mode at the next tick.
    if (ErrorCollect) {
        ErrorCollected.append(AText);
        return;
    }
    QMessageBox::critical(this, windowTitle(), AText);
    ModeKeyMute();
}

void TFrmMain::Ac2ndExecute() {}

void TFrmMain::AcAboutExecute() {
    ModalShadowShow();
    if (FrmAbout) FrmAbout->exec();
    // A dialog may come and go between two ticks: the key that closed it is left alone here too.
    ModeKeyMute();
    ModalShadowFade();
}

void TFrmMain::AcCenterExecute() {
    DzImage->BitmapCenter();
    DzImage->BitmapUpdate();
}

void TFrmMain::AcCloseExecute() {
    QApplication::quit();
}

void TFrmMain::AcColorExecute() {
    ColorPopupInit();
    PopupShow();
}

void TFrmMain::AcDashExecute() {
    DashPopupInit();
    PopupShow();
}

void TFrmMain::AcEraseExecute() {
    // A second press brings back the pen saved in RvErase. PointerToggle shares that field, so
    // going from a pointer straight to the eraser saves the pointer pen.
    if (DzImage->DzType() == EraserPen.DzType) {
        PenSet(RvErase);
    } else {
        RvErase = CurrentPen();
        PenSet(EraserPen);
    }
}

void TFrmMain::AcEraseAllExecute() {
    DzImage->EraseAll();
}

void TFrmMain::AcKindExecute() {
    KindPopupInit();
    PopupShow();
}

void TFrmMain::AcLassoExecute() {
    PenSet({DzSelectLasso, DzImage->DzColor(), DzImage->DzWidth(), DzImage->DzDash()});
}

void TFrmMain::AcMenuExecute() {
    MenuPopupInit();
    PopupShow();
}

void TFrmMain::AcMoveExecute() {
    // Unlike select and lasso, which keep the current colour, width and dash, the move pen takes
    // them from EraserPen.
    PenSet({DzViewMove, EraserPen.DzColor, EraserPen.DzWidth, EraserPen.DzDash});
}

void TFrmMain::AcOpenExecute() {
    ModalShadowShow();
    // No tick of TimerDtp runs while the dialog is up. A cancelled dialog, or one with an empty
    // selection, opens nothing.
    TimerDtp.stop();
    if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty())
        PictureOpen(OpenDialog1->selectedFiles().constFirst());
    ModeKeyMute();
    TimerDtp.start();
    ModalShadowFade();
}

void TFrmMain::PictureOpen(const QString& AFileName) {
    // Opening a picture starts its annotations afresh; switching back to it keeps them.
    DzImage->SetDzManager(nullptr);
    DzMngs[2] = std::make_unique<TDzManager>();
    PictFileName = AFileName;
    JournalPictureOpened();
    DzModeSet(3);
}

void TFrmMain::AcPenStockExecute() {
    StockPopupInit();
    PopupShow();
}

void TFrmMain::AcPictExecute() {
    // For example, DzMode 1 with PreDzMode 0 goes to 3, and DzModeSet records PreDzMode 1, so a
    // second press returns to 1. A picture that fails to open leads to the whiteboard instead.
    DzModeSet(DzMode == 3 ? PreDzMode : 3);
}

void TFrmMain::PointerToggle(TDzType AKind) {
    if (DzImage->DzType() == AKind) {
        PenSet(RvErase);
    } else {
        RvErase = CurrentPen();
        // Pointers use the configured pointer colour, width 0 and a solid line, whatever the
        // current pen is.
        PenSet({AKind, SetupValues.PointerColor, 0, TStrokeDash::Solid});
    }
}

void TFrmMain::AcPointer0Execute() {
    PointerToggle(DzPointer0);
}

void TFrmMain::AcPointer1Execute() {
    PointerToggle(DzPointer1);
}

void TFrmMain::AcREDOExecute() {
    // Does nothing when the surface has no history attached or nothing to redo.
    if (DzImage->DzManager() && DzImage->CanRedo()) DzImage->Redo();
}

void TFrmMain::AcSaveExecute() {
    ModalShadowShow();
    TimerDtp.stop();
    if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty())
        PictureSave(SaveDialog1->selectedFiles().constFirst());
    ModeKeyMute();
    TimerDtp.start();
    ModalShadowFade();
}

void TFrmMain::PictureSave(const QString& AFileName) {
    // Only EDzError is caught. It goes through ErrorShow, so a command from outside gets it as
    // collected text.
    try {
        DzImage->CaptureFile(AFileName);
    } catch (const EDzError& e) {
        ErrorShow(QString::fromStdString(e.what()));
    }
}

void TFrmMain::AcSelectExecute() {
    PenSet({DzSelectRect, DzImage->DzColor(), DzImage->DzWidth(), DzImage->DzDash()});
}

void TFrmMain::AcSetupExecute() {
    ModalShadowShow();
    // Without FrmSetup both flags stay false, and only the pen and mode refresh below run.
    bool monitorChanged = false;
    bool toolbarChanged = false;
    if (FrmSetup) {
        try {
            FrmSetup->Execute();
        } catch (const EDzError& e) {
            // The new values are in effect even though the file could not be written.
            ErrorShow(QString::fromStdString(e.what()));
        }
        monitorChanged = FrmSetup->MonitorChanged;
        toolbarChanged = FrmSetup->ToolbarChanged;
        ModeKeyMute();
    }
    if (monitorChanged) WindowToMonitor();
    if (toolbarChanged) MenuLayout();
    if (DzImage->DzType() == DzEraser) PenSet(EraserPen);
    // Setting the current mode again reopens its canvas so that changed settings, such as the
    // crimson frame's visibility, take effect; PreDzMode stays because the mode is unchanged.
    DzModeSet(DzMode);
    ModalShadowFade();
}

void TFrmMain::AcUNDOExecute() {
    if (DzImage->DzManager() && DzImage->CanUndo()) DzImage->Undo();
}

void TFrmMain::AcWBrdExecute() {
    // Same toggle as the picture action, for the whiteboard (mode 2).
    DzModeSet(DzMode == 2 ? PreDzMode : 2);
}

void TFrmMain::AcWidthExecute() {
    WidthPopupInit();
    PopupShow();
}

void TFrmMain::AcZoom0Execute() {
    DzImage->ViewZoom0();
}

void TFrmMain::AcZoom1Execute() {
    DzImage->ViewZoom1();
}

void TFrmMain::CommandRun(TTagCommand ACommand) {
    // fcPref, fcNext, the rotations, the plays and fcNone have no action here and do nothing.
    switch (ACommand) {
    case fcStock:
        AcPenStockExecute();
        break;
    case fcColor:
        AcColorExecute();
        break;
    case fcWidth:
        AcWidthExecute();
        break;
    case fcDash:
        AcDashExecute();
        break;
    case fcKind:
        AcKindExecute();
        break;
    case fcOpen:
        AcOpenExecute();
        break;
    case fcSave:
        AcSaveExecute();
        break;
    case fcUNDO:
        AcUNDOExecute();
        break;
    case fcREDO:
        AcREDOExecute();
        break;
    case fcErase:
        AcEraseExecute();
        break;
    case fcZoom0:
        AcZoom0Execute();
        break;
    case fcZoom1:
        AcZoom1Execute();
        break;
    case fcMove:
        AcMoveExecute();
        break;
    case fcWBrd:
        AcWBrdExecute();
        break;
    case fcSel0:
        AcSelectExecute();
        break;
    case fcSel1:
        AcLassoExecute();
        break;
    case fcMView:
        Ac2ndExecute();
        break;
    case fcAbout:
        AcAboutExecute();
        break;
    case fcSetup:
        AcSetupExecute();
        break;
    case fcMenu:
        AcMenuExecute();
        break;
    case fcClose:
        AcCloseExecute();
        break;
    case fcErAll:
        AcEraseAllExecute();
        break;
    case fcCenter:
        AcCenterExecute();
        break;
    case fcPoint0:
        AcPointer0Execute();
        break;
    case fcPoint1:
        AcPointer1Execute();
        break;
    case fcPICT:
        AcPictExecute();
        break;
    case fcPref:
    case fcNext:
    case fcRot0:
    case fcRot1:
    case fcPlay0:
    case fcPlay1:
    case fcNone:
        break;
    }
}

void TFrmMain::CommandExecute(QWidget* Sender) {
    if (const TButtonMarkers* m = ButtonMarkersOf(Sender)) {
        // Only the low byte of Tag names the command: a Tag of 0x0105 gives 5, which runs when 5
        // is not above fcNone. The cursor is updated even when no command runs.
        const auto command = static_cast<int>(m->Tag & 0xFF);
        if (command <= fcNone) CommandRun(static_cast<TTagCommand>(command));
    }
    DzImage->CursorUpdate();
}

void TFrmMain::StockPenSet(int AIndex) {
    // Indices outside 0..9 are clamped, so 12 selects pen 9 and -1 pen 0. MenuUpdate then makes
    // the toolbar's indicators follow the new pen.
    PenSet(SetupValues.StockPens[static_cast<size_t>(std::clamp(AIndex, 0, 9))]);
    MenuUpdate();
}

void TFrmMain::FormKeyDown(int AKey) {
    // Keys are ignored while any mouse button is held, as seen either by the global input state or
    // by Qt.
    if (MouseButtonMask() != 0 || QApplication::mouseButtons() != Qt::NoButton) return;
    // The key of the event counts as held: the global state may read it a moment later.
    const auto held = [AKey](int k) { return k == AKey || KeyIsDown(k); };
    // Digits 1..9 select pens 0..8 and 0 selects pen 9. The lowest held digit from 1 up wins, so
    // holding 3 and 5 selects pen 2.
    for (int i = 1; i <= 9; ++i)
        if (held(vk::Digit0 + i)) return StockPenSet(i - 1);
    if (held(vk::Digit0)) return StockPenSet(9);
    if (held(vk::Add)) return AcZoom0Execute();
    if (held(vk::Subtract)) return AcZoom1Execute();
    if (held(vk::Multiply)) return AcCenterExecute();
    if (held(vk::Divide)) return AcEraseAllExecute();
}
