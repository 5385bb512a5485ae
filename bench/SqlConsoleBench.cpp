// Times the SQL console, workload "query-100k" on an embedded Firebird database: a SELECT of
// 100,000 rows x 5 columns run from the window's editor into the result grid (every row
// fetched, counted), and a script of 1,000 INSERTs run statement by statement with the row
// counts in the messages (then rolled back). The baseline, measured in the same run on the
// same connection: plain QSqlQuery reading the rows into a vector, and executing the same
// 1,000 statements in one transaction.

#include "BenchTiming.h"

#include "FDConnectionDefs.h"
#include "FDbManagerFireDAC.h"
#include "FirebirdDatabase.h"
#include "Forms.h"
#include "SqlStatementRunner.h"
#include "StringList.h"
#include "SynEdit.h"
#include "ZBDbLib.h"
#include "ZBFireDAC.h"
#include "ZBMultiLanguage.h"
#include "ZBWin32.h"
#include "ZBXCtrls.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int RowCount = 100000;
constexpr int ScriptStatements = 1000;
constexpr int Rounds = 3;

const QString Query = QStringLiteral("select ID, NAME, AMOUNT, ON_DAY, NOTE from B");

// Creates B, which the query reads, and S, which starts empty and takes the inserts of the script.
void FillTable(TZBFDConnection &connection)
{
    connection.ExecSQL(QStringLiteral("CREATE TABLE B (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                                      "AMOUNT DOUBLE PRECISION, ON_DAY DATE, NOTE VARCHAR(80))"));
    connection.ExecSQL(QStringLiteral("CREATE TABLE S (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
    connection.ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                      "INSERT INTO B VALUES (:I, 'name ' || :I, :I * 1.5, CURRENT_DATE, "
                                      "'a note of some length for row ' || :I); I = I + 1; END END")
                           .arg(RowCount));
}

// The editor and PlainScript both take this text, so the two sides run the same statements. Both
// %1 marks take the one argument: i = 7 gives VALUES (7, 'row 7').
QString InsertScript()
{
    QString script;
    for (int i = 0; i < ScriptStatements; ++i)
        script += QStringLiteral("INSERT INTO S (ID, NAME) VALUES (%1, 'row %1');\n").arg(i);
    return script;
}

double PlainQuery(QSqlDatabase database, int &rows)
{
    return BestOfRounds(Rounds, [&] {
        QSqlQuery query(database);
        // Set before exec: a forward-only result lets the driver skip caching rows that next() has
        // passed.
        query.setForwardOnly(true);
        query.exec(Query);
        std::vector<QVector<QVariant>> values;
        while (query.next()) {
            QVector<QVariant> row(5);
            for (int column = 0; column < 5; ++column)
                row[column] = query.value(column);
            values.push_back(std::move(row));
        }
        rows = int(values.size());
    });
}

double PlainScript(QSqlDatabase database)
{
    // Split once, outside the timed part, so the baseline counts only the execution.
    TStringList statements;
    SplitSQLScript(InsertScript(), QStringLiteral(";"), statements);
    return BestOfRounds(Rounds, [&] {
        database.transaction();
        QSqlQuery query(database);
        for (int i = 0; i < statements.Count(); ++i)
            query.exec(statements[i]);
        // Undoes the 1,000 rows; without it the next round would insert IDs 0 to 999 again and
        // break the primary key of S.
        database.rollback();
    });
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which loads the platform plugin; a value already set by the
    // caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitializeMultiLanguage();
    SetCurrentLanguage(mlEnglish);
    InitializeZBWin32();
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("bench.fdb"));
    CreateFirebirdDatabase(fileName);
    const QString iniFile = folder.filePath(QStringLiteral("FDconnections.ini"));
    {
        // The braces end the life of the QFile here, which flushes and closes the ini file before
        // the window is given its name.
        QFile ini(iniFile);
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Bench]\r\nDriverID=FB\r\nDatabase=%1\r\nUser_Name=SYSDBA\r\nPassword=masterkey\r\n")
                      .arg(fileName)
                      .toUtf8());
    }
    std::unique_ptr<TfmDbManagerFireDAC> window(CreateForm<TfmDbManagerFireDAC>(nullptr));
    window->SetConnectionIniFileName(iniFile);
    window->lbAlias->SetItemIndex(0);
    window->acConnectExecute(nullptr);
    FillTable(*window->SQLMetadata);

    int windowRows = 0;
    window->QueryEditor->SetText(Query);
    const double shown = BestOfRounds(Rounds, [&] {
        window->actnExecuteQueryExecute(nullptr);
        // Counted inside the timed work, so any fetching the count needs is included.
        windowRows = window->tbQuery->RecordCount();
    });
    window->actnCloseQueryExecute(nullptr);
    window->QueryEditor->SetText(InsertScript());
    const double script = BestOfRounds(Rounds, [&] {
        window->acExecuteScriptExecute(nullptr);
        // As in PlainScript, the rollback is timed and empties S for the next round.
        window->SQLMetadata->Rollback();
    });
    const int messageLines = window->QueryMemo->Lines().Count();

    int plainRows = 0;
    // QSqlDatabase is a handle that shares the window's connection, so the baselines must run
    // before the window is destroyed.
    const QSqlDatabase database = window->SQLMetadata->Database();
    const double plainQuery = PlainQuery(database, plainRows);
    const double plainScript = PlainScript(database);

    std::printf("query-100k: %d rows x 5 columns (window %d, plain %d); script of %d INSERTs (%d message lines); "
                "best of %d rounds\n",
                RowCount, windowRows, plainRows, ScriptStatements, messageLines, Rounds);
    ReportAgainstBaseline("query-100k select into the result grid (vs QSqlQuery)", shown, plainQuery);
    ReportAgainstBaseline("query-100k script of 1,000 INSERTs (vs QSqlQuery)", script, plainScript);
    // The window goes first, then the connection manager is closed, then the units are finalized
    // in the reverse order of their initialization.
    window.reset();
    FDManager().Close();
    FinalizeZBWin32();
    FinalizeMultiLanguage();
    return 0;
}
