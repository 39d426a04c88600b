/*
 * Checks that LoadSetup fills the global SetupValues from the settings file, clamping out-of-range
 * values and ignoring unreadable ones, and that ValidateSetup repairs values written straight into
 * memory. Each test writes the file text through WriteSetupFile, runs LoadSetup, and compares the
 * whole TSetupValues against an expected copy, so a change to any other field also fails.
 * SetupValues and MonitorCount are globals, so the table-driven test resets both before every row.
 * The last test pins the mapping between stock-pen kinds and their list indices.
 */
#include "SetupFixture.h"

#include <functional>
#include <limits>

namespace {

// On a first start there is no file: the defaults stay, the user data folder is created, and no
// settings file is written until a save.
TEST_F(SetupTest, FirstStartKeepsDefaultsAndCreatesNoFile) {
    LoadSetup();
    EXPECT_EQ(SetupValues, DefaultSetupValues);
    EXPECT_TRUE(QDir(UserDataDir()).exists());
    EXPECT_FALSE(QFile::exists(SetupFilePath()));
}

TEST_F(SetupTest, DefaultsAreSound) {
    // The ninth pen colour slot holds RainbowColor rather than a real colour.
    EXPECT_EQ(DefaultSetupValues.PenColors[8], RainbowColor);
    EXPECT_EQ(DefaultSetupValues.StockPens[8], (TStockPen{DzSArMarker, 0xFF0051A1, 10, TStrokeDash::Solid}));
    EXPECT_EQ(EraserPen, (TStockPen{DzEraser, 0xFFFF0000, 20, TStrokeDash::Solid}));
    // Validation leaves the factory values alone.
    ValidateSetup();
    EXPECT_EQ(SetupValues, DefaultSetupValues);
}

struct TLoadCase {
    const char* Name;
    QByteArray File;                         // "%" stands for the user's decimal separator
    std::function<void(TSetupValues&)> Want; // applied to the values the load started from
    // Runs before the load. It is needed where the repaired value equals the default:
    // StockDashAboveFour starts from Dot so that the repair to Solid can be seen.
    std::function<void(TSetupValues&)> Start = nullptr;
    // Copied into MonitorCount, the bound that CaptureMonitor is checked against: with 2 monitors,
    // 1 is kept but 2 and -1 are dropped.
    int Monitors = 1;
};

// Each row starts from the factory values (changed by Start), loads File and expects the starting
// values changed by Want and nothing else.
TEST_F(SetupTest, LoadReadsAndRepairsEachKey) {
    // A row whose Want does nothing expects the key to be ignored and the start value kept, as
    // with "abc", "nan", "inf", "1e40", "0x" colours or nine hex digits. Numbers out of range are
    // clamped instead: Width5=75 becomes 60 and ModeKey=20 becomes 13. StockTypeBeyondTable shows
    // that index 19 maps to the index-18 kind, DzPointer0. PenColorShort shows that "FF" reads as
    // 0x000000FF and then gets full alpha.
    const TLoadCase cases[] = {
        {"WidthBelowOne", "[Pen]\nWidth0=0\n", [](auto& v) { v.PenWidths[0] = 1; }},
        {"WidthAboveSixty", "[Pen]\nWidth5=75\n", [](auto& v) { v.PenWidths[5] = 60; }},
        {"WidthWithFraction", "[Pen]\nWidth2=7%25\n", [](auto& v) { v.PenWidths[2] = 7.25f; }},
        {"WidthNotANumber", "[Pen]\nWidth1=abc\n", [](auto&) {}},
        {"WidthNaN", "[Pen]\nWidth1=nan\n", [](auto&) {}},
        {"WidthInfinite", "[Pen]\nWidth1=inf\n", [](auto&) {}},
        {"WidthBeyondFloat", "[Pen]\nWidth1=1e40\n", [](auto&) {}},
        {"StockTypeBeyondTable", "[StockedPen]\nType3=19\n",
         [](auto& v) { v.StockPens[3].DzType = DzPointer0; }},
        {"StockTypeNegative", "[StockedPen]\nType4=-1\n", [](auto& v) { v.StockPens[4].DzType = DzPen; }},
        {"StockTypeMarkerRow", "[StockedPen]\nType0=9\n", [](auto& v) { v.StockPens[0].DzType = DzMarker; }},
        {"StockTypeHexDollar", "[StockedPen]\nType0=$4\n",
         [](auto& v) { v.StockPens[0].DzType = DzRectPen; }},
        {"StockTypeHex0x", "[StockedPen]\nType0=0x12\n", [](auto& v) { v.StockPens[0].DzType = DzPointer0; }},
        {"StockTypeText", "[StockedPen]\nType0=pen\n", [](auto&) {}},
        {"StockRainbowGetsOpaqueSentinel", "[StockedPen]\nType1=8\nColor1=FF00FF00\n",
         [](auto& v) { v.StockPens[1].DzType = DzRbPen, v.StockPens[1].DzColor = 0xFF000001; }},
        {"StockWidthClamped", "[StockedPen]\nWidth6=0\nWidth7=61\n",
         [](auto& v) { v.StockPens[6].DzWidth = 1, v.StockPens[7].DzWidth = 60; }},
        {"StockDashInRange", "[StockedPen]\nDash2=3\n",
         [](auto& v) { v.StockPens[2].DzDash = TStrokeDash::DashDot; }},
        {"StockDashAboveFour", "[StockedPen]\nDash2=5\n",
         [](auto& v) { v.StockPens[2].DzDash = TStrokeDash::Solid; },
         [](auto& v) { v.StockPens[2].DzDash = TStrokeDash::Dot; }},
        {"StockDashNegative", "[StockedPen]\nDash2=-1\n",
         [](auto& v) { v.StockPens[2].DzDash = TStrokeDash::Solid; },
         [](auto& v) { v.StockPens[2].DzDash = TStrokeDash::Dot; }},
        {"StockDashText", "[StockedPen]\nDash2=dot\n", [](auto&) {},
         [](auto& v) { v.StockPens[2].DzDash = TStrokeDash::Dot; }},
        {"CaptureMonitorBeyondLastGoesToFirst", "[Desktop]\nCaptureMonitor=2\n", [](auto&) {}, nullptr, 2},
        {"CaptureMonitorSecond", "[Desktop]\nCaptureMonitor=1\n", [](auto& v) { v.CaptureMonitor = 1; },
         nullptr, 2},
        {"CaptureMonitorNegative", "[Desktop]\nCaptureMonitor=-1\n", [](auto&) {}, nullptr, 2},
        {"ModeKeyAboveF12", "[Desktop]\nModeKey=20\n", [](auto& v) { v.ModeKey = 13; }},
        {"ModeKeyNegative", "[Desktop]\nModeKey=-3\n", [](auto& v) { v.ModeKey = 0; }},
        {"HIntervalZeroStays", "[Whiteboard]\nHInterval=0\n", [](auto& v) { v.WbHInterval = 0; }},
        {"HIntervalAbove100", "[Whiteboard]\nHInterval=150\n", [](auto& v) { v.WbHInterval = 100; }},
        {"VIntervalNegative", "[Whiteboard]\nVInterval=-5\n", [](auto& v) { v.WbVInterval = 0; }},
        {"IntervalBeyond32Bits", "[Whiteboard]\nHInterval=99999999999\n", [](auto&) {}},
        {"EraserBelowOne", "[Eraser]\nThickness=0%5\n", [](auto& v) { v.EraserThickness = 1; }},
        {"EraserAbove100", "[Eraser]\nThickness=250\n", [](auto& v) { v.EraserThickness = 100; }},
        {"ShowKindPlainAndPointerForced", "[Pen]\nShowKind0=0\nShowKind8=0\nShowKind3=0\n",
         [](auto& v) { v.ShowKind[3] = false; }},
        {"ShowKindOrderOn", "[Pen]\nShowKind7=1\n", [](auto& v) { v.ShowKind[7] = true; }},
        {"PenColorMadeOpaque", "[Pen]\nColor3=00FF0000\n", [](auto& v) { v.PenColors[3] = 0xFFFF0000; }},
        {"PenColorLowerCase", "[Pen]\nColor3=ff00ff00\n", [](auto& v) { v.PenColors[3] = 0xFF00FF00; }},
        {"PenColorShort", "[Pen]\nColor3=FF\n", [](auto& v) { v.PenColors[3] = 0xFF0000FF; }},
        {"PenColorWithPrefix", "[Pen]\nColor3=0xFF00FF00\n", [](auto&) {}},
        {"PenColorNineDigits", "[Pen]\nColor3=1FF00FF00\n", [](auto&) {}},
        {"PenColorEmpty", "[Pen]\nColor3=\n", [](auto&) {}},
        {"PenColorNotHex", "[Pen]\nColor3=FF00GG00\n", [](auto&) {}},
        {"PenColorNineIsNotStored", "[Pen]\nColor8=FF00FF00\n", [](auto&) {}},
        {"WhiteboardAndPointerColorsOpaque", "[Whiteboard]\nBackColor=00000000\n[Pointer]\nColor=00123456\n",
         [](auto& v) { v.WbBackColor = 0xFF000000, v.PointerColor = 0xFF123456; }},
        {"SmoothingWord", "[Pen]\nSmoothing=yes\n", [](auto&) {}},
        {"SmoothingTwo", "[Pen]\nSmoothing=2\n", [](auto& v) { v.Smoothing = true; }},
        {"SmoothingZeroTurnsOff", "[Pen]\nSmoothing=0\n", [](auto& v) { v.Smoothing = false; },
         [](auto& v) { v.Smoothing = true; }},
        {"ToolbarPositionNotRangeChecked", "[Desktop]\nToolbarPosition=7\n",
         [](auto& v) { v.ToolbarPosition = 7; }},
        {"ToolbarPositionPlusSign", "[Desktop]\nToolbarPosition=+3\n", [](auto&) {}},
        {"ToolbarPositionFraction", "[Desktop]\nToolbarPosition=3%0\n", [](auto&) {}},
        {"ToolbarMarginHNotRangeChecked", "[Desktop]\nToolbarMarginH=-5\nToolbarMargin=1\nRecRect=1\n",
         [](auto& v) { v.ToolbarMarginH = -5, v.ToolbarMargin = true, v.RecRect = true; }},
        {"NamesIgnoreCase", "[pen]\nwidth0=7\n", [](auto& v) { v.PenWidths[0] = 7; }},
        {"KeyInWrongSection", "[Desktop]\nWidth0=7\n", [](auto&) {}},
        {"LineNotTextElsewhere", "[Pen]\nWidth0=7\n\xFF\xFE\n", [](auto& v) { v.PenWidths[0] = 7; }},
        {"ValueNotText", "[Pen]\nWidth0=7\xFF\nWidth1=8\n", [](auto& v) { v.PenWidths[1] = 8; }},
    };
    for (const TLoadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Earlier rows leave their loaded values behind, so each row starts again from the factory
        // values.
        SetupValues = DefaultSetupValues;
        MonitorCount = c.Monitors;
        if (c.Start) c.Start(SetupValues);
        // The expectation is taken after Start, so Want only describes what the load itself
        // changes.
        TSetupValues want = SetupValues;
        c.Want(want);
        QByteArray file = c.File;
        // c.File is const and replace works in place, so a copy is edited: "7%25" becomes "7.25"
        // or "7,25", depending on Dp().
        WriteSetupFile(file.replace('%', Dp()));
        LoadSetup();
        EXPECT_EQ(SetupValues, want);
    }
}

// What the file cannot hold but memory can (the dialog's controls write it directly).
TEST_F(SetupTest, ValidateRepairsValuesInMemory) {
    // A NaN cannot come from the file, because the load rejects "nan". Only validation can meet
    // one, and the expected values show that it turns NaN widths and thicknesses into 1.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rainbow slot is restored: the expected values keep the default PenColors[8].
    SetupValues.PenColors[8] = 0xFF00FF00;
    SetupValues.PenWidths[0] = nan;
    // The eraser is not an allowed stock kind, so it becomes DzPen. The colour gets full alpha,
    // the NaN width becomes 1, and the Custom dash becomes Solid.
    SetupValues.StockPens[0] = {DzEraser, 0x00123456, nan, TStrokeDash::Custom};
    // A pointer keeps its kind and Dot dash. Only its width of 0 rises to 1 and its colour is made
    // opaque.
    SetupValues.StockPens[1] = {DzPointer0, 0x00FF0000, 0, TStrokeDash::Dot};
    // A rainbow kind gets the 0xFF000001 colour in place of green, and the width of 100 drops to
    // the maximum of 60.
    SetupValues.StockPens[2] = {DzRbMarker, 0xFF00FF00, 100, TStrokeDash::Solid};
    // DzArc0Pen is not among the allowed stock kinds, so it is replaced by DzPen while the other
    // fields stay.
    SetupValues.StockPens[3] = {DzArc0Pen, 0xFF00FF00, 3, TStrokeDash::Solid};
    SetupValues.EraserThickness = nan;
    ValidateSetup();
    TSetupValues want = DefaultSetupValues;
    want.PenWidths[0] = 1;
    want.StockPens[0] = {DzPen, 0xFF123456, 1, TStrokeDash::Solid};
    want.StockPens[1] = {DzPointer0, 0xFFFF0000, 1, TStrokeDash::Dot};
    want.StockPens[2] = {DzRbMarker, 0xFF000001, 60, TStrokeDash::Solid};
    want.StockPens[3] = {DzPen, 0xFF00FF00, 3, TStrokeDash::Solid};
    want.EraserThickness = 1;
    EXPECT_EQ(SetupValues, want);
}

TEST_F(SetupTest, StockKindNumbers) {
    // Indices 0 to 17 map to distinct kinds and back again.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(StockKindToIndex(StockKindFromIndex(i)), i) << i;
    // DzPen starts the pen run at 0 and DzMarker starts the marker run at 9, each run ending in
    // its rainbow kind. Any kind outside the list maps to 18, whether it is the pointer or not.
    const std::pair<TDzType, int> toIndex[] = {{DzPen, 0},       {DzRbPen, 8},     {DzMarker, 9},
                                               {DzRbMarker, 17}, {DzPointer0, 18}, {DzEraser, 18},
                                               {DzLSArPen, 18}};
    for (const auto& [kind, index] : toIndex)
        EXPECT_EQ(StockKindToIndex(kind), index) << int(kind);
    // Indices below 0 fall back to DzPen, and indices of 18 or more fall back to DzPointer0.
    const std::pair<int, TDzType> fromIndex[] = {{-100, DzPen},       {-1, DzPen},      {4, DzRectPen},
                                                 {15, DzBrushMarker}, {18, DzPointer0}, {1000, DzPointer0}};
    for (const auto& [index, kind] : fromIndex)
        EXPECT_EQ(StockKindFromIndex(index), kind) << index;
}

} // namespace
