#pragma once

// The dictionary the help benchmarks run on: tables "TTable000", "TTable001"... with help
// numbers from 1, notes and fields "Field0"..., stored through an XML connector over a root.

#include "BenchDictionary.h"

#include "HVWorkBenchHelpGen.h"
#include "HVWorkBenchHelpModel.h"
#include "TDictTable.h"
#include "VorantRef.h"
#include "VorantXML.h"
#include "ZBHelpScribble.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantXML.h"

#include <QString>

#include <functional>

inline QString BenchTableName(int index)
{
    return QStringLiteral("TTable%1").arg(index, 3, 10, QLatin1Char('0'));
}

// Each field gets the benchmark's own settings from fill (with its position) before it
// joins its table.
inline void StoreBenchDictionary(const QString &root, int tableCount, int fieldCount,
                                 const std::function<void(TDictField &, int)> &fill)
{
    TBenchConnection connection(root);
    for (int t = 0; t < tableCount; ++t) {
        TVorantRef<TDictTable> table = VorantCreate<TDictTable>(connection.Connector());
        const QString name = BenchTableName(t);
        table->SetTabLgName(name);
        table->SetTabPhName(name.mid(1).toUpper());
        table->SetDescription(QStringLiteral("Tabella %1 {citt\u00e0}").arg(t));
        table->SetDescription2(QStringLiteral("Table %1 {city}").arg(t));
        table->SetId_help(t + 1);
        table->SetNote(QStringLiteral("First line\r\nSecond line"));
        for (int f = 0; f < fieldCount; ++f) {
            TVorantRef<TDictField> field = VorantCreate<TDictField>(connection.Connector());
            field->SetFldLgName(QStringLiteral("Field%1").arg(f));
            field->SetFldPhName(QStringLiteral("FIELD_%1").arg(f));
            field->SetDescription(QStringLiteral("Campo %1").arg(f));
            field->SetDescription2(QStringLiteral("Field %1").arg(f));
            fill(*field, f);
            table->AddDictField(field.Get());
            field.Detach();
        }
        table->Store();
    }
}

// The model help's dictionary: sizes on most fields, and a reference to the first table from
// each table's second field. The reference is set as stored values: the setter looks the
// class up, and the first table is not stored yet while its own fields are made.
inline void StoreModelHelpDictionary(const QString &root, int tableCount, int fieldCount)
{
    StoreBenchDictionary(root, tableCount, fieldCount, [](TDictField &field, int f) {
        field.SetFldLen(f % 5 == 0 ? 0 : 10 + f);
        if (f == 1) {
            field._FldLkTable->SetValue(QStringLiteral("TABLE000"));
            field._FldLkClass->SetValue(QStringLiteral("TTable000"));
        }
    });
}

// The help units, started with English texts and the context prefix the shell sets, and
// ended in reverse.
class THelpUnits
{
public:
    THelpUnits()
    {
        SetCurrentLanguage(mlEnglish);
        ZBHelpScribbleInitialize();
        HVWorkBenchHelpGenInitialize();
        SetHelpContextPrefix(QStringLiteral("Scribble"));
    }
    ~THelpUnits()
    {
        HVWorkBenchHelpGenFinalize();
        ZBHelpScribbleFinalize();
    }
    THelpUnits(const THelpUnits &) = delete;
    THelpUnits &operator=(const THelpUnits &) = delete;
};

// The model help of the dictionary under the root, written to the project file; answers
// the number of topics.
inline int MakeBenchModelHelp(const QString &root, const QString &projectFile)
{
    TBenchConnection connection(root);
    THelpPrjOptions project;
    HelpProjectInit(project);
    SetHelpForUserGuide(false);
    CreateModelHelp(connection.Connector(), 1000, QStringLiteral("Bench"), {}, project);
    const int topics = int(project.Topics.size());
    HelpProjectWriteFile(project, projectFile);
    return topics;
}
