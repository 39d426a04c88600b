/*
 * Implements the shared test helpers: raw pixel reads, a scoped XDG_CONFIG_HOME redirect that
 * restores the earlier value, and a polling wait that runs Qt events between checks.
 */
#include "TestUtil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

std::uint32_t PixelAt(const QImage& image, int x, int y) {
    // Reads the stored 32-bit word directly, so the image must hold 32 bits per pixel and x, y
    // must lie inside it.
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x];
}

TempConfigHome::TempConfigHome() : FOld(qgetenv("XDG_CONFIG_HOME")), FHadOld(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", FDir.path().toLocal8Bit());
}

TempConfigHome::~TempConfigHome() {
    // FHadOld tells an unset variable from an empty one, so the earlier state comes back exactly.
    if (FHadOld)
        qputenv("XDG_CONFIG_HOME", FOld);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs, int pollMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(static_cast<unsigned long>(pollMs));
    }
    return true;
}
