#pragma once

// Starts and ends the control library's units around each test, back on the desktop's
// own style.

#include "Themes.h"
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
    }
};
