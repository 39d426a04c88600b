// The histories written by the journal come back exactly: after a kill always, after a normal exit
// only when drawings are kept between runs; and what is done after a restore is journaled too.
#include "JournalFixture.h"

namespace {

std::array<THistoryRows, 3> SessionOnEveryCanvas(std::array<std::unique_ptr<TDzManager>, 3>& mngs) {
    std::array<THistoryRows, 3> rows;
    for (size_t c = 0; c < mngs.size(); ++c) {
        DrawSession(*mngs[c], static_cast<float>(c) * 7);
        rows[c] = RowsOf(*mngs[c]);
    }
    return rows;
}

} // namespace

TEST_F(JournalTest, KilledSessionComesBackWithUndoAndRedoLists) {
    Open().ModeSet(2, 1);
    const auto before = SessionOnEveryCanvas(Mngs);
    ASSERT_FALSE(before[0].Redo.empty());
    SimulateKill();
    Open();
    ASSERT_TRUE(Started.Restored);
    for (size_t c = 0; c < 3; ++c)
        EXPECT_EQ(RowsOf(*Mngs[c]), before[c]) << "canvas " << c;
    EXPECT_EQ(Started.State.Mode, 2);
    EXPECT_EQ(Started.State.PreMode, 1);
    EXPECT_NE(Started.Message.find("not closed"), std::string::npos) << Started.Message;

    // The restored history goes on as before, and that is journaled as well.
    Mngs[1]->Undo();
    Mngs[1]->Undo();
    Mngs[1]->Add(MakeHead(DzBrushPen, 0xFF123456, 9), PointRun(3, 4, 1, 2, 100), false);
    Mngs[2]->Redo();
    const THistoryRows whiteboard = RowsOf(*Mngs[1]), picture = RowsOf(*Mngs[2]);
    SimulateKill();
    Open();
    EXPECT_EQ(RowsOf(*Mngs[1]), whiteboard);
    EXPECT_EQ(RowsOf(*Mngs[2]), picture);
    EXPECT_EQ(RowsOf(*Mngs[0]), before[0]);
}

TEST_F(JournalTest, RestoredHistoryDrawsAndUndoesAsTheOriginal) {
    Open();
    DrawSession(*Mngs[0], 0);
    TDzManager original;
    DrawSession(original, 0);
    SimulateKill();
    Open();
    for (int step = 0; step < 4; ++step) {
        QImage a = Canvas(400, 300), b = Canvas(400, 300);
        TDzCommandList selA, selB;
        Mngs[0]->Execute(a, selA);
        original.Execute(b, selB);
        ASSERT_EQ(a, b) << "after " << step << " undos";
        EXPECT_EQ(Encoded(selA), Encoded(selB));
        Mngs[0]->Undo();
        original.Undo();
    }
}

TEST_F(JournalTest, AfterANormalExitOnlyKeptDrawingsComeBack) {
    const struct {
        const char* name;
        bool keep;
    } rows[] = {{"not kept", false}, {"kept between runs", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Open(true);
        const auto before = SessionOnEveryCanvas(Mngs);
        J->ModeSet(1, 0);
        Close();
        Open(row.keep);
        EXPECT_EQ(Started.Restored, row.keep);
        EXPECT_EQ(Started.Message, "") << "a normal exit needs no word";
        for (size_t c = 0; c < 3; ++c)
            EXPECT_EQ(RowsOf(*Mngs[c]), row.keep ? before[c] : THistoryRows{}) << "canvas " << c;
        EXPECT_EQ(Started.State.Mode, row.keep ? 1 : 0);
        // Not kept means gone: a kill now brings back nothing of the earlier run.
        SimulateKill();
        Open();
        for (size_t c = 0; c < 3; ++c)
            EXPECT_EQ(RowsOf(*Mngs[c]), row.keep ? before[c] : THistoryRows{}) << "canvas " << c;
        Close();
        QFile::remove(FPath);
    }
}

TEST_F(JournalTest, PictureAndANewPictureHistory) {
    Open();
    DrawSession(*Mngs[2], 1);
    // Opening a picture: a new, empty history for it, and the picture's bytes.
    Mngs[2] = std::make_unique<TDzManager>();
    J->Watch(2, *Mngs[2]);
    J->PictureSet("/photos/a b.png", std::string("\x89PNG\0bytes", 10));
    Mngs[2]->Add(MakeHead(DzPen), PointRun(1, 1, 1, 1, 5), false);
    const THistoryRows picture = RowsOf(*Mngs[2]);
    SimulateKill();
    Open();
    EXPECT_EQ(RowsOf(*Mngs[2]), picture);
    EXPECT_EQ(Started.State.PictFileName, "/photos/a b.png");
    EXPECT_EQ(Started.State.PictBytes, std::string("\x89PNG\0bytes", 10));
}

TEST_F(JournalTest, RowsRoundTripAndStrangeRowsAreRefused) {
    TDzCommand c;
    c.DzHead = MakeHead(DzSArMarker, 0x80FF00FF, 12.5f, TStrokeCap::Flat, TStrokeDash::DashDot);
    c.DzHead.DzID = 7;
    c.DzHead.Trans = ArRotateAt(3, 4, 0.5f);
    c.DzHead.DzRect = {1, 2, 3, 4};
    c.DzHead.Display = true;
    c.DzPoints = PointRun(-5, 1e6f, 0.25f, -3, 2000);
    const std::string row = journal::EncodeCommand(c);
    EXPECT_EQ(row.size(), journal::CommandHeadSize + 2000 * 8) << "one row, points packed";
    const auto back = journal::DecodeCommand(row);
    ASSERT_TRUE(back);
    EXPECT_EQ(journal::EncodeCommand(*back), row);

    // Identifiers live in the bits of X and may read as any float, NaN included.
    TDzCommand sel;
    sel.DzHead.DzType = DzSelect;
    sel.DzPoints = IdList({0, 5, 0x7FC00001});
    const auto selBack = journal::DecodeCommand(journal::EncodeCommand(sel));
    ASSERT_TRUE(selBack);
    EXPECT_EQ(IdsOf(selBack->DzPoints), (std::vector<int>{0, 5, 0x7FC00001}));

    auto patched = [&row](size_t at, std::string bytes) {
        std::string r = row;
        r.replace(at, bytes.size(), bytes);
        return r;
    };
    const std::string nan("\x00\x00\xC0\x7F", 4);
    const struct {
        const char* name;
        std::string bytes;
    } bad[] = {
        {"empty", ""},
        {"head only in part", row.substr(0, 20)},
        {"a point short", row.substr(0, row.size() - 8)},
        {"a byte too many", row + "x"},
        {"unknown kind", patched(0, "\x41")},
        {"width not a number", patched(9, nan)},
        {"negative id", patched(1, std::string("\x00\x00\x00\x80", 4))},
        {"unknown dash", patched(13, "\x06")},
        {"unknown cap", patched(14, "\x02")},
        {"transform not a number", patched(31, nan)},
        {"display neither yes nor no", patched(67, "\x02")},
        {"point not a number", patched(journal::CommandHeadSize + 4, nan)},
        {"count larger than the points", patched(69, std::string("\xFF\xFF\xFF\xFF", 4))},
    };
    for (const auto& b : bad)
        EXPECT_FALSE(journal::DecodeCommand(b.bytes)) << b.name;
}
