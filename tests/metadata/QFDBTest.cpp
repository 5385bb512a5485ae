#include "MetadataTestSupport.h"
#include "QFDB.h"

#include "DateUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Counts what reaches the database.
class TCountingConnection : public TTestConnection
{
    QF_CLASS(TCountingConnection, TTestConnection)

public:
    bool IsInTransaction() override { return m_inTransaction; }

    int Opens = 0;
    int Starts = 0;
    int Commits = 0;
    int Rollbacks = 0;

protected:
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

std::unique_ptr<TCountingConnection> NewConnection()
{
    auto connection = std::make_unique<TCountingConnection>();
    connection->AfterConstruction();
    return connection;
}

} // namespace

TEST(QFDBEngineTypeTest, LimitClauses)
{
    TQFDBEngineType engine;
    const QString select = QStringLiteral("select a");
    const QString from = QStringLiteral("from t");
    const QString where = QStringLiteral("where x = 1");
    const QString order = QStringLiteral("order by a");
    EXPECT_EQ(engine.AddLimitClause(select, from, where, order, 20, 10),
              QStringLiteral("select a from t where x = 1 order by a rows 21 to 30"));
    EXPECT_EQ(engine.AddLimitClause(select, from, where, order, 0, 0),
              QStringLiteral("select a from t where x = 1 order by a"));
    EXPECT_EQ(engine.AddLimitClause(select, from, where, QString(), 0, 0), QStringLiteral("select a from t where x = 1 "));
    EXPECT_EQ(ErrorMessageOf([&] { engine.AddLimitClause(select, from, where, QString(), 0, 10); }),
              QStringLiteral("Cannot add limit clause without order by clause."));
    EXPECT_THROW(engine.AddLimitClause(select, from, where, QString(), 5, 0), EQFError);
}

TEST(QFDBEngineTypeTest, CommandMacrosAndDates)
{
    TQFDBEngineType engine;
    EXPECT_EQ(engine.ExpandCommandText(QStringLiteral("%db.current_date% %DB.FROM_DUAL% a %DB.CONCAT% b")),
              QStringLiteral("current_date FROM DUAL a || b"));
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
    TQFDBEngineType *engine = connection->DBEngineType();
    EXPECT_TRUE(connection->IsOpen());
    EXPECT_EQ(connection->DBEngineType(), engine);
    EXPECT_EQ(engine->ClassType(), TQFDBEngineType::StaticClass());
    connection->Close();
    EXPECT_FALSE(connection->IsOpen());
    EXPECT_NE(connection->DBEngineType(), nullptr);
    EXPECT_EQ(connection->Opens, 2);
}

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
    connection->RollbackTransaction();
    EXPECT_EQ(connection->Rollbacks, 0);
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
    EXPECT_EQ(connection->Rollbacks, 2);
}

TEST(QFDBConnectionTest, ConnectionsWithoutTransactionsSaySo)
{
    TTestConnection connection;
    connection.AfterConstruction();
    EXPECT_THROW(connection.StartTransaction(), EAbstractError);
}
