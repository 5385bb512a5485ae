/*
 * Turns the values held by a filter object into SQL condition text, query parameter values and a
 * readable description. The builders quote text through QuotedValue, which takes its quote
 * character from the connector's broker, and AddCondition joins the finished pieces. Several
 * values arrive as one text separated by semicolons; the parameter conditions and SetMultiORValues
 * split and name them by the same two helpers, so both must be given the same property name and
 * list. Setting a description may also run a query and load a stored filter into this object.
 */
#include "ZBVorantFilter.h"

#include "VorantBrokers.h"
#include "VorantClasses.h"
#include "VorantConnector.h"
#include "VorantElements.h"
#include "VorantMetadata.h"
#include "VorantPersistence.h"

#include "ZBVorantMessages.h"
#include "ZBStrUtils.h"

#include "Params.h"
#include "SysUtils.h"
#include "Variants.h"

#include <QStringList>

#include <memory>

namespace {

// Empty parts are kept, so there is always at least one part: an empty text gives one empty part
// and "A;" gives "A" and an empty one. The range builder relies on this when it reads the first
// part.
QStringList MultiValueParts(const QString &multiValue)
{
    return multiValue.split(QLatin1Char(';'));
}

} // namespace

TZBSelectObject::TZBSelectObject(TVorantConnector *connector) : TZBVorantObject(connector) {}

// The inherited step runs first, then the description is made optional, so that a filter can be
// used without being named.
void TZBSelectObject::AfterCreate()
{
    TZBVorantObject::AfterCreate();
    _Description->SetRequired(false);
}

// ---------------------------------------------------------------------------------------
// Description, recall and validation

void TZBSelectObject::SetDescription(const QString &value)
{
    // Read before the inherited setter overwrites it; otherwise the comparison below could not
    // tell a new text from the old one.
    const QString old = GetDescription();
    TZBVorantObject::SetDescription(value);
    if (value.isEmpty() || value == old)
        return;
    TVorantConnector *connector = Connector();
    if (!connector)
        return;
    std::unique_ptr<TVorantQuery> query(connector->CreateQuery());
    QString quoted = value;
    // The text stands between single quotes in the command, so each one inside it is doubled:
    // "L'Aquila" is sent as "L''Aquila". Both arguments go into one arg call, so a "%1" typed in
    // the description is not replaced.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    query->SetCommand(QStringLiteral("SELECT * FROM %1 WHERE Description = '%2'").arg(ClassName(), quoted));
    query->Open();
    if (query->ObjectCount() > 0) {
        auto *found = qobject_cast<TVorantObject *>(query->Objects(0));
        // Only the first match is used, and it may be this very object, which must not be assigned
        // to itself. The query lives until the end of the block, so the found object is copied
        // while its query still exists.
        if (found && found != this)
            Assign(found);
    }
}

// Id and required flag are settled before the inherited call because that call does the checking.
// The flag stays off after a quick search.
void TZBSelectObject::ValidateValues()
{
    if (Id().isEmpty())
        SetId(NewGuidHex());
    if (QuickSearchMode)
        _Description->SetRequired(false);
    TZBVorantObject::ValidateValues();
}

bool TZBSelectObject::GetClassSelectOption(TClass aClass)
{
    // Stays false when the class is no model class, and also when its GetSelectOption entry leaves
    // the value untouched, as the base entry does.
    bool value = false;
    if (aClass && aClass->inherits(&TZBVorantObject::staticMetaObject))
        ZBVorantClassMethods().GetSelectOption(aClass, this, value);
    return value;
}

// Walks the attributes in metadata order and joins the contributions with " - ". With captions
// Name and City, the values Rossi and Roma give (Name: "Rossi" - City: "Roma").
void TZBSelectObject::CalcStdWhereDescription()
{
    TVorantClassMetadata *metadata = ParentMetadata();
    QStringList parts;
    const auto contribute = [this, &parts](const QString &name, const QString &text) {
        parts << QStringLiteral("%1: \"%2\"").arg(ZBVorantClassMethods().GetEditCaption(ClassType(), name), text);
    };
    TVorantAttributeMetadatas *attributes = metadata->AttributeMetadatas();
    for (int i = 0; i < attributes->Count(); ++i) {
        const QString name = attributes->Items(i)->Name();
        TVorantAttribute *attribute = FindAttribute(name);
        if (!attribute)
            continue;
        // A reference contributes the id of its object, changed or not; an empty one contributes
        // nothing and does not fall through to the simple attributes, which must be both changed
        // and non-empty.
        if (auto *element = VorantAttributeCast<TVorantElement>(attribute)) {
            if (TVorantObject *referenced = element->Value())
                contribute(name, referenced->Id());
        } else if (VorantAttributeCast<TVorantSimple>(attribute) && attribute->IsChanged()
                   && !attribute->AsString().isEmpty()) {
            contribute(name, attribute->AsString());
        }
    }
    // This goes through the setter above, so a stored filter that already has the same description
    // is recalled here too.
    if (!parts.isEmpty())
        SetDescription(QStringLiteral("(%1)").arg(parts.join(QStringLiteral(" - "))));
}

void TZBSelectObject::SelectNotImplemented() const
{
    throw EVorantError(ZBVorantMessages::ERR_SELECT());
}

// ---------------------------------------------------------------------------------------
// Condition builders

QString TZBSelectObject::SQLQuote() const
{
    TVorantConnector *connector = Connector();
    // The cast gives null for a broker that is not relational, which leads to the same default
    // quote as having no connector.
    auto *broker = connector ? dynamic_cast<TVorantCustomRelationalBroker *>(connector->Broker()) : nullptr;
    return broker ? broker->SQLQuote() : QStringLiteral("\"");
}

QString TZBSelectObject::QuotedValue(const QString &value) const
{
    if (value.isEmpty())
        return QString();
    const QString quote = SQLQuote();
    QString inner = value;
    // With the double quote as quote character, the value 5"A becomes "5""A". The doubling must
    // come before the outer quotes are added, or those would be doubled as well.
    inner.replace(quote, quote + quote);
    return quote + inner + quote;
}

QString TZBSelectObject::CalcEqualCondition(const QString &propName, const QString &value, bool caseSentive) const
{
    const QString quote = SQLQuote();
    if (caseSentive)
        return QStringLiteral("Upper(%1) = %2").arg(propName, QuotedValue(value.toUpper()));
    // QuotedValue answers nothing for an empty value, so the empty literal is written out here to
    // keep the right side of the comparison.
    return QStringLiteral("%1 = %2").arg(propName, value.isEmpty() ? quote + quote : QuotedValue(value));
}

// A value without a percent sign is searched as a prefix: "ab" becomes "ab%". A value that has one
// is taken as the user's own pattern. With caseSentive set, column and pattern are both
// upper-cased, so letter case is ignored.
QString TZBSelectObject::CalcLikeCondition(const QString &propName, const QString &value, bool caseSentive) const
{
    const QString pattern = value.contains(QLatin1Char('%')) ? value : value + QLatin1Char('%');
    if (caseSentive)
        return QStringLiteral("Upper(%1) LIKE %2").arg(propName, QuotedValue(pattern.toUpper()));
    return QStringLiteral("%1 LIKE %2").arg(propName, QuotedValue(pattern));
}

QString TZBSelectObject::CalcFullLikeCondition(const QString &propName, const QString &value, bool caseSentive) const
{
    // Once wrapped, "ab" is "%ab%", and CalcLikeCondition adds nothing more because it finds a
    // percent sign.
    const QString pattern = value.contains(QLatin1Char('%')) ? value : QLatin1Char('%') + value + QLatin1Char('%');
    return CalcLikeCondition(propName, pattern, caseSentive);
}

QString TZBSelectObject::OperatorCondition(const QString &propName, const QString &op, const QString &value) const
{
    const QString quote = SQLQuote();
    return QStringLiteral("%1 %2 %3").arg(propName, op, value.isEmpty() ? quote + quote : QuotedValue(value));
}

QString TZBSelectObject::OperatorCondition(const QString &propName, const QString &op, int value) const
{
    return QStringLiteral("%1 %2 %3").arg(propName, op).arg(value);
}

// The first condition drops its operator: "a" then "b" with "or" gives "(a) or (b)". No brackets
// are put around the whole, so mixed "and" and "or" follow SQL precedence, not the order of the
// calls.
void TZBSelectObject::AddCondition(QString &whereCondition, const QString &op, const QString &condition)
{
    if (condition.isEmpty())
        return;
    if (whereCondition.isEmpty())
        whereCondition = QStringLiteral("(%1)").arg(condition);
    else
        whereCondition += QStringLiteral(" %1 (%2)").arg(op, condition);
}

// A dot would not fit in a parameter name, so the first one is replaced: "Orders.Id" with index 2
// gives "Orders_Id_2".
QString TZBSelectObject::CalcMultiValueParamName(const QString &propName, int index)
{
    QString name = propName;
    const int dot = int(name.indexOf(QLatin1Char('.')));
    if (dot >= 0)
        name[dot] = QLatin1Char('_');
    return name + QLatin1Char('_') + QString::number(index);
}

// References are upper-cased to match model ids, which are kept in upper case.
QString TZBSelectObject::PartAsValue(const QString &part, TMultiValueContentType contentType) const
{
    switch (contentType) {
    case mcReference:
        return QuotedValue(part.toUpper());
    case mcDate:
    case mcString:
        return QuotedValue(part);
    default:
        return part;
    }
}

QString TZBSelectObject::CalcMultiORCondition(const QString &propName, const QString &multiValue) const
{
    QStringList terms;
    const int count = int(MultiValueParts(multiValue).size());
    // Numbering starts at 1. For "A;B" on Code the result is "(Code = :Code_1 OR Code = :Code_2)",
    // and SetMultiORValues fills those names.
    for (int i = 1; i <= count; ++i)
        terms << QStringLiteral("%1 = :%2").arg(propName, CalcMultiValueParamName(propName, i));
    return QStringLiteral("(%1)").arg(terms.join(QStringLiteral(" OR ")));
}

QString TZBSelectObject::CalcMultiORConditionValues(const QString &propName, const QString &multiValue,
                                                    TMultiValueContentType contentType) const
{
    QStringList terms;
    for (const QString &part : MultiValueParts(multiValue))
        terms << QStringLiteral("%1 = %2").arg(propName, PartAsValue(part, contentType));
    return QStringLiteral("(%1)").arg(terms.join(QStringLiteral(" OR ")));
}

QString TZBSelectObject::CalcMultiRangeCondition(const QString &propName) const
{
    return QStringLiteral("(%1>= :%2 AND %1<= :%3)")
        .arg(propName, CalcMultiValueParamName(propName, 1), CalcMultiValueParamName(propName, 2));
}

QString TZBSelectObject::CalcMultiRangeConditionValues(const QString &propName, const QString &multiValue,
                                                       TMultiValueContentType contentType) const
{
    const QStringList parts = MultiValueParts(multiValue);
    // More than two parts are no range; AddCondition skips the empty result. For integers on Qty,
    // "10;20" gives "(Qty>= 10 AND Qty<= 20)".
    if (parts.size() > 2)
        return QString();
    if (parts.size() == 1)
        return QStringLiteral("(%1>= %2)").arg(propName, PartAsValue(parts[0], contentType));
    return QStringLiteral("(%1>= %2 AND %1<= %3)")
        .arg(propName, PartAsValue(parts[0], contentType), PartAsValue(parts[1], contentType));
}

void TZBSelectObject::SetMultiORValues(const QString &propName, const QString &multiValue,
                                       TMultiValueContentType contentType, TParams &paramValues) const
{
    const QStringList parts = MultiValueParts(multiValue);
    for (int i = 0; i < parts.size(); ++i) {
        // Parts count from 0 and parameter names from 1. A part whose parameter the query does not
        // have is passed over without an error.
        TParam *param = paramValues.FindParam(CalcMultiValueParamName(propName, i + 1));
        if (!param)
            continue;
        const QString &part = parts[i];
        switch (contentType) {
        case mcReference: param->SetValue(part.toUpper()); break;
        case mcDate: param->SetValue(YYYYMMDDToDate(part)); break;
        case mcInteger: param->SetValue(StrToInt(part)); break;
        case mcCurrency: param->SetValue(VarFromCurrency(DotStrToCurr(part))); break;
        case mcFloat: param->SetValue(DotStrToFloat(part)); break;
        case mcString: param->SetValue(part); break;
        }
    }
}
