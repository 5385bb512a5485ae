#include "FirebirdTestDatabase.h"

#include "FirebirdDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

int &ConnectionCounter()
{
    static int counter = 0;
    return counter;
}

} // namespace

TFirebirdTestDatabase::TFirebirdTestDatabase()
    : m_fileName(m_folder.filePath(QStringLiteral("test.fdb"))),
      m_connectionName(QStringLiteral("firebird-test-%1").arg(++ConnectionCounter()))
{
    CreateFirebirdDatabase(m_fileName);
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connectionName);
    database.setDatabaseName(m_fileName);
    database.setUserName(QStringLiteral("SYSDBA"));
    database.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!database.open())
        ADD_FAILURE() << "Cannot open the test database: " << database.lastError().text().toStdString();
}

TFirebirdTestDatabase::~TFirebirdTestDatabase()
{
    {
        QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase TFirebirdTestDatabase::Database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void TFirebirdTestDatabase::Exec(const QString &statement) const
{
    QSqlQuery query(Database());
    if (!query.exec(statement))
        ADD_FAILURE() << statement.toStdString() << ": " << query.lastError().text().toStdString();
}

QVariant TFirebirdTestDatabase::Scalar(const QString &statement) const
{
    QSqlQuery query(Database());
    if (!query.exec(statement) || !query.next()) {
        ADD_FAILURE() << statement.toStdString() << ": " << query.lastError().text().toStdString();
        return QVariant();
    }
    return query.value(0);
}
