// Times the view-table store, "store-10k": 10,000 orders of 100 customers in an embedded
// Firebird database are loaded into the store of a view table whose customer reference is
// joined, all at once and in 100 pages of 100, and rendered as JSON and XML; then 1,000
// changes of an order's customer key each refresh the caption and derived field from the
// database. The baselines run the same statements through the data-access layer's query and
// read every value of every row, build the same texts with QJsonDocument and
// QXmlStreamWriter, and run the derived-field select 1,000 times with a bound key.

#include "BenchTiming.h"
#include "BrantleConfig.h"
#include "BrantleMetadataDataView.h"
#include "BrantleSQLBuilder.h"
#include "BrantleViewFields.h"
#include "BrantleViewTableStore.h"
#include "Metadata.h"
#include "QFFireDAC.h"

#include "DataSet.h"
#include "FDConnection.h"
#include "FDDataSet.h"
#include "Fields.h"
#include "FirebirdDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <cstdio>

namespace {

constexpr int OrderCount = 10000;
constexpr int CustomerCount = 100;
// PageCount times PageSize has to equal OrderCount, or the paged load and the unpaged one no
// longer cover the same rows.
constexpr int PageCount = 100;
constexpr int PageSize = 100;
constexpr int KeyChanges = 1000;
constexpr int Rounds = 3;

// CaptionField makes Name the text shown for a reference to a customer, which is the caption that
// has to be refreshed when an order's key changes.
constexpr char CustomerModel[] = "PhysicalName: CUSTOMER\r\n"
                                 "CaptionField: Name\r\n"
                                 "Fields:\r\n"
                                 "  Id: Integer not null primary key\r\n"
                                 "    PhysicalName: ID\r\n"
                                 "  Name: String(60)\r\n"
                                 "    PhysicalName: NAME\r\n"
                                 "  Country: String(20)\r\n"
                                 "    PhysicalName: COUNTRY\r\n";
// The reference itself has no column. Its key part CustomerId maps to CUSTOMER_ID, and that is the
// field main sets to move an order to another customer.
constexpr char OrderModel[] = "PhysicalName: ORDERS\r\n"
                              "Fields:\r\n"
                              "  Id: Integer not null primary key\r\n"
                              "    PhysicalName: ID\r\n"
                              "  Customer: Reference(Customer) not null\r\n"
                              "    Fields:\r\n"
                              "      CustomerId:\r\n"
                              "        PhysicalName: CUSTOMER_ID\r\n"
                              "  Status: String(1)\r\n"
                              "    PhysicalName: STATUS\r\n"
                              "  Amount: Float\r\n"
                              "    PhysicalName: AMOUNT\r\n";
// Customer.Country reaches through the reference, so the select has to join CUSTOMER for it as
// well as for the caption. It is the derived field refreshed along with the caption.
constexpr char OrdersView[] = "Type: Data\r\n"
                              "MainTable:\r\n"
                              "  Model: Order\r\n"
                              "  Fields:\r\n"
                              "    Id:\r\n"
                              "    Customer:\r\n"
                              "    Customer.Country:\r\n"
                              "    Status:\r\n"
                              "    Amount:\r\n";

// Creates the folders on the way to the file first, since QFile does not. A failure is only
// reported on stderr and the run goes on.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void FillDatabase(TFDConnection &connection)
{
    // CUSTOMER is created and filled before ORDERS, whose foreign key needs both the table and the
    // rows it points to.
    connection.ExecSQL(QStringLiteral("create table CUSTOMER (ID integer not null primary key, NAME varchar(60), "
                                      "COUNTRY varchar(20))"));
    connection.ExecSQL(QStringLiteral("create table ORDERS (ID integer not null primary key, CUSTOMER_ID integer "
                                      "not null references CUSTOMER (ID), STATUS char(1), AMOUNT double precision)"));
    // The loop runs inside the database, so filling a table takes one statement instead of one per
    // row. Customer 8, for example, gets the name "Customer 8" and the country "C1", as 8 mod 7 is
    // 1.
    connection.ExecSQL(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                                      "insert into CUSTOMER values (:i, 'Customer ' || :i, 'C' || mod(:i, 7)); "
                                      "i = i + 1; end end")
                           .arg(CustomerCount));
    // mod(:i, 100) + 1 keeps the key between 1 and 100, the range of the customers inserted above:
    // order 1 belongs to customer 2, order 99 to customer 100 and order 100 to customer 1. Each
    // customer gets 100 orders.
    connection.ExecSQL(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                                      "insert into ORDERS values (:i, mod(:i, %2) + 1, 'A', :i * 1.5); "
                                      "i = i + 1; end end")
                           .arg(OrderCount)
                           .arg(CustomerCount));
}

// Every value of every row of the statement, read through the layer's query.
qint64 ReadAll(TFDConnection &connection, const QString &statement, const TParams *params = nullptr)
{
    TFDQuery query;
    query.SetConnection(&connection);
    query.SQL().SetText(statement);
    // The values go in after the statement is set and before Open, which runs it with them.
    if (params)
        query.Params().AssignValues(*params);
    query.Open();
    qint64 values = 0;
    while (!query.Eof()) {
        // Calling Value on each field makes the baseline pay for fetching and converting the data,
        // not just for stepping through rows. The count gives the values a use; the callers here
        // ignore it.
        for (int i = 0; i < query.FieldCount(); ++i)
            values += query.Fields()[i]->Value().isValid() ? 1 : 0;
        query.Next();
    }
    return values;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Declared before the connection, so it is destroyed after it: the folder with the database
    // file is removed only once direct is gone.
    QTemporaryDir home;
    const QString databaseFile = home.filePath(QStringLiteral("store.fdb"));
    CreateFirebirdDatabase(databaseFile);
    // The baselines run on this connection of their own, while the store uses the one named Main
    // in the configuration. Both point to the same database file.
    TFDConnection direct;
    direct.SetDriverName(QStringLiteral("FB"));
    direct.Params().Add(QStringLiteral("Database=") + databaseFile);
    direct.Open();
    FillDatabase(direct);

    const QByteArray bom("\xEF\xBB\xBF");
    WriteFile(home.filePath(QStringLiteral("Metadata/Models/Customer.yaml")), bom + CustomerModel);
    WriteFile(home.filePath(QStringLiteral("Metadata/Models/Order.yaml")), bom + OrderModel);
    WriteFile(home.filePath(QStringLiteral("Metadata/Views/Orders.yaml")), bom + OrdersView);
    WriteFile(home.filePath(QStringLiteral("Metadata/Config.yaml")),
              QStringLiteral("Databases:\r\n  Main: FireDAC\r\n    Connection:\r\n      DriverID: FB\r\n"
                             "      Database: \"%1\"\r\n")
                  .arg(databaseFile)
                  .toUtf8());

    // The adapter is registered and the home path set before the first ConfigInstance call, as the
    // configuration file asks for a FireDAC connection and is looked up under that path.
    MetadataInitialize();
    RegisterFDAdapter();
    TBConfig::SetAppHomePath(home.path());
    auto *view = dynamic_cast<TBDataView *>(ConfigInstance()->Views()->ViewByName(QStringLiteral("Orders")));
    TBViewTable *table = view->MainTable();
    std::unique_ptr<TBViewTableStore> store = table->CreateStore();
    TQFDBConnection *connection = ConfigInstance()->GetDBConnection(QStringLiteral("Main"));
    // Never opened here: the SQL builder writes its statements into this query, and only their
    // text is taken out for the baselines to run.
    std::unique_ptr<TQFDBQuery> textQuery = connection->CreateDBQuery();

    std::printf("store-10k: %d orders of %d customers, embedded Firebird\n", OrderCount, CustomerCount);
    int loaded = 0;
    const double load = BestOfRounds(Rounds, [&] { loaded = store->Load(QString(), QString(), 0, 0); });
    // Called with the same empty filter and sorting and the same 0, 0 as the load above, so the
    // baseline runs the statement for the same rows.
    TBSQLBuilder::CreateAndExecute([&](TBSQLBuilder *builder) {
        builder->BuildSelectQuery(table, QString(), QString(), textQuery.get(), nullptr, 0, 0);
    });
    const QString select = textQuery->CommandText();
    const double loadBase = BestOfRounds(Rounds, [&] { ReadAll(direct, select); });
    ReportAgainstBaseline("load 10,000 orders unpaged", load, loadBase);

    const double pages = BestOfRounds(Rounds, [&] {
        // The third argument is the first row and the fourth the number of rows: page 0 starts at
        // 0, page 99 at 9900.
        for (int page = 0; page < PageCount; ++page)
            store->Load(QString(), QString(), page * PageSize, PageSize);
    });
    // The texts are built ahead of the timing, so the baseline measures only their execution. Each
    // build overwrites the text in the shared query, so it has to be copied out before the next
    // one; the count statement is built last and read after the block.
    QStringList pageTexts;
    TBSQLBuilder::CreateAndExecute([&](TBSQLBuilder *builder) {
        for (int page = 0; page < PageCount; ++page) {
            builder->BuildSelectQuery(table, QString(), QString(), textQuery.get(), nullptr, page * PageSize, PageSize);
            pageTexts << textQuery->CommandText();
        }
        builder->BuildCountQuery(table, QString(), textQuery.get(), nullptr);
    });
    const QString count = textQuery->CommandText();
    const double pagesBase = BestOfRounds(Rounds, [&] {
        for (const QString &text : pageTexts) {
            // A paged load also finds the total number of rows, so the baseline runs the count
            // once per page too.
            direct.ExecSQLScalar(count);
            ReadAll(direct, text);
        }
    });
    ReportAgainstBaseline("load 100 pages of 100 with their counts", pages, pagesBase);

    // The last paged load asked for rows 9900 to 9999 only. The texts and the record used further
    // down need the whole set again.
    store->Load(QString(), QString(), 0, 0);
    qsizetype textSize = 0;
    const double texts = BestOfRounds(Rounds, [&] {
        textSize = store->GetAsJSON(false, 0, 0).size() + store->GetAsXML(false, 0, 0).size();
    });
    // Builds both texts in one pass over the records already in the store, so no database time
    // enters this baseline. JSON takes the typed value of a field, XML its string form.
    const double textsBase = BestOfRounds(Rounds, [&] {
        QJsonArray array;
        QString xml;
        QXmlStreamWriter writer(&xml);
        writer.writeStartElement(QStringLiteral("Orders"));
        TBViewTableRecords *records = store->Records();
        for (int i = 0; i < records->RecordCount(); ++i) {
            TBViewTableRecord *record = records->Records(i);
            QJsonObject object;
            writer.writeStartElement(QStringLiteral("Order"));
            for (int j = 0; j < record->FieldCount(); ++j) {
                TBField *field = record->Fields(j);
                object.insert(field->FieldName(), QJsonValue::fromVariant(field->Value()));
                writer.writeTextElement(field->FieldName(), field->AsString());
            }
            writer.writeEndElement();
            array.append(object);
        }
        writer.writeEndElement();
        textSize = QJsonDocument(array).toJson(QJsonDocument::Compact).size() + xml.size();
    });
    ReportAgainstBaseline("JSON and XML of 10,000 orders", texts, textsBase);

    // These pointers belong to the store's records, so the store must not be loaded again while
    // they are in use.
    TBViewTableRecord *order = store->Records()->Records(0);
    TBViewTableField *key = order->FieldByName(QStringLiteral("CustomerId"));
    const double changes = BestOfRounds(1, [&] {
        // The keys run from 1 to 100 and start over, so each value differs from the one before it
        // and is a real change. The last one, for i = 999, is 100, so the caption printed at the
        // end should be "Customer 100".
        for (int i = 0; i < KeyChanges; ++i)
            key->SetValue(i % CustomerCount + 1);
    });
    TBViewField *customer = table->FieldByName(QStringLiteral("Customer"));
    TBSQLBuilder::CreateAndExecute([&](TBSQLBuilder *builder) {
        // The key value 1 only serves to get the statement built; the baseline below binds its own
        // key for each run.
        builder->BuildDerivedSelectQuery(customer, textQuery.get(), QStringLiteral("1"));
    });
    const QString derived = textQuery->CommandText();
    TParams params;
    params.CreateParam(ftUnknown, QStringLiteral("ID"), ptInput);
    const double changesBase = BestOfRounds(1, [&] {
        for (int i = 0; i < KeyChanges; ++i) {
            // Goes through the same sequence of keys as the timed changes, reusing one parameter,
            // so both sides look up the same customers.
            params.Items(0)->SetAsString(QString::number(i % CustomerCount + 1));
            ReadAll(direct, derived, &params);
        }
    });
    ReportAgainstBaseline("1,000 reference key changes with refresh", changes, changesBase);
    std::printf("(%d orders loaded, %lld characters of text, caption now %s)\n", loaded, qlonglong(textSize),
                qPrintable(order->FieldByName(QStringLiteral("Customer"))->AsString()));

    // The store was created from a table of the configured view, so it is released before the home
    // path is cleared and the metadata layer shut down.
    store.reset();
    TBConfig::SetAppHomePath(QString());
    MetadataFinalize();
    return 0;
}
