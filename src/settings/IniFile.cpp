#include "IniFile.h"

#include "DzError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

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
    TLine line{raw, TLineKind::Other, {}};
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
    const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
    ini.FCrLf = firstBreak > 0 && text.at(firstBreak - 1) == QLatin1Char('\r');
    QStringList lines = text.split(QLatin1Char('\n'));
    ini.FEndsWithNewline = text.endsWith(QLatin1Char('\n'));
    if (ini.FEndsWithNewline) lines.removeLast();
    ini.FLines.reserve(static_cast<size_t>(lines.size()));
    for (QString& raw : lines) {
        if (raw.endsWith(QLatin1Char('\r'))) raw.chop(1);
        ini.FLines.push_back(ParseLine(raw));
    }
    return ini;
}

TIniFile TIniFile::FromBytes(const QByteArray& bytes) {
    const bool bom = bytes.startsWith(Utf8Bom);
    const QByteArray body = bom ? bytes.mid(Utf8Bom.size()) : bytes;
    // A NUL byte is valid UTF-8 but no settings file holds one: this is some other kind of file.
    if (body.contains('\0')) return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(body);
    if (decoder.hasError()) return {};
    TIniFile ini = FromText(text);
    ini.FBom = bom;
    return ini;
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
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return fail(file.errorString());
    *this = FromBytes(bytes);
    return true;
}

void TIniFile::SaveToFile(const QString& FileName) const {
    auto fail = [&](const QString& reason) {
        throw EDzError("Cannot save \"" + FileName.toStdString() + "\": " + reason.toStdString() + ".");
    };
    if (QFileInfo(FileName).isDir()) fail(QStringLiteral("a folder of that name is in the way"));
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    const QByteArray bytes = Bytes();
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
        return;
    }

    TLine newLine{key + QLatin1Char('=') + value, TLineKind::Key, key};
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

    if (!FLines.empty() && !IsBlank(FLines.back().Raw)) FLines.push_back(ParseLine(QString()));
    FLines.push_back({QLatin1Char('[') + section + QLatin1Char(']'), TLineKind::Section, section});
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
    const QLatin1String eol(FCrLf ? "\r\n" : "\n");
    QString text;
    for (size_t i = 0; i < FLines.size(); ++i) {
        text += FLines[i].Raw;
        if (i + 1 < FLines.size() || FEndsWithNewline) text += eol;
    }
    return text;
}

QByteArray TIniFile::Bytes() const {
    QByteArray bytes = FBom ? Utf8Bom : QByteArray();
    bytes += Text().toUtf8();
    return bytes;
}
