// The autostart entry: written where desktops look for it, valid for the desktop-entry checker,
// starting this very program in pass-through whatever its path holds, and gone when switched off.
#include "Autostart.h"

#include "DzError.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

QString ExecLine(const QString& AEntry) {
    for (const QString& line : AEntry.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Exec="))) return line;
    return {};
}

// What desktop-file-validate says of the entry; empty when it passes.
QString Validate(const QString& AFile) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("desktop-file-validate"), {AFile});
    p.waitForFinished();
    const QString out = QString::fromLocal8Bit(p.readAll());
    return p.exitCode() == 0 && p.error() == QProcess::UnknownError ? QString() : out + p.errorString();
}

} // namespace

TEST(Autostart, ExecStartsTheProgramInPassThroughWhateverItsPath) {
    const struct {
        const char* Program;
        const char* Exec;
    } cases[] = {
        {"/usr/bin/Halvine3_Dsk", "Exec=/usr/bin/Halvine3_Dsk --mode off"},
        {"/opt/my tools/Halvine3_Dsk", "Exec=\"/opt/my tools/Halvine3_Dsk\" --mode off"},
        {"/home/a$b/x", "Exec=\"/home/a\\\\$b/x\" --mode off"},
        {"/tmp/q\"uote/x", "Exec=\"/tmp/q\\\\\"uote/x\" --mode off"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExecLine(AutostartEntryText(QLatin1String(c.Program))), QLatin1String(c.Exec)) << c.Program;
}

TEST(Autostart, WrittenValidAndRemoved) {
    TempConfigHome home;
    const QString path = AutostartFilePath();
    EXPECT_EQ(path, home.path() + QStringLiteral("/autostart/org.example.halvine.Desktop.desktop"));
    AutostartSet(false);
    EXPECT_FALSE(QFile::exists(path)) << "switching off with no entry is no error";

    AutostartSet(true);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(Validate(path), QString());
    QFile entry(path);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(entry.readAll()).contains(QCoreApplication::applicationFilePath()));
    entry.close();

    AutostartSet(true);
    EXPECT_TRUE(QFile::exists(path)) << "on again keeps it";
    AutostartSet(false);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(Autostart, FailuresNameTheFile) {
    TempConfigHome home;
    // The autostart folder's place is taken by a file.
    QFile blocker(home.path() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        AutostartSet(true);
        FAIL() << "no error";
    } catch (const EDzError& e) {
        EXPECT_TRUE(std::string(e.what()).find("autostart") != std::string::npos) << e.what();
    }
}
