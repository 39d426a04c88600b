// The actions: command dispatch, stocked pens, the eraser and pointer toggles, the keyboard
// shortcuts, opening and saving pictures with their failures, and the setup and about dialogs.
#include "AppFixture.h"

#include "KeyCodes.h"
#include "Paths.h"
#include "uFlatBtnMng.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The surface's current pen, in the field order of TStockPen, so it can be compared with stocked
// pens and EraserPen.
TStockPen PenOf(const TDZImage& s) {
    return {s.DzType(), s.DzColor(), s.DzWidth(), s.DzDash()};
}

// Picks AFile in a file dialog and accepts it.
std::function<void(QWidget*)> Choose(const QString& AFile) {
    return [AFile](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        // ASSERT only leaves this lambda, so a wrong modal is reported and then closed by
        // WithModal's watchdog.
        ASSERT_NE(dlg, nullptr) << "expected a file dialog";
        dlg->selectFile(AFile);
        // selectFile leaves the name field alone while it has the focus; type the name as a user would.
        if (auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(AFile);
        // Calling QDialog::accept directly skips QFileDialog's own checks of the name, so names
        // that do not exist yet, or lack an extension, still reach the action.
        static_cast<QDialog*>(dlg)->accept(); // QFileDialog's own accept checks the name
    };
}

} // namespace

TEST_F(AppTest, EraserAndPointerTogglesRememberThePen) {
    TFrmMain& f = Make();
    const TStockPen pen = PenOf(*f.DzImage);
    f.AcEraseExecute();
    EXPECT_EQ(PenOf(*f.DzImage), EraserPen);
    // The eraser stores the pen it replaced in RvErase, which the second AcEraseExecute restores.
    EXPECT_EQ(f.RvErase, pen);
    f.AcEraseExecute();
    EXPECT_EQ(PenOf(*f.DzImage), pen) << "the eraser again returns to the pen";

    // Pointer while the eraser is on, pointer again: back to the eraser, not to the pen.
    f.AcEraseExecute();
    // The pointer remembers the tool that was current, here the eraser, and toggling it off
    // returns to that tool.
    f.AcPointer0Execute();
    EXPECT_EQ(PenOf(*f.DzImage), (TStockPen{DzPointer0, SetupValues.PointerColor, 0, TStrokeDash::Solid}));
    f.AcPointer0Execute();
    EXPECT_EQ(PenOf(*f.DzImage), EraserPen);

    // The second pointer is the same toggle with its own kind.
    f.AcPointer1Execute();
    EXPECT_EQ(f.DzImage->DzType(), DzPointer1);
    f.AcPointer1Execute();
    EXPECT_EQ(PenOf(*f.DzImage), EraserPen);
}

// When the pointer came from a stocked pen, there is no earlier tool to return to, so toggling it
// off leaves the empty DzNone pen with colour 0.
TEST_F(AppTest, PointerMadeCurrentElsewhereToggleReturnsToTheEmptyPen) {
    SetupValues.StockPens[3] = {DzPointer0, 0xFF00FF00, 0, TStrokeDash::Solid};
    TFrmMain& f = Make();
    f.StockPenSet(3);
    f.AcPointer0Execute();
    EXPECT_EQ(PenOf(*f.DzImage), (TStockPen{DzNone, 0, 0, TStrokeDash::Solid}));
}

TEST_F(AppTest, ToolsKeepTheRightPenProperties) {
    TFrmMain& f = Make();
    f.StockPenSet(4);
    const TStockPen marker = SetupValues.StockPens[4];
    // The selection tools keep the colour, width and dash of the stocked marker and change only
    // the kind. Move takes the eraser's properties instead.
    f.AcSelectExecute();
    EXPECT_EQ(PenOf(*f.DzImage), (TStockPen{DzSelectRect, marker.DzColor, marker.DzWidth, marker.DzDash}));
    f.AcLassoExecute();
    EXPECT_EQ(PenOf(*f.DzImage), (TStockPen{DzSelectLasso, marker.DzColor, marker.DzWidth, marker.DzDash}));
    f.AcMoveExecute();
    EXPECT_EQ(PenOf(*f.DzImage),
              (TStockPen{DzViewMove, EraserPen.DzColor, EraserPen.DzWidth, EraserPen.DzDash}));
}

TEST_F(AppTest, CommandButtonsRunTheirActions) {
    TFrmMain& f = Make();
    // Enters the mode whose strokes land on canvas 0, so the drag adds one entry to DzMngs[0].
    f.ImgModeClick(f.ImgMode);
    Drag({100, 100}, {200, 100});
    auto click = [&](TTagCommand c) {
        TDZ3WebBtn probe;
        probe.Tag = c | 0x100; // only the low byte names the command
        f.CommandExecute(&probe);
    };
    // Erase all is recorded as an undoable entry after the stroke, giving two.
    click(fcErAll);
    EXPECT_EQ(Strokes(0), 2u);
    click(fcUNDO);
    EXPECT_EQ(f.DzMngs[0]->RedoList().size(), 1u);
    click(fcREDO);
    EXPECT_EQ(f.DzMngs[0]->RedoList().size(), 0u);
    click(fcErase);
    EXPECT_EQ(f.DzImage->DzType(), DzEraser);
    click(fcPoint1);
    EXPECT_EQ(f.DzImage->DzType(), DzPointer1);
    click(fcSel1);
    EXPECT_EQ(f.DzImage->DzType(), DzSelectLasso);
    // One zoom in followed by one zoom out must return to exactly the same float value.
    const float zoom = f.DzImage->DzZoom;
    click(fcZoom0);
    EXPECT_GT(f.DzImage->DzZoom, zoom);
    click(fcZoom1);
    EXPECT_EQ(f.DzImage->DzZoom, zoom);
    click(fcWBrd);
    EXPECT_EQ(f.DzMode, 2);
    // fcPICT with no picture open leaves the whiteboard mode 2 in place.
    click(fcPICT);
    EXPECT_EQ(f.DzMode, 2);
    // Commands without an action in this dispatch must change neither the mode nor the tool chosen
    // last.
    for (TTagCommand idle : {fcPref, fcNext, fcRot0, fcRot1, fcPlay0, fcPlay1, fcNone, fcMView})
        click(idle);
    EXPECT_EQ(f.DzMode, 2);
    EXPECT_EQ(f.DzImage->DzType(), DzSelectLasso);

    // The toolbar's own buttons carry the commands: its erase-all button erases all.
    const size_t before = Strokes(1);
    // ImgItem[6] is expected to hold the erase-all command. The click lands on canvas 1 because
    // mode 2 draws on DzMngs[1].
    QTest::mouseClick(f.ImgItem[6], Qt::LeftButton, {}, {15, 15});
    EXPECT_EQ(Strokes(1), before + 1);
}

TEST_F(AppTest, KeyboardShortcuts) {
    struct TCase {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int pen;      // stocked pen selected, -1 for none
        int zoomStep; // +1 in, -1 out, 0 unchanged
        int erasures; // erase-all commands added
    };
    const std::vector<TCase> cases{
        {"1 picks the first stocked pen", Qt::Key_1, {}, 0, 0, 0},
        {"9 picks the ninth", Qt::Key_9, {}, 8, 0, 0},
        {"0 picks the tenth", Qt::Key_0, {}, 9, 0, 0},
        {"keypad digits pick nothing", Qt::Key_3, Qt::KeypadModifier, -1, 0, 0},
        {"keypad + zooms in", Qt::Key_Plus, Qt::KeypadModifier, -1, 1, 0},
        {"keypad - zooms out", Qt::Key_Minus, Qt::KeypadModifier, -1, -1, 0},
        {"+ of the main keyboard does nothing", Qt::Key_Plus, {}, -1, 0, 0},
        {"keypad / erases all", Qt::Key_Slash, Qt::KeypadModifier, -1, 0, 1},
    };
    // Each case builds a fresh window so that pen, zoom and stroke counts start from the same
    // state.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFrmMain& f = Make();
        f.ImgModeClick(f.ImgMode);
        f.StockPenSet(2);
        // The extra zoom-in step leaves room for the keypad minus case to zoom out measurably.
        f.AcZoom0Execute(); // room to zoom out
        const float zoom = f.DzImage->DzZoom;
        const size_t strokes = Strokes(0);
        KeyDown(c.key, c.mods);
        KeyUp(c.key, c.mods);
        // A case that picks no pen must leave stocked pen 2 in place.
        EXPECT_EQ(PenOf(*f.DzImage), SetupValues.StockPens[static_cast<size_t>(c.pen < 0 ? 2 : c.pen)]);
        const float now = f.DzImage->DzZoom;
        // Compares only the sign of the change: +1 for in, -1 for out, 0 for unchanged.
        EXPECT_EQ((now > zoom) - (now < zoom), c.zoomStep);
        EXPECT_EQ(Strokes(0), strokes + static_cast<size_t>(c.erasures));
    }
}

TEST_F(AppTest, ShortcutsWaitWhileAMouseButtonIsHeldAndTheEarlierRowWins) {
    TFrmMain& f = Make();
    // With the right button held, the 5 key is ignored and the window keeps stocked pen 0.
    QTest::mousePress(f.DzImage, Qt::RightButton, {}, {50, 50});
    KeyDown(Qt::Key_5);
    KeyUp(Qt::Key_5);
    QTest::mouseRelease(f.DzImage, Qt::RightButton, {}, {50, 50});
    EXPECT_EQ(PenOf(*f.DzImage), SetupValues.StockPens[0]);

    KeyDown(Qt::Key_2);
    // Both digits are held; only the first pressed row takes effect, so stocked pen 1 stays
    // current.
    KeyDown(Qt::Key_7); // 2 is still held and comes first
    EXPECT_EQ(PenOf(*f.DzImage), SetupValues.StockPens[1]);
}

TEST_F(AppTest, StockedPenMovesTheIndicators) {
    // A rainbow marker of width 25 checks that the width indicator is enabled while the dash is
    // not. PointerColor blue makes the complementary colour of the second pointer yellow,
    // 0xFFFFFF00.
    SetupValues.StockPens[5] = {DzRbMarker, RainbowColor, 25, TStrokeDash::Solid};
    SetupValues.PointerColor = 0xFF0000FF;
    TFrmMain& f = Make();
    // ImgItem 0 to 3 are the colour, width, dash and kind buttons the cases read.
    TDZ3WebBtn* colour = f.ImgItem[0];
    TDZ3WebBtn* width = f.ImgItem[1];
    TDZ3WebBtn* dash = f.ImgItem[2];
    TDZ3WebBtn* kind = f.ImgItem[3];
    struct TCase {
        const char* name;
        std::function<void()> act;
        TAlphaColor colour;
        bool widthOn, dashOn;
        const char* kindPicture;
    };
    const std::vector<TCase> cases{
        {"rainbow marker", [&] { f.StockPenSet(5); }, RainbowColor, true, false, "MTMARKER30"},
        {"eraser keeps the indicators until the next pen change", [&] { f.AcEraseExecute(); }, RainbowColor,
         true, false, "MTMARKER30"},
        {"second pointer: the complementary colour",
         [&] {
             // MenuUpdate is called after the toggle so the indicators follow the new pointer
             // kind.
             f.AcPointer1Execute();
             f.MenuUpdate();
         },
         0xFFFFFF00, false, false, "MTPOINTER130"},
        {"plain pen", [&] { f.StockPenSet(1); }, SetupValues.StockPens[1].DzColor, true, true, "MTPEN30"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(colour->Color(), c.colour);
        EXPECT_EQ(width->isEnabled(), c.widthOn);
        EXPECT_EQ(dash->isEnabled(), c.dashOn);
        EXPECT_EQ(kind->Resname(), c.kindPicture);
        // Painted indicators stay command buttons.
        EXPECT_EQ(width->TagFloat, TagFloatCommand);
        EXPECT_EQ(width->Tag, fcWidth);
    }
    // The eraser's indicators, once a pen change reaches them: stocked pen 0's colour, no width.
    SetupValues.StockPens[7] = {DzEraser, 0xFFFF0000, 20, TStrokeDash::Solid};
    f.StockPenSet(7);
    EXPECT_EQ(colour->Color(), SetupValues.StockPens[0].DzColor);
    EXPECT_FALSE(width->isEnabled());
    EXPECT_FALSE(dash->isEnabled());
}

TEST_F(AppTest, OpenAPictureAndItsFailures) {
    QTemporaryDir dir;
    const QString good = dir.filePath("board.png");
    QImage picture(320, 200, QImage::Format_ARGB32);
    picture.fill(0xFF336699);
    ASSERT_TRUE(picture.save(good));
    const QString broken = dir.filePath("broken.png");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A file with a picture extension but text content tests decoding failure, not a missing
        // file.
        file.write("this is not a picture");
    }

    TFrmMain& f = Make();
    f.ImgModeClick(f.ImgMode);
    QString message;
    WithModal([&] { f.AcOpenExecute(); }, Answer(message, Choose(good)));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(f.DzMode, 3);
    // The mode before the picture is kept in PreDzMode, so leaving the picture returns to mode 1.
    EXPECT_EQ(f.PreDzMode, 1);
    EXPECT_EQ(f.PictFileName, good);
    EXPECT_EQ(f.DzImage->CanvasSize(), QSize(320, 200));
    // ShadowDuringDialog is sampled by WithModal while the file dialog is up, so this checks the
    // shadow covered the window during the dialog.
    EXPECT_TRUE(ShadowDuringDialog);
    EXPECT_TRUE(f.TimerDtp.isActive());
    EXPECT_TRUE(ShadowGone());

    // Annotations survive switching away and back; opening the file again starts afresh.
    Drag({20, 20}, {120, 80});
    ASSERT_EQ(Strokes(2), 1u);
    // AcPictExecute toggles between the picture mode 3 and the earlier mode 1 without losing
    // canvas 2's strokes.
    f.AcPictExecute();
    EXPECT_EQ(f.DzMode, 1);
    f.AcPictExecute();
    EXPECT_EQ(f.DzMode, 3);
    EXPECT_EQ(Strokes(2), 1u);
    // Opening the same file again resets canvas 2, dropping the annotation.
    WithModal([&] { f.AcOpenExecute(); }, Choose(good));
    EXPECT_EQ(f.DzMode, 3);
    EXPECT_EQ(Strokes(2), 0u);

    // Undecodable data: the user is told which file and why, and ends on a usable whiteboard.
    message.clear();
    const auto seen = WithModal([&] { f.AcOpenExecute(); }, Answer(message, Choose(broken)));
    // Two modal windows in order prove the error is shown after the dialog closes, not instead of
    // it.
    EXPECT_EQ(seen.size(), 2u) << "the file dialog, then the error";
    EXPECT_TRUE(message.contains("broken.png")) << message.toStdString();
    EXPECT_EQ(f.DzMode, 2);
    EXPECT_EQ(f.DzImage->DzMode(), pmWbrd);
    // After the failure the whiteboard's canvas 1 manager is the one drawn on, and the menu is
    // back.
    EXPECT_EQ(f.DzImage->DzManager(), f.DzMngs[1].get());
    EXPECT_TRUE(f.GridLayoutMenu->isVisible());
    EXPECT_TRUE(f.TimerDtp.isActive());
    EXPECT_TRUE(ShadowGone());
    Drag({50, 50}, {150, 90});
    EXPECT_EQ(Strokes(1), 1u) << "drawing still works";

    // Cancel changes nothing.
    WithModal([&] { f.AcOpenExecute(); }, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(f.DzMode, 2);
    // A cancelled dialog keeps the name of the last failed file.
    EXPECT_EQ(f.PictFileName, broken);
}

TEST_F(AppTest, SaveWritesTheTypeOfTheExtension) {
    QTemporaryDir dir;
    TFrmMain& f = Make();
    f.AcWBrdExecute();
    Drag({50, 50}, {150, 90});
    struct TCase {
        const char* file;
        const char* format;
    };
    for (const TCase c : {TCase{"a.png", "png"}, TCase{"b.jpg", "jpeg"}, TCase{"c.bmp", "bmp"}}) {
        SCOPED_TRACE(c.file);
        const QString fn = dir.filePath(c.file);
        QString message;
        WithModal([&] { f.AcSaveExecute(); }, Answer(message, Choose(fn)));
        EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        QImageReader reader(fn);
        // The format is read from the file's bytes, so an extension alone cannot pass the check.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), c.format);
        EXPECT_EQ(reader.size(), f.DzImage->CanvasSize());
        EXPECT_TRUE(ShadowGone());
    }
}

TEST_F(AppTest, FailedSaveIsReportedAndNothingIsWritten) {
    QTemporaryDir dir;
    TFrmMain& f = Make();
    // A missing extension, an extension not offered for saving, and a folder that does not exist
    // must each fail with the file's name in the message.
    for (const QString& fn : {dir.filePath("noextension"), dir.filePath("picture.tiff"),
                              dir.filePath("missing/folder/picture.png")}) {
        SCOPED_TRACE(fn.toStdString());
        QString message;
        const auto seen = WithModal([&] { f.AcSaveExecute(); }, Answer(message, Choose(fn)));
        EXPECT_EQ(seen.size(), 2u);
        EXPECT_TRUE(message.contains(QFileInfo(fn).fileName())) << message.toStdString();
        EXPECT_FALSE(QFile::exists(fn));
        EXPECT_TRUE(f.TimerDtp.isActive());
        EXPECT_TRUE(ShadowGone());
    }
}

TEST_F(AppTest, SetupReappliesWhatChanged) {
    // Two monitors: the window starts on the first, 800 x 600, and Save moves it to the second at
    // x 800, 1024 x 768.
    MonitorRects = {TRect{0, 0, 800, 600}, TRect{800, 0, 1824, 768}};
    MonitorCount = 2;
    TFrmMain& f = Make();
    f.AcEraseExecute();
    f.AcWBrdExecute();

    // Cancel: nothing moves, the mode is entered again.
    const QRect menu = f.GridLayoutMenu->geometry();
    WithModal([&] { f.AcSetupExecute(); }, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_TRUE(ShadowDuringDialog);
    EXPECT_EQ(f.geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(f.GridLayoutMenu->geometry(), menu);
    EXPECT_EQ(f.DzMode, 2);
    EXPECT_TRUE(ShadowGone());

    // Save with another monitor, corner and eraser size and a new grid.
    WithModal([&] { f.AcSetupExecute(); },
              [](QWidget* w) {
                  auto* d = qobject_cast<TFrmSetup*>(w);
                  ASSERT_NE(d, nullptr);
                  d->CbCrMonitor->setCurrentIndex(1);
                  d->CbMenuPos->setCurrentIndex(2);
                  d->TbEraserWidth->SetValue(44);
                  d->CbTbWB0->SetValue(25);
                  d->ButtonOK->click();
              });
    EXPECT_EQ(f.geometry(), QRect(800, 0, 1024, 768));
    // Corner index 2 is left bottom: the 90 x 30 menu sits at y 768 - 30 = 738 of the second
    // monitor.
    EXPECT_EQ(f.GridLayoutMenu->geometry(), QRect(0, 768 - 30, 90, 30)) << "left bottom";
    EXPECT_EQ(f.DzImage->DzType(), DzEraser);
    // The current eraser takes the new thickness without being chosen again.
    EXPECT_EQ(f.DzImage->DzWidth(), 44.0f) << "the new eraser size at once";
    EXPECT_EQ(f.DzMode, 2);
    EXPECT_EQ(SetupValues.WbHInterval, 25);
    EXPECT_TRUE(ShadowGone());
}

TEST_F(AppTest, AboutBoxShowsTheVersionAndFadesTheShadowEachTime) {
    EXPECT_EQ(TFrmAbout::VersionText("3.0.0.1"), "Ver.3.0.0.1");
    // An empty version string falls back to "3.0".
    EXPECT_EQ(TFrmAbout::VersionText(""), "Ver.3.0");
    TFrmMain& f = Make();
    EXPECT_EQ(FrmAbout->LbVersion->text(), "Ver." + FileVersionText());
    EXPECT_EQ(FrmAbout->LbTitle->text(), "HALVINE Desktop");
    EXPECT_TRUE(FrmAbout->LbURL->text().endsWith("/dezora/en/dsk.html"));
    EXPECT_EQ(FrmAbout->size(), QSize(512, 256));
    // Once with OK, once with the close box.
    for (bool ok : {true, false}) {
        ShadowDuringDialog = false;
        WithModal([&] { f.AcAboutExecute(); },
                  [ok](QWidget* w) {
                      auto* about = qobject_cast<TFrmAbout*>(w);
                      ASSERT_NE(about, nullptr);
                      if (ok)
                          about->ButtonOK->click();
                      else
                          about->close();
                  });
        EXPECT_TRUE(ShadowDuringDialog);
        EXPECT_TRUE(ShadowGone());
    }
}
