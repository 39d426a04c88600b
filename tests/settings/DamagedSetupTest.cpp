// "Setup.ini" as other editors, crashes and accidents leave it: the load finishes in bounded time
// and memory, every key that can be read is read, and a save writes back the lines it could not
// read byte for byte (or, when the file could not be read whole, refuses and leaves it as it is).
#include "DzError.h"
#include "SetupFixture.h"

#include <functional>
#include <QElapsedTimer>
#include <QStringEncoder>
#include <sys/resource.h>

namespace {

QByteArray Utf16(QStringEncoder::Encoding encoding, const QString& text) {
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder(text);
}

const QString Utf16Text = QStringLiteral("; Gr\u00F6\u00DFe\r\n[Pen]\r\nWidth0=7\r\n");

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A settings file with 50 MB of comment lines after it, written a block at a time.
void MakeHugeFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Pen]\nWidth0=7\n");
    const QByteArray block = QByteArray("; padding\n").repeated(100'000);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(file.write(block), block.size());
}

struct TDamagedCase {
    const char* Name;
    std::function<void(const QString& path)> Make;
    std::function<void(TSetupValues&)> Want; // applied to the factory values
    QByteArray Kept;                         // what a save keeps byte for byte; empty: save refused
};

TEST_F(SetupTest, DamagedFilesLoseNothingReadable) {
    auto bytes = [](QByteArray b) { return [b](const QString&) { WriteSetupFile(b); }; };
    auto width7 = [](TSetupValues& v) { v.PenWidths[0] = 7; };
    const QByteArray latin1Comment("; Gr\xF6\xDF"
                                   "e\n");
    const QByteArray longLine = "; " + QByteArray(600'000, '\xA7') + "\n";
    const TDamagedCase cases[] = {
        {"Latin1Comment", bytes(latin1Comment + "[Pen]\nWidth0=7\n"), width7, latin1Comment},
        {"NulInCommentAndValue",
         bytes(QByteArray("; a\0b\n[Pen]\nWidth0=7\nWidth1=4\0\n[Desktop]\nModeKey=3\n", 51)),
         [](auto& v) { v.PenWidths[0] = 7, v.ModeKey = 3; }, QByteArray("; a\0b\n", 6)},
        {"Utf8BomAndLatin1Value", bytes("\xEF\xBB\xBF[Pen]\nWidth0=7\nWidth1=\xE9\n; \xE9t\xE9\n"), width7,
         "; \xE9t\xE9\n"},
        {"Utf16LeWithBom", bytes(Utf16(QStringEncoder::Utf16LE, Utf16Text)), width7,
         Utf16(QStringEncoder::Utf16LE, QStringLiteral("; Gr\u00F6\u00DFe\r\n"))},
        {"Utf16BeWithBom", bytes(Utf16(QStringEncoder::Utf16BE, Utf16Text)), width7,
         Utf16(QStringEncoder::Utf16BE, QStringLiteral("; Gr\u00F6\u00DFe\r\n"))},
        {"OverLongLine", bytes("[Pen]\n" + longLine + "Width0=7\n"), width7, longLine},
        {"FiftyMegabytes", MakeHugeFile, width7, {}},
        {"DirectoryInItsPlace",
         [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); },
         [](auto&) {},
         {}},
        {"SymlinkToDevZero",
         [](const QString& path) { ASSERT_TRUE(QFile::link("/dev/zero", path)); },
         [](auto&) {},
         {}},
    };
    for (const TDamagedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(QDir().mkpath(UserDataDir()));
        const QString path = SetupFilePath();
        c.Make(path);
        const QFileInfo before(path);
        SetupValues = DefaultSetupValues;
        TSetupValues want = DefaultSetupValues;
        c.Want(want);

        const long rssBefore = PeakRssKb();
        QElapsedTimer timer;
        timer.start();
        LoadSetup();
        EXPECT_LT(timer.elapsed(), 3000) << "ms to load";
        EXPECT_LT(PeakRssKb() - rssBefore, 64 * 1024) << "KB more memory at the peak";
        EXPECT_EQ(SetupValues, want);

        SetupValues.ModeKey = 5;
        if (c.Kept.isEmpty()) {
            try {
                SaveSetup();
                ADD_FAILURE() << "a file that could not be read whole was replaced";
            } catch (const EDzError& e) {
                EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos) << e.what();
            }
            const QFileInfo after(path);
            EXPECT_EQ(after.isSymLink(), before.isSymLink());
            EXPECT_EQ(after.isDir(), before.isDir());
            EXPECT_EQ(after.size(), before.size());
        } else {
            SaveSetup();
            const QByteArray saved = ReadSetupFile();
            EXPECT_TRUE(saved.contains(c.Kept));
            // What was saved reads back: the key written and the key that was read.
            SetupValues = DefaultSetupValues;
            LoadSetup();
            want.ModeKey = 5;
            EXPECT_EQ(SetupValues, want);
        }
        QFileInfo(path).isDir() ? (void)QDir(path).removeRecursively() : (void)QFile::remove(path);
    }
}

} // namespace
