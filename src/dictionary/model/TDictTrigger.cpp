#include "TDictTrigger.h"

#include "TDictTable.h"

#include "DictNames.h"
#include "DictTriggerTemplates.h"
#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"

#include "Format.h"
#include "VorantRef.h"

#include <array>
#include <functional>

QString TDictTrigger::TrgLgTab()
{
    return DictRefreshedText(_TrgLgTab, DictOwnerTableName(this));
}

void TDictTrigger::SetTrgName(const QString &value)
{
    // The name is written unquoted into the database's statements.
    CheckDictIdentifier(value);
    CheckUniqueDictionaryName(Connector(), value, this);
    _TrgName->SetValue(DictStorageName(value));
}

void TDictTrigger::SetTrgStLgTab(const QString &value)
{
    if (!value.isEmpty() && !VorantRetrieve<TDictTable>(value, false, false, Connector()))
        throw EVorantError(Format(PvxGlobal::ERR_TABELLA_TRIGGER_STORICO_NON_ESISTE(), {value, TrgName()}));
    _TrgStLgTab->SetValue(value);
}

void TDictTrigger::SetTrgStFld(const QString &value)
{
    if (TDictTable *table = OwnerTable())
        table->FieldsOfColumns(value, PvxGlobal::ERR_CAMPO_DEL_TRIGGER_NON_ESISTE(), TrgName());
    _TrgStFld->SetValue(value);
}


TDictTable *TDictTrigger::OwnerTable() const
{
    return qobject_cast<TDictTable *>(Owner());
}

// ---------------------------------------------------------------------------------------
// Automatic triggers

namespace {

// A const trigger answers its body for reading only.
template <typename Trigger>
auto TriggerBody(Trigger *trigger, TSQLType kind) -> decltype(trigger->_TrgIb.Get())
{
    switch (kind) {
    case TSQLFirebird:
        return trigger->_TrgIb.Get();
    case TSQLMsSQL:
        return trigger->_TrgMsSql.Get();
    case TSQLOracle:
        return trigger->_TrgOracle.Get();
    case TSQLDb2:
        return trigger->_TrgDb2.Get();
    default:
        return nullptr;
    }
}

constexpr std::array<TSQLType, 4> BodyKinds = {TSQLFirebird, TSQLMsSQL, TSQLOracle, TSQLDb2};

} // namespace

QString TDictTrigger::GetTrgSql(TSQLType kind) const
{
    const TZBVorantMemo *body = TriggerBody(this, kind);
    return body ? body->Value() : QString();
}

void TDictTrigger::SetTrgSql(TSQLType kind, const QString &text)
{
    // A memo counts every write as a change: the same text written again by the type's
    // writer must not give an unchanged trigger a new time stamp.
    TZBVorantMemo *body = TriggerBody(this, kind);
    if (body && body->Value() != text)
        body->SetValue(text);
}

// Name and bodies need the owning table: a trigger without one keeps them until the type is
// written again on a trigger of a table. A kind whose templates are missing on this machine
// keeps its body, so that SQL written by hand or generated elsewhere is not lost.
void TDictTrigger::SetTrgAuto(TDictTriggerType *value)
{
    _TrgAuto->SetValue(value);
    if (!value)
        return;
    if (GetDescription().isEmpty())
        SetDescription(value->GetDescription());
    const QString typeId = value->Id();
    TDictTable *table = OwnerTable();
    if (!table || typeId == QString::fromUtf16(DictTriggerGeneric))
        return;
    SetTrgName(AutoTriggerName(table, typeId));

    std::function<QString(TSQLType)> text;
    if (typeId == QString::fromUtf16(DictTriggerAutoClass) && HasOptionalStoredReference(table)) {
        text = [&](TSQLType kind) { return AutoClassFieldsTriggerText(kind, table, Position(), false); };
    } else if (typeId == QString::fromUtf16(DictTriggerAudit) && HasAuditFields(table)) {
        text = [&](TSQLType kind) {
            const TPvxGlobals &settings = PvxGlobals();
            return ServerSideAuditTriggerText(kind, Position(), false, settings.AuditCreationTimeStampField,
                                              settings.AuditCreationUserIdField,
                                              settings.AuditLastUpdateTimeStampField,
                                              settings.AuditLastUpdateUserIdField);
        };
    } else if (typeId == QString::fromUtf16(DictTriggerContainers) && HasMasterReference(table)) {
        text = [&](TSQLType kind) { return AutoContainersTriggerText(kind, table, Position(), false); };
    }
    if (!text)
        return;
    for (const TSQLType kind : BodyKinds) {
        if (HasTriggerTemplates(kind, typeId))
            SetTrgSql(kind, text(kind));
    }
}

QString TDictTrigger::GetCaption() const
{
    return TrgName() + QLatin1Char('|') + GetDescription();
}

void TDictTrigger::CheckValues(TStrings *errorList)
{
    TZBVorantObject::CheckValues(errorList);
    DictCheckOwnAttributes(this, errorList);
}

void TDictTrigger::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_TrgLgTab);
    MakeAttribute(_TrgName);
    MakeAttribute(_Id_Help);
    MakeAttribute(_TrgAuto);
    MakeAttribute(_TrgStLgTab);
    MakeAttribute(_TrgStFld);
    MakeAttribute(_TrgMsSql);
    MakeAttribute(_TrgOracle);
    MakeAttribute(_TrgDb2);
    MakeAttribute(_TrgIb);
    MakeAttribute(_DesTrgAuto);
}

void TDictTrigger::AfterCreateAttributes()
{
    TZBVorantObject::AfterCreateAttributes();
    _TrgLgTab->SetRequired(true);
    _TrgName->SetRequired(true);
}
