// Canvas modes: desktop pass-through (0), desktop drawing (1), whiteboard (2) and picture (3), each
// canvas with its own history, and the window's input region that lets clicks through in mode 0.
#include "uFrmMain.h"

#include "DzError.h"
#include "FrameOnScreen.h"
#include "OverlayShape.h"
#include "OverlayWindow.h"
#include "SetupStore.h"
#include "uDZ3WebBtn.h"
#include "uDZImage.h"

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
    }
    ImgMode->UpdateStart();
    ImgMode->setResname(DzMode == 0 ? QStringLiteral("MTPEN30") : QStringLiteral("MTCURSOR30"));
    ImgMode->UpdateEnd();
    const TAlphaColor fill = FormFillColor();
    FormFill->Fill = fill;
    FormFill->setVisible(fill != 0);
    FormFill->update();
    InputShapeUpdate();
}

void TFrmMain::DesktopOpen() {
    // The screen shows the overlay too: strokes, toolbar, frame, whiteboard or the shadow of a
    // dialog would all end up in the picture, and be seen again, enlarged, behind the strokes
    // when the view zooms in. So the window shows nothing until the picture is taken. Painted and
    // waited for at once, without letting the event loop run: nothing else happens meanwhile.
    RectBlank->setGeometry(rect());
    RectBlank->raise();
    RectBlank->show();
    WindowFrameOnScreen(this, DesktopBlankWaitMs);
    DzImage->Open(pmDesktop, QString());
    RectBlank->hide();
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
    if (!DzImage || !testAttribute(Qt::WA_WState_Created)) return;
    TShapeKey key;
    // The shadow dims the whole window while a dialog is open; then every pixel is shown.
    key.full = DzMode != 0 || RectModalShadow->isVisible();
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
    if (FShapeKey.full)
        InputShapeClear(this);
    else
        InputShapeSet(this, InputShapeShown());
}
