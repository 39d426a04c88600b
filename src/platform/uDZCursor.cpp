#include "uDZCursor.h"

#include "ColorSpace.h"

#include <cmath>
#include <optional>
#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace {

struct TFixedCursor {
    const char* Name;
    int HotX;
    int HotY;
};

enum TFixedIndex {
    fxArrow,
    fxPen,
    fxMarker,
    fxRbPen,
    fxRbMarker,
    fxEraser,
    fxLasso,
    fxHand0,
    fxHand1,
    fxAll,
    fxNWSE,
    fxNESW,
    fxEW,
    fxNS,
    fxZNWSE,
    fxZNESW,
    fxZEW,
    fxZNS,
    fxRotate,
    fxCount
};

constexpr TFixedCursor FixedCursors[fxCount] = {
    {"CRARROW", 0, 0},  {"CRPEN", 0, 0},    {"CRMARKER", 0, 0}, {"CRRBPEN", 0, 0},    {"CRRBMARKER", 0, 0},
    {"CRERASER", 9, 0}, {"CRLASSO", 1, 1},  {"CRHAND0", 15, 1}, {"CRHAND1", 15, 1},   {"CRALL", 11, 11},
    {"CRNWSE", 11, 11}, {"CRNESW", 11, 11}, {"CREW", 11, 11},   {"CRNS", 11, 11},     {"BTNWSE", 11, 11},
    {"BTNESW", 11, 11}, {"BTEW", 11, 12},   {"BTNS", 11, 11},   {"CRROTATE", 17, 14},
};

// The ink window of the pen and marker pictures: row, first and last column.
constexpr int InkRows[][3] = {{6, 4, 5},  {7, 2, 5},  {8, 2, 6},  {9, 3, 6}, {10, 3, 7},
                              {11, 4, 7}, {12, 4, 8}, {13, 5, 7}, {14, 5, 5}};

constexpr int RingHotSpot = 15;

// The cursors live with the application object: their pixmaps must not outlive it.
class TCursorState : public QObject {
public:
    explicit TCursorState(QObject* parent) : QObject(parent) {
        for (int i = 0; i < fxCount; ++i) {
            const TFixedCursor& f = FixedCursors[i];
            FImages[i] = QImage(QStringLiteral(":/cursors/%1.png").arg(QLatin1String(f.Name)))
                             .convertToFormat(QImage::Format_ARGB32);
            // Every name is compiled in; should one be lost the system arrow is still a cursor.
            FCursors[i] = FImages[i].isNull() ? QCursor(Qt::ArrowCursor)
                                              : QCursor(QPixmap::fromImage(FImages[i]), f.HotX, f.HotY);
        }
    }

    std::array<QImage, fxCount> FImages;
    std::array<QCursor, fxCount> FCursors;
    std::optional<QCursor> FGenerated; // at most one tinted or ring cursor at a time
    QCursor FCurrent;
    QPointer<QWidget> FSurface;
};

QPointer<TCursorState> State;

TCursorState& Cursors() {
    if (!State) State = new TCursorState(QCoreApplication::instance());
    return *State;
}

const QCursor& Generated(const QImage& image, int hotX, int hotY) {
    TCursorState& s = Cursors();
    s.FGenerated.reset(); // the previous one goes before the next is made
    s.FGenerated.emplace(QPixmap::fromImage(image), hotX, hotY);
    return *s.FGenerated;
}

const QCursor& Tinted(TFixedIndex base, TAlphaColor color) {
    const TFixedCursor& f = FixedCursors[base];
    return Generated(TintCursor(Cursors().FImages[base], color), f.HotX, f.HotY);
}

std::optional<TFixedIndex> FixedFor(TDzType kind, std::uint32_t value) {
    switch (kind) {
    case DzViewMove:
        return value == 0 ? fxHand0 : fxHand1;
    case DzRbPen:
        return fxRbPen;
    case DzRbMarker:
        return fxRbMarker;
    case DzEraser:
        return fxEraser;
    case DzSelectLasso:
        return fxLasso;
    case DzEditMove:
        return fxAll;
    case DzEditTL:
    case DzEditBR:
        return fxNWSE;
    case DzEditBL:
    case DzEditTR:
        return fxNESW;
    case DzEditRight:
    case DzEditLeft:
        return fxEW;
    case DzEditTop:
    case DzEditBottom:
        return fxNS;
    case DzEditZTL:
    case DzEditZBR:
        return fxZNWSE;
    case DzEditZBL:
    case DzEditZTR:
        return fxZNESW;
    case DzEditZRight:
    case DzEditZLeft:
        return fxZEW;
    case DzEditZTop:
    case DzEditZBottom:
        return fxZNS;
    case DzEditRotate:
        return fxRotate;
    default:
        return std::nullopt;
    }
}

// Pen and marker kinds that show the tinted cursor. DzIsStrokePen and DzIsStrokeMarker belong to
// them; the second arc phase does not (it is not drawing yet).
bool TintedPenKind(TDzType k) {
    return k == DzPen || (k >= 5 && k <= 9) || (k >= 22 && k <= 27);
}
bool TintedMarkerKind(TDzType k) {
    return k == DzMarker || (k >= 12 && k <= 16) || (k >= 30 && k <= 35);
}

} // namespace

QImage CursorImage(const char* ResName) {
    for (int i = 0; i < fxCount; ++i)
        if (qstrcmp(FixedCursors[i].Name, ResName) == 0) return Cursors().FImages[i];
    return QImage();
}

QImage TintCursor(const QImage& ABase, TAlphaColor AColor) {
    if (ABase.size() != QSize(32, 32)) return ABase; // not a cursor picture: shown untinted
    QImage tinted = ABase.convertToFormat(QImage::Format_ARGB32);
    const QRgb ink = 0xFF000000u | (AColor & 0x00FFFFFFu);
    for (const auto& row : InkRows) {
        auto* line = reinterpret_cast<QRgb*>(tinted.scanLine(row[0]));
        for (int x = row[1]; x <= row[2]; ++x)
            line[x] = ink;
    }
    return tinted;
}

const std::array<std::uint8_t, 32 * 32>& RingAlphaTable() {
    static const std::array<std::uint8_t, 32 * 32> table = [] {
        // A hole of radius 3, a solid ring to radius 6 and a glow fading out at 14.5.
        auto profile = [](double d) {
            if (d < 3) return 0.0;
            if (d <= 6) return 255.0;
            if (d < 14.5) return (14.5 - d) * 15;
            return 0.0;
        };
        std::array<std::uint8_t, 32 * 32> t{};
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                double sum = 0;
                for (int cy = y; cy <= y + 1; ++cy)
                    for (int cx = x; cx <= x + 1; ++cx)
                        sum += profile(std::hypot(cx - 14.5, cy - 17.5));
                // nearbyint rounds halves to even under the default rounding mode (127.5 -> 128).
                t[static_cast<size_t>(y * 32 + x)] = static_cast<std::uint8_t>(std::nearbyint(sum / 4));
            }
        return t;
    }();
    return table;
}

QImage MakeRingCursor(TAlphaColor AColor) {
    QImage ring(32, 32, QImage::Format_ARGB32); // straight alpha: the colour stays whole at every alpha
    const auto& alpha = RingAlphaTable();
    const QRgb rgb = AColor & 0x00FFFFFFu;
    for (int y = 0; y < 32; ++y) {
        auto* line = reinterpret_cast<QRgb*>(ring.scanLine(y));
        for (int x = 0; x < 32; ++x)
            line[x] = static_cast<QRgb>(alpha[static_cast<size_t>(y * 32 + x)]) << 24 | rgb;
    }
    return ring;
}

void SelectCursor(TDzType AKind, std::uint32_t AValue) {
    TCursorState& s = Cursors();
    QCursor cursor;
    if (const auto fixed = FixedFor(AKind, AValue))
        cursor = s.FCursors[*fixed];
    else if (TintedPenKind(AKind))
        cursor = AValue == RainbowColor ? s.FCursors[fxRbPen] : Tinted(fxPen, AValue);
    else if (TintedMarkerKind(AKind))
        cursor = AValue == RainbowColor ? s.FCursors[fxRbMarker] : Tinted(fxMarker, AValue);
    else if (AKind == DzPointer0)
        cursor = Generated(MakeRingCursor(AValue), RingHotSpot, RingHotSpot);
    else if (AKind == DzPointer1)
        cursor = Generated(MakeRingCursor(ComplementColor(AValue)), RingHotSpot, RingHotSpot);
    else
        cursor = s.FCursors[fxArrow];
    s.FCurrent = cursor;
    if (s.FSurface) s.FSurface->setCursor(cursor);
}

namespace {

// Every widget of the form that has no cursor of its own shows the arrow, so that only the surface
// follows SelectCursor.
void SetDefaultCursors(QWidget* widget, const QWidget* surface) {
    if (widget != surface && !widget->testAttribute(Qt::WA_SetCursor)) widget->setCursor(Qt::ArrowCursor);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        SetDefaultCursors(child, surface);
}

} // namespace

void AttachCursor(QWidget* AForm, QWidget* AImage) {
    TCursorState& s = Cursors();
    s.FSurface = AImage;
    if (AForm) SetDefaultCursors(AForm, AImage);
    if (AImage) AImage->setCursor(s.FCurrent);
}

const QCursor& CurrentCursor() {
    return Cursors().FCurrent;
}
