/*
 * Drives the bed's tools as child processes: swaymsg for outputs and commands, wtype for keys,
 * grim for pictures, and the program itself through the bed's user prefix. Pointer commands go one
 * line at a time into the pipe named by HALVINE_SWAY_POINTER, and each waits until the pointer's
 * log gains a "done" or "error" line. TSwayOverlay writes Setup.ini into its own config folder,
 * hands both temporary folders to the bed's user, and builds the child environment once; every
 * Command() run reuses that environment. The main run's standard error is echoed and kept for
 * ErrorText().
 */
#include "SwayUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QThread>
#include <unistd.h>

namespace {

// Runs program to its end (or kills it after timeoutMs); its standard output.
QByteArray Run(const QString& program, const QStringList& args, bool* ok = nullptr, int timeoutMs = 15000) {
    QProcess process;
    process.start(program, args);
    const bool finished = process.waitForFinished(timeoutMs);
    // On timeout the process is killed and reaped, so ok ends false, and whatever output arrived
    // before the kill is still returned.
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    if (ok) *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return process.readAllStandardOutput();
}

// Counts lines that begin with prefix, so "press" matches only lines opening with that word; a
// file that cannot be opened counts as 0 lines.
int CountLines(const QString& path, const QByteArray& prefix) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    int n = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(prefix)) ++n;
    return n;
}

// The files and folders a test hands to the program belong to the bed's user, who may write them.
void GiveToBedUser(const QString& path) {
    // Changing the owner needs root; for any other user the files already belong to the one
    // running the tests.
    if (geteuid() != 0) return;
    const auto give = [](const QString& p) {
        if (::chown(QFile::encodeName(p).constData(), 65534, 65534) != 0) std::perror("chown");
    };
    give(path);
    // The top folder is handed over first, then every entry below it, hidden ones included, at any
    // depth.
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        give(it.next());
}

// What the bed's script exported for its clients: HALVINE_SWAY_HOME on the sway bed,
// HALVINE_WESTON_HOME on the weston one.
QString BedVariable(const char* name) {
    // For example, with HALVINE_BED=sway and name "AS" this reads HALVINE_SWAY_AS.
    return qEnvironmentVariable(QStringLiteral("HALVINE_%1_%2")
                                    .arg(qEnvironmentVariable("HALVINE_BED").toUpper(), QLatin1String(name))
                                    .toLatin1());
}

// The command prefix that runs a program as the bed's user (empty when the tests are not root).
QStringList AsBedUser() {
    // Empty parts are skipped, so an unset variable gives an empty list and Start() then runs the
    // program directly.
    return BedVariable("AS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

bool OnSwayBed() {
    return qEnvironmentVariable("HALVINE_BED") == QLatin1String("sway") &&
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           !qEnvironmentVariableIsEmpty("HALVINE_SWAY_POINTER");
}

int TerminalPresses() {
    return CountLines(qEnvironmentVariable("HALVINE_SWAY_CLICKS"), "press");
}

int TerminalKeyLines() {
    return CountLines(qEnvironmentVariable("HALVINE_SWAY_CLICKS"), "keys");
}

std::vector<TOutput> Outputs() {
    bool ok = false;
    const QByteArray json = Run(QStringLiteral("swaymsg"), {"-r", "-t", "get_outputs"}, &ok);
    std::vector<TOutput> outputs;
    // If swaymsg fails, the output does not parse as a JSON array and the result is an empty
    // vector.
    for (const QJsonValue& v : QJsonDocument::fromJson(json).array()) {
        const QJsonObject o = v.toObject();
        if (!o.value(QLatin1String("active")).toBool()) continue;
        const QJsonObject r = o.value(QLatin1String("rect")).toObject();
        outputs.push_back(
            {o.value(QLatin1String("name")).toString(),
             QRect(r.value(QLatin1String("x")).toInt(), r.value(QLatin1String("y")).toInt(),
                   r.value(QLatin1String("width")).toInt(), r.value(QLatin1String("height")).toInt())});
    }
    // Ordering is by the left edge only, so front() is the leftmost active output.
    std::sort(outputs.begin(), outputs.end(),
              [](const TOutput& a, const TOutput& b) { return a.Rect.x() < b.Rect.x(); });
    return outputs;
}

bool Swaymsg(const QStringList& args) {
    bool ok = false;
    Run(QStringLiteral("swaymsg"), args, &ok);
    return ok;
}

namespace {

// Writes one command to the pointer and waits for its answer.
void PointerSend(const QString& command) {
    const QString log = qEnvironmentVariable("HALVINE_SWAY_POINTER_LOG");
    // The log only grows, so a command counts as answered once done plus error lines exceed the
    // count taken before it was sent.
    const auto answers = [&] { return CountLines(log, "done") + CountLines(log, "error"); };
    const int before = answers();
    // The pointer holds the pipe open for reading, so this never blocks.
    const int fd =
        ::open(qEnvironmentVariable("HALVINE_SWAY_POINTER").toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror("the bed's pointer");
        return;
    }
    // One command per line; the pointer reads lines, so the newline ends the command.
    const QByteArray line = command.toLatin1() + '\n';
    if (::write(fd, line.constData(), static_cast<size_t>(line.size())) != line.size())
        std::perror("pointer");
    ::close(fd);
    // A missing answer is only reported; the caller carries on and the test fails later on what it
    // observes.
    if (!WaitUntil([&] { return answers() > before; }, 5000))
        std::fprintf(stderr, "the bed's pointer did not answer '%s'\n", qPrintable(command));
}

QString At(QPoint p) {
    return QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
}

} // namespace

void Pointer::FollowLayout() {
    // The box is the union of all active outputs. For example, two 1920x1080 outputs at x 0 and
    // 1920 give "layout 0 0 3840 1080"; with no outputs the null rect sends "layout 0 0 0 0".
    QRect box;
    for (const TOutput& o : Outputs())
        box |= o.Rect;
    PointerSend(
        QStringLiteral("layout %1 %2 %3 %4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height()));
}

void Pointer::Move(QPoint p) {
    PointerSend(QStringLiteral("move ") + At(p));
}

void Pointer::Click(QPoint p) {
    // The move is answered before the click is sent, so the click lands at p.
    Move(p);
    PointerSend(QStringLiteral("click 1"));
}

void Pointer::Drag(const std::vector<QPoint>& points) {
    // Button 1 goes down at the first point, every later point is a move with the button held, and
    // the release comes at the last point.
    Move(points.front());
    PointerSend(QStringLiteral("press 1"));
    for (size_t i = 1; i < points.size(); ++i)
        Move(points[i]);
    PointerSend(QStringLiteral("release 1"));
}

void Pointer::Park() {
    const std::vector<TOutput> outputs = Outputs();
    // QRect::bottomLeft() is the last row inside the rect. For an output at 0,0 of 1920x1080 this
    // is (0,1079), moved to (2,1077): just inside the leftmost output's lower left corner.
    if (!outputs.empty()) Move(outputs.front().Rect.bottomLeft() + QPoint(2, -2));
}

bool TypeText(const QString& text) {
    bool ok = false;
    // Without a delay the compositor drops the first key of a new virtual keyboard.
    Run(QStringLiteral("wtype"), {"-s", "100", text}, &ok);
    return ok;
}

bool PressKey(const QString& keysym) {
    bool ok = false;
    Run(QStringLiteral("wtype"), {"-s", "100", "-k", keysym}, &ok);
    return ok;
}

QImage Grab(const QRect& rect) {
    bool ok = false;
    const QString geometry =
        QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    const QByteArray ppm = Run(QStringLiteral("grim"), {"-t", "ppm", "-g", geometry, "-"}, &ok);
    // RGB32 makes every pixel opaque, so later pixel() comparisons do not depend on grim's alpha.
    return ok ? QImage::fromData(ppm, "PPM").convertToFormat(QImage::Format_RGB32) : QImage();
}

void SaveLayoutPicture() {
    QRect box;
    for (const TOutput& o : Outputs())
        box |= o.Rect;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // For example, suite Foo and test Bar give halvine-sway-Foo.Bar.png in the temporary folder.
    const QString fn =
        QDir::temp().filePath(QStringLiteral("halvine-sway-%1.%2.png")
                                  .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name())));
    // A failed grab gives a null image, which does not save, so nothing is printed then.
    if (Grab(box).save(fn)) std::fprintf(stderr, "the layout after the failure: %s\n", qPrintable(fn));
}

bool PixelNear(QRgb pixel, QRgb colour, int tolerance) {
    // Alpha is ignored, and each colour channel may differ by up to tolerance inclusive. For
    // example, 0xFF305E3A is near TerminalColour: red differs by 19.
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

bool WaitForPixel(QPoint p, QRgb colour, bool near, int timeoutMs) {
    return WaitUntil(
        [&] {
            const QImage shot = Grab(QRect(p, QSize(1, 1)));
            // A failed grab never counts as done, so waiting for a colour to go away also needs
            // grim to succeed.
            return !shot.isNull() && PixelNear(shot.pixel(0, 0), colour) == near;
        },
        timeoutMs);
}

TSwayOverlay::TSwayOverlay(const QString& iniText, const QStringList& args) {
    // The ini is written before the folders are handed over, so the ownership walk reaches
    // Setup.ini and the folders created for it.
    QDir().mkpath(QFileInfo(IniPath()).path());
    QFile ini(IniPath());
    if (ini.open(QIODevice::WriteOnly)) ini.write(iniText.toUtf8());
    ini.close();
    GiveToBedUser(FConfig.path());
    GiveToBedUser(FOut.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    // The program finds its settings under XDG_CONFIG_HOME, which makes IniPath() the file it
    // reads.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), FConfig.path());
    env.insert(QStringLiteral("HOME"), BedVariable("HOME"));
    // These are removed so the program cannot reach an X display or the session bus of the tests,
    // and so Qt scaling from outside does not change its pixels.
    for (const char* name :
         {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR"})
        env.remove(QLatin1String(name));
    FProcess.setProcessEnvironment(env);
    // Standard output goes straight to the test's output, while standard error stays readable for
    // the slot below.
    FProcess.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    QObject::connect(&FProcess, &QProcess::readyReadStandardError, [this] {
        const QByteArray bytes = FProcess.readAllStandardError();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
        // The slot runs only when Qt delivers events, which is why ErrorText() processes events
        // before reading this text.
        FErrorText += QString::fromLocal8Bit(bytes);
    });
    // Started last, after the environment and channels are set, since QProcess applies them at
    // start.
    Start(FProcess, args);
}

QProcess* TSwayOverlay::Start(QProcess& AProcess, const QStringList& AArgs) {
    QStringList command = AsBedUser();
    command << BedVariable("PROGRAM") << AArgs;
    // setpriv runs the program in its own place: the process ended is the program.
    AProcess.start(command.takeFirst(), command);
    return &AProcess;
}

int TSwayOverlay::Command(const QStringList& args) {
    QProcess process;
    // The second start copies the main run's environment, so it finds the same settings and
    // runtime folder as the running program.
    process.setProcessEnvironment(FProcess.processEnvironment());
    // Both channels are forwarded, so this run's standard error does not reach FErrorText.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    Start(process, args);
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

int TSwayOverlay::ExitCode(int timeoutMs) {
    // A program that is still running, or that crashed, gives -1, so a crash can never be mistaken
    // for an exit code.
    if (!WaitUntil([this] { return !Running(); }, timeoutMs)) return -1;
    return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
}

QString TSwayOverlay::ErrorText() {
    QCoreApplication::processEvents();
    return FErrorText;
}

TSwayOverlay::~TSwayOverlay() {
    // terminate() asks the program to end; only if it has not finished within 5 s is it killed.
    FProcess.terminate();
    if (!FProcess.waitForFinished(5000)) {
        FProcess.kill();
        FProcess.waitForFinished();
    }
}

QString TSwayOverlay::IniPath() const {
    return FConfig.path() + QStringLiteral("/NORVALE/Halvine3_Dsk/Setup.ini");
}
