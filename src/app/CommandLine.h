// CommandLine: what the program is asked to do when it starts. Commands for the overlay
// (--toggle, --mode, --undo ...) are handed to the one that runs already, or applied by this one
// when it is the first; --help and --version answer at once. One table of options drives the
// parser, the help text and the manual page, so the three cannot drift apart.
#pragma once

#include <array>
#include <QString>
#include <QStringList>
#include <vector>

enum class TRemoteVerb { Show, Toggle, Mode, Undo, Redo, Clear, Pen, Open, Save, Quit };

// One thing the overlay is asked to do. Arg is a mode name, a pen digit or an absolute file name.
struct TRemoteCommand {
    TRemoteVerb Verb = TRemoteVerb::Show;
    QString Arg;
    bool operator==(const TRemoteCommand&) const = default;
};

struct TRemoteOption {
    TRemoteVerb Verb;
    const char* Name;    // without the leading dashes
    const char* ArgName; // nullptr: the option takes no value
    const char* Help;
};

inline constexpr std::array<TRemoteOption, 9> RemoteOptions{{
    {TRemoteVerb::Toggle, "toggle", nullptr,
     "switch between drawing and passing clicks through, as the mode key"},
    {TRemoteVerb::Mode, "mode", "desktop|whiteboard|picture|off",
     "draw on the desktop, the whiteboard or the last picture, or let clicks pass through (off)"},
    {TRemoteVerb::Undo, "undo", nullptr, "undo the last change of the canvas shown"},
    {TRemoteVerb::Redo, "redo", nullptr, "redo what was undone last"},
    {TRemoteVerb::Clear, "clear", nullptr, "erase everything on the canvas shown (can be undone)"},
    {TRemoteVerb::Pen, "pen", "N", "take stocked pen N (0-9), as the digit key N"},
    {TRemoteVerb::Open, "open", "FILE", "open a PNG, JPEG, BMP or GIF picture to draw on"},
    {TRemoteVerb::Save, "save", "FILE",
     "save the canvas with its drawing; .png, .jpg or .bmp picks the format"},
    {TRemoteVerb::Quit, "quit", nullptr, "end the running overlay"},
}};

// The option of a verb (nullptr for Show, which has none).
const TRemoteOption* RemoteOptionOf(TRemoteVerb AVerb);

// The overlay's canvas modes by the names the command line uses, in DzMode order.
inline constexpr std::array<const char*, 4> RemoteModeNames{"off", "desktop", "whiteboard", "picture"};

struct TCommandLine {
    std::vector<TRemoteCommand> Commands; // in the order given; none: just start (or show)
    bool Help = false;
    bool Version = false;
    QString Error; // not empty: the line cannot be used (exit code 2)
};

// AArgs without the program name. Relative file names are taken relative to ACwd. Qt's own
// options (-platform, -display ...) are left for Qt.
TCommandLine CommandLineParse(const QStringList& AArgs, const QString& ACwd);

// Checks and normalises the argument of one command: a mode name in lower case, a single digit,
// a file name made absolute against ACwd. With ACwd empty a relative file name is refused (a
// caller over D-Bus has no working folder we could know). Returns the error, or empty.
QString RemoteArgCheck(TRemoteVerb AVerb, QString& AArg, const QString& ACwd);

// The text of --help, one line per option.
QString CommandLineHelp();
QString CommandLineVersion();
