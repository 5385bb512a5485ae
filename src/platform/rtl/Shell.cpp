#include "Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <optional>

namespace {

TShellOpenHandler &OpenHandler()
{
    static TShellOpenHandler handler;
    return handler;
}

bool DesktopOpen(const QString &fileName)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

constexpr struct
{
    int Csidl;
    QStandardPaths::StandardLocation Location;
} ShellFolders[] = {
    {0, QStandardPaths::DesktopLocation},        // CSIDL_DESKTOP
    {16, QStandardPaths::DesktopLocation},       // CSIDL_DESKTOPDIRECTORY
    {5, QStandardPaths::DocumentsLocation},      // CSIDL_PERSONAL
    {26, QStandardPaths::GenericConfigLocation}, // CSIDL_APPDATA
    {28, QStandardPaths::GenericDataLocation},   // CSIDL_LOCAL_APPDATA
    {32, QStandardPaths::GenericCacheLocation},  // CSIDL_INTERNET_CACHE
    {20, QStandardPaths::FontsLocation},         // CSIDL_FONTS
    {2, QStandardPaths::ApplicationsLocation},   // CSIDL_PROGRAMS
    {11, QStandardPaths::ApplicationsLocation},  // CSIDL_STARTMENU
};

std::optional<QStandardPaths::StandardLocation> LocationOf(int csidl)
{
    for (const auto &folder : ShellFolders) {
        if (folder.Csidl == csidl)
            return folder.Location;
    }
    return std::nullopt;
}

} // namespace

TShellOpenHandler SetShellOpenHandler(TShellOpenHandler handler)
{
    TShellOpenHandler previous = std::move(OpenHandler());
    OpenHandler() = std::move(handler);
    return previous;
}

bool IsLaunchableFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return true;
    return info.isFile() && (info.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
}

bool ShellOpenDocument(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo::exists(fileName) || IsLaunchableFile(fileName))
        return false;
    const TShellOpenHandler &handler = OpenHandler();
    return handler ? handler(fileName) : DesktopOpen(fileName);
}

QString ShellFolderPath(int csidl)
{
    const auto location = LocationOf(csidl);
    if (!location)
        return QString();
    QString path = QDir::cleanPath(QStandardPaths::writableLocation(*location));
    if (path.isEmpty() || path == QDir::cleanPath(QDir::homePath()))
        return QString();
    return path;
}

QStringList SplitCommandLine(const QString &commandLine)
{
    QStringList words;
    QString word;
    bool inQuotes = false;
    bool hasWord = false;
    for (const QChar ch : commandLine) {
        if (ch == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            hasWord = true;
        } else if (!inQuotes && (ch == QLatin1Char(' ') || ch == QLatin1Char('\t'))) {
            if (hasWord)
                words << word;
            word.clear();
            hasWord = false;
        } else {
            word += ch;
            hasWord = true;
        }
    }
    if (hasWord)
        words << word;
    return words;
}

int StartProcess(const QString &commandLine, const QString &currentDir, bool wait, qint64 &processId)
{
    processId = 0;
    QStringList words = SplitCommandLine(commandLine);
    if (words.isEmpty())
        return 1;
    const QString program = words.takeFirst();
    const QString folder = currentDir.isEmpty() ? QDir::currentPath() : currentDir;
    if (!wait) {
        qint64 id = 0;
        if (!QProcess::startDetached(program, words, folder, &id))
            return 1;
        processId = id;
        return 0;
    }
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, words);
    if (!process.waitForStarted(-1))
        return 1;
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        return 1;
    return process.exitCode();
}
