/*
 * Passes log texts to observers when their level is within the current threshold. A single shared
 * logger exists between initialize and finalize; outside that span SharedLogger returns null.
 */
#include "QFLogger.h"

#include "QFTree.h"

#include "Format.h"
#include "StringList.h"

namespace {

QString SNoStrings() { return QStringLiteral("A string list must be given"); }

std::unique_ptr<TQFLogger> &LoggerSlot()
{
    static std::unique_ptr<TQFLogger> logger;
    return logger;
}

} // namespace

void TQFLogger::Log(const QString &text, int logLevel)
{
    // The lock stays held while observers run, so an observer must not log from its notification.
    std::lock_guard<std::mutex> guard(m_lock);
    // With m_logLevel 3, a text of level 3 passes and one of level 4 is dropped.
    if (m_logLevel >= logLevel)
        NotifyObservers(text);
}

void TQFLogger::LogFmt(const QString &format, const QVariantList &params, int logLevel)
{
    Log(Format(format, params), logLevel);
}

void TQFLogger::LogStrings(const QString &title, const TStrings *strings, int logLevel)
{
    Assert(strings != nullptr, SNoStrings());
    Log(title, logLevel);
    Log(strings->ToStringList().join(QStringLiteral("\r\n")), logLevel);
}

void TQFLogger::Configure(TQFNode *config, TQFMacroExpansionEngine *macroExpansionEngine)
{
    if (config)
        m_logLevel = config->GetInteger(QStringLiteral("Level"), m_logLevel);
    m_config = config;
    m_macroExpansionEngine = macroExpansionEngine;
    // Drops both borrowed pointers on every exit, even if an observer throws, so they hold only
    // during the notification below.
    struct TClear
    {
        TQFLogger *Logger;
        ~TClear()
        {
            Logger->m_config = nullptr;
            Logger->m_macroExpansionEngine = nullptr;
        }
    } clear{this};
    NotifyObservers(QStringLiteral("{ConfigChanged}"));
}

TQFLogger *SharedLogger()
{
    return LoggerSlot().get();
}

void QFLoggerInitialize()
{
    LoggerSlot() = std::make_unique<TQFLogger>();
    LoggerSlot()->AfterConstruction();
}

void QFLoggerFinalize()
{
    LoggerSlot().reset();
}
