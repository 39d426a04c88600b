#include "DzError.h"
#include "IniFile.h"
#include "SetupFixture.h"

#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QStringList Indexed(std::initializer_list<const char*> names, int count) {
    QStringList keys;
    for (int i = 0; i < count; ++i)
        for (const char* name : names)
            keys << QLatin1String(name) + QString::number(i);
    return keys;
}

// Saves the settings while no file may grow beyond bytes (a full disk, as near as a test gets);
// message receives what the save threw, and stays empty when it succeeded.
void SaveSetupWithFilesLimitedTo(rlim_t bytes, std::string& message) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = bytes;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const int limited = setrlimit(RLIMIT_FSIZE, &small);
    if (limited == 0) {
        try {
            SaveSetup();
        } catch (const EDzError& e) {
            message = e.what();
        }
        setrlimit(RLIMIT_FSIZE, &saved);
    }
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(limited, 0);
}

TIniFile ReadIni() {
    TIniFile ini;
    EXPECT_TRUE(ini.LoadFromFile(SetupFilePath()));
    return ini;
}

TEST_F(SetupTest, FileWrittenFromScratchHasTheFixedOrder) {
    SaveSetup();
    const TIniFile ini = ReadIni();
    EXPECT_EQ(ini.Sections(),
              QStringList({"Pen", "StockedPen", "Whiteboard", "Eraser", "Pointer", "Desktop"}));
    EXPECT_EQ(ini.Keys("Pen"),
              Indexed({"Color", "Width"}, 8) + Indexed({"ShowKind"}, 9) + QStringList{"Smoothing"});
    EXPECT_EQ(ini.Keys("StockedPen"), Indexed({"Type", "Color", "Width", "Dash"}, 10));
    EXPECT_EQ(ini.Keys("Whiteboard"), QStringList({"BackColor", "LineColor", "HInterval", "VInterval"}));
    EXPECT_EQ(ini.Keys("Eraser"), QStringList({"Thickness"}));
    EXPECT_EQ(ini.Keys("Pointer"), QStringList({"Color"}));
    EXPECT_EQ(ini.Keys("Desktop"), QStringList({"ToolbarPosition", "ToolbarMargin", "ToolbarMarginH",
                                                "CaptureMonitor", "ModeKey", "RecRect", "KeepDrawings",
                                                "Autostart"}));
    const std::tuple<const char*, const char*, const char*> values[] = {
        {"Pen", "Color0", "FF121212"},     {"Pen", "Width0", "1"},
        {"Pen", "Width7", "40"},           {"Pen", "ShowKind7", "0"},
        {"Pen", "ShowKind8", "1"},         {"StockedPen", "Type4", "9"},
        {"StockedPen", "Type8", "10"},     {"StockedPen", "Width4", "25"},
        {"StockedPen", "Dash9", "0"},      {"Whiteboard", "LineColor", "FFF8F8F8"},
        {"Whiteboard", "HInterval", "40"}, {"Eraser", "Thickness", "20"},
        {"Pointer", "Color", "FFFF2D11"},  {"Desktop", "ToolbarMarginH", "21"},
        {"Desktop", "ModeKey", "1"},
    };
    for (const auto& [section, key, value] : values)
        EXPECT_EQ(ini.ReadString(section, key, {}).toStdString(), value) << section << "/" << key;
}

TEST_F(SetupTest, WritesStockKindsAndRainbowAsStored) {
    SetupValues.StockPens[1] = {DzRbPen, 0xFF00FF00, 3, TStrokeDash::Dot};
    SetupValues.StockPens[2] = {DzPointer0, 0xFF00FF00, 3, TStrokeDash::Solid};
    ValidateSetup();
    SaveSetup();
    const TIniFile ini = ReadIni();
    EXPECT_EQ(ini.ReadString("StockedPen", "Type1", {}), "8");
    EXPECT_EQ(ini.ReadString("StockedPen", "Color1", {}), "FF000001");
    EXPECT_EQ(ini.ReadString("StockedPen", "Dash1", {}), "2");
    EXPECT_EQ(ini.ReadString("StockedPen", "Type2", {}), "18");
}

// Floats are written in the user's number format, shortest form up to 15 digits, and read back to
// the same single-precision value.
TEST_F(SetupTest, FloatsFollowTheLocale) {
    struct TCase {
        const char* Locale;
        float Value;
        const char* Text;
    };
    const TCase cases[] = {
        {"en_US", 3, "3"},      {"en_US", 21, "21"},          {"en_US", 2.345f, "2.34500002861023"},
        {"en_US", 0.5f, "0.5"}, {"en_US", 1234.5f, "1234.5"}, {"de_DE", 2.345f, "2,34500002861023"},
        {"de_DE", 21, "21"},    {"de_DE", 1234.5f, "1234,5"}, {"de_DE", -7.25f, "-7,25"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Text);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.Locale)));
        SetupValues = DefaultSetupValues;
        SetupValues.ToolbarMarginH = c.Value;
        SaveSetup();
        EXPECT_EQ(ReadIni().ReadString("Desktop", "ToolbarMarginH", {}).toStdString(), c.Text);
        SetupValues.ToolbarMarginH = 0;
        LoadSetup();
        EXPECT_EQ(SetupValues.ToolbarMarginH, c.Value);
    }
}

TEST_F(SetupTest, FloatInAnotherLocalesFormatKeepsTheValue) {
    struct TCase {
        const char* Locale;
        const char* Text;
        float Want;
    };
    const TCase cases[] = {
        {"de_DE", "2.5", 3}, {"de_DE", "1.500", 3}, {"de_DE", "2,5", 2.5f},
        {"en_US", "2,5", 3}, {"en_US", "1,500", 3}, {"en_US", "2.5", 2.5f},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Text);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.Locale)));
        SetupValues = DefaultSetupValues;
        WriteSetupFile(QByteArray("[Pen]\nWidth1=") + c.Text + "\n");
        LoadSetup();
        EXPECT_EQ(SetupValues.PenWidths[1], c.Want);
    }
}

TEST_F(SetupTest, RoundTripKeepsEveryValue) {
    TSetupValues& v = SetupValues;
    for (size_t i = 0; i < 8; ++i) {
        v.PenColors[i] = 0xFF000000u | static_cast<TAlphaColor>(0x10203 * (i + 1));
        v.PenWidths[i] = 1.5f + static_cast<float>(i) * 7.3f;
    }
    v.ShowKind = {true, false, true, false, true, false, true, true, true};
    for (size_t i = 0; i < 10; ++i)
        v.StockPens[i] = {StockKindFromIndex(static_cast<int>(i) * 2 - 1),
                          0xFFABCDEF - static_cast<TAlphaColor>(i), 2.345f + static_cast<float>(i),
                          static_cast<TStrokeDash>(i % 5)};
    v.WbBackColor = 0xFF102030;
    v.WbLineColor = 0xFF405060;
    v.WbHInterval = 0;
    v.WbVInterval = 100;
    v.EraserThickness = 33.3f;
    v.PointerColor = 0xFF00FF00;
    v.Smoothing = true;
    v.ToolbarPosition = 3;
    v.ToolbarMargin = true;
    v.ToolbarMarginH = 12.75f;
    MonitorCount = 2;
    v.CaptureMonitor = 1;
    v.ModeKey = 13;
    v.RecRect = true;
    v.KeepDrawings = true;
    ValidateSetup();
    const TSetupValues saved = SetupValues;
    SaveSetup();
    SetupValues = DefaultSetupValues;
    LoadSetup();
    EXPECT_EQ(SetupValues, saved);
}

TEST_F(SetupTest, SaveKeepsTheUsersLines) {
    WriteSetupFile("; written by hand\r\n"
                   "[pen]\r\n"
                   "color0 = 00ABCDEF\r\n"
                   "MyOwnKey=keep me\r\n"
                   "\r\n"
                   "; desktop follows\r\n"
                   "[Desktop]\r\n"
                   "ModeKey=5\r\n"
                   "[Unknown]\r\n"
                   "x=1\r\n");
    LoadSetup();
    EXPECT_EQ(SetupValues.PenColors[0], 0xFFABCDEFu);
    SetupValues.ModeKey = 2;
    SaveSetup();
    const QString text = QString::fromUtf8(ReadSetupFile());
    const QStringList lines = text.split("\r\n");
    // The hand-written lines stay where they were; values change in place.
    EXPECT_EQ(lines.mid(0, 4),
              QStringList({"; written by hand", "[pen]", "color0 = FFABCDEF", "MyOwnKey=keep me"}));
    EXPECT_EQ(text.count("olor0", Qt::CaseInsensitive), 2)
        << "Pen and StockedPen only"; // no second Pen Color0
    // New Pen keys follow the last key of the section, before the blank line and the comment.
    const qsizetype smoothing = lines.indexOf("Smoothing=0");
    ASSERT_GT(smoothing, 3);
    EXPECT_EQ(lines.mid(smoothing + 1, 3), QStringList({"", "; desktop follows", "[Desktop]"}));
    EXPECT_EQ(lines.at(lines.indexOf("[Desktop]") + 1), "ModeKey=2");
    EXPECT_EQ(lines.at(lines.indexOf("[Unknown]") + 1), "x=1");
    // Sections the file lacked come after everything that was there.
    EXPECT_GT(lines.indexOf("[StockedPen]"), lines.indexOf("x=1"));
    EXPECT_EQ(text.count("\r\n"), text.count(QLatin1Char('\n'))) << "line ends stay CRLF";
}

// The file is never left half written: when the new text cannot be written whole, the old file
// stays byte for byte and no temporary file is left behind. A file-size limit makes the write fail
// part way for any user, root included.
TEST_F(SetupTest, FailedSaveLeavesTheOldFileIntact) {
    const QByteArray old("; mine\n[Pen]\nWidth0=7\n");
    WriteSetupFile(old);
    LoadSetup();
    SetupValues.PenWidths[0] = 9;

    std::string message;
    SaveSetupWithFilesLimitedTo(256, message);

    EXPECT_NE(message.find(SetupFilePath().toStdString()), std::string::npos) << message;
    EXPECT_EQ(ReadSetupFile(), old);
    EXPECT_EQ(QDir(UserDataDir()).entryList(QDir::Files | QDir::Hidden), QStringList("Setup.ini"));
    EXPECT_EQ(SetupValues.PenWidths[0], 9) << "memory keeps the new values";
}

// Makes folder read-only for this thread for its lifetime. Root ignores file modes, so the thread
// also drops the capability that lets it, and takes it back afterwards.
class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(const QString& folder) : FFolder(folder) {
        FOldMode = QFile(folder).permissions();
        QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (syscall(SYS_capget, &FHeader, FCaps) == 0) {
            __user_cap_data_struct dropped[2] = {FCaps[0], FCaps[1]};
            dropped[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
            FDropped = syscall(SYS_capset, &FHeader, dropped) == 0;
        }
    }
    ~TReadOnlyFolder() {
        if (FDropped) syscall(SYS_capset, &FHeader, FCaps);
        QFile(FFolder).setPermissions(FOldMode);
    }
    // Whether a new file really cannot be made there.
    bool Holds() const {
        QFile probe(FFolder + "/probe");
        if (!probe.open(QIODevice::WriteOnly)) return true;
        probe.remove();
        return false;
    }

private:
    QString FFolder;
    QFileDevice::Permissions FOldMode;
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FCaps[2]{};
    bool FDropped = false;
};

// A managed machine may let the user write the settings file but not its folder: the save writes
// the file in place, and a failure part way puts the old contents back and says so.
TEST_F(SetupTest, WritableFileInAFolderThatTakesNoNewFile) {
    const QByteArray old("; mine\n[Pen]\nWidth0=7\n");
    WriteSetupFile(old);
    LoadSetup();
    SetupValues.PenWidths[0] = 9;
    {
        TReadOnlyFolder folder(UserDataDir());
        if (!folder.Holds()) GTEST_SKIP() << "this user can make files in any folder";
        EXPECT_NO_THROW(SaveSetup());
        EXPECT_EQ(QDir(UserDataDir()).entryList(QDir::Files | QDir::Hidden), QStringList("Setup.ini"));
    }
    EXPECT_TRUE(ReadSetupFile().startsWith("; mine\n[Pen]\nWidth0=9\nColor0=FF121212\n"));

    WriteSetupFile(old);
    std::string message;
    {
        TReadOnlyFolder folder(UserDataDir());
        SaveSetupWithFilesLimitedTo(256, message);
    }
    EXPECT_NE(message.find(SetupFilePath().toStdString()), std::string::npos) << message;
    EXPECT_NE(message.find("old contents are back"), std::string::npos) << message;
    EXPECT_EQ(ReadSetupFile(), old);
}

TEST_F(SetupTest, SettingsFolderThatCannotBeMade) {
    // A plain file where the vendor folder should be: the folder cannot be created, by root either.
    const QString vendor = FHome.path() + "/NORVALE";
    QFile blocker(vendor);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    SetupValues.ModeKey = 4;
    EXPECT_NO_THROW(LoadSetup());
    EXPECT_EQ(SetupValues.ModeKey, 4);
    try {
        SaveSetup();
        ADD_FAILURE() << "no error";
    } catch (const EDzError& e) {
        EXPECT_NE(std::string(e.what()).find(UserDataDir().toStdString()), std::string::npos) << e.what();
    }
    QFileInfo info(vendor);
    EXPECT_TRUE(info.isFile());
    EXPECT_EQ(info.size(), 0);
}

TEST_F(SetupTest, SettingsFileThatIsAFolder) {
    ASSERT_TRUE(QDir().mkpath(SetupFilePath() + "/inside"));
    EXPECT_NO_THROW(LoadSetup());
    EXPECT_EQ(SetupValues, DefaultSetupValues);
    try {
        SaveSetup();
        ADD_FAILURE() << "no error";
    } catch (const EDzError& e) {
        EXPECT_NE(std::string(e.what()).find(SetupFilePath().toStdString()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(QDir(SetupFilePath() + "/inside").exists());
}

} // namespace
