/*
 * Keeps an ini file as a list of parsed lines, each with its own text, so that saving leaves
 * untouched lines as they were. Loading fills the list; a lookup finds the range of the section
 * first and then the key inside it. Changes edit the list, set the modified flag and call Changed,
 * which is where the kinds differ: TIniFile saves at once, while the base does nothing and leaves
 * saving to UpdateFile. Indexes from a lookup hold only until the next line is inserted or
 * removed.
 */
#include "IniFiles.h"
#include "FloatText.h"
#include "StringList.h"
#include "SysUtils.h"

#include <QFileInfo>

namespace {

QString SLineBreakInIni()
{
    return QStringLiteral("Cannot write key \"%2\" of section [%1]: a line break in a section, key or value "
                          "would change the file's other entries");
}

bool HasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// A line break would start a new line in the file, and with it perhaps a key or a section.
void CheckSingleLine(const QString &section, const QString &ident, const QString &value)
{
    if (HasLineBreak(section) || HasLineBreak(ident) || HasLineBreak(value))
        throw EIniFileException(SLineBreakInIni().arg(section, ident));
}

} // namespace

TCustomIniFile::TCustomIniFile(const QString &fileName) : m_fileName(fileName)
{
    Load();
}

TCustomIniFile::~TCustomIniFile() = default;

void TCustomIniFile::Load()
{
    // The old state goes first, so reloading a file that has since disappeared gives an empty
    // list. In that case encoding and line break keep their former values, which are the defaults
    // on a new object.
    m_lines.clear();
    m_modified = false;
    if (!QFileInfo(m_fileName).isFile())
        return;
    const TDecodedText decoded = LoadTextFile(m_fileName);
    m_encoding = decoded.Encoding;
    const QString &text = decoded.Text;
    // One CRLF anywhere selects CRLF for the whole file, and so does a text without a line feed. A
    // file that mixes both kinds is therefore saved with CRLF throughout.
    m_lineBreak = text.contains(QLatin1String("\r\n")) || !text.contains(QLatin1Char('\n'))
                      ? QStringLiteral("\r\n") : QStringLiteral("\n");
    TStringList lines;
    lines.SetText(text);
    for (int i = 0; i < lines.Count(); ++i)
        m_lines.push_back(ParseLine(lines[i]));
}

void TCustomIniFile::Reload()
{
    Load();
}

TCustomIniFile::TLine TCustomIniFile::ParseLine(const QString &text)
{
    TLine line;
    line.text = text;
    const QString trimmed = Trim(text);
    if (trimmed.isEmpty()) {
        line.kind = TLineKind::Blank;
    } else if (trimmed.startsWith(QLatin1Char(';'))) {
        line.kind = TLineKind::Comment;
    } else if (trimmed.startsWith(QLatin1Char('['))) {
        line.kind = TLineKind::Section;
        // For "[Main] x" the "]" is at 5, so four characters from 1 give "Main"; the rest stays in
        // the line's text only. Without a "]" the name runs to the end of the line.
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        line.name = Trim(close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1));
    } else {
        line.kind = TLineKind::Key;
        // The first "=" separates, so "a=b=c" is key "a" with value "b=c". A line without "=" is a
        // key with an empty value.
        const qsizetype separator = trimmed.indexOf(QLatin1Char('='));
        line.name = Trim(separator < 0 ? trimmed : trimmed.left(separator));
        line.value = separator < 0 ? QString() : Trim(trimmed.mid(separator + 1));
    }
    return line;
}

TCustomIniFile::TSectionRange TCustomIniFile::FindSection(const QString &section) const
{
    TSectionRange range;
    const QString wanted = Trim(section);
    for (int i = 0; i < int(m_lines.size()); ++i) {
        if (m_lines[size_t(i)].kind != TLineKind::Section)
            continue;
        // This test comes before the name comparison, so any header ends the range, even one that
        // repeats the same name. Only the first section of a name is ever found.
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (m_lines[size_t(i)].name.compare(wanted, Qt::CaseInsensitive) == 0)
            range.header = i;
    }
    // The last section has no header after it and runs to the end of the list.
    if (range.header >= 0)
        range.end = int(m_lines.size());
    return range;
}

int TCustomIniFile::FindKey(const TSectionRange &range, const QString &ident) const
{
    // A missing section passes through as a missing key, so callers can hand over the result of
    // FindSection unchecked.
    if (range.header < 0)
        return -1;
    const QString wanted = Trim(ident);
    for (int i = range.header + 1; i < range.end; ++i) {
        const TLine &line = m_lines[size_t(i)];
        if (line.kind == TLineKind::Key && line.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TCustomIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const int index = FindKey(FindSection(section), ident);
    // The default stands in for a missing key only; a key that is present but empty reads as "".
    return index < 0 ? defaultValue : m_lines[size_t(index)].value;
}

int TCustomIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    // A missing key becomes an empty text, which is no integer and so ends in the default as well.
    return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

bool TCustomIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    const QString value = ReadString(section, ident, QString());
    if (value.isEmpty())
        return defaultValue;
    return value != QLatin1String("0");
}

double TCustomIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue) const
{
    const QString value = ReadString(section, ident, QString());
    double number = 0;
    // The second attempt reads what WriteFloat wrote, whatever locale is in force now.
    if (TryStrToFloat(value, number) || TryInvariantStrToFloat(value, number))
        return number;
    return defaultValue;
}

void TCustomIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    // Checked before any lookup or change, so a refused write leaves the list as it was.
    CheckSingleLine(section, ident, value);
    const TSectionRange range = FindSection(section);
    const int index = FindKey(range, ident);
    if (index >= 0) {
        TLine &line = m_lines[size_t(index)];
        // The key keeps the spelling it has in the file, not the caller's. The stored value is
        // trimmed as ParseLine would do, so it reads the same now and after a reload.
        line.text = line.name + QLatin1Char('=') + value;
        line.value = Trim(value);
    } else {
        int insertAt = int(m_lines.size());
        if (range.header < 0) {
            m_lines.push_back(ParseLine(QLatin1Char('[') + Trim(section) + QLatin1Char(']')));
            // The new header has just been added at the end, so the position is taken again to put
            // the key below it.
            insertAt = int(m_lines.size());
        } else {
            insertAt = range.end;
            // The key goes above the blank lines that close the section, which keeps the gap
            // before the next header. With the header at 3, the end at 7 and blanks at 5 and 6, it
            // is inserted at 5.
            while (insertAt > range.header + 1 && m_lines[size_t(insertAt - 1)].kind == TLineKind::Blank)
                --insertAt;
        }
        m_lines.insert(m_lines.begin() + insertAt, ParseLine(Trim(ident) + QLatin1Char('=') + value));
    }
    // The flag must be set before Changed, because a save made there clears it again.
    m_modified = true;
    Changed();
}

void TCustomIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TCustomIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TCustomIniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    WriteString(section, ident, FloatToInvariantStr(value));
}

void TCustomIniFile::ReadSection(const QString &section, TStrings &strings) const
{
    TStringsUpdateGuard guard(strings);
    // The list is emptied before the lookup, so a missing section gives an empty list and not the
    // caller's old lines.
    strings.Clear();
    const TSectionRange range = FindSection(section);
    if (range.header < 0)
        return;
    for (int i = range.header + 1; i < range.end; ++i) {
        if (m_lines[size_t(i)].kind == TLineKind::Key)
            strings.Add(m_lines[size_t(i)].name);
    }
}

void TCustomIniFile::ReadSections(TStrings &strings) const
{
    TStringsUpdateGuard guard(strings);
    strings.Clear();
    QStringList seen;
    for (const TLine &line : m_lines) {
        // A repeated section name is listed once, in the spelling of its first header.
        if (line.kind == TLineKind::Section && !seen.contains(line.name, Qt::CaseInsensitive)) {
            seen << line.name;
            strings.Add(line.name);
        }
    }
}

void TCustomIniFile::ReadSectionValues(const QString &section, TStrings &strings) const
{
    TStringsUpdateGuard guard(strings);
    strings.Clear();
    const TSectionRange range = FindSection(section);
    if (range.header < 0)
        return;
    for (int i = range.header + 1; i < range.end; ++i) {
        const TLine &line = m_lines[size_t(i)];
        if (line.kind == TLineKind::Key)
            strings.Add(line.name + QLatin1Char('=') + line.value);
    }
}

bool TCustomIniFile::SectionExists(const QString &section) const
{
    return FindSection(section).header >= 0;
}

bool TCustomIniFile::ValueExists(const QString &section, const QString &ident) const
{
    return FindKey(FindSection(section), ident) >= 0;
}

void TCustomIniFile::DeleteKey(const QString &section, const QString &ident)
{
    const int index = FindKey(FindSection(section), ident);
    if (index < 0)
        return;
    // Removes the first matching key only; a later duplicate in the section then becomes the one
    // that is read.
    m_lines.erase(m_lines.begin() + index);
    m_modified = true;
    Changed();
}

void TCustomIniFile::EraseSection(const QString &section)
{
    const TSectionRange range = FindSection(section);
    if (range.header < 0)
        return;
    // Comments and blank lines up to the next header belong to the range and go too.
    m_lines.erase(m_lines.begin() + range.header, m_lines.begin() + range.end);
    m_modified = true;
    Changed();
}

void TCustomIniFile::AddSection(const QString &section)
{
    CheckSingleLine(section, QString(), QString());
    if (SectionExists(section))
        return;
    m_lines.push_back(ParseLine(QLatin1Char('[') + Trim(section) + QLatin1Char(']')));
    m_modified = true;
    Changed();
}

void TCustomIniFile::UpdateFile()
{
    QString text;
    for (const TLine &line : m_lines)
        text += line.text + m_lineBreak;
    try {
        SaveTextFile(m_fileName, text, m_encoding);
    } catch (const Exception &error) {
        // The caller sees one exception type whatever went wrong, with the cause kept inside it.
        EIniFileException failure(QStringLiteral("Unable to write to %1").arg(m_fileName));
        failure.SetInnerException(error);
        throw failure;
    }
    // Reached only after a successful save, so a failed one leaves Modified true and the changes
    // in memory.
    m_modified = false;
}

void TCustomIniFile::Changed()
{
}

void TIniFile::Changed()
{
    UpdateFile();
}
