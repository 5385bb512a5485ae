/*
 * Creates the database file in the constructor and hands out connections to it that share one
 * driver name and path. Exec and Scalar go through Connection, which opens the object's own
 * connection on first use, and they turn driver exceptions into recorded test failures, so the
 * test body runs on.
 */
#include "FirebirdTestDatabase.h"

#include "Exceptions.h"
#include "FDConnection.h"
#include "FirebirdDatabase.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

// m_folder is declared before m_fileName, so the folder exists when its path is taken here.
TFirebirdTestDatabase::TFirebirdTestDatabase() : m_fileName(m_folder.filePath(QStringLiteral("test.fdb")))
{
    CreateFirebirdDatabase(m_fileName);
}

TFirebirdTestDatabase::TFirebirdTestDatabase(const QString &fileName) : m_fileName(fileName)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    CreateFirebirdDatabase(m_fileName);
}

TFirebirdTestDatabase::~TFirebirdTestDatabase() = default;

void TFirebirdTestDatabase::Connect(TFDConnection &connection) const
{
    connection.SetDriverName(QStringLiteral("FB"));
    // Parameters from an earlier use of the connection would otherwise mix with the new path.
    connection.Params().Clear();
    connection.Params().Add(QStringLiteral("Database=") + m_fileName);
    connection.Open();
}

TFDConnection &TFirebirdTestDatabase::Connection()
{
    if (!m_connection) {
        m_connection = std::make_unique<TFDConnection>();
        Connect(*m_connection);
    }
    return *m_connection;
}

void TFirebirdTestDatabase::Exec(const QString &statement)
{
    try {
        Connection().ExecSQL(statement);
    } catch (const Exception &error) {
        ADD_FAILURE() << statement.toStdString() << ": " << error.Message().toStdString();
    }
}

QVariant TFirebirdTestDatabase::Scalar(const QString &statement)
{
    try {
        return Connection().ExecSQLScalar(statement);
    } catch (const Exception &error) {
        ADD_FAILURE() << statement.toStdString() << ": " << error.Message().toStdString();
        // The failure is already recorded; the invalid QVariant only lets the caller carry on.
        return QVariant();
    }
}
