/*
 * Turns decimal numbers of several sources into one normal text and then rounds, orders and
 * converts such texts without any binary arithmetic in between. TryNormalizeBcdText is the gate:
 * free text, doubles and Currency values pass through it, and RoundBcdText sends its result
 * through it again. SplitBcd, CompareMagnitudes and the public functions on top of them rely on
 * the normal form and do not check it, so a text from outside has to be normalized first. The
 * functions share no state.
 */
#include "FmtBcd.h"

#include "FloatText.h"

#include <algorithm>
#include <cmath>

namespace {

// An exponent beyond this cannot give a value of MaxBcdDigits digits.
constexpr int ExponentLimit = 100000;

// Takes ASCII digits alone; QChar::isDigit would also accept digits of other scripts, which would
// then end up in the normal text.
bool IsDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// Reads "[eE][+-]digits" from position; false when the text there is no exponent.
bool ReadExponent(QStringView text, qsizetype &position, qint64 &exponent)
{
    if (position >= text.size() || (text[position] != QLatin1Char('e') && text[position] != QLatin1Char('E')))
        return false;
    ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == QLatin1Char('+') || text[position] == QLatin1Char('-')))
        negative = text[position++] == QLatin1Char('-');
    if (position >= text.size() || !IsDigit(text[position]))
        return false;
    exponent = 0;
    // The cap is applied at each digit, so a very long exponent such as 1e99999999999999999999
    // stays at ExponentLimit and cannot overflow.
    for (; position < text.size() && IsDigit(text[position]); ++position)
        exponent = std::min<qint64>(exponent * 10 + text[position].digitValue(), ExponentLimit);
    if (negative)
        exponent = -exponent;
    return true;
}

// The digits of the magnitude, without sign or point, and the number of its decimals.
struct TSplitBcd
{
    bool Negative;
    QString Digits;
    int Decimals;
};

// "-12.345" gives Negative, "12345" and 3. The zero before the point is kept, so "0.05" gives
// "005" and 2, and there is at least one digit before the decimals.
TSplitBcd SplitBcd(QStringView normalized)
{
    TSplitBcd split{normalized.startsWith(QLatin1Char('-')), QString(), 0};
    const QStringView magnitude = split.Negative ? normalized.mid(1) : normalized;
    const qsizetype point = magnitude.indexOf(QLatin1Char('.'));
    if (point < 0) {
        split.Digits = magnitude.toString();
        return split;
    }
    split.Digits = magnitude.left(point).toString();
    split.Digits += magnitude.mid(point + 1);
    split.Decimals = int(magnitude.size() - point - 1);
    return split;
}

// Without leading zeros the longer integer part is the larger number, and parts of equal length
// order as text just as they do by value. Decimals are compared from the left, a missing one
// counting as 0: 1.5 against 1.45 is decided by 5 against 4.
int CompareMagnitudes(QStringView a, QStringView b)
{
    const qsizetype pointA = a.indexOf(QLatin1Char('.'));
    const qsizetype pointB = b.indexOf(QLatin1Char('.'));
    const QStringView integerA = pointA < 0 ? a : a.left(pointA);
    const QStringView integerB = pointB < 0 ? b : b.left(pointB);
    if (integerA.size() != integerB.size())
        return integerA.size() < integerB.size() ? -1 : 1;
    if (const int result = integerA.compare(integerB); result != 0)
        return result < 0 ? -1 : 1;
    const QStringView fractionA = pointA < 0 ? QStringView() : a.mid(pointA + 1);
    const QStringView fractionB = pointB < 0 ? QStringView() : b.mid(pointB + 1);
    const qsizetype length = std::max(fractionA.size(), fractionB.size());
    for (qsizetype i = 0; i < length; ++i) {
        const QChar digitA = i < fractionA.size() ? fractionA[i] : QLatin1Char('0');
        const QChar digitB = i < fractionB.size() ? fractionB[i] : QLatin1Char('0');
        if (digitA != digitB)
            return digitA < digitB ? -1 : 1;
    }
    return 0;
}

} // namespace

// Collects the digits and a power of ten, then writes them out anew. "-012.50E1" reads as 1250
// with exponent -2, the written exponent makes it -1, dropping the last zero gives 125 with
// exponent 0, and the result is "-125". On false, normalized keeps its old content.
bool TryNormalizeBcdText(QStringView text, QString &normalized, QChar decimalSeparator)
{
    text = text.trimmed();
    qsizetype position = 0;
    bool negative = false;
    if (position < text.size() && (text[position] == QLatin1Char('+') || text[position] == QLatin1Char('-')))
        negative = text[position++] == QLatin1Char('-');
    // The value is digits x 10^exponent, the digits without leading zeros.
    QString digits;
    qint64 exponent = 0;
    bool sawDigit = false;
    bool sawPoint = false;
    for (; position < text.size(); ++position) {
        const QChar ch = text[position];
        if (IsDigit(ch)) {
            sawDigit = true;
            // A leading zero is not stored, but behind the point it still lowers the exponent:
            // "0.05" becomes digit 5 with exponent -2.
            if (!digits.isEmpty() || ch != QLatin1Char('0'))
                digits += ch;
            if (sawPoint)
                --exponent;
        } else if (ch == decimalSeparator && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
    }
    if (!sawDigit)
        return false;
    if (position < text.size()) {
        qint64 written = 0;
        if (!ReadExponent(text, position, written) || position != text.size())
            return false;
        exponent += written;
    }
    // Moving trailing zeros into the exponent gives "1.50" and "1.5" the same text, and keeps
    // needless decimals from counting towards the digit limit below.
    while (digits.endsWith(QLatin1Char('0'))) {
        digits.chop(1);
        ++exponent;
    }
    // Zero loses its sign and exponent here, so "-0.00" and "0E5" both become "0" and compare as
    // equal.
    if (digits.isEmpty()) {
        normalized = QStringLiteral("0");
        return true;
    }
    const qint64 count = digits.size();
    // Digits 125 with exponent -1 have 2 integer digits and 1 decimal; digit 5 with exponent -3
    // has none and 3. The limit is tested before the zeros are written, so a huge exponent never
    // builds a huge string.
    const qint64 integerDigits = std::max<qint64>(count + exponent, 0);
    const qint64 decimals = std::max<qint64>(-exponent, 0);
    if (integerDigits + decimals > MaxBcdDigits)
        return false;
    QString result;
    if (negative)
        result += QLatin1Char('-');
    if (exponent >= 0) {
        result += digits;
        result += QString(qsizetype(exponent), QLatin1Char('0'));
    } else if (integerDigits > 0) {
        result += QStringView(digits).left(qsizetype(integerDigits));
        result += QLatin1Char('.');
        result += QStringView(digits).mid(qsizetype(integerDigits));
    } else {
        // Digit 5 with exponent -3 needs 3 decimals and brings 1, so two zeros go in between:
        // "0.005".
        result += QStringLiteral("0.");
        result += QString(qsizetype(decimals - count), QLatin1Char('0'));
        result += digits;
    }
    normalized = result;
    return true;
}

// Cuts the digits as a string and adds one to the last kept digit where needed. "2.345" to 2
// decimals drops the final 5, turns 234 into 235 and gives "2.35". Negative decimals count as 0.
QString RoundBcdText(const QString &normalized, int decimals)
{
    decimals = std::max(decimals, 0);
    TSplitBcd split = SplitBcd(normalized);
    if (split.Decimals <= decimals)
        return normalized;
    const int dropped = split.Decimals - decimals;
    // The first dropped digit settles the rounding; those behind it cannot change a half rounded
    // away from zero. The sign is kept apart, so -2.5 becomes -3.
    const bool roundUp = split.Digits[split.Digits.size() - dropped] >= QLatin1Char('5');
    QString digits = split.Digits.left(split.Digits.size() - dropped);
    if (roundUp) {
        // The carry runs left through the nines. "9.99" to 1 decimal turns 99 into 00, runs off
        // the front and gets a 1 there: "10.0".
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits[i] == QLatin1Char('9'); --i)
            digits[i] = QLatin1Char('0');
        if (i >= 0)
            digits[i] = QChar(digits[i].unicode() + 1);
        else
            digits.prepend(QLatin1Char('1'));
    }
    QString text = split.Negative ? QStringLiteral("-") : QString();
    text += QStringView(digits).left(digits.size() - decimals);
    if (decimals > 0) {
        text += QLatin1Char('.');
        text += QStringView(digits).right(decimals);
    }
    // Rounding can leave trailing zeros or a negative zero, as when "-0.04" becomes "-0.0", so the
    // text is normalized again to "10" or "0" form.
    QString result;
    return TryNormalizeBcdText(text, result) ? result : normalized;
}

// Zero carries no minus in normal text, so differing signs decide at once. For two negatives the
// order of the magnitudes is reversed: -2 is above -10.
int CompareBcdTexts(QStringView a, QStringView b)
{
    const bool negativeA = a.startsWith(QLatin1Char('-'));
    const bool negativeB = b.startsWith(QLatin1Char('-'));
    if (negativeA != negativeB)
        return negativeA ? -1 : 1;
    const int magnitude = CompareMagnitudes(negativeA ? a.mid(1) : a, negativeB ? b.mid(1) : b);
    return negativeA ? -magnitude : magnitude;
}

// Also false for finite doubles that need too many digits, such as 1e100 with its 101 integer
// digits.
bool TryBcdTextFromDouble(double value, QString &normalized)
{
    return std::isfinite(value) && TryNormalizeBcdText(FloatToInvariantStr(value), normalized);
}

// The result is the nearest double, so a value with more than about 17 significant digits does not
// survive the way back.
double BcdTextToDouble(QStringView normalized)
{
    return normalized.toDouble();
}

bool TryBcdTextOf(const QVariant &value, QString &normalized)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::QString:
        return TryNormalizeBcdText(value.toString(), normalized);
    case QMetaType::Double: case QMetaType::Float:
        return TryBcdTextFromDouble(value.toDouble(), normalized);
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::Long:
        // An integer printed this way is already normal text and needs no parsing. Signed and
        // unsigned types are read apart so that values above the signed 64-bit range stay intact.
        normalized = QString::number(value.toLongLong());
        return true;
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::UShort: case QMetaType::UChar:
    case QMetaType::ULong:
        normalized = QString::number(value.toULongLong());
        return true;
    default:
        break;
    }
    // Currency is compared by its meta type because its type id is no constant that a case label
    // could take.
    if (value.metaType() == QMetaType::fromType<Currency>())
        return TryNormalizeBcdText(CurrToInvariantStr(value.value<Currency>()), normalized);
    return false;
}
