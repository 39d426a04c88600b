// Creation, first show and destruction of the overlay window, and the timer that keeps it above
// other windows and polls the mode key.
#include "uFrmMain.h"

#include "Compositor.h"
#include "GlobalInput.h"
#include "Journal.h"
#include "KeyCodes.h"
#include "Monitors.h"
#include "OverlayStacking.h"
#include "OverlayWindow.h"
#include "SetupStore.h"
#include "uDZ3WebBtn.h"
#include "uDZCursor.h"
#include "uDZImage.h"

#include <cstdio>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <utility>

TFrmMain* FrmMain = nullptr;
TFrmSetup* FrmSetup = nullptr;
TFrmAbout* FrmAbout = nullptr;

TFillRect::TFillRect(TKind AKind, QWidget* AParent) : QWidget(AParent), FKind(AKind) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TFillRect::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    switch (FKind) {
    case TKind::Frame: {
        const double t = StrokeThickness;
        painter.setPen(QPen(QColor::fromRgba(Stroke), t, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(t / 2, t / 2, width() - t, height() - t));
        break;
    }
    case TKind::Under:
        // Below what the surface and the toolbar painted: transparent pixels get the fill, drawn
        // ones keep their colour exactly.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(event->rect(), QColor::fromRgba(Fill));
        break;
    case TKind::Over:
        painter.fillRect(event->rect(), QColor::fromRgba(Fill));
        break;
    case TKind::Clear:
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(event->rect(), QColor::fromRgba(Fill));
        break;
    }
}

TFrmMain::TFrmMain(QWidget* AParent)
    // Override-redirect: window managers put a focused full-screen window above every window they
    // manage, so the overlay keeps out of their hands and stacks itself (TimerDtpTimer).
    : QWidget(AParent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint) {
    setWindowTitle(QStringLiteral("Dezora Desktop"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Appearing must not take the focus from the application the user works in; a click on the
    // overlay does (see eventFilter), so that the shortcuts reach it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    ComponentsCreate();
    FormCreate();
}

TFrmMain::~TFrmMain() {
    // FormDestroy: the surface lets go of its history before the histories go, and the journal,
    // which listens to them, goes first of all.
    Journal.reset();
    if (DzImage) DzImage->SetDzManager(nullptr);
    for (auto& m : DzMngs)
        m.reset();
    if (FrmMain == this) FrmMain = nullptr;
}

void TFrmMain::ComponentsCreate() {
    LayoutImage = new QWidget(this);
    GridLayoutMenu = new QWidget(LayoutImage);
    GridLayoutMenu->resize(390, 30);
    ImgMode = new TDZ3WebBtn(GridLayoutMenu);
    ImgSwitch = new TDZ3WebBtn(GridLayoutMenu);
    for (auto& b : ImgItem)
        b = new TDZ3WebBtn(GridLayoutMenu);
    for (TDZ3WebBtn* b : {ImgMode, ImgSwitch})
        b->resize(30, 30);
    for (TDZ3WebBtn* b : ImgItem)
        b->resize(30, 30);

    RecRect = new TFillRect(TFillRect::TKind::Frame, LayoutImage);
    RecRect->Stroke = RecRectColor;
    RecRect->StrokeThickness = 2;
    RecRect->hide();
    FormFill = new TFillRect(TFillRect::TKind::Under, LayoutImage);
    FormFill->hide();

    TimerDtp.setInterval(TimerDtpInterval);
    connect(&TimerDtp, &QTimer::timeout, this, &TFrmMain::TimerDtpTimer);

    RectModalShadow = new TFillRect(TFillRect::TKind::Over, this);
    RectModalShadow->Fill = ModalShadowColor;
    RectModalShadow->hide();
    RectBlank = new TFillRect(TFillRect::TKind::Clear, this);
    RectBlank->hide();
    RectModalShadowAnimation.setDuration(ModalShadowFadeMs);
    RectModalShadowAnimation.setStartValue(0.0);
    RectModalShadowAnimation.setEndValue(1.0);
    connect(&RectModalShadowAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Every channel runs linearly from the shadow colour to fully transparent.
        const double t = v.toDouble();
        TAlphaColor c = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const double from = (ModalShadowColor >> shift) & 0xFF;
            c |= static_cast<TAlphaColor>(qRound(from * (1 - t))) << shift;
        }
        RectModalShadow->Fill = c;
        RectModalShadow->update();
    });
    connect(&RectModalShadowAnimation, &QVariantAnimation::finished, this,
            &TFrmMain::RectModalShadowAnimationFinish);

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setNameFilters({QStringLiteral("All File (*.jpg *.jpeg *.png *.bmp)"),
                                 QStringLiteral("JPEG File (*.jpg)"), QStringLiteral("PNG File (*.png)"),
                                 QStringLiteral("Bitmap File (*.bmp)")});
    SaveDialog1 = new QFileDialog(this, QStringLiteral("Save Image File"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    // Qt asks before overwriting by default and has no read-only box; no default suffix, so the
    // name is used as typed.
    SaveDialog1->setNameFilters({QStringLiteral("JPEG File (*.jpg)"), QStringLiteral("PNG File (*.png)"),
                                 QStringLiteral("Bitmap File (*.bmp)"), QStringLiteral("SVG File (*.svg)"),
                                 QStringLiteral("PDF File (*.pdf)")});
    SaveDialog1->selectNameFilter(SaveDialog1->nameFilters().constFirst());
    SaveDialog1->setSizeGripEnabled(true);
    // A desktop's own file dialog is another program's window: the overlay would cover it. Ours
    // stays above the overlay like every other window of ours.
    for (QFileDialog* d : {OpenDialog1, SaveDialog1})
        d->setOption(QFileDialog::DontUseNativeDialog);

    // Qt learns of monitors that come, go or change from the server; the window follows at once.
    const auto follow = [this] { QTimer::singleShot(0, this, [this] { MonitorsFollow(true); }); };
    const auto watch = [this, follow](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, follow);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [watch, follow](QScreen* screen) {
        watch(screen);
        follow();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, follow);

    FShapeTimer.setSingleShot(true);
    FShapeTimer.setInterval(0);
    connect(&FShapeTimer, &QTimer::timeout, this, &TFrmMain::InputShapeUpdate);
}

void TFrmMain::FormCreate() {
    isMenuMax = false;
    for (auto& m : DzMngs)
        m = std::make_unique<TDzManager>();
    LoadSetup();
    const QRect r = MonitorWindowRect(CoveredMonitor());
    resize(r.isEmpty() ? QSize(1280, 720) : r.size());
    LayoutImage->setGeometry(rect());

    DzImage = new TDZImage(LayoutImage);
    // The frame, the fill and the shadow lie above the surface and its toolbar.
    FormFill->raise();
    RecRect->raise();
    RectModalShadow->raise();
    DzImage->installEventFilter(this);
    RectModalShadow->installEventFilter(this);
    AttachCursor(this, DzImage);
    StockPenSet(0);
    CompositorFollow();
    DzMode = 0;
    DzModeSet(0);
    GridLayoutMenu->setParent(DzImage);
    GridLayoutMenu->show();
    GridLayoutMenu->installEventFilter(this);
    EraserPen.DzWidth = SetupValues.EraserThickness;
    MenuInit();
    PictFileName.clear();
    isImgModeClicked = 0;
    isFirst = true;
    TimerDtp.start();
    FStackWatch = StackWatchStart([this] { StackKeep(); });
}

void TFrmMain::WindowToMonitor() {
    const QRect r = MonitorWindowRect(CoveredMonitor());
    if (!r.isEmpty()) setGeometry(r);
}

int TFrmMain::CoveredMonitor() const {
    const int m = SetupValues.CaptureMonitor;
    return m >= 0 && m < MonitorCount ? m : 0;
}

void TFrmMain::MonitorsFollow(bool force) {
    if (!MonitorsRefresh() && !force) return;
    const QRect before = geometry();
    WindowToMonitor();
    // The desktop canvas is a picture of the monitor and the whiteboard is made at its size: both
    // are made again for the monitor now covered. A picture keeps its pixels and is fitted anew.
    // The histories stay as they are, so strokes beyond a smaller monitor come back with a larger.
    if (geometry() == before || DzMode == 3) return;
    // The desktop canvas would take the dialog and the shadow into its picture: it waits for them.
    if (RectModalShadow->isVisible())
        FCanvasRemake = true;
    else
        DzModeSet(DzMode);
}

void TFrmMain::FormShow() {
    MenuLayout();
    if (isFirst) WindowToMonitor();
    isFirst = false;
}

void TFrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
    InputShapeSchedule();
}

void TFrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutImage->setGeometry(rect());
    for (QWidget* w : {static_cast<QWidget*>(RecRect), static_cast<QWidget*>(FormFill)})
        w->setGeometry(LayoutImage->rect());
    RectModalShadow->setGeometry(rect());
    RectBlank->setGeometry(rect());
    // The toolbar sits in a corner of the window: a window of another size needs it laid again,
    // or it stays where the old corner was, out of reach. (Laid first by FormShow.)
    if (!FMenuOrder.empty()) MenuLayout();
}

void TFrmMain::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Onto another monitor: the buttons load their pictures for its scale.
    if (!FMenuOrder.empty()) MenuLayout();
}

bool TFrmMain::event(QEvent* event) {
    // The input region belongs to the native window: a new one starts without it.
    if (event->type() == QEvent::WinIdChange) {
        FShapeValid = false;
        InputShapeSchedule();
    }
    return QWidget::event(event);
}

std::vector<QWidget*> TFrmMain::OurWindows() const {
    std::vector<QWidget*> ours;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->isWindow()) ours.push_back(w);
    return ours;
}

std::vector<QWidget*> TFrmMain::AllOurWindows() const {
    std::vector<QWidget*> ours = OurWindows();
    ours.push_back(const_cast<TFrmMain*>(this));
    return ours;
}

void TFrmMain::StackKeep() {
    // Our own dialogs and palettes belong above the overlay, everything else below it, whatever
    // the window manager (or none) would do.
    StackOverlay(this, OurWindows());
}

void TFrmMain::TimerDtpTimer() {
    // A desktop canvas waiting for the screen lets the interface paint; nothing else runs then.
    if (FSwitching) return;
    // Monitors come and go (a cable, a docking station, xrandr): looked at once a second, besides
    // Qt's own screen signals.
    if (++FMonitorTicks >= 1000 / TimerDtpInterval) {
        FMonitorTicks = 0;
        MonitorsFollow();
    }
    StackKeep();
    FocusFollow(AllOurWindows());
    CompositorFollow();
    ModeKeyPoll();
}

void TFrmMain::ModeKeyPoll() {
    if (SetupValues.ModeKey == 0) return;
    const int modeKey = ModeKeyCodes[static_cast<size_t>(SetupValues.ModeKey)];
    // A tap shorter than the tick falls between two polls; the press count still shows it, so the
    // tick treats it as seen held and the next one as the release.
    const unsigned presses = KeyPressCount(modeKey);
    // Keys pressed in a dialog of ours belong to the dialog (Esc cancels it): they never toggle,
    // not even once the dialog has gone and the key comes up.
    // The key's raw events come over a connection of their own and may arrive a little after the
    // dialog has gone, so the key must be seen up on a few ticks in a row first.
    if (QApplication::activeModalWidget()) FModeKeyMuted = ModeKeyMuteTicks;
    if (FModeKeyMuted > 0) {
        FModeKeyPresses = presses;
        isImgModeClicked = 0;
        if (QApplication::activeModalWidget() || KeyIsDown(modeKey))
            FModeKeyMuted = ModeKeyMuteTicks;
        else
            --FModeKeyMuted;
        return;
    }
    if (modeKey != FModeKeyPolled) {
        // A new mode key (first tick, or changed in the setup dialog): its earlier presses are
        // not taps we missed.
        FModeKeyPolled = modeKey;
        FModeKeyPresses = presses;
    }
    const bool down = KeyIsDown(modeKey) || presses != FModeKeyPresses;
    FModeKeyPresses = presses;
    if (isImgModeClicked == 1) {
        if (down) return;
        // Cleared first: the mode switch lets the interface paint.
        isImgModeClicked = 0;
        ImgModeClick(ImgMode);
    } else if (down) {
        isImgModeClicked = 1;
    }
}

void TFrmMain::CompositorFollow() {
    const bool composited = CompositorRunning();
    if (composited == FComposited) return;
    FComposited = composited;
    if (!composited) {
        static bool told = false;
        if (!std::exchange(told, true))
            std::fputs(
                "No compositing manager runs: translucent pixels cannot be shown, so markers are drawn "
                "opaque and the desktop shows only beside what is drawn.\n",
                stderr);
    }
    CompositorApply();
}

void TFrmMain::CompositorApply() {
    if (!DzImage) return;
    DzImage->SetOpaqueShow(!FComposited);
    // Drawing on the desktop needs its picture when the window cannot show the desktop through.
    DzImage->SetDesktopShown(!FComposited && DzMode == 1);
    FShapeValid = false;
    InputShapeUpdate();
}

void TFrmMain::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        AcCopyExecute();
        return;
    }
    // The key's own code under the active layout first: Qt names the symbol typed, which on many
    // layouts is not the key's label (the French digit row types é, ", ' ... unshifted).
    int key = KeyFromKeycode(event->nativeScanCode());
    if (key == 0) key = KeyFromQtKeyEvent(*event);
    FormKeyDown(key);
    // The key is not consumed: whatever else listens still sees it.
    event->ignore();
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A click on the overlay makes it the active window the way a window manager would, so
        // that the digit and keypad shortcuts reach it.
        // Never in pass-through: the application below keeps the keys.
        if (watched == DzImage && DzMode != 0 && !isActiveWindow()) FocusTake(this, AllOurWindows());
        break;
    case QEvent::Paint:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        InputShapeSchedule();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
