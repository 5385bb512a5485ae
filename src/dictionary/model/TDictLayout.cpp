#include "TDictLayout.h"

#include "TDictTable.h"

QString TDictLayout::LayLgTab()
{
    return DictRefreshedText(_LayLgTab, DictOwnerTableName(this));
}

void TDictLayout::SetLayLgName(const QString &value)
{
    _LayLgName->SetValue(value);
}

void TDictLayout::SetLayObject(const QString &value)
{
    _LayObject->SetValue(value);
}

void TDictLayout::SetLayStdType(const QString &value)
{
    _LayStdType->SetValue(value);
}

TDictTable *TDictLayout::OwnerTable() const
{
    return qobject_cast<TDictTable *>(Owner());
}

void TDictLayout::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_LayLgName);
    MakeAttribute(_LayLgTab);
    MakeAttribute(_LayObject);
    MakeAttribute(_LayStdType);
    MakeAttribute(_LayCustomLayout);
}

void TDictLayout::BeforeStore()
{
    TZBVorantObject::BeforeStore();
    SetUpdateTimeStamp(TDateTime());
}
