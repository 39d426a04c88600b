/*
 * Paints the palette tile and turns pointer input into calls of OnExecute. The paint event picks
 * the flat or the iOS-style routine by type, and each routine draws the background, the filtered
 * picture, the caption and the disabled veil from the fields alone. Mouse input sets Enter and
 * MDown and fires the handler on a release inside the tile. Touches go through event() as taps,
 * and the mouse events Qt builds from a touch are ignored, so a tap fires only once. Execute calls
 * a copy of the handler and reports whether the tile still exists; its callers touch no member
 * when it does not.
 */
#include "uFlatBtn.h"

#include "ArtworkLoad.h"
#include "uFlatBtnCommon.h"

#include <cmath>
#include <exception>
#include <QColor>
#include <QEnterEvent>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPointingDevice>
#include <QTouchEvent>

namespace {

// Pixels the picture and caption move right and down while the mouse button is held on the tile.
constexpr double PressOffset = 2;
constexpr double PictureOpacity = 0.9;
constexpr double CaptionInsetX = 6;
constexpr double CaptionInsetY = 3;
// Caption pixel size as a share of the tile height: a 60-high tile gets lround(9.6) = 10 px, a
// 90-high tile lround(14.4) = 14 px.
constexpr double CaptionFontRatio = 0.16;
// Pixels a finger may travel between touching and lifting and still count as a tap.
constexpr double TapSlop = 12;

QColor ToQColor(TAlphaColor c) {
    return QColor::fromRgba(c);
}

// Small styles are 60 logical pixels high, all others 90.
bool IsSmallStyle(TFlatBtnType t) {
    return t == mtSmallSingle || t == mtSmallDouble || t == mtSmalliOS || t == mtSmalliOSDouble;
}
// Double styles are 2 * h + 10 wide, e.g. 130 for a small double tile.
bool IsDoubleStyle(TFlatBtnType t) {
    return t == mtDouble || t == mtSmallDouble || t == mtSmalliOSDouble;
}
// These styles paint through PaintIOSStyle, the rest through PaintFlat.
bool IsIOSStyle(TFlatBtnType t) {
    return t == mtiOS || t == mtSmalliOS || t == mtSmalliOSDouble;
}

// Mouse events Qt makes up from a touch: the touch itself is handled as a tap.
bool FromTouch(const QMouseEvent* e) {
    // A null device counts as not a touch.
    const QPointingDevice* dev = e->pointingDevice();
    return dev && dev->type() == QInputDevice::DeviceType::TouchScreen;
}

QFont CaptionFont(double H) {
    QFont font(QStringLiteral("Segoe UI"));
    // At least 1 px, so even a very low tile gets a usable font size.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(CaptionFontRatio * H))));
    return font;
}

} // namespace

TFlatBtn::TFlatBtn(QWidget* AOwner) : QWidget(AOwner) {
    setFocusPolicy(Qt::NoFocus);
    setContentsMargins(5, 5, 5, 5);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_Hover);
    // Gives a new tile the size and background colour of mtSmallSingle.
    setFlatBtnType(mtSmallSingle);
}

TFlatBtn::~TFlatBtn() = default;

void TFlatBtn::setFlatBtnType(TFlatBtnType AType) {
    FFlatBtnType = AType;
    // mtSmallDouble gives 130 x 60, mtDouble 190 x 90, mtPicture 90 x 90.
    const int h = IsSmallStyle(AType) ? 60 : 90;
    int w = h;
    if (AType == mtPicture) {
        FbgColor = 0xFFFFFFFF;
        // A picture tile shows its bitmap edge to edge: the picture becomes a clear square of the
        // tile's height, at the resolution of the screen.
        const int scale = ArtScale();
        // At scale 2 a 90-high tile gets a 180 x 180 image with ratio 2, which still measures 90
        // logical pixels; any earlier picture is dropped.
        FBitmap = QImage(h * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
        FBitmap.fill(Qt::transparent);
        FBitmap.setDevicePixelRatio(scale);
    } else {
        // Only mtiOS and mtSmalliOS get the iOS grey; mtSmalliOSDouble is coloured blue like the
        // flat styles and widened as a double.
        FbgColor = (AType == mtiOS || AType == mtSmalliOS) ? FlatBtnIOSGrey : FlatBtnBlue;
        if (IsDoubleStyle(AType)) w = 2 * h + 10;
    }
    resize(w, h);
    update();
}

void TFlatBtn::BgBitmapResSet(const QString& ResName) {
    // FBitmap changes only after a successful load; no repaint is scheduled, so the caller calls
    // Repaint.
    try {
        QImage image;
        ArtworkLoad(image, ResName, ArtScale());
        FBitmap = image;
    } catch (const std::exception&) {
        // A tile without its icon is still a working tile; keep the previous picture.
    }
}

void TFlatBtn::setDown(bool AValue) {
    if (FDown == AValue) return;
    FDown = AValue;
    update();
}

int TFlatBtn::ArtScale() const {
    return ArtworkScale(devicePixelRatioF());
}

void TFlatBtn::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    if (IsIOSStyle(FFlatBtnType))
        PaintIOSStyle(canvas);
    else
        PaintFlat(canvas);
}

void TFlatBtn::PaintFlat(QPainter& canvas) {
    const double W = width();
    const double H = height();
    // A caption starting with '#' marks a colour swatch: when Down it shows the check mark instead
    // of its picture, its Down fill is its own colour, and its caption colour does not flip.
    const bool swatch = FText.startsWith(QLatin1Char('#'));
    const bool rainbow = FbgColor == RainbowColor;
    // Logical height of the picture, 0 when there is none.
    const double bitmapH = FBitmap.isNull() ? 0 : FBitmap.height() / FBitmap.devicePixelRatio();
    // A 60-high picture (a small tile) takes the small check mark, any other height the large one,
    // both at the screen's scale.
    const QImage& check = std::lround(bitmapH) == 60 ? CheckedSmall(ArtScale()) : CheckedLarge(ArtScale());
    const bool dark = Luminance(FbgColor) < DarkLuminance;
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);

    if (rainbow) {
        // Seven bands that tile the square exactly: neighbouring centre lines are 2/7 of the side
        // apart along the diagonal, and the thickness is that distance across the band.
        const double T = W > H ? H / 7 * 2 / std::sqrt(5.0) : H / 7 * 2 / std::sqrt(2.0);
        auto band = [&](int index, QPointF a, QPointF b) {
            // Index wraps by 7: the first loop uses colours 4, 5, 6, 0 and the second 1, 2, 3.
            TAlphaColor c = RainbowColors[static_cast<std::size_t>(index % 7)];
            if (Enter) c = DarkenColor(c);
            canvas.setPen(QPen(ToQColor(c), T, Qt::SolidLine, Qt::SquareCap));
            canvas.drawLine(a, b);
        };
        // Four bands run from the left edge at odd sevenths of H to the top edge, then three from
        // the bottom edge at even sevenths of W to the right edge.
        for (int i = 0; i <= 3; ++i)
            band(i + 4, {0, (2 * i + 1) / 7.0 * H}, {(2 * i + 1) / 7.0 * W, 0});
        for (int j = 0; j <= 2; ++j)
            band(j + 8, {(2 * j + 2) / 7.0 * W, H}, {W, (2 * j + 2) / 7.0 * H});
    } else {
        // Hover shades the colour; otherwise alpha is forced opaque so a translucent colour still
        // fills the tile.
        canvas.fillRect(QRectF(0, 0, W, H),
                        ToQColor(Enter ? ShadeColor(FbgColor) : (FbgColor | 0xFF000000u)));
    }

    // The rainbow counts as a dark background, so its glyph is white.
    const bool white = rainbow || dark;
    QImage work;
    // A Down swatch shows the check mark and ignores its own picture; with no check mark it shows
    // no picture at all.
    if (FDown && swatch) {
        if (!check.isNull())
            FilterBitmap(check, work, white ? TBitmapFilter::AlphaToWhite : TBitmapFilter::AlphaToGrey);
    } else if (!FBitmap.isNull()) {
        // Down inverts the alpha, so the glyph becomes a hole in a filled square.
        if (FDown)
            FilterBitmap(FBitmap, work, white ? TBitmapFilter::InvertToWhite : TBitmapFilter::InvertToGrey);
        else
            FilterBitmap(FBitmap, work, white ? TBitmapFilter::AlphaToWhite : TBitmapFilter::AlphaToGrey);
    }

    // The picture square has side H and is centred: left is 0 on a square tile and 35 on a 130 x
    // 60 tile.
    const double left = (W - H) / 2;
    QRectF S(left, 0, H, H);
    const QColor downFill = ToQColor(DownColor(FbgColor, dark, swatch));
    canvas.setPen(Qt::NoPen);
    if (MDown) {
        S.translate(PressOffset, PressOffset);
        if (FDown) {
            canvas.setOpacity(PictureOpacity);
            // The strips the moved picture uncovers keep the Down colour.
            canvas.fillRect(QRectF(QPointF(left, 0), QPointF(left + PressOffset, H)), downFill);
            canvas.fillRect(
                QRectF(QPointF(left + PressOffset, 0), QPointF(left + H + PressOffset, PressOffset)),
                downFill);
            if (W > H) {
                canvas.fillRect(QRectF(QPointF(0, 0), QPointF(left, H)), downFill);
                canvas.fillRect(QRectF(QPointF(left + H + PressOffset, 0), QPointF(W, H)), downFill);
            }
        }
    } else if (FDown && W > H) {
        canvas.setOpacity(PictureOpacity);
        canvas.fillRect(QRectF(QPointF(0, 0), QPointF(left, H)), downFill);
        canvas.fillRect(QRectF(QPointF(left + H, 0), QPointF(W, H)), downFill);
    }

    if (!work.isNull()) {
        canvas.setOpacity(PictureOpacity);
        // The source rectangle is in device pixels, so a scale-2 image fits the logical square.
        canvas.drawImage(S, work, QRectF(QPointF(0, 0), QSizeF(work.size())));
    }

    if (!FText.isEmpty()) {
        bool whiteText = white;
        // A Down non-swatch picture is inverted, so its caption flips colour to stay readable.
        if (FDown && !swatch) whiteText = !whiteText;
        canvas.setOpacity(PictureOpacity);
        canvas.setPen(whiteText ? Qt::white : Qt::black);
        canvas.setFont(CaptionFont(H));
        QRectF r(QPointF(CaptionInsetX, CaptionInsetY), QPointF(W - CaptionInsetX, H - CaptionInsetY));
        if (MDown) r.translate(PressOffset, PressOffset);
        canvas.drawText(r, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, FText);
    }

    // The disabled veil goes over everything drawn before, at 10% black.
    if (!isEnabled()) {
        canvas.setOpacity(0.1);
        canvas.fillRect(QRectF(0, 0, W, H), Qt::black);
    }
    canvas.setOpacity(1);
}

void TFlatBtn::PaintIOSStyle(QPainter& canvas) {
    const double W = width();
    const double H = height();
    // A toggle tile looks highlighted when Down or hovered but not both, so hovering a Down toggle
    // greys it; holding the mouse always highlights.
    const bool highlighted = FToggle ? (MDown || FDown != Enter) : (MDown || FDown || Enter);
    const double d = Luminance(FbgColor) - DarkLuminance;
    // The grey ink mirrors the background's distance from DarkLuminance: d = -40 gives 255 - 20 =
    // 235, near white; d = 40 gives 80, a dark grey.
    const int s =
        (d < 0 ? 255 - static_cast<int>(std::trunc(-d / 2)) : static_cast<int>(std::trunc(d * 2))) & 0xFF;
    const TAlphaColor grey = 0xFF000000u + static_cast<TAlphaColor>(s) * 0x010101u;
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);

    canvas.fillRect(QRectF(0, 0, W, H), ToQColor(FbgColor));
    // When foreground equals background only the background is drawn: no picture, dot, caption or
    // disabled veil.
    if (FbgColor == FfgColor) return;
    const TAlphaColor ink = highlighted ? FfgColor : grey;
    const double shift = MDown ? PressOffset : 0;

    if (!FBitmap.isNull()) {
        QImage work;
        // The picture keeps its alpha and takes the ink colour.
        FilterBitmap(FBitmap, work, TBitmapFilter::TintWithColor, ink);
        canvas.drawImage(QRectF((W - H) / 2 + shift, shift, H, H), work,
                         QRectF(QPointF(0, 0), QSizeF(work.size())));
    }
    if (FColorDot) {
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(ToQColor(FfgColor));
        // A dot a tenth of the height across in the upper left, e.g. 6 px wide at (6, 6) on a
        // 60-high tile, always in the foreground colour.
        canvas.drawEllipse(
            QRectF(QPointF(0.1 * H + shift, 0.1 * H + shift), QPointF(0.2 * H + shift, 0.2 * H + shift)));
    }
    if (!FText.isEmpty()) {
        canvas.setPen(ToQColor(ink));
        canvas.setFont(CaptionFont(H));
        QRectF r(QPointF(CaptionInsetX, CaptionInsetY), QPointF(W - CaptionInsetX, H - CaptionInsetY));
        r.translate(shift, shift);
        canvas.drawText(r, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, FText);
    }
    // Disabled: half-opaque background colour washes out the picture and caption.
    if (!isEnabled()) {
        canvas.setOpacity(0.5);
        canvas.fillRect(QRectF(0, 0, W, H), ToQColor(FbgColor));
        canvas.setOpacity(1);
    }
}

void TFlatBtn::mousePressEvent(QMouseEvent* event) {
    // Touch input is handled in event(); handling its mouse copy as well would fire the handler
    // twice.
    if (FromTouch(event)) return;
    MDown = true;
    update();
}

void TFlatBtn::mouseMoveEvent(QMouseEvent* event) {
    // While a button is held Qt keeps sending events here and holds back the leave event, so a
    // drag off the tile is noticed here: leaving before the release cancels the click.
    if (MDown && !rect().contains(event->position().toPoint())) PointerGone();
}

void TFlatBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (FromTouch(event)) return;
    // A click needs a press on this tile and a release inside it.
    const bool click = MDown && rect().contains(event->position().toPoint());
    MDown = false;
    // False means the handler destroyed the tile, so the tile must not be updated.
    if (click && !Execute()) return;
    update();
}

void TFlatBtn::enterEvent(QEnterEvent*) {
    Enter = true;
    update();
}

void TFlatBtn::leaveEvent(QEvent*) {
    PointerGone();
}

void TFlatBtn::PointerGone() {
    Enter = false;
    MDown = false;
    update();
}

bool TFlatBtn::Execute() {
    if (!FOnExecute) return true;
    // A palette's handler closes the palette and may refill this very tile, handler included:
    // call a copy, and report whether the tile survived.
    QPointer<TFlatBtn> alive(this);
    const TNotifyEvent handler = FOnExecute;
    handler(this);
    // The QPointer becomes null once the tile is destroyed during the call.
    return !alive.isNull();
}

void TFlatBtn::Tap() {
    // After a tap the tile drops its hover and pressed looks, since the finger has lifted.
    if (!Execute()) return;
    Enter = false;
    MDown = false;
    update();
}

bool TFlatBtn::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        // Accepting the touch keeps Qt from also making mouse events of it.
        event->accept();
        return true;
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        if (touch->pointCount() == 1) {
            const QEventPoint& p = touch->point(0);
            const QPointF moved = p.position() - p.pressPosition();
            // Only a one-finger touch that lifts inside the tile after at most 12 px of travel
            // taps: a move of (9, 9) is 12.7 px and does nothing, and multi-finger touches are
            // swallowed.
            if (rect().contains(p.position().toPoint()) && std::hypot(moved.x(), moved.y()) <= TapSlop) Tap();
        }
        event->accept();
        return true;
    }
    case QEvent::TouchCancel:
        // A cancelled touch clears the hover and pressed looks without a click.
        PointerGone();
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}
