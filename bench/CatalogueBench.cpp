// Timings of the live catalogue: "catalogue-1000" opens an embedded database of 1,000
// tables of 20 columns, each with a primary key and an index (made in setup), and reads for
// every table its aligned field definitions with required flags and defaults and its index
// definitions, as the structure comparison does. Printed beside the aim of one second and
// beside a read that sends the auxiliary statement per table, as the unit did before.

#include "BenchFirebirdTables.h"
#include "BenchTiming.h"
#include "ClientDataSet.h"
#include "FieldDefs.h"
#include "FirebirdDatabase.h"
#include "IndexDefs.h"
#include "StringList.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"
#include "ZBMultiLanguage.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int TableCount = 1000;
constexpr double AimMs = 1000.0;

QStringList TableNames()
{
    QStringList names;
    for (int table = 0; table < TableCount; ++table)
        names << QStringLiteral("T%1").arg(table);
    return names;
}

// The structure of every table as the comparison reads it; answers the field count read.
int ReadEveryTable(TZBFDConnection &connection)
{
    int fieldCount = 0;
    const auto tables = OpenMetadataQuery(&connection, mkTables, QString(), QString(), QString());
    for (tables->First(); !tables->Eof(); tables->Next()) {
        const QString name = tables->FieldByName(QStringLiteral("TABLE_NAME"))->AsString();
        TZBFDTable table;
        ReadBenchTableStructure(connection, name, table);
        TClientDataSet dictionary;
        AlignFieldDefsForCompare(&connection, dictionary, table, QStringLiteral("PK_") + name, nullptr);
        fieldCount += table.FieldDefs().Count();
    }
    return fieldCount;
}

// The earlier way: the auxiliary statements sent per table with its name in them.
void ReadAuxiliaryPerTable(TZBFDConnection &connection)
{
    for (int table = 0; table < TableCount; ++table) {
        for (const char *columns : {"RDB$FIELD_NAME, COALESCE(RDB$NULL_FLAG,0)",
                                    "RDB$FIELD_NAME, COALESCE(RDB$NULL_FLAG,0), RDB$DEFAULT_SOURCE"}) {
            TFDQuery query;
            query.SetConnection(&connection);
            query.SQL().SetText(QStringLiteral("SELECT %1 FROM RDB$RELATION_FIELDS WHERE RDB$SYSTEM_FLAG = 0 "
                                               "AND RDB$RELATION_NAME = 'T%2'").arg(QLatin1String(columns)).arg(table));
            query.Open();
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InitializeMultiLanguage();
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("catalogue.fdb"));
    CreateFirebirdDatabase(fileName);
    TZBFDConnection connection;
    connection.SetDriverName(QStringLiteral("FB"));
    connection.Params().Add(QStringLiteral("Database=") + fileName);
    connection.Open();
    CreateBenchTables(connection, TableNames());

    int fieldCount = 0;
    int statements = 0;
    const double readMs = BestOfRounds(3, [&] {
        connection.Close();
        const int before = connection.CatalogueStatementCount();
        connection.Open();
        fieldCount = ReadEveryTable(connection);
        statements = connection.CatalogueStatementCount() - before;
    });
    const double perTableMs = BestOfRounds(1, [&] { ReadAuxiliaryPerTable(connection); });
    std::printf("catalogue-1000  %d tables, %d fields, %d catalogue statements\n", TableCount, fieldCount, statements);
    ReportAgainstBaseline("catalogue-1000 open and read every table", readMs, AimMs);
    ReportAgainstBaseline("catalogue-1000 vs auxiliary statements per table", readMs, perTableMs);
    connection.Close();
    FinalizeMultiLanguage();
    return 0;
}
