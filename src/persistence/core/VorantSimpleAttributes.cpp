/*
 * Implements how each simple attribute kind holds one scalar, converts it to and from the other
 * accessor types, and moves it through the object stream. The SetAs writes, ReadValue and Assign
 * turn their input into the kind's own type and end in SetValue, which drops an equal value and
 * otherwise stores the new one and calls Changed. Initialize and the step handed to ResetValue
 * write the field directly instead, so neither goes through that comparison. The metadata supplies
 * the default text, the null permission and the edit mask, and the helpers at the top cope with an
 * attribute that has none.
 */
#include "VorantSimpleAttributes.h"

#include "VorantStreams.h"
#include "VorantUtils.h"

#include "DateText.h"
#include "FloatText.h"
#include "SysUtils.h"
#include "Variants.h"

#include <limits>

namespace {

// These two texts are both what booleans are written as and what is accepted back, by
// TVorantBoolean::SetAsString and TVorantString::AsBoolean, so a change here also changes which
// existing string values still read as booleans. The DefaultValue of a boolean does not use them;
// it is compared with "TRUE".
QString STrueText() { return QStringLiteral("Vero"); }
QString SFalseText() { return QStringLiteral("False"); }
QString SOutOfIntegerRange() { return QStringLiteral("Floating point value out of integer range"); }

// The nearest integer, ties to even; EConvertError outside 32 bits.
int RoundToInteger(double value)
{
    // Rounding into 64 bits first lets the range be checked before narrowing. 2.5 gives 2 and 3.5
    // gives 4; 2147483647.4 rounds to 2147483647 and passes, while 2147483648 is refused.
    const qint64 rounded = Round(value);
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        throw EConvertError(SOutOfIntegerRange());
    return int(rounded);
}

// A model's DefaultValue is read with the locale's decimal separator or with ".".
double DefaultFloat(const QString &text)
{
    double value = 0;
    // The locale's reading is tried first and wins when both would succeed. With a comma as
    // decimal separator, "1,5" is taken by the first call and "1.5" can still be taken by the
    // second.
    if (TryStrToFloat(text, value) || TryInvariantStrToFloat(text, value))
        return value;
    // Reached only when both attempts failed; parsing again with the raising function reports the
    // bad text as an ordinary conversion error.
    return StrToFloat(text);
}

Currency DefaultCurrency(const QString &text)
{
    Currency value;
    if (TryStrToCurr(text, value) || TryInvariantStrToCurr(text, value))
        return value;
    return StrToCurr(text);
}

// Missing metadata and an empty DefaultValue give the same empty text, so callers need one test
// for both.
QString DefaultValueOf(const TVorantAttributeMetadata *metadata)
{
    return metadata ? metadata->DefaultValue() : QString();
}

bool HasDefaultValue(const TVorantAttributeMetadata *metadata)
{
    return metadata && !metadata->DefaultValue().isEmpty();
}

bool AllowsNull(const TVorantAttributeMetadata *metadata)
{
    return metadata && metadata->UseNull();
}

QString EditMaskOf(const TVorantAttributeMetadata *metadata)
{
    return metadata ? metadata->EditMask() : QString();
}

QString BooleanText(bool value)
{
    return value ? STrueText() : SFalseText();
}

// A number is at its default when its text is the DefaultValue, or zero without one.
bool IsDefaultNumber(const TVorantAttribute &attribute, bool isZero)
{
    // The comparison is between texts, not numbers, so a DefaultValue matches only when spelled
    // the way AsString writes it: an integer with the default "7" is at its default when it holds
    // 7, but with "007" it is not, although Initialize reads both as 7.
    const TVorantAttributeMetadata *metadata = attribute.Metadata();
    return HasDefaultValue(metadata) ? attribute.AsString() == metadata->DefaultValue() : isZero;
}

// Null is not stored separately: it is the kind's empty value seen through metadata that allows
// nulls. With UseNull set, an integer 0 or a boolean false reads as null; without it, or without
// metadata, the same value is a plain value.
bool IsNullValue(const TVorantAttribute &attribute, bool isEmpty)
{
    return AllowsNull(attribute.Metadata()) && isEmpty;
}

// A source of the same kind (or a subclass) gives its value through the Value write.
template <typename Kind>
void AssignSameKind(Kind &target, const TVorantAbstractAttribute *source)
{
    // The qualified call runs the base class step without virtual dispatch; a plain Assign would
    // come back to the override that called this and never end.
    target.TVorantSimple::Assign(source);
    // A source of another kind takes only the base step and leaves the value alone. SetValue is
    // virtual, so the target's own rule applies: all date-time kinds share one Kind here, and a
    // TVorantDate assigned from a date-time of 45000.75 keeps 45000.
    if (const auto *other = VorantAttributeCast<Kind>(source))
        target.SetValue(other->Value());
}

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantInteger

void TVorantInteger::SetValue(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    Changed();
}

QString TVorantInteger::AsString() const
{
    return IntToStr(m_value);
}

void TVorantInteger::SetAsBoolean(bool value)
{
    SetValue(value ? 1 : 0);
}

void TVorantInteger::SetAsDateTime(TDateTime value)
{
    // A date-time counts days, with the time as the fraction, so the time is rounded into the day:
    // 45000.75 becomes 45001, and noon, a tie, goes to the even day.
    SetAsFloat(value);
}

void TVorantInteger::SetAsFloat(double value)
{
    // The conversion finishes before SetValue is entered, so an exception from it leaves the old
    // value in place and Changed uncalled. The other converting writes rely on the same order.
    SetValue(Converted([value] { return RoundToInteger(value); }));
}

void TVorantInteger::SetAsInteger(int value)
{
    SetValue(value);
}

void TVorantInteger::SetAsString(const QString &value)
{
    SetValue(Converted([&value] { return StrToInt(value); }));
}

void TVorantInteger::SetAsVariant(const QVariant &value)
{
    // The conversion sits inside the lambda, so it takes place only when WriteVariant runs it.
    WriteVariant(value, [&] { SetValue(VarAsInteger(value)); });
}

QString TVorantInteger::DisplayText() const
{
    const QString mask = EditMaskOf(Metadata());
    return mask.isEmpty() ? AsString() : FormatFloat(mask, AsFloat());
}

bool TVorantInteger::IsDefault() const
{
    return IsDefaultNumber(*this, m_value == 0);
}

bool TVorantInteger::IsNull() const
{
    return IsNullValue(*this, m_value == 0);
}

void TVorantInteger::Reset()
{
    // Reset goes to zero, not to the DefaultValue; Initialize is what applies the default.
    ResetValue([this] { m_value = 0; });
}

void TVorantInteger::Assign(const TVorantAbstractAttribute *source)
{
    AssignSameKind(*this, source);
}

void TVorantInteger::ReadValue(TVorantReader &reader)
{
    SetValue(reader.ReadInteger());
}

void TVorantInteger::WriteValue(TVorantWriter &writer) const
{
    writer.WriteInteger(m_value);
}

void TVorantInteger::Initialize()
{
    const TVorantAttributeMetadata *metadata = Metadata();
    // Assigned directly, so taking the initial value does not call Changed. A DefaultValue that is
    // not an integer text fails inside Converted, before m_value is touched.
    m_value = HasDefaultValue(metadata) ? Converted([metadata] { return StrToInt(metadata->DefaultValue()); }) : 0;
}

// ---------------------------------------------------------------------------------------
// TVorantFloat

void TVorantFloat::SetValue(double value)
{
    // An exact comparison with no tolerance, so even a difference too small to show in AsString
    // counts as a change.
    if (value == m_value)
        return;
    m_value = value;
    Changed();
}

int TVorantFloat::AsInteger() const
{
    return Converted([this] { return RoundToInteger(m_value); });
}

QString TVorantFloat::AsString() const
{
    return FloatToStr(m_value);
}

void TVorantFloat::SetAsBoolean(bool value)
{
    SetAsInteger(value ? 1 : 0);
}

void TVorantFloat::SetAsDateTime(TDateTime value)
{
    SetAsFloat(value);
}

void TVorantFloat::SetAsFloat(double value)
{
    SetValue(value);
}

void TVorantFloat::SetAsInteger(int value)
{
    SetValue(value);
}

void TVorantFloat::SetAsString(const QString &value)
{
    // Unlike a DefaultValue, which also accepts ".", text written here is read by the locale's
    // rules alone.
    SetValue(Converted([&value] { return StrToFloat(value); }));
}

void TVorantFloat::SetAsVariant(const QVariant &value)
{
    WriteVariant(value, [&] { SetValue(VarAsFloat(value)); });
}

QString TVorantFloat::DisplayText() const
{
    const QString mask = EditMaskOf(Metadata());
    return mask.isEmpty() ? AsString() : FormatFloat(mask, m_value);
}

bool TVorantFloat::IsDefault() const
{
    return IsDefaultNumber(*this, m_value == 0);
}

bool TVorantFloat::IsNull() const
{
    return IsNullValue(*this, m_value == 0);
}

void TVorantFloat::Reset()
{
    ResetValue([this] { m_value = 0; });
}

void TVorantFloat::Assign(const TVorantAbstractAttribute *source)
{
    AssignSameKind(*this, source);
}

void TVorantFloat::ReadValue(TVorantReader &reader)
{
    SetValue(reader.ReadFloat());
}

void TVorantFloat::WriteValue(TVorantWriter &writer) const
{
    writer.WriteFloat(m_value);
}

void TVorantFloat::Initialize()
{
    const TVorantAttributeMetadata *metadata = Metadata();
    m_value = HasDefaultValue(metadata) ? Converted([metadata] { return DefaultFloat(metadata->DefaultValue()); }) : 0;
}

// ---------------------------------------------------------------------------------------
// TVorantCurrency

void TVorantCurrency::SetValue(Currency value)
{
    if (value == m_value)
        return;
    m_value = value;
    Changed();
}

int TVorantCurrency::AsInteger() const
{
    // Goes through double to share the rounding and the 32-bit range check with the other numeric
    // kinds.
    return Converted([this] { return RoundToInteger(m_value.ToDouble()); });
}

QString TVorantCurrency::AsString() const
{
    return CurrToStr(m_value);
}

QVariant TVorantCurrency::AsVariant() const
{
    return VarFromCurrency(m_value);
}

void TVorantCurrency::SetAsBoolean(bool value)
{
    SetValue(Currency(value ? 1 : 0));
}

void TVorantCurrency::SetAsCurrency(Currency value)
{
    SetValue(value);
}

void TVorantCurrency::SetAsDateTime(TDateTime value)
{
    SetAsFloat(value);
}

void TVorantCurrency::SetAsFloat(double value)
{
    SetValue(Converted([value] { return Currency::FromDouble(value); }));
}

void TVorantCurrency::SetAsInteger(int value)
{
    SetValue(Currency(value));
}

void TVorantCurrency::SetAsString(const QString &value)
{
    SetValue(Converted([&value] { return StrToCurr(value); }));
}

void TVorantCurrency::SetAsVariant(const QVariant &value)
{
    WriteVariant(value, [&] { SetValue(VarAsCurrency(value)); });
}

QString TVorantCurrency::DisplayText() const
{
    const QString mask = EditMaskOf(Metadata());
    return mask.isEmpty() ? AsString() : FormatCurr(mask, m_value);
}

bool TVorantCurrency::IsDefault() const
{
    return IsDefaultNumber(*this, m_value.Raw() == 0);
}

bool TVorantCurrency::IsNull() const
{
    return IsNullValue(*this, m_value.Raw() == 0);
}

void TVorantCurrency::Reset()
{
    ResetValue([this] { m_value = Currency(); });
}

void TVorantCurrency::Assign(const TVorantAbstractAttribute *source)
{
    AssignSameKind(*this, source);
}

void TVorantCurrency::ReadValue(TVorantReader &reader)
{
    SetValue(reader.ReadCurrency());
}

void TVorantCurrency::WriteValue(TVorantWriter &writer) const
{
    writer.WriteCurrency(m_value);
}

void TVorantCurrency::Initialize()
{
    const TVorantAttributeMetadata *metadata = Metadata();
    m_value = HasDefaultValue(metadata) ? Converted([metadata] { return DefaultCurrency(metadata->DefaultValue()); })
                                        : Currency();
}

// ---------------------------------------------------------------------------------------
// TVorantBoolean

void TVorantBoolean::SetValue(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    Changed();
}

QString TVorantBoolean::AsString() const
{
    return BooleanText(m_value);
}

void TVorantBoolean::SetAsBoolean(bool value)
{
    SetValue(value);
}

void TVorantBoolean::SetAsFloat(double value)
{
    // Rounded before the test against zero, so 0.5 becomes 0 and is false, while 0.6 becomes 1 and
    // is true.
    SetAsInteger(Converted([value] { return RoundToInteger(value); }));
}

void TVorantBoolean::SetAsInteger(int value)
{
    SetValue(value != 0);
}

void TVorantBoolean::SetAsString(const QString &value)
{
    // Only the two texts AsString produces are accepted, in either case. Anything else, such as
    // "1" or an empty text, raises the conversion error and keeps the current value.
    if (SameText(value, STrueText()))
        SetValue(true);
    else if (SameText(value, SFalseText()))
        SetValue(false);
    else
        RaiseConversionError();
}

void TVorantBoolean::SetAsVariant(const QVariant &value)
{
    WriteVariant(value, [&] { SetValue(VarAsBoolean(value)); });
}

bool TVorantBoolean::IsDefault() const
{
    const TVorantAttributeMetadata *metadata = Metadata();
    // An empty DefaultValue does not match "TRUE", so false is then the default. This is the same
    // test Initialize uses, and the two must stay in step.
    return metadata && m_value == SameText(metadata->DefaultValue(), QStringLiteral("TRUE"));
}

bool TVorantBoolean::IsNull() const
{
    return IsNullValue(*this, !m_value);
}

void TVorantBoolean::Reset()
{
    ResetValue([this] { m_value = false; });
}

void TVorantBoolean::Assign(const TVorantAbstractAttribute *source)
{
    AssignSameKind(*this, source);
}

void TVorantBoolean::ReadValue(TVorantReader &reader)
{
    SetValue(reader.ReadBoolean());
}

void TVorantBoolean::WriteValue(TVorantWriter &writer) const
{
    writer.WriteBoolean(m_value);
}

void TVorantBoolean::Initialize()
{
    // Without metadata the field keeps what it holds, which is false for a new attribute.
    if (const TVorantAttributeMetadata *metadata = Metadata())
        m_value = SameText(metadata->DefaultValue(), QStringLiteral("TRUE"));
}

// ---------------------------------------------------------------------------------------
// TVorantString

void TVorantString::SetValue(const QString &value)
{
    // Runs before anything is stored, so if it throws, the old text stays and Changed is not
    // called.
    Validate(value);
    if (value == m_value.View())
        return;
    m_value.Assign(value);
    Changed();
}

bool TVorantString::AsBoolean() const
{
    const QString value = m_value.ToString();
    if (SameText(value, STrueText()))
        return true;
    if (SameText(value, SFalseText()))
        return false;
    // No return follows, so this call must not come back.
    RaiseConversionError();
}

TDateTime TVorantString::AsDateTime() const
{
    return Converted([this] { return StrToDateTime(m_value.ToString()); });
}

double TVorantString::AsFloat() const
{
    return Converted([this] { return StrToFloat(m_value.ToString()); });
}

int TVorantString::AsInteger() const
{
    return Converted([this] { return StrToInt(m_value.ToString()); });
}

void TVorantString::SetAsBoolean(bool value)
{
    SetValue(BooleanText(value));
}

void TVorantString::SetAsDateTime(TDateTime value)
{
    // The text follows the current format settings, and AsDateTime parses with them too, so
    // reading it back needs the settings it was written under. The same holds for SetAsFloat and
    // AsFloat.
    SetValue(DateTimeToStr(value));
}

void TVorantString::SetAsFloat(double value)
{
    SetValue(FloatToStr(value));
}

void TVorantString::SetAsInteger(int value)
{
    SetValue(IntToStr(value));
}

void TVorantString::SetAsString(const QString &value)
{
    SetValue(value);
}

void TVorantString::SetAsVariant(const QVariant &value)
{
    WriteVariant(value, [&] { SetValue(VarToStr(value)); });
}

void TVorantString::Reset()
{
    ResetValue([this] { m_value.Clear(); });
}

void TVorantString::Assign(const TVorantAbstractAttribute *source)
{
    AssignSameKind(*this, source);
}

void TVorantString::ReadValue(TVorantReader &reader)
{
    SetValue(reader.ReadString());
}

void TVorantString::WriteValue(TVorantWriter &writer) const
{
    writer.WriteString(m_value.ToString());
}

void TVorantString::Initialize()
{
    if (const TVorantAttributeMetadata *metadata = Metadata())
        m_value.Assign(metadata->DefaultValue());
}

// ---------------------------------------------------------------------------------------
// TVorantCustomDateTime

void TVorantCustomDateTime::SetValue(TDateTime value)
{
    StoreValue(value, value);
}

// Takes two values so that the date and time kinds can compare what the caller gave and keep only
// their part. A TVorantDate holding 45000 that is written 45000.5 finds a difference, stores 45000
// and calls Changed.
void TVorantCustomDateTime::StoreValue(TDateTime value, TDateTime stored)
{
    if (value.Value == m_value.Value)
        return;
    m_value = stored;
    Changed();
}

QString TVorantCustomDateTime::AsString() const
{
    return DateTimeToStr(m_value);
}

QVariant TVorantCustomDateTime::AsVariant() const
{
    return VarFromDateTime(m_value);
}

void TVorantCustomDateTime::SetAsDateTime(TDateTime value)
{
    SetValue(value);
}

void TVorantCustomDateTime::SetAsString(const QString &value)
{
    SetValue(Converted([&value] { return StrToDateTime(value); }));
}

void TVorantCustomDateTime::SetAsVariant(const QVariant &value)
{
    // The variant is read as a day number, with the time of day in the fraction.
    WriteVariant(value, [&] { SetValue(TDateTime(VarAsFloat(value))); });
}

QString TVorantCustomDateTime::DisplayText() const
{
    // Zero is the empty date-time, so a TVorantTime at midnight shows nothing as well. This is
    // tested before the mask, which therefore never formats a zero.
    if (m_value.Value == 0)
        return QString();
    const QString mask = EditMaskOf(Metadata());
    return mask.isEmpty() ? AsString() : FormatDateTime(mask, m_value);
}

bool TVorantCustomDateTime::IsDefault() const
{
    // The default is worked out afresh here, so with "NOW" an untouched attribute stops being at
    // its default once the clock moves on, and with "DATE" once the day changes.
    return m_value.Value == DefaultDateTime().Value;
}

bool TVorantCustomDateTime::IsNull() const
{
    return IsNullValue(*this, m_value.Value == 0);
}

void TVorantCustomDateTime::Reset()
{
    ResetValue([this] { m_value = TDateTime(); });
}

void TVorantCustomDateTime::Assign(const TVorantAbstractAttribute *source)
{
    AssignSameKind(*this, source);
}

void TVorantCustomDateTime::ReadValue(TVorantReader &reader)
{
    SetValue(reader.ReadDate());
}

void TVorantCustomDateTime::WriteValue(TVorantWriter &writer) const
{
    writer.WriteDate(m_value);
}

void TVorantCustomDateTime::Initialize()
{
    m_value = DefaultDateTime();
}

TDateTime TVorantCustomDateTime::DefaultDateTime() const
{
    const QString text = DefaultValueOf(Metadata());
    if (text.isEmpty())
        return TDateTime();
    // The keywords are tested before parsing because the parser below expects digits in a fixed
    // layout, such as "20240131", which does not depend on the locale.
    if (SameText(text, QStringLiteral("NOW")))
        return Now();
    if (SameText(text, QStringLiteral("DATE")))
        return Date();
    if (SameText(text, QStringLiteral("TIME")))
        return Time();
    return Converted([&text] { return VorantStrToDateTime(text); });
}

// ---------------------------------------------------------------------------------------
// TVorantDateTime, TVorantDate, TVorantTime

TDateTime TVorantDateTime::AsDate() const
{
    return VorantDatePart(Value());
}

TDateTime TVorantDateTime::AsTime() const
{
    return VorantTimePart(Value());
}

void TVorantDateTime::SetAsDate(TDateTime value)
{
    // Replaces the whole value rather than merging: 45000.75 written here leaves 45000, and any
    // time held before is lost. SetAsTime drops the date in the same way.
    SetValue(VorantDatePart(value));
}

void TVorantDateTime::SetAsTime(TDateTime value)
{
    SetValue(VorantTimePart(value));
}

void TVorantDate::SetValue(TDateTime value)
{
    StoreValue(value, VorantDatePart(value));
}

void TVorantDate::SetAsDate(TDateTime value)
{
    // Cutting the time off first means the comparison sees only the date: a date holding 45000
    // given 45000.75 here stays unchanged, whereas SetValue with that value would call Changed.
    SetValue(VorantDatePart(value));
}

void TVorantTime::SetValue(TDateTime value)
{
    StoreValue(value, VorantTimePart(value));
}

// The inherited DisplayText calls AsString when there is no edit mask, so this override also keeps
// the date out of the display.
QString TVorantTime::AsString() const
{
    return TimeToStr(Value());
}

void TVorantTime::SetAsTime(TDateTime value)
{
    SetValue(VorantTimePart(value));
}

// ---------------------------------------------------------------------------------------

void VorantRegisterSimpleAttributeClasses()
{
    // The static initializer runs once, on the first call, and later calls skip the list. A new
    // concrete kind must be added here to be found by name; the shared bases TVorantNumeric and
    // TVorantCustomDateTime are not registered.
    static const bool registered = [] {
        RegisterClass<TVorantInteger>();
        RegisterClass<TVorantEnum>();
        RegisterClass<TVorantFloat>();
        RegisterClass<TVorantCurrency>();
        RegisterClass<TVorantBoolean>();
        RegisterClass<TVorantString>();
        RegisterClass<TVorantDateTime>();
        RegisterClass<TVorantDate>();
        RegisterClass<TVorantTime>();
        return true;
    }();
    Q_UNUSED(registered);
}
