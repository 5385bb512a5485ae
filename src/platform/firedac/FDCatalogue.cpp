/*
 * Reads the catalogue of a Firebird or SQL Server database with statements that cover the whole
 * database, then answers questions about single tables from memory. Each kind of information is
 * queried at its first use and kept; for columns and indexes, hashes lead from a normalized table
 * name to positions in one vector. The driver kind selects the SQL, Run executes it and tidies the
 * values, and two functions translate native types into field types. The pointers and references
 * to tables, columns, indexes and named objects lead into the kept vectors, so they hold no longer
 * than those.
 */
#include "FDCatalogue.h"

#include "FDConnection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// The statements of a database kind. Their columns:
// tables: name, type (1 table, 2 view), ordered by name;
// columns: table, name, native type, sub type, length, precision, scale, required, position;
// indexes: table, index, type (2 primary, 1 unique, 0), descending, column, the column's position;
// named objects: kind (a TFDCatalogueObjectKind), table (of a foreign key, else empty), name;
// none where the kind's catalogue is not read for them.
// Columns and indexes come unordered: sorting them in the engine costs more than reading them,
// while each table's few rows are put in order here. A column carries the system flag of its
// table, so the columns need no look-up of their table.
struct TCatalogueStatements
{
    const char *Tables;
    const char *Columns;
    const char *Indexes;
    const char *NamedObjects;
};

// COALESCE on the system flag keeps rows where it is null as the user's own. A column is required
// if either it or its domain says so. The outer join on constraints keeps indexes that belong to
// none, while the inner join on segments leaves out expression indexes, which have no columns to
// list.
constexpr TCatalogueStatements FirebirdStatements = {
    "SELECT TRIM(RDB$RELATION_NAME), CASE WHEN RDB$VIEW_BLR IS NULL THEN 1 ELSE 2 END "
    "FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1",
    "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0), "
    "COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH, 0), COALESCE(F.RDB$FIELD_PRECISION, 0), "
    "COALESCE(F.RDB$FIELD_SCALE, 0), COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), COALESCE(RF.RDB$FIELD_POSITION, 0) "
    "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
    "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0",
    "SELECT TRIM(I.RDB$RELATION_NAME), TRIM(I.RDB$INDEX_NAME), "
    "CASE WHEN C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' THEN 2 WHEN I.RDB$UNIQUE_FLAG = 1 THEN 1 ELSE 0 END, "
    "COALESCE(I.RDB$INDEX_TYPE, 0), TRIM(S.RDB$FIELD_NAME), COALESCE(S.RDB$FIELD_POSITION, 0) "
    "FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
    "LEFT JOIN RDB$RELATION_CONSTRAINTS C ON C.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
    "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0",
    // Left out: the triggers of check constraints (the engine's own, system flag 3) and the
    // procedures of packages, which no DROP PROCEDURE names.
    "SELECT 1, CAST('' AS VARCHAR(63)), TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
    "WHERE RDB$VIEW_BLR IS NOT NULL AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
    "UNION ALL SELECT 2, '', TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
    "WHERE RDB$PACKAGE_NAME IS NULL AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
    "UNION ALL SELECT 3, '', TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
    "UNION ALL SELECT 4, TRIM(RDB$RELATION_NAME), TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
    "WHERE RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'",
};

// The constant 0 stands in for the sub type, so that both databases share one column order. Heaps
// have no index name and are filtered out, and key_ordinal > 0 leaves out columns that an index
// merely includes. Types are joined by user_type_id, so a column of an alias type reports the
// alias name.
constexpr TCatalogueStatements SqlServerStatements = {
    "SELECT o.name, CASE o.type WHEN 'V' THEN 2 ELSE 1 END FROM sys.objects o "
    "WHERE o.type IN ('U', 'V') AND o.is_ms_shipped = 0 ORDER BY o.name",
    "SELECT o.name, c.name, ty.name, 0, c.max_length, c.precision, c.scale, "
    "CASE c.is_nullable WHEN 1 THEN 0 ELSE 1 END, c.column_id "
    "FROM sys.objects o JOIN sys.columns c ON c.object_id = o.object_id "
    "JOIN sys.types ty ON ty.user_type_id = c.user_type_id "
    "WHERE o.type IN ('U', 'V') AND o.is_ms_shipped = 0",
    "SELECT t.name, i.name, CASE WHEN i.is_primary_key = 1 THEN 2 WHEN i.is_unique = 1 THEN 1 ELSE 0 END, "
    "ic.is_descending_key, c.name, ic.key_ordinal "
    "FROM sys.tables t JOIN sys.indexes i ON i.object_id = t.object_id "
    "JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id "
    "JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id "
    "WHERE i.name IS NOT NULL AND ic.key_ordinal > 0",
    nullptr,
};

// Positions in the result rows of the column and index statements. They must follow the SELECT
// lists of both databases, so a column added to one statement has to be added to the other and
// here.
enum TColumnRow { crTable, crName, crType, crSubType, crLength, crPrecision, crScale, crRequired, crPosition };
enum TIndexRow { irTable, irName, irType, irDescending, irField, irPosition };

const TCatalogueStatements &StatementsOf(const TFDConnection &connection)
{
    // Every driver kind other than SQL Server gets the Firebird statements.
    return connection.DriverKind() == dkMSSQL ? SqlServerStatements : FirebirdStatements;
}

// Makes look-ups independent of case and outer blanks: " Customer " and "CUSTOMER" give the same
// key. Both filling and reading the hashes go through it.
QString Key(const QString &name)
{
    return name.trimmed().toUpper();
}

// Catalogue texts come from CHAR columns padded with blanks, or from text blobs.
QVariant CatalogueValue(const QVariant &value)
{
    // A null becomes an invalid variant, which later reads as 0 or as an empty string.
    if (value.isNull())
        return QVariant();
    QString text;
    if (value.metaType().id() == QMetaType::QByteArray)
        text = QString::fromUtf8(value.toByteArray());
    else if (value.metaType().id() == QMetaType::QString)
        text = value.toString();
    else
        return value;
    // Only trailing blanks are cut, so a leading one survives; a text of nothing but blanks
    // becomes empty.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end);
}

struct TFirebirdType
{
    int Code;
    const char *Name;
    TFieldType DataType;
};

// The plain type of each field type code. Integers that hold decimals and blobs that hold text are
// corrected afterwards in FirebirdColumnType.
constexpr TFirebirdType FirebirdTypes[] = {
    {7, "SMALLINT", ftSmallint},      {8, "INTEGER", ftInteger},     {16, "BIGINT", ftLargeint},
    {10, "FLOAT", ftFloat},           {27, "DOUBLE PRECISION", ftFloat}, {12, "DATE", ftDate},
    {13, "TIME", ftTime},             {35, "TIMESTAMP", ftTimeStamp}, {14, "CHAR", ftFixedChar},
    {37, "VARCHAR", ftString},        {40, "CSTRING", ftString},     {261, "BLOB", ftBlob},
    {23, "BOOLEAN", ftBoolean},
};

struct TSqlServerType
{
    const char *Name;
    TFieldType DataType;
};

// Names missing here, alias types among them, are treated as strings. tinyint runs from 0 to 255
// and so needs the wider smallint.
constexpr TSqlServerType SqlServerTypes[] = {
    {"int", ftInteger},         {"smallint", ftSmallint},     {"tinyint", ftSmallint},  {"bigint", ftLargeint},
    {"bit", ftBoolean},         {"float", ftFloat},           {"real", ftFloat},        {"money", ftCurrency},
    {"smallmoney", ftCurrency}, {"decimal", ftFMTBcd},        {"numeric", ftFMTBcd},    {"datetime", ftTimeStamp},
    {"datetime2", ftTimeStamp}, {"smalldatetime", ftTimeStamp}, {"date", ftDate},       {"time", ftTime},
    {"char", ftFixedChar},      {"nchar", ftFixedChar},       {"varchar", ftString},    {"nvarchar", ftString},
    {"text", ftMemo},           {"ntext", ftMemo},            {"xml", ftMemo},          {"image", ftBlob},
    {"binary", ftBytes},        {"varbinary", ftVarBytes},    {"uniqueidentifier", ftGuid},
};

// The precision Firebird gives a decimal kept in an integer type of that code.
int DefaultDecimalPrecision(int code)
{
    // These are the decimal digits that fit in full: 4 in 16 bits, 9 in 32 bits and 18 in 64 bits.
    return code == 7 ? 4 : code == 8 ? 9 : 18;
}

} // namespace

void FirebirdColumnType(int fieldType, int subType, int characterLength, int precision, int scale,
                        TFDCatalogueColumn &column)
{
    const auto *type = std::find_if(std::begin(FirebirdTypes), std::end(FirebirdTypes),
                                    [&](const TFirebirdType &entry) { return entry.Code == fieldType; });
    // An unknown code is shown as its number and handled as a string of at least one character, so
    // the column stays in the listing.
    if (type == std::end(FirebirdTypes)) {
        column.TypeName = QString::number(fieldType);
        column.DataType = ftString;
        column.Size = std::max(1, characterLength);
        return;
    }
    column.TypeName = QLatin1String(type->Name);
    column.DataType = type->DataType;
    const bool integerCode = fieldType == 7 || fieldType == 8 || fieldType == 16;
    // Firebird stores such decimals as scaled integers with a negative scale: code 8, sub type 1,
    // precision 9 and scale -2 give NUMERIC with precision 9 and scale 2. A NUMERIC(9,0) has scale
    // 0 and is told from a plain INTEGER only by its sub type.
    if (integerCode && (scale < 0 || subType == 1 || subType == 2)) {
        column.TypeName = QLatin1String(subType == 2 ? "DECIMAL" : "NUMERIC");
        column.DataType = ftFMTBcd;
        column.Precision = precision > 0 ? precision : DefaultDecimalPrecision(fieldType);
        column.Scale = -scale;
        // For this field type Size carries the number of decimals, not a length.
        column.Size = -scale;
    } else if (column.DataType == ftString || column.DataType == ftFixedChar) {
        column.Size = characterLength;
    } else if (fieldType == 261 && subType == 1) {
        // Blob sub type 1 is text; other sub types stay binary.
        column.DataType = ftMemo;
    }
}

void SqlServerColumnType(const QString &typeName, int maxLength, int precision, int scale, TFDCatalogueColumn &column)
{
    column.TypeName = typeName;
    const auto *type = std::find_if(std::begin(SqlServerTypes), std::end(SqlServerTypes), [&](const TSqlServerType &entry) {
        return typeName.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0;
    });
    column.DataType = type == std::end(SqlServerTypes) ? ftString : type->DataType;
    // max_length counts bytes, and the n types take two per character, so nvarchar(50) reports 100
    // and gets Size 50. "numeric" starts with the same letter but never reaches the halving.
    const bool wide = typeName.startsWith(QLatin1Char('n'), Qt::CaseInsensitive);
    switch (column.DataType) {
    case ftString: case ftFixedChar: case ftBytes: case ftVarBytes:
        // The catalogue reports -1 for (max): varbinary(max) becomes a blob, varchar(max) and
        // nvarchar(max) become memos.
        if (maxLength < 0) { // (max)
            column.DataType = column.DataType == ftVarBytes ? ftBlob : ftMemo;
            break;
        }
        column.Size = wide ? maxLength / 2 : maxLength;
        break;
    case ftFMTBcd:
        // decimal(12,2) gives Precision 12, Scale 2 and Size 2.
        column.Precision = precision;
        column.Scale = scale;
        column.Size = scale;
        break;
    case ftFloat:
        // Set alike for float and real; the precision from the catalogue is not used.
        column.Precision = 16;
        break;
    case ftGuid:
        column.Size = 38;
        break;
    default:
        break;
    }
}

TFDCatalogue::TFDCatalogue(TFDConnection &connection, int &statementCount)
    : m_connection(connection), m_statementCount(statementCount)
{
}

// Executes one statement and returns its rows detached from the query, with each value passed
// through CatalogueValue. The rows are read once from first to last, so the query is forward-only
// and Qt need not cache them.
TFDCatalogueRows TFDCatalogue::Run(const QString &statement)
{
    QSqlQuery query(m_connection.Database());
    query.setForwardOnly(true);
    // Counted before execution, so a statement that fails is counted too.
    ++m_statementCount;
    if (!query.exec(statement))
        DatabaseError(DriverMessage(query.lastError()));
    TFDCatalogueRows rows;
    const int columnCount = query.record().count();
    while (query.next()) {
        QVector<QVariant> row(columnCount);
        for (int i = 0; i < columnCount; ++i)
            row[i] = CatalogueValue(query.value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Stores the list only once it is complete: a failed read leaves m_tables unset and the next call
// tries again, while a database without tables gives an empty list that is not read again.
void TFDCatalogue::ReadTables()
{
    if (m_tables)
        return;
    std::vector<TFDCatalogueTable> tables;
    for (const QVector<QVariant> &row : Run(QLatin1String(StatementsOf(m_connection).Tables)))
        tables.push_back({row[0].toString(), row[1].toInt()});
    m_tables = std::move(tables);
}

void TFDCatalogue::ReadColumns()
{
    if (m_columns)
        return;
    const bool sqlServer = m_connection.DriverKind() == dkMSSQL;
    TFDCatalogueRows rows = Run(QLatin1String(StatementsOf(m_connection).Columns));
    // Sorts by position across all tables at once. That is enough, since the loop below deals the
    // rows out to their tables in this order and so each table receives its own columns in
    // sequence.
    std::stable_sort(rows.begin(), rows.end(), [](const QVector<QVariant> &left, const QVector<QVariant> &right) {
        return left[crPosition].toInt() < right[crPosition].toInt();
    });
    std::vector<TFDCatalogueColumn> columns;
    columns.reserve(rows.size());
    for (const QVector<QVariant> &row : rows) {
        TFDCatalogueColumn column;
        column.TableName = row[crTable].toString();
        column.Name = row[crName].toString();
        if (sqlServer)
            SqlServerColumnType(row[crType].toString(), row[crLength].toInt(), row[crPrecision].toInt(),
                                row[crScale].toInt(), column);
        else
            FirebirdColumnType(row[crType].toInt(), row[crSubType].toInt(), row[crLength].toInt(),
                               row[crPrecision].toInt(), row[crScale].toInt(), column);
        column.Required = row[crRequired].toInt() != 0;
        std::vector<int> &ofTable = m_columnsOfTable[Key(column.TableName)];
        // Renumbered from 1 without gaps: catalogue positions 1, 2 and 4, as left by a dropped
        // column, become 1, 2 and 3.
        column.Position = int(ofTable.size()) + 1;
        // The column's place in the vector, noted just before it is appended there; the two lines
        // must stay in this order.
        ofTable.push_back(int(columns.size()));
        columns.push_back(std::move(column));
    }
    m_columns = std::move(columns);
}

void TFDCatalogue::ReadIndexes()
{
    if (m_indexes)
        return;
    TFDCatalogueRows rows = Run(QLatin1String(StatementsOf(m_connection).Indexes));
    // Ordering by position lets each index collect its fields in key order below: an index on (B,
    // A) lists B first.
    std::stable_sort(rows.begin(), rows.end(), [](const QVector<QVariant> &left, const QVector<QVariant> &right) {
        return left[irPosition].toInt() < right[irPosition].toInt();
    });
    std::vector<TFDCatalogueIndex> indexes;
    QHash<QString, int> indexOfName;
    for (const QVector<QVariant> &row : rows) {
        const QString table = row[irTable].toString();
        const QString name = row[irName].toString();
        // Index names need be unique only within a table on SQL Server, so the table is part of
        // the key; the line break keeps the two names apart.
        const QString key = Key(table) + QLatin1Char('\n') + name;
        auto found = indexOfName.find(key);
        if (found == indexOfName.end()) {
            found = indexOfName.insert(key, int(indexes.size()));
            // Type and direction come from the index's first row. Firebird has one direction per
            // index, whereas SQL Server has one per column, so there the first key column decides.
            indexes.push_back({table, name, row[irType].toInt(), row[irDescending].toInt() == 1, {}});
        }
        indexes[std::size_t(*found)].Fields << row[irField].toString();
    }
    // Each table's indexes by name, as listings show them.
    std::stable_sort(indexes.begin(), indexes.end(), [](const TFDCatalogueIndex &left, const TFDCatalogueIndex &right) {
        return left.Name < right.Name;
    });
    // Must follow the sort, because the hash stores positions in the vector and sorting would
    // shift them.
    for (int i = 0; i < int(indexes.size()); ++i)
        m_indexesOfTable[Key(indexes[std::size_t(i)].TableName)].push_back(i);
    m_indexes = std::move(indexes);
}

const std::vector<TFDCatalogueTable> &TFDCatalogue::Tables()
{
    ReadTables();
    return *m_tables;
}

// Compares without regard to case. Only the name asked for is trimmed, as Run has already cut the
// trailing blanks of the stored ones. Null when no table matches.
const TFDCatalogueTable *TFDCatalogue::FindTable(const QString &tableName)
{
    for (const TFDCatalogueTable &table : Tables()) {
        if (table.Name.compare(tableName.trimmed(), Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

std::vector<const TFDCatalogueColumn *> TFDCatalogue::Columns(const QString &tableName)
{
    ReadColumns();
    std::vector<const TFDCatalogueColumn *> columns;
    // value() yields an empty list for an unknown table and adds no entry to the hash, so the
    // result is simply empty.
    for (const int index : m_columnsOfTable.value(Key(tableName)))
        columns.push_back(&(*m_columns)[std::size_t(index)]);
    return columns;
}

std::vector<const TFDCatalogueIndex *> TFDCatalogue::Indexes(const QString &tableName)
{
    ReadIndexes();
    std::vector<const TFDCatalogueIndex *> indexes;
    for (const int index : m_indexesOfTable.value(Key(tableName)))
        indexes.push_back(&(*m_indexes)[std::size_t(index)]);
    return indexes;
}

const TFDCatalogueIndex *TFDCatalogue::FindIndex(const QString &tableName, const QString &indexName)
{
    for (const TFDCatalogueIndex *index : Indexes(tableName)) {
        if (index->Name.compare(indexName.trimmed(), Qt::CaseInsensitive) == 0)
            return index;
    }
    return nullptr;
}

// Returns the fields in key order, or an empty list when the table has no primary key or is
// unknown.
QStringList TFDCatalogue::PrimaryKeyFields(const QString &tableName)
{
    for (const TFDCatalogueIndex *index : Indexes(tableName)) {
        if (index->IndexType == 2)
            return index->Fields;
    }
    return {};
}

// Answers from the statement set alone, without running a query.
bool TFDCatalogue::ListsNamedObjects() const
{
    return StatementsOf(m_connection).NamedObjects != nullptr;
}

const std::vector<TFDCatalogueObject> &TFDCatalogue::NamedObjects()
{
    if (!m_namedObjects) {
        std::vector<TFDCatalogueObject> objects;
        // Without a statement an empty list is stored, so the member is set all the same and later
        // calls return at once.
        if (const char *statement = StatementsOf(m_connection).NamedObjects) {
            for (const QVector<QVariant> &row : Run(QLatin1String(statement)))
                objects.push_back({TFDCatalogueObjectKind(row[0].toInt()), row[1].toString(), row[2].toString()});
        }
        m_namedObjects = std::move(objects);
    }
    return *m_namedObjects;
}

// Runs a caller's statement once for all tables and keeps its rows grouped by table, with the
// statement's text as the cache key. The first result column must be the table name, and the text
// should be the same for every table, since each different text is run and kept separately.
const TFDCatalogueRows &TFDCatalogue::RowsOf(const QString &statement, const QString &tableName)
{
    auto found = m_auxiliary.find(statement);
    if (found == m_auxiliary.end()) {
        QHash<QString, TFDCatalogueRows> byTable;
        for (QVector<QVariant> &row : Run(statement)) {
            // The key has to be taken before the row is moved into its group.
            const QString table = row.isEmpty() ? QString() : Key(row[0].toString());
            byTable[table].push_back(std::move(row));
        }
        found = m_auxiliary.insert(statement, std::move(byTable));
    }
    // Gives tables without rows something lasting to refer to, since the function returns a
    // reference.
    static const TFDCatalogueRows none;
    const auto rows = found->find(Key(tableName));
    return rows == found->end() ? none : *rows;
}
