#pragma once

#include "TestSupport.h"
#include "ZBMultiLanguage.h"

#include <gtest/gtest.h>

// Each case starts from the engine's initial state and leaves nothing behind.
class TMultiLanguageTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeMultiLanguage(); }
    void TearDown() override { FinalizeMultiLanguage(); }

    // A repository folder inside the case's temporary folder, with its trailing "/".
    QString Repository() const { return m_folder.Path() + QStringLiteral("/TrxRepository/"); }

    TTestFolder m_folder;
};
