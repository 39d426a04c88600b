// TIniFile: a small INI reader and writer that edits a file the way a person would.
//
// Every line it is not asked to change stays as it was, comments, blank lines, unknown keys and
// sections included. A written key replaces the value of its existing line in place; a new key
// goes after the last key line of its section and a new section at the end of the file. Section
// and key names match without regard to case.
//
// Files come from other editors too, so reading never gives up on a file: the text is UTF-8, or
// UTF-16 when it starts with that byte-order mark; a line that is not valid text in that encoding
// is still parsed (its bytes read as Latin-1, so its section or key is seen) and, unless a write
// replaces its value, written back byte for byte. Byte-order marks and each line's end (LF or
// CRLF) are kept as found, so a file saved without changes is the same bytes.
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

    // No settings file is anywhere near this; a larger file is something else under that name,
    // and reading it whole would cost memory and time out of all proportion.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;

    // Reads FileName. A missing file gives an empty one and true. A file that cannot be read whole
    // gives false, with the reason in *error when error is given, and holds what could be read:
    // nothing of a folder, device or unreadable file, the whole lines within the first
    // MaxFileBytes of a larger one.
    bool LoadFromFile(const QString& FileName, QString* error = nullptr);

    // Writes the whole text to a temporary file beside FileName and renames it over FileName, so
    // the file is either the old one or the new one, never half written. Where the folder takes no
    // new file but FileName can be written, the text is written into FileName itself, read back
    // to check, and the old contents are put back when that fails. Throws EDzError naming the
    // file and the reason.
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

    // The file's text as it would be written, BOM excluded (lines that are not valid text as read
    // through Latin-1).
    QString Text() const;
    // The file's bytes as they would be written.
    QByteArray Bytes() const;

private:
    enum class TLineKind { Other, Section, Key };
    enum class TEncoding { Utf8, Utf16Le, Utf16Be };
    struct TLine {
        QString Raw;
        TLineKind Kind = TLineKind::Other;
        QString Name; // section name or key name, trimmed
        // Set for a line that is not valid text in the file's encoding: its bytes, line end
        // excluded, written back in place of Raw.
        QByteArray Undecodable;
        bool CrLf = false; // the line ended in CR LF
    };

    static TLine ParseLine(const QString& raw);
    void AddLines(const QByteArray& body);
    QByteArray Encode(const QString& text) const;
    // Index of the first key line Ident in the first section called Section, or -1.
    int FindKey(const QString& Section, const QString& Ident) const;
    int FindSection(const QString& Section) const;
    // One past the last line that belongs to the section starting at headerIndex.
    int SectionEnd(int headerIndex) const;

    std::vector<TLine> FLines;
    bool FCrLf = false; // the line end for new lines: that of the first line
    bool FBom = false;  // a UTF-8 byte-order mark; UTF-16 always has one
    TEncoding FEncoding = TEncoding::Utf8;
    bool FEndsWithNewline = true;
};
