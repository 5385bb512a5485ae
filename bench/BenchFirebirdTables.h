#pragma once

// The workload the catalogue benchmarks share: tables of 20 columns of mixed types, each
// with a primary key and an index, made in one transaction; and the live structure of one
// table read as the structure comparison reads it.

#include "FieldDefs.h"
#include "IndexDefs.h"
#include "StringList.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"

#include <QStringList>

inline constexpr int BenchColumnCount = 20;

inline void CreateBenchTables(TZBFDConnection &connection, const QStringList &names)
{
    static constexpr const char *columnTypes[] = {"INTEGER", "VARCHAR(40) DEFAULT 'x'", "DOUBLE PRECISION", "DATE",
                                                  "TIMESTAMP", "BLOB SUB_TYPE 1", "SMALLINT DEFAULT 0", "NUMERIC(15,4)"};
    connection.StartTransaction();
    for (const QString &name : names) {
        QStringList columns;
        for (int column = 0; column < BenchColumnCount; ++column)
            columns << QStringLiteral("COL%1 %2%3").arg(column).arg(QLatin1String(columnTypes[column % 8]),
                                                                      column == 0 ? QStringLiteral(" NOT NULL") : QString());
        connection.ExecSQL(QStringLiteral("CREATE TABLE %1 (%2, CONSTRAINT PK_%1 PRIMARY KEY (COL0))").arg(name, columns.join(u',')));
        connection.ExecSQL(QStringLiteral("CREATE INDEX IX_%1 ON %1 (COL1, COL2)").arg(name));
    }
    connection.Commit();
}

// Field definitions with required flags, index definitions and defaults of the table.
inline void ReadBenchTableStructure(TZBFDConnection &connection, const QString &name, TZBFDTable &table)
{
    table.SetConnection(&connection);
    table.SetTableName(name);
    table.FieldDefs().Update();
    const auto fields = OpenMetadataQuery(&connection, mkTableFields, name, QString(), QString());
    fields->UpdateFieldDefsRequired(TSQLFirebird, table.FieldDefs());
    ReadSQLIndexDefs(&connection, QString(), name, table.IndexDefs(), true);
    TStringList defaults;
    fields->UpdateDefaultValues(TSQLFirebird, defaults);
}
