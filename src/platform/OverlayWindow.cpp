#include "OverlayWindow.h"

#include "WaylandGlobals.h"
#include "X11Display.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <QWindow>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <QWidget>

#include <X11/extensions/shape.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace {

// One mask byte from eight pixels: bit i set when pixel i has alpha.
inline std::uint8_t MaskByte(const std::uint32_t* src, int count) {
    unsigned byte = 0;
    for (int i = 0; i < count; ++i)
        byte |= static_cast<unsigned>((src[i] >> 24) != 0) << i;
    return static_cast<std::uint8_t>(byte);
}

void MaskRow(const std::uint32_t* src, std::uint8_t* dst, int w) {
    int x = 0;
#ifdef __SSE2__
    // Sixteen pixels a step: their alpha bytes packed into sixteen bytes, compared with zero, and
    // the comparison's sign bits gathered into two mask bytes. Packing saturates, which keeps
    // every non-zero alpha non-zero.
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= w; x += 16) {
        const auto* p = reinterpret_cast<const __m128i*>(src + x);
        const __m128i a0 = _mm_srli_epi32(_mm_loadu_si128(p), 24);
        const __m128i a1 = _mm_srli_epi32(_mm_loadu_si128(p + 1), 24);
        const __m128i a2 = _mm_srli_epi32(_mm_loadu_si128(p + 2), 24);
        const __m128i a3 = _mm_srli_epi32(_mm_loadu_si128(p + 3), 24);
        const __m128i alpha = _mm_packs_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3));
        const unsigned transparent = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(alpha, zero)));
        const unsigned bits = ~transparent & 0xFFFFu;
        dst[x / 8] = static_cast<std::uint8_t>(bits);
        dst[x / 8 + 1] = static_cast<std::uint8_t>(bits >> 8);
    }
#endif
    for (; x + 8 <= w; x += 8)
        dst[x / 8] = MaskByte(src + x, 8);
    if (x < w) dst[x / 8] = MaskByte(src + x, w - x);
}

} // namespace

void InputMaskBits(const QImage& shown, std::vector<std::uint8_t>& bits) {
    const bool direct =
        shown.format() == QImage::Format_ARGB32_Premultiplied || shown.format() == QImage::Format_ARGB32;
    const QImage image = direct ? shown : shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    const size_t stride = static_cast<size_t>(w + 7) / 8;
    bits.resize(stride * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        MaskRow(reinterpret_cast<const std::uint32_t*>(image.constScanLine(y)),
                bits.data() + stride * static_cast<size_t>(y), w);
}

namespace {

// Cuts one of the window's shapes (input or bounding) from the alpha of what it shows.
void ShapeFromShown(QWidget* window, const QImage& shown, int kind) {
    Display* d = QtX11Display();
    if (!d || !window) return;
    const Window xid = static_cast<Window>(window->winId());
    if (shown.isNull()) {
        // Nothing shown: an empty shape.
        XShapeCombineRectangles(d, xid, kind, 0, 0, nullptr, 0, ShapeSet, Unsorted);
        XFlush(d);
        return;
    }
    std::vector<std::uint8_t> bits;
    InputMaskBits(shown, bits);
    // XCreateBitmapFromData takes exactly this layout and converts it to the server's bit order.
    const Pixmap mask =
        XCreateBitmapFromData(d, xid, reinterpret_cast<const char*>(bits.data()),
                              static_cast<unsigned>(shown.width()), static_cast<unsigned>(shown.height()));
    XShapeCombineMask(d, xid, kind, 0, 0, mask, ShapeSet);
    XFreePixmap(d, mask);
    XFlush(d);
}

// No mask is the default shape: the whole window.
void ShapeReset(QWidget* window, int kind) {
    Display* d = QtX11Display();
    if (!d || !window) return;
    XShapeCombineMask(d, static_cast<Window>(window->winId()), kind, 0, 0, None, ShapeSet);
    XFlush(d);
}

} // namespace

void InputShapeSet(QWidget* window, const QImage& shown) {
    if (window && window->windowHandle() && QtWaylandDisplay()) {
        // The window's mask becomes its surface's input region. An empty mask means none at all,
        // the whole surface taking input; one pixel outside the surface, which the compositor
        // clips away, stands for "nothing".
        // The picture has the screen's device pixels. Qt 6.4 keeps a window's ratio from when its
        // surface entered the output, so after the output's scale changed the screen's says more.
        QWindow* handle = window->windowHandle();
        double ratio = handle->devicePixelRatio();
        if (const QScreen* screen = handle->screen();
            screen && window->width() > 0 &&
            shown.width() == qRound(window->width() * screen->devicePixelRatio()))
            ratio = screen->devicePixelRatio();
        QRegion region = InputMaskRegion(shown, ratio);
        if (region.isEmpty()) region = QRegion(-1, -1, 1, 1);
        handle->setMask(region);
        return;
    }
    ShapeFromShown(window, shown, ShapeInput);
}

void InputShapeClear(QWidget* window) {
    if (window && window->windowHandle() && QtWaylandDisplay()) {
        window->windowHandle()->setMask(QRegion());
        return;
    }
    ShapeReset(window, ShapeInput);
}

void BoundingShapeSet(QWidget* window, const QImage& shown) {
    ShapeFromShown(window, shown, ShapeBounding);
}

void BoundingShapeClear(QWidget* window) {
    ShapeReset(window, ShapeBounding);
}

void RaiseWithoutActivate(QWidget* window) {
    // Only X11 lets us restack: elsewhere raise() does nothing but complain, five times a second.
    if (!window || !QtX11Display()) return;
    window->raise();
    // Qt may leave the request in its buffer when raise() comes from a timer; send it now.
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) xcb_flush(x11->connection());
}

namespace {

// _NET_ACTIVE_WINDOW of the root, 0 when no window manager sets it.
Window NetActiveWindow(Display* d) {
    const Atom property = XInternAtom(d, "_NET_ACTIVE_WINDOW", True);
    if (property == None) return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window active = 0;
    if (XGetWindowProperty(d, DefaultRootWindow(d), property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        if (type == XA_WINDOW && format == 32 && count == 1) active = *reinterpret_cast<const Window*>(data);
        XFree(data);
    }
    return active;
}

} // namespace

bool IsActiveWindow(QWidget* window) {
    if (!window) return false;
    Display* d = QtX11Display();
    if (!d) return window->isActiveWindow();
    const Window xid = static_cast<Window>(window->window()->winId());
    if (const Window active = NetActiveWindow(d)) return active == xid;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    return focus == xid;
}
