/*
 * Drives file dialogs without opening a window. A fixture registers an executor that stores the
 * latest request and hands back a prepared answer, so a test sets a dialog's properties, executes
 * it, then checks both what was asked and what the dialog kept. The actions that wrap a dialog and
 * the folder selection go through the same executor. The filter conversion is tested as a plain
 * function, and the window-closing action needs a real form with the focus instead.
 */
#include "FileDialogs.h"
#include "Forms.h"
#include "StdActns.h"

#include "FormTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Answers the file dialogs of a test and keeps what they were asked.
class FileDialogs : public ::testing::Test
{
protected:
    // The executor lives outside the fixture and captures this, so it has to be installed for the
    // single test and removed again before the fixture is destroyed.
    void SetUp() override
    {
        SetFileDialogExecutor([this](const TFileDialogRequest &request) {
            // A later request replaces an earlier one, so a test that executes twice sees the
            // second request here; the counter tells whether a dialog was shown again.
            asked = request;
            ++shown;
            return answer;
        });
    }
    // An empty function takes the executor out; left in place, it would point to a destroyed
    // fixture when the next test shows a dialog.
    void TearDown() override { SetFileDialogExecutor({}); }

    // Turns the prepared answer into an accepted one. It stays in force for later executions until
    // it is changed, and it leaves ReadOnly alone, which a test sets by itself. The filter counts
    // from zero, and -1 names no filter.
    void Answer(QStringList files, int filter = -1)
    {
        answer.Accepted = true;
        answer.Files = std::move(files);
        answer.SelectedFilter = filter;
    }

    // Empty until a dialog is shown. Tests assert it before the first access, because reading
    // through an empty optional is undefined.
    std::optional<TFileDialogRequest> asked;
    // Left untouched it stands for a cancelled dialog, which is how tests without a call of Answer
    // get their cancel.
    TFileDialogAnswer answer;
    int shown = 0;
};

} // namespace

// The input alternates names and masks, split by "|". Masks in a name's parentheses are replaced
// by those of the pair, ";" becomes a blank and "*.*" becomes "*", so "All files (*.*)|*.*" gives
// "All files (*)". A pair without a name takes its mask as the name. A pair without masks is
// dropped, as is a last name with nothing after it, so "No masks||Text|*.txt|Odd one" leaves just
// the Text filter.
TEST(FileDialogFilters, TheOriginalsPairsBecomeQtsFilters)
{
    const struct
    {
        const char *filter;
        QStringList expected;
    } cases[] = {
        {"Text files (*.txt)|*.txt", {QStringLiteral("Text files (*.txt)")}},
        {"XML|*.xml;*.cds|All files (*.*)|*.*", {QStringLiteral("XML (*.xml *.cds)"), QStringLiteral("All files (*)")}},
        {"Pictures|*.png; *.jpg", {QStringLiteral("Pictures (*.png *.jpg)")}},
        {"|*.sql", {QStringLiteral("*.sql (*.sql)")}},
        {"No masks||Text|*.txt|Odd one", {QStringLiteral("Text (*.txt)")}},
        {"", {}},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(FilterToNameFilters(QString::fromUtf8(testCase.filter)), testCase.expected) << testCase.filter;
}

TEST_F(FileDialogs, OpenDialogAsksWithItsSettingsAndTakesTheAnswer)
{
    TOpenDialog dialog;
    dialog.SetTitle(QStringLiteral("Open a model"));
    dialog.SetInitialDir(QStringLiteral("/data/models"));
    dialog.SetFilter(QStringLiteral("Models (*.xml)|*.xml|All files (*.*)|*.*"));
    // The dialog counts its filters from 1 and the request from 0: index 2 is asked as 1, and the
    // answer 0 below comes back as index 1.
    dialog.SetFilterIndex(2);
    dialog.SetDefaultExt(QStringLiteral("xml"));
    // Adding to the current options keeps the defaults, which a plain assignment would drop.
    dialog.SetOptions(dialog.Options() | ofFileMustExist | ofAllowMultiSelect);
    Answer({QStringLiteral("/data/models/first"), QStringLiteral("/data/models/second.cds")}, 0);

    // The checks below read the stored request and the answered names, so the test stops here when
    // the dialog was not accepted.
    ASSERT_TRUE(dialog.Execute());
    ASSERT_TRUE(asked);
    EXPECT_FALSE(asked->Save);
    EXPECT_EQ(asked->Title, QStringLiteral("Open a model"));
    EXPECT_EQ(asked->Directory, QStringLiteral("/data/models"));
    EXPECT_EQ(asked->NameFilters, (QStringList{QStringLiteral("Models (*.xml)"), QStringLiteral("All files (*)")}));
    EXPECT_EQ(asked->SelectedFilter, 1);
    EXPECT_EQ(asked->DefaultSuffix, QStringLiteral("xml"));
    EXPECT_TRUE(asked->FileMustExist);
    EXPECT_TRUE(asked->MultiSelect);
    EXPECT_FALSE(asked->ConfirmOverwrite);

    // A name without an extension gets the default one; one with an extension keeps it.
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/data/models/first.xml"));
    EXPECT_EQ(dialog.Files(),
              (QStringList{QStringLiteral("/data/models/first.xml"), QStringLiteral("/data/models/second.cds")}));
    EXPECT_EQ(dialog.FilterIndex(), 1);
}

// One filter is set but index 7 is asked for: the request falls back to 0, while the property
// still reads 7 afterwards because a cancel writes nothing back.
TEST_F(FileDialogs, CancelledDialogKeepsTheNameAndAnOutOfRangeFilterIndexSelectsTheFirst)
{
    TSaveDialog dialog;
    dialog.SetFileName(QStringLiteral("/tmp/out/report.txt"));
    dialog.SetFilter(QStringLiteral("Text files (*.txt)|*.txt"));
    dialog.SetFilterIndex(7);
    // Multiple selection is set on purpose to show that a save dialog does not pass it on.
    dialog.SetOptions(dialog.Options() | ofOverwritePrompt | ofAllowMultiSelect);
    EXPECT_FALSE(dialog.Execute());
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->Save);
    EXPECT_TRUE(asked->ConfirmOverwrite);
    EXPECT_FALSE(asked->MultiSelect);
    EXPECT_EQ(asked->SelectedFilter, 0);
    // No initial folder is set, so the request takes the folder part of the file name.
    EXPECT_EQ(asked->Directory, QStringLiteral("/tmp/out"));
    EXPECT_EQ(asked->FileName, QStringLiteral("/tmp/out/report.txt"));
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/tmp/out/report.txt"));
    EXPECT_EQ(dialog.FilterIndex(), 7);
}

TEST_F(FileDialogs, FileActionRunsBeforeExecuteTheDialogThenAcceptOrCancelWithoutATarget)
{
    TFileSaveAs action;
    // The action sets the overwrite question on its dialog itself; the dialog is also its one
    // component.
    EXPECT_TRUE(action.Dialog()->Options().testFlag(ofOverwritePrompt));
    EXPECT_EQ(action.ComponentCount(), 1);
    QStringList order;
    action.BeforeExecute = [&](QObject *) { order.append(QStringLiteral("before")); };
    action.OnAccept = [&](QObject *) { order.append(QStringLiteral("accept ") + action.Dialog()->FileName()); };
    action.OnCancel = [&](QObject *) { order.append(QStringLiteral("cancel")); };

    // Execute returns true even for a cancelled dialog, since it tells that the action ran.
    // Whether the user accepted is in ExecuteResult.
    EXPECT_TRUE(action.Execute());
    EXPECT_FALSE(action.ExecuteResult());
    Answer({QStringLiteral("/tmp/saved.txt")});
    EXPECT_TRUE(action.Execute());
    EXPECT_TRUE(action.ExecuteResult());
    EXPECT_EQ(order, (QStringList{QStringLiteral("before"), QStringLiteral("cancel"), QStringLiteral("before"),
                                  QStringLiteral("accept /tmp/saved.txt")}));
    EXPECT_TRUE(action.Enabled());
    EXPECT_EQ(shown, 2);

    // The update handler changes nothing, so the action stays disabled: Execute returns false and
    // the count of shown dialogs remains 2.
    action.SetEnabled(false);
    action.OnUpdate = [&](QObject *) {};
    EXPECT_FALSE(action.Execute());
    EXPECT_EQ(shown, 2);
}

TEST_F(FileDialogs, FileOpenAsksForAnExistingFile)
{
    // No option is set here, so the demand for an existing file comes from the action's own
    // dialog.
    TFileOpen action;
    Answer({QStringLiteral("/tmp/in.txt")});
    EXPECT_TRUE(action.Execute());
    ASSERT_TRUE(asked);
    EXPECT_FALSE(asked->Save);
    EXPECT_TRUE(asked->FileMustExist);
    EXPECT_EQ(action.Dialog()->FileName(), QStringLiteral("/tmp/in.txt"));
}

TEST_F(FileDialogs, TheReadOnlyTickIsOfferedUnlessHiddenAndTakenIntoTheOptions)
{
    TOpenDialog open;
    // The assignment replaces the default options, so ofHideReadOnly is off and the tick is
    // offered. It starts ticked and the answer unticks it; the second run goes the other way.
    open.SetOptions(ofEnableSizing | ofReadOnly);
    Answer({QStringLiteral("/tmp/a.txt")});
    answer.ReadOnly = false;
    ASSERT_TRUE(open.Execute());
    EXPECT_TRUE(asked->ShowReadOnly);
    EXPECT_TRUE(asked->ReadOnly);
    EXPECT_FALSE(open.Options().testFlag(ofReadOnly));
    answer.ReadOnly = true;
    ASSERT_TRUE(open.Execute());
    EXPECT_FALSE(asked->ReadOnly);
    EXPECT_TRUE(open.Options().testFlag(ofReadOnly));

    // Hidden, or on a save dialog, there is no tick and the options stay.
    open.SetOptions(ofHideReadOnly);
    ASSERT_TRUE(open.Execute());
    EXPECT_FALSE(asked->ShowReadOnly);
    EXPECT_FALSE(open.Options().testFlag(ofReadOnly));
    TSaveDialog save;
    save.SetOptions(ofReadOnly);
    ASSERT_TRUE(save.Execute());
    EXPECT_FALSE(asked->ShowReadOnly);
    EXPECT_TRUE(save.Options().testFlag(ofReadOnly));
}

TEST(WindowClose, ClosesTheFocusedFormAndIsDisabledWithoutOne)
{
    // The form is the owner passed to the list and the action, and it is not shown yet, so the
    // first Update finds no focused form.
    std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
    auto *list = new TActionList(form.get());
    auto *action = new TWindowClose(form.get());
    action->SetActionList(list);
    action->Update();
    EXPECT_FALSE(action->Enabled());

    // Without a form that really has the focus, the rest would prove nothing, so the test stops
    // here.
    ASSERT_TRUE(ShowActive(*form));
    action->Update();
    EXPECT_TRUE(action->Enabled());
    EXPECT_TRUE(action->Execute());
    // The form is still held by the pointer: closing hides it and does not delete it.
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FileDialogs, SelectDirectoryAsksForAFolderAndKeepsTheStartOnCancel)
{
    // The variable goes both ways: it gives the start folder and receives the chosen one. When it
    // is filled it wins over the root, and a cancel leaves it as it was.
    QString folder = QStringLiteral("/data/start");
    EXPECT_FALSE(SelectDirectory(QString(), QStringLiteral("/root"), folder));
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->Folder);
    EXPECT_EQ(asked->Directory, "/data/start");
    EXPECT_EQ(folder, "/data/start");

    Answer({QStringLiteral("/data/chosen")});
    folder.clear();
    EXPECT_TRUE(SelectDirectory(QStringLiteral("Pick"), QStringLiteral("/root"), folder));
    EXPECT_EQ(asked->Directory, "/root") << "without a folder the dialog starts at the root";
    EXPECT_EQ(asked->Title, "Pick");
    EXPECT_EQ(folder, "/data/chosen");
}
