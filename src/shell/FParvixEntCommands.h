#pragma once

// The main window's generator and tool commands: source units and models, the generator
// log, help projects, the table print, containers to virtual, machine translation, the
// Excel class list and the class import. The window connects them to its actions by name
// once, when it builds its command table; an action this unit does not handle keeps
// whatever the window gave it.
//
// Every long command runs under the progress window: the dictionary lists it walks are
// left as they were found (filter, cursor, controls) whether it completes, fails or the
// user stops it, and the generator log is shown before the error that ended it.

#include "ZBClasses.h"

#include <QString>

#include <functional>

class TfmParvixEnt;

// Connects the commands to the window's actions of their names, and puts the help
// generation's item "creato a run-time" into the window's popup menu, where it stays until
// the popup first opens and fills itself.
void InstallParvixCommands(TfmParvixEnt &Window);

// Runs a generator over the dictionary lists under the progress window: asks to confirm
// the operation (a refusal ends silently), takes the table filter and the module list's
// controls away, runs with Max steps, then shows the generator log and gives everything
// back in every case. A generator answering False ends in the user-stop error.
void RunGenerator(TfmParvixEnt &Window, const QString &Operation, int Max,
                  const std::function<bool(const TZBProgressEvent &Progress)> &Generate);

// Shows the data module's generator log in the log viewer, with the dictionary folder as
// its default folder; nothing for an empty log.
void ShowGeneratorLog();

// The help project written for the kind: the dictionary folder with the settings' file
// name, its extension replaced by ".hsc" (a dot in a folder name is no extension).
QString HelpProjectOutputName(const QString &DictionaryDir, const QString &HelpFileName);

// Generates the help project of the kind the user picks (user guide or data model) from
// the kind's template in the dictionary folder, writes it under HelpProjectOutputName with
// the dictionary's name in place of "[ApplicationName]", and offers to open it. A cancelled
// choice does nothing; the user guide's skipped entries are shown, also before an error.
void GenerateHelp(TfmParvixEnt &Window);

// Puts the name in place of every "[ApplicationName]", in any letter case, of the written
// help project, through a read and a write of the project: the file keeps the writer's
// encoding and is replaced only once all of it is written.
void ReplaceApplicationName(const QString &ProjectFile, const QString &Name);
