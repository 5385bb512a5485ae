/*
 * Runs SQL console statements and reports their outcome through messages and callbacks. Run sends
 * a text to RunQuery or RunChange by its first word and turns a database error into a report and a
 * false result; RunScript repeats Run for each statement. The connection, the query and the
 * message list belong to the caller, are held by reference and must outlive the runner. A
 * transaction opened by one change stays on the connection and is shared by those after it until
 * Commit or Rollback.
 */
#include "SqlStatementRunner.h"

#include "Exceptions.h"
#include "FDConnectionDefs.h"
#include "FDbManagerFireDACMessages.h"
#include "Format.h"
#include "Forms.h"
#include "StringList.h"
#include "ZBDbLib.h"
#include "ZBFireDAC.h"
#include "ZBXMessage.h"

#include <QApplication>

TSqlStatementRunner::TSqlStatementRunner(TZBFDConnection &connection, TFDQuery &query, TStrings &messages)
    : m_connection(connection), m_query(query), m_messages(messages)
{
}

bool TSqlStatementRunner::IsQueryText(const QString &text)
{
    const QString head = text.trimmed().toUpper();
    return head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("WITH"));
}

QString TSqlStatementRunner::SQLErrorText(const QString &message)
{
    return Format(FDbManagerFireDACMessages::ERRORE_OPERAZIONE_SQL(), {QStringLiteral("\r\n"), message});
}

QString TSqlStatementRunner::RowCountText(int rows)
{
    return Format(FDbManagerFireDACMessages::RIGHE_INTERESSATE(), {rows});
}

bool TSqlStatementRunner::Run(const QString &text, bool clearMessages)
{
    if (clearMessages)
        m_messages.Clear();
    try {
        if (IsQueryText(text))
            RunQuery(text);
        else
            RunChange(text);
        return true;
    } catch (const EAbort &) {
        // An abort is not reported as an SQL error; RunScript does not catch it either, so it ends
        // the whole script.
        throw;
    } catch (const EDatabaseError &error) {
        ReportError(error.Message());
        return false;
    }
}

int TSqlStatementRunner::RunScript(const QString &script, const QString &separator)
{
    TStringList statements;
    SplitSQLScript(script, separator, statements);
    m_messages.Clear();
    if (OnScriptProgress)
        OnScriptProgress(0, statements.Count());
    int failures = 0;
    // For three statements of which the second fails, progress goes 0, 1, 2, 3 of 3 and the answer
    // is 1. Run gets false so that the row counts of earlier statements stay in the messages.
    for (int i = 0; i < statements.Count(); ++i) {
        if (OnScriptProgress)
            OnScriptProgress(i + 1, statements.Count());
        if (!Run(statements[i], false))
            ++failures;
    }
    return failures;
}

bool TSqlStatementRunner::InTransaction() const
{
    // The base class's state: the data modules' connection reports only attached transactions.
    return m_connection.Connected() && m_connection.TFDConnection::InTransaction();
}

void TSqlStatementRunner::Commit()
{
    ConfirmOrAbort(FDbManagerFireDACMessages::CONFERMA_COMMIT());
    m_connection.Commit();
}

void TSqlStatementRunner::Rollback()
{
    ConfirmWarningOrAbort(FDbManagerFireDACMessages::CONFERMA_ROLLBACK());
    m_connection.Rollback();
}

void TSqlStatementRunner::RunQuery(const QString &text)
{
    // The results are detached before Close and handed over after First. If Open throws, OnResults
    // is not called and the view stays detached.
    if (OnDetachResults)
        OnDetachResults();
    m_query.Close();
    m_query.SetConnection(&m_connection);
    m_query.SQL().SetText(text);
    {
        const TScreenCursorGuard cursor(crSQLWait);
        m_query.Open();
        // Every row fetched before the grid shows the first, so the count is the whole result.
        m_query.Last();
    }
    const int rows = m_query.RecordCount();
    m_query.First();
    if (OnResults)
        OnResults(&m_query);
    AddRowCount(rows);
}

void TSqlStatementRunner::RunChange(const QString &text)
{
    if (OnDetachResults)
        OnDetachResults();
    m_query.Close();
    // Starts a transaction just for the first change; later ones join it. An error from ExecSQL
    // triggers no rollback here, so the earlier changes still wait for the user's decision.
    if (!InTransaction())
        m_connection.StartTransaction();
    AddRowCount(m_connection.ExecSQL(text));
}

void TSqlStatementRunner::AddRowCount(int rows)
{
    m_messages.Add(QString());
    m_messages.Add(RowCountText(rows));
}

void TSqlStatementRunner::ReportError(const QString &message)
{
    // The password is masked before the text reaches either the callback or the box. A callback
    // replaces both the box and the beep.
    const QString text = SQLErrorText(MaskSecret(message, Password()));
    if (OnSQLError) {
        OnSQLError(text);
        return;
    }
    ShowMessageDlg(text, mtError, {mbOK});
    QApplication::beep();
}

QString TSqlStatementRunner::Password() const
{
    // The connection's own parameters come first; ConnectionParams is asked when they hold no
    // password.
    const QString given = m_connection.Params().Values(QStringLiteral("Password"));
    return given.isEmpty() ? m_connection.ConnectionParams().Values(QStringLiteral("Password")) : given;
}
