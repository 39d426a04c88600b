/*
 * Helpers for end-to-end tests that drive a real X display through command-line tools (xdotool,
 * xrandr, xwininfo, xrdb), take screenshots and poll them for colours, and run the overlay program
 * as a child process. Run wraps every tool and keeps the event loop turning while it waits; Xdo,
 * WindowShown, WindowGeometry and TMonitors build on it. The toolbar and menu palette positions
 * are logical offsets turned into device pixels through DisplayScale, which is worked out once.
 * TOverlayProcess writes its ini before starting the program and stops the program when it is
 * destroyed.
 */
#include "E2EUtil.h"

#include <cmath>
#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QThread>

namespace {

// The test program works in device pixels whatever the desktop's scale, so that its windows,
// screenshots and xdotool's coordinates agree. Set before the application starts; the overlay
// program gets the desktop's own setting back.
const bool DeviceUnits = [] {
    // The lambda runs during static initialization, before main can create the application, which
    // is the only time this variable has an effect.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    return true;
}();

} // namespace

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

namespace {

// Returns standard output only; standard error is dropped, and the text is returned even when the
// tool failed.
QString Run(const QString& program, const QStringList& args, bool* ok = nullptr) {
    QProcess process;
    process.start(program, args);
    // Our own windows must keep answering the X server while the tool runs.
    const bool finished = WaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000);
    if (!finished) {
        // After 10 s the tool is killed and reaped before the QProcess goes out of scope.
        process.kill();
        process.waitForFinished();
    }
    // ok is optional; it is false on timeout, on a crash or on a nonzero exit code.
    if (ok) *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

// The tool's output is discarded; only its success is reported.
bool Xdo(const QStringList& args) {
    bool ok = false;
    Run(QStringLiteral("xdotool"), args, &ok);
    return ok;
}

void HoldKey(const QString& keysym) {
    Xdo({QStringLiteral("keydown"), keysym});
    // The overlay polls the key every 200 ms: a shorter press may fall between two looks.
    QTest::qWait(450);
    Xdo({QStringLiteral("keyup"), keysym});
}

// Needs at least one point, since front() on an empty vector is undefined; the button goes down
// only after the pointer reaches the first point.
void XDrag(const std::vector<QPoint>& points) {
    const auto move = [](QPoint p) {
        Xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        // A short pause after each move so that the overlay sees every motion as a separate event.
        QTest::qWait(15);
    };
    move(points.front());
    Xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (size_t i = 1; i < points.size(); ++i)
        move(points[i]);
    Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
}

void XClick(QPoint p) {
    Xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
         QStringLiteral("1")});
}

// Button 4 is the wheel turned up, one notch per click.
void XWheelUp(QPoint p) {
    Xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
         QStringLiteral("4")});
}

// Xft.dpi over 96, times QT_SCALE_FACTOR when that is positive. For example, dpi 144 with no
// factor gives 1.5, and with factor 2 gives 3. A missing or non-positive dpi counts as 1. The
// value is cached, so later changes are not seen.
double DisplayScale() {
    static const double scale = [] {
        double s = 1;
        const QString resources = Run(QStringLiteral("xrdb"), {QStringLiteral("-query")});
        const QRegularExpression dpi(QStringLiteral("Xft\\.dpi:\\s*([0-9.]+)"));
        const QRegularExpressionMatch m = dpi.match(resources);
        if (m.hasMatch() && m.captured(1).toDouble() > 0) s = m.captured(1).toDouble() / 96;
        const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
        return factor > 0 ? s * factor : s;
    }();
    return scale;
}

QRect ScreenRect() {
    return QGuiApplication::primaryScreen()->virtualGeometry();
}

QPoint OnMonitor(QPointF logical, const QRect& monitor) {
    const double s = DisplayScale();
    // Example: logical (100, 15) at scale 1.5 on a monitor at (-1200, 0) gives (-1050, 23).
    return monitor.topLeft() + QPoint(qRound(logical.x() * s), qRound(logical.y() * s));
}

namespace {

// The monitor's width in the program's logical pixels.
double LogicalWidth(const QRect& monitor) {
    // For example, 1920 device pixels at scale 1.5 give 1280.
    return std::round(monitor.width() / DisplayScale());
}

} // namespace

QPoint TopRight::ModeCollapsed(const QRect& monitor) {
    return OnMonitor({LogicalWidth(monitor) - 75, 15}, monitor);
}

QPoint TopRight::SwitchCollapsed(const QRect& monitor) {
    return OnMonitor({LogicalWidth(monitor) - 45, 15}, monitor);
}

QPoint TopRight::Menu(const QRect& monitor) {
    return OnMonitor({LogicalWidth(monitor) - 15, 15}, monitor);
}

QPoint TopRight::ExpandedItem(int i, const QRect& monitor) {
    // Item i is centred at width - 390 + 30 + 30i + 15; at width 1920, scale 1, item 8 lies at x
    // 1815.
    return OnMonitor({LogicalWidth(monitor) - 390 + 30 + i * 30 + 15, 15}, monitor);
}

namespace {

// Centres a 670 x 180 logical panel, rounding down; a 1920 x 1080 monitor at scale 1 gives the
// corner (625, 450).
QPointF PanelCorner(const QRect& monitor) {
    const double s = DisplayScale();
    return {std::floor((LogicalWidth(monitor) - 670) / 2),
            std::floor((std::round(monitor.height() / s) - 180) / 2)};
}

} // namespace

QPoint MenuPalette::PanelInside(const QRect& monitor) {
    return OnMonitor(PanelCorner(monitor) + QPointF(10, 10), monitor);
}

QPoint MenuPalette::Tile(int i, const QRect& monitor) {
    // Nine tiles per row on a 70-pixel pitch, inset by 20 and offset by 35 to the tile's centre;
    // with the corner at (625, 450), tile 10 (row 1, column 1) lies at (750, 575).
    return OnMonitor(PanelCorner(monitor) + QPointF(20 + (i % 9) * 70 + 35, 20 + (i / 9) * 70 + 35), monitor);
}

TMonitors::~TMonitors() {
    // Deletes the monitors in the reverse of the order they were added.
    for (auto it = FNames.rbegin(); it != FNames.rend(); ++it)
        Run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), *it});
}

bool TMonitors::Add(const QString& name, const QRect& rect) {
    // Sizes in millimetres at 96 dpi; only the pixels matter here.
    const QString geometry = QStringLiteral("%1/%2x%3/%4+%5+%6")
                                 .arg(rect.width())
                                 .arg(rect.width() * 254 / 960)
                                 .arg(rect.height())
                                 .arg(rect.height() * 254 / 960)
                                 .arg(rect.left())
                                 .arg(rect.top());
    bool ok = false;
    // The first monitor added passes "screen" as its output and every later one passes "none",
    // depending on whether any name is recorded yet.
    Run(QStringLiteral("xrandr"),
        {QStringLiteral("--setmonitor"), name, geometry,
         FNames.isEmpty() ? QStringLiteral("screen") : QStringLiteral("none")},
        &ok);
    // Only monitors that xrandr accepted are recorded, so the destructor deletes just those.
    if (ok) FNames.push_back(name);
    return ok;
}

bool TMonitors::Remove(const QString& name) {
    bool ok = false;
    Run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), name}, &ok);
    // removeAll also drops any duplicate entries of the name.
    if (ok) FNames.removeAll(name);
    return ok;
}

void MenuTileClick(int i) {
    XClick(TopRight::Menu());
    // Time for the palette to appear before its tile is clicked.
    QTest::qWait(300);
    XClick(MenuPalette::Tile(i));
}

bool FileDialogEnter(const QString& title, const QString& fn) {
    if (!WaitFor([&] { return WindowShown(title); }, 10000)) return false;
    QTest::qWait(300);
    // Quoted, the name matches nothing the dialog's completer offers, whose list would otherwise
    // stay open after the dialog and take the next click.
    Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"),
         QLatin1Char('"') + fn + QLatin1Char('"')});
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    return WaitFor([&] { return !WindowShown(title); }, 10000);
}

QImage SaveCanvas(const QString& fn) {
    MenuTileClick(MenuTiles::Save);
    if (!FileDialogEnter(QStringLiteral("Save Image File"), fn)) return {};
    // The WaitFor result is ignored: if the file never becomes a readable image, the QImage
    // returned below is null.
    WaitFor([&] { return !QImage(fn).isNull(); }, 10000);
    // After a dialog of ours the mode key stays muted until it has been seen up on two ticks of
    // the overlay, so that the key that closed the dialog does not switch the mode as well.
    QTest::qWait(500);
    return QImage(fn);
}

QImage Screenshot() {
    // Every monitor: the primary screen's grab reaches over the whole root window when asked.
    QScreen* screen = QGuiApplication::primaryScreen();
    // Virtual geometry relative to the primary screen's origin; with a monitor left of the
    // primary, x starts negative, for example -1200.
    const QRect all = screen->virtualGeometry().translated(-screen->geometry().topLeft());
    return screen->grabWindow(0, all.x(), all.y(), all.width(), all.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool PixelNear(const QImage& shot, QPoint p, QRgb colour, int tolerance) {
    // A point outside the shot never matches, so waiting for a colour to go away succeeds at once
    // for such a point.
    if (!shot.rect().contains(p)) return false;
    const QRgb c = shot.pixel(p);
    return std::abs(qRed(c) - qRed(colour)) <= tolerance &&
           std::abs(qGreen(c) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(c) - qBlue(colour)) <= tolerance;
}

bool WaitForPixel(QPoint p, QRgb colour, bool near, int timeoutMs, int tolerance) {
    // Takes a fresh screenshot on every poll; near chooses between waiting for the colour to
    // appear and waiting for it to go.
    return WaitFor([&] { return PixelNear(Screenshot(), p, colour, tolerance) == near; }, timeoutMs);
}

TClickRecorder::TClickRecorder(QRect geometry, QRgb colour)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), FColour(colour) {
    setGeometry(geometry);
}

void TClickRecorder::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor::fromRgb(FColour));
}

void TClickRecorder::mousePressEvent(QMouseEvent*) {
    // Counts every press, whatever the button or position; tests compare Presses before and after
    // a click.
    ++Presses;
}

bool WindowShown(const QString& title) {
    // An unknown title gives xwininfo output without "IsViewable", so the result is false.
    return Run(QStringLiteral("xwininfo"), {QStringLiteral("-name"), title})
        .contains(QStringLiteral("IsViewable"));
}

QRect WindowGeometry(const QString& title) {
    const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-name"), title});
    const auto number = [&](const char* label) {
        const QRegularExpression re(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)"));
        // A label that is absent gives 0, so an unknown window yields an empty rectangle at the
        // origin.
        return re.match(info).captured(1).toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
            number("Height")};
}

TOverlayProcess::TOverlayProcess(const QString& iniText, const QStringList& args,
                                 const QProcessEnvironment& env) {
    QDir().mkpath(QFileInfo(IniPath()).path());
    QFile ini(IniPath());
    if (ini.open(QIODevice::WriteOnly)) ini.write(iniText.toUtf8());
    ini.close();
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    // Pointing XDG_CONFIG_HOME at FConfig makes the program read the ini written at IniPath.
    all.insert(QStringLiteral("XDG_CONFIG_HOME"), FConfig.path());
    all.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime.path());
    all.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    all.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The program sees the desktop's scale; only the test program works unscaled.
    all.remove(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"));
    // Entries from env override the inherited ones.
    for (const QString& key : env.keys())
        all.insert(key, env.value(key));
    FProcess.setProcessEnvironment(all);
    // Standard output goes straight to the test's output; standard error stays readable so the
    // handler below can both echo it and keep it.
    FProcess.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    QObject::connect(&FProcess, &QProcess::readyReadStandardError, [this] {
        const QByteArray bytes = FProcess.readAllStandardError();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
        FErrorText += QString::fromLocal8Bit(bytes);
    });
    FArgs = args;
    // The program starts from the constructor; Restart only starts it again, so it belongs after
    // Kill or after the process has exited.
    Start();
}

void TOverlayProcess::Start() {
    FProcess.start(QStringLiteral(HALVINE_PROGRAM), FArgs);
}

void TOverlayProcess::Kill() {
    FProcess.kill();
    FProcess.waitForFinished();
}

void TOverlayProcess::Restart() {
    Start();
}

QString TOverlayProcess::ErrorText() {
    // Delivers any pending readyReadStandardError first, so text the program has just written is
    // included.
    QCoreApplication::processEvents();
    return FErrorText;
}

QString TOverlayProcess::DataDir() const {
    return QFileInfo(IniPath()).path();
}

TOverlayProcess::~TOverlayProcess() {
    FProcess.terminate();
    // A polite stop first, then a kill if the program has not exited within 3 s.
    if (!FProcess.waitForFinished(3000)) {
        FProcess.kill();
        FProcess.waitForFinished();
    }
}

QString TOverlayProcess::IniPath() const {
    return FConfig.path() + QStringLiteral("/NORVALE/Halvine3_Dsk/Setup.ini");
}

bool TOverlayProcess::IsShown() const {
    return WindowShown(QStringLiteral("Dezora Desktop"));
}

bool TOverlayProcess::WaitShown(int timeoutMs) {
    // Returns early and false if the program exits before its window shows.
    return WaitFor([&] { return FProcess.state() == QProcess::NotRunning || IsShown(); }, timeoutMs) &&
           FProcess.state() != QProcess::NotRunning;
}

QRect TOverlayProcess::Geometry() const {
    return WindowGeometry(QStringLiteral("Dezora Desktop"));
}
