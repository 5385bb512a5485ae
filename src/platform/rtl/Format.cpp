/*
 * Expands a format pattern by copying plain text and replacing each "%" specifier with a converted
 * argument. TFormatter::Run walks the pattern once; FormatOne parses one specifier,
 * NextArgumentFor picks its argument, Convert hands it to the integer, float, pointer or string
 * conversion, and Justify pads the result. The parsing steps share a position in the pattern and
 * an index into the arguments, so their order decides which argument each "*" and each value
 * takes. Any mismatch throws EConvertError and the text built so far is lost.
 */
#include "Format.h"
#include "Currency.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "FloatText.h"

#include <QMetaType>

namespace {

// 17 significant digits are enough to tell any two doubles apart.
constexpr int MaxFloatPrecision = 17;

// One parsed specifier. A width or precision of -1 means none was given, and type is held in upper
// case, so "%d" and "%D" are the same.
struct TFormatSpec
{
    bool leftAlign = false;
    int width = -1;
    int precision = -1;
    QChar type;
};

[[noreturn]] void InvalidFormat(const QString &format)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

// Bool is not in the list, so a bool argument is refused by the numeric types.
bool IsIntegerArgument(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsUnsignedArgument(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsWideArgument(const QVariant &value)
{
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::ULongLong
           || value.typeId() == QMetaType::Long || value.typeId() == QMetaType::ULong;
}

// Integers count as floats too, so "%f" accepts an int; the reverse does not hold, and "%d"
// refuses a double.
bool IsFloatArgument(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
           || value.metaType() == QMetaType::fromType<Currency>() || value.metaType() == QMetaType::fromType<TDateTime>()
           || value.metaType() == QMetaType::fromType<TDate>() || value.metaType() == QMetaType::fromType<TTime>()
           || IsIntegerArgument(value);
}

bool IsStringArgument(const QVariant &value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QChar
           || value.typeId() == QMetaType::QByteArray || value.typeId() == QMetaType::Char;
}

// A currency is formatted as the double of its value, like every other number.
double FloatArgument(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().ToDouble();
    if (value.metaType() == QMetaType::fromType<TDateTime>())
        return value.value<TDateTime>().Value;
    if (value.metaType() == QMetaType::fromType<TDate>())
        return value.value<TDate>().Value;
    if (value.metaType() == QMetaType::fromType<TTime>())
        return value.value<TTime>().Value;
    return value.toDouble();
}

// Bytes are decoded as UTF-8; the other string types go through QVariant's own conversion.
QString StringArgument(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

// Width is a minimum: longer text is never cut, and the -1 of a missing width, or a negative one
// from "*", leaves the text as it is.
QString Justify(const QString &text, const TFormatSpec &spec)
{
    if (spec.width <= text.size())
        return text;
    return spec.leftAlign ? text.leftJustified(spec.width, QLatin1Char(' '))
                          : text.rightJustified(spec.width, QLatin1Char(' '));
}

// The sign is set aside so that the zeros go between it and the digits: "-5" with precision 3
// becomes "-005". The precision counts digits only, and one that is missing or too small changes
// nothing.
QString ZeroPadDigits(QString digits, int precision)
{
    bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    if (precision > digits.size())
        digits.prepend(QString(precision - digits.size(), QLatin1Char('0')));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString FormatInteger(const QVariant &value, const TFormatSpec &spec, const QString &format)
{
    if (!IsIntegerArgument(value))
        InvalidFormat(format);
    const QChar type = spec.type;
    QString digits;
    if (type == QLatin1Char('D')) {
        // Unsigned values take their own path so that those above the signed 64-bit maximum do not
        // turn negative.
        digits = IsUnsignedArgument(value) ? QString::number(value.toULongLong()) : QString::number(value.toLongLong());
    } else if (type == QLatin1Char('U')) {
        // A signed argument of 32 bits or less is reduced to 32 bits first, so an int of -1 gives
        // 4294967295, while a 64-bit -1 gives 18446744073709551615.
        digits = IsWideArgument(value) || IsUnsignedArgument(value) ? QString::number(value.toULongLong())
                                                                     : QString::number(quint32(value.toInt()));
    } else {
        // The same rule for hexadecimal: an int of -1 gives FFFFFFFF, not sixteen F digits.
        const quint64 bits = IsWideArgument(value) || IsUnsignedArgument(value) ? value.toULongLong()
                                                                                  : quint64(quint32(value.toInt()));
        digits = QString::number(bits, 16).toUpper();
    }
    return ZeroPadDigits(digits, spec.precision);
}

// Picks the float form and its default precision from the type letter: 15 for E and G, 2 for F and
// N, and the settings' currency decimals for M.
QString FormatFloatArgument(const QVariant &value, const TFormatSpec &spec, const QString &format,
                            const TFormatSettings &settings)
{
    if (!IsFloatArgument(value))
        InvalidFormat(format);
    TFloatFormat floatFormat = ffGeneral;
    int precision = spec.precision;
    switch (spec.type.unicode()) {
    case 'E': floatFormat = ffExponent; if (precision < 0) precision = 15; break;
    case 'F': floatFormat = ffFixed; if (precision < 0) precision = 2; break;
    case 'N': floatFormat = ffNumber; if (precision < 0) precision = 2; break;
    case 'M': floatFormat = ffCurrency; if (precision < 0) precision = settings.CurrencyDecimals; break;
    default: floatFormat = ffGeneral; if (precision < 0) precision = 15; break;
    }
    // Here the precision counts significant digits and is held to 1..17, so "%.0g" asks for one
    // digit. In the fixed forms below it is passed as the digits argument instead, at most 18,
    // with the significant digits at the maximum.
    if (floatFormat == ffExponent || floatFormat == ffGeneral)
        return FloatToStrF(FloatArgument(value), floatFormat, qBound(1, precision, MaxFloatPrecision),
                           floatFormat == ffExponent ? 3 : 0, settings);
    return FloatToStrF(FloatArgument(value), floatFormat, MaxFloatPrecision, qMin(precision, 18), settings);
}

// Accepts a void pointer, an integer or a pointer to a QObject class, and writes the address in
// hexadecimal, padded with zeros to two digits per byte of a pointer: 255 becomes 00000000000000FF
// in a 64-bit process.
QString FormatPointer(const QVariant &value, const QString &format)
{
    quint64 address = 0;
    if (value.typeId() == QMetaType::VoidStar)
        address = quint64(reinterpret_cast<quintptr>(value.value<void *>()));
    else if (IsIntegerArgument(value))
        address = value.toULongLong();
    else if (value.metaType().flags() & QMetaType::PointerToQObject)
        address = quint64(reinterpret_cast<quintptr>(value.value<QObject *>()));
    else
        InvalidFormat(format);
    return QString::number(address, 16).toUpper().rightJustified(int(sizeof(void *)) * 2, QLatin1Char('0'));
}

// Holds references to the pattern, arguments and settings, so these must outlive it. The position
// is not reset, so one object serves one Run.
class TFormatter
{
public:
    TFormatter(const QString &format, const QVariantList &args, const TFormatSettings &settings)
        : m_format(format), m_args(args), m_settings(settings) {}

    QString Run()
    {
        QString out;
        out.reserve(m_format.size() + 16);
        while (m_pos < m_format.size()) {
            const QChar ch = m_format.at(m_pos++);
            if (ch != QLatin1Char('%')) {
                out += ch;
                continue;
            }
            // Handled before FormatOne, so "%%" writes one percent sign and uses up no argument.
            if (m_pos < m_format.size() && m_format.at(m_pos) == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++m_pos;
                continue;
            }
            out += FormatOne();
        }
        return out;
    }

private:
    // A run of digits or "*" (taken from the arguments); -1 when neither.
    int ScanNumber()
    {
        if (m_pos < m_format.size() && m_format.at(m_pos) == QLatin1Char('*')) {
            ++m_pos;
            // The "*" takes the argument next in line, ahead of the value itself: "%*d" with 5 and
            // 42 gives 42 padded to five characters.
            const QVariant value = NextArgument();
            if (!IsIntegerArgument(value))
                InvalidFormat(m_format);
            return value.toInt();
        }
        int number = -1;
        while (m_pos < m_format.size() && m_format.at(m_pos).isDigit()) {
            // The first digit lifts number from -1 to 0 before it is added, so "12" runs through 1
            // to 12.
            number = qMax(number, 0) * 10 + m_format.at(m_pos).digitValue();
            // Checked at each digit, so the multiplication cannot overflow however long the run of
            // digits is.
            if (number > 100000)
                InvalidFormat(m_format);
            ++m_pos;
        }
        return number;
    }

    // An index is digits or "*" followed by ":".
    bool IndexFollows() const
    {
        // Looks ahead without moving m_pos, because "%5d" and "%5:d" start alike and only the
        // colon tells an index from a width.
        int at = m_pos;
        if (at < m_format.size() && m_format.at(at) == QLatin1Char('*'))
            ++at;
        else
            while (at < m_format.size() && m_format.at(at).isDigit())
                ++at;
        return at > m_pos && at < m_format.size() && m_format.at(at) == QLatin1Char(':');
    }

    QVariant NextArgument()
    {
        if (m_argIndex >= m_args.size())
            throw EConvertError(QStringLiteral("No argument for format '%1'").arg(m_format));
        return m_args.at(m_argIndex++);
    }

    // Parses in the order index, "-", width, precision, type. The value is fetched last, after the
    // arguments any "*" has taken.
    QString FormatOne()
    {
        TFormatSpec spec;
        if (IndexFollows()) {
            // Indexes count from 0, and the specifiers that follow go on from there: after "%1:s"
            // a plain "%s" takes argument 2. With "*" this assignment replaces the step
            // NextArgument has just made.
            m_argIndex = qMax(0, ScanNumber());
            ++m_pos;
        }
        if (m_pos < m_format.size() && m_format.at(m_pos) == QLatin1Char('-')) {
            spec.leftAlign = true;
            ++m_pos;
        }
        spec.width = ScanNumber();
        if (m_pos < m_format.size() && m_format.at(m_pos) == QLatin1Char('.')) {
            ++m_pos;
            // A point with no digits, or a negative value from "*", means precision 0, not a
            // missing one, so "%.s" gives an empty text.
            spec.precision = qMax(0, ScanNumber());
        }
        // The pattern ended inside a specifier, as in "50%".
        if (m_pos >= m_format.size())
            InvalidFormat(m_format);
        spec.type = m_format.at(m_pos++).toUpper();
        return Justify(Convert(NextArgumentFor(spec), spec), spec);
    }

    QVariant NextArgumentFor(const TFormatSpec &spec)
    {
        // The type is checked before an argument is taken, so an unknown letter is reported as an
        // invalid format even when no arguments are left.
        if (!QStringLiteral("DUEFGNMPSX").contains(spec.type))
            InvalidFormat(m_format);
        return NextArgument();
    }

    QString Convert(const QVariant &value, const TFormatSpec &spec)
    {
        switch (spec.type.unicode()) {
        case 'D':
        case 'U':
        case 'X':
            return FormatInteger(value, spec, m_format);
        case 'S': {
            if (!IsStringArgument(value))
                InvalidFormat(m_format);
            const QString text = StringArgument(value);
            // For strings the precision is a maximum length: "%.3s" of "abcdef" gives "abc".
            return spec.precision >= 0 ? text.left(spec.precision) : text;
        }
        case 'P':
            return FormatPointer(value, m_format);
        // NextArgumentFor has let through only known letters, so E, F, G, N and M are what arrives
        // here.
        default:
            return FormatFloatArgument(value, spec, m_format, m_settings);
        }
    }

    const QString &m_format;
    const QVariantList &m_args;
    const TFormatSettings &m_settings;
    int m_pos = 0;
    int m_argIndex = 0;
};

} // namespace

QString Format(const QString &format, const QVariantList &args)
{
    // The shared settings are read at each call, so a TFormatSettingsScope in force applies here.
    return Format(format, args, FormatSettings());
}

QString Format(const QString &format, const QVariantList &args, const TFormatSettings &settings)
{
    return TFormatter(format, args, settings).Run();
}
