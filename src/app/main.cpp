// Halvine3_Dsk: draws on a transparent window over one monitor. Only one overlay runs per user: a
// second start hands its command line to the first and ends.
#include "CommandLine.h"
#include "GlobalInput.h"
#include "InstanceClient.h"
#include "InstanceLock.h"
#include "InstanceServer.h"
#include "Monitors.h"
#include "uFrmAbout.h"
#include "uFrmMain.h"
#include "uFrmSetup.h"
#include "uFrmSplash.h"
#include "WaylandNotice.h"
#include "WindowSystem.h"

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <QApplication>
#include <QDir>
#include <unistd.h>

namespace {

// Set while a start that found the overlay gone runs again as the overlay, so that it never
// loops.
constexpr char RestartMarker[] = "HALVINE_INSTANCE_RESTART";

int OverlayRun(int argc, char** argv, const std::vector<TRemoteCommand>& ACommands, bool ASingle) {
    // Canvas-sized pictures come and go (captures, copies of the window's picture, pictures opened):
    // taken from and given back to the system directly, so a freed one does not stay with the
    // process. malloc would otherwise raise its threshold to their size after the first one is freed
    // and keep later ones in its heap.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Every pointer move is a point of the stroke: moves the window system reports faster than we
    // handle them must not be merged into one, or quick strokes lose their corners. Handling a move
    // only stores its point; the preview is drawn once per batch anyway.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    WindowSystemPrepare();
    QApplication app(argc, argv);
    // Commands that come while the splash shows wait for the window, after this start's own.
    TInstanceServer server;
    if (!ACommands.empty())
        server.Submit(ACommands, [](const TRemoteResult& r) {
            if (!r.Ok) std::fprintf(stderr, "Halvine3_Dsk: %s\n", r.Message.toLocal8Bit().constData());
        });
    const QString problem = server.Listen(ASingle);
    if (!problem.isEmpty()) std::fprintf(stderr, "Halvine3_Dsk: %s\n", problem.toLocal8Bit().constData());
    HooksInstall();
    MonitorsEnum();
    OverlaySurfacesInstall(nullptr);
    SplashRun();

    auto frmMain = std::make_unique<TFrmMain>();
    FrmMain = frmMain.get();
    // The dialogs belong to the overlay so that they stay above it.
    FrmSetup = new TFrmSetup(FrmMain);
    FrmAbout = new TFrmAbout(FrmMain);
    OverlaySurfacesInstall(FrmMain);
    if (OnWayland())
        std::fprintf(stderr, "Halvine3_Dsk: %s\n",
                     WaylandBindingNotice(SetupValues.ModeKey).toLocal8Bit().constData());
    FrmMain->JournalStart();
    FrmMain->show();
    server.SetReady(FrmMain);
    const int result = QApplication::exec();
    server.SetReady(nullptr);
    FrmSetup = nullptr;
    FrmAbout = nullptr;
    frmMain.reset();
    HooksRemove();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const TCommandLine line = CommandLineParse(args, QDir::currentPath());
    if (!line.Error.isEmpty()) {
        std::fprintf(stderr, "Halvine3_Dsk: %s\nTry 'Halvine3_Dsk --help' for the options.\n",
                     line.Error.toLocal8Bit().constData());
        return 2;
    }
    if (line.Help || line.Version) {
        std::fputs((line.Help ? CommandLineHelp() : CommandLineVersion()).toLocal8Bit().constData(), stdout);
        return 0;
    }
    const bool quit = std::any_of(line.Commands.begin(), line.Commands.end(),
                                  [](const TRemoteCommand& c) { return c.Verb == TRemoteVerb::Quit; });
    const bool restarted = qEnvironmentVariableIsSet(RestartMarker);
    qunsetenv(RestartMarker);

    TInstanceLock lock;
    const TInstanceLock::TState state = lock.Claim();
    if (state == TInstanceLock::TState::HeldByOther) {
        int code = -1;
        {
            QCoreApplication app(argc, argv);
            code = InstanceClientRun(line.Commands);
        }
        if (code >= 0) return code;
        if (!quit && !restarted) {
            // The overlay ended while this start talked to it: this start becomes the overlay.
            qputenv(RestartMarker, "1");
            execv("/proc/self/exe", argv);
        }
    }
    if (quit) {
        std::fprintf(stderr, "Halvine3_Dsk: no overlay is running.\n");
        return 1;
    }
    if (state == TInstanceLock::TState::HeldByOther) {
        std::fprintf(stderr, "Halvine3_Dsk: an overlay runs but does not answer.\n");
        return 1;
    }
    if (state == TInstanceLock::TState::Unavailable)
        std::fprintf(stderr, "Halvine3_Dsk: cannot make sure that only one overlay runs: no private runtime "
                             "folder to keep a lock in.\n");
    return OverlayRun(argc, argv, line.Commands, state == TInstanceLock::TState::Owned);
}
