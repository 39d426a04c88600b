// InstanceDBus: the running overlay on the session bus, under InstanceName, with an object at
// DBusPath whose interface (DBusInterface) has one method per command of the command line and
// the current mode as a property. It is introspectable, so any D-Bus tool can drive the overlay:
//   busctl --user call org.example.halvine.Desktop /org/example/halvine/Desktop
//       org.example.halvine.Desktop Toggle
// A failed command answers with the error DBusError and the message the command line prints.
#pragma once

#include "CommandLine.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QString>

class TInstanceServer;

inline constexpr char DBusPath[] = "/org/example/halvine/Desktop";
inline constexpr char DBusInterface[] = "org.example.halvine.Desktop";
inline constexpr char DBusError[] = "org.example.halvine.Desktop.Error.Failed";

// The method that runs a verb; the verbs with an argument take it as the method's one argument.
const char* DBusMethodOf(TRemoteVerb AVerb);

class TInstanceDBusAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.halvine.Desktop")
    // "off", "desktop", "whiteboard" or "picture"; empty while the overlay is starting.
    Q_PROPERTY(QString Mode READ Mode)

public:
    TInstanceDBusAdaptor(QObject* AParent, TInstanceServer& AServer);
    QString Mode() const;

public Q_SLOTS:
    // Brings the toolbar back; answers with a sentence saying so.
    QString Show(const QDBusMessage& AMessage);
    void Toggle(const QDBusMessage& AMessage);
    void SetMode(const QString& AMode, const QDBusMessage& AMessage);
    void Undo(const QDBusMessage& AMessage);
    void Redo(const QDBusMessage& AMessage);
    void Clear(const QDBusMessage& AMessage);
    void SelectPen(int ADigit, const QDBusMessage& AMessage);
    void Open(const QString& AFile, const QDBusMessage& AMessage);
    void Save(const QString& AFile, const QDBusMessage& AMessage);
    void Quit(const QDBusMessage& AMessage);

private:
    void Run(TRemoteVerb AVerb, QString AArg, const QDBusMessage& AMessage);
    TInstanceServer& FServer;
};

// The object on the bus and the name it holds, both given up when it goes.
class TInstanceDBus : public QObject {
    Q_OBJECT

public:
    explicit TInstanceDBus(TInstanceServer* AServer);
    ~TInstanceDBus() override;
    // False without a session bus, or when the name is taken (Problem says which).
    bool Register();
    QString Problem() const { return FProblem; }

private:
    bool FRegistered = false;
    QString FProblem;
};
