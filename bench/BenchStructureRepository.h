#pragma once

// The "verify-1000" workload of the structure benchmarks: an XML repository of framework
// tables over 10 modules, each of 20 fields (two of them references to earlier tables),
// keyed by CLASS and ID and with one index, beside an empty embedded Firebird database
// named by the folder's connection file under the connection "Bench".

#include "BenchDictParts.h"

#include "DataTypes.h"
#include "DictLoading.h"
#include "FirebirdDatabase.h"
#include "TDictModule.h"
#include "TDictTable.h"
#include "VorantConnector.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace BenchStructure {

constexpr int DefaultTableCount = 1000;
constexpr int ModuleCount = 10;

inline QString ClassName(int table)
{
    return QStringLiteral("TStruct%1").arg(table, 4, 10, QLatin1Char('0'));
}

inline QString PhysicalName(int table)
{
    return ClassName(table).mid(1).toUpper();
}

inline void AddField(TVorantConnector *connector, TDictTable *table, const QString &name, int type, int length,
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
inline void StoreTable(TVorantConnector *connector, int t)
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

inline void StoreRepository(TVorantConnector *connector, int tableCount)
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

// Under root: "dict/" with the connection file naming "db/structure.fdb", made empty.
// Answers the database file's name.
inline QString CreateBenchDatabase(const QString &root)
{
    QDir(root).mkpath(QStringLiteral("dict"));
    QDir(root).mkpath(QStringLiteral("db"));
    const QString fileName = root + QStringLiteral("/db/structure.fdb");
    CreateFirebirdDatabase(fileName);
    QFile definitions(root + QStringLiteral("/dict/FDconnections.ini"));
    definitions.open(QIODevice::WriteOnly);
    definitions.write("[Bench]\r\nDriverID=FB\r\nDatabase={DictionaryPath}..\\db\\structure.fdb\r\n"
                      "User_Name=SYSDBA\r\nPassword=masterkey\r\n");
    return fileName;
}

} // namespace BenchStructure
