#pragma once

// The framework's logger: hands each line at or below its level to its observers, one line
// at a time.

#include "QFObservers.h"

#include <QString>
#include <QVariantList>

#include <mutex>

class TQFMacroExpansionEngine;
class TQFNode;
class TStrings;

class TQFLogger : public TQFSubjectAndObserver
{
    QF_CLASS(TQFLogger, TQFSubjectAndObserver)

public:
    int LogLevel() const { return m_logLevel; }
    void SetLogLevel(int level) { m_logLevel = level; }

    void Log(const QString &text, int logLevel);
    void LogFmt(const QString &format, const QVariantList &params, int logLevel);
    void LogStrings(const QString &title, const TStrings *strings, int logLevel);
    // Takes "Level" from the configuration, then tells the observers "{ConfigChanged}";
    // while they are told, Config and MacroExpansionEngine answer what was given.
    void Configure(TQFNode *config, TQFMacroExpansionEngine *macroExpansionEngine);

    TQFNode *Config() const { return m_config; }
    TQFMacroExpansionEngine *MacroExpansionEngine() const { return m_macroExpansionEngine; }

private:
    std::mutex m_lock;
    int m_logLevel = 1;
    TQFNode *m_config = nullptr;
    TQFMacroExpansionEngine *m_macroExpansionEngine = nullptr;
};

// The process-wide logger, between the framework's start and end.
TQFLogger *SharedLogger();

void QFLoggerInitialize();
void QFLoggerFinalize();
