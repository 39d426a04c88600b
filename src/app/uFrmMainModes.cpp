// Canvas modes: desktop pass-through (0), desktop drawing (1), whiteboard (2) and picture (3), each
// canvas with its own history, and the window's input region that lets clicks through in mode 0.
#include "uFrmMain.h"

#include "Compositor.h"
#include "DzError.h"
#include "FrameOnScreen.h"
#include "Journal.h"
#include "OverlayShape.h"
#include "OverlayStacking.h"
#include "OverlayWindow.h"
#include "SetupStore.h"
#include "WindowSystem.h"
#include "uDZ3WebBtn.h"
#include "uDZImage.h"

#include <QCoreApplication>

void TFrmMain::DzModeSet(int AMode) {
    FCanvasRemake = false; // the canvas is made here and now
    DzImage->SetDzManager(nullptr);
    RecRect->setVisible(SetupValues.RecRect && AMode == 1);

    int next = 0;
    auto whiteboard = [&] {
        DzImage->Open(pmWbrd, QString());
        DzImage->SetDzManager(DzMngs[1].get());
        next = 2;
    };
    switch (AMode) {
    case 1:
    case 0:
        DzImage->SetDesktopShown(!FComposited && AMode == 1);
        DesktopOpen();
        DzImage->SetDzManager(DzMngs[0].get());
        next = AMode;
        break;
    case 2:
        whiteboard();
        break;
    case 3: {
        bool failed = false;
        try {
            DzImage->Open(pmPict, PictFileName);
        } catch (const EDzError& e) {
            failed = true;
            ErrorShow(QString::fromStdString(e.what()));
        }
        if (!failed && DzImage->DzMode() == pmPict) {
            DzImage->SetDzManager(DzMngs[2].get());
            next = 3;
        } else {
            // A missing file or another extension already gave the whiteboard; an unreadable
            // one left the previous canvas, which is replaced by the whiteboard here.
            whiteboard();
        }
        break;
    }
    default:
        break;
    }
    if (next != DzMode) {
        PreDzMode = DzMode;
        DzMode = next;
        if (Journal) Journal->ModeSet(DzMode, PreDzMode);
    }
    ImgMode->UpdateStart();
    ImgMode->setResname(DzMode == 0 ? QStringLiteral("MTPEN30") : QStringLiteral("MTCURSOR30"));
    ImgMode->UpdateEnd();
    const TAlphaColor fill = FormFillColor();
    FormFill->Fill = fill;
    FormFill->setVisible(fill != 0);
    FormFill->update();
    InputShapeUpdate();
    // Drawing took the keys (a click on the overlay); pass-through gives them back to the
    // application the user was in.
    if (DzMode == 0) FocusGiveBack(AllOurWindows());
    OverlayKeyboardSet(this, DzMode != 0);
}

void TFrmMain::DesktopOpen() {
    // The screen shows the overlay too: strokes, toolbar, frame, whiteboard or the shadow of a
    // dialog would all end up in the picture, and be seen again, enlarged, behind the strokes
    // when the view zooms in; so would a palette or a dialog of ours. So none of them shows until
    // the picture is taken. The interface paints while the screen catches up (nothing else runs:
    // no input, no tick), and the wait is bounded.
    FSwitching = true;
    const auto idle = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 1); };
    {
        const TWindowsOffScreen others(OurWindows());
        RectBlank->setGeometry(rect());
        RectBlank->raise();
        RectBlank->show();
        if (FComposited) {
            WindowFrameOnScreen(this, DesktopBlankWaitMs, idle);
        } else {
            // Transparent pixels show black without a compositing manager: the window leaves the
            // screen instead. The screen keeps its last picture until the windows below have
            // painted what they got back; that picture is a colour of its own, so its going shows
            // when they have.
            RectBlank->Fill = UncoverColor;
            RectBlank->repaint();
            BoundingShapeSet(this, QImage());
            if (isVisible()) ScreenUncovered(geometry(), UncoverColor, DesktopBlankWaitMs, idle);
            RectBlank->Fill = 0;
        }
        DzImage->Open(pmDesktop, QString());
    }
    RectBlank->hide();
    // The window's shapes were changed under the key.
    FShapeValid = false;
    FSwitching = false;
}

void TFrmMain::ImgModeClick(QWidget*) {
    DzModeSet(DzMode == 0 ? 1 : 0);
}

TAlphaColor TFrmMain::FormFillColor() const {
    return DzMode == 0 ? 0x00000000 : DrawFillColor;
}

QImage TFrmMain::InputShapeShown() const {
    // The input region is cut in device pixels, the unit of the native window and of the surface's
    // picture; the widgets lie in logical ones.
    const double ratio = devicePixelRatioF();
    const auto device = [ratio](const QRect& r) {
        return QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio).toAlignedRect();
    };
    std::vector<TShownPart> parts;
    if (GridLayoutMenu->isVisible())
        for (TDZ3WebBtn* b : FMenuOrder)
            if (b->isVisible())
                parts.push_back({device(QRect(b->mapTo(this, QPoint(0, 0)), b->size())), b->Bitmap()});
    const QRect surface = device(QRect(DzImage->mapTo(this, QPoint(0, 0)), DzImage->size()));
    return ShownCompose(DzImage->Bitmap(), surface.topLeft(), device(rect()).size(), parts);
}

void TFrmMain::InputShapeSchedule() {
    // While a button is held the picture changes every frame; the release renders once more.
    if (DzMode == 0 && !DzImage->isMouseDown) FShapeTimer.start();
}

void TFrmMain::InputShapeUpdate() {
    FShapeTimer.stop();
    // The region belongs to the native window; the first show makes one and computes it then.
    if (!DzImage || !testAttribute(Qt::WA_WState_Created) || FSwitching) return;
    TShapeKey key;
    // The shadow dims the whole window while a dialog is open; then every pixel is shown. Without
    // a compositing manager it could only hide the desktop: it dims what is drawn.
    key.full = DzMode != 0 || (RectModalShadow->isVisible() && FComposited);
    key.bounded = !FComposited;
    if (!key.full) {
        key.bitmap = DzImage->Bitmap().cacheKey();
        key.menu = GridLayoutMenu->isVisible() ? GridLayoutMenu->geometry() : QRect();
        for (TDZ3WebBtn* b : FMenuOrder)
            if (b->isVisible()) key.buttons.push_back(b->geometry());
    }
    if (FShapeValid && key == FShapeKey) return;
    FShapeKey = std::move(key);
    FShapeValid = true;
    ++FShapeCount;
    if (FShapeKey.full) {
        InputShapeClear(this);
        BoundingShapeClear(this);
        return;
    }
    const QImage shown = InputShapeShown();
    InputShapeSet(this, shown);
    if (FShapeKey.bounded)
        BoundingShapeSet(this, shown);
    else
        BoundingShapeClear(this);
}
