#pragma once

// The status vector of Firebird's client library, read the one way for every call of it.

#include <QString>

#include <ibase.h>

// Whether the call that filled the status failed.
bool FirebirdFailed(const ISC_STATUS *Status);
// The database's message of a failed call, its lines joined by the separator.
QString FirebirdStatusMessage(const ISC_STATUS *Status, const QString &Separator);
