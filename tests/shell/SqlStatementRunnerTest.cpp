// The console's statement runner on an embedded Firebird database, without the window.

#include "SqlStatementRunner.h"

#include "Exceptions.h"
#include "FDConnection.h"
#include "SqlConsoleTestSupport.h"
#include "StringList.h"
#include "ZBFireDAC.h"
#include "ZBMultiLanguage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A statement and whether it should count as one that returns rows.
struct QueryTextCase
{
    const char *text;
    bool query;
};

class QueryText : public ::testing::TestWithParam<QueryTextCase>
{
};

TEST_P(QueryText, IsRecognised)
{
    EXPECT_EQ(TSqlStatementRunner::IsQueryText(QString::fromUtf8(GetParam().text)), GetParam().query)
        << GetParam().text;
}

// The first word decides, after blanks, tabs and line breaks and in any letter case: SELECT and
// WITH make a query. The commented case starts with "--", so the word "select" in its comment does
// not turn the delete into a query. Empty text is no query.
INSTANTIATE_TEST_SUITE_P(SqlConsole, QueryText,
                         ::testing::Values(QueryTextCase{"SELECT 1 FROM RDB$DATABASE", true},
                                           QueryTextCase{"   select * from T", true},
                                           QueryTextCase{"\r\n\tSelect * from T", true},
                                           QueryTextCase{"with x as (select 1 a from rdb$database) select * from x",
                                                         true},
                                           QueryTextCase{"  WITH RECURSIVE r AS (SELECT 1 FROM T) SELECT * FROM r",
                                                         true},
                                           QueryTextCase{"update T set NAME = 'x'", false},
                                           QueryTextCase{"INSERT INTO T (ID) VALUES (9)", false},
                                           QueryTextCase{"-- select\ndelete from T", false},
                                           QueryTextCase{"", false}));

// Runs the statements on "connection" and looks at their effect from two sides: "connection"
// itself sees its uncommitted changes, while "database" reads from outside and sees committed data
// only. The callbacks record what the runner reports in "shown" and "errors". The runner is
// declared after the objects it works on, so it is also destroyed before them.
class StatementRunner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeMultiLanguage();
        // The tests compare whole message texts, so the language has to be fixed.
        SetCurrentLanguage(mlEnglish);
        CreateSampleTable(database);
        database.Connect(connection);
        query.SetConnection(&connection);
        runner = std::make_unique<TSqlStatementRunner>(connection, query, messages);
        runner->OnResults = [this](TDataSet *results) { shown = results; };
        // Null in "shown" therefore means that results were detached or never shown.
        runner->OnDetachResults = [this] { shown = nullptr; };
        runner->OnSQLError = [this](const QString &text) { errors.append(text); };
    }
    void TearDown() override
    {
        // The runner goes first because it works on the query and the connection, and the query
        // closes before its connection does.
        runner.reset();
        query.Close();
        connection.Close();
        // An answer left over means that an expected message box never opened.
        EXPECT_EQ(PendingModalAnswers(), 0);
        FinalizeMultiLanguage();
    }

    // Reads through the database helper and not the runner's connection, so an uncommitted change
    // stays invisible here.
    QString NameOfTwo()
    {
        return database.Scalar(QStringLiteral("SELECT NAME FROM T WHERE ID = 2")).toString();
    }
    // Compares whole lines, so "The query affected 1 rows" is not found inside a longer message.
    int CountLines(const QString &text) const
    {
        int count = 0;
        for (int i = 0; i < messages.Count(); ++i)
            count += messages[i] == text ? 1 : 0;
        return count;
    }

    TFirebirdTestDatabase database;
    TZBFDConnection connection;
    TZBFDSimpleDataSet query;
    TStringList messages;
    std::unique_ptr<TSqlStatementRunner> runner;
    TDataSet *shown = nullptr;
    QStringList errors;
};

TEST_F(StatementRunner, AQueryInLowerCaseAfterBlanksShowsItsRows)
{
    // This line must be gone afterwards: passing true to Run empties the messages first, and the
    // full text compared below has no "old" in it.
    messages.Add(QStringLiteral("old"));
    EXPECT_TRUE(runner->Run(QStringLiteral("   select * from T order by ID"), true));
    ASSERT_EQ(shown, &query);
    EXPECT_EQ(query.RecordCount(), 3);
    EXPECT_EQ(query.FieldByName(QStringLiteral("ID"))->AsInteger(), 1) << "the first row is current";
    EXPECT_EQ(messages.Text(), QStringLiteral("\r\nThe query affected 3 rows\r\n"));
    EXPECT_FALSE(runner->InTransaction()) << "a query opens no transaction";
}

TEST_F(StatementRunner, AQueryBeginningWithWithReturnsRows)
{
    // ID > 1 leaves rows 2 and 3, hence the two rows expected.
    EXPECT_TRUE(runner->Run(QStringLiteral("with x as (select ID, NAME from T where ID > 1) select * from x"), true));
    ASSERT_EQ(shown, &query);
    EXPECT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(CountLines(QStringLiteral("The query affected 2 rows")), 1);
    EXPECT_FALSE(runner->InTransaction());
}

TEST_F(StatementRunner, AnUpdateStaysInAnOpenTransactionUntilCommitted)
{
    // Puts results on show first, so that the update has something to detach.
    runner->Run(QStringLiteral("select * from T"), true);
    EXPECT_TRUE(runner->Run(QStringLiteral("UPDATE T SET NAME = 'changed' WHERE ID >= 2"), true));
    EXPECT_EQ(shown, nullptr) << "the statement detached the results";
    EXPECT_FALSE(query.Active());
    EXPECT_TRUE(runner->InTransaction());
    // ID >= 2 covers two of the three rows. The earlier query's line is gone because this run
    // cleared the messages too.
    EXPECT_EQ(messages.Text(), QStringLiteral("\r\nThe query affected 2 rows\r\n"));
    EXPECT_EQ(NameOfTwo(), QStringLiteral("two")) << "another connection sees nothing before the commit";

    QString question;
    // Commit asks before it acts, so the answer has to be waiting when it is called.
    AnswerNextMessageBox(mbYes, &question);
    runner->Commit();
    EXPECT_EQ(question, QStringLiteral("There are pending operations on the database: save them (SQL commit)?"));
    EXPECT_FALSE(runner->InTransaction());
    EXPECT_EQ(NameOfTwo(), QStringLiteral("changed"));
}

TEST_F(StatementRunner, CommitAnsweredNoKeepsTheTransaction)
{
    runner->Run(QStringLiteral("UPDATE T SET NAME = 'changed' WHERE ID = 2"), true);
    AnswerNextMessageBox(mbNo);
    // Answering no raises EAbort, which stops the caller as well, and leaves the transaction open
    // for a later decision. TearDown then closes the connection with it still pending.
    EXPECT_THROW(runner->Commit(), EAbort);
    EXPECT_TRUE(runner->InTransaction());
}

TEST_F(StatementRunner, RollbackUndoesTheStatements)
{
    runner->Run(QStringLiteral("UPDATE T SET NAME = 'changed' WHERE ID = 2"), true);
    // False keeps the messages of the first run, so the same line is counted twice.
    runner->Run(QStringLiteral("DELETE FROM T WHERE ID = 3"), false);
    EXPECT_EQ(CountLines(QStringLiteral("The query affected 1 rows")), 2);
    QString question;
    AnswerNextMessageBox(mbYes, &question);
    runner->Rollback();
    EXPECT_EQ(question, QStringLiteral("There are pending operations on the database: discard them (SQL Rollback)?"));
    EXPECT_FALSE(runner->InTransaction());
    // Read on the runner's own connection, which would still show 'changed' and only two rows if
    // the statements were merely uncommitted.
    EXPECT_EQ(connection.ExecSQLScalar(QStringLiteral("SELECT NAME FROM T WHERE ID = 2")).toString(),
              QStringLiteral("two"));
    EXPECT_EQ(connection.ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 3);
}

TEST_F(StatementRunner, ClosingTheConnectionRollsTheTransactionBack)
{
    runner->Run(QStringLiteral("UPDATE T SET NAME = 'changed' WHERE ID = 2"), true);
    // No question is asked here: closing with an open transaction discards it, and both the
    // outside read and the reopened connection find the old name.
    connection.Close();
    EXPECT_EQ(NameOfTwo(), QStringLiteral("two"));
    connection.Open();
    EXPECT_EQ(connection.ExecSQLScalar(QStringLiteral("SELECT NAME FROM T WHERE ID = 2")).toString(),
              QStringLiteral("two"));
}

TEST_F(StatementRunner, AScriptGoesOnAfterAFailingStatement)
{
    std::vector<std::pair<int, int>> progress;
    runner->OnScriptProgress = [&progress](int step, int count) { progress.emplace_back(step, count); };
    // The second statement names a table that does not exist. It is reported through OnSQLError
    // and counted in the result, and the third statement still runs.
    const int failures = runner->RunScript(QStringLiteral("UPDATE T SET NAME = 'a' WHERE ID = 1;\r\n"
                                                          "UPDATE NO_SUCH_TABLE SET X = 1;\r\n"
                                                          "UPDATE T SET NAME = 'c' WHERE ID = 3;\r\n"),
                                           QStringLiteral(";"));
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("SQL operation error:\r\n"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("NO_SUCH_TABLE"))) << errors[0].toStdString();
    EXPECT_EQ(CountLines(QStringLiteral("The query affected 1 rows")), 2);
    // One report comes before the first statement and one after each, failed or not, so three
    // statements give four. The line break after the last separator does not count as a fourth
    // statement.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    // Read on the runner's connection, so no commit is needed to see the script's changes.
    EXPECT_EQ(connection.ExecSQLScalar(QStringLiteral("SELECT NAME FROM T WHERE ID = 1")).toString(),
              QStringLiteral("a"));
    EXPECT_EQ(connection.ExecSQLScalar(QStringLiteral("SELECT NAME FROM T WHERE ID = 3")).toString(),
              QStringLiteral("c"));
}

TEST_F(StatementRunner, AScriptSplitsAtTheGivenSeparator)
{
    // The line break after the first "^" stays in front of the second statement and does no harm.
    runner->RunScript(QStringLiteral("UPDATE T SET NAME = 'a' WHERE ID = 1^\nUPDATE T SET NAME = 'b' WHERE ID = 2^\n"),
                      QStringLiteral("^"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(CountLines(QStringLiteral("The query affected 1 rows")), 2);
}

TEST_F(StatementRunner, TheErrorBoxShowsTheMessageWithoutThePassword)
{
    // Without this callback the runner shows the error in a message box of its own.
    runner->OnSQLError = {};
    // Set after connecting, only to give the runner a password to look for. The statement uses the
    // same text as a table name, so the server's error repeats it and the box has to show "***" in
    // its place.
    connection.Params().SetValue(QStringLiteral("Password"), QStringLiteral("Secret42"));
    QString text;
    QString title;
    AnswerNextModalForm([&text, &title](TCustomForm &form) {
        auto &box = dynamic_cast<TMessageForm &>(form);
        text = box.MessageLabel()->Caption();
        title = box.Caption();
        box.Button(mbOK)->Click();
    });
    EXPECT_FALSE(runner->Run(QStringLiteral("SELECT * FROM \"Secret42\""), true));
    EXPECT_EQ(title, QStringLiteral("Error")) << "a failed statement is an error, not an information";
    EXPECT_TRUE(text.startsWith(QStringLiteral("SQL operation error:"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Secret42"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("***"))) << text.toStdString();
    // A failed statement adds no line about affected rows.
    EXPECT_TRUE(messages.Count() == 0);
}

TEST_F(StatementRunner, OtherErrorsPassOn)
{
    // The exception starts in the callback and not in the database. Run lets it through unchanged
    // and does not call OnSQLError, as the empty "errors" shows.
    runner->OnResults = [](TDataSet *) { throw EAbort(QString()); };
    EXPECT_THROW(runner->Run(QStringLiteral("select * from T"), true), EAbort);
    runner->OnResults = [](TDataSet *) { throw EConvertError(QStringLiteral("x")); };
    EXPECT_THROW(runner->Run(QStringLiteral("select * from T"), true), EConvertError);
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
