/*
 * Writes the input to a temporary script, runs isql-fb on it with -i and collects the exit code
 * and both output streams. The call blocks until the process ends or a time limit passes.
 */
#include "IsqlProcess.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryFile>

std::string TIsqlRun::Report() const
{
    return QStringLiteral("isql-fb %1 exit %2\n%3\n%4")
        .arg(Started ? QStringLiteral("ran") : QStringLiteral("did not start"))
        .arg(ExitCode)
        .arg(Errors, Output)
        .toStdString();
}

TIsqlRun RunIsqlProcess(const QStringList &arguments, const QString &input, const QProcessEnvironment &environment,
                        const QString &inputFolder)
{
    TIsqlRun run;
    const QString folder = inputFolder.isEmpty() ? QDir::tempPath() : inputFolder;
    QTemporaryFile inputFile(folder + QStringLiteral("/isql-XXXXXX.sql"));
    // The untouched defaults, Started false and ExitCode -1, make Clean answer false.
    if (!inputFile.open())
        return run;
    inputFile.write(input.toUtf8());
    // Closing flushes the text for isql; the file itself stays until inputFile is destroyed.
    inputFile.close();
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("isql-fb"), QStringList(arguments) << QStringLiteral("-i") << inputFile.fileName());
    // Started also requires the end within 300 seconds, so a run that hangs is not clean.
    run.Started = process.waitForStarted(30000) && process.waitForFinished(300000);
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Output = QString::fromUtf8(process.readAllStandardOutput());
    run.Errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}
