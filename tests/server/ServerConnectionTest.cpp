// Connections to a Firebird server that the test process runs, named by connection
// definitions as a user writes them, and what the user is told when the server refuses or
// is not there.

#include "FDConnection.h"
#include "FDConnectionDefs.h"
#include "FirebirdTestServer.h"
#include "StringList.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Checks that a connection opened from a definition text goes over TCP to the server, and what
// error text comes back when it cannot. The fixture gives each test a newly created database. A
// test builds definition lines, Define writes them to an ini file and loads it into the
// process-wide FDManager(), and OpenError opens a connection under the name Team. Define has to
// run before OpenError, since the connection finds its settings only by that name. TearDown closes
// the manager and forgets the file, so no definition carries over to the next test.
class ServerConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because it ends SetUp when there is no server, before the lines below ask
        // for one.
        HV_REQUIRE_FIREBIRD_SERVER();
        // Static, so the number goes on counting from test to test: the first gets
        // connection1.fdb, the next connection2.fdb, and none meets a table that another left.
        static int serial = 0;
        database = server().DatabasePath(QStringLiteral("connection%1.fdb").arg(++serial));
        QString error;
        ASSERT_TRUE(server().CreateDatabase(database, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        FDManager().Close();
        FDManager().SetConnectionDefFileName(QString());
    }

    static TFirebirdTestServer &server() { return TFirebirdTestServer::Instance(); }

    // Loads a definition "Team" of the lines, with the driver, as the data modules load them.
    void Define(const QString &lines)
    {
        // The header stands in front, so the caller's lines fall under [Team]. Each line passed in
        // must bring its own CR LF, because callers join their fragments by plain concatenation.
        const QString fileName = folder.Write(QStringLiteral("FDconnections.ini"),
                                              (QStringLiteral("[Team]\r\nDriverID=FB\r\n") + lines).toUtf8());
        // A test may call this more than once, so the manager is closed before the file changes
        // and opened again after the load. With automatic loading off, the explicit load is the
        // step that reads the file.
        FDManager().Close();
        FDManager().SetConnectionDefFileAutoLoad(false);
        FDManager().SetConnectionDefFileName(fileName);
        FDManager().LoadConnectionDefFile();
        FDManager().Open();
    }
    QString Credentials(const QString &password) const
    {
        // The password goes in as it is, without quotes or escapes.
        return QStringLiteral("User_Name=SYSDBA\r\nPassword=%1\r\n").arg(password);
    }
    // The error of opening the definition, empty when it opened.
    QString OpenError(TFDConnection &connection)
    {
        // Set at each call, so a connection that was closed can be opened again through here.
        connection.SetConnectionDefName(QStringLiteral("Team"));
        return ErrorMessageOf([&] { connection.Open(); });
    }

    TTestFolder folder;
    QString database;
};

// The attachment's own protocol: a connection through the server reports TCP.
QString Protocol(TFDConnection &connection)
{
    // CURRENT_CONNECTION narrows the monitoring table to this attachment's own row. An embedded
    // attachment has a null there, which would come out as an empty text and not as TCPv4.
    return connection
        .ExecSQLScalar(QStringLiteral(
            "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .toString()
        .trimmed();
}

} // namespace

TEST_F(ServerConnection, EveryWayOfNamingTheServerReachesIt)
{
    const QString port = QString::number(server().Port());
    const QString ways[] = {
        QStringLiteral("Server=127.0.0.1/%1\r\nDatabase=%2\r\n").arg(port, database),
        QStringLiteral("Server=127.0.0.1\r\nPort=%1\r\nDatabase=%2\r\n").arg(port, database),
        QStringLiteral("Database=127.0.0.1/%1:%2\r\n").arg(port, database),
    };
    for (const QString &way : ways) {
        // Adds the definition lines to a failure's message, since the checks below are the same
        // for each way.
        SCOPED_TRACE(way.toStdString());
        Define(way + Credentials(server().Password()));
        TFDConnection connection;
        ASSERT_EQ(OpenError(connection), QString());
        EXPECT_EQ(Protocol(connection), QStringLiteral("TCPv4"));
        // The ways share one database, so from the second pass on T is there already. RECREATE
        // drops it first, which keeps the count below at 1 instead of failing or adding up.
        connection.ExecSQL(QStringLiteral("RECREATE TABLE T (A INTEGER)"));
        connection.ExecSQL(QStringLiteral("INSERT INTO T (A) VALUES (1)"));
        EXPECT_EQ(connection.ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
        connection.Close();
    }
    // What was committed through the program is there for another client of the server.
    const TIsqlRun isql = server().Isql(database, QStringLiteral("SELECT COUNT(*) FROM T;\n"));
    ASSERT_TRUE(isql.Clean()) << isql.Report();
    EXPECT_TRUE(isql.Output.contains(QLatin1String("1"))) << isql.Report();
}

TEST_F(ServerConnection, TheLoginHandlerGivesThePasswordTheDefinitionLeavesOut)
{
    Define(QStringLiteral("Server=127.0.0.1/%1\r\nDatabase=%2\r\nUser_Name=SYSDBA\r\n").arg(server().Port()).arg(database));
    TFDConnection connection;
    // The prompt and the handler are both set before OpenError, which attaches at once.
    connection.SetLoginPrompt(true);
    QString askedUser;
    // askedUser stays empty unless the handler runs, so the check on SYSDBA below also shows that
    // it was called and was given the definition's user.
    connection.OnLogin = [&](TFDConnection *, TStrings &params) {
        askedUser = params.Values(QStringLiteral("User_Name"));
        params.SetValue(QStringLiteral("Password"), server().Password());
    };
    ASSERT_EQ(OpenError(connection), QString());
    EXPECT_EQ(askedUser, QStringLiteral("SYSDBA"));
    EXPECT_EQ(Protocol(connection), QStringLiteral("TCPv4"));
}

TEST_F(ServerConnection, AWrongPasswordNamesUserAndServerAndNeverThePassword)
{
    // Contains ; and }, characters that connection strings commonly use as delimiters, so it is
    // not just letters and digits that pass through.
    const QString wrong = QStringLiteral("Wr0ng;Secret}");
    Define(QStringLiteral("Server=127.0.0.1/%1\r\nDatabase=%2\r\n").arg(server().Port()).arg(database) + Credentials(wrong));
    TFDConnection connection;
    const QString message = OpenError(connection);
    EXPECT_FALSE(connection.Connected());
    EXPECT_TRUE(message.contains(QLatin1String("SYSDBA"))) << message.toStdString();
    EXPECT_TRUE(message.contains(server().ServerName())) << message.toStdString();
    EXPECT_FALSE(message.contains(wrong)) << message.toStdString();
    // The right password is not in this definition at all; it must not reach the message from
    // elsewhere either.
    EXPECT_FALSE(message.contains(server().Password())) << message.toStdString();
}

TEST_F(ServerConnection, AServerThatIsNotRunningIsAnErrorWithinSecondsNamingHostAndPort)
{
    // Nothing listens on this port, so the attempt fails at the network and no login takes place.
    const int port = UnusedLocalPort();
    Define(QStringLiteral("Server=127.0.0.1\r\nPort=%1\r\nDatabase=%2\r\n").arg(port).arg(database)
           + Credentials(server().Password()));
    TFDConnection connection;
    QElapsedTimer clock;
    // Started after Define, so that only the attempt to connect is timed; the limit below is in
    // milliseconds.
    clock.start();
    const QString message = OpenError(connection);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(connection.Connected());
    EXPECT_TRUE(message.contains(QStringLiteral("127.0.0.1"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::number(port))) << message.toStdString();
}

TEST_F(ServerConnection, APathTheServerDoesNotAllowIsItsRefusalSaidPlainly)
{
    const QString refused = server().RefusedFolder() + QStringLiteral("/other.fdb");
    // CreateDatabase=Yes rules out a missing file as the reason: without the refusal, the database
    // would simply be made.
    Define(QStringLiteral("Server=127.0.0.1/%1\r\nDatabase=%2\r\nCreateDatabase=Yes\r\n").arg(server().Port()).arg(refused)
           + Credentials(server().Password()));
    TFDConnection connection;
    const QString message = OpenError(connection);
    EXPECT_FALSE(connection.Connected());
    EXPECT_TRUE(message.contains(QStringLiteral("not allowed"))) << message.toStdString();
    EXPECT_TRUE(message.contains(refused)) << message.toStdString();
    // The server runs on this machine, so the test can look at the disk itself to see that no file
    // was made.
    EXPECT_FALSE(QFileInfo::exists(refused));
}

TEST_F(ServerConnection, CreateDatabaseMakesTheMissingDatabaseOnTheServer)
{
    // Built from this test's own numbered name, so it is as unique: connection6.fdb gives
    // freshconnection6.fdb. SetUp has created the former but not this one.
    const QString fresh = server().DatabasePath(QStringLiteral("fresh%1.fdb").arg(QFileInfo(database).baseName()));
    Define(QStringLiteral("Server=127.0.0.1/%1\r\nDatabase=%2\r\nCreateDatabase=Yes\r\n").arg(server().Port()).arg(fresh)
           + Credentials(server().Password()));
    TFDConnection connection;
    ASSERT_EQ(OpenError(connection), QString());
    EXPECT_EQ(Protocol(connection), QStringLiteral("TCPv4"));
    // The definition names no character set, so UTF8 here is what the program chose for the new
    // database. TRIM removes the blanks that pad names in the system tables.
    EXPECT_EQ(connection.ExecSQLScalar(QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")).toString(),
              QStringLiteral("UTF8"));
    // Closed so that the next OpenError attaches anew, with CreateDatabase=Yes still in the
    // definition.
    connection.Close();
    // An existing database is opened, never made again.
    ASSERT_EQ(OpenError(connection), QString());
}
