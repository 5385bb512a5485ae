/*
 * Supplies the data-access layer's message templates as untranslated literals; callers fill the
 * placeholders with QString::arg.
 */
#include "FDConsts.h"

QString SDriverNotAvailable() { return QStringLiteral("Driver \"%1\" not available on this system: %2"); }
QString SNoQtDriverForKind() { return QStringLiteral("this program has no driver for that database kind"); }
QString SQtDriverNotInstalled() { return QStringLiteral("the Qt SQL driver %1 is not installed"); }
QString SODBCDriverNotInstalled() { return QStringLiteral("the ODBC driver \"%1\" is not installed"); }
QString SClosedConnection() { return QStringLiteral("Cannot perform this operation on a closed connection"); }
// For messages with %1 and %2, callers pass both values in one arg call: chained calls would also
// replace a "%2" that happens to stand inside the first value.
QString SNoUpdateTable() { return QStringLiteral("%1: no table to update is known for the query"); }
QString SNoKeyFields() { return QStringLiteral("%1: table %2 has no primary key to find the rows to update"); }
QString SUpdateRowNotFound() { return QStringLiteral("%1: the row to update was not found in table %2"); }
QString SCommandTextEmpty() { return QStringLiteral("%1: the command text is empty"); }
QString SNoConnection() { return QStringLiteral("%1: no open connection"); }
QString SServerConnectionFailed()
{
    return QStringLiteral("Connection to the Firebird server \"%1\" as user \"%2\" failed: %3");
}
