#include "E2EUtil.h"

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

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

namespace {

QString Run(const QString& program, const QStringList& args, bool* ok = nullptr) {
    QProcess process;
    process.start(program, args);
    // Our own windows must keep answering the X server while the tool runs.
    const bool finished = WaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    if (ok) *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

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

void XDrag(const std::vector<QPoint>& points) {
    const auto move = [](QPoint p) {
        Xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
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

void XWheelUp(QPoint p) {
    Xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
         QStringLiteral("4")});
}

QImage Screenshot() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

bool PixelNear(const QImage& shot, QPoint p, QRgb colour, int tolerance) {
    if (!shot.rect().contains(p)) return false;
    const QRgb c = shot.pixel(p);
    return std::abs(qRed(c) - qRed(colour)) <= tolerance &&
           std::abs(qGreen(c) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(c) - qBlue(colour)) <= tolerance;
}

bool WaitForPixel(QPoint p, QRgb colour, bool near, int timeoutMs, int tolerance) {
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
    ++Presses;
}

bool WindowShown(const QString& title) {
    return Run(QStringLiteral("xwininfo"), {QStringLiteral("-name"), title})
        .contains(QStringLiteral("IsViewable"));
}

QRect WindowGeometry(const QString& title) {
    const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-name"), title});
    const auto number = [&](const char* label) {
        const QRegularExpression re(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)"));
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
    all.insert(QStringLiteral("XDG_CONFIG_HOME"), FConfig.path());
    all.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime.path());
    all.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    all.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const QString& key : env.keys())
        all.insert(key, env.value(key));
    FProcess.setProcessEnvironment(all);
    FProcess.setProcessChannelMode(QProcess::ForwardedChannels);
    FProcess.start(QStringLiteral(HALVINE_PROGRAM), args);
}

TOverlayProcess::~TOverlayProcess() {
    FProcess.terminate();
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
    return WaitFor([&] { return FProcess.state() == QProcess::NotRunning || IsShown(); }, timeoutMs) &&
           FProcess.state() != QProcess::NotRunning;
}

QRect TOverlayProcess::Geometry() const {
    return WindowGeometry(QStringLiteral("Dezora Desktop"));
}
