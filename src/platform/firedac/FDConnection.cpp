#include "FDConnection.h"

#include "DataTypes.h"
#include "Exceptions.h"
#include "FDCatalogue.h"
#include "FDConnectionDefs.h"
#include "FDConsts.h"
#include "FirebirdDatabase.h"
#include "IniFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

struct TDriverInfo
{
    const char *Id;
    const char *QtDriver;
    TFDDriverKind Kind;
};

constexpr TDriverInfo Drivers[] = {
    {"FB", "QIBASE", dkFirebird},
    {"IB", "QIBASE", dkFirebird},
    {"MSSQL", "QODBC", dkMSSQL},
};

// SQL Server's statement per isolation level, in TFDTxIsolation order; none for unspecified.
constexpr const char *SqlServerIsolation[] = {
    nullptr,
    "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED",
    "SET TRANSACTION ISOLATION LEVEL READ COMMITTED",
    "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ",
    "SET TRANSACTION ISOLATION LEVEL SNAPSHOT",
    "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE",
};

const QString DefaultODBCDriver = QStringLiteral("ODBC Driver 18 for SQL Server");
const QString DefaultUser = QStringLiteral("SYSDBA");

const TDriverInfo *FindDriver(const QString &driverName)
{
    for (const TDriverInfo &driver : Drivers) {
        if (driverName.compare(QLatin1String(driver.Id), Qt::CaseInsensitive) == 0)
            return &driver;
    }
    return nullptr;
}

TFDConnectionLoginEvent &DefaultLoginEvent()
{
    static TFDConnectionLoginEvent event;
    return event;
}

int &ConnectionCounter()
{
    static int counter = 0;
    return counter;
}

bool IsDataStatement(const QString &sql)
{
    const QString text = sql.trimmed();
    for (const char *keyword : {"INSERT", "UPDATE", "DELETE", "MERGE"}) {
        if (text.startsWith(QLatin1String(keyword), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool IsQuery(const QString &sql)
{
    // A view: a statement run per row may be long, and is asked this on every run.
    const QStringView text = QStringView(sql).trimmed();
    return text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
           || text.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive);
}

[[noreturn]] void DriverNotAvailable(const QString &driverName, const QString &reason)
{
    DatabaseError(SDriverNotAvailable().arg(driverName, reason));
}

// An ODBC value in braces: a closing brace inside is doubled.
QString Braced(const QString &value)
{
    QString text = value;
    return QLatin1Char('{') + text.replace(QLatin1Char('}'), QLatin1String("}}")) + QLatin1Char('}');
}

// A database named with "host:" or "host/port:" is served; a lone letter before ":" is a
// drive letter.
bool NamesServer(const QString &database)
{
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    return colon > 1;
}

// The server part of a Firebird definition ("host" or "host/port", empty for the embedded
// engine), the full database name the client library takes, and the login.
struct TFirebirdLogin
{
    QString Server;
    QString File;
    QString Name;
    QString User;
    QString Password;
};

TFirebirdLogin FirebirdLoginOf(const TStrings &params)
{
    TFirebirdLogin login;
    const QString server = params.Values(QStringLiteral("Server"));
    const QString port = params.Values(QStringLiteral("Port"));
    login.File = params.Values(QStringLiteral("Database"));
    login.User = params.Values(QStringLiteral("User_Name"));
    if (login.User.isEmpty())
        login.User = DefaultUser;
    login.Password = params.Values(QStringLiteral("Password"));
    if (!server.isEmpty()) {
        login.Server = server + (port.isEmpty() ? QString() : QLatin1Char('/') + port);
        login.Name = login.Server + QLatin1Char(':') + login.File;
    } else {
        if (NamesServer(login.File))
            login.Server = login.File.left(login.File.indexOf(QLatin1Char(':')));
        login.Name = login.File;
    }
    return login;
}

// A definition asking for its database makes it when missing: the embedded engine makes the
// file (and its folder, as a fresh copy of a dictionary has none), a server makes it on the
// server once it has said that the file is not there.
void CreateMissingFirebirdDatabase(const TFirebirdLogin &login)
{
    if (login.Server.isEmpty()) {
        if (QFileInfo::exists(login.File))
            return;
        QDir().mkpath(QFileInfo(login.File).absolutePath());
        CreateFirebirdDatabase(login.File, login.User);
        return;
    }
    if (!FirebirdDatabaseExists(login.Name, login.User, login.Password))
        CreateFirebirdDatabase(login.Name, login.User, login.Password);
}

// Opens a Firebird database; a failure on a server names the server and the user, never
// the password.
void OpenFirebird(QSqlDatabase &database, const TStrings &params)
{
    const TFirebirdLogin login = FirebirdLoginOf(params);
    const bool create = params.Values(QStringLiteral("CreateDatabase")).compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
    // Without a server the embedded engine opens the file itself.
    database.setDatabaseName(login.Name);
    database.setUserName(login.User);
    database.setPassword(login.Password);
    database.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    try {
        if (create)
            CreateMissingFirebirdDatabase(login);
        if (!database.open())
            DatabaseError(DriverMessage(database.lastError()));
    } catch (const EDatabaseError &error) {
        // A server's refusal alone does not say whom it refused nor which server refused.
        const QString message = login.Server.isEmpty()
                                    ? error.Message()
                                    : SServerConnectionFailed().arg(login.Server, login.User, error.Message());
        DatabaseError(MaskSecret(message, login.Password));
    }
}

QStringList ODBCInstFiles()
{
    const QString folder = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
    const QString name = qEnvironmentVariable("ODBCINSTINI", QStringLiteral("odbcinst.ini"));
    return {QDir(folder).filePath(name), QDir::home().filePath(QStringLiteral(".odbcinst.ini"))};
}

} // namespace

QString DriverMessage(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

void SetFDDefaultLoginEvent(TFDConnectionLoginEvent event)
{
    DefaultLoginEvent() = std::move(event);
}

const TFDConnectionLoginEvent &FDDefaultLoginEvent()
{
    return DefaultLoginEvent();
}

TFDDriverKind DriverKindOf(const QString &driverName)
{
    const TDriverInfo *driver = FindDriver(driverName);
    return driver ? driver->Kind : dkNone;
}

QString BuildODBCConnectionString(const TStrings &params)
{
    const QString driver = params.Values(QStringLiteral("ODBCDriver"));
    QString text = QStringLiteral("DRIVER=") + Braced(driver.isEmpty() ? DefaultODBCDriver : driver) + QLatin1Char(';');
    const struct
    {
        const char *Key;
        const char *Param;
    } parts[] = {{"SERVER", "Server"}, {"DATABASE", "Database"}, {"UID", "User_Name"}, {"PWD", "Password"}};
    for (const auto &part : parts) {
        const QString value = params.Values(QLatin1String(part.Param));
        if (!value.isEmpty())
            text += QLatin1String(part.Key) + QLatin1Char('=') + Braced(value) + QLatin1Char(';');
    }
    if (params.Values(QStringLiteral("OSAuthent")).compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0)
        text += QStringLiteral("Trusted_Connection=yes;");
    const QString advanced = params.Values(QStringLiteral("ODBCAdvanced"));
    if (!advanced.isEmpty())
        text += advanced;
    return text;
}

bool IsODBCDriverInstalled(const QString &driverName)
{
    for (const QString &fileName : ODBCInstFiles()) {
        if (QFileInfo::exists(fileName) && TMemIniFile(fileName).SectionExists(driverName))
            return true;
    }
    return false;
}

TFDConnection::TFDConnection(TComponent *owner)
    : TComponent(owner), m_connectionName(QStringLiteral("hv-fdconnection-%1").arg(++ConnectionCounter()))
{
}

TFDConnection::~TFDConnection()
{
    m_catalogue.reset();
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
            database.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QString TFDConnection::DriverName() const
{
    return m_driverName.isEmpty() ? ResultParam(QStringLiteral("DriverID")) : m_driverName;
}

void TFDConnection::SetDriverName(const QString &name)
{
    if (Connected())
        Close();
    m_driverName = name;
}

void TFDConnection::SetConnectionDefName(const QString &name)
{
    if (Connected())
        Close();
    m_connectionDefName = name;
}

void TFDConnection::GetResultParams(TStrings &params) const
{
    params.Clear();
    if (!m_connectionDefName.isEmpty())
        FDManager().GetConnectionDefParams(m_connectionDefName, params);
    for (int i = 0; i < m_params.Count(); ++i) {
        const QString name = m_params.Names(i);
        if (name.isEmpty())
            continue;
        const int index = params.IndexOfName(name);
        if (index >= 0)
            params.Put(index, m_params.Get(i));
        else
            params.Add(m_params.Get(i));
    }
}

QString TFDConnection::ResultParam(const QString &name) const
{
    const QString own = m_params.Values(name);
    if (!own.isEmpty() || m_connectionDefName.isEmpty())
        return own;
    TStringList params;
    FDManager().GetConnectionDefParams(m_connectionDefName, params);
    return params.Values(name);
}

bool TFDConnection::Connected() const
{
    return QSqlDatabase::contains(m_connectionName) && Database().isOpen();
}

void TFDConnection::SetConnected(bool value)
{
    if (value == Connected())
        return;
    if (value) {
        DoConnect();
        if (AfterConnect)
            AfterConnect(this);
    } else {
        if (BeforeDisconnect)
            BeforeDisconnect(this);
        DoDisconnect();
    }
}

void TFDConnection::DoConnect()
{
    ++m_sessionSerial;
    CatalogueChanged();
    TStringList params;
    GetResultParams(params);
    const QString driverName = DriverName();
    const TDriverInfo *driver = FindDriver(driverName);
    if (!driver)
        DriverNotAvailable(driverName, SNoQtDriverForKind());
    if (!QSqlDatabase::isDriverAvailable(QLatin1String(driver->QtDriver)))
        DriverNotAvailable(driverName, SQtDriverNotInstalled().arg(QLatin1String(driver->QtDriver)));
    if (driver->Kind == dkMSSQL) {
        const QString odbcDriver = params.Values(QStringLiteral("ODBCDriver"));
        const QString name = odbcDriver.isEmpty() ? DefaultODBCDriver : odbcDriver;
        if (!IsODBCDriverInstalled(name))
            DriverNotAvailable(driverName, SODBCDriverNotInstalled().arg(name));
    }
    const TFDConnectionLoginEvent login = !m_loginPrompt ? TFDConnectionLoginEvent() : OnLogin ? OnLogin : DefaultLoginEvent();
    if (login)
        login(this, params);
    OpenDatabase(params);
    // A reconnection without asking again logs in as the user did.
    if (login) {
        for (const QString &name : {QStringLiteral("User_Name"), QStringLiteral("Password")})
            m_params.SetValue(name, params.Values(name));
    }
    ApplyIsolation();
}

void TFDConnection::OpenDatabase(const TStrings &params)
{
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    const TDriverInfo *driver = FindDriver(DriverName());
    QSqlDatabase database = QSqlDatabase::addDatabase(QLatin1String(driver->QtDriver), m_connectionName);
    if (driver->Kind == dkMSSQL) {
        database.setDatabaseName(BuildODBCConnectionString(params));
        if (!database.open())
            DatabaseError(MaskSecret(DriverMessage(database.lastError()), params.Values(QStringLiteral("Password"))));
        return;
    }
    OpenFirebird(database, params);
}

void TFDConnection::ApplyIsolation()
{
    // Firebird's driver takes no isolation of its own: its transactions read committed.
    if (DriverKind() != dkMSSQL || !SqlServerIsolation[m_isolation])
        return;
    QSqlQuery query(Database());
    if (!query.exec(QLatin1String(SqlServerIsolation[m_isolation])))
        DatabaseError(DriverMessage(query.lastError()));
}

void TFDConnection::DoDisconnect()
{
    ++m_sessionSerial;
    CatalogueChanged();
    QSqlDatabase database = Database();
    if (m_inTransaction)
        database.rollback();
    m_inTransaction = false;
    database.close();
}

void TFDConnection::CheckConnected() const
{
    if (!Connected())
        DatabaseError(SClosedConnection());
}

QSqlDatabase TFDConnection::Database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void TFDConnection::ExecPrepared(QSqlQuery &query)
{
    if (!IsQuery(query.lastQuery()))
        CatalogueChanged();
    if (!query.exec())
        DatabaseError(DriverMessage(query.lastError()));
}

int TFDConnection::ExecSQL(const QString &sql)
{
    CheckConnected();
    CatalogueChanged();
    if (OnTraceStatement)
        OnTraceStatement(sql);
    // Outside a transaction Firebird's driver commits each statement itself and drops a
    // refusal of that commit (metadata changes are checked then): the statement would seem
    // to succeed while its transaction stays open in the engine. A transaction of our own
    // ends through the commit that reports and rolls back.
    if (m_inTransaction || DriverKind() != dkFirebird || IsQuery(sql))
        return RunStatement(sql);
    QSqlDatabase database = Database();
    if (!database.transaction())
        DatabaseError(DriverMessage(database.lastError()));
    int rows = -1;
    try {
        rows = RunStatement(sql);
    } catch (...) {
        database.rollback();
        throw;
    }
    CommitDriverTransaction();
    return rows;
}

int TFDConnection::RunStatement(const QString &sql)
{
    QSqlQuery query(Database());
    if (!query.exec(sql))
        DatabaseError(DriverMessage(query.lastError()));
    // The driver counts rows of data statements only and complains about the others.
    return IsDataStatement(sql) ? query.numRowsAffected() : -1;
}

QVariant TFDConnection::ExecSQLScalar(const QString &sql)
{
    CheckConnected();
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    if (!query.exec(sql))
        DatabaseError(DriverMessage(query.lastError()));
    if (!query.next())
        return QVariant();
    return query.value(0);
}

void TFDConnection::StartTransaction()
{
    CheckConnected();
    QSqlDatabase database = Database();
    ++m_sessionSerial;
    if (!database.transaction())
        DatabaseError(DriverMessage(database.lastError()));
    m_inTransaction = true;
}

void TFDConnection::Commit()
{
    CheckConnected();
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    ++m_sessionSerial;
    try {
        CommitDriverTransaction();
    } catch (...) {
        // The transaction was rolled back: what it changed in the structure is undone too.
        CatalogueChanged();
        throw;
    }
}

// Firebird's driver forgets its transaction when the engine refuses a commit (a column
// made NOT NULL over null rows, an exception of a commit trigger): the transaction can no
// longer be rolled back, stays open in the engine with its locks, and the embedded engine
// fails every attachment afterwards. The driver gives no access to its transaction, so the
// commit is first asked of the engine with COMMIT RETAIN run as a statement in that
// transaction: the engine does all the work of a commit (metadata changes, constraints,
// commit triggers) and makes the changes durable, yet keeps the transaction, and a refusal
// leaves it untouched, so the driver can still roll it back. The driver's own commit then
// only ends an empty transaction. A plain COMMIT statement would instead end the
// transaction behind the driver's back and leave it holding a dead handle. The price: a
// trigger on transaction commit runs at both steps.
void TFDConnection::CommitDriverTransaction()
{
    QSqlDatabase database = Database();
    if (DriverKind() == dkFirebird) {
        QSqlQuery commit(database);
        if (!commit.exec(QStringLiteral("COMMIT RETAIN")))
            RollbackAfterRefusedCommit(DriverMessage(commit.lastError()));
    }
    if (!database.commit())
        RollbackAfterRefusedCommit(DriverMessage(database.lastError()));
}

void TFDConnection::RollbackAfterRefusedCommit(const QString &message)
{
    // The refusal is the error to report; a rollback that fails too has nothing to add.
    Database().rollback();
    DatabaseError(message);
}

void TFDConnection::Rollback()
{
    CheckConnected();
    if (!m_inTransaction)
        return;
    QSqlDatabase database = Database();
    m_inTransaction = false;
    ++m_sessionSerial;
    CatalogueChanged();
    if (!database.rollback())
        DatabaseError(DriverMessage(database.lastError()));
}

TFDCatalogue &TFDConnection::Catalogue()
{
    if (!m_catalogue)
        m_catalogue = std::make_unique<TFDCatalogue>(*this, m_catalogueStatements);
    return *m_catalogue;
}

int TFDConnection::CatalogueStatementCount() const
{
    return m_catalogueStatements;
}

void TFDConnection::CatalogueChanged()
{
    ++m_catalogueSerial;
    m_catalogue.reset();
}
