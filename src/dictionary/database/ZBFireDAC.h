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

#include "FDConnection.h"
#include "FDTable.h"
#include "ZBDbLib.h"

#include <QString>

#include <initializer_list>

class TFieldDefs;
class TIndexDef;
class TStrings;

// The kind of the connection's driver: "NexusDB1" (and "NexusDB"), "FB", "MSSQL", "Ora",
// "DB2". Any other driver, and a connection without one, raises ERR_DRIVER_NOT_SUPPORTED.
TSQLType GetDatabaseKind(const TFDConnection *Connection);
// The first isolation whose name contains the text (letter case ignored; the standard
// spelling "Serializable" counts too); xiReadCommitted for none.
TFDTxIsolation IsolationFromText(const QString &Text);
// The name of a SQL Server column default: "DF_" + table + "_" + column.
QString DefaultConstraintName(const QString &TableName, const QString &ColumnName);

class TZBFDConnection : public TFDConnection
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBFDConnection(TComponent *owner = nullptr);

    // No transaction object is attached in this system, so this answers False; the
    // generators ask the connection's own transaction state.
    bool InTransaction() const { return false; }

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
    // Query errors (a missing table) pass unchanged.
    int GetSQLRecordCount(const QString &TableName);
    bool IsSQLTableEmpty(const QString &TableName);

private:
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

// The table class of the database data modules.
class TZBFDTable : public TFDTable
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBFDTable(TComponent *owner = nullptr) : TFDTable(owner) {}
};
