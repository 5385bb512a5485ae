#include "TDictModule.h"

#include "SysUtils.h"

// ---------------------------------------------------------------------------------------
// TDictObjectIdentifier

QString TDictObjectIdentifier::GetCaption() const
{
    return GetDescription() + QLatin1Char(' ') + Id();
}

// ---------------------------------------------------------------------------------------
// TDictModule: writers

// The module's id is its name in upper case.
void TDictModule::SetModName(const QString &value)
{
    _ModName->SetValue(value);
    SetId(AnsiUpperCase(value));
}

// ---------------------------------------------------------------------------------------
// Members

TDictObjectIdentifier *TDictModule::GetDictClassList(int index)
{
    return qobject_cast<TDictObjectIdentifier *>(_DictClassList->Items(index));
}

void TDictModule::SetDictClassList(int index, TDictObjectIdentifier *value)
{
    _DictClassList->SetItems(index, value);
}

int TDictModule::AddDictClassItem(TDictObjectIdentifier *item)
{
    return _DictClassList->Add(item);
}

void TDictModule::DeleteDictClassItem(int index)
{
    _DictClassList->Delete(index);
}

int TDictModule::RemoveDictClassItem(TDictObjectIdentifier *item)
{
    return _DictClassList->Remove(item);
}

// ---------------------------------------------------------------------------------------
// Texts and checks

QString TDictModule::GetCaption() const
{
    return ModName();
}

void TDictModule::CheckValues(TStrings *errorList)
{
    TZBVorantObject::CheckValues(errorList);
    DictCheckOwnAttributes(this, errorList);
}

void TDictModule::ValidateValues()
{
    TZBVorantObject::ValidateValues();
}

// ---------------------------------------------------------------------------------------
// Life cycle

void TDictModule::BeforeCreateAttributes()
{
    MakeAttribute(_ModName);
    MakeAttribute(_SourcePath);
    MakeAttribute(_ChildUnitPrefix);
    MakeAttribute(_Id_Help);
    MakeAttribute(_InterfUses);
    MakeAttribute(_InterfConsts);
    MakeAttribute(_ImplemUses);
    MakeAttribute(_ResStrings);
    MakeAttribute(_DictClassList);
    MakeAttribute(_RepositoryPath);
    MakeAttribute(_Company);
    TZBVorantObject::BeforeCreateAttributes();
}

void TDictModule::AfterCreateAttributes()
{
    TZBVorantObject::AfterCreateAttributes();
    _ModName->SetRequired(true);
    _SourcePath->SetRequired(true);
    _ChildUnitPrefix->SetRequired(true);
}

void TDictModule::AfterCreate()
{
    TZBVorantObject::AfterCreate();
    SetSourcePath(QStringLiteral("..\\src\\"));
    SetRepositoryPath(QString());
    SetChildUnitPrefix(QStringLiteral("M"));
}

void TDictModule::AfterRetrieve()
{
    TZBVorantObject::AfterRetrieve();
}

void TDictModule::BeforeStore()
{
    TZBVorantObject::BeforeStore();
    SetUpdateTimeStamp(TDateTime());
}
