#include "Paths.h"

#include "DzError.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

QString LocalAppDataDir() {
    QString dir = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The freedesktop rules ignore a relative XDG_CONFIG_HOME.
    if (dir.isEmpty() || QDir::isRelativePath(dir)) dir = QDir::homePath() + QStringLiteral("/.config");
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

QString ExeBaseName(const QString& exePath) {
    QString name = QFileInfo(exePath).fileName();
    // Only the last extension goes: a.b.exe keeps a.b, and a name without a dot stays whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) name.truncate(dot);
    return name;
}

QString UserDataDir() {
    QString exe = ExeBaseName(QCoreApplication::applicationFilePath());
    if (exe.isEmpty()) exe = QStringLiteral("Halvine3_Dsk");
    return LocalAppDataDir() + QStringLiteral("/NORVALE/") + exe + QLatin1Char('/');
}

QString FileVersionText() {
    return QStringLiteral(HALVINE_VERSION);
}

void ShellOpen(const QString& target) {
    // A relative file name is taken from the current folder, as a shell would.
    const QUrl url = QUrl::fromUserInput(target, QDir::currentPath());
    if (url.isValid()) QDesktopServices::openUrl(url);
}

bool BitmapResLoad(QImage& bitmap, const QString& ResName) {
    for (const char* folder : {":/images/", ":/cursors/"}) {
        const QString path = QLatin1String(folder) + ResName + QStringLiteral(".png");
        if (QFile::exists(path)) {
            QImage image(path);
            if (image.isNull())
                throw EDzError("The built-in picture \"" + ResName.toStdString() + "\" is damaged.");
            bitmap = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            return true;
        }
    }
    throw EDzError("The built-in picture \"" + ResName.toStdString() + "\" is missing.");
}
