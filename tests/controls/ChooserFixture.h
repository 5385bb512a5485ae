#pragma once

// The library's units around each test of the choosers and identity windows, with English
// as the interface language.

#include "ControlsFixture.h"
#include "ZBMultiLanguage.h"

class ChooserTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
    }
    void TearDown() override
    {
        FinalizeMultiLanguage();
        ControlsTest::TearDown();
    }
};
