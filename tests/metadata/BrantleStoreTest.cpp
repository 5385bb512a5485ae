/*
 * Checks the in-memory store: its JSON and XML texts, paging, aggregates, record states and
 * look-up by key. The header's fields define the columns, so AddColumns has to run before a record
 * is appended. A new value passes the record's FieldChanging first, and only an accepted one marks
 * field and record and reaches OnFieldChange. A deleted record stays in the store with its state
 * changed, so each reader has to decide whether to pass over it, and much of the testing is about
 * that choice.
 */
#include "BrantleStore.h"

#include "QFDataTypes.h"
#include "QFUtils.h"

#include "ClientDataSet.h"
#include "Variants.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A record whose every change is refused by the record itself.
class TRefusingRecord : public TBRecord
{
    QF_CLASS(TRefusingRecord, TBRecord)

public:
    // Clearing doIt is all a refusal takes; the caller then leaves value, field and state as they
    // were.
    void FieldChanging(TBField *, const QVariant &, QVariant &, bool &doIt) override { doIt = false; }
};

class TRefusingRecords : public TBRecords
{
    QF_CLASS(TRefusingRecords, TBRecords)

public:
    // The name is ignored, so whatever record this list makes is a refusing one.
    TQFClass GetChildClass(const QString &) const override { return TRefusingRecord::StaticClass(); }
};

class TRefusingStore : public TBStore
{
    QF_CLASS(TRefusingStore, TBStore)

public:
    TQFClass GetChildClass(const QString &name) const override
    {
        // Just the record list is swapped. The header and the key have to keep the classes the
        // base store gives them.
        return name == QStringLiteral("Records") ? TRefusingRecords::StaticClass() : TBStore::GetChildClass(name);
    }
};

// Columns Id (Integer, the key), Name (String) and Amount (Float).
void AddColumns(TBStore &store)
{
    const std::pair<const char *, const char *> columns[] = {{"Id", "Integer"}, {"Name", "String"}, {"Amount", "Float"}};
    for (const auto &[name, type] : columns)
        store.Header()->AddField(QString::fromLatin1(name))->SetDataType(SharedDataTypeFactory()->GetDataType(QString::fromLatin1(type)));
    // The names come first because they bring the key field into being; the next line needs
    // Fields(0) to give it its type.
    store.Key()->SetFieldNames({QStringLiteral("Id")});
    store.Key()->Fields(0)->SetDataType(SharedDataTypeFactory()->GetDataType(QStringLiteral("Integer")));
}

// Appends a record that looks as if it had been loaded. The amount is Null unless given, and an
// empty name is left out altogether, so that field stays Null too.
TBRecord *AddRecord(TBStore &store, int id, const QVariant &amount = Null(), const QString &name = QString())
{
    TQFNode values;
    values.AddChild(QStringLiteral("Id"), id);
    values.AddChild(QStringLiteral("Amount"), amount);
    if (!name.isEmpty())
        values.AddChild(QStringLiteral("Name"), name);
    TBRecord *record = store.AppendRecord(&values);
    // An appended record starts as new. Clean state and unmodified fields let a test see its own
    // changes and no traces of the set-up.
    record->MarkAsClean();
    for (int i = 0; i < record->FieldCount(); ++i)
        record->Fields(i)->MarkAsUnmodified();
    return record;
}

// Collects the ids of the records that a page of non-deleted records passes on, in their order.
QList<int> Passed(TBStore &store, int from, int forCount)
{
    QList<int> ids;
    store.Records()->EnumRecords(from, forCount, &TBRecords::EnumNonDeletedRecords,
                                 [&](TBRecord *record) { ids.append(record->FieldByName(QStringLiteral("Id"))->AsInteger()); });
    return ids;
}

class BrantleStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { AddColumns(Store); }
    void AddFive()
    {
        // Ids run from 0 to 4 like the positions, so the page test can read its expected ids as
        // positions.
        for (int i = 0; i < 5; ++i)
            AddRecord(Store, i, i * 10);
    }
    TBStore Store;
};

} // namespace

TEST_F(BrantleStoreTest, EmptyStoreRendersNoRecords)
{
    // Zero for both numbers asks for all records; with none there, the outer brackets and the
    // outer element still appear.
    EXPECT_EQ(Store.GetAsJSON(false, 0, 0), QStringLiteral("[]"));
    EXPECT_EQ(Store.GetAsXML(false, 0, 0), QStringLiteral("<Records></Records>"));
    EXPECT_TRUE(Store.IsEmpty());
}

TEST_F(BrantleStoreTest, RecordsRenderAsJSONAndXMLWithTypedValues)
{
    AddRecord(Store, 1, 2.5, QStringLiteral("a \"b\""));
    // The data form writes numbers bare and the display form writes them as text. Both give the
    // amount 2.5 with two decimals, as 2.50.
    EXPECT_EQ(Store.GetAsJSON(false, 0, 0), QStringLiteral("[{\"Id\":1,\"Name\":\"a \\\"b\\\"\",\"Amount\":2.50}]"));
    EXPECT_EQ(Store.GetAsJSON(true, 0, 0), QStringLiteral("[{\"Id\":\"1\",\"Name\":\"a \\\"b\\\"\",\"Amount\":\"2.50\"}]"));
    const QString xml = Store.GetAsXML(false, 0, 0);
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<Records><Record><Id>1</Id>\r\n<Name>a &quot;b&quot;</Name>")))
        << xml.toStdString();
    TBRecord *empty = AddRecord(Store, 2);
    // Name and Amount were not given: they appear as null and are not dropped, so each record
    // shows the same members.
    EXPECT_EQ(empty->GetAsJSON(false), QStringLiteral("{\"Id\":2,\"Name\":null,\"Amount\":null}"));
}

TEST_F(BrantleStoreTest, ADeletedRecordIsLeftOutOfTextsAggregatesAndCountsButStillFound)
{
    AddRecord(Store, 1, 3);
    AddRecord(Store, 2, 7)->MarkAsDeleted();
    AddRecord(Store, 3, 5);
    EXPECT_FALSE(Store.GetAsJSON(false, 0, 0).contains(QStringLiteral("\"Id\":2")));
    EXPECT_FALSE(Store.GetAsXML(false, 0, 0).contains(QStringLiteral("<Id>2</Id>")));
    // The deleted 7 has to stay out: 3 and 5 give 8, where counting it would give a sum of 15 and
    // a maximum of 7.
    EXPECT_EQ(Store.Sum(QStringLiteral("Amount")).toDouble(), 8);
    EXPECT_EQ(Store.Max(QStringLiteral("Amount")).toDouble(), 5);
    EXPECT_EQ(Store.Min(QStringLiteral("Amount")).toDouble(), 3);
    EXPECT_EQ(Store.Count(QStringLiteral("Id"), 2), 0);
    EXPECT_EQ(Store.Count(QStringLiteral("Id"), 3), 1);
    // Count with a list of conditions leaves out deleted records only when told to: 2 with the
    // condition, 3 without.
    EXPECT_EQ(Store.Count({TBStore::ExcludeDeleted()}), 2);
    EXPECT_EQ(Store.Count({}), 3);
    // Look-up by key does find a deleted record, so the caller has to check its state. FindRecord
    // answers null for a key that is not there, whereas GetRecord throws.
    TBRecord *found = Store.FindRecord(QJsonObject{{"Id", 2}}, FrameworkFormatSettings());
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->IsDeleted());
    EXPECT_THROW(Store.GetRecord(QJsonObject{{"Id", 9}}, FrameworkFormatSettings()), EBError);
}

TEST_F(BrantleStoreTest, PagesPassTheAskedNumberOfAcceptedRecords)
{
    AddFive();
    struct TCase
    {
        int Deleted;
        int From;
        int For;
        QList<int> Expected;
    };
    // The start is a position among all records, and the number counts just the accepted ones; 0
    // means no limit. With record 2 deleted, a page of two from position 1 takes 1, passes over 2
    // and takes 3. A page reaching past the end is simply shorter.
    const TCase cases[] = {
        {-1, 2, 2, {2, 3}},
        {-1, 0, 0, {0, 1, 2, 3, 4}},
        {-1, 4, 3, {4}},
        // A deleted record before the start cut off the last one.
        {0, 1, 0, {1, 2, 3, 4}},
        {2, 1, 2, {1, 3}},
        {2, 0, 0, {0, 1, 3, 4}},
    };
    for (const TCase &item : cases) {
        // The rows share one store, so the deletion of the row before has to be undone first. A
        // Deleted of -1 leaves all five in place.
        for (int i = 0; i < 5; ++i)
            Store.Records()->Records(i)->MarkAsClean();
        if (item.Deleted >= 0)
            Store.Records()->Records(item.Deleted)->MarkAsDeleted();
        EXPECT_EQ(Passed(Store, item.From, item.For), item.Expected) << item.Deleted << " " << item.From << " " << item.For;
    }
}

TEST_F(BrantleStoreTest, AggregatesOfNoRecordAndOfNull)
{
    // With no records the sum is 0, while average, maximum and minimum are Null.
    EXPECT_EQ(Store.Sum(QStringLiteral("Amount")).toInt(), 0);
    // The average of no record is Null, not a division by zero.
    EXPECT_TRUE(VarIsNull(Store.Avg(QStringLiteral("Amount"))));
    EXPECT_TRUE(VarIsNull(Store.Max(QStringLiteral("Amount"))));
    EXPECT_TRUE(VarIsNull(Store.Min(QStringLiteral("Amount"))));
    AddRecord(Store, 1, 4);
    AddRecord(Store, 2, 8);
    EXPECT_DOUBLE_EQ(Store.Avg(QStringLiteral("Amount")).toDouble(), 6);
    // One Null amount makes the whole sum and average Null, and the amount added after it does not
    // bring them back.
    AddRecord(Store, 3);
    AddRecord(Store, 4, 1);
    EXPECT_TRUE(VarIsNull(Store.Sum(QStringLiteral("Amount"))));
    EXPECT_TRUE(VarIsNull(Store.Avg(QStringLiteral("Amount"))));
}

TEST_F(BrantleStoreTest, CompositeValuesKeepEachPartInItsPlace)
{
    // The separator stays when one part is empty, so "~y" and "x~" still show which part is
    // missing. If all parts are empty, the result is empty and has no separator.
    const struct
    {
        QStringList Parts;
        const char *Expected;
    } cases[] = {{{"x", "y"}, "x~y"}, {{"", "y"}, "~y"}, {{"x", ""}, "x~"}, {{"", ""}, ""}};
    for (const auto &item : cases)
        EXPECT_EQ(JoinCompositeParts(item.Parts, QStringLiteral("~")), QString::fromLatin1(item.Expected));

    TBStore store;
    // The data set has no column of this name: the field is put together from the columns A and B.
    // With A empty the result is "~y", and a record read this way ends up clean.
    store.Header()->AddField(QStringLiteral("A~B"))->SetDataType(SharedDataTypeFactory()->GetDataType(QStringLiteral("String")));
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add(QStringLiteral("A"), ftString, 20);
    dataSet.FieldDefs().Add(QStringLiteral("B"), ftString, 20);
    dataSet.CreateDataSet();
    dataSet.AppendRecord({QString(), QStringLiteral("y")});
    TBRecord *record = store.AppendRecord();
    record->ReadFromFields(&dataSet.Fields(), false);
    EXPECT_EQ(record->FieldByName(QStringLiteral("A~B"))->AsString(), QStringLiteral("~y"));
    EXPECT_EQ(record->State(), rsClean);
    // The joined name is no XML name: the field stays out of the XML form.
    EXPECT_EQ(record->GetAsXML(false), QStringLiteral("<Record></Record>"));
}

TEST_F(BrantleStoreTest, ChangesMarkFieldsAndRecordsOnlyWhenStored)
{
    TBRecord *record = AddRecord(Store, 1, 5);
    int changes = 0;
    record->OnFieldChange = [&](TBField *, const QVariant &, const QVariant &) { ++changes; };
    TBField *amount = record->FieldByName(QStringLiteral("Amount"));
    // Setting the value already there is no change: no flag, no call and no new state.
    amount->SetValue(5);
    EXPECT_FALSE(amount->IsModified());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(record->State(), rsClean);

    // Disabling nests. After two calls one enable is not enough, so the 6 below goes unreported;
    // the second enable lets the 7 through, and the count becomes 1.
    Store.DisableChangeNotifications();
    Store.DisableChangeNotifications();
    Store.EnableChangeNotifications();
    amount->SetValue(6);
    EXPECT_EQ(changes, 0);
    Store.EnableChangeNotifications();
    amount->SetValue(7);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(amount->IsModified());
    EXPECT_EQ(record->State(), rsDirty);

    TRefusingStore refusing;
    AddColumns(refusing);
    // The 5 gets in through the append even though this record refuses changes; the 9 set
    // afterwards does not, and nothing is marked.
    TBRecord *refused = AddRecord(refusing, 1, 5);
    TBField *field = refused->FieldByName(QStringLiteral("Amount"));
    field->SetValue(9);
    EXPECT_EQ(field->Value().toInt(), 5);
    EXPECT_FALSE(field->IsModified());
    EXPECT_EQ(refused->State(), rsClean);
}

TEST_F(BrantleStoreTest, ReadingFromANodeMovesStatesAndTwoRestoresSwapBack)
{
    TQFNode values;
    values.AddChild(QStringLiteral("Name"), QStringLiteral("n"));
    TBRecord *record = Store.AppendRecord(&values);
    EXPECT_EQ(record->State(), rsNew);
    // Reading into a new record leaves it new, since it still has to be inserted. Only a clean one
    // turns dirty.
    record->ReadFromNode(&values);
    EXPECT_EQ(record->State(), rsNew);
    record->MarkAsClean();
    record->ReadFromNode(&values);
    EXPECT_EQ(record->State(), rsDirty);
    // Restoring swaps the current and the previous state and keeps no longer history, so a second
    // call undoes the first and the record is dirty again.
    record->RestorePreviousState();
    EXPECT_EQ(record->State(), rsClean);
    record->RestorePreviousState();
    EXPECT_EQ(record->State(), rsDirty);
}

TEST_F(BrantleStoreTest, KeyLookUpReadsJSONMembersAsText)
{
    AddRecord(Store, 1);
    AddRecord(Store, 2);
    // The last argument picks one key out of a comma-separated list, counted from 0: index 1 of
    // "1,2" is 2, the record at position 1. Index 2 lies past the end and finds nothing.
    EXPECT_EQ(Store.GetRecord(QJsonObject{{"Id", "1,2"}}, FrameworkFormatSettings(), {}, 1),
              Store.Records()->Records(1));
    EXPECT_EQ(Store.FindRecord(QJsonObject{{"Id", "1,2"}}, FrameworkFormatSettings(), {}, 2), nullptr);
    // The function translates a field name into the name of the JSON member, here Id into Key.
    EXPECT_EQ(Store.GetRecord(QJsonObject{{"Key", 1}}, FrameworkFormatSettings(),
                              [](const QString &) { return QStringLiteral("Key"); }),
              Store.Records()->Records(0));
    // A null member and an absent one both give an empty text, so the caller cannot tell them
    // apart.
    const QJsonObject json{{"s", "t"}, {"n", 2.5}, {"b", true}, {"z", QJsonValue()}};
    EXPECT_EQ(JSONMemberAsText(json, QStringLiteral("s")), QStringLiteral("t"));
    EXPECT_EQ(JSONMemberAsText(json, QStringLiteral("n")), QStringLiteral("2.5"));
    EXPECT_EQ(JSONMemberAsText(json, QStringLiteral("b")), QStringLiteral("true"));
    EXPECT_EQ(JSONMemberAsText(json, QStringLiteral("z")), QString());
    EXPECT_EQ(JSONMemberAsText(json, QStringLiteral("absent")), QString());
}

TEST_F(BrantleStoreTest, NamesAndValuesWithBackslashesAndTabsGiveValidJSON)
{
    TBStore store;
    // Backslash, tab and quote each need escaping in JSON, in a member name as much as in a value.
    const QString name = QStringLiteral("a\\b\tc\"d");
    store.Header()->AddField(name)->SetDataType(SharedDataTypeFactory()->GetDataType(QStringLiteral("String")));
    TBRecord *record = store.AppendRecord();
    record->Fields(0)->SetAsString(QStringLiteral("x\\y\tz\r\nw"));
    for (bool forDisplay : {false, true}) {
        QJsonParseError error;
        // Qt's own parser reads the text back, which tests its validity without fixing how each
        // character is escaped.
        const QJsonDocument document = QJsonDocument::fromJson(store.GetAsJSON(forDisplay, 0, 0).toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << store.GetAsJSON(forDisplay, 0, 0).toStdString();
        // The line break set as CR LF comes back as a single LF; backslash and tab survive
        // unchanged.
        EXPECT_EQ(document.array().at(0).toObject().value(name).toString(), QStringLiteral("x\\y\tz\nw"));
    }
}
