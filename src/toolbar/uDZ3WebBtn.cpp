#include "uDZ3WebBtn.h"

#include "ArtworkLoad.h"
#include "DzPenStyle.h"

#include <algorithm>
#include <exception>
#include <QColor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int WebBtnSize = 30;
constexpr double DisabledOpacity = 0.45;

QImage BlankState() {
    QImage image(WebBtnSize, WebBtnSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

TDZ3WebBtn::TDZ3WebBtn(QWidget* AOwner)
    : QWidget(AOwner), BmpDefault(BlankState()), BmpDown(BlankState()), BmpHover(BlankState()) {
    setAttribute(Qt::WA_Hover);
    resize(WebBtnSize, WebBtnSize);
}

TDZ3WebBtn::~TDZ3WebBtn() = default;

void TDZ3WebBtn::setWebBtnType(TWebBtnType AType) {
    if (AType == FWebBtnType) return;
    FWebBtnType = AType;
    // A colour button that already holds the rainbow colour keeps its rainbow disc: setColor will
    // not run again for the same colour, so the plain disc would hide the rainbow for good.
    if (AType == wbColor && FColor == RainbowColor)
        setResname(WebBtnRainbowRes);
    else if (AType != wbNormal)
        setResname(WebBtnDefaultRes);
    isUpdate = true;
}

void TDZ3WebBtn::LoadStates(const QString& AName, int scale) {
    QImage normal, pressed, hovered;
    ArtworkLoad(normal, AName + QLatin1Char('D'), scale);
    ArtworkLoad(pressed, AName + QLatin1Char('C'), scale);
    ArtworkLoad(hovered, AName + QLatin1Char('H'), scale);
    BmpDefault = normal;
    BmpDown = pressed;
    BmpHover = hovered;
    FLoadedScale = scale;
}

void TDZ3WebBtn::setResname(const QString& AName) {
    if (AName == FResName) return;
    LoadStates(AName, ArtworkScale(devicePixelRatioF()));
    FResName = AName;
    isUpdate = true;
}

void TDZ3WebBtn::setColor(TAlphaColor AColor) {
    if (AColor == FColor) return;
    FColor = AColor;
    setResname(AColor == RainbowColor ? WebBtnRainbowRes : WebBtnDefaultRes);
    isUpdate = true;
}

void TDZ3WebBtn::setThickness(float AThickness) {
    if (AThickness == FThickness) return;
    FThickness = AThickness;
    isUpdate = true;
}

void TDZ3WebBtn::setDash(TStrokeDash ADash) {
    if (ADash == FDash) return;
    FDash = ADash;
    isUpdate = true;
}

void TDZ3WebBtn::UpdateEnd() {
    if (isUpdate) Render();
}

void TDZ3WebBtn::Render() {
    const QImage& state = FBtnMode == 1 ? BmpDown : FBtnMode == 2 ? BmpHover : BmpDefault;
    FBitmap = state.copy();
    FBitmap.setDevicePixelRatio(state.devicePixelRatio());
    if (FWebBtnType != wbNormal && !FBitmap.isNull()) {
        QPainter canvas(&FBitmap);
        canvas.setRenderHint(QPainter::Antialiasing);
        const QPointF from(6, 24), to(24, 6);
        switch (FWebBtnType) {
        case wbColor:
            // The rainbow sentinel has alpha 0, so the swatch vanishes and the rainbow disc shows.
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(QColor::fromRgba(FColor));
            canvas.drawEllipse(QRectF(QPointF(6, 6), QPointF(24, 24)));
            break;
        case wbThickness:
            canvas.setPen(
                QPen(Qt::white, std::clamp(FThickness / 3.0, 1.0, 15.0), Qt::SolidLine, Qt::RoundCap));
            canvas.drawLine(from, to);
            break;
        case wbDash:
            canvas.setPen(QPen(Qt::white, 2.2, DzPenStyle(FDash), Qt::FlatCap));
            canvas.drawLine(from, to);
            break;
        case wbNormal:
            break;
        }
    }
    update();
}

void TDZ3WebBtn::BitmapClear() {
    FBitmap = QImage();
    update();
}

void TDZ3WebBtn::ParamSet(TNotifyEvent AEvent, const QString& AResName) {
    UpdateStart();
    setWebBtnType(wbNormal);
    setResname(AResName);
    FEvMouseClick = std::move(AEvent);
    UpdateEnd();
    setVisible(true);
}

void TDZ3WebBtn::ParamSet(TNotifyEvent AEvent, TAlphaColor AColor) {
    UpdateStart();
    setWebBtnType(wbColor);
    setColor(AColor);
    FEvMouseClick = std::move(AEvent);
    UpdateEnd();
    setVisible(true);
}

void TDZ3WebBtn::ParamSet(TNotifyEvent AEvent, float AThickness) {
    UpdateStart();
    setWebBtnType(wbThickness);
    setThickness(AThickness);
    FEvMouseClick = std::move(AEvent);
    UpdateEnd();
    setVisible(true);
}

void TDZ3WebBtn::ParamSet(TNotifyEvent AEvent, TStrokeDash ADash) {
    UpdateStart();
    setWebBtnType(wbDash);
    setDash(ADash);
    FEvMouseClick = std::move(AEvent);
    UpdateEnd();
    setVisible(true);
}

void TDZ3WebBtn::ParamSet(TPointF APos, TNotifyEvent AEvent, const QString& AResName) {
    move(qRound(APos.X), qRound(APos.Y));
    ParamSet(std::move(AEvent), AResName);
}

void TDZ3WebBtn::ParamSet(TPointF APos, TNotifyEvent AEvent, TAlphaColor AColor) {
    move(qRound(APos.X), qRound(APos.Y));
    ParamSet(std::move(AEvent), AColor);
}

void TDZ3WebBtn::ParamSet(TPointF APos, TNotifyEvent AEvent, float AThickness) {
    move(qRound(APos.X), qRound(APos.Y));
    ParamSet(std::move(AEvent), AThickness);
}

void TDZ3WebBtn::ParamSet(TPointF APos, TNotifyEvent AEvent, TStrokeDash ADash) {
    move(qRound(APos.X), qRound(APos.Y));
    ParamSet(std::move(AEvent), ADash);
}

void TDZ3WebBtn::ParamCmd(TNotifyEvent AEvent, std::int64_t ATag, const QString& AResName) {
    Tag = ATag;
    ParamSet(std::move(AEvent), AResName);
}

void TDZ3WebBtn::ParamCmd(TNotifyEvent AEvent, std::int64_t ATag, TAlphaColor AColor) {
    Tag = ATag;
    ParamSet(std::move(AEvent), AColor);
}

void TDZ3WebBtn::ParamCmd(TNotifyEvent AEvent, std::int64_t ATag, float AThickness) {
    Tag = ATag;
    ParamSet(std::move(AEvent), AThickness);
}

void TDZ3WebBtn::ParamCmd(TNotifyEvent AEvent, std::int64_t ATag, TStrokeDash ADash) {
    Tag = ATag;
    ParamSet(std::move(AEvent), ADash);
}

void TDZ3WebBtn::ParamDelete() {
    setWebBtnType(wbNormal);
    setResname(WebBtnDefaultRes);
    FEvMouseClick = nullptr;
    setVisible(false);
}

void TDZ3WebBtn::paintEvent(QPaintEvent*) {
    // Moved to a screen of another scale: fetch the pictures drawn for it.
    const int scale = ArtworkScale(devicePixelRatioF());
    if (scale != FLoadedScale && !FResName.isEmpty()) {
        try {
            LoadStates(FResName, scale);
            const QImage shown = FBitmap;
            Render();
            if (shown.isNull()) FBitmap = shown; // a cleared button stays cleared
        } catch (const std::exception&) {
            FLoadedScale = scale; // keep the pictures we have rather than retry on every paint
        }
    }
    if (FBitmap.isNull()) return;
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    // A disabled indicator (the dash of a rainbow pen, the width of the eraser) fades so that a
    // click that does nothing is not a surprise.
    if (!isEnabled()) canvas.setOpacity(DisabledOpacity);
    canvas.drawImage(QRectF(rect()), FBitmap);
}

void TDZ3WebBtn::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

void TDZ3WebBtn::ModeSet(int AMode) {
    FBtnMode = AMode;
    isUpdate = true;
    UpdateEnd();
}

void TDZ3WebBtn::enterEvent(QEnterEvent*) {
    ModeSet(2);
}

void TDZ3WebBtn::leaveEvent(QEvent*) {
    ModeSet(0);
}

void TDZ3WebBtn::mousePressEvent(QMouseEvent*) {
    ModeSet(1);
}

void TDZ3WebBtn::mouseReleaseEvent(QMouseEvent*) {
    FBtnMode = 2;
    // The handler runs before the redraw so it may give this very button another picture, and
    // it may drop or replace the handler while it runs: call a copy, and stop if the button went.
    if (FEvMouseClick) {
        QPointer<TDZ3WebBtn> alive(this);
        const TNotifyEvent handler = FEvMouseClick;
        handler(this);
        if (!alive) return;
    }
    isUpdate = true;
    UpdateEnd();
}
