#pragma once

// Starts each test of a shell window with English messages and a window of its own in the
// process-wide pointer the functions under test use; at the end the window goes, the
// pointer with it, and no modal answer is left unused.

#include "FormTestSupport.h"
#include "Forms.h"
#include "ZBMultiLanguage.h"

#include <gtest/gtest.h>

#include <memory>

template <typename TWindow, TWindow *&ProcessWindow>
class TShellWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
        window.reset(CreateForm<TWindow>(nullptr));
        ProcessWindow = window.get();
    }
    void TearDown() override
    {
        window.reset();
        EXPECT_EQ(ProcessWindow, nullptr);
        EXPECT_EQ(PendingModalAnswers(), 0);
        FinalizeMultiLanguage();
    }

    std::unique_ptr<TWindow> window;
};
