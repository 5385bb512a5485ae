/*
 * Holds stateless helpers for text, files, paths and variants, plus two process-wide values in
 * function-local statics: the format settings and a replaceable clock. Larger helpers build on
 * smaller ones: pairs go through SplitText and JoinTexts, environment macros through
 * ReplaceDelimited, and today's date through FrameworkNow. QFUtilsInitialize copies the run-time
 * layer's format settings and clears the clock, so a caller that changes either must do so after
 * it. The replacing functions edit the caller's string in place but build the result aside and
 * assign it last.
 */
#include "QFUtils.h"

#include "FilePaths.h"
#include "SysUtils.h"
#include "Variants.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <vector>

namespace {

// Punctuation is no separator, so FindWord does not find "cat" in "cat, dog": the comma after the
// hit rejects it.
bool IsWordSeparator(QChar ch)
{
    const char16_t code = ch.unicode();
    return code == u' ' || code == 8 || code == u'\r' || code == u'\n';
}

// Decodes with a known encoding, without detection. Both UTF-8 kinds leave the switch and share
// the last return.
QString DecodeAs(const QByteArray &bytes, TTextEncoding encoding)
{
    auto decode = [&](QStringConverter::Encoding qtEncoding) {
        // With this flag a leading byte order mark is not skipped: it stays in the result as the
        // first character.
        QStringDecoder decoder(qtEncoding, QStringConverter::Flag::ConvertInitialBom);
        // The decoder's call operator answers a lazy object that refers to the decoder. Converting
        // to QString here runs the decoding while the decoder still exists.
        return QString(decoder(bytes));
    };
    switch (encoding) {
    case TTextEncoding::UTF16LE:
        return decode(QStringConverter::Utf16LE);
    case TTextEncoding::UTF16BE:
        return decode(QStringConverter::Utf16BE);
    case TTextEncoding::Windows1252:
        return DecodeWindows1252(bytes);
    case TTextEncoding::UTF8:
    case TTextEncoding::UTF8BOM:
        break;
    }
    return decode(QStringConverter::Utf8);
}

// The static is made at the first call, so the slot is usable however early it is asked for. An
// empty function in it means the system clock.
TQFClock &ClockSlot()
{
    static TQFClock clock;
    return clock;
}

// Searches for a match that starts before the last inserted text, at a character the
// text brought rather than one a replacement put in, and runs on into the inserted text
// and the unread rest; answers the position in the built text, or -1.
qsizetype JunctionMatch(const QString &built, const std::vector<bool> &inserted, qsizetype insertedAt,
                        const QString &rest, qsizetype restPos, const QString &search)
{
    const qsizetype searchLength = search.size();
    // The earliest start worth trying leaves exactly one character of the match at or after
    // insertedAt; anything further left would lie wholly in text already searched. Going upwards
    // gives the leftmost match.
    for (qsizetype start = std::max<qsizetype>(insertedAt - (searchLength - 1), 0); start < insertedAt; ++start) {
        if (inserted[size_t(start)])
            continue;
        // Compares in two parts: as much of the search text as the built text can still supply,
        // then the remainder against the unread rest. With search "ab", built "a" and "b" next in
        // the rest, inBuilt and inRest are both 1.
        const qsizetype inBuilt = std::min(searchLength, built.size() - start);
        if (QStringView(built).mid(start, inBuilt) != QStringView(search).left(inBuilt))
            continue;
        const qsizetype inRest = searchLength - inBuilt;
        if (inRest == 0)
            return start;
        if (restPos + inRest <= rest.size()
            && QStringView(rest).mid(restPos, inRest) == QStringView(search).mid(inBuilt))
            return start;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Texts

QString RemovePrefixAndSuffix(const QString &text, const QString &prefix, const QString &suffix)
{
    // The suffix is tested on what the prefix left, so the two never share characters: "abc" with
    // prefix "ab" and suffix "bc" gives "c".
    QString result = text;
    if (!prefix.isEmpty() && result.startsWith(prefix, Qt::CaseInsensitive))
        result.remove(0, prefix.size());
    if (!suffix.isEmpty() && result.endsWith(suffix, Qt::CaseInsensitive))
        result.chop(suffix.size());
    return result;
}

QString RemovePrefix(const QString &text, const QString &prefix)
{
    return RemovePrefixAndSuffix(text, prefix, QString());
}

QString RemoveSuffix(const QString &text, const QString &suffix)
{
    return RemovePrefixAndSuffix(text, QString(), suffix);
}

bool MatchesWildcard(const QString &text, const QString &pattern)
{
    // matches[i][j]: whether text from i matches pattern from j, filled from the ends back,
    // so each pair is decided once.
    const qsizetype textLength = text.size();
    const qsizetype patternLength = pattern.size();
    const qsizetype width = patternLength + 1;
    std::vector<char> matches(size_t((textLength + 1) * width), 0);
    auto at = [&](qsizetype i, qsizetype j) -> char & { return matches[size_t(i * width + j)]; };
    // Both loops run downwards because a cell reads its neighbours at i + 1 and j + 1, which must
    // be decided already. Time and memory grow with text length times pattern length, however many
    // stars the pattern has.
    for (qsizetype i = textLength; i >= 0; --i) {
        for (qsizetype j = patternLength; j >= 0; --j) {
            bool match = false;
            // The order of the tests matters. A star at the pattern's end accepts any remainder,
            // even an empty one, so "a*" matches "a". The next test settles the borders and keeps
            // the later branches from reading past either end. An inner star then either matches
            // nothing (j + 1) or takes one character and stays (i + 1).
            if (j == patternLength - 1 && pattern.at(j) == u'*')
                match = true;
            else if (i == textLength || j == patternLength)
                match = i == textLength && j == patternLength;
            else if (pattern.at(j) == u'*')
                match = at(i, j + 1) || at(i + 1, j);
            else if (pattern.at(j) == u'?')
                match = at(i + 1, j + 1);
            else
                match = text.at(i) == pattern.at(j) && at(i + 1, j + 1);
            at(i, j) = match;
        }
    }
    return at(0, 0);
}

bool MatchesWildcardPattern(const QString &text, const QString &pattern)
{
    if (pattern.startsWith(u'~'))
        return !MatchesWildcard(text, pattern.mid(1));
    return MatchesWildcard(text, pattern);
}

bool IsStringInArray(const QString &text, const QStringList &array)
{
    return array.contains(text, Qt::CaseSensitive);
}

QString CompactGuidStr(const TGUID &guid)
{
    return GUIDToMemoryOrderHex(guid);
}

QString CreateCompactGuidStr()
{
    return CompactGuidStr(CreateGUID());
}

QString CreateGuidStr()
{
    return GUIDToString(CreateGUID());
}

int FindWord(const QString &word, const QString &text)
{
    if (word.isEmpty())
        return 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype hit = text.indexOf(word, from, Qt::CaseInsensitive);
        if (hit < 0)
            return 0;
        const qsizetype after = hit + word.size();
        const bool startsWell = hit == 0 || IsWordSeparator(text.at(hit - 1));
        const bool endsWell = after == text.size() || IsWordSeparator(text.at(after));
        if (startsWell && endsWell)
            return int(hit) + 1;
        // The word is not empty here, so the search moves on by at least one character and the
        // loop ends.
        from = after;
    }
}

// The order of the list decides, not the position in the text: for the words "b", "a" and the text
// "a b" the answer is 3.
int FindFirstOfWords(const QStringList &words, const QString &text)
{
    for (const QString &word : words) {
        const int position = FindWord(word, text);
        if (position > 0)
            return position;
    }
    return 0;
}

QString TextFileToString(const QString &fileName, std::optional<TTextEncoding> encoding)
{
    QFile file(fileName);
    // A folder or a file that cannot be opened also gives the empty text, so callers cannot tell
    // these cases from an empty file.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    return encoding ? DecodeAs(bytes, *encoding) : DecodeText(bytes).Text;
}

QString CamelCaseToWords(const QString &text)
{
    QString result;
    result.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // The test holds for any character that upper-casing leaves alone, digits and blanks
        // included: "Item2" becomes "Item 2" and "XMLFile" becomes "X M L File".
        if (i > 0 && ch.toUpper() == ch)
            result += QLatin1Char(' ');
        result += ch;
    }
    return result;
}

QString UnderscoresToSpaces(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString CapitalizeWords(const QString &text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        // Only a blank starts a new word, and the other letters are lowered: "XML file-name"
        // becomes "Xml File-name".
        const bool startsWord = i == 0 || result.at(i - 1) == u' ';
        result[i] = startsWord ? result.at(i).toUpper() : result.at(i).toLower();
    }
    return result;
}

int CountLeadingChars(const QString &text, QChar ch)
{
    int count = 0;
    while (count < text.size() && text.at(count) == ch)
        ++count;
    return count;
}

QString ConcatWithSeparator(const QString &a, const QString &separator, const QString &b)
{
    if (!a.isEmpty() && !b.isEmpty())
        return a + separator + b;
    return a.isEmpty() ? b : a;
}

// The delimiters are a set of single characters, not one separator text. With ";" the text "a;;b"
// gives "a", "" and "b", and "a;" gives "a" and "".
QStringList SplitText(const QString &text, const QString &delimiters)
{
    QStringList parts;
    if (text.isEmpty())
        return parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (delimiters.contains(text.at(i))) {
            parts.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    parts.append(text.mid(start));
    return parts;
}

QString JoinTexts(const QStringList &texts, const QString &separator)
{
    QString result;
    for (const QString &text : texts) {
        // The test looks at the result so far, not at the position, so leading empty texts leave
        // no separator: "", "a", "", "b" joined by "," give "a,,b". Splitting and joining
        // therefore need not restore the original text.
        if (!result.isEmpty())
            result += separator;
        result += text;
    }
    return result;
}

TQFPairs TextToPairs(const QString &text, const QString &delimiters)
{
    TQFPairs pairs;
    for (const QString &part : SplitText(text, delimiters)) {
        const QStringList pieces = SplitText(part, QStringLiteral("="));
        // Only a part with exactly one "=" is divided. "a=b=c" becomes a key as it stands with an
        // empty value, as does "a", and an empty part gives an empty pair. PairsToText writes the
        // "=" regardless, so "a" comes back as "a=".
        if (pieces.size() == 2)
            pairs.append({pieces.at(0), pieces.at(1)});
        else
            pairs.append({part, QString()});
    }
    return pairs;
}

QString PairsToText(const TQFPairs &pairs, const QString &separator)
{
    QStringList texts;
    texts.reserve(pairs.size());
    for (const TQFPair &pair : pairs)
        texts.append(pair.Key + QLatin1Char('=') + pair.Value);
    return JoinTexts(texts, separator);
}

// The text is assigned only after the last span, so replace runs while it is still unchanged, and
// an exception from replace leaves it that way.
void ReplaceDelimited(QString &text, const QString &opening, const QString &closing,
                      const std::function<std::optional<QString>(const QString &inner)> &replace)
{
    QString built;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf(opening, from);
        // Starting one character on keeps equal delimiters apart: in "%A%" the opening is not
        // taken for its own closing. With a longer opening the closing may begin inside it; the
        // inner text is then empty, which the comparison of end and innerStart below provides for.
        const qsizetype end = start < 0 ? -1 : text.indexOf(closing, start + 1);
        if (end < 0)
            break;
        const qsizetype innerStart = start + opening.size();
        const std::optional<QString> value =
            replace(end > innerStart ? text.mid(innerStart, end - innerStart) : QString());
        const qsizetype spanEnd = end + closing.size();
        if (value) {
            built += QStringView(text).mid(from, start - from);
            built += *value;
        } else {
            built += QStringView(text).mid(from, spanEnd - from);
        }
        // A kept span is used up together with its closing. If replace declines "x" in "%x%PATH%",
        // the search goes on at "PATH%", where a single "%" is left and nothing more is replaced.
        from = spanEnd;
    }
    // A completed span moves from past 0, so 0 means that none was found and the text can stay
    // untouched.
    if (from == 0)
        return;
    built += QStringView(text).mid(from);
    text = built;
}

void ReplaceEvery(QString &text, const QString &search, const QString &replacement)
{
    // An empty search text would be found at each position without using up any of the text, so
    // the loop would not end.
    if (search.isEmpty() || search == replacement)
        return;
    // The text before a replacement held no match, so the next one either starts in the
    // search length before the inserted text and runs into it, or lies in the unread rest.
    // A match never starts inside inserted text: that is what makes every call end, even
    // when each replacement completes a new match at its seam.
    const qsizetype searchLength = search.size();
    QString built;
    // Runs parallel to built, one flag per character: true for what a replacement put in, false
    // for what came from the original text.
    std::vector<bool> inserted;
    qsizetype restPos = 0;
    qsizetype insertedAt = 0;
    bool replaced = false;
    for (;;) {
        // The seam is tried before the unread rest because a match there starts further left. Text
        // "aabb" with search "ab" and an empty replacement: the hit at 1 leaves "a" built and "b"
        // unread, the seam yields "ab" again, and the result is empty.
        const qsizetype junction =
            replaced ? JunctionMatch(built, inserted, insertedAt, text, restPos, search) : -1;
        QString tail;
        if (junction >= 0) {
            // What the match leaves of the inserted text goes back in after the new one.
            const qsizetype matchEnd = junction + searchLength;
            // Example: "aab" with search "ab" and replacement "bc". The first hit builds "abc",
            // the seam match takes "ab" and leaves the tail "c", and the result is "bcc".
            if (matchEnd < built.size())
                tail = built.mid(matchEnd);
            // Only the part of the match that lies beyond the built text comes from the rest, and
            // only that part is skipped there.
            restPos += std::max<qsizetype>(matchEnd - built.size(), 0);
            built.truncate(junction);
        } else {
            const qsizetype hit = text.indexOf(search, restPos);
            if (hit < 0)
                break;
            built += QStringView(text).mid(restPos, hit - restPos);
            restPos = hit + searchLength;
        }
        // The first resize drops the flags of a cut-off end or marks newly copied text as
        // original; the second, after the appends, marks the replacement and the tail as inserted.
        // Each must follow its own change to built, or the flags no longer line up with the
        // characters.
        inserted.resize(size_t(built.size()), false);
        insertedAt = built.size();
        built += replacement;
        built += tail;
        inserted.resize(size_t(built.size()), true);
        replaced = true;
    }
    if (!replaced)
        return;
    built += QStringView(text).mid(restPos);
    text = built;
}

// ---------------------------------------------------------------------------------------
// System

int FileSizeByName(const QString &fileName)
{
    const QFileInfo info(ExpandFileName(fileName));
    if (!info.exists())
        return -1;
    // The low half is read as a signed number, so a file of 3 GiB answers -1073741824.
    return qint32(quint32(quint64(info.size()) & 0xFFFFFFFFu));
}

void ExpandEnvironmentMacros(QString &text, const std::function<void(const QString &name, qsizetype added)> &onValue)
{
    const QString percent = QStringLiteral("%");
    ReplaceDelimited(text, percent, percent, [&onValue](const QString &name) -> std::optional<QString> {
        const QString value = qEnvironmentVariable(name.toLocal8Bit().constData());
        // An unset variable and an empty one look alike here; in both cases the macro stays in the
        // text with its percent signs.
        if (value.isEmpty())
            return std::nullopt;
        // The count is the full length of the value; the characters of the macro it replaces are
        // not deducted.
        if (onValue)
            onValue(name, value.size());
        return value;
    });
}

QString SafeGetWindowsDirectory()
{
    return QString();
}

QString SafeGetSystemDirectory()
{
    return QString();
}

QString SSafeGetWindowsDirectoryTooSmall()
{
    return QStringLiteral("SafeGetWindowsDirectory: buffer too small.");
}

QString SSafeGetSystemDirectoryTooSmall()
{
    return QStringLiteral("SafeGetSystemDirectory: buffer too small.");
}

bool IsAbsolutePath(const QString &path)
{
    // A colon at any place is enough, so "C:file" counts as well as "C:\file". A single leading
    // backslash does not.
    return path.contains(u':') || path.startsWith(QStringLiteral("\\\\")) || path.startsWith(u'/');
}

QString GetCmdLineParamValue(const QString &switchName, const QString &defaultValue)
{
    // Stopping before the last argument guarantees that i + 1 exists. The first matching switch
    // wins, and its successor is returned as it is, even if it looks like a switch itself.
    for (int i = 1; i < ParamCount(); ++i) {
        const QString argument = ParamStr(i);
        if (SameText(argument, QLatin1Char('/') + switchName) || SameText(argument, QLatin1Char('-') + switchName))
            return ParamStr(i + 1);
    }
    return defaultValue;
}

TFormatSettings GetDefaultFormatSettings()
{
    // Built anew from the default locale at each call, independent of the shared copy in
    // FrameworkFormatSettings.
    return TFormatSettings::Create(QLocale());
}

TVersionInfo GetFileVersion(const QString &fileName)
{
    // Canonical paths resolve links and relative parts, so different spellings of the program's
    // file compare equal. A missing file has an empty canonical path; the isEmpty test keeps it
    // from equalling a program path that is empty too.
    const QString programFile = QFileInfo(ProgramFileName()).canonicalFilePath();
    const QString asked = QFileInfo(ExpandFileName(fileName)).canonicalFilePath();
    if (!asked.isEmpty() && asked == programFile)
        return ProgramVersion();
    return TVersionInfo();
}

TFormatSettings &FrameworkFormatSettings()
{
    // Holds default-constructed settings until QFUtilsInitialize fills it. Callers get a
    // reference, so a change made through it is seen by the others.
    static TFormatSettings settings;
    return settings;
}

void SetFrameworkClock(const TQFClock &clock)
{
    // An empty function brings the system clock back.
    ClockSlot() = clock;
}

TDateTime FrameworkNow()
{
    return ClockSlot() ? ClockSlot()() : Now();
}

TDateTime FrameworkToday()
{
    // Goes through FrameworkNow, so a replaced clock decides the date as well as the time.
    return DateOf(FrameworkNow());
}

void QFUtilsInitialize()
{
    FrameworkFormatSettings() = FormatSettings();
    SetFrameworkClock(TQFClock());
}

void QFUtilsFinalize()
{
    // Destroys the installed function and whatever it captured now, instead of when the process's
    // statics are torn down.
    SetFrameworkClock(TQFClock());
}

// ---------------------------------------------------------------------------------------
// Variants

QString VariantToText(const QVariant &value)
{
    // Here and in the conversions below, the test comes first so that the VarAs function is not
    // called for Null or Empty.
    return VarIsNullOrEmpty(value) ? QString() : VarAsString(value);
}

TDateTime VariantToDateTime(const QVariant &value)
{
    return VarIsNullOrEmpty(value) ? TDateTime(0) : VarAsDateTime(value);
}

int VariantToInteger(const QVariant &value)
{
    return VarIsNullOrEmpty(value) ? 0 : VarAsInteger(value);
}

bool VariantToBoolean(const QVariant &value)
{
    return VarIsNullOrEmpty(value) ? false : VarAsBoolean(value);
}

double VariantToFloat(const QVariant &value)
{
    return VarIsNullOrEmpty(value) ? 0.0 : VarAsFloat(value);
}

Currency VariantToCurrency(const QVariant &value)
{
    return VarIsNullOrEmpty(value) ? Currency() : VarAsCurrency(value);
}

bool VariantLessOrEqual(const QVariant &a, const QVariant &b)
{
    // Only VarIsNull is asked here, not VarIsNullOrEmpty as in the conversions above. After that,
    // any relation except less or equal answers false.
    if (VarIsNull(a) || VarIsNull(b))
        return true;
    const TVariantRelationship relation = VarCompareValue(a, b);
    return relation == vrLessThan || relation == vrEqual;
}
