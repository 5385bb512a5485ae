/*
 * Implements the text, number and boolean helpers as free functions that share no state, so each
 * result depends on the arguments alone. Number parsing is layered: ParseDigits reads bare digits
 * under a limit, TryStrToInt64 strips blanks, sign and prefix before calling it, and TryStrToInt
 * narrows that result to 32 bits. The Try functions report bad input by returning false, the plain
 * StrTo functions turn that into EConvertError, and the Def versions into the caller's default.
 * Positions taken and returned by Pos, Copy and LastDelimiter count from 1, while
 * AnsiExtractQuotedStr works with an index from 0.
 */
#include "SysUtils.h"

#include <cmath>
#include <limits>

namespace {

// Unicode blanks above U+0020, such as the no-break space U+00A0, are not trimmed.
bool IsTrimmed(QChar ch)
{
    return ch.unicode() <= ' ';
}

QChar AsciiUpper(QChar ch)
{
    const char16_t code = ch.unicode();
    return (code >= 'a' && code <= 'z') ? QChar(char16_t(code - 32)) : ch;
}

QChar AsciiLower(QChar ch)
{
    const char16_t code = ch.unicode();
    return (code >= 'A' && code <= 'Z') ? QChar(char16_t(code + 32)) : ch;
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// Reads digits without sign or prefix; limit is the largest value accepted. On failure result
// keeps its old value.
bool ParseDigits(QStringView digits, int base, quint64 limit, quint64 &result)
{
    if (digits.isEmpty())
        return false;
    quint64 value = 0;
    for (QChar ch : digits) {
        // isDigit also accepts the digits of other scripts, so the test below 128 keeps only "0"
        // to "9".
        const int digit = ch.isDigit() && ch.unicode() < 128 ? ch.unicode() - '0'
                          : (base == 16 && ch.unicode() >= 'a' && ch.unicode() <= 'f') ? ch.unicode() - 'a' + 10
                          : (base == 16 && ch.unicode() >= 'A' && ch.unicode() <= 'F') ? ch.unicode() - 'A' + 10
                                                                                          : -1;
        if (digit < 0 || digit >= base)
            return false;
        // Tests for overflow before multiplying, as the product itself could wrap. With base 10
        // and limit 9223372036854775807, a value of 922337203685477580 may still take a 7 but not
        // an 8, for which the quotient drops to 922337203685477579.
        if (value > (limit - quint64(digit)) / quint64(base))
            return false;
        value = value * base + digit;
    }
    result = value;
    return true;
}

} // namespace

QString Trim(const QString &text)
{
    return TrimRight(TrimLeft(text));
}

QString TrimLeft(const QString &text)
{
    int start = 0;
    while (start < text.size() && IsTrimmed(text.at(start)))
        ++start;
    return text.mid(start);
}

QString TrimRight(const QString &text)
{
    int end = text.size();
    while (end > 0 && IsTrimmed(text.at(end - 1)))
        --end;
    return text.left(end);
}

int Pos(const QString &sub, const QString &text, int offset)
{
    if (sub.isEmpty() || offset < 1)
        return 0;
    // indexOf answers -1 for "absent", so adding 1 gives both the position from 1 and the 0 for
    // "not found". Pos("b", "abcb", 3) searches from index 2, finds index 3 and returns 4.
    return int(text.indexOf(sub, offset - 1)) + 1;
}

QString Copy(const QString &text, int index, int count)
{
    // A start before the text moves to the first character and count stays as it is: Copy("abc",
    // -1, 2) gives "ab".
    if (index < 1)
        index = 1;
    if (count <= 0 || index > text.size())
        return QString();
    return text.mid(index - 1, count);
}

QString StringOfChar(QChar ch, int count)
{
    return count > 0 ? QString(count, ch) : QString();
}

// Each character of delimiters counts as a delimiter of its own; the scan runs backwards, so the
// first hit is the last one in the text.
int LastDelimiter(const QString &delimiters, const QString &text)
{
    for (int i = int(text.size()) - 1; i >= 0; --i) {
        if (delimiters.contains(text.at(i)))
            return i + 1;
    }
    return 0;
}

QString UpperCase(const QString &text)
{
    QString result = text;
    for (QChar &ch : result)
        ch = AsciiUpper(ch);
    return result;
}

QString LowerCase(const QString &text)
{
    QString result = text;
    for (QChar &ch : result)
        ch = AsciiLower(ch);
    return result;
}

QString AnsiUpperCase(const QString &text)
{
    return text.toUpper();
}

QString AnsiLowerCase(const QString &text)
{
    return text.toLower();
}

bool SameText(const QString &a, const QString &b)
{
    // Texts of different lengths never compare equal: most names asked about differ so.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

// Letters are compared in upper case, so "_" (95) sorts after every ASCII letter (65 to 90). The
// size of the result carries no meaning beyond its sign, unlike the -1, 0 or 1 of the functions
// that use Sign.
int CompareText(const QString &a, const QString &b)
{
    const int length = int(qMin(a.size(), b.size()));
    for (int i = 0; i < length; ++i) {
        const int difference = AsciiUpper(a.at(i)).unicode() - AsciiUpper(b.at(i)).unicode();
        if (difference != 0)
            return difference;
    }
    // When one text is the start of the other, the shorter sorts first: "ab" against "abcd" gives
    // -2.
    return int(a.size() - b.size());
}

int CompareStr(const QString &a, const QString &b)
{
    return Sign(a.compare(b, Qt::CaseSensitive));
}

bool AnsiSameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Ignores the case of all letters, not just ASCII ones, but orders by character code and not by
// the rules of a locale.
int AnsiCompareText(const QString &a, const QString &b)
{
    return Sign(a.compare(b, Qt::CaseInsensitive));
}

int AnsiCompareStr(const QString &a, const QString &b)
{
    return Sign(a.compare(b, Qt::CaseSensitive));
}

bool StartsText(const QString &sub, const QString &text)
{
    return text.startsWith(sub, Qt::CaseInsensitive);
}

bool EndsText(const QString &sub, const QString &text)
{
    return text.endsWith(sub, Qt::CaseInsensitive);
}

// The searched text comes first here, while StartsText and EndsText take sub first.
bool ContainsText(const QString &text, const QString &sub)
{
    return text.contains(sub, Qt::CaseInsensitive);
}

QString QuotedStr(const QString &text)
{
    return AnsiQuotedStr(text, QLatin1Char('\''));
}

QString AnsiQuotedStr(const QString &text, QChar quote)
{
    QString result;
    result.reserve(text.size() + 2);
    result += quote;
    for (QChar ch : text) {
        result += ch;
        // Doubling an inner quote lets AnsiExtractQuotedStr tell it from the closing one: it's
        // becomes 'it''s'.
        if (ch == quote)
            result += quote;
    }
    result += quote;
    return result;
}

QString AnsiExtractQuotedStr(const QString &text, int &index, QChar quote)
{
    // Without an opening quote index does not move, which lets a caller tell this case from an
    // empty quoted text, where index advances by 2.
    if (index >= text.size() || text.at(index) != quote)
        return QString();
    QString result;
    ++index;
    while (index < text.size()) {
        const QChar ch = text.at(index);
        if (ch == quote) {
            // Two quotes in a row stand for one in the text and do not end it. Reading "a""b",c
            // from index 0 returns a"b and leaves index at 6, on the comma.
            if (index + 1 < text.size() && text.at(index + 1) == quote) {
                result += quote;
                index += 2;
                continue;
            }
            ++index;
            return result;
        }
        result += ch;
        ++index;
    }
    return result;
}

QString AnsiDequotedStr(const QString &text, QChar quote)
{
    if (text.size() < 2 || text.front() != quote || text.back() != quote)
        return text;
    int index = 0;
    const QString result = AnsiExtractQuotedStr(text, index, quote);
    // If the quoted part ends before the last character, the outer quotes are no pair: 'a'b' stops
    // at index 3 of 5 and comes back unchanged.
    return index == text.size() ? result : text;
}

QString StringReplace(const QString &text, const QString &oldPattern, const QString &newPattern,
                      int flags)
{
    // Qt would match an empty pattern between all characters and insert newPattern there.
    if (oldPattern.isEmpty())
        return text;
    const Qt::CaseSensitivity cs = (flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (flags & rfReplaceAll) {
        QString result = text;
        return result.replace(oldPattern, newPattern, cs);
    }
    const qsizetype at = text.indexOf(oldPattern, 0, cs);
    if (at < 0)
        return text;
    QString result = text;
    return result.replace(at, oldPattern.size(), newPattern);
}

QString AdjustLineBreaks(const QString &text)
{
    QString result;
    result.reserve(text.size() + text.size() / 16);
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\r')) {
            result += QLatin1String("\r\n");
            // Skips the LF of a CR LF pair, which would otherwise produce a second line break.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (ch == QLatin1Char('\n')) {
            result += QLatin1String("\r\n");
        } else {
            result += ch;
        }
    }
    return result;
}

QString IntToStr(qint64 value)
{
    return QString::number(value);
}

QString UIntToStr(quint64 value)
{
    return QString::number(value);
}

QString IntToHex(qint64 value, int digits)
{
    // The cast gives the two's complement form, so a negative value has 16 digits here.
    QString hex = QString::number(quint64(value), 16).toUpper();
    // Drops the upper half when it is only sign extension and at most 8 digits were asked for:
    // IntToHex(-1, 4) gives FFFFFFFF, but IntToHex(-1, 16) keeps all 16. The digits argument is a
    // minimum width, so longer results are not cut to it.
    if (value < 0 && digits <= 8 && hex.size() == 16 && hex.startsWith(QLatin1String("FFFFFFFF")))
        hex = hex.mid(8);
    if (hex.size() < digits)
        hex.prepend(QString(digits - hex.size(), QLatin1Char('0')));
    return hex;
}

bool TryStrToInt64(const QString &text, qint64 &value)
{
    const QString trimmed = Trim(text);
    QStringView digits(trimmed);
    bool negative = false;
    // The sign comes before the hexadecimal prefix, so "-$10" is -16. A prefix or sign with
    // nothing behind it leaves digits empty, which ParseDigits refuses.
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('-') || digits.front() == QLatin1Char('+'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1Char('$'))) {
        base = 16;
        digits = digits.mid(1);
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    }
    // A negative number may reach 2^63, one more than a positive decimal. Unsigned hexadecimal may
    // fill all 64 bits, so "$FFFFFFFFFFFFFFFF" is accepted and becomes -1.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                          : base == 16 ? std::numeric_limits<quint64>::max()
                                       : quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    if (!ParseDigits(digits, base, limit, magnitude))
        return false;
    // Negating while still unsigned avoids signed overflow for a magnitude of 2^63, the smallest
    // qint64.
    value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

bool TryStrToInt(const QString &text, int &value)
{
    qint64 wide = 0;
    if (!TryStrToInt64(text, wide))
        return false;
    // The text has already parsed as a number, so "$" or "0x" found anywhere in it must be its
    // prefix.
    const bool isHex = text.contains(QLatin1Char('$')) || text.contains(QLatin1String("0x"), Qt::CaseInsensitive);
    // Hexadecimal text describes a 32-bit pattern: "$FFFFFFFF" becomes -1, while the decimal
    // "4294967295" fails the range check below.
    if (isHex && wide >= 0 && wide <= qint64(std::numeric_limits<quint32>::max())) {
        value = int(quint32(wide));
        return true;
    }
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return false;
    value = int(wide);
    return true;
}

int StrToInt(const QString &text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

// A number outside the int range counts as a failure too: StrToIntDef("3000000000", 5) returns 5.
int StrToIntDef(const QString &text, int defaultValue)
{
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

qint64 StrToInt64(const QString &text)
{
    qint64 value = 0;
    if (!TryStrToInt64(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

qint64 StrToInt64Def(const QString &text, qint64 defaultValue)
{
    qint64 value = 0;
    return TryStrToInt64(text, value) ? value : defaultValue;
}

QString BoolToStr(bool value, bool useBoolStrs)
{
    if (useBoolStrs)
        return value ? QStringLiteral("True") : QStringLiteral("False");
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

bool TryStrToBool(const QString &text, bool &value)
{
    static const char *const trueTexts[] = {"TRUE", "T", "YES", "Y"};
    static const char *const falseTexts[] = {"FALSE", "F", "NO", "N"};
    const QString upper = UpperCase(Trim(text));
    for (const char *candidate : trueTexts) {
        if (upper == QLatin1String(candidate)) {
            value = true;
            return true;
        }
    }
    for (const char *candidate : falseTexts) {
        if (upper == QLatin1String(candidate)) {
            value = false;
            return true;
        }
    }
    qint64 number = 0;
    // The upper-cased text still parses, since the "0x" prefix is matched in any case. The "-1"
    // written by BoolToStr is read back as true here.
    if (TryStrToInt64(upper, number)) {
        value = number != 0;
        return true;
    }
    return false;
}

bool StrToBool(const QString &text)
{
    bool value = false;
    if (!TryStrToBool(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
    return value;
}

bool StrToBoolDef(const QString &text, bool defaultValue)
{
    bool value = false;
    return TryStrToBool(text, value) ? value : defaultValue;
}

qint64 Round(double value)
{
    // The bound is 2^63, and converting a double beyond the qint64 range is undefined in C++, so
    // such values, infinities and NaN raise an exception first.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2233720368547758e18)
        throw EInvalidOperation(QStringLiteral("Invalid floating point operation"));
    // nearbyint follows the current rounding mode, which by default takes halves to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(value));
}

qint64 Trunc(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9.2233720368547758e18)
        throw EInvalidOperation(QStringLiteral("Invalid floating point operation"));
    // Cuts towards zero, so -2.7 gives -2.
    return qint64(std::trunc(value));
}

bool IsValidIdent(const QString &text, bool allowDots)
{
    const auto isAlpha = [](QChar ch) {
        return (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            || ch == QLatin1Char('_');
    };
    const auto isDigit = [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); };
    // True while the next character must open an identifier, at the beginning and after each dot.
    // It rejects a leading digit, a leading dot and two dots in a row, and at the end an empty
    // text or a trailing dot.
    bool atStart = true;
    for (const QChar ch : text) {
        if (allowDots && ch == QLatin1Char('.')) {
            if (atStart)
                return false;
            atStart = true;
        } else if (isAlpha(ch) || (!atStart && isDigit(ch))) {
            atStart = false;
        } else {
            return false;
        }
    }
    return !atStart;
}
