/*
 * Turns the program's argument list into a TCommandLine. Help and version flags are set, Qt's own
 * options are skipped, and each --name or --name=value is matched against RemoteOptions and
 * checked by RemoteArgCheck into a TRemoteCommand. Parsing always runs to the last argument, but
 * only the first error message is kept. CommandLineHelp builds its option rows from the same
 * RemoteOptions table the parser reads.
 */
#include "CommandLine.h"

#include "Paths.h"

#include <QDir>

namespace {

// Options QApplication takes out of the command line itself, with whether they take a value.
struct TQtOption {
    const char* Name;
    bool HasValue;
};
// An entry with HasValue makes CommandLineParse skip the following argument too, so "-style
// fusion" drops both words.
constexpr std::array<TQtOption, 19> QtOptions{{
    {"-platform", true},
    {"-platformpluginpath", true},
    {"-platformtheme", true},
    {"-plugin", true},
    {"-display", true},
    {"-geometry", true},
    {"-qwindowgeometry", true},
    {"-title", true},
    {"-qwindowtitle", true},
    {"-qwindowicon", true},
    {"-name", true},
    {"-style", true},
    {"-stylesheet", true},
    {"-session", true},
    {"-reverse", false},
    {"-nograb", false},
    {"-dograb", false},
    {"-sync", false},
    {"-widgetcount", false},
}};

// The match is exact and case-sensitive, so "-style=fusion" is not found here and is later
// rejected as an unexpected argument.
const TQtOption* QtOptionOf(const QString& AArg) {
    for (const TQtOption& o : QtOptions)
        if (AArg == QLatin1String(o.Name)) return &o;
    return nullptr;
}

QString ModeList() {
    QStringList names;
    for (const char* n : RemoteModeNames)
        names << QLatin1String(n);
    return names.join(QStringLiteral(", "));
}

} // namespace

// Returns the first entry carrying the verb, or nullptr when none does.
const TRemoteOption* RemoteOptionOf(TRemoteVerb AVerb) {
    for (const TRemoteOption& o : RemoteOptions)
        if (o.Verb == AVerb) return &o;
    return nullptr;
}

// Checks and normalises AArg in place, returning an empty string on success or the reason it was
// refused. For example, with ACwd "/home/u", "--open ../a.png" becomes "/home/a.png" through
// absoluteFilePath and cleanPath.
QString RemoteArgCheck(TRemoteVerb AVerb, QString& AArg, const QString& ACwd) {
    switch (AVerb) {
    case TRemoteVerb::Mode:
        for (const char* n : RemoteModeNames)
            if (AArg.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) {
                // The case-insensitive match is rewritten to the table's own spelling, so later
                // code compares against one form only.
                AArg = QLatin1String(n);
                return {};
            }
        return QStringLiteral("unknown mode '%1' (use one of %2)").arg(AArg, ModeList());
    case TRemoteVerb::Pen:
        if (AArg.size() == 1 && AArg[0] >= QLatin1Char('0') && AArg[0] <= QLatin1Char('9')) return {};
        return QStringLiteral("no stocked pen '%1' (use a digit from 0 to 9)").arg(AArg);
    case TRemoteVerb::Open:
    case TRemoteVerb::Save:
        if (AArg.isEmpty()) return QStringLiteral("the file name is empty");
        if (QDir::isRelativePath(AArg)) {
            // Without a working folder a relative name cannot be resolved, so it is refused rather
            // than taken against the overlay's own folder.
            if (ACwd.isEmpty()) return QStringLiteral("'%1' is not an absolute file name").arg(AArg);
            AArg = QDir(ACwd).absoluteFilePath(AArg);
        }
        AArg = QDir::cleanPath(AArg);
        return {};
    default:
        // Verbs without a value leave AArg empty.
        AArg.clear();
        return {};
    }
}

TCommandLine CommandLineParse(const QStringList& AArgs, const QString& ACwd) {
    TCommandLine result;
    // Keeps only the first message; later failures are still detected but never overwrite it.
    const auto fail = [&result](const QString& AText) {
        if (result.Error.isEmpty()) result.Error = AText;
    };
    for (qsizetype i = 0; i < AArgs.size(); ++i) {
        const QString& arg = AArgs[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            result.Help = true;
            continue;
        }
        if (arg == QLatin1String("--version")) {
            result.Version = true;
            continue;
        }
        if (const TQtOption* qt = QtOptionOf(arg)) {
            // A value-taking Qt option given last moves i past the end, which just ends the loop.
            if (qt->HasValue) ++i;
            continue;
        }
        // Single-dash words and a bare "--" are rejected.
        if (!arg.startsWith(QLatin1String("--")) || arg.size() == 2) {
            fail(QStringLiteral("unexpected argument '%1'").arg(arg));
            continue;
        }
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        // The name ends at the first '=': "--open=a=b.png" gives eq 6, name "open" and value
        // "a=b.png".
        const QString name = arg.mid(2, eq < 0 ? -1 : eq - 2);
        const TRemoteOption* option = nullptr;
        for (const TRemoteOption& o : RemoteOptions)
            if (name == QLatin1String(o.Name)) option = &o;
        if (!option) {
            fail(QStringLiteral("unknown option '--%1'").arg(name));
            continue;
        }
        TRemoteCommand command{option->Verb, {}};
        if (option->ArgName) {
            if (eq >= 0) {
                command.Arg = arg.mid(eq + 1);
            } else if (i + 1 < AArgs.size()) {
                command.Arg = AArgs[++i];
            } else {
                fail(QStringLiteral("option '--%1' needs a value: %2")
                         .arg(name, QLatin1String(option->ArgName)));
                continue;
            }
            const QString error = RemoteArgCheck(option->Verb, command.Arg, ACwd);
            if (!error.isEmpty()) {
                fail(QStringLiteral("--%1: %2").arg(name, error));
                continue;
            }
        } else if (eq >= 0) {
            fail(QStringLiteral("option '--%1' takes no value").arg(name));
            continue;
        }
        // Commands keep argument order; a failing one is left out while parsing continues.
        result.Commands.push_back(command);
    }
    return result;
}

QString CommandLineHelp() {
    QString text = QStringLiteral(
        "Usage: Halvine3_Dsk [OPTION]...\n"
        "Draw on a transparent layer over the desktop.\n"
        "\n"
        "Without options the overlay starts, or, when it runs already, its toolbar is brought back.\n"
        "With commands they go to the running overlay, which is started first when none runs.\n"
        "\n");
    const auto row = [&text](const QString& AOption, const QString& AHelp) {
        // A width of -38 left-aligns the option in a 38-character column; longer options push
        // their help text right.
        text += QStringLiteral("  %1  %2\n").arg(AOption, -38).arg(AHelp);
    };
    for (const TRemoteOption& o : RemoteOptions) {
        QString option = QStringLiteral("--") + QLatin1String(o.Name);
        if (o.ArgName) option += QLatin1Char(' ') + QLatin1String(o.ArgName);
        row(option, QLatin1String(o.Help));
    }
    row(QStringLiteral("-h, --help"), QStringLiteral("show this help and exit"));
    row(QStringLiteral("--version"), QStringLiteral("show the version and exit"));
    text += QStringLiteral(
        "\n"
        "Commands run in the order given. Relative file names are taken from the current folder.\n"
        "\n"
        "Exit status: 0 when everything was done, 1 when a command failed or no overlay runs for\n"
        "--quit, 2 when the command line is wrong.\n");
    return text;
}

QString CommandLineVersion() {
    return QStringLiteral("Halvine3_Dsk %1\n").arg(FileVersionText());
}
