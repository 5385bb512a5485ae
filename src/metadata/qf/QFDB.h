#pragma once

// The framework reaches databases only through these abstract classes: connections made by
// adapters, one adapter per data-access technology, kept in a process-wide registry by id.
// The framework itself defines no adapter; an application registers the ones it brings.

#include "QFComponent.h"

#include "FormatSettings.h"

#include <QString>
#include <QList>
#include <QStringList>
#include <QVariant>

#include "DateUtils.h"

#include <map>
#include <memory>
#include <vector>

class QObject;
class TDataSet;
class TDataSource;
class TField;
class TParams;
class TQFDataType;
class TQFDBConnection;
class TQFDBSchemaInfo;
class TQFDBTableInfo;

// ---------------------------------------------------------------------------------------
// Schema descriptions: tables with their columns and keys, names compared ignoring case.

class TQFDBItemInfo : public TQFObject
{
    QF_CLASS(TQFDBItemInfo, TQFObject)

public:
    QString Name;
};

class TQFDBPrimaryKeyInfo : public TQFDBItemInfo
{
    QF_CLASS(TQFDBPrimaryKeyInfo, TQFDBItemInfo)

public:
    explicit TQFDBPrimaryKeyInfo(TQFDBTableInfo *tableInfo = nullptr) : m_tableInfo(tableInfo) {}
    TQFDBTableInfo *TableInfo() const { return m_tableInfo; }
    // Looked up ignoring case.
    QStringList ColumnNames;

private:
    TQFDBTableInfo *m_tableInfo;
};

class TQFDBColumnInfo : public TQFDBItemInfo
{
    QF_CLASS(TQFDBColumnInfo, TQFDBItemInfo)

public:
    TQFDBTableInfo *TableInfo() const { return m_tableInfo; }
    void SetTableInfo(TQFDBTableInfo *tableInfo) { m_tableInfo = tableInfo; }
    // The column is one of its table's primary key, or of one of its foreign keys.
    bool IsKey() const;
    bool IsForeignKey() const;

    bool IsRequired = false;
    TQFDataType *DataType = nullptr;
    int Size = 0;
    int Scale = 0;

private:
    TQFDBTableInfo *m_tableInfo = nullptr;
};

class TQFDBForeignKeyInfo : public TQFDBItemInfo
{
    QF_CLASS(TQFDBForeignKeyInfo, TQFDBItemInfo)

public:
    TQFDBTableInfo *TableInfo() const { return m_tableInfo; }
    void SetTableInfo(TQFDBTableInfo *tableInfo) { m_tableInfo = tableInfo; }
    int ColumnCount() const { return int(ColumnNames.size()); }
    // One of its columns is required; every column must be one of its table.
    bool IsRequired() const;

    // Both looked up ignoring case.
    QStringList ColumnNames;
    QStringList ForeignColumnNames;
    QString ForeignTableName;

private:
    TQFDBTableInfo *m_tableInfo = nullptr;
};

class TQFDBTableInfo : public TQFDBItemInfo
{
    QF_CLASS(TQFDBTableInfo, TQFDBItemInfo)

public:
    TQFDBTableInfo();
    ~TQFDBTableInfo() override;

    TQFDBSchemaInfo *SchemaInfo() const { return m_schemaInfo; }
    void SetSchemaInfo(TQFDBSchemaInfo *schemaInfo) { m_schemaInfo = schemaInfo; }
    TQFDBPrimaryKeyInfo *PrimaryKey() const { return m_primaryKey.get(); }

    int AddColumn(std::unique_ptr<TQFDBColumnInfo> column);
    int ColumnCount() const { return int(m_columns.size()); }
    TQFDBColumnInfo *Columns(int index) const { return m_columns.at(size_t(index)).get(); }
    TQFDBColumnInfo *FindColumn(const QString &columnName) const;

    int AddForeignKey(std::unique_ptr<TQFDBForeignKeyInfo> foreignKey);
    int ForeignKeyCount() const { return int(m_foreignKeys.size()); }
    TQFDBForeignKeyInfo *ForeignKeys(int index) const { return m_foreignKeys.at(size_t(index)).get(); }
    TQFDBForeignKeyInfo *FindForeignKey(const QString &foreignKeyName) const;
    // This table's keys to the named table.
    void GetForeignKeysTo(const QString &tableName, QList<TQFDBForeignKeyInfo *> *list) const;
    // The keys of every table of the schema to this one, in table order, then key order.
    void GetReferencingForeignKeys(QList<TQFDBForeignKeyInfo *> *list) const;

private:
    TQFDBSchemaInfo *m_schemaInfo = nullptr;
    std::unique_ptr<TQFDBPrimaryKeyInfo> m_primaryKey;
    std::vector<std::unique_ptr<TQFDBColumnInfo>> m_columns;
    std::vector<std::unique_ptr<TQFDBForeignKeyInfo>> m_foreignKeys;
};

class TQFDBSchemaInfo : public TQFDBItemInfo
{
    QF_CLASS(TQFDBSchemaInfo, TQFDBItemInfo)

public:
    TQFDBSchemaInfo();
    ~TQFDBSchemaInfo() override;

    int AddTable(std::unique_ptr<TQFDBTableInfo> table);
    int TableCount() const { return int(m_tables.size()); }
    TQFDBTableInfo *Tables(int index) const { return m_tables.at(size_t(index)).get(); }
    TQFDBTableInfo *FindTable(const QString &tableName) const;
    // The first table's key of the name; none for the empty name.
    TQFDBForeignKeyInfo *FindForeignKey(const QString &foreignKeyName) const;
    void ClearTables();
    void Clear() { ClearTables(); }

private:
    std::vector<std::unique_ptr<TQFDBTableInfo>> m_tables;
};

// ---------------------------------------------------------------------------------------
// Database information and components

// The schema of a database, read at first use and again after InvalidateInfo.
class TQFDBInfo : public TQFComponent
{
    QF_CLASS(TQFDBInfo, TQFComponent)

public:
    TQFDBInfo();
    ~TQFDBInfo() override;

    TQFDBSchemaInfo *Schema();
    void InvalidateInfo() { m_isInfoFetched = false; }
    bool ViewsAsTables() const { return m_viewsAsTables; }
    void SetViewsAsTables(bool value) { m_viewsAsTables = value; }

protected:
    virtual void BeforeFetchInfo();
    // Fills the schema, emptied before.
    virtual void FetchTables(TQFDBSchemaInfo *schemaInfo);

private:
    void FetchInfo();

    std::unique_ptr<TQFDBSchemaInfo> m_schema;
    bool m_isInfoFetched = false;
    bool m_viewsAsTables = false;
};

// Works on a connection it does not own.
class TQFDBComponent : public TQFComponent
{
    QF_CLASS(TQFDBComponent, TQFComponent)

public:
    TQFDBConnection *Connection() const { return m_connection; }
    void SetConnection(TQFDBConnection *connection);

protected:
    virtual void ConnectionChanged();
    // The connection must be set; it is opened when it is not open.
    void EnsureConnectionOpen();

private:
    TQFDBConnection *m_connection = nullptr;
};

// A statement with parameters. Descendants run it and answer the rows affected.
class TQFDBCommand : public TQFDBComponent
{
    QF_CLASS(TQFDBCommand, TQFDBComponent)

public:
    virtual QString CommandText() const;
    virtual void SetCommandText(const QString &value);
    virtual bool Prepared() const;
    virtual void SetPrepared(bool value);
    virtual TParams *Params() const;
    // Copies the parameters given.
    virtual void SetParams(const TParams *value);
    virtual int Execute();
};

// A statement whose result is a dataset.
class TQFDBQuery : public TQFDBCommand
{
    QF_CLASS(TQFDBQuery, TQFDBCommand)

public:
    virtual TDataSource *MasterSource() const;
    virtual void SetMasterSource(TDataSource *value);
    virtual TDataSet *DataSet() const;
    virtual void Open();
    virtual void Close();
    virtual bool IsOpen() const;

    // The field's text of every row, one element per row; the current row stays current.
    QStringList GetFieldValuesAsStrings(TField *field);
    // The first row's values as an array, Null without rows; the query is closed after.
    QVariant SQLLookup();
};

// ---------------------------------------------------------------------------------------
// Engine types and connections

// The SQL dialect of a database engine. The base writes limits as "rows m to n", a table-less
// select with "FROM DUAL" and concatenation with "||"; an adapter brings its engine's own.
class TQFDBEngineType : public TQFObject
{
    QF_CLASS(TQFDBEngineType, TQFObject)

public:
    // The four parts joined by blanks, the rows to skip (from) and to return (forCount) as a
    // limit after the order part. Raises EQFError without an order part when a limit is asked.
    virtual QString AddLimitClause(const QString &selectClause, const QString &fromClause, const QString &whereClause,
                                   const QString &orderByClause, int from, int forCount);
    // "%DB.CURRENT_DATE%", "%DB.FROM_DUAL%" and "%DB.CONCAT%" in any letter case.
    virtual QString ExpandCommandText(const QString &commandText);
    virtual void BeforeExecute(QString &commandText, TParams *params);
    // "2024-03-05" for a date alone, else "2024-03-05 14:07:09.250", whatever the locale.
    virtual QString FormatDateTime(TDateTime value);
};

// A connection to one database. Descendants supply the abstract operations, and close an
// open connection in their destructor with CloseIfOpen: the base's destructor can no longer
// reach their DoClose.
class TQFDBConnection : public TQFComponent
{
    QF_CLASS(TQFDBConnection, TQFComponent)

public:
    ~TQFDBConnection() override;

    void AfterConstruction() override;

    // Opens the connection (again, when it is already open).
    virtual void Open();
    virtual void Close();
    virtual bool IsOpen() = 0;

    // Opens the connection, and makes the engine type at first use after each Close.
    TQFDBEngineType *DBEngineType();

    // Nested transactions: only the outermost start, commit or rollback reaches the database.
    // A rollback inside marks the transaction, and the outermost commit then rolls back and
    // raises EQFError, so that work an inner step undid is never committed.
    virtual void StartTransaction();
    virtual void CommitTransaction();
    virtual void RollbackTransaction();
    virtual bool IsInTransaction();
    int TransactionCount() const { return m_transactionCount; }

    std::unique_ptr<TQFDBInfo> CreateDBInfo();
    virtual void ExecuteImmediate(const QString &statement);
    virtual qint64 FetchSequenceGeneratorValue(const QString &sequenceName);
    virtual qint64 GetLastAutoincValue(const QString &tableName);
    virtual std::unique_ptr<TQFDBCommand> CreateDBCommand();
    virtual std::unique_ptr<TQFDBQuery> CreateDBQuery();
    // The data-access library's own connection object.
    virtual QObject *GetConnection();

    // The first field of the first row, Null without rows.
    QVariant GetSingletonValue(const QString &sqlStatement);
    // The first row as an array (Null without rows), the parameters of the same names taking
    // the values of dbParams when it is given.
    QVariant SQLLookup(const QString &sqlStatement, const TParams *dbParams = nullptr);

    // Literals for descendants that write them: the user's settings with "." decimals, "-"
    // between date parts and ":" between time parts.
    const TFormatSettings &StandardFormatSettings() const { return m_standardFormatSettings; }

protected:
    virtual void DoOpen() = 0;
    virtual void DoClose() = 0;
    virtual std::unique_ptr<TQFDBEngineType> CreateDBEngineType();
    virtual std::unique_ptr<TQFDBInfo> DoCreateDBInfo();
    // A descendant that runs transactions supplies these and IsInTransaction.
    virtual void DoStartTransaction();
    virtual void DoCommitTransaction();
    virtual void DoRollbackTransaction();

    void CloseIfOpen();

private:
    TFormatSettings m_standardFormatSettings;
    std::unique_ptr<TQFDBEngineType> m_dbEngineType;
    int m_transactionCount = 0;
    bool m_rollbackOnly = false;
};

// Makes the connections of one data-access technology; the caller owns each.
class TQFDBAdapter : public TQFObject
{
    QF_CLASS(TQFDBAdapter, TQFObject)

public:
    std::unique_ptr<TQFDBConnection> CreateDBConnection();

protected:
    virtual std::unique_ptr<TQFDBConnection> DoCreateDBConnection() = 0;
};

// The adapters by id, owned; the first one registered while there is no default becomes it.
class TQFDBAdapterRegistry : public TQFObject
{
    QF_CLASS(TQFDBAdapterRegistry, TQFObject)

public:
    TQFDBAdapterRegistry();
    ~TQFDBAdapterRegistry() override;

    // Raises EListError for an id already taken.
    void RegisterDBAdapter(const QString &id, std::unique_ptr<TQFDBAdapter> adapter);
    void UnregisterDBAdapter(const QString &id);
    // The empty id asks for the default adapter. Raises EListError for an id not registered,
    // and for the empty id while there is no default.
    TQFDBAdapter *GetDBAdapter(const QString &id) const;
    // In the order the adapters were registered.
    TQFDBAdapter *GetDBAdapterByIndex(int index) const;
    int DBAdapterCount() const { return int(m_order.size()); }

private:
    std::map<QString, std::unique_ptr<TQFDBAdapter>> m_adapters;
    QStringList m_order;
    TQFDBAdapter *m_defaultAdapter = nullptr;
};

// The process-wide adapter registry, made at first use and freed when the framework ends.
TQFDBAdapterRegistry *SharedDBAdapterRegistry();

void QFDBFinalize();
