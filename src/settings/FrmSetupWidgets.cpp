/*
 * Implements the setup dialog's small controls on top of stock Qt widgets, each keeping its own
 * value and re-emitting changes through one signal. The colour button stores a TAlphaColor, fills
 * it from the Qt colour dialog and paints it as an inset swatch. The numeric combo keeps its value
 * in a spin box and mirrors it on an integer slider scaled by ten to the power of the decimals.
 * The float track bar keeps a double beside the slider's whole step. The switch, bitmap view and
 * page selector repaint or react to the mouse through overridden event handlers.
 */
#include "FrmSetupWidgets.h"

#include <algorithm>
#include <cmath>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------
// TColorButton
// ---------------------------------------------------------------------------------------------

TColorButton::TColorButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, &TColorButton::PickColor);
}

void TColorButton::SetColor(TAlphaColor AColor) {
    // Setting the same colour again emits nothing, so listeners only hear real changes.
    if (AColor == FColor) return;
    FColor = AColor;
    update();
    emit ColorChanged(FColor);
}

void TColorButton::PickColor() {
    // The Qt dialog rather than a desktop portal: the same look everywhere and no alpha channel.
    const QColor picked =
        QColorDialog::getColor(QColor::fromRgb(FColor), this, QString(), QColorDialog::DontUseNativeDialog);
    // A cancelled dialog gives an invalid colour and leaves FColor alone; OR-ing 0xFF000000 sets
    // the top byte, so a picked colour is stored opaque.
    if (picked.isValid()) SetColor(picked.rgb() | 0xFF000000u);
}

void TColorButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter p(this);
    // A 5 px inset keeps the button's frame visible, e.g. an 80x30 button gets a 70x20 swatch.
    const QRect swatch = rect().adjusted(5, 5, -5, -5);
    // The swatch shows the colour without its alpha: alpha is never edited here.
    QColor fill = QColor::fromRgb(FColor);
    // A disabled button hides its colour behind the disabled button colour.
    if (!isEnabled()) fill = palette().color(QPalette::Disabled, QPalette::Button);
    p.fillRect(swatch, fill);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Mid));
    // Shrunk by one pixel because a one-pixel pen outline reaches one pixel past the rectangle's
    // right and bottom edges.
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------------------------------------
// TNumTrackCombo
// ---------------------------------------------------------------------------------------------

TNumTrackCombo::TNumTrackCombo(QWidget* parent, double AMin, double AMax, int ADecimals)
    : QWidget(parent), FSpin(new QDoubleSpinBox(this)), FSlider(new QSlider(Qt::Horizontal, this)),
      FScale(std::pow(10.0, ADecimals)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FSpin, 1);
    layout->addWidget(FSlider);
    FSlider->setFixedHeight(10);

    FSpin->setDecimals(ADecimals);
    FSpin->setRange(AMin, AMax);
    // Each keystroke emits valueChanged, so the slider follows typing rather than waiting for
    // Enter.
    FSpin->setKeyboardTracking(true);
    FSpin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The slider counts in units of the last decimal: range 0 to 2.5 with one decimal becomes 0 to
    // 25.
    FSlider->setRange(static_cast<int>(std::lround(AMin * FScale)),
                      static_cast<int>(std::lround(AMax * FScale)));
    // One arrow step moves one whole unit, a page step five units.
    FSlider->setSingleStep(static_cast<int>(FScale));
    FSlider->setPageStep(static_cast<int>(FScale) * 5);
    FSlider->setTracking(true);
    FSlider->setValue(FSlider->minimum());

    // The spin box holds the value; the slider follows it and writes through it.
    connect(FSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        {
            // Blocked so the slider's own handler does not write its rounded copy back into the
            // spin box in the middle of this change.
            const QSignalBlocker block(FSlider);
            FSlider->setValue(static_cast<int>(std::lround(v * FScale)));
        }
        // Slider drags also arrive here, through the spin box, so ValueChanged fires once per
        // change from either control.
        emit ValueChanged(v);
    });
    // E.g. slider position 25 with scale 10 gives 2.5; the spin box rounds to its decimals and
    // emits only if its value changed.
    connect(FSlider, &QSlider::valueChanged, this, [this](int s) { FSpin->setValue(s / FScale); });
}

double TNumTrackCombo::Value() const {
    return FSpin->value();
}

void TNumTrackCombo::SetValue(double AValue) {
    FSpin->setValue(AValue);
}

// ---------------------------------------------------------------------------------------------
// TFloatTrackBar
// ---------------------------------------------------------------------------------------------

TFloatTrackBar::TFloatTrackBar(QWidget* parent, int AMin, int AMax)
    : QSlider(Qt::Horizontal, parent), FValue(AMin) {
    setRange(AMin, AMax);
    setTracking(true);
    QSlider::setValue(AMin);
    connect(this, &QSlider::valueChanged, this, [this](int s) {
        // A step equal to the rounded held value keeps the fraction; any other step replaces it,
        // e.g. 12.4 moved to 13 becomes 13.0.
        if (std::nearbyint(FValue) == s) return;
        FValue = s;
        emit ValueChanged(FValue);
    });
}

void TFloatTrackBar::SetValue(double AValue) {
    // Out-of-range input is pinned to the slider's ends, e.g. 25.3 on a 1..20 bar becomes 20.
    AValue = std::clamp(AValue, static_cast<double>(minimum()), static_cast<double>(maximum()));
    if (AValue == FValue) return;
    FValue = AValue;
    {
        // Blocked so the valueChanged handler does not replace the fractional FValue with the
        // whole step.
        const QSignalBlocker block(this);
        // Halves go to the even step, as the size label rounds them.
        QSlider::setValue(static_cast<int>(std::nearbyint(AValue)));
    }
    update();
    emit ValueChanged(FValue);
}

// ---------------------------------------------------------------------------------------------
// TSwitch
// ---------------------------------------------------------------------------------------------

TSwitch::TSwitch(QWidget* parent) : QCheckBox(parent) {
    setCursor(Qt::PointingHandCursor);
    // Fixed at the 44x22 hint, so the track geometry below does not depend on layouts.
    setFixedSize(sizeHint());
}

void TSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Half the height as radius makes both ends of the track semicircular.
    const qreal radius = track.height() / 2;
    const QColor on = isEnabled() ? QColor(0xFF1BA1E2) : QColor(0xFF9CCFE8);
    const QColor off = isEnabled() ? QColor(0xFFBBBBBB) : QColor(0xFFDDDDDD);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? on : off);
    p.drawRoundedRect(track, radius, radius);
    // The knob sits 2 px inside the track: with the 42x20 track it is 16 px wide, at x 3 when off
    // and 25 when on.
    const qreal d = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1));
        p.drawRoundedRect(track, radius, radius);
    }
}

// The whole widget counts as the clickable area, not just an indicator and label.
bool TSwitch::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

// ---------------------------------------------------------------------------------------------
// TBitmapView
// ---------------------------------------------------------------------------------------------

TBitmapView::TBitmapView(QWidget* parent) : QWidget(parent) {}

void TBitmapView::SizeBitmap() {
    // Any earlier drawing is dropped; the new image starts fully transparent at the widget's
    // current size.
    FBitmap = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    FBitmap.fill(Qt::transparent);
}

void TBitmapView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, FBitmap);
}

// ---------------------------------------------------------------------------------------------
// TPageSelector
// ---------------------------------------------------------------------------------------------

TPageSelector::TPageSelector(QWidget* parent, int ATag, const QString& ACaption)
    : QLabel(ACaption, parent), FTag(ATag) {
    setCursor(Qt::PointingHandCursor);
    // Needed for the Window colour set in SetFilled to be painted at all.
    setAutoFillBackground(true);
    setContentsMargins(20, 0, 0, 0);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetFilled(false);
}

void TPageSelector::SetFilled(bool AFilled) {
    FFilled = AFilled;
    // Unfilled selectors let the column's own colour through.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AFilled ? QColor(0xFF999999) : QColor(0xFFEEEEEE));
    setPalette(pal);
}

void TPageSelector::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left release still inside the label counts, so dragging off before releasing cancels
    // the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Clicked(FTag);
    QLabel::mouseReleaseEvent(event);
}
