/*
 * Offers the interface languages, stores the chosen one and restarts the program so that it takes
 * effect. LanguageOptions builds parallel lists of names and codes, and the index the chooser
 * answers picks the code from them. InstallLanguageCommand ties this to an action, which is
 * enabled only while no updates are pending.
 */
#include "LanguageCommand.h"

#include "MultiLanguageDefine.h"

#include "DHVWorkbench.h"
#include "ZBLibMessages.h"
#include "ZBMultiLanguage.h"
#include "ZBMultiLanguageMessages.h"
#include "ZBXMessage.h"

#include "ActnList.h"
#include "AppInfo.h"
#include "Format.h"
#include "Forms.h"

#include <QProcess>

namespace {

// The codes of the languages the command offers.
const QString OfferedLanguages = QStringLiteral("ENG;ITA");

// The stored language; none when it cannot be read.
int StoredLanguageOrNone()
{
    try {
        return ReadAppUILanguage();
    } catch (const EMultiLanguageException &) {
        // Matches no language in LanguageOptions, so the first line stays selected.
        return -1;
    }
}

} // namespace

TLanguageOptions LanguageOptions()
{
    TLanguageOptions options;
    const int stored = StoredLanguageOrNone();
    for (int language = 0; language < AppLanguageCount; ++language) {
        const QString code = LanguageCode(TAppLanguage(language));
        if (!OfferedLanguages.contains(code))
            continue;
        // Taken before the line is added, so the size is the index this line will get. It differs
        // from the language's own number when earlier languages are not offered: with one line
        // present, the stored language gets index 1.
        if (language == stored)
            options.Selected = int(options.Lines.size());
        options.Lines << LanguageName(TAppLanguage(language));
        options.Codes << code;
    }
    return options;
}

bool StartProgramDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool LanguageCommandEnabled()
{
    return !dmHVWorkbench || !dmHVWorkbench->isUpdatesPending();
}

bool ChangeInterfaceLanguage(TCustomForm &mainWindow, const TLanguageChooser &chooser, const TProgramStarter &starter)
{
    const TLanguageOptions options = LanguageOptions();
    const int chosen = chooser(options.Lines.join(QStringLiteral("\r\n")), ZBLibMessages::STR_SELECT(), options.Selected);
    // Covers both the -1 of a cancelled question and an index beyond the lines; nothing has been
    // stored yet.
    if (chosen < 0 || chosen >= options.Lines.size())
        return false;
    const TAppLanguage language = LanguageFromCode(options.Codes.at(chosen));
    ShowMessageDlgTitle(Application->Title(),
                        Format(ZBMultiLanguageMessages::RIAVVIA_APP(), {LanguageName(language)}), mtWarning, {mbOK});
    // Must come before the start below, because the new process reads the stored language.
    WriteUILanguage(MakerName(), LanguageAppName(), language);
    mainWindow.Close();
    // The folder arrives as one argument whatever blanks or quotes it holds; the new process
    // reads the stored language at its own start, so what the start answers is not examined.
    const QString firstArgument = ParamStr(1);
    starter(ProgramFileName(), firstArgument.isEmpty() ? QStringList() : QStringList{firstArgument});
    return true;
}

void InstallLanguageCommand(TCustomAction &action, TCustomForm &mainWindow, TLanguageChooser chooser)
{
    action.OnUpdate = [&action](QObject *) {
        action.SetVisible(true);
        action.SetEnabled(LanguageCommandEnabled());
    };
    // Holds the window by reference, so the window must outlive the action's use.
    action.OnExecute = [&mainWindow, chooser = std::move(chooser)](QObject *) {
        ChangeInterfaceLanguage(mainWindow, chooser, StartProgramDetached);
    };
}
