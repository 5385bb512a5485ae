/*
 * Turns the attribute texts of a packet into stored values and stored values back into text, one
 * value at a time. ParsePacketValue picks a parser by the storage kind of the field type, and
 * AppendPacketValueAscii does the reverse for kinds other than text. Characters that XML 1.0
 * cannot carry take two steps when read: ProtectControlReferences rewrites their references in the
 * raw bytes, which has to happen before an XML parser sees them, and PacketText later turns the
 * private-use form back. The functions share no state and work on their arguments alone.
 */
#include "DataPacketValues.h"

#include "Currency.h"
#include "FloatText.h"
#include "FmtBcd.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// --- plain texts

std::string_view Trimmed(std::string_view text)
{
    const auto isBlank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// std::from_chars takes a leading minus but no plus, so the plus is dropped here. "+5" becomes
// "5", while "+-5" and a lone "+" stay as they are and fail in the conversion.
std::string_view WithoutPlus(std::string_view text)
{
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    return text;
}

// Setting bit 0x20 folds the case of ASCII letters. That is exact as long as word consists of
// letters, as "TRUE" and "FALSE" do.
bool SameLetters(std::string_view text, const char *word)
{
    const std::size_t length = std::strlen(word);
    if (text.size() != length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        if ((text[i] | 0x20) != (word[i] | 0x20))
            return false;
    }
    return true;
}

// --- dates and times: "yyyymmdd" (dashes allowed), "hh:nn:sszzz", "yyyymmddThh:nn:sszzz"

bool ReadDigits(std::string_view text, std::size_t &position, int count, int &value)
{
    // Takes exactly count digits and leaves the position after them. On failure the position and
    // value are left part way, so a caller has to give up then, as the ones here do.
    value = 0;
    for (int i = 0; i < count; ++i, ++position) {
        if (position >= text.size() || text[position] < '0' || text[position] > '9')
            return false;
        value = value * 10 + (text[position] - '0');
    }
    return true;
}

void SkipDash(std::string_view text, std::size_t &position)
{
    // The dash is optional at each place on its own: "20240131", "2024-01-31" and "2024-0131" all
    // read as the same date.
    if (position < text.size() && text[position] == '-')
        ++position;
}

bool ParseDate(std::string_view text, TDateTime &value)
{
    std::size_t position = 0;
    int year = 0, month = 0, day = 0;
    if (!ReadDigits(text, position, 4, year))
        return false;
    SkipDash(text, position);
    if (!ReadDigits(text, position, 2, month))
        return false;
    SkipDash(text, position);
    // The position must have reached the end, or text after the day, as in "20240131x", would pass
    // unnoticed.
    if (!ReadDigits(text, position, 2, day) || position != text.size())
        return false;
    return TryEncodeDate(year, month, day, value);
}

bool ReadSeparatedDigits(std::string_view text, std::size_t &position, int &value)
{
    // The position is moved past the character compared with the colon even when it is something
    // else; the result is then false and ParseTime stops.
    return ReadDigits(text, position, 2, value) && position < text.size() && text[position++] == ':';
}

bool ParseTime(std::string_view text, TDateTime &value)
{
    std::size_t position = 0;
    int hour = 0, minute = 0, second = 0, msec = 0;
    if (!ReadSeparatedDigits(text, position, hour) || !ReadSeparatedDigits(text, position, minute)
        || !ReadDigits(text, position, 2, second))
        return false;
    // The writer puts the milliseconds right behind the seconds ("09:05:07040"); a point or comma
    // between them is taken as well.
    if (position < text.size() && (text[position] == '.' || text[position] == ','))
        ++position;
    if (position < text.size()) {
        const int digits = int(text.size() - position);
        if (digits > 3 || !ReadDigits(text, position, digits, msec))
            return false;
        // Fewer than three digits are read as a decimal fraction of the second: "12:30:45.5" gives
        // digits = 1 and msec = 5, which grows to 500.
        for (int i = digits; i < 3; ++i)
            msec *= 10;
    }
    return TryEncodeTime(hour, minute, second, msec, value);
}

bool ParseDateTime(std::string_view text, TDateTime &value)
{
    // A text without "T" is a date alone, and the value then lies at midnight.
    const std::size_t separator = text.find('T');
    if (separator == std::string_view::npos)
        return ParseDate(text, value);
    TDateTime date;
    TDateTime time;
    if (!ParseDate(text.substr(0, separator), date) || !ParseTime(text.substr(separator + 1), time))
        return false;
    // In a TDateTime the fraction counts away from zero on both sides: 6:00 on day -2 is -2.25,
    // not -1.75. The time is therefore subtracted from a negative date.
    value = date.Value < 0 ? date.Value - time.Value : date.Value + time.Value;
    return true;
}

// The texts go straight into the output: a save of many rows makes no text per value.
void AppendDate(QByteArray &out, TDateTime value)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    char text[32];
    out.append(text, std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day));
}

void AppendTime(QByteArray &out, TDateTime value)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(value, hour, minute, second, msec);
    char text[32];
    // Milliseconds need all three digits, since ParseTime would read a shorter group as a
    // fraction: 40 ms is written "040", because "40" would come back as 400.
    out.append(text, std::snprintf(text, sizeof text, "%02d:%02d:%02d%03d", hour, minute, second, msec));
}

void AppendLatin1(QByteArray &out, const QString &text)
{
    // Cuts each character to one byte, so it fits only text below U+0100, such as the number texts
    // passed here.
    for (const QChar ch : text)
        out += char(ch.unicode());
}

// --- numbers

bool ParseWholeNumber(const TFieldTypeInfo &type, std::string_view text, QVariant &value)
{
    text = WithoutPlus(Trimmed(text));
    qint64 number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars reports a number beyond 64 bits as an error instead of wrapping, and the pointer
    // test refuses trailing characters as in "12x". What is left must lie within the limits of the
    // field type.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || number < type.Min || number > type.Max)
        return false;
    // The narrowing to int relies on the Min and Max of an Int32 type lying within int, as tested
    // just above.
    value = type.Storage == TFieldStorage::Int32 ? QVariant(int(number)) : QVariant(qlonglong(number));
    return true;
}

bool ParseFloat(std::string_view text, QVariant &value)
{
    text = WithoutPlus(Trimmed(text));
    double number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars also accepts "inf" and "nan", which the writer refuses to write; the finite test
    // keeps them out on reading too.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

bool ParseBoolean(std::string_view text, QVariant &value)
{
    // The text is compared untrimmed, unlike the numbers and dates: " TRUE" with a blank is
    // refused, "true" is taken.
    if (SameLetters(text, "TRUE") || text == "1")
        value = true;
    else if (SameLetters(text, "FALSE") || text == "0")
        value = false;
    else
        return false;
    return true;
}

// The plain text the writer makes of a Currency ("-1234.5678", at most 14 whole digits and
// 4 decimals), read without the run-time layer's general reading: packets hold many.
bool TryPlainCurrency(std::string_view text, Currency &value)
{
    // False means that the text is not of the plain form, not that it is wrong: ParseFixed then
    // tries the general reading. The value is set on success alone.
    std::size_t position = 0;
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        ++position;
    // Reads one group of digits, failing when it is empty or longer than the limit, so "-", ".5"
    // and "5." are left to the general reading.
    const auto readDigits = [&](int limit, qint64 &number, int &count) {
        number = 0;
        count = 0;
        for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
            if (++count > limit)
                return false;
            number = number * 10 + (text[position] - '0');
        }
        return count > 0;
    };
    qint64 whole = 0;
    qint64 fraction = 0;
    int wholeDigits = 0;
    int decimals = 0;
    if (!readDigits(14, whole, wholeDigits))
        return false;
    if (position < text.size() && text[position] == '.') {
        ++position;
        if (!readDigits(4, fraction, decimals))
            return false;
    }
    if (position != text.size())
        return false;
    // Scales the decimals to ten-thousandths: "12.5" has fraction 5 with one decimal, which
    // becomes 5000, and raw is 12 * 10000 + 5000 = 125000.
    for (int i = decimals; i < 4; ++i)
        fraction *= 10;
    // Fourteen whole digits and four decimals make at most 999999999999999999, well within 64
    // bits, so the sum cannot overflow. Raising the limit of 14 needs this checked again.
    const qint64 raw = whole * 10000 + fraction;
    // The sign is applied to the finished number. On the whole part alone it would be lost for
    // "-0.5", whose whole part is 0.
    value = Currency::FromRaw(negative ? -raw : raw);
    return true;
}

bool ParseFixed(TFieldStorage storage, std::string_view text, QVariant &value)
{
    Currency number;
    if (storage == TFieldStorage::Bcd && TryPlainCurrency(text, number)) {
        value = QVariant::fromValue(number);
        return true;
    }
    const QString latin = QString::fromLatin1(text.data(), qsizetype(text.size()));
    // This kind is kept as normalized decimal text and not as a Currency, which has room for just
    // four decimals.
    if (storage == TFieldStorage::FmtBcd) {
        QString decimal;
        if (!TryNormalizeBcdText(latin, decimal))
            return false;
        value = decimal;
        return true;
    }
    if (!TryInvariantStrToCurr(latin.trimmed(), number))
        return false;
    value = QVariant::fromValue(number);
    return true;
}

bool ParseDateTimeKind(TFieldStorage storage, std::string_view text, QVariant &value)
{
    text = Trimmed(text);
    TDateTime dateTime;
    const bool ok = storage == TFieldStorage::Date   ? ParseDate(text, dateTime)
                    : storage == TFieldStorage::Time ? ParseTime(text, dateTime)
                                                     : ParseDateTime(text, dateTime);
    // The value is set even when parsing failed, so the result decides whether it may be used.
    value = QVariant::fromValue(dateTime);
    return ok;
}

// --- XML names (XML 1.0, fifth edition), without ":"

bool IsNameStartCode(uint code)
{
    // The gaps between the ranges are deliberate parts of the XML rule: U+00D7, U+00F7 and U+037E,
    // for example, are no name characters.
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || code == '_' || (code >= 0xC0 && code <= 0xD6)
           || (code >= 0xD8 && code <= 0xF6) || (code >= 0xF8 && code <= 0x2FF) || (code >= 0x370 && code <= 0x37D)
           || (code >= 0x37F && code <= 0x1FFF) || (code >= 0x200C && code <= 0x200D) || (code >= 0x2070 && code <= 0x218F)
           || (code >= 0x2C00 && code <= 0x2FEF) || (code >= 0x3001 && code <= 0xD7FF) || (code >= 0xF900 && code <= 0xFDCF)
           || (code >= 0xFDF0 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0xEFFFF);
}

bool IsNameCode(uint code)
{
    // Digits, "-", "." and the combining marks may follow but not begin a name, which is why
    // IsPacketName treats the first character apart.
    return IsNameStartCode(code) || code == '-' || code == '.' || (code >= '0' && code <= '9') || code == 0xB7
           || (code >= 0x300 && code <= 0x36F) || (code >= 0x203F && code <= 0x2040);
}

} // namespace

bool HasControlForm(std::string_view utf8)
{
    // Looks at the undecoded bytes for the lead byte EF, which is rare in most texts, so
    // PacketText can skip the second pass. A match on another character, such as EF BF BD, just
    // moves the search on by one byte.
    std::size_t position = utf8.find('\xEF');
    while (position != std::string_view::npos && position + 2 < utf8.size()) {
        const auto second = static_cast<unsigned char>(utf8[position + 1]);
        const auto third = static_cast<unsigned char>(utf8[position + 2]);
        if (second == 0x9C && third >= 0x80 && third <= 0xA0)
            return true;
        position = utf8.find('\xEF', position + 1);
    }
    return false;
}

QString RestoreControlChars(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        // The escape has to be tested first: U+F720 U+F701 stands for a literal U+F701, whereas
        // U+F701 alone stands for U+0001. An escape with no such character behind it falls through
        // and is kept as it is.
        if (code == ControlCharEscape && i + 1 < text.size() && IsControlForm(text[i + 1].unicode()))
            result += text[++i];
        else if (code >= ControlCharBase && code < ControlCharEscape)
            result += QChar(char16_t(code - ControlCharBase));
        else
            result += text[i];
    }
    return result;
}

QString PacketText(std::string_view utf8)
{
    const QString decoded = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    return HasControlForm(utf8) ? RestoreControlChars(decoded) : decoded;
}

namespace {

// The next "&#" from the position, or -1. Every byte of a packet passes here: the search
// runs on the ampersand alone, which memchr finds a word at a time.
qsizetype NextReference(const QByteArray &bytes, qsizetype from)
{
    const char *data = bytes.constData();
    const char *end = data + bytes.size();
    // A start at the end of the bytes is fine and gives -1, which happens when the last "&#"
    // closes the data.
    for (const char *at = data + from; at < end;) {
        const auto *ampersand = static_cast<const char *>(std::memchr(at, '&', std::size_t(end - at)));
        if (!ampersand)
            return -1;
        if (ampersand + 1 < end && ampersand[1] == '#')
            return ampersand - data;
        at = ampersand + 1;
    }
    return -1;
}

} // namespace

QByteArray ProtectControlReferences(const QByteArray &bytes)
{
    QByteArray result;
    // Everything before this index is already in the result. A reference that needs no change is
    // simply passed over and copied later with the stretch around it.
    qsizetype copied = 0;
    for (qsizetype position = NextReference(bytes, 0); position >= 0; position = NextReference(bytes, position + 2)) {
        const bool hex = position + 2 < bytes.size() && bytes[position + 2] == 'x';
        qsizetype end = position + (hex ? 3 : 2);
        uint code = 0;
        const qsizetype first = end;
        // Eight hexadecimal digits fill 32 bits exactly, so the limit keeps the code from
        // overflowing.
        for (; end < bytes.size() && end - first < 8 && std::isxdigit(static_cast<unsigned char>(bytes[end])); ++end) {
            const char ch = bytes[end];
            // isxdigit lets the letters a to f through, which have no place in a decimal
            // reference; stopping here makes the ";" test fail.
            if (!hex && (ch < '0' || ch > '9'))
                break;
            code = code * (hex ? 16 : 10) + uint(ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10);
        }
        if (end == first || end >= bytes.size() || bytes[end] != ';' || !IsForbiddenControl(code))
            continue;
        if (result.isEmpty())
            result.reserve(bytes.size() + 64);
        result.append(bytes.constData() + copied, position - copied);
        // "&#1;" and "&#x1;" both become "&#63233;", as 0xF700 is 63232. RestoreControlChars later
        // turns that character into U+0001.
        result.append("&#").append(QByteArray::number(uint(ControlCharBase) + code)).append(';');
        copied = end + 1;
    }
    // A replacement moves the index past at least one reference, so zero proves that there was
    // none and the shared bytes go back without a copy.
    if (copied == 0)
        return bytes;
    result.append(bytes.constData() + copied, bytes.size() - copied);
    return result;
}

// When the result is false the value may already have been overwritten, so a caller must not use
// it then.
bool ParsePacketValue(const TFieldTypeInfo &type, std::string_view text, QVariant &value)
{
    switch (type.Storage) {
    case TFieldStorage::Text: case TFieldStorage::Memo:
        value = PacketText(text);
        return true;
    case TFieldStorage::Int32: case TFieldStorage::Int64:
        return ParseWholeNumber(type, text, value);
    case TFieldStorage::Boolean:
        return ParseBoolean(text, value);
    case TFieldStorage::Float:
        return ParseFloat(text, value);
    case TFieldStorage::Bcd: case TFieldStorage::FmtBcd:
        return ParseFixed(type.Storage, text, value);
    case TFieldStorage::Date: case TFieldStorage::Time: case TFieldStorage::DateTime:
        return ParseDateTimeKind(type.Storage, text, value);
    case TFieldStorage::Bytes: {
        // fromRawData wraps the attribute's bytes without copying, which is fine for the length of
        // this call. Without the abort option Qt skips characters foreign to Base64, and damaged
        // data would pass as shorter bytes.
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        value = decoded.decoded;
        return bool(decoded);
    }
    case TFieldStorage::None:
        break;
    }
    return false;
}

void AppendPacketValueAscii(QByteArray &out, TFieldStorage storage, const QVariant &value)
{
    switch (storage) {
    case TFieldStorage::Int32: case TFieldStorage::Int64: {
        char text[24];
        // to_chars writes no terminator, so the length comes from the returned pointer. A 64-bit
        // number takes at most 20 characters with its sign.
        out.append(text, std::to_chars(text, text + sizeof text, value.toLongLong()).ptr - text);
        return;
    }
    case TFieldStorage::Boolean:
        out += value.toBool() ? "TRUE" : "FALSE";
        return;
    case TFieldStorage::Float: {
        // A negative zero keeps its sign: "-0" reads back as the value written.
        const double number = value.toDouble();
        if (number == 0 && std::signbit(number))
            out += '-';
        return AppendLatin1(out, FloatToInvariantStr(number));
    }
    case TFieldStorage::Bcd:
        return AppendLatin1(out, CurrToInvariantStr(value.value<Currency>()));
    case TFieldStorage::FmtBcd: {
        // The store keeps the normal text; a number put there by other means takes it.
        QString decimal;
        if (value.typeId() == QMetaType::QString)
            AppendLatin1(out, value.toString());
        else if (TryBcdTextOf(value, decimal))
            AppendLatin1(out, decimal);
        return;
    }
    case TFieldStorage::Date:
        return AppendDate(out, value.value<TDateTime>());
    case TFieldStorage::Time:
        return AppendTime(out, value.value<TDateTime>());
    case TFieldStorage::DateTime:
        // Both halves come from the same value, joined by the "T" at which ParseDateTime splits
        // them.
        AppendDate(out, value.value<TDateTime>());
        out += 'T';
        return AppendTime(out, value.value<TDateTime>());
    case TFieldStorage::Bytes:
        out += value.toByteArray().toBase64();
        return;
    // Texts append nothing here, because they need escaping, which the writer does itself.
    case TFieldStorage::Text: case TFieldStorage::Memo: case TFieldStorage::None:
        return;
    }
}

// Both limits are exclusive so that the first and last day count in full: -693593.75 is 18:00 on
// the first day and 2958465.99 is late on the last. NaN and the infinities are refused.
bool IsPacketDateTime(double value)
{
    // 0001-01-01 is day -693593 and 9999-12-31 day 2958465; a negative value's date is its
    // whole part.
    return std::isfinite(value) && value > -693594.0 && value < 2958466.0;
}

bool IsPacketName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String("xmlns"))
        return false;
    bool first = true;
    for (qsizetype i = 0; i < name.size(); ++i) {
        uint code = name[i].unicode();
        // A surrogate pair is joined and judged as one code point, since names may use characters
        // from U+10000 up. Half a pair is no character and makes the name invalid.
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        } else if (name[i].isSurrogate()) {
            return false;
        }
        if (first ? !IsNameStartCode(code) : !IsNameCode(code))
            return false;
        first = false;
    }
    return true;
}
