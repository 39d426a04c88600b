#include "InstanceServer.h"

#include "InstanceDBus.h"
#include "InstanceSocket.h"
#include "uFrmMain.h"

#include <QMessageBox>
#include <QTimer>

TInstanceServer::TInstanceServer() = default;

TInstanceServer::~TInstanceServer() {
    Stop();
}

QString TInstanceServer::Listen(bool ASocket) {
    QStringList problems;
    FDBus = std::make_unique<TInstanceDBus>(this);
    if (!FDBus->Register()) {
        if (!FDBus->Problem().isEmpty()) problems << FDBus->Problem();
        FDBus.reset();
    }
    if (ASocket) {
        FSocket = std::make_unique<TInstanceSocket>(this);
        if (!FSocket->Listen()) {
            problems << FSocket->Problem();
            FSocket.reset();
        }
    }
    return problems.join(QLatin1Char('\n'));
}

bool TInstanceServer::OnBus() const {
    return FDBus != nullptr;
}

bool TInstanceServer::OnSocket() const {
    return FSocket != nullptr;
}

void TInstanceServer::Submit(std::vector<TRemoteCommand> ACommands, TReply AReply) {
    if (FQuitting) {
        AReply({false, QStringLiteral("The overlay is ending.")});
        return;
    }
    if (ACommands.empty()) ACommands.push_back({TRemoteVerb::Show, {}});
    FQueue.push_back({std::move(ACommands), std::move(AReply)});
    // Never inside the caller's own handling: the transport finishes reading first.
    QTimer::singleShot(0, this, &TInstanceServer::Drain);
}

void TInstanceServer::SetReady(TFrmMain* AFrm) {
    FFrm = AFrm;
    QTimer::singleShot(0, this, &TInstanceServer::Drain);
}

void TInstanceServer::Drain() {
    // An action that lets the event loop run (a message box) must not start the next request
    // inside it.
    if (!FFrm || FRunning) return;
    FRunning = true;
    while (!FQueue.empty() && !FQuitting) {
        TRequest request = std::move(FQueue.front());
        FQueue.pop_front();
        TRemoteResult result;
        for (const TRemoteCommand& c : request.Commands) {
            result = RemoteCommandRun(*FFrm, c);
            if (!result.Ok) break;
            if (c.Verb == TRemoteVerb::Quit) FQuitting = true;
        }
        request.Reply(result);
        if (!result.Ok && result.ShowToo) ErrorNotify(result.Message);
    }
    FRunning = false;
    if (FQuitting) {
        for (TRequest& r : FQueue)
            r.Reply({false, QStringLiteral("The overlay is ending.")});
        FQueue.clear();
        // Leaving the bus waits for the bus to confirm, so every answer sent before is out.
        Stop();
        FFrm->AcCloseExecute();
    }
}

void TInstanceServer::ErrorNotify(const QString& AText) {
    // What the toolbar would have shown, the overlay still shows: a key bound to a command must
    // not fail unseen. Not modal, so that the commands that follow are not held up by it.
    auto* box = new QMessageBox(QMessageBox::Critical, FFrm->windowTitle(), AText, QMessageBox::Ok, FFrm);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void TInstanceServer::Stop() {
    FDBus.reset();
    FSocket.reset();
}
