#pragma once

// Path macros, file openers and program start. Folder settings are written with macros
// ("{app}/../TrxRepository", "{DictionaryPath}/Templates") that stand for the program's
// folder, the dictionary folder, the temporary folder or a shell folder; ExpandPathMacros
// replaces one macro per call, CompressPathMacros puts a macro in place of a path's leading
// folders. Paths may be written with "\" or "/"; the results use "/".
//
// The unit's values (dictionary folder, openers) live between InitializeZBWin32 and
// FinalizeZBWin32, which the program's start and end call.

#include <QString>

#include <functional>
#include <memory>

class QObject;
class TComponent;

// What may expand a path in which no macro of the table occurs.
using TExpandPathMacrosHook = std::function<void(quintptr WindowHandle, const QString &Path, QString &Result)>;

// Offered a file that a control names (a grid's field, a button edit): answers True when
// it has dealt with the file.
class IFileOpener
{
public:
    virtual ~IFileOpener() = default;
    virtual bool OpenFile(QObject *AControl, quintptr AWindowHandle, const QString &AFileName,
                          TComponent *AContext) = 0;
};

// Opens an existing file with the desktop; answers False in every case, so a later opener
// is still offered the file.
class TFileOpenerByShellExecute : public IFileOpener
{
public:
    bool OpenFile(QObject *AControl, quintptr AWindowHandle, const QString &AFileName, TComponent *AContext) override;
};

void InitializeZBWin32();
void FinalizeZBWin32();

// Replaces the first macro of the table that occurs in the path (letter case ignored),
// only its first occurrence, by its folder without trailing delimiter.
QString ExpandPathMacros(quintptr WindowHandle, const QString &Path);
// Replaces the shortest leading folder of the path that is exactly a macro's folder by the
// first macro with that folder; the result then ends with "/". Macros without a folder are
// skipped. A path with no such folder is left as it is.
void CompressPathMacros(quintptr WindowHandle, QString &Path);
void SetExpandPathMacrosHook(TExpandPathMacrosHook hook);

// Stored with a trailing delimiter; empty stays empty (no folder).
void SetDictionaryPath(const QString &Folder);
QString GetDefaultInitialDir();
QString GetDefaultImagesPath();
// The temporary folder with a trailing delimiter.
QString GetUserTempPath();

// AtEnd appends; otherwise the opener goes before the last one (the shell opener stays
// last).
void RegisterFileOpener(std::shared_ptr<IFileOpener> Opener, bool AtEnd);
// Offers the file to each opener in order until one answers True.
bool OpenFileWithOpeners(QObject *AControl, quintptr AWindowHandle, const QString &AFileName, TComponent *AContext);
// Asks the desktop to open the file, macros expanded; reports nothing. A file that could
// start a program is never opened.
void ShellOpenFile(quintptr WindowHandle, const QString &FileName);

// Starts the command line without a shell (double quotes group words). With Wait and
// without KeepHandle it waits and answers the exit code; otherwise it answers 0 at once and,
// with KeepHandle, ProcessHandle receives the process id. A program that cannot start, or
// that crashes or is killed while waited for, answers 1. ShowWindow is not used.
int RunProcessAndWait(const QString &CommandLine, int ShowWindow, bool Wait, bool KeepHandle, qint64 &ProcessHandle,
                      const QString &CurrentDir = QString());
