/*
 * Implements a dictionary view whose name also drives its id and which reports to its module.
 * Setting the name checks it, stores it and then sets the id; storing and disposing run the base
 * class's part first and then call the module helpers with the current module name.
 */
#include "TDictView.h"

#include "DictModules.h"
#include "SysUtils.h"

#include "DictNames.h"

// The id is the name as received.
void TDictView::SetViLgName(const QString &value)
{
    if (value == ViLgName())
        return;
    // Both checks precede the first write, so a name they refuse by raising leaves name and id
    // untouched.
    CheckDictIdentifier(value);
    CheckUniqueDictionaryName(Connector(), value, this);
    _ViLgName->SetValue(DictStorageName(value));
    SetId(value);
}

// Equal to the module's id, which is its name in upper case.
void TDictView::SetModuleName(const QString &value)
{
    _ModuleName->SetValue(AnsiUpperCase(value));
}

QString TDictView::GetCaption() const
{
    return ViLgName() + QLatin1Char('|') + GetDescription();
}

void TDictView::CheckValues(TStrings *errorList)
{
    TZBVorantObject::CheckValues(errorList);
    DictCheckOwnAttributes(this, errorList);
}

void TDictView::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_ViLgName);
    MakeAttribute(_Id_Help);
    MakeAttribute(_ViMsSql);
    MakeAttribute(_ViOracle);
    MakeAttribute(_ViDb2);
    MakeAttribute(_ViIb);
    MakeAttribute(_ModuleName);
}

void TDictView::AfterCreateAttributes()
{
    TZBVorantObject::AfterCreateAttributes();
    _ViLgName->SetRequired(true);
}

void TDictView::BeforeDispose()
{
    TZBVorantObject::BeforeDispose();
    DictModuleMemberDisposed(this, ModuleName());
}

void TDictView::BeforeStore()
{
    TZBVorantObject::BeforeStore();
    // Follows the base call, so the zero stamp stands whatever that call has set.
    SetUpdateTimeStamp(TDateTime());
    DictModuleMemberStored(this, ModuleName());
}
