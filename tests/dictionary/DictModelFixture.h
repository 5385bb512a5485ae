#pragma once

// Each case works in a dictionary folder of its own, with a fresh translation engine and
// the real clock back at its end. The layers under the dictionary model start once for the
// whole run (main.cpp), since the framework classes' cases share them.

#include "DictionaryFolder.h"
#include "PvxGlobal.h"

#include "ZBMultiLanguage.h"
#include "ZBVorantPersistence.h"

#include <gtest/gtest.h>

#include <functional>

class TDictCaseScope
{
public:
    TDictCaseScope()
    {
        InitializeMultiLanguage();
        PvxGlobalInitialize();
    }
    ~TDictCaseScope()
    {
        PvxGlobalFinalize();
        SetZBVorantClock({});
        FinalizeMultiLanguage();
    }
    TDictCaseScope(const TDictCaseScope &) = delete;
    TDictCaseScope &operator=(const TDictCaseScope &) = delete;
};

class DictModelTest : public ::testing::Test
{
protected:
    TDictCaseScope Scope;
    TDictionaryFolder Dictionary;
};

// The message of the error of that class the action raises; "<no error>" when it raises none.
template <typename E>
QString MessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const E &error) {
        return error.Message();
    }
    return QStringLiteral("<no error>");
}
