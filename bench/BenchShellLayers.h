#pragma once

// What the benchmarks of the program's windows start with: every layer under the main
// window, English as the interface language, and their arguments (the workload's name and
// "--rounds N"), and the dictionary the main window's benchmarks open.

#include "BenchDictRepository.h"
#include "BenchDictTables.h"

#include "DictLoading.h"
#include "DictModel.h"
#include "HVModel.h"
#include "PvxGlobal.h"
#include "VorantPersistence.h"
#include "VorantXML.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantPersistence.h"
#include "ZBWin32.h"
#include "ZBXTypes.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>

inline void StartShellLayers()
{
    VorantPersistenceInitialize();
    VorantXMLInitialize();
    ZBVorantPersistenceInitialize();
    DictModelInitialize();
    FrameworkClassesInitialize();
    InitializeMultiLanguage();
    PvxGlobalInitialize();
    InitializeZBWin32();
    InitializeZBXTypes();
    SetCurrentLanguage(mlEnglish);
}

// Reads "--rounds N" and the workload's own name; Extra takes any other argument at the
// index (answering whether it took it, moving the index past what it read). False, with a
// message, on an unknown argument.
template <typename Extra>
bool ReadBenchArguments(const QStringList &arguments, const char *workload, int &rounds, Extra extra)
{
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--rounds") && i + 1 < arguments.size())
            rounds = std::max(1, arguments[++i].toInt());
        else if (arguments[i] != QLatin1String(workload) && !extra(i)) {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(arguments[i]));
            return false;
        }
    }
    return true;
}

inline bool ReadBenchArguments(const QStringList &arguments, const char *workload, int &rounds)
{
    return ReadBenchArguments(arguments, workload, rounds, [](int &) { return false; });
}

// The dict-2000 tables (BenchDict::TableCount) in 12 modules, 4 of them with a repository
// folder of their own, after the seed table and the look-ups; the folder's settings file
// names the dictionary. Extra stores more classes into the connector before the settings.
template <typename Extra>
void StoreWindowDictionary(const QString &root, Extra extra)
{
    constexpr int ModuleCount = 12;
    BenchDict::TRepository repository(root);
    TVorantConnector *connector = repository.Connector();
    BenchDict::StoreModules(connector, ModuleCount, 4);
    SeedDictionaryLookups(connector);
    BenchDict::StoreSeed(connector);
    for (int t = 0; t < BenchDict::TableCount; ++t) {
        TVorantRef<TDictTable> table = VorantCreate<TDictTable>(connector);
        BenchDict::FillTable(table.Get(), t, connector, BenchDict::TNameWriting::Direct);
        table->SetModuleName(BenchDict::ModuleName(t % ModuleCount));
        table->Store();
    }
    extra(connector);
    QFile settings(root + QStringLiteral("HVWorkbench.ini"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[SENDRIX]\r\nNAME=dict\r\n");
}
