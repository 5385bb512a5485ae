/*
 * Turns folder macros such as "{app}" into real folders and back, and offers files to a list of
 * openers that starts with the desktop opener. Both directions use one table: ExpandPathMacros
 * looks for its macros in a path, and CompressPathMacros expands every entry to learn which
 * folders it can replace. The folders, the hook and the openers sit in one state object.
 * InitializeZBWin32 resets that object, so whatever is set or registered before the call is lost.
 */
#include "ZBWin32.h"

#include "AppInfo.h"
#include "FilePaths.h"
#include "Shell.h"
#include "SysUtils.h"

#include <QDir>
#include <QList>

#include <iterator>
#include <utility>

namespace {

enum class TMacroKind { App, Dictionary, UserTemp, Storage, ShellFolder };

// Csidl counts only for ShellFolder. Kind must be tested first, because 0 is both the filler of
// the other kinds and the number of "{userdesktop}".
struct TPathMacro
{
    const char16_t *Name;
    TMacroKind Kind;
    int Csidl;
};

// The order matters twice: ExpandPathMacros replaces the first entry that occurs in a path, and
// CompressPathMacros picks the first entry whose folder fits. "{Dictionary}" and
// "{DictionaryPath}" share a folder, so compressing never writes the second.
constexpr TPathMacro PathMacros[] = {
    {u"{app}", TMacroKind::App, 0},
    {u"{Dictionary}", TMacroKind::Dictionary, 0},
    {u"{DictionaryPath}", TMacroKind::Dictionary, 0},
    {u"{UserTemp}", TMacroKind::UserTemp, 0},
    {u"{StoragePath}", TMacroKind::Storage, 0},
    {u"{userdesktop}", TMacroKind::ShellFolder, 0},
    {u"{internet}", TMacroKind::ShellFolder, 1},
    {u"{userprograms}", TMacroKind::ShellFolder, 2},
    {u"{controls}", TMacroKind::ShellFolder, 3},
    {u"{printers}", TMacroKind::ShellFolder, 4},
    {u"{userdocs}", TMacroKind::ShellFolder, 5},
    {u"{userfavorites}", TMacroKind::ShellFolder, 6},
    {u"{userstartup}", TMacroKind::ShellFolder, 7},
    {u"{userrecent}", TMacroKind::ShellFolder, 8},
    {u"{usersendto}", TMacroKind::ShellFolder, 9},
    {u"{bitbucket}", TMacroKind::ShellFolder, 10},
    {u"{userstartmenu}", TMacroKind::ShellFolder, 11},
    {u"{desktopdir}", TMacroKind::ShellFolder, 16},
    {u"{drives}", TMacroKind::ShellFolder, 17},
    {u"{network}", TMacroKind::ShellFolder, 18},
    {u"{nethood}", TMacroKind::ShellFolder, 19},
    {u"{fonts}", TMacroKind::ShellFolder, 20},
    {u"{templates}", TMacroKind::ShellFolder, 21},
    {u"{commonstartmenu}", TMacroKind::ShellFolder, 22},
    {u"{commonprograms}", TMacroKind::ShellFolder, 23},
    {u"{commonstartup}", TMacroKind::ShellFolder, 24},
    {u"{commondesktop}", TMacroKind::ShellFolder, 25},
    {u"{commondocs}", TMacroKind::ShellFolder, 46},
    {u"{userappdata}", TMacroKind::ShellFolder, 26},
    {u"{localappdata}", TMacroKind::ShellFolder, 28},
    {u"{printhood}", TMacroKind::ShellFolder, 27},
    {u"{altstartup}", TMacroKind::ShellFolder, 29},
    {u"{commonaltstartup}", TMacroKind::ShellFolder, 30},
    {u"{commonfavorites}", TMacroKind::ShellFolder, 31},
    {u"{internalcache}", TMacroKind::ShellFolder, 32},
    {u"{cookies}", TMacroKind::ShellFolder, 33},
    {u"{history}", TMacroKind::ShellFolder, 34},
    {u"{programfiles}", TMacroKind::ShellFolder, 38},
    {u"{commonprogramfiles}", TMacroKind::ShellFolder, 43},
    {u"{system}", TMacroKind::ShellFolder, 37},
};
static_assert(std::size(PathMacros) == 40);

// The unit's process-wide values.
struct TWin32State
{
    QString DictionaryPath;
    QString StoragePath;
    QString DefaultInitialDir;
    QString DefaultImagesPath;
    TExpandPathMacrosHook Hook;
    QList<std::shared_ptr<IFileOpener>> Openers;
};

TWin32State &State()
{
    // Built at the first call, so it exists whenever another unit's start-up code reaches it.
    static TWin32State state;
    return state;
}

// Takes off whatever character stands last, so a folder passed in must end in a delimiter.
QString DropLastChar(const QString &text)
{
    return text.isEmpty() ? text : text.left(text.size() - 1);
}

QString MacroValue(const TPathMacro &macro)
{
    QString value;
    switch (macro.Kind) {
    case TMacroKind::App: value = DropLastChar(ProgramFolder()); break;
    case TMacroKind::Dictionary: value = DropLastChar(State().DictionaryPath); break;
    case TMacroKind::UserTemp: value = DropLastChar(GetUserTempPath()); break;
    case TMacroKind::Storage: value = DropLastChar(State().StoragePath); break;
    case TMacroKind::ShellFolder: value = ShellFolderPath(macro.Csidl); break;
    }
    // Shell folders do not pass through DropLastChar, so a delimiter at their end goes here; the
    // text after the macro brings its own. A folder that is just "/" becomes empty, and
    // "{userdocs}/a" then still gives "/a".
    if (!value.isEmpty() && IsPathDelimiter(value.back()))
        value.chop(1);
    return value;
}

QString MacroName(const TPathMacro &macro)
{
    return QString::fromUtf16(macro.Name);
}

} // namespace

bool TFileOpenerByShellExecute::OpenFile(QObject *, quintptr AWindowHandle, const QString &AFileName, TComponent *)
{
    // Expanded here because the existence test needs the real path; ShellOpenFile runs the
    // expansion once more on the result.
    const QString fileName = ExpandPathMacros(0, AFileName);
    if (FileExists(fileName))
        ShellOpenFile(AWindowHandle, fileName);
    return false;
}

void InitializeZBWin32()
{
    TWin32State &state = State();
    state = TWin32State();
    // Registered first, so openers added later without AtEnd are asked before it.
    state.Openers.append(std::make_shared<TFileOpenerByShellExecute>());
}

void FinalizeZBWin32()
{
    State() = TWin32State();
}

QString ExpandPathMacros(quintptr WindowHandle, const QString &Path)
{
    const QString path = NormalizePathSeparators(Path);
    const QString upperPath = UpperCase(path);
    for (const TPathMacro &macro : PathMacros) {
        const QString name = MacroName(macro);
        const qsizetype position = upperPath.indexOf(UpperCase(name));
        if (position < 0)
            continue;
        // Neither the inserted folder nor the rest is searched again. With the program in
        // "/opt/zb/", "{APP}\{UserTemp}" becomes "/opt/zb/{UserTemp}", and the other macro needs a
        // second call.
        return path.left(position) + MacroValue(macro) + path.mid(position + name.size());
    }
    QString result = path;
    // Not reached when a table macro occurs, even one whose folder is empty. The result starts as
    // the path itself, so a hook that leaves it alone changes nothing.
    if (State().Hook)
        State().Hook(WindowHandle, path, result);
    return result;
}

void CompressPathMacros(quintptr WindowHandle, QString &Path)
{
    // Each macro's folder once: a shell folder is asked of the system, and a long path
    // would otherwise ask it again for every one of its folders.
    QList<QPair<QString, QString>> folders;
    for (const TPathMacro &macro : PathMacros) {
        const QString macroFolder = MacroName(macro) + QLatin1Char('/');
        // The macro comes from the table, so this call never reaches the hook.
        const QString folder = ExpandPathMacros(WindowHandle, macroFolder);
        // A macro without a folder would stand for every absolute path.
        if (folder != QLatin1String("/"))
            folders.append({macroFolder, folder});
    }
    QString path = NormalizePathSeparators(Path);
    // Lets a path that is itself a macro's folder match: "/data/dict" is compared as
    // "/data/dict/".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // The leading folders end at each "/", shortest first.
    for (qsizetype end = path.indexOf(QLatin1Char('/')); end >= 0; end = path.indexOf(QLatin1Char('/'), end + 1)) {
        const QStringView leading = QStringView(path).left(end + 1);
        for (const QPair<QString, QString> &folder : std::as_const(folders)) {
            // With "/data/dict/" as the dictionary folder, "/data/dict/a.txt" is tried as "/" and
            // "/data/"; then "/data/dict/" fits and the result is "{Dictionary}/a.txt/". Letter
            // case counts here, unlike in the macro search. Without a match Path keeps even its
            // backslashes, since only the local copy was normalized.
            if (folder.second == leading) {
                Path = folder.first + path.mid(end + 1);
                return;
            }
        }
    }
}

void SetExpandPathMacrosHook(TExpandPathMacrosHook hook)
{
    State().Hook = std::move(hook);
}

// MacroValue relies on the delimiter added here: it drops the last character without looking at
// it.
void SetDictionaryPath(const QString &Folder)
{
    // An empty folder is no folder, not the file-system root.
    State().DictionaryPath =
        Folder.isEmpty() ? QString() : IncludeTrailingPathDelimiter(NormalizePathSeparators(Folder));
}

QString GetDefaultInitialDir()
{
    return State().DefaultInitialDir;
}

QString GetDefaultImagesPath()
{
    return State().DefaultImagesPath;
}

QString GetUserTempPath()
{
    return QDir::tempPath() + QLatin1Char('/');
}

// Without AtEnd, X and then Y added to a list holding only the shell opener give X, Y, shell. Once
// an opener has been added with AtEnd, that one is last, and later ones go between the shell
// opener and it.
void RegisterFileOpener(std::shared_ptr<IFileOpener> Opener, bool AtEnd)
{
    QList<std::shared_ptr<IFileOpener>> &openers = State().Openers;
    if (AtEnd || openers.isEmpty())
        openers.append(std::move(Opener));
    else
        openers.insert(openers.size() - 1, std::move(Opener));
}

bool OpenFileWithOpeners(QObject *AControl, quintptr AWindowHandle, const QString &AFileName, TComponent *AContext)
{
    // A copy: an opener may register another while it runs.
    const QList<std::shared_ptr<IFileOpener>> openers = State().Openers;
    for (const std::shared_ptr<IFileOpener> &opener : openers) {
        if (opener->OpenFile(AControl, AWindowHandle, AFileName, AContext))
            return true;
    }
    // Also the answer after the desktop opener has opened the file, so False does not mean that
    // nothing was opened.
    return false;
}

void ShellOpenFile(quintptr WindowHandle, const QString &FileName)
{
    ShellOpenDocument(ExpandPathMacros(WindowHandle, FileName));
}

int RunProcessAndWait(const QString &CommandLine, int ShowWindow, bool Wait, bool KeepHandle, qint64 &ProcessHandle,
                      const QString &CurrentDir)
{
    Q_UNUSED(ShowWindow);
    ProcessHandle = 0;
    qint64 processId = 0;
    // KeepHandle outweighs Wait: with both set the call does not wait, and the caller gets a
    // process id instead of an exit code.
    const int result = StartProcess(CommandLine, CurrentDir, Wait && !KeepHandle, processId);
    if (KeepHandle)
        ProcessHandle = processId;
    return result;
}
