/*
 * Table-driven tests of TIniFile. Each case builds a file from text or bytes with FromText or
 * FromBytes, applies WriteString calls, and compares Text() or Bytes() with the expected result.
 * The tests cover in-place edits, reading values across encodings and damaged bytes, byte-for-byte
 * round trips of lines that are not valid text, rejected section and key names, and how load and
 * save report errors.
 */
#include "IniFile.h"
#include "DzError.h"

#include <gtest/gtest.h>
#include <optional>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One WriteString call of an edit case, in the order it is applied.
struct TWrite {
    const char* Section;
    const char* Key;
    const char* Value;
};

// Before and After are whole file texts, and Writes are applied in order between them.
struct TEditCase {
    const char* Name;
    const char* Before;
    std::vector<TWrite> Writes;
    const char* After;
};

// Writes only touch their own line or add lines at a defined place. For example, in
// "AppendsAfterLastKeyBeforeBlankLinesAndComments", C=3 lands right after A=1, ahead of the blank
// line and the comment that belong to [Desktop].
TEST(IniFile, EditsChangeOnlyWhatIsWritten) {
    const TEditCase cases[] = {
        {"ReplacesInPlaceKeepingSpellingAndSpacing",
         "; my pens\n[Pen]\nColor0 = 00000000\nWidth0=3\n",
         {{"pen", "COLOR0", "FF121212"}},
         "; my pens\n[Pen]\nColor0 = FF121212\nWidth0=3\n"},
        {"ReplacesAnEmptyValue", "[Pen]\nWidth0=\n", {{"Pen", "Width0", "5"}}, "[Pen]\nWidth0=5\n"},
        {"AppendsAfterLastKeyBeforeBlankLinesAndComments",
         "[Pen]\nA=1\n\n; the desktop\n[Desktop]\nB=2\n",
         {{"Pen", "C", "3"}, {"Desktop", "D", "4"}},
         "[Pen]\nA=1\nC=3\n\n; the desktop\n[Desktop]\nB=2\nD=4\n"},
        {"AppendsRightAfterHeaderOfSectionWithoutKeys",
         "[Pen]\n; none yet\n\n[X]\n",
         {{"Pen", "A", "1"}},
         "[Pen]\nA=1\n; none yet\n\n[X]\n"},
        {"AppendsNewSectionAtEndAfterBlankLine",
         "[Pen]\nA=1",
         {{"Eraser", "Thickness", "20"}, {"Eraser", "Size", "2"}},
         "[Pen]\nA=1\n\n[Eraser]\nThickness=20\nSize=2\n"},
        {"EmptyFile", "", {{"Pen", "A", "1"}, {"Desktop", "B", "2"}}, "[Pen]\nA=1\n\n[Desktop]\nB=2\n"},
        {"KeepsUnknownLinesAndSections",
         "junk without equals\n[Other]\nx = y\n[Pen]\nA=1\n",
         {{"Pen", "A", "2"}},
         "junk without equals\n[Other]\nx = y\n[Pen]\nA=2\n"},
        {"KeyOutsideItsSectionIsNotReplaced",
         "A=0\n[Other]\nA=0\n",
         {{"Pen", "A", "1"}},
         "A=0\n[Other]\nA=0\n\n[Pen]\nA=1\n"},
        {"KeepsCrLf", "[Pen]\r\nA=1\r\n", {{"Pen", "B", "2"}}, "[Pen]\r\nA=1\r\nB=2\r\n"},
        {"LineBreakInValueBecomesSpace", "", {{"Pen", "A", "x\r\ny\nz"}}, "[Pen]\nA=x y z\n"},
    };
    for (const TEditCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // FromText skips byte decoding, so these cases test editing alone.
        TIniFile ini = TIniFile::FromText(QString::fromUtf8(c.Before));
        for (const TWrite& w : c.Writes)
            ini.WriteString(QString::fromUtf8(w.Section), QString::fromUtf8(w.Key),
                            QString::fromUtf8(w.Value));
        // Compared as std::string so a failure prints both texts readably.
        EXPECT_EQ(ini.Text().toStdString(), c.After);
    }
}

// File is a QByteArray so cases can carry NUL bytes and explicit lengths.
struct TReadCase {
    const char* Name;
    QByteArray File;
    const char* Section;
    const char* Key;
    std::optional<const char*> Expected; // nullopt: the key is absent
};

// Case-insensitive names, trimming, first-wins duplicates, and section scoping. Damage on one line
// (bad UTF-8, a NUL, a truncated sequence, a lone UTF-16 surrogate) must not hide keys on other
// lines. Values are UTF-8 in the table; "Latin1ValueReadAsLatin1" expects F6 DF decoded as ö and
// ß.
TEST(IniFile, ReadsValues) {
    const TReadCase cases[] = {
        {"NamesIgnoreCase", "[PEN]\ncolor0=FF\n", "Pen", "Color0", "FF"},
        {"ValueIsTrimmed", "[Pen]\n  A  =  two words  \n", "Pen", "A", "two words"},
        {"EqualsSignInValue", "[Pen]\nA=b=c\n", "Pen", "A", "b=c"},
        {"Utf8Value", "[Pen]\nA=gr\xC3\xBC\xC3\x9F\n", "Pen", "A", "gr\xC3\xBC\xC3\x9F"},
        {"ByteOrderMark", "\xEF\xBB\xBF[Pen]\nA=1\n", "Pen", "A", "1"},
        {"CrLf", "[Pen]\r\nA=1\r\n", "Pen", "A", "1"},
        {"SecondBlockOfSameSection", "[Pen]\nA=1\n[X]\n[Pen]\nB=2\n", "Pen", "B", "2"},
        {"FirstOfDuplicateKeys", "[Pen]\nA=1\nA=2\n", "Pen", "A", "1"},
        {"KeyOfOtherSection", "[Other]\nA=1\n", "Pen", "A", std::nullopt},
        {"KeyBeforeAnySection", "A=1\n[Pen]\n", "Pen", "A", std::nullopt},
        {"CommentedOut", "[Pen]\n;A=1\n#A=2\n", "Pen", "A", std::nullopt},
        // Damage on one line costs that line at most.
        {"NotUtf8ElsewhereInFile", "[Pen]\nA=1\n\xFF\xFE\n", "Pen", "A", "1"},
        {"NulByteElsewhereInFile", QByteArray("[Pen]\nA=1\n\0\n", 11), "Pen", "A", "1"},
        {"Latin1ValueReadAsLatin1",
         "[Pen]\nA=Gr\xF6\xDF"
         "e\n",
         "Pen", "A",
         "Gr\xC3\xB6\xC3\x9F"
         "e"},
        {"KeyOnLineWithStrayByte", "[Pen]\nA=1 ; \xFF\n", "Pen", "A", "1 ; \xC3\xBF"},
        {"HeaderWithStrayByteStillEndsSection", "[Pen]\n[X\xFF]\nA=1\n", "Pen", "A", std::nullopt},
        {"TruncatedSequenceAtEnd", "[Pen]\nA=1\n; \xE2\x82", "Pen", "A", "1"},
        {"Utf16LeWithBom", QByteArray("\xFF\xFE[\0P\0e\0n\0]\0\r\0\n\0A\0=\0\xFC\0\r\0\n\0", 26), "Pen", "A",
         "\xC3\xBC"},
        {"Utf16BeWithBom",
         QByteArray("\xFE\xFF\0[\0P\0e\0n\0]\0\n\0A\0=\0"
                    "7",
                    20),
         "Pen", "A", "7"},
        {"Utf16LoneSurrogateLine",
         QByteArray("\xFF\xFE[\0P\0e\0n\0]\0\n\0\x00\xD8\n\0A\0=\0"
                    "7\0",
                    24),
         "Pen", "A", "7"},
    };
    for (const TReadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Several literals use an explicit length because QByteArray stops a plain char pointer at
        // the first NUL. For example, "[Pen]\r\nA=ü\r\n" in UTF-16 is 12 characters times 2 bytes
        // plus a 2-byte BOM, which gives 26.
        const TIniFile ini = TIniFile::FromBytes(c.File);
        const QString section = QString::fromUtf8(c.Section), key = QString::fromUtf8(c.Key);
        EXPECT_EQ(ini.ValueExists(section, key), c.Expected.has_value());
        // The default "<absent>" stands for a missing key, so one comparison covers both present
        // and absent cases.
        const QString value = ini.ReadString(section, key, QStringLiteral("<absent>"));
        EXPECT_EQ(value.toStdString(), c.Expected.value_or("<absent>"));
    }
}

// A UTF-8 BOM read in must be written out again ahead of the edited text.
TEST(IniFile, KeepsByteOrderMarkWhenWriting) {
    TIniFile ini = TIniFile::FromBytes("\xEF\xBB\xBF[Pen]\nA=1\n");
    ini.WriteString(QStringLiteral("Pen"), QStringLiteral("A"), QStringLiteral("2"));
    EXPECT_EQ(ini.Bytes(), QByteArray("\xEF\xBB\xBF[Pen]\nA=2\n"));
}

// Whatever the bytes, a file saved without changes is the same file, and a write changes its own
// line only: lines that are not text in the file's encoding go back byte for byte.
TEST(IniFile, DamagedFilesKeepTheirBytes) {
    // Each entry must come back from FromBytes(...).Bytes() identical, covering mixed and lone
    // line ends, invalid or overlong UTF-8, odd UTF-16 tails, and a 300000-byte line.
    const std::pair<const char*, QByteArray> unchanged[] = {
        {"Latin1Comment", "; Gr\xF6\xDF"
                          "e\n[Pen]\nA=1\n"},
        {"NulInComment", QByteArray("; a\0b\n[Pen]\nA=1\n", 16)},
        {"MixedLineEnds", "[Pen]\r\nA=1\nB=2\r\n\r\nC=3"},
        {"LoneCrAtEnd", "[Pen]\nA=1\r"},
        {"CrInsideLine", "[Pen]\nA=1\rB=2\n"},
        {"Utf8BomAndBadByte", "\xEF\xBB\xBF[Pen]\n\xC0\xAF\n"},
        {"OverlongEncoding", "[Pen]\nA=\xC0\x80\n"},
        {"EncodedSurrogate", "[Pen]\nA=\xED\xA0\x80\n"},
        {"BomInsideLine", "[Pen]\n\xEF\xBB\xBF"
                          "A=1\n"},
        {"Utf16LeOddLastByte", QByteArray("\xFF\xFE[\0P\0e\0n\0]\0\n\0A", 15)},
        {"Utf16BeLoneSurrogate", QByteArray("\xFE\xFF\0[\0P\0]\0\n\xDC\x00\0\n", 14)},
        {"OnlyBom", "\xFF\xFE"},
        {"OverLongLine", "[Pen]\n; " + QByteArray(300'000, '\xA7') + "\nA=1\n"},
    };
    for (const auto& [name, bytes] : unchanged) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TIniFile::FromBytes(bytes).Bytes(), bytes);
    }

    struct TEdit {
        const char* Name;
        QByteArray Before, After;
    };
    // Each edit sets A=2 and adds B=3 under [Pen]; undecodable lines around them must keep their
    // bytes. In "NewLinesTakeTheFirstLinesEnd", B=3 ends in \r\n because the file's first line
    // does, even though the [Pen] lines end in \n. In "Utf16LeStaysUtf16", the new lines are
    // written in UTF-16LE.
    const TEdit edits[] = {
        {"Latin1LinesAroundTheKey", "; \xC4\n[Pen]\nA=0\n\xE9=\xE9\n",
         "; \xC4\n[Pen]\nA=2\n\xE9=\xE9\nB=3\n"},
        {"BadValueReplaced", "[Pen]\nA = \xFF\xFF\n; \xFF\n", "[Pen]\nA = 2\nB=3\n; \xFF\n"},
        {"NewLinesTakeTheFirstLinesEnd", "; \xFF\r\n[Pen]\nA=0\n", "; \xFF\r\n[Pen]\nA=2\nB=3\r\n"},
        {"Utf16LeStaysUtf16", QByteArray("\xFF\xFE[\0P\0e\0n\0]\0\n\0\x00\xD8\n\0", 18),
         QByteArray("\xFF\xFE[\0P\0e\0n\0]\0\n\0A\0=\0"
                    "2\0\n\0B\0=\0"
                    "3\0\n\0\x00\xD8\n\0",
                    34)},
    };
    for (const TEdit& e : edits) {
        SCOPED_TRACE(e.Name);
        TIniFile ini = TIniFile::FromBytes(e.Before);
        ini.WriteString(QStringLiteral("Pen"), QStringLiteral("A"), QStringLiteral("2"));
        ini.WriteString(QStringLiteral("Pen"), QStringLiteral("B"), QStringLiteral("3"));
        EXPECT_EQ(ini.Bytes(), e.After);
    }
}

// Each name here could not be read back as the same section and key: it is empty, holds ']', '='
// or a line break, or starts with '[' or ';'.
TEST(IniFile, RejectsNamesThatWouldReadBackDifferently) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "A"}, {"Pe]n", "A"}, {"Pen", ""}, {"Pen", "A=B"}, {"Pen", "[A"}, {"Pen", ";A"}, {"Pen", "A\nB"},
    };
    for (const auto& [section, key] : cases) {
        SCOPED_TRACE(std::string(section) + " / " + key);
        TIniFile ini;
        EXPECT_THROW(ini.WriteString(QString::fromUtf8(section), QString::fromUtf8(key), QStringLiteral("1")),
                     EDzError);
        // A rejected write must leave nothing behind, not even a section header.
        EXPECT_TRUE(ini.Text().isEmpty());
    }
}

// A missing file loads as success with empty text, but a directory with the file's name fails and
// fills in the error text.
TEST(IniFile, LoadFromFileTellsMissingFromUnreadable) {
    QTemporaryDir dir;
    TIniFile ini;
    QString error;
    EXPECT_TRUE(ini.LoadFromFile(dir.filePath(QStringLiteral("missing.ini")), &error));
    EXPECT_TRUE(ini.Text().isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    EXPECT_FALSE(ini.LoadFromFile(dir.filePath(QStringLiteral("folder.ini")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(IniFile, SaveFailureNamesTheFile) {
    QTemporaryDir dir;
    TIniFile ini = TIniFile::FromText(QStringLiteral("[Pen]\nA=1\n"));
    // Two paths that cannot be saved: one under folders that do not exist, and the temporary
    // directory itself.
    for (const QString& path : {dir.filePath(QStringLiteral("no/such/folder/a.ini")), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        try {
            ini.SaveToFile(path);
            ADD_FAILURE() << "no error";
        } catch (const EDzError& e) {
            // The error text must contain the path that failed.
            EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos) << e.what();
        }
    }
}

TEST(IniFile, SavedFileReadsBackTheSame) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    // BOM, CRLF endings, spacing around '=', a blank line and UTF-8 must all survive a save
    // unchanged.
    const QByteArray bytes("\xEF\xBB\xBF; note\r\n[Pen]\r\nA = 1\r\n\r\n[Other]\r\nz=\xC3\xA9\r\n");
    TIniFile ini = TIniFile::FromBytes(bytes);
    ini.SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

} // namespace
