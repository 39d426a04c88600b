// The command line: commands in order with their arguments checked and file names made absolute,
// Qt's own options left to Qt, and every kind of wrong line refused with a message.
#include "CommandLine.h"
#include "WaylandNotice.h"

#include <gtest/gtest.h>

namespace {

using enum TRemoteVerb;

struct TParseCase {
    const char* Name;
    QStringList Args;
    std::vector<TRemoteCommand> Commands;
    const char* Error; // a part of the message, or nullptr
};

} // namespace

TEST(CommandLine, Parse) {
    const QString cwd = QStringLiteral("/home/ann/notes");
    const std::vector<TParseCase> cases{
        {"nothing: just start", {}, {}, nullptr},
        {"in the order given",
         {"--clear", "--undo", "--pen", "3"},
         {{Clear, {}}, {Undo, {}}, {Pen, "3"}},
         nullptr},
        {"mode names in any case", {"--mode", "WhiteBoard"}, {{Mode, "whiteboard"}}, nullptr},
        {"value after =", {"--mode=off", "--pen=0"}, {{Mode, "off"}, {Pen, "0"}}, nullptr},
        {"relative file from the caller's folder",
         {"--open", "a.png"},
         {{Open, "/home/ann/notes/a.png"}},
         nullptr},
        {"dots resolved", {"--save", "../b.jpg"}, {{Save, "/home/ann/b.jpg"}}, nullptr},
        {"absolute file kept", {"--save=/tmp/c.bmp"}, {{Save, "/tmp/c.bmp"}}, nullptr},
        {"a file name that looks like an option",
         {"--open", "--x.png"},
         {{Open, "/home/ann/notes/--x.png"}},
         nullptr},
        {"Qt's options left to Qt", {"-platform", "xcb", "--toggle", "-reverse"}, {{Toggle, {}}}, nullptr},
        {"unknown option", {"--toggle", "--frobnicate"}, {}, "unknown option '--frobnicate'"},
        {"a single dash", {"-t"}, {}, "unexpected argument '-t'"},
        {"a bare argument", {"picture.png"}, {}, "unexpected argument 'picture.png'"},
        {"two dashes alone", {"--"}, {}, "unexpected argument '--'"},
        {"missing value", {"--pen"}, {}, "'--pen' needs a value: N"},
        {"unknown mode", {"--mode", "desk"}, {}, "unknown mode 'desk'"},
        {"pen out of range", {"--pen", "10"}, {}, "no stocked pen '10'"},
        {"pen not a digit", {"--pen", "x"}, {}, "no stocked pen 'x'"},
        {"empty file name", {"--open="}, {}, "the file name is empty"},
        {"value where none is taken", {"--quit=now"}, {}, "'--quit' takes no value"},
    };
    for (const TParseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TCommandLine line = CommandLineParse(c.Args, cwd);
        if (c.Error) {
            EXPECT_TRUE(line.Error.contains(QLatin1String(c.Error))) << line.Error.toStdString();
        } else {
            EXPECT_EQ(line.Error, QString());
            EXPECT_EQ(line.Commands, c.Commands);
        }
        EXPECT_FALSE(line.Help);
    }
}

TEST(CommandLine, HelpAndVersionWinOverCommands) {
    EXPECT_TRUE(CommandLineParse({"--toggle", "--help"}, {}).Help);
    EXPECT_TRUE(CommandLineParse({"-h"}, {}).Help);
    EXPECT_TRUE(CommandLineParse({"--version", "--quit"}, {}).Version);
    // One line per option, each naming its value.
    const QString help = CommandLineHelp();
    for (const TRemoteOption& o : RemoteOptions) {
        QString option = QStringLiteral("--") + QLatin1String(o.Name);
        if (o.ArgName) option += QLatin1Char(' ') + QLatin1String(o.ArgName);
        EXPECT_EQ(help.count(option + QLatin1Char(' ')), 1) << o.Name;
    }
    EXPECT_TRUE(CommandLineVersion().startsWith(QLatin1String("Halvine3_Dsk 3.0.0.1")));
}

TEST(CommandLine, OverTheBusFileNamesMustBeAbsolute) {
    QString relative = QStringLiteral("a.png");
    EXPECT_FALSE(RemoteArgCheck(Open, relative, {}).isEmpty());
    QString absolute = QStringLiteral("/tmp/./a.png");
    EXPECT_TRUE(RemoteArgCheck(Save, absolute, {}).isEmpty());
    EXPECT_EQ(absolute, QStringLiteral("/tmp/a.png"));
}

// On Wayland the compositor binds the mode key: the line said at start names the key of the
// settings the way compositors spell keys.
TEST(CommandLine, WaylandBindingNamesTheModeKey) {
    const std::vector<std::pair<int, const char*>> cases{
        {0, "bindsym Escape exec Halvine3_Dsk --toggle"},  // no key: Escape is suggested
        {1, "bindsym Escape exec Halvine3_Dsk --toggle"},  // "ESC"
        {2, "bindsym F1 exec Halvine3_Dsk --toggle"},      // the first function key
        {13, "bindsym F12 exec Halvine3_Dsk --toggle"},    // the last one
        {99, "bindsym Escape exec Halvine3_Dsk --toggle"}, // a damaged setting
    };
    for (const auto& [modeKey, line] : cases) {
        EXPECT_EQ(WaylandBindingLine(modeKey), QLatin1String(line)) << modeKey;
        EXPECT_TRUE(WaylandBindingNotice(modeKey).contains(QLatin1String(line))) << modeKey;
    }
}
