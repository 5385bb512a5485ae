#pragma once

// A central data module over a dictionary folder of the case: the builders store tables,
// modules and the other objects through the folder's own connection, then the module opens
// the folder with a connector of its own, as the program does.

#include "DictModelFixture.h"

#include "DHVWorkbench.h"

#include "TestSupport.h"
#include "ZBWin32.h"

#include <memory>

class WorkbenchTest : public DictModelTest
{
protected:
    void SetUp() override { InitializeZBWin32(); }
    void TearDown() override
    {
        Module.reset();
        SetSelectModuleDialog({});
        FinalizeZBWin32();
    }

    // The module, made on first use.
    TdmHVWorkbench &Workbench()
    {
        if (!Module)
            Module = std::make_unique<TdmHVWorkbench>();
        return *Module;
    }
    // Writes the settings file (when there is none yet), sets the folder and opens it.
    TdmHVWorkbench &OpenDictionary(const QStringList &settings = {QStringLiteral("[SENDRIX]"),
                                                                  QStringLiteral("NAME=Test")})
    {
        if (!QFileInfo::exists(Dictionary.Root() + QStringLiteral("HVWorkbench.ini")))
            Dictionary.WriteSettings(settings);
        TdmHVWorkbench &module = Workbench();
        module.SetDictionaryDir(Dictionary.Root());
        module.OpenXMLRepository(Dictionary.Root());
        return module;
    }

    // A module stored with the tables listed, each stored with that module.
    void StoreModuleWithTables(const QString &moduleName, const QStringList &classNames)
    {
        Dictionary.NewModule(moduleName)->Store();
        for (const QString &className : classNames) {
            auto table = Dictionary.NewTable(className, className.mid(1));
            table->SetModuleName(moduleName);
            table->Store();
        }
    }

    std::unique_ptr<TdmHVWorkbench> Module;
};

// The values of one field over every record of the dataset, from the first.
inline QStringList ColumnOf(TDataSet *dataSet, const QString &fieldName)
{
    QStringList values;
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        values << dataSet->FieldByName(fieldName)->AsString();
    return values;
}
