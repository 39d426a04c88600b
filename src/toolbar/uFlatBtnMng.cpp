/*
 * Paints palette tiles and toolbar buttons from a command, a colour, a width, a dash, a kind or a
 * stocked pen, and keeps one list per command of the buttons that follow the pen. Each FlatBtn
 * painter compares the button's TagFloat and Tag markers with what it is asked to show and only
 * rebuilds the picture when they differ. PaintDone always finishes it. FlatBtnCmdSet and
 * WebBtnCmdSet register a button with the global FlatBtnMng and then stamp it as a command button.
 * TFlatBtnMng's Update methods walk those lists whenever the pen changes.
 */
#include "uFlatBtnMng.h"

#include "ColorSpace.h"
#include "DzPenStyle.h"
#include "SetupStore.h"

#include <algorithm>
#include <cmath>
#include <QPainter>

TFlatBtnMng FlatBtnMng;

namespace {

// Logical side of a tile picture; BitmapPrepare multiplies it by the tile's artwork scale.
constexpr int TileSize = 60;
constexpr TAlphaColor SampleWhite = 0xFFFFFFFF;
constexpr TAlphaColor SampleHalfWhite = 0x88FFFFFF; // marker samples are see-through like markers

// Indexed by TTagCommand in enum order, one entry per command plus a last one for fcNone, which is
// why the size is FlatCommandCount + 1. The four pen commands and fcNone get empty strings because
// their look is painted from the pen.
constexpr std::array<TTagCommandInfo, FlatCommandCount + 1> CommandTable{{
    {"Pens", "MTPENS", "MTPENS30"},
    {"Pref", "MTPREF", "MTPREF30"},
    {"Next", "MTNEXT", "MTNEXT30"},
    {"", "", ""}, // fcColor
    {"", "", ""}, // fcWidth
    {"", "", ""}, // fcDash
    {"", "", ""}, // fcKind
    {"Open", "MTOPEN", "MTOPEN30"},
    {"Save", "MTSAVE", "MTSAVE30"},
    {"Undo", "MTUNDO", "MTUNDO30"},
    {"Redo", "MTREDO", "MTREDO30"},
    {"Eraser", "MTERASER", "MTERASER30"},
    {"Zoom In", "MTZOOM0", "MTZOOM030"},
    {"Zoom Out", "MTZOOM1", "MTZOOM130"},
    {"Move", "MTMOVE", "MTMOVE30"},
    {"WhiteBrd", "MTWBRD", "MTWBRD30"},
    {"Select", "MTSELECT", "MTSELECT30"},
    {"Lasso", "MTLASSO", "MTLASSO30"},
    {"Sub View", "MTSUB", "MTSUB30"},
    {"Rot Right", "MTROT0", "MTROT030"},
    {"Rot Left", "MTROT1", "MTROT130"},
    {"About", "MTABOUT", "MTABOUT30"},
    {"Setup", "MTSETUP", "MTSETUP30"},
    {"Play", "MTPLAY", "MTPLAY30"},
    {"", "MTTEMP", "MTTEMP30"},
    {"Menu", "MTMENU", "MTMENU30"},
    {"Close App", "MTCLOSE", "MTCLOSE30"},
    {"Erase All", "MTERASEALL", "MTERASEALL30"},
    {"Center", "MTCENTER", "MTCENTER30"},
    {"Pointer", "MTPOINTER0", "MTPOINTER030"},
    {"Pointer", "MTPOINTER1", "MTPOINTER130"},
    {"Image", "MTPICT", "MTPICT30"},
    {"", "", ""}, // fcNone
}};

// fcNone and any out-of-range value get no list, so Add ignores them and the Update loops never
// index past the arrays.
bool HasList(TTagCommand ATag) {
    return ATag >= 0 && ATag < FlatCommandCount;
}

// A colour is stored in the button's integer Tag marker so that FlatBtnColorSet can compare it
// later.
std::int64_t ColorTag(TAlphaColor c) {
    return static_cast<std::int64_t>(c);
}

// A fresh, clear 60 x 60 picture at the tile's resolution.
void BitmapPrepare(TFlatBtn* b) {
    // The existing image is reused when its width and device pixel ratio still match the scale.
    // Checking the width alone is enough because the picture is always square.
    QImage& bitmap = b->bgBitmap();
    const int scale = b->ArtScale();
    if (bitmap.isNull() || bitmap.width() != TileSize * scale || bitmap.devicePixelRatio() != scale) {
        bitmap = QImage(TileSize * scale, TileSize * scale, QImage::Format_ARGB32_Premultiplied);
        bitmap.setDevicePixelRatio(scale);
    }
    // Every painter starts from full transparency, so nothing drawn earlier shows through.
    bitmap.fill(Qt::transparent);
}

// Ends a painter: after new content the Down state is set and the tile repainted; for the
// content already shown only a change of Down repaints.
void PaintDone(TFlatBtn* b, bool changed, bool ADown) {
    // Both branches set Down. Only new content forces a Repaint here; a change of Down alone is
    // left to setDown.
    if (changed) {
        b->setDown(ADown);
        b->Repaint();
    } else {
        b->setDown(ADown);
    }
}

} // namespace

const TTagCommandInfo& TagCommandInfo(TTagCommand ATag) {
    // Out-of-range values are clamped into the table: a negative tag reads fcStock's entry and
    // anything past fcNone reads the empty fcNone entry.
    const auto i = static_cast<std::size_t>(std::clamp(static_cast<int>(ATag), 0, static_cast<int>(fcNone)));
    return CommandTable[i];
}

TAlphaColor IndicatorColor(TDzType ADzType, TAlphaColor AColor) {
    // The order of the tests matters. Rainbow kinds show RainbowColor whatever AColor is. Drawing
    // kinds and the first pointer show their own colour, and the second pointer shows the
    // complement. Every other kind, such as the eraser, shows the colour of stocked pen 0.
    if (RainbowKinds.Contains(ADzType)) return RainbowColor;
    if (DrawKinds.Contains(ADzType) || ADzType == DzPointer0) return AColor;
    if (ADzType == DzPointer1) return ComplementColor(AColor);
    return SetupValues.StockPens[0].DzColor;
}

float SampleWidth(float AWidth) {
    // Widths above 4 are capped and narrower ones kept: 25 gives 4, 3 gives 3.
    return AWidth > 4 ? 4 : AWidth;
}

void ColorTextSet(TFlatBtn* AFlatBtn, TAlphaColor AColor) {
    // The mask drops alpha before formatting as six zero-padded upper-case hex digits: 0xFF336699
    // gives "#336699" and 0x80000A0B gives "#000A0B".
    if (AColor == RainbowColor)
        AFlatBtn->setText(QStringLiteral("#Rainbow"));
    else
        AFlatBtn->setText(QStringLiteral("#%1").arg(AColor & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper());
}

QString KindResName(TDzType ADzType) {
    // Several pen and marker kinds share one tile picture. Any kind not listed, including the
    // plain pen, falls to "MTPEN".
    switch (ADzType) {
    case DzSArPen:
    case DzSArMarker:
    case DzLSArPen:
    case DzLSArMarker:
        return QStringLiteral("MTAR0");
    case DzBArPen:
    case DzBArMarker:
    case DzLBArPen:
    case DzLBArMarker:
        return QStringLiteral("MTAR1");
    case DzOrderPen:
    case DzOrderMarker:
        return QStringLiteral("MTORDER");
    case DzBrushPen:
    case DzBrushMarker:
        return QStringLiteral("MTBRUSH");
    case DzMarker:
    case DzRbMarker:
        return QStringLiteral("MTMARKER");
    case DzLinePen:
    case DzLineMarker:
        return QStringLiteral("MTLINE");
    case DzRectPen:
    case DzRectMarker:
        return QStringLiteral("MTRECT");
    case DzOvalPen:
    case DzOvalMarker:
        return QStringLiteral("MTOVAL");
    case DzPointer0:
        return QStringLiteral("MTPOINTER0");
    case DzPointer1:
        return QStringLiteral("MTPOINTER1");
    default:
        return QStringLiteral("MTPEN");
    }
}

void FlatBtnColorSet(TFlatBtn* AFlatBtn, TAlphaColor AColor, bool ADown) {
    // Repaints when the button is not marked as showing a colour, or shows another one.
    const bool changed = AFlatBtn->TagFloat != TagFloatColor || AFlatBtn->Tag != ColorTag(AColor);
    if (changed) {
        ColorTextSet(AFlatBtn, AColor);
        BitmapPrepare(AFlatBtn);
        AFlatBtn->setColor(AColor);
        AFlatBtn->TagFloat = TagFloatColor;
        AFlatBtn->Tag = ColorTag(AColor);
    }
    PaintDone(AFlatBtn, changed, ADown);
}

void FlatBtnWidthSet(TFlatBtn* AFlatBtn, float AWidth, bool ADown) {
    // A width is marked as Tag 0 with the width itself in TagFloat. A button whose Tag holds
    // anything else, such as a command number, is always repainted.
    const bool changed = !(AFlatBtn->Tag == 0 && AFlatBtn->TagFloat == AWidth);
    if (changed) {
        // nearbyint rounds halves to the even neighbour: 2.5 reads "2", 3.5 reads "4".
        AFlatBtn->setText(QString::number(static_cast<long long>(std::nearbyint(AWidth))));
        BitmapPrepare(AFlatBtn);
        QPainter canvas(&AFlatBtn->bgBitmap());
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QColor::fromRgba(SampleWhite));
        // The dot's radius is half the width but never below 1, so width 1 still gives a 2-pixel
        // dot and width 10 a radius of 5. Coordinates are logical 60 x 60 because the image
        // carries its device pixel ratio.
        const double r = std::max(AWidth / 2.0, 1.0);
        canvas.drawEllipse(QPointF(TileSize / 2.0, TileSize / 2.0), r, r);
        canvas.end();
        AFlatBtn->TagFloat = AWidth;
        AFlatBtn->Tag = 0;
    }
    PaintDone(AFlatBtn, changed, ADown);
}

void FlatBtnDashSet(TFlatBtn* AFlatBtn, TStrokeDash ADash, bool ADown) {
    const auto tag = static_cast<std::int64_t>(ADash);
    const bool changed = AFlatBtn->TagFloat != TagFloatDash || AFlatBtn->Tag != tag;
    if (changed) {
        AFlatBtn->setText(QString());
        BitmapPrepare(AFlatBtn);
        QPainter canvas(&AFlatBtn->bgBitmap());
        canvas.setRenderHint(QPainter::Antialiasing);
        // The sample is always 4 pixels wide from x 10 to x 50 across the middle, so only the dash
        // pattern differs between tiles.
        canvas.setPen(QPen(QColor::fromRgba(SampleWhite), 4, DzPenStyle(ADash), Qt::RoundCap));
        canvas.drawLine(QPointF(10, 30), QPointF(50, 30));
        canvas.end();
        AFlatBtn->TagFloat = TagFloatDash;
        AFlatBtn->Tag = tag;
    }
    PaintDone(AFlatBtn, changed, ADown);
}

void FlatBtnKindSet(TFlatBtn* AFlatBtn, TDzType ADzType, bool ADown) {
    const auto tag = static_cast<std::int64_t>(ADzType);
    const bool changed = AFlatBtn->TagFloat != TagFloatKind || AFlatBtn->Tag != tag;
    if (changed) {
        if (PenKinds.Contains(ADzType))
            AFlatBtn->setText(QStringLiteral("Pen"));
        else if (MarkerKinds.Contains(ADzType))
            AFlatBtn->setText(QStringLiteral("Marker"));
        else
            AFlatBtn->setText(QStringLiteral("Pointer"));
        // Kind tiles take a ready picture instead of being drawn, so BitmapPrepare is not called.
        AFlatBtn->BgBitmapResSet(KindResName(ADzType));
        AFlatBtn->TagFloat = TagFloatKind;
        AFlatBtn->Tag = tag;
    }
    PaintDone(AFlatBtn, changed, ADown);
}

void FlatBtnStockSet(TFlatBtn* AFlatBtn, int AIndex, const TStockPen& APen, bool ADown) {
    // The pen itself is compared too, so a stocked pen edited in place under the same index is
    // repainted.
    const bool changed =
        AFlatBtn->TagFloat != TagFloatStock || AFlatBtn->Tag != AIndex || !(AFlatBtn->SamplePen == APen);
    if (changed) {
        AFlatBtn->setText(QString());
        AFlatBtn->setColor(IndicatorColor(APen.DzType, APen.DzColor));
        BitmapPrepare(AFlatBtn);
        QPainter canvas(&AFlatBtn->bgBitmap());
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setBrush(Qt::NoBrush);
        // Pens and pointers are sampled in opaque white and markers in the half-transparent white.
        const bool opaque = PenKinds.Contains(APen.DzType) || PointerKinds.Contains(APen.DzType);
        const QColor ink = QColor::fromRgba(opaque ? SampleWhite : SampleHalfWhite);
        // A pointer is shown as a 4-pixel ring of 20 pixels across in the tile's centre, not as a
        // line.
        if (PointerKinds.Contains(APen.DzType)) {
            canvas.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
            canvas.drawEllipse(QRectF(QPointF(20, 20), QPointF(40, 40)));
        } else {
            // The line's width is capped by SampleWidth so wide pens still fit the tile.
            canvas.setPen(QPen(ink, SampleWidth(APen.DzWidth), DzPenStyle(APen.DzDash), Qt::RoundCap));
            canvas.drawLine(QPointF(10, 30), QPointF(50, 30));
        }
        canvas.end();
        AFlatBtn->SamplePen = APen;
        AFlatBtn->TagFloat = TagFloatStock;
        AFlatBtn->Tag = AIndex;
    }
    PaintDone(AFlatBtn, changed, ADown);
}

void FlatBtnCmdSet(TFlatBtn* AFlatBtn, TTagCommand ATag, const TStockPen& APen, TAlphaColor ABgColor,
                   TNotifyEvent AClickEvent, bool isAdd) {
    // Colour, enabled state and Up are set before any painter runs, so a reused tile never keeps
    // the Down state of its earlier content.
    AFlatBtn->setColor(ABgColor);
    AFlatBtn->setEnabled(ATag != fcNone);
    AFlatBtn->setDown(false);
    if (ATag == fcNone) {
        AFlatBtn->setText(QString());
        // A tile that never had a picture has nothing to clear.
        if (!AFlatBtn->bgBitmap().isNull()) AFlatBtn->bgBitmap().fill(Qt::transparent);
        AFlatBtn->Repaint();
    } else {
        // Registration comes first so the tile is in its list before its first paint; a tile
        // already listed is not added twice.
        if (isAdd) FlatBtnMng.Add(ATag, AFlatBtn);
        switch (ATag) {
        case fcColor:
            // The pen painters are always asked for the Up state here, matching the setDown(false)
            // above.
            FlatBtnColorSet(AFlatBtn, APen.DzColor, false);
            break;
        case fcWidth:
            FlatBtnWidthSet(AFlatBtn, APen.DzWidth, false);
            break;
        case fcDash:
            FlatBtnDashSet(AFlatBtn, APen.DzDash, false);
            break;
        case fcKind:
            FlatBtnKindSet(AFlatBtn, APen.DzType, false);
            break;
        default: {
            const TTagCommandInfo& info = TagCommandInfo(ATag);
            AFlatBtn->setText(QString::fromLatin1(info.Caption));
            AFlatBtn->BgBitmapResSet(QString::fromLatin1(info.BgResName));
            // The close tile's red overrides ABgColor, after the caption and picture are set.
            if (ATag == fcClose) AFlatBtn->setColor(CloseTileColor);
            AFlatBtn->Repaint();
            break;
        }
        }
    }
    // These markers overwrite whatever the painter just recorded, so the tile reads as the command
    // ATag from now on.
    AFlatBtn->Tag = ATag;
    AFlatBtn->TagFloat = TagFloatCommand;
    AFlatBtn->setOnExecute(std::move(AClickEvent));
}

void WebBtnKindSet(TDZ3WebBtn* AWebBtn, TDzType ADzType) {
    const auto tag = static_cast<std::int64_t>(ADzType);
    // Same kind already shown: no rebuild between UpdateStart and UpdateEnd.
    if (AWebBtn->TagFloat == TagFloatKind && AWebBtn->Tag == tag) return;
    AWebBtn->UpdateStart();
    // Toolbar buttons use the "30" variant of the tile picture name.
    AWebBtn->setResname(KindResName(ADzType) + QStringLiteral("30"));
    AWebBtn->UpdateEnd();
    AWebBtn->TagFloat = TagFloatKind;
    AWebBtn->Tag = tag;
}

void WebBtnCmdSet(TDZ3WebBtn* AWebBtn, TTagCommand ATag, const TStockPen& APen, TNotifyEvent AClickEvent) {
    AWebBtn->setEnabled(ATag != fcNone);
    AWebBtn->UpdateStart();
    // UpdateStart and UpdateEnd bracket every change here, including clearing an fcNone slot.
    if (ATag == fcNone) {
        AWebBtn->BitmapClear();
    } else {
        // Unlike FlatBtnCmdSet, every non-empty toolbar button is registered; Add drops
        // duplicates.
        FlatBtnMng.Add(ATag, AWebBtn);
        switch (ATag) {
        case fcColor:
            // ParamSet is chosen by the type of its second argument: a colour, a width, a dash or
            // a picture name.
            AWebBtn->ParamSet(std::move(AClickEvent), APen.DzColor);
            break;
        case fcWidth:
            AWebBtn->ParamSet(std::move(AClickEvent), APen.DzWidth);
            break;
        case fcDash:
            AWebBtn->ParamSet(std::move(AClickEvent), APen.DzDash);
            break;
        case fcKind:
            AWebBtn->ParamSet(std::move(AClickEvent), KindResName(APen.DzType) + QStringLiteral("30"));
            break;
        default:
            AWebBtn->ParamSet(std::move(AClickEvent), QString::fromLatin1(TagCommandInfo(ATag).Picture));
            break;
        }
    }
    AWebBtn->UpdateEnd();
    AWebBtn->Tag = ATag;
    AWebBtn->TagFloat = TagFloatCommand;
}

// Empties every command list for both button types; the buttons themselves are left alone.
void TFlatBtnMng::Init() {
    for (auto& list : FlatCommands)
        list.clear();
    for (auto& list : WebCommands)
        list.clear();
}

void TFlatBtnMng::Add(TTagCommand ATag, TFlatBtn* AFlatBtn) {
    if (!HasList(ATag) || !AFlatBtn) return;
    auto& list = FlatCommands[static_cast<std::size_t>(ATag)];
    // Linear search keeps each list free of duplicates, so an Update call touches a button once.
    if (std::find(list.begin(), list.end(), AFlatBtn) == list.end()) list.emplace_back(AFlatBtn);
}

void TFlatBtnMng::Add(TTagCommand ATag, TDZ3WebBtn* AWebBtn) {
    if (!HasList(ATag) || !AWebBtn) return;
    auto& list = WebCommands[static_cast<std::size_t>(ATag)];
    if (std::find(list.begin(), list.end(), AWebBtn) == list.end()) list.emplace_back(AWebBtn);
}

void TFlatBtnMng::UpdateColor(TDzType ADzType, TAlphaColor AColor) {
    // Computed once, so rainbow kinds, pointers and the eraser get their indicator colour, not the
    // raw pen colour.
    const TAlphaColor v = IndicatorColor(ADzType, AColor);
    for (const auto& b : FlatCommands[fcColor]) {
        // A null entry is a destroyed button. Tiles already showing the colour are skipped, but
        // toolbar buttons below are always updated.
        if (!b || b->Color() == v) continue;
        ColorTextSet(b, v);
        b->setColor(v);
        b->Repaint();
    }
    for (const auto& b : WebCommands[fcColor]) {
        if (!b) continue;
        b->UpdateStart();
        b->setColor(v);
        b->UpdateEnd();
    }
}

void TFlatBtnMng::UpdateWidth(TDzType ADzType, float AWidth) {
    // Only drawing kinds have a width to choose; for the others the width buttons stay visible but
    // disabled.
    const bool e = DrawKinds.Contains(ADzType);
    for (const auto& b : FlatCommands[fcWidth]) {
        if (!b) continue;
        FlatBtnWidthSet(b, AWidth, false);
        // The painter left Tag 0 and the width in TagFloat. Restoring the command markers keeps
        // the tile dispatching fcWidth, and because Tag is then not 0, the next FlatBtnWidthSet
        // always repaints.
        b->Tag = fcWidth;
        b->setEnabled(e);
        b->TagFloat = TagFloatCommand;
    }
    for (const auto& b : WebCommands[fcWidth]) {
        if (!b) continue;
        b->UpdateStart();
        b->setThickness(AWidth);
        b->UpdateEnd();
        b->Tag = fcWidth;
        b->setEnabled(e);
        b->TagFloat = TagFloatCommand;
    }
}

void TFlatBtnMng::UpdateDash(TDzType ADzType, TStrokeDash ADash) {
    // Dash needs a drawing kind that is not a rainbow kind, so a rainbow marker gets an enabled
    // width and a disabled dash.
    const bool e = DrawKinds.Contains(ADzType) && !RainbowKinds.Contains(ADzType);
    for (const auto& b : FlatCommands[fcDash]) {
        if (!b) continue;
        FlatBtnDashSet(b, ADash, false);
        b->Tag = fcDash;
        b->setEnabled(e);
        b->TagFloat = TagFloatCommand;
    }
    for (const auto& b : WebCommands[fcDash]) {
        if (!b) continue;
        b->UpdateStart();
        b->setDash(ADash);
        b->UpdateEnd();
        b->Tag = fcDash;
        b->setEnabled(e);
        b->TagFloat = TagFloatCommand;
    }
}

void TFlatBtnMng::UpdateKind(TDzType ADzType) {
    for (const auto& b : FlatCommands[fcKind]) {
        if (!b) continue;
        FlatBtnKindSet(b, ADzType, false);
        // As for width and dash, the painter's kind markers are replaced by the command ones so
        // the tile still reads as fcKind.
        b->Tag = fcKind;
        b->TagFloat = TagFloatCommand;
    }
    for (const auto& b : WebCommands[fcKind]) {
        if (!b) continue;
        WebBtnKindSet(b, ADzType);
        b->Tag = fcKind;
        b->TagFloat = TagFloatCommand;
    }
}
