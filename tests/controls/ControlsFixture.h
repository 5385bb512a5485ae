#pragma once

// Starts and ends the control library's units around each test, back on the desktop's
// own style with the library's switches off.

#include "Themes.h"
#include "ZBAppearanceSettings.h"
#include "ZBXTypes.h"

#include <gtest/gtest.h>

class ControlsTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeZBXTypes(); }
    void TearDown() override
    {
        FinalizeZBXTypes();
        TStyleManager::Reset();
        SetSuppressBevels(false);
        SetSuppressBorders(false);
    }
};
