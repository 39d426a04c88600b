/*
 * Helpers for tests that need an X server. OnX11 checks Qt's platform, and LogicalRect turns a
 * device-pixel rectangle into logical pixels using the screen that holds it. RunTool runs an
 * outside program with extra environment entries and a time limit. TPrivateXServer starts its own
 * Xvfb, learns the display number from its output, and stops the server when the object is
 * destroyed.
 */
#include "X11TestUtil.h"

#include "Monitors.h"

#include <QGuiApplication>
#include <QScreen>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QThread>

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QRect LogicalRect(const QRect& device) {
    // The scale comes from the first screen whose device-pixel area contains the rectangle's
    // top-left corner. A rectangle off every screen falls back to the primary screen.
    for (const QScreen* screen : QGuiApplication::screens())
        if (LogicalToDevice(screen->geometry(), screen).contains(device.topLeft()))
            return DeviceToLogical(device, screen);
    return DeviceToLogical(device, QGuiApplication::primaryScreen());
}

QString RunTool(const QString& program, const QStringList& args, const QStringList& env, int timeoutMs) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : env) {
        // An entry without '=' gives eq == -1, so left(-1) and mid(0) both return the whole entry
        // as name and as value.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        environment.insert(entry.left(eq), entry.mid(eq + 1));
    }
    process.setProcessEnvironment(environment);
    process.start(program, args);
    // On timeout the process is killed and waited for, so QProcess is not destroyed while it runs.
    // Whatever it printed before then is still returned.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

TPrivateXServer::TPrivateXServer(int width, int height) : FServer(std::make_unique<QProcess>()) {
    // -displayfd picks a free display and writes its number to our standard output once the
    // server accepts clients; -noreset keeps the monitors set up while no client is connected.
    FServer->start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                    QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!FServer->waitForStarted(5000)) return;
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Reads until a newline ends the display number, 10 seconds pass, or Xvfb exits, waiting at
    // most 200 ms per round.
    while (!out.contains('\n') && clock.elapsed() < 10000 && FServer->state() == QProcess::Running) {
        FServer->waitForReadyRead(200);
        out += FServer->readAllStandardOutput();
    }
    bool ok = false;
    // If Xvfb could not start or printed no number, FDisplay stays empty and IsRunning reports
    // false.
    const int number = out.trimmed().toInt(&ok);
    if (ok) FDisplay = QStringLiteral(":%1").arg(number);
}

TPrivateXServer::~TPrivateXServer() {
    // Asks politely first and kills only if the server is still up after 5 seconds.
    if (FServer->state() != QProcess::NotRunning) {
        FServer->terminate();
        if (!FServer->waitForFinished(5000)) {
            FServer->kill();
            FServer->waitForFinished();
        }
    }
}
