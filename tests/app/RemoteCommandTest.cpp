// Commands from outside the program run on the real overlay through its own actions: modes as the
// buttons set them, pens by their digit, the history, and pictures opened and saved, with every
// failure answered to the caller instead of a message box that nobody at a terminal would see.
#include "AppFixture.h"

#include "RemoteCommand.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using enum TRemoteVerb;

// PenOf gathers the canvas's current type, colour, width and dash into one stock pen, so it can be
// compared with a whole stock entry.
TStockPen PenOf(const TDZImage& s) {
    return {s.DzType(), s.DzColor(), s.DzWidth(), s.DzDash()};
}

// Run sends one verb with an optional argument through RemoteCommandRun to the fixture's window;
// Picture writes a solid 64 x 48 image; File writes raw bytes. Both write into FDir, a temporary
// folder that is removed when the fixture ends.
class RemoteTest : public AppTest {
protected:
    TRemoteResult Run(TRemoteVerb AVerb, const QString& AArg = {}) {
        return RemoteCommandRun(*Frm, {AVerb, AArg});
    }
    QString Picture(const char* AName, QRgb AColour) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(AColour);
        const QString path = FDir.filePath(QLatin1String(AName));
        // QImage::save picks the format from the extension of the path.
        image.save(path);
        return path;
    }
    QString File(const char* AName, const QByteArray& AData) {
        const QString path = FDir.filePath(QLatin1String(AName));
        QFile f(path);
        // If the file cannot be opened, nothing is written and the path is still returned.
        if (f.open(QIODevice::WriteOnly)) f.write(AData);
        return path;
    }
    QTemporaryDir FDir;
};

} // namespace

TEST_F(RemoteTest, ModesAsTheButtonsSetThem) {
    struct TCase {
        const char* Name;
        // Start 3 is picture mode, reached by opening the shared picture before the command runs.
        int Start; // 0..3; 3 opens a picture first
        const char* Mode;
        int Expected;
        int ExpectedPre;
    };
    const std::vector<TCase> cases{
        {"desktop from pass-through: the mode button", 0, "desktop", 1, 0},
        {"off from drawing", 1, "off", 0, 1},
        {"off from the whiteboard: the mode button", 2, "off", 0, 2},
        {"desktop from the whiteboard", 2, "desktop", 1, 2},
        {"whiteboard from drawing, remembering it", 1, "whiteboard", 2, 1},
        {"picture from pass-through", 0, "picture", 3, 0},
        {"whiteboard from the picture", 3, "whiteboard", 2, 3},
        {"already there: nothing changes", 2, "whiteboard", 2, 0},
    };
    const QString picture = Picture("p.png", 0xFFC000C0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFrmMain& f = Make();
        // PictFileName is set for every case, so the picture command has a file to open again.
        f.PictFileName = picture;
        if (c.Start == 1) f.ImgModeClick(f.ImgMode);
        if (c.Start == 2) f.AcWBrdExecute();
        if (c.Start == 3) f.PictureOpen(picture);
        ASSERT_EQ(f.DzMode, c.Start);
        const TRemoteResult r = Run(Mode, QLatin1String(c.Mode));
        EXPECT_TRUE(r.Ok) << r.Message.toStdString();
        EXPECT_EQ(f.DzMode, c.Expected);
        EXPECT_EQ(f.PreDzMode, c.ExpectedPre);
        // RemoteModeName must report the mode under the same name the command used.
        EXPECT_EQ(RemoteModeName(f), QLatin1String(c.Mode));
    }
}

// From the whiteboard, Toggle goes to pass-through the way the mode key does, then a second Toggle
// goes to drawing.
TEST_F(RemoteTest, ToggleIsTheModeKey) {
    TFrmMain& f = Make();
    f.AcWBrdExecute();
    EXPECT_TRUE(Run(Toggle).Ok);
    EXPECT_EQ(f.DzMode, 0) << "from the whiteboard the mode key gives pass-through";
    EXPECT_TRUE(Run(Toggle).Ok);
    EXPECT_EQ(f.DzMode, 1);
}

// Without any picture, the command is refused and the message points to --open.
TEST_F(RemoteTest, PictureModeWithoutAPictureIsRefused) {
    TFrmMain& f = Make();
    const TRemoteResult r = Run(Mode, QStringLiteral("picture"));
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Message.contains(QLatin1String("--open"))) << r.Message.toStdString();
    EXPECT_EQ(f.DzMode, 0) << "nothing changed";

    // A picture that went away since: the whiteboard, as the button gives, and the caller hears.
    f.PictFileName = FDir.filePath(QStringLiteral("gone.png"));
    const TRemoteResult gone = Run(Mode, QStringLiteral("picture"));
    EXPECT_FALSE(gone.Ok);
    EXPECT_TRUE(gone.Message.contains(QLatin1String("gone.png"))) << gone.Message.toStdString();
    // The file was missing, so the window falls back to the whiteboard as the button does, but the
    // result is still a failure.
    EXPECT_EQ(f.DzMode, 2);
}

// The digit follows the keyboard row: "1" picks StockPens[0] and "0" picks StockPens[9], the tenth
// pen.
TEST_F(RemoteTest, PensByTheirDigitKey) {
    TFrmMain& f = Make();
    SetupValues.StockPens[0] = {DzPen, 0xFF112233, 4, TStrokeDash::Solid};
    SetupValues.StockPens[9] = {DzMarker, 0xFF445566, 30, TStrokeDash::Dash};
    EXPECT_TRUE(Run(Pen, QStringLiteral("1")).Ok);
    EXPECT_EQ(PenOf(*f.DzImage), SetupValues.StockPens[0]);
    EXPECT_TRUE(Run(Pen, QStringLiteral("0")).Ok);
    EXPECT_EQ(PenOf(*f.DzImage), SetupValues.StockPens[9]);
}

TEST_F(RemoteTest, UndoRedoAndClearOnTheCanvasShown) {
    TFrmMain& f = Make();
    f.AcWBrdExecute();
    Drag({100, 100}, {300, 120});
    ASSERT_EQ(Strokes(1), 1u);
    EXPECT_TRUE(Run(Undo).Ok);
    EXPECT_EQ(Strokes(1), 0u);
    EXPECT_TRUE(Run(Undo).Ok) << "nothing to undo is no failure, as for the button";
    EXPECT_TRUE(Run(Redo).Ok);
    EXPECT_EQ(Strokes(1), 1u);
    EXPECT_TRUE(Run(Clear).Ok);
    // Erase-all adds an entry to the history instead of emptying it, so the count goes from 1 to 2
    // and it can be undone.
    EXPECT_EQ(Strokes(1), 2u) << "erase all is a command of the history";
    EXPECT_TRUE(f.DzImage->CanUndo());
    EXPECT_EQ(Strokes(0), 0u) << "the desktop's history is not touched";
}

// Strokes(2) counts the picture canvas; every refusal below must keep that stroke, the mode and
// the file name.
TEST_F(RemoteTest, OpenRefusesWhatCannotBeAPictureBeforeAnythingChanges) {
    TFrmMain& f = Make();
    const QString first = Picture("first.png", 0xFF00FF00);
    f.PictureOpen(first);
    Drag({10, 10}, {40, 40});
    ASSERT_EQ(Strokes(2), 1u);
    struct TCase {
        const char* Name;
        QString File;
        const char* Says;
    };
    const std::vector<TCase> cases{
        {"missing", FDir.filePath(QStringLiteral("missing.png")), "no such file"},
        {"a folder", FDir.path(), "not a file"},
        {"another extension", File("notes.txt", "hello"), ".png"},
        {"no picture inside", File("fake.png", "hello, not a picture"), "no picture"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRemoteResult r = Run(Open, c.File);
        EXPECT_FALSE(r.Ok);
        EXPECT_FALSE(r.ShowToo) << "refused before the action: nothing to show on the overlay";
        EXPECT_TRUE(r.Message.contains(c.File) && r.Message.contains(QLatin1String(c.Says)))
            << r.Message.toStdString();
        EXPECT_EQ(f.DzMode, 3);
        EXPECT_EQ(f.PictFileName, first);
        EXPECT_EQ(Strokes(2), 1u) << "the picture's drawing is kept";
    }

    // A picture that starts well and breaks off fails in the action itself: the toolbar's way
    // (whiteboard), and the error goes to the caller and is shown.
    QFile good(Picture("whole.png", 0xFF0000FF));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QString broken = File("broken.png", good.read(40));
    const TRemoteResult r = Run(Open, broken);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.ShowToo);
    EXPECT_TRUE(r.Message.contains(QLatin1String("broken.png"))) << r.Message.toStdString();
    EXPECT_EQ(f.DzMode, 2);

    // Opening the good picture again restores picture mode and clears what was drawn on the
    // picture canvas.
    const TRemoteResult ok = Run(Open, first);
    EXPECT_TRUE(ok.Ok) << ok.Message.toStdString();
    EXPECT_EQ(f.DzMode, 3);
    EXPECT_EQ(Strokes(2), 0u) << "opening starts the picture's drawing afresh, as the open action";
}

TEST_F(RemoteTest, SaveWritesByExtensionAndAnswersFailures) {
    Make();
    const QString png = FDir.filePath(QStringLiteral("out.png"));
    EXPECT_TRUE(Run(Save, png).Ok);
    EXPECT_FALSE(QImage(png).isNull());
    for (const QString& bad :
         {FDir.filePath(QStringLiteral("out.gif")), FDir.filePath(QStringLiteral("no/out.png"))}) {
        const TRemoteResult r = Run(Save, bad);
        EXPECT_FALSE(r.Ok) << bad.toStdString();
        EXPECT_TRUE(r.ShowToo);
        EXPECT_FALSE(r.Message.isEmpty());
        EXPECT_FALSE(QFile::exists(bad));
    }
    // ErrorCollect must be off again once the command has finished.
    EXPECT_FALSE(Frm->ErrorCollect) << "errors reach message boxes again after the command";
}

TEST_F(RemoteTest, WhileADialogIsOpenOnlyShowAndQuitRun) {
    TFrmMain& f = Make();
    std::vector<TRemoteResult> during;
    // The commands run while the About dialog is modal: the mode change is refused with a message
    // naming the dialog, and Show still runs.
    WithModal([&] { f.AcAboutExecute(); },
              [&](QWidget* w) {
                  during.push_back(Run(Mode, QStringLiteral("whiteboard")));
                  during.push_back(Run(Show));
                  w->close();
              });
    ASSERT_EQ(during.size(), 2u);
    EXPECT_FALSE(during[0].Ok);
    EXPECT_TRUE(during[0].Message.contains(QLatin1String("dialog"))) << during[0].Message.toStdString();
    EXPECT_TRUE(during[1].Ok);
    EXPECT_EQ(f.DzMode, 0);
}

// The window and its toolbar are both hidden first, so Show has to bring back each of them.
TEST_F(RemoteTest, ShowBringsTheToolbarBack) {
    TFrmMain& f = Make();
    f.GridLayoutMenu->hide();
    f.hide();
    const TRemoteResult r = Run(Show);
    EXPECT_TRUE(r.Ok);
    EXPECT_TRUE(r.Message.contains(QLatin1String("brought back")));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.GridLayoutMenu->isVisible());
}
