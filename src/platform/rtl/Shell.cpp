/*
 * Hands documents, web addresses and programs over to the desktop through Qt, and maps shell
 * folder numbers to Qt's standard locations. Three replaceable callbacks in function-local statics
 * stand between callers and desktop: two openers that fall back to QDesktopServices when empty,
 * and a busy cursor hook that does nothing when empty. The openers are asked after the checks on
 * the file or address, so a replacement sees just what passed them.
 */
#include "Shell.h"

#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <optional>

namespace {

// A local static is constructed on first use, so a handler can be installed even while other
// globals are still being initialised.
TShellOpenHandler &OpenHandler()
{
    static TShellOpenHandler handler;
    return handler;
}

TShellWebOpenHandler &WebOpenHandler()
{
    static TShellWebOpenHandler handler;
    return handler;
}

TBusyCursorHook &BusyHook()
{
    static TBusyCursorHook hook;
    return hook;
}

void CallBusyHook(bool busy)
{
    const TBusyCursorHook &hook = BusyHook();
    if (hook)
        hook(busy);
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

// An optional is needed because DesktopLocation is itself the enum value 0.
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
    // The name alone decides for a launcher, whether or not the file exists or has an execute
    // permission.
    if (info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return true;
    // Folders usually carry execute bits too, so isFile keeps them openable.
    return info.isFile() && (info.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
}

bool ShellOpenDocument(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo::exists(fileName) || IsLaunchableFile(fileName))
        return false;
    const TShellOpenHandler &handler = OpenHandler();
    return handler ? handler(fileName) : DesktopOpen(fileName);
}

TShellWebOpenHandler SetShellWebOpenHandler(TShellWebOpenHandler handler)
{
    TShellWebOpenHandler previous = std::move(WebOpenHandler());
    WebOpenHandler() = std::move(handler);
    return previous;
}

bool ShellOpenWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    const TShellWebOpenHandler &handler = WebOpenHandler();
    return handler ? handler(url.toString()) : QDesktopServices::openUrl(url);
}

QString ShellFolderPath(int csidl)
{
    const auto location = LocationOf(csidl);
    if (!location)
        return QString();
    QString path = QDir::cleanPath(QStandardPaths::writableLocation(*location));
    // QStandardPaths can fall back to the home folder; both paths are cleaned so that a trailing
    // delimiter does not hide the match.
    if (path.isEmpty() || path == QDir::cleanPath(QDir::homePath()))
        return QString();
    return path;
}

// Quotes toggle a state and may start inside a word: x"y z" w gives "xy z" and "w". A quote left
// open runs to the end of the line, and a backslash is an ordinary character.
QStringList SplitCommandLine(const QString &commandLine)
{
    QStringList words;
    QString word;
    bool inQuotes = false;
    bool hasWord = false;
    for (const QChar ch : commandLine) {
        if (ch == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            // Marks a word even when nothing is between the quotes, so that "" yields an empty
            // argument instead of vanishing.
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
    // Stays 0 when waiting and on failure.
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
    return RunProgramAndWait(program, words, folder);
}

int RunProgramAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder,
                      QByteArray *errorOutput)
{
    // Cleared first, so a failed start leaves no old text behind.
    if (errorOutput)
        errorOutput->clear();
    QProcess process;
    process.setWorkingDirectory(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder);
    if (errorOutput) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setProcessChannelMode(QProcess::SeparateChannels);
    } else {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    }
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return 1;
    process.waitForFinished(-1);
    if (errorOutput)
        *errorOutput = process.readAllStandardError();
    // QProcess gives no valid exit code after a crash, so the status is tested first.
    if (process.exitStatus() != QProcess::NormalExit)
        return 1;
    return process.exitCode();
}

TBusyCursorHook SetBusyCursorHook(TBusyCursorHook hook)
{
    TBusyCursorHook previous = std::move(BusyHook());
    BusyHook() = std::move(hook);
    return previous;
}

void UseOverrideBusyCursor()
{
    SetBusyCursorHook([](bool busy) {
        // Override cursors need a QGuiApplication; in a console program, or before one exists, the
        // hook does nothing.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        // Qt stacks override cursors, so nested busy cursors work as long as each set is matched
        // by one restore.
        if (busy)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

TBusyCursor::TBusyCursor(bool show)
    : m_shown(show)
{
    if (m_shown)
        CallBusyHook(true);
}

TBusyCursor::~TBusyCursor()
{
    Restore();
}

void TBusyCursor::Restore()
{
    if (!m_shown)
        return;
    // Cleared before the hook runs, so a second Restore or the destructor cannot take away another
    // holder's cursor.
    m_shown = false;
    CallBusyHook(false);
}
