/*
 * Runs commits that the Firebird engine refuses, and one that it accepts, and checks what the
 * caller and the database are left with. The tests start a watchdog, create table T with one row
 * whose C is null, and then commit explicitly or through a lone statement that commits itself. A
 * refusal is caught as text, and a shared routine then shows that the work was undone and that
 * this connection and a second one still function.
 */
#include "Exceptions.h"
#include "FDConnection.h"
#include "FirebirdTestDatabase.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// A refused commit used to leave the embedded engine waiting on a transaction nobody could
// end: a test that hangs there stops the whole executable instead of the suite's clock.
class TWatchdog
{
public:
    // The thread sleeps until the destructor sets m_done or the limit passes. wait_for returns the
    // predicate's value, so a finish signalled before the wait begins is still seen, and false
    // means that the time ran out.
    explicit TWatchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_finished.wait_for(lock, limit, [this] { return m_done; })) {
                  std::fprintf(stderr, "Firebird commit test still running after %lld s: stopped\n",
                               static_cast<long long>(limit.count()));
                  // _Exit runs no destructors or exit handlers, which could block on the same
                  // stuck engine.
                  std::_Exit(EXIT_FAILURE);
              }
          })
    {
    }
    ~TWatchdog()
    {
        {
            // The flag changes under the mutex so that the thread cannot miss it between its test
            // and its sleep. The lock must be released before the join, because the thread needs
            // the mutex to wake up.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_one();
        m_thread.join();
    }
    TWatchdog(const TWatchdog &) = delete;
    TWatchdog &operator=(const TWatchdog &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    // Declared last because members are built in order: the thread starts at once and uses the
    // mutex, the condition and the flag.
    std::thread m_thread;
};

constexpr std::chrono::seconds TestLimit{90};

// The message of the EDatabaseError the action raises; empty when it raises none.
QString DatabaseErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EDatabaseError &error) {
        return error.Message();
    } catch (const Exception &error) {
        // Another kind of exception fails the test, but its text is still returned for the
        // caller's own check.
        ADD_FAILURE() << "not a database error: " << error.Message().toStdString();
        return error.Message();
    }
    return QString();
}

QString RowsOf(TFDConnection &connection)
{
    // LIST leaves out nulls, and joining a null to text gives null, so without COALESCE a row
    // whose C is null would vanish from the result.
    return connection
        .ExecSQLScalar(QStringLiteral("SELECT LIST(ID || '=' || COALESCE(C, '<null>'), ',') FROM "
                                      "(SELECT ID, C FROM T ORDER BY ID)"))
        .toString();
}

// Transactions of the database's connections still open, apart from the one asking (the
// engine's own workers keep theirs).
int OtherOpenTransactions(TFDConnection &connection)
{
    return connection
        .ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS TR JOIN MON$ATTACHMENTS ATT "
                                      "ON ATT.MON$ATTACHMENT_ID = TR.MON$ATTACHMENT_ID WHERE ATT.MON$SYSTEM_FLAG = 0 "
                                      "AND TR.MON$TRANSACTION_ID <> CURRENT_TRANSACTION"))
        .toInt();
}

// After a refusal the same connection, and another one on the file, go on working.
void ExpectUsableAfterRefusal(TFirebirdTestDatabase &database, TFDConnection &connection)
{
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_EQ(RowsOf(connection), QStringLiteral("1=<null>")) << "the data as before the transaction";
    EXPECT_EQ(OtherOpenTransactions(connection), 0) << "nothing left open in the engine";
    connection.StartTransaction();
    connection.ExecSQL(QStringLiteral("INSERT INTO T VALUES (3, 'y')"));
    connection.Commit();
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_EQ(RowsOf(connection), QStringLiteral("1=<null>,3=y"));

    // The engine keeps a refused NOT NULL in the cache of the connection that asked for it,
    // so the column's nulls are written from another one.
    TFDConnection other;
    database.Connect(other);
    other.ExecSQL(QStringLiteral("INSERT INTO T VALUES (4, NULL)"));
    other.StartTransaction();
    other.ExecSQL(QStringLiteral("ALTER TABLE T ADD D INTEGER"));
    other.Commit();
    EXPECT_EQ(RowsOf(other), QStringLiteral("1=<null>,3=y,4=<null>"));
    other.Close();
    connection.Close();
    connection.Open();
    // D is null in the three rows, so COUNT(D) is 0 and the sum is 0 + 3 = 3. Naming D also shows
    // that the reopened connection knows the new column.
    EXPECT_EQ(connection.ExecSQLScalar(QStringLiteral("SELECT COUNT(D) + COUNT(*) FROM T")).toInt(), 3);
}

void CreateTableWithANullRow(TFirebirdTestDatabase &database)
{
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, C VARCHAR(10))"));
    database.Exec(QStringLiteral("INSERT INTO T VALUES (1, NULL)"));
}

} // namespace

TEST(FDConnectionCommit, ACommitTheEngineRefusesRaisesItsMessageRollsBackAndLeavesTheConnectionUsable)
{
    // Setup holds up to two statements in running order, with nullptr for an unused place: the
    // exception has to exist before the trigger that names it.
    const struct
    {
        const char *Name;
        const char *Setup[2];
        const char *Change;
        const char *Message;
    } cases[] = {
        {"a column made required over a null row",
         {nullptr, nullptr},
         "ALTER TABLE T ALTER C SET NOT NULL",
         "Cannot make field C of table T NOT NULL because there are NULLs present"},
        {"a commit trigger raising",
         {"CREATE EXCEPTION E_REFUSED 'refused at commit'",
          "CREATE TRIGGER TR_CHECK ON TRANSACTION COMMIT AS BEGIN IF (EXISTS(SELECT 1 FROM T WHERE C = 'bad')) "
          "THEN EXCEPTION E_REFUSED; END"},
         "UPDATE T SET C = 'bad'",
         "refused at commit"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Name);
        // Built first and so destroyed last, which keeps the time limit running while the
        // connection and the database are torn down.
        const TWatchdog watchdog(TestLimit);
        TFirebirdTestDatabase database;
        CreateTableWithANullRow(database);
        for (const char *statement : test.Setup) {
            if (statement)
                database.Exec(QLatin1String(statement));
        }
        TFDConnection connection;
        database.Connect(connection);
        connection.StartTransaction();
        // Row 2 is a valid change of its own. Its absence afterwards shows that the whole
        // transaction was undone, not just the refused statement.
        connection.ExecSQL(QStringLiteral("INSERT INTO T VALUES (2, 'x')"));
        // This statement has to succeed, as it runs outside DatabaseErrorOf: the objection is
        // expected from Commit.
        connection.ExecSQL(QLatin1String(test.Change));
        const QString message = DatabaseErrorOf([&] { connection.Commit(); });
        EXPECT_TRUE(message.contains(QLatin1String(test.Message))) << message.toStdString();
        ExpectUsableAfterRefusal(database, connection);
    }
}

TEST(FDConnectionCommit, AStatementOutsideATransactionWhoseCommitIsRefusedRaisesInsteadOfSucceeding)
{
    const TWatchdog watchdog(TestLimit);
    TFirebirdTestDatabase database;
    CreateTableWithANullRow(database);
    TFDConnection connection;
    database.Connect(connection);
    // With no transaction open the statement is committed on its own, so the refusal has to
    // surface from ExecSQL itself.
    const QString message = DatabaseErrorOf([&] { connection.ExecSQL(QStringLiteral("ALTER TABLE T ALTER C SET NOT NULL")); });
    EXPECT_TRUE(message.contains(QLatin1String("NULLs present"))) << message.toStdString();
    ExpectUsableAfterRefusal(database, connection);
}

TEST(FDConnectionCommit, AnAcceptedCommitMakesDataAndStructureDurable)
{
    const TWatchdog watchdog(TestLimit);
    TFirebirdTestDatabase database;
    CreateTableWithANullRow(database);
    TFDConnection connection;
    database.Connect(connection);
    connection.StartTransaction();
    // Fills the null first, so that the NOT NULL below meets no offending row at commit.
    connection.ExecSQL(QStringLiteral("UPDATE T SET C = 'one'"));
    connection.ExecSQL(QStringLiteral("ALTER TABLE T ALTER C SET NOT NULL"));
    connection.Commit();
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_EQ(OtherOpenTransactions(connection), 0);
    connection.Close();
    connection.Open();
    EXPECT_EQ(RowsOf(connection), QStringLiteral("1=one"));
    EXPECT_TRUE(DatabaseErrorOf([&] { connection.ExecSQL(QStringLiteral("INSERT INTO T VALUES (2, NULL)")); })
                    .contains(QLatin1String("\"C\"")))
        << "the column is required now";
    // Statements outside a transaction still commit one by one.
    connection.ExecSQL(QStringLiteral("INSERT INTO T VALUES (2, 'two')"));
    // The count is 2 because row 2 was committed by the statement before; the second connection
    // below then sees both rows changed.
    EXPECT_EQ(connection.ExecSQL(QStringLiteral("UPDATE T SET C = 'both'")), 2);
    EXPECT_EQ(OtherOpenTransactions(connection), 0);
    TFDConnection other;
    database.Connect(other);
    EXPECT_EQ(RowsOf(other), QStringLiteral("1=both,2=both"));
}
