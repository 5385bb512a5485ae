/*
 * Classifies, converts and compares QVariant values by means of integer type codes. VarType turns
 * the held Qt type into a code, and the conversions and VarCompareValue branch on that code, so
 * they decide themselves what a boolean, date or text counts as. Values that are neither text nor
 * null get their number from NumberOf; texts go through the TryStrTo parsers. A conversion that
 * finds no rule ends in CastError, one whose result does not fit ends in OverflowError, and both
 * raise instead of returning. No state is kept between calls.
 */
#include "Variants.h"
#include "DateText.h"
#include "FloatText.h"
#include "SysUtils.h"

#include <cmath>
#include <limits>

namespace {

bool IsDateVariant(const QVariant &value)
{
    const QMetaType type = value.metaType();
    return type == QMetaType::fromType<TDateTime>() || type == QMetaType::fromType<TDate>()
           || type == QMetaType::fromType<TTime>();
}

bool IsCurrencyVariant(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Currency>();
}

// Each date type is read back as exactly the type stored, then converted by C++ to TDateTime.
// Asking a variant that holds a TDate directly for a TDateTime would yield a default value unless
// a converter were registered with Qt.
TDateTime DateOfVariant(const QVariant &value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<TDate>())
        return value.value<TDate>();
    if (type == QMetaType::fromType<TTime>())
        return value.value<TTime>();
    return value.value<TDateTime>();
}

// Serves the error texts only. An array code has its flag stripped and the element type is named
// by a second call, so varArray | varByte gives "Array Byte". Codes without a case give "Unknown".
QString VarTypeName(int varType)
{
    switch (varType) {
    case varEmpty: return QStringLiteral("Empty");
    case varNull: return QStringLiteral("Null");
    case varSmallint: return QStringLiteral("Smallint");
    case varInteger: return QStringLiteral("Integer");
    case varSingle: return QStringLiteral("Single");
    case varDouble: return QStringLiteral("Double");
    case varCurrency: return QStringLiteral("Currency");
    case varDate: return QStringLiteral("Date");
    case varBoolean: return QStringLiteral("Boolean");
    case varShortInt: return QStringLiteral("ShortInt");
    case varByte: return QStringLiteral("Byte");
    case varWord: return QStringLiteral("Word");
    case varLongWord: return QStringLiteral("LongWord");
    case varInt64: return QStringLiteral("Int64");
    case varUInt64: return QStringLiteral("UInt64");
    case varString: return QStringLiteral("String");
    case varUString: return QStringLiteral("UnicodeString");
    default:
        if (varType & varArray)
            return QStringLiteral("Array ") + VarTypeName(varType & ~varArray);
        return QStringLiteral("Unknown");
    }
}

// Being [[noreturn]] lets callers end a branch or a case with this call: no return or break is
// needed after it, and control cannot fall into the next case.
[[noreturn]] void CastError(const QVariant &value, int targetType)
{
    throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                    .arg(VarTypeName(VarType(value)), VarTypeName(targetType)));
}

[[noreturn]] void OverflowError(const QVariant &value, int targetType)
{
    throw EVariantError(QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
                            .arg(VarTypeName(VarType(value)), VarTypeName(targetType)));
}

bool IsIntegerType(int varType)
{
    switch (varType) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64:
        return true;
    default:
        return false;
    }
}

// Rounds to a whole number in the current floating-point mode, by default with halves going to the
// even neighbour: 2.5 gives 2, 3.5 gives 4. source and targetType only feed the error text.
qint64 RoundChecked(double value, const QVariant &source, int targetType)
{
    // The limit is 2^63. NaN, infinities and magnitudes from there on must be stopped before the
    // cast, because converting an out-of-range double to qint64 is undefined in C++.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2233720368547758e18)
        OverflowError(source, targetType);
    return qint64(std::nearbyint(value));
}

// The number a non-text, non-null value stands for; false when it has none.
bool NumberOf(const QVariant &value, double &number)
{
    // Text and null return false here, as do arrays and unknown types, so callers must deal with
    // text before calling. An empty variant does have a number, 0.
    const int type = VarType(value);
    if (type == varEmpty) {
        number = 0;
        return true;
    }
    if (type == varBoolean) {
        // True counts as -1, not 1. This carries through to VarAsInt64, VarAsFloat and mixed
        // comparisons: True compared with 1 is less.
        number = value.toBool() ? -1 : 0;
        return true;
    }
    if (IsIntegerType(type) || type == varDouble || type == varSingle) {
        number = value.toDouble();
        return true;
    }
    if (type == varDate) {
        number = DateOfVariant(value).Value;
        return true;
    }
    if (type == varCurrency) {
        number = value.value<Currency>().ToDouble();
        return true;
    }
    return false;
}

int Compare3(double a, double b)
{
    // Gives -1, 0 or 1 from two tests: for 2 and 5 it is 0 - 1 = -1. Subtracting the values
    // themselves would lose fractions once turned into an int.
    return (a > b) - (a < b);
}

TVariantRelationship RelationOf(int comparison)
{
    // Only the sign counts, so the result of QString::compare can be passed in as it is.
    return comparison < 0 ? vrLessThan : comparison > 0 ? vrGreaterThan : vrEqual;
}

} // namespace

QVariant Null()
{
    // Null is a valid variant holding nullptr, which keeps it distinct from Unassigned, an invalid
    // variant. VarType relies on this difference to tell varNull from varEmpty.
    return QVariant::fromValue(nullptr);
}

QVariant Unassigned()
{
    return QVariant();
}

QVariant VarFromDateTime(TDateTime value)
{
    return QVariant::fromValue(value);
}

QVariant VarFromCurrency(Currency value)
{
    return QVariant::fromValue(value);
}

int VarType(const QVariant &value)
{
    if (!value.isValid())
        return varEmpty;
    switch (value.typeId()) {
    case QMetaType::Nullptr: return varNull;
    case QMetaType::Bool: return varBoolean;
    case QMetaType::Int: case QMetaType::Long: return varInteger;
    case QMetaType::Short: return varSmallint;
    case QMetaType::SChar: case QMetaType::Char: return varShortInt;
    case QMetaType::UChar: return varByte;
    case QMetaType::UShort: return varWord;
    case QMetaType::UInt: case QMetaType::ULong: return varLongWord;
    case QMetaType::LongLong: return varInt64;
    case QMetaType::ULongLong: return varUInt64;
    case QMetaType::Double: return varDouble;
    case QMetaType::Float: return varSingle;
    // A single QChar counts as text too, and varUString is the only text code ever returned;
    // varString is accepted as a target by VarAsType but never reported here.
    case QMetaType::QString: case QMetaType::QChar: return varUString;
    case QMetaType::QByteArray: return varArray | varByte;
    case QMetaType::QVariantList: return varArray | varVariant;
    default:
        break;
    }
    // Date and currency types are tested after the switch because Qt gives such types their ids at
    // run time, so they cannot be case labels.
    if (IsDateVariant(value))
        return varDate;
    if (IsCurrencyVariant(value))
        return varCurrency;
    return varUnknown;
}

bool VarIsNull(const QVariant &value)
{
    return value.isValid() && value.typeId() == QMetaType::Nullptr;
}

bool VarIsEmpty(const QVariant &value)
{
    return !value.isValid();
}

bool VarIsClear(const QVariant &value)
{
    return !value.isValid();
}

bool VarIsNullOrEmpty(const QVariant &value)
{
    return VarIsNull(value) || VarIsEmpty(value);
}

bool VarIsStr(const QVariant &value)
{
    return VarType(value) == varUString;
}

bool VarIsOrdinal(const QVariant &value)
{
    const int type = VarType(value);
    return IsIntegerType(type) || type == varBoolean;
}

bool VarIsFloat(const QVariant &value)
{
    const int type = VarType(value);
    // Currency and dates count as floats here, so VarIsNumeric is true for them as well as for
    // booleans. A text of digits is not numeric.
    return type == varDouble || type == varSingle || type == varCurrency || type == varDate;
}

bool VarIsNumeric(const QVariant &value)
{
    return VarIsOrdinal(value) || VarIsFloat(value);
}

bool VarIsArray(const QVariant &value)
{
    // Tests the flag alone, so it holds for byte arrays and variant lists alike, whatever the
    // element type.
    return (VarType(value) & varArray) != 0;
}

bool VarIsType(const QVariant &value, int varType)
{
    // The code must match exactly: for an array it has to include the element type, as in varArray
    // | varByte.
    return VarType(value) == varType;
}

QString VarToStr(const QVariant &value)
{
    return VarToStrDef(value, QString());
}

QString VarToStrDef(const QVariant &value, const QString &defaultValue)
{
    // Null has to be caught here, since VarAsString raises for it. Empty is caught too, so that it
    // yields the default.
    if (VarIsNullOrEmpty(value))
        return defaultValue;
    return VarAsString(value);
}

QString VarAsString(const QVariant &value)
{
    const int type = VarType(value);
    switch (type) {
    case varEmpty: return QString();
    case varNull: CastError(value, varUString);
    case varBoolean: return BoolToStr(value.toBool(), true);
    case varDouble: case varSingle: return FloatToStr(value.toDouble());
    case varDate: return DateTimeToStr(DateOfVariant(value));
    case varCurrency: return CurrToStr(value.value<Currency>());
    case varUString: return value.toString();
    // Latin-1 maps each byte to one character of the same value, so no byte is rejected or merged
    // with its neighbour.
    case varArray | varByte: return QString::fromLatin1(value.toByteArray());
    default:
        if (IsIntegerType(type))
            return value.toString();
        CastError(value, varUString);
    }
}

qint64 VarAsInt64(const QVariant &value)
{
    const int type = VarType(value);
    if (type == varUString) {
        const QString text = value.toString();
        qint64 integer = 0;
        // The parsers run from strict to loose. Whole numbers are tried first so that long ones
        // keep all their digits, which a double would lose above 2^53; then fractions, which are
        // rounded; then boolean names, with true giving -1.
        if (TryStrToInt64(text, integer))
            return integer;
        double number = 0;
        if (TryStrToFloat(text, number))
            return RoundChecked(number, value, varInt64);
        bool flag = false;
        if (TryStrToBool(text, flag))
            return flag ? -1 : 0;
        CastError(value, varInt64);
    }
    // Must precede the general integer case, which also includes varUInt64: values above the
    // qint64 maximum raise instead of turning negative.
    if (type == varUInt64) {
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            OverflowError(value, varInt64);
        return qint64(value.toULongLong());
    }
    if (IsIntegerType(type))
        return value.toLongLong();
    double number = 0;
    if (!NumberOf(value, number))
        CastError(value, varInt64);
    return RoundChecked(number, value, varInt64);
}

int VarAsInteger(const QVariant &value)
{
    qint64 result = 0;
    try {
        result = VarAsInt64(value);
    } catch (const EVariantTypeCastError &) {
        // Raised anew so that the message names Integer, the type the caller asked for, rather
        // than the Int64 used on the way.
        CastError(value, varInteger);
    }
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        OverflowError(value, varInteger);
    return int(result);
}

double VarAsFloat(const QVariant &value)
{
    if (VarType(value) == varUString) {
        double number = 0;
        // Boolean names are not tried for text here, unlike in VarAsInt64 and VarAsBoolean.
        if (!TryStrToFloat(value.toString(), number))
            CastError(value, varDouble);
        return number;
    }
    double number = 0;
    if (!NumberOf(value, number))
        CastError(value, varDouble);
    return number;
}

bool VarAsBoolean(const QVariant &value)
{
    const int type = VarType(value);
    if (type == varBoolean)
        return value.toBool();
    if (type == varUString) {
        bool flag = false;
        if (TryStrToBool(value.toString(), flag))
            return flag;
        // A text that is no boolean name may still be a number, and any number other than 0 is
        // true. Beyond text, an empty variant gives false through NumberOf, while null raises.
        double number = 0;
        if (TryStrToFloat(value.toString(), number))
            return number != 0;
        CastError(value, varBoolean);
    }
    double number = 0;
    if (!NumberOf(value, number))
        CastError(value, varBoolean);
    return number != 0;
}

TDateTime VarAsDateTime(const QVariant &value)
{
    const int type = VarType(value);
    if (type == varDate)
        return DateOfVariant(value);
    if (type == varUString) {
        TDateTime date;
        if (TryStrToDateTime(value.toString(), date))
            return date;
        double number = 0;
        if (TryStrToFloat(value.toString(), number))
            return number;
        CastError(value, varDate);
    }
    double number = 0;
    // Booleans are refused explicitly, because NumberOf would accept them and turn True into the
    // date value -1. Integers, floats and currency are taken as the date's number, and an empty
    // variant gives 0.
    if (type == varBoolean || !NumberOf(value, number))
        CastError(value, varDate);
    return number;
}

TDateTime VarToDateTime(const QVariant &value)
{
    return VarAsDateTime(value);
}

Currency VarAsCurrency(const QVariant &value)
{
    const int type = VarType(value);
    if (type == varCurrency)
        return value.value<Currency>();
    if (type == varUString) {
        Currency amount;
        if (!TryStrToCurr(value.toString(), amount))
            CastError(value, varCurrency);
        return amount;
    }
    // Integers go through qint64 rather than double, so large amounts are not rounded on the way.
    if (IsIntegerType(type))
        return Currency(VarAsInt64(value));
    double number = 0;
    if (!NumberOf(value, number))
        CastError(value, varCurrency);
    try {
        return Currency::FromDouble(number);
    } catch (const EConvertError &) {
        // The value was a number but did not fit, so the conversion error is reported as an
        // overflow, not as a type mismatch.
        OverflowError(value, varCurrency);
    }
}

QVariant VarAsType(const QVariant &value, int varType)
{
    // Empty and null as targets discard the value without looking at it, and varVariant returns it
    // unchanged. Targets without a case, such as varByte or varUInt64, raise a cast error even
    // when the value already has that type.
    switch (varType) {
    case varEmpty: return QVariant();
    case varNull: return Null();
    case varBoolean: return VarAsBoolean(value);
    case varSmallint: return QVariant::fromValue(short(VarAsInteger(value)));
    case varInteger: return VarAsInteger(value);
    case varInt64: return VarAsInt64(value);
    case varSingle: return QVariant::fromValue(float(VarAsFloat(value)));
    case varDouble: return VarAsFloat(value);
    case varCurrency: return VarFromCurrency(VarAsCurrency(value));
    case varDate: return VarFromDateTime(VarAsDateTime(value));
    case varUString: case varOleStr: case varString: return VarAsString(value);
    case varVariant: return value;
    default:
        CastError(value, varType);
    }
}

QVariant VarArrayOf(const QVariantList &values)
{
    return QVariant(values);
}

QVariant VarArrayCreate(int lowBound, int highBound)
{
    QVariantList values;
    // The bounds only determine how many empty elements are made: 0 to 2 gives three. A high bound
    // below the low one gives an empty list.
    for (int i = lowBound; i <= highBound; ++i)
        values.append(QVariant());
    return QVariant(values);
}

int VarArrayDimCount(const QVariant &value)
{
    return VarIsArray(value) ? 1 : 0;
}

int VarArrayLowBound(const QVariant &value, int dim)
{
    if (!VarIsArray(value) || dim != 1)
        throw EVariantError(QStringLiteral("Variant is not an array"));
    return 0;
}

int VarArrayHighBound(const QVariant &value, int dim)
{
    if (!VarIsArray(value) || dim != 1)
        throw EVariantError(QStringLiteral("Variant is not an array"));
    // Byte arrays and lists keep their size in different Qt types, so each is read as its own. An
    // empty array gives -1, so a loop from the low to the high bound does not run.
    if (value.typeId() == QMetaType::QByteArray)
        return int(value.toByteArray().size()) - 1;
    return int(value.toList().size()) - 1;
}

TVariantRelationship VarCompareValue(const QVariant &a, const QVariant &b)
{
    const int typeA = VarType(a);
    const int typeB = VarType(b);
    // Null and empty are settled first: each equals only its own kind. Without this, an empty
    // variant would equal 0 through NumberOf.
    if (typeA == varNull || typeB == varNull)
        return typeA == typeB ? vrEqual : vrNotEqual;
    if (typeA == varEmpty || typeB == varEmpty)
        return typeA == typeB ? vrEqual : vrNotEqual;
    // Two texts compare as texts even if both hold numbers: "10" is less than "9", because '1'
    // sorts before '9'. Text against a number compares by value, so "10" is greater than 9.
    if (typeA == varUString && typeB == varUString)
        return RelationOf(a.toString().compare(b.toString(), Qt::CaseSensitive));
    if (typeA == varBoolean && typeB == varBoolean)
        return RelationOf(int(a.toBool()) - int(b.toBool()));
    // Arrays have no order, so the answer is only equal or not equal.
    if (VarIsArray(a) || VarIsArray(b)) {
        if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray)
            return a.toByteArray() == b.toByteArray() ? vrEqual : vrNotEqual;
        return a == b ? vrEqual : vrNotEqual;
    }
    if (typeA == varCurrency && typeB == varCurrency)
        return RelationOf(a.value<Currency>() < b.value<Currency>() ? -1 : a.value<Currency>() > b.value<Currency>() ? 1 : 0);
    // Signed and smaller integers compare exactly as qint64. varUInt64 is kept out because its
    // upper half does not fit there; it is compared as a double below.
    if (IsIntegerType(typeA) && IsIntegerType(typeB) && typeA != varUInt64 && typeB != varUInt64) {
        const qint64 x = a.toLongLong();
        const qint64 y = b.toLongLong();
        return RelationOf((x > y) - (x < y));
    }
    double x = 0;
    double y = 0;
    const bool numberA = typeA == varUString ? TryStrToFloat(a.toString(), x) : NumberOf(a, x);
    const bool numberB = typeB == varUString ? TryStrToFloat(b.toString(), y) : NumberOf(b, y);
    // A side without a number, such as a text that does not parse, makes the pair unequal rather
    // than raising an error.
    if (!numberA || !numberB)
        return vrNotEqual;
    return RelationOf(Compare3(x, y));
}

bool VarSameValue(const QVariant &a, const QVariant &b)
{
    // Equality depends on the pair of types and does not chain: "1" and "01" each equal the
    // integer 1, yet differ from each other as texts.
    return VarCompareValue(a, b) == vrEqual;
}
