// Timings of the database manager: "tables-1000" is an embedded database of 1,000 tables of
// 20 columns, each with a primary key and one index (made in setup). It reopens the
// metadata, reads the live definition of every table through the manager (beside the same
// catalogue reads made directly on a connection, in the same run), and drops every table
// with an executed DeleteDB.

#include "BenchFirebirdTables.h"
#include "BenchTiming.h"
#include "DHVDbManagerFireDAC.h"
#include "DHVDbManagerTestModule.h"
#include "FieldDefs.h"
#include "FirebirdDatabase.h"
#include "IndexDefs.h"
#include "StringList.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"
#include "ZBMultiLanguage.h"
#include "ZBWin32.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// TableName pads to four digits, so names keep one length up to 10,000 tables.
constexpr int TableCount = 1000;

// Table 7 is "T0007". Creation, both kinds of reading and the list for DeleteDB all get their
// names here, so they agree on which tables exist.
QString TableName(int table)
{
    return QStringLiteral("T%1").arg(table, 4, 10, QLatin1Char('0'));
}

// Uses a connection of its own and closes it, so the tables are finished before the manager opens
// the database.
void CreateTables(const QString &fileName)
{
    TZBFDConnection connection;
    connection.SetDriverName(QStringLiteral("FB"));
    connection.Params().Add(QStringLiteral("Database=") + fileName);
    connection.Open();
    QStringList names;
    for (int table = 0; table < TableCount; ++table)
        names << TableName(table);
    CreateBenchTables(connection, names);
    connection.Close();
}

// The reads the manager makes per table, made directly on a connection.
int ReadDirectly(TZBFDConnection &connection)
{
    int fieldCount = 0;
    for (int table = 0; table < TableCount; ++table) {
        // A new table object for each name, so the field count added below belongs to that table
        // alone.
        TZBFDTable sqlTable;
        ReadBenchTableStructure(connection, TableName(table), sqlTable);
        fieldCount += sqlTable.FieldDefs().Count();
    }
    return fieldCount;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InitializeMultiLanguage();
    InitializeZBWin32();
    // The folder is deleted with its contents when this object is destroyed. The manager and the
    // direct connection are declared later, so they are gone by then.
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("dict"));
    QDir(root.path()).mkpath(QStringLiteral("db"));
    const QString fileName = root.filePath(QStringLiteral("db/tables.fdb"));
    CreateFirebirdDatabase(fileName);
    CreateTables(fileName);
    {
        // The inner block destroys the QFile, which flushes and closes it before the manager reads
        // the definitions.
        QFile definitions(root.filePath(QStringLiteral("dict/FDconnections.ini")));
        definitions.open(QIODevice::WriteOnly);
        // The database path goes up from the dictionary folder and into db, so it must lead to the
        // same file as fileName. The section name is the one passed to OpenDB.
        definitions.write("[Bench]\r\nDriverID=FB\r\nDatabase={DictionaryPath}..\\db\\tables.fdb\r\nUser_Name=SYSDBA\r\n"
                          "Password=masterkey\r\n");
    }

    TTestDBManager manager;
    // Has to come before OpenDB, which finds "Bench" through this folder and file name.
    manager.SetDictionaryParams(root.filePath(QStringLiteral("dict")), QStringLiteral("FDconnections.ini"), nullptr);
    bool blobs = false;
    bool alter = false;
    QString company;
    manager.OpenDB(QStringLiteral("Bench"), blobs, alter, company);

    const double reopenMs = BestOfRounds(3, [&] { manager.ReopenMetadata(); });

    int managerFields = 0;
    manager.SetTablesScrolling(true);
    const double definitionsMs = BestOfRounds(3, [&] {
        // Reopening is part of every round, so the definitions time includes it; the direct reads
        // likewise pay for a new connection each time.
        manager.ReopenMetadata();
        managerFields = 0;
        bool isView = false;
        bool isProcedure = false;
        TStringList defaults;
        for (int table = 0; table < TableCount; ++table) {
            manager.GetSQLTableDef(TableName(table), isView, isProcedure, defaults);
            // The call leaves its result in the manager's ZBSQLTable, so the fields are counted
            // before the next table is asked for.
            managerFields += manager.ZBSQLTable->FieldDefs().Count();
        }
    });
    manager.SetTablesScrolling(false);

    int directFields = 0;
    TZBFDConnection direct;
    direct.SetDriverName(QStringLiteral("FB"));
    direct.Params().Add(QStringLiteral("Database=") + fileName);
    const double directMs = BestOfRounds(3, [&] {
        // Each round starts with a fresh connection, so no round gains from one left open by the
        // round before.
        direct.Close();
        direct.Open();
        directFields = ReadDirectly(direct);
    });
    // Ends the second connection before the manager drops the tables it has read.
    direct.Close();

    for (int table = 0; table < TableCount; ++table)
        manager.ProcessedTables.insert(TableName(table));
    int dropped = 0;
    // One round only, because afterwards the tables are gone and a second would have nothing to
    // drop.
    const double deleteMs = BestOfRounds(1, [&] {
        manager.DeleteDB(false, false, false, true, [&](const QString &, int) {
            // The number printed as dropped is the number of times DeleteDB calls back.
            ++dropped;
            return true;
        });
    });

    // With 20 columns per table, both field counts should be 1,000 x 20 = 20,000. They are printed
    // for comparison only and do not change the exit code.
    std::printf("tables-1000  %d tables, %d fields through the manager, %d directly, %d dropped\n", TableCount,
                managerFields, directFields, dropped);
    std::printf("%-52s %9.1f ms\n", "tables-1000 ReopenMetadata", reopenMs);
    ReportAgainstBaseline("tables-1000 GetSQLTableDef of every table", definitionsMs, directMs);
    // The total divided by the table count: 2,500 ms would print as 2.500 ms per table.
    std::printf("%-52s %9.3f ms per table\n", "tables-1000 GetSQLTableDef", definitionsMs / TableCount);
    std::printf("%-52s %9.1f ms  (%.2f ms per table)\n", "tables-1000 DeleteDB executed", deleteMs, deleteMs / TableCount);
    manager.SQLMetaData->Close();
    FinalizeZBWin32();
    FinalizeMultiLanguage();
    return 0;
}
