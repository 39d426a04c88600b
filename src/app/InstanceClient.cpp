/*
 * Hands the commands of a second start to the overlay that runs already and turns its answer into
 * an exit code. Each round tries the session bus first and the local socket only when the bus
 * gives nothing. While no transport answers but the lock is still held, it waits and tries again,
 * up to AnswerStartMs. The result text goes to stdout and an error to stderr; after a quit it also
 * waits for the lock to be let go.
 */
#include "InstanceClient.h"

#include "InstanceDBus.h"
#include "InstanceLock.h"
#include "InstanceSocket.h"

#include <cstdio>
#include <optional>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

namespace {

// How long the overlay may take to start answering (it may be starting itself), and to answer.
constexpr int AnswerStartMs = 15000;
// Used three ways: as the timeout of each bus call, as the longest wait for a socket reply, and as
// the longest wait after a quit.
constexpr int AnswerMs = 60000;

// Over the bus, one call per command. Nothing when the overlay is not on the bus.
std::optional<TRemoteResult> SendOverBus(const std::vector<TRemoteCommand>& ACommands) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a bus the caller falls back to the socket.
    if (!bus.isConnected()) return std::nullopt;
    TRemoteResult result;
    bool first = true;
    for (const TRemoteCommand& c : ACommands) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(QLatin1String(InstanceName), QLatin1String(DBusPath),
                                           QLatin1String(DBusInterface), QLatin1String(DBusMethodOf(c.Verb)));
        // The pen digit goes as an int to match SelectPen(int). The other verbs pass their
        // argument as a string, and verbs without one send no argument.
        if (c.Verb == TRemoteVerb::Pen)
            call << c.Arg.toInt();
        else if (!c.Arg.isEmpty())
            call << c.Arg;
        const QDBusMessage reply = bus.call(call, QDBus::Block, AnswerMs);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            const QString name = reply.errorName();
            // Only the first call may report "not on the bus". Once a command has run, returning
            // nothing would make the caller send every command again over the socket and repeat
            // those already done.
            if (first && (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
                          name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")))
                return std::nullopt;
            return TRemoteResult{false, reply.errorMessage()};
        }
        first = false;
        // Each reply's text overwrites the one before, so only the last command's answer is
        // printed.
        result.Message = reply.arguments().isEmpty() ? QString() : reply.arguments().constFirst().toString();
    }
    return result;
}

std::optional<TRemoteResult> SendOverSocket(const std::vector<TRemoteCommand>& ACommands) {
    const QString path = InstanceSocketPath();
    if (path.isEmpty()) return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(path);
    // One second to connect; failing that, nobody listens and the caller goes on.
    if (!socket.waitForConnected(1000)) return std::nullopt;
    socket.write(SocketRequestEncode(ACommands));
    socket.flush();
    TRemoteResult result;
    QElapsedTimer clock;
    clock.start();
    // Decoding gives false until the whole reply is there. The loop polls in 100 ms steps and
    // gives up when the peer has closed with nothing left to read, or after AnswerMs.
    while (!SocketReplyDecode(socket, result)) {
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            return TRemoteResult{false, QStringLiteral("The overlay ended before it answered.")};
        if (clock.elapsed() > AnswerMs)
            return TRemoteResult{false, QStringLiteral("The overlay did not answer.")};
        socket.waitForReadyRead(100);
    }
    return result;
}

void Print(std::FILE* AStream, const QString& AText) {
    if (AText.isEmpty()) return;
    std::fprintf(AStream, "%s\n", AText.toLocal8Bit().constData());
}

} // namespace

int InstanceClientRun(const std::vector<TRemoteCommand>& ACommands) {
    std::vector<TRemoteCommand> commands = ACommands;
    // No commands means Show, the same default the server applies.
    if (commands.empty()) commands.push_back({TRemoteVerb::Show, {}});
    const bool quit = std::any_of(commands.begin(), commands.end(),
                                  [](const TRemoteCommand& c) { return c.Verb == TRemoteVerb::Quit; });
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        std::optional<TRemoteResult> result = SendOverBus(commands);
        if (!result) result = SendOverSocket(commands);
        if (result) {
            if (!result->Ok) {
                std::fprintf(stderr, "Halvine3_Dsk: %s\n", result->Message.toLocal8Bit().constData());
                return 1;
            }
            Print(stdout, result->Message);
            // Back only when it is gone: a start right after this one then starts a new overlay.
            if (quit)
                while (TInstanceLock::Held() && clock.elapsed() < AnswerMs)
                    QThread::msleep(20);
            return 0;
        }
        // The lock is held but nobody answers yet: the overlay is starting, or has just ended.
        if (!TInstanceLock::Held()) return -1;
        if (clock.elapsed() > AnswerStartMs) {
            std::fprintf(stderr, "Halvine3_Dsk: an overlay runs but does not answer.\n");
            return 1;
        }
        QThread::msleep(50);
    }
}
