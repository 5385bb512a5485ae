// The library's actions: hints made from the description, insert or append, the step before
// each dataset command, the search, and applying, undoing and saving client datasets.

#include "ZBXActnList.h"
#include "ZBXMessage.h"

#include "ClientDataSet.h"
#include "Confirmation.h"
#include "DataSource.h"
#include "FormTestSupport.h"
#include "StdCtrls.h"
#include "ZBMultiLanguage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers the next message box with the button, keeping the text it showed.
void AnswerBox(TMsgDlgBtn kind, QString *shownText = nullptr)
{
    // Only queues the answer, so it has to be called before the action that opens the box. A modal
    // form of another type makes the reference cast throw.
    AnswerNextModalForm([kind, shownText](TCustomForm &form) {
        auto &box = dynamic_cast<TMessageForm &>(form);
        if (shownText)
            *shownText = box.MessageLabel()->Caption();
        // A box that lacks the wanted button fails here instead of being clicked through a null
        // pointer.
        ASSERT_NE(box.Button(kind), nullptr);
        box.Button(kind)->Click();
    });
}

// A client dataset whose provider is the test: applying records the call and merges.
class TProvidedDataSet : public TClientDataSet
{
public:
    explicit TProvidedDataSet(TComponent *owner) : TClientDataSet(owner) {}

    int ApplyUpdates(int maxErrors) override
    {
        // Recorded on each call, so the list tells both how often updates were applied and with
        // which error limit.
        AppliedWith.push_back(maxErrors);
        // Empties the change log as a successful apply would, which leaves the dataset with
        // nothing pending; the 0 returned stands for no errors.
        MergeChangeLog();
        return 0;
    }

    std::vector<int> AppliedWith;
};

// The data component owns the datasets, the source and the actions, so they live until the fixture
// itself is destroyed and tests need not free them.
class LibraryActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeMultiLanguage();
        // Fixed to English because tests compare message texts word for word.
        SetCurrentLanguage(mlEnglish);
        people = MakeDataSet(QStringLiteral("people"));
        source = new TDataSource(&data);
        source->SetDataSet(people);
    }

    void TearDown() override
    {
        // A handler set by a test may hold references to its local variables, so it must not stay
        // installed once the body has ended.
        SetConfirmationHandler({});
        FinalizeMultiLanguage();
        // An answer still queued means that a box a test expected was never opened, which would
        // otherwise go unnoticed.
        EXPECT_EQ(PendingModalAnswers(), 0);
    }

    // Three people, the change log merged, on the first.
    TProvidedDataSet *MakeDataSet(const QString &name)
    {
        auto *dataSet = new TProvidedDataSet(&data);
        dataSet->SetName(name);
        dataSet->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
        dataSet->FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
        // The columns are built from the field definitions, so these have to be complete before
        // this call.
        dataSet->CreateDataSet();
        for (int id = 1; id <= 3; ++id)
            dataSet->AppendRecord({id, QStringLiteral("Name %1").arg(id)});
        // The three appended records would otherwise count as changes; merged, they leave a change
        // count of 0 for tests to start from.
        dataSet->MergeChangeLog();
        dataSet->First();
        return dataSet;
    }

    // Changes the record the cursor is on. After MakeDataSet that is the first one, and posting
    // leaves one entry in the change log.
    static void ChangeName(TClientDataSet *dataSet, const QString &name)
    {
        dataSet->Edit();
        dataSet->FieldByName(QStringLiteral("NAME"))->SetAsString(name);
        dataSet->Post();
    }

    // Every action made here works on the one shared source, and so on people unless it is told to
    // reach the other datasets.
    template <typename TAct>
    TAct *MakeAction()
    {
        auto *action = new TAct(&data);
        action->SetDataSource(source);
        return action;
    }

    int Id() { return people->FieldByName(QStringLiteral("ID"))->AsInteger(); }

    TComponent data;
    TProvidedDataSet *people = nullptr;
    TDataSource *source = nullptr;
};

} // namespace

TEST(LibraryCommandActions, HintFallsBackOnCaptionAndDescription)
{
    struct TCase
    {
        const char *Hint, *Caption, *Description, *Expected;
    };
    // An own hint wins over the rest. Without one the caption and description are joined by a
    // space, and an empty description adds no trailing space.
    const TCase cases[] = {
        {"", "New", "customer", "New customer"},
        {"", "New", "", "New"},
        {"Own hint", "New", "customer", "Own hint"},
    };
    for (const TCase &c : cases) {
        // A new action per case, so no hint is carried over from the case before.
        TZBCreate action;
        action.SetCaption(QString::fromUtf8(c.Caption));
        action.SetDescription(QString::fromUtf8(c.Description));
        action.SetHint(QString::fromUtf8(c.Hint));
        EXPECT_EQ(action.Hint(), QString::fromUtf8(c.Expected)) << c.Hint << "|" << c.Description;
        // The Qt property has to give the composed text too, not the empty hint that was stored.
        EXPECT_EQ(action.property("Hint").toString(), QString::fromUtf8(c.Expected));
    }
}

TEST(LibraryCommandActions, AccessOptionsAreCopiedNotShared)
{
    TZBStore action;
    EXPECT_FALSE(action.AccessControlOptions()->ManageVisible());
    EXPECT_FALSE(action.AccessControlOptions()->ManageEnabled());
    // Declared after the action and so destroyed before it; an action that kept this pointer
    // instead of copying would be left with a dangling one.
    TZBActionAccessControlOptions options;
    options.SetManageVisible(true);
    action.SetAccessControlOptions(&options);
    EXPECT_NE(action.AccessControlOptions(), &options);
    EXPECT_TRUE(action.AccessControlOptions()->ManageVisible());
    EXPECT_FALSE(action.AccessControlOptions()->ManageEnabled());
}

TEST_F(LibraryActions, AppendRecordAddsAtTheEndEvenFromTheFirstRecord)
{
    // Both passes share the dataset. Appending gives 1, 2, 3, 10; inserting before the first
    // record then gives 20, 1, 2, 3, 10.
    for (const bool append : {true, false}) {
        auto *insert = MakeAction<TZBDataSetInsert>();
        insert->SetAppendRecord(append);
        // Puts the cursor as far from the end as it goes, so that appending cannot be mistaken for
        // inserting at the current position.
        people->First();
        ASSERT_TRUE(insert->Execute());
        people->FieldByName(QStringLiteral("ID"))->SetAsInteger(append ? 10 : 20);
        people->Post();
        people->Last();
        const int last = Id();
        people->First();
        const int first = Id();
        if (append) {
            EXPECT_EQ(last, 10);
            EXPECT_EQ(first, 1);
        } else {
            EXPECT_EQ(first, 20);
        }
    }
}

TEST_F(LibraryActions, BeforeExecuteRunsFirstWithTheDataSource)
{
    // Answers the delete step's question with yes, so that step needs no message box.
    SetConfirmationHandler([](const QString &) { return true; });
    struct TSeen
    {
        QObject *Sender = nullptr;
        QObject *Target = nullptr;
        TDataSetState State = dsInactive;
        int Records = 0;
    };
    TSeen seen;
    // Generic, so each action keeps its own type while the event is attached; the table below
    // holds them by their base class only.
    auto watch = [&](auto *action) {
        action->BeforeExecute = [&](QObject *sender, QObject *target) {
            // Reads state and count at the moment of the event, which shows whether the command
            // has already acted.
            seen = {sender, target, people->State(), people->RecordCount()};
        };
        return action;
    };
    auto *insert = watch(MakeAction<TZBDataSetInsert>());
    auto *cancel = watch(MakeAction<TZBDataSetCancel>());
    auto *edit = watch(MakeAction<TZBDataSetEdit>());
    auto *post = watch(MakeAction<TZBDataSetPost>());
    auto *remove = watch(MakeAction<TZBDataSetDelete>());

    // The rows form one walk, each starting in the state the row before ended in. The cancel row
    // sees 3 records because the new one was never posted, and the delete row still sees 3 because
    // the event comes before the removal.
    const struct
    {
        TDataSetAction *Action;
        TDataSetState StateSeen;
        TDataSetState StateAfter;
        int RecordsSeen;
    } steps[] = {
        {insert, dsBrowse, dsInsert, 3},
        {cancel, dsInsert, dsBrowse, 3},
        {edit, dsBrowse, dsEdit, 3},
        {post, dsEdit, dsBrowse, 3},
        {remove, dsBrowse, dsBrowse, 3},
    };
    for (const auto &step : steps) {
        // Cleared for each step, so an event that does not fire cannot pass on the values of the
        // step before.
        seen = {};
        ASSERT_TRUE(step.Action->Execute()) << step.Action->metaObject()->className();
        EXPECT_EQ(seen.Sender, step.Action);
        EXPECT_EQ(seen.Target, source);
        EXPECT_EQ(seen.State, step.StateSeen) << step.Action->metaObject()->className();
        EXPECT_EQ(seen.Records, step.RecordsSeen);
        EXPECT_EQ(people->State(), step.StateAfter);
    }
    // The delete did happen once its event had run: 3 - 1 = 2.
    EXPECT_EQ(people->RecordCount(), 2);
}

TEST_F(LibraryActions, DeleteAsksInTheLibraryBoxOnceTheUnitStarted)
{
    // From here until FinalizeZBXMessage, confirmations go through the library's message box,
    // which AnswerBox can answer.
    InitializeZBXMessage();
    auto *remove = MakeAction<TZBDataSetDelete>();
    QString asked;
    AnswerBox(mbNo, &asked);
    // True means that the action was handled, not that a record went: No leaves all three in
    // place.
    EXPECT_TRUE(remove->Execute());
    EXPECT_EQ(asked, QStringLiteral("Delete record?"));
    EXPECT_EQ(people->RecordCount(), 3);
    AnswerBox(mbCancel);
    remove->Execute();
    EXPECT_EQ(people->RecordCount(), 3);
    AnswerBox(mbYes);
    remove->Execute();
    EXPECT_EQ(people->RecordCount(), 2);
    FinalizeZBXMessage();
    bool plainHandlerAsked = false;
    // The assignment doubles as the return value, so the handler notes the call and agrees at the
    // same time.
    SetConfirmationHandler([&](const QString &) { return plainHandlerAsked = true; });
    remove->Execute();
    EXPECT_TRUE(plainHandlerAsked);
}

TEST_F(LibraryActions, SearchIsDisabledWhileTheDatasetIsEdited)
{
    auto *search = MakeAction<TZBDataSetSearch>();
    // Enabled is worked out in Update, so each change of state below is followed by a new call
    // before it is read.
    search->Update();
    EXPECT_TRUE(search->Enabled());
    people->Edit();
    search->Update();
    EXPECT_FALSE(search->Enabled());
    // Ends the edit first, so the last check is about a closed dataset alone.
    people->Cancel();
    people->Close();
    search->Update();
    EXPECT_FALSE(search->Enabled());
}

TEST_F(LibraryActions, SearchWithoutDialogOnlySetsFound)
{
    auto *search = MakeAction<TZBDataSetSearch>();
    EXPECT_TRUE(search->ShowParamDialog());
    EXPECT_EQ(search->Options, TLocateOptions(loCaseInsensitive) | loPartialKey);
    EXPECT_TRUE(search->KeyValues.isNull());
    search->SetShowParamDialog(false);
    search->KeyFields = QStringLiteral("NAME");
    // Written in lower case on purpose: it finds \"Name 2\" only through the loCaseInsensitive
    // default checked above.
    search->KeyValues = QStringLiteral("name 2");
    EXPECT_TRUE(search->Execute());
    EXPECT_TRUE(search->Found);
    EXPECT_EQ(Id(), 2);
    search->KeyValues = QStringLiteral("nobody");
    // Without the dialog a miss is no error. The caller has to read Found, which goes back to
    // false.
    EXPECT_NO_THROW(search->Execute());
    EXPECT_FALSE(search->Found);
}

namespace {

// The search with the user's choice given by the test (or a cancel).
class TAnsweredSearch : public TZBDataSetSearch
{
public:
    using TZBDataSetSearch::TZBDataSetSearch;
    // False plays a user who leaves the dialog with Cancel.
    bool Confirm = true;
    QString Value;

protected:
    bool AskSearchParameters(TDataSet *) override
    {
        KeyFields = QStringLiteral("NAME");
        KeyValues = Value;
        // No options means an exact search, so letter case counts and part of a value is not
        // enough.
        Options = {};
        return Confirm;
    }
};

} // namespace

TEST_F(LibraryActions, SearchWithDialogReportsAValueNoRecordMatches)
{
    auto *search = MakeAction<TAnsweredSearch>();
    search->Value = QStringLiteral("Name 3");
    search->Execute();
    EXPECT_TRUE(search->Found);
    EXPECT_EQ(Id(), 3);
    // Differs from the stored \"Name 1\" in its first letter only, which is a miss because the
    // answer above clears the options.
    search->Value = QStringLiteral("name 1");
    try {
        search->Execute();
        ADD_FAILURE() << "no error for a value no record matches";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Pattern not found!"));
    }
    EXPECT_FALSE(search->Found);
    // Set by hand so that the cancelled run can be seen to leave it alone. The unmatched value is
    // still there, so a search would have raised again.
    search->Found = true;
    search->Confirm = false;
    EXPECT_NO_THROW(search->Execute());
    EXPECT_TRUE(search->Found);
}

TEST_F(LibraryActions, ApplyWithAllDataSetsAppliesEveryChangedDatasetOfTheOwner)
{
    TProvidedDataSet *orders = MakeDataSet(QStringLiteral("orders"));
    TProvidedDataSet *unchanged = MakeDataSet(QStringLiteral("unchanged"));
    // The casts give the list one element type. Changes count as pending only with a provider or
    // file name, hence the name for all three.
    for (TClientDataSet *dataSet : {static_cast<TClientDataSet *>(people), static_cast<TClientDataSet *>(orders),
                                    static_cast<TClientDataSet *>(unchanged)})
        dataSet->SetProviderName(QStringLiteral("provider"));
    auto *apply = MakeAction<TZBClientDataSetApplyUpdates>();
    bool beforeRan = false;
    apply->BeforeExecute = [&](QObject *, QObject *) { beforeRan = true; };

    apply->Update();
    EXPECT_FALSE(apply->Enabled());
    ChangeName(orders, QStringLiteral("Changed"));
    apply->Update();
    // Only orders has changed so far. With AllDataSets off the action looks at its own target,
    // people, and finds nothing there.
    EXPECT_FALSE(apply->Enabled()) << "the target alone has nothing to apply";
    apply->SetAllDataSets(true);
    apply->Update();
    EXPECT_TRUE(apply->Enabled());

    ChangeName(people, QStringLiteral("Changed"));
    EXPECT_TRUE(apply->Execute());
    // One call for each changed dataset, with -1, which sets no limit on the number of errors.
    EXPECT_EQ(people->AppliedWith, std::vector<int>{-1});
    EXPECT_EQ(orders->AppliedWith, std::vector<int>{-1});
    EXPECT_TRUE(unchanged->AppliedWith.empty());
    // BeforeExecute does not fire when the action works on all datasets.
    EXPECT_FALSE(beforeRan);
}

TEST_F(LibraryActions, ChangesWithoutProviderOrFileAreNotPending)
{
    ChangeName(people, QStringLiteral("Changed"));
    // The change is in the log, but with neither a provider nor a file there is nowhere to send
    // it.
    EXPECT_FALSE(TZBClientDataSetAction::HasPendingChanges(people));
    people->SetFileName(QStringLiteral("people.xml"));
    EXPECT_TRUE(TZBClientDataSetAction::HasPendingChanges(people));
    people->Edit();
    // The file name is still set; being in the edit state is enough to turn the answer to false.
    EXPECT_FALSE(TZBClientDataSetAction::HasPendingChanges(people));
    people->Cancel();
    // Taken back before teardown, since a client dataset tied to a file may write it on closing.
    people->SetFileName(QString());
}

TEST_F(LibraryActions, CancelAnsweredNoChangesNothing)
{
    TProvidedDataSet *orders = MakeDataSet(QStringLiteral("orders"));
    people->SetProviderName(QStringLiteral("provider"));
    orders->SetProviderName(QStringLiteral("provider"));
    ChangeName(people, QStringLiteral("Changed"));
    ChangeName(orders, QStringLiteral("Changed"));
    auto *cancel = MakeAction<TZBClientDataSetCancelUpdates>();
    cancel->SetAllDataSets(true);

    QString asked;
    // One answer for two changed datasets: the question is asked once for the whole set, not once
    // for each.
    AnswerBox(mbNo, &asked);
    EXPECT_TRUE(cancel->Execute());
    EXPECT_EQ(asked, QStringLiteral("Confirm rollback changes?"));
    EXPECT_EQ(people->ChangeCount(), 1);
    EXPECT_EQ(orders->ChangeCount(), 1);

    AnswerBox(mbYes);
    EXPECT_TRUE(cancel->Execute());
    EXPECT_EQ(people->ChangeCount(), 0);
    EXPECT_EQ(orders->ChangeCount(), 0);
    // The log is not just emptied; the value from before the change is back.
    EXPECT_EQ(people->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Name 1"));
}

TEST_F(LibraryActions, SaveToFileWithoutFileNameIsAnError)
{
    ChangeName(people, QStringLiteral("Changed"));
    auto *save = MakeAction<TZBClientDataSetSaveToFile>();
    save->Update();
    EXPECT_FALSE(save->Enabled());
    try {
        // Hands the source straight to the target method, so the error is reached although Update
        // has disabled the action.
        save->ExecuteTarget(source);
        ADD_FAILURE() << "no error without a file name";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Cannot save data to file. File name not specified"));
    }
}

TEST_F(LibraryActions, SaveToFileWritesXmlOnlyWhenTheFullNameSaysXml)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // A folder of this name puts \"xml\" into the full path of a file whose own name does not have
    // it.
    ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("xml")));
    struct TCase
    {
        const char *Name;
        bool Xml;
    };
    // The first case matches through its folder, the second in spite of its capitals, and the
    // third has no match and must raise without leaving a file behind.
    const TCase cases[] = {{"xml/data.cds", true}, {"Data.Xml", true}, {"data.cds", false}};
    auto *save = MakeAction<TZBClientDataSetSaveToFile>();
    int before = 0;
    save->BeforeExecute = [&](QObject *, QObject *) { ++before; };
    for (const TCase &c : cases) {
        const QString fileName = temp.filePath(QString::fromUtf8(c.Name));
        people->SetFileName(fileName);
        // Gives each round a new pending change, without which the action would be disabled, and
        // puts a text into the record that can be looked for in the file.
        ChangeName(people, QString::fromUtf8(c.Name));
        save->Update();
        ASSERT_TRUE(save->Enabled()) << c.Name;
        if (c.Xml) {
            EXPECT_TRUE(save->Execute());
            QFile file(fileName);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.Name;
            const QByteArray text = file.readAll();
            EXPECT_TRUE(text.startsWith("<?xml")) << c.Name;
            EXPECT_TRUE(text.contains(c.Name)) << c.Name;
        } else {
            EXPECT_THROW(save->Execute(), EDatabaseError);
            EXPECT_FALSE(QFile::exists(fileName));
        }
    }
    // Counts the failing save as well, since the event runs before the file name is judged.
    EXPECT_EQ(before, 3);
    // With the log merged and the file name cleared, destroying the dataset leaves no file to be
    // written.
    people->MergeChangeLog();
    people->SetFileName(QString());
}
