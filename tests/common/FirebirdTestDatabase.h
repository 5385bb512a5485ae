#pragma once

// An embedded Firebird database created in a temporary folder for one test; both go when
// the object is destroyed. Exec and Scalar run on a connection of the object's own, made at
// first use; Connect opens any other connection on the same file.

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

class TFDConnection;

class TFirebirdTestDatabase
{
public:
    TFirebirdTestDatabase();
    // A database created at that path (its folder made when missing), left there when the
    // object goes: the program under test names it through a connection definition.
    explicit TFirebirdTestDatabase(const QString &fileName);
    ~TFirebirdTestDatabase();
    TFirebirdTestDatabase(const TFirebirdTestDatabase &) = delete;
    TFirebirdTestDatabase &operator=(const TFirebirdTestDatabase &) = delete;

    QString FileName() const { return m_fileName; }
    // Sets the driver and the database file, and opens.
    void Connect(TFDConnection &connection) const;
    TFDConnection &Connection();
    // Runs a statement and fails the test when the driver refuses it.
    void Exec(const QString &statement);
    // The first column of the first row of a query.
    QVariant Scalar(const QString &query);

private:
    QTemporaryDir m_folder;
    QString m_fileName;
    std::unique_ptr<TFDConnection> m_connection;
};
