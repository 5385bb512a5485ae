/*
 * Keeps a layout's object letter, name and description in step. A valid new letter can rename the
 * layout through SetLayLgName, which can carry the new name on into the description. Letters
 * outside the accepted sets raise before anything is stored.
 */
#include "TDictLayout.h"

#include "TDictTable.h"

#include "PvxGlobalMessages.h"

QString TDictLayout::LayLgTab()
{
    return DictRefreshedText(_LayLgTab, DictOwnerTableName(this));
}

QString DictLayoutStandardName(const QString &tableName, const QString &layoutObject)
{
    return tableName + QLatin1Char('_') + layoutObject;
}

void TDictLayout::SetLayLgName(const QString &value)
{
    const QString previous = LayLgName();
    _LayLgName->SetValue(value);
    // The description follows the name only while it is empty or still equals the old name; a text
    // written by hand stays.
    if (GetDescription().isEmpty() || GetDescription() == previous)
        SetDescription(value);
}

// A layout still under its standard name follows its new letter; one named by hand keeps
// its name, and so does one without table, which has no standard name yet.
void TDictLayout::SetLayObject(const QString &value)
{
    if (value != QLatin1String("M") && value != QLatin1String("E"))
        throw EVorantError(PvxGlobal::ERR_LAYOUT_OBJ_MAPPA_ERRATO());
    // Read before the overwrite, since the old letter is needed to recognise the old standard
    // name: "TCustomer_M" changed to "E" becomes "TCustomer_E".
    const QString previous = LayObject();
    _LayObject->SetValue(value);
    const TDictTable *table = OwnerTable();
    if (table && (LayLgName().isEmpty() || LayLgName() == DictLayoutStandardName(table->TabLgName(), previous)))
        SetLayLgName(DictLayoutStandardName(table->TabLgName(), value));
}

void TDictLayout::SetLayStdType(const QString &value)
{
    if (value != QLatin1String("L") && value != QLatin1String("T") && value != QLatin1String("C"))
        throw EVorantError(PvxGlobal::ERR_LAYOUT_STD_ERRATO());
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
    // Comes after the inherited step so that the zero stamp is the one left standing.
    SetUpdateTimeStamp(TDateTime());
}
