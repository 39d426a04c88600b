// The grey shadow over the overlay while a dialog is open, faded out when the dialog closes.
#include "uFrmMain.h"

void TFrmMain::ModalShadowShow() {
    RectModalShadowAnimation.stop();
    RectModalShadow->Fill = ModalShadowColor;
    RectModalShadow->setGeometry(rect());
    RectModalShadow->raise();
    RectModalShadow->show();
    RectModalShadow->update();
}

void TFrmMain::ModalShadowFade() {
    if (!RectModalShadow->isVisible()) return;
    RectModalShadowAnimation.stop();
    RectModalShadowAnimation.start();
}

void TFrmMain::RectModalShadowAnimationFinish() {
    RectModalShadow->hide();
    RectModalShadowAnimation.stop();
    // The monitor changed while the dialog was open: its canvas is made now that nothing of ours
    // would be in the picture.
    if (FCanvasRemake) {
        FCanvasRemake = false;
        if (DzMode != 3) DzModeSet(DzMode);
    }
}
