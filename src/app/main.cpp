// Halvine3_Dsk: draws on a transparent window over one monitor.
#include "GlobalInput.h"
#include "Monitors.h"
#include "uFrmAbout.h"
#include "uFrmMain.h"
#include "uFrmSetup.h"
#include "uFrmSplash.h"

#include <malloc.h>
#include <memory>
#include <QApplication>

int main(int argc, char** argv) {
    // Canvas-sized pictures come and go (captures, copies of the window's picture, pictures opened):
    // taken from and given back to the system directly, so a freed one does not stay with the
    // process. malloc would otherwise raise its threshold to their size after the first one is freed
    // and keep later ones in its heap.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Every pointer move is a point of the stroke: moves the window system reports faster than we
    // handle them must not be merged into one, or quick strokes lose their corners. Handling a move
    // only stores its point; the preview is drawn once per batch anyway.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QApplication app(argc, argv);
    HooksInstall();
    MonitorsEnum();
    SplashRun();

    auto frmMain = std::make_unique<TFrmMain>();
    FrmMain = frmMain.get();
    // The dialogs belong to the overlay so that they stay above it.
    FrmSetup = new TFrmSetup(FrmMain);
    FrmAbout = new TFrmAbout(FrmMain);
    FrmMain->JournalStart();
    FrmMain->show();
    const int result = QApplication::exec();
    FrmSetup = nullptr;
    FrmAbout = nullptr;
    frmMain.reset();
    HooksRemove();
    return result;
}
