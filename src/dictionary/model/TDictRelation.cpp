#include "TDictRelation.h"

#include "TDictTable.h"

#include "DictNames.h"

QString TDictRelation::RelLgTab()
{
    return DictRefreshedText(_RelLgTab, DictOwnerTableName(this));
}

void TDictRelation::SetRelName(const QString &value)
{
    // The name is written unquoted into the database's statements.
    CheckDictIdentifier(value);
    CheckUniqueDictionaryName(Connector(), value, this);
    _RelName->SetValue(DictStorageName(value));
}

void TDictRelation::SetRelLookTab(const QString &value)
{
    _RelLookTab->SetValue(value);
}

void TDictRelation::SetRelLgTFlds(const QString &value)
{
    _RelLgTFlds->SetValue(value);
}

void TDictRelation::SetRelLkTFlds(const QString &value)
{
    _RelLkTFlds->SetValue(value);
}

void TDictRelation::SetRelUpdMode(const QString &value)
{
    _RelUpdMode->SetValue(value);
}

void TDictRelation::SetRelDelMode(const QString &value)
{
    _RelDelMode->SetValue(value);
}

TDictTable *TDictRelation::OwnerTable() const
{
    return qobject_cast<TDictTable *>(Owner());
}

QString TDictRelation::GetCaption() const
{
    return RelName();
}

void TDictRelation::CheckValues(TStrings *errorList)
{
    TZBVorantObject::CheckValues(errorList);
    DictCheckOwnAttributes(this, errorList);
}

void TDictRelation::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_RelLgTab);
    MakeAttribute(_RelName);
    MakeAttribute(_RelLookTab);
    MakeAttribute(_Id_Help);
    MakeAttribute(_RelLgTFlds);
    MakeAttribute(_RelLkTFlds);
    MakeAttribute(_RelUpdMode);
    MakeAttribute(_RelDelMode);
    MakeAttribute(_RelActive);
    MakeAttribute(_Note);
}

void TDictRelation::AfterCreateAttributes()
{
    TZBVorantObject::AfterCreateAttributes();
    _RelLgTab->SetRequired(true);
    _RelName->SetRequired(true);
    _RelLookTab->SetRequired(true);
    _RelLgTFlds->SetRequired(true);
    _RelLkTFlds->SetRequired(true);
    _RelUpdMode->SetRequired(true);
}

void TDictRelation::AfterCreate()
{
    TZBVorantObject::AfterCreate();
    SetRelUpdMode(QStringLiteral("B"));
    SetRelDelMode(QStringLiteral("C"));
    SetRelActive(false);
}
