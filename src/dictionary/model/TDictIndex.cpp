#include "TDictIndex.h"

#include "TDictTable.h"

#include "DictNames.h"

QString TDictIndex::KeyLgTab()
{
    return DictRefreshedText(_KeyLgTab, DictOwnerTableName(this));
}

void TDictIndex::SetKeyLgName(const QString &value)
{
    // The name is written unquoted into the database's statements.
    CheckDictIdentifier(value);
    CheckUniqueDictionaryName(Connector(), value, this);
    _KeyLgName->SetValue(DictStorageName(value));
}

void TDictIndex::SetKeyFlds(const QString &value)
{
    _KeyFlds->SetValue(value);
}

void TDictIndex::SetKeyPrimary(bool value)
{
    _KeyPrimary->SetValue(value);
}

void TDictIndex::SetKeyUnique(bool value)
{
    _KeyUnique->SetValue(value);
}

TDictTable *TDictIndex::OwnerTable() const
{
    return qobject_cast<TDictTable *>(Owner());
}

QString TDictIndex::GetCaption() const
{
    return KeyLgName();
}

void TDictIndex::CheckValues(TStrings *errorList)
{
    TZBVorantObject::CheckValues(errorList);
    DictCheckOwnAttributes(this, errorList);
}

void TDictIndex::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_KeyLgTab);
    MakeAttribute(_KeyLgName);
    MakeAttribute(_Id_Help);
    MakeAttribute(_KeyFlds);
    MakeAttribute(_KeyPrimary);
    MakeAttribute(_KeyUnique);
    MakeAttribute(_KeyDscndg);
    MakeAttribute(_KeyCaseSen);
    MakeAttribute(_Note);
    MakeAttribute(_isClustered);
}

void TDictIndex::AfterCreateAttributes()
{
    TZBVorantObject::AfterCreateAttributes();
    _KeyLgTab->SetRequired(true);
    _KeyLgName->SetRequired(true);
    _KeyFlds->SetRequired(true);
}
