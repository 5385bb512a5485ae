#include "TDictScript.h"

#include "DictNames.h"

// The id is the name as received.
void TDictScript::SetScLgName(const QString &value)
{
    if (value == ScLgName())
        return;
    CheckDictIdentifier(value);
    CheckUniqueDictionaryName(Connector(), value, this);
    _ScLgName->SetValue(DictStorageName(value));
    SetId(value);
}

void TDictScript::SetModuleName(const QString &value)
{
    _ModuleName->SetValue(value);
}

void TDictScript::SetScriptType(TDictScriptType *value)
{
    _ScriptType->SetValue(value);
}

void TDictScript::SetScriptObject(const QString &value)
{
    _ScriptObject->SetValue(value);
}

QString TDictScript::GetCaption() const
{
    return ScLgName() + QLatin1Char('|') + GetDescription();
}

void TDictScript::CheckValues(TStrings *errorList)
{
    TZBVorantObject::CheckValues(errorList);
    DictCheckOwnAttributes(this, errorList);
}

void TDictScript::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_ScLgName);
    MakeAttribute(_Id_Help);
    MakeAttribute(_ScMsSql);
    MakeAttribute(_ScOracle);
    MakeAttribute(_ScDb2);
    MakeAttribute(_ScIB);
    MakeAttribute(_ScriptType);
    MakeAttribute(_ScriptObject);
    MakeAttribute(_ModuleName);
}

void TDictScript::AfterCreateAttributes()
{
    TZBVorantObject::AfterCreateAttributes();
    _ScLgName->SetRequired(true);
}

void TDictScript::AfterCreate()
{
    TZBVorantObject::AfterCreate();
}

void TDictScript::BeforeDispose()
{
    TZBVorantObject::BeforeDispose();
}

void TDictScript::BeforeStore()
{
    TZBVorantObject::BeforeStore();
    SetUpdateTimeStamp(TDateTime());
}
