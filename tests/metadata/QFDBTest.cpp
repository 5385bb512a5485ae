#include "MetadataTestSupport.h"
#include "QFDB.h"

#include "ClientDataSet.h"
#include "DataSource.h"
#include "DateUtils.h"
#include "Fields.h"
#include "Params.h"
#include "TestSupport.h"
#include "Variants.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts what reaches the database.
class TCountingConnection : public TTestConnection
{
    QF_CLASS(TCountingConnection, TTestConnection)

public:
    // Reports what reached the database rather than how deep the calls are nested: only the three
    // Do methods below change the flag.
    bool IsInTransaction() override { return m_inTransaction; }

    int Opens = 0;
    int Starts = 0;
    int Commits = 0;
    int Rollbacks = 0;

protected:
    // The base method sets the open flag that IsOpen reads; without that call the connection would
    // count its opens but never report itself open.
    void DoOpen() override
    {
        TTestConnection::DoOpen();
        ++Opens;
    }
    void DoStartTransaction() override
    {
        m_inTransaction = true;
        ++Starts;
    }
    void DoCommitTransaction() override
    {
        m_inTransaction = false;
        ++Commits;
    }
    void DoRollbackTransaction() override
    {
        m_inTransaction = false;
        ++Rollbacks;
    }

private:
    bool m_inTransaction = false;
};

// make_unique runs only the constructors, so the framework's AfterConstruction step is called by
// hand before the connection is used.
std::unique_ptr<TCountingConnection> NewConnection()
{
    auto connection = std::make_unique<TCountingConnection>();
    connection->AfterConstruction();
    return connection;
}

// A query over a client dataset whose rows the case makes each time the query opens; the
// statement's ":name" parameters become its parameters.
class TClientQuery : public TQFDBQuery
{
    QF_CLASS(TClientQuery, TQFDBQuery)

public:
    using TFill = std::function<void(TClientDataSet *dataSet, const TParams *params)>;

    // With no fill, Open still creates a dataset but gives it no fields or rows.
    explicit TClientQuery(TFill fill = {}) : m_fill(std::move(fill)) {}

    QString CommandText() const override { return m_commandText; }
    // The old parameters are cleared first, so a second statement does not add to those of the
    // first. "where a = :NAME" gives one input parameter NAME, without the colon and of unknown
    // type. A name that occurs twice in the statement gives two parameters.
    void SetCommandText(const QString &value) override
    {
        m_commandText = value;
        m_params.Clear();
        static const QRegularExpression parameter(QStringLiteral(":(\\w+)"));
        for (const QRegularExpressionMatch &match : parameter.globalMatch(value))
            m_params.CreateParam(ftUnknown, match.captured(1), ptInput);
    }
    // A const method hands out a pointer for writing, which is why m_params is mutable.
    TParams *Params() const override { return &m_params; }
    TDataSet *DataSet() const override { return m_dataSet.get(); }
    // Each open replaces the dataset, so a pointer taken from DataSet before is no longer valid.
    // The count goes up after the fill; an open whose fill throws is not counted.
    void Open() override
    {
        m_dataSet = std::make_unique<TClientDataSet>();
        if (m_fill)
            m_fill(m_dataSet.get(), &m_params);
        ++Opens;
    }
    // Counts each call, whether or not a dataset exists or is active, so a case can see that a
    // query was closed even after its open failed.
    void Close() override
    {
        if (m_dataSet)
            m_dataSet->Close();
        ++Closes;
        if (CloseCount)
            ++*CloseCount;
    }
    bool IsOpen() const override { return m_dataSet && m_dataSet->Active(); }

    int Opens = 0;
    int Closes = 0;
    // Counts beyond the query's life.
    int *CloseCount = nullptr;

private:
    TFill m_fill;
    QString m_commandText;
    mutable TParams m_params;
    std::unique_ptr<TClientDataSet> m_dataSet;
};

// One text column "A" with the rows given.
TClientQuery::TFill TextRows(const QStringList &rows)
{
    // The rows are captured by value because the fill runs later, when the caller's list may be
    // gone.
    return [rows](TClientDataSet *dataSet, const TParams *) {
        dataSet->FieldDefs().Add(QStringLiteral("A"), ftString, 20);
        // B holds the row's index from zero: the rows "first" and "second" become ("first", 0) and
        // ("second", 1).
        dataSet->FieldDefs().Add(QStringLiteral("B"), ftInteger);
        dataSet->CreateDataSet();
        for (int i = 0; i < rows.size(); ++i)
            dataSet->AppendRecord({rows.at(i), i});
        // Appending leaves the cursor at the last row, while a reader of an opened query expects
        // the first.
        dataSet->First();
    };
}

// Hands out client queries with the rows of its Fill, and remembers the last statement.
class TQueryConnection : public TTestConnection
{
    QF_CLASS(TQueryConnection, TTestConnection)

public:
    // The query's fill looks at FailOpen and Fill when the query opens, not when it is created, so
    // a case can change them between calls. It captures the connection itself, which must
    // therefore outlive its queries.
    std::unique_ptr<TQFDBQuery> CreateDBQuery() override
    {
        auto query = std::make_unique<TClientQuery>([this](TClientDataSet *dataSet, const TParams *params) {
            // Thrown before the other two steps, so ParamCount keeps the value of the last open
            // that worked.
            if (FailOpen)
                throw EQFError(QStringLiteral("open failed"));
            ParamCount = params->Count();
            Fill(dataSet, params);
        });
        // The count lives in the connection because the layer under test may destroy the query
        // before the case can look at it.
        query->CloseCount = &QueryCloses;
        return query;
    }

    TClientQuery::TFill Fill = TextRows({});
    bool FailOpen = false;
    int QueryCloses = 0;
    // Stays -1 until a query has opened, which differs from 0 for a statement without parameters.
    int ParamCount = -1;
};

// Every table of the schema, made by the case.
class TTestDBInfo : public TQFDBInfo
{
    QF_CLASS(TTestDBInfo, TQFDBInfo)

public:
    int Fetches = 0;

protected:
    // The table is named after the number of the fetch, T1 and then T2, so that a case can tell a
    // fresh fetch from tables that were kept.
    void FetchTables(TQFDBSchemaInfo *schemaInfo) override
    {
        ++Fetches;
        auto table = std::make_unique<TQFDBTableInfo>();
        table->Name = QStringLiteral("T%1").arg(Fetches);
        schemaInfo->AddTable(std::move(table));
    }
};

std::unique_ptr<TQFDBTableInfo> NewTable(const QString &name, const QStringList &requiredColumns,
                                         const QStringList &optionalColumns)
{
    auto table = std::make_unique<TQFDBTableInfo>();
    table->Name = name;
    // The loop runs over the addresses of the two lists, and the comparison below uses the address
    // to decide whether a column is required. Two lists with equal contents are still told apart,
    // and required columns come first in the table.
    for (const QStringList *columns : {&requiredColumns, &optionalColumns}) {
        for (const QString &columnName : *columns) {
            auto column = std::make_unique<TQFDBColumnInfo>();
            column->Name = columnName;
            column->IsRequired = columns == &requiredColumns;
            table->AddColumn(std::move(column));
        }
    }
    return table;
}

// The table takes ownership of the key. The pointer is read before the move, which empties the
// unique_ptr, and is good for as long as the table keeps the key.
TQFDBForeignKeyInfo *AddForeignKey(TQFDBTableInfo *table, const QString &name, const QStringList &columns,
                                   const QString &foreignTable)
{
    auto foreignKey = std::make_unique<TQFDBForeignKeyInfo>();
    foreignKey->Name = name;
    foreignKey->ColumnNames = columns;
    foreignKey->ForeignTableName = foreignTable;
    TQFDBForeignKeyInfo *added = foreignKey.get();
    table->AddForeignKey(std::move(foreignKey));
    return added;
}

} // namespace

TEST(QFDBEngineTypeTest, LimitClauses)
{
    TQFDBEngineType engine;
    const QString select = QStringLiteral("select a");
    const QString from = QStringLiteral("from t");
    const QString where = QStringLiteral("where x = 1");
    const QString order = QStringLiteral("order by a");
    // The start counts the rows to skip and the clause counts from one: skipping 20 and taking 10
    // gives rows 20 + 1 to 20 + 10.
    EXPECT_EQ(engine.AddLimitClause(select, from, where, order, 20, 10),
              QStringLiteral("select a from t where x = 1 order by a rows 21 to 30"));
    // Zero for both numbers means no limit, and the statement is only joined together.
    EXPECT_EQ(engine.AddLimitClause(select, from, where, order, 0, 0),
              QStringLiteral("select a from t where x = 1 order by a"));
    // The space before the order clause stays even when that clause is empty.
    EXPECT_EQ(engine.AddLimitClause(select, from, where, QString(), 0, 0), QStringLiteral("select a from t where x = 1 "));
    // Rows have no fixed position without an order, so a limit is refused if either number is not
    // zero: here the count, below the start.
    EXPECT_EQ(ErrorMessageOf([&] { engine.AddLimitClause(select, from, where, QString(), 0, 10); }),
              QStringLiteral("Cannot add limit clause without order by clause."));
    EXPECT_THROW(engine.AddLimitClause(select, from, where, QString(), 5, 0), EQFError);
}

TEST(QFDBEngineTypeTest, CommandMacrosAndDates)
{
    TQFDBEngineType engine;
    // Macro names match in any case, and text outside the percent signs is kept as it is.
    EXPECT_EQ(engine.ExpandCommandText(QStringLiteral("%db.current_date% %DB.FROM_DUAL% a %DB.CONCAT% b")),
              QStringLiteral("current_date FROM DUAL a || b"));
    // Dates go into statements, so their text must not follow the user's locale. The Italian one
    // is there to show that its own separators do not get in.
    for (const char *localeName : {"C", "it_IT"}) {
        SCOPED_TRACE(localeName);
        TLocaleScope locale{QLocale(QString::fromLatin1(localeName))};
        EXPECT_EQ(engine.FormatDateTime(EncodeDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
        EXPECT_EQ(engine.FormatDateTime(EncodeDateTime(2024, 3, 5, 14, 7, 9, 250)),
                  QStringLiteral("2024-03-05 14:07:09.250"));
    }
}

TEST(QFDBConnectionTest, EngineTypeLivesUntilClose)
{
    auto connection = NewConnection();
    // Asking for the engine type opens the connection, with no call of Open before it. The second
    // request below returns the same object and does not open again.
    TQFDBEngineType *engine = connection->DBEngineType();
    EXPECT_TRUE(connection->IsOpen());
    EXPECT_EQ(connection->DBEngineType(), engine);
    EXPECT_EQ(engine->ClassType(), TQFDBEngineType::StaticClass());
    connection->Close();
    EXPECT_FALSE(connection->IsOpen());
    // After the close, a new request opens the connection once more, which makes two opens in all.
    // The old pointer is not compared, because its object lives only until Close.
    EXPECT_NE(connection->DBEngineType(), nullptr);
    EXPECT_EQ(connection->Opens, 2);
}

// The depth goes 1, 2, 1, 0 and the database sees one start and one commit: the start at depth 1
// and the commit that brings the depth back to 0.
TEST(QFDBConnectionTest, OnlyTheOutermostTransactionReachesTheDatabase)
{
    auto connection = NewConnection();
    connection->StartTransaction();
    connection->StartTransaction();
    EXPECT_EQ(connection->TransactionCount(), 2);
    connection->CommitTransaction();
    EXPECT_EQ(connection->Commits, 0);
    connection->CommitTransaction();
    EXPECT_EQ(connection->Starts, 1);
    EXPECT_EQ(connection->Commits, 1);
    EXPECT_EQ(connection->Rollbacks, 0);
    EXPECT_EQ(connection->TransactionCount(), 0);

    connection->StartTransaction();
    connection->RollbackTransaction();
    EXPECT_EQ(connection->Rollbacks, 1);
    EXPECT_FALSE(connection->IsInTransaction());
}

TEST(QFDBConnectionTest, InnerRollbackIsNeverCommitted)
{
    auto connection = NewConnection();
    connection->StartTransaction();
    connection->StartTransaction();
    // The depth falls from 2 to 1 and nothing reaches the database yet, but the transaction is now
    // marked as rolled back.
    connection->RollbackTransaction();
    EXPECT_EQ(connection->Rollbacks, 0);
    // The outer commit turns into a rollback and throws, so the caller learns that its work was
    // not kept. The depth still returns to 0, which leaves the connection ready for a new
    // transaction.
    EXPECT_EQ(ErrorMessageOf([&] { connection->CommitTransaction(); }),
              QStringLiteral("Transaction rolled back by an inner rollback."));
    EXPECT_EQ(connection->Commits, 0);
    EXPECT_EQ(connection->Rollbacks, 1);
    EXPECT_EQ(connection->TransactionCount(), 0);
    EXPECT_FALSE(connection->IsInTransaction());

    // The mark goes with the transaction: the next one commits.
    connection->StartTransaction();
    connection->CommitTransaction();
    EXPECT_EQ(connection->Commits, 1);

    // An outer rollback after an inner one rolls back once, without an error.
    connection->StartTransaction();
    connection->StartTransaction();
    connection->RollbackTransaction();
    connection->RollbackTransaction();
    // One of the two rollbacks is from the refused commit above, the other from this pair.
    EXPECT_EQ(connection->Rollbacks, 2);
}

TEST(QFDBConnectionTest, ConnectionsWithoutTransactionsSaySo)
{
    // The plain test connection overrides none of the transaction methods, so the call ends in the
    // base class's abstract error.
    TTestConnection connection;
    connection.AfterConstruction();
    EXPECT_THROW(connection.StartTransaction(), EAbstractError);
}

TEST(QFDBSchemaTest, KeysAndLookupsIgnoreCase)
{
    TQFDBSchemaInfo schema;
    // AddTable returns the index of the new table, and Tables turns it into a pointer. The schema
    // owns the tables.
    TQFDBTableInfo *customers = schema.Tables(schema.AddTable(NewTable(QStringLiteral("CUSTOMERS"), {QStringLiteral("ID")}, {})));
    TQFDBTableInfo *orders = schema.Tables(
        schema.AddTable(NewTable(QStringLiteral("Orders"), {QStringLiteral("ID"), QStringLiteral("CUSTOMER_ID")},
                                 {QStringLiteral("AGENT_ID")})));
    TQFDBTableInfo *invoices = schema.Tables(
        schema.AddTable(NewTable(QStringLiteral("Invoices"), {QStringLiteral("ID")}, {QStringLiteral("CUSTOMER")})));
    // The keys below spell their columns and tables in another case than the definitions do, as
    // "id" for ID and "customers" for CUSTOMERS; the lookups have to match them all the same.
    orders->PrimaryKey()->ColumnNames = QStringList{QStringLiteral("id")};
    TQFDBForeignKeyInfo *ordersCustomer =
        AddForeignKey(orders, QStringLiteral("FK_ORDERS_CUSTOMER"), {QStringLiteral("customer_id")}, QStringLiteral("customers"));
    TQFDBForeignKeyInfo *ordersAgent =
        AddForeignKey(orders, QStringLiteral("FK_ORDERS_AGENT"), {QStringLiteral("AGENT_ID")}, QStringLiteral("AGENTS"));
    TQFDBForeignKeyInfo *invoicesCustomer =
        AddForeignKey(invoices, QStringLiteral("FK_INVOICES_CUSTOMER"), {QStringLiteral("CUSTOMER")}, QStringLiteral("Customers"));

    EXPECT_EQ(customers->SchemaInfo(), &schema);
    EXPECT_EQ(orders->PrimaryKey()->TableInfo(), orders);
    EXPECT_EQ(schema.FindTable(QStringLiteral("orders")), orders);
    EXPECT_EQ(schema.FindTable(QStringLiteral("Nothing")), nullptr);
    EXPECT_EQ(orders->FindColumn(QStringLiteral("customer_ID"))->TableInfo(), orders);
    EXPECT_TRUE(orders->FindColumn(QStringLiteral("ID"))->IsKey());
    EXPECT_FALSE(orders->FindColumn(QStringLiteral("CUSTOMER_ID"))->IsKey());
    EXPECT_TRUE(orders->FindColumn(QStringLiteral("CUSTOMER_ID"))->IsForeignKey());
    EXPECT_FALSE(orders->FindColumn(QStringLiteral("ID"))->IsForeignKey());
    EXPECT_EQ(ordersCustomer->ColumnCount(), 1);
    // A foreign key is required when its column is: CUSTOMER_ID was made as a required column and
    // AGENT_ID as an optional one.
    EXPECT_TRUE(ordersCustomer->IsRequired());
    EXPECT_FALSE(ordersAgent->IsRequired());

    EXPECT_EQ(schema.FindForeignKey(QStringLiteral("fk_invoices_customer")), invoicesCustomer);
    // A key without a name cannot be looked up by an empty one.
    EXPECT_EQ(schema.FindForeignKey(QString()), nullptr);
    QList<TQFDBForeignKeyInfo *> referencing;
    customers->GetReferencingForeignKeys(&referencing);
    // The result follows the order of the tables in the schema, Orders before Invoices, and leaves
    // out the key to AGENTS.
    EXPECT_EQ(referencing, (QList<TQFDBForeignKeyInfo *>{ordersCustomer, invoicesCustomer}));
    QList<TQFDBForeignKeyInfo *> toAgents;
    // Keys are matched by the name of their target, so AGENTS need not be a table of the schema.
    orders->GetForeignKeysTo(QStringLiteral("agents"), &toAgents);
    EXPECT_EQ(toAgents, QList<TQFDBForeignKeyInfo *>{ordersAgent});

    // A key column its table does not hold is a programming error.
    TQFDBForeignKeyInfo *broken = AddForeignKey(customers, QStringLiteral("FK_X"), {QStringLiteral("NONE")}, QStringLiteral("X"));
    EXPECT_THROW(broken->IsRequired(), EAssertionFailed);
    // A column that was never added to a table has no keys to be looked up in.
    TQFDBColumnInfo loose;
    EXPECT_THROW(loose.IsKey(), EAssertionFailed);
    EXPECT_THROW(customers->GetReferencingForeignKeys(nullptr), EAssertionFailed);

    // The table and key pointers above must not be used from here on, since the schema lets go of
    // what it owned.
    schema.Clear();
    EXPECT_EQ(schema.TableCount(), 0);
}

TEST(QFDBSchemaTest, InfoIsFetchedOnceUntilInvalidated)
{
    TTestDBInfo info;
    info.AfterConstruction();
    EXPECT_FALSE(info.ViewsAsTables());
    EXPECT_EQ(info.Schema()->TableCount(), 1);
    EXPECT_EQ(info.Schema()->Tables(0)->Name, QStringLiteral("T1"));
    // Schema was called twice so far, yet the tables were fetched once.
    EXPECT_EQ(info.Fetches, 1);
    info.InvalidateInfo();
    EXPECT_EQ(info.Schema()->TableCount(), 1) << "the tables of the first fetch are gone";
    EXPECT_EQ(info.Schema()->Tables(0)->Name, QStringLiteral("T2"));

    // The base class has no way to fetch tables, and the error comes at the first use of Schema
    // rather than at construction.
    TQFDBInfo plain;
    EXPECT_THROW(plain.Schema(), EAbstractError);
}

TEST(QFDBQueryTest, SingletonValuesAndLookups)
{
    TQueryConnection connection;
    connection.AfterConstruction();
    connection.Fill = TextRows({});
    // A query without rows gives null, not an error, and is still closed.
    EXPECT_TRUE(VarIsNull(connection.GetSingletonValue(QStringLiteral("select a from t"))));
    EXPECT_EQ(connection.QueryCloses, 1);
    EXPECT_TRUE(VarIsNull(connection.SQLLookup(QStringLiteral("select a, b from t"))));

    connection.Fill = TextRows({QStringLiteral("first"), QStringLiteral("second")});
    // Only the first column of the first row counts; the second row is ignored.
    EXPECT_EQ(connection.GetSingletonValue(QStringLiteral("select a from t")).toString(), QStringLiteral("first"));
    const QVariant row = connection.SQLLookup(QStringLiteral("select a, b from t"));
    // The lookup gives the whole first row as an array from 0, so an upper bound of 1 means the
    // two columns A and B.
    EXPECT_EQ(VarArrayHighBound(row, 1), 1);
    EXPECT_EQ(row.toList().at(0).toString(), QStringLiteral("first"));
    EXPECT_EQ(row.toList().at(1).toInt(), 0);
    // Four calls so far, two on empty results and two on filled ones, with one close for each.
    EXPECT_EQ(connection.QueryCloses, 4);

    // The parameters of the statement take the values of the same names.
    TParams given;
    given.CreateParam(ftString, QStringLiteral("NAME"), ptInput)->SetValue(QStringLiteral("second"));
    given.CreateParam(ftString, QStringLiteral("OTHER"), ptInput)->SetValue(QStringLiteral("x"));
    // The fill returns the value it received for NAME as its only row, so the result shows that
    // the value arrived before the open.
    connection.Fill = [](TClientDataSet *dataSet, const TParams *params) {
        TextRows({params->ParamByName(QStringLiteral("NAME"))->AsString()})(dataSet, params);
    };
    EXPECT_EQ(connection.SQLLookup(QStringLiteral("select a, b from t where a = :NAME"), &given).toList().at(0).toString(),
              QStringLiteral("second"));
    // OTHER does not occur in the statement and is not passed on.
    EXPECT_EQ(connection.ParamCount, 1);

    // A failing open still closes the query.
    connection.FailOpen = true;
    EXPECT_EQ(ErrorMessageOf([&] { connection.GetSingletonValue(QStringLiteral("select a from t")); }),
              QStringLiteral("open failed"));
    // The lookup with parameters was the fifth close, and the failed open is the sixth.
    EXPECT_EQ(connection.QueryCloses, 6);
    EXPECT_THROW(connection.GetSingletonValue(QString()), EAssertionFailed);
}

TEST(QFDBQueryTest, FieldValuesOnePerRowAndTheRowStays)
{
    // The literal is split before the c because c is a hex digit and would otherwise become part
    // of the escape.
    TClientQuery query(TextRows({QString(), QStringLiteral("a"), QString::fromUtf8("b\xc2\xa7" "c")}));
    query.Open();
    TDataSet *dataSet = query.DataSet();
    // Moves to the second row, so that a read starting at the cursor would miss the first value
    // and one that does not go back would leave another RecNo.
    dataSet->Next();
    EXPECT_EQ(query.GetFieldValuesAsStrings(dataSet->FieldByName(QStringLiteral("A"))),
              (QStringList{QString(), QStringLiteral("a"), QString::fromUtf8("b\xc2\xa7" "c")}));
    EXPECT_EQ(dataSet->RecNo(), 2) << "the current row is current again";

    TClientQuery empty(TextRows({}));
    empty.Open();
    EXPECT_TRUE(empty.GetFieldValuesAsStrings(empty.DataSet()->FieldByName(QStringLiteral("B"))).isEmpty());
    // The field must belong to the query's own dataset; one from another query is refused, even
    // with the same name.
    EXPECT_THROW(query.GetFieldValuesAsStrings(empty.DataSet()->FieldByName(QStringLiteral("A"))), EAssertionFailed);
    EXPECT_THROW(query.GetFieldValuesAsStrings(nullptr), EAssertionFailed);
}

TEST(QFDBQueryTest, CommandsOpenTheirConnection)
{
    TTestConnection connection;
    connection.AfterConstruction();
    TQFDBCommand command;
    // A command has to be given a connection first. With one, Execute opens it if needed, and the
    // base command reports 0 rows.
    EXPECT_THROW(command.Execute(), EAssertionFailed);
    command.SetConnection(&connection);
    EXPECT_EQ(command.Connection(), &connection);
    EXPECT_EQ(command.Execute(), 0);
    EXPECT_TRUE(connection.IsOpen());
    EXPECT_THROW(command.CommandText(), EAbstractError);

    // A connection that supplies none of the rest says so for each.
    for (const std::function<void()> &call : std::initializer_list<std::function<void()>>{
             [&] { connection.CreateDBQuery(); },
             [&] { connection.CreateDBCommand(); },
             [&] { connection.CreateDBInfo(); },
             [&] { connection.ExecuteImmediate(QStringLiteral("x")); },
             [&] { connection.FetchSequenceGeneratorValue(QStringLiteral("S")); },
             [&] { connection.GetLastAutoincValue(QStringLiteral("T")); },
             [&] { connection.GetConnection(); }})
        EXPECT_THROW(call(), EAbstractError);
}
