#pragma once

// What the desktop shell offers a program: opening a document with the application the
// desktop associates with it, the standard per-user folders, and starting other programs.

#include <QString>
#include <QStringList>

#include <functional>

// The desktop's "open" of a file. Tests replace it to record what would be opened.
using TShellOpenHandler = std::function<bool(const QString &FileName)>;
// Installs a handler (an empty one restores the desktop's); answers the previous one.
TShellOpenHandler SetShellOpenHandler(TShellOpenHandler handler);
// Whether opening the file could start a program: an execute permission or a ".desktop"
// launcher.
bool IsLaunchableFile(const QString &fileName);
// Asks the desktop to open an existing file. A missing file and a file that could start a
// program are never handed over. Answers whether the desktop took the file.
bool ShellOpenDocument(const QString &fileName);

// The desktop's "open" of a web address. Tests replace it to record what would be opened.
using TShellWebOpenHandler = std::function<bool(const QString &Address)>;
// Installs a handler (an empty one restores the desktop's); answers the previous one.
TShellWebOpenHandler SetShellWebOpenHandler(TShellWebOpenHandler handler);
// Asks the desktop to open an "http" or "https" address (the scheme in any case) in the
// browser; any other address is never handed over. Answers whether the desktop took it.
bool ShellOpenWebAddress(const QString &address);

// The folder of a shell folder given by its CSIDL number, without trailing delimiter; ""
// for the folders this desktop does not have (and for one that would be the home folder).
QString ShellFolderPath(int csidl);

// Runs the program with its arguments, each handed over as one word (no shell reads them),
// in workingFolder (the current folder when empty), and waits for it without a time limit.
// Answers its exit code, 1 when it could not start or did not end normally (a crash, a
// kill). Without errorOutput the program writes to this program's own output; with it, its
// output is not shown and errorOutput receives what it wrote to its error output.
int RunProgramAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder,
                      QByteArray *errorOutput = nullptr);

// The words of a command line: blanks separate them, double quotes group blanks into one
// word and are dropped.
QStringList SplitCommandLine(const QString &commandLine);
// Starts the program of the command line, without a shell, in currentDir (the current
// folder when empty). With wait it waits and answers the exit code, 1 when the program could
// not start or did not end normally (a crash, a kill); without wait the program runs on
// detached, processId receives its id and the answer is 0 (1 when it could not start).
int StartProcess(const QString &commandLine, const QString &currentDir, bool wait, qint64 &processId);

// Shows (True) or takes away (False) the busy cursor. The application points it at its
// override cursor (UseOverrideBusyCursor); tests record the calls. Without a hook nothing
// is shown.
using TBusyCursorHook = std::function<void(bool Busy)>;
// Installs a hook (an empty one shows nothing); answers the previous one.
TBusyCursorHook SetBusyCursorHook(TBusyCursorHook hook);
// Installs the hook that sets and restores the GUI application's override wait cursor.
void UseOverrideBusyCursor();

// Shows the busy cursor while it lives (when asked to); Restore takes it away earlier, and
// the destructor then does nothing more.
class TBusyCursor
{
public:
    explicit TBusyCursor(bool show = true);
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
    void Restore();

private:
    bool m_shown = false;
};
