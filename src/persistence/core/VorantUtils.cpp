/*
 * Compares variant values, matches objects against them, and converts dates, ids and delimited
 * texts. A comparison sorts each value into a kind and compares by the kind the two share; the
 * property and object tests read values by path and build on that comparison, taking 0 as a match.
 * Date texts are fixed-width runs of digits, written by one function and told apart by their
 * length in another. The rest are small helpers that keep no state between calls.
 */
#include "VorantUtils.h"

#include "VorantClasses.h"
#include "VorantRtti.h"

#include "Currency.h"
#include "FloatText.h"
#include "StringList.h"
#include "SysUtils.h"
#include "Variants.h"

#include <cmath>

namespace {

QString SInvalidDateTime() { return QStringLiteral("Date/time non valido: %1"); }

enum class TValueKind { Empty, Null, Boolean, Number, Text, Other };

// Currency and dates count as numbers, so a date and an integer are compared by value.
TValueKind KindOf(const QVariant &value)
{
    switch (VarType(value)) {
    case varEmpty:
        return TValueKind::Empty;
    case varNull:
        return TValueKind::Null;
    case varBoolean:
        return TValueKind::Boolean;
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
        return TValueKind::Number;
    case varUString:
    case varString:
    case varOleStr:
        return TValueKind::Text;
    default:
        return TValueKind::Other;
    }
}

// Unsigned 64-bit values are left out: their upper half does not fit the signed type that
// CompareNumbers reads, so NumberOf converts them separately.
bool IsIntegral(const QVariant &value)
{
    const int type = VarType(value);
    return type == varSmallint || type == varInteger || type == varShortInt || type == varByte
        || type == varWord || type == varLongWord || type == varInt64;
}

long double NumberOf(const QVariant &value)
{
    switch (VarType(value)) {
    // Empty and null count as 0, so a null equals 0 and sorts after -5.
    case varEmpty:
    case varNull:
        return 0;
    case varCurrency:
        return static_cast<long double>(value.value<Currency>().Raw()) / Currency::Scale;
    case varDate:
        return VarAsDateTime(value).Value;
    case varUInt64:
        return static_cast<long double>(value.toULongLong());
    default:
        return IsIntegral(value) ? static_cast<long double>(value.toLongLong()) : value.toDouble();
    }
}

int CompareNumbers(const QVariant &v1, const QVariant &v2)
{
    // Whole numbers are compared without rounding: 9007199254740993 and 9007199254740992 differ
    // here but would be equal as doubles.
    if (IsIntegral(v1) && IsIntegral(v2)) {
        const qint64 a = v1.toLongLong();
        const qint64 b = v2.toLongLong();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    const long double a = NumberOf(v1);
    const long double b = NumberOf(v2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString TextOf(const QVariant &value)
{
    // Empty and null read as empty text, so a null equals "" in a text comparison.
    return VarIsNullOrEmpty(value) ? QString() : VarToStr(value);
}

int CompareTexts(const QVariant &v1, const QVariant &v2, TVorantCompareOptions options)
{
    // Two strings, as sorting on a text attribute meets them: compared where they stand.
    if (v1.typeId() == QMetaType::QString && v2.typeId() == QMetaType::QString && !options.testFlag(coPartial)) {
        const QString &a = *static_cast<const QString *>(v1.constData());
        const QString &b = *static_cast<const QString *>(v2.constData());
        return options.testFlag(coCaseInsensitive) ? AnsiCompareText(a, b) : AnsiCompareStr(a, b);
    }
    QString a = TextOf(v1);
    const QString b = TextOf(v2);
    // Only the first value is cut, so the order of the arguments matters: "Martin" against "Mar"
    // is equal, "Mar" against "Martin" is not. An empty second value equals any first one.
    if (options.testFlag(coPartial))
        a.truncate(b.size());
    return options.testFlag(coCaseInsensitive) ? AnsiCompareText(a, b) : AnsiCompareStr(a, b);
}

int CompareByKind(TValueKind kind, const QVariant &v1, const QVariant &v2, TVorantCompareOptions options)
{
    switch (kind) {
    case TValueKind::Number:
        return CompareNumbers(v1, v2);
    case TValueKind::Text:
        return CompareTexts(v1, v2, options);
    case TValueKind::Boolean:
        return int(v1.toBool()) - int(v2.toBool());
    // Two values that are both Empty, Null or Other answer 0 without being looked at.
    default:
        return 0;
    }
}

// Each character that is no digit counts as 0.
int DigitsValue(const QString &text, int start, int count)
{
    // "2024" builds up as 2, 20, 202, 2024. The range must lie inside the text, which
    // VorantStrToDateTime ensures by checking the length first.
    int value = 0;
    for (int i = start; i < start + count; ++i) {
        const QChar ch = text.at(i);
        value = value * 10 + (ch.isDigit() && ch.unicode() < 128 ? ch.unicode() - '0' : 0);
    }
    return value;
}

TDateTime DateOfDigits(const QString &text, int start)
{
    // Year, month and day stand at 0, 4 and 6 from the start: 20240305 gives 2024, 3 and 5.
    return EncodeDate(DigitsValue(text, start, 4), DigitsValue(text, start + 4, 2), DigitsValue(text, start + 6, 2));
}

TDateTime TimeOfDigits(const QString &text, int start)
{
    // Hour, minute, second and milliseconds: 140709025 gives 14, 7, 9 and 25.
    return EncodeTime(DigitsValue(text, start, 2), DigitsValue(text, start + 2, 2), DigitsValue(text, start + 4, 2),
                      DigitsValue(text, start + 6, 3));
}

} // namespace

int VorantCompareValues(const QVariant &v1, const QVariant &v2, TVorantCompareOptions options)
{
    const TValueKind kind1 = KindOf(v1);
    const TValueKind kind2 = KindOf(v2);
    if (kind1 == kind2)
        return CompareByKind(kind1, v1, v2, options);
    // Against an empty or null value, numbers and texts compare by the other's kind.
    const auto isBlank = [](TValueKind kind) { return kind == TValueKind::Empty || kind == TValueKind::Null; };
    // Null against 5 is compared as 0 against 5 and gives -1. Mixed pairs that are not compared
    // here, such as a number with a text or a boolean with null, answer 0, just as equal values
    // do.
    if (isBlank(kind1) != isBlank(kind2)) {
        const TValueKind other = isBlank(kind1) ? kind2 : kind1;
        if (other == TValueKind::Number || other == TValueKind::Text)
            return CompareByKind(other, v1, v2, options);
    }
    return 0;
}

int VorantComparePropertyValues(QObject *object, QObject *other, const QString &path, TVorantCompareOptions options)
{
    return VorantCompareValues(VorantReadProperty(object, path), VorantReadProperty(other, path), options);
}

bool VorantPropertyMatches(QObject *object, const QString &path, const QVariant &value, TVorantCompareOptions options)
{
    // The property comes first, so with coPartial the given value is the beginning that the
    // property must have.
    return VorantCompareValues(VorantReadProperty(object, path), value, options) == 0;
}

bool VorantObjectMatches(QObject *object, const QStringList &paths, const QVariant &values,
                         TVorantCompareOptions options)
{
    // A single path may come with its bare value; otherwise values are taken from a list by index.
    const bool single = paths.size() == 1 && !VarIsArray(values);
    const QVariantList list = single ? QVariantList() : values.toList();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // A path beyond the end of the list is compared with an empty value, which a 0 or an empty
        // text matches. With no paths the answer is True.
        const QVariant value = single ? values : (i < list.size() ? list.at(i) : QVariant());
        if (!VorantPropertyMatches(object, paths.at(i), value, options))
            return false;
    }
    return true;
}

bool VorantDateTimeHasText(TDateTime value)
{
    // Well inside what the date functions split, well outside the four-digit years.
    constexpr double farOut = 1e7;
    // Tested before YearOf, which therefore gets no NaN, no infinity and nothing beyond ten
    // million days, about 27,000 years.
    if (!std::isfinite(value.Value) || std::fabs(value.Value) > farOut)
        return false;
    const int year = YearOf(value);
    return year >= 1 && year <= 9999;
}

QString VorantDateTimeToStr(TDateTime value)
{
    // A year outside 1 to 9999 would break the fixed width by which VorantStrToDateTime recognises
    // the form.
    if (!VorantDateTimeHasText(value))
        throw EVorantConversionError(SInvalidDateTime().arg(FloatToStr(value.Value, TFormatSettings::Invariant())));
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDateTime(value, year, month, day, hour, minute, second, msec);
    // 5 March 2024, 14:07:09.025 becomes 20240305140709025. With equal widths, the order of the
    // texts is the order of the times.
    return QString::asprintf("%04d%02d%02d%02d%02d%02d%03d", year, month, day, hour, minute, second, msec);
}

TDateTime VorantStrToDateTime(const QString &text)
{
    // The length alone chooses the form: 8 for a date, 9 for a time, 17 for both, with the time
    // from index 8.
    switch (text.size()) {
    case 8:
        return DateOfDigits(text, 0);
    case 9:
        return TimeOfDigits(text, 0);
    case 17: {
        const TDateTime date = DateOfDigits(text, 0);
        const TDateTime time = TimeOfDigits(text, 8);
        // The time is not simply added: below zero the fraction counts away from zero, so 06:00 on
        // day -1 is -1.25, while -1 plus 0.25 is -0.75, which falls on another day.
        int hour = 0, minute = 0, second = 0, msec = 0;
        DecodeTime(time, hour, minute, second, msec);
        int year = 0, month = 0, day = 0;
        DecodeDate(date, year, month, day);
        // Composed as DecodeDateTime takes it apart, so that dates before 1899 read back too.
        return EncodeDateTime(year, month, day, hour, minute, second, msec);
    }
    default:
        throw EVorantConversionError(SInvalidDateTime().arg(text));
    }
}

TDateTime VorantDatePart(TDateTime value)
{
    // Cuts toward zero: -1.25 gives day -1, where rounding down would give -2. VorantTimePart
    // gives the remaining -0.25, so the two parts add up to the value.
    return TDateTime(std::trunc(value.Value));
}

TDateTime VorantTimePart(TDateTime value)
{
    return TDateTime(value.Value - std::trunc(value.Value));
}

QString VorantGenerateId()
{
    return VorantGuidToId(CreateGUID());
}

QString VorantGuidToId(const TGUID &guid)
{
    return GUIDToMemoryOrderHex(guid);
}

bool VorantIsValidIdent(const QString &text)
{
    return IsValidIdent(text, false);
}

bool VorantIsNumeric(const QString &text)
{
    double value = 0;
    // The parsed value is dropped. Invariant settings keep the answer independent of the user's
    // locale.
    return TryStrToFloat(text, value, TFormatSettings::Invariant());
}

bool VorantSameChar(QChar c1, QChar c2, bool ignoreCase)
{
    return ignoreCase ? c1.toLower() == c2.toLower() : c1 == c2;
}

bool VorantSameText(const QString &s1, const QString &s2, bool ignoreCase)
{
    return s1 == s2 || (ignoreCase && SameText(s1, s2));
}

bool VorantCharInSet(QChar ch, const QString &set)
{
    // A character above 255 is not a member even when the set contains it.
    return ch.unicode() <= 255 && set.contains(ch);
}

void VorantSplit(const QString &text, TStrings &strings, const QString &delimiters)
{
    if (text.isEmpty())
        return;
    TStringsUpdateGuard guard(strings);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each character of delimiters separates by itself. Nothing here clears strings, so the
        // parts follow what it already holds.
        if (delimiters.contains(text.at(i))) {
            strings.Add(Trim(text.mid(start, i - start)));
            start = i + 1;
        }
    }
    // Adds what follows the last delimiter, if anything: "a, ,b," gives "a", "" and "b", with no
    // entry after the closing comma.
    if (start < text.size())
        strings.Add(Trim(text.mid(start)));
}

QString VorantJoin(const QStringList &texts, QChar delimiter)
{
    return texts.join(delimiter);
}

QString VorantNthPart(const QString &text, int n, QChar delimiter)
{
    QString rest = text;
    // Parts count from 1. For part 2 of "a;b;c" the rest becomes "b;c" and the answer "b"; part 4
    // runs out of delimiters and is empty. A number below 1 answers the first part.
    for (int i = 1; i < n; ++i) {
        const qsizetype position = rest.indexOf(delimiter);
        if (position < 0)
            return QString();
        rest = rest.mid(position + 1);
    }
    const qsizetype position = rest.indexOf(delimiter);
    return position < 0 ? rest : rest.left(position);
}

int VorantLastPos(const QString &subText, const QString &text, bool ignoreCase)
{
    if (subText.isEmpty() || subText.size() > text.size())
        return 0;
    // Goes from right to left, so the first hit is the last occurrence. "ab" in "abcab" is found
    // at index 3 and answered as 4, which leaves 0 free for no match.
    for (qsizetype start = text.size() - subText.size(); start >= 0; --start) {
        qsizetype i = subText.size() - 1;
        while (i >= 0 && VorantSameChar(text.at(start + i), subText.at(i), ignoreCase))
            --i;
        if (i < 0)
            return int(start + 1);
    }
    return 0;
}

QString VorantQuote(const QString &text, QChar quote)
{
    return AnsiQuotedStr(text, quote);
}

QString VorantUnquote(const QString &text, QChar quote)
{
    // Text that does not begin with the quote comes back unchanged.
    if (!text.isEmpty() && text.at(0) != quote)
        return text;
    int index = 0;
    return AnsiExtractQuotedStr(text, index, quote);
}

QString VorantEmbrace(const QString &text, const QString &delimiters)
{
    if (delimiters.isEmpty())
        return text;
    const QChar left = delimiters.at(0);
    // Two delimiters form a pair, so "[]" turns a into [a]. With any other length the first
    // character serves both sides.
    const QChar right = delimiters.size() == 2 ? delimiters.at(1) : left;
    return left + text + right;
}
