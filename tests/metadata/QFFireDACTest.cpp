/*
 * Runs the FireDAC adapter against a temporary Firebird database, reaching it through the adapter
 * registry as a program would. The fixture fills a two-row table, registers the adapter and gives
 * each test a configured connection that opens itself when the first statement needs it. Queries,
 * commands, transactions and engine-specific SQL are checked by reading the table back. The last
 * test builds its own connections, because it needs drivers and paths that fail to open.
 */
#include "QFFireDAC.h"

#include "FirebirdTestDatabase.h"

#include "DataSet.h"
#include "Fields.h"
#include "Params.h"

#include <gtest/gtest.h>

namespace {

class QFFireDACTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table is built through the test database itself, so the starting rows do not depend
        // on the adapter under test.
        Database.Exec(QStringLiteral("create table T (ID integer not null primary key, NAME varchar(20))"));
        Database.Exec(QStringLiteral("insert into T values (1, 'one')"));
        Database.Exec(QStringLiteral("insert into T values (2, 'two')"));
        // This runs before every test and must come before the lookup by name below, so
        // registering the adapter again has to be harmless.
        RegisterFDAdapter();
        Connection = SharedDBAdapterRegistry()->GetDBAdapter(QStringLiteral("FireDAC"))->CreateDBConnection();
        SetKeys(*Connection, QStringLiteral("FB"), Database.FileName());
    }

    // Static and given its connection, so that a test can also configure one that is not the
    // fixture's. Without a password the key is not written at all.
    static void SetKeys(TQFDBConnection &connection, const QString &driver, const QString &database,
                        const QString &password = QString())
    {
        connection.Config()->SetString(QStringLiteral("Connection/DriverID"), driver);
        connection.Config()->SetString(QStringLiteral("Connection/Database"), database);
        connection.Config()->SetString(QStringLiteral("Connection/User_Name"), QStringLiteral("SYSDBA"));
        if (!password.isEmpty())
            connection.Config()->SetString(QStringLiteral("Connection/Password"), password);
    }

    // Members are destroyed in reverse order, so the connection goes before the database it uses.
    // Keep Database declared first.
    TFirebirdTestDatabase Database;
    std::unique_ptr<TQFDBConnection> Connection;
};

} // namespace

TEST_F(QFFireDACTest, QueriesReadRowsAndSingletonValues)
{
    EXPECT_EQ(Connection->GetSingletonValue(QStringLiteral("select count(*) from T")).toInt(), 2);
    EXPECT_TRUE(Connection->IsOpen());
    // A select that finds no row gives a null value. Checking toInt() instead would not tell this
    // from a stored 0.
    EXPECT_TRUE(Connection->GetSingletonValue(QStringLiteral("select ID from T where ID = 9")).isNull());

    std::unique_ptr<TQFDBQuery> query = Connection->CreateDBQuery();
    // With :ID set to 1 both rows match, and the order by makes the list comparison below
    // dependable.
    query->SetCommandText(QStringLiteral("select NAME from T where ID >= :ID order by ID"));
    query->Params()->CreateParam(ftUnknown, QStringLiteral("ID"), ptInput)->SetValue(1);
    query->Open();
    EXPECT_TRUE(query->IsOpen());
    EXPECT_EQ(query->GetFieldValuesAsStrings(query->DataSet()->Fields()[0]), QStringList({"one", "two"}));
    query->Close();
    EXPECT_FALSE(query->IsOpen());
}

TEST_F(QFFireDACTest, CommandsChangeRowsWithTheirParametersAndTransactionsUndoThem)
{
    std::unique_ptr<TQFDBCommand> command = Connection->CreateDBCommand();
    // The parameters may be made before the text, as the builders do.
    command->Params()->CreateParam(ftUnknown, QStringLiteral("NAME"), ptInput)->SetValue(QStringLiteral("it's"));
    command->Params()->CreateParam(ftUnknown, QStringLiteral("ID"), ptInput)->SetValue(2);
    command->SetCommandText(QStringLiteral("update T set NAME = :NAME where ID = :ID"));
    // Execute returns the number of changed rows, here only the one with ID 2.
    EXPECT_EQ(command->Execute(), 1);
    // The apostrophe arrives unchanged because the value travels as a parameter and is not pasted
    // into the SQL text.
    EXPECT_EQ(Connection->GetSingletonValue(QStringLiteral("select NAME from T where ID = 2")).toString(),
              QStringLiteral("it's"));

    Connection->StartTransaction();
    EXPECT_TRUE(Connection->IsInTransaction());
    Connection->ExecuteImmediate(QStringLiteral("delete from T"));
    Connection->RollbackTransaction();
    EXPECT_FALSE(Connection->IsInTransaction());
    // Both rows are back only if the delete ran inside the transaction and did not commit by
    // itself.
    EXPECT_EQ(Connection->GetSingletonValue(QStringLiteral("select count(*) from T")).toInt(), 2);
}

TEST_F(QFFireDACTest, EngineTypeSelectsWithoutTableFromTheSystemTable)
{
    TQFDBEngineType *engine = Connection->DBEngineType();
    // Firebird has no select without a from clause, so the second macro supplies its one-row
    // system table. The first macro is in lower case and is still found.
    const QString text = engine->ExpandCommandText(QStringLiteral("select %db.current_date% %DB.FROM_DUAL%"));
    EXPECT_EQ(text, QStringLiteral("select current_date FROM RDB$DATABASE"));
    EXPECT_FALSE(Connection->GetSingletonValue(text).isNull());
    // Skipping 1 row and taking 1 gives first row 1 + 1 = 2 and last row 1 + 1 = 2. The empty
    // third argument leaves the two blanks before "order".
    EXPECT_EQ(engine->AddLimitClause(QStringLiteral("select ID"), QStringLiteral("from T"), QString(),
                                     QStringLiteral("order by ID"), 1, 1),
              QStringLiteral("select ID from T  order by ID rows 2 to 2"));
    EXPECT_EQ(Connection->GetSingletonValue(QStringLiteral("select ID from T order by ID rows 2 to 2")).toInt(), 2);
}

TEST_F(QFFireDACTest, SchemaAndSequencesAreLeftToOtherAdapters)
{
    EXPECT_THROW(Connection->CreateDBInfo(), EAbstractError);
    EXPECT_THROW(Connection->FetchSequenceGeneratorValue(QStringLiteral("G")), EAbstractError);
    EXPECT_THROW(Connection->GetLastAutoincValue(QStringLiteral("T")), EAbstractError);
}

TEST_F(QFFireDACTest, OtherEnginesAnswerThatTheirDriverIsMissingAndNoErrorShowsThePassword)
{
    for (const char *driver : {"Ora", "DB2"}) {
        std::unique_ptr<TQFDBConnection> other =
            SharedDBAdapterRegistry()->GetDBAdapter(QString())->CreateDBConnection();
        SetKeys(*other, QString::fromLatin1(driver), QStringLiteral("db"), QStringLiteral("Pw-417-secret"));
        try {
            other->Open();
            // ADD_FAILURE does not throw, so the loop goes on to the next driver. Without it, an
            // Open that succeeded would pass unnoticed.
            ADD_FAILURE() << driver << " opened";
        } catch (const Exception &error) {
            EXPECT_TRUE(error.Message().contains(QStringLiteral("not available"))) << error.Message().toStdString();
            EXPECT_FALSE(error.Message().contains(QStringLiteral("Pw-417-secret")));
        }
    }
    std::unique_ptr<TQFDBConnection> missing = SharedDBAdapterRegistry()->GetDBAdapter(QString())->CreateDBConnection();
    const QString password = QStringLiteral("Pw-417-secret");
    // The path holds the password, so an error naming the file would show it.
    SetKeys(*missing, QStringLiteral("FB"), QStringLiteral("/nonexistent/") + password + QStringLiteral(".fdb"),
            password);
    try {
        missing->Open();
        ADD_FAILURE() << "a missing database opened";
    } catch (const Exception &error) {
        EXPECT_FALSE(error.Message().contains(password)) << error.Message().toStdString();
    }
}
