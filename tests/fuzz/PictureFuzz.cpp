// Opening a picture: any bytes under each extension the picture canvas accepts, through the same
// Open a user's "open picture" takes. The first byte picks the file name; the rest is the file.
// A file that cannot be read must end in EDzError with the surface untouched, never in a crash.
#include "DzError.h"
#include "FuzzApp.h"
#include "uDZCommand.h"
#include "uDZImage.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <QFile>
#include <QImageReader>

namespace {

// Upper-case names too: the extension test ignores case.
constexpr std::array<const char*, 8> Names{"a.png", "a.jpg", "a.jpeg", "a.gif",
                                           "a.bmp", "A.PNG", "a.JpG",  "a.BMP"};

// Pictures beyond this are legal (up to the canvas limit, which has tests of its own) but each
// costs hundreds of megabytes and a second: the fuzzer would spend its time allocating.
constexpr qint64 MaxFuzzPixels = 4'000'000;

struct TFuzzSurface {
    TDzManager History;
    TDZImage Surface;
    TFuzzSurface() {
        Surface.resize(320, 240);
        Surface.Open(pmWbrd, QString());
        Surface.SetDzManager(&History);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzAppStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static auto* dir = new QTemporaryDir;
    static auto* fuzz = new TFuzzSurface;
    const QString fn = dir->filePath(QString::fromLatin1(Names[data[0] % Names.size()]));
    {
        QFile file(fn);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1));
    }
    if (!TDZImage::PictFileCheck(fn)) std::abort();
    // A BMP stored top down claims a negative height, which Qt calls an invalid size.
    const QSize claimed = QImageReader(fn).size();
    if (std::llabs(qint64(claimed.width()) * claimed.height()) > MaxFuzzPixels) return 0;

    TDZImage& s = fuzz->Surface;
    const QImage before = s.SrcBitmap;
    try {
        s.Open(pmPict, fn);
        if (s.SrcBitmap.isNull() || s.PenBitmap.size() != s.SrcBitmap.size()) std::abort();
    } catch (const EDzError&) {
        // A picture that cannot be read leaves the canvas as it was.
        if (s.SrcBitmap.constBits() != before.constBits()) std::abort();
    }
    // Back to a small whiteboard, so one large picture does not stay for the following inputs.
    s.Open(pmWbrd, QString());
    return 0;
}
