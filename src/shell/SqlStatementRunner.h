#pragma once

// Runs what the user typed in the SQL console on one connection: a query opens the result
// data set with every row fetched; any other statement runs inside a transaction that stays
// open until the user commits or rolls it back, so nothing is written by accident. Each
// statement adds its row count to the messages; a database error is shown in an error box
// (the connection's password masked) and the next statement of a script still runs.

#include <QString>

#include <functional>

class TDataSet;
class TFDQuery;
class TStrings;
class TZBFDConnection;

class TSqlStatementRunner
{
public:
    TSqlStatementRunner(TZBFDConnection &connection, TFDQuery &query, TStrings &messages);

    // A query when the text, trimmed and upper-cased, begins with "SELECT" or "WITH".
    static bool IsQueryText(const QString &text);
    // "SQL operation error:" (in the interface language) and a line break before the message.
    static QString SQLErrorText(const QString &message);
    static QString RowCountText(int rows);

    // Runs one statement; the messages are cleared first when asked. False when a database
    // error was reported; EAbort and other errors pass on to the caller.
    bool Run(const QString &text, bool clearMessages);
    // Runs each statement of the script (split at the separator) with the messages cleared
    // once; answers how many failed. Progress is told the count before the first statement
    // and then the number of each one started.
    int RunScript(const QString &script, const QString &separator);

    // The transaction the statements opened; commit and rollback ask first (EAbort on No).
    bool InTransaction() const;
    void Commit();
    void Rollback();

    // Told before a statement closes the result data set, so that no grid shows it closed.
    std::function<void()> OnDetachResults;
    // Told with the opened result data set of a query.
    std::function<void(TDataSet *results)> OnResults;
    // Told the number of statements of a script (step 0), then each statement's number.
    std::function<void(int step, int count)> OnScriptProgress;
    // Shows a database error; the error box and a beep by default.
    std::function<void(const QString &text)> OnSQLError;

private:
    void RunQuery(const QString &text);
    void RunChange(const QString &text);
    void AddRowCount(int rows);
    void ReportError(const QString &message);
    QString Password() const;

    TZBFDConnection &m_connection;
    TFDQuery &m_query;
    TStrings &m_messages;
};
