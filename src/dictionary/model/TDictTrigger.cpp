#include "TDictTrigger.h"

#include "TDictTable.h"

#include "DictNames.h"
#include "PvxGlobalMessages.h"

#include "Format.h"
#include "VorantRef.h"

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

void TDictTrigger::SetTrgAuto(TDictTriggerType *value)
{
    _TrgAuto->SetValue(value);
}

TDictTable *TDictTrigger::OwnerTable() const
{
    return qobject_cast<TDictTable *>(Owner());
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
