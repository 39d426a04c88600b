// InstanceServer: the running overlay's end of the commands from outside. Requests come over the
// session bus and the local socket, and from the overlay's own command line; they wait until the
// overlay window exists, run one at a time in the order they came, and each one's answer goes
// back to whoever asked. A request that ends the program is answered before it ends.
#pragma once

#include "RemoteCommand.h"

#include <deque>
#include <functional>
#include <memory>
#include <QObject>
#include <vector>

class TFrmMain;
class TInstanceDBus;
class TInstanceSocket;

class TInstanceServer : public QObject {
    Q_OBJECT

public:
    using TReply = std::function<void(const TRemoteResult&)>;
    TInstanceServer();
    ~TInstanceServer() override;

    // Starts answering on the session bus (where one runs) and on the local socket; what could
    // not be started is said in the returned text (empty when both run).
    QString Listen(bool ASocket);
    bool OnBus() const;
    bool OnSocket() const;
    // Runs the commands in order up to the first that fails and answers with that one's result,
    // else with the last one's.
    void Submit(std::vector<TRemoteCommand> ACommands, TReply AReply);
    // The overlay window exists: the requests that waited run now.
    void SetReady(TFrmMain* AFrm);
    TFrmMain* Frm() const { return FFrm; }

private:
    struct TRequest {
        std::vector<TRemoteCommand> Commands;
        TReply Reply;
    };
    void Drain();
    void ErrorNotify(const QString& AText);
    void Stop();

    std::deque<TRequest> FQueue;
    TFrmMain* FFrm = nullptr;
    bool FRunning = false;
    bool FQuitting = false;
    std::unique_ptr<TInstanceDBus> FDBus;
    std::unique_ptr<TInstanceSocket> FSocket;
};
