// The SQL console on a database of the Firebird server that the test process runs, named by
// a connection definition as a user writes it; Firebird's own isql, a second client of the
// same server, judges what the console committed.

#include "FDbManagerFireDAC.h"

#include "ActnList.h"
#include "Exceptions.h"
#include "FDConnection.h"
#include "FDConnectionDefs.h"
#include "FirebirdTestServer.h"
#include "SqlConsoleTestSupport.h"
#include "SqlStatementRunner.h"
#include "StringList.h"
#include "SynEdit.h"
#include "TestSupport.h"
#include "ZBFireDAC.h"
#include "ZBMultiLanguage.h"
#include "ZBWin32.h"
#include "ZBXCtrls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the console window through its list, editor and actions as a user would, and compares
// what it commits with what a separate isql process reads. SetUp makes a table T with two
// committed rows and gives the window an ini file with the definition. A test calls Connect first,
// then RunQuery or the script action, and reads the result back through SeenByIsql. Message boxes
// are modal, so their answers are queued before the action that shows them, and TearDown checks
// that none is left over.
class SqlConsoleOnServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ends SetUp when there is no server, leaving started false.
        HV_REQUIRE_FIREBIRD_SERVER();
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
        InitializeZBWin32();
        static int serial = 0;
        database = server().DatabasePath(QStringLiteral("console%1.fdb").arg(++serial));
        QString error;
        ASSERT_TRUE(server().CreateDatabase(database, &error)) << error.toStdString();
        // isql makes the table, not the console, and commits it: its own attachment ends here, and
        // the console could not see uncommitted rows.
        const TIsqlRun made = server().Isql(
            database, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));\n"
                                     "INSERT INTO T VALUES (1, 'one');\nINSERT INTO T VALUES (2, 'two');\nCOMMIT;\n"));
        ASSERT_TRUE(made.Clean()) << made.Report();
        const QString iniFile = folder.Write(
            QStringLiteral("FDconnections.ini"),
            QStringLiteral("[Team]\r\nDriverID=FB\r\nServer=127.0.0.1\r\nPort=%1\r\nDatabase=%2\r\nUser_Name=SYSDBA\r\n"
                           "Password=%3\r\n")
                .arg(server().Port())
                .arg(database, server().Password())
                .toUtf8());
        window.reset(CreateForm<TfmDbManagerFireDAC>(nullptr));
        window->SetConnectionIniFileName(iniFile);
        // Set last, once the steps that TearDown undoes have been done.
        started = true;
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that was skipped or failed; the finalizing calls below
        // must not run without the full setup before them.
        if (!started)
            return;
        // The window goes before the manager it connects through and before the libraries it was
        // built on.
        window.reset();
        FDManager().Close();
        FDManager().SetConnectionDefFileName(QString());
        // An answer still queued means that a box the test expected was never shown.
        EXPECT_EQ(PendingModalAnswers(), 0);
        FinalizeZBWin32();
        FinalizeMultiLanguage();
    }

    static TFirebirdTestServer &server() { return TFirebirdTestServer::Instance(); }

    void Connect()
    {
        // IndexOf gives -1 when the window did not list the definition from the ini file.
        const int index = window->lbAlias->Items().IndexOf(QStringLiteral("Team"));
        ASSERT_GE(index, 0);
        window->lbAlias->SetItemIndex(index);
        // Setting the index in code does not count as a click, so the click is made separately, as
        // the user's selection would do.
        window->lbAlias->Click();
        window->acConnectExecute(nullptr);
        ASSERT_TRUE(window->SQLMetadata->Connected());
        // Refreshes the actions' enabled state by hand, since the tests read it without waiting
        // for the program to be idle.
        window->UpdateActions();
    }
    void RunQuery(const QString &text)
    {
        window->QueryEditor->SetText(text);
        window->UpdateActions();
        // Checked first, so that a disabled action shows up as the cause and not as a missing row
        // later.
        ASSERT_TRUE(window->actnExecuteQuery->Enabled());
        window->actnExecuteQuery->Execute();
    }
    // The names of T in ID order, as isql sees them through the server. LIST gives a blob,
    // which isql would print after its id: the text is cast to a string of its own.
    QString SeenByIsql()
    {
        const TIsqlRun run = server().Isql(
            database, QStringLiteral("SET LIST ON;\nSELECT CAST(LIST(NAME, ',') AS VARCHAR(200)) AS NAMES FROM "
                                     "(SELECT NAME FROM T ORDER BY ID);\n"));
        EXPECT_TRUE(run.Clean()) << run.Report();
        // Takes what follows the column's name: a line of NAMES, blanks and one,two gives one,two.
        // Without such a line the result is empty.
        return run.Output.section(QStringLiteral("NAMES"), 1).trimmed();
    }

    TTestFolder folder;
    QString database;
    std::unique_ptr<TfmDbManagerFireDAC> window;
    // Tells TearDown whether SetUp reached its end.
    bool started = false;
};

} // namespace

TEST_F(SqlConsoleOnServer, CommitsAndRollsBackWhileAnotherClientSeesOnlyCommittedRows)
{
    Connect();
    EXPECT_EQ(window->SQLMetadata
                  ->ExecSQLScalar(QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                                 "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                  .toString()
                  .trimmed(),
              QStringLiteral("TCPv4"));

    RunQuery(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (3, 'three')"));
    RunQuery(QStringLiteral("UPDATE T SET NAME = 'uno' WHERE ID = 1"));
    window->UpdateActions();
    ASSERT_TRUE(window->actnCommit->Enabled());
    // The console's insert and update are still uncommitted, so isql's own attachment reads the
    // two old rows.
    EXPECT_EQ(SeenByIsql(), QStringLiteral("one,two"));
    // Queued before Execute, which does not return until the confirmation box has been answered.
    AnswerNextMessageBox(mbYes);
    window->actnCommit->Execute();
    EXPECT_EQ(SeenByIsql(), QStringLiteral("uno,two,three"));

    RunQuery(QStringLiteral("DELETE FROM T WHERE ID = 2"));
    // The delete is pending in the console only. The same text is expected again after the
    // rollback, this time because the row is back.
    EXPECT_EQ(SeenByIsql(), QStringLiteral("uno,two,three"));
    AnswerNextMessageBox(mbYes);
    window->actnRollBack->Execute();
    EXPECT_FALSE(window->Runner().InTransaction());
    EXPECT_EQ(SeenByIsql(), QStringLiteral("uno,two,three"));
    // The console's own view is checked as well: rows 1, 2 and 3, with the deleted one restored.
    EXPECT_EQ(window->SQLMetadata->ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 3);

    // A row isql commits meanwhile is there for the console's next statement.
    const TIsqlRun other = server().Isql(database, QStringLiteral("INSERT INTO T VALUES (4, 'four');\nCOMMIT;\n"));
    ASSERT_TRUE(other.Clean()) << other.Report();
    // A snapshot kept open from before isql's commit would still count 3.
    EXPECT_EQ(window->SQLMetadata->ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 4);
}

TEST_F(SqlConsoleOnServer, AScriptRunsThroughTheServerAndItsTextNeverHoldsThePassword)
{
    Connect();
    // Two statements, each ended by a semicolon, so the script has to be split and both parts run.
    window->QueryEditor->SetText(QStringLiteral("UPDATE T SET NAME = 'a' WHERE ID = 1;\n"
                                                "INSERT INTO T (ID, NAME) VALUES (5, 'five');\n"));
    window->UpdateActions();
    ASSERT_TRUE(window->acExecuteScript->Enabled());
    window->acExecuteScript->Execute();
    // Commits only if the script left a transaction open. The answer is queued inside the
    // condition, because an unused one would fail the check in TearDown.
    if (window->Runner().InTransaction()) {
        AnswerNextMessageBox(mbYes);
        window->actnCommit->Execute();
    }
    // Row 1 renamed by the first statement, row 2 untouched, row 5 added by the second.
    EXPECT_EQ(SeenByIsql(), QStringLiteral("a,two,five"));
    // The window read the password from the ini file to connect, so it had it at hand when it
    // wrote these texts.
    EXPECT_FALSE(window->QueryMemo->Lines().Text().contains(server().Password()));
    EXPECT_FALSE(window->QueryEditor->Text().contains(server().Password()));
}
