/*
 * Stores text, wide text and GUID values as QString and converts them to and from numbers, dates
 * and booleans. Typed reads parse the text from GetAsString and raise a value error when it does
 * not fit the type asked for, except the boolean read, which takes whatever it finds. Typed writes
 * format their value and pass it to the virtual SetAsString, which cuts it to the field size or,
 * in a GUID field, validates it.
 */
#include "FieldsText.h"

#include "DBConsts.h"
#include "DataSet.h"
#include "DateText.h"
#include "FloatText.h"
#include "SysUtils.h"
#include "Variants.h"

#include <QUuid>

namespace {

constexpr int DefaultStringSize = 20;
constexpr int GuidSize = 38;

} // namespace

TStringField::TStringField(TComponent *owner) : TField(owner)
{
    SetDataType(ftString);
    TField::SetSize(DefaultStringSize);
}

void TStringField::SetFixedChar(bool value)
{
    // Wide string and GUID fields inherit this setter but keep their own data type.
    if (DataType() == ftString || DataType() == ftFixedChar)
        SetDataType(value ? ftFixedChar : ftString);
}

void TStringField::CheckTypeSize(int size) const
{
    if (size < 0)
        DatabaseError(SInvalidFieldSize(), this);
}

QVariant TStringField::GetAsVariant() const
{
    const QVariant value = StoredValue();
    return value.isValid() ? QVariant(value.toString()) : Null();
}

QString TStringField::GetAsString() const
{
    const QVariant value = StoredValue();
    return value.isValid() ? value.toString() : QString();
}

void TStringField::SetAsString(const QString &value)
{
    // A text longer than the field keeps the characters that fit, as the stores do.
    SetData(Size() > 0 && value.size() > Size() ? value.left(Size()) : value);
}

int TStringField::GetAsInteger() const
{
    // Parsing in 64 bits first lets a number such as 3000000000 be read whole and then refused for
    // being above 2147483647, instead of wrapping round.
    const qint64 value = GetAsLargeInt();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        InvalidValueError(SInvalidIntegerValue(), GetAsString());
    return int(value);
}

qint64 TStringField::GetAsLargeInt() const
{
    const QString text = GetAsString();
    qint64 value = 0;
    if (!TryStrToInt64(text, value))
        InvalidValueError(SInvalidIntegerValue(), text);
    return value;
}

double TStringField::GetAsFloat() const
{
    const QString text = GetAsString();
    double value = 0;
    if (!TryStrToFloat(text, value))
        InvalidValueError(SInvalidFloatValue(), text);
    return value;
}

bool TStringField::GetAsBoolean() const
{
    const QString text = GetAsString();
    // Only the first character counts: "Yes" and "true" give true, "1" and an empty text give
    // false.
    return !text.isEmpty() && QStringLiteral("TtYy").contains(text.at(0));
}

TDateTime TStringField::GetAsDateTime() const
{
    const QString text = GetAsString();
    TDateTime value;
    if (!TryStrToDateTime(text, value))
        InvalidValueError(SInvalidDateTimeValue(), text);
    return value;
}

void TStringField::SetAsInteger(int value)
{
    SetAsString(QString::number(value));
}

void TStringField::SetAsLargeInt(qint64 value)
{
    SetAsString(QString::number(value));
}

void TStringField::SetAsFloat(double value)
{
    SetAsString(FloatToStr(value));
}

void TStringField::SetAsBoolean(bool value)
{
    SetAsString(value ? QStringLiteral("T") : QStringLiteral("F"));
}

void TStringField::SetAsDateTime(TDateTime value)
{
    SetAsString(DateTimeToStr(value));
}

void TStringField::SetAsVariant(const QVariant &value)
{
    if (VarIsNullOrEmpty(value))
        Clear();
    else
        SetAsString(VarToStr(value));
}

TWideStringField::TWideStringField(TComponent *owner) : TStringField(owner)
{
    SetDataType(ftWideString);
}

TGuidField::TGuidField(TComponent *owner) : TStringField(owner)
{
    SetDataType(ftGuid);
    TField::SetSize(GuidSize);
}

void TGuidField::CheckTypeSize(int size) const
{
    if (size != 0 && size != GuidSize)
        DatabaseError(SInvalidFieldSize(), this);
}

void TGuidField::SetAsString(const QString &value)
{
    if (value.isEmpty()) {
        Clear();
        return;
    }
    const QUuid guid = QUuid::fromString(value);
    // QUuid returns the null GUID for malformed text too, so a real null GUID is recognised by its
    // spelling. The length test also refuses the unbraced 36-character form, which QUuid would
    // accept.
    const bool isNullGuidText = value == QUuid().toString(QUuid::WithBraces);
    if (value.size() != GuidSize || (guid.isNull() && !isNullGuidText))
        InvalidValueError(SInvalidGuidValue(), value);
    // Upper case gives one GUID one stored text, whichever case it was entered in.
    SetData(guid.toString(QUuid::WithBraces).toUpper());
}
