#pragma once

// What the benchmarks of the main window share: the layers the program starts before its
// window, and the command line "[workload] [--rounds N]".

#include "DictModel.h"
#include "HVModel.h"
#include "PvxGlobal.h"
#include "VorantPersistence.h"
#include "VorantXML.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantPersistence.h"
#include "ZBWin32.h"
#include "ZBXTypes.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace BenchWindow {

inline void StartLayers()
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

// Reads the rounds; false, after naming it, for an argument other than the workload's name.
inline bool ReadArguments(const QStringList &arguments, const char *workload, int &rounds)
{
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--rounds") && i + 1 < arguments.size())
            rounds = std::max(1, arguments[++i].toInt());
        else if (arguments[i] != QLatin1String(workload)) {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(arguments[i]));
            return false;
        }
    }
    return true;
}

} // namespace BenchWindow
