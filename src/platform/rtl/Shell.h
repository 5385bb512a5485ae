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

// The folder of a shell folder given by its CSIDL number, without trailing delimiter; ""
// for the folders this desktop does not have (and for one that would be the home folder).
QString ShellFolderPath(int csidl);

// The words of a command line: blanks separate them, double quotes group blanks into one
// word and are dropped.
QStringList SplitCommandLine(const QString &commandLine);
// Starts the program of the command line, without a shell, in currentDir (the current
// folder when empty). With wait it waits and answers the exit code, 1 when the program could
// not start or did not end normally (a crash, a kill); without wait the program runs on
// detached, processId receives its id and the answer is 0 (1 when it could not start).
int StartProcess(const QString &commandLine, const QString &currentDir, bool wait, qint64 &processId);
