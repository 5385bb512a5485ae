/*
 * Drives actions, their list, linked buttons, shortcuts, idle updates and timers through real
 * widgets, and checks which handlers ran and in what order. The fixture builds one form with a
 * list, an action in it, an edit and a button, and each fixture test then installs handlers that
 * record into its own local variables. Tests that need keyboard focus call ShowActive first.
 * Application is shared by all the tests, so whatever a test sets there has to be put back before
 * the next one runs.
 */
#include "ActnList.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

#include "FormTestSupport.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An edit of the test's own: a target some actions handle.
class TTargetEdit : public TControlOf<QLineEdit>
{
public:
    explicit TTargetEdit(TComponentCore *owner) : TControlOf<QLineEdit>(owner) {}
};

// Acts on edits only, and records what it did to which target.
class TEditAction : public TAction
{
public:
    using TAction::TAction;
    // One entry per call, a verb followed by the target's object name, so the order of calls can
    // be compared as a whole.
    QStringList Log;

    // The cast is the whole filter: the button and the form are not TTargetEdit, so this action
    // declines them as targets.
    bool HandlesTarget(QObject *target) override { return dynamic_cast<TTargetEdit *>(target) != nullptr; }
    void ExecuteTarget(QObject *target) override { Log.append(QStringLiteral("execute ") + target->objectName()); }
    void UpdateTarget(QObject *target) override { Log.append(QStringLiteral("update ") + target->objectName()); }
};

class Actions : public ::testing::Test
{
protected:
    // The action joins the list before any test can add another, which gives it the first place
    // there. The edit's name matters too: the target log is compared with "edName".
    void SetUp() override
    {
        form.reset(CreateForm<TForm>(nullptr));
        form->SetBounds(0, 0, 300, 200);
        list = new TActionList(form.get());
        action = new TAction(form.get());
        action->SetActionList(list);
        edit = new TTargetEdit(form.get());
        edit->SetParent(form.get());
        edit->SetName(QStringLiteral("edName"));
        edit->SetBounds(10, 10, 100, 22);
        button = new TButton(form.get());
        button->SetParent(form.get());
        button->SetBounds(10, 50, 75, 25);
    }

    // The leading :: reaches the free function of the same name; without it the lookup would stop
    // at this method. Focus is set once the form is shown, so that keys and target searches start
    // from the edit.
    void ShowActive()
    {
        ASSERT_TRUE(::ShowActive(*form));
        edit->SetFocus();
    }

    // OnException may hold a lambda that refers to a local of the finished test, so it is cleared
    // before another test can raise an error.
    void TearDown() override
    {
        Application->OnException = nullptr;
        Application->SetActionUpdateDelay(0);
    }

    // Owner of the objects below, which the fixture itself never deletes; the raw pointers are
    // only for reaching them.
    std::unique_ptr<TForm> form;
    TActionList *list = nullptr;
    TAction *action = nullptr;
    TTargetEdit *edit = nullptr;
    TButton *button = nullptr;
};

} // namespace

// The first Update is marked handled and logs only "list"; the second is not, and logs "list" then
// "action".
TEST_F(Actions, ListsOnUpdateRunsFirstAndAHandledOneStopsTheActions)
{
    QStringList order;
    bool handled = true;
    list->OnUpdate = [&](TBasicAction *updated, bool &isHandled) {
        EXPECT_EQ(updated, action);
        order.append(QStringLiteral("list"));
        isHandled = handled;
    };
    action->OnUpdate = [&](QObject *) { order.append(QStringLiteral("action")); };
    action->Update();
    handled = false;
    action->Update();
    EXPECT_EQ(order, (QStringList{QStringLiteral("list"), QStringLiteral("list"), QStringLiteral("action")}));
}

// Each Execute updates the action first. The handled run logs update, list; the unhandled one logs
// update, list, action. In the third run the update disables the action, so Execute returns false
// and adds nothing to the log.
TEST_F(Actions, ExecuteRunsOnlyWhenEnabledListFirstThenTheActionThenTargets)
{
    QStringList order;
    bool listHandles = true;
    list->OnExecute = [&](TBasicAction *, bool &handled) {
        order.append(QStringLiteral("list"));
        handled = listHandles;
    };
    action->OnExecute = [&](QObject *) { order.append(QStringLiteral("action")); };
    action->OnUpdate = [&](QObject *) { order.append(QStringLiteral("update")); };
    EXPECT_TRUE(action->Execute());
    listHandles = false;
    EXPECT_TRUE(action->Execute());
    action->OnUpdate = [&](QObject *) { action->SetEnabled(false); };
    EXPECT_FALSE(action->Execute());
    const QStringList expected = {QStringLiteral("update"), QStringLiteral("list"), QStringLiteral("update"),
                                  QStringLiteral("list"), QStringLiteral("action")};
    EXPECT_EQ(order, expected);
}

TEST_F(Actions, WithoutHandlersTheFocusedControlParentsAndFormAreTargets)
{
    auto *targeted = new TEditAction(form.get());
    targeted->SetActionList(list);
    ShowActive();
    EXPECT_TRUE(targeted->Execute());
    EXPECT_EQ(targeted->Log, (QStringList{QStringLiteral("update edName"), QStringLiteral("execute edName")}));

    // No target handled and no OnExecute: the update disables the action.
    button->SetFocus();
    targeted->Log.clear();
    EXPECT_FALSE(targeted->Execute());
    EXPECT_FALSE(targeted->Enabled());
    EXPECT_TRUE(targeted->Log.isEmpty());
}

// The button takes over caption and hint when linked and follows later changes. During a click
// ActionComponent names the button that started it. Deleting the action must clear the button's
// link, or it would keep a dangling pointer.
TEST_F(Actions, LinkedButtonShowsTheActionAndRunsIt)
{
    int runs = 0;
    action->OnExecute = [&](QObject *) {
        EXPECT_EQ(action->ActionComponent(), button);
        ++runs;
    };
    action->SetCaption(QStringLiteral("&Run"));
    action->SetHint(QStringLiteral("Runs it"));
    button->SetAction(action);
    EXPECT_EQ(button->Caption(), QStringLiteral("&Run"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Runs it"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    action->SetEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    action->SetCaption(QStringLiteral("Stop"));
    EXPECT_EQ(button->text(), QStringLiteral("Stop"));
    delete action;
    EXPECT_EQ(button->Action(), nullptr);
}

// No control is linked to the action here: the key goes to the edit and still has to reach the
// action through the form.
TEST_F(Actions, ShortcutActsWindowWideAndADisabledActionsRunsNothing)
{
    int runs = 0;
    action->OnExecute = [&](QObject *) { ++runs; };
    action->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+N")));
    ShowActive();
    QTest::keyClick(edit, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    action->SetEnabled(false);
    QTest::keyClick(edit, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
}

// Run 1 throws an ordinary exception and is reported, run 2 throws EAbort and stays silent, run 3
// returns normally. Typing "ok" afterwards shows that input is still delivered.
TEST_F(Actions, ErrorsOfOnExecuteReachOnExceptionOnceAbortNeverAndTheLoopRunsOn)
{
    QStringList handled;
    Application->OnException = [&handled](QObject *, const Exception &error) { handled.append(error.Message()); };
    int runs = 0;
    action->OnExecute = [&](QObject *) {
        ++runs;
        if (runs == 1)
            throw Exception(QStringLiteral("failed"));
        if (runs == 2)
            throw EAbort(QStringLiteral("quiet"));
    };
    action->SetShortCut(TextToShortCut(QStringLiteral("F5")));
    button->SetAction(action);
    ShowActive();
    QTest::keyClick(edit, Qt::Key_F5);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_F5);
    QTest::keyClicks(edit, QStringLiteral("ok"));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(handled, QStringList{QStringLiteral("failed")});
    EXPECT_EQ(edit->text(), QStringLiteral("ok"));
}

TEST_F(Actions, IdleUpdateRunsOnceAfterInputAndAQuietWait)
{
    Application->SetActionUpdateDelay(30);
    ShowActive();
    // Twice the delay, so that updates caused by showing the form are over before the counter is
    // installed.
    QTest::qWait(60);
    int updates = 0;
    action->OnUpdate = [&](QObject *) { ++updates; };
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(QTest::qWaitFor([&updates] { return updates > 0; }, 10000));
    // More than three times the 30 ms delay: a second update without new input would show up here
    // as a count of 2.
    QTest::qWait(100);
    EXPECT_EQ(updates, 1);
    // A direct call does not wait for the delay, so the count rises at once; with the form hidden
    // the same call leaves it at 2.
    Application->UpdateActions();
    EXPECT_EQ(updates, 2);
    form->Hide();
    Application->UpdateActions();
    EXPECT_EQ(updates, 2);
}

TEST_F(Actions, AutoCheckTogglesAndAGroupKeepsOneChecked)
{
    auto *second = new TAction(form.get());
    second->SetActionList(list);
    // Empty handlers are enough to keep the actions enabled, since an action with neither a
    // handler nor a target is disabled by its update.
    action->OnExecute = [](QObject *) {};
    second->OnExecute = [](QObject *) {};
    action->SetAutoCheck(true);
    action->Execute();
    EXPECT_TRUE(action->Checked());
    action->Execute();
    EXPECT_FALSE(action->Checked());

    // With both in group 1, checking the second must uncheck the first.
    action->SetGroupIndex(1);
    second->SetGroupIndex(1);
    action->SetChecked(true);
    second->SetChecked(true);
    EXPECT_FALSE(action->Checked());
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(list->ActionCount(), 2);
    delete second;
    EXPECT_EQ(list->ActionCount(), 1);
}

TEST_F(Actions, PublishedPropertiesByName)
{
    action->setProperty("Caption", QStringLiteral("Save"));
    // 16467 is 16384 + 83, and 83 is the character code of S; the check below expects it to read
    // as Ctrl+S.
    action->setProperty("ShortCut", 16467);
    action->setProperty("Category", QStringLiteral("File"));
    EXPECT_EQ(action->Caption(), QStringLiteral("Save"));
    EXPECT_EQ(ShortCutToText(action->ShortCut()), QStringLiteral("Ctrl+S"));
    EXPECT_EQ(action->property("Category").toString(), QStringLiteral("File"));
}

// Tick 1 throws and must not stop the timer, tick 2 does nothing, and tick 3 disables it from
// inside its own handler.
TEST(Timers, TimerRunsWhileEnabledAndAnErrorStopsAtTheGuard)
{
    QStringList handled;
    Application->OnException = [&handled](QObject *, const Exception &error) { handled.append(error.Message()); };
    TTimer timer;
    timer.SetInterval(5);
    int ticks = 0;
    timer.SetOnTimer([&](QObject *) {
        if (++ticks == 1)
            throw Exception(QStringLiteral("tick"));
        if (ticks == 3)
            timer.SetEnabled(false);
    });
    // A loaded machine may run the timer late: wait for the third tick, then long enough
    // for a fourth that must not come.
    EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 3; }, 10000));
    QTest::qWait(50);
    // This test has no fixture to reset the handler, which refers to the local list above.
    Application->OnException = nullptr;
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(handled, QStringList{QStringLiteral("tick")});
}
