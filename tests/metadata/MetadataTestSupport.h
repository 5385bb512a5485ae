#pragma once

// Scopes that the metadata tests use to give one case its own command line, environment or
// locale, a plain connection, and an observer that keeps what it is told.

#include "QFDB.h"
#include "QFObservers.h"
#include "QFUtils.h"

#include "AppInfo.h"
#include "FormatSettings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

// The command line for one case, after the program's own name; the process's comes back after.
class TCommandLineScope
{
public:
    explicit TCommandLineScope(const QStringList &arguments)
    {
        SetCommandLine(QStringList{ProgramFileName()} + arguments);
    }
    ~TCommandLineScope() { SetCommandLine(QCoreApplication::arguments()); }
    TCommandLineScope(const TCommandLineScope &) = delete;
    TCommandLineScope &operator=(const TCommandLineScope &) = delete;
};

// An environment variable set for one case and removed after.
class TEnvironmentScope
{
public:
    TEnvironmentScope(const char *name, const QByteArray &value) : m_name(name) { qputenv(name, value); }
    ~TEnvironmentScope() { qunsetenv(m_name); }
    TEnvironmentScope(const TEnvironmentScope &) = delete;
    TEnvironmentScope &operator=(const TEnvironmentScope &) = delete;

private:
    const char *m_name;
};

// A connection that only knows whether it is open.
class TTestConnection : public TQFDBConnection
{
    QF_CLASS(TTestConnection, TQFDBConnection)

public:
    ~TTestConnection() override { CloseIfOpen(); }
    bool IsOpen() override { return m_open; }

protected:
    void DoOpen() override { m_open = true; }
    void DoClose() override { m_open = false; }

private:
    bool m_open = false;
};

// Keeps every notification it is told, in order.
class TNotificationLog : public TQFSubjectAndObserver
{
    QF_CLASS(TNotificationLog, TQFSubjectAndObserver)

public:
    void UpdateObserver(IQFSubject *, const QString &context) override { Contexts << context; }
    QStringList Contexts;
};

// The run-time layer's and the framework's settings of a locale, for one case.
class TLocaleScope
{
public:
    explicit TLocaleScope(const QLocale &locale) : m_runtime(locale), m_saved(FrameworkFormatSettings())
    {
        FrameworkFormatSettings() = TFormatSettings::Create(locale);
    }
    ~TLocaleScope() { FrameworkFormatSettings() = m_saved; }
    TLocaleScope(const TLocaleScope &) = delete;
    TLocaleScope &operator=(const TLocaleScope &) = delete;

private:
    TFormatSettingsScope m_runtime;
    TFormatSettings m_saved;
};
