#pragma once

// An embedded Firebird database created in a temporary folder for one test, with an open
// connection to it; both go when the object is destroyed.

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

class TFirebirdTestDatabase
{
public:
    TFirebirdTestDatabase();
    ~TFirebirdTestDatabase();
    TFirebirdTestDatabase(const TFirebirdTestDatabase &) = delete;
    TFirebirdTestDatabase &operator=(const TFirebirdTestDatabase &) = delete;

    QString FileName() const { return m_fileName; }
    QSqlDatabase Database() const;
    // Runs a statement and fails the test when the driver refuses it.
    void Exec(const QString &statement) const;
    // The first column of the first row of a query.
    QVariant Scalar(const QString &query) const;

private:
    QTemporaryDir m_folder;
    QString m_fileName;
    QString m_connectionName;
};
