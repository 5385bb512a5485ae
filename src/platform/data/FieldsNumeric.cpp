/*
 * Implements the integer, floating-point, decimal and Boolean fields over one stored QVariant per
 * field, where an invalid value means null. Setters turn their input into the field's own form,
 * check or round it, and then store it; text and variant setters clear the field on empty input
 * and otherwise hand over to a typed setter or a shared storing step. Getters convert back from
 * the stored form, raising a range error in several places where the target type is too narrow.
 * GetText prefers a custom format and falls back to the kind's default text.
 */
#include "FieldsNumeric.h"

#include "DBConsts.h"
#include "FloatText.h"
#include "FmtBcd.h"
#include "FormatSettings.h"
#include "SysUtils.h"
#include "TypInfo.h"
#include "Variants.h"

#include <cmath>
#include <limits>

namespace {

// Converts a variant for a field, turning the variant layer's cast errors into an error
// that names the field and the value.
template <typename T, typename Convert>
T ConvertForField(const TField *field, const QVariant &value, Convert convert)
{
    // Nothing is returned after the catch, so RaiseInvalidFieldValue has to throw. Errors of other
    // types pass through unchanged.
    try {
        return convert(value);
    } catch (const EVariantError &) {
        RaiseInvalidFieldValue(field, value);
    }
}

bool IsTextVariant(const QVariant &value)
{
    // Byte arrays count as text, so the variant setters parse their characters instead of asking
    // the variant layer for a number.
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

// Kept as qint64 so that a 64-bit value can be compared with them before it is narrowed to int.
constexpr qint64 Int32Min = std::numeric_limits<qint32>::min();
constexpr qint64 Int32Max = std::numeric_limits<qint32>::max();

void SetNumericValidChars(TFieldChars &chars, bool allowFraction)
{
    chars.reset();
    for (char ch = '0'; ch <= '9'; ++ch)
        chars.set(uchar(ch));
    chars.set('+');
    chars.set('-');
    // Both separators are allowed as keys whatever the format settings say; the text setters
    // decide later whether the whole text is a number.
    if (allowFraction) {
        chars.set('.');
        chars.set(',');
        chars.set('E');
        chars.set('e');
    }
}

} // namespace

// --- TNumericField

TNumericField::TNumericField(TComponent *owner) : TField(owner)
{
    // The set with fraction characters suits the float and decimal kinds. TWholeNumberField
    // replaces it in its own constructor, which runs after this one.
    SetAlignment(taRightJustify);
    TFieldChars chars;
    SetNumericValidChars(chars, true);
    SetValidChars(chars);
}

void TNumericField::SetDisplayFormat(const QString &format)
{
    if (format == m_displayFormat)
        return;
    m_displayFormat = format;
    PropertyChanged(false);
}

void TNumericField::SetEditFormat(const QString &format)
{
    if (format == m_editFormat)
        return;
    m_editFormat = format;
    PropertyChanged(false);
}

QString TNumericField::TextFormat(bool displayText) const
{
    // Edit text does not fall back on the display format: with an empty edit format the result is
    // empty, and the caller uses the type's default text.
    if (displayText || m_editFormat.isEmpty())
        return displayText ? m_displayFormat : QString();
    return m_editFormat;
}

// --- TWholeNumberField

TWholeNumberField::TWholeNumberField(TComponent *owner, TFieldType type, qint64 typeMin, qint64 typeMax)
    : TNumericField(owner), m_typeMin(typeMin), m_typeMax(typeMax)
{
    SetDataType(type);
    TFieldChars chars;
    SetNumericValidChars(chars, false);
    SetValidChars(chars);
}

QVariant TWholeNumberField::Stored(qint64 value) const
{
    // The kind's range decides the stored type, not the value at hand, so that the values of one
    // field share one QVariant type.
    if (m_typeMin >= Int32Min && m_typeMax <= Int32Max)
        return int(value);
    return qlonglong(value);
}

void TWholeNumberField::CheckRange(qint64 value) const
{
    // Both bounds belong to the range. TIntegerField overrides this check to add the field's own
    // limits.
    if (value < m_typeMin || value > m_typeMax)
        RangeError(QString::number(value), QString::number(m_typeMin), QString::number(m_typeMax));
}

QVariant TWholeNumberField::GetAsVariant() const
{
    const QVariant value = StoredValue();
    if (!value.isValid())
        return Null();
    // An object lists show by reference ("Self", a reference property) is held as the
    // object, where the original kept its address in the integer: a number would make every
    // such key 0 and alike.
    if (VarIsObject(value))
        return value;
    // Converted again on reading, so the caller gets the kind's type even if the stored variant
    // holds another integer type.
    return Stored(value.toLongLong());
}

QString TWholeNumberField::GetAsString() const
{
    const QVariant value = StoredValue();
    return value.isValid() ? QString::number(value.toLongLong()) : QString();
}

int TWholeNumberField::GetAsInteger() const
{
    // Kinds beyond 32 bits can hold more than an int: 3000000000 in a TLongWordField raises here
    // instead of wrapping to a negative number.
    const qint64 value = GetAsLargeInt();
    if (value < Int32Min || value > Int32Max)
        RangeError(QString::number(value), QString::number(Int32Min), QString::number(Int32Max));
    return int(value);
}

qint64 TWholeNumberField::GetAsLargeInt() const
{
    // An invalid QVariant converts to 0, so null reads as 0 here and in the integer and float
    // getters built on this one.
    return StoredValue().toLongLong();
}

double TWholeNumberField::GetAsFloat() const
{
    return double(GetAsLargeInt());
}

void TWholeNumberField::GetText(QString &text, bool displayText) const
{
    const QVariant value = StoredValue();
    if (!value.isValid()) {
        text.clear();
        return;
    }
    const QString format = TextFormat(displayText);
    text = format.isEmpty() ? QString::number(value.toLongLong()) : FormatFloat(format, double(value.toLongLong()));
}

void TWholeNumberField::SetAsLargeInt(qint64 value)
{
    CheckRange(value);
    SetData(Stored(value));
}

void TWholeNumberField::SetAsFloat(double value)
{
    // The half on either side lets through values that may still round into the range: a byte
    // field takes 255.4 and stores 255, but refuses 300.0 here. The test comes before Round, which
    // needs a finite number, and SetAsLargeInt checks the rounded result again.
    if (!std::isfinite(value) || value < double(m_typeMin) - 0.5 || value > double(m_typeMax) + 0.5)
        RangeError(FloatToStr(value), QString::number(m_typeMin), QString::number(m_typeMax));
    SetAsLargeInt(Round(value));
}

void TWholeNumberField::SetAsString(const QString &value)
{
    if (value.isEmpty()) {
        Clear();
        return;
    }
    qint64 number = 0;
    if (!TryStrToInt64(value, number))
        InvalidValueError(SInvalidIntegerValue(), value);
    SetAsLargeInt(number);
}

void TWholeNumberField::SetAsVariant(const QVariant &value)
{
    // The order of the tests matters. Objects are stored as they are, without a range check, for
    // GetAsVariant to hand back. Floats are kept apart from integers so that SetAsFloat sees the
    // fraction and does the rounding.
    if (VarIsNullOrEmpty(value))
        Clear();
    else if (VarIsObject(value))
        SetData(value);
    else if (IsTextVariant(value))
        SetAsString(value.toString());
    else if (VarIsFloat(value))
        SetAsFloat(ConvertForField<double>(this, value, VarAsFloat));
    else
        SetAsLargeInt(ConvertForField<qint64>(this, value, VarAsInt64));
}

// --- TIntegerField and the narrower kinds

TIntegerField::TIntegerField(TComponent *owner) : TIntegerField(owner, ftInteger, Int32Min, Int32Max)
{
}

TIntegerField::TIntegerField(TComponent *owner, TFieldType type, qint64 typeMin, qint64 typeMax)
    : TWholeNumberField(owner, type, typeMin, typeMax)
{
}

void TIntegerField::CheckRange(qint64 value) const
{
    qint64 low = TypeMin();
    qint64 high = TypeMax();
    // Two zeros mean that the field has no limits of its own. Once either is set both count, so
    // MaxValue = 100 alone gives the range 0 to 100. The limits can narrow the type's range but
    // not widen it.
    if (m_minValue != 0 || m_maxValue != 0) {
        low = std::max<qint64>(low, m_minValue);
        high = std::min<qint64>(high, m_maxValue);
    }
    if (value < low || value > high)
        RangeError(QString::number(value), QString::number(low), QString::number(high));
}

// These kinds pass their bounds and type to the shared code. The bounds lie within 32 bits, so
// Stored keeps their values as int whatever DataSize reports.
TSmallintField::TSmallintField(TComponent *owner) : TIntegerField(owner, ftSmallint, -32768, 32767) {}
TShortintField::TShortintField(TComponent *owner) : TIntegerField(owner, ftShortint, -128, 127) {}
TByteField::TByteField(TComponent *owner) : TIntegerField(owner, ftByte, 0, 255) {}
TWordField::TWordField(TComponent *owner) : TIntegerField(owner, ftWord, 0, 65535) {}
TAutoIncField::TAutoIncField(TComponent *owner) : TIntegerField(owner, ftAutoInc, Int32Min, Int32Max) {}

// --- TLargeintField

TLargeintField::TLargeintField(TComponent *owner)
    : TLargeintField(owner, ftLargeint, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max())
{
}

TLargeintField::TLargeintField(TComponent *owner, TFieldType type, qint64 typeMin, qint64 typeMax)
    : TWholeNumberField(owner, type, typeMin, typeMax)
{
}

// The upper bound 4294967295 does not fit an int, so Stored keeps even small values of this kind
// as qint64.
TLongWordField::TLongWordField(TComponent *owner)
    : TLargeintField(owner, ftLongWord, 0, std::numeric_limits<quint32>::max())
{
}

// --- TDoubleValueField

TDoubleValueField::TDoubleValueField(TComponent *owner, TFieldType type, int precision)
    : TNumericField(owner), m_precision(precision)
{
    SetDataType(type);
}

void TDoubleValueField::SetCurrency(bool value)
{
    if (value == m_currency)
        return;
    m_currency = value;
    PropertyChanged(false);
}

void TDoubleValueField::SetPrecision(int value)
{
    // Kept as given: GetText limits it when it formats, while GetDefaultWidth uses it unchanged.
    m_precision = value;
    PropertyChanged(false);
}

QVariant TDoubleValueField::GetAsVariant() const
{
    const QVariant value = StoredValue();
    return value.isValid() ? QVariant(value.toDouble()) : Null();
}

QString TDoubleValueField::GetAsString() const
{
    const QVariant value = StoredValue();
    // AsString ignores Precision, the currency flag and both formats; those shape GetText.
    return value.isValid() ? FloatToStr(value.toDouble()) : QString();
}

int TDoubleValueField::GetAsInteger() const
{
    const double value = GetAsFloat();
    // Checked while still a double, because converting an out-of-range or non-finite double to int
    // is undefined in C++. Both int limits are exact as doubles.
    if (!std::isfinite(value) || value < double(Int32Min) || value > double(Int32Max))
        RangeError(FloatToStr(value), QString::number(Int32Min), QString::number(Int32Max));
    return int(Round(value));
}

qint64 TDoubleValueField::GetAsLargeInt() const
{
    return Round(GetAsFloat());
}

double TDoubleValueField::GetAsFloat() const
{
    // Null reads as 0.0, since an invalid QVariant converts to zero.
    return StoredValue().toDouble();
}

void TDoubleValueField::GetText(QString &text, bool displayText) const
{
    const QVariant stored = StoredValue();
    if (!stored.isValid()) {
        text.clear();
        return;
    }
    const double value = stored.toDouble();
    // Limited at the point of use to 2 to 18 digits, so a Precision of 0 formats with 2 and one of
    // 30 with 18.
    const int precision = qBound(2, m_precision, 18);
    const QString format = TextFormat(displayText);
    // A custom format wins over the currency flag. Without one, currency fields show the currency
    // form for display and a plain fixed form for editing, both with the decimals of the format
    // settings.
    if (!format.isEmpty())
        text = FormatFloat(format, value);
    else if (m_currency)
        text = FloatToStrF(value, displayText ? ffCurrency : ffFixed, precision, FormatSettings().CurrencyDecimals);
    else
        text = FloatToStrF(value, ffGeneral, precision, 0);
}

void TDoubleValueField::SetAsFloat(double value)
{
    // This test has to come before CheckValue: a NaN fails both comparisons of TFloatField's limit
    // check and would pass as in range.
    if (!std::isfinite(value))
        InvalidValueError(SInvalidFloatValue(), FloatToStr(value));
    // Runs before SetData, so a refused value leaves the stored one as it was.
    CheckValue(value);
    SetData(value);
}

void TDoubleValueField::SetAsString(const QString &value)
{
    if (value.isEmpty()) {
        Clear();
        return;
    }
    double number = 0;
    if (!TryStrToFloat(value, number))
        InvalidValueError(SInvalidFloatValue(), value);
    SetAsFloat(number);
}

void TDoubleValueField::SetAsVariant(const QVariant &value)
{
    if (VarIsNullOrEmpty(value))
        Clear();
    else if (IsTextVariant(value))
        SetAsString(value.toString());
    else
        SetAsFloat(ConvertForField<double>(this, value, VarAsFloat));
}

// --- TFloatField and its kinds

TFloatField::TFloatField(TComponent *owner) : TFloatField(owner, ftFloat, 15)
{
}

TFloatField::TFloatField(TComponent *owner, TFieldType type, int precision) : TDoubleValueField(owner, type, precision)
{
}

void TFloatField::CheckValue(double value) const
{
    // Works as in TIntegerField: two zeros switch the limits off, and setting one brings both into
    // force. The limits themselves are accepted.
    if ((m_minValue != 0 || m_maxValue != 0) && (value < m_minValue || value > m_maxValue))
        RangeError(FloatToStr(value), FloatToStr(m_minValue), FloatToStr(m_maxValue));
}

// The last argument is the default Precision, which affects formatted text and width. The stored
// value is a double for both kinds.
TSingleField::TSingleField(TComponent *owner) : TFloatField(owner, ftSingle, 7) {}
TExtendedField::TExtendedField(TComponent *owner) : TFloatField(owner, ftExtended, 18) {}

TCurrencyField::TCurrencyField(TComponent *owner) : TFloatField(owner, ftCurrency, 15)
{
    // Switches GetText to the currency form; the value stays a double, unlike in TBCDField, which
    // stores a Currency.
    SetCurrency(true);
}

// --- TBCDField

TBCDField::TBCDField(TComponent *owner) : TNumericField(owner)
{
    SetDataType(ftBCD);
    // Four decimals are the full scale of Currency, so SetAsCurrency rounds nothing until Size is
    // made smaller.
    TField::SetSize(4);
}

void TBCDField::SetCurrency(bool value)
{
    if (value == m_currency)
        return;
    m_currency = value;
    PropertyChanged(false);
}

void TBCDField::CheckTypeSize(int size) const
{
    // SetAsCurrency relies on this range: it derives its divisor from 4 minus Size.
    if (size < 0 || size > 4)
        DatabaseError(SInvalidFieldSize(), this);
}

QVariant TBCDField::GetAsVariant() const
{
    const QVariant value = StoredValue();
    return value.isValid() ? QVariant::fromValue(GetAsCurrency()) : Null();
}

Currency TBCDField::GetAsCurrency() const
{
    const QVariant value = StoredValue();
    // Null reads as a default Currency, which the integer and float getters then convert.
    if (!value.isValid())
        return Currency();
    return value.value<Currency>();
}

QString TBCDField::GetAsString() const
{
    return IsNull() ? QString() : CurrToStr(GetAsCurrency());
}

int TBCDField::GetAsInteger() const
{
    const qint64 value = GetAsLargeInt();
    if (value < Int32Min || value > Int32Max)
        RangeError(QString::number(value), QString::number(Int32Min), QString::number(Int32Max));
    return int(value);
}

qint64 TBCDField::GetAsLargeInt() const
{
    // No range check is needed, as the largest Currency is about 9.2e14 and well inside qint64.
    return Round(GetAsCurrency().ToDouble());
}

double TBCDField::GetAsFloat() const
{
    return GetAsCurrency().ToDouble();
}

void TBCDField::GetText(QString &text, bool displayText) const
{
    if (IsNull()) {
        text.clear();
        return;
    }
    const Currency value = GetAsCurrency();
    const QString format = TextFormat(displayText);
    if (!format.isEmpty())
        text = FormatCurr(format, value);
    else if (m_currency)
        text = displayText ? CurrToStrF(value, ffCurrency, FormatSettings().CurrencyDecimals)
                           : CurrToStrF(value, ffFixed, FormatSettings().CurrencyDecimals);
    else
        text = CurrToStr(value);
}

void TBCDField::SetAsCurrency(Currency value)
{
    // The stored value keeps only the field's decimals.
    const int size = Size();
    // Raw counts ten-thousandths, so dropping decimals means rounding it to a multiple of a power
    // of ten. With Size 2, 1.2350 is raw 12350: the quotient is 123, the remainder 50, and the odd
    // quotient goes up to 124, giving 1.24. For 1.2250 the quotient 122 is even and stays, giving
    // 1.22.
    if (size < 4) {
        qint64 divisor = 1;
        // One factor of ten for each decimal dropped: Size 2 gives 100 and Size 0 gives 10000.
        for (int i = size; i < 4; ++i)
            divisor *= 10;
        // In whole numbers, halves to even: a double would lose the last digits of a large
        // amount. A rounding beyond the range keeps the amount cut instead.
        const qint64 raw = value.Raw();
        qint64 quotient = raw / divisor;
        // Doubling the remainder allows a comparison with half the divisor without fractions. The
        // sign is removed first because a C++ remainder takes the sign of the dividend; being
        // below 10000, it cannot overflow when doubled.
        const qint64 twice = 2 * (raw % divisor < 0 ? -(raw % divisor) : raw % divisor);
        // Integer division cuts towards zero, so rounding up in size means a step away from zero:
        // -1.2350 with Size 2 goes from -123 to -124.
        if (twice > divisor || (twice == divisor && quotient % 2 != 0))
            quotient += raw < 0 ? -1 : 1;
        // The product is formed in 128 bits because it can pass the 64-bit limit. With Size 0 the
        // largest raw, 9223372036854775807, rounds to 922337203685478, and times 10000 that is too
        // large, so the quotient goes back to 922337203685477.
        const __int128 rounded = __int128(quotient) * divisor;
        if (rounded > std::numeric_limits<qint64>::max() || rounded < std::numeric_limits<qint64>::min())
            quotient = raw / divisor;
        value = Currency::FromRaw(quotient * divisor);
    }
    SetData(QVariant::fromValue(value));
}

void TBCDField::SetAsFloat(double value)
{
    // The bound is the largest whole amount whose ten-thousandths fit in 64 bits. It is tested
    // before FromDouble, along with NaN and infinity.
    if (!std::isfinite(value) || std::fabs(value) > 922337203685477.0)
        InvalidValueError(SInvalidFloatValue(), FloatToStr(value));
    SetAsCurrency(Currency::FromDouble(value));
}

void TBCDField::SetAsLargeInt(qint64 value)
{
    // The same bound as in SetAsFloat, compared in integers: 922337203685478 times 10000 would
    // exceed a qint64.
    if (value > 922337203685477LL || value < -922337203685477LL)
        RangeError(QString::number(value), QStringLiteral("-922337203685477"), QStringLiteral("922337203685477"));
    SetAsCurrency(Currency(value));
}

void TBCDField::SetAsString(const QString &value)
{
    if (value.isEmpty()) {
        Clear();
        return;
    }
    Currency number;
    if (!TryStrToCurr(value, number))
        InvalidValueError(SInvalidFloatValue(), value);
    SetAsCurrency(number);
}

void TBCDField::SetAsVariant(const QVariant &value)
{
    if (VarIsNullOrEmpty(value))
        Clear();
    else if (IsTextVariant(value))
        SetAsString(value.toString());
    else
        SetAsCurrency(ConvertForField<Currency>(this, value, VarAsCurrency));
}

// --- TFMTBCDField

TFMTBCDField::TFMTBCDField(TComponent *owner) : TNumericField(owner)
{
    SetDataType(ftFMTBcd);
    // Eight decimals unless Size is changed; SetDecimalText rounds to whatever Size is when a
    // value is set.
    TField::SetSize(8);
}

void TFMTBCDField::SetCurrency(bool value)
{
    if (value == m_currency)
        return;
    m_currency = value;
    PropertyChanged(false);
}

void TFMTBCDField::CheckTypeSize(int size) const
{
    if (size < 0 || size > MaxBcdDigits)
        DatabaseError(SInvalidFieldSize(), this);
}

void TFMTBCDField::SetDecimalText(const QString &normalized)
{
    // The non-null setters end here. The text must already be in normal form with "." as
    // separator, because the getters read it back on that assumption.
    SetData(RoundBcdText(normalized, Size()));
}

QString TFMTBCDField::LocalText() const
{
    // Storage keeps "." whatever the settings, and the separator is swapped on the way out.
    // SetAsString parses with the same setting, so text from AsString can be assigned back.
    QString text = StoredValue().toString();
    const QChar separator = FormatSettings().DecimalSeparator;
    if (separator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

QVariant TFMTBCDField::GetAsVariant() const
{
    const QVariant value = StoredValue();
    // Gives the stored text with ".", unlike AsString, so a value passed on as a variant does not
    // depend on the format settings.
    return value.isValid() ? QVariant(value.toString()) : Null();
}

QString TFMTBCDField::GetAsString() const
{
    return StoredValue().isValid() ? LocalText() : QString();
}

double TFMTBCDField::GetAsFloat() const
{
    const QVariant value = StoredValue();
    return value.isValid() ? BcdTextToDouble(value.toString()) : 0.0;
}

qint64 TFMTBCDField::GetAsLargeInt() const
{
    const double value = GetAsFloat();
    // The bounds are -2^63 and 2^63. The lower one fits a qint64 and is accepted; the upper is one
    // more than the maximum, which a double cannot represent, hence the >=.
    if (value < -9.2233720368547748e18 || value >= 9.2233720368547748e18)
        RangeError(GetAsString(), QString::number(std::numeric_limits<qint64>::min()),
                   QString::number(std::numeric_limits<qint64>::max()));
    return Round(value);
}

int TFMTBCDField::GetAsInteger() const
{
    const double value = GetAsFloat();
    // The bounds admit what rounds into range: 2147483647.4 gives 2147483647, while 2147483647.5
    // raises. The check precedes the cast, as an int could not hold the result.
    if (value < double(Int32Min) - 0.5 || value >= double(Int32Max) + 0.5)
        RangeError(GetAsString(), QString::number(Int32Min), QString::number(Int32Max));
    return int(Round(value));
}

Currency TFMTBCDField::GetAsCurrency() const
{
    const QVariant value = StoredValue();
    if (!value.isValid())
        return Currency();
    Currency result;
    // Rounded as decimal text to the four places of Currency, without passing through a double, so
    // large amounts keep their last digits.
    if (!TryInvariantStrToCurr(RoundBcdText(value.toString(), 4), result))
        RangeError(GetAsString(), QStringLiteral("-922337203685477.5808"), QStringLiteral("922337203685477.5807"));
    return result;
}

void TFMTBCDField::GetText(QString &text, bool displayText) const
{
    const QVariant stored = StoredValue();
    if (!stored.isValid()) {
        text.clear();
        return;
    }
    const QString format = TextFormat(displayText);
    // A custom format and the currency form work on the nearest double; the default text shows the
    // stored digits exactly.
    if (!format.isEmpty())
        text = FormatFloat(format, GetAsFloat());
    else if (m_currency)
        text = FloatToStrF(GetAsFloat(), displayText ? ffCurrency : ffFixed, qBound(2, m_precision, 18),
                           FormatSettings().CurrencyDecimals);
    else
        text = LocalText();
}

void TFMTBCDField::SetAsFloat(double value)
{
    QString text;
    if (!TryBcdTextFromDouble(value, text))
        InvalidValueError(SInvalidFloatValue(), FloatToStr(value));
    SetDecimalText(text);
}

void TFMTBCDField::SetAsLargeInt(qint64 value)
{
    // The decimal digits of an integer are already in normal form, so no normalizing step is
    // needed.
    SetDecimalText(QString::number(value));
}

void TFMTBCDField::SetAsCurrency(Currency value)
{
    QString text;
    TryNormalizeBcdText(CurrToInvariantStr(value), text);
    SetDecimalText(text);
}

void TFMTBCDField::SetAsString(const QString &value)
{
    if (value.isEmpty()) {
        Clear();
        return;
    }
    QString text;
    // Typed text is read with the separator of the format settings, whereas SetAsVariant tries "."
    // first.
    if (!TryNormalizeBcdText(value, text, FormatSettings().DecimalSeparator))
        InvalidValueError(SInvalidFloatValue(), value);
    SetDecimalText(text);
}

void TFMTBCDField::SetAsVariant(const QVariant &value)
{
    if (VarIsNullOrEmpty(value)) {
        Clear();
        return;
    }
    // A text is first read as the field's own variant gives it, with "." as separator.
    QString text;
    if (IsTextVariant(value)) {
        // The error needs both readings to fail. With "," as the separator, "1.5" is taken by the
        // first reading, and "1,5" is left to the second.
        if (!TryNormalizeBcdText(value.toString(), text) && !TryNormalizeBcdText(value.toString(), text, FormatSettings().DecimalSeparator))
            InvalidValueError(SInvalidFloatValue(), value.toString());
    } else if (!TryBcdTextOf(value, text)) {
        // Values that cannot be turned into decimal text directly go by way of a double, and
        // SetAsFloat then does the storing.
        SetAsFloat(ConvertForField<double>(this, value, VarAsFloat));
        return;
    }
    SetDecimalText(text);
}

// --- TBooleanField

TBooleanField::TBooleanField(TComponent *owner) : TField(owner)
{
    SetDataType(ftBoolean);
    // An empty setting fills in True and False, so the field has texts to show and compare before
    // DisplayValues is assigned.
    SetDisplayValues(QString());
}

void TBooleanField::SetDisplayValues(const QString &values)
{
    m_displayValues = values;
    // The split is at the first semicolon: "Yes;No" has it at 3, giving "Yes" and "No". Without a
    // semicolon the whole text stands for true, and false shows as empty text.
    const int separator = values.indexOf(QLatin1Char(';'));
    if (values.isEmpty()) {
        m_trueText = QStringLiteral("True");
        m_falseText = QStringLiteral("False");
    } else if (separator < 0) {
        m_trueText = values;
        m_falseText.clear();
    } else {
        m_trueText = values.left(separator);
        m_falseText = values.mid(separator + 1);
    }
    PropertyChanged(true);
}

int TBooleanField::GetDefaultWidth() const
{
    // With the default texts this is 5, the length of "False".
    return std::max<int>(m_trueText.size(), m_falseText.size());
}

QVariant TBooleanField::GetAsVariant() const
{
    const QVariant value = StoredValue();
    return value.isValid() ? QVariant(value.toBool()) : Null();
}

bool TBooleanField::GetAsBoolean() const
{
    // Null reads as false; GetAsVariant and GetAsString keep the two apart by testing validity
    // first.
    return StoredValue().toBool();
}

QString TBooleanField::GetAsString() const
{
    const QVariant value = StoredValue();
    if (!value.isValid())
        return QString();
    return value.toBool() ? m_trueText : m_falseText;
}

void TBooleanField::SetAsBoolean(bool value)
{
    SetData(value);
}

void TBooleanField::SetAsString(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty()) {
        Clear();
        return;
    }
    // The field's own words are tried before the general parser and so take precedence: with
    // DisplayValues "0;1", the text "0" sets true.
    if (!m_trueText.isEmpty() && SameText(text, m_trueText)) {
        SetAsBoolean(true);
        return;
    }
    if (!m_falseText.isEmpty() && SameText(text, m_falseText)) {
        SetAsBoolean(false);
        return;
    }
    bool result = false;
    // Reached when neither display text matches, so a general Boolean text such as "True" still
    // works in a field that shows "Yes;No".
    if (!TryStrToBool(text, result))
        InvalidValueError(SInvalidBoolValue(), value);
    SetAsBoolean(result);
}

void TBooleanField::SetAsVariant(const QVariant &value)
{
    if (VarIsNullOrEmpty(value))
        Clear();
    else if (IsTextVariant(value))
        SetAsString(value.toString());
    else
        SetAsBoolean(ConvertForField<bool>(this, value, VarAsBoolean));
}
