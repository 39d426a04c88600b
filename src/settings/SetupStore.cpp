/*
 * Loads, saves and repairs the process-wide SetupValues record through TIniFile. VisitSetup walks
 * every stored key in one fixed order and hands each to a callback chosen by value type. LoadSetup
 * passes readers that replace a field only when its text parses, and SaveSetup passes writers into
 * the file already on disk, so its other lines stay. The parsers take decimal or hex integers,
 * locale-formatted decimals and hex colours; anything else keeps the current value. ValidateSetup
 * runs after loading and forces colours opaque and widths, intervals and indexes into range, so no
 * parsed value is trusted as it stands.
 */
#include "SetupStore.h"

#include "DzError.h"
#include "IniFile.h"
#include "Monitors.h"
#include "Paths.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <QDir>
#include <QLocale>

namespace {

// Both DefaultSetupValues and the starting SetupValues come from here, so a key missing from the
// file on first load keeps the same value the dialog's Default button offers.
constexpr TSetupValues MakeDefaults() {
    TSetupValues v;
    // The ninth entry is not stored in the file; ValidateSetup sets it back to RainbowColor on
    // every load.
    v.PenColors = {0xFF121212, 0xFF0051A1, 0xFF0098E4, 0xFF00A976,  0xFFFFE97B,
                   0xFFFF889F, 0xFFFF2D11, 0xFF8D5844, RainbowColor};
    v.PenWidths = {1, 3, 5, 10, 20, 25, 30, 40};
    v.ShowKind = {true, true, true, true, true, true, true, false, true};
    v.StockPens = {{
        {DzPen, 0xFF121212, 3, TStrokeDash::Solid},
        {DzPen, 0xFFFF2D11, 3, TStrokeDash::Solid},
        {DzPen, 0xFF0051A1, 3, TStrokeDash::Solid},
        {DzPen, 0xFFFF889F, 3, TStrokeDash::Solid},
        {DzMarker, 0xFF0098E4, 25, TStrokeDash::Solid},
        {DzMarker, 0xFF00A976, 25, TStrokeDash::Solid},
        {DzMarker, 0xFFFFE97B, 25, TStrokeDash::Solid},
        {DzMarker, 0xFFFF889F, 25, TStrokeDash::Solid},
        {DzSArMarker, 0xFF0051A1, 10, TStrokeDash::Solid},
        {DzSArMarker, 0xFFFF2D11, 10, TStrokeDash::Solid},
    }};
    v.WbBackColor = 0xFFFFFFFF;
    v.WbLineColor = 0xFFF8F8F8;
    v.WbHInterval = 40;
    v.WbVInterval = 40;
    v.EraserThickness = 20;
    v.PointerColor = 0xFFFF2D11;
    v.Smoothing = false;
    v.ToolbarPosition = 1;
    v.ToolbarMargin = false;
    v.ToolbarMarginH = 21;
    v.CaptureMonitor = 0;
    v.ModeKey = 1;
    v.RecRect = false;
    v.KeepDrawings = false;
    v.Autostart = false;
    return v;
}

const QString SecPen = QStringLiteral("Pen");
const QString SecStockedPen = QStringLiteral("StockedPen");
const QString SecWhiteboard = QStringLiteral("Whiteboard");
const QString SecEraser = QStringLiteral("Eraser");
const QString SecPointer = QStringLiteral("Pointer");
const QString SecDesktop = QStringLiteral("Desktop");

// Keys are numbered from 0: Indexed("Color", 3) gives "Color3".
QString Indexed(const char* key, size_t index) {
    return QLatin1String(key) + QString::number(index);
}

// Keeps the low 24 colour bits and sets the top byte: 0x80123456 becomes 0xFF123456.
constexpr TAlphaColor Opaque(TAlphaColor c) {
    return (c & 0x00FFFFFF) | 0xFF000000;
}

// NaN, which compares false both ways, ends at the bottom of the range.
template <typename T> T Clamp(T value, T lo, T hi) {
    return !(value >= lo) ? lo : (value > hi ? hi : value);
}

// 0 through 4 map straight onto the enum in its order; any other number, such as a Dash of 7 read
// from the file, gives Solid.
TStrokeDash DashFromNumber(std::int64_t n) {
    return (n < 0 || n > 4) ? TStrokeDash::Solid : static_cast<TStrokeDash>(n);
}

// The user's number format, without thousands separators either way: "1.500" under a comma locale
// is not one and a half thousand but a value this file never holds.
QLocale NumberLocale() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// Only 0-9, a-f, A-F: QString::toUInt would also take blanks and a sign.
bool IsHexDigits(QStringView text) {
    // Characters above 0x7F are turned down before toLatin1, so no non-ASCII character can reach
    // isxdigit as a byte. An empty view gives true, so every caller tests for emptiness itself.
    for (QChar c : text)
        if (c.unicode() > 0x7F || !std::isxdigit(static_cast<unsigned char>(c.toLatin1()))) return false;
    return true;
}

// Decimal with an optional minus, or hexadecimal after "0x" or "$". Eight hex digits are taken as
// the 32-bit pattern, so $FFFFFFFF is -1.
bool ParseInt(const QString& text, std::int32_t& result) {
    // ReadString returns an empty string for an absent key, so this is also the missing-key case.
    if (text.isEmpty()) return false;
    QStringView digits(text);
    bool hex = false;
    if (digits.startsWith(QLatin1Char('$'))) {
        digits = digits.mid(1);
        hex = true;
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits = digits.mid(2);
        hex = true;
    }
    bool ok = false;
    if (hex) {
        // At most eight digits always fits in 32 bits, so toUInt cannot overflow; "$" alone or
        // "0x12345678A" fails.
        if (digits.isEmpty() || digits.size() > 8 || !IsHexDigits(digits)) return false;
        const std::uint32_t value = digits.toUInt(&ok, 16);
        if (!ok) return false;
        result = static_cast<std::int32_t>(value);
        return true;
    }
    // A minus is accepted only before decimal digits: "-" and "--5" fail, and so do "+5" and
    // "1e3".
    QStringView body = digits.startsWith(QLatin1Char('-')) ? digits.mid(1) : digits;
    if (body.isEmpty()) return false;
    for (QChar c : body)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    // The digit check has already limited the text to sign and digits; the range test then turns
    // down "2147483648", which fits a qlonglong but not an int32.
    const qlonglong value = digits.toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return false;
    result = static_cast<std::int32_t>(value);
    return true;
}

// An absent or malformed key keeps current, so loading never sets a field to zero by accident.
std::int32_t ReadInteger(const TIniFile& ini, const QString& section, const QString& key,
                         std::int32_t current) {
    std::int32_t value = 0;
    return ParseInt(ini.ReadString(section, key, QString()), value) ? value : current;
}

// Any non-zero number is true, so "2" or "$FF" reads as true; a word such as "true" is not a
// number and keeps current.
bool ReadBool(const TIniFile& ini, const QString& section, const QString& key, bool current) {
    std::int32_t value = 0;
    return ParseInt(ini.ReadString(section, key, QString()), value) ? value != 0 : current;
}

// A value that is not a finite single-precision number keeps the current one: no later range test
// would catch NaN, and infinity makes no width.
float ReadFloat(const TIniFile& ini, const QString& section, const QString& key, float current) {
    // WriteFloat formats with the same NumberLocale, so a file written and read under one locale
    // reads back the same value.
    const QString text = ini.ReadString(section, key, QString());
    if (text.isEmpty()) return current;
    bool ok = false;
    const double value = NumberLocale().toDouble(text, &ok);
    // A double such as 1e39 is finite but beyond float range; casting it would give infinity, so
    // it is turned down here.
    if (!ok || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return current;
    return static_cast<float>(value);
}

void WriteInteger(TIniFile& ini, const QString& section, const QString& key, std::int32_t value) {
    ini.WriteString(section, key, QString::number(value));
}

// "1" and "0" are what ReadBool reads back through ParseInt.
void WriteBool(TIniFile& ini, const QString& section, const QString& key, bool value) {
    ini.WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Widened to double first: 2.345f is written 2.34500002861023, the value the file really holds.
void WriteFloat(TIniFile& ini, const QString& section, const QString& key, float value) {
    ini.WriteString(section, key, NumberLocale().toString(static_cast<double>(value), 'g', 15));
}

// The keys, in file order, read into or written from the record. One list for both directions
// keeps loading and saving in step.
template <typename TIni, typename TValues, typename TColor, typename TInt, typename TBool, typename TFloat>
void VisitSetup(TIni& ini, TValues& v, TColor color, TInt integer, TBool boolean, TFloat real) {
    // Only the first eight pen colours are stored; index 8 is never read or written.
    for (size_t i = 0; i < 8; ++i) {
        color(ini, SecPen, Indexed("Color", i), v.PenColors[i]);
        real(ini, SecPen, Indexed("Width", i), v.PenWidths[i]);
    }
    // All nine ShowKind flags are stored, though ValidateSetup forces the first and last on.
    for (size_t i = 0; i < v.ShowKind.size(); ++i)
        boolean(ini, SecPen, Indexed("ShowKind", i), v.ShowKind[i]);
    for (size_t i = 0; i < v.StockPens.size(); ++i) {
        auto& pen = v.StockPens[i];
        // The kind is stored as its table index. On load the integer callback replaces kind only
        // when the key parses, and StockKindFromIndex turns it back; on save the same round trip
        // writes the index.
        std::int32_t kind = StockKindToIndex(pen.DzType);
        integer(ini, SecStockedPen, Indexed("Type", i), kind);
        pen.DzType = StockKindFromIndex(kind);
        color(ini, SecStockedPen, Indexed("Color", i), pen.DzColor);
        real(ini, SecStockedPen, Indexed("Width", i), pen.DzWidth);
        // The dash travels as its underlying number, and DashFromNumber maps a loaded 5 or -1 to
        // Solid.
        std::int32_t dash = static_cast<std::int32_t>(pen.DzDash);
        integer(ini, SecStockedPen, Indexed("Dash", i), dash);
        pen.DzDash = DashFromNumber(dash);
    }
    color(ini, SecWhiteboard, QStringLiteral("BackColor"), v.WbBackColor);
    color(ini, SecWhiteboard, QStringLiteral("LineColor"), v.WbLineColor);
    integer(ini, SecWhiteboard, QStringLiteral("HInterval"), v.WbHInterval);
    integer(ini, SecWhiteboard, QStringLiteral("VInterval"), v.WbVInterval);
    real(ini, SecEraser, QStringLiteral("Thickness"), v.EraserThickness);
    color(ini, SecPointer, QStringLiteral("Color"), v.PointerColor);
    boolean(ini, SecPen, QStringLiteral("Smoothing"), v.Smoothing);
    integer(ini, SecDesktop, QStringLiteral("ToolbarPosition"), v.ToolbarPosition);
    boolean(ini, SecDesktop, QStringLiteral("ToolbarMargin"), v.ToolbarMargin);
    real(ini, SecDesktop, QStringLiteral("ToolbarMarginH"), v.ToolbarMarginH);
    integer(ini, SecDesktop, QStringLiteral("CaptureMonitor"), v.CaptureMonitor);
    integer(ini, SecDesktop, QStringLiteral("ModeKey"), v.ModeKey);
    boolean(ini, SecDesktop, QStringLiteral("RecRect"), v.RecRect);
    boolean(ini, SecDesktop, QStringLiteral("KeepDrawings"), v.KeepDrawings);
    boolean(ini, SecDesktop, QStringLiteral("Autostart"), v.Autostart);
}

} // namespace

const TSetupValues DefaultSetupValues = MakeDefaults();
TSetupValues SetupValues = MakeDefaults();
TStockPen EraserPen{DzEraser, 0xFFFF0000, 20, TStrokeDash::Solid};

// UserDataDir is joined without a separator, so this path is only right when that directory string
// ends in one.
QString SetupFilePath() {
    return UserDataDir() + QStringLiteral("Setup.ini");
}

// Index is row * 9 + column: DzSArMarker, row 1 column 1, gives 10.
int StockKindToIndex(TDzType kind) {
    for (size_t row = 0; row < StockKindTable.size(); ++row)
        for (size_t col = 0; col < StockKindTable[row].size(); ++col)
            if (StockKindTable[row][col] == kind) return static_cast<int>(row * 9 + col);
    return 18;
}

// Index 9 is row 1 column 0, DzMarker; index 17 is DzRbMarker.
TDzType StockKindFromIndex(int index) {
    if (index < 0) return DzPen;
    if (index >= 18) return DzPointer0;
    return StockKindTable[static_cast<size_t>(index / 9)][static_cast<size_t>(index % 9)];
}

// Unlike ParseInt, no "$" or "0x" prefix is taken. Fewer digits are accepted: "FF" gives
// 0x000000FF, whose zero alpha ValidateSetup then makes opaque.
TAlphaColor ReadHexColor(const TIniFile& ini, const QString& section, const QString& key,
                         TAlphaColor current) {
    const QString text = ini.ReadString(section, key, QString());
    if (text.isEmpty() || text.size() > 8 || !IsHexDigits(text)) return current;
    bool ok = false;
    const std::uint32_t value = text.toUInt(&ok, 16);
    return ok ? value : current;
}

void WriteHexColor(TIniFile& ini, const QString& section, const QString& key, TAlphaColor color) {
    // Padded to eight upper-case hex digits: 0x12AB is written "000012AB".
    ini.WriteString(section, key, QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper());
}

void LoadSetup() {
    TIniFile ini;
    // A folder that cannot be made, or a file that cannot be read, leaves every value as it is:
    // the program starts with what it has rather than not at all. Of a file too large to be
    // read whole, the keys at its start still count.
    if (QDir().mkpath(UserDataDir())) ini.LoadFromFile(SetupFilePath());
    // Each reader writes its field back from what it returns, which is the field's own value when
    // the key is absent or does not parse.
    VisitSetup(
        ini, SetupValues,
        [](const TIniFile& f, const QString& s, const QString& k, TAlphaColor& c) {
            c = ReadHexColor(f, s, k, c);
        },
        [](const TIniFile& f, const QString& s, const QString& k, std::int32_t& n) {
            n = ReadInteger(f, s, k, n);
        },
        [](const TIniFile& f, const QString& s, const QString& k, bool& b) { b = ReadBool(f, s, k, b); },
        [](const TIniFile& f, const QString& s, const QString& k, float& x) { x = ReadFloat(f, s, k, x); });
    // Validation runs after every read, since the readers accept any parsed number: a width of 500
    // from the file becomes 60 here.
    ValidateSetup();
}

void SaveSetup() {
    const QString dir = UserDataDir();
    if (!QDir().mkpath(dir))
        throw EDzError("Cannot save the settings: the folder \"" + dir.toStdString() +
                       "\" cannot be created.");
    const QString path = SetupFilePath();
    // Loading first keeps the lines TIniFile preserves; a missing file loads as empty and true, so
    // the first save goes ahead.
    TIniFile ini;
    QString reason;
    // Rewriting a file we could not read would throw away the lines we keep for the user.
    if (!ini.LoadFromFile(path, &reason))
        throw EDzError("Cannot save \"" + path.toStdString() + "\": the file cannot be read (" +
                       reason.toStdString() + ").");
    // VisitSetup passes kind and dash through their conversions and back into the record, so it
    // works on a copy and SetupValues stays untouched while saving.
    TSetupValues values = SetupValues;
    VisitSetup(
        ini, values,
        [](TIniFile& f, const QString& s, const QString& k, TAlphaColor c) { WriteHexColor(f, s, k, c); },
        [](TIniFile& f, const QString& s, const QString& k, std::int32_t n) { WriteInteger(f, s, k, n); },
        [](TIniFile& f, const QString& s, const QString& k, bool b) { WriteBool(f, s, k, b); },
        [](TIniFile& f, const QString& s, const QString& k, float x) { WriteFloat(f, s, k, x); });
    // A failing write throws EDzError out of SaveSetup to its caller.
    ini.SaveToFile(path);
}

void ValidateSetup() {
    TSetupValues& v = SetupValues;
    for (size_t i = 0; i < 8; ++i)
        v.PenColors[i] = Opaque(v.PenColors[i]);
    // The rainbow slot is reset whatever the record held.
    v.PenColors[8] = RainbowColor;
    for (float& w : v.PenWidths)
        w = Clamp(w, 1.0f, 60.0f);
    // The first and last ShowKind flags are forced on whatever the file or dialog says.
    v.ShowKind[0] = true;
    v.ShowKind[8] = true;
    for (TStockPen& pen : v.StockPens) {
        // A kind that cannot be stocked, other than the pointer, becomes a plain pen.
        if (!StockableKinds.Contains(pen.DzType) && pen.DzType != DzPointer0) pen.DzType = DzPen;
        if (RainbowKinds.Contains(pen.DzType)) pen.DzColor = RainbowColor;
        pen.DzColor = Opaque(pen.DzColor);
        pen.DzWidth = Clamp(pen.DzWidth, 1.0f, 60.0f);
        // Casting through int64 and back maps any enum value outside 0 to 4 to Solid.
        pen.DzDash = DashFromNumber(static_cast<std::int64_t>(pen.DzDash));
    }
    v.WbBackColor = Opaque(v.WbBackColor);
    v.WbLineColor = Opaque(v.WbLineColor);
    // An interval of 0 is allowed; the dialog's preview draws no lines for it.
    v.WbVInterval = Clamp(v.WbVInterval, 0, 100);
    v.WbHInterval = Clamp(v.WbHInterval, 0, 100);
    v.EraserThickness = Clamp(v.EraserThickness, 1.0f, 100.0f);
    v.PointerColor = Opaque(v.PointerColor);
    // 13 is the last index of the fourteen ModeKeyCodes.
    v.ModeKey = Clamp(v.ModeKey, 0, 13);
    // An unknown monitor falls back to the first, not the last: the first always exists.
    if (v.CaptureMonitor < 0 || v.CaptureMonitor > MonitorCount - 1) v.CaptureMonitor = 0;
}
