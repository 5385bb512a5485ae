// Query parameters filled from the standard words and from a model object's attributes.

#include "ZBVorantPersistence.h"

#include "Params.h"
#include "SysUtils.h"
#include "VorantPersistence.h"

namespace {

// Gives one query parameter its value according to its name. ZBAssignStandardParamValue scans a
// table of words and passes the meaning of the first match to SetStandardValue. AssignParamValue
// looks at the model object instead: first its id and class name, then an attribute of that name,
// then an attribute found by dropping an "Id" or "Class" ending. In both, a name that matches
// nothing leaves the parameter as it was. Missing values go through SetNull, which still gives the
// parameter a data type.
enum class TStandardValue {
    False,
    True,
    Today,
    Now,
    EmptyDate,
    NullDateTime,
    StartOfMonth,
    EndOfMonth,
    StartOfPrecMonth,
    EndOfPrecMonth,
    NullDate
};

struct TStandardWord
{
    const char *Word;
    TStandardValue Value;
};

// In the order they are compared; the first match wins.
constexpr TStandardWord StandardWords[] = {
    {"No", TStandardValue::False},
    {"False", TStandardValue::False},
    {"Si", TStandardValue::True},
    {"Yes", TStandardValue::True},
    {"True", TStandardValue::True},
    {"Oggi", TStandardValue::Today},
    {"Today", TStandardValue::Today},
    {"Adesso", TStandardValue::Now},
    {"Now", TStandardValue::Now},
    {"DataVuota", TStandardValue::EmptyDate},
    {"EmptyDate", TStandardValue::EmptyDate},
    {"DataNulla", TStandardValue::NullDateTime},
    {"NullDate", TStandardValue::NullDateTime},
    {"InizioMese", TStandardValue::StartOfMonth},
    {"StartOfMonth", TStandardValue::StartOfMonth},
    {"FineMese", TStandardValue::EndOfMonth},
    {"EndOfMonth", TStandardValue::EndOfMonth},
    {"InizioMesePrec", TStandardValue::StartOfPrecMonth},
    {"StartOfPrecMonth", TStandardValue::StartOfPrecMonth},
    {"FineMesePrec", TStandardValue::EndOfPrecMonth},
    {"EndOfPrecMonth", TStandardValue::EndOfPrecMonth},
    {"Ab", TStandardValue::NullDate},
    {"Dal", TStandardValue::NullDate},
    {"Bis", TStandardValue::NullDate},
    {"Al", TStandardValue::NullDate},
};

// The first day of the month that lies the given number of months from today's.
TDateTime FirstOfMonth(int months)
{
    // The day is set to 1 before the months are added, so IncMonth has no day to shorten, and it
    // carries the year: on 15 January 2024, -1 gives 1 December 2023.
    return IncMonth(EncodeDate(YearOf(ZBVorantToday()), MonthOf(ZBVorantToday()), 1), months);
}

void SetNull(TParam *param, TFieldType dataType)
{
    param->SetDataType(dataType);
    // An invalid QVariant carries no type, so the type has to be set on its own.
    param->SetValue(QVariant());
}

void SetStandardValue(TParam *param, TStandardValue value)
{
    switch (value) {
    case TStandardValue::False:
        return param->SetAsBoolean(false);
    case TStandardValue::True:
        return param->SetAsBoolean(true);
    case TStandardValue::Today:
        return param->SetAsDate(ZBVorantToday());
    case TStandardValue::Now:
        return param->SetAsDateTime(ZBVorantNow());
    case TStandardValue::EmptyDate:
        // Zero is a real date value, so this parameter is not null, unlike in the next case.
        return param->SetAsDateTime(0);
    case TStandardValue::NullDateTime:
        return SetNull(param, ftDateTime);
    case TStandardValue::StartOfMonth:
        return param->SetAsDate(FirstOfMonth(0));
    case TStandardValue::EndOfMonth:
        // The day before the next month's first, which fits every month length: in February 2024
        // it is 1 March minus 1, 29 February.
        return param->SetAsDate(FirstOfMonth(1) - 1);
    case TStandardValue::StartOfPrecMonth:
        return param->SetAsDate(FirstOfMonth(-1));
    case TStandardValue::EndOfPrecMonth:
        return param->SetAsDate(FirstOfMonth(0) - 1);
    // Reached by "Ab", "Dal", "Bis" and "Al". The word "NullDate" maps to NullDateTime above and
    // so gets a date-time type.
    case TStandardValue::NullDate:
        return SetNull(param, ftDate);
    }
}

bool EndsWithText(const QString &text, const char *end)
{
    return text.endsWith(QLatin1String(end), Qt::CaseInsensitive);
}

bool IsRequired(TVorantAttribute *attribute)
{
    if (auto *settings = dynamic_cast<TZBVorantSettings *>(attribute))
        return settings->Required();
    return attribute->IsRequired();
}

// A value the parameter gets as Null, typed after the attribute.
bool IsNullLike(TVorantAttribute *attribute)
{
    // For a required attribute an empty string or a zero date is passed on as a value; for an
    // optional one it becomes Null.
    if (IsRequired(attribute))
        return attribute->IsNull();
    switch (attribute->AttributeType()) {
    case atString:
    case atMemo:
        return attribute->IsNull() || attribute->AsString().isEmpty();
    case atDateTime:
    case atDate:
    case atTime:
        return attribute->IsNull() || attribute->AsDateTime() == 0;
    default:
        return attribute->IsNull();
    }
}

} // namespace

void ZBAssignStandardParamValue(TParam *param)
{
    for (const TStandardWord &word : StandardWords) {
        if (SameText(param->Name(), QLatin1String(word.Word))) {
            SetStandardValue(param, word.Value);
            return;
        }
    }
}

void TZBVorantObject::AssignParamValue(TParam *param)
{
    const QString name = param->Name();
    if (SameText(name, QStringLiteral("Id")))
        return param->SetAsString(Id());
    if (SameText(name, QStringLiteral("ClassName")))
        return param->SetAsString(ClassName());
    TVorantAttribute *attribute = FindAttribute(name);
    bool classWanted = false;
    // Tried only when no attribute has the full name: "CustomerId" first looks for itself, then
    // for "Customer".
    if (!attribute && EndsWithText(name, "Id"))
        attribute = FindAttribute(name.chopped(2));
    if (!attribute && EndsWithText(name, "Class")) {
        attribute = FindAttribute(name.chopped(5));
        classWanted = attribute != nullptr;
    }
    if (!attribute)
        return;
    if (auto *reference = VorantAttributeCast<TVorantReference>(attribute)) {
        TVorantObject *referenced = reference->Value();
        if (!referenced)
            return SetNull(param, ftWideString);
        // A reference passes its target's id whether asked for as "Customer" or "CustomerId"; only
        // "CustomerClass" passes the class name.
        return param->SetAsString(classWanted ? referenced->ClassName() : referenced->Id());
    }
    if (IsNullLike(attribute)) {
        const TVorantConnector *connector = Connector();
        // Without a connector the type is chosen as for a non-Unicode one.
        const TFieldType type = VorantDataTypeToFieldType(VorantAttributeDataType(attribute->AttributeType(), false),
                                                          connector && connector->UseUnicode());
        return SetNull(param, type);
    }
    param->SetValue(attribute->AsVariant());
}
