#include "TDictStoredProc.h"

#include "DictNames.h"

// The id is the name as received.
void TDictStoredProc::SetSpLgName(const QString &value)
{
    if (value == SpLgName())
        return;
    CheckDictIdentifier(value);
    CheckUniqueDictionaryName(Connector(), value, this);
    _SpLgName->SetValue(DictStorageName(value));
    SetId(value);
}

void TDictStoredProc::SetModuleName(const QString &value)
{
    _ModuleName->SetValue(value);
}

QString TDictStoredProc::GetCaption() const
{
    return SpLgName() + QLatin1Char('|') + GetDescription();
}

void TDictStoredProc::CheckValues(TStrings *errorList)
{
    TZBVorantObject::CheckValues(errorList);
    DictCheckOwnAttributes(this, errorList);
}

void TDictStoredProc::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_SpLgName);
    MakeAttribute(_Id_Help);
    MakeAttribute(_ModuleName);
    MakeAttribute(_SpMsSql);
    MakeAttribute(_SpOracle);
    MakeAttribute(_SpDb2);
    MakeAttribute(_SpIB);
}

void TDictStoredProc::AfterCreateAttributes()
{
    TZBVorantObject::AfterCreateAttributes();
    _SpLgName->SetRequired(true);
    _ModuleName->SetRequired(true);
}

void TDictStoredProc::BeforeDispose()
{
    TZBVorantObject::BeforeDispose();
}

void TDictStoredProc::BeforeStore()
{
    TZBVorantObject::BeforeStore();
    SetUpdateTimeStamp(TDateTime());
}
