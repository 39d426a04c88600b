// The settings store: every user preference in one process-wide record, SetupValues, kept in
// "Setup.ini" in UserDataDir. Loaded once when the main window is created, changed only by the
// setup dialog, written only when the user saves there. Unreadable values keep their previous
// value and one validation pass repairs the rest: settings are repaired, never rejected.
#pragma once

#include "uDZCommand.h"

#include <array>
#include <cstdint>
#include <QString>

class TIniFile;

struct TSetupValues {
    std::array<TAlphaColor, 9> PenColors{}; // index 8 is always RainbowColor
    std::array<float, 8> PenWidths{};
    std::array<bool, 9> ShowKind{};
    std::array<TStockPen, 10> StockPens{};
    TAlphaColor WbBackColor = 0;
    TAlphaColor WbLineColor = 0;
    std::int32_t WbHInterval = 0;
    std::int32_t WbVInterval = 0;
    float EraserThickness = 0;
    TAlphaColor PointerColor = 0;
    bool Smoothing = false;
    std::int32_t ToolbarPosition = 0; // 0 left top, 1 right top, 2 left bottom, 3 right bottom
    bool ToolbarMargin = false;
    float ToolbarMarginH = 0;
    std::int32_t CaptureMonitor = 0;
    std::int32_t ModeKey = 0; // index into ModeKeyCodes
    bool RecRect = false;
    // Drawings come back after a normal exit too, not only after a crash.
    bool KeepDrawings = false;
    bool Autostart = false; // an XDG autostart entry starts the overlay with the session
    friend bool operator==(const TSetupValues&, const TSetupValues&) = default;
};

extern const TSetupValues DefaultSetupValues;
extern TSetupValues SetupValues;
extern TStockPen EraserPen; // its width follows EraserThickness after LoadSetup and the dialog

inline constexpr std::array<std::uint16_t, 14> ModeKeyCodes{0xFF, 0x1B, 0x70, 0x71, 0x72, 0x73, 0x74,
                                                            0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B};
inline constexpr std::array<std::array<TDzType, 9>, 2> StockKindTable{{
    {DzPen, DzSArPen, DzBArPen, DzLinePen, DzRectPen, DzOvalPen, DzBrushPen, DzOrderPen, DzRbPen},
    {DzMarker, DzSArMarker, DzBArMarker, DzLineMarker, DzRectMarker, DzOvalMarker, DzBrushMarker,
     DzOrderMarker, DzRbMarker},
}};

// The full path of "Setup.ini".
QString SetupFilePath();
void LoadSetup();
// Writes the whole file at once (a temporary file renamed over the old one, or, where the folder
// takes no new file, the file rewritten in place and checked); throws EDzError naming the file
// and the reason when it cannot, leaving the old file as it was. A file the load could not read
// (not a regular file, or too large to be one) is never replaced.
void SaveSetup();
void ValidateSetup();
// The number a stocked pen's kind is stored as: its place in StockKindTable (row * 9 + column), or
// 18 for the laser pointer and any kind the table lacks.
int StockKindToIndex(TDzType kind);
// Below 0 gives DzPen, 18 and above DzPointer0.
TDzType StockKindFromIndex(int index);
// Colours are stored as eight hex digits AARRGGBB without prefix. Reading takes up to eight digits
// in either case; anything else, or no value, gives current.
TAlphaColor ReadHexColor(const TIniFile& ini, const QString& section, const QString& key,
                         TAlphaColor current);
void WriteHexColor(TIniFile& ini, const QString& section, const QString& key, TAlphaColor color);
