#pragma once

// The data-access classes of the database data modules: the connection that words every
// DDL statement for the database kind of its driver (Firebird, SQL Server, Oracle, DB2,
// NexusDB), returns its text for the SQL script and, when asked, runs it; and the table
// class whose definitions the structure comparison reads.
//
// Names pasted into the statements (tables, columns, indexes, constraints, triggers,
// procedures, views, table spaces) come from repository files, imported files and live
// catalogues: each must be a plain identifier, or the generator raises EDatabaseError
// naming it with the text left empty and nothing run. Bodies, view texts, script
// statements and default values are SQL by design and pass unchanged.

#include "Exceptions.h"
#include "FDConnection.h"
#include "FDDataSet.h"
#include "FDMetaInfoQuery.h"
#include "ZBDbLib.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

class TClientDataSet;
class TFieldDefs;
class TFields;
class TIndexDef;
class TIndexDefs;
class TParams;
class TStrings;
class TZBFDConnection;
class TZBFDMetadata;
class TZBFDTable;

// A statement whose failure every later statement would share: the database is read-only,
// its disk is full or the connection to it was lost. It is a database error like the others,
// and an operation that meets it stops there.
HV_DECLARE_EXCEPTION(EDatabaseUnusable, EDatabaseError)
// Whether the database's message of a failed statement tells such a failure.
bool IsDatabaseUnusableMessage(const QString &Message);

// The kind of the connection's driver: "NexusDB1" (and "NexusDB"), "FB", "MSSQL", "Ora",
// "DB2". Any other driver, and a connection without one, raises ERR_DRIVER_NOT_SUPPORTED.
TSQLType GetDatabaseKind(const TFDConnection *Connection);
// The first isolation whose name contains the text (letter case ignored; the standard
// spelling "Serializable" counts too); xiReadCommitted for none.
TFDTxIsolation IsolationFromText(const QString &Text);
// The name of a SQL Server column default: "DF_" + table + "_" + column.
QString DefaultConstraintName(const QString &TableName, const QString &ColumnName);

// A transaction of a connection: it starts one only when none is open, and commits or
// rolls back only an open one.
class TZBFDTransaction
{
public:
    explicit TZBFDTransaction(TFDConnection *AFDConnection);
    virtual ~TZBFDTransaction() = default;

    virtual void Start();
    virtual void Commit();
    virtual void Rollback();
    // Whether the connection's transaction is open.
    virtual bool IsActive() const;

private:
    TFDConnection *FFDConnection;
};

class TZBFDConnection : public TFDConnection
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBFDConnection(TComponent *owner = nullptr);
    ~TZBFDConnection() override;

    // The parameters of the connection definition named by ConnectionDefName; empty when
    // there is none.
    TStringList ConnectionParams() const;
    // The attached transaction's state; nothing in this system attaches one, so this
    // answers False, and the generators ask the base class's state.
    bool InTransaction() const;
    // Raise "Cannot perform this operation on a closed connection" when closed.
    void StartTransaction();
    void Commit();
    void Rollback();

    bool IsOracle() const { return GetDatabaseKind(this) == TSQLOracle; }
    bool IsMsSQL() const { return GetDatabaseKind(this) == TSQLMsSQL; }
    bool IsDb2() const { return GetDatabaseKind(this) == TSQLDb2; }
    bool IsFirebird() const { return GetDatabaseKind(this) == TSQLFirebird; }
    bool SupportsUpdateCascade() const { return !IsDb2(); }
    bool SupportsDeleteCascade() const { return true; }

    // Each generator fills SQL with the statement first and runs it only when
    // ExecuteImmediate is set: inside a transaction of its own unless one is open. A
    // failure raises EDatabaseError with the generator's message.
    void CreateSQLTable(const QString &TableName, const QString &TableSpace, const TFieldDefs &FieldDefs,
                        bool NoConstraints, const TStrings *DefaultValues, bool ExecuteImmediate, QString &SQL);
    void CopySQLTableData(const QString &SourceTable, const QString &TargetTable, const TFieldDefs &SourceFieldDefs,
                          const TFieldDefs &TargetFieldDefs, const TStrings *DefaultValues, bool ExecuteImmediate,
                          QString &SQL);
    // OnOff is " ON " or " OFF ".
    void SetSQLIdentityInsert(const QString &OnOff, const QString &TableName, bool ExecuteImmediate, QString &SQL);
    void DropSQLTable(const QString &TableName, bool ExecuteImmediate, QString &SQL);
    void DeleteSQLTableRows(const QString &TableName, bool ExecuteImmediate, QString &SQL);
    void CreateSQLIndex(const QString &TableName, const TIndexDef &IndexDef, bool ExecuteImmediate, QString &SQL);
    void DropSQLIndex(const QString &TableName, const TIndexDef &IndexDef, bool ExecuteImmediate, QString &SQL);
    // Update and delete modes: "C" cascades; anything else restricts.
    void CreateSQLRelation(const QString &ReferencedTable, const QString &TableName, const QString &ReferencedFields,
                           const QString &Fields, const QString &ConstraintName, const QString &UpdateMode,
                           const QString &DeleteMode, bool WithCheck, bool ExecuteImmediate, QString &SQL);
    void DropSQLRelation(const QString &TableName, const QString &ConstraintName, bool ExecuteImmediate, QString &SQL);
    void CreateSQLTrigger(const QString &TriggerName, const QString &TableName, const QString &Body,
                          bool ExecuteImmediate, QString &SQL);
    void DropSQLTrigger(const QString &TriggerName, bool ExecuteImmediate, QString &SQL);
    void CreateSQLStoredProc(const QString &ProcedureName, const QString &Body, bool ExecuteImmediate, QString &SQL);
    void DropSQLStoredProc(const QString &ProcedureName, bool ExecuteImmediate, QString &SQL);
    void CreateSQLView(const QString &ViewText, bool ExecuteImmediate, QString &SQL);
    void DropSQLView(const QString &ViewName, bool ExecuteImmediate, QString &SQL);
    // An empty value gives no text and runs nothing; the data type does not change the text.
    void SetSQLDefaultValue(const QString &ColumnName, const QString &TableName, const QString &DefaultValue,
                            TFieldType DataType, const QString &ConstraintName, bool ExecuteImmediate, QString &SQL);
    void DropSQLDefaultValue(const QString &ColumnName, const QString &TableName, const QString &ConstraintName,
                             bool ExecuteImmediate, QString &SQL);
    // Runs the statement as it stands, outside the transaction rule.
    void ExecSQLScriptStatement(const QString &Statement, bool ExecuteImmediate, QString &SQL);
    // Firebird: the longest index key, in bytes, that the database's page size takes (read
    // once per connection); 0 for the other kinds, whose limits are left to the database.
    int IndexKeyLimit();
    // Query errors (a missing table) pass unchanged.
    int GetSQLRecordCount(const QString &TableName);
    bool IsSQLTableEmpty(const QString &TableName);

protected:
    // A failure other than EAbort becomes EDatabaseError with ERRORE_CONNESSIONE.
    void DoConnect() override;
    // Drops the attached transaction after disconnecting.
    void DoDisconnect() override;

private:
    std::unique_ptr<TZBFDTransaction> FTransaction;
    // The index key limit of the open connection; 0 until read.
    int FIndexKeyLimit = 0;

    // An argument of a generator's error message: a text, or the driver's message or the
    // statement, known only when the statement fails.
    struct TMessageArg
    {
        enum TKind { Plain, Error, Statement } Kind = Plain;
        QString Value;
        TMessageArg(const QString &value) : Value(value) {}
        TMessageArg(TKind kind) : Kind(kind) {}
        QString Text(const QString &error, const QString &statement) const;
    };
    static constexpr TMessageArg::TKind ErrorText = TMessageArg::Error;
    static constexpr TMessageArg::TKind StatementText = TMessageArg::Statement;

    // Runs the statement when asked; a failure becomes EDatabaseError with the message
    // formatted from the arguments.
    void ExecSQLInTransaction(const QString &sql, bool executeImmediate, const QString &messageFormat,
                              std::initializer_list<TMessageArg> messageArgs);
};

// The bytes Firebird counts for the index's key in a UTF8 database: a text four per
// character, a date or time 4, other numbers and time stamps 8, exact numbers of 18 digits
// 10; in a key of several fields each one takes five bytes for every four of its own. Fields
// missing from the definitions count nothing.
int FirebirdIndexKeySize(const TIndexDef &IndexDef, const TFieldDefs &FieldDefs);

// The table class of the database data modules; its field definitions are what the
// structure comparison reads.
class TZBFDTable : public TFDTable
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBFDTable(TComponent *owner = nullptr) : TFDTable(owner) {}
};

// A query whose statement is one text and whose ORDER BY clause can be read and replaced.
class TZBFDQuery : public TFDQuery
{
    Q_OBJECT
    Q_PROPERTY(QString SQLStatement READ SQLStatement WRITE SetSQLStatement)
    Q_PROPERTY(QString OrderByClause READ OrderByClause WRITE SetOrderByClause)
    Q_PROPERTY(QString HiddenParams READ HiddenParams WRITE SetHiddenParams)

public:
    Q_INVOKABLE explicit TZBFDQuery(TComponent *owner = nullptr) : TFDQuery(owner) {}

    // The lines as one text, each ended by a line break.
    QString SQLStatement() const;
    void SetSQLStatement(const QString &Value);
    // The text after the first "ORDER BY " (found in upper case), in its own letter case.
    QString OrderByClause() const;
    // Replaces or removes the clause (an empty value cuts the text just before "ORDER BY "),
    // or appends " ORDER BY " + the value; an open query is reopened.
    void SetOrderByClause(const QString &Value);
    QString HiddenParams() const { return FHiddenParams; }
    void SetHiddenParams(const QString &Value) { FHiddenParams = Value; }
    // Called before a query with parameters opens, to fill their values.
    std::function<void(TDataSet *)> OnGetParamValues;

    void SetActive(bool value) override;

private:
    QString FHiddenParams;
};

// A query whose update errors are collected: ApplyUpdates applies every row it can and
// then raises ERR_UPDATE with the messages of the rows that failed, one per line.
class TZBFDSimpleDataSet : public TFDQuery
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBFDSimpleDataSet(TComponent *owner = nullptr);

    int ApplyUpdates(int maxErrors = -1) override;
    const TStringList &ErrorList() const { return FErrorList; }

private:
    TStringList FErrorList;
};

// A metadata list of the connection, opened; a failure raises EDatabaseError
// "Meta DataSet not assigned: " with its cause.
std::unique_ptr<TZBFDMetadata> OpenMetadataQuery(TFDConnection *Connection, TFDPhysMetaInfoKind Kind,
                                                 const QString &ObjectName, const QString &SchemaName,
                                                 const QString &BaseObjectName);
// The table's indexes as definitions: names and options as the index list shows them, field
// lists (";"-separated, in position order) as the index columns do, both read from the
// connection's catalogue; a failing read raises EDatabaseError "Meta DataSet not assigned: "
// with its cause. System indexes of the kind are left out, and the non-primary ones unless
// asked for.
void ReadSQLIndexDefs(TFDConnection *Connection, const QString &SchemaName, const QString &TableName,
                      TIndexDefs &IndexDefs, bool IncludeNonPrimary);
// Brings the dictionary's definitions (field and index definitions and defaults) and the
// live table's to the types, sizes and names the connection's database kind keeps, so that
// the structure comparison sees only real differences.
void AlignFieldDefsForCompare(TFDConnection *Connection, TClientDataSet &DictDefinition, TZBFDTable &SQLTable,
                              const QString &PrimaryKeyName, TStrings *DictDefaultValues);

// Each field whose name a parameter bears (letter case ignored) gives that parameter its
// data type and value; a null field gives a null of its type. Other parameters keep theirs.
void AssignParamsFromFields(const TFields &Fields, TParams &Params);
