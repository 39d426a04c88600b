// InstanceSocket: commands to the running overlay over a local socket in the user's runtime
// folder, for sessions without a session bus. The folder is private to the user, the socket
// itself too, and a connection from any other user is dropped unanswered, so one user never
// reaches another's overlay. One connection carries one request and its answer.
#pragma once

#include "RemoteCommand.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <vector>

class QLocalServer;
class QLocalSocket;
class TInstanceServer;

// The messages on the line, each a QDataStream frame; Decode gives false until a whole, valid one
// is there.
QByteArray SocketRequestEncode(const std::vector<TRemoteCommand>& ACommands);
bool SocketRequestDecode(QLocalSocket& ASocket, std::vector<TRemoteCommand>& ACommands);
QByteArray SocketReplyEncode(const TRemoteResult& AResult);
bool SocketReplyDecode(QLocalSocket& ASocket, TRemoteResult& AResult);

class TInstanceSocket : public QObject {
    Q_OBJECT

public:
    explicit TInstanceSocket(TInstanceServer* AServer);
    ~TInstanceSocket() override;
    bool Listen();
    QString Problem() const { return FProblem; }

private:
    void Accept();
    TInstanceServer& FServer;
    QLocalServer* FListener;
    QString FProblem;
};
