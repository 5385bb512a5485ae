#pragma once

// Firebird database files. A path without a server name is served by the embedded engine.

#include <QString>

// Creates an empty database file with the UTF8 character set through the client library.
// An existing file is never replaced. Raises EDatabaseError with the client's message.
void CreateFirebirdDatabase(const QString &fileName, const QString &userName = QStringLiteral("SYSDBA"));
