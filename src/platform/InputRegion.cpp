#include "OverlayWindow.h"

#include <cmath>
#include <cstring>
#include <QImage>
#include <QRegion>
#include <utility>

namespace {

using TRuns = std::vector<std::pair<int, int>>;

// The runs [start, end) of set bits in a row of mask bytes (leftmost pixel in the lowest bit),
// sixty-four pixels a step.
void BitRuns(const std::uint8_t* bytes, size_t count, int width, TRuns& runs) {
    runs.clear();
    int start = -1;
    for (size_t at = 0; at < count; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + at, std::min<size_t>(8, count - at));
        const int base = static_cast<int>(at * 8);
        for (int bit = 0; bit < 64;) {
            // Looking for the next set bit outside a run, the next clear one inside it.
            const std::uint64_t rest = (start < 0 ? word : ~word) >> bit;
            if (!rest) break;
            bit += __builtin_ctzll(rest);
            if (start < 0) {
                start = base + bit;
            } else {
                runs.emplace_back(start, base + bit);
                start = -1;
            }
        }
    }
    if (start >= 0) runs.emplace_back(start, width);
    // Padding bits past the width are clear, but a run may still end on them.
    if (!runs.empty() && runs.back().second > width) runs.back().second = width;
}

} // namespace

QRegion InputMaskRegion(const QImage& shown, double ratio) {
    if (shown.isNull()) return {};
    if (!(ratio > 0)) ratio = 1;
    std::vector<std::uint8_t> bits;
    InputMaskBits(shown, bits);
    const int w = shown.width();
    const int h = shown.height();
    const size_t stride = static_cast<size_t>(w + 7) / 8;
    const int logicalH = static_cast<int>(std::ceil(h / ratio));
    const bool scaled = ratio != 1;

    std::vector<QRect> rects;
    std::vector<std::uint8_t> merged(stride);
    TRuns row, band, device;
    int bandTop = 0;
    const auto close = [&](int bottom) {
        for (const auto& [x0, x1] : band)
            rects.emplace_back(x0, bandTop, x1 - x0, bottom - bandTop);
    };
    for (int y = 0; y < logicalH; ++y) {
        // The device rows this logical row covers, their bits or-ed together.
        const int top = static_cast<int>(std::floor(y * ratio));
        const int bottom = std::min(h, static_cast<int>(std::ceil((y + 1) * ratio)));
        const std::uint8_t* line = bits.data() + stride * static_cast<size_t>(top);
        if (bottom - top > 1) {
            std::memcpy(merged.data(), line, stride);
            for (int d = top + 1; d < bottom; ++d)
                for (size_t i = 0; i < stride; ++i)
                    merged[i] |= bits[stride * static_cast<size_t>(d) + i];
            line = merged.data();
        }
        if (!scaled) {
            BitRuns(line, stride, w, row);
        } else {
            BitRuns(line, stride, w, device);
            row.clear();
            for (const auto& [x0, x1] : device) {
                const int l0 = static_cast<int>(std::floor(x0 / ratio));
                const int l1 = static_cast<int>(std::ceil(x1 / ratio));
                if (!row.empty() && l0 <= row.back().second)
                    row.back().second = std::max(row.back().second, l1);
                else
                    row.emplace_back(l0, l1);
            }
        }
        // Rows with the same runs make one band: QRegion takes the rectangles already banded.
        if (row != band) {
            close(y);
            band.swap(row);
            bandTop = y;
        }
    }
    close(logicalH);
    QRegion region;
    if (!rects.empty()) region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}
