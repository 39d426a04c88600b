// TIniFile: a small INI reader and writer that edits a file the way a person would.
//
// Every line it is not asked to change stays as it was, comments, blank lines, unknown keys and
// sections included. A written key replaces the value of its existing line in place; a new key
// goes after the last key line of its section and a new section at the end of the file. Section
// and key names match without regard to case. The text is UTF-8; a byte-order mark and CRLF line
// ends are kept as found. Bytes that are not UTF-8 text read as an empty file.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class TIniFile {
public:
    TIniFile() = default;

    // Parses Text as the file's content.
    static TIniFile FromText(const QString& text);
    static TIniFile FromBytes(const QByteArray& bytes);

    // Reads FileName. A missing file gives an empty one and true; a file that exists but cannot be
    // read gives an empty one and false, with the reason in *error when error is given.
    bool LoadFromFile(const QString& FileName, QString* error = nullptr);

    // Writes the whole text to a temporary file beside FileName and renames it over FileName, so
    // the file is either the old one or the new one, never half written. Throws EDzError naming
    // the file and the reason.
    void SaveToFile(const QString& FileName) const;

    bool ValueExists(const QString& Section, const QString& Ident) const;
    // The value with surrounding blanks removed, or Default when the key is absent.
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // Line breaks in Value are turned into spaces, since a value is one line. Throws EDzError for a
    // section or key name that the file could not hold (empty, or with a bracket, an equals sign or
    // a line break that would read back as something else).
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);

    QStringList Sections() const;
    // The key names of Section in file order, as spelled in the file.
    QStringList Keys(const QString& Section) const;

    // The file's text as it would be written, BOM excluded.
    QString Text() const;
    QByteArray Bytes() const;

private:
    enum class TLineKind { Other, Section, Key };
    struct TLine {
        QString Raw;
        TLineKind Kind = TLineKind::Other;
        QString Name; // section name or key name, trimmed
    };

    static TLine ParseLine(const QString& raw);
    // Index of the first key line Ident in the first section called Section, or -1.
    int FindKey(const QString& Section, const QString& Ident) const;
    int FindSection(const QString& Section) const;
    // One past the last line that belongs to the section starting at headerIndex.
    int SectionEnd(int headerIndex) const;

    std::vector<TLine> FLines;
    bool FCrLf = false;
    bool FBom = false;
    bool FEndsWithNewline = true;
};
