// The small controls the setup dialog is built from: a colour box that opens the colour dialog, a
// numeric track combo (a spin box joined to a slider), a track bar that keeps a fractional value,
// a switch, an image control showing one bitmap, and the clickable page selectors of the left
// column. Each reports user changes through one signal; setting a value from code emits it too,
// unless the caller blocks signals.
#pragma once

#include "uDZCommand.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

class QDoubleSpinBox;

// A button showing a colour; a click opens the colour dialog without alpha editing. Picked colours
// are always opaque; colours set from code are kept as given.
class TColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit TColorButton(QWidget* parent);
    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor AColor);
    // Opens the colour dialog and takes over what the user picks.
    void PickColor();

signals:
    void ColorChanged(TAlphaColor AColor);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TAlphaColor FColor = 0xFF000000;
};

// A value typed in a spin box or dragged on the slider beneath it; both always show the same value,
// rounded to the spin box's decimals.
class TNumTrackCombo : public QWidget {
    Q_OBJECT
public:
    TNumTrackCombo(QWidget* parent, double AMin, double AMax, int ADecimals);
    double Value() const;
    void SetValue(double AValue);
    QDoubleSpinBox* SpinBox() const { return FSpin; }
    QSlider* Slider() const { return FSlider; }

signals:
    void ValueChanged(double AValue);

private:
    QDoubleSpinBox* FSpin;
    QSlider* FSlider;
    double FScale;
};

// A slider over whole steps that still holds a fractional value set from code, so that a value read
// from the settings file survives a save untouched; moving the slider replaces it with the step.
class TFloatTrackBar : public QSlider {
    Q_OBJECT
public:
    TFloatTrackBar(QWidget* parent, int AMin, int AMax);
    double Value() const { return FValue; }
    void SetValue(double AValue);

signals:
    void ValueChanged(double AValue);

private:
    double FValue;
};

// An on/off switch: a check box drawn as a rounded track with a knob, toggled by a click anywhere on it.
class TSwitch : public QCheckBox {
    Q_OBJECT
public:
    explicit TSwitch(QWidget* parent);
    QSize sizeHint() const override { return {44, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

// Paints its bitmap one to one; whoever draws on Bitmap() calls update() afterwards.
class TBitmapView : public QWidget {
    Q_OBJECT
public:
    explicit TBitmapView(QWidget* parent);
    QImage& Bitmap() { return FBitmap; }
    const QImage& Bitmap() const { return FBitmap; }
    // Sizes the bitmap to the control.
    void SizeBitmap();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FBitmap;
};

// A selector of the left column: a label on a rectangle whose fill shows only while its page is
// the visible one.
class TPageSelector : public QLabel {
    Q_OBJECT
public:
    TPageSelector(QWidget* parent, int ATag, const QString& ACaption);
    int Tag() const { return FTag; }
    void SetFilled(bool AFilled);
    bool Filled() const { return FFilled; }

signals:
    void Clicked(int ATag);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int FTag;
    bool FFilled = false;
};
