#pragma once

// The main window's command that changes the interface language. The language is fixed for
// the life of a process, so the command only stores the user's choice, closes the main
// window and starts the program again with the same first argument.

#include <QString>
#include <QStringList>

#include <functional>

class TCustomAction;
class TCustomForm;

// The lines the command offers, the languages' names in the interface language ("Italiano",
// "Inglese"), one per offered language in language order; the code of each line's language;
// and the line of the stored language (the first when that one is not offered or cannot be
// read). A person chooses a name, not a code.
struct TLanguageOptions
{
    QStringList Lines;
    QStringList Codes;
    int Selected = 0;
};
TLanguageOptions LanguageOptions();

// Asks for one of the lines (one option per line) under the title, the given one
// preselected; answers the chosen line's index, -1 when the user did not choose.
using TLanguageChooser = std::function<int(const QString &Options, const QString &Title, int SelectedIndex)>;
// Starts the program detached, each argument handed over as one word; answers whether it started.
using TProgramStarter = std::function<bool(const QString &Program, const QStringList &Arguments)>;

bool StartProgramDetached(const QString &program, const QStringList &arguments);

// The command is offered while the central data module holds no pending updates.
bool LanguageCommandEnabled();
// The command: nothing is stored when the user does not choose (answers False); otherwise
// the restart box, the choice stored, the window closed and the program started again.
bool ChangeInterfaceLanguage(TCustomForm &mainWindow, const TLanguageChooser &chooser,
                             const TProgramStarter &starter);
// Gives the window's action its handlers: the chooser asks, the program starts detached.
void InstallLanguageCommand(TCustomAction &action, TCustomForm &mainWindow, TLanguageChooser chooser);
