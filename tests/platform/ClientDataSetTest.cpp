// The client dataset: indexes and key searches, unique keys, filters by expression, the
// change log, master and detail, files and streams.

#include "ClientDataSet.h"
#include "DataSource.h"
#include "IndexDefs.h"
#include "Streams.h"
#include "TestSupport.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives an open, empty dataset with no index, so records show in the order they were added. The
// last argument, true, marks a field as required. Status and Translation are optional, which lets
// tests append records with just the first two values.
std::unique_ptr<TClientDataSet> MakeTranslations()
{
    auto dataSet = std::make_unique<TClientDataSet>();
    dataSet->FieldDefs().Add("ComponentName", ftString, 100, true);
    dataSet->FieldDefs().Add("PropertyName", ftString, 100, true);
    dataSet->FieldDefs().Add("Status", ftString, 1);
    dataSet->FieldDefs().Add("Translation", ftMemo);
    dataSet->CreateDataSet();
    return dataSet;
}

// Reads the field as text from the records the dataset currently shows, so index, filter and
// master link all have their effect. It moves the cursor and leaves it at the end, so callers that
// need a certain record must position again afterwards.
QStringList Column(TDataSet &dataSet, const QString &fieldName)
{
    QStringList values;
    dataSet.First();
    while (!dataSet.Eof()) {
        values << dataSet.FieldByName(fieldName)->AsString();
        dataSet.Next();
    }
    return values;
}

// Orders 1 and 2 (the first current) and their lines, a detail by ORDERNO.
struct TOrdersAndLines
{
    explicit TOrdersAndLines(const QList<QPair<int, const char *>> &lineRows)
    {
        Orders.FieldDefs().Add("ORDERNO", ftInteger);
        Orders.CreateDataSet();
        Orders.AppendRecord({1});
        Orders.AppendRecord({2});
        Orders.First();
        OrdersSource.SetDataSet(&Orders);
        Lines.FieldDefs().Add("ORDERNO", ftInteger);
        Lines.FieldDefs().Add("ITEM", ftString, 20);
        Lines.CreateDataSet();
        // The lines are added before the link exists, so rows of both orders can go in without
        // regard to the current order.
        for (const auto &[order, item] : lineRows)
            Lines.AppendRecord({order, item});
        // Sorts the lines by the linking field before the master is attached. The master source
        // then tells whose current record to follow, and the master field which of its values to
        // match.
        Lines.SetIndexFieldNames("ORDERNO");
        Lines.SetMasterSource(&OrdersSource);
        Lines.SetMasterFields("ORDERNO");
    }

    // Members are destroyed in reverse order, so the detail goes first, while its source and
    // master still exist.
    TClientDataSet Orders;
    TDataSource OrdersSource;
    TClientDataSet Lines;
};

} // namespace

TEST(ClientDataSet, IndexFieldNamesKeepRecordsInKeyOrder)
{
    auto dataSet = MakeTranslations();
    dataSet->AppendRecord({"Self", "Caption", "!"});
    dataSet->AppendRecord({"Button1", "Hint", "*"});
    dataSet->AppendRecord({"Button1", "Caption", "?"});
    dataSet->SetIndexFieldNames("ComponentName;PropertyName");
    // The second field decides between the two Button1 records: Caption comes before Hint. Self
    // follows with its own Caption.
    EXPECT_EQ(Column(*dataSet, "PropertyName"), QStringList({"Caption", "Hint", "Caption"}));
    EXPECT_EQ(Column(*dataSet, "ComponentName"), QStringList({"Button1", "Button1", "Self"}));

    dataSet->AppendRecord({"Aaa", "Text", "!"});
    // An appended record takes the place its key gives it, here the first, and the cursor stays on
    // it.
    EXPECT_EQ(dataSet->RecNo(), 1);
    // With no index fields the order of entry returns, and Aaa is last.
    dataSet->SetIndexFieldNames("");
    EXPECT_EQ(Column(*dataSet, "ComponentName"), QStringList({"Self", "Button1", "Button1", "Aaa"}));
}

TEST(IndexDefs, DefinitionsKnowTheirPosition)
{
    TIndexDefs defs;
    defs.Add("A", "X", TIndexOptions());
    TIndexDef *second = defs.Add("B", "Y", ixUnique);
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(second->Collection(), &defs);
    // Assign copies the definition but not its position: the target stays at 1. Deleting the one
    // before it moves it to 0.
    second->Assign(*defs[0]);
    EXPECT_EQ(second->Index(), 1);
    defs.Delete(0);
    EXPECT_EQ(second->Index(), 0);
    // A definition that belongs to no list has the index -1.
    EXPECT_EQ(TIndexDef("C", "Z", TIndexOptions()).Index(), -1);
}

TEST(ClientDataSet, UniqueIndexRefusesADuplicateKeyAndKeepsTheRecordInEdit)
{
    auto dataSet = MakeTranslations();
    dataSet->AddIndex("PK", "ComponentName;PropertyName", ixPrimary | ixUnique);
    dataSet->SetIndexName("PK");
    dataSet->AppendRecord({"Self", "Caption", "!"});
    // Not a duplicate: without ixCaseInsensitive the index tells "self" from "Self".
    dataSet->AppendRecord({"self", "Caption", "!"});
    try {
        dataSet->AppendRecord({"Self", "Caption", "?"});
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), "Key violation.");
    }
    // The refused record is not counted, so the two accepted ones remain.
    EXPECT_EQ(dataSet->RecordCount(), 2);

    // With no options Locate respects case and stops at the second record, not at "Self".
    dataSet->Locate("ComponentName", "self", {});
    dataSet->Edit();
    dataSet->FieldByName("ComponentName")->SetAsString("Self");
    EXPECT_THROW(dataSet->Post(), EDatabaseError);
    // A failed Post keeps the dataset in edit, so the value can still be corrected or dropped.
    // Cancel then brings back "self".
    EXPECT_EQ(dataSet->State(), dsEdit);
    dataSet->Cancel();
    EXPECT_EQ(Column(*dataSet, "ComponentName"), QStringList({"Self", "self"}));
}

TEST(ClientDataSet, AddingAUniqueIndexOverDuplicatesFailsAndAddsNothing)
{
    auto dataSet = MakeTranslations();
    dataSet->AppendRecord({"A", "X"});
    dataSet->AppendRecord({"A", "X"});
    // The key is checked against the records already there. The second A, X breaks it, and the
    // index is not left behind half made.
    EXPECT_THROW(dataSet->AddIndex("PK", "ComponentName;PropertyName", ixUnique), EDatabaseError);
    EXPECT_TRUE(dataSet->GetIndexNames().isEmpty());
}

TEST(ClientDataSet, CaseInsensitiveIndexFindsAKeyInAnyCase)
{
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add("NAME", ftString, 30);
    dataSet.FieldDefs().Add("AGE", ftInteger);
    dataSet.CreateDataSet();
    dataSet.AppendRecord({"Bianchi", 40});
    dataSet.AppendRecord({"rossi", 30});
    dataSet.AppendRecord({"Verdi", 20});
    dataSet.AddIndex("ByName", "NAME", ixCaseInsensitive);
    dataSet.SetIndexName("ByName");

    EXPECT_TRUE(dataSet.FindKey({"ROSSI"}));
    EXPECT_EQ(dataSet.FieldByName("NAME")->AsString(), "rossi");
    EXPECT_FALSE(dataSet.FindKey({"Neri"}));
    // A failed FindKey leaves the cursor where the last search put it.
    EXPECT_EQ(dataSet.FieldByName("NAME")->AsString(), "rossi");

    // Goes to the first key not below the one given. Ignoring case the order is Bianchi, rossi,
    // Verdi, and "S" falls after rossi, so Verdi is next.
    dataSet.FindNearest({"S"});
    EXPECT_EQ(dataSet.FieldByName("NAME")->AsString(), "Verdi");
    // No key is that high, and the cursor ends on the last record.
    dataSet.FindNearest({"ZZZ"});
    EXPECT_EQ(dataSet.FieldByName("NAME")->AsString(), "Verdi");
}

TEST(ClientDataSet, DescendingIndexAndKeyBufferSearch)
{
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add("N", ftInteger);
    dataSet.CreateDataSet();
    for (int n : {3, 1, 2})
        dataSet.AppendRecord({n});
    dataSet.AddIndex("Down", "N", ixDescending);
    dataSet.SetIndexName("Down");
    EXPECT_EQ(Column(dataSet, "N"), QStringList({"3", "2", "1"}));
    // From here on, field values go into the search key and not into a record, so setting N to 2
    // changes no data. GotoKey runs the search and returns to browsing.
    dataSet.SetKey();
    EXPECT_EQ(dataSet.State(), dsSetKey);
    dataSet.FieldByName("N")->SetAsString("2");
    EXPECT_TRUE(dataSet.GotoKey());
    // RecNo counts in index order: in 3, 2, 1 the record with 2 is the second.
    EXPECT_EQ(dataSet.RecNo(), 2);
    EXPECT_EQ(dataSet.State(), dsBrowse);
}

TEST(ClientDataSet, KeySearchWithoutAnIndexIsRefused)
{
    auto dataSet = MakeTranslations();
    // FindKey takes its fields from the current index, and this dataset has none.
    EXPECT_THROW(dataSet->FindKey({"x"}), EDatabaseError);
    EXPECT_THROW(dataSet->SetIndexName("Nope"), EDatabaseError);
}

TEST(ClientDataSet, AFieldDefinitionWithoutANameIsRefusedOnCreation)
{
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add("CODE", ftString, 10);
    dataSet.FieldDefs().AddFieldDef();
    EXPECT_THROW(dataSet.CreateDataSet(), EDatabaseError);
    EXPECT_FALSE(dataSet.Active());
    // One bad definition stops the whole creation, so even the valid field CODE is not left
    // behind.
    EXPECT_EQ(dataSet.FieldCount(), 0);
}

TEST(ClientDataSet, FilterExpressionSelectsRecordsAndFollowsEdits)
{
    auto dataSet = MakeTranslations();
    dataSet->AppendRecord({"A", "1", "!"});
    dataSet->AppendRecord({"B", "2", "*"});
    dataSet->AppendRecord({"C", "3", "?"});
    dataSet->AppendRecord({"D", "4", "0"});
    dataSet->SetFilterText("Status='!' or Status='?'");
    dataSet->SetFiltered(true);
    EXPECT_EQ(Column(*dataSet, "ComponentName"), QStringList({"A", "C"}));

    // Column left the cursor at the end, so the test goes back to A before editing.
    dataSet->First();
    dataSet->Edit();
    dataSet->FieldByName("Status")->SetAsString("*");
    dataSet->Post();
    // With Status "*" record A no longer passes and leaves the view on Post. The cursor falls on
    // the next record shown, C.
    EXPECT_EQ(dataSet->RecordCount(), 1);
    EXPECT_EQ(dataSet->FieldByName("ComponentName")->AsString(), "C");

    // The not covers just the bracketed comparison. D fails it because of its "0", A fails the
    // second part because "A" is below "B", and B and C remain.
    dataSet->SetFilterText("not (Status = '0') and ComponentName >= 'B'");
    EXPECT_EQ(Column(*dataSet, "ComponentName"), QStringList({"B", "C"}));
    // An expression that cannot be parsed raises at once, and the earlier filter stays in force.
    EXPECT_THROW(dataSet->SetFilterText("Status = "), EDatabaseError);
    EXPECT_EQ(Column(*dataSet, "ComponentName"), QStringList({"B", "C"}));
    dataSet->SetFiltered(false);
    EXPECT_EQ(dataSet->RecordCount(), 4);
}

TEST(ClientDataSet, ChangeLogCountsAndCancelsChanges)
{
    auto dataSet = MakeTranslations();
    dataSet->AppendRecord({"A", "1", "!"});
    dataSet->AppendRecord({"B", "2", "!"});
    // Makes the two appended records the new base, so a later CancelUpdates goes back to them and
    // not to an empty dataset.
    dataSet->MergeChangeLog();
    EXPECT_EQ(dataSet->ChangeCount(), 0);

    dataSet->First();
    dataSet->Edit();
    dataSet->FieldByName("Status")->SetAsString("*");
    dataSet->Post();
    EXPECT_EQ(dataSet->UpdateStatus(), usModified);
    dataSet->Last();
    dataSet->Delete();
    dataSet->AppendRecord({"C", "3", "?"});
    EXPECT_EQ(dataSet->UpdateStatus(), usInserted);
    // One record modified, one deleted and one inserted make three changes.
    EXPECT_EQ(dataSet->ChangeCount(), 3);

    // Undoes all three: A gets its "!" back, B returns and C disappears.
    dataSet->CancelUpdates();
    EXPECT_EQ(dataSet->ChangeCount(), 0);
    EXPECT_EQ(Column(*dataSet, "ComponentName"), QStringList({"A", "B"}));
    EXPECT_EQ(Column(*dataSet, "Status"), QStringList({"!", "!"}));
}

TEST(ClientDataSet, LogChangesOffKeepsTheCountAtZero)
{
    auto dataSet = MakeTranslations();
    dataSet->SetLogChanges(false);
    dataSet->AppendRecord({"A", "1", "!"});
    EXPECT_EQ(dataSet->ChangeCount(), 0);
    // Nothing was logged, so there is nothing to undo and the appended record stays.
    dataSet->CancelUpdates();
    EXPECT_EQ(dataSet->RecordCount(), 1);
}

TEST(ClientDataSet, EmptyDataSetRemovesEveryRecord)
{
    auto dataSet = MakeTranslations();
    dataSet->AppendRecord({"A", "1"});
    dataSet->AppendRecord({"B", "2"});
    dataSet->EmptyDataSet();
    EXPECT_TRUE(dataSet->IsEmpty());
    EXPECT_EQ(dataSet->RecordCount(), 0);
    // The two appends and the removal itself leave no entries in the change log.
    EXPECT_EQ(dataSet->ChangeCount(), 0);
}

TEST(ClientDataSet, ReplacedRecordsStandInPlaceOfTheOldOnesWithoutLogAndWithTheKeyGuarded)
{
    auto dataSet = MakeTranslations();
    dataSet->AddIndex("PK", "ComponentName;PropertyName", ixPrimary | ixUnique);
    dataSet->SetIndexName("PK");
    dataSet->AppendRecord({"Old", "1"});
    dataSet->Last();
    // The rows come in the order B, A, and the index shows A first. A null QVariant leaves its
    // field empty. The old record is gone, and the replacement counts neither as a logged change
    // nor as changed data.
    dataSet->ReplaceRecords({{"B", "2", "!", QVariant()}, {"A", "1", QVariant(), "uno"}});
    EXPECT_EQ(dataSet->FieldByName("ComponentName")->AsString(), "A") << "the cursor on the first";
    EXPECT_EQ(Column(*dataSet, "ComponentName"), QStringList({"A", "B"}));
    EXPECT_EQ(dataSet->ChangeCount(), 0);
    EXPECT_FALSE(dataSet->DataChanged());

    EXPECT_EQ(ErrorMessageOf([&] { dataSet->ReplaceRecords({{"C", "1"}, {"C", "1"}}); }), "Key violation.");
    // A failed replacement does not restore the earlier records: A and B are gone and neither C
    // was kept. The dataset still works, as the next call shows.
    EXPECT_TRUE(dataSet->IsEmpty());
    dataSet->ReplaceRecords({{"D", "4"}});
    EXPECT_EQ(Column(*dataSet, "ComponentName"), QStringList({"D"}));
}

TEST(ClientDataSet, DetailFollowsTheMasterRecord)
{
    TOrdersAndLines data({{1, "pen"}, {2, "ink"}, {1, "paper"}});
    TClientDataSet &lines = data.Lines;
    EXPECT_EQ(Column(lines, "ITEM"), QStringList({"pen", "paper"}));
    // Moving the master is enough to change the lines shown; the detail is not told separately.
    data.Orders.Next();
    EXPECT_EQ(Column(lines, "ITEM"), QStringList({"ink"}));
    // ORDERNO is not set by the test. The new line takes it from the current master record, order
    // 2, and so stays visible after Post.
    lines.Append();
    lines.FieldByName("ITEM")->SetAsString("nib");
    lines.Post();
    EXPECT_EQ(lines.FieldByName("ORDERNO")->AsInteger(), 2);
    EXPECT_EQ(Column(lines, "ITEM"), QStringList({"ink", "nib"}));
    data.Orders.First();
    EXPECT_EQ(lines.RecordCount(), 2);
}

TEST(ClientDataSet, MasterSourceOnItselfIsRefused)
{
    TClientDataSet dataSet;
    TDataSource source;
    source.SetDataSet(&dataSet);
    // The source leads straight back to the dataset, which would have to follow its own cursor.
    EXPECT_THROW(dataSet.SetMasterSource(&source), EDatabaseError);
}

TEST(ClientDataSet, OpenWithoutDataOrFileIsRefused)
{
    TClientDataSet dataSet;
    try {
        dataSet.Open();
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), "Missing data provider or data packet");
    }
    EXPECT_FALSE(dataSet.Active());
    // Creation fails as well, since there are no field definitions to build from.
    EXPECT_THROW(dataSet.CreateDataSet(), EDatabaseError);
}

TEST(ClientDataSet, ClosingWritesTheFileAfterChangesAndReopeningReadsIt)
{
    TTestFolder folder;
    const QString fileName = folder.File("people.xml");
    {
        TClientDataSet dataSet;
        dataSet.FieldDefs().Add("NAME", ftString, 20);
        dataSet.CreateDataSet();
        // The file name is set after creation, so the file does not exist yet. Close writes it
        // because a record was added.
        dataSet.SetFileName(fileName);
        dataSet.AppendRecord({"Rossi"});
        dataSet.Close();
        EXPECT_FALSE(dataSet.Active());
    }
    TClientDataSet reopened;
    reopened.SetFileName(fileName);
    reopened.Open();
    EXPECT_EQ(Column(reopened, "NAME"), QStringList({"Rossi"}));
    reopened.Close();
    // Keeps the bytes, so that opening and closing without a change can be shown to leave the
    // contents the same.
    const QByteArray before = folder.Read(fileName);
    reopened.Open();
    reopened.Close();
    EXPECT_EQ(folder.Read(fileName), before);
}

TEST(ClientDataSet, SavingABinaryPacketIsRefused)
{
    TTestFolder folder;
    auto dataSet = MakeTranslations();
    try {
        // The .cds ending asks for the binary form. The refusal must come before a file is
        // created, as the last check confirms.
        dataSet->SaveToFile(folder.File("data.cds"));
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.Message().contains("Binary client dataset files (.cds) are not supported")) << error.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder.File("data.cds")));
}

TEST(ClientDataSet, StreamsAndXMLDataCarryThePacket)
{
    auto dataSet = MakeTranslations();
    dataSet->AppendRecord({"A", "B", "!", "text"});
    TMemoryStream stream;
    dataSet->SaveToStream(stream);
    // Writing left the position at the end of the stream. Without going back to the start, the
    // load would find nothing to read.
    stream.SetPosition(0);
    TClientDataSet copy;
    copy.LoadFromStream(stream);
    EXPECT_EQ(copy.FieldByName("Translation")->AsString(), "text");
    // The packet carries the structure along with the records: the copy defined no fields, yet has
    // their size and required flag.
    EXPECT_EQ(copy.FieldByName("ComponentName")->Size(), 100);
    EXPECT_TRUE(copy.FieldByName("ComponentName")->Required());

    TClientDataSet fromText;
    fromText.SetXMLData(dataSet->XMLData());
    EXPECT_EQ(fromText.FieldByName("PropertyName")->AsString(), "B");
}

TEST(ClientDataSet, LoadFromDataSetCopiesStructureAndRecords)
{
    auto source = MakeTranslations();
    source->AppendRecord({"A", "1"});
    source->AppendRecord({"B", "2"});
    TClientDataSet copy;
    // The copy needs no definitions of its own, and the field types come across too: the memo is
    // still a memo.
    copy.LoadFromDataSet(*source);
    EXPECT_EQ(Column(copy, "ComponentName"), QStringList({"A", "B"}));
    EXPECT_EQ(copy.FieldByName("Translation")->DataType(), ftMemo);
}

TEST(ClientDataSet, AutoIncrementFieldNumbersNewRecords)
{
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add("ID", ftAutoInc);
    dataSet.FieldDefs().Add("NAME", ftString, 10);
    dataSet.CreateDataSet();
    // The null stands in for the ID, which the dataset fills in itself, counting from 1.
    dataSet.AppendRecord({QVariant(), "a"});
    dataSet.AppendRecord({QVariant(), "b"});
    EXPECT_EQ(Column(dataSet, "ID"), QStringList({"1", "2"}));
}

namespace {

// The keys of the records a dataset shows, in its order.
QStringList ShownKeys(TClientDataSet &dataSet)
{
    return Column(dataSet, "ComponentName");
}

// What a filter on Status "!" shows of all the records in the current order.
QStringList KeysAFreshFilterShows(TClientDataSet &dataSet)
{
    // The filter is taken off so that the loop sees all the records, and the condition is then
    // tested by hand. This gives an answer that does not depend on how the filtered view was kept
    // up to date. The filter is on again afterwards, but the cursor is not put back.
    dataSet.SetFiltered(false);
    QStringList keys;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        if (dataSet.FieldByName("Status")->AsString() == "!")
            keys << dataSet.FieldByName("ComponentName")->AsString();
    }
    dataSet.SetFiltered(true);
    return keys;
}

} // namespace

TEST(ClientDataSet, FilteredViewFollowsEveryEditAsAFreshFilterWould)
{
    // Covers order of entry, a key with many equal values, and a key containing the filtered
    // field, where one edit can change both place and visibility.
    for (const char *order : {"", "PropertyName", "Status;PropertyName"}) {
        SCOPED_TRACE(order);
        auto dataSet = MakeTranslations();
        dataSet->SetIndexFieldNames(order);
        dataSet->SetFilterText("Status = '!'");
        dataSet->SetFiltered(true);
        // A fixed walk of appends, inserts, edits into and out of the filter and deletes,
        // over properties with many equal values.
        quint32 seed = 7;
        // A small generator with a fixed start, so each run repeats the same walk. The unsigned
        // product wraps at 32 bits by definition, and the result comes from the upper 16 bits
        // because the low bits of such a generator repeat quickly.
        const auto next = [&seed](quint32 range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % range;
        };
        for (int step = 0; step < 300; ++step) {
            // Padded to three digits, so step 7 gives K007. The step number makes each key unique,
            // and a wrong order cannot hide behind equal names.
            const QString key = QStringLiteral("K%1").arg(step, 3, 10, QLatin1Char('0'));
            const QString property = QString::number(next(5));
            const QString status = next(3) == 0 ? "*" : "!";
            switch (next(4)) {
            case 0:
                dataSet->AppendRecord({key, property, status});
                break;
            case 1:
                // Moves forward by 0 to 6 records, possibly past the end, so that inserts happen
                // at varied places. The place matters most when no index decides the order.
                dataSet->MoveBy(int(next(7)));
                dataSet->InsertRecord({key, property, status});
                break;
            case 2:
                // Leaves the switch but not the loop, so the comparison below still runs for this
                // step.
                if (dataSet->IsEmpty())
                    break;
                dataSet->MoveBy(int(next(5)));
                dataSet->Edit();
                // Field and value are drawn separately, so Status may also receive a digit, which
                // hides the record just as "*" does. Since C++17 the field is evaluated before the
                // argument, which keeps the two draws in a fixed order.
                dataSet->FieldByName(next(2) ? "Status" : "PropertyName")->SetAsString(next(2) ? status : property);
                dataSet->Post();
                break;
            default:
                if (!dataSet->IsEmpty())
                    dataSet->Delete();
                break;
            }
            // Compares at steps 0, 25, 50 and so on, and once more at the last step. Between
            // checks the filter stays on, so errors in following single edits can build up and
            // show.
            if (step % 25 == 0 || step == 299) {
                SCOPED_TRACE(step);
                // Taken before the fresh filter is applied. Switching the filter off and on could
                // rebuild the view and hide a mistake in it.
                const QStringList shown = ShownKeys(*dataSet);
                ASSERT_EQ(shown, KeysAFreshFilterShows(*dataSet));
                EXPECT_EQ(dataSet->RecordCount(), shown.size());
            }
        }
    }
}

TEST(ClientDataSet, EditingARecordKeepsItsPlaceAmongEqualKeys)
{
    auto dataSet = MakeTranslations();
    for (const char *key : {"A", "B", "C"})
        dataSet->AppendRecord({key, "1", "!"});
    // All three records have the same Status, so they stand in order of entry.
    dataSet->SetIndexFieldNames("Status");
    dataSet->Locate("ComponentName", "B", TLocateOptions());
    dataSet->Edit();
    dataSet->FieldByName("Translation")->SetAsString("changed");
    dataSet->Post();
    // Posting a change outside the key must not send B behind its equals.
    EXPECT_EQ(ShownKeys(*dataSet), QStringList({"A", "B", "C"}));
    dataSet->Locate("ComponentName", "A", TLocateOptions());
    dataSet->Edit();
    // "?" sorts after "!", so this time the key does change and A moves behind B and C.
    dataSet->FieldByName("Status")->SetAsString("?");
    dataSet->Post();
    EXPECT_EQ(ShownKeys(*dataSet), QStringList({"B", "C", "A"}));
}

TEST(ClientDataSet, DetailViewFollowsEditsOfTheLinkField)
{
    TOrdersAndLines data({{1, "item0"}, {2, "item1"}, {1, "item2"}, {2, "item3"}, {1, "item4"}, {2, "item5"}});
    TClientDataSet &lines = data.Lines;
    EXPECT_EQ(Column(lines, "ITEM"), QStringList({"item0", "item2", "item4"}));

    lines.Locate("ITEM", "item2", TLocateOptions());
    lines.Edit();
    // The line now belongs to order 2 while order 1 is current, so it leaves the view on Post.
    lines.FieldByName("ORDERNO")->SetAsInteger(2);
    lines.Post();
    EXPECT_EQ(Column(lines, "ITEM"), QStringList({"item0", "item4"}));
    // The last line shown is item4, and that is the one deleted. The lines of order 2 are hidden
    // and not touched.
    lines.Last();
    lines.Delete();
    EXPECT_EQ(Column(lines, "ITEM"), QStringList({"item0"}));
    data.Orders.Next();
    // The moved line item2 stands between item1 and item3, its place by order of entry among equal
    // keys, and not at the end.
    EXPECT_EQ(Column(lines, "ITEM"), QStringList({"item1", "item2", "item3", "item5"}));
}
