// The real program killed in the middle of a session loses nothing: strokes on every canvas, some
// undone, a selection moved, and after SIGKILL and a new start every canvas saves the same picture,
// the canvas shown is the one that was, and undo and redo go on where they were.
#include "E2EUtil.h"
#include "Journal.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace {

constexpr QRgb Red = 0xFFFF0000;  // stocked pen 0, key "1"
constexpr QRgb Blue = 0xFF0000FF; // stocked pen 1, key "2"
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Crimson = 0xFFDC143C; // the frame of desktop drawing

const QString Ini =
    QStringLiteral("[StockedPen]\n"
                   "Type0=0\nColor0=FFFF0000\nWidth0=9\nDash0=0\n"
                   "Type1=0\nColor1=FF0000FF\nWidth1=9\nDash1=0\n"
                   "[Whiteboard]\nBackColor=FFFFFFFF\nLineColor=FFE0E0E0\nHInterval=0\nVInterval=0\n"
                   "[Desktop]\nToolbarPosition=1\nToolbarMargin=0\nCaptureMonitor=0\nModeKey=1\nRecRect=1\n");

QPoint Switch() {
    return TopRight::SwitchCollapsed();
}
constexpr int ItemWhiteboard = 7, ItemUndo = 8, ItemRedo = 9;
QPoint Item(int i) {
    return TopRight::ExpandedItem(i);
}

void Line(int y, int x0 = 500, int x1 = 800) {
    std::vector<QPoint> pts;
    for (int x = x0; x <= x1; x += 50)
        pts.push_back({x, y});
    XDrag(pts);
}

class JournalE2E : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_X11();
        ASSERT_TRUE(FFiles.isValid());
        Overlay = std::make_unique<TOverlayProcess>(Ini);
        ASSERT_TRUE(Overlay->WaitShown()) << "the overlay window never appeared";
    }

    QString File(const QString& name) const { return FFiles.filePath(name); }

    // The canvas shown, as the program saves it, in a PNG.
    QImage Save(const QString& name) {
        const QImage saved = SaveCanvas(File(name + QStringLiteral(".png")));
        EXPECT_FALSE(saved.isNull()) << "nothing saved";
        return saved;
    }
    // Waits until the journal on disk holds histories of these lengths (undo, redo per canvas)
    // and this mode: what a kill from now on cannot take away.
    bool JournalHolds(std::array<std::pair<size_t, size_t>, 3> lengths, int mode) {
        const std::string path =
            (Overlay->DataDir() + QStringLiteral("/") + journal::JournalFileName).toStdString();
        return WaitFor(
            [&] {
                const journal::TLoadResult r = journal::LoadJournal(path);
                FSeen = "mode " + std::to_string(r.State.Mode);
                for (const auto& h : r.State.Canvases)
                    FSeen += ", " + std::to_string(h.Undo.size()) + "/" + std::to_string(h.Redo.size());
                if (r.State.Mode != mode) return false;
                for (size_t c = 0; c < 3; ++c)
                    if (r.State.Canvases[c].Undo.size() != lengths[c].first ||
                        r.State.Canvases[c].Redo.size() != lengths[c].second)
                        return false;
                return true;
            },
            15000);
    }

    QTemporaryDir FFiles;
    std::string FSeen; // what the journal held when last looked at
    std::unique_ptr<TOverlayProcess> Overlay;
};

} // namespace

TEST_F(JournalE2E, KilledProgramLosesNothing) {
    QImage picture(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x / 4, 120, y / 3));
    ASSERT_TRUE(picture.save(File(QStringLiteral("picture.png"))));

    // Desktop: three strokes, the first selected and moved, the move undone.
    HoldKey(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForPixel({960, 1}, Crimson)) << "not drawing";
    Line(400);
    ASSERT_TRUE(WaitForPixel({650, 400}, Red));
    Xdo({"key", "2"});
    QTest::qWait(100);
    Line(500);
    Xdo({"key", "1"});
    QTest::qWait(100);
    Line(600);
    ASSERT_TRUE(WaitForPixel({650, 600}, Red));
    MenuTileClick(MenuTiles::Select);
    QTest::qWait(300);
    XDrag({{450, 360}, {600, 400}, {850, 440}});
    XDrag({{650, 400}, {650, 350}, {650, 300}});
    ASSERT_TRUE(WaitForPixel({650, 300}, Red)) << "the selection did not move";
    XClick(Switch());
    QTest::qWait(300);
    XClick(Item(ItemUndo));
    ASSERT_TRUE(WaitForPixel({650, 300}, Red, false)) << "the move was not undone";
    const QImage desktop = Save(QStringLiteral("desktop"));

    // Whiteboard: two strokes, the second undone.
    XClick(Item(ItemWhiteboard));
    ASSERT_TRUE(WaitForPixel({700, 700}, White)) << "no whiteboard";
    Xdo({"key", "1"});
    QTest::qWait(100);
    Line(400);
    Xdo({"key", "2"});
    QTest::qWait(100);
    Line(600);
    ASSERT_TRUE(WaitForPixel({650, 600}, Blue));
    XClick(Item(ItemUndo));
    ASSERT_TRUE(WaitForPixel({650, 600}, Blue, false));
    const QImage whiteboard = Save(QStringLiteral("whiteboard"));

    // Picture: two strokes, the second undone; then back to the whiteboard.
    MenuTileClick(MenuTiles::Open);
    ASSERT_TRUE(FileDialogEnter(QStringLiteral("Open"), File(QStringLiteral("picture.png"))));
    ASSERT_TRUE(WaitForPixel({700, 700}, White, false)) << "no picture";
    Line(450, 700, 1000);
    ASSERT_TRUE(WaitForPixel({850, 450}, Blue, true, 5000, 10))
        << "the first stroke on the picture is missing";
    Xdo({"key", "1"});
    QTest::qWait(100);
    Line(550, 700, 1000);
    ASSERT_TRUE(WaitForPixel({850, 550}, Red));
    XClick(Item(ItemUndo));
    ASSERT_TRUE(WaitForPixel({850, 550}, Red, false));
    const QImage pict = Save(QStringLiteral("picture-canvas"));
    XClick(Item(ItemWhiteboard));
    ASSERT_TRUE(WaitForPixel({700, 700}, White));

    ASSERT_TRUE(JournalHolds({{{4, 1}, {1, 1}, {1, 1}}}, 2)) << "the journal never caught up: " << FSeen;
    Overlay->Kill();
    const int saidBefore = static_cast<int>(Overlay->ErrorText().count(QStringLiteral("Drawings restored")));
    Overlay->Restart();
    ASSERT_TRUE(Overlay->WaitShown());

    // The whiteboard was shown, and comes back with its redo list.
    ASSERT_TRUE(WaitForPixel({650, 400}, Red)) << "whiteboard stroke missing";
    EXPECT_TRUE(WaitFor([&] {
        return Overlay->ErrorText().count(QStringLiteral("Drawings restored")) == saidBefore + 1;
    })) << "the restore was not reported";
    XClick(Switch());
    QTest::qWait(300);
    EXPECT_EQ(Save(QStringLiteral("whiteboard-after")), whiteboard);
    XClick(Item(ItemRedo));
    EXPECT_TRUE(WaitForPixel({650, 600}, Blue)) << "redo brings the undone stroke back";
    XClick(Item(ItemUndo));
    EXPECT_TRUE(WaitForPixel({650, 600}, Blue, false));
    XClick(Item(ItemUndo));
    EXPECT_TRUE(WaitForPixel({650, 400}, Red, false)) << "undo steps back as before";
    XClick(Item(ItemRedo));
    EXPECT_TRUE(WaitForPixel({650, 400}, Red));

    MenuTileClick(MenuTiles::Picture);
    ASSERT_TRUE(WaitForPixel({700, 700}, White, false)) << "no picture canvas";
    EXPECT_EQ(Save(QStringLiteral("picture-after")), pict);

    HoldKey(QStringLiteral("Escape")); // picture -> desktop pass-through, with its strokes
    ASSERT_TRUE(WaitForPixel({650, 500}, Blue));
    HoldKey(QStringLiteral("Escape")); // -> desktop drawing
    ASSERT_TRUE(WaitForPixel({960, 1}, Crimson));
    EXPECT_EQ(Save(QStringLiteral("desktop-after")), desktop);
    XClick(Item(ItemRedo));
    EXPECT_TRUE(WaitForPixel({650, 300}, Red)) << "the move comes back with redo";
    EXPECT_EQ(Overlay->ErrorText().count(QStringLiteral("Drawings restored")), saidBefore + 1) << "said once";
}
