/*
 * Creates a Firebird database, or tests whether one exists, through the C interface of the client
 * library. Each function attaches just for the call and detaches after success. Failures are
 * raised with the text of the status vector, except that the test answers false for a missing
 * file.
 */
#include "FirebirdDatabase.h"

#include "DataTypes.h"
#include "FirebirdStatus.h"

#include <QStringList>

#include <cerrno>
#include <cstring>

#include <ibase.h>

namespace {

QString QuotedLiteral(const QString &text)
{
    // Doubling the apostrophes keeps the text one literal: it's becomes 'it''s'.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The status of a file the engine could not open because it is not there. A server sends
// the system's error as its text, the embedded engine as its number.
bool FileMissing(const ISC_STATUS *status)
{
    bool openError = false;
    const QString missingText = QString::fromLocal8Bit(std::strerror(ENOENT));
    // The vector is a run of kind and value pairs, but isc_arg_cstring takes three slots: kind,
    // length and pointer. Stepping by two there would read a pointer as a kind. The system error
    // counts only after an open error was seen.
    for (const ISC_STATUS *item = status; *item != isc_arg_end;) {
        const ISC_STATUS kind = item[0];
        if (kind == isc_arg_gds && item[1] == isc_io_open_err)
            openError = true;
        if (openError && kind == isc_arg_unix && item[1] == ENOENT)
            return true;
        if (openError && kind == isc_arg_interpreted
            && QString::fromLocal8Bit(reinterpret_cast<const char *>(item[1])) == missingText)
            return true;
        item += kind == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

// A parameter block item of a text, its length in one byte.
void AddText(QByteArray &block, char item, const QString &text)
{
    const QByteArray bytes = text.toUtf8().left(255);
    block.append(item);
    block.append(char(bytes.size()));
    block.append(bytes);
}

} // namespace

void CreateFirebirdDatabase(const QString &fileName, const QString &userName, const QString &password)
{
    // The largest page Firebird 3 takes: a UTF8 index key may hold a quarter of it.
    QString statement = QStringLiteral("CREATE DATABASE ") + QuotedLiteral(fileName) + QStringLiteral(" USER ")
                        + QuotedLiteral(userName);
    if (!password.isEmpty())
        statement += QStringLiteral(" PASSWORD ") + QuotedLiteral(password);
    statement += QStringLiteral(" PAGE_SIZE ") + QString::number(FirebirdLargestPageSize)
                 + QStringLiteral(" DEFAULT CHARACTER SET UTF8");
    const QByteArray text = statement.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle database = 0;
    isc_tr_handle transaction = 0;
    // Both handles start at zero, as no database exists to attach to yet; the call leaves the new
    // one attached. A length of 0 means the text ends at its null byte.
    isc_dsql_execute_immediate(status, &database, &transaction, 0, text.constData(), SQL_DIALECT_V6, nullptr);
    if (FirebirdFailed(status))
        DatabaseError(FirebirdStatusMessage(status, QStringLiteral("\n")));
    ISC_STATUS_ARRAY detachStatus{};
    isc_detach_database(detachStatus, &database);
}

bool FirebirdDatabaseExists(const QString &name, const QString &userName, const QString &password)
{
    // A parameter block begins with its version byte, and the items follow.
    QByteArray parameters(1, char(isc_dpb_version1));
    AddText(parameters, isc_dpb_user_name, userName);
    if (!password.isEmpty())
        AddText(parameters, isc_dpb_password, password);
    const QByteArray path = name.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle database = 0;
    isc_attach_database(status, short(path.size()), path.constData(), &database, short(parameters.size()),
                        parameters.constData());
    if (!FirebirdFailed(status)) {
        ISC_STATUS_ARRAY detachStatus{};
        // The attachment was just the test; kept open, it would hold the database in use.
        isc_detach_database(detachStatus, &database);
        return true;
    }
    if (FileMissing(status))
        return false;
    // Other failures, such as a refused password, do not show whether the database exists, so they
    // are raised and not answered as false.
    DatabaseError(FirebirdStatusMessage(status, QStringLiteral("\n")));
}
