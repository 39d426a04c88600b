// Opening, saving and leaving the setup dialog: what reaches SetupValues, EraserPen and
// "Setup.ini", what Default and Restore reset, and the flags the main window re-applies from.
#include "SetupDialogFixture.h"

#include "DzError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>

namespace {

// Looks an item up by its visible text, so the test does not depend on list order. findText gives
// -1 when the text is missing; ASSERT_GE then fails with the text printed and returns before
// setCurrentIndex runs.
void SelectText(QComboBox* ACombo, const QString& AText) {
    const int item = ACombo->findText(AText);
    ASSERT_GE(item, 0) << AText.toStdString();
    ACombo->setCurrentIndex(item);
}

// A saving run first raises both flags. Each row then edits controls across several pages and
// leaves by another route. Nothing may reach SetupValues, EraserPen or the file, and both flags
// must fall back to false.
TEST_F(SetupDialogTest, LeavingWithoutSavingChangesNothing) {
    // A saving run first, so that the flags have something to be reset from.
    ASSERT_TRUE(Run(
        [](TFrmSetup& d) {
            d.CbCrMonitor->setCurrentIndex(1);
            Click(d.SwToolbarMargin);
        },
        Save));
    // Without both flags true here, the EXPECT_FALSE checks on the flags in each row would pass
    // without proving anything.
    ASSERT_TRUE(Dlg().MonitorChanged && Dlg().ToolbarChanged);

    struct Row {
        const char* name;
        bool withFile;
        TDialogStep close;
    };
    // Three ways out with a file on disk, and one with no file, to show that leaving never creates
    // it.
    const Row rows[] = {
        {"Cancel button", true, Cancel},
        {"close box", true, [](TFrmSetup& d) { d.close(); }},
        {"Escape key", true, [](TFrmSetup& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Cancel before any file exists", false, Cancel},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a known disk state: no file, or a file written from the current
        // SetupValues.
        QFile::remove(SetupFilePath());
        if (row.withFile) SaveSetup();
        const QByteArray fileBefore = ReadSetupFile();
        const TSetupValues before = SetupValues;

        const bool saved = Run(
            [](TFrmSetup& d) {
                d.CbColor[2]->SetColor(0xFF123456);
                d.CTBar[3]->SetValue(33);
                Click(d.CKBox[1]);
                d.SPKndBx[1]->setCurrentIndex(18);
                d.SPTrkBr[6]->SetValue(44);
                d.CbTbWB0->SetValue(77);
                d.TbEraserWidth->SetValue(55);
                // After the first run the monitor is 1 and the margin is on. Choosing 0 and
                // clicking the margin again are both real changes, so saving would raise both
                // flags.
                d.CbCrMonitor->setCurrentIndex(0);
                Click(d.SwToolbarMargin);
                d.CbMenuPos->setCurrentIndex(3);
            },
            row.close);

        EXPECT_FALSE(saved);
        EXPECT_EQ(SetupValues, before);
        // The eraser width of 55 set in the dialog must not have reached the pen.
        EXPECT_EQ(EraserPen.DzWidth, before.EraserThickness);
        // In the last row the file must still not exist; fileBefore then holds whatever
        // ReadSetupFile gives for a missing file.
        EXPECT_EQ(QFile::exists(SetupFilePath()), row.withFile);
        EXPECT_EQ(ReadSetupFile(), fileBefore);
        EXPECT_FALSE(Dlg().MonitorChanged);
        EXPECT_FALSE(Dlg().ToolbarChanged);
    }
}

// Every control gets a non-default value and the dialog saves. The expected values start as a copy
// of SetupValues, so any field the dialog has no control for must match unchanged.
TEST_F(SetupDialogTest, SaveTakesEveryControlOverAndWritesTheFile) {
    // Values the dialog has no control for, or hides, must come through untouched.
    SetupValues.ToolbarMarginH = 33;
    SetupValues.ShowKind[7] = true;
    TSetupValues expected = SetupValues;
    for (int i = 0; i < 8; ++i) {
        // Each pen gets its own colour, e.g. pen 3 gets 0xFF101013, so values stored under the
        // wrong index would show.
        expected.PenColors[i] = 0xFF101010u + static_cast<TAlphaColor>(i);
        // Fractional widths 2.345 to 9.345 must survive as floats, unlike the whiteboard interval.
        expected.PenWidths[i] = static_cast<float>(2.345 + i);
    }
    // Clicking CKBox[0] and CKBox[4] is expected to clear ShowKind[1] and ShowKind[5].
    expected.ShowKind[1] = false;
    expected.ShowKind[5] = false;
    expected.StockPens[0] = {DzOvalMarker, 0xFF00FF00, 7.5f, TStrokeDash::DashDot};
    // For pens 4 and 9 only the kind is chosen, yet colour, width and dash are expected to take
    // these values, so choosing a kind fills them in.
    expected.StockPens[4] = {DzRbPen, 0xFF000001, 25, TStrokeDash::Solid};
    expected.StockPens[9] = {DzPointer0, 0xFFFF2D11, 10, TStrokeDash::Solid};
    expected.WbBackColor = 0xFF202020;
    expected.WbLineColor = 0xFF00A0A0;
    expected.WbHInterval = 12; // the whiteboard keeps whole pixels: 12.7 is saved as 12
    expected.WbVInterval = 30;
    expected.EraserThickness = 42;
    expected.Smoothing = true;
    expected.PointerColor = 0xFF0000FF;
    // "Monitor 2" is stored as 1: the monitor is kept zero-based.
    expected.CaptureMonitor = 1;
    // The stored key is an index into the key list, not the text: F5 is expected as 6, and the
    // Default test expects ESC as 1.
    expected.ModeKey = 6;
    expected.ToolbarPosition = 2;
    expected.ToolbarMargin = true;
    expected.RecRect = true;
    expected.KeepDrawings = true;

    const bool saved = Run(
        [&](TFrmSetup& d) {
            for (int i = 0; i < 8; ++i) {
                d.CbColor[i]->SetColor(expected.PenColors[i]);
                d.CTBar[i]->SetValue(2.345 + i);
            }
            Click(d.CKBox[0]);
            Click(d.CKBox[4]);
            SelectText(d.SPKndBx[0], QStringLiteral("Oval Brush"));
            d.SPClrBx[0]->SetColor(0xFF00FF00);
            d.SPTrkBr[0]->SetValue(7.5);
            SelectText(d.SPCmbBx[0], QStringLiteral("DashDot"));
            SelectText(d.SPKndBx[4], QStringLiteral("Rainbow Pen"));
            SelectText(d.SPKndBx[9], QStringLiteral("Laser Pointer"));
            d.CbClrWB0->SetColor(0xFF202020);
            d.CbClrWB1->SetColor(0xFF00A0A0);
            d.CbTbWB0->SetValue(12.7);
            d.CbTbWB1->SetValue(30);
            d.TbEraserWidth->SetValue(42);
            Click(d.SwPenSmoothing);
            d.CbStockPointerColor->SetColor(0xFF0000FF);
            SelectText(d.CbCrMonitor, QStringLiteral("Monitor 2"));
            SelectText(d.CbDzModeKey, QStringLiteral("F5"));
            SelectText(d.CbMenuPos, QStringLiteral("Left Bottom"));
            Click(d.SwToolbarMargin);
            Click(d.SwRecRect);
            Click(d.SwKeepDrawings);
        },
        Save);

    ASSERT_TRUE(saved);
    EXPECT_EQ(SetupValues, expected);
    EXPECT_EQ(EraserPen.DzWidth, 42);
    // The file keeps whole numbers as plain decimals and colours as eight hex digits without a
    // prefix. Pen kinds are written as numbers.
    EXPECT_EQ(SavedValue("Whiteboard", "HInterval"), "12");
    EXPECT_EQ(SavedValue("StockedPen", "Type0"), "14");
    EXPECT_EQ(SavedValue("StockedPen", "Color4"), "FF000001");
    EXPECT_EQ(SavedValue("StockedPen", "Type9"), "18");

    // What was written reads back as what was saved.
    SetupValues = DefaultSetupValues;
    // Starting from the defaults and then loading proves the file alone carries every expected
    // value.
    LoadSetup();
    EXPECT_EQ(SetupValues, expected);
}

// Restore on page 3 must bring back the stock pens of page 3 only. A pen colour edited on another
// page must survive and be saved.
TEST_F(SetupDialogTest, RestoreBringsBackTheOpenedPensOnTheVisiblePageOnly) {
    // A rainbow kind is expected to disable the colour box once restored, as checked below.
    SetupValues.StockPens[2] = {DzRbMarker, RainbowColor | 0xFF000000u, 30, TStrokeDash::Solid};
    SetupValues.StockPens[7] = {DzSArPen, 0xFF336699, 12.5f, TStrokeDash::Dot};
    const TSetupValues opened = SetupValues;

    const bool saved = Run(
        [](TFrmSetup& d) {
            const QImage preview2 = d.SPImage[2]->Bitmap().copy();
            const QImage preview7 = d.SPImage[7]->Bitmap().copy();
            d.CbColor[0]->SetColor(0xFFABCDEF);
            d.SPKndBx[2]->setCurrentIndex(0);
            d.SPClrBx[2]->SetColor(0xFF00FF00);
            d.SPTrkBr[2]->SetValue(44);
            d.SPCmbBx[7]->setCurrentIndex(1);
            d.SPTrkBr[7]->SetValue(3);
            d.SPKndBx[7]->setCurrentIndex(18);
            // The preview has to change after the edits, or matching it after Restore would prove
            // nothing.
            ASSERT_NE(d.SPImage[2]->Bitmap(), preview2);

            Click(d.Rect[3]);
            ASSERT_EQ(d.PageIndex(), 3);
            Click(d.ButtonRestore);

            EXPECT_EQ(d.SPKndBx[2]->currentIndex(), StockKindToIndex(DzRbMarker));
            EXPECT_FALSE(d.SPClrBx[2]->isEnabled());
            EXPECT_EQ(d.SPKndBx[7]->currentIndex(), StockKindToIndex(DzSArPen));
            // Enabled states follow the restored kind: width and dash are usable again for the
            // arrow pen.
            EXPECT_TRUE(d.SPTrkBr[7]->isEnabled());
            EXPECT_TRUE(d.SPCmbBx[7]->isEnabled());
            EXPECT_EQ(d.SPImage[2]->Bitmap(), preview2);
            EXPECT_EQ(d.SPImage[7]->Bitmap(), preview7);
        },
        Save);

    ASSERT_TRUE(saved);
    EXPECT_EQ(SetupValues.StockPens, opened.StockPens);
    EXPECT_EQ(SetupValues.PenColors[0], 0xFFABCDEFu);
}

// Default on page 5 resets only that page's controls. SetupValues stay untouched until Save, and
// pen colour 1 on another page keeps its edited value.
TEST_F(SetupDialogTest, DefaultResetsTheDetailedPageOnly) {
    SetupValues.PenColors[1] = 0xFF777777;
    SetupValues.EraserThickness = 50;
    SetupValues.Smoothing = true;
    SetupValues.PointerColor = 0xFF00FF00;
    SetupValues.CaptureMonitor = 1;
    SetupValues.ModeKey = 5;
    SetupValues.ToolbarPosition = 3;
    SetupValues.ToolbarMargin = true;
    SetupValues.RecRect = true;
    const TSetupValues opened = SetupValues;

    const bool saved = Run(
        [&](TFrmSetup& d) {
            Click(d.Rect[5]);
            Click(d.ButtonDefault);
            EXPECT_EQ(d.TbEraserWidth->Value(), 20);
            // The label shows the new size as soon as Default sets the slider.
            EXPECT_EQ(d.Label19->text(), "Size of Eraser :20");
            EXPECT_FALSE(d.SwPenSmoothing->isChecked());
            EXPECT_EQ(d.CbStockPointerColor->Color(), 0xFFFF2D11u);
            EXPECT_EQ(d.CbCrMonitor->currentIndex(), 0);
            EXPECT_EQ(d.CbDzModeKey->currentText(), "ESC");
            EXPECT_EQ(d.CbMenuPos->currentText(), "Right Top");
            EXPECT_FALSE(d.SwToolbarMargin->isChecked());
            EXPECT_FALSE(d.SwRecRect->isChecked());
            // Only the controls change before "Save Setup", and only those of the visible page.
            EXPECT_EQ(SetupValues, opened);
            EXPECT_EQ(d.CbColor[1]->Color(), 0xFF777777u);
        },
        Save);

    ASSERT_TRUE(saved);
    TSetupValues expected = opened;
    expected.EraserThickness = 20;
    expected.Smoothing = false;
    expected.PointerColor = 0xFFFF2D11;
    expected.CaptureMonitor = 0;
    // The defaults read back as indices: ModeKey 1 is "ESC", ToolbarPosition 1 is "Right Top".
    expected.ModeKey = 1;
    expected.ToolbarPosition = 1;
    expected.ToolbarMargin = false;
    expected.RecRect = false;
    EXPECT_EQ(SetupValues, expected);
    EXPECT_EQ(EraserPen.DzWidth, 20);
}

// The flags must reflect a difference between the saved and the opened values, not whether a
// control was touched.
TEST_F(SetupDialogTest, FlagsSayWhatTheMainWindowMustReapply) {
    struct Row {
        const char* name;
        TDialogStep prepare; // on SetupValues, before the dialog opens
        TDialogStep edit;
        bool monitor;
        bool toolbar;
    };
    const Row rows[] = {
        {"nothing changed", nullptr, nullptr, false, false},
        {"capture monitor", nullptr, [](TFrmSetup& d) { d.CbCrMonitor->setCurrentIndex(1); }, true, false},
        {"toolbar margin", nullptr, [](TFrmSetup& d) { Click(d.SwToolbarMargin); }, false, true},
        {"toolbar corner", nullptr, [](TFrmSetup& d) { d.CbMenuPos->setCurrentIndex(3); }, false, true},
        {"monitor chosen and chosen back", nullptr,
         [](TFrmSetup& d) {
             // Choosing another monitor and then the first one again must leave the flag down.
             d.CbCrMonitor->setCurrentIndex(1);
             d.CbCrMonitor->setCurrentIndex(0);
         },
         false, false},
        // The file may hold a corner the list does not offer; saving must not turn it into another.
        {"corner outside the list kept", [](TFrmSetup&) { SetupValues.ToolbarPosition = 7; }, nullptr, false,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from defaults, because the previous row's Save changed SetupValues.
        SetupValues = DefaultSetupValues;
        // Dlg() is passed only to match the step type; the prepare steps change SetupValues alone.
        if (row.prepare) row.prepare(Dlg());
        const TSetupValues opened = SetupValues;
        ASSERT_TRUE(Run(row.edit, Save));
        EXPECT_EQ(Dlg().MonitorChanged, row.monitor);
        EXPECT_EQ(Dlg().ToolbarChanged, row.toolbar);
        // When the corner did not change, the opened value, even 7, must be stored back as it was.
        if (!row.toolbar) {
            EXPECT_EQ(SetupValues.ToolbarPosition, opened.ToolbarPosition);
        }
    }
}

// A failed write must throw an EDzError that names the file. The new monitor and its flag must
// still be in force.
TEST_F(SetupDialogTest, FailedWriteStillLeavesTheNewValuesAndFlagsInForce) {
    // A folder where the file should be makes the write fail, for any user.
    ASSERT_TRUE(QDir().mkpath(SetupFilePath()));
    bool threw = false;
    try {
        // If Execute throws, the exception leaves Run, so Run's own checks after Execute are
        // skipped.
        Run([](TFrmSetup& d) { d.CbCrMonitor->setCurrentIndex(1); }, Save);
    } catch (const EDzError& e) {
        threw = true;
        EXPECT_NE(std::string(e.what()).find("Setup.ini"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(SetupValues.CaptureMonitor, 1);
    EXPECT_TRUE(Dlg().MonitorChanged);
}

// The dialog object persists between Execute calls, so the page chosen before a Cancel is shown
// again at the next opening.
TEST_F(SetupDialogTest, OpensOnThePageLastShown) {
    ASSERT_FALSE(Run(
        [](TFrmSetup& d) {
            EXPECT_EQ(d.PageIndex(), 0);
            Click(d.Rect[4]);
        },
        Cancel));
    Run(
        [](TFrmSetup& d) {
            EXPECT_EQ(d.PageIndex(), 4);
            // Only the current page's marker is filled, one out of PageCount.
            for (int i = 0; i < TFrmSetup::PageCount; ++i)
                EXPECT_EQ(d.Rect[i]->Filled(), i == 4) << i;
        },
        Cancel);
}

} // namespace

TEST_F(SetupDialogTest, StartWithMySessionWritesAndRemovesTheAutostartEntry) {
    // The autostart entry is looked for under the folder XDG_CONFIG_HOME names.
    const QString entry = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) +
                          QStringLiteral("/autostart/org.example.halvine.Desktop.desktop");
    ASSERT_TRUE(Run([](TFrmSetup& d) { Click(d.SwAutostart); }, Save));
    EXPECT_TRUE(SetupValues.Autostart);
    EXPECT_EQ(SavedValue("Desktop", "Autostart"), "1");
    EXPECT_TRUE(QFile::exists(entry));

    // Cancel leaves it; the default of the page is off; saving that removes it.
    ASSERT_FALSE(Run([](TFrmSetup& d) { Click(d.SwAutostart); }, Cancel));
    EXPECT_TRUE(QFile::exists(entry));
    ASSERT_TRUE(Run(
        [](TFrmSetup& d) {
            EXPECT_TRUE(d.SwAutostart->isChecked());
            // ShowPage(5) makes the page with the switch visible, since Default resets only the
            // visible page and turns autostart off.
            d.ShowPage(5);
            Click(d.ButtonDefault);
            EXPECT_FALSE(d.SwAutostart->isChecked());
        },
        Save));
    // Saving the unchecked switch writes "0" and deletes the entry.
    EXPECT_EQ(SavedValue("Desktop", "Autostart"), "0");
    EXPECT_FALSE(QFile::exists(entry));
}
