// uFlatBtn: the square coloured tile of the pop-up palettes. A tile is its background colour with a
// white or grey picture on it, an optional caption in the lower left corner, a hover shade, a
// "Down" look for the current choice and a small offset while pressed. A background equal to
// RainbowColor is drawn as seven diagonal stripes. Everything is painted from the fields below in
// the paint event; the owner sets the fields and calls Repaint.
#pragma once

#include "ButtonMarkers.h"
#include "uDZCommand.h"

#include <QImage>
#include <QString>
#include <QWidget>

enum TFlatBtnType {
    mtSingle,
    mtDouble,
    mtPicture,
    mtSmallSingle,
    mtSmallDouble,
    mtiOS,
    mtSmalliOS,
    mtSmalliOSDouble,
};

inline constexpr TAlphaColor FlatBtnBlue = 0xFF1BA1E2;
inline constexpr TAlphaColor FlatBtnIOSGrey = 0xFFC7C7CC;
inline constexpr TAlphaColor FlatBtnInitialFg = 0xFF34AADC;

class TFlatBtn : public QWidget, public TButtonMarkers {
    Q_OBJECT
public:
    explicit TFlatBtn(QWidget* AOwner = nullptr);
    ~TFlatBtn() override;

    TFlatBtnType FlatBtnType() const { return FFlatBtnType; }
    // Sets size, background colour and paint routine of the style.
    void setFlatBtnType(TFlatBtnType AType);

    // Setting a colour, caption or flag only stores it; the caller repaints.
    TAlphaColor Color() const { return FbgColor; }
    void setColor(TAlphaColor AColor) { FbgColor = AColor; }
    TAlphaColor bgColor() const { return FbgColor; }
    void setBgColor(TAlphaColor AColor) { FbgColor = AColor; }
    TAlphaColor fgColor() const { return FfgColor; }
    void setFgColor(TAlphaColor AColor) { FfgColor = AColor; }
    const QString& Text() const { return FText; }
    void setText(const QString& AText) { FText = AText; }
    bool isToggle() const { return FToggle; }
    void setIsToggle(bool AValue) { FToggle = AValue; }
    bool isColorDot() const { return FColorDot; }
    void setIsColorDot(bool AValue) { FColorDot = AValue; }

    // The picture: a white glyph on transparency. Painters draw on it in place.
    QImage& bgBitmap() { return FBitmap; }
    const QImage& bgBitmap() const { return FBitmap; }
    void setBgBitmap(const QImage& ABitmap) { FBitmap = ABitmap; }
    // Loads the picture from the compiled-in resource ResName; a missing resource leaves the
    // picture as it was and is not reported (a tile without its icon still works).
    void BgBitmapResSet(const QString& ResName);

    bool Down() const { return FDown; }
    // Repaints when the value changes.
    void setDown(bool AValue);

    const TNotifyEvent& OnExecute() const { return FOnExecute; }
    void setOnExecute(TNotifyEvent AEvent) { FOnExecute = std::move(AEvent); }

    // Schedules a paint of the whole tile.
    void Repaint() { update(); }

    // 2 when this tile's screen wants the large pictures, else 1.
    int ArtScale() const;

    // The pen a stocked-pen sample was last drawn for. The sample is keyed by the pen's index, and
    // the pen behind an index can change in the setup dialog, so the painter compares this too.
    TStockPen SamplePen{};

    bool isEnter() const { return Enter; }
    bool isMDown() const { return MDown; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PaintFlat(QPainter& canvas);
    void PaintIOSStyle(QPainter& canvas);
    void Tap();
    // Runs OnExecute; false when the handler destroyed this tile.
    bool Execute();
    void PointerGone();

    TFlatBtnType FFlatBtnType = mtSmallSingle;
    TAlphaColor FbgColor = FlatBtnBlue;
    TAlphaColor FfgColor = FlatBtnInitialFg;
    QImage FBitmap;
    QString FText;
    TNotifyEvent FOnExecute;
    bool FToggle = false;
    bool Enter = false;
    bool MDown = false;
    bool FDown = false;
    bool FColorDot = false;
};
