#include "FDConnection.h"

#include "DataTypes.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString FirebirdDriver = QStringLiteral("FB");

int &ConnectionCounter()
{
    static int counter = 0;
    return counter;
}

QString DriverMessage(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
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

QString ClosedConnectionMessage()
{
    return QStringLiteral("Cannot perform this operation on a closed connection");
}

QString DriverNotAvailableMessage()
{
    return QStringLiteral("The database driver \"%1\" is not available");
}

} // namespace

TFDConnection::TFDConnection(TComponent *owner)
    : TComponent(owner), m_connectionName(QStringLiteral("hv-fdconnection-%1").arg(++ConnectionCounter()))
{
}

TFDConnection::~TFDConnection()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
            database.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

void TFDConnection::SetDriverName(const QString &name)
{
    if (Connected())
        Close();
    m_driverName = name;
}

bool TFDConnection::Connected() const
{
    return QSqlDatabase::contains(m_connectionName) && Database().isOpen();
}

void TFDConnection::SetConnected(bool value)
{
    if (value == Connected())
        return;
    if (value)
        DoConnect();
    else
        DoDisconnect();
}

void TFDConnection::DoConnect()
{
    if (m_driverName.compare(FirebirdDriver, Qt::CaseInsensitive) != 0)
        DatabaseError(DriverNotAvailableMessage().arg(m_driverName));
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connectionName);
    const QString server = m_params.Values(QStringLiteral("Server"));
    const QString port = m_params.Values(QStringLiteral("Port"));
    const QString file = m_params.Values(QStringLiteral("Database"));
    // Without a server the embedded engine opens the file itself.
    database.setDatabaseName(server.isEmpty() ? file : server + (port.isEmpty() ? QString() : QLatin1Char('/') + port)
                                                           + QLatin1Char(':') + file);
    const QString user = m_params.Values(QStringLiteral("User_Name"));
    database.setUserName(user.isEmpty() ? QStringLiteral("SYSDBA") : user);
    database.setPassword(m_params.Values(QStringLiteral("Password")));
    database.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!database.open())
        DatabaseError(DriverMessage(database.lastError()));
}

void TFDConnection::DoDisconnect()
{
    QSqlDatabase database = Database();
    if (m_inTransaction)
        database.rollback();
    m_inTransaction = false;
    database.close();
}

void TFDConnection::CheckConnected() const
{
    if (!Connected())
        DatabaseError(ClosedConnectionMessage());
}

QSqlDatabase TFDConnection::Database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

int TFDConnection::ExecSQL(const QString &sql)
{
    CheckConnected();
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
    if (!database.transaction())
        DatabaseError(DriverMessage(database.lastError()));
    m_inTransaction = true;
}

void TFDConnection::Commit()
{
    CheckConnected();
    if (!m_inTransaction)
        return;
    QSqlDatabase database = Database();
    if (!database.commit())
        DatabaseError(DriverMessage(database.lastError()));
    m_inTransaction = false;
}

void TFDConnection::Rollback()
{
    CheckConnected();
    if (!m_inTransaction)
        return;
    QSqlDatabase database = Database();
    m_inTransaction = false;
    if (!database.rollback())
        DatabaseError(DriverMessage(database.lastError()));
}
