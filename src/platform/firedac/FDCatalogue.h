#pragma once

// The live catalogue of a connection's database, read in bulk: one statement per kind of
// object (tables, columns, indexes, and each auxiliary statement a caller asks for) reads
// the whole database the first time it is needed; later requests for one table answer from
// what was read. The connection drops it when it reopens or runs a statement. Names are
// trimmed of the blanks their CHAR columns pad them with, and matched without regard to case.

#include "DataTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>
#include <vector>

class TFDConnection;

struct TFDCatalogueTable
{
    QString Name;
    int TableType = 1; // 1 table, 2 view
};

struct TFDCatalogueColumn
{
    QString TableName;
    QString Name;
    int Position = 0; // from 1
    QString TypeName;
    TFieldType DataType = ftUnknown;
    // Characters of a text, the scale of a decimal (as field definitions keep it), else 0.
    int Size = 0;
    int Precision = 0;
    int Scale = 0;
    bool Required = false;
};

struct TFDCatalogueIndex
{
    QString TableName;
    QString Name;
    int IndexType = 0; // 2 primary, 1 unique, 0 other
    bool Descending = false;
    QStringList Fields; // in position order
};

// The objects of a database that are dropped by name.
enum TFDCatalogueObjectKind { cokView = 1, cokProcedure, cokTrigger, cokForeignKey };

struct TFDCatalogueObject
{
    TFDCatalogueObjectKind Kind = cokView;
    QString TableName; // the table of a foreign key; empty for the others
    QString Name;
};

// The rows of an auxiliary statement whose first column is the table name.
using TFDCatalogueRows = std::vector<QVector<QVariant>>;

class TFDCatalogue
{
public:
    // statementCount counts every statement sent.
    TFDCatalogue(TFDConnection &connection, int &statementCount);

    const std::vector<TFDCatalogueTable> &Tables();
    const TFDCatalogueTable *FindTable(const QString &tableName);
    // A table's columns in position order.
    std::vector<const TFDCatalogueColumn *> Columns(const QString &tableName);
    std::vector<const TFDCatalogueIndex *> Indexes(const QString &tableName);
    const TFDCatalogueIndex *FindIndex(const QString &tableName, const QString &indexName);
    // The fields of the table's primary key; empty without one.
    QStringList PrimaryKeyFields(const QString &tableName);
    // The rows that statement gives for the table: the statement runs once, over every table.
    const TFDCatalogueRows &RowsOf(const QString &statement, const QString &tableName);
    // Whether NamedObjects lists what the database holds (Firebird's catalogue does). Where
    // it does not, a missing object cannot be told from one that is there.
    bool ListsNamedObjects() const;
    // The user's views, stored procedures outside packages, triggers and foreign keys, read
    // in one statement; empty where the catalogue does not list them.
    const std::vector<TFDCatalogueObject> &NamedObjects();

private:
    void ReadTables();
    void ReadColumns();
    void ReadIndexes();
    TFDCatalogueRows Run(const QString &statement);

    TFDConnection &m_connection;
    int &m_statementCount;
    std::optional<std::vector<TFDCatalogueTable>> m_tables;
    std::optional<std::vector<TFDCatalogueColumn>> m_columns;
    std::optional<std::vector<TFDCatalogueIndex>> m_indexes;
    std::optional<std::vector<TFDCatalogueObject>> m_namedObjects;
    QHash<QString, std::vector<int>> m_columnsOfTable;
    QHash<QString, std::vector<int>> m_indexesOfTable;
    QHash<QString, QHash<QString, TFDCatalogueRows>> m_auxiliary;
};

// A native column type as a field type, size and precision: Firebird's field type codes
// (with sub type, character length, precision and scale), SQL Server's type names.
void FirebirdColumnType(int fieldType, int subType, int characterLength, int precision, int scale,
                        TFDCatalogueColumn &column);
void SqlServerColumnType(const QString &typeName, int maxLength, int precision, int scale, TFDCatalogueColumn &column);
