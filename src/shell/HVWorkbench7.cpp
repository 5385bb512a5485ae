/*
 * Takes the program from its arguments to its exit code. HVWorkbench7 builds a stack of scope
 * objects (shell hooks, started units, format settings, windows and data modules), and leaving it
 * by return or by exception takes them down in reverse, so the order of its local variables is
 * also the shutdown order. The units come from one constant table that TUnitStartScope walks
 * forwards to start and backwards to end. TStartupObjects does the same for the global windows and
 * data modules, and both trace their steps.
 */
#include "HVWorkbench7.h"

#include "LanguageCommand.h"
#include "MultiLanguageDefine.h"
#include "StartupTrace.h"

#include "DDBStructureFireDAC.h"
#include "DHVWorkbench.h"
#include "DVorantHelpFunzioniEnt.h"
#include "DZBXActionResourcesVCL.h"
#include "DictModel.h"
#include "FLogResult.h"
#include "FLogin.h"
#include "FParvixEnt.h"
#include "FZBSelectOptions.h"
#include "FProgressForm.h"
#include "FSplash.h"
#include "Generators.h"
#include "HVModel.h"
#include "HVWorkBenchHelpGen.h"
#include "Metadata.h"
#include "PvxGlobal.h"
#include "VorantCodeProject.h"
#include "VorantPersistence.h"
#include "VorantXML.h"
#include "ZBClasses.h"
#include "ZBError.h"
#include "ZBExport.h"
#include "ZBExportExcel.h"
#include "ZBFields.h"
#include "ZBFopReport.h"
#include "ZBHelpScribble.h"
#include "ZBImport.h"
#include "ZBImportExcel.h"
#include "ZBMSAzureTranslator.h"
#include "ZBMultiLanguageVCL.h"
#include "ZBUnitMaker.h"
#include "ZBVorantPersistence.h"
#include "ZBWin32.h"
#include "ZBXDBCtrls.h"
#include "ZBXMessage.h"
#include "ZBXTypes.h"
#include "ZBXXslUtils.h"

#include "AppInfo.h"
#include "DateUtils.h"
#include "Format.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "Registry.h"
#include "Shell.h"
#include "Themes.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

TdmVorantHelpFunzioni *dmVorantHelpFunzioni = nullptr;

namespace {

constexpr TColor GridAlternateRowColor = 0xF0F0F0;
constexpr int ActionUpdateDelayMs = 50;

// Libraries first (foundation, persistence, dictionary, generators, settings, database,
// metadata, reports), then the control library and the main window's unit.
constexpr TUnitStart UnitStarts[] = {
    {"ZBMultiLanguage", InitializeMultiLanguage, FinalizeMultiLanguage},
    {"ZBWin32", InitializeZBWin32, FinalizeZBWin32},
    {"ZBXXslUtils", InitializeZBXXslUtils, FinalizeZBXXslUtils},
    {"ZBMSAzureTranslator", InitializeAzureTranslator, FinalizeAzureTranslator},
    {"VorantPersistence", VorantPersistenceInitialize, VorantPersistenceFinalize},
    {"VorantXML", VorantXMLInitialize, VorantXMLFinalize},
    {"ZBVorantPersistence", ZBVorantPersistenceInitialize, ZBVorantPersistenceFinalize},
    {"DictModel", DictModelInitialize, DictModelFinalize},
    {"FrameworkClasses", FrameworkClassesInitialize, FrameworkClassesFinalize},
    {"VorantCode", VorantCodeInitialize, VorantCodeFinalize},
    {"ZBHelpScribble", ZBHelpScribbleInitialize, ZBHelpScribbleFinalize},
    {"HVWorkBenchHelpGen", HVWorkBenchHelpGenInitialize, HVWorkBenchHelpGenFinalize},
    {"ZBExport", ZBExportInitialize, nullptr},
    {"ZBExportExcel", ZBExportExcelInitialize, nullptr},
    {"ZBImport", ZBImportInitialize, nullptr},
    {"ZBImportExcel", ZBImportExcelInitialize, nullptr},
    {"ZBUnitMaker", ZBUnitMakerInitialize, nullptr},
    {"Generators", GeneratorsInitialize, GeneratorsFinalize},
    {"PvxGlobal", PvxGlobalInitialize, PvxGlobalFinalize},
    {"DDBStructureFireDAC", DDBStructureFireDACInitialize, DDBStructureFireDACFinalize},
    {"Metadata", MetadataInitialize, MetadataFinalize},
    {"ZBFopReport", InitializeZBFopReport, FinalizeZBFopReport},
    {"ZBXTypes", InitializeZBXTypes, FinalizeZBXTypes},
    {"ZBXMessage", InitializeZBXMessage, FinalizeZBXMessage},
    {"ZBError", InstallErrorCaptions, nullptr},
    {"ZBMultiLanguageVCL", InitializeMultiLanguageVCL, nullptr},
    {"DZBXActionResourcesVCL", InitializeDZBXActionResourcesVCL, FinalizeDZBXActionResourcesVCL},
    {"FMainParvixEnt", [] { SetDbGridAlternateRowColor(GridAlternateRowColor); }, nullptr},
};

// A function static, so StartupCommandLine can be asked at any time; before KeepCommandLine has
// run it answers empty parameters and no switch.
TStartupCommandLine &CommandLineValues()
{
    static TStartupCommandLine values;
    return values;
}

bool IsAggiornaSwitch(const QString &argument)
{
    // The rest after one leading sign must be the whole word: "-aggiorna" and "/AGGIORNA" match,
    // "AGGIORNA" and "--AGGIORNA" do not.
    return (argument.startsWith(QLatin1Char('-')) || argument.startsWith(QLatin1Char('/')))
           && argument.mid(1).compare(QLatin1String("AGGIORNA"), Qt::CaseInsensitive) == 0;
}

void KeepCommandLine()
{
    TStartupCommandLine values;
    // Shifted by one because argument 0 is the program: Params[0] holds argument 1 and Params[3]
    // argument 4.
    for (int i = 0; i < 4; ++i)
        values.Params[i] = ParamStr(i + 1);
    // Looks at every argument, so the switch counts behind the fourth one too. Among the first
    // four it also stays in Params as plain text.
    for (int i = 1; i <= ParamCount(); ++i)
        values.Aggiorna = values.Aggiorna || IsAggiornaSwitch(ParamStr(i));
    // Replaced as a whole, so a second run of the body in one process does not inherit the switch
    // from the first.
    CommandLineValues() = values;
}

// The shell's services the lower layers ask for through hooks, set for the body's life.
class TShellHooks
{
public:
    TShellHooks()
    {
        SetVclStyleHook({[] { return TStyleManager::IsEnabled(); },
                         [](const QString &name) { return TStyleManager::TrySetStyle(name); }});
        SetIconFontHook([] {
            TAppearanceFont font;
            font.Name = Screen->IconFont().Name();
            font.Height = Screen->IconFont().Height();
            return font;
        });
        // The setters for the splash and the busy cursor answer the hook they replace; it is kept
        // for the destructor to put back. The lambdas read PvxGlobals when called, so they see
        // values that are filled in after this point.
        m_previousSplashTitle = SetSplashTitleHook([] { return PvxGlobals().AppTitle; });
        m_previousSplashVersion = SetSplashVersionHook([] {
            const TPvxGlobals &globals = PvxGlobals();
            return TVersionInfo{globals.VersionMajor, globals.VersionMinor, globals.VersionRelease,
                                globals.VersionBuild};
        });
        // A stack of guards, one for each busy call not yet ended: after two calls with true and
        // one with false, one guard is left. A surplus false does nothing. The vector holds unique
        // pointers and cannot be copied, so the lambda keeps it through a shared pointer and stays
        // copyable itself.
        auto guards = std::make_shared<std::vector<std::unique_ptr<TScreenCursorGuard>>>();
        m_previousBusyCursor = SetBusyCursorHook([guards](bool busy) {
            if (busy)
                guards->push_back(std::make_unique<TScreenCursorGuard>());
            else if (!guards->empty())
                guards->pop_back();
        });
    }
    ~TShellHooks()
    {
        // Undone in the reverse order of the constructor. The icon font and style hooks have no
        // kept predecessor and are set back to empty.
        SetBusyCursorHook(std::move(m_previousBusyCursor));
        SetSplashVersionHook(std::move(m_previousSplashVersion));
        SetSplashTitleHook(std::move(m_previousSplashTitle));
        SetIconFontHook({});
        SetVclStyleHook({});
    }
    TShellHooks(const TShellHooks &) = delete;
    TShellHooks &operator=(const TShellHooks &) = delete;

private:
    TSplashTitleHook m_previousSplashTitle;
    TSplashVersionHook m_previousSplashVersion;
    TBusyCursorHook m_previousBusyCursor;
};

void ReadProgramVersion(TPvxGlobals &globals)
{
    ReadFileVersionInfo(ProgramFileName(), globals.VersionMajor, globals.VersionMinor, globals.VersionRelease,
                        globals.VersionBuild);
    // The build number stays out of the text: version 7, 5, 2 with build 9 reads "7.5.2".
    globals.VersionText =
        Format(QStringLiteral("%d.%d.%d"), {globals.VersionMajor, globals.VersionMinor, globals.VersionRelease});
}

// A stored appearance value of the wrong type would otherwise end the program before its
// first window; the user gets the default appearance for this run and can store a new one.
void StartupGlobalsOrDefaultAppearance()
{
    TPvxGlobals &globals = PvxGlobals();
    // Copied before the call, because StartupGlobals may have overwritten some of these fields by
    // the time it throws.
    const TAppearanceFont initialFont = globals.AppFont;
    const bool initialColorIcon = globals.ColorIcon;
    const bool initialLargeIcon = globals.LargeIcon;
    // Only a registry error is answered with defaults; other exceptions pass on and end the start.
    try {
        StartupGlobals();
    } catch (const ERegistryException &error) {
        ShowStartupError(error);
        globals.AppStyle = TStyleManager::SystemStyleName;
        globals.AppFont = initialFont;
        globals.ColorIcon = initialColorIcon;
        globals.LargeIcon = initialLargeIcon;
        SetVclStyle(globals.AppStyle, false);
        // Read here as well, so the version numbers the splash hook hands out are filled however
        // early StartupGlobals stopped.
        ReadProgramVersion(globals);
    }
}

// The language command's question: the option dialog in the default font, resizable, no help.
int ChooseLanguage(const QString &options, const QString &title, int selectedIndex)
{
    return SelectOption(options, &Application->DefaultFont(), true, title, 0, selectedIndex);
}

// The process-wide data modules and windows, owned by the application object, made in
// order and freed in reverse, also when one of them fails to be made.
class TStartupObjects
{
public:
    TStartupObjects()
    {
        // A constructor that throws gets no destructor call, so the objects already made have to
        // be freed here.
        try {
            MakeAll();
        } catch (...) {
            FreeAll();
            throw;
        }
    }
    ~TStartupObjects() { FreeAll(); }
    TStartupObjects(const TStartupObjects &) = delete;
    TStartupObjects &operator=(const TStartupObjects &) = delete;

private:
    void MakeAll()
    {
        // The global is assigned while the argument is evaluated, so it is set only once the
        // constructor has returned. An object whose constructor throws never reaches the list, and
        // its global is not assigned.
        Add(QStringLiteral("dmHVWorkbench"), dmHVWorkbench = new TdmHVWorkbench(Application));
        Add(QStringLiteral("dmVorantHelpFunzioni"), dmVorantHelpFunzioni = new TdmVorantHelpFunzioni(Application));
        // The first window made is the application's main window.
        Add(QStringLiteral("fmParvixEnt"), fmParvixEnt = CreateForm<TfmParvixEnt>(Application));
        Application->SetMainForm(fmParvixEnt);
        // Needs the main window's action, so it can only follow the making of that window; the
        // handlers keep references to both.
        InstallLanguageCommand(*fmParvixEnt->Action(QStringLiteral("actnTrxForm")), *fmParvixEnt, ChooseLanguage);
        Add(QStringLiteral("fmLogResult"), fmLogResult = CreateForm<TfmLogResult>(Application));
        Add(QStringLiteral("fmProgressForm"), fmProgressForm = CreateForm<TfmProgressForm>(Application));
        // The structure window makes its data module from this class; set again here as the
        // program always has, before the login dialog.
        SetDBManagerClass(&TdmDBStructureFireDAC::staticMetaObject);
        Add(QStringLiteral("fmLoginDB"), fmLoginDB = CreateForm<TfmLoginDB>(Application));
    }

    void FreeAll() noexcept
    {
        while (!m_objects.empty()) {
            TraceStartupStep(QStringLiteral("free ") + m_objects.back().first);
            // The application object owns these too and may have deleted one already; the guarded
            // pointer is then null and the delete does nothing.
            delete m_objects.back().second.data();
            m_objects.pop_back();
        }
        // Cleared also after a start that stopped part-way, so no global keeps the address of a
        // freed object.
        fmLoginDB = nullptr;
        fmProgressForm = nullptr;
        fmLogResult = nullptr;
        fmParvixEnt = nullptr;
        dmVorantHelpFunzioni = nullptr;
        dmHVWorkbench = nullptr;
    }

    void Add(const QString &name, QObject *object)
    {
        // Written after the object was made, unlike the "start" lines of the units: when a
        // constructor fails, the last "create" line names the object before it.
        TraceStartupStep(QStringLiteral("create ") + name);
        m_objects.emplace_back(name, object);
    }

    // In order of making; FreeAll takes them from the back.
    std::vector<std::pair<QString, QPointer<QObject>>> m_objects;
};

} // namespace

std::span<const TUnitStart> UnitStartTable()
{
    return UnitStarts;
}

TUnitStartScope::TUnitStartScope(std::span<const TUnitStart> units)
    : m_units(units)
{
    try {
        for (const TUnitStart &unit : m_units) {
            TraceStartupStep(QStringLiteral("start ") + QLatin1String(unit.Name));
            unit.Start();
            // Counted only after Start has returned, so a unit whose start failed is not ended. If
            // the third start throws, the count is 2 and the second and first units end, in that
            // order.
            ++m_started;
        }
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the started units are
        // ended here before the error goes on.
        EndStarted();
        throw;
    }
}

TUnitStartScope::~TUnitStartScope()
{
    EndStarted();
}

void TUnitStartScope::EndStarted() noexcept
{
    while (m_started > 0) {
        // The count drops before End is called, so no unit is ended twice; with a count of 2 this
        // takes index 1.
        const TUnitStart &unit = m_units[--m_started];
        TraceStartupStep(QStringLiteral("end ") + QLatin1String(unit.Name));
        // Table entries without an end are traced and passed over.
        if (!unit.End)
            continue;
        // The function is noexcept and also runs while another error is on its way, so a failing
        // end is logged here instead of being passed on.
        try {
            unit.End();
        } catch (const Exception &error) {
            // One unit's failing end must not keep the others from ending.
            qWarning("%s", qPrintable(error.Message()));
        } catch (const std::exception &error) {
            qWarning("%s", error.what());
        }
    }
}

const TStartupCommandLine &StartupCommandLine()
{
    return CommandLineValues();
}

QString HVWorkbenchTitle()
{
    return QStringLiteral("HVWorkbench 7.5 for Halverin");
}

int HVWorkbench7(const THVWorkbenchOptions &options)
{
    // Comes first, because KeepCommandLine below reads the arguments back through ParamStr.
    SetCommandLine(options.Arguments);
    RegisterRtlMetaTypes();
    // Made before the units and therefore removed after them, so the hooks are in place during
    // every unit's start and end.
    TShellHooks hooks;
    TUnitStartScope units(UnitStarts);
    const TFormatSettingsScope settingsScope(FormatSettings());
    WidenShortDateYear(FormatSettings());
    Application->SetTitle(HVWorkbenchTitle());
    Application->SetActionUpdateDelay(ActionUpdateDelayMs);
    // The style, fonts and version have to be known before TStartupObjects makes the first window.
    StartupGlobalsOrDefaultAppearance();
    KeepCommandLine();
    InitMultiLanguage();
    // The last scope object and so the first to go: windows and data modules are freed while the
    // units are still started.
    TStartupObjects objects;
    // The loop's first idle update of the main window opens the dictionary folder. Qt has
    // no idle of its own: the update is queued for the loop's start, or the window would
    // stay empty until the user's first key or click.
    fmParvixEnt->Show();
    // The window is the timer's context object, so the queued call is dropped if the window is
    // deleted first.
    QTimer::singleShot(0, fmParvixEnt, [] { Application->UpdateActions(); });
    // The exit code is taken before the local objects are destroyed, so the loop runs while
    // everything still stands.
    return options.MessageLoop ? options.MessageLoop() : QApplication::exec();
}
