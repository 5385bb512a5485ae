#pragma once

// The dictionary commands' cases: a central data module over a folder, with the folder's
// objects read back through a fresh connection.

#include "DHVWorkbenchFixture.h"

#include "TDictModule.h"
#include "TDictTable.h"

#include "VorantPersistence.h"
#include "ZBVorantPresentation.h"

#include <QDirIterator>

class WorkbenchOperationsTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        SetCurrentLanguage(mlEnglish);
    }

    // A table of the module with the fields, stored through the folder's connection.
    void StoreTable(const QString &className, const QString &moduleName, const QStringList &fields, int helpId = 0)
    {
        auto table = Dictionary.NewTable(className, className.mid(1));
        table->SetModuleName(moduleName);
        table->SetId_help(helpId);
        for (const QString &field : fields)
            Dictionary.AddField(table.Get(), field, field);
        table->Store();
    }

    // The table as a fresh connection reads it from the files.
    template <typename T = TDictTable>
    struct TFreshObject
    {
        std::unique_ptr<TDictConnection> Connection;
        TVorantRef<T> Object;
    };
    template <typename T = TDictTable>
    TFreshObject<T> Fresh(const QString &id)
    {
        TFreshObject<T> result;
        result.Connection = Dictionary.FreshConnection();
        result.Object = VorantRetrieve<T>(id, false, false, result.Connection->Connector());
        return result;
    }

    QStringList FieldNamesOf(const QString &className)
    {
        const auto table = Fresh(className);
        QStringList names;
        for (int i = 0; table.Object && i < table.Object->DictFieldCount(); ++i)
            names << table.Object->GetDictFields(i)->FldLgName();
        return names;
    }

    // The members a module lists, as "class id", read from the files.
    QStringList MembersOf(const QString &moduleId)
    {
        const auto module = Fresh<TDictModule>(moduleId);
        if (!module.Object)
            return {QStringLiteral("<no module>")};
        QStringList members;
        for (int i = 0; i < module.Object->DictClassListCount(); ++i)
            members << module.Object->GetDictClassList(i)->GetDescription() + QLatin1Char(' ')
                           + module.Object->GetDictClassList(i)->Id();
        return members;
    }

    QStringList FilesUnderRoot()
    {
        QStringList files;
        QDirIterator it(Dictionary.Root(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next().mid(Dictionary.Root().size());
        files.sort();
        return files;
    }

    void GoToTable(const QString &className)
    {
        ASSERT_TRUE(Workbench().tbTables->Locate(QStringLiteral("TabLgName"), className, {}));
    }
};
