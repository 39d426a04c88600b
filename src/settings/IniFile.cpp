#include "IniFile.h"

#include "DzError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <unistd.h>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsBlank(const QString& line) {
    return line.trimmed().isEmpty();
}

// A name the file can hold and read back as the same name.
void CheckName(const QString& name, bool isSection) {
    const QString trimmed = name.trimmed();
    bool ok =
        !trimmed.isEmpty() && !trimmed.contains(QLatin1Char('\n')) && !trimmed.contains(QLatin1Char('\r'));
    if (isSection)
        ok = ok && !trimmed.contains(QLatin1Char(']'));
    else
        ok = ok && !trimmed.contains(QLatin1Char('=')) && !trimmed.startsWith(QLatin1Char('[')) &&
             !trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#'));
    if (!ok)
        throw EDzError(std::string("Cannot store the INI ") + (isSection ? "section" : "key") + " name \"" +
                       name.toStdString() + "\".");
}

} // namespace

TIniFile::TLine TIniFile::ParseLine(const QString& raw) {
    TLine line;
    line.Raw = raw;
    const QString t = raw.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) return line;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close > 0) {
            line.Kind = TLineKind::Section;
            line.Name = t.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq > 0) {
        line.Name = t.left(eq).trimmed();
        if (!line.Name.isEmpty()) line.Kind = TLineKind::Key;
    }
    return line;
}

TIniFile TIniFile::FromText(const QString& text) {
    TIniFile ini;
    if (text.isEmpty()) return ini;
    QStringList lines = text.split(QLatin1Char('\n'));
    ini.FEndsWithNewline = text.endsWith(QLatin1Char('\n'));
    if (ini.FEndsWithNewline) lines.removeLast();
    ini.FLines.reserve(static_cast<size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString& raw = lines[i];
        // A CR with no LF after it, at the very end, is part of the text, not a line end.
        const bool crLf = raw.endsWith(QLatin1Char('\r')) && (i + 1 < lines.size() || ini.FEndsWithNewline);
        if (crLf) raw.chop(1);
        ini.FLines.push_back(ParseLine(raw));
        ini.FLines.back().CrLf = crLf;
    }
    ini.FCrLf = ini.FLines.front().CrLf;
    return ini;
}

TIniFile TIniFile::FromBytes(const QByteArray& bytes) {
    TIniFile ini;
    QByteArray body = bytes;
    if (bytes.startsWith(Utf8Bom)) {
        ini.FBom = true;
        body = bytes.mid(Utf8Bom.size());
    } else if (bytes.startsWith("\xFF\xFE")) {
        ini.FEncoding = TEncoding::Utf16Le;
        body = bytes.mid(2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        ini.FEncoding = TEncoding::Utf16Be;
        body = bytes.mid(2);
    }
    ini.AddLines(body);
    return ini;
}

void TIniFile::AddLines(const QByteArray& body) {
    if (body.isEmpty()) return;
    const bool utf16 = FEncoding != TEncoding::Utf8;
    const bool bigEndian = FEncoding == TEncoding::Utf16Be;
    const qsizetype unit = utf16 ? 2 : 1;
    // Whether the code unit at i (a whole one) is the character c.
    auto isChar = [&](qsizetype i, char c) {
        if (!utf16) return body[i] == c;
        return i + 1 < body.size() && body[i + (bigEndian ? 1 : 0)] == c &&
               body[i + (bigEndian ? 0 : 1)] == 0;
    };
    const auto decoderEncoding = FEncoding == TEncoding::Utf8      ? QStringDecoder::Utf8
                                 : FEncoding == TEncoding::Utf16Le ? QStringDecoder::Utf16LE
                                                                   : QStringDecoder::Utf16BE;
    // Stateless: a sequence cut off at the line's end is an error, not something to wait for.
    const auto strict = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

    qsizetype begin = 0;
    while (begin < body.size()) {
        qsizetype end = begin;
        while (end < body.size() && !isChar(end, '\n'))
            end += unit;
        const bool hasEnd = end < body.size();
        if (!hasEnd) end = body.size();
        qsizetype textEnd = end;
        bool crLf = false;
        if (hasEnd && textEnd - begin >= unit && isChar(textEnd - unit, '\r')) {
            crLf = true;
            textEnd -= unit;
        }
        const QByteArray lineBytes = body.mid(begin, textEnd - begin);
        QStringDecoder decoder(decoderEncoding, strict);
        QString text = decoder(lineBytes);
        TLine line;
        if (!decoder.hasError() && Encode(text) == lineBytes) {
            line = ParseLine(text);
        } else {
            // Still parsed, so that a section header or key with a stray byte is not lost; the
            // structure characters are ASCII in any of these readings.
            QString reading;
            if (utf16)
                reading = QStringDecoder(decoderEncoding, QStringDecoder::Flag::Stateless)(lineBytes);
            else
                reading = QString::fromLatin1(lineBytes);
            line = ParseLine(reading);
            line.Undecodable = lineBytes;
        }
        line.CrLf = crLf;
        FLines.push_back(std::move(line));
        begin = hasEnd ? end + unit : end;
    }
    FEndsWithNewline = body.size() % unit == 0 && isChar(body.size() - unit, '\n');
    FCrLf = FLines.front().CrLf;
}

QByteArray TIniFile::Encode(const QString& text) const {
    const auto encoding = FEncoding == TEncoding::Utf8      ? QStringEncoder::Utf8
                          : FEncoding == TEncoding::Utf16Le ? QStringEncoder::Utf16LE
                                                            : QStringEncoder::Utf16BE;
    QStringEncoder encoder(encoding, QStringEncoder::Flag::Stateless);
    return encoder(text);
}

bool TIniFile::LoadFromFile(const QString& FileName, QString* error) {
    *this = {};
    const QFileInfo info(FileName);
    if (!info.exists()) return true;
    auto fail = [&](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    // A folder, pipe or device under this name would fail, block or never end.
    if (!info.isFile()) return fail(QStringLiteral("it is not a regular file"));
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
    // Bounded even when the file grows while it is read.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) return fail(file.errorString());
    if (bytes.size() > MaxFileBytes) {
        // The keys at its start still count; the line cut off at the limit does not.
        *this = FromBytes(bytes.left(MaxFileBytes));
        if (!FEndsWithNewline && !FLines.empty()) FLines.pop_back();
        return fail(QStringLiteral("it is larger than a settings file can be (%1 bytes)").arg(MaxFileBytes));
    }
    *this = FromBytes(bytes);
    return true;
}

namespace {

// Writes bytes over the start of file and cuts it to their length; the file stays open.
bool Overwrite(QFile& file, const QByteArray& bytes) {
    file.unsetError();
    return file.seek(0) && file.write(bytes) == bytes.size() && file.flush() && file.resize(bytes.size()) &&
           ::fsync(file.handle()) == 0;
}

// For a file that can be written where no file can be made beside it: the text goes into the file
// itself, so a failure part way could leave it half written. Reading it back shows whether it
// holds the new text; when it does not, the old contents are written back.
void WriteInPlace(const QString& FileName, const QByteArray& bytes, const QString& whyNotBeside) {
    auto fail = [&](const QString& reason) {
        throw EDzError("Cannot save \"" + FileName.toStdString() + "\": no file can be made in its folder (" +
                       whyNotBeside.toStdString() + "), and " + reason.toStdString() + ".");
    };
    QFile file(FileName);
    // Unbuffered: bytes a failed write left in a buffer would be written again, after the old
    // contents, by the next seek.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        fail("the file cannot be written (" + file.errorString() + ")");
    const QByteArray old = file.readAll();
    if (file.error() != QFileDevice::NoError) fail("the file cannot be read (" + file.errorString() + ")");
    QString why;
    if (!Overwrite(file, bytes))
        why = file.errorString();
    else if (!file.seek(0) || file.readAll() != bytes)
        why = QStringLiteral("the file did not read back as written");
    else
        return;
    if (Overwrite(file, old)) fail("writing it in place failed (" + why + "); its old contents are back");
    fail("writing it in place failed (" + why + ") and its old contents could not be put back (" +
         file.errorString() + ")");
}

} // namespace

void TIniFile::SaveToFile(const QString& FileName) const {
    auto fail = [&](const QString& reason) {
        throw EDzError("Cannot save \"" + FileName.toStdString() + "\": " + reason.toStdString() + ".");
    };
    if (QFileInfo(FileName).isDir()) fail(QStringLiteral("a folder of that name is in the way"));
    const QByteArray bytes = Bytes();
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly)) {
        const QFileInfo info(FileName);
        if (info.isFile() && info.isWritable()) return WriteInPlace(FileName, bytes, file.errorString());
        fail(info.exists() ? file.errorString()
                           : "no file can be made in its folder (" + file.errorString() + ")");
    }
    // QSaveFile buffers small writes and, in the Qt we build on, renames the file into place even
    // when the final flush fails (a full disk, a file-size limit). Flushing here first is what
    // keeps a truncated file from replacing the old one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        fail(reason);
    }
    if (!file.commit()) fail(file.errorString());
}

int TIniFile::FindSection(const QString& Section) const {
    for (size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].Kind == TLineKind::Section && SameName(FLines[i].Name, Section))
            return static_cast<int>(i);
    return -1;
}

int TIniFile::SectionEnd(int headerIndex) const {
    size_t i = static_cast<size_t>(headerIndex) + 1;
    while (i < FLines.size() && FLines[i].Kind != TLineKind::Section)
        ++i;
    return static_cast<int>(i);
}

int TIniFile::FindKey(const QString& Section, const QString& Ident) const {
    // A section may appear more than once; its keys are read from all of its blocks, first one wins.
    bool inSection = false;
    for (size_t i = 0; i < FLines.size(); ++i) {
        const TLine& line = FLines[i];
        if (line.Kind == TLineKind::Section)
            inSection = SameName(line.Name, Section);
        else if (inSection && line.Kind == TLineKind::Key && SameName(line.Name, Ident))
            return static_cast<int>(i);
    }
    return -1;
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const {
    return FindKey(Section.trimmed(), Ident.trimmed()) >= 0;
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const {
    const int i = FindKey(Section.trimmed(), Ident.trimmed());
    if (i < 0) return Default;
    const QString& raw = FLines[static_cast<size_t>(i)].Raw;
    return raw.mid(raw.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    CheckName(Section, true);
    CheckName(Ident, false);
    const QString section = Section.trimmed();
    const QString key = Ident.trimmed();
    QString value = Value;
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));

    const int found = FindKey(section, key);
    if (found >= 0) {
        // Keep the key as spelled and the spacing around the equals sign; only the value changes.
        TLine& line = FLines[static_cast<size_t>(found)];
        qsizetype start = line.Raw.indexOf(QLatin1Char('=')) + 1;
        while (start < line.Raw.size() &&
               (line.Raw.at(start) == QLatin1Char(' ') || line.Raw.at(start) == QLatin1Char('\t')))
            ++start;
        if (start == line.Raw.size()) start = line.Raw.indexOf(QLatin1Char('=')) + 1;
        line.Raw = line.Raw.left(start) + value;
        line.Undecodable.clear();
        return;
    }

    TLine newLine{key + QLatin1Char('=') + value, TLineKind::Key, key, {}, FCrLf};
    const int header = FindSection(section);
    if (header >= 0) {
        // After the section's last key, so that blank lines and comments leading into the next
        // section stay where they are.
        int at = header + 1;
        for (int i = header + 1, end = SectionEnd(header); i < end; ++i)
            if (FLines[static_cast<size_t>(i)].Kind == TLineKind::Key) at = i + 1;
        FLines.insert(FLines.begin() + at, std::move(newLine));
        return;
    }

    if (!FLines.empty() && !IsBlank(FLines.back().Raw)) {
        FLines.push_back(ParseLine(QString()));
        FLines.back().CrLf = FCrLf;
    }
    FLines.push_back({QLatin1Char('[') + section + QLatin1Char(']'), TLineKind::Section, section, {}, FCrLf});
    FLines.push_back(std::move(newLine));
    FEndsWithNewline = true;
}

QStringList TIniFile::Sections() const {
    QStringList result;
    for (const TLine& line : FLines)
        if (line.Kind == TLineKind::Section) {
            bool seen = false;
            for (const QString& s : result)
                seen = seen || SameName(s, line.Name);
            if (!seen) result.append(line.Name);
        }
    return result;
}

QStringList TIniFile::Keys(const QString& Section) const {
    QStringList result;
    bool inSection = false;
    for (const TLine& line : FLines) {
        if (line.Kind == TLineKind::Section)
            inSection = SameName(line.Name, Section.trimmed());
        else if (inSection && line.Kind == TLineKind::Key)
            result.append(line.Name);
    }
    return result;
}

QString TIniFile::Text() const {
    QString text;
    for (size_t i = 0; i < FLines.size(); ++i) {
        text += FLines[i].Raw;
        if (i + 1 < FLines.size() || FEndsWithNewline)
            text += FLines[i].CrLf ? QLatin1String("\r\n") : QLatin1String("\n");
    }
    return text;
}

QByteArray TIniFile::Bytes() const {
    QByteArray bytes = FEncoding == TEncoding::Utf16Le   ? QByteArray("\xFF\xFE")
                       : FEncoding == TEncoding::Utf16Be ? QByteArray("\xFE\xFF")
                       : FBom                            ? Utf8Bom
                                                         : QByteArray();
    const QByteArray lf = Encode(QStringLiteral("\n")), crLf = Encode(QStringLiteral("\r\n"));
    for (size_t i = 0; i < FLines.size(); ++i) {
        const TLine& line = FLines[i];
        bytes += line.Undecodable.isEmpty() ? Encode(line.Raw) : line.Undecodable;
        if (i + 1 < FLines.size() || FEndsWithNewline) bytes += line.CrLf ? crLf : lf;
    }
    return bytes;
}
