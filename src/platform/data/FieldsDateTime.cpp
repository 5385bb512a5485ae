/*
 * Converts the stored TDateTime of date, time, date-time and time-stamp fields to and from text,
 * numbers and variants. Non-null values, whether set from text, a float or a variant, end up in
 * SetAsDateTime, which refuses non-finite numbers and trims the value to the field's kind before
 * storing it. The data type set in the constructor selects the part kept, the parser, the default
 * text and the width. An invalid QVariant in storage means null.
 */
#include "FieldsDateTime.h"

#include "DBConsts.h"
#include "DateText.h"
#include "FloatText.h"
#include "Variants.h"

#include <cmath>

TDateTimeField::TDateTimeField(TComponent *owner) : TDateTimeField(owner, ftDateTime)
{
}

TDateTimeField::TDateTimeField(TComponent *owner, TFieldType type) : TField(owner)
{
    SetDataType(type);
}

void TDateTimeField::SetDisplayFormat(const QString &format)
{
    if (format == m_displayFormat)
        return;
    m_displayFormat = format;
    PropertyChanged(false);
}

int TDateTimeField::GetDefaultWidth() const
{
    // Ten characters hold a date such as 31.12.2024 and eight a time such as 23:59:59; both with a
    // space between make 10 + 1 + 8 = 19.
    switch (DataType()) {
    case ftDate: return 10;
    case ftTime: return 8;
    default: return 19;
    }
}

TDateTime TDateTimeField::Normalize(TDateTime value) const
{
    switch (DataType()) {
    case ftDate: return DateOf(value);
    case ftTime: return TimeOf(value);
    default: return value;
    }
}

QVariant TDateTimeField::GetAsVariant() const
{
    // The stored value read once: a row's every field is read this way when it is copied.
    const QVariant value = StoredValue();
    return value.isValid() ? VarFromDateTime(value.value<TDateTime>()) : Null();
}

TDateTime TDateTimeField::GetAsDateTime() const
{
    // Null reads as a default TDateTime, so callers that must tell it from a real value need
    // IsNull.
    const QVariant value = StoredValue();
    if (!value.isValid())
        return TDateTime();
    return value.value<TDateTime>();
}

double TDateTimeField::GetAsFloat() const
{
    return GetAsDateTime().Value;
}

QString TDateTimeField::GetAsString() const
{
    QString text;
    GetText(text, false);
    return text;
}

void TDateTimeField::GetText(QString &text, bool displayText) const
{
    if (IsNull()) {
        text.clear();
        return;
    }
    const TDateTime value = GetAsDateTime();
    // The custom format shapes display text alone. Edit text and AsString keep the default forms,
    // the counterparts of the parsers in SetAsString.
    if (displayText && !m_displayFormat.isEmpty()) {
        text = FormatDateTime(m_displayFormat, value);
        return;
    }
    switch (DataType()) {
    case ftDate: text = DateToStr(value); break;
    case ftTime: text = TimeToStr(value); break;
    default: text = DateTimeToStr(value); break;
    }
}

void TDateTimeField::SetAsDateTime(TDateTime value)
{
    if (!std::isfinite(value.Value))
        InvalidValueError(SInvalidDateTimeValue(), FloatToStr(value.Value));
    SetData(QVariant::fromValue(Normalize(value)));
}

void TDateTimeField::SetAsString(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty()) {
        Clear();
        return;
    }
    TDateTime result;
    bool converted = false;
    switch (DataType()) {
    case ftDate: converted = TryStrToDate(text, result); break;
    case ftTime: converted = TryStrToTime(text, result); break;
    default: converted = TryStrToDateTime(text, result); break;
    }
    // The message quotes the text as it was given, before trimming.
    if (!converted)
        InvalidValueError(SInvalidDateTimeValue(), value);
    SetAsDateTime(result);
}

void TDateTimeField::SetAsVariant(const QVariant &value)
{
    if (VarIsNullOrEmpty(value)) {
        Clear();
        return;
    }
    // Text takes the field's own parser, because VarToDateTime is not told which kind of field it
    // converts for.
    if (value.typeId() == QMetaType::QString) {
        SetAsString(value.toString());
        return;
    }
    try {
        SetAsDateTime(VarToDateTime(value));
    } catch (const EVariantError &) {
        RaiseInvalidFieldValue(this, value);
    }
}

TDateField::TDateField(TComponent *owner) : TDateTimeField(owner, ftDate) {}
TTimeField::TTimeField(TComponent *owner) : TDateTimeField(owner, ftTime) {}
TSQLTimeStampField::TSQLTimeStampField(TComponent *owner) : TDateTimeField(owner, ftTimeStamp) {}
