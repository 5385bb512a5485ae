#pragma once

// Facts about the running program: its file and folder, its command line, the temporary
// and per-user config folders, and the version fixed at build time.

#include <QString>
#include <QStringList>

// The command line: argument 0 is the program. Taken from the application object or the
// process when nobody set it; main and tests may set it.
void SetCommandLine(const QStringList &arguments);
QString ParamStr(int index);
int ParamCount();

QString ProgramFileName();
// The program's folder, with its trailing delimiter.
QString ProgramFolder();
// Tests put the program's folder elsewhere (a trailing delimiter is added); an empty folder
// returns to the executable's.
void SetProgramFolderOverride(const QString &folder);
// The temporary folder, with its trailing delimiter.
QString TempFolder();
// The per-user settings folder ($HVWORKBENCH_CONFIG_DIR when set), created when missing.
QString ConfigFolder();

struct TVersionInfo
{
    int Major = 0;
    int Minor = 0;
    int Release = 0;
    int Build = 0;
};

TVersionInfo ProgramVersion();
