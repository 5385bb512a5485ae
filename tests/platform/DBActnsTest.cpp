/*
 * Tests the ready-made dataset actions against a small dataset of three people. An action finds
 * its dataset through a data source, either its own or that of the focused control, works out in
 * Update whether it is enabled, and carries out its step in Execute. The fixture creates one
 * action of each kind and ties them to one source; the tests then move or edit the dataset and
 * compare which kinds are enabled or where the cursor ends up. Deleting asks through a replaceable
 * confirmation handler.
 */
#include "ClientDataSet.h"
#include "Confirmation.h"
#include "DBActns.h"
#include "DataSource.h"
#include "Forms.h"

#include "FormTestSupport.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// An edit of the test's own; a data-aware one shows its DataSource as a property.
class TTestEdit : public TControlOf<QLineEdit>
{
public:
    explicit TTestEdit(TComponentCore *owner) : TControlOf<QLineEdit>(owner) {}
};

// The order matters: the map of actions is sorted by these values, so EnabledKinds reports in this
// order and the expected lists have to be written in it.
enum TActionKind { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

class DataSetActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.reset(CreateForm<TForm>(nullptr));
        form->SetBounds(0, 0, 300, 200);
        people = new TClientDataSet(&data);
        people->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
        people->FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
        people->CreateDataSet();
        for (int id = 1; id <= 3; ++id)
            people->AppendRecord({id, QStringLiteral("Name %1").arg(id)});
        // Back to record 1 after the appends, so that each test starts at the beginning with First
        // and Prior disabled.
        people->First();
        source = new TDataSource(&data);
        source->SetDataSet(people);
        actions = {{First, new TDataSetFirst(form.get())},   {Prior, new TDataSetPrior(form.get())},
                   {Next, new TDataSetNext(form.get())},     {Last, new TDataSetLast(form.get())},
                   {Insert, new TDataSetInsert(form.get())}, {Delete, new TDataSetDelete(form.get())},
                   {Edit, new TDataSetEdit(form.get())},     {Post, new TDataSetPost(form.get())},
                   {Cancel, new TDataSetCancel(form.get())}, {Refresh, new TDataSetRefresh(form.get())}};
        for (auto &[kind, action] : actions)
            action->SetDataSource(source);
    }

    // The handler set by a test refers to that test's local variables, so it must not outlive the
    // test.
    void TearDown() override { SetConfirmationHandler({}); }

    // The kinds whose actions are enabled after an update.
    std::vector<TActionKind> EnabledKinds()
    {
        std::vector<TActionKind> enabled;
        for (auto &[kind, action] : actions) {
            // Enabled holds the result of the last Update, so it is refreshed before it is read.
            action->Update();
            if (action->Enabled())
                enabled.push_back(kind);
        }
        return enabled;
    }

    int Id() { return people->FieldByName(QStringLiteral("ID"))->AsInteger(); }

    // The data components, as a data module would own them.
    TComponent data;
    // Members are destroyed in reverse order: the form and its actions go before the data
    // component that owns the source they point to.
    std::unique_ptr<TForm> form;
    TClientDataSet *people = nullptr;
    TDataSource *source = nullptr;
    std::map<TActionKind, TDataSetAction *> actions;
};

} // namespace

TEST_F(DataSetActions, EnablingFollowsPositionModifiabilityAndState)
{
    using Kinds = std::vector<TActionKind>;
    EXPECT_EQ(EnabledKinds(), (Kinds{Next, Last, Insert, Delete, Edit, Refresh}));
    people->Next();
    EXPECT_EQ(EnabledKinds(), (Kinds{First, Prior, Next, Last, Insert, Delete, Edit, Refresh}));
    people->Last();
    EXPECT_EQ(EnabledKinds(), (Kinds{First, Prior, Insert, Delete, Edit, Refresh}));
    people->Edit();
    // While a record is being edited, Edit gives way to Post and Cancel; moving stays possible.
    EXPECT_EQ(EnabledKinds(), (Kinds{First, Prior, Insert, Delete, Post, Cancel, Refresh}));
    people->Cancel();
    people->SetReadOnly(true);
    people->Last();
    // A read-only dataset loses Insert, Delete and Edit but can still move and refresh.
    EXPECT_EQ(EnabledKinds(), (Kinds{First, Prior, Refresh}));
    people->Close();
    EXPECT_EQ(EnabledKinds(), Kinds{});
}

TEST_F(DataSetActions, EmptyDatasetOffersInsertButNoDelete)
{
    using Kinds = std::vector<TActionKind>;
    people->EmptyDataSet();
    const Kinds enabled = EnabledKinds();
    // Checks just the two kinds in question and leaves the state of the others on an empty dataset
    // open.
    EXPECT_NE(std::find(enabled.begin(), enabled.end(), Insert), enabled.end());
    EXPECT_EQ(std::find(enabled.begin(), enabled.end(), Delete), enabled.end());
}

TEST_F(DataSetActions, ExecutingMovesAndEditsTheDataset)
{
    EXPECT_TRUE(actions[Last]->Execute());
    EXPECT_EQ(Id(), 3);
    EXPECT_TRUE(actions[Prior]->Execute());
    EXPECT_EQ(Id(), 2);
    // The end shows once a move has hit it, as the original's did.
    EXPECT_TRUE(actions[Next]->Execute());
    // The first Next went from 2 to 3 without noticing the end. This one finds no further record,
    // stays on 3 and sets the end, so the third call finds the action disabled and returns false.
    EXPECT_TRUE(actions[Next]->Execute());
    EXPECT_EQ(Id(), 3);
    EXPECT_FALSE(actions[Next]->Execute());
    EXPECT_TRUE(actions[First]->Execute());
    EXPECT_EQ(Id(), 1);

    EXPECT_TRUE(actions[Edit]->Execute());
    EXPECT_EQ(people->State(), dsEdit);
    people->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Changed"));
    EXPECT_TRUE(actions[Post]->Execute());
    EXPECT_EQ(people->State(), dsBrowse);
    EXPECT_EQ(people->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Changed"));

    EXPECT_TRUE(actions[Insert]->Execute());
    EXPECT_EQ(people->State(), dsInsert);
    // Cancelling an insert drops the new record, so the count stays at 3.
    EXPECT_TRUE(actions[Cancel]->Execute());
    EXPECT_EQ(people->State(), dsBrowse);
    EXPECT_EQ(people->RecordCount(), 3);
}

TEST_F(DataSetActions, DeleteAsksFirstAndNoKeepsTheRecord)
{
    QStringList asked;
    bool yes = false;
    SetConfirmationHandler([&](const QString &text) {
        asked.append(text);
        return yes;
    });
    // Execute returns true even though the answer was no: it tells that the action ran, not that a
    // record went.
    EXPECT_TRUE(actions[Delete]->Execute());
    EXPECT_EQ(asked, QStringList{QStringLiteral("Delete record?")});
    EXPECT_EQ(people->RecordCount(), 3);
    yes = true;
    EXPECT_TRUE(actions[Delete]->Execute());
    EXPECT_EQ(people->RecordCount(), 2);
    // Deleting record 1 leaves the cursor on the record that followed it.
    EXPECT_EQ(Id(), 2);
}

TEST_F(DataSetActions, WithoutItsOwnDataSourceTheFocusedControlsOneIsTheTarget)
{
    TDataSetNext *next = static_cast<TDataSetNext *>(actions[Next]);
    next->SetDataSource(nullptr);
    auto *edit = new TTestEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 100, 22);
    auto *plain = new TTestEdit(form.get());
    plain->SetParent(form.get());
    plain->SetBounds(10, 40, 100, 22);
    // The action finds the focused control's source through this property, so a control of any
    // class can offer one. The plain edit has no such property and therefore gives no target.
    edit->setProperty("DataSource", QVariant::fromValue<QObject *>(source));
    ASSERT_TRUE(ShowActive(*form));

    plain->SetFocus();
    next->Update();
    EXPECT_FALSE(next->Enabled());
    EXPECT_FALSE(next->Execute());
    EXPECT_EQ(Id(), 1);

    edit->SetFocus();
    next->Update();
    EXPECT_TRUE(next->Enabled());
    EXPECT_EQ(next->TargetDataSource(), source);
    EXPECT_TRUE(next->Execute());
    EXPECT_EQ(Id(), 2);

    // Its own data source wins over the focused control's.
    auto *other = new TDataSource(&data);
    // This source has no dataset, so Next is disabled although the focused edit could still supply
    // a working one.
    next->SetDataSource(other);
    next->Update();
    EXPECT_FALSE(next->Enabled());
    // Deleting the source clears the action's pointer, and the target falls back to the focused
    // edit's source.
    delete other;
    EXPECT_EQ(next->DataSource(), nullptr);
    EXPECT_EQ(next->TargetDataSource(), source);
}

TEST_F(DataSetActions, OwnOnExecuteRunsInsteadOfTheDatasetStep)
{
    int ran = 0;
    actions[Last]->OnExecute = [&](QObject *) { ++ran; };
    EXPECT_TRUE(actions[Last]->Execute());
    EXPECT_EQ(ran, 1);
    // The handler replaces the step, so the cursor is still on the first record.
    EXPECT_EQ(Id(), 1);
}
