#include "DHVWorkbenchFields.h"

std::span<const TWorkbenchDataSetFields> WorkbenchFieldTables()
{
    return {};
}

const TWorkbenchDataSetFields *FindWorkbenchFields(QStringView DataSetName)
{
    for (const TWorkbenchDataSetFields &Table : WorkbenchFieldTables())
        if (DataSetName == QLatin1StringView(Table.DataSetName))
            return &Table;
    return nullptr;
}
