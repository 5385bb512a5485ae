#pragma once

// Trace hooks that the library's exposers, selectors, persistent base class and actions call
// at fixed points. They write to the logging category "hv.trace", which is off unless the
// logging rules turn it on (QT_LOGGING_RULES="hv.trace.debug=true"); nothing depends on them.

#include <QString>

class QObject;

void DebugTrace(const QString &Message, const QObject *AObject = nullptr);
void DebugTraceValue(const QString &Label, const QString &Value);
// Every library action calls Enter when its execution starts and Exit when it ends, also
// after an error.
void DebugTraceEnter(const QString &Name);
void DebugTraceExit(const QString &Name);
