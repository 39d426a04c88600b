// Small helpers shared by the test executables.
#pragma once

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>

// The pixel at (x, y) of a premultiplied ARGB32 image, as 0xAARRGGBB of the stored (premultiplied)
// bytes.
std::uint32_t PixelAt(const QImage& image, int x, int y);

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
