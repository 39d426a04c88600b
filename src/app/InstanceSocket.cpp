/*
 * Carries commands over a local socket as QDataStream frames. A request holds the magic, a count,
 * then a verb and an argument for each command; a reply holds the magic, Ok and the message. On
 * the server side each connection is checked for the peer's user id and read until one whole
 * request has come. The request is then submitted, and its answer is written back before the
 * connection closes.
 */
#include "InstanceSocket.h"

#include "InstanceLock.h"
#include "InstanceServer.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint32 RequestMagic = 0x484C5631; // "HLV1"
constexpr quint32 ReplyMagic = 0x484C5652;   // "HLVR"
// Fixed on both ends, so client and server encode strings and bools the same way.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

// Whether the process at the other end runs as this user (the kernel's word, not the peer's).
bool PeerIsUs(const QLocalSocket& ASocket) {
    // The kernel fills cred through SO_PEERCRED for the connected peer; if getsockopt fails, the
    // peer counts as another user.
    ucred cred{};
    socklen_t size = sizeof cred;
    const auto fd = static_cast<int>(ASocket.socketDescriptor());
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == getuid();
}

} // namespace

QByteArray SocketRequestEncode(const std::vector<TRemoteCommand>& ACommands) {
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << RequestMagic << static_cast<quint32>(ACommands.size());
    for (const TRemoteCommand& c : ACommands)
        out << static_cast<quint32>(c.Verb) << c.Arg;
    return data;
}

bool SocketRequestDecode(QLocalSocket& ASocket, std::vector<TRemoteCommand>& ACommands) {
    QDataStream in(&ASocket);
    in.setVersion(StreamVersion);
    // If the data runs short, commitTransaction rolls the read back and the bytes stay in the
    // socket.
    in.startTransaction();
    quint32 magic = 0;
    quint32 count = 0;
    in >> magic >> count;
    std::vector<TRemoteCommand> commands;
    // The cap bounds how many commands one frame may make the loop read.
    bool valid = magic == RequestMagic && count <= 1000;
    for (quint32 i = 0; valid && i < count && in.status() == QDataStream::Ok; ++i) {
        quint32 verb = 0;
        QString arg;
        in >> verb >> arg;
        // Verbs count from 0 in declaration order, so anything above Quit is unknown.
        valid = verb <= static_cast<quint32>(TRemoteVerb::Quit);
        commands.push_back({static_cast<TRemoteVerb>(verb), arg});
    }
    // Not all there yet: the bytes stay for the next try.
    if (!in.commitTransaction()) return false;
    // A complete frame that is not valid ends the connection without an answer.
    if (!valid) {
        ASocket.abort();
        return false;
    }
    ACommands = std::move(commands);
    return true;
}

QByteArray SocketReplyEncode(const TRemoteResult& AResult) {
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << ReplyMagic << AResult.Ok << AResult.Message;
    return data;
}

bool SocketReplyDecode(QLocalSocket& ASocket, TRemoteResult& AResult) {
    QDataStream in(&ASocket);
    in.setVersion(StreamVersion);
    in.startTransaction();
    quint32 magic = 0;
    TRemoteResult result;
    in >> magic >> result.Ok >> result.Message;
    // A reply is taken only when it is complete and carries ReplyMagic.
    if (!in.commitTransaction() || magic != ReplyMagic) return false;
    AResult = result;
    return true;
}

TInstanceSocket::TInstanceSocket(TInstanceServer* AServer)
    : FServer(*AServer), FListener(new QLocalServer(this)) {
    // Read and write for the user only.
    FListener->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FListener, &QLocalServer::newConnection, this, &TInstanceSocket::Accept);
}

TInstanceSocket::~TInstanceSocket() {
    FListener->close(); // removes the socket file
}

bool TInstanceSocket::Listen() {
    const QString path = InstanceSocketPath();
    if (path.isEmpty()) {
        FProblem =
            QStringLiteral("Cannot offer commands on a local socket: there is no private runtime folder.");
        return false;
    }
    // Only the lock's holder gets here: a socket file left by an overlay that crashed is stale.
    QLocalServer::removeServer(path);
    if (!FListener->listen(path)) {
        FProblem = QStringLiteral("Cannot offer commands on %1: %2").arg(path, FListener->errorString());
        return false;
    }
    return true;
}

void TInstanceSocket::Accept() {
    while (QLocalSocket* socket = FListener->nextPendingConnection()) {
        // The socket deletes itself once disconnected, which happens after the reply or when the
        // client goes.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsUs(*socket)) {
            socket->abort();
            continue;
        }
        const auto read = [this, socket] {
            std::vector<TRemoteCommand> commands;
            if (!SocketRequestDecode(*socket, commands)) return;
            // Later data on this connection is ignored: one request per connection.
            QObject::disconnect(socket, &QLocalSocket::readyRead, nullptr, nullptr);
            FServer.Submit(std::move(commands),
                           [socket = QPointer<QLocalSocket>(socket)](const TRemoteResult& r) {
                               if (!socket) return; // the caller gave up waiting
                               socket->write(SocketReplyEncode(r));
                               // The answer must be out before a command that ends the program ends it.
                               socket->waitForBytesWritten(2000);
                               socket->disconnectFromServer();
                           });
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // Bytes that came before the connect raise no readyRead, so they are read now.
        if (socket->bytesAvailable() > 0) read();
    }
}
