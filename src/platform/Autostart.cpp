/*
 * Builds the XDG desktop entry that starts the program at login with "--mode off", and writes or
 * removes it under the local application data folder. The running executable's path is quoted for
 * the Exec key by ExecArgument before it goes into the entry text.
 */
#include "Autostart.h"

#include "DzError.h"
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// An argument of an Exec key: quoted when it holds a character the key reserves, with the four
// that stay special inside quotes escaped; then every backslash doubled, as in any string value.
QString ExecArgument(const QString& AArg) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString arg = AArg;
    // Plain arguments pass unquoted. For example, /opt/My App/dz contains a space and becomes
    // "/opt/My App/dz" with quotes.
    if (std::any_of(arg.begin(), arg.end(), [](QChar c) { return reserved.contains(c); })) {
        QString quoted;
        for (QChar c : arg) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        arg = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    // This applies to quoted and unquoted text alike. For example, a\b is first quoted as "a\\b"
    // and then written as "a\\\\b".
    return arg.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

std::string Text(const QString& AText) {
    return AText.toStdString();
}

} // namespace

QString AutostartFilePath() {
    return LocalAppDataDir() + QStringLiteral("/autostart/") + QLatin1String(AppId) +
           QStringLiteral(".desktop");
}

QString AutostartEntryText(const QString& AProgram) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Dezora Desktop\n"
                          "Comment=Draw on a transparent layer over your desktop\n"
                          "Exec=%1 --mode off\n"
                          "Icon=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(ExecArgument(AProgram), QLatin1String(AppId));
}

void AutostartSet(bool AOn) {
    const QString path = AutostartFilePath();
    if (!AOn) {
        QFile entry(path);
        // An entry that is already absent counts as removed.
        if (entry.exists() && !entry.remove())
            throw EDzError("Cannot remove " + Text(path) + ": " + Text(entry.errorString()) + ".");
        return;
    }
    const QString dir = QFileInfo(path).path();
    if (!QDir().mkpath(dir)) throw EDzError("Cannot make the folder " + Text(dir) + ".");
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failure
    // leaves the old entry intact.
    QSaveFile entry(path);
    const QByteArray text = AutostartEntryText(QCoreApplication::applicationFilePath()).toUtf8();
    if (!entry.open(QIODevice::WriteOnly) || entry.write(text) != text.size() || !entry.commit())
        throw EDzError("Cannot write " + Text(path) + ": " + Text(entry.errorString()) + ".");
}
