// The dataset protocol as every dataset inherits it, driven through the client dataset:
// states, event order, navigation, bookmarks, searching, calculated fields, data links.

#include "ClientDataSet.h"
#include "DataSource.h"
#include "FieldsNumeric.h"
#include "FieldsText.h"
#include "TestSupport.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A client dataset with ID (integer), NAME (text 20) and CITY (text 20), filled with the
// given names (ids from 1, city "Rome").
std::unique_ptr<TClientDataSet> MakePeople(const QStringList &names)
{
    auto dataSet = std::make_unique<TClientDataSet>();
    dataSet->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    dataSet->FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
    dataSet->FieldDefs().Add(QStringLiteral("CITY"), ftString, 20);
    dataSet->CreateDataSet();
    int id = 1;
    for (const QString &name : names)
        dataSet->AppendRecord({id++, name, QStringLiteral("Rome")});
    // Tests start on the first record, in browse state. With no names the dataset is open but
    // empty, and First is still allowed.
    dataSet->First();
    return dataSet;
}

// Walks the dataset with its own cursor and leaves it at the end, so a test must check its cursor
// position before calling this.
QStringList Names(TDataSet &dataSet)
{
    QStringList names;
    dataSet.First();
    while (!dataSet.Eof()) {
        names << dataSet.FieldByName(QStringLiteral("NAME"))->AsString();
        dataSet.Next();
    }
    return names;
}

// Records every event of a dataset as "Name:state".
struct TEventLog
{
    QStringList Events;

    void Attach(TDataSet &dataSet)
    {
        // A factory for handlers: each call returns a lambda that remembers the event name and
        // this log. Keeping the bare pointer is fine for string literals, which live as long as
        // the program.
        auto record = [this](const char *name) {
            return [this, name](TDataSet *sender) {
                // The state is read while the event runs, so the text shows on which side of the
                // state change the event fired, as in "BeforeEdit:dsBrowse" against
                // "AfterEdit:dsEdit".
                Events << QStringLiteral("%1:%2").arg(QLatin1String(name), DataSetStateName(sender->State()));
            };
        };
        dataSet.BeforeInsert = record("BeforeInsert");
        dataSet.AfterInsert = record("AfterInsert");
        dataSet.BeforeEdit = record("BeforeEdit");
        dataSet.AfterEdit = record("AfterEdit");
        dataSet.BeforePost = record("BeforePost");
        dataSet.AfterPost = record("AfterPost");
        dataSet.BeforeCancel = record("BeforeCancel");
        dataSet.AfterCancel = record("AfterCancel");
        dataSet.BeforeDelete = record("BeforeDelete");
        dataSet.AfterDelete = record("AfterDelete");
        dataSet.BeforeScroll = record("BeforeScroll");
        dataSet.AfterScroll = record("AfterScroll");
        dataSet.OnNewRecord = record("OnNewRecord");
    }
};

} // namespace

TEST(DataSet, EditPostAndCancelFireTheirEventsInOrderAndChangeState)
{
    auto people = MakePeople({"Rossi", "Bianchi"});
    TEventLog log;
    log.Attach(*people);

    people->Edit();
    EXPECT_EQ(people->State(), dsEdit);
    people->FieldByName("NAME")->SetAsString("Verdi");
    EXPECT_TRUE(people->Modified());
    people->Post();
    EXPECT_EQ(people->State(), dsBrowse);
    EXPECT_EQ(people->FieldByName("NAME")->AsString(), "Verdi");

    // The second edit starts from the posted "Verdi", so that is the value Cancel must bring back,
    // not the original "Rossi".
    people->Edit();
    people->FieldByName("NAME")->SetAsString("Neri");
    people->Cancel();
    EXPECT_EQ(people->FieldByName("NAME")->AsString(), "Verdi");

    // No scroll events appear, because editing, posting and cancelling an edit all stay on the
    // same record.
    EXPECT_EQ(log.Events, QStringList({"BeforeEdit:dsBrowse", "AfterEdit:dsEdit", "BeforePost:dsEdit", "AfterPost:dsBrowse",
                                       "BeforeEdit:dsBrowse", "AfterEdit:dsEdit", "BeforeCancel:dsEdit",
                                       "AfterCancel:dsBrowse"}));
}

TEST(DataSet, InsertAndAppendFireTheirEventsInOrder)
{
    auto people = MakePeople({"Rossi", "Bianchi"});
    TEventLog log;
    log.Attach(*people);

    people->Insert();
    EXPECT_EQ(people->State(), dsInsert);
    // Only ID is filled in. The post succeeds since none of the fields has been marked as
    // required.
    people->FieldByName("ID")->SetAsInteger(7);
    people->Post();
    people->Append();
    people->Cancel();

    // Opening a new record scrolls, and so does cancelling it, because the cursor goes back to a
    // stored record. Posting does not scroll: the cursor stays on the record just written.
    // OnNewRecord runs already in dsInsert but before AfterInsert, so defaults set there are
    // present when AfterInsert runs.
    EXPECT_EQ(log.Events, QStringList({"BeforeInsert:dsBrowse", "BeforeScroll:dsBrowse", "OnNewRecord:dsInsert",
                                       "AfterInsert:dsInsert", "AfterScroll:dsInsert", "BeforePost:dsInsert",
                                       "AfterPost:dsBrowse", "BeforeInsert:dsBrowse", "BeforeScroll:dsBrowse",
                                       "OnNewRecord:dsInsert", "AfterInsert:dsInsert", "AfterScroll:dsInsert",
                                       "BeforeCancel:dsInsert", "BeforeScroll:dsInsert", "AfterCancel:dsBrowse",
                                       "AfterScroll:dsBrowse"}));
}

TEST(DataSet, DeleteFiresItsEventsAndMovesToTheNextRecord)
{
    auto people = MakePeople({"Rossi", "Bianchi", "Verdi"});
    TEventLog log;
    log.Attach(*people);
    people->Next();

    // The Next above has logged scroll events of its own, which must not mix with those of the
    // delete.
    log.Events.clear();
    people->Delete();

    EXPECT_EQ(log.Events, QStringList({"BeforeDelete:dsBrowse", "BeforeScroll:dsBrowse", "AfterDelete:dsBrowse",
                                       "AfterScroll:dsBrowse"}));
    // Bianchi was the middle record. Verdi moves up into its place and becomes current, and the
    // scroll events report that change.
    EXPECT_EQ(people->FieldByName("NAME")->AsString(), "Verdi");
    EXPECT_EQ(people->RecordCount(), 2);
}

TEST(DataSet, InsertPutsTheRecordBeforeTheCurrentOneAndAppendAtTheEnd)
{
    auto people = MakePeople({"Rossi", "Bianchi"});
    people->Next();
    // The cursor is on Bianchi, record 2. Verdi takes that position and becomes current, while
    // Bianchi moves to 3.
    people->InsertRecord({3, "Verdi"});
    EXPECT_EQ(people->FieldByName("NAME")->AsString(), "Verdi");
    EXPECT_EQ(people->RecNo(), 2);
    people->AppendRecord({4, "Neri"});
    // Checked last because Names moves the cursor.
    EXPECT_EQ(Names(*people), QStringList({"Rossi", "Verdi", "Bianchi", "Neri"}));
}

TEST(DataSet, CancelledInsertLeavesTheCursorOnTheRecordThatWasCurrent)
{
    auto people = MakePeople({"Rossi", "Bianchi", "Verdi"});
    people->Next();
    people->Insert();
    people->FieldByName("NAME")->SetAsString("Nobody");
    people->Cancel();
    // The insert was opened in front of Bianchi, so cancelling returns to Bianchi and not to the
    // first record or a neighbour.
    EXPECT_EQ(people->FieldByName("NAME")->AsString(), "Bianchi");
    EXPECT_EQ(people->RecordCount(), 3);
}

TEST(DataSet, EditOnAnEmptyDataSetInserts)
{
    auto people = MakePeople({});
    EXPECT_TRUE(people->IsEmpty());
    // There is no record to edit, so Edit opens a new one and the state becomes dsInsert instead
    // of dsEdit.
    people->Edit();
    EXPECT_EQ(people->State(), dsInsert);
}

TEST(DataSet, WritingOutsideEditModeIsRefused)
{
    auto people = MakePeople({"Rossi"});
    try {
        people->FieldByName("NAME")->SetAsString("Verdi");
        // Reached only if the write did not throw. FAIL ends the test at once.
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), "Dataset not in edit or insert mode");
    }
}

TEST(DataSet, RequiredFieldWithoutValueStopsThePost)
{
    auto people = MakePeople({"Rossi"});
    people->FieldByName("NAME")->SetRequired(true);
    people->Append();
    // NAME stays without a value, so the check for required fields makes Post throw.
    people->FieldByName("ID")->SetAsInteger(9);
    EXPECT_THROW(people->Post(), EDatabaseError);
    // A refused post keeps the record open in insert state, so the user can correct it or cancel.
    // Here Cancel drops it and the count returns to 1.
    EXPECT_EQ(people->State(), dsInsert);
    people->Cancel();
    EXPECT_EQ(people->RecordCount(), 1);
}

TEST(DataSet, PostErrorHandlerMayAbortSilently)
{
    auto people = MakePeople({"Rossi"});
    people->FieldByName("NAME")->SetRequired(true);
    QString seen;
    // The handler receives the original error before it reaches the caller. Choosing daAbort makes
    // Post throw EAbort instead of that EDatabaseError, so the caller sees a silent abort while
    // the message is still available here.
    people->OnPostError = [&seen](TDataSet *, EDatabaseError &error, TDataAction &action) {
        seen = error.Message();
        action = daAbort;
    };
    people->Append();
    EXPECT_THROW(people->Post(), EAbort);
    EXPECT_EQ(seen, "Field 'NAME' must have a value");
}

TEST(DataSet, NavigationReportsBofAndEof)
{
    auto people = MakePeople({"A", "B", "C"});
    EXPECT_TRUE(people->Bof());
    EXPECT_FALSE(people->Eof());
    // MoveBy returns the distance really travelled. From record 1 of 3 only two steps are
    // possible, and running past the last record sets Eof while the cursor stays on record 3.
    EXPECT_EQ(people->MoveBy(5), 2);
    EXPECT_TRUE(people->Eof());
    EXPECT_EQ(people->RecNo(), 3);
    // Moving back from the end goes from C to B: Eof is a flag raised on the last record, not a
    // position after it.
    people->Prior();
    EXPECT_EQ(people->FieldByName("NAME")->AsString(), "B");
    people->Last();
    EXPECT_TRUE(people->Eof());
    // The same rule in the other direction: from record 3 only two steps back are possible, hence
    // -2.
    EXPECT_EQ(people->MoveBy(-10), -2);
    EXPECT_TRUE(people->Bof());
    EXPECT_EQ(people->RecordCount(), 3);

    auto empty = MakePeople({});
    // An empty dataset is at its beginning and its end together, and RecNo is 0 because there is
    // no record to number.
    EXPECT_TRUE(empty->Bof());
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_EQ(empty->RecNo(), 0);
}

TEST(DataSet, BookmarksSurviveInsertsAndDeletes)
{
    auto people = MakePeople({"A", "B", "C", "D"});
    people->MoveBy(2);
    // Taken on C, at position 3. The steps below turn the records into Z A B C D, then Z A B C,
    // then B C, so the bookmark has to identify the record and not its position, which ends up as
    // 2.
    const TBookmark onC = people->Bookmark();
    people->First();
    people->InsertRecord({10, "Z"});
    people->Last();
    people->Delete();
    people->First();
    // Two deletes in a row remove Z and then A, as the record after a deleted one becomes current.
    people->Delete();
    people->Delete();

    ASSERT_TRUE(people->BookmarkValid(onC));
    people->GotoBookmark(onC);
    EXPECT_EQ(people->FieldByName("NAME")->AsString(), "C");
    EXPECT_EQ(people->RecNo(), 2);
}

TEST(DataSet, BookmarkOfADeletedRecordIsInvalid)
{
    auto people = MakePeople({"A", "B"});
    people->Next();
    const TBookmark onB = people->Bookmark();
    // A default-constructed bookmark refers to no record. Two of them compare as equal instead of
    // raising an error.
    const TBookmark empty;
    people->Delete();
    EXPECT_FALSE(people->BookmarkValid(onB));
    // BookmarkValid answers false without throwing, so it can be asked first. GotoBookmark throws
    // for the same bookmark.
    EXPECT_THROW(people->GotoBookmark(onB), EDatabaseError);
    EXPECT_EQ(people->CompareBookmarks(empty, empty), 0);
}

TEST(DataSet, CompareBookmarksFollowsTheRecordOrder)
{
    auto people = MakePeople({"A", "B"});
    const TBookmark first = people->Bookmark();
    people->Next();
    const TBookmark second = people->Bookmark();
    // Only the sign of the result is checked: negative when the first argument comes earlier in
    // the dataset, positive when it comes later, 0 for the same record.
    EXPECT_LT(people->CompareBookmarks(first, second), 0);
    EXPECT_GT(people->CompareBookmarks(second, first), 0);
    EXPECT_EQ(people->CompareBookmarks(first, first), 0);
}

TEST(DataSet, LocateMatchesWithAndWithoutCaseAndPartialOptions)
{
    struct TCase
    {
        const char *Key;
        TLocateOptions Options;
        const char *Expected; // nullptr: not found
    };
    // Without options the key must equal the whole value, case included. loPartialKey accepts a
    // key that is the start of the value, and loCaseInsensitive ignores case; the two combine.
    // "Verdix" fails even with both, because a key longer than the value is not a partial match.
    const TCase cases[] = {
        {"Bianchi", {}, "Bianchi"},
        {"bianchi", {}, nullptr},
        {"bianchi", loCaseInsensitive, "Bianchi"},
        {"Bia", {}, nullptr},
        {"Bia", loPartialKey, "Bianchi"},
        {"bia", loPartialKey, nullptr},
        {"bia", loPartialKey | loCaseInsensitive, "Bianchi"},
        {"Verdix", loPartialKey | loCaseInsensitive, nullptr},
    };
    for (const TCase &test : cases) {
        auto people = MakePeople({"Rossi", "Bianchi", "Verdi"});
        // The search starts with the cursor on Verdi, the last record. A hit therefore has to look
        // back to Bianchi, and a miss must leave the cursor on Verdi.
        people->Last();
        const bool found = people->Locate("NAME", QString::fromLatin1(test.Key), test.Options);
        // Adds the key to the messages of the checks below, since all cases share the same lines.
        SCOPED_TRACE(test.Key);
        EXPECT_EQ(found, test.Expected != nullptr);
        EXPECT_EQ(people->FieldByName("NAME")->AsString(), test.Expected ? test.Expected : "Verdi");
    }
}

TEST(DataSet, LocateOnSeveralFieldsConvertsKeyValues)
{
    auto people = MakePeople({"Rossi", "Bianchi", "Rossi"});
    // The first Rossi has ID 1, so matching the name alone would stop at record 1. The text "3"
    // must be converted to the integer type of ID to find record 3.
    EXPECT_TRUE(people->Locate("NAME;ID", QVariantList{"Rossi", "3"}, {}));
    EXPECT_EQ(people->RecNo(), 3);
}

TEST(DataSet, LookupAnswersValuesWithoutMovingTheCursor)
{
    auto people = MakePeople({"Rossi", "Bianchi", "Verdi"});
    // One result field gives a plain value, several separated by semicolons give a list in the
    // order named, and a key that is not found gives Null.
    EXPECT_EQ(people->Lookup("ID", 2, "NAME").toString(), "Bianchi");
    EXPECT_EQ(people->Lookup("ID", 2, "NAME;CITY").toList(), QVariantList({"Bianchi", "Rome"}));
    EXPECT_TRUE(VarIsNull(people->Lookup("ID", 99, "NAME")));
    EXPECT_EQ(people->RecNo(), 1);
}

TEST(DataSet, FieldValuesReadAndWriteSeveralFields)
{
    auto people = MakePeople({"Rossi"});
    people->Edit();
    // Values are assigned by position: the first goes to NAME, the second to CITY. The dataset has
    // to be in edit state for this.
    people->SetFieldValues("NAME;CITY", QVariantList{"Verdi", "Milan"});
    people->Post();
    EXPECT_EQ(people->FieldValues("NAME;CITY").toList(), QVariantList({"Verdi", "Milan"}));
    EXPECT_EQ(people->FieldValues("ID").toInt(), 1);
    // An unknown name throws here, while FindField answers nullptr. Use FindField where a field
    // may be absent.
    EXPECT_THROW(people->FieldValues("NOPE"), EDatabaseError);
    EXPECT_EQ(people->FindField("nope"), nullptr);
    // Field names are matched without regard to case, but the field keeps the spelling of its
    // definition.
    EXPECT_EQ(people->FieldByName("name")->FieldName(), "NAME");
}

TEST(DataSet, OnFilterRecordHidesRejectedRecords)
{
    auto people = MakePeople({"Rossi", "Bianchi", "Verdi"});
    people->OnFilterRecord = [](TDataSet *dataSet, bool &accept) {
        accept = dataSet->FieldByName("NAME")->AsString() != "Bianchi";
    };
    people->SetFiltered(true);
    EXPECT_EQ(Names(*people), QStringList({"Rossi", "Verdi"}));
    // The client dataset counts only the records its filter accepts.
    EXPECT_EQ(people->RecordCount(), 2);
    people->OnFilterRecord = [](TDataSet *, bool &accept) { accept = false; };
    // After the handler is replaced, the dataset is refreshed so that the new rule is applied to
    // the records.
    people->Refresh();
    people->First();
    EXPECT_TRUE(people->IsEmpty());
    // Filtering only hides records, so all three are back once it is switched off.
    people->SetFiltered(false);
    EXPECT_EQ(people->RecordCount(), 3);
}

TEST(DataSet, CalculatedAndLookupFieldsAreComputedPerRecord)
{
    // Declared before people so that it is destroyed after it: the lookup field below keeps a
    // plain pointer to this dataset.
    auto cities = std::make_unique<TClientDataSet>();
    cities->FieldDefs().Add("CODE", ftString, 10);
    cities->FieldDefs().Add("TITLE", ftString, 30);
    cities->CreateDataSet();
    cities->AppendRecord({"Rome", "Roma Capitale"});

    TClientDataSet people;
    people.FieldDefs().Add("ID", ftInteger);
    people.FieldDefs().Add("NAME", ftString, 20);
    people.FieldDefs().Add("CITY", ftString, 20);
    // The stored fields are created explicitly from their definitions, and the calculated and
    // lookup fields are then added to the same dataset before it is created.
    for (int i = 0; i < people.FieldDefs().Count(); ++i)
        people.FieldDefs().Items(i)->CreateField(&people);
    auto *label = new TStringField(&people);
    label->SetFieldName("LABEL");
    label->SetFieldKind(fkCalculated);
    label->SetSize(40);
    label->SetDataSet(&people);
    auto *cityTitle = new TStringField(&people);
    cityTitle->SetFieldName("CITYTITLE");
    // The value of CITY in people is searched in CODE of cities, and the TITLE found there becomes
    // this field's value: "Rome" gives "Roma Capitale".
    cityTitle->SetFieldKind(fkLookup);
    cityTitle->SetLookupDataSet(cities.get());
    cityTitle->SetKeyFields("CITY");
    cityTitle->SetLookupKeyFields("CODE");
    cityTitle->SetLookupResultField("TITLE");
    cityTitle->SetDataSet(&people);
    // Writing to LABEL is allowed inside this handler, although the same write is refused outside
    // it, even while editing.
    people.OnCalcFields = [](TDataSet *dataSet) {
        dataSet->FieldByName("LABEL")->SetAsString(dataSet->FieldByName("NAME")->AsString() + "#"
                                                   + dataSet->FieldByName("ID")->AsString());
    };
    people.CreateDataSet();
    people.AppendRecord({1, "Rossi", "Rome"});
    // Paris has no entry in cities, so the lookup field of this record is null.
    people.AppendRecord({2, "Bianchi", "Paris"});
    people.First();

    EXPECT_EQ(people.FieldByName("LABEL")->AsString(), "Rossi#1");
    EXPECT_EQ(people.FieldByName("CITYTITLE")->AsString(), "Roma Capitale");
    people.Next();
    EXPECT_EQ(people.FieldByName("LABEL")->AsString(), "Bianchi#2");
    EXPECT_TRUE(people.FieldByName("CITYTITLE")->IsNull());
    people.Edit();
    people.FieldByName("ID")->SetAsInteger(5);
    // Changing ID recomputes the label at once, before any Post, so calculated fields reflect the
    // edit in progress.
    EXPECT_EQ(people.FieldByName("LABEL")->AsString(), "Bianchi#5");
    EXPECT_THROW(people.FieldByName("LABEL")->SetAsString("x"), EDatabaseError);
    people.Cancel();
}

TEST(DataSet, ValidationAndChangeEventsSeeTheNewValue)
{
    auto people = MakePeople({"Rossi"});
    TField *name = people->FieldByName("NAME");
    QStringList seen;
    // During validation the field already returns the proposed value, so the handler can inspect
    // it through AsString. Throwing refuses the value.
    name->OnValidate = [&seen](TField *field) {
        seen << "validate:" + field->AsString();
        if (field->AsString() == "Bad")
            throw EDatabaseError("refused");
    };
    name->OnChange = [&seen](TField *field) { seen << "change:" + field->AsString(); };
    people->Edit();
    name->SetAsString("Good");
    EXPECT_THROW(name->SetAsString("Bad"), EDatabaseError);
    EXPECT_EQ(name->AsString(), "Good");
    // "Bad" is validated but has no change entry: OnChange runs only after validation succeeds,
    // and the field keeps "Good".
    EXPECT_EQ(seen, QStringList({"validate:Good", "change:Good", "validate:Bad"}));
    // OldValue is the value from before the edit began, not the previous assignment "Good".
    EXPECT_EQ(name->OldValue().toString(), "Rossi");
    people->Post();
}

TEST(DataSet, DisableControlsDefersNotificationsToOneDataSetChange)
{
    auto people = MakePeople({"A", "B", "C"});
    TDataSource source;
    // Attached before the handler is set, so notifications caused by the attachment itself are not
    // counted.
    source.SetDataSet(people.get());
    int changes = 0;
    source.OnDataChange = [&changes](QObject *, TField *) { ++changes; };
    people->DisableControls();
    EXPECT_TRUE(people->ControlsDisabled());
    people->Next();
    people->Next();
    EXPECT_EQ(changes, 0);
    // The two moves made while controls were disabled arrive as one notification, not two. Each
    // DisableControls needs its matching EnableControls before attached controls hear of changes
    // again.
    people->EnableControls();
    EXPECT_EQ(changes, 1);
}

TEST(DataSet, DataLinkWindowFollowsTheCurrentRecord)
{
    auto people = MakePeople({"A", "B", "C", "D", "E"});
    TDataSource source;
    source.SetDataSet(people.get());
    TDataLink link;
    link.SetDataSource(&source);
    // The link sees three of the five records at a time. ActiveRecord is the current record's
    // position inside that window, counted from 0.
    link.SetBufferCount(3);
    people->First();
    EXPECT_EQ(link.RecordCount(), 3);
    EXPECT_EQ(link.ActiveRecord(), 0);
    // D lies outside the window A B C, so the window scrolls just far enough to become B C D, with
    // D in its last row.
    people->MoveBy(3);
    EXPECT_EQ(people->FieldByName("NAME")->AsString(), "D");
    EXPECT_EQ(link.ActiveRecord(), 2);
    // Painting a row of the window shows that row's values.
    link.SetActiveRecord(0);
    EXPECT_EQ(people->FieldByName("NAME")->AsString(), "B");
    // The active row is put back on D before navigating, since changing it redirects what the
    // fields read.
    link.SetActiveRecord(2);
    // The window becomes C D E. Going back three records first passes D and C inside it, then
    // scrolls to B, which appears in row 0.
    people->Last();
    EXPECT_EQ(link.ActiveRecord(), 2);
    people->Prior();
    people->Prior();
    people->Prior();
    EXPECT_EQ(people->FieldByName("NAME")->AsString(), "B");
    EXPECT_EQ(link.ActiveRecord(), 0);
    // From B this moves to C, so the edit must land on the third record even though the window has
    // scrolled several times.
    people->Next();
    people->Edit();
    people->FieldByName("NAME")->SetAsString("CC");
    people->Post();
    EXPECT_EQ(Names(*people), QStringList({"A", "B", "CC", "D", "E"}));
}

TEST(DataSet, ReadRecordAtShowsAnyRowWithoutMovingTheCursor)
{
    auto people = MakePeople({"A", "B", "C"});
    people->Next();
    QString seen;
    // The callback runs while the fields show the requested record, counted from 1. Copy what is
    // needed inside it, because the fields return to the current record afterwards.
    EXPECT_TRUE(people->ReadRecordAt(3, [&] { seen = people->FieldByName("NAME")->AsString(); }));
    EXPECT_EQ(seen, "C");
    // Position 4 is past the end of three records, so the call reports false instead of throwing.
    EXPECT_FALSE(people->ReadRecordAt(4, [] {}));
    EXPECT_EQ(people->FieldByName("NAME")->AsString(), "B");
    // Moving on from B must reach C, which shows that the real position was kept and not just the
    // displayed values.
    people->Next();
    EXPECT_EQ(people->FieldByName("NAME")->AsString(), "C");
}

TEST(DataSet, ClosedDataSetRefusesNavigation)
{
    TClientDataSet dataSet;
    // The object name is placed in front of the error message, so it must be set for the exact
    // text expected below.
    dataSet.setObjectName("cdsPeople");
    try {
        dataSet.First();
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), "cdsPeople: Cannot perform this operation on a closed dataset");
    }
}
