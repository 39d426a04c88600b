/*
 * Puts the running overlay on the session bus. DBusMethodOf names one method per verb, and the
 * adaptor has one slot per method. Every slot goes through Run, which checks the argument, queues
 * the command on the server and answers with a delayed reply once the command has run.
 * TInstanceDBus registers the object before the name and removes both when it is destroyed.
 */
#include "InstanceDBus.h"

#include "InstanceLock.h"
#include "InstanceServer.h"
#include "RemoteCommand.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

// The client builds its calls from these names, so each one must match a slot of
// TInstanceDBusAdaptor.
const char* DBusMethodOf(TRemoteVerb AVerb) {
    switch (AVerb) {
    case TRemoteVerb::Show:
        return "Show";
    case TRemoteVerb::Toggle:
        return "Toggle";
    case TRemoteVerb::Mode:
        return "SetMode";
    case TRemoteVerb::Undo:
        return "Undo";
    case TRemoteVerb::Redo:
        return "Redo";
    case TRemoteVerb::Clear:
        return "Clear";
    case TRemoteVerb::Pen:
        return "SelectPen";
    case TRemoteVerb::Open:
        return "Open";
    case TRemoteVerb::Save:
        return "Save";
    case TRemoteVerb::Quit:
        return "Quit";
    }
    // Reached only for a value outside the enum.
    return "";
}

TInstanceDBusAdaptor::TInstanceDBusAdaptor(QObject* AParent, TInstanceServer& AServer)
    : QDBusAbstractAdaptor(AParent), FServer(AServer) {}

QString TInstanceDBusAdaptor::Mode() const {
    // Frm stays null until SetReady, so the property reads empty while the overlay starts.
    return FServer.Frm() ? RemoteModeName(*FServer.Frm()) : QString();
}

void TInstanceDBusAdaptor::Run(TRemoteVerb AVerb, QString AArg, const QDBusMessage& AMessage) {
    // Over the bus the caller's folder is unknown: file names must be absolute.
    const QString error = RemoteArgCheck(AVerb, AArg, QString());
    if (!error.isEmpty()) {
        // Marking the reply as delayed here too keeps Qt from sending its own empty reply
        // alongside the error.
        AMessage.setDelayedReply(true);
        QDBusConnection::sessionBus().send(AMessage.createErrorReply(QLatin1String(DBusError), error));
        return;
    }
    // The answer comes when the command has run, which may be after the overlay has started.
    AMessage.setDelayedReply(true);
    // The lambda keeps a copy of the message so that it can answer later, as an error with
    // DBusError, an empty reply or a reply carrying the result's text.
    FServer.Submit({{AVerb, AArg}}, [AMessage](const TRemoteResult& AResult) {
        QDBusConnection::sessionBus().send(
            !AResult.Ok                 ? AMessage.createErrorReply(QLatin1String(DBusError), AResult.Message)
            : AResult.Message.isEmpty() ? AMessage.createReply()
                                        : AMessage.createReply(AResult.Message));
    });
}

QString TInstanceDBusAdaptor::Show(const QDBusMessage& AMessage) {
    Run(TRemoteVerb::Show, {}, AMessage);
    // Ignored, because the reply is delayed.
    return {}; // the delayed answer carries the text
}
void TInstanceDBusAdaptor::Toggle(const QDBusMessage& AMessage) {
    Run(TRemoteVerb::Toggle, {}, AMessage);
}
void TInstanceDBusAdaptor::SetMode(const QString& AMode, const QDBusMessage& AMessage) {
    Run(TRemoteVerb::Mode, AMode, AMessage);
}
void TInstanceDBusAdaptor::Undo(const QDBusMessage& AMessage) {
    Run(TRemoteVerb::Undo, {}, AMessage);
}
void TInstanceDBusAdaptor::Redo(const QDBusMessage& AMessage) {
    Run(TRemoteVerb::Redo, {}, AMessage);
}
void TInstanceDBusAdaptor::Clear(const QDBusMessage& AMessage) {
    Run(TRemoteVerb::Clear, {}, AMessage);
}
void TInstanceDBusAdaptor::SelectPen(int ADigit, const QDBusMessage& AMessage) {
    // Turned back into text so the same check and the same command path handle it as when it comes
    // from the command line.
    Run(TRemoteVerb::Pen, QString::number(ADigit), AMessage);
}
void TInstanceDBusAdaptor::Open(const QString& AFile, const QDBusMessage& AMessage) {
    Run(TRemoteVerb::Open, AFile, AMessage);
}
void TInstanceDBusAdaptor::Save(const QString& AFile, const QDBusMessage& AMessage) {
    Run(TRemoteVerb::Save, AFile, AMessage);
}
void TInstanceDBusAdaptor::Quit(const QDBusMessage& AMessage) {
    Run(TRemoteVerb::Quit, {}, AMessage);
}

TInstanceDBus::TInstanceDBus(TInstanceServer* AServer) {
    // Parented to this object, so it lives and dies with it; Register exports it through
    // ExportAdaptors.
    new TInstanceDBusAdaptor(this, *AServer);
}

TInstanceDBus::~TInstanceDBus() {
    // Nothing to give up when Register failed or never ran.
    if (!FRegistered) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QLatin1String(DBusPath));
    // A blocking call: when the bus has answered, every reply sent before it is out.
    bus.unregisterService(QLatin1String(InstanceName));
}

bool TInstanceDBus::Register() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // FProblem stays empty here, so Listen reports nothing for a session without a bus.
    if (!bus.isConnected()) return false; // no session bus: the socket alone carries commands
    if (!bus.registerObject(QLatin1String(DBusPath), this, QDBusConnection::ExportAdaptors)) {
        FProblem =
            QStringLiteral("Cannot offer commands on the session bus: %1").arg(bus.lastError().message());
        return false;
    }
    if (!bus.registerService(QLatin1String(InstanceName))) {
        FProblem = QStringLiteral("Cannot offer commands on the session bus: the name %1 is taken (%2)")
                       .arg(QLatin1String(InstanceName), bus.lastError().message());
        // Undone so that a failed Register leaves no object behind on the bus.
        bus.unregisterObject(QLatin1String(DBusPath));
        return false;
    }
    FRegistered = true;
    return true;
}
