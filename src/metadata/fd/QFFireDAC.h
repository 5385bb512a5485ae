#pragma once

// The framework's database adapter over the platform's data-access layer: connections,
// commands and queries of the framework that run on the layer's connection and query. A
// connection takes the layer's keys from its "Connection" node (DriverID, Database,
// User_Name, Password and any other the layer knows); the password reaches neither a log
// nor an error text. Schema descriptions and sequences are left to other adapters.

#include "QFDB.h"

#include "Params.h"

#include <memory>

class TFDConnection;
class TFDQuery;

// Firebird's dialect: the base limits ("rows m to n") and "FROM RDB$DATABASE" for a select
// without a table.
class TQFFDEngineType : public TQFDBEngineType
{
    QF_CLASS(TQFFDEngineType, TQFDBEngineType)

public:
    QString ExpandCommandText(const QString &commandText) override;
};

class TQFFDConnection : public TQFDBConnection
{
    QF_CLASS(TQFFDConnection, TQFDBConnection)

public:
    TQFFDConnection();
    ~TQFFDConnection() override;

    bool IsOpen() override;
    void ExecuteImmediate(const QString &statement) override;
    bool IsInTransaction() override;
    std::unique_ptr<TQFDBCommand> CreateDBCommand() override;
    std::unique_ptr<TQFDBQuery> CreateDBQuery() override;
    QObject *GetConnection() override;
    TFDConnection *FDConnection() const { return m_connection.get(); }

protected:
    void DoOpen() override;
    void DoClose() override;
    std::unique_ptr<TQFDBEngineType> CreateDBEngineType() override;
    void DoStartTransaction() override;
    void DoCommitTransaction() override;
    void DoRollbackTransaction() override;

private:
    // The layer's connection set from the "Connection" node.
    void ApplyConnectionKeys();
    QString Password();

    std::unique_ptr<TFDConnection> m_connection;
};

// What commands and queries of the adapter share: the text and a parameter list of their own,
// handed to the layer's query only when the statement runs, so that the builders may fill
// the list before and after they set the text.
class TQFFDStatement
{
public:
    TQFFDStatement();
    ~TQFFDStatement();

    QString Text;
    bool Prepared = false;
    std::unique_ptr<TParams> Params;

    void AssignParams(const TParams *value);
    // The layer's query on the command's connection, with the text and the parameter values.
    TFDQuery *PreparedQuery(TQFDBCommand *owner);
    TFDQuery *Query() const { return m_query.get(); }

private:
    std::unique_ptr<TFDQuery> m_query;
};

// A statement that changes rows.
class TQFFDCommand : public TQFDBCommand
{
    QF_CLASS(TQFFDCommand, TQFDBCommand)

public:
    QString CommandText() const override { return m_statement.Text; }
    void SetCommandText(const QString &value) override { m_statement.Text = value; }
    bool Prepared() const override { return m_statement.Prepared; }
    void SetPrepared(bool value) override { m_statement.Prepared = value; }
    TParams *Params() const override { return m_statement.Params.get(); }
    void SetParams(const TParams *value) override { m_statement.AssignParams(value); }
    // Answers the rows the statement changed.
    int Execute() override;

private:
    TQFFDStatement m_statement;
};

// A statement with rows, fetched whole when it opens.
class TQFFDQuery : public TQFDBQuery
{
    QF_CLASS(TQFFDQuery, TQFDBQuery)

public:
    QString CommandText() const override { return m_statement.Text; }
    // A new text closes the query.
    void SetCommandText(const QString &value) override;
    bool Prepared() const override { return m_statement.Prepared; }
    void SetPrepared(bool value) override { m_statement.Prepared = value; }
    TParams *Params() const override { return m_statement.Params.get(); }
    void SetParams(const TParams *value) override { m_statement.AssignParams(value); }
    int Execute() override;

    // The queries of this adapter have no master source.
    TDataSource *MasterSource() const override { return nullptr; }
    void SetMasterSource(TDataSource *value) override;
    // The layer's dataset; none before the first Open.
    TDataSet *DataSet() const override;
    void Open() override;
    void Close() override;
    bool IsOpen() const override;

private:
    TQFFDStatement m_statement;
};

// Makes TQFFDConnection objects.
class TQFFDAdapter : public TQFDBAdapter
{
    QF_CLASS(TQFFDAdapter, TQFDBAdapter)

protected:
    std::unique_ptr<TQFDBConnection> DoCreateDBConnection() override;
};

// Registers the adapter as "FireDAC" in the process-wide adapter registry.
void RegisterFDAdapter();
