// Timings of the DDL generators: "ddl-1000" words the statements of 1,000 tables of 20
// columns, each with a primary key and an index, for every database kind; then runs the
// Firebird statements on an embedded database, once with a transaction per statement and
// once inside one transaction.

#include "BenchTiming.h"
#include "FieldDefs.h"
#include "FirebirdDatabase.h"
#include "IndexDefs.h"
#include "ZBFireDAC.h"
#include "ZBMultiLanguage.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int TableCount = 1000;
constexpr int ColumnCount = 20;
// Eight types for 20 columns: the list is used twice in full, and its first four types a third
// time.
constexpr TFieldType ColumnTypes[] = {ftInteger, ftString, ftFloat, ftDate, ftTimeStamp, ftMemo, ftSmallint, ftCurrency};
// The position of "FB" matters: the last line of the report takes its time from textsMs[1].
constexpr const char *Drivers[] = {"NexusDB1", "FB", "MSSQL", "Ora", "DB2"};

void FillDefs(TFieldDefs &defs)
{
    for (int i = 0; i < ColumnCount; ++i) {
        TFieldDef *def = defs.AddFieldDef();
        def->SetName(QStringLiteral("COL%1").arg(i));
        // Column 9, for example, gets type 9 % 8 = 1, a string, and so the size 40 set on the next
        // line; other types get 0.
        def->SetDataType(ColumnTypes[i % int(std::size(ColumnTypes))]);
        def->SetSize(def->DataType() == ftString ? 40 : 0);
        // Only COL0 is required, because TableStatements makes it the primary key, whose column
        // may not be null.
        def->SetRequired(i == 0);
    }
}

// The statements of every table; run them when execute is set.
qsizetype TableStatements(TZBFDConnection &connection, const TFieldDefs &defs, const QString &prefix, bool execute)
{
    // Adds up the length of sql after each of the three calls per table, so the total covers
    // table, key and index statements.
    qsizetype characters = 0;
    QString sql;
    for (int table = 0; table < TableCount; ++table) {
        const QString name = prefix + QString::number(table);
        connection.CreateSQLTable(name, QString(), defs, false, nullptr, execute, sql);
        characters += sql.size();
        // Firebird wants index names to be unique in the whole database, not just within a table,
        // so the table name is built in: PK_T7 and IX_T7 for table T7.
        connection.CreateSQLIndex(name, TIndexDef(QStringLiteral("PK_") + name, QStringLiteral("COL0"), TIndexOptions(ixPrimary)),
                                  execute, sql);
        characters += sql.size();
        connection.CreateSQLIndex(name, TIndexDef(QStringLiteral("IX_") + name, QStringLiteral("COL1;COL2"), TIndexOptions()),
                                  execute, sql);
        characters += sql.size();
    }
    return characters;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InitializeMultiLanguage();
    TFieldDefs defs(nullptr);
    FillDefs(defs);
    double textsMs[std::size(Drivers)] = {};
    for (std::size_t kind = 0; kind < std::size(Drivers); ++kind) {
        // Never opened: with execute false the statements are only worded, so the driver name is
        // all it is given.
        TZBFDConnection connection;
        connection.SetDriverName(QString::fromLatin1(Drivers[kind]));
        qsizetype characters = 0;
        // The count is assigned, not added up, so it stays that of one round however many are run.
        textsMs[kind] = BestOfRounds(3, [&] { characters = TableStatements(connection, defs, QStringLiteral("T"), false); });
        std::printf("ddl-1000  texts %-8s %8.1f ms (%lld characters)\n", Drivers[kind], textsMs[kind], qlonglong(characters));
    }

    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("bench.fdb"));
    CreateFirebirdDatabase(fileName);
    TZBFDConnection connection;
    connection.SetDriverName(QStringLiteral("FB"));
    connection.Params().Add(QStringLiteral("Database=") + fileName);
    connection.Open();
    // Runs once, since a second round would try to create tables that already exist. The prefixes
    // A and B keep the two runs apart in the one database.
    const double perStatementMs = BestOfRounds(1, [&] { TableStatements(connection, defs, QStringLiteral("A"), true); });
    const double oneTransactionMs = BestOfRounds(1, [&] {
        // Start and commit lie inside the timed work, so the cost of the single commit counts in
        // the comparison.
        connection.StartTransaction();
        TableStatements(connection, defs, QStringLiteral("B"), true);
        connection.Commit();
    });
    // A ratio above 1 means that the single transaction is faster: 3,000 ms against 1,500 ms
    // prints 2.00. The time for the texts alone shows how much of either run goes into wording the
    // statements.
    std::printf("ddl-1000  Firebird run: a transaction per statement %8.1f ms   one transaction %8.1f ms   ratio %.2f"
                "   (texts alone %.1f ms)\n",
                perStatementMs, oneTransactionMs, perStatementMs / oneTransactionMs, textsMs[1]);
    connection.Close();
    FinalizeMultiLanguage();
    return 0;
}
