#pragma once

// A database connection of the data-access layer: a driver and connection parameters (its
// own, over those of the connection definition it names), a login event, statements run
// directly (no preparing, no macro expansion), scalar queries, explicit transactions and
// the catalogue of the database read in bulk. The drivers: "FB" and "IB" (Firebird, the
// embedded engine unless a server is named) and "MSSQL" (SQL Server through ODBC); any
// other driver, or one whose system driver is missing, raises "Driver ... not available on
// this system". Each connection owns a connection of QtSql of its own name, removed when
// the connection is destroyed.

#include "Classes.h"
#include "StringList.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;
class TFDCatalogue;
class TFDConnection;

// The database kinds the layer has drivers for.
enum TFDDriverKind { dkNone, dkFirebird, dkMSSQL };
// The kind of a driver name ("FB", "IB", "MSSQL", letter case ignored); dkNone for others.
TFDDriverKind DriverKindOf(const QString &driverName);

// Transaction isolation levels, in their stored order.
enum TFDTxIsolation { xiUnspecified, xiDirtyRead, xiReadCommitted, xiRepeatableRead, xiSnapshot, xiSerializible };

// How statements are run and how the connection behaves; kept for the callers that set them.
struct TFDResourceOptions
{
    bool DirectExecute = false;
    bool MacroCreate = true;
    bool MacroExpand = true;
    bool AutoReconnect = false;
    bool AutoConnect = true;
    bool Persistent = false;
};

// Fills the login parameters ("User_Name", "Password") before a connection opens; EAbort
// cancels the opening.
using TFDConnectionLoginEvent = std::function<void(TFDConnection *connection, TStrings &params)>;
// A connection event (after connecting, before disconnecting).
using TFDConnectionEvent = std::function<void(TFDConnection *connection)>;

// The login that a connection asking for one (LoginPrompt) runs when it has no OnLogin of
// its own: the shell's login dialog. Without one the definition's values are used.
void SetFDDefaultLoginEvent(TFDConnectionLoginEvent event);
const TFDConnectionLoginEvent &FDDefaultLoginEvent();

class TFDConnection : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString DriverName READ DriverName WRITE SetDriverName)
    Q_PROPERTY(QString ConnectionDefName READ ConnectionDefName WRITE SetConnectionDefName)
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)
    Q_PROPERTY(bool LoginPrompt READ LoginPrompt WRITE SetLoginPrompt)

public:
    Q_INVOKABLE explicit TFDConnection(TComponent *owner = nullptr);
    ~TFDConnection() override;

    // The driver set here, else the "DriverID" of the parameters.
    QString DriverName() const;
    void SetDriverName(const QString &name);
    TFDDriverKind DriverKind() const { return DriverKindOf(DriverName()); }
    QString ConnectionDefName() const { return m_connectionDefName; }
    void SetConnectionDefName(const QString &name);
    // "Database", "Server", "Port", "User_Name", "Password" as name=value lines; they
    // override the definition's.
    TStringList &Params() { return m_params; }
    const TStringList &Params() const { return m_params; }
    // The definition's parameters with the connection's own over them.
    void GetResultParams(TStrings &params) const;
    QString ResultParam(const QString &name) const;
    TFDResourceOptions &ResourceOptions() { return m_resourceOptions; }
    const TFDResourceOptions &ResourceOptions() const { return m_resourceOptions; }
    TFDTxIsolation TxIsolation() const { return m_isolation; }
    void SetTxIsolation(TFDTxIsolation isolation) { m_isolation = isolation; }
    bool LoginPrompt() const { return m_loginPrompt; }
    void SetLoginPrompt(bool value) { m_loginPrompt = value; }
    TFDConnectionLoginEvent OnLogin;
    TFDConnectionEvent AfterConnect;
    TFDConnectionEvent BeforeDisconnect;
    // Told the text of each statement ExecSQL is about to run (the layer's datasets and
    // the catalogue's reads are not told).
    std::function<void(const QString &statement)> OnTraceStatement;

    bool Connected() const;
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // Runs a statement as it stands; answers the rows it affected (-1 when unknown). Outside
    // a transaction a statement that is no query is committed at once, a refusal raising.
    int ExecSQL(const QString &sql);
    // The first column of the first row; null when the query gives no row.
    QVariant ExecSQLScalar(const QString &sql);

    void StartTransaction();
    // A commit the database refuses raises its message and leaves the transaction rolled
    // back: the connection is then out of transaction and ready for the next one. Firebird
    // keeps a refused NOT NULL in the cache of the connection that asked for it until the
    // table changes again or the connection reopens.
    void Commit();
    void Rollback();
    // Whether a transaction started here is open.
    bool InTransaction() const { return m_inTransaction; }
    // Changes whenever the connection opens or closes and whenever a transaction starts or
    // ends: a statement the driver prepared under one value is prepared again under another.
    int SessionSerial() const { return m_sessionSerial; }

    // The live catalogue, read in bulk at the first request of each kind and kept until
    // the connection reopens or runs a statement.
    TFDCatalogue &Catalogue();
    // Statements the catalogue sent since the connection was made.
    int CatalogueStatementCount() const;
    // Drops what the catalogue read, after a statement that may change the structure.
    void CatalogueChanged();
    // Changes at every CatalogueChanged: equal values mean that nothing ran through the
    // connection and that it was neither opened nor closed in between.
    int CatalogueSerial() const { return m_catalogueSerial; }

    // The QtSql connection behind this one, for the layer's datasets.
    QSqlDatabase Database() const;
    // Runs a prepared query of the layer's datasets; a failure raises EDatabaseError with
    // the driver's message. Statements other than queries drop the catalogue.
    void ExecPrepared(QSqlQuery &query);

protected:
    virtual void DoConnect();
    virtual void DoDisconnect();
    // Raises EDatabaseError when the connection is closed.
    void CheckConnected() const;

private:
    void OpenDatabase(const TStrings &params);
    void ApplyIsolation();
    int RunStatement(const QString &sql);
    // Commits the driver's open transaction; a refused commit rolls it back and raises.
    void CommitDriverTransaction();
    [[noreturn]] void RollbackAfterRefusedCommit(const QString &message);

    QString m_driverName;
    QString m_connectionDefName;
    TStringList m_params;
    TFDResourceOptions m_resourceOptions;
    TFDTxIsolation m_isolation = xiReadCommitted;
    bool m_loginPrompt = false;
    QString m_connectionName;
    bool m_inTransaction = false;
    int m_sessionSerial = 0;
    std::unique_ptr<TFDCatalogue> m_catalogue;
    int m_catalogueStatements = 0;
    int m_catalogueSerial = 0;
};

// The ODBC connection string of a SQL Server definition: "DRIVER", "SERVER", "DATABASE",
// "UID" and "PWD" each in braces (a "}" doubled), then the definition's "ODBCAdvanced".
// The driver is "ODBCDriver", "ODBC Driver 18 for SQL Server" by default.
QString BuildODBCConnectionString(const TStrings &params);
// The database's own message of an error, else Qt's.
QString DriverMessage(const QSqlError &error);
// Whether the system's ODBC configuration ("odbcinst.ini") lists the driver.
bool IsODBCDriverInstalled(const QString &driverName);
