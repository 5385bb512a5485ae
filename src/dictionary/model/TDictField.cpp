#include "TDictField.h"

#include "TDictTable.h"

#include "ZBMultiLanguage.h"

// ---------------------------------------------------------------------------------------
// Refreshing readers

QString TDictField::FldLgTab()
{
    return DictRefreshedText(_FldLgTab, DictOwnerTableName(this));
}

int TDictField::FldNumFld()
{
    TDictTable *table = OwnerTable();
    const int index = table ? table->IndexOfDictField(this) : -1;
    const int number = index < 0 ? 1 : index + 1;
    if (_FldNumFld->Value() != number)
        _FldNumFld->SetValue(number);
    return number;
}

QString TDictField::DesType()
{
    const TDictFieldType *type = FldType();
    return DictRefreshedText(_DesType, type ? type->GetDescription() : QString());
}

QString TDictField::DesKind()
{
    const TDictFieldKind *kind = FldKind();
    return DictRefreshedText(_DesKind, kind ? kind->GetDescription() : QString());
}

// ---------------------------------------------------------------------------------------
// Writers

void TDictField::SetFldType(TDictFieldType *value)
{
    _FldType->SetValue(value);
}

void TDictField::SetFldKind(TDictFieldKind *value)
{
    _FldKind->SetValue(value);
}

void TDictField::SetFldLen(int value)
{
    _FldLen->SetValue(value);
}

void TDictField::SetFldDec(int value)
{
    _FldDec->SetValue(value);
}

void TDictField::SetFldPrcsn(int value)
{
    _FldPrcsn->SetValue(value);
}

void TDictField::SetFldContentType(int value)
{
    _FldContentType->SetValue(value);
}

void TDictField::SetFldLkClass(const QString &value)
{
    _FldLkClass->SetValue(value);
}

void TDictField::SetFldLgName(const QString &value)
{
    _FldLgName->SetValue(value);
}

void TDictField::SetFldPhName(const QString &value)
{
    _FldPhName->SetValue(value);
}

void TDictField::SetDescription2(const QString &value)
{
    _Description2->SetValue(value);
}

void TDictField::SetDescription(const QString &value)
{
    TZBVorantObject::SetDescription(value);
}

// ---------------------------------------------------------------------------------------
// Accessors and texts

TDictTable *TDictField::OwnerTable() const
{
    return qobject_cast<TDictTable *>(Owner());
}

QString TDictField::TranslatedDescription() const
{
    return IsCurrentLanguageItalian() ? GetDescription() : Description2();
}

QString TDictField::GetCaption() const
{
    return FldLgName() + QLatin1Char('|') + GetDescription();
}

void TDictField::CheckValues(TStrings *errorList)
{
    TZBVorantObject::CheckValues(errorList);
}

// ---------------------------------------------------------------------------------------
// Life cycle

void TDictField::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_FldLgTab);
    MakeAttribute(_FldLgName);
    MakeAttribute(_Id_help);
    MakeAttribute(_FldNumFld);
    MakeAttribute(_FldKind);
    MakeAttribute(_FldType);
    MakeAttribute(_FldLen);
    MakeAttribute(_FldDec);
    MakeAttribute(_FldEdtMask);
    MakeAttribute(_FldDspFmt);
    MakeAttribute(_FldRdOnly);
    MakeAttribute(_FldPrcsn);
    MakeAttribute(_FldRqd);
    MakeAttribute(_FldRqdVal);
    MakeAttribute(_FldDflVal);
    MakeAttribute(_FldMinVal);
    MakeAttribute(_FldMaxVal);
    MakeAttribute(_Note);
    MakeAttribute(_FldPhName);
    MakeAttribute(_FldHidden);
    MakeAttribute(_FldLocalized);
    MakeAttribute(_FldEditCap);
    MakeAttribute(_FldColTit);
    MakeAttribute(_Description2);
    MakeAttribute(_FldEditCap2);
    MakeAttribute(_FldColTit2);
    MakeAttribute(_FldDispWidth);
    MakeAttribute(_FldContentType);
    MakeAttribute(_FldCharCase);
    MakeAttribute(_FldContainer);
    MakeAttribute(_DesType);
    MakeAttribute(_DesKind);
    MakeAttribute(_FldLkTable);
    MakeAttribute(_FldLkClass);
    MakeAttribute(_FldInherited);
    MakeAttribute(_FldNoSerialize);
}

void TDictField::AfterCreateAttributes()
{
    TZBVorantObject::AfterCreateAttributes();
    _FldLgName->SetRequired(true);
    _FldKind->SetRequired(true);
    _FldType->SetRequired(true);
    _FldPhName->SetRequired(true);
}

void TDictField::AfterCreate()
{
    TZBVorantObject::AfterCreate();
}

void TDictField::BeforeStore()
{
    TZBVorantObject::BeforeStore();
    SetUpdateTimeStamp(TDateTime());
}
