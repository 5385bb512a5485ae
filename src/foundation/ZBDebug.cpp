/*
 * Writes trace lines to one shared logging category through `qCDebug`, which skips the whole
 * statement, `Describe` included, while that category is off.
 */
#include "ZBDebug.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QObject>

namespace {

Q_LOGGING_CATEGORY(TraceCategory, "hv.trace", QtWarningMsg)

QString Describe(const QObject *object)
{
    if (!object)
        return QStringLiteral("nil");
    const QString className = QString::fromLatin1(object->metaObject()->className());
    // A named object reads as name, colon and class, such as "Edit1:TEdit"; without a name, the
    // class stands alone.
    return object->objectName().isEmpty() ? className : object->objectName() + QLatin1Char(':') + className;
}

} // namespace

void DebugTrace(const QString &Message, const QObject *AObject)
{
    qCDebug(TraceCategory).noquote() << Message << Describe(AObject);
}

void DebugTraceValue(const QString &Label, const QString &Value)
{
    qCDebug(TraceCategory).noquote() << Label << '=' << Value;
}

void DebugTraceEnter(const QString &Name)
{
    qCDebug(TraceCategory).noquote() << "enter" << Name;
}

void DebugTraceExit(const QString &Name)
{
    qCDebug(TraceCategory).noquote() << "exit" << Name;
}
