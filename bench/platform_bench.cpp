// The overlay's input shape is rebuilt after every render, so it must stay cheap on a 4K monitor.
//   build/bin/platform_bench                                  mask building only (offscreen)
//   QT_QPA_PLATFORM=xcb DISPLAY=:N build/bin/platform_bench   also the full call against a server
//   QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=... build/bin/platform_bench   also a desktop picture
//                                                            through the compositor's screen copy
#include "Monitors.h"
#include "OverlayWindow.h"

#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

// A 4K overlay picture: transparent with a few hundred strokes drawn on it.
QImage AnnotatedPicture() {
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(220, 30, 30), 6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 300; ++i) {
        const int x = (i * 397) % 3700, y = (i * 211) % 2000;
        p.drawLine(x, y, x + 140, y + (i % 7) * 20);
    }
    return image;
}

void BM_InputMaskBits4K(benchmark::State& state) {
    const QImage shown = AnnotatedPicture();
    std::vector<std::uint8_t> bits;
    for (auto _ : state) {
        InputMaskBits(shown, bits);
        benchmark::DoNotOptimize(bits.data());
    }
}
BENCHMARK(BM_InputMaskBits4K)->Unit(benchmark::kMillisecond);

void BM_InputShapeSet4K(benchmark::State& state) {
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland")) {
        state.SkipWithError("needs QT_QPA_PLATFORM=xcb and an X server, or wayland and a compositor");
        return;
    }
    const QImage shown = AnnotatedPicture();
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(shown.size());
    window.show();
    for (auto _ : state)
        InputShapeSet(&window, shown);
}
BENCHMARK(BM_InputShapeSet4K)->Unit(benchmark::kMillisecond);

// On Wayland the shape is a region of rectangles, in logical pixels.
void BM_InputMaskRegion4K(benchmark::State& state) {
    const QImage shown = AnnotatedPicture();
    const double ratio = static_cast<double>(state.range(0)) / 100;
    for (auto _ : state) benchmark::DoNotOptimize(InputMaskRegion(shown, ratio));
}
BENCHMARK(BM_InputMaskRegion4K)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// A desktop picture of the largest monitor.
void BM_MonitorCaptureWayland(benchmark::State& state) {
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        state.SkipWithError("needs QT_QPA_PLATFORM=wayland and a compositor with screen copy");
        return;
    }
    MonitorsEnum();
    int largest = 0;
    for (int i = 0; i < MonitorCount; ++i)
        if (MonitorRects[size_t(i)].Width() > MonitorRects[size_t(largest)].Width()) largest = i;
    QImage picture;
    for (auto _ : state) MonitorCapture(largest, picture);
    state.SetLabel(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height()).toStdString());
}
BENCHMARK(BM_MonitorCaptureWayland)->Unit(benchmark::kMillisecond);

} // namespace
