// uFrmMain: the overlay window. A borderless, per-pixel transparent, always-on-top window that
// covers the capture monitor exactly and holds the drawing surface, the three canvas histories
// (desktop, whiteboard, picture), the floating toolbar, the crimson frame of desktop drawing and
// the grey shadow shown while a dialog is open. It switches between drawing and letting pointer
// input pass through to the applications below, and runs every user action.
//
// The unit is split by concern: uFrmMain.cpp (creation, show, the stay-on-top timer),
// uFrmMainModes.cpp (canvas modes and the input region), uFrmMainActions.cpp (actions and keys),
// uFrmMainMenu.cpp (toolbar layout and indicators), uFrmMainShadow.cpp (modal shadow),
// uFrmMainPopup.cpp (the palettes).
#pragma once

#include "ButtonMarkers.h"
#include "uDZCommand.h"
#include "uFlatBtnMng.h"

#include <array>
#include <memory>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class QFileDialog;
class QLabel;
namespace journal {
class TJournal;
}
class TDZ3WebBtn;
class TDZImage;
class TFrmAbout;
class TFrmSetup;
class TPopupPalette;

// A plain rectangle filling its parent that never takes pointer input: the crimson frame, the
// near-transparent fill of the drawing modes and the modal shadow.
class TFillRect : public QWidget {
    Q_OBJECT

public:
    enum class TKind {
        Frame, // a stroke of StrokeThickness along the inside of the edge
        Under, // Fill goes under whatever the window already shows there
        Over,  // Fill is laid over everything
        Clear, // Fill replaces whatever the window shows there; with 0 the window shows nothing
    };
    TFillRect(TKind AKind, QWidget* AParent);
    TAlphaColor Fill = 0;
    TAlphaColor Stroke = 0;
    float StrokeThickness = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TKind FKind;
};

class TFrmMain : public QWidget {
    Q_OBJECT

public:
    static constexpr TAlphaColor ModalShadowColor = 0x88888888;
    static constexpr int ModalShadowFadeMs = 500;
    static constexpr int TimerDtpInterval = 200;
    // Fill of the drawing modes: invisible, but no pixel of the window is fully transparent.
    static constexpr TAlphaColor DrawFillColor = 0x01000000;
    static constexpr TAlphaColor RecRectColor = 0xFFDC143C;
    // How long the desktop canvas waits at most for the compositor to show the emptied window
    // before it takes its picture of the monitor anyway. A running compositor needs a frame or
    // two (12-21 ms seen); a starved one on a busy machine can take far longer, and a picture taken
    // too early keeps the overlay in the zoomed desktop for good. The interface keeps painting
    // while it waits, so the bound can be generous.
    static constexpr int DesktopBlankWaitMs = 1000;
    // What the window shows just before it leaves the screen for that picture without a
    // compositing manager: a black no desktop shows exactly, so the moment looks like the black a
    // transparent window shows there anyway.
    static constexpr TAlphaColor UncoverColor = 0xFF010203;
    // Widths the kind palette gives when the kind family changes between pen and marker.
    static constexpr float DefPenWidth = 3.0f;
    static constexpr float DefMarkerWidth = 25.0f;

    // Creates the window hidden (FormCreate): loads the settings, sizes itself to the capture
    // monitor, makes the surface, selects stocked pen 0 and enters desktop pass-through.
    explicit TFrmMain(QWidget* AParent = nullptr);
    ~TFrmMain() override;

    // --- components ------------------------------------------------------------------------------
    QWidget* LayoutImage = nullptr;
    TDZImage* DzImage = nullptr;
    QWidget* GridLayoutMenu = nullptr;
    TDZ3WebBtn* ImgMode = nullptr;
    TDZ3WebBtn* ImgSwitch = nullptr;
    std::array<TDZ3WebBtn*, 11> ImgItem{};
    TFillRect* RecRect = nullptr;
    // The fill of the drawing modes (DrawFillColor), laid under everything the window shows.
    TFillRect* FormFill = nullptr;
    TFillRect* RectModalShadow = nullptr;
    // Empties the whole window while the desktop canvas takes its picture of the monitor, so that
    // the picture shows what lies under the overlay and not the overlay itself.
    TFillRect* RectBlank = nullptr;
    QVariantAnimation RectModalShadowAnimation;
    QTimer TimerDtp;
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
    // The palettes' window; made by the palette code.
    TPopupPalette* Popup = nullptr;

    // --- fields ----------------------------------------------------------------------------------
    bool isFirst = false;
    int DzMode = 0;
    int PreDzMode = 0;
    bool isMenuMax = false;
    std::array<std::unique_ptr<TDzManager>, 3> DzMngs; // desktop, whiteboard, picture
    QString PictFileName;
    TStockPen RvErase{DzNone, 0, 0, TStrokeDash::Solid};
    int isImgModeClicked = 0;
    // The mode key polled at the last tick and its press count then.
    int FModeKeyPolled = -1;
    unsigned FModeKeyPresses = 0;

    // --- life cycle and timer --------------------------------------------------------------------
    void FormShow();
    void TimerDtpTimer();

    // --- monitors --------------------------------------------------------------------------------
    // The monitor the overlay covers: the one of the settings while it exists, else the first.
    int CoveredMonitor() const;
    // Reads the monitors again and, when they changed (or force), puts the window back over its
    // monitor; the canvases made at the monitor's size are made again, every history stays.
    void MonitorsFollow(bool force = false);

    // --- modes -----------------------------------------------------------------------------------
    void DzModeSet(int AMode);
    void ImgModeClick(QWidget* Sender);
    // The fill the window shows under everything in the current mode.
    TAlphaColor FormFillColor() const;
    // What takes pointer input in desktop pass-through: the surface's picture with the toolbar
    // buttons on it, one pixel per window pixel (alpha 0: the click goes to the window below).
    QImage InputShapeShown() const;
    // Recomputes the window's input region (and, without a compositing manager, the region it
    // shows) now when what is shown changed since the last time.
    void InputShapeUpdate();
    // Whether a compositing manager shows the window's translucent pixels; followed at every tick.
    bool Composited() const { return FComposited; }
    // Looks whether a compositing manager runs and adapts what the window shows when that changed.
    void CompositorFollow();
    // True while a desktop canvas waits for the screen before taking its picture.
    bool Switching() const { return FSwitching; }
    // How often the input region was actually recomputed (for tests and tuning).
    int InputShapeCount() const { return FShapeCount; }

    // --- actions ---------------------------------------------------------------------------------
    void Ac2ndExecute();
    void AcAboutExecute();
    void AcCenterExecute();
    void AcCloseExecute();
    void AcColorExecute();
    void AcDashExecute();
    void AcEraseExecute();
    void AcEraseAllExecute();
    void AcKindExecute();
    void AcLassoExecute();
    void AcMenuExecute();
    void AcMoveExecute();
    void AcOpenExecute();
    void AcPenStockExecute();
    void AcPictExecute();
    void AcPointer0Execute();
    void AcPointer1Execute();
    void AcREDOExecute();
    void AcSaveExecute();
    void AcSelectExecute();
    void AcSetupExecute();
    void AcUNDOExecute();
    void AcWBrdExecute();
    void AcWidthExecute();
    void AcZoom0Execute();
    void AcZoom1Execute();
    // Ctrl+C in a drawing mode: the canvas as shown, at canvas resolution, to the clipboard as PNG.
    void AcCopyExecute();
    // Click of every command button: runs the action of the command in the low byte of the
    // sender's Tag, then lets the cursor follow the pen.
    void CommandExecute(QWidget* Sender);
    void CommandRun(TTagCommand ACommand);
    void StockPenSet(int AIndex);
    // The key shortcuts. AKey is the key of the event in the program's numbering (0 if none): it
    // counts as held even when the global key state has not seen it go down yet.
    void FormKeyDown(int AKey);

    // --- toolbar ---------------------------------------------------------------------------------
    void MenuInit();
    void MenuLayout();
    void ImgSwitchClick(QWidget* Sender);
    void MenuUpdate();
    // The buttons in the toolbar, left to right, as MenuLayout placed them.
    const std::vector<TDZ3WebBtn*>& MenuOrder() const { return FMenuOrder; }

    // --- modal shadow ----------------------------------------------------------------------------
    void ModalShadowShow();
    void ModalShadowFade();
    void RectModalShadowAnimationFinish();

    // --- palettes --------------------------------------------------------------------------------
    void ColorPopupInit();
    void WidthPopupInit();
    void DashPopupInit();
    void KindPopupInit();
    void StockPopupInit();
    void MenuPopupInit();
    void PopupShow();
    void RectShadowClick(QWidget* Sender);
    // The tiles' clicks: close the palette, then change the pen or run the tile's command.
    void ColorPopupClick(QWidget* Sender);
    void WidthPopupClick(QWidget* Sender);
    void DashPopupClick(QWidget* Sender);
    void KindPopupClick(QWidget* Sender);
    void StockPopupClick(QWidget* Sender);
    void MenuPopupClick(QWidget* Sender);

    // Shows an error the user has to read; the state the failed operation left stays usable.
    void ErrorShow(const QString& AText);
    // While ErrorCollect is set, ErrorShow adds its text to ErrorCollected instead: a command from
    // outside the program answers its caller with the error.
    bool ErrorCollect = false;
    QStringList ErrorCollected;
    // The open and save actions past their dialogs: AFileName as the dialog would return it.
    void PictureOpen(const QString& AFileName);
    void PictureSave(const QString& AFileName);

    // --- journal (uFrmMainJournal.cpp) -----------------------------------------------------------
    // Opens the drawing journal beside the settings, brings back the histories, the picture and the
    // mode it holds (after a crash, or always with "Keep drawings between runs"), and writes every
    // change of the three histories from then on. Called once, after creation.
    void JournalStart();
    // A new, empty picture history and the picture it annotates, after a picture was opened.
    void JournalPictureOpened();
    // Says one line about what the journal did, on stderr and for a few seconds on the overlay.
    void NoticeShow(const QString& AText);
    std::unique_ptr<journal::TJournal> Journal;
    QLabel* Notice = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void ComponentsCreate();
    void PenSet(const TStockPen& APen);
    TStockPen CurrentPen() const;
    void PointerToggle(TDzType AKind);
    void WindowToMonitor();
    void DesktopOpen();
    void InputShapeSchedule();
    // Our shown top-level windows other than the overlay: dialogs, palettes, message boxes.
    std::vector<QWidget*> OurWindows() const;
    // The same with the overlay.
    std::vector<QWidget*> AllOurWindows() const;
    // Puts the overlay back above other windows, and ours above it, when something changed that.
    void StackKeep();

    std::vector<TDZ3WebBtn*> FMenuOrder;
    // Ticks of TimerDtp since the monitors were last read.
    int FMonitorTicks = 0;
    // The window moved to another monitor while a dialog was open; the canvas is made again when
    // the dialog's shadow is gone.
    bool FCanvasRemake = false;
    // The input region is recomputed from a zero-delay timer, so a burst of repaints costs one
    // computation, and only when its inputs changed.
    QTimer FShapeTimer;
    struct TShapeKey {
        bool full = true;     // the whole window takes input
        bool bounded = false; // the window shows only what takes input (no compositing manager)
        qint64 bitmap = 0;
        QRect menu;
        std::vector<QRect> buttons;
        bool operator==(const TShapeKey&) const = default;
    };
    TShapeKey FShapeKey;
    bool FShapeValid = false;
    int FShapeCount = 0;
    std::unique_ptr<QObject> FStackWatch;
    bool FComposited = true;
    bool FSwitching = false;
    // The mode key is not polled while a dialog of ours is up, nor afterwards until it is seen up:
    // the key that closed the dialog must not toggle the mode.
    static constexpr int ModeKeyMuteTicks = 2;
    int FModeKeyMuted = 0; // ticks to go
    // Leaves the mode key alone until it is released (after a dialog that ran without the timer).
    void ModeKeyMute() { FModeKeyMuted = ModeKeyMuteTicks; }
    void ModeKeyPoll();
    void CompositorApply();
};

// The forms of the program, created in this order at start.
extern TFrmMain* FrmMain;
extern TFrmSetup* FrmSetup;
extern TFrmAbout* FrmAbout;
