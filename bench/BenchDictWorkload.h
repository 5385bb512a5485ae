#pragma once

// The generated dictionaries of the dictionary benchmarks ("dict-500", "dict-2000",
// "dict-7500"): that many tables of 20 fields, 3 indexes, 2 relations, 2 triggers and 2
// layouts each, in 12 modules (4 with a repository path of their own), after the seed table
// and the look-ups, with the settings file naming the dictionary "dict".

#include "BenchDictParts.h"
#include "BenchDictRepository.h"
#include "BenchDictTables.h"

#include "DictLoading.h"
#include "PvxGlobal.h"
#include "TDictLayout.h"
#include "TDictTrigger.h"

#include <QFile>
#include <QMetaProperty>
#include <QString>

#include <utility>

namespace BenchDict {

inline constexpr int WorkloadModuleCount = 12;
inline constexpr int WorkloadModulesWithPath = 4;
inline constexpr int WorkloadTriggerCount = 2;
inline constexpr int WorkloadLayoutCount = 2;

inline void AddTriggersAndLayouts(TDictTable *table, int t, TVorantConnector *connector, TDictTriggerType *generic)
{
    for (int g = 0; g < WorkloadTriggerCount; ++g)
        AddBenchPart<TDictTrigger>(connector, table->_DictTriggers, [&](TDictTrigger *trigger) {
            trigger->_TrgName->SetValue(QStringLiteral("TRG_%1_%2").arg(t).arg(g));
            trigger->SetTrgAuto(generic);
            trigger->SetTrgSql(TSQLFirebird, QStringLiteral("BEGIN\r\n  NEW.FIELD_%1 = 0;\r\nEND").arg(g));
        });
    for (int l = 0; l < WorkloadLayoutCount; ++l)
        AddBenchPart<TDictLayout>(connector, table->_DictLayouts, [&](TDictLayout *layout) {
            layout->SetLayStdType(QStringLiteral("L"));
            layout->SetLayObject(l == 0 ? QStringLiteral("M") : QStringLiteral("E"));
            layout->SetLayCustomLayout(QStringLiteral("<layout rows=\"%1\"/>").arg(l + 1));
        });
}

// What a dictionary written through the workbench holds: each part's texts that follow its
// table and look-ups (owner table name, type and kind descriptions) were brought up to date
// by reading them before the store.
inline void SettleReadTexts(TDictTable *table)
{
    for (TVorantContainer *parts : {static_cast<TVorantContainer *>(table->_DictFields),
                                    static_cast<TVorantContainer *>(table->_DictIndexes),
                                    static_cast<TVorantContainer *>(table->_DictRelations),
                                    static_cast<TVorantContainer *>(table->_DictTriggers),
                                    static_cast<TVorantContainer *>(table->_DictLayouts)})
        for (int i = 0; i < parts->Count(); ++i) {
            TVorantObject *part = parts->Items(i);
            const QMetaObject *meta = part->metaObject();
            for (int p = meta->propertyOffset(); p < meta->propertyCount(); ++p)
                meta->property(p).read(part);
        }
}

// Writes the dictionary of that many tables into the folder (ending with "/").
inline void StoreDictWorkload(const QString &root, int tableCount)
{
    // The generated tables derive from no root class: the dictionary holds none.
    const bool rootSupport = std::exchange(PvxGlobals().VorantObjectSupport, false);
    TRepository repository(root);
    TVorantConnector *connector = repository.Connector();
    StoreModules(connector, WorkloadModuleCount, WorkloadModulesWithPath);
    SeedDictionaryLookups(connector);
    StoreSeed(connector);
    const TVorantRef<TDictTriggerType> generic =
        VorantRetrieve<TDictTriggerType>(QStringLiteral("GEN"), false, false, connector);
    for (int t = 0; t < tableCount; ++t) {
        TVorantRef<TDictTable> table = VorantCreate<TDictTable>(connector);
        FillTable(table.Get(), t, connector, TNameWriting::Direct);
        table->SetModuleName(ModuleName(t % WorkloadModuleCount));
        AddTriggersAndLayouts(table.Get(), t, connector, generic.Get());
        SettleReadTexts(table.Get());
        table->Store();
    }
    QFile settings(root + QStringLiteral("HVWorkbench.ini"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[SENDRIX]\r\nNAME=dict\r\n");
    PvxGlobals().VorantObjectSupport = rootSupport;
}

} // namespace BenchDict
