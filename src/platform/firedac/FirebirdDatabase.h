#pragma once

// Firebird database files. A path without a server name is served by the embedded engine.

#include <QString>

// The largest database page Firebird 3 takes, in bytes.
constexpr int FirebirdLargestPageSize = 16384;

// Creates an empty database file with the UTF8 character set and the largest page size
// through the client library: a file name, or "host[/port]:path" for a database the server
// makes, logging in with the user and password. An existing file is never replaced. Raises
// EDatabaseError with the client's message.
void CreateFirebirdDatabase(const QString &fileName, const QString &userName = QStringLiteral("SYSDBA"),
                            const QString &password = QString());
// Whether the database ("host[/port]:path" on a server) is there: false only when the
// server says that its file does not exist. Any other failure (a refused login, a server
// not answering, a path the server does not allow) raises EDatabaseError with the client's
// message.
bool FirebirdDatabaseExists(const QString &name, const QString &userName, const QString &password);
