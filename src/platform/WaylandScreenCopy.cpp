#include "WaylandScreenCopy.h"

#include "WaylandGlobals.h"
#include "WaylandProtocols.h"
#include "WaylandShm.h"

#include <algorithm>
#include <QDeadlineTimer>
#include <QImage>
#include <QScreen>
#include <QThread>

#include <wayland-client.h>

namespace {

// What the compositor tells about one frame.
struct TFrame {
    std::uint32_t Format = 0, Width = 0, Height = 0, Stride = 0, Flags = 0;
    bool Buffer = false, Ready = false, Failed = false;
};

void FrameBuffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t w,
                 std::uint32_t h, std::uint32_t stride) {
    auto* f = static_cast<TFrame*>(data);
    *f = {format, w, h, stride, f->Flags, true, f->Ready, f->Failed};
}
void FrameFlags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
    static_cast<TFrame*>(data)->Flags = flags;
}
void FrameReady(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
    static_cast<TFrame*>(data)->Ready = true;
}
void FrameFailed(void* data, zwlr_screencopy_frame_v1*) {
    static_cast<TFrame*>(data)->Failed = true;
}
void FrameDamage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {}
void FrameDmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {}
void FrameBufferDone(void*, zwlr_screencopy_frame_v1*) {}

const wlr::ScreencopyFrameListener FrameListener{&FrameBuffer, &FrameFlags,  &FrameReady,     &FrameFailed,
                                                 &FrameDamage, &FrameDmabuf, &FrameBufferDone};

// The 32-bit shared-memory formats compositors offer, as the QImage formats with the same bytes.
// wl_shm's formats are little-endian: ARGB8888 is B, G, R, A in memory, as Qt's ARGB32.
QImage::Format ImageFormat(std::uint32_t format) {
    switch (format) {
    case WL_SHM_FORMAT_ARGB8888:
    case WL_SHM_FORMAT_XRGB8888:
        return QImage::Format_RGB32;
    case WL_SHM_FORMAT_ABGR8888:
    case WL_SHM_FORMAT_XBGR8888:
        return QImage::Format_RGBX8888;
    default:
        return QImage::Format_Invalid;
    }
}

struct TFrameCloser {
    void operator()(zwlr_screencopy_frame_v1* f) const { wlr::ScreencopyFrameDestroy(f); }
};

enum class TCopy { Done, Failed, Late };

// One copy of the output's next frame, waited for until deadline.
TCopy CopyOnce(const TWaylandGlobals* g, wl_output* output, const QRect& region,
               const QDeadlineTimer& deadline, QImage& image, QString& why) {
    TFrame f;
    // The manager is on our queue, and so is the frame made from it.
    const std::unique_ptr<zwlr_screencopy_frame_v1, TFrameCloser> frame(
        region.isEmpty() ? wlr::ScreencopyCaptureOutput(g->Screencopy, 0, output)
                         : wlr::ScreencopyCaptureRegion(g->Screencopy, 0, output, region.x(), region.y(),
                                                        region.width(), region.height()));
    wlr::ScreencopyFrameListen(frame.get(), &FrameListener, &f);
    while (!f.Buffer && !f.Failed && !deadline.hasExpired())
        if (!g->RoundTrip()) break;
    if (!f.Buffer || f.Failed || f.Width == 0 || f.Height == 0) {
        why = QStringLiteral("the compositor offered no buffer for the copy");
        return TCopy::Failed;
    }
    const QImage::Format format = ImageFormat(f.Format);
    if (format == QImage::Format_Invalid || f.Stride < f.Width * 4) {
        why = QStringLiteral("the compositor copies in a pixel format we do not read (0x%1)")
                  .arg(f.Format, 0, 16);
        return TCopy::Failed;
    }
    const TShmBuffer buffer(g->Shm, f.Width, f.Height, f.Stride, f.Format);
    if (!buffer.Buffer()) {
        why = QStringLiteral("no shared memory for the copy");
        return TCopy::Failed;
    }
    wlr::ScreencopyFrameCopy(frame.get(), buffer.Buffer());
    // The copy is made when the compositor renders the output's next frame.
    while (!f.Ready && !f.Failed && !deadline.hasExpired()) {
        if (!g->RoundTrip()) break;
        if (!f.Ready && !f.Failed) QThread::usleep(500);
    }
    if (!f.Ready) {
        why = f.Failed ? QStringLiteral("the compositor could not copy the output")
                       : QStringLiteral("the compositor did not copy the output in time");
        return f.Failed ? TCopy::Failed : TCopy::Late;
    }
    const QImage view(buffer.Data(), static_cast<int>(f.Width), static_cast<int>(f.Height),
                      static_cast<qsizetype>(f.Stride), format);
    // The conversion is the one copy out of the shared memory, which goes with the buffer; it reads
    // the fourth byte, which may hold anything, as opaque.
    image = view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (f.Flags & wlr::FrameYInvert) image.mirror(false, true);
    return TCopy::Done;
}

} // namespace

bool WaylandScreenCopy(QScreen* screen, QImage& image, QString& why, int timeoutMs, const QRect& region) {
    const TWaylandGlobals* g = WaylandGlobals();
    if (!g) {
        why = QStringLiteral("not on Wayland");
        return false;
    }
    if (!g->Screencopy || !g->Shm) {
        why = QStringLiteral("the compositor offers no screen copy (wlr-screencopy)");
        return false;
    }
    wl_output* output = QtWaylandOutput(screen);
    if (!output) {
        why = QStringLiteral("the monitor has no Wayland output");
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    // Now and then the compositor lets a copy wait for a frame it never draws when nothing on the
    // output changes (sway 1.7, headless): a copy that is late is asked for anew.
    for (;;) {
        const QDeadlineTimer attempt(std::min<qint64>(deadline.remainingTime(), 500));
        const TCopy result = CopyOnce(g, output, region, attempt, image, why);
        if (result != TCopy::Late || deadline.hasExpired()) return result == TCopy::Done;
    }
}
