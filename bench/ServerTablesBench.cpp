// Times a team's database, workload "server-400": a script of 400 CREATE TABLE statements
// (20 columns of mixed types and a primary key each) run from the SQL console's editor
// through a Firebird server on this machine, connecting through a connection definition
// that names the server and committing at the end. The baseline, measured in the same run
// through the same server: Firebird's isql running the same script into a database of its
// own (connecting, one transaction, the commit). Each round makes fresh databases.

#include "BenchTiming.h"

#include "FDConnectionDefs.h"
#include "FDbManagerFireDAC.h"
#include "FirebirdTestServer.h"
#include "Forms.h"
#include "SqlStatementRunner.h"
#include "SynEdit.h"
#include "ZBFireDAC.h"
#include "ZBMultiLanguage.h"
#include "ZBWin32.h"
#include "ZBXCtrls.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int TableCount = 400;
constexpr int ColumnCount = 20;
constexpr int Rounds = 3;
constexpr const char *ColumnTypes[] = {"INTEGER", "VARCHAR(40) DEFAULT 'x'", "DOUBLE PRECISION", "DATE",
                                       "TIMESTAMP", "BLOB SUB_TYPE 1", "SMALLINT DEFAULT 0", "NUMERIC(15,4)"};

QString TablesScript()
{
    QString script;
    for (int table = 0; table < TableCount; ++table) {
        QStringList columns;
        for (int column = 0; column < ColumnCount; ++column)
            columns << QStringLiteral("COL%1 %2%3")
                           .arg(column)
                           .arg(QLatin1String(ColumnTypes[column % 8]), column == 0 ? QStringLiteral(" NOT NULL") : QString());
        script += QStringLiteral("CREATE TABLE T%1 (%2, CONSTRAINT PK_T%1 PRIMARY KEY (COL0));\n")
                      .arg(table)
                      .arg(columns.join(QLatin1Char(',')));
    }
    return script;
}

QString NextDatabase(TFirebirdTestServer &server)
{
    static int serial = 0;
    const QString path = server.DatabasePath(QStringLiteral("bench%1.fdb").arg(++serial));
    QString error;
    if (!server.CreateDatabase(path, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return path;
}

// Connects the console through the definition, runs the script, commits, disconnects.
double ConsoleRounds(TFirebirdTestServer &server, const QString &script, const QString &folder, int &failed)
{
    double best = 0;
    for (int round = 0; round < Rounds; ++round) {
        const QString database = NextDatabase(server);
        const QString iniFile = folder + QStringLiteral("/FDconnections.ini");
        QFile ini(iniFile);
        ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
        ini.write(QStringLiteral("[Team]\r\nDriverID=FB\r\nServer=127.0.0.1/%1\r\nDatabase=%2\r\nUser_Name=SYSDBA\r\n"
                                 "Password=%3\r\n")
                      .arg(server.Port())
                      .arg(database, server.Password())
                      .toUtf8());
        ini.close();
        std::unique_ptr<TfmDbManagerFireDAC> window(CreateForm<TfmDbManagerFireDAC>(nullptr));
        window->SetConnectionIniFileName(iniFile);
        window->lbAlias->SetItemIndex(0);
        window->QueryEditor->SetText(script);
        const double ms = BestOfRounds(1, [&] {
            window->acConnectExecute(nullptr);
            failed = window->Runner().RunScript(window->QueryEditor->Text(), QStringLiteral(";"));
            window->SQLMetadata->Commit();
            window->acDisconnectExecute(nullptr);
        });
        best = round == 0 ? ms : std::min(best, ms);
        window.reset();
        FDManager().Close();
    }
    return best;
}

double IsqlRounds(TFirebirdTestServer &server, const QString &script, bool &clean)
{
    // isql commits each DDL statement by itself unless told otherwise: one transaction, as
    // the console runs it.
    const QString input = QStringLiteral("SET AUTODDL OFF;\n") + script + QStringLiteral("COMMIT;\n");
    double best = 0;
    clean = true;
    for (int round = 0; round < Rounds; ++round) {
        const QString database = NextDatabase(server);
        TIsqlRun run;
        const double ms = BestOfRounds(1, [&] { run = server.Isql(database, input); });
        clean = clean && run.Clean();
        if (!run.Clean())
            std::fprintf(stderr, "%s\n", run.Report().c_str());
        best = round == 0 ? ms : std::min(best, ms);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitializeMultiLanguage();
    SetCurrentLanguage(mlEnglish);
    InitializeZBWin32();
    TFirebirdTestServer &server = TFirebirdTestServer::Instance();
    if (!server.Running()) {
        std::fprintf(stderr, "server-400: no Firebird server: %s\n", qPrintable(server.Problem()));
        return 1;
    }
    QTemporaryDir folder;
    const QString script = TablesScript();
    int failed = 0;
    bool clean = false;
    const double console = ConsoleRounds(server, script, folder.path(), failed);
    const double isql = IsqlRounds(server, script, clean);
    std::printf("server-400: %d tables x %d columns through a server started in %.2f s; console failures %d, isql %s; "
                "best of %d rounds\n",
                TableCount, ColumnCount, server.StartSeconds(), failed, clean ? "clean" : "FAILED", Rounds);
    ReportAgainstBaseline("server-400 SQL console script (vs isql-fb)", console, isql);
    FinalizeZBWin32();
    FinalizeMultiLanguage();
    return 0;
}
