#pragma once

// Scopes that the metadata tests use to give one case its own command line or environment,
// and an observer that keeps what it is told.

#include "QFObservers.h"

#include "AppInfo.h"

#include <QByteArray>
#include <QCoreApplication>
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

// Keeps every notification it is told, in order.
class TNotificationLog : public TQFSubjectAndObserver
{
    QF_CLASS(TNotificationLog, TQFSubjectAndObserver)

public:
    void UpdateObserver(IQFSubject *, const QString &context) override { Contexts << context; }
    QStringList Contexts;
};
