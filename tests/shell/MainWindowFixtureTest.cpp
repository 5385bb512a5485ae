// The main window's fixture itself: what a failed case leaves behind never reaches the next.

#include "MainWindowFixture.h"

#include "DHVWorkbench.h"
#include "FormTestSupport.h"
#include "ZBXMsgDlg.h"

#include <gtest/gtest-spi.h>

namespace {

// The fixture run by hand, as the framework runs it around a case.
class TFixtureRun : public MainWindowTest
{
public:
    void TestBody() override {}
    using MainWindowTest::SetUp;
    using MainWindowTest::TearDown;
};

TEST(MainWindowFixture, ATearDownReportsAndDiscardsTheAnswersACaseLeftUnused)
{
    TFixtureRun run;
    run.SetUp();
    AnswerMessageBox(mbOK);
    AnswerMessageBox(mbYes);
    EXPECT_NONFATAL_FAILURE(run.TearDown(), "modal answers left unused");
    EXPECT_EQ(PendingModalAnswers(), 0);
}

} // namespace
