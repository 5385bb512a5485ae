/*
 * Answers questions about the running program from layered sources. The command line comes from
 * the stored list, else from the Qt application object, else from procfs; it is looked up anew on
 * each call, so the answer can change once the application object exists. The folder functions end
 * their paths with a delimiter, ready for a file name.
 */
#include "AppInfo.h"
#include "FilePaths.h"

#include "HVVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

std::optional<QStringList> &StoredCommandLine()
{
    // The optional tells a list never set from one set empty, which still counts as set.
    static std::optional<QStringList> arguments;
    return arguments;
}

QStringList ProcessCommandLine()
{
    QFile file(QStringLiteral("/proc/self/cmdline"));
    QStringList arguments;
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = file.readAll().split('\0');
        for (const QByteArray &part : parts)
            arguments << QString::fromLocal8Bit(part);
        // The last argument ends in a NUL as well, so two arguments split into three parts. Only
        // that one part goes: a genuine empty last argument stays.
        if (!arguments.isEmpty() && arguments.back().isEmpty())
            arguments.removeLast();
    }
    return arguments;
}

QString &ProgramFolderOverride()
{
    static QString folder;
    return folder;
}

QStringList CommandLine()
{
    if (StoredCommandLine())
        return *StoredCommandLine();
    if (QCoreApplication::instance())
        return QCoreApplication::arguments();
    return ProcessCommandLine();
}

} // namespace

void SetCommandLine(const QStringList &arguments)
{
    StoredCommandLine() = arguments;
}

QString ParamStr(int index)
{
    // Index 0 bypasses the stored list, so SetCommandLine does not affect it.
    if (index == 0)
        return ProgramFileName();
    const QStringList arguments = CommandLine();
    return (index > 0 && index < arguments.size()) ? arguments.at(index) : QString();
}

int ParamCount()
{
    // Without the lower bound an empty list would give -1.
    return qMax(0, int(CommandLine().size()) - 1);
}

QString ProgramFileName()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ProgramFolder()
{
    if (!ProgramFolderOverride().isEmpty())
        return ProgramFolderOverride();
    return IncludeTrailingPathDelimiter(ExtractFileDir(ProgramFileName()));
}

void SetProgramFolderOverride(const QString &folder)
{
    ProgramFolderOverride() = folder.isEmpty() ? QString() : IncludeTrailingPathDelimiter(folder);
}

QString TempFolder()
{
    return IncludeTrailingPathDelimiter(QDir::tempPath());
}

QString ConfigFolder()
{
    QString folder = qEnvironmentVariable("HVWORKBENCH_CONFIG_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/HVWorkbench");
    QDir().mkpath(folder);
    return IncludeTrailingPathDelimiter(folder);
}

TVersionInfo ProgramVersion()
{
    return TVersionInfo{HV_VERSION_MAJOR, HV_VERSION_MINOR, HV_VERSION_RELEASE, HV_VERSION_BUILD};
}
