// Timings of the database structure module. "verify-1000" is an XML repository of 1,000
// framework tables over 10 modules, each of 20 fields (two of them references to earlier
// tables), keyed by CLASS and ID and with one index, and the embedded Firebird database the
// first live CreateDB makes from it. It times that first CreateDB, VerifyDB of the
// up-to-date database (aim: under 2 s) and a dry-run CreateDB of it, beside the catalogue
// reads of every table made directly on a connection, in the same run.

#include "BenchDictTables.h"
#include "BenchDictionary.h"
#include "BenchFirebirdTables.h"
#include "BenchStructureRepository.h"
#include "BenchTiming.h"

#include "DDBStructureFireDAC.h"
#include "ZBWin32.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace BenchStructure;

// The reads the comparison needs of every table, made directly on a connection.
int ReadDirectly(const QString &fileName, int tableCount)
{
    TZBFDConnection connection;
    connection.SetDriverName(QStringLiteral("FB"));
    connection.Params().Add(QStringLiteral("Database=") + fileName);
    connection.Open();
    int fieldCount = 0;
    for (int table = 0; table < tableCount; ++table) {
        TZBFDTable sqlTable;
        ReadBenchTableStructure(connection, PhysicalName(table), sqlTable);
        fieldCount += sqlTable.FieldDefs().Count();
    }
    connection.Close();
    return fieldCount;
}

bool CreateAll(TdmDBStructureFireDAC &manager, bool executeImmediate)
{
    manager.ClearResults();
    return manager.CreateDB(umAlterTable, true, false, false, false, false, true, false, false, false, false, false,
                            executeImmediate, QString(), QString(), QString(), {});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A smaller count, as the first argument, serves profiling.
    const int tableCount = argc > 1 ? std::max(2, std::atoi(argv[1])) : DefaultTableCount;
    BenchDict::TDictLayers layers;
    InitializeZBWin32();
    QTemporaryDir root;
    const QString fileName = CreateBenchDatabase(root.path());
    TBenchConnection repository(root.filePath(QStringLiteral("dict")));
    StoreRepository(repository.Connector(), tableCount);

    int errors = 0;
    {
        TdmDBStructureFireDAC manager;
        manager.SetDictionaryParams(root.filePath(QStringLiteral("dict")), QStringLiteral("FDconnections.ini"),
                                    repository.Connector());
        bool blobs = false;
        bool alter = false;
        QString company;
        manager.OpenDB(QStringLiteral("Bench"), blobs, alter, company);

        const double createMs = BestOfRounds(1, [&] { CreateAll(manager, true); });
        errors += manager.Errors();
        const int statements = manager.SQLScript().Count() / 3;
        const double directMs = BestOfRounds(2, [&] { ReadDirectly(fileName, tableCount); });
        const double verifyMs = BestOfRounds(2, [&] {
            manager.ClearResults();
            manager.VerifyDB(true, false, false, QString(), QString(), QString(), {});
        });
        const int verifyLines = manager.LogResult().Count();
        errors += manager.Errors();
        const double dryRunMs = BestOfRounds(1, [&] { CreateAll(manager, false); });
        const int dryStatements = manager.SQLScript().Count() / 3;
        errors += manager.Errors();

        std::printf("verify-1000  %d tables over %d modules; first CreateDB sent %d statements, the dry run of the "
                    "up-to-date database %d; %d verify log lines; %d errors\n",
                    tableCount, ModuleCount, statements, dryStatements, verifyLines, errors);
        ReportAgainstBaseline("verify-1000 VerifyDB (aim: under 2,000 ms)", verifyMs, directMs);
        ReportAgainstBaseline("verify-1000 dry-run CreateDB, up to date", dryRunMs, directMs);
        ReportAgainstBaseline("verify-1000 first live CreateDB, empty database", createMs, directMs);
        std::printf("%-52s %9.1f ms\n", "baseline: catalogue reads of every table, directly", directMs);
        manager.SQLMetaData->Close();
    }
    FinalizeZBWin32();
    return errors == 0 ? 0 : 1;
}
