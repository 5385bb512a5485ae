/*
 * Checks the functions that turn fields, records and field descriptions into XML text, and a few
 * small dataset helpers beside them. Most tests fill an in-memory dataset with one field per kind
 * of value, pass callbacks that choose fields or replace values, and compare the complete text. An
 * empty string stands for "nothing to write" when a callback excludes the fields. The functions
 * read through the dataset's cursor, so its position before and after a call is part of what is
 * checked.
 */
#include "ZBDB.h"

#include "ClientDataSet.h"
#include "DateUtils.h"
#include "FieldsObject.h"
#include "FieldsText.h"
#include "FormatSettings.h"
#include "TestSupport.h"
#include "Variants.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// A client dataset with one field per kind the XML texts distinguish.
std::unique_ptr<TClientDataSet> ValuesDataSet()
{
    auto dataSet = std::make_unique<TClientDataSet>();
    const struct
    {
        const char *Name;
        TFieldType Type;
        int Size;
    } defs[] = {{"Num", ftInteger, 0}, {"Amount", ftFloat, 0}, {"Price", ftCurrency, 0},
                {"Stamp", ftDateTime, 0}, {"Text", ftString, 40}};
    // Definitions are added in the order of the table, which is also the order in which elements
    // appear in the expected texts.
    for (const auto &def : defs) {
        TFieldDef *fieldDef = dataSet->FieldDefs().AddFieldDef();
        fieldDef->SetName(QString::fromUtf8(def.Name));
        fieldDef->SetDataType(def.Type);
        fieldDef->SetSize(def.Size);
    }
    dataSet->CreateDataSet();
    return dataSet;
}

} // namespace

TEST(ZBDB, FieldXMLValueWritesEachKindOfValue)
{
    TFormatSettingsScope italian(QLocale(QStringLiteral("it_IT")));
    auto dataSet = ValuesDataSet();
    dataSet->AppendRecord({42, 1.5, VarFromCurrency(Currency::FromDouble(2.5)), Null(), QStringLiteral("a<b & c&amp;")});
    EXPECT_EQ(FieldXMLValue(dataSet->FieldByName(QStringLiteral("Num"))), QStringLiteral("42"));
    EXPECT_EQ(FieldXMLValue(dataSet->FieldByName(QStringLiteral("Amount"))), QStringLiteral("1.50000000"));
    EXPECT_EQ(FieldXMLValue(dataSet->FieldByName(QStringLiteral("Price"))), QStringLiteral("2.5000"));
    EXPECT_EQ(FieldXMLValue(dataSet->FieldByName(QStringLiteral("Stamp"))), QString());
    // A typed "&amp;" is text like any other: it must read back as typed.
    EXPECT_EQ(FieldXMLValue(dataSet->FieldByName(QStringLiteral("Text"))), QStringLiteral("a&lt;b &amp; c&amp;amp;"));
    dataSet->Edit();
    // A date-time of zero is a value, not null, and still gives an empty text.
    dataSet->FieldByName(QStringLiteral("Stamp"))->SetAsDateTime(TDateTime(0));
    dataSet->Post();
    EXPECT_EQ(FieldXMLValue(dataSet->FieldByName(QStringLiteral("Stamp"))), QString());
    dataSet->Edit();
    dataSet->FieldByName(QStringLiteral("Stamp"))->SetAsDateTime(EncodeDate(2024, 3, 5));
    dataSet->Post();
    // Other dates use the field's display text, so unlike the numbers they follow its display
    // format.
    EXPECT_EQ(FieldXMLValue(dataSet->FieldByName(QStringLiteral("Stamp"))),
              dataSet->FieldByName(QStringLiteral("Stamp"))->DisplayText());
}

// With false as last argument the records are written from the first one on, although the cursor
// stands on the second after the appends. With true it is the current record alone.
TEST(ZBDB, RecordsBecomeRowElements)
{
    auto dataSet = ValuesDataSet();
    dataSet->AppendRecord({1, 0.25, Null(), Null(), QStringLiteral("x")});
    dataSet->AppendRecord({2, Null(), Null(), Null(), QStringLiteral("y")});
    // The callback decides through the include reference. Its place differs between the functions:
    // DataSetToXML takes it after the empty argument, DataSetRecordToXML before it.
    const TZBIncludeFieldEvent onlyNumAndText = [](TDataSet *, const QString &, bool &include, TField *field) {
        include = field->FieldName() == QLatin1String("Num") || field->FieldName() == QLatin1String("Text");
    };
    EXPECT_EQ(DataSetToXML(QStringLiteral("Row"), QString(), dataSet.get(), {}, onlyNumAndText, false),
              QStringLiteral("<Row><Num>1</Num><Text>x</Text></Row><Row><Num>2</Num><Text>y</Text></Row>"));
    // The cursor is left at the end and not put back, so the next call needs First to have a
    // current record.
    EXPECT_TRUE(dataSet->Eof());
    dataSet->First();
    EXPECT_EQ(DataSetToXML(QStringLiteral("Row"), QString(), dataSet.get(), {}, onlyNumAndText, true),
              QStringLiteral("<Row><Num>1</Num><Text>x</Text></Row>"));
    const TZBIncludeFieldEvent none = [](TDataSet *, const QString &, bool &include, TField *) { include = false; };
    // When every field is excluded the record element disappears too, instead of staying as an
    // empty pair of tags.
    EXPECT_EQ(DataSetRecordToXML(QStringLiteral("Row"), QString(), dataSet.get(), none, {}), QString());
}

// A value supplied by the callback replaces the field's value and goes through the same escaping,
// so a callback cannot insert markup of its own.
TEST(ZBDB, FieldValueCallbackTextIsEscaped)
{
    auto dataSet = ValuesDataSet();
    dataSet->AppendRecord({1, Null(), Null(), Null(), QStringLiteral("x")});
    const TZBIncludeFieldEvent onlyText = [](TDataSet *, const QString &, bool &include, TField *field) {
        include = field->FieldName() == QLatin1String("Text");
    };
    const TZBFieldValueEvent markup = [](TField *, QVariant &value) { value = QStringLiteral("<x>"); };
    EXPECT_EQ(DataSetRecordToXML(QStringLiteral("R"), QString(), dataSet.get(), onlyText, markup),
              QStringLiteral("<R><Text>&lt;x&gt;</Text></R>"));
    // A null leaves the element out, apart from an empty text; the record stays.
    const TZBFieldValueEvent nothing = [](TField *, QVariant &value) { value = Null(); };
    EXPECT_EQ(DataSetRecordToXML(QStringLiteral("R"), QString(), dataSet.get(), onlyText, nothing),
              QStringLiteral("<R></R>"));
    // An empty string is a value and keeps its element, whereas the null above leaves the element
    // out.
    const TZBFieldValueEvent empty = [](TField *, QVariant &value) { value = QStringLiteral(""); };
    EXPECT_EQ(DataSetRecordToXML(QStringLiteral("R"), QString(), dataSet.get(), onlyText, empty),
              QStringLiteral("<R><Text></Text></R>"));
}

// A dataset field is written as one element per nested row. Its name decides the wrapping:
// "Orders.Rows" gives Rows elements inside one Orders element, while plain "Rows" puts them
// straight into the parent record.
TEST(ZBDB, NestedRowsAreWrappedInTheirContainer)
{
    TClientDataSet orders;
    TFieldDef *def = orders.FieldDefs().AddFieldDef();
    def->SetName(QStringLiteral("Code"));
    def->SetDataType(ftString);
    def->SetSize(10);
    orders.CreateDataSet();
    orders.AppendRecord({QStringLiteral("A1")});
    orders.AppendRecord({QStringLiteral("B2")});

    // The orders dataset is declared outside the loop, so it outlives the customers that refer to
    // it. Its cursor stands on B2 after the appends, yet both rows are expected in the output.
    for (const char *fieldName : {"Orders.Rows", "Rows"}) {
        TClientDataSet customers;
        // The fields are built by hand because the nested one must be linked to its dataset. They
        // have to be attached before CreateDataSet, and customers is passed as their owner, so
        // nothing here deletes them.
        auto *name = new TStringField(&customers);
        name->SetFieldName(QStringLiteral("Name"));
        name->SetSize(10);
        name->SetDataSet(&customers);
        auto *nested = new TDataSetField(&customers);
        nested->SetFieldName(QString::fromUtf8(fieldName));
        nested->SetFieldKind(fkCalculated);
        nested->SetDataSet(&customers);
        nested->SetNestedDataSet(&orders);
        customers.CreateDataSet();
        // Supplies a value for Name alone; the nested field gets its rows through the linked
        // dataset.
        customers.AppendRecord({QStringLiteral("Rossi")});
        const QString rows = QStringLiteral("<Rows><Code>A1</Code></Rows><Rows><Code>B2</Code></Rows>");
        const QString expected = QLatin1String(fieldName) == QLatin1String("Rows")
                                     ? QStringLiteral("<C><Name>Rossi</Name>") + rows + QStringLiteral("</C>")
                                     : QStringLiteral("<C><Name>Rossi</Name><Orders>") + rows + QStringLiteral("</Orders></C>");
        EXPECT_EQ(DataSetRecordToXML(QStringLiteral("C"), QString(), &customers, {}, {}), expected) << fieldName;
        // The description of a nested field carries the fields of its dataset under the given
        // children element, in the same list and field elements as the outer level.
        EXPECT_TRUE(FieldsToXML(QStringLiteral("Fields"), QStringLiteral("Field"), QStringLiteral("Children"),
                                customers.Fields(), {})
                        .contains(QStringLiteral("<Children><Fields><Field><FieldName>Code</FieldName>")));
    }
}

// Fields come out in dataset order, Amount before Text, whatever the order in the callback. A
// missing label falls back to the field name, and the visible flag is written as -1 for true and 0
// for false.
TEST(ZBDB, FieldsToXMLDescribesEachField)
{
    auto dataSet = ValuesDataSet();
    dataSet->FieldByName(QStringLiteral("Text"))->SetDisplayLabel(QStringLiteral("Label"));
    dataSet->FieldByName(QStringLiteral("Amount"))->SetVisible(false);
    // Fields of the dataset itself arrive with an empty path, which the callback demands here.
    const TZBIncludeFieldEvent textAndAmount = [](TDataSet *, const QString &path, bool &include, TField *field) {
        include = path.isEmpty() && (field->FieldName() == QLatin1String("Text") || field->FieldName() == QLatin1String("Amount"));
    };
    EXPECT_EQ(FieldsToXML(QStringLiteral("L"), QStringLiteral("F"), QStringLiteral("C"), dataSet->Fields(), textAndAmount),
              QStringLiteral("<L><F><FieldName>Amount</FieldName><DisplayLabel>Amount</DisplayLabel><DataType>ftFloat</DataType>"
                             "<Size>0</Size><Visible>0</Visible></F><F><FieldName>Text</FieldName><DisplayLabel>Label"
                             "</DisplayLabel><DataType>ftString</DataType><Size>40</Size><Visible>-1</Visible></F></L>"));
    const TZBIncludeFieldEvent none = [](TDataSet *, const QString &, bool &include, TField *) { include = false; };
    EXPECT_EQ(FieldsToXML(QStringLiteral("L"), QStringLiteral("F"), QStringLiteral("C"), dataSet->Fields(), none), QString());
}

// The copy is a whole step: either the record is posted or the destination is as before.
TEST(ZBDB, AppendRecordCopyAddsNoRecordWhenThePostFails)
{
    auto source = ValuesDataSet();
    source->AppendRecord({7, 2.0, Null(), Null(), QStringLiteral("copied")});
    auto destination = ValuesDataSet();
    AppendRecordCopy(source.get(), destination.get());
    ASSERT_EQ(destination->RecordCount(), 1);
    EXPECT_EQ(destination->FieldByName(QStringLiteral("Text"))->AsString(), QStringLiteral("copied"));
    EXPECT_EQ(destination->FieldByName(QStringLiteral("Num"))->AsInteger(), 7);

    // The source has a null Price, so the same copy that worked above now fails when posted. The
    // count of 1 and the browse state show that the new record was cancelled.
    destination->FieldByName(QStringLiteral("Price"))->SetRequired(true);
    EXPECT_FALSE(ErrorMessageOf([&] { AppendRecordCopy(source.get(), destination.get()); }).isEmpty());
    EXPECT_EQ(destination->RecordCount(), 1);
    EXPECT_EQ(destination->State(), dsBrowse);
}

// The name is taken from the first source that is set: the ObjectClassName property, then
// TableName, then the object name. The test adds them from the weakest to the strongest, so each
// step must override the one before. A null dataset gives an empty name.
TEST(ZBDB, DisplayNameAndDataSource)
{
    EXPECT_EQ(DataSetDisplayName(nullptr), QString());
    TClientDataSet dataSet;
    dataSet.setObjectName(QStringLiteral("cdsOrders"));
    EXPECT_EQ(DataSetDisplayName(&dataSet), QStringLiteral("cdsOrders"));
    dataSet.setProperty("TableName", QStringLiteral("ORDERS"));
    EXPECT_EQ(DataSetDisplayName(&dataSet), QStringLiteral("ORDERS"));
    dataSet.setProperty("ObjectClassName", QStringLiteral("TOrder"));
    EXPECT_EQ(DataSetDisplayName(&dataSet), QStringLiteral("TOrder"));
    TZBDataSource source;
    // This data source starts with automatic editing off, without any setting by the caller.
    EXPECT_FALSE(source.AutoEdit());
}
