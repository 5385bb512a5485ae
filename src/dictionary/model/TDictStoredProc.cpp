/*
 * Implements the setters and life cycle of a stored procedure entry. SetSpLgName checks a new name
 * before it writes the name and then the id, so a refused name changes neither. BeforeStore and
 * BeforeDispose run the base step first and then report the entry to the module named by
 * ModuleName, which is a required attribute.
 */
#include "TDictStoredProc.h"

#include "DictModules.h"
#include "SysUtils.h"

#include "DictNames.h"

// The id is the name as received.
void TDictStoredProc::SetSpLgName(const QString &value)
{
    if (value == SpLgName())
        return;
    // Both checks see the name as received, while the attribute keeps what DictStorageName makes
    // of it.
    CheckDictIdentifier(value);
    CheckUniqueDictionaryName(Connector(), value, this);
    _SpLgName->SetValue(DictStorageName(value));
    SetId(value);
}

// Equal to the module's id, which is its name in upper case.
void TDictStoredProc::SetModuleName(const QString &value)
{
    _ModuleName->SetValue(AnsiUpperCase(value));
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
    DictModuleMemberDisposed(this, ModuleName());
}

void TDictStoredProc::BeforeStore()
{
    TZBVorantObject::BeforeStore();
    // Set after the base step, so a stamp written there does not last.
    SetUpdateTimeStamp(TDateTime());
    DictModuleMemberStored(this, ModuleName());
}
