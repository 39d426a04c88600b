// uFlatBtnMng: the command vocabulary of the toolbar and the palettes, and the painters that make a
// button show a command, a colour, a width, a dash, a tool kind or a stocked pen. Each painter
// records what the button shows in its markers (ButtonMarkers.h) and skips the work when asked
// for the same content again. TFlatBtnMng remembers which buttons stand for the pen's colour,
// width, dash and kind so that all of them follow a pen change in one call.
#pragma once

#include "uDZ3WebBtn.h"
#include "uDZCommand.h"
#include "uFlatBtn.h"

#include <array>
#include <QPointer>
#include <QString>
#include <vector>

enum TTagCommand {
    fcStock, // stocked pens palette
    fcPref,  // arrow left
    fcNext,  // arrow right
    fcColor, // colour indicator / palette
    fcWidth, // width indicator / palette
    fcDash,  // dash indicator / palette
    fcKind,  // kind indicator / palette
    fcOpen,  // open a picture
    fcSave,  // save the canvas
    fcUNDO,
    fcREDO,
    fcErase, // eraser
    fcZoom0, // zoom in
    fcZoom1, // zoom out
    fcMove,  // pan the view
    fcWBrd,  // whiteboard
    fcSel0,  // rectangle selection
    fcSel1,  // lasso selection
    fcMView, // sub view
    fcRot0,  // rotate right
    fcRot1,  // rotate left
    fcAbout,
    fcSetup,
    fcPlay0,
    fcPlay1,
    fcMenu,   // menu palette
    fcClose,  // quit
    fcErAll,  // erase all
    fcCenter, // centre the view
    fcPoint0, // laser pointer, pen colour
    fcPoint1, // laser pointer, complementary colour
    fcPICT,   // picture canvas
    fcNone,   // an empty, disabled slot
};
// Commands that can have buttons registered: every one but fcNone.
inline constexpr int FlatCommandCount = 32;

// What a button shows for a command that is not a pen property: the caption and 60 x 60 background
// of a palette tile, and the base name of a toolbar button's pictures. Empty for fcColor, fcWidth,
// fcDash, fcKind and fcNone, whose look comes from the pen.
struct TTagCommandInfo {
    const char* Caption;
    const char* BgResName;
    const char* Picture;
};
const TTagCommandInfo& TagCommandInfo(TTagCommand ATag);

inline constexpr TAlphaColor CloseTileColor = 0xFFFF0000;

// The colour a colour indicator shows for a pen of kind ADzType and colour AColor.
TAlphaColor IndicatorColor(TDzType ADzType, TAlphaColor AColor);
// The width of a stocked-pen sample line: wide pens are drawn 4 pixels wide.
float SampleWidth(float AWidth);
// Captions a colour swatch: "#Rainbow" or "#RRGGBB".
void ColorTextSet(TFlatBtn* AFlatBtn, TAlphaColor AColor);
// The 60 x 60 tile picture of a kind; toolbar buttons append "30".
QString KindResName(TDzType ADzType);

void FlatBtnColorSet(TFlatBtn* AFlatBtn, TAlphaColor AColor, bool ADown);
void FlatBtnWidthSet(TFlatBtn* AFlatBtn, float AWidth, bool ADown);
void FlatBtnDashSet(TFlatBtn* AFlatBtn, TStrokeDash ADash, bool ADown);
void FlatBtnKindSet(TFlatBtn* AFlatBtn, TDzType ADzType, bool ADown);
void FlatBtnStockSet(TFlatBtn* AFlatBtn, int AIndex, const TStockPen& APen, bool ADown);
// Makes the tile a command tile: colour ABgColor (red for fcClose), disabled for fcNone, the pen's
// look for the four pen commands, else the caption and picture of the command. Registers the tile
// with FlatBtnMng when isAdd.
void FlatBtnCmdSet(TFlatBtn* AFlatBtn, TTagCommand ATag, const TStockPen& APen, TAlphaColor ABgColor,
                   TNotifyEvent AClickEvent, bool isAdd);

void WebBtnKindSet(TDZ3WebBtn* AWebBtn, TDzType ADzType);
// Makes the toolbar button a command button and registers it with FlatBtnMng.
void WebBtnCmdSet(TDZ3WebBtn* AWebBtn, TTagCommand ATag, const TStockPen& APen, TNotifyEvent AClickEvent);

// The lists hold guarded references: a button destroyed by its form simply drops out.
using TFlatCommand = std::vector<QPointer<TFlatBtn>>;
using TWebCommand = std::vector<QPointer<TDZ3WebBtn>>;

struct TFlatBtnMng {
    std::array<TFlatCommand, FlatCommandCount> FlatCommands;
    std::array<TWebCommand, FlatCommandCount> WebCommands;

    void Init();
    // A button already in the list of ATag is not added twice; fcNone has no list.
    void Add(TTagCommand ATag, TFlatBtn* AFlatBtn);
    void Add(TTagCommand ATag, TDZ3WebBtn* AWebBtn);

    // Make every button registered for fcColor, fcWidth, fcDash or fcKind show the pen's property.
    // Width and dash buttons are disabled for kinds that have no width or dash to choose.
    void UpdateColor(TDzType ADzType, TAlphaColor AColor);
    void UpdateWidth(TDzType ADzType, float AWidth);
    void UpdateDash(TDzType ADzType, TStrokeDash ADash);
    void UpdateKind(TDzType ADzType);
};

extern TFlatBtnMng FlatBtnMng;
