/*
 * Checks the path helpers: the configuration directory taken from XDG_CONFIG_HOME with its
 * fallback to ~/.config, the per-executable data directory below it, the shape of the version
 * text, and loading compiled-in pictures, which raises EDzError naming a picture that is missing.
 * The environment changes are undone by TempConfigHome objects.
 */
#include "Paths.h"
#include "DzError.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QRegularExpression>

namespace {

TEST(Paths, LocalAppDataDirFollowsTheFreedesktopRules) {
    const QString home = QDir::homePath();
    const struct {
        const char* name;
        const char* value; // null: unset
        QString expected;
    } cases[] = {
        {"absolute", "/tmp/cfg", QStringLiteral("/tmp/cfg")},
        {"trailing separators dropped", "/tmp/cfg//", QStringLiteral("/tmp/cfg")},
        {"relative is ignored", "cfg", home + QStringLiteral("/.config")},
        {"empty is ignored", "", home + QStringLiteral("/.config")},
        {"unset", nullptr, home + QStringLiteral("/.config")},
    };
    TempConfigHome restore; // puts XDG_CONFIG_HOME back afterwards
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The variable carries over from one case to the next, so every case sets or unsets it
        // explicitly.
        if (c.value)
            qputenv("XDG_CONFIG_HOME", c.value);
        else
            qunsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(LocalAppDataDir(), c.expected);
    }
}

TEST(Paths, UserDataDirIsPerExecutableName) {
    TempConfigHome config;
    // The directory ends in this test executable's base name and a trailing slash.
    EXPECT_EQ(UserDataDir(), config.path() + QStringLiteral("/NORVALE/platform_tests/"));
    EXPECT_FALSE(QDir(UserDataDir()).exists()) << "only the settings create it";

    const struct {
        const char* exe;
        const char* base;
    } names[] = {{"/opt/x/Demo.exe", "Demo"},
                 {"/opt/x/a.b.exe", "a.b"},
                 {"Halvine3_Dsk", "Halvine3_Dsk"},
                 {"/usr/bin/.hidden", ".hidden"},
                 {"/opt/x/Renamed", "Renamed"}};
    // Only a trailing .exe is dropped: a.b.exe keeps its inner dot, and a leading dot or a name
    // without the suffix stays as it is.
    for (const auto& n : names)
        EXPECT_EQ(ExeBaseName(QString::fromUtf8(n.exe)), QString::fromUtf8(n.base)) << n.exe;
}

TEST(Paths, FileVersionTextHasFourPartsWithoutLeadingZeros) {
    static const QRegularExpression fourParts(QStringLiteral("^(0|[1-9][0-9]*)(\\.(0|[1-9][0-9]*)){3}$"));
    EXPECT_TRUE(fourParts.match(FileVersionText()).hasMatch()) << FileVersionText().toStdString();
}

TEST(Resources, BitmapResLoadFindsCompiledInPicturesAndNamesAMissingOne) {
    QImage image;
    EXPECT_TRUE(BitmapResLoad(image, QStringLiteral("CRPEN")));
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);

    // FAIL is reached only when no exception is thrown; the message must name the missing picture.
    try {
        BitmapResLoad(image, QStringLiteral("NOSUCHPICTURE"));
        FAIL() << "a missing picture must raise";
    } catch (const EDzError& e) {
        EXPECT_NE(std::string(e.what()).find("NOSUCHPICTURE"), std::string::npos) << e.what();
    }
    EXPECT_EQ(image.size(), QSize(32, 32)) << "the bitmap keeps what it had";
}

} // namespace
