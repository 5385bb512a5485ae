/*
 * Converts floating-point and currency values to text and back, under locale settings, under
 * format patterns or in an invariant form with "." as the decimal separator. On the way out a
 * value becomes a TFloatRec, decimal digits read as 0.Digits x 10^Exponent, and rounding, layout
 * and sign handling work on that record alone. On the way in a text is first checked and rewritten
 * with "." and then parsed, a double by from_chars and a currency by integer arithmetic. Texts
 * from files get a second attempt, in which separators of other locales are recognised and
 * removed.
 */
#include "FloatText.h"
#include "Exceptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Made once: data files write many numbers, each in the same invariant form.
const TFormatSettings &InvariantSettings()
{
    // Initialised on the first call; the language runs that initialisation once even when several
    // threads arrive together.
    static const TFormatSettings settings = TFormatSettings::Invariant();
    return settings;
}

// Seventeen significant digits are enough to tell any two doubles apart; asking for more would
// only show binary residue.
constexpr int MaxDoubleDigits = 17;
// Fifteen significant digits survive the trip from decimal to double and back, so 0.1 + 0.2 shows
// as 0.3.
constexpr int DefaultPrecision = 15;
// Serves two limits: the decimals FormatFixed writes, and the integer digits up to which
// FormatFloat still fills a plain pattern.
constexpr int MaxFixedDigits = 18;

// Brings a record to its one normal form, which the other functions rely on: no zero at either
// end, and a zero value as no digits at all. Every routine here that changes digits ends with this
// call, so Digits.isEmpty() is the test for zero.
void StripTrailingZeros(TFloatRec &rec)
{
    while (!rec.Digits.isEmpty() && rec.Digits.endsWith('0'))
        rec.Digits.chop(1);
    // A leading zero takes up the first place after the point, so removing it must lower the
    // exponent to keep the value: "05" with exponent 1 is 0.5 and becomes "5" with exponent 0.
    while (!rec.Digits.isEmpty() && rec.Digits.startsWith('0')) {
        rec.Digits.remove(0, 1);
        --rec.Exponent;
    }
    // Zero carries no sign, so a small negative number that rounds away is not written as "-0".
    if (rec.Digits.isEmpty()) {
        rec.Exponent = 0;
        rec.Negative = false;
    }
}

// Parses "d.ddde+XX" as written by to_chars into digits and exponent.
void ParseScientific(const char *begin, const char *end, TFloatRec &rec)
{
    const char *cursor = begin;
    for (; cursor != end && *cursor != 'e'; ++cursor) {
        if (*cursor != '.')
            rec.Digits.append(*cursor);
    }
    int exponent = 0;
    // from_chars for integers refuses a leading plus, hence the extra step over it; a minus is
    // left for it to read.
    if (cursor != end)
        std::from_chars(cursor + 1 + (cursor[1] == '+' ? 1 : 0), end, exponent);
    // The text has one digit before the point and the record has none, so the exponent rises by
    // one: 1.25e+02 becomes "125" with exponent 3.
    rec.Exponent = exponent + 1;
    StripTrailingZeros(rec);
}

// Settles the values that have no digits to produce. With done set the record is complete;
// otherwise only the sign is filled in and the caller must still supply digits and exponent.
// Negative zero compares equal to 0.0 and so loses its sign.
TFloatRec SpecialOrZero(double value, bool &done)
{
    TFloatRec rec;
    done = true;
    if (std::isnan(value)) {
        rec.NaN = true;
    } else if (std::isinf(value)) {
        rec.Infinite = true;
        rec.Negative = value < 0;
    } else if (value == 0.0) {
        // zero: no digits
    } else {
        done = false;
        rec.Negative = value < 0;
    }
    return rec;
}

// Rounds to the given number of places after the decimal point, half away from zero.
void RoundToDecimals(TFloatRec &rec, int decimals)
{
    // The count of leading digits that survive. 2.345 is "2345" with exponent 1, so two decimals
    // keep 3 digits; a negative decimals value rounds to places left of the point.
    const int keep = rec.Exponent + decimals;
    if (keep >= rec.Digits.size())
        return;
    // Even the first digit lies beyond the place after the last one kept, so the value is below
    // half a unit: 0.001 at one decimal gives keep -1 and becomes zero.
    if (keep < 0) {
        rec.Digits.clear();
        StripTrailingZeros(rec);
        return;
    }
    // Looks at a single digit, which is enough for half away from zero because the digits are a
    // magnitude and the sign is held apart. With keep 0 the first digit itself decides: 0.5 at no
    // decimals becomes 1.
    const bool roundUp = rec.Digits.at(keep) >= '5';
    rec.Digits.truncate(keep);
    if (roundUp) {
        int i = keep - 1;
        while (i >= 0 && rec.Digits.at(i) == '9') {
            rec.Digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            rec.Digits[i] = char(rec.Digits.at(i) + 1);
        } else {
            // The carry ran out of digits, either because all were nines or because none were
            // kept. 9.995 at two decimals turns "999" into "000", then "1000" with exponent 2,
            // which is 10.
            rec.Digits.prepend('1');
            ++rec.Exponent;
        }
    }
    StripTrailingZeros(rec);
}

// Places outside the stored digits read as zero, so callers can ask for any place. 0.05 is "5"
// with exponent -1, and its two decimals are places -1 and 0, giving "05".
char DigitAt(const TFloatRec &rec, int index)
{
    return (index >= 0 && index < rec.Digits.size()) ? rec.Digits.at(index) : '0';
}

QString SpecialText(const TFloatRec &rec)
{
    if (rec.NaN)
        return QStringLiteral("NAN");
    return rec.Negative ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Writes Exponent digits, padding with zeros where the stored digits end, or "0" for a value below
// one. A null separator turns grouping off.
QString IntegerDigits(const TFloatRec &rec, QChar thousandSeparator)
{
    QString digits;
    if (rec.Exponent <= 0)
        return QStringLiteral("0");
    for (int i = 0; i < rec.Exponent; ++i) {
        digits += QLatin1Char(DigitAt(rec, i));
        // Groups are counted from the right by the digits still to come: in 1234567 the separator
        // follows the 1 (six left) and the 4 (three left).
        const int remaining = rec.Exponent - 1 - i;
        if (!thousandSeparator.isNull() && remaining > 0 && remaining % 3 == 0)
            digits += thousandSeparator;
    }
    return digits;
}

QString FractionDigits(const TFloatRec &rec, int count)
{
    QString digits;
    for (int i = 0; i < count; ++i)
        digits += QLatin1Char(DigitAt(rec, rec.Exponent + i));
    return digits;
}

QString WithSign(const TFloatRec &rec, const QString &text)
{
    return rec.Negative ? QLatin1Char('-') + text : text;
}

// minDigits pads the number without its sign, so -5 with two digits gives "-05". A plus is written
// only on request, a minus whenever the exponent is negative.
QString ExponentText(int exponent, int minDigits, bool alwaysSign)
{
    QString text = QString::number(std::abs(exponent));
    if (text.size() < minDigits)
        text.prepend(QString(minDigits - text.size(), QLatin1Char('0')));
    if (exponent < 0)
        return QLatin1Char('-') + text;
    return alwaysSign ? QLatin1Char('+') + text : text;
}

// Writes the digits as they are, without rounding; the caller has already cut them to the
// precision. The precision here only decides between plain and exponent notation.
QString FormatGeneral(TFloatRec rec, int precision, int expDigits, const TFormatSettings &settings)
{
    if (rec.NaN || rec.Infinite)
        return SpecialText(rec);
    if (rec.Digits.isEmpty())
        return QStringLiteral("0");
    // With precision 15, 123456789012345 (exponent 15) stays plain and 1E15 (exponent 16) does
    // not. At the small end 0.0001 has exponent -3 and stays plain, while 0.00001 has -4 and
    // becomes 1E-5.
    if (rec.Exponent > precision || rec.Exponent < -3) {
        QString mantissa(QLatin1Char(rec.Digits.at(0)));
        if (rec.Digits.size() > 1)
            mantissa += settings.DecimalSeparator + QString::fromLatin1(rec.Digits.mid(1));
        return WithSign(rec, mantissa + QLatin1Char('E') + ExponentText(rec.Exponent - 1, expDigits, false));
    }
    QString text = IntegerDigits(rec, QChar());
    // Stored digits behind the point; zero or negative for a whole number, which then gets no
    // separator.
    const int decimals = int(rec.Digits.size()) - rec.Exponent;
    if (decimals > 0)
        text += settings.DecimalSeparator + FractionDigits(rec, decimals);
    return WithSign(rec, text);
}

// Writes exactly precision digits, so 1234.5 at precision 7 with four exponent digits gives
// 1.234500E+0003. The precision must be at least 1, because the first digit is taken without a
// check.
QString FormatExponent(TFloatRec rec, int precision, int expDigits, const TFormatSettings &settings)
{
    if (rec.NaN || rec.Infinite)
        return SpecialText(rec);
    QByteArray digits = rec.Digits;
    // The last argument also cuts a longer text, so surplus digits are dropped here, not rounded.
    digits = digits.leftJustified(precision, '0', true);
    // A zero has no first digit to scale by; without the special case it would show an exponent of
    // -1.
    const int exponent = rec.Digits.isEmpty() ? 0 : rec.Exponent - 1;
    QString text(QLatin1Char(digits.at(0)));
    if (precision > 1)
        text += settings.DecimalSeparator + QString::fromLatin1(digits.mid(1));
    return WithSign(rec, text + QLatin1Char('E') + ExponentText(exponent, expDigits, true));
}

QString FormatFixed(TFloatRec rec, int decimals, QChar thousandSeparator, const TFormatSettings &settings)
{
    decimals = qBound(0, decimals, MaxFixedDigits);
    // Must come before the integer part is written, since a carry can reach it: 9.995 becomes
    // 10.00. It also clears the sign of a value that rounds to zero, so -0.004 at two decimals is
    // "0.00".
    RoundToDecimals(rec, decimals);
    QString text = IntegerDigits(rec, thousandSeparator);
    if (decimals > 0)
        text += settings.DecimalSeparator + FractionDigits(rec, decimals);
    return WithSign(rec, text);
}

// Places symbol and sign around an amount that must arrive without a sign. Format codes outside
// the listed cases fall back to the symbol directly before the amount, in brackets when negative.
QString ApplyCurrencyPattern(const QString &amount, bool negative, const TFormatSettings &settings)
{
    const QString &symbol = settings.CurrencyString;
    if (!negative) {
        switch (settings.CurrencyFormat) {
        case 1: return amount + symbol;
        case 2: return symbol + QLatin1Char(' ') + amount;
        case 3: return amount + QLatin1Char(' ') + symbol;
        default: return symbol + amount;
        }
    }
    switch (settings.NegCurrFormat) {
    case 1: return QLatin1Char('-') + symbol + amount;
    case 2: return symbol + QLatin1Char('-') + amount;
    case 3: return symbol + amount + QLatin1Char('-');
    case 4: return QLatin1Char('(') + amount + symbol + QLatin1Char(')');
    case 5: return QLatin1Char('-') + amount + symbol;
    case 6: return amount + QLatin1Char('-') + symbol;
    case 7: return amount + symbol + QLatin1Char('-');
    case 8: return QLatin1Char('-') + amount + QLatin1Char(' ') + symbol;
    case 9: return QLatin1Char('-') + symbol + QLatin1Char(' ') + amount;
    case 10: return amount + QLatin1Char(' ') + symbol + QLatin1Char('-');
    case 11: return symbol + QLatin1Char(' ') + amount + QLatin1Char('-');
    case 12: return symbol + QLatin1String(" -") + amount;
    case 13: return amount + QLatin1String("- ") + symbol;
    case 14: return QLatin1String("(") + symbol + QLatin1Char(' ') + amount + QLatin1Char(')');
    case 15: return QLatin1Char('(') + amount + QLatin1Char(' ') + symbol + QLatin1Char(')');
    default: return QLatin1Char('(') + symbol + amount + QLatin1Char(')');
    }
}

QString FormatCurrencyForm(TFloatRec rec, int decimals, const TFormatSettings &settings)
{
    if (rec.NaN || rec.Infinite)
        return SpecialText(rec);
    const bool negative = rec.Negative;
    // The sign belongs to the currency pattern; left in the record, FormatFixed would write a
    // second one.
    rec.Negative = false;
    QString amount = FormatFixed(rec, decimals, settings.ThousandSeparator, settings);
    // FormatFixed rounded its own copy, so the record is rounded again here to learn whether
    // anything is left. An amount of -0.004 at two decimals then takes the positive pattern.
    RoundToDecimals(rec, decimals);
    return ApplyCurrencyPattern(amount, negative && !rec.Digits.isEmpty(), settings);
}

// The meaning of digits depends on the format: decimals for the fixed, number and currency forms,
// the least number of exponent digits for the exponent and general forms.
QString FormatRec(const TFloatRec &rec, TFloatFormat format, int precision, int digits,
                  const TFormatSettings &settings)
{
    if (rec.NaN || rec.Infinite)
        return SpecialText(rec);
    switch (format) {
    case ffExponent:
        return FormatExponent(rec, precision, digits, settings);
    case ffFixed:
    case ffNumber:
        // More integer places than the precision covers would be filled with invented zeros, so
        // the number goes to exponent notation: 1E20 at precision 15 is written as 1E20.
        if (rec.Exponent > precision)
            return FormatGeneral(rec, precision, 0, settings);
        return FormatFixed(rec, digits, format == ffNumber ? settings.ThousandSeparator : QChar(), settings);
    case ffCurrency:
        return FormatCurrencyForm(rec, digits, settings);
    case ffGeneral:
    default:
        return FormatGeneral(rec, precision, digits, settings);
    }
}

// ---- format patterns ("#,##0.00;(#,##0.00);zero") ----

struct TPatternInfo
{
    // For "#,##0.00" the counts are 4 integer places with minimum 1, and 2 fraction places with
    // minimum 2; "0.0#" has 2 fraction places with minimum 1.
    int integerPlaces = 0;      // '0' and '#' before the decimal point
    int integerMinimum = 0;     // places from the first '0' to the decimal point
    int fractionPlaces = 0;     // '0' and '#' after the decimal point
    int fractionMinimum = 0;    // places up to the last '0' after the decimal point
    // Set by an unquoted comma anywhere in the section; its position has no influence on the
    // grouping.
    bool thousands = false;
    bool scientific = false;
};

// A semicolon inside quotes does not split. The quotes stay in the section text because
// ScanSection and ApplySection interpret them again. The result holds at least one section, even
// for an empty format, so callers may read the first without a check.
QStringList SplitSections(const QString &format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar ch : format) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            quote = ch;
        } else if (ch == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += ch;
    }
    sections << current;
    return sections;
}

// An E counts as an exponent only with a plus or minus right behind it; otherwise it is a literal
// letter.
bool IsExponentAt(const QString &section, int index)
{
    const QChar ch = section.at(index);
    return (ch == QLatin1Char('E') || ch == QLatin1Char('e')) && index + 1 < section.size()
           && (section.at(index + 1) == QLatin1Char('+') || section.at(index + 1) == QLatin1Char('-'));
}

// Counts places by the same rules by which ApplySection later fills them. The two must skip quotes
// and exponents alike, or digits would land in the wrong places.
TPatternInfo ScanSection(const QString &section)
{
    TPatternInfo info;
    bool afterPoint = false;
    bool seenZero = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar ch = section.at(i);
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            const int close = int(section.indexOf(ch, i + 1));
            // The loop's own increment then steps past the closing quote; an unclosed quote takes
            // the rest of the section.
            i = close < 0 ? int(section.size()) : close;
        } else if (ch == QLatin1Char('0') || ch == QLatin1Char('#')) {
            if (afterPoint) {
                ++info.fractionPlaces;
                if (ch == QLatin1Char('0'))
                    info.fractionMinimum = info.fractionPlaces;
            } else {
                ++info.integerPlaces;
                if (ch == QLatin1Char('0'))
                    seenZero = true;
                // From the first '0' on, a '#' counts towards the minimum too: "0##" demands three
                // digits.
                if (seenZero)
                    ++info.integerMinimum;
            }
        } else if (ch == QLatin1Char('.')) {
            afterPoint = true;
        } else if (ch == QLatin1Char(',')) {
            info.thousands = true;
        } else if (IsExponentAt(section, i)) {
            info.scientific = true;
            // Skips the sign and the zeros of the exponent, which would otherwise be counted as
            // digit places.
            i += 1;
            while (i + 1 < section.size() && section.at(i + 1) == QLatin1Char('0'))
                ++i;
        }
    }
    return info;
}

// Writes the number into the pattern: digit places take digits, literals stay in place.
QString ApplySection(const QString &section, const TPatternInfo &info, const QString &integerDigits,
                     const QString &fractionDigits, int exponent, const TFormatSettings &settings)
{
    QString out;
    // Positive when the number has more digits than the pattern has places, negative when it has
    // fewer. 1234567 in "#,##0" gives 7 - 4 = 3.
    const int extra = int(integerDigits.size()) - info.integerPlaces;
    int integerPlace = 0;
    int fractionPlace = 0;
    bool afterPoint = false;
    auto emitInteger = [&](int digitIndex) {
        out += integerDigits.at(digitIndex);
        const int remaining = int(integerDigits.size()) - 1 - digitIndex;
        if (info.thousands && remaining > 0 && remaining % 3 == 0)
            out += settings.ThousandSeparator;
    };
    for (int i = 0; i < section.size(); ++i) {
        const QChar ch = section.at(i);
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            const int close = int(section.indexOf(ch, i + 1));
            const int end = close < 0 ? int(section.size()) : close;
            out += section.mid(i + 1, end - i - 1);
            i = end;
        } else if ((ch == QLatin1Char('0') || ch == QLatin1Char('#')) && !afterPoint) {
            // The surplus digits go in front of the first place, so a large number is not cut off:
            // with extra 3 the first '#' writes four digits.
            if (integerPlace == 0) {
                for (int j = 0; j < extra; ++j)
                    emitInteger(j);
            }
            const int digitIndex = integerPlace + extra;
            // With fewer digits than places the leading places have a negative index and write
            // nothing: 5 in "###0" appears only at the last place.
            if (digitIndex >= 0 && digitIndex < integerDigits.size())
                emitInteger(digitIndex);
            ++integerPlace;
        } else if (ch == QLatin1Char('0') || ch == QLatin1Char('#')) {
            // Trailing zeros of optional places were already removed, so later places may find no
            // digit left.
            if (fractionPlace < fractionDigits.size())
                out += fractionDigits.at(fractionPlace);
            ++fractionPlace;
        } else if (ch == QLatin1Char('.')) {
            if (afterPoint)
                continue;
            afterPoint = true;
            // A pattern such as ".00" has no integer place to take the digits, so they are written
            // before the separator: 12.5 gives 12.50 and 0.5 gives .50.
            if (info.integerPlaces == 0)
                out += integerDigits;
            // Without fraction digits the separator is dropped as well: 5 in "0.##" is "5".
            if (!fractionDigits.isEmpty())
                out += settings.DecimalSeparator;
        } else if (ch == QLatin1Char(',')) {
            continue;
        } else if (IsExponentAt(section, i)) {
            const bool alwaysSign = section.at(i + 1) == QLatin1Char('+');
            out += ch;
            i += 1;
            int minDigits = 0;
            while (i + 1 < section.size() && section.at(i + 1) == QLatin1Char('0')) {
                ++minDigits;
                ++i;
            }
            out += ExponentText(exponent, minDigits, alwaysSign);
        } else {
            out += ch;
        }
    }
    // A section with neither digit places nor a point still shows the number, behind its literals:
    // 12 in "kg" gives "kg12". A zero has no integer digits here, so a zero section of plain text
    // stays as written.
    if (!afterPoint && info.integerPlaces == 0 && !integerDigits.isEmpty() && integerDigits != QLatin1String("0"))
        out += integerDigits;
    return out;
}

// The digits of a rounded number for one pattern section, with its exponent when scientific.
void DigitsForSection(TFloatRec rec, const TPatternInfo &info, QString &integerDigits,
                      QString &fractionDigits, int &exponent)
{
    exponent = 0;
    if (info.scientific) {
        const int integerPlaces = qMax(1, info.integerPlaces);
        const int precision = qMax(1, integerPlaces + info.fractionPlaces);
        // The exponents cancel inside RoundToDecimals, which therefore keeps exactly precision
        // significant digits.
        RoundToDecimals(rec, precision - rec.Exponent);
        if (!rec.Digits.isEmpty()) {
            // Taken after rounding, because a carry changes the exponent: 99.96 in "0.00E+00"
            // rounds to 100 and gives 1.00E+02. With several integer places the mantissa fills
            // them, so 12345 in "##0.0E+0" is 123.5E+2.
            exponent = rec.Exponent - integerPlaces;
            rec.Exponent = integerPlaces;
        }
    } else {
        RoundToDecimals(rec, info.fractionPlaces);
    }
    integerDigits.clear();
    for (int i = 0; i < rec.Exponent; ++i)
        integerDigits += QLatin1Char(DigitAt(rec, i));
    // A mantissa needs a digit before the point even in a pattern of '#' only. In a plain pattern
    // the minimum may be 0, so 0.5 in "#.##" starts with the separator.
    const int minimum = info.scientific ? qMax(1, info.integerMinimum) : info.integerMinimum;
    if (integerDigits.size() < minimum)
        integerDigits.prepend(QString(minimum - integerDigits.size(), QLatin1Char('0')));
    fractionDigits = FractionDigits(rec, info.fractionPlaces);
    // Drops zeros only down to the last '0' place: 2.5 in "0.0##" goes from "500" to "5".
    while (fractionDigits.size() > info.fractionMinimum && fractionDigits.endsWith(QLatin1Char('0')))
        fractionDigits.chop(1);
}

// Decides whether a value shows as zero, not whether it is zero: 0.004 counts as zero in "0.00". A
// scientific section scales the number, so there only a true zero counts.
bool RoundsToZero(TFloatRec rec, const TPatternInfo &info)
{
    if (info.scientific)
        return rec.Digits.isEmpty();
    RoundToDecimals(rec, info.fractionPlaces);
    return rec.Digits.isEmpty();
}

QString FormatWithPattern(const QString &format, const TFloatRec &value, const TFormatSettings &settings)
{
    if (value.NaN || value.Infinite)
        return SpecialText(value);
    const QStringList sections = SplitSections(format);
    int sectionIndex = 0;
    // The places of the first section decide, before another section is chosen. A missing or empty
    // section falls back to the first.
    if (RoundsToZero(value, ScanSection(sections.at(0)))) {
        if (sections.size() > 2 && !sections.at(2).isEmpty())
            sectionIndex = 2;
    } else if (value.Negative && sections.size() > 1 && !sections.at(1).isEmpty()) {
        sectionIndex = 1;
    }
    const QString &section = sections.at(sectionIndex);
    const TPatternInfo info = ScanSection(section);
    TFloatRec rec = value;
    // A section for negative numbers brings its own marks, so -1234.5 in "#,##0.00;(#,##0.00)" is
    // (1,234.50) without a minus.
    const bool showMinus = rec.Negative && sectionIndex == 0;
    rec.Negative = false;
    QString integerDigits;
    QString fractionDigits;
    int exponent = 0;
    DigitsForSection(rec, info, integerDigits, fractionDigits, exponent);
    // Checked on the digits actually shown, so that -0.004 in "0.00" gets no minus. Two empty
    // texts count as zero too.
    const bool isZero = integerDigits.count(QLatin1Char('0')) == integerDigits.size()
                        && fractionDigits.count(QLatin1Char('0')) == fractionDigits.size();
    const QString body = ApplySection(section, info, integerDigits, fractionDigits, exponent, settings);
    return (showMinus && !isZero) ? QLatin1Char('-') + body : body;
}

// ---- text to number ----

// Checks the grammar and builds a "." text that from_chars reads.
bool NormaliseNumberText(const QString &text, QChar decimalSeparator, QByteArray &normalised)
{
    int i = 0;
    const int size = int(text.size());
    // Everything up to and including the blank counts as white space, tabs and line ends among it.
    while (i < size && text.at(i).unicode() <= ' ')
        ++i;
    int end = size;
    while (end > i && text.at(end - 1).unicode() <= ' ')
        --end;
    normalised.clear();
    if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        // A plus is accepted but not copied, since from_chars refuses one in front of a number.
        if (text.at(i) == QLatin1Char('-'))
            normalised += '-';
        ++i;
    }
    int mantissaDigits = 0;
    bool seenPoint = false;
    for (; i < end; ++i) {
        const QChar ch = text.at(i);
        if (ch.unicode() >= '0' && ch.unicode() <= '9') {
            normalised += char(ch.unicode());
            ++mantissaDigits;
        } else if (ch == decimalSeparator && !seenPoint) {
            normalised += '.';
            seenPoint = true;
        } else {
            break;
        }
    }
    // At least one digit is required, on either side of the separator: ".5" and "5." pass, while a
    // lone sign, a lone separator or a word such as "INF" does not.
    if (mantissaDigits == 0)
        return false;
    if (i < end && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        normalised += 'e';
        ++i;
        if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
            normalised += char(text.at(i).unicode());
            ++i;
        }
        int exponentDigits = 0;
        for (; i < end && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9'; ++i) {
            normalised += char(text.at(i).unicode());
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    // Any character left over fails the text, group separators included. On failure normalised may
    // hold a partial text, which callers must not use.
    return i == end;
}

// The largest double, 1.7976931348623157081...E308, as 0.digits x 10^309.
constexpr char LargestDoubleDigits[] = "17976931348623157081";
constexpr qint64 LargestDoubleExponent = 309;

// Digits of a "." text with its exponent: the significant digits, without leading or
// trailing zeros, and the power of ten of the place before the first (0.digits x 10^n).
bool SignificantDigits(const QByteArray &normalised, QByteArray &digits, qint64 &exponent)
{
    digits.clear();
    qsizetype pointPosition = -1;
    qsizetype i = normalised.startsWith('-') ? 1 : 0;
    for (; i < normalised.size() && normalised.at(i) != 'e'; ++i) {
        if (normalised.at(i) == '.')
            pointPosition = digits.size();
        else
            digits += normalised.at(i);
    }
    int written = 0;
    if (i < normalised.size()) {
        const char *begin = normalised.constData() + i + 1 + (normalised.at(i + 1) == '+' ? 1 : 0);
        if (std::from_chars(begin, normalised.constData() + normalised.size(), written).ec != std::errc())
            return false;
    }
    if (pointPosition < 0)
        pointPosition = digits.size();
    qsizetype lead = 0;
    while (lead < digits.size() && digits.at(lead) == '0')
        ++lead;
    // For "0.00125" the digits are "000125" with the point after 1 and three leading zeros, which
    // leaves "125" and exponent 1 - 3 = -2.
    digits.remove(0, lead);
    while (digits.endsWith('0'))
        digits.chop(1);
    exponent = qint64(pointPosition - lead) + written;
    return !digits.isEmpty();
}

// A text of up to 17 digits that is the largest double rounded upwards to its digits
// (1.79769313486232E308 at 15) lies past it, yet it is how a writer of that many digits
// writes the largest double.
bool NamesLargestDouble(const QByteArray &normalised)
{
    QByteArray digits;
    qint64 exponent = 0;
    if (!SignificantDigits(normalised, digits, exponent) || digits.size() > MaxDoubleDigits
        || exponent != LargestDoubleExponent)
        return false;
    // The length limit checked above also keeps this read within the stored digits. Adding one to
    // the last place gives the upward rounding at that length; for 15 digits it ends in 232
    // instead of 231.
    QByteArray ceiling(LargestDoubleDigits, digits.size());
    qsizetype last = ceiling.size() - 1;
    // Carries over nines: the three-digit start "179" becomes "180". The first digit is 1, so the
    // carry stops at the latest there.
    while (last >= 0 && ceiling.at(last) == '9')
        ceiling[last--] = '0';
    if (last >= 0)
        ceiling[last] = char(ceiling.at(last) + 1);
    // Both texts have the same length, so comparing them as text compares the numbers: 1.8E308
    // meets the ceiling "18" and passes, 1.9E308 does not.
    return digits <= ceiling;
}

// Writes value only on success. The whole text must be consumed and the result finite, with the
// one exception of a text that names the largest double.
bool ParseDouble(const QByteArray &normalised, double &value)
{
    const char *begin = normalised.constData();
    const char *end = begin + normalised.size();
    double parsed = 0;
    const auto result = std::from_chars(begin, end, parsed);
    if (result.ec == std::errc::result_out_of_range && NamesLargestDouble(normalised)) {
        const double largest = std::numeric_limits<double>::max();
        value = normalised.startsWith('-') ? -largest : largest;
        return true;
    }
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Exact decimal to currency: the digits scaled by 10^4, rounded half to even.
bool ParseCurrency(const QByteArray &normalised, Currency &value)
{
    QByteArray digits;
    int pointPosition = -1;
    int exponent = 0;
    bool negative = false;
    int i = 0;
    if (i < normalised.size() && normalised.at(i) == '-') {
        negative = true;
        ++i;
    }
    for (; i < normalised.size() && normalised.at(i) != 'e'; ++i) {
        if (normalised.at(i) == '.')
            pointPosition = int(digits.size());
        else
            digits += normalised.at(i);
    }
    if (i < normalised.size()) {
        bool ok = false;
        exponent = normalised.mid(i + 1).toInt(&ok);
        // Bounds the loop that scales the digits, which would otherwise run as long as the
        // exponent in the text says.
        if (!ok || std::abs(exponent) > 400)
            return false;
    }
    if (pointPosition < 0)
        pointPosition = int(digits.size());
    // "12.34565" has its point after 2 digits, so 6 digits make up raw. With an exponent, "1E3"
    // gives 1 + 3 + 4 = 8 places, the missing ones filled with zeros.
    const int scaledPoint = pointPosition + exponent + 4;   // digits before the point of raw
    __int128 raw = 0;
    // One more than the largest qint64, because a negative value may reach that magnitude.
    // Checking after each digit also keeps the 128-bit product from overflowing.
    const __int128 limit = __int128(std::numeric_limits<qint64>::max()) + 1;
    for (int d = 0; d < scaledPoint; ++d) {
        raw = raw * 10 + (d < digits.size() ? digits.at(d) - '0' : 0);
        if (raw > limit)
            return false;
    }
    // Digits behind the fourth decimal round half to even; before 0.0000x nothing rounds.
    if (scaledPoint >= 0 && scaledPoint < digits.size()) {
        const char dropped = digits.at(scaledPoint);
        bool restIsZero = true;
        for (int d = scaledPoint + 1; restIsZero && d < digits.size(); ++d)
            restIsZero = digits.at(d) == '0';
        // An exact half goes to the even neighbour: 12.34565 stays at raw 123456, 12.34575 goes
        // from 123457 to 123458. Any further nonzero digit makes it more than half and rounds up.
        if (dropped > '5' || (dropped == '5' && (!restIsZero || (raw % 2) == 1)))
            ++raw;
    }
    if (negative)
        raw = -raw;
    // Repeated after rounding and sign, since rounding may have added one and the limit itself
    // fits only as a negative number.
    if (raw > std::numeric_limits<qint64>::max() || raw < std::numeric_limits<qint64>::min())
        return false;
    value = Currency::FromRaw(qint64(raw));
    return true;
}

} // namespace

// Rounds to precision significant digits, clamped to 1 to 17. One digit stands before the point in
// the scientific form, hence precision - 1 behind it. The absolute value is passed because
// ParseScientific would take a minus for a digit.
TFloatRec FloatToDecimal(double value, int precision)
{
    bool done = false;
    TFloatRec rec = SpecialOrZero(value, done);
    if (done)
        return rec;
    precision = qBound(1, precision, MaxDoubleDigits);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, precision - 1);
    ParseScientific(buffer, result.ptr, rec);
    rec.Negative = value < 0 && !rec.Digits.isEmpty();
    return rec;
}

TFloatRec CurrToDecimal(Currency value)
{
    TFloatRec rec;
    const qint64 raw = value.Raw();
    rec.Negative = raw < 0;
    // Negated as an unsigned number, because the smallest qint64 has no positive counterpart.
    const quint64 magnitude = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    rec.Digits = QByteArray::number(magnitude);
    // Raw counts ten-thousandths, so the point lies four digits from the right: 12.5 has raw
    // 125000, six digits, exponent 2. A raw of 5 gives exponent -3, which is 0.0005.
    rec.Exponent = int(rec.Digits.size()) - 4;
    StripTrailingZeros(rec);
    return rec;
}

QString FloatToStr(double value)
{
    return FloatToStr(value, FormatSettings());
}

QString FloatToStr(double value, const TFormatSettings &settings)
{
    return FloatToStrF(value, ffGeneral, DefaultPrecision, 0, settings);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, FormatSettings());
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings &settings)
{
    // FloatToDecimal clamps only its own copy; the layout functions need the bounded value as
    // well.
    precision = qBound(1, precision, MaxDoubleDigits);
    return FormatRec(FloatToDecimal(value, precision), format, precision, digits, settings);
}

QString FormatFloat(const QString &format, double value)
{
    return FormatFloat(format, value, FormatSettings());
}

QString FormatFloat(const QString &format, double value, const TFormatSettings &settings)
{
    // Rounding first to 15 digits lets the pattern round the decimal number a user sees: 1.005 is
    // stored slightly lower, yet "0.00" gives 1.01.
    const TFloatRec rec = FloatToDecimal(value, DefaultPrecision);
    // Beyond 18 integer digits a plain pattern would show mostly filler zeros, so the general form
    // is used. Only the first section is asked whether it is scientific.
    if (format.isEmpty() || (!rec.NaN && !rec.Infinite && rec.Exponent > MaxFixedDigits
                             && !ScanSection(SplitSections(format).at(0)).scientific))
        return FormatGeneral(rec, DefaultPrecision, 0, settings);
    return FormatWithPattern(format, rec, settings);
}

QString CurrToStr(Currency value)
{
    return CurrToStr(value, FormatSettings());
}

QString CurrToStr(Currency value, const TFormatSettings &settings)
{
    // A currency has at most 15 integer digits and no nonzero value below 0.0001, so precision 19
    // keeps it out of exponent notation.
    return FormatGeneral(CurrToDecimal(value), 19, 0, settings);
}

QString CurrToStrF(Currency value, TFloatFormat format, int digits)
{
    return CurrToStrF(value, format, digits, FormatSettings());
}

QString CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings &settings)
{
    return FormatRec(CurrToDecimal(value), format, 19, digits, settings);
}

QString FormatCurr(const QString &format, Currency value)
{
    return FormatCurr(format, value, FormatSettings());
}

QString FormatCurr(const QString &format, Currency value, const TFormatSettings &settings)
{
    if (format.isEmpty())
        return CurrToStr(value, settings);
    // Needs no limit like the one in FormatFloat, because the digits are exact and their number is
    // bounded.
    return FormatWithPattern(format, CurrToDecimal(value), settings);
}

bool TryStrToFloat(const QString &text, double &value)
{
    return TryStrToFloat(text, value, FormatSettings());
}

// Accepts only the decimal separator of the settings; a text with group separators fails. On
// failure value keeps what it held.
bool TryStrToFloat(const QString &text, double &value, const TFormatSettings &settings)
{
    QByteArray normalised;
    return NormaliseNumberText(text, settings.DecimalSeparator, normalised) && ParseDouble(normalised, value);
}

double StrToFloat(const QString &text)
{
    return StrToFloat(text, FormatSettings());
}

double StrToFloat(const QString &text, const TFormatSettings &settings)
{
    double value = 0;
    if (!TryStrToFloat(text, value, settings))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

// Any text that does not parse, the empty one included, gives the default; nothing is raised.
double StrToFloatDef(const QString &text, double defaultValue)
{
    double value = 0;
    return TryStrToFloat(text, value) ? value : defaultValue;
}

bool TryStrToCurr(const QString &text, Currency &value)
{
    return TryStrToCurr(text, value, FormatSettings());
}

bool TryStrToCurr(const QString &text, Currency &value, const TFormatSettings &settings)
{
    QByteArray normalised;
    return NormaliseNumberText(text, settings.DecimalSeparator, normalised) && ParseCurrency(normalised, value);
}

Currency StrToCurr(const QString &text)
{
    return StrToCurr(text, FormatSettings());
}

Currency StrToCurr(const QString &text, const TFormatSettings &settings)
{
    Currency value;
    if (!TryStrToCurr(text, value, settings))
        throw EConvertError(QStringLiteral("'%1' is not a valid currency value").arg(text));
    return value;
}

Currency StrToCurrDef(const QString &text, Currency defaultValue)
{
    Currency value;
    return TryStrToCurr(text, value) ? value : defaultValue;
}

// Without a precision argument to_chars writes the fewest digits that read back as the same
// double, so 0.1 stays "0.1" and finite numbers survive a trip through TryInvariantStrToFloat. NaN
// and infinity are written as words, which that function refuses.
QString FloatToInvariantStr(double value)
{
    bool done = false;
    TFloatRec rec = SpecialOrZero(value, done);
    if (!done) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                          std::chars_format::scientific);
        ParseScientific(buffer, result.ptr, rec);
        rec.Negative = value < 0;
    }
    return FormatGeneral(rec, MaxDoubleDigits, 0, InvariantSettings());
}

bool TryInvariantStrToFloat(const QString &text, double &value)
{
    QByteArray normalised;
    return NormaliseNumberText(text, QLatin1Char('.'), normalised) && ParseDouble(normalised, value);
}

// Goes from the raw integer straight to digits, so no amount passes through a double.
QString CurrToInvariantStr(Currency value)
{
    return FormatGeneral(CurrToDecimal(value), 19, 0, InvariantSettings());
}

bool TryInvariantStrToCurr(const QString &text, Currency &value)
{
    QByteArray normalised;
    return NormaliseNumberText(text, QLatin1Char('.'), normalised) && ParseCurrency(normalised, value);
}

namespace {

// Separators that only ever group digits: blanks and the apostrophe some locales use.
bool IsGroupOnlySeparator(QChar ch)
{
    return ch == QLatin1Char(' ') || ch == QLatin1Char('\'') || ch == QChar(0x00A0) || ch == QChar(0x202F);
}

bool IsSeparator(QChar ch)
{
    return ch == QLatin1Char('.') || ch == QLatin1Char(',') || IsGroupOnlySeparator(ch);
}

// The integer part without its group separators: one kind of separator, a first group of
// one to three digits and groups of three after it; empty when it is not so grouped.
QString Ungrouped(QStringView whole)
{
    // Split off so that the sign does not count towards the size of the first group.
    const QStringView sign = !whole.isEmpty() && (whole.front() == u'-' || whole.front() == u'+') ? whole.left(1)
                                                                                                   : QStringView();
    const QStringView digits = whole.mid(sign.size());
    const auto separatorAt = std::find_if(digits.begin(), digits.end(), IsSeparator);
    // Nothing to remove, so the text goes back unchanged and unchecked; stray characters are found
    // when the result is parsed.
    if (separatorAt == digits.end())
        return whole.toString();
    const QChar separator = *separatorAt;
    QString plain = sign.toString();
    bool first = true;
    for (const QStringView group : digits.tokenize(separator)) {
        // "1 234 567" passes, "12 34" does not, and a doubled separator leaves an empty group that
        // fails as well.
        const bool sized = first ? group.size() >= 1 && group.size() <= 3 : group.size() == 3;
        // A second kind of separator inside a group, as in "1.234 567", makes the whole text
        // invalid.
        if (!sized || std::any_of(group.begin(), group.end(), IsSeparator))
            return QString();
        plain += group;
        first = false;
    }
    return plain;
}

} // namespace

// The number of a file's text written with "." as its decimal separator and no grouping:
// a file may come from a machine whose locale writes "," there and groups digits
// ("9.999.999,99", "9,999,999.99", "9 999 999,99"). Of "." and "," the later one is the
// decimal separator when both are there; one alone is the decimal separator when it
// appears once, a group separator when it appears more often. Empty when the text is no
// such number.
QString DecimalPointText(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype exponentAt = trimmed.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    const QStringView mantissa = exponentAt < 0 ? QStringView(trimmed) : QStringView(trimmed).left(exponentAt);
    // Keeps its letter and is appended unchanged, so the separator search covers the mantissa
    // only.
    const QStringView exponent = exponentAt < 0 ? QStringView() : QStringView(trimmed).mid(exponentAt);
    const qsizetype lastDot = mantissa.lastIndexOf(u'.');
    const qsizetype lastComma = mantissa.lastIndexOf(u',');
    qsizetype decimalAt = -1;
    if (lastDot >= 0 && lastComma >= 0)
        decimalAt = std::max(lastDot, lastComma);
    else if (lastDot >= 0 && mantissa.count(u'.') == 1)
        decimalAt = lastDot;
    else if (lastComma >= 0 && mantissa.count(u',') == 1)
        decimalAt = lastComma;
    const QStringView fraction = decimalAt < 0 ? QStringView() : mantissa.mid(decimalAt + 1);
    // Grouping is accepted only before the decimal separator.
    if (std::any_of(fraction.begin(), fraction.end(), IsSeparator))
        return QString();
    // For "9.999.999,99" the comma is the decimal separator, and "9.999.999" becomes "9999999".
    const QString whole = Ungrouped(decimalAt < 0 ? mantissa : mantissa.left(decimalAt));
    // An empty integer part is valid only when the text starts with the decimal separator, as in
    // ",5"; otherwise it means that the grouping failed or there was nothing to read.
    if (whole.isEmpty() && decimalAt != 0)
        return QString();
    QString pointed = whole;
    if (decimalAt >= 0)
        pointed.append(QLatin1Char('.')).append(fraction);
    return pointed.append(exponent);
}

// The plain "." reading goes first, so a text written by FloatToInvariantStr is not reinterpreted.
// Only a text that fails it is rewritten; "1,234" then has a single comma and reads as 1.234, not
// as 1234.
bool TryFileStrToFloat(const QString &text, double &value)
{
    if (TryInvariantStrToFloat(text, value))
        return true;
    const QString pointed = DecimalPointText(text);
    return !pointed.isEmpty() && TryInvariantStrToFloat(pointed, value);
}

// Takes the same two steps as TryFileStrToFloat but ends in ParseCurrency, so digits beyond the
// fourth decimal round half to even and an amount out of range fails.
bool TryFileStrToCurr(const QString &text, Currency &value)
{
    if (TryInvariantStrToCurr(text, value))
        return true;
    const QString pointed = DecimalPointText(text);
    return !pointed.isEmpty() && TryInvariantStrToCurr(pointed, value);
}
