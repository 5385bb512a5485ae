// Timings of the database structure module. "verify-1000" is an XML repository of 1,000
// framework tables over 10 modules, each of 20 fields (two of them references to earlier
// tables), keyed by CLASS and ID and with one index, and the embedded Firebird database the
// first live CreateDB makes from it. It times that first CreateDB, VerifyDB of the
// up-to-date database (aim: under 2 s) and a dry-run CreateDB of it, beside the catalogue
// reads of every table made directly on a connection, in the same run.

#include "BenchDictParts.h"
#include "BenchDictTables.h"
#include "BenchDictionary.h"
#include "BenchFirebirdTables.h"
#include "BenchTiming.h"

#include "DDBStructureFireDAC.h"
#include "DataTypes.h"
#include "DictLoading.h"
#include "FirebirdDatabase.h"
#include "TDictModule.h"
#include "ZBWin32.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int DefaultTableCount = 1000;
constexpr int ModuleCount = 10;

QString ClassName(int table)
{
    return QStringLiteral("TStruct%1").arg(table, 4, 10, QLatin1Char('0'));
}

QString PhysicalName(int table)
{
    return ClassName(table).mid(1).toUpper();
}

void AddField(TVorantConnector *connector, TDictTable *table, const QString &name, int type, int length,
              bool inherited, const QString &lookupClass = QString())
{
    const auto fieldType = VorantRetrieve<TDictFieldType>(QString::number(type), false, false, connector);
    AddBenchPart<TDictField>(connector, table->_DictFields, [&](TDictField *field) {
        field->SetFldLgName(name);
        field->SetFldPhName(name.toUpper());
        field->SetFldType(fieldType.Get());
        if (length > 0)
            field->SetFldLen(length);
        field->SetFldInherited(inherited);
        if (!lookupClass.isEmpty())
            field->SetFldLkClass(lookupClass);
    });
}

// A framework table: the framework's own three fields, two references to earlier tables
// (plain texts in the first two tables) and fifteen fields of mixed types.
void StoreTable(TVorantConnector *connector, int t)
{
    static constexpr int types[] = {ftString, ftInteger, ftFloat, ftDate, ftDateTime, ftMemo};
    auto table = VorantCreate<TDictTable>(connector);
    // Table and index names set directly: they are unique by construction, and the name
    // writers' repository-wide checks would make the set-up grow with the square of the count.
    table->_TabLgName->SetValue(ClassName(t));
    table->SetId(ClassName(t));
    table->SetTabPhName(PhysicalName(t));
    table->SetDescription(QStringLiteral("Table %1").arg(t));
    table->_ParentClassName->SetValue(QStringLiteral("TZBVorantObject"));
    table->SetModuleName(QStringLiteral("M%1").arg(t % ModuleCount));
    AddField(connector, table.Get(), QStringLiteral("Id"), ftString, 32, true);
    table->GetDictFields(0)->SetFldRqd(true);
    AddField(connector, table.Get(), QStringLiteral("Dx"), ftString, 0, true);
    AddField(connector, table.Get(), QStringLiteral("UpdTimeStamp"), ftDateTime, 0, true);
    for (int r = 1; r <= 2; ++r) {
        if (t >= 2)
            AddField(connector, table.Get(), QStringLiteral("Ref%1").arg(r), ftReference, 0, false, ClassName(t - r));
        else
            AddField(connector, table.Get(), QStringLiteral("Ref%1").arg(r), ftString, 20, false);
    }
    for (int f = 0; f < 15; ++f) {
        const int type = types[f % 6];
        AddField(connector, table.Get(), QStringLiteral("Field%1").arg(f), type, type == ftString ? 40 : 0, false);
    }
    AddBenchPart<TDictIndex>(connector, table->_DictIndexes, [&](TDictIndex *index) {
        index->_KeyLgName->SetValue(QStringLiteral("IX_%1").arg(PhysicalName(t)));
        index->SetKeyFlds(QStringLiteral("FIELD0;FIELD1"));
    });
    table->Store();
}

void StoreRepository(TVorantConnector *connector, int tableCount)
{
    SeedDictionaryLookups(connector);
    for (int m = 0; m < ModuleCount; ++m) {
        auto module = VorantCreate<TDictModule>(connector);
        module->SetModName(QStringLiteral("M%1").arg(m));
        module->SetDescription(QStringLiteral("Module %1").arg(m));
        module->Store();
    }
    for (int t = 0; t < tableCount; ++t)
        StoreTable(connector, t);
}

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
    QDir(root.path()).mkpath(QStringLiteral("dict"));
    QDir(root.path()).mkpath(QStringLiteral("db"));
    const QString fileName = root.filePath(QStringLiteral("db/structure.fdb"));
    CreateFirebirdDatabase(fileName);
    {
        QFile definitions(root.filePath(QStringLiteral("dict/FDconnections.ini")));
        definitions.open(QIODevice::WriteOnly);
        definitions.write("[Bench]\r\nDriverID=FB\r\nDatabase={DictionaryPath}..\\db\\structure.fdb\r\n"
                          "User_Name=SYSDBA\r\nPassword=masterkey\r\n");
    }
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
