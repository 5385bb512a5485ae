/*
 * Checks how data views turn into field lists, record stores and SQL texts. A test writes YAML
 * models and views through its fixture, asks Table() for the loaded view table, and from there
 * either creates a store and works on an appended record or lets TBSQLBuilder fill Query or
 * Command. The statements are compared as text together with their parameters; the tests do not
 * open or run them. Files must be written before the first Table() call that reads them. A test
 * that changes a file afterwards resets the configuration with SetAppHomePath and fetches its
 * tables and fields again.
 */
#include "DataViewTestSupport.h"

#include "BrantleRules.h"
#include "BrantleSQLBuilder.h"
#include "MetadataTestSupport.h"
#include "QFFireDAC.h"

#include "Params.h"

namespace {

// Tables named as in a database: a plain one, one with two references and a two-column key.
constexpr char PlainModel[] = "PhysicalName: CUSTOMER\r\n"
                              "Fields:\r\n"
                              "  Code: String(10)\r\n"
                              "    PhysicalName: CODE\r\n"
                              "  Name: String(40)\r\n"
                              "    PhysicalName: NAME\r\n";
// The fields have no PhysicalName, so the column names in the expected statements are the field
// names themselves, as in Buyer.A and Buyer.Label.
constexpr char PairModel[] = "PhysicalName: PAIR\r\n"
                             "Fields:\r\n"
                             "  A: Integer not null primary key\r\n"
                             "  B: Integer not null primary key\r\n"
                             "  Label: String(20)\r\n";
// The physical name K differs from the model name, so an expected text shows which of the two was
// used: "left join K Agent" has the table first and the reference's name as its alias.
constexpr char AgentModel[] = "PhysicalName: K\r\n"
                              "Fields:\r\n"
                              "  Id: Integer not null primary key\r\n"
                              "    PhysicalName: ID\r\n"
                              "  Title: String(20)\r\n"
                              "    PhysicalName: TITLE\r\n";
// Buyer is required and spans two columns, Agent is optional and has one. The nested Fields
// entries name the key parts (BuyerA) and give each its column (BUYER_A), so stores use the first
// name and statements the second.
constexpr char TModel[] = "PhysicalName: T\r\n"
                          "Fields:\r\n"
                          "  Id: Integer not null primary key\r\n"
                          "    PhysicalName: ID\r\n"
                          "  Name: String(40)\r\n"
                          "    PhysicalName: NAME\r\n"
                          "  Buyer: Reference(Pair) not null\r\n"
                          "    Fields:\r\n"
                          "      BuyerA:\r\n"
                          "        PhysicalName: BUYER_A\r\n"
                          "      BuyerB:\r\n"
                          "        PhysicalName: BUYER_B\r\n"
                          "  Agent: Reference(Agent)\r\n"
                          "    Fields:\r\n"
                          "      AgentId:\r\n"
                          "        PhysicalName: AGENT_ID\r\n";
// Without a Fields entry the table takes over the fields of its model, here Code and Name.
constexpr char PlainView[] = "Type: Data\r\nMainTable:\r\n  Model: Plain\r\n";
// The value in "Id: ID" is an alias. It makes the select read "T.ID ID", and records of this table
// find the field under ID.
constexpr char TView[] = "Type: Data\r\n"
                         "MainTable:\r\n"
                         "  Model: T\r\n"
                         "  Fields:\r\n"
                         "    Id: ID\r\n"
                         "    Name:\r\n"
                         "    Buyer:\r\n"
                         "    Agent:\r\n";
// IsPicture makes the store add a second column, _URL_Photo, behind Photo.
constexpr char OrderColumnsView[] = "Type: Data\r\n"
                                    "MainTable:\r\n"
                                    "  Model: Order\r\n"
                                    "  Fields:\r\n"
                                    "    Id:\r\n"
                                    "    Customer:\r\n"
                                    "    Photo:\r\n"
                                    "      IsPicture: True\r\n";

// Field rules that count how often they are asked: one appends a mark to every new value,
// so asked again for the value it gave it would never end; the other upper-cases.
class TBStampRule : public TBRuleImpl
{
    QF_CLASS(TBStampRule, TBRuleImpl)

public:
    // The registry is given the class and not an object, so the count is static and can be read
    // without the rule instance. A test has to set it back to 0 before it counts.
    static inline int Asked = 0;
    void BeforeFieldChange(TBField *, const QVariant &, QVariant &newValue, bool &) override
    {
        ++Asked;
        // The result depends on how often the rule runs: "Alpha" gives "Alpha!" after one call and
        // "Alpha!!" after two.
        newValue = newValue.toString() + QLatin1Char('!');
    }
};

class TBUpperRule : public TBRuleImpl
{
    QF_CLASS(TBUpperRule, TBRuleImpl)

public:
    static inline int Asked = 0;
    void BeforeFieldChange(TBField *, const QVariant &, QVariant &newValue, bool &) override
    {
        // Upper-casing a second time changes nothing, so a repeated call shows only in this count
        // and not in the stored value.
        ++Asked;
        newValue = newValue.toString().toUpper();
    }
};

// Adds four models and two views to the base fixture, and a query and a command on one test
// connection. The tests read the built texts back from Query and Command, which keep the last text
// until it is replaced.
class SQLBuilderTest : public DataViewTest
{
protected:
    void SetUp() override
    {
        DataViewTest::SetUp();
        WriteModel("Plain", PlainModel);
        WriteModel("Pair", PairModel);
        WriteModel("Agent", AgentModel);
        WriteModel("T", TModel);
        WriteView("PlainView", PlainView);
        WriteView("TView", TView);
        // The components are plain members, so their second construction step is called by hand,
        // for each one before it is used in SetConnection.
        Connection.AfterConstruction();
        Query.AfterConstruction();
        Query.SetConnection(&Connection);
        Command.AfterConstruction();
        Command.SetConnection(&Connection);
    }
    // Builds a select into the shared Query and returns its text. The sort is passed empty, so a
    // page has to get its order from the key. from counts from 0, and the default 0, 0 asks for no
    // page and gives no rows clause.
    QString Select(const char *view, const QString &filter = QString(), int from = 0, int forCount = 0)
    {
        TBSQLBuilder::CreateAndExecute([&](TBSQLBuilder *builder) {
            builder->BuildSelectQuery(Table(view), filter, QString(), &Query, nullptr, from, forCount);
        });
        return Query.CommandText();
    }

    // Declared first and so destroyed last: Query and Command are given its address and must not
    // outlive it.
    TTestConnection Connection;
    TQFFDQuery Query;
    TQFFDCommand Command;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Views

TEST_F(DataViewTest, ATableNamingOnlyItsModelShowsTheModelFieldsWithTheirAutoAddFields)
{
    TBViewTable *orders = Table("Customers")->DetailTables(0);
    // ASSERT and not EXPECT, because the lines below dereference the pointer and a null has to end
    // the test here.
    ASSERT_NE(orders, nullptr);
    EXPECT_TRUE(orders->IsDetail());
    EXPECT_EQ(orders->ModelName(), QStringLiteral("Order"));
    // GetFieldNames gives names without their path, so Country stands there twice. The one at
    // position 2 came in with the reference Customer and is told apart by its full name,
    // Customer.Country.
    EXPECT_EQ(orders->GetFieldNames(),
              QStringList({"Id", "Customer", "Country", "Status", "Country", "Start", "End", "Photo"}));
    TBViewField *derived = orders->Fields(2);
    EXPECT_EQ(derived->Name(), QStringLiteral("Customer.Country"));
    EXPECT_TRUE(derived->IsAutoAddField());
    EXPECT_FALSE(derived->IsReference());
    EXPECT_EQ(derived->ReferenceName(), QStringLiteral("Customer"));
    EXPECT_EQ(derived->ModelName(), QStringLiteral("Customer"));
    // The dot of Customer.Country becomes an underscore, because an unquoted SQL alias cannot hold
    // a dot.
    EXPECT_EQ(derived->AliasedName(), QStringLiteral("Customer_Country"));
    EXPECT_EQ(derived->DBName(), QStringLiteral("Country"));
    // The list starts with the reference field itself, so one derived field gives two entries. Its
    // size is therefore no test for derived fields; DerivedFieldsExist is.
    EXPECT_EQ(orders->Fields(1)->GetDerivedFields(), std::vector<TBViewField *>({orders->Fields(1), derived}));
    EXPECT_TRUE(orders->Fields(1)->DerivedFieldsExist());
    EXPECT_EQ(orders->GetNamePath(), QStringList({"Orders"}));
    // The URI is the view name followed by the name path. The path of a main table is empty, which
    // leaves the trailing slash in the next expectation.
    EXPECT_EQ(orders->GetResourceURI(), QStringLiteral("metadata://View/Customers/Orders"));
    EXPECT_EQ(Table("Customers")->GetResourceURI(), QStringLiteral("metadata://View/Customers/"));
    EXPECT_EQ(View("Customers")->DisplayLabel(), Config()->Models()->ModelByName(QStringLiteral("Customer"))->PluralDisplayLabel());
}

TEST_F(DataViewTest, AViewTableStoreHasColumnsForKeysReferencesAndPictures)
{
    WriteView("OrderColumns", OrderColumnsView);
    std::unique_ptr<TBViewTableStore> store = Table("OrderColumns")->CreateStore();
    QStringList names;
    for (int i = 0; i < store->Header()->FieldCount(); ++i)
        names << store->Header()->Fields(i)->FieldName();
    // A reference takes two kinds of column: the caption under the field's own name, then its key,
    // here CustomerId. The picture is followed by the column for its URL.
    EXPECT_EQ(names, QStringList({"Id", "Customer", "CustomerId", "Photo", "_URL_Photo"}));
    EXPECT_EQ(store->Key()->GetFieldNames(), QStringList({"Id"}));
    TBViewTableRecord *record = store->AppendRecord();
    // Only the key column is a physical part of the reference. The caption is read from the
    // referenced table.
    EXPECT_TRUE(record->FieldByName(QStringLiteral("CustomerId"))->IsPhysicalPartOfReference());
    EXPECT_FALSE(record->FieldByName(QStringLiteral("Customer"))->IsPhysicalPartOfReference());
    EXPECT_EQ(record->GetXMLTagName(), QStringLiteral("Order"));
    // The root tag is the plural of the record tag Order. The first 8 characters are exactly
    // "<Orders>", so the check does not depend on the rest of the XML.
    EXPECT_EQ(store->GetAsXML(false, 0, 0).left(8), QStringLiteral("<Orders>"));
}

// ---------------------------------------------------------------------------------------
// Builder texts

TEST_F(SQLBuilderTest, SelectAndCountTexts)
{
    // The texts are compared down to the last blank. An empty part leaves its blanks behind:
    // without a filter the select ends in two, with one the two stand before "where" and a single
    // one ends the text. The count query below has none.
    const struct
    {
        const char *Filter;
        const char *Expected;
    } cases[] = {
        {"", "select CUSTOMER.CODE, CUSTOMER.NAME from CUSTOMER  "},
        {"NAME = 'X'", "select CUSTOMER.CODE, CUSTOMER.NAME from CUSTOMER  where NAME = 'X' "},
    };
    for (const auto &item : cases)
        EXPECT_EQ(Select("PlainView", QString::fromLatin1(item.Filter)), QString::fromLatin1(item.Expected));
    TBSQLBuilder::CreateAndExecute(
        [&](TBSQLBuilder *builder) { builder->BuildCountQuery(Table("PlainView"), QString(), &Query, nullptr); });
    EXPECT_EQ(Query.CommandText(), QStringLiteral("select count(*) from CUSTOMER"));
    // Plain has no primary key and the caller gives no sort, so there is nothing to order by. Rows
    // 1 to 10 would then be an arbitrary choice, and the builder raises.
    EXPECT_THROW(Select("PlainView", QString(), 0, 10), EQFError) << "a page needs an order";
}

TEST_F(SQLBuilderTest, RequiredReferencesJoinAndOptionalOnesJoinLeft)
{
    // Skipping 10 and taking 5 gives rows 10 + 1 = 11 to 10 + 5 = 15. No sort is passed, so the
    // order falls back to the key T.ID.
    const QString text = Select("TView", QString(), 10, 5);
    // A reference selects its caption under the reference's name and then its own key columns from
    // T. NAME needs no alias, as it differs from the field name only in case.
    EXPECT_TRUE(text.startsWith(QStringLiteral("select T.ID ID, T.NAME, Buyer.Label Buyer, T.BUYER_A, T.BUYER_B, "
                                               "Agent.TITLE Agent, T.AGENT_ID from T\r\n")))
        << text.toStdString();
    // Key parts are paired by position, BUYER_A with A and BUYER_B with B. Buyer is not null, so a
    // plain join loses no row; Agent may be null, and only a left join keeps the rows without one.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\njoin PAIR Buyer on (T.BUYER_A = Buyer.A and T.BUYER_B = Buyer.B)")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nleft join K Agent on (T.AGENT_ID = Agent.ID)")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("order by T.ID rows 11 to 15"))) << text.toStdString();
}

TEST_F(SQLBuilderTest, KeyedStatementsTakeTheirValuesAsParameters)
{
    TBViewTable *table = Table("TView");
    std::unique_ptr<TBViewTableStore> store = table->CreateStore();
    TBViewTableRecord *record = store->AppendRecord();
    record->FieldByName(QStringLiteral("ID"))->SetValue(7);
    // Clears the record's state, and the loop clears the flag on every field, so that the update
    // further down finds nothing to write. The value 7 stays in ID for the delete.
    record->MarkAsClean();
    for (int i = 0; i < record->FieldCount(); ++i)
        record->Fields(i)->MarkAsUnmodified();

    TBSQLBuilder::CreateAndExecute([&](TBSQLBuilder *builder) { builder->BuildDeleteCommand(&Command, record); });
    // The key value never stands in the text; it travels in the parameter checked on the next
    // line.
    EXPECT_EQ(Command.CommandText(), QStringLiteral("delete from T where ID = :ID"));
    EXPECT_EQ(Command.Params()->ParamByName(QStringLiteral("ID"))->Value().toInt(), 7);

    // A marker text: with no modified field the builder must leave the command as it is, and the
    // marker shows that it did. The ID parameter left by the delete has to be gone as well.
    Command.SetCommandText(QStringLiteral("unchanged"));
    TBSQLBuilder::CreateAndExecute([&](TBSQLBuilder *builder) { builder->BuildUpdateCommand(&Command, record); });
    EXPECT_EQ(Command.CommandText(), QStringLiteral("unchanged"));
    EXPECT_EQ(Command.Params()->Count(), 0);

    TBSQLBuilder::CreateAndExecute([&](TBSQLBuilder *builder) {
        // This select starts from a model and not from a view. The expected ending has "where"
        // directly behind "from T", so the references of T bring no joins here.
        builder->BuildSingletonSelectQuery(Config()->Models()->ModelByName(QStringLiteral("T")), &Query, QVariant(7));
    });
    EXPECT_TRUE(Query.CommandText().endsWith(QStringLiteral(" from T where T.ID = :ID"))) << Query.CommandText().toStdString();
    EXPECT_EQ(Query.Params()->Count(), 1);

    EXPECT_EQ(table->FieldByName(QStringLiteral("Name"))->BuildSortClause(true), QStringLiteral("T.NAME desc"));
}

TEST_F(SQLBuilderTest, DerivedSelectNeedsOneValuePerKeyColumn)
{
    TBViewField *buyer = Table("TView")->FieldByName(QStringLiteral("Buyer"));
    bool built = false;
    // The key arrives as one text with its parts joined by "~". "1~2" is split into "1" for A and
    // "2" for B, in the order of the key columns.
    TBSQLBuilder::CreateAndExecute(
        [&](TBSQLBuilder *builder) { built = builder->BuildDerivedSelectQuery(buyer, &Query, QStringLiteral("1~2")); });
    EXPECT_TRUE(built);
    ASSERT_EQ(Query.Params()->Count(), 2);
    EXPECT_EQ(Query.Params()->Items(0)->AsString(), QStringLiteral("1"));
    EXPECT_EQ(Query.Params()->Items(1)->AsString(), QStringLiteral("2"));
    // Only one table is read, so the columns are not qualified. The caption Label is selected
    // under the name of the reference field, Buyer.
    EXPECT_EQ(Query.CommandText(), QStringLiteral("select Label Buyer from PAIR where A = :A and B = :B"));
    // One part for two key columns is answered with false and not with an exception, and the
    // marker text must survive. built is still true from the first call, so a false can come only
    // from this one.
    Query.SetCommandText(QStringLiteral("before"));
    TBSQLBuilder::CreateAndExecute(
        [&](TBSQLBuilder *builder) { built = builder->BuildDerivedSelectQuery(buyer, &Query, QStringLiteral("1")); });
    EXPECT_FALSE(built);
    EXPECT_EQ(Query.CommandText(), QStringLiteral("before"));
}

TEST_F(SQLBuilderTest, NamesThatAreNoPlainIdentifiersAreRefusedBeforeAnyStatement)
{
    // Identifiers cannot be passed as parameters, so the builder has to check them itself. Nothing
    // has read the model yet at this point, so overwriting the file is enough and no reset is
    // needed.
    WriteModel("Plain", "PhysicalName: CUSTOMER; DROP TABLE ORDERS\r\nFields:\r\n  Code: String(10)\r\n");
    EXPECT_EQ(ErrorMessageOf([&] { Select("PlainView"); }),
              QStringLiteral("CUSTOMER; DROP TABLE ORDERS is no plain SQL name."));
    // The name is refused before any text reaches Query, so a caller that catches the error is not
    // left with half a statement.
    EXPECT_TRUE(Query.CommandText().isEmpty());
}

TEST_F(SQLBuilderTest, RecordValuesEnterFilterTextsOnlyAsLiteralsOrNumbers)
{
    std::unique_ptr<TBViewTableStore> store = Table("TView")->CreateStore();
    TBViewTableRecord *record = store->AppendRecord();
    record->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("x' or '1'='1"));
    record->FieldByName(QStringLiteral("ID"))->SetValue(12);
    // Inside quotes the value is a string literal and each of its quotes is doubled, so x' or
    // '1'='1 becomes x'' or ''1''=''1. Outside quotes only a number may stand, in parentheses:
    // without them "X -{ID}" with -3 would read "X --3", where SQL starts a comment.
    EXPECT_EQ(ExpandRecordValues(QStringLiteral("NAME = '{Name}' and ID = {ID}"), record),
              QStringLiteral("NAME = 'x'' or ''1''=''1' and ID = (12)"));
    EXPECT_EQ(ExpandRecordValues(QStringLiteral("X = {Agent}"), record), QStringLiteral("X = (null)"));
    // Name holds text but its placeholder has no quotes around it. The value would enter the
    // statement as SQL, so this raises and does not add the quotes.
    EXPECT_EQ(ErrorMessageOf([&] { ExpandRecordValues(QStringLiteral("NAME = {Name}"), record); }),
              QStringLiteral("Value of field Name cannot be used in an SQL text."));
    // The value itself looks like a placeholder. Expanding the result once more would put the 12
    // of ID in its place.
    record->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("{ID}"));
    EXPECT_EQ(ExpandRecordValues(QStringLiteral("'{Name}'"), record), QStringLiteral("'{ID}'")) << "no second pass";
}

TEST_F(SQLBuilderTest, CallerFilterAndSortAreNeverMacroExpanded)
{
    // Home.Write returns the path of the new file, so the macro names a file that exists. If it
    // were expanded, SECRET would show up in the statement.
    const QString macro = QStringLiteral("%FILE(") + Home.Write(QStringLiteral("secret.txt"), "SECRET") +
                          QStringLiteral(")%");
    const QString filter = QStringLiteral("NAME <> '") + macro + QLatin1Char('\'');
    TBSQLBuilder::CreateAndExecute([&](TBSQLBuilder *builder) {
        builder->BuildSelectQuery(Table("PlainView"), filter, macro, &Query, nullptr, 0, 0);
    });
    // Filter and sort must come through letter for letter, with the macro still in them. The count
    // query below is held to the same rule for its filter.
    EXPECT_EQ(Query.CommandText(), QStringLiteral("select CUSTOMER.CODE, CUSTOMER.NAME from CUSTOMER  where ") + filter +
                                       QStringLiteral(" order by ") + macro);
    TBSQLBuilder::CreateAndExecute(
        [&](TBSQLBuilder *builder) { builder->BuildCountQuery(Table("PlainView"), filter, &Query, nullptr); });
    EXPECT_EQ(Query.CommandText(), QStringLiteral("select count(*) from CUSTOMER where ") + filter);

    // The view's own texts still have their macros expanded.
    WriteView("PlainView", (QByteArray(PlainView) + "  DefaultFilter: NAME <> '" + macro.toUtf8() + "'\r\n").constData());
    // PlainView has been loaded above. Setting the home path drops the loaded configuration;
    // without it the old view, which has no DefaultFilter, would answer.
    TBConfig::SetAppHomePath(QString());
    // The filter stands in two pairs of parentheses: DefaultFilter() already puts one around the
    // view's text, and the builder adds the other.
    EXPECT_EQ(Select("PlainView"), QStringLiteral("select CUSTOMER.CODE, CUSTOMER.NAME from CUSTOMER  where ((NAME <> "
                                                  "'SECRET')) "));
}

TEST_F(SQLBuilderTest, NamesWrittenIntoSortsAndAliasesMustBePlain)
{
    // Each field tries a different place. Code is plain throughout, Full Name has a blank in the
    // field name but a plain column, and Kind has a plain field name but a column that carries
    // sort text.
    WriteModel("Plain", "PhysicalName: CUSTOMER\r\n"
                        "Fields:\r\n"
                        "  Code: String(10)\r\n"
                        "    PhysicalName: CODE\r\n"
                        "  Full Name: String(40)\r\n"
                        "    PhysicalName: NAME\r\n"
                        "  Kind: String(40)\r\n"
                        "    PhysicalName: KIND desc, (select 1)\r\n");
    TBViewTable *table = Table("PlainView");
    EXPECT_EQ(table->FieldByName(QStringLiteral("Code"))->BuildSortClause(true), QStringLiteral("CUSTOMER.CODE desc"));
    // A sort clause writes the physical name, so the column of Kind is what gets refused, though
    // its field name is plain.
    EXPECT_EQ(ErrorMessageOf([&] { table->FieldByName(QStringLiteral("Kind"))->BuildSortClause(false); }),
              QStringLiteral("KIND desc, (select 1) is no plain SQL name."));
    // Here the field name is written as the alias of its column. Full Name is reached before Kind,
    // so it is the name in the message, although its column NAME is plain.
    EXPECT_EQ(ErrorMessageOf([&] {
                  TBSQLBuilder::CreateAndExecute([&](TBSQLBuilder *builder) {
                      builder->BuildSingletonSelectQuery(Config()->Models()->ModelByName(QStringLiteral("Plain")), &Query,
                                                         QVariant(1));
                  });
              }),
              QStringLiteral("Full Name is no plain SQL name."));

    // The look-up selects the caption under its field name.
    WriteModel("Pair", QByteArray(PairModel).replace("  Label: String(20)\r\n", "  Full Label: String(20)\r\n    PhysicalName: LABEL\r\n").constData());
    // Table("PlainView") has already loaded the configuration, so it is dropped to get the new
    // Pair model read. buyer is fetched only after that and so belongs to the new one.
    TBConfig::SetAppHomePath(QString());
    TBViewField *buyer = Table("TView")->FieldByName(QStringLiteral("Buyer"));
    EXPECT_EQ(ErrorMessageOf([&] {
                  TBSQLBuilder::CreateAndExecute([&](TBSQLBuilder *builder) {
                      builder->BuildLookupSelectStatement(buyer, &Query, QString(), nullptr);
                  });
              }),
              QStringLiteral("Full Label is no plain SQL name."));
}

TEST_F(SQLBuilderTest, AJoinedKeyWithTheWrongNumberOfPartsIsRefusedBeforeItIsStored)
{
    std::unique_ptr<TBViewTableStore> store = Table("TView")->CreateStore();
    TBViewTableRecord *record = store->AppendRecord();
    // Fixes the state that the end of the test compares with, since the refused value must leave
    // the record at rsClean.
    record->MarkAsClean();
    int changes = 0;
    record->OnFieldChange = [&](TBField *, const QVariant &, const QVariant &) { ++changes; };
    // The two key columns joined by "~" can be addressed as one field. Setting it needs one part
    // for each column, so "7" is one short.
    TBViewTableField *joined = record->FieldByName(QStringLiteral("BuyerA~BuyerB"));
    EXPECT_EQ(ErrorMessageOf([&] { joined->SetAsString(QStringLiteral("7")); }),
              QStringLiteral("Value \"7\" of BuyerA~BuyerB needs 2 parts separated by \"~\"."));
    // The parts are counted before anything is stored. Otherwise BuyerA would hold 7 and BuyerB
    // nothing, which is half a key, and the record would count as changed.
    EXPECT_TRUE(joined->IsNull());
    EXPECT_FALSE(joined->IsModified());
    EXPECT_TRUE(record->FieldByName(QStringLiteral("BuyerA"))->IsNull());
    EXPECT_EQ(record->State(), rsClean);
    EXPECT_EQ(changes, 0);
}

namespace {

// An order table of a few fields with settings of its own; the rest comes from the model.
class RangedTableTest : public DataViewTest
{
protected:
    void SetUp() override
    {
        DataViewTest::SetUp();
        WriteView("Ranged", "Type: Data\r\n"
                            "ImageName: default_view\r\n"
                            "MainTable:\r\n"
                            "  Model: Order\r\n"
                            "  ImageName: orders\r\n"
                            "  DefaultFilter: STATUS <> 'X'\r\n"
                            "  Fields:\r\n"
                            "    Start:\r\n"
                            "    End:\r\n"
                            "      IsRequired: True\r\n"
                            "    Customer:\r\n"
                            "      DefaultValue: 3\r\n"
                            "  Rules:\r\n"
                            "    EnforceRange:\r\n"
                            "      From: End\r\n"
                            "      To: Start\r\n");
        // A layout is found by its file name, view name and layout name joined by an underscore.
        // There is no Ranged_Grid, so FindLayout gives null for Grid.
        WriteView("Layouts/Ranged_Form", "Rows: 1\r\n");
    }
    TBViewTable *Ranged() { return Table("Ranged"); }
};

} // namespace

TEST_F(RangedTableTest, ATableListsOnlyItsOwnFieldsAndFilter)
{
    // The order is that of the view file. A table that lists its fields gets just those: Customer
    // does not bring Customer.Country along, as it does in the Orders detail table.
    EXPECT_EQ(Ranged()->GetFieldNames(), QStringList({"Start", "End", "Customer"}));
    // The parentheses keep the filter one condition when it is joined to others by "and", even if
    // it holds an "or".
    EXPECT_EQ(Ranged()->DefaultFilter(), QStringLiteral("(STATUS <> 'X')"));
}

TEST_F(RangedTableTest, ImagesAndLayoutsComeFromTheTableOrItsFiles)
{
    // The view has an image of its own, default_view, but the one of its main table wins.
    EXPECT_EQ(View("Ranged")->ImageName(), QStringLiteral("orders"));
    EXPECT_NE(Ranged()->FindLayout(QStringLiteral("Form")), nullptr);
    EXPECT_EQ(Ranged()->FindLayout(QStringLiteral("Grid")), nullptr);
}

TEST_F(RangedTableTest, DetailTablesAreFoundByPosition)
{
    // A table that is not among the details gives -1 and no exception.
    EXPECT_EQ(Ranged()->GetDetailTableIndex(Table("Customers")), -1);
    EXPECT_EQ(Table("Customers")->GetDetailTableIndex(Table("Customers")->DetailTables(0)), 0);
}

TEST_F(RangedTableTest, TheTablesOwnRangeReplacesTheModelsOfTheSameKind)
{
    QStringList froms;
    // The table's range runs from End to Start, so the From value shows whose rule is applied. A
    // single entry means the model's range was replaced and not run in addition.
    Ranged()->ApplyRules([&](TBRuleImpl *rule) { froms << rule->Rule()->GetString(QStringLiteral("From")); });
    EXPECT_EQ(froms, QStringList({"End"}));
}

TEST_F(RangedTableTest, FieldSettingsOfTheTableWinOverTheModels)
{
    TBViewTable *table = Ranged();
    TBViewField *end = table->FieldByName(QStringLiteral("End"));
    EXPECT_TRUE(end->IsRequired());
    EXPECT_FALSE(table->FieldByName(QStringLiteral("Start"))->IsRequired());
    EXPECT_EQ(end->DisplayLabel_Form(), QStringLiteral("End"));
    EXPECT_TRUE(table->FieldByName(QStringLiteral("Start"))->CanInsert());
    // A derived field belongs to the referenced record and not to the row being inserted, so it
    // cannot be filled in.
    EXPECT_FALSE(Table("Customers")->DetailTables(0)->FieldByName(QStringLiteral("Customer.Country"))->CanInsert());
    // The caller owns the returned node. Its children carry the field names, so the DefaultValue
    // of Customer is read as an integer under that name.
    std::unique_ptr<TQFNode> defaults = table->GetDefaultValues(false);
    EXPECT_EQ(defaults->GetInteger(QStringLiteral("Customer")), 3);
}

TEST_F(RangedTableTest, AReferenceStoreHoldsTheKeyAndTheCaption)
{
    // The columns are named after the referenced model, Id and Name, and not after the Order
    // table's own CustomerId.
    std::unique_ptr<TBStore> reference = Ranged()->FieldByName(QStringLiteral("Customer"))->CreateReferenceStore();
    EXPECT_EQ(reference->Key()->GetFieldNames(), QStringList({"Id"}));
    EXPECT_EQ(reference->Header()->FieldCount(), 2);
    EXPECT_EQ(reference->Header()->Fields(1)->FieldName(), QStringLiteral("Name"));
}

TEST_F(DataViewTest, DisplayTemplatesShowOtherFieldsButNeverANull)
{
    WriteView("Templated", "Type: Data\r\n"
                           "MainTable:\r\n"
                           "  Model: Customer\r\n"
                           "  Fields:\r\n"
                           "    Id:\r\n"
                           "    Name:\r\n"
                           "      DisplayTemplate: <b>{value}</b> ({Country})\r\n"
                           "    Country:\r\n");
    std::unique_ptr<TBViewTableStore> store = Table("Templated")->CreateStore();
    TBViewTableRecord *record = store->AppendRecord();
    // The view has no detail tables, and with false the search answers null.
    EXPECT_EQ(record->FindDetailStoreByModelName(QStringLiteral("Order"), false), nullptr);
    record->FieldByName(QStringLiteral("Country"))->SetAsString(QStringLiteral("IT"));
    // A null Name stays null although it has a template. Filling the template anyway would give
    // "<b></b> (IT)" and hide that the value is missing.
    EXPECT_EQ(record->GetAsJSON(true), QStringLiteral("{\"Id\":null,\"Name\":null,\"Country\":\"IT\"}"));
    record->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("A \"b\""));
    // The template is filled first and the result is escaped as JSON afterwards: A "b" becomes
    // <b>A "b"</b> (IT), and then each quote gets its backslash. With false, as below, the
    // template is left out and the stored value is written.
    EXPECT_EQ(record->FieldByName(QStringLiteral("Name"))->GetAsJSON(true),
              QStringLiteral("\"Name\":\"<b>A \\\"b\\\"</b> (IT)\""));
    EXPECT_EQ(record->FieldByName(QStringLiteral("Name"))->GetAsJSON(false), QStringLiteral("\"Name\":\"A \\\"b\\\"\""));
}

TEST_F(DataViewTest, EachRuleIsAskedOncePerChangeAndTheValueItGivesIsStored)
{
    // The ids are the names by which the Rules entry of a model refers to the classes, so they
    // must match the Rule texts in the cases.
    SharedRuleImplRegistry()->RegisterClass(QStringLiteral("Stamp"), TBStampRule::StaticClass());
    SharedRuleImplRegistry()->RegisterClass(QStringLiteral("Upper"), TBUpperRule::StaticClass());
    const struct
    {
        const char *Rule;
        const char *Stored;
    } cases[] = {{"Stamp", "Alpha!"}, {"Upper", "ALPHA"}};
    for (const auto &item : cases) {
        // The rule is put in by replacing text. CustomerModel must contain exactly this
        // PhysicalName line; if it changes, nothing is replaced, no rule runs and the count stays
        // 0.
        WriteModel("Customer", QByteArray(CustomerModel)
                                   .replace("    PhysicalName: NAME\r\n", QByteArray("    PhysicalName: NAME\r\n    Rules:\r\n      ") +
                                                                         item.Rule + ":\r\n")
                                   .constData());
        TBConfig::SetAppHomePath(QString()); // read the model again
        TBViewTable *table = Table("Customers");
        std::unique_ptr<TBViewTableStore> store = table->CreateStore();
        TBViewTableRecord *record = store->AppendRecord();
        int changes = 0;
        record->OnFieldChange = [&](TBField *, const QVariant &, const QVariant &) { ++changes; };
        // Both counts go back to 0 right before the change, so that neither the previous case nor
        // the creation of the record is counted.
        TBStampRule::Asked = 0;
        TBUpperRule::Asked = 0;
        record->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Alpha"));
        EXPECT_EQ(record->FieldByName(QStringLiteral("Name"))->AsString(), QString::fromLatin1(item.Stored)) << item.Rule;
        // The model names just one of the two rules, so a sum of 1 also proves that the other was
        // not asked.
        EXPECT_EQ(TBStampRule::Asked + TBUpperRule::Asked, 1) << item.Rule;
        // The rule's replacement of the value is part of the same change and must not raise a
        // second event.
        EXPECT_EQ(changes, 1) << item.Rule;
        EXPECT_TRUE(record->FieldByName(QStringLiteral("Name"))->IsModified()) << item.Rule;
    }
}
