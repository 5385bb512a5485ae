/*
 * Runs stores, records and the SQL builder against a real embedded Firebird database. SetUp makes
 * the tables and rows and writes a configuration that points to them; a test then loads the
 * customers, takes one customer's orders from its detail store, edits a record and runs the
 * statement built from it. The text of the last statement is kept, so tests can compare both what
 * was sent and what it did to the rows. Other tests cover what must be refused: conditions that
 * change a filter's meaning, names that are no plain SQL names, and files outside the upload
 * folder.
 */
#include "DataViewTestSupport.h"

#include "BrantleRules.h"
#include "BrantleSQLBuilder.h"
#include "FDConnection.h"
#include "FirebirdTestDatabase.h"
#include "QFFireDAC.h"

#include "DataSet.h"
#include "Fields.h"
#include "Params.h"
#include "ReadOnlyFolder.h"
#include "Variants.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The models and views of DataViewTest over an embedded Firebird database holding five
// customers and six orders: customer 1 has orders 1 (A), 2 (B), 3 (C) and 4 (A), customer 2
// has orders 5 (A) and 6 (B).
class ViewTableStoreTest : public DataViewTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first: the statements and the configuration below build on what it
        // prepares.
        DataViewTest::SetUp();
        Database.Exec(QStringLiteral("create table CUSTOMER (ID integer not null primary key, NAME varchar(60), "
                                     "COUNTRY varchar(20), PIN varchar(20))"));
        // The foreign key fixes the order of the inserts below, customers before orders. It also
        // decides which customer a test may delete: customer 5, who has no orders.
        Database.Exec(QStringLiteral("create table ORDERS (ID integer not null primary key, CUSTOMER_ID integer not "
                                     "null references CUSTOMER (ID), STATUS char(1), SHIP_COUNTRY varchar(40), "
                                     "START_DATE date, END_DATE date, PHOTO varchar(200))"));
        // Customer 3 holds a quote and a macro text in the name for the search test, and customer
        // 1 alone has a PIN, which the password tests look for.
        const char *customers[] = {"(1, 'Alpha', 'IT', 'p1')", "(2, 'Beta', 'DE', null)",
                                   "(3, 'O''Brien %FILE(/etc/hostname)%', 'IE', null)", "(4, 'Delta', 'IT', null)",
                                   "(5, 'Epsilon', 'FR', null)"};
        for (const char *values : customers)
            Database.Exec(QStringLiteral("insert into CUSTOMER values ") + QLatin1String(values));
        // Country, dates and photo of the orders stay null, so a test that needs one sets it
        // itself.
        const char *orders[] = {"(1, 1, 'A')", "(2, 1, 'B')", "(3, 1, 'C')", "(4, 1, 'A')", "(5, 2, 'A')", "(6, 2, 'B')"};
        for (const char *values : orders)
            Database.Exec(QStringLiteral("insert into ORDERS (ID, CUSTOMER_ID, STATUS) values ") + QLatin1String(values));
        // Written here and not as a constant, because the database file and the upload folder
        // belong to this run.
        WriteConfig(QStringLiteral("Databases:\r\n"
                                   "  Main: FireDAC\r\n"
                                   "    Connection:\r\n"
                                   "      DriverID: FB\r\n"
                                   "      Database: \"%1\"\r\n"
                                   "      User_Name: SYSDBA\r\n"
                                   "UploadPath: \"%2\"\r\n")
                        .arg(Database.FileName(), Home.File(QStringLiteral("Uploads")))
                        .toUtf8());
        // The configuration names its database type as FireDAC, so this adapter has to be known
        // before a connection to Main is asked for.
        RegisterFDAdapter();
    }

    std::unique_ptr<TBViewTableStore> LoadedCustomers()
    {
        // No filter, no sorting and 0, 0 load the whole table. The rows come in key order, so
        // position 0 is customer 1; the tests count on that.
        std::unique_ptr<TBViewTableStore> store = Table("Customers")->CreateStore();
        store->Load(QString(), QString(), 0, 0);
        return store;
    }
    // The orders of the customer at the position, loaded.
    TBViewTableStore *OrdersOf(TBViewTableStore *customers, int position, const QString &filter = QString())
    {
        TBViewTableRecord *customer = customers->Records()->Records(position);
        // The detail stores have to be made before the first one can be taken. The pointer handed
        // back belongs to the customer's record, so the caller has to keep the customers' store
        // alive while using it.
        customer->EnsureDetailStores();
        TBViewTableStore *orders = customer->DetailStores(0);
        orders->Load(filter, QString(), 0, 0);
        return orders;
    }
    // The ids in the order of the store, so a comparison checks the sorting along with the rows.
    static QList<int> Ids(TBStore *store)
    {
        QList<int> ids;
        for (int i = 0; i < store->RecordCount(); ++i)
            ids << store->Records()->Records(i)->FieldByName(QStringLiteral("Id"))->AsInteger();
        return ids;
    }
    QVariant Scalar(const QString &statement) { return Database.Scalar(statement); }
    // Runs the command the builder filled.
    int Run(const std::function<void(TBSQLBuilder *, TQFDBCommand *)> &build)
    {
        std::unique_ptr<TQFDBCommand> command = Config()->GetDBConnection(QStringLiteral("Main"))->CreateDBCommand();
        TBSQLBuilder::CreateAndExecute([&](TBSQLBuilder *builder) { build(builder, command.get()); });
        // The text is kept before the command runs, so it is there to look at even if the
        // execution throws. What comes back is the number of rows changed.
        LastCommandText = command->CommandText();
        return command->Execute();
    }
    // The customers the look-up of an order's customer finds.
    QList<int> LookUp(TBViewTableRecord *order, const QString &search)
    {
        std::unique_ptr<TQFDBQuery> query = Config()->GetDBConnection(QStringLiteral("Main"))->CreateDBQuery();
        TBViewField *customer = order->ViewTable()->FieldByName(QStringLiteral("Customer"));
        // The order is passed along because the look-up's filter may take values from it.
        TBSQLBuilder::CreateAndExecute(
            [&](TBSQLBuilder *builder) { builder->BuildLookupSelectStatement(customer, query.get(), search, order); });
        LastCommandText = query->CommandText();
        query->Open();
        QList<int> ids;
        // The key is the first column of a look-up's result.
        for (const QString &id : query->GetFieldValuesAsStrings(query->DataSet()->Fields()[0]))
            ids << id.toInt();
        return ids;
    }

    TFirebirdTestDatabase Database;
    // Set by Run and LookUp alone; loading a store does not change it.
    QString LastCommandText;
};

} // namespace

TEST_F(ViewTableStoreTest, PagesAnswerTheTotalAndHoldTheirRows)
{
    std::unique_ptr<TBViewTableStore> store = Table("Customers")->CreateStore();
    // Skips two rows and takes two, so the store holds 3 and 4, while the answer is the number of
    // all matching rows, 5. A pager needs that total and cannot get it from the rows loaded.
    EXPECT_EQ(store->Load(QString(), QString(), 2, 2), 5);
    EXPECT_EQ(Ids(store.get()), QList<int>({3, 4}));
    EXPECT_EQ(store->Load(QString(), QString(), 0, 0), 5);
    // The total follows the filter: two customers are in IT.
    EXPECT_EQ(store->Load(QStringLiteral("COUNTRY = 'IT'"), QString(), 0, 0), 2);
    EXPECT_EQ(store->Records()->Records(0)->State(), rsClean);
    const QJsonDocument json = QJsonDocument::fromJson(store->GetAsJSON(false, 0, 0).toUtf8());
    EXPECT_EQ(json.array().at(0).toObject().value(QStringLiteral("Name")).toString(), QStringLiteral("Alpha"));
    // The elements are named after the models, where a plain store writes Records and Record.
    EXPECT_TRUE(store->GetAsXML(false, 0, 0).startsWith(QStringLiteral("<Customers><Customer><Id>1</Id>")));
}

TEST_F(ViewTableStoreTest, ASortOfFieldNamesIsCheckedAgainstTheView)
{
    std::unique_ptr<TBViewTableStore> store = Table("Customers")->CreateStore();
    EXPECT_EQ(store->LoadSortedBy(QString(), {QStringLiteral("Country"), QStringLiteral("Name")}, true, 0, 0), 5);
    // Descending holds for both fields. The countries run IT, IE, FR, DE, and within IT Delta
    // comes before Alpha, which gives 4, 1, 3, 5, 2.
    EXPECT_EQ(Ids(store.get()), QList<int>({4, 1, 3, 5, 2}));
    EXPECT_EQ(store->LoadSortedBy(QStringLiteral("COUNTRY = 'IT'"), {QStringLiteral("name")}, false, 0, 0), 2);
    EXPECT_EQ(Ids(store.get()), QList<int>({1, 4}));
    // A sort name has to be a field of the view and is matched in any case. Other text is refused
    // before a statement runs, and so the store still holds the rows of the load before.
    EXPECT_EQ(ErrorMessageOf([&] { store->LoadSortedBy(QString(), {QStringLiteral("NAME; drop table ORDERS")}, false, 0, 0); }),
              QStringLiteral("Cannot sort by NAME; drop table ORDERS: the view has no such field."));
    EXPECT_EQ(Ids(store.get()), QList<int>({1, 4})) << "nothing loaded";
    // A macro in a sort text is never expanded: the statement fails as it stands.
    EXPECT_ANY_THROW(store->Load(QString(), QStringLiteral("%FILE(/etc/hostname)%"), 0, 0));
}

TEST_F(ViewTableStoreTest, AnOrInADetailFilterStaysWithinTheMaster)
{
    std::unique_ptr<TBViewTableStore> customers = LoadedCustomers();
    // Since "and" binds tighter than "or", the filter needs brackets when it is joined to the
    // condition on the master; without them orders of customer 2 would slip in. Order 3 has status
    // C and stays out.
    TBViewTableStore *orders = OrdersOf(customers.get(), 0, QStringLiteral("STATUS = 'A' or STATUS = 'B'"));
    EXPECT_EQ(Ids(orders), QList<int>({1, 2, 4}));
    EXPECT_EQ(orders->Records()->Records(0)->FieldByName(QStringLiteral("Customer"))->AsString(), QStringLiteral("Alpha"));
    EXPECT_EQ(Ids(OrdersOf(customers.get(), 1)), QList<int>({5, 6}));
    // The model name matches in any case, and the store found is the one already loaded, not a
    // fresh one.
    EXPECT_EQ(customers->Records()->Records(0)->FindDetailStoreByModelName(QStringLiteral("order"), false), orders);
}

TEST_F(ViewTableStoreTest, TheSearchTextIsAParameterAndNeverAMacro)
{
    std::unique_ptr<TBViewTableStore> customers = LoadedCustomers();
    TBViewTableRecord *order = OrdersOf(customers.get(), 0)->Records()->Records(0);
    // The text holds a quote and a macro. Both have to reach the database as plain characters for
    // customer 3 to be found.
    const QString search = QStringLiteral("O'Brien %FILE(/etc/hostname)%");
    EXPECT_EQ(LookUp(order, search), QList<int>({3}));
    // The search text must not appear in the statement at all; only the parameter's name does.
    EXPECT_FALSE(LastCommandText.contains(QStringLiteral("Brien"))) << LastCommandText.toStdString();
    EXPECT_TRUE(LastCommandText.contains(QStringLiteral("(NAME like :LookupSearchValue)")));
    // The text may stand anywhere in the name, so "lph" finds Alpha. An empty search narrows
    // nothing and finds all five.
    EXPECT_EQ(LookUp(order, QStringLiteral("lph")), QList<int>({1}));
    EXPECT_EQ(LookUp(order, QString()).size(), 5);
}

TEST_F(ViewTableStoreTest, RecordValuesInALookupFilterCannotChangeIt)
{
    const QString unsafe = QStringLiteral("Value of field Id cannot be used in an SQL text.");
    // Each row puts a value into a field of the order and then runs the look-up with the filter.
    // Inside quotes a value can be any text, since it stays within the literal: the one with
    // quotes of its own is just a country nobody has. Outside quotes only a number may stand, so
    // "1 or 1=1" is refused, while an empty value finds no row.
    const struct
    {
        const char *Filter;
        const char *Field;
        QVariant Value;
        QList<int> Found;
        QString Error;
    } cases[] = {
        {"COUNTRY = '{Country}'", "Country", QStringLiteral("IT"), {1, 4}, {}},
        {"COUNTRY = '{Country}'", "Country", QStringLiteral("x' or '1'='1"), {}, {}},
        {"ID = {Id}", "Id", 1, {1}, {}},
        {"ID = {Id}", "Id", QVariant(), {}, {}},
        {"ID = {Id}", "Id", QStringLiteral("1 or 1=1"), {}, unsafe},
        // A quote in a comment or a quoted name starts no literal.
        {"/* the customer's id */ ID = {Id}", "Id", 1, {1}, {}},
        {"/* the customer's id */ ID = {Id}", "Id", QStringLiteral("1 or 1=1"), {}, unsafe},
        {"\"ID\" <> 0 and COUNTRY = '{Country}' and ID = {Id}", "Id", 4, {4}, {}},
        // A negative number after "-" does not start a comment.
        {"ID > -{Id}", "Id", -3, {4, 5}, {}},
        // A placeholder in a comment is left alone.
        {"ID = 2 /* {Id} */", "Id", QStringLiteral("1 or 1=1"), {2}, {}},
    };
    std::unique_ptr<TBViewTableStore> customers = LoadedCustomers();
    TBViewTableRecord *order = OrdersOf(customers.get(), 0)->Records()->Records(0);
    TBViewField *customer = order->ViewTable()->FieldByName(QStringLiteral("Customer"));
    // The order's country is null in the database. It is set here for the rows whose filter needs
    // it and set back after each round, because one row overwrites it.
    order->FieldByName(QStringLiteral("Country"))->SetAsString(QStringLiteral("IT"));
    for (const auto &item : cases) {
        // The filter sits on the view's field, which all orders share, and each round replaces it.
        customer->SetString(QStringLiteral("LookupFilter"), QString::fromLatin1(item.Filter));
        // These values are set in memory alone. Nothing here writes the order back, so even its
        // changed Id harms no later row.
        order->FieldByName(QString::fromLatin1(item.Field))->SetValue(item.Value);
        if (item.Error.isEmpty())
            EXPECT_EQ(LookUp(order, QString()), item.Found) << item.Filter << " " << LastCommandText.toStdString();
        else
            EXPECT_EQ(ErrorMessageOf([&] { LookUp(order, QString()); }), item.Error) << item.Filter;
        order->FieldByName(QStringLiteral("Country"))->SetAsString(QStringLiteral("IT"));
    }
}

TEST_F(ViewTableStoreTest, KeywordsInsideLiteralsDoNotEndTheWhereClause)
{
    std::unique_ptr<TBViewTableStore> customers = LoadedCustomers();
    // The condition on the master is joined to a clause whose literals hold words such as "order"
    // and "union". If one of these were taken for the start of the next clause, the condition
    // would land in the wrong place. No order has such a status, so all four of customer 1 are
    // expected.
    EXPECT_EQ(Ids(OrdersOf(customers.get(), 0, QStringLiteral("STATUS <> 'no order here'"))), QList<int>({1, 2, 3, 4}));
    EXPECT_EQ(Ids(OrdersOf(customers.get(), 0, QStringLiteral("STATUS <> 'a union b' /* group */"))),
              QList<int>({1, 2, 3, 4}));

    // A record value holding "order" goes in after the filter-by condition is joined.
    customers->Records()->Records(0)->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("x order y"));
    // The orders are loaded after the customer's name was changed, and the name is changed in
    // memory only. {MasterRecord.Name} below reads it from there.
    TBViewTableRecord *order = OrdersOf(customers.get(), 0)->Records()->Records(0);
    TBViewField *customer = order->ViewTable()->FieldByName(QStringLiteral("Customer"));
    customer->SetString(QStringLiteral("LookupFilter"), QStringLiteral("NAME <> '{MasterRecord.Name}'"));
    // Adds a second condition that ties the country of the customers offered to the order's own
    // country. Its parameter is named after the order's column, SHIP_COUNTRY. No customer has the
    // master's edited name, so this condition alone picks 1 and 4.
    customer->SetString(QStringLiteral("FilterBy/Country"), QStringLiteral("Country"));
    order->FieldByName(QStringLiteral("Country"))->SetAsString(QStringLiteral("IT"));
    EXPECT_EQ(LookUp(order, QString()), QList<int>({1, 4})) << LastCommandText.toStdString();
    EXPECT_TRUE(LastCommandText.contains(QStringLiteral("'x order y'"))) << LastCommandText.toStdString();
    EXPECT_TRUE(LastCommandText.contains(QStringLiteral("(COUNTRY = :SHIP_COUNTRY)"))) << LastCommandText.toStdString();
}

TEST_F(ViewTableStoreTest, InsertUpdateAndDeleteEachChangeExactlyOneRow)
{
    // Both the flag set here and the stores loaded below belong to the same view, so the updates
    // further down do see the field as editable.
    TBViewTable *ordersTable = Table("Customers")->DetailTables(0);
    // A column of the referenced customer that may be edited: it is not one of this table's.
    ordersTable->FieldByName(QStringLiteral("Customer.Country"))->SetBoolean(QStringLiteral("CanUpdate"), true);
    std::unique_ptr<TBViewTableStore> customers = LoadedCustomers();
    TBViewTableStore *orders = OrdersOf(customers.get(), 1);
    // A record appended to a detail store takes over its master's key, and the caption follows
    // from it: key 2 gives Beta without being set.
    TBViewTableRecord *order = orders->AppendRecord();
    EXPECT_EQ(order->FieldByName(QStringLiteral("CustomerId"))->AsInteger(), 2) << "the master's key";
    EXPECT_EQ(order->FieldByName(QStringLiteral("Customer"))->AsString(), QStringLiteral("Beta"));
    order->FieldByName(QStringLiteral("Id"))->SetValue(100);
    order->FieldByName(QStringLiteral("Status"))->SetAsString(QStringLiteral("N"));
    EXPECT_EQ(Run([&](TBSQLBuilder *builder, TQFDBCommand *command) { builder->BuildInsertCommand(command, order); }), 1);
    // Only fields that hold a value become columns, so country, dates and photo are not named. The
    // caption Beta is read from the customer and is no column of ORDERS.
    EXPECT_EQ(LastCommandText,
              QStringLiteral("insert into ORDERS (ID, CUSTOMER_ID, STATUS) values (:Id, :CustomerId, :Status)"));
    EXPECT_EQ(Scalar(QStringLiteral("select CUSTOMER_ID from ORDERS where ID = 100")).toInt(), 2);

    // Reads the stored row back, and the record is then clean.
    order->Refresh(true);
    EXPECT_EQ(order->State(), rsClean);
    // An update writes modified fields only. Clearing the flags here makes sure that the next
    // statement holds nothing left over from the insert.
    for (int i = 0; i < order->FieldCount(); ++i)
        order->Fields(i)->MarkAsUnmodified();
    order->FieldByName(QStringLiteral("Status"))->SetAsString(QStringLiteral("U"));
    // The field may be edited, but its column belongs to CUSTOMER. The update must pass over it,
    // and the country in that table has to stay DE.
    order->FieldByName(QStringLiteral("Customer_Country"))->SetAsString(QStringLiteral("XX"));
    EXPECT_EQ(Run([&](TBSQLBuilder *builder, TQFDBCommand *command) { builder->BuildUpdateCommand(command, order); }), 1);
    EXPECT_EQ(LastCommandText, QStringLiteral("update ORDERS set STATUS = :Status where ID = :Id"));
    // Counts over the whole table, so an update that hit more than the one row would show.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ORDERS where STATUS = 'U'")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("select COUNTRY from CUSTOMER where ID = 2")).toString(), QStringLiteral("DE"));

    EXPECT_EQ(Run([&](TBSQLBuilder *builder, TQFDBCommand *command) { builder->BuildDeleteCommand(command, order); }), 1);
    // Six orders, one inserted and one deleted leave six again.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ORDERS")).toInt(), 6);
}

TEST_F(ViewTableStoreTest, UpdateAndDeleteFindTheRowByTheKeyFieldsNotByAFieldOfTheSameColumn)
{
    // The reference comes before the key and adds the customer's ID column under an alias.
    WriteModel("Order", "PhysicalName: ORDERS\r\n"
                        "Fields:\r\n"
                        "  Customer: Reference(Customer) not null\r\n"
                        "    Fields:\r\n"
                        "      CustomerId:\r\n"
                        "        PhysicalName: CUSTOMER_ID\r\n"
                        "    AutoAddFields:\r\n"
                        "      Id: CustomerKey\r\n"
                        "  Id: Integer not null primary key\r\n"
                        "    PhysicalName: ID\r\n"
                        "  Status: String(1)\r\n"
                        "    PhysicalName: STATUS\r\n");
    std::unique_ptr<TBViewTableStore> customers = LoadedCustomers();
    TBViewTableRecord *order = OrdersOf(customers.get(), 1)->Records()->Records(0);
    // These values show that the two fields on a column named ID differ: the order's own key is 5
    // and the customer's is 2. A statement that took the wrong one would change order 2, which
    // belongs to another customer.
    ASSERT_EQ(order->FieldByName(QStringLiteral("Id"))->AsInteger(), 5);
    ASSERT_EQ(order->FieldByName(QStringLiteral("CustomerKey"))->AsInteger(), 2);
    order->FieldByName(QStringLiteral("Status"))->SetAsString(QStringLiteral("U"));
    EXPECT_EQ(Run([&](TBSQLBuilder *builder, TQFDBCommand *command) { builder->BuildUpdateCommand(command, order); }), 1);
    EXPECT_EQ(LastCommandText, QStringLiteral("update ORDERS set STATUS = :Status where ID = :Id"));
    // Firebird's list() joins the values of all rows found, so "5" means that this row and no
    // other was changed.
    EXPECT_EQ(Scalar(QStringLiteral("select list(ID) from ORDERS where STATUS = 'U'")).toString(), QStringLiteral("5"));
    EXPECT_EQ(Run([&](TBSQLBuilder *builder, TQFDBCommand *command) { builder->BuildDeleteCommand(command, order); }), 1);
    EXPECT_EQ(LastCommandText, QStringLiteral("delete from ORDERS where ID = :Id"));
    // The inner select sorts first, which gives the joined list a fixed order to compare.
    EXPECT_EQ(Scalar(QStringLiteral("select list(ID, ',') from (select ID from ORDERS order by ID)")).toString(),
              QStringLiteral("1,2,3,4,6"));
}

TEST_F(ViewTableStoreTest, AFieldAddedFromAReferenceIsReadUnderItsOwnName)
{
    // Both tables have a NAME column, and the order model adds the customer's: each is read
    // as a column of its own.
    Database.Exec(QStringLiteral("alter table ORDERS add NAME varchar(20)"));
    // A value that no customer has, so that a mix-up of the two NAME columns cannot go unnoticed.
    Database.Exec(QStringLiteral("update ORDERS set NAME = 'Fifth' where ID = 5"));
    // Changes the usual order model in two places: the customer's Name joins the fields added from
    // the reference, where it becomes Customer_Name, and Title is placed on the order's own NAME
    // column. It is written before the first load, which builds its stores from it.
    WriteModel("Order", QByteArray(OrderModel)
                            .replace("      Country:\r\n", "      Country:\r\n      Name:\r\n")
                            .replace("Rules:", "  Title: String(20)\r\n    PhysicalName: NAME\r\nRules:")
                            .constData());
    std::unique_ptr<TBViewTableStore> customers = LoadedCustomers();
    TBViewTableStore *orders = OrdersOf(customers.get(), 1);
    // A doubled column name could also upset the statement as a whole, so the rows are checked
    // before the values.
    EXPECT_EQ(Ids(orders), QList<int>({5, 6}));
    TBViewTableRecord *order = orders->Records()->Records(0);
    EXPECT_EQ(order->FieldByName(QStringLiteral("Title"))->AsString(), QStringLiteral("Fifth"));
    EXPECT_EQ(order->FieldByName(QStringLiteral("Customer_Name"))->AsString(), QStringLiteral("Beta"));
    EXPECT_EQ(order->FieldByName(QStringLiteral("Customer_Country"))->AsString(), QStringLiteral("DE"));
    order->FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("Edited"));
    // The refresh reads the row with a statement of its own, which has to keep the two columns
    // apart as the load did. The unsaved "Edited" gives way to the stored value.
    order->Refresh(true);
    EXPECT_EQ(order->FieldByName(QStringLiteral("Title"))->AsString(), QStringLiteral("Fifth"));
    EXPECT_EQ(order->FieldByName(QStringLiteral("Customer_Name"))->AsString(), QStringLiteral("Beta"));
}

TEST_F(ViewTableStoreTest, ANewReferenceKeyFillsCaptionAndDerivedFields)
{
    std::unique_ptr<TBViewTableStore> customers = LoadedCustomers();
    TBViewTableRecord *order = OrdersOf(customers.get(), 1)->Records()->Records(0);
    int changes = 0;
    order->OnFieldChange = [&](TBField *, const QVariant &, const QVariant &) { ++changes; };
    // Setting the key makes the record read the customer behind it, and so caption and country
    // change without being set.
    order->FieldByName(QStringLiteral("CustomerId"))->SetValue(1);
    EXPECT_EQ(order->FieldByName(QStringLiteral("Customer"))->AsString(), QStringLiteral("Alpha"));
    EXPECT_EQ(order->FieldByName(QStringLiteral("Customer_Country"))->AsString(), QStringLiteral("IT"));
    // The key, then the caption and the added field it brings.
    EXPECT_EQ(changes, 3);
    // There is no customer 999. The fields that hang on the key become null and do not keep the
    // values of the customer before.
    order->FieldByName(QStringLiteral("CustomerId"))->SetValue(999);
    EXPECT_TRUE(order->FieldByName(QStringLiteral("Customer"))->IsNull());
    EXPECT_TRUE(order->FieldByName(QStringLiteral("Customer_Country"))->IsNull());
}

TEST_F(ViewTableStoreTest, RefreshingADeletedRow)
{
    std::unique_ptr<TBViewTableStore> customers = LoadedCustomers();
    // Customer 5 has no orders, so the foreign key lets the row be deleted behind the record's
    // back.
    TBViewTableRecord *customer = customers->Records()->Records(4);
    customer->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Edited"));
    Database.Exec(QStringLiteral("delete from CUSTOMER where ID = 5"));
    // With true, a missing row is an error.
    EXPECT_EQ(ErrorMessageOf([&] { customer->Refresh(true); }), QStringLiteral("Record not found"));
    // Without a row a lax refresh reads nothing, so the unsaved change stays unsaved.
    customer->Refresh(false);
    EXPECT_EQ(customer->State(), rsDirty);
    EXPECT_EQ(customer->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Edited"));
    TBViewTableRecord *alpha = customers->Records()->Records(0);
    alpha->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Edited"));
    // Here the row does exist, so even the lax refresh reads it: the edit is replaced by the
    // stored name and the record is clean again.
    alpha->Refresh(false);
    EXPECT_EQ(alpha->State(), rsClean);
    EXPECT_EQ(alpha->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Alpha"));
}

TEST_F(ViewTableStoreTest, EnforceRangeRefusesAnEndBeforeTheStart)
{
    std::unique_ptr<TBViewTableStore> customers = LoadedCustomers();
    TBViewTableRecord *order = OrdersOf(customers.get(), 0)->Records()->Records(0);
    // The end is set nine days before the start. Setting the fields runs no rule; the record just
    // turns dirty.
    order->FieldByName(QStringLiteral("Start"))->SetAsDate(EncodeDate(2024, 5, 10));
    order->FieldByName(QStringLiteral("End"))->SetAsDate(EncodeDate(2024, 5, 1));
    EXPECT_EQ(order->State(), rsDirty);
    // The rules run when they are applied, and the message takes the labels of the two fields.
    EXPECT_EQ(ErrorMessageOf([&] { order->ApplyBeforeRules(); }),
              QStringLiteral("End must be greater than or equal to Start."));
    // The refusal leaves the value as entered, so it can be corrected and applied again.
    EXPECT_EQ(order->FieldByName(QStringLiteral("End"))->AsDate(), EncodeDate(2024, 5, 1));
    // Equal dates are accepted: the end may be the same as the start but not before it.
    order->FieldByName(QStringLiteral("End"))->SetAsDate(EncodeDate(2024, 5, 10));
    EXPECT_NO_THROW(order->ApplyBeforeRules());

    // The customer of the order, read once per rule implementation.
    std::unique_ptr<TBRuleImpl> rule = SharedRuleImplFactory()->CreateObject(QStringLiteral("EnforceRange"));
    TBStore *instance = rule->GetReferencedModelInstance(QStringLiteral("Customer"), order);
    // The second call gives the same store, so the implementation keeps what it has read and does
    // not load the customer again. The value asked for below belongs to customer 1, the master of
    // this order.
    EXPECT_EQ(rule->GetReferencedModelInstance(QStringLiteral("Customer"), order), instance);
    EXPECT_EQ(rule->GetReferencedModelInstanceValue(QStringLiteral("Customer"), QStringLiteral("Name"), order).toString(),
              QStringLiteral("Alpha"));
}

TEST_F(ViewTableStoreTest, APhysicalNameThatIsNoPlainNameIsRefused)
{
    // The replaced name carries a second statement. The model is still read and its store created
    // without complaint; the name is refused once a load has to put it into SQL.
    WriteModel("Customer", QByteArray(CustomerModel).replace("PhysicalName: CUSTOMER", "PhysicalName: CUSTOMER; DROP TABLE ORDERS"));
    std::unique_ptr<TBViewTableStore> store = Table("Customers")->CreateStore();
    EXPECT_EQ(ErrorMessageOf([&] { store->Load(QString(), QString(), 0, 0); }),
              QStringLiteral("CUSTOMER; DROP TABLE ORDERS is no plain SQL name."));
    // Both tables still have all their rows, so no part of the name was run.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ORDERS")).toInt(), 6);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from CUSTOMER")).toInt(), 5);
}

TEST_F(ViewTableStoreTest, FilesAreDeletedOnlyInsideTheUploadFolder)
{
    const QString inside = Home.Write(QStringLiteral("Uploads/a.txt"), "a");
    // Lies right beside the upload folder, so "../x" leads to a file that does exist. A failed
    // check would therefore really delete it.
    const QString outside = Home.Write(QStringLiteral("x"), "x");
    std::unique_ptr<TBViewTableStore> customers = LoadedCustomers();
    TBViewTableRecord *order = OrdersOf(customers.get(), 0)->Records()->Records(0);
    TBViewTableField *photo = order->FieldByName(QStringLiteral("Photo"));
    // The field itself is empty: which file goes is decided by the instruction below and not by
    // the field's value.
    ASSERT_TRUE(photo->IsNull());
    const struct
    {
        const char *Name;
        const char *Error;
    } refused[] = {{"../x", "File ../x is not inside the upload folder."},
                   {"/etc/hostname", "File /etc/hostname is not inside the upload folder."}};
    for (const auto &item : refused) {
        // The instruction is a node under the field. It is acted on only when
        // HandleDeleteFileInstructions is called, and its name is taken relative to the upload
        // folder.
        photo->SetString(QStringLiteral("Sys/DeleteFile"), QString::fromLatin1(item.Name));
        EXPECT_EQ(ErrorMessageOf([&] { order->HandleDeleteFileInstructions(); }), QString::fromLatin1(item.Error));
    }
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(QStringLiteral("/etc/hostname")));
    // The accepted name replaces the refused one on the same field, so nothing of the earlier rows
    // is left to raise an error.
    photo->SetString(QStringLiteral("Sys/DeleteFile"), QStringLiteral("a.txt"));
    order->HandleDeleteFileInstructions();
    EXPECT_FALSE(QFile::exists(inside));
}

TEST_F(ViewTableStoreTest, ALinkInTheUploadFolderLeadingOutIsRefused)
{
    const QString outside = Home.Write(QStringLiteral("secret"), "s");
    const QString inside = Home.Write(QStringLiteral("Uploads/kept.txt"), "k");
    // One link leads out of the folder and one stays within it. By name both lie inside, so the
    // check has to follow a link to its target before it can decide.
    ASSERT_TRUE(QFile::link(outside, Home.File(QStringLiteral("Uploads/link"))));
    ASSERT_TRUE(QFile::link(inside, Home.File(QStringLiteral("Uploads/inner-link"))));
    std::unique_ptr<TBViewTableStore> customers = LoadedCustomers();
    TBViewTableRecord *order = OrdersOf(customers.get(), 0)->Records()->Records(0);
    TBViewTableField *photo = order->FieldByName(QStringLiteral("Photo"));
    photo->SetString(QStringLiteral("Sys/DeleteFile"), QStringLiteral("link"));
    // The message gives the name as it was asked for and does not reveal where the link leads.
    EXPECT_EQ(ErrorMessageOf([&] { order->HandleDeleteFileInstructions(); }),
              QStringLiteral("File link is not inside the upload folder."));
    EXPECT_TRUE(QFile::exists(outside));
    // A link that stays inside deletes the file it leads to.
    photo->SetString(QStringLiteral("Sys/DeleteFile"), QStringLiteral("inner-link"));
    order->HandleDeleteFileInstructions();
    EXPECT_FALSE(QFile::exists(inside));
}

TEST_F(ViewTableStoreTest, ARefusedNameLeavesEveryFileInPlace)
{
    // A second file column, so that one record can carry two instructions.
    Database.Exec(QStringLiteral("alter table ORDERS add SCAN varchar(200)"));
    WriteModel("Order", QByteArray(OrderModel)
                            .replace("Rules:", "  Scan: FileReference(200)\r\n    PhysicalName: SCAN\r\nRules:")
                            .constData());
    const QString first = Home.Write(QStringLiteral("Uploads/a.txt"), "a");
    std::unique_ptr<TBViewTableStore> customers = LoadedCustomers();
    TBViewTableRecord *order = OrdersOf(customers.get(), 0)->Records()->Records(0);
    // The first name is fine and the second is refused. All names have to be checked before the
    // first file goes: deleting each one as it is checked would remove a.txt and then fail on
    // ../x, with no way back.
    order->FieldByName(QStringLiteral("Photo"))->SetString(QStringLiteral("Sys/DeleteFile"), QStringLiteral("a.txt"));
    order->FieldByName(QStringLiteral("Scan"))->SetString(QStringLiteral("Sys/DeleteFile"), QStringLiteral("../x"));
    EXPECT_EQ(ErrorMessageOf([&] { order->HandleDeleteFileInstructions(); }),
              QStringLiteral("File ../x is not inside the upload folder."));
    EXPECT_TRUE(QFile::exists(first));
}

TEST_F(ViewTableStoreTest, AFileThatCannotBeDeletedIsNamed)
{
    const QString file = Home.Write(QStringLiteral("Uploads/locked/a.txt"), "a");
    std::unique_ptr<TBViewTableStore> customers = LoadedCustomers();
    TBViewTableRecord *order = OrdersOf(customers.get(), 0)->Records()->Records(0);
    order->FieldByName(QStringLiteral("Photo"))->SetString(QStringLiteral("Sys/DeleteFile"), QStringLiteral("locked/a.txt"));
    // Made after the file, which could not be written into the folder any more. On Unix-like
    // systems the rights on the folder, and not those on the file, decide whether a file in it can
    // be deleted.
    TReadOnlyFolder locked(Home.File(QStringLiteral("Uploads/locked")));
    // Some accounts, such as root, may delete the file in spite of the folder's rights. The
    // failure expected below cannot be brought about then, so the test is skipped.
    if (!locked.Effective())
        GTEST_SKIP() << "no way to make a folder read-only here";
    EXPECT_EQ(ErrorMessageOf([&] { order->HandleDeleteFileInstructions(); }),
              QStringLiteral("File %1 could not be deleted.").arg(QFileInfo(file).canonicalFilePath()));
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(ViewTableStoreTest, PasswordsShowOnlyMasksAndStayOutOfTheDataTexts)
{
    TBViewField *pin = Table("Customers")->FieldByName(QStringLiteral("Pin"));
    // Set on the view's field before the stores are loaded, so that their records and texts treat
    // it as a password.
    pin->SetBoolean(QStringLiteral("IsPassword"), true);
    // The mask has as many stars as the display width allows, but no more than eight: a width of
    // 20 gives eight, 5 gives five and 0 none. The stored PIN has two characters, so the mask does
    // not give away its length.
    const struct
    {
        int Width;
        const char *Shown;
    } cases[] = {{20, "********"}, {5, "*****"}, {0, ""}};
    for (const auto &item : cases) {
        pin->SetInteger(QStringLiteral("DisplayWidth"), item.Width);
        std::unique_ptr<TBViewTableStore> store = LoadedCustomers();
        TBViewTableRecord *alpha = store->Records()->Records(0);
        EXPECT_EQ(alpha->FieldByName(QStringLiteral("Pin"))->GetAsJSONValue(true, false, false),
                  QString::fromLatin1(item.Shown));
        // The data texts leave out the whole field, its name included. The display texts are only
        // checked for the value, since they may show the mask.
        EXPECT_FALSE(store->GetAsJSON(false, 0, 0).contains(QStringLiteral("p1")));
        EXPECT_FALSE(store->GetAsJSON(false, 0, 0).contains(QStringLiteral("Pin")));
        EXPECT_FALSE(store->GetAsXML(false, 0, 0).contains(QStringLiteral("Pin")));
        EXPECT_FALSE(store->GetAsJSON(true, 0, 0).contains(QStringLiteral("p1")));
        EXPECT_FALSE(store->GetAsXML(true, 0, 0).contains(QStringLiteral("p1")));
    }
}

TEST_F(ViewTableStoreTest, APasswordPostedBackAsItsMaskStaysAsStored)
{
    TBViewField *pin = Table("Customers")->FieldByName(QStringLiteral("Pin"));
    pin->SetBoolean(QStringLiteral("IsPassword"), true);
    // A form sends back what it showed, so a text made of stars alone means "not changed", whether
    // or not its length fits the mask. An empty text counts as the mask only at width 0, where the
    // mask itself is empty; at width 5 it clears the password. Any other text, such as p2,
    // replaces it.
    const struct
    {
        int Width;
        const char *Posted;
        const char *Stored;
    } cases[] = {{0, "", "p1"}, {0, "****", "p1"}, {5, "*****", "p1"}, {5, "**", "p1"}, {5, "", ""}, {0, "p2", "p2"}};
    for (const auto &item : cases) {
        pin->SetInteger(QStringLiteral("DisplayWidth"), item.Width);
        // A fresh load each time, since the round before may have changed the PIN held in memory.
        std::unique_ptr<TBViewTableStore> store = LoadedCustomers();
        TBViewTableRecord *alpha = store->Records()->Records(0);
        TQFNode posted;
        posted.AddChild(QStringLiteral("Pin"), QString::fromLatin1(item.Posted));
        posted.AddChild(QStringLiteral("Name"), QStringLiteral("Posted"));
        alpha->ReadFromNode(&posted);
        EXPECT_EQ(alpha->FieldByName(QStringLiteral("Pin"))->AsString(), QString::fromLatin1(item.Stored))
            << item.Width << " " << item.Posted;
        // The other value from the same post still gets in: leaving the password alone must not
        // stop the rest from being read.
        EXPECT_EQ(alpha->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Posted"));
    }
}
