// Small helpers shared by the test executables.
#pragma once

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>

// The pixel at (x, y) of a premultiplied ARGB32 image, as 0xAARRGGBB of the stored (premultiplied)
// bytes.
std::uint32_t PixelAt(const QImage& image, int x, int y);

// Asks done until it holds, letting the application's events run in between (a process's output,
// a window's paint); false once timeoutMs have passed without.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000, int pollMs = 5);

// Points XDG_CONFIG_HOME at a fresh temporary folder for the life of the object, and restores it.
class TempConfigHome {
public:
    TempConfigHome();
    ~TempConfigHome();
    QString path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
    QByteArray FOld;
    bool FHadOld;
};
