/*
 * Searches, cuts, splits and replaces text, and converts dates and numbers to and from text.
 * Positions follow the Pascal convention: they start at 1, and 0 means not found, while the loops
 * inside work on QString's 0-based indexes and convert on the way out. The searches share
 * MatchesAt, and the split and replace loops advance by the position PosTextFrom returns. The date
 * and number functions read separators from FormatSettings at each call, so their results follow
 * the locale in force at that moment, except the dotted and YYYYMMDD forms, which have a fixed
 * layout.
 */
#include "ZBStrUtils.h"

#include "DateText.h"
#include "FloatText.h"
#include "Format.h"
#include "FormatSettings.h"
#include "SysUtils.h"
#include "Variants.h"
#include "ZBCommonMessages.h"

#include <algorithm>

// Characters, substrings, the texts of dates and numbers. Files, the command line, GUIDs,
// XML, HTML and URLs are in ZBStrUtilsFiles.cpp and ZBStrUtilsWeb.cpp.

namespace {

// Only a to z are folded, by subtracting 32 ('b', 98, becomes 'B', 66). Accented letters pass
// unchanged, so a search that ignores case still tells "è" from "È".
QChar FoldAscii(QChar ch)
{
    const char16_t code = ch.unicode();
    return code >= u'a' && code <= u'z' ? QChar(char16_t(code - (u'a' - u'A'))) : ch;
}

bool SameChar(QChar a, QChar b, bool caseSensitive)
{
    return caseSensitive ? a == b : FoldAscii(a) == FoldAscii(b);
}

// The index is 0-based. An empty subText matches at every index up to the end, so callers that
// loop on matches must rule it out first.
bool MatchesAt(const QString &text, qsizetype index, const QString &subText, bool caseSensitive)
{
    // Must come before the loop, which reads text.at(index + i) without checking the end again.
    if (index + subText.size() > text.size())
        return false;
    for (qsizetype i = 0; i < subText.size(); ++i) {
        if (!SameChar(text.at(index + i), subText.at(i), caseSensitive))
            return false;
    }
    return true;
}

// One loop serves both filters: keep true retains the members of the set, keep false retains
// everything else. Since CharInSet answers false from code 256 up, such characters are dropped
// when keeping and survive when removing.
QString CharsInSet(const QString &text, const TSysCharSet &chars, bool keep)
{
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        if (CharInSet(ch, chars) == keep)
            result += ch;
    }
    return result;
}

QChar DateSeparator()
{
    return FormatSettings().DateSeparator;
}

QChar TimeSeparator()
{
    return FormatSettings().TimeSeparator;
}

QString Blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// The pattern formatted with a seconds part of "00", then cut back to hours and minutes:
// "mm" right after "hh" reads as minutes whatever follows.
QString FormatCutSeconds(const QString &pattern, TDateTime value)
{
    const QString text = FormatDateTime(pattern + TimeSeparator() + QStringLiteral("00"), value);
    // The three characters dropped are the time separator and the two zeros: "09:05:00" becomes
    // "09:05".
    return text.left(text.size() - 3);
}

// The locale's settings with "." as the decimal separator, for texts kept in files.
TFormatSettings DotSettings()
{
    // This is a copy, so changing the separators here leaves the process-wide settings alone.
    TFormatSettings settings = FormatSettings();
    settings.DecimalSeparator = QLatin1Char('.');
    settings.ThousandSeparator = QLatin1Char(',');
    return settings;
}

// Where the locale's decimal separator is ",", "12.5" becomes "12,5", which the locale's own
// conversion can read. Where it is ".", the text comes back unchanged.
QString DotsForDecimalSeparator(const QString &text)
{
    return ReplaceChar(QLatin1Char('.'), FormatSettings().DecimalSeparator, text);
}

// The index is 1-based. The error quotes the whole text, not the slice that failed, so the user
// sees the value as it was given.
int DatePart(const QString &text, int index, int count)
{
    int value = 0;
    if (!TryStrToInt(Copy(text, index, count), value))
        throw EConvertError(Format(ZBCommonMessages::STRINGA_X_NON_NEL_FORMATO_Y(), {text, QStringLiteral("AAAAMMGG")}));
    return value;
}

} // namespace

TSysCharSet CharSetOf(const QString &chars)
{
    TSysCharSet set;
    for (const QChar ch : chars) {
        // The set has room for codes 0 to 255 only; characters above that are left out without an
        // error.
        if (ch.unicode() < 256)
            set.set(ch.unicode());
    }
    return set;
}

bool CharInSet(QChar ch, const TSysCharSet &chars)
{
    // The range check has to come first, since test is only valid for the 256 codes the set holds.
    return ch.unicode() < 256 && chars.test(ch.unicode());
}

int CountChar(QChar ch, const QString &text)
{
    return int(text.count(ch));
}

int CountCharInText(const QString &text, QChar ch)
{
    int count = 0;
    for (const QChar each : text) {
        if (each == ch)
            ++count;
    }
    return count;
}

// Returns the number of separators, which is one less than the number of parts. Parts that do not
// fit in the span are counted but not stored, and slots beyond the last part keep their old
// content. "a;b;c" into two slots stores "a" and "b" and returns 2.
int SplitByChar(QChar sep, const QString &text, std::span<QString> parts)
{
    int separators = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype found = text.indexOf(sep, start);
        const QString part = found < 0 ? text.mid(start) : text.mid(start, found - start);
        if (std::size_t(separators) < parts.size())
            parts[std::size_t(separators)] = part;
        if (found < 0)
            return separators;
        ++separators;
        start = found + 1;
    }
}

// Empty text gives no parts at all, while an empty separator gives the whole text as one part. The
// separator is matched without regard to ASCII case. "a, b" split at "," finds position 2, adds
// "a", moves to position 3 and adds the rest, " b", or "b" when trimming.
int SplitToArray(const QString &separator, const QString &text, TArrayOfString &parts, bool trimParts)
{
    parts.clear();
    if (text.isEmpty())
        return 0;
    const auto add = [&](const QString &part) { parts << (trimParts ? Trim(part) : part); };
    int position = 1;
    if (!separator.isEmpty()) {
        for (int found = PosTextFrom(separator, text, false, position); found > 0;
             found = PosTextFrom(separator, text, false, position)) {
            add(CopyRange(text, position, found - 1));
            position = found + int(separator.size());
        }
    }
    // Runs even when nothing follows the last separator, so "a," gives two parts.
    add(CopyFromPos(text, position));
    return int(parts.size());
}

QString ReplaceChar(QChar oldCh, QChar newCh, const QString &text)
{
    if (oldCh == newCh)
        return text;
    QString result = text;
    result.replace(oldCh, newCh);
    return result;
}

QString RemoveChar(const QString &text, QChar ch)
{
    QString result = text;
    result.remove(ch);
    return result;
}

QString RemoveDashes(const QString &text)
{
    return RemoveChar(text, QLatin1Char('-'));
}

QString RemoveThousandSeparators(const QString &text)
{
    return RemoveChar(text, FormatSettings().ThousandSeparator);
}

QString RemoveCharsInSet(const QString &text, const TSysCharSet &chars)
{
    return CharsInSet(text, chars, false);
}

QString KeepCharsInSet(const QString &text, const TSysCharSet &chars)
{
    return CharsInSet(text, chars, true);
}

int LastPos(const QString &subText, const QString &text)
{
    if (subText.isEmpty() || text.isEmpty() || subText.size() > text.size())
        return 0;
    // Scans backwards from the last index where subText still fits, so the first match is the last
    // occurrence: "ab" in "abcab" starts at index 3 and gives 4.
    for (qsizetype index = text.size() - subText.size(); index >= 0; --index) {
        if (MatchesAt(text, index, subText, true))
            return int(index) + 1;
    }
    return 0;
}

// Text already at or over the length comes back whole, never cut, because RepeatChar answers an
// empty string for zero or negative counts. "7" padded to 3 with '0' gives "007".
QString PadLeft(const QString &text, int length, QChar ch)
{
    return RepeatChar(ch, length - int(text.size())) + text;
}

QString PadRight(const QString &text, int length, QChar ch)
{
    return text + RepeatChar(ch, length - int(text.size()));
}

QString CopyLeft(const QString &text, int count)
{
    return Copy(text, 1, count);
}

QString RepeatChar(QChar ch, int count)
{
    return count > 0 ? QString(count, ch) : QString();
}

// Both ends are included, hence the + 1: from 3 to 5 copies three characters. A range ending just
// before its start has count 0, which the split and replace loops produce when two matches touch.
QString CopyRange(const QString &text, int from, int to)
{
    return Copy(text, from, to - from + 1);
}

QString CopyFromPos(const QString &text, int from)
{
    return Copy(text, from, int(text.size()));
}

QString CopyAfterLastChar(const QString &text, QChar ch)
{
    // When ch is absent lastIndexOf gives -1, so the copy starts at 0 and the whole text is
    // returned.
    return text.mid(text.lastIndexOf(ch) + 1);
}

bool IsSameText(const QString &a, const QString &b)
{
    return AnsiSameText(a, b);
}

bool IsSameTextN(const QString &a, const QString &b, int count)
{
    // A count of zero or less compares nothing and so counts as equal. Texts shorter than count
    // are compared whole.
    return count <= 0 || AnsiSameText(a.left(count), b.left(count));
}

int CharPosFrom(QChar ch, const QString &text, bool caseSensitive, int from)
{
    for (qsizetype index = std::max(from, 1) - 1; index < text.size(); ++index) {
        if (SameChar(text.at(index), ch, caseSensitive))
            return int(index) + 1;
    }
    return 0;
}

int PosTextFrom(const QString &subText, const QString &text, bool caseSensitive, int from)
{
    // Callers that loop until 0 depend on this: an empty subText would match without moving the
    // position forward, and their loops would not end.
    if (subText.isEmpty())
        return 0;
    for (qsizetype index = std::max(from, 1) - 1; index + subText.size() <= text.size(); ++index) {
        if (MatchesAt(text, index, subText, caseSensitive))
            return int(index) + 1;
    }
    return 0;
}

QString RemoveFirstText(const QString &subText, const QString &text, bool caseSensitive, int from)
{
    const int found = PosTextFrom(subText, text, caseSensitive, from);
    if (found == 0)
        return text;
    QString result = text;
    result.remove(found - 1, subText.size());
    return result;
}

// Text before from is copied untouched. Each search resumes after the matched old text in the
// source, so inserted text is not searched again: replacing "a" with "aa" in "aba" from 2 gives
// "abaa".
QString ReplaceTextFrom(const QString &oldText, const QString &newText, const QString &text, bool caseSensitive,
                        int from)
{
    const int start = std::max(from, 1);
    QString result = CopyLeft(text, start - 1);
    int position = start;
    for (int found = PosTextFrom(oldText, text, caseSensitive, position); found > 0;
         found = PosTextFrom(oldText, text, caseSensitive, position)) {
        result += CopyRange(text, position, found - 1) + newText;
        position = found + int(oldText.size());
    }
    return result + CopyFromPos(text, position);
}

QString ReplaceText(const QString &text, const QString &oldText, const QString &newText, bool firstOnly,
                    bool caseSensitive)
{
    int flags = firstOnly ? 0 : rfReplaceAll;
    if (!caseSensitive)
        flags |= rfIgnoreCase;
    return StringReplace(text, oldText, newText, flags);
}

QString ReplaceAllText(const QString &text, const QString &oldText, const QString &newText)
{
    // An empty oldText would match at each index and advance by 0, so the loop below would never
    // finish.
    if (oldText.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype index = 0;
    while (index < text.size()) {
        if (MatchesAt(text, index, oldText, true)) {
            result += newText;
            index += oldText.size();
        } else {
            result += text.at(index);
            ++index;
        }
    }
    return result;
}

QString JoinNonEmpty(const QStringList &values, const QString &separator)
{
    QString result;
    for (const QString &value : values) {
        if (value.isEmpty())
            continue;
        // Empty values are skipped above, so result is empty only until the first value is added.
        // "a", "", "b" joined with ", " gives "a, b".
        if (!result.isEmpty())
            result += separator;
        result += value;
    }
    return result;
}

bool IsTrueText(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = FoldAscii(text.at(0));
    return first == QLatin1Char('T') || first == QLatin1Char('Y');
}

QString BoolToYesNo(bool value)
{
    return value ? ZBCommonMessages::STR_YES() : ZBCommonMessages::STR_NO();
}

QString EmptyDateText()
{
    return Blanks(2) + DateSeparator() + Blanks(2) + DateSeparator() + Blanks(4);
}

QString EmptyTimeTextHHMM()
{
    return Blanks(2) + TimeSeparator() + Blanks(2);
}

QString EmptyTimeTextHHMMSS()
{
    return EmptyTimeTextHHMM() + TimeSeparator() + Blanks(2);
}

QString EmptyTimeTextHHMMSSZZZ()
{
    return EmptyTimeTextHHMMSS() + TimeSeparator() + Blanks(3);
}

QString EmptyDateTimeTextHHMM()
{
    return EmptyDateText() + QLatin1Char(' ') + EmptyTimeTextHHMM();
}

QString EmptyDateTimeTextHHMMSS()
{
    return EmptyDateText() + QLatin1Char(' ') + EmptyTimeTextHHMMSS();
}

QString ZeroTimeTextHHMM()
{
    return QStringLiteral("00") + TimeSeparator() + QStringLiteral("00");
}

QString ZeroTimeTextHHMMSS()
{
    return ZeroTimeTextHHMM() + TimeSeparator() + QStringLiteral("00");
}

QString TimeFormatHHMM()
{
    return QStringLiteral("hh") + TimeSeparator() + QStringLiteral("mm");
}

QString TimeFormatHHMMSS()
{
    return TimeFormatHHMM() + TimeSeparator() + QStringLiteral("ss");
}

QString DateFormatString()
{
    const TFormatSettings &settings = FormatSettings();
    const QChar separator = settings.DateSeparator;
    // Only the order of day and month and the width of the year are taken from the locale's short
    // format; the parts are always padded to two digits. "d/M/yyyy" becomes "dd/mm/yyyy" and
    // "M/d/yy" becomes "mm/dd/yy".
    const bool dayFirst = settings.ShortDateFormat.startsWith(QLatin1Char('d'), Qt::CaseInsensitive);
    QString pattern = dayFirst ? QStringLiteral("dd") + separator + QStringLiteral("mm")
                               : QStringLiteral("mm") + separator + QStringLiteral("dd");
    const bool fourDigitYear = settings.ShortDateFormat.contains(QLatin1String("yyyy"), Qt::CaseInsensitive);
    return pattern + separator + (fourDigitYear ? QStringLiteral("yyyy") : QStringLiteral("yy"));
}

QString DateTimeFormatHHMM()
{
    return DateFormatString() + QLatin1Char(' ') + TimeFormatHHMM();
}

QString DateTimeFormatHHMMSS()
{
    return DateFormatString() + QLatin1Char(' ') + TimeFormatHHMMSS();
}

QString DateTimeToTextHHMM(TDateTime value)
{
    return FormatCutSeconds(DateTimeFormatHHMM(), value);
}

QString DateTimeToTextHHMMSS(TDateTime value)
{
    return FormatDateTime(DateTimeFormatHHMMSS(), value);
}

QString TimeToTextHHMM(TDateTime value)
{
    return FormatCutSeconds(TimeFormatHHMM(), value);
}

QString TimeToTextHHMMSS(TDateTime value)
{
    return FormatDateTime(TimeFormatHHMMSS(), value);
}

QVariant YYYYMMDDToDate(const QString &text)
{
    // Blank text stands for no date, which is what DateToYYYYMMDD writes for an empty value, so an
    // empty date survives the round trip.
    if (Trim(text).isEmpty())
        return Null();
    // The parts are read at fixed positions: "20240315" gives 2024, 3 and 15. Anything after the
    // eighth character is ignored.
    const int year = DatePart(text, 1, 4);
    const int month = DatePart(text, 5, 2);
    const int day = DatePart(text, 7, 2);
    return VarFromDateTime(EncodeDate(year, month, day));
}

QString DateToYYYYMMDD(const QVariant &value)
{
    // Eight blanks keep the field as wide as a real date, for texts with fixed columns.
    if (VarToStr(value).isEmpty())
        return Blanks(8);
    return FormatDateTime(QStringLiteral("yyyymmdd"), VarToDateTime(value));
}

QString DateTimeToYYYYMMDDHHNNSS(const QVariant &value)
{
    if (VarToStr(value).isEmpty())
        return Blanks(14);
    return FormatDateTime(QStringLiteral("yyyymmddhhnnss"), VarToDateTime(value));
}

QString NormalizeDecimalText(const QString &text, int decimals)
{
    const TFormatSettings &settings = FormatSettings();
    // Both separators are removed, so decimals alone decides where the new one goes. With "," for
    // decimals and "." for thousands, "1.234,50" and 2 decimals give "123450", then "1234,50".
    const QString digits = RemoveChar(RemoveChar(text, settings.ThousandSeparator), settings.DecimalSeparator);
    double number = 0;
    // The conversion only checks that the text is a number; its value is not used, and the result
    // is built from the characters themselves.
    if (digits.isEmpty() || !TryStrToFloat(digits, number))
        return QStringLiteral("0");
    QString result = digits;
    // The clamp keeps the insertion point inside the text when decimals exceeds its length or is
    // negative.
    result.insert(std::clamp<qsizetype>(digits.size() - decimals, 0, digits.size()), settings.DecimalSeparator);
    return result;
}

// A text kept with "." reads the same in every locale; one written on a machine whose
// locale puts "," there or groups digits reads too. The locale's conversion error names
// a text that is none of them.
double DotStrToFloat(const QString &text)
{
    double value = 0;
    if (TryFileStrToFloat(text, value))
        return value;
    return StrToFloat(DotsForDecimalSeparator(text));
}

// Makes the same two attempts as DotStrToFloat, but converts straight to Currency without passing
// through a double.
Currency DotStrToCurr(const QString &text)
{
    Currency value;
    if (TryFileStrToCurr(text, value))
        return value;
    return StrToCurr(DotsForDecimalSeparator(text));
}

QString FloatToDotStr(double value)
{
    // The pattern has no grouping and fixes four decimals, so 1.5 gives "1.5000" in every locale.
    return FormatFloat(QStringLiteral("0.0000"), value, DotSettings());
}

QString FloatToDotStr8(double value)
{
    return FormatFloat(QStringLiteral("0.00000000"), value, DotSettings());
}

QString CurrToDotStr(Currency value)
{
    return FormatCurr(QStringLiteral("0.0000"), value, DotSettings());
}

QString FormatCurrSeparators(QChar decimalSep, QChar thousandSep, Currency value)
{
    const TFormatSettings &settings = FormatSettings();
    QString text = FormatCurr(QStringLiteral("#,##0.00"), value);
    // Thousand separators are parked as "|" so that swapping the two signs cannot mix them up.
    // From "1.234,50", asking for "." decimals and "," thousands, the steps give "1|234,50",
    // "1|234.50" and "1,234.50"; without the parking, both signs would be "." after the second
    // step.
    text = ReplaceChar(settings.ThousandSeparator, QLatin1Char('|'), text);
    text = ReplaceChar(settings.DecimalSeparator, decimalSep, text);
    // A space as thousandSep means no grouping: the parked signs are removed, not turned into
    // spaces.
    if (thousandSep == QLatin1Char(' '))
        return RemoveChar(text, QLatin1Char('|'));
    return ReplaceChar(QLatin1Char('|'), thousandSep, text);
}
