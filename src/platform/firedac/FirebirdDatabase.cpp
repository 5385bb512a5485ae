#include "FirebirdDatabase.h"

#include "DataTypes.h"

#include <QStringList>

#include <ibase.h>

namespace {

QString StatusMessage(const ISC_STATUS *status)
{
    QStringList parts;
    char buffer[1024];
    const ISC_STATUS *vector = status;
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        parts << QString::fromLocal8Bit(buffer);
    return parts.join(QLatin1Char('\n'));
}

bool Failed(const ISC_STATUS *status)
{
    return status[0] == 1 && status[1] != 0;
}

QString QuotedLiteral(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

void CreateFirebirdDatabase(const QString &fileName, const QString &userName)
{
    const QString statement = QStringLiteral("CREATE DATABASE ") + QuotedLiteral(fileName) + QStringLiteral(" USER ")
                              + QuotedLiteral(userName) + QStringLiteral(" DEFAULT CHARACTER SET UTF8");
    const QByteArray text = statement.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle database = 0;
    isc_tr_handle transaction = 0;
    isc_dsql_execute_immediate(status, &database, &transaction, 0, text.constData(), SQL_DIALECT_V6, nullptr);
    if (Failed(status))
        DatabaseError(StatusMessage(status));
    ISC_STATUS_ARRAY detachStatus{};
    isc_detach_database(detachStatus, &database);
}
