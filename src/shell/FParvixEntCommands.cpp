/*
 * Wires the main window's named actions to handlers that generate sources, models and help, update
 * translations, print a table, and export or import classes. InstallParvixCommands does the wiring
 * once; afterwards an action's OnExecute runs its handler and OnUpdate decides whether it is
 * enabled. The handlers work on the global data module and settings, which are looked up when a
 * command runs and not at installation. Long runs hand a progress callback to RunWithProgress, and
 * RunGenerator adds a confirmation, the setting aside of the lists and the log. The help run
 * shares the window's HelpPrjOptions between its steps, so they must keep their order: read the
 * template, add the topics, write the project.
 */
#include "FParvixEntCommands.h"

#include "ActnList.h"
#include "ComCtrls.h"
#include "DHVWorkbench.h"
#include "DataSet.h"
#include "FDBStructureEnt.h"
#include "FDbManagerFireDAC.h"
#include "FLogin.h"
#include "DictTableDefinitions.h"
#include "FLogResult.h"
#include "FRichEditor.h"
#include "FZBSelectOptions.h"
#include "Forms.h"
#include "HVWorkBenchHelpModel.h"
#include "FParvixEnt.h"
#include "FProgressForm.h"
#include "FileDialogs.h"
#include "Format.h"
#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"
#include "RichEdit.h"
#include "StdActns.h"
#include "StringList.h"
#include "TDictTable.h"
#include "ZBHelpScribble.h"
#include "DVorantHelpFunzioniEnt.h"
#include "HVWorkBenchHelpGen.h"
#include "HVWorkbench7.h"
#include "Menus.h"
#include "Shell.h"
#include "TextFiles.h"
#include "ZBXMenus.h"
#include "ZBCommonMessages.h"
#include "ZBExportExcel.h"
#include "ZBLibMessages.h"
#include "ZBMSAzureTranslator.h"
#include "ZBWin32.h"
#include "ZBVorantPresentation.h"
#include "ZBXComCtrls.h"
#include "ZBXMessage.h"
#include "VorantXML.h"

#include <QFileInfo>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace {

// Turns a missing global module into an EInvalidOperation instead of a null dereference. Code that
// runs unasked, such as the OnUpdate handlers, must test dmHVWorkbench first or it would raise
// this error at idle time.
TdmHVWorkbench &Module()
{
    if (!dmHVWorkbench)
        throw EInvalidOperation(QStringLiteral("There is no dictionary data module"));
    return *dmHVWorkbench;
}

// Reads from the record the dataset stands on, so the answer changes when the cursor moves.
QString FieldText(TDataSet *DataSet, const char *Name)
{
    return DataSet->FieldByName(QLatin1String(Name))->AsString();
}

// What a generator run takes away from the lists, given back whatever ends the run: the
// table filter the user set (a generator walks every table), the module list's controls and
// cursor, the status bar. A run that ends well gives them back with Restore, whose error
// reaches the error box; after a failed run the destructor gives back what it can and keeps
// quiet, so that the run's own error is the one the user reads.
class TGeneratorRunScope
{
public:
    // Module() is called among the initialisers, so a missing module throws before any list or
    // control has been touched.
    explicit TGeneratorRunScope(TfmParvixEnt &Window) : m_window(Window), m_module(Module())
    {
        // The filter must be read before it is cleared two lines below, or there would be nothing
        // to put back.
        m_filter = m_module.TableFilter();
        m_module.Computing = true;
        m_module.SetTableFilter(QString());
        m_window.sb->SetVisible(false);
        m_module.tbModels->DisableControls();
    }
    // After a successful Restore this does nothing. A destructor that lets an exception out ends
    // the program, hence the catch around the call.
    ~TGeneratorRunScope()
    {
        try {
            Restore();
        } catch (...) {
        }
    }
    TGeneratorRunScope(const TGeneratorRunScope &) = delete;
    TGeneratorRunScope &operator=(const TGeneratorRunScope &) = delete;

    // Every step runs even when an earlier one fails; the first error passes on.
    void Restore()
    {
        // The flag goes up before the steps run, so a Restore that throws is not repeated: if
        // First() fails, the caller gets that error and the destructor then returns at once.
        if (std::exchange(m_restored, true))
            return;
        std::exception_ptr firstError;
        // Runs one action and keeps only the earliest exception. If EnableControls and SetVisible
        // both throw, the later steps still run and the error of EnableControls is the one
        // rethrown at the end.
        const auto step = [&firstError](const std::function<void()> &action) {
            try {
                action();
            } catch (...) {
                if (!firstError)
                    firstError = std::current_exception();
            }
        };
        // The controls come back before the cursor moves, so that the module list is listening
        // again when it goes to the first record.
        step([this] { m_module.tbModels->EnableControls(); });
        step([this] { m_module.tbModels->First(); });
        m_module.Computing = false;
        step([this] { m_window.sb->SetVisible(true); });
        // Setting the text switches the filter on again.
        if (!m_filter.isEmpty())
            step([this] { m_module.SetTableFilter(m_filter); });
        // Rethrown only here, after the last step, so that no failure can leave a later step
        // undone.
        if (firstError)
            std::rethrow_exception(firstError);
    }

private:
    TfmParvixEnt &m_window;
    TdmHVWorkbench &m_module;
    QString m_filter;
    // Means that Restore has been entered, not that each of its steps succeeded.
    bool m_restored = false;
};

QString UserStopMessage()
{
    return ZBLibMessages::ERR_OP_INTERROTTA();
}

void GenerateUnits(TfmParvixEnt &Window)
{
    TdmHVWorkbench &module = Module();
    // The callback holds the module by reference; that is enough because the run is over before
    // this function returns. The settings are read inside it, after the user has confirmed.
    RunGenerator(Window, PvxGlobal::GENERAZIONE_SORGENTI_VO(), module.tbTables->RecordCount(),
                 [&module](const TZBProgressEvent &progress) {
                     const TPvxGlobals &settings = PvxGlobals();
                     return module.GeneraVOUnits(progress, settings.CHILDPREFIX, module.DictionaryDir(),
                                                 settings.LANGUAGES);
                 });
}

void GenerateModels(TfmParvixEnt &Window)
{
    TdmHVWorkbench &module = Module();
    // The progress maximum is twice the module count: 6 records in tbModels give 12.
    RunGenerator(Window, PvxGlobal::GENERAZIONE_MODELS_BRANTLE(), 2 * module.tbModels->RecordCount(),
                 [&module](const TZBProgressEvent &progress) {
                     return module.GeneraModelsBrantle(progress, PvxGlobals().HOMEFOLDER);
                 });
}

// Goes straight to RunWithProgress instead of RunGenerator, so the table filter and the status bar
// are left as they are and no log is shown.
void UpdateVirtualContainers()
{
    TdmHVWorkbench &module = Module();
    const QString operation = PvxGlobal::TRASFORMA_CONTENITORI_IN_VIRTUALI();
    ConfirmOrAbort(operation);
    RunWithProgress(
        operation, module.tbTables->RecordCount(),
        [&module](const TZBProgressEvent &progress) { return module.UpdateContainersToVirtual(progress); },
        UserStopMessage());
}

// The key goes to the translation client only: no text shown or logged here carries it.
void UpdateTranslations(TfmParvixEnt &Window, const QString &Operation)
{
    TdmHVWorkbench &module = Module();
    AzureTranslatorInit(PvxGlobals().SubscriptionKey);
    // The page open at the start decides the scope. On tsFields only the current table's name is
    // passed on and the maximum counts its fields, so 12 records in tbFields give 12; on another
    // page the name is empty and the maximum counts the tables.
    const bool onFields = Window.pcMain->ActivePage() == Window.Page(QStringLiteral("tsFields"));
    const QString className = onFields ? FieldText(module.tbTables, "TABLGNAME") : QString();
    const int max = onFields ? module.tbFields->RecordCount() : module.tbTables->RecordCount();
    // The translator's answer is not examined: a stop is the user's own Esc.
    RunWithProgress(
        Operation, max,
        [&module, &className](const TZBProgressEvent &progress) {
            module.UpdateTranslations(className, progress);
            return true;
        },
        QString());
}

// The project's line lists go with the command, whatever ends it.
class THelpProjectScope
{
public:
    // Keeps a reference only, so the project must be declared before the scope: it is then
    // destroyed after HelpProjectDone has run on it.
    explicit THelpProjectScope(THelpPrjOptions &Project) : m_project(Project) { HelpProjectInit(m_project); }
    ~THelpProjectScope() { HelpProjectDone(m_project); }
    THelpProjectScope(const THelpProjectScope &) = delete;
    THelpProjectScope &operator=(const THelpProjectScope &) = delete;

private:
    THelpPrjOptions &m_project;
};

// The help generation shows the status bar while it runs and leaves it as it found it.
class TStatusBarShownScope
{
public:
    // The old visibility is taken in the initialiser list, before the body shows the bar; reading
    // it later would always find the bar shown.
    explicit TStatusBarShownScope(TStatusBar &Bar) : m_bar(Bar), m_visible(Bar.Visible()) { m_bar.SetVisible(true); }
    ~TStatusBarShownScope() { m_bar.SetVisible(m_visible); }
    TStatusBarShownScope(const TStatusBarShownScope &) = delete;
    TStatusBarShownScope &operator=(const TStatusBarShownScope &) = delete;

private:
    TStatusBar &m_bar;
    bool m_visible;
};

// The help topics of both kinds start at this id.
constexpr int FirstHelpId = 1000;

// Asked for only when the user guide is the chosen kind, so the model help can be generated
// without this module.
TdmVorantHelpFunzioni &UserGuideModule()
{
    if (!dmVorantHelpFunzioni)
        throw EInvalidOperation(QStringLiteral("There is no user guide generator"));
    return *dmVorantHelpFunzioni;
}

// Answers false when the user picked neither kind; the kind picked stays for the next run.
bool ChooseHelpKind(TfmParvixEnt &Window)
{
    // The order of the two lines matters: the answer is the line's index, 0 for the user guide and
    // 1 for the model help. Swapping them here means swapping the test below.
    const QString options = Format(PvxGlobal::GENERATE_HELP_APP(), {PvxGlobal::HELPUTENTE_VUOTO()})
                            + QStringLiteral("\r\n")
                            + Format(PvxGlobal::GENERATE_HELP_MODEL(), {PvxGlobal::DIZIONARIO_VUOTO()});
    const int choice = SelectOption(options, &Window.Font(), false, PvxGlobal::GENERATE_HELP_TITLE(), 0, 0);
    // Another index leaves the stored kind untouched.
    if (choice != 0 && choice != 1)
        return false;
    // The choice is kept outside this function; GenerateHelp, WriteHelpTopics and ShowUserGuideLog
    // read it back through HelpForUserGuide, so it must be set before any of them runs.
    SetHelpForUserGuide(choice == 0);
    return true;
}

// Both generators number their topics from FirstHelpId and add to the same project; their answer
// goes back to RunWithProgress unchanged.
bool WriteHelpTopics(TdmHVWorkbench &Module, THelpPrjOptions &Project, const TZBProgressEvent &Progress)
{
    const QString name = PvxGlobals().NAME;
    if (!HelpForUserGuide())
        return CreateModelHelp(Module.vcDictXML, FirstHelpId, name, Progress, Project);
    return UserGuideModule().CreaHelpMenu(Module.DictCacheList(), Module.vcDictXML, Module.DictionaryDir(),
                                          FirstHelpId, name, Project, Progress);
}

// The user guide names the menu entries it passed over, also when an error ended it.
void ShowUserGuideLog()
{
    if (HelpForUserGuide())
        ShowLogResult(QString(), Module().DictionaryDir(), QString(), &UserGuideModule().LogResult());
}

// Expects Window.HelpPrjOptions to be initialised and filled from the template already, as
// GenerateHelp does; the topics are added to it and the caller writes it out.
void GenerateHelpTopics(TfmParvixEnt &Window)
{
    TdmHVWorkbench &module = Module();
    // Tables count twice, procedures and views once: 40 tables, 5 procedures and 3 views give 2 *
    // 40 + 5 + 3 = 88. The same maximum serves both kinds of help.
    const int max = 2 * module.tbTables->RecordCount() + module.tbStoredProc->RecordCount()
                    + module.tbViews->RecordCount();
    // Declared outside the try, so the bar stays visible while the log is shown and gets its old
    // state back only when the function ends.
    TStatusBarShownScope statusBar(*Window.sb);
    try {
        RunWithProgress(
            PvxGlobal::GENERAZIONE_HELP_SCRIBBLE(), max,
            [&module, &Window](const TZBProgressEvent &progress) {
                return WriteHelpTopics(module, Window.HelpPrjOptions, progress);
            },
            UserStopMessage());
    } catch (...) {
        ShowUserGuideLog();
        throw;
    }
    ShowUserGuideLog();
}

// The table's topic as the help shows it, in a rich-text editor that only shows it: nothing
// is saved unless the user saves it.
void PrintTable(TfmParvixEnt &Window)
{
    // Only the first option goes on; another answer ends the command before anything is changed.
    if (SelectOption(PvxGlobal::STAMPA_RTF(), &Window.Font(), true, PvxGlobal::SCELTA_STAMPA(), 0, 0) != 0)
        return;
    TdmHVWorkbench &module = Module();
    TDictTable *table = module.CurrentTable();
    if (!table)
        return;
    // Must run before ID_HELP is read below, because the topic is both written and fetched under
    // the id found there.
    module.AssignIdHelp();
    // A project of its own, so that printing one table leaves the window's HelpPrjOptions alone.
    THelpPrjOptions project;
    THelpProjectScope help(project);
    const int id = module.tbTables->FieldByName(QStringLiteral("ID_HELP"))->AsInteger();
    {
        // The inner block ends the hourglass as soon as the topic is written, well before the
        // modal editor opens.
        TScreenCursorGuard hourglass;
        WriteTableHelpTopic(*table, id, project, 0, false, true);
    }
    QStringList rows;
    // Takes back out of the project the rows of the topic just written, hence the same id as in
    // WriteTableHelpTopic.
    HelpTopicRows(id, project, rows);
    TStringList lines;
    for (const QString &row : rows)
        lines.Add(row);
    // The pointer owns the form and frees it once ShowModal has returned, also when loading the
    // text throws.
    std::unique_ptr<TfmRichEditor> editor(CreateForm<TfmRichEditor>(nullptr));
    editor->SetFileName(FieldText(module.tbTables, "TABLGNAME") + QStringLiteral(".rtf"));
    LoadRichEditFromStrings(lines, *editor->Editor);
    // Comes after the load, which can itself mark the text as changed; the topic as first shown
    // then counts as unmodified.
    editor->SetModified(false);
    editor->ShowModal();
}

// Runs before each opening of the dialog, so the start folder follows the dictionary in use at
// that moment.
void PrepareExcelExport(TFileSaveAs &Action)
{
    Action.Dialog()->SetInitialDir(Module().DictionaryDir());
}

void ExportClassList(TFileSaveAs &Action)
{
    TZBDatasetToExcel exporter;
    exporter.SetDataSet(Module().tbTables);
    exporter.ExportFile(Action.Dialog()->FileName());
}

void PrepareClassImport(TFileOpen &Action)
{
    TOpenDialog *dialog = Action.Dialog();
    dialog->SetFilter(ZBCommonMessages::XML_FILTER());
    dialog->SetDefaultExt(QStringLiteral("*.xml"));
    // The flag is added to the options already set, and it is what lets Files() return more than
    // one name to ImportClasses.
    dialog->SetOptions(dialog->Options() | ofAllowMultiSelect);
}

void ImportClasses(TfmParvixEnt &Window, TFileOpen &Action)
{
    const QStringList files = Action.Dialog()->Files();
    if (files.isEmpty())
        return;
    TdmHVWorkbench &module = Module();
    // The current module's name is the starting value for the dialog; the classes go into whatever
    // moduleName holds once the dialog is accepted.
    QString moduleName = FieldText(module.tbModels, "MODNAME");
    if (!SelectModuleDialog(moduleName))
        return;
    // Gains one line for each file that went in. With a.xml, b.xml and c.xml chosen and b.xml gone
    // from the disk, it lists a.xml and c.xml. The summary holds it by reference and so shows its
    // content at the time of the call.
    QString imported;
    // The summary tells what went in, also when a later file ended the import.
    auto summary = [&imported] {
        ShowMessageDlgTitle(Application->Title(), Format(PvxGlobal::IMPORTATE_CLASSI(), {imported}), mtInformation,
                            TMsgDlgButtons{mbOK});
    };
    try {
        for (const QString &file : files) {
            // Existence is tested first, so the import is not tried on a missing file. A missing
            // file or a false answer only skips that file, while an exception ends the loop.
            if (QFileInfo::exists(file) && ImportTableIntoModule(file, moduleName, module.vcDictXML))
                imported += QStringLiteral("\r\n") + file;
        }
        // Done once after the whole loop, and the data is refreshed before the tree is attached to
        // it.
        module.RefreshData();
        Window.AttachModuleTree();
    } catch (...) {
        summary();
        throw;
    }
    summary();
}

// The cast gives null for an unknown name as well as for an action of another type, so both end in
// the same error. A mistyped name therefore shows up while the window is being installed, not when
// the user clicks.
template <typename TAct>
TAct &ActionOf(TfmParvixEnt &Window, const char *Name)
{
    auto *action = qobject_cast<TAct *>(Window.Action(QLatin1String(Name)));
    if (!action)
        throw EInvalidOperation(QStringLiteral("The main window has no command %1").arg(QLatin1String(Name)));
    return *action;
}

// Replaces any OnExecute handler the action had. The function is moved into the action and lives
// as long as it does, so whatever it captures by reference, such as the window, must live that
// long too.
void Connect(TfmParvixEnt &Window, const char *Name, std::function<void()> Execute)
{
    TCustomAction &action = ActionOf<TCustomAction>(Window, Name);
    action.OnExecute = [execute = std::move(Execute)](QObject *) { execute(); };
}

// These two actions run their own file dialog, so they get BeforeExecute and OnAccept instead of
// an OnExecute through Connect; OnAccept comes only after the user accepts the dialog. Each
// handler is stored in the action it refers to, so the reference cannot outlive it.
void ConnectFileCommands(TfmParvixEnt &Window)
{
    auto &excel = ActionOf<TFileSaveAs>(Window, "acExportExcel");
    excel.Dialog()->SetDefaultExt(QStringLiteral("*.xlsx"));
    excel.Dialog()->SetFileName(QStringLiteral("HVWorkbenchClasses.xlsx"));
    excel.Dialog()->SetFilter(QStringLiteral("Excel File (*.xlsx)|*.xlsx"));
    excel.BeforeExecute = [&excel](QObject *) { PrepareExcelExport(excel); };
    excel.OnAccept = [&excel](QObject *) { ExportClassList(excel); };
    auto &import = ActionOf<TFileOpen>(Window, "acImportClass");
    import.BeforeExecute = [&import](QObject *) { PrepareClassImport(import); };
    import.OnAccept = [&Window, &import](QObject *) { ImportClasses(Window, import); };
}

void ShowStructureWindow()
{
    // The first argument is true when a CHILDPREFIX is set.
    ShowDBStructureManager(!PvxGlobals().CHILDPREFIX.isEmpty(), true);
}

void ShowDatabaseManager(TfmParvixEnt &Window)
{
    const QString folder = Module().DictionaryDir();
    SetDictionaryPath(folder);
    // The file name is appended without a separator, so DictionaryDir has to end with one;
    // HelpProjectOutputName relies on the same.
    ShowDbManager(folder + QStringLiteral("FDconnections.ini"), &Window.Font(), false, LoginDialogEvent());
}

// False for a null or closed dataset and also while a record is being edited or inserted, so
// commands tied to it stay off until the change is posted or cancelled. The order of the tests
// protects the null case.
bool Browsing(TDataSet *DataSet)
{
    return DataSet && DataSet->Active() && DataSet->State() == dsBrowse;
}

bool PageActive(const TfmParvixEnt &Window, const char *Name)
{
    return Window.pcMain->ActivePage() == Window.Page(QLatin1String(Name));
}

// When each command of the table may run: the window asks at every idle update.
struct TCommandRule
{
    const char *Name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; what they
    // need comes through the Window argument or the globals.
    bool (*Enabled)(const TfmParvixEnt &Window);
};

// The names must match actions of the window, or installation throws. The conditions may call
// Module() freely, because InstallCommandRules checks that the module exists before it asks them.
// VOGenerate, for example, needs the tsModels page, tbModels in browse state and a CHILDPREFIX,
// the setting its generator is given.
const TCommandRule CommandRules[] = {
    {"VOGenerate",
     [](const TfmParvixEnt &Window) {
         return PageActive(Window, "tsModels") && Browsing(Module().tbModels) && !PvxGlobals().CHILDPREFIX.isEmpty();
     }},
    {"AddUpdateBrantlePrj",
     [](const TfmParvixEnt &Window) {
         return PageActive(Window, "tsModels") && Browsing(Module().tbModels) && !PvxGlobals().HOMEFOLDER.isEmpty();
     }},
    {"Print",
     [](const TfmParvixEnt &Window) {
         return Window.SelectedView() == TfmParvixEnt::vwTables && Browsing(Module().tbTables);
     }},
    {"AggHelp", [](const TfmParvixEnt &) { return Browsing(Module().tbTables); }},
    {"DBStruct", [](const TfmParvixEnt &) { return Browsing(Module().tbTables); }},
    {"acUpdateVirtualContainers", [](const TfmParvixEnt &) { return Browsing(Module().tbTables); }},
    {"acUpdateTranslations",
     [](const TfmParvixEnt &Window) {
         return Browsing(Module().tbTables) && !PvxGlobals().SubscriptionKey.isEmpty()
                && (PageActive(Window, "tsTables") || PageActive(Window, "tsFields"));
     }},
    {"acDbManager", [](const TfmParvixEnt &) { return true; }},
};

void InstallCommandRules(TfmParvixEnt &Window)
{
    for (const TCommandRule &rule : CommandRules) {
        TCustomAction &action = ActionOf<TCustomAction>(Window, rule.Name);
        action.OnUpdate = [&Window, &action, enabled = rule.Enabled](QObject *) {
            // The module is tested first: without it the command is simply disabled and the rule,
            // which would throw, is not called.
            action.SetEnabled(dmHVWorkbench && enabled(Window));
        };
    }
}

// The popup's first filling frees the item, so it is there only until the popup first opens.
void AddHelpGenerationItem(TfmParvixEnt &Window)
{
    auto *item = new Vcl::TMenuItem(Window.pmActions);
    item->SetName(QStringLiteral("creatoaruntime1"));
    item->SetCaption(QStringLiteral("creato a run-time"));
    // Starts the same generation as the AggHelp command.
    item->OnClick = [&Window](QObject *) { GenerateHelp(Window); };
    Window.pmActions->Items()->Add(item);
}

} // namespace

void RunGenerator(TfmParvixEnt &Window, const QString &Operation, int Max,
                  const std::function<bool(const TZBProgressEvent &Progress)> &Generate)
{
    // Asked before the scope is made, so a refusal that throws leaves the filter, the cursor and
    // the status bar untouched.
    ConfirmWarningOrAbortFmt(PvxGlobal::CONFERMA_OP(), {Operation});
    TGeneratorRunScope scope(Window);
    try {
        RunWithProgress(Operation, Max, Generate, UserStopMessage());
    } catch (...) {
        // The log tells how far the run came: the user reads it before the error.
        ShowGeneratorLog();
        throw;
    }
    ShowGeneratorLog();
    // Called explicitly, after the log has been closed, so that an error in giving the lists back
    // is reported; left to the destructor it would be swallowed.
    scope.Restore();
}

// The log stays in the data module after the run, which is why the ViewLog command can show it
// again through this same function.
void ShowGeneratorLog()
{
    TdmHVWorkbench &module = Module();
    ShowLogResult(QString(), module.DictionaryDir(), QString(), &module.LogResult());
}

QString HelpProjectOutputName(const QString &DictionaryDir, const QString &HelpFileName)
{
    // Only the last suffix is replaced: folder "D:/Dict/" and "guide.v2.chm" give
    // "D:/Dict/guide.v2.hsc", while "guide" gives "D:/Dict/guide.hsc".
    const QFileInfo file(HelpFileName);
    const QString suffix = file.suffix();
    QString base = HelpFileName;
    // The extra 1 is the dot. Without the test, a name that has no suffix would lose its last
    // letter.
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    return DictionaryDir + base + QStringLiteral(".hsc");
}

// Rewrites the project in place, so the file must have been written before the call. The
// placeholder is replaced in the plain text, which is then parsed as a project and saved over the
// same file.
void ReplaceApplicationName(const QString &ProjectFile, const QString &Name)
{
    // The name goes in on one line, so that no value shifts the lines after it.
    QString text = LoadTextFile(ProjectFile).Text;
    text.replace(QStringLiteral("[ApplicationName]"), SingleLineText(Name), Qt::CaseInsensitive);
    // Reads from the changed text in memory, not from the file, which still holds the placeholder
    // until the last line overwrites it.
    THelpLineReader reader = THelpLineReader::FromText(text, ProjectFile);
    THelpPrjOptions project;
    THelpProjectScope scope(project);
    HelpProjectRead(project, reader);
    HelpProjectWriteFile(project, ProjectFile);
}

void GenerateHelp(TfmParvixEnt &Window)
{
    if (!ChooseHelpKind(Window))
        return;
    TdmHVWorkbench &module = Module();
    // Read after ChooseHelpKind, which has just set it; the output name and the template both
    // depend on it and must agree.
    const bool userGuide = HelpForUserGuide();
    const QString folder = module.DictionaryDir();
    const TPvxGlobals &settings = PvxGlobals();
    const QString output = HelpProjectOutputName(folder, userGuide ? settings.HELPFILE : settings.HELPDOC);
    {
        // Covers reading, generating and writing, and ends before ReplaceApplicationName, which
        // opens a project of its own on the finished file.
        THelpProjectScope scope(Window.HelpPrjOptions);
        const QString templateFile =
            folder + (userGuide ? PvxGlobal::HELPUTENTE_VUOTO() : PvxGlobal::DIZIONARIO_VUOTO());
        // The template comes first because the generated topics are added to what it holds.
        HelpProjectReadFile(Window.HelpPrjOptions, templateFile);
        SetHelpContextPrefix(QStringLiteral("Scribble"));
        GenerateHelpTopics(Window);
        // An exception during the generation skips this line, so the output file is not touched by
        // a failed run.
        HelpProjectWriteFile(Window.HelpPrjOptions, output);
    }
    ReplaceApplicationName(output, settings.NAME);
    // The help tool rarely exists outside Windows: whether the desktop opened the project
    // changes nothing.
    if (ConfirmYesNoFmt(ZBCommonMessages::STR_ASK_TO_OPEN_FILE(), {output}))
        ShellOpenDocument(output);
}

// The window's actions must exist by now, since the first name not found throws and leaves the
// rest unconnected. The data module may still be missing: the handlers look it up when they run.
void InstallParvixCommands(TfmParvixEnt &Window)
{
    Connect(Window, "DBStruct", [] { ShowStructureWindow(); });
    Connect(Window, "acDbManager", [&Window] { ShowDatabaseManager(Window); });
    Connect(Window, "VOGenerate", [&Window] { GenerateUnits(Window); });
    Connect(Window, "AddUpdateBrantlePrj", [&Window] { GenerateModels(Window); });
    Connect(Window, "ViewLog", [] { ShowGeneratorLog(); });
    TCustomAction &viewLog = ActionOf<TCustomAction>(Window, "ViewLog");
    // ViewLog has its own update handler because it depends on the log having lines, not on a page
    // or a dataset; it is not in CommandRules, which would replace this handler.
    viewLog.OnUpdate = [&viewLog](QObject *) {
        viewLog.SetEnabled(dmHVWorkbench && dmHVWorkbench->LogResult().Count() > 0);
    };
    Connect(Window, "AggHelp", [&Window] { GenerateHelp(Window); });
    AddHelpGenerationItem(Window);
    Connect(Window, "Print", [&Window] { PrintTable(Window); });
    Connect(Window, "acUpdateVirtualContainers", [] { UpdateVirtualContainers(); });
    // The action is kept by reference so that its hint is read when the command runs; the hint
    // serves as the operation's title in the progress window.
    TCustomAction &translations = ActionOf<TCustomAction>(Window, "acUpdateTranslations");
    Connect(Window, "acUpdateTranslations", [&Window, &translations] {
        UpdateTranslations(Window, translations.Hint());
    });
    ConnectFileCommands(Window);
    InstallCommandRules(Window);
}
