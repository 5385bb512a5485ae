#pragma once

// Firebird's own isql, run as a process of its own: the judge of what a database holds and
// of the scripts the program writes, without our connection layer in between.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

// What isql printed and how it ended.
struct TIsqlRun
{
    bool Started = false;
    int ExitCode = -1;
    QString Output;
    QString Errors;

    bool Clean() const { return Started && ExitCode == 0 && Errors.trimmed().isEmpty(); }
    // The text to show when a run was not clean.
    std::string Report() const;
};

// Runs isql with the arguments on the input, kept in a temporary file of the folder; a
// password goes in the environment (ISC_PASSWORD), never on the command line where every
// user of the machine could read it.
TIsqlRun RunIsqlProcess(const QStringList &arguments, const QString &input,
                        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                        const QString &inputFolder = QString());
