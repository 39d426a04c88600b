// Backgrounds, opening pictures and saving the canvas.
#include "SurfaceFixture.h"

#include "DzError.h"

#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

// Row and column indexes of the grid lines of a board: the pixels of the line colour along a
// column (for rows) or a row (for columns).
std::vector<int> LineRows(const QImage& board, int x, std::uint32_t line) {
    // Only exact matches of the line colour count, so a blended or antialiased pixel next to a
    // line is not reported as a line.
    std::vector<int> rows;
    for (int y = 0; y < board.height(); ++y)
        if (PixelAt(board, x, y) == line) rows.push_back(y);
    return rows;
}

std::vector<int> LineColumns(const QImage& board, int y, std::uint32_t line) {
    std::vector<int> cols;
    for (int x = 0; x < board.width(); ++x)
        if (PixelAt(board, x, y) == line) cols.push_back(x);
    return cols;
}

// Gives step, 2*step and so on while strictly below the bound, never 0; Multiples(40, 120) gives
// {40, 80}. Step must be positive or the loop never ends.
std::vector<int> Multiples(int step, int below) {
    std::vector<int> v;
    for (int i = step; i < below; i += step)
        v.push_back(i);
    return v;
}

} // namespace

TEST_F(SurfaceTest, WhiteboardGridLinesLieOnMultiplesOfTheIntervals) {
    SetupValues.WbBackColor = 0xFFFFFFF0;
    SetupValues.WbLineColor = 0xFF8080FF;
    SetupValues.WbHInterval = 40;
    SetupValues.WbVInterval = 40;
    // Make uses the default whiteboard mode, so the board is built from the SetupValues just set.
    Make(1000, 600);
    const QImage& board = Surface->SrcBitmap;
    ASSERT_EQ(board.size(), QSize(1000, 600));
    // Rows 40, 80, ..., 560 and columns 40, ..., 960; the 15th row line (600) and the 25th column
    // line (1000) lie on the bottom and right edges, just outside the last pixels.
    EXPECT_EQ(LineRows(board, 13, 0xFF8080FF), Multiples(40, 600));
    EXPECT_EQ(LineColumns(board, 13, 0xFF8080FF), Multiples(40, 1000));
    // The top row shows the background colour, so the grid starts one interval in and not at the
    // edge.
    EXPECT_EQ(PixelAt(board, 13, 0), 0xFFFFFFF0u) << "no line at 0";

    SetupValues.WbHInterval = 0;
    SetupValues.WbVInterval = 0;
    // Reopening the same surface rebuilds the board from the changed setup, and zero intervals
    // give no grid lines at all.
    Surface->Open(pmWbrd, {});
    EXPECT_TRUE(LineRows(Surface->SrcBitmap, 13, 0xFF8080FF).empty());
    EXPECT_TRUE(LineColumns(Surface->SrcBitmap, 13, 0xFF8080FF).empty());
}

TEST_F(SurfaceTest, PictureExtensionsAreCheckedWithoutRegardToCase) {
    struct Row {
        const char* name;
        bool accepted;
    };
    // Only the part after the last dot of the file name counts: "dir.png/file" and
    // "archive.png.zip" are refused, while "d.Bmp" and "photo.JPG" are accepted.
    const Row rows[] = {
        {"a.png", true},         {"a.PNG", true},         {"photo.JPG", true},        {"b.jpeg", true},
        {"c.gif", true},         {"d.Bmp", true},         {"e.tiff", false},          {"f.tif", false},
        {"no-extension", false}, {"dir.png/file", false}, {"archive.png.zip", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TDZImage::PictFileCheck(row.name), row.accepted) << row.name;
}

TEST_F(SurfaceTest, MissingOrUnsupportedPictureOpensTheWhiteboard) {
    QTemporaryDir dir;
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString tif = dir.filePath("picture.tif");
    ASSERT_TRUE(picture.save(tif, "BMP")); // a readable picture, but not by its name
    // One name has a refused extension over readable content, the other an accepted extension with
    // no file; each is expected to fall back to a white whiteboard of the view size.
    for (const QString& fn : {tif, dir.filePath("missing.png")}) {
        SCOPED_TRACE(fn.toStdString());
        Make(300, 200, pmPict, fn);
        EXPECT_EQ(Surface->DzMode(), pmWbrd);
        EXPECT_EQ(Surface->CanvasSize(), QSize(300, 200));
        EXPECT_EQ(PixelAt(Surface->SrcBitmap, 10, 10), 0xFFFFFFFFu);
    }
}

TEST_F(SurfaceTest, UnreadablePictureIsRefusedAndTheCanvasStaysAsItWas) {
    QTemporaryDir dir;
    // A picture name that holds no picture, and a bitmap header promising 10000 x 10000 pixels.
    const QString notAnImage = dir.filePath("notes.png");
    QFile text(notAnImage);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("these are not the pixels you are looking for\n");
    text.close();
    const QString huge = dir.filePath("huge.bmp");
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(huge, "BMP"));
    QFile bmp(huge);
    ASSERT_TRUE(bmp.open(QIODevice::ReadWrite));
    QByteArray bytes = bmp.readAll();
    const qint32 side = 10000;
    // Offsets 18 and 22 of a BMP file hold the width and height of the bitmap header, so the file
    // now promises 10000 x 10000 pixels but still holds only the data of 4 x 4.
    std::memcpy(bytes.data() + 18, &side, 4); // width
    std::memcpy(bytes.data() + 22, &side, 4); // height
    bmp.seek(0);
    bmp.write(bytes);
    bmp.close();

    struct Row {
        QString fn;
        const char* why;
    };
    // The empty reason always matches, since find of an empty string returns 0, so for the text
    // file only the file name in the message is checked.
    const Row rows[] = {{notAnImage, ""}, {huge, "64 megapixels"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fn.toStdString());
        Make(300, 200);
        // A stroke drawn before the failed open lets the test tell whether the canvas and its
        // history survived.
        Drag(Line({10, 10}, {100, 10}, 9));
        const QImage shown = Surface->Bitmap();
        try {
            Surface->Open(pmPict, row.fn);
            ADD_FAILURE() << "no error";
        } catch (const EDzError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(QFileInfo(row.fn).fileName().toStdString()), std::string::npos) << message;
            EXPECT_NE(message.find(row.why), std::string::npos) << message;
        }
        EXPECT_EQ(Surface->DzMode(), pmWbrd);
        EXPECT_EQ(Surface->CanvasSize(), QSize(300, 200));
        EXPECT_EQ(Surface->Bitmap(), shown);
        // Still drawable.
        Drag(Line({10, 50}, {100, 50}, 9));
        // Both strokes in the undo list show that the failed open kept the history; the two undos
        // leave it empty again.
        EXPECT_EQ(History->UndoList().size(), 2u);
        History->Undo();
        History->Undo();
    }
}

TEST_F(SurfaceTest, SavedCanvasHasCanvasResolutionAtAnyZoom) {
    QTemporaryDir dir;
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(0xFF336699);
    const QString source = dir.filePath("source.png");
    ASSERT_TRUE(picture.save(source));
    const char* formats[] = {"png", "jpg", "JPEG", "bmp"};
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        Make(400, 300, pmPict, source);
        Surface->DzHeadSet(DzPen, 0xFFFFFF00, 10, TStrokeDash::Solid);
        // Drawn at the fit zoom (0.625), saved after zooming in twice.
        const QPointF a = Surface->BitmapToView({100, 100}), b = Surface->BitmapToView({500, 100});
        Drag(Line(a.toPoint(), b.toPoint(), 20));
        // Zooming in before saving checks that the file keeps the canvas size of 640 x 360 and not
        // the size of the view.
        Surface->ViewZoom0();
        Surface->ViewZoom0();
        const QString fn = dir.filePath(QString("canvas.") + format);
        Surface->CaptureFile(fn);
        QImage saved(fn);
        ASSERT_FALSE(saved.isNull());
        EXPECT_EQ(saved.size(), QSize(640, 360));
        const QColor stroke = saved.pixelColor(300, 100), board = saved.pixelColor(300, 200);
        // The tolerance of 8 leaves room for lossy JPEG; the yellow stroke has full red and no
        // blue, the board 0x33 red and 0x99 blue.
        EXPECT_NEAR(stroke.red(), 255, 8);
        EXPECT_NEAR(stroke.blue(), 0, 8);
        EXPECT_NEAR(board.red(), 0x33, 8);
        EXPECT_NEAR(board.blue(), 0x99, 8);
    }
}

TEST_F(SurfaceTest, SaveFailuresNameTheFileAndChangeNothing) {
    QTemporaryDir dir;
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // Root writes anywhere; a folder of a read-only file system stands in for it then.
    const QString noPermission = ::access(locked.toLocal8Bit().constData(), W_OK) == 0
                                     ? "/proc/halvine-canvas.png"
                                     : locked + "/canvas.png";
    QFile plain(dir.filePath("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    struct Row {
        const char* name;
        QString fn;
    };
    const Row rows[] = {
        {"folder without write permission", noPermission},
        {"folder that is a file", dir.filePath("plain.txt/canvas.png")},
        {"folder that does not exist", dir.filePath("nowhere/canvas.png")},
        {"extension without a writer", dir.filePath("canvas.gif")},
        {"no extension", dir.filePath("canvas")},
    };
    Make(300, 200);
    Drag(Line({10, 10}, {100, 10}, 9));
    const QImage shown = Surface->Bitmap();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            Surface->CaptureFile(row.fn);
            ADD_FAILURE() << "no error";
        } catch (const EDzError& e) {
            // The message must name the path in native separators.
            EXPECT_NE(std::string(e.what()).find(QDir::toNativeSeparators(row.fn).toStdString()),
                      std::string::npos)
                << e.what();
        }
        // A failed save may leave no file, partial or empty, behind.
        EXPECT_FALSE(QFile::exists(row.fn));
    }
    // No failed save may change what the view shows.
    EXPECT_EQ(Surface->Bitmap(), shown);
    // Write permission is given back so that QTemporaryDir can remove the folder when it goes out
    // of scope.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(SurfaceTest, HistoryChangesRenderAndReattachingTheSameHistoryDoesNot) {
    Make(300, 200);
    Drag(Line({10, 10}, {100, 10}, 9));
    // Every history change through the surface is expected to repaint the view at once: the stroke
    // appears, goes with Undo, returns with Redo and goes again with EraseAll.
    EXPECT_EQ(Shown(50, 10), 0xFFFF0000u);
    Surface->Undo();
    EXPECT_EQ(Shown(50, 10), 0xFFFFFFFFu);
    EXPECT_TRUE(Surface->CanRedo());
    Surface->Redo();
    EXPECT_EQ(Shown(50, 10), 0xFFFF0000u);
    Surface->EraseAll();
    EXPECT_EQ(Shown(50, 10), 0xFFFFFFFFu);
    EXPECT_EQ(Last().DzHead.DzType, DzEraseAll);

    // Setting the history it already holds, or none, leaves the view alone.
    Surface->Undo();
    // Redo is called on the history directly, so the surface's own undo and redo are bypassed; the
    // checks that follow expect the stroke still shown after reattaching the same history and
    // after passing null.
    History->Redo(); // behind the surface's back
    Surface->SetDzManager(History.get());
    EXPECT_EQ(Shown(50, 10), 0xFFFF0000u);
    Surface->SetDzManager(nullptr);
    EXPECT_EQ(Shown(50, 10), 0xFFFF0000u);
}

TEST_F(SurfaceTest, DzHeadSetChoosesTheCapByKind) {
    Make(100, 100);
    // Per the table, marker kinds get a flat cap, while the pen and DzSArMarker get a round one;
    // the dot dash passed makes no difference to the cap.
    const std::pair<TDzType, TStrokeCap> rows[] = {
        {DzRectMarker, TStrokeCap::Flat}, {DzMarker, TStrokeCap::Flat}, {DzRbMarker, TStrokeCap::Flat},
        {DzSArMarker, TStrokeCap::Round}, {DzPen, TStrokeCap::Round},   {DzLineMarker, TStrokeCap::Flat},
    };
    for (const auto& [kind, cap] : rows) {
        Surface->DzHeadSet(kind, 0xFF000000, 2, TStrokeDash::Dot);
        EXPECT_EQ(Surface->DzHead.DzCap, cap) << int(kind);
    }
}
