// Timings of the table structure evolution, workload "evolve-100k": a table of 100,000 rows
// and 10 columns in an embedded Firebird database is rebuilt through its copy (umTempTables)
// to take one new column, then evolved in place (umAlterTable) with one column added, one
// dropped and one widened. Each step gives its time and rows per second, beside isql-fb
// running the script the step wrote on a copy of the same database, measured in the same
// run. The row count may be given as the first argument.

#include "BenchProgram.h"
#include "DHVDbManagerFireDAC.h"
#include "DHVDbManagerTestModule.h"
#include "FieldDefs.h"
#include "FirebirdDatabase.h"
#include "IndexDefs.h"
#include "ZBFireDAC.h"
#include "ZBMultiLanguage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int DefaultRowCount = 100000;

struct TColumn
{
    const char *Name;
    TFieldType Type;
    int Size;
    bool Required;
};

// The manager whose dictionary side is the column list the step sets.
class TBenchManager : public TTestDBManager
{
public:
    std::vector<TColumn> Columns;

    void FillDictDefinition(const QString &, const QString &, TFieldDefs &FieldDefs, TIndexDefs &IndexDefs,
                            TStrings *DictDefaults, bool, bool, bool) override
    {
        for (const TColumn &column : Columns) {
            FieldDefs.Add(QString::fromLatin1(column.Name), column.Type, column.Size, column.Required);
            DictDefaults->Add(QString());
        }
        IndexDefs.Add(QStringLiteral("PK_EVO"), QStringLiteral("ID"), TIndexOptions(ixPrimary | ixUnique));
    }
};

const std::vector<TColumn> LiveColumns = {
    {"ID", ftInteger, 0, true},       {"CODE", ftString, 20, true},     {"DESCRIPTION", ftString, 40, false},
    {"QUANTITY", ftInteger, 0, false}, {"PRICE", ftFloat, 0, false},    {"CREATED", ftTimeStamp, 0, false},
    {"DUE", ftDate, 0, false},         {"NOTE", ftString, 100, false},  {"STATUS", ftSmallint, 0, false},
    {"OLDCODE", ftString, 10, false}};

void CreateTable(const QString &fileName, int rowCount)
{
    TZBFDConnection connection;
    connection.SetDriverName(QStringLiteral("FB"));
    connection.Params().Add(QStringLiteral("Database=") + fileName);
    connection.Open();
    connection.ExecSQL(QStringLiteral(
        "CREATE TABLE EVO (ID INTEGER NOT NULL, CODE VARCHAR(20) NOT NULL, DESCRIPTION VARCHAR(40), QUANTITY INTEGER, "
        "PRICE DOUBLE PRECISION, CREATED TIMESTAMP, DUE DATE, NOTE VARCHAR(100), STATUS SMALLINT, OLDCODE VARCHAR(10), "
        "CONSTRAINT PK_EVO PRIMARY KEY (ID))"));
    connection.ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                      "INSERT INTO EVO VALUES (:I, 'C' || :I, 'Item ' || :I, MOD(:I, 97), :I * 0.5, "
                                      "DATEADD(:I SECOND TO TIMESTAMP '2026-01-01 08:00:00'), "
                                      "DATEADD(MOD(:I, 365) DAY TO DATE '2026-01-01'), 'Note of row ' || :I, "
                                      "MOD(:I, 5), 'O' || MOD(:I, 1000)); I = I + 1; END END")
                           .arg(rowCount));
    connection.Close();
}

// isql-fb runs the step's script on a copy of the database as it was before the step, each
// statement committed as the step commits it (a table read in an open transaction cannot be
// dropped).
double IsqlOnCopy(const QString &before, const QString &copy, const QString &scriptFile, const TStringList &script)
{
    QFile::remove(copy);
    QFile::copy(before, copy);
    QFile file(scriptFile);
    file.open(QIODevice::WriteOnly);
    for (int i = 0; i < script.Count(); i += 3)
        file.write((script.Get(i) + QStringLiteral("\n;\nCOMMIT;\n")).toUtf8());
    file.close();
    return RunProgram({"isql-fb", "-q", "-bail", "-user", "SYSDBA", "-i", scriptFile.toStdString(), copy.toStdString()});
}

void Print(const char *what, double ms, int rows, double baseline)
{
    std::printf("%-44s %9.1f ms %9.0f rows/s  (%.2f x isql-fb %.1f ms)\n", what, ms, rows / (ms / 1000.0),
                ms / baseline, baseline);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rowCount = argc > 1 ? std::atoi(argv[1]) : DefaultRowCount;
    if (rowCount <= 0) {
        std::fprintf(stderr, "usage: %s [rows]\n", argv[0]);
        return 2;
    }
    InitializeMultiLanguage();
    QTemporaryDir root;
    const QString fileName = root.filePath(QStringLiteral("evo.fdb"));
    const QString before = root.filePath(QStringLiteral("before.fdb"));
    const QString copy = root.filePath(QStringLiteral("isql.fdb"));
    const QString scriptFile = root.filePath(QStringLiteral("step.sql"));
    CreateFirebirdDatabase(fileName);
    CreateTable(fileName, rowCount);

    TBenchManager manager;
    manager.SQLMetaData->SetDriverName(QStringLiteral("FB"));
    manager.SQLMetaData->Params().Add(QStringLiteral("Database=") + fileName);
    const auto step = [&](TUpgradeMode mode, const std::vector<TColumn> &columns) {
        manager.SQLMetaData->Close();
        QFile::remove(before);
        QFile::copy(fileName, before);
        manager.SQLMetaData->Open();
        manager.ClearResults();
        manager.Columns = columns;
        QElapsedTimer timer;
        timer.start();
        manager.UpdateTableStructure(mode, QStringLiteral("TEvo"), QStringLiteral("EVO"), QString(), false, false,
                                     false, true, {});
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (manager.LogResult().Count() > 0) {
            std::fprintf(stderr, "%s\n", qPrintable(manager.LogResult().Text()));
            std::exit(1);
        }
        return ms;
    };

    std::vector<TColumn> rebuilt = LiveColumns;
    rebuilt.push_back({"ADDED", ftString, 20, false});
    const double rebuildMs = step(umTempTables, rebuilt);
    const TStringList rebuildScript = [&] { TStringList s; s.Assign(manager.SQLScript()); return s; }();

    std::vector<TColumn> altered;
    for (TColumn column : rebuilt) {
        if (QLatin1String(column.Name) == QLatin1String("OLDCODE"))
            continue;
        if (QLatin1String(column.Name) == QLatin1String("DESCRIPTION"))
            column.Size = 80;
        altered.push_back(column);
    }
    altered.push_back({"EXTRA", ftInteger, 0, false});
    const double alterMs = step(umAlterTable, altered);
    const TStringList alterScript = [&] { TStringList s; s.Assign(manager.SQLScript()); return s; }();
    const int rows = manager.SQLMetaData->ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM EVO")).toInt();
    manager.SQLMetaData->Close();

    // The baselines: the database before each step is the one saved by the step.
    const double isqlAlter = IsqlOnCopy(before, copy, scriptFile, alterScript);
    QFile::remove(fileName);
    CreateFirebirdDatabase(fileName);
    CreateTable(fileName, rowCount);
    const double isqlRebuild = IsqlOnCopy(fileName, copy, scriptFile, rebuildScript);

    std::printf("evolve-100k  %d rows x 10 columns; %d rows after both steps\n", rowCount, rows);
    Print("evolve-100k rebuild through the copy", rebuildMs, rowCount, isqlRebuild);
    Print("evolve-100k alter (add, drop, widen)", alterMs, rowCount, isqlAlter);
    FinalizeMultiLanguage();
    return rows == rowCount ? 0 : 1;
}
