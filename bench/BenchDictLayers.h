#pragma once

// The layers under the dictionary model, for the benchmarks that read or write a
// dictionary: started in their order and ended in reverse, so every return of a benchmark
// leaves nothing registered.

#include "DictModel.h"
#include "PvxGlobal.h"

#include "VorantPersistence.h"
#include "VorantXML.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantPersistence.h"

namespace BenchDict {

// The name writers read the storage settings, so the settings come up before the model.
class TDictLayers
{
public:
    TDictLayers()
    {
        InitializeMultiLanguage();
        PvxGlobalInitialize();
        VorantPersistenceInitialize();
        VorantXMLInitialize();
        ZBVorantPersistenceInitialize();
        DictModelInitialize();
    }
    ~TDictLayers()
    {
        DictModelFinalize();
        ZBVorantPersistenceFinalize();
        VorantXMLFinalize();
        VorantPersistenceFinalize();
        PvxGlobalFinalize();
        FinalizeMultiLanguage();
    }
    TDictLayers(const TDictLayers &) = delete;
    TDictLayers &operator=(const TDictLayers &) = delete;
};

} // namespace BenchDict
