// Journals that cannot be read whole never stop the start: what can be read comes back, the file
// is set aside under a dated name, and one line says so. A journal that cannot be written is
// reported once and the histories go on.
#include "JournalFixture.h"

#include <cstdio>
#include <QDirIterator>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

QStringList SetAsideFiles(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("Journal set aside *.db")}, QDir::Files);
}

void Truncate(const QString& fn, double fraction) {
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(static_cast<qint64>(static_cast<double>(f.size()) * fraction)));
}

void Scribble(const QString& fn, qint64 at, qint64 count) {
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    f.write(QByteArray(static_cast<int>(count), '\xA5'));
}

void SetUserVersion(const QString& fn, int v) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(fn.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db, ("PRAGMA user_version=" + std::to_string(v)).c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

size_t Steps(const std::array<std::unique_ptr<TDzManager>, 3>& m) {
    size_t n = 0;
    for (const auto& h : m)
        n += h->UndoList().size() + h->RedoList().size();
    return n;
}

} // namespace

class JournalDamageTest : public JournalTest {
protected:
    // A closed journal of a session on every canvas, all of it in the file itself (closing folds
    // the log in), and the number of steps it holds.
    size_t WriteSession() {
        Open();
        for (size_t c = 0; c < 3; ++c)
            DrawSession(*Mngs[c], static_cast<float>(c));
        // Plenty of pages, so that damage in the middle leaves something on either side.
        for (int i = 0; i < 40; ++i)
            Mngs[1]->Add(MakeHead(DzPen), PointRun(static_cast<float>(i), 0, 1, 1, 300), false);
        const size_t steps = Steps(Mngs);
        Close();
        EXPECT_FALSE(QFile::exists(FPath + QStringLiteral("-wal")));
        return steps;
    }
};

TEST_F(JournalDamageTest, DamagedJournalsGiveWhatCanBeRead) {
    const struct {
        const char* name;
        std::function<void(const QString&)> damage;
        bool partly; // something comes back
        const char* says;
    } rows[] = {
        {"truncated at 90 %", [](const QString& f) { Truncate(f, 0.9); }, true, "could not be read whole"},
        {"truncated at 60 %", [](const QString& f) { Truncate(f, 0.6); }, true, "could not be read whole"},
        {"truncated at 30 %", [](const QString& f) { Truncate(f, 0.3); }, false, "could not be read whole"},
        {"truncated in the header", [](const QString& f) { Truncate(f, 0.001); }, false, "not a journal"},
        {"a page overwritten", [](const QString& f) { Scribble(f, QFile(f).size() / 2, 4096); }, true,
         "could not be read whole"},
        {"from a newer version", [](const QString& f) { SetUserVersion(f, journal::SchemaVersion + 1); },
         false, "newer version"},
        {"not a database at all",
         [](const QString& f) {
             QFile::remove(f);
             QFile g(f);
             ASSERT_TRUE(g.open(QIODevice::WriteOnly));
             g.write(QByteArray(10000, 'x'));
         },
         false, "not a journal"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FPath = Dir() + QStringLiteral("/") + QString::fromLatin1(row.name) + QStringLiteral("/Journal.db");
        QDir().mkpath(QFileInfo(FPath).path());
        const size_t written = WriteSession();
        row.damage(FPath);
        Open(true);
        const size_t back = Steps(Mngs);
        if (row.partly) {
            EXPECT_GT(back, 0u);
        }
        EXPECT_LT(back, written);
        EXPECT_NE(Started.Message.find(row.says), std::string::npos) << Started.Message;
        EXPECT_EQ(SetAsideFiles(QFileInfo(FPath).path()).size(), 1) << "the damaged file is set aside once";
        // What came back is a history that works, and the new journal keeps it and what follows.
        Mngs[1]->Undo();
        Mngs[1]->Add(MakeHead(DzMarker), PointRun(1, 2, 3, 4, 5), false);
        const THistoryRows after = RowsOf(*Mngs[1]);
        SimulateKill();
        Open();
        EXPECT_EQ(RowsOf(*Mngs[1]), after);
        EXPECT_EQ(Started.Message.find("could not be read"), std::string::npos) << "said once only";
        Close();
    }
}

TEST_F(JournalDamageTest, AnotherScreenSizeKeepsEveryStrokeAndSaysSo) {
    const size_t written = WriteSession();
    Open(true, 1280, 720);
    EXPECT_EQ(Steps(Mngs), written);
    EXPECT_NE(Started.Message.find("1920x1080"), std::string::npos) << Started.Message;
    EXPECT_TRUE(SetAsideFiles(Dir()).isEmpty());
}

TEST_F(JournalDamageTest, UnwritableFolderIsReportedAndHistoriesGoOn) {
    // A folder that is a file: nothing can be made in it, whoever runs the test.
    QFile blocker(Dir() + QStringLiteral("/notafolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FPath = blocker.fileName() + QStringLiteral("/Journal.db");
    Open();
    EXPECT_NE(Started.Message.find("cannot be written"), std::string::npos) << Started.Message;
    EXPECT_FALSE(J->Writing());
    DrawSession(*Mngs[0], 0);
    J->Flush();
    EXPECT_TRUE(Reports.empty()) << "said at the start, not again";
    EXPECT_EQ(Mngs[0]->UndoList().size(), 6u);
}

TEST_F(JournalDamageTest, FullDiskIsReportedOnceAndEverythingBeforeItIsKept) {
    Open();
    DrawSession(*Mngs[0], 0);
    J->Flush();
    const THistoryRows kept = RowsOf(*Mngs[0]);
    const QFileInfo db(FPath);
    // Files of this process may now grow only a little beyond what the journal holds.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const rlimit small{static_cast<rlim_t>(db.size() + (1 << 20)), old.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    for (int i = 0; i < 200 && J->Writing(); ++i) {
        Mngs[1]->Add(MakeHead(DzPen), PointRun(0, static_cast<float>(i), 1, 0, 2000), false);
        J->Flush();
    }
    const bool stopped = !J->Writing();
    for (int i = 0; i < 5; ++i)
        Mngs[1]->Add(MakeHead(DzPen), PointRun(0, 0, 1, 0, 2000), false);
    J->Flush();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    ASSERT_TRUE(stopped) << "the limit was never reached";
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_NE(Reports[0].find("no longer kept"), std::string::npos) << Reports[0];
    EXPECT_EQ(Mngs[1]->UndoList().size() > 5, true) << "drawing went on";
    SimulateKill();
    Open();
    EXPECT_EQ(RowsOf(*Mngs[0]), kept) << "what was written before the disk was full stays";
    EXPECT_FALSE(Mngs[1]->UndoList().empty());
}

TEST_F(JournalDamageTest, CapGivesUpErasedStrokesFirst) {
    // A 2000-point stroke is 16 kB: a 2 MB journal holds about a hundred.
    Open(false, 1920, 1080, 2 << 20);
    TDzManager& m = *Mngs[0];
    for (int i = 0; i < 80; ++i)
        m.Add(MakeHead(DzPen), PointRun(0, static_cast<float>(i), 1, 0, 2000), false);
    m.Add(DzEraseAll);
    for (int i = 0; i < 80 && J->Writing(); ++i) {
        m.Add(MakeHead(DzMarker), PointRun(0, static_cast<float>(i), 1, 0, 2000), false);
        J->Flush();
    }
    EXPECT_TRUE(J->Writing()) << "room was made from the erased strokes";
    EXPECT_TRUE(Reports.empty());
    const journal::TLoadResult r = Snapshot();
    const journal::TCanvasHistory& h = r.State.Canvases[0];
    ASSERT_EQ(h.Undo.size(), m.UndoList().size()) << "every step is still there";
    EXPECT_TRUE(h.Undo[0]->DzPoints.empty()) << "an erased stroke gave up its points";
    EXPECT_EQ(Encoded(h.Undo).back(), Encoded(m.UndoList()).back()) << "new strokes are whole";
    // With nothing left to give up, the journal says it is full, once.
    for (int i = 0; i < 200 && J->Writing(); ++i) {
        m.Add(MakeHead(DzMarker), PointRun(0, static_cast<float>(i), 1, 0, 2000), false);
        J->Flush();
    }
    EXPECT_FALSE(J->Writing());
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_NE(Reports[0].find("full"), std::string::npos) << Reports[0];
}
