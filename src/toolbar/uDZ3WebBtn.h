// uDZ3WebBtn: the round 30 x 30 button of the floating toolbar. It shows one of three pre-drawn
// state pictures (normal, hovered, pressed) and, by kind, a colour swatch, a thickness line or a
// dash sample on top. Callers configure it with ParamSet and follow the current pen with the
// bracket UpdateStart, property changes, UpdateEnd, so a batch of changes draws once.
#pragma once

#include "ButtonMarkers.h"
#include "uDZCommand.h"

#include <QImage>
#include <QString>
#include <QWidget>

enum TWebBtnType {
    wbNormal,    // icon only
    wbColor,     // icon plus colour swatch
    wbThickness, // icon plus thickness line
    wbDash,      // icon plus dash sample
};

// The pictures every swatch, thickness and dash button is drawn on.
inline const QString WebBtnDefaultRes = QStringLiteral("MTDEF30");
inline const QString WebBtnRainbowRes = QStringLiteral("MTRBOW30");

class TDZ3WebBtn : public QWidget, public TButtonMarkers {
    Q_OBJECT
public:
    explicit TDZ3WebBtn(QWidget* AOwner = nullptr);
    ~TDZ3WebBtn() override;

    TWebBtnType WebBtnType() const { return FWebBtnType; }
    void setWebBtnType(TWebBtnType AType);
    // The base name of the state pictures: NAME + "D" normal, "H" hovered, "C" pressed. Loading
    // is all or nothing: when one of the three is missing the button keeps its previous pictures
    // and name, and EDzError names the missing picture.
    const QString& Resname() const { return FResName; }
    void setResname(const QString& AName);
    // Any colour also picks the picture under the swatch: the rainbow disc for RainbowColor, the
    // plain disc otherwise.
    TAlphaColor Color() const { return FColor; }
    void setColor(TAlphaColor AColor);
    float Thickness() const { return FThickness; }
    void setThickness(float AThickness);
    TStrokeDash Dash() const { return FDash; }
    void setDash(TStrokeDash ADash);

    void UpdateStart() { isUpdate = false; }
    // Redraws when something changed since UpdateStart.
    void UpdateEnd();

    void ParamSet(TNotifyEvent AEvent, const QString& AResName);
    void ParamSet(TNotifyEvent AEvent, TAlphaColor AColor);
    void ParamSet(TNotifyEvent AEvent, float AThickness);
    void ParamSet(TNotifyEvent AEvent, TStrokeDash ADash);
    void ParamSet(TPointF APos, TNotifyEvent AEvent, const QString& AResName);
    void ParamSet(TPointF APos, TNotifyEvent AEvent, TAlphaColor AColor);
    void ParamSet(TPointF APos, TNotifyEvent AEvent, float AThickness);
    void ParamSet(TPointF APos, TNotifyEvent AEvent, TStrokeDash ADash);
    void ParamCmd(TNotifyEvent AEvent, std::int64_t ATag, const QString& AResName);
    void ParamCmd(TNotifyEvent AEvent, std::int64_t ATag, TAlphaColor AColor);
    void ParamCmd(TNotifyEvent AEvent, std::int64_t ATag, float AThickness);
    void ParamCmd(TNotifyEvent AEvent, std::int64_t ATag, TStrokeDash ADash);
    // Hides the button and forgets its click handler; a later ParamSet brings it back.
    void ParamDelete();

    // What the button shows now (a state picture with the swatch or sample drawn on it).
    const QImage& Bitmap() const { return FBitmap; }
    // Shows nothing until the next redraw.
    void BitmapClear();
    // 0 normal, 1 pressed, 2 hovered.
    int BtnMode() const { return FBtnMode; }
    bool isUpdatePending() const { return isUpdate; }
    bool hasClickHandler() const { return static_cast<bool>(FEvMouseClick); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void LoadStates(const QString& AName, int scale);
    void Render();
    void ModeSet(int AMode);

    TWebBtnType FWebBtnType = wbNormal;
    QImage BmpDefault;
    QImage BmpDown;
    QImage BmpHover;
    QString FResName;
    TAlphaColor FColor = 0;
    float FThickness = 0;
    TStrokeDash FDash = TStrokeDash::Solid;
    int FBtnMode = 0;
    TNotifyEvent FEvMouseClick;
    bool isUpdate = false;
    QImage FBitmap;
    int FLoadedScale = 1; // artwork scale of the state pictures
};
