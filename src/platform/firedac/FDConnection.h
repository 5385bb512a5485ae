#pragma once

// A database connection of the data-access layer: a driver name and connection parameters,
// statements run directly (no preparing, no macro expansion), scalar queries and explicit
// transactions. Only the Firebird driver ("FB") is available: a database without a server
// name is opened by the embedded engine. Each connection owns a connection of QtSql of its
// own name, removed when the connection is destroyed.

#include "Classes.h"
#include "StringList.h"

#include <QString>
#include <QVariant>

class QSqlDatabase;

// Transaction isolation levels, in their stored order.
enum TFDTxIsolation { xiUnspecified, xiDirtyRead, xiReadCommitted, xiRepeatableRead, xiSnapshot, xiSerializible };

// How statements are run; kept for the callers that set them.
struct TFDResourceOptions
{
    bool DirectExecute = false;
    bool MacroCreate = true;
    bool MacroExpand = true;
};

class TFDConnection : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString DriverName READ DriverName WRITE SetDriverName)
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)

public:
    Q_INVOKABLE explicit TFDConnection(TComponent *owner = nullptr);
    ~TFDConnection() override;

    QString DriverName() const { return m_driverName; }
    void SetDriverName(const QString &name);
    // "Database", "Server", "Port", "User_Name", "Password" as name=value lines.
    TStringList &Params() { return m_params; }
    const TStringList &Params() const { return m_params; }
    TFDResourceOptions &ResourceOptions() { return m_resourceOptions; }
    const TFDResourceOptions &ResourceOptions() const { return m_resourceOptions; }
    TFDTxIsolation TxIsolation() const { return m_isolation; }
    void SetTxIsolation(TFDTxIsolation isolation) { m_isolation = isolation; }

    bool Connected() const;
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // Runs a statement as it stands; answers the rows it affected (-1 when unknown).
    int ExecSQL(const QString &sql);
    // The first column of the first row; null when the query gives no row.
    QVariant ExecSQLScalar(const QString &sql);

    void StartTransaction();
    void Commit();
    void Rollback();
    // Whether a transaction started here is open.
    bool InTransaction() const { return m_inTransaction; }

    // The QtSql connection behind this one, for the layer's datasets.
    QSqlDatabase Database() const;

protected:
    virtual void DoConnect();
    virtual void DoDisconnect();
    // Raises EDatabaseError when the connection is closed.
    void CheckConnected() const;

private:
    QString m_driverName;
    TStringList m_params;
    TFDResourceOptions m_resourceOptions;
    TFDTxIsolation m_isolation = xiReadCommitted;
    QString m_connectionName;
    bool m_inTransaction = false;
};
