// The progress window and the protocol every long operation runs through: what a step
// shows, when events run, how Esc stops the operation, and that the window is gone before
// the caller's stop message or error leaves.

#include "FProgressForm.h"

#include "ProgressBar.h"
#include "TestSupport.h"
#include "ZBMultiLanguage.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"
#include "FormTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the events of one kind it is sent.
class TEventCounter : public QObject
{
public:
    // Types from QEvent::User upwards are left to applications, so this one does not clash with
    // Qt's own events.
    static QEvent::Type Kind() { return QEvent::Type(QEvent::User + 61); }
    int Delivered = 0;

protected:
    // A posted event arrives here when the event queue is processed. The count therefore tells
    // whether a call to StepProgress ran events.
    void customEvent(QEvent *event) override
    {
        if (event->type() == Kind())
            ++Delivered;
    }
};

// StartProgress, StepProgress and StopProgress take no form and work on the global fmProgressForm.
// The fixture owns the form and points the global at it for the length of a test.
class ProgressWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The language is set up before the form is created and taken down after it is destroyed,
        // so the form lives entirely within it.
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
        form.reset(CreateForm<TfmProgressForm>(nullptr));
        fmProgressForm = form.get();
    }
    void TearDown() override
    {
        form.reset();
        // Destroying the form has to clear the global pointer, or a later step would reach a dead
        // window.
        EXPECT_EQ(fmProgressForm, nullptr);
        FinalizeMultiLanguage();
    }

    QString Description() const { return form->lbDescrizione->Caption(); }

    std::unique_ptr<TfmProgressForm> form;
};

TEST_F(ProgressWindow, IsBuiltAsDesigned)
{
    EXPECT_EQ(form->Name(), QStringLiteral("fmProgressForm"));
    // The caption stays Italian although SetUp chose English.
    EXPECT_EQ(form->Caption(), QStringLiteral("Operazione in corso... [Esc] per annullare"));
    EXPECT_TRUE(form->paOperazione->Font().Style().testFlag(fsBold));
    EXPECT_EQ(form->pb->Step(), 1);
    EXPECT_TRUE(form->lbDescrizione->WordWrap());
    EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->ActiveProgress);
}

TEST_F(ProgressWindow, StepBeforeAnyStartAnswersFalse)
{
    EXPECT_FALSE(StepProgress(1, QStringLiteral("a")));
    // A refused step leaves the bar where it was.
    EXPECT_EQ(form->pb->Position(), 0);
}

TEST_F(ProgressWindow, StepsWithoutAWindowAnswerFalseAndStartRefuses)
{
    // The form itself lives on in the fixture and just the global pointer is cleared. Steps answer
    // false, starting throws, and StopProgress must come back without an error.
    fmProgressForm = nullptr;
    EXPECT_FALSE(StepProgress(1, QStringLiteral("a")));
    EXPECT_THROW(StartProgress(QStringLiteral("Op"), 10, 0, 1), EInvalidOperation);
    StopProgress();
}

TEST_F(ProgressWindow, StartShowsTheOperationAndAnEmptyDescription)
{
    form->lbDescrizione->SetCaption(QStringLiteral("left over"));
    // The maximum comes before the minimum in the arguments: 10 is the upper end, 2 the lower, and
    // the last 1 the bar's own step. The position starts at the minimum.
    StartProgress(QStringLiteral("Op"), 10, 2, 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->ActiveProgress);
    EXPECT_EQ(form->paOperazione->Caption(), QStringLiteral("Op"));
    EXPECT_EQ(form->pb->Min(), 2);
    EXPECT_EQ(form->pb->Max(), 10);
    EXPECT_EQ(form->pb->Position(), 2);
    EXPECT_EQ(Description(), QString());
    StopProgress();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->ActiveProgress);
}

TEST_F(ProgressWindow, StepsMoveTheBarByTheirDeltaAndRunEventsOnlyWithAText)
{
    TEventCounter counter;
    StartProgress(QStringLiteral("Op"), 10, 0, 1);
    // A step of 3 with a text: the bar moves by the delta, not by its own step of 1.
    QCoreApplication::postEvent(&counter, new QEvent(TEventCounter::Kind()));
    EXPECT_TRUE(StepProgress(3, QStringLiteral("a")));
    EXPECT_EQ(form->pb->Position(), 3);
    EXPECT_EQ(Description(), QStringLiteral("a"));
    EXPECT_EQ(counter.Delivered, 1);
    // Without a text the description stays and no event runs.
    QCoreApplication::postEvent(&counter, new QEvent(TEventCounter::Kind()));
    EXPECT_TRUE(StepProgress(2, QString()));
    EXPECT_EQ(form->pb->Position(), 5);
    EXPECT_EQ(Description(), QStringLiteral("a"));
    EXPECT_EQ(counter.Delivered, 1);
    // A delta of 0 leaves the bar alone but still runs events because there is a text. That
    // delivers the event left waiting by the step before, and the count goes from 1 to 2.
    EXPECT_TRUE(StepProgress(0, QStringLiteral("b")));
    EXPECT_EQ(counter.Delivered, 2);
    StopProgress();
}

TEST_F(ProgressWindow, EscClosesTheWindowAndStopsTheNextStep)
{
    StartProgress(QStringLiteral("Op"), 10, 0, 1);
    EXPECT_TRUE(StepProgress(4, QStringLiteral("a")));
    // keyClick delivers the key at once, so the window is closed before any further step has run
    // events.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->ActiveProgress);
    EXPECT_FALSE(StepProgress(1, QStringLiteral("b")));
    EXPECT_FALSE(StepProgress(1, QString()));
    // The steps refused after Esc change neither the bar, still at 4, nor the description.
    EXPECT_EQ(form->pb->Position(), 4);
    EXPECT_EQ(Description(), QStringLiteral("a"));
    StopProgress();
}

TEST_F(ProgressWindow, TheCloseBoxStopsTheOperationToo)
{
    StartProgress(QStringLiteral("Op"), 10, 0, 1);
    // The window's close button asks the form to close.
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->ActiveProgress);
    EXPECT_FALSE(StepProgress(1, QStringLiteral("b")));
}

TEST_F(ProgressWindow, EscPendingDuringStepsWithoutTextIsSeenAtTheNextText)
{
    StartProgress(QStringLiteral("Op"), 10, 0, 1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Unlike keyClick, postEvent leaves the key in the queue. The step without a text does not
    // process it, so the operation still counts as active after that step.
    QCoreApplication::postEvent(form.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")));
    EXPECT_TRUE(StepProgress(1, QString()));
    EXPECT_TRUE(form->ActiveProgress);
    // The step that runs the events sees the Esc: the next one stops.
    StepProgress(1, QStringLiteral("c"));
    EXPECT_FALSE(form->ActiveProgress);
    EXPECT_FALSE(StepProgress(1, QStringLiteral("d")));
}

TEST_F(ProgressWindow, AZeroMaximumStillLetsStepsGoOn)
{
    // Minimum and maximum are both 0, so the bar has no room to move. The steps must still answer
    // true, because false would be taken as a stop by the user.
    StartProgress(QStringLiteral("Op"), 0, 0, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(StepProgress(1, QStringLiteral("x")));
    EXPECT_EQ(form->pb->Position(), 0);
    StopProgress();
}

TEST_F(ProgressWindow, OnlyTheProgressWindowTakesInputWhileItShows)
{
    std::unique_ptr<TForm> other(CreateForm<TForm>(nullptr));
    auto *button = new TZBXButton(other.get());
    button->SetParent(other.get());
    int clicks = 0;
    button->OnClick = [&clicks](QObject *) { ++clicks; };
    ASSERT_TRUE(ShowActive(*other));
    StartProgress(QStringLiteral("Op"), 10, 0, 1);
    EXPECT_TRUE(QApplication::activeModalWidget() == form.get());
    // A click through the window system, as the user's: the other window is blocked.
    const QPoint centre = button->mapTo(other.get(), button->rect().center());
    QTest::mouseClick(other->windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicks, 0);
    StopProgress();
    QTest::mouseClick(other->windowHandle(), Qt::LeftButton, {}, centre);
    // The same click gets through once the progress window is gone. This proves that the point was
    // right and that the 0 above came from the blocking.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ProgressWindow, AStepBringsTheWindowBackAfterAnotherWasActivated)
{
    std::unique_ptr<TForm> other(CreateForm<TForm>(nullptr));
    StartProgress(QStringLiteral("Op"), 10, 0, 1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    other->Show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
    // The step has a text, so it is one that runs events, and it has to make the progress window
    // the active one again.
    EXPECT_TRUE(StepProgress(1, QStringLiteral("back")));
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(Screen->ActiveForm(), form.get());
    EXPECT_EQ(form->cursor().shape(), Qt::WaitCursor);
    StopProgress();
}

// --- the protocol

struct TRunOutcome
{
    // The flags start as true, so a catch block that was not reached makes the checks after it
    // fail.
    bool WindowVisibleAtStop = true;
    bool ActiveAtStop = true;
    QString Message;
    int Steps = 0;
};

TEST_F(ProgressWindow, AnOperationThatStopsClosesTheWindowBeforeTheStopMessage)
{
    struct TCase
    {
        const char *StopMessage;
    };
    // The main window's and the structure window's own messages.
    for (const TCase &item : {TCase{"Operation aborted by the user"}, TCase{"Operation stopped by the user"}}) {
        TRunOutcome outcome;
        try {
            RunWithProgress(
                QStringLiteral("Generating"), 5,
                [&](const TZBProgressEvent &progress) {
                    for (int i = 0; i < 5; ++i) {
                        ++outcome.Steps;
                        // Progress is reported before the index is tested, so the item with i == 1
                        // still counts as a step. The operation stops itself there after two
                        // steps, without any Esc.
                        if (!progress(QStringLiteral("item %1").arg(i), 1) || i == 1)
                            return false;
                    }
                    return true;
                },
                QLatin1String(item.StopMessage));
            ADD_FAILURE() << "no stop message";
        } catch (const Exception &error) {
            // Read inside the catch block, because the window must be closed by the time the
            // caller receives the message, not at some later point.
            outcome.WindowVisibleAtStop = form->isVisible();
            outcome.ActiveAtStop = form->ActiveProgress;
            outcome.Message = error.Message();
        }
        EXPECT_EQ(outcome.Steps, 2);
        EXPECT_FALSE(outcome.WindowVisibleAtStop);
        EXPECT_FALSE(outcome.ActiveAtStop);
        EXPECT_EQ(outcome.Message, QLatin1String(item.StopMessage));
    }
}

TEST_F(ProgressWindow, EscDuringAnOperationEndsInTheStopMessage)
{
    int steps = 0;
    auto run = [&](const TZBProgressEvent &progress) {
        for (int i = 0; i < 10; ++i) {
            if (!progress(QStringLiteral("item"), 1))
                return false;
            // The Esc comes after the third successful step. The fourth call to progress answers
            // false before steps is raised, so both the counter and the bar stay at 3.
            if (++steps == 3)
                QTest::keyClick(form.get(), Qt::Key_Escape);
        }
        return true;
    };
    EXPECT_THROW(RunWithProgress(QStringLiteral("Op"), 10, run, QStringLiteral("stopped")), Exception);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(form->pb->Position(), 3);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ProgressWindow, AnErrorOfTheOperationClosesTheWindowAndPassesUnchanged)
{
    bool visibleWhileRunning = false;
    try {
        RunWithProgress(
            QStringLiteral("Op"), 3,
            [&](const TZBProgressEvent &progress) -> bool {
                visibleWhileRunning = form->isVisible();
                progress(QStringLiteral("a"), 1);
                throw EDatabaseError(QStringLiteral("refused"));
            },
            QStringLiteral("stopped"));
        ADD_FAILURE() << "the error did not pass";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("refused"));
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form->ActiveProgress);
    }
    // Without this check the test would also pass if the window had never been shown.
    EXPECT_TRUE(visibleWhileRunning);
}

TEST_F(ProgressWindow, ACompletedOperationRaisesNothing)
{
    EXPECT_NO_THROW(RunWithProgress(
        QStringLiteral("Op"), 2, [](const TZBProgressEvent &progress) { return progress(QStringLiteral("a"), 2); },
        QStringLiteral("stopped")));
    // One step of 2 fills the bar, and the position remains readable after the window has closed.
    EXPECT_EQ(form->pb->Position(), 2);
    EXPECT_FALSE(form->isVisible());
}

} // namespace
