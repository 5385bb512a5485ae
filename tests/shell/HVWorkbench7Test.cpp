// The program's body: units started in order and ended in reverse (also after a failing
// start), the settings before the language, the process-wide objects made in order, owned
// by the application and freed in reverse, the command line kept, and the start-up errors a
// user cannot mend shown once before the start goes on.

#include "StartupFixture.h"

#include "HVWorkbench7.h"
#include "MultiLanguageDefine.h"

#include "DDBStructureFireDAC.h"
#include "DHVDbManagerFireDAC.h"
#include "DHVWorkbench.h"
#include "DVorantHelpFunzioniEnt.h"
#include "FLogResult.h"
#include "FLogin.h"
#include "FParvixEnt.h"
#include "FProgressForm.h"
#include "FSplash.h"
#include "PvxGlobal.h"
#include "ZBFopReport.h"
#include "ZBXDBCtrls.h"
#include "ZBMultiLanguage.h"

#include "ActnList.h"
#include "DataSet.h"
#include "FormTestSupport.h"
#include "Registry.h"
#include "ListView.h"
#include "Shell.h"
#include "Themes.h"
#include "ZBXComCtrls.h"
#include "ZBVorantPresentation.h"
#include "Menus.h"
#include "FormatSettings.h"
#include "Forms.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace {

// A function-local static exists from its first use, and the start and end functions, which take
// no arguments, need a fixed place to write to. The list lives for the whole process, so SetUp has
// to clear it.
QStringList &FakeCalls()
{
    static QStringList calls;
    return calls;
}

// Each number makes a separate function with its own address, so a table of units can be constexpr
// and the record still tells which one ran: FakeStart<2> appends "start 2".
template <int N>
void FakeStart()
{
    FakeCalls() << QStringLiteral("start %1").arg(N);
}

template <int N>
void FakeEnd()
{
    FakeCalls() << QStringLiteral("end %1").arg(N);
}

// Raises before it records anything, so the failed start leaves no entry in FakeCalls.
void FailingStart()
{
    throw EInvalidOperation(QStringLiteral("unit 3 cannot start"));
}

} // namespace

class HVWorkbench7Test : public StartupTest
{
protected:
    // The cases compare Steps and FakeCalls as whole lists, so entries left by an earlier case or
    // by the base set-up would break the comparison.
    void SetUp() override
    {
        StartupTest::SetUp();
        CopySeed();
        Steps.clear();
        FakeCalls().clear();
    }

    // Runs the body with the arguments after the program; the loop runs the check.
    int Run(const QStringList &arguments, const std::function<void()> &check)
    {
        // The check runs in the place of the event loop, after the start and before anything is
        // freed. The 7 is the loop's result, which the body must hand back to the caller.
        return HVWorkbench7({QStringList{ProgramFolder() + QStringLiteral("hvworkbench")} + arguments, [&] {
                                 check();
                                 return 7;
                             }});
    }
};

TEST_F(HVWorkbench7Test, UnitsEndInReverseWhenTheScopeGoes)
{
    // Unit b has no end function. Its end is still recorded as a step, so Steps gets six entries
    // while FakeCalls gets five, without "end 2".
    static constexpr TUnitStart Units[] = {
        {"a", FakeStart<1>, FakeEnd<1>}, {"b", FakeStart<2>, nullptr}, {"c", FakeStart<3>, FakeEnd<3>}};
    { TUnitStartScope scope(Units); }
    EXPECT_EQ(FakeCalls(), QStringList({"start 1", "start 2", "start 3", "end 3", "end 1"}));
    EXPECT_EQ(Steps, QStringList({"start a", "start b", "start c", "end c", "end b", "end a"}));
}

TEST_F(HVWorkbench7Test, AFailingStartEndsTheStartedUnitsInReverseAndRaises)
{
    // Unit c raises in its own start, so its end must not run, and d must neither start nor end.
    // Only a and b were started, and they end as 2, then 1.
    static constexpr TUnitStart Units[] = {
        {"a", FakeStart<1>, FakeEnd<1>}, {"b", FakeStart<2>, FakeEnd<2>}, {"c", FailingStart, FakeEnd<3>},
        {"d", FakeStart<4>, FakeEnd<4>}};
    // C++ runs no destructor for an object whose constructor threw, so ending the started units
    // has to happen within the construction itself.
    EXPECT_EQ(ErrorMessageOf([] { TUnitStartScope scope(Units); }), QStringLiteral("unit 3 cannot start"));
    EXPECT_EQ(FakeCalls(), QStringList({"start 1", "start 2", "end 2", "end 1"}));
}

TEST_F(HVWorkbench7Test, RunsTheStartInOrderAndFreesEverythingInReverse)
{
    TCustomForm *mainForm = nullptr;
    // A failed ASSERT in this lambda leaves only the lambda. Run still returns 7 after the
    // shut-down, and the expectations below are still checked.
    const int result = Run({}, [&] {
        // The main window builds the shown title from the one the start set.
        EXPECT_TRUE(Application->Title().startsWith(HVWorkbenchTitle()));
        EXPECT_EQ(Application->ActionUpdateDelay(), 50);
        EXPECT_TRUE(FormatSettings().ShortDateFormat.contains(QStringLiteral("yyyy")));
        // The class is compared by the address of its meta-object, so a class derived from it
        // would not pass.
        EXPECT_EQ(GetDBManagerClass(), &TdmDBStructureFireDAC::staticMetaObject);
        EXPECT_EQ(DbGridAlternateRowColor(), TColor(0xF0F0F0));
        EXPECT_NE(GlobalFopReport(), nullptr);
        EXPECT_EQ(CurrentLanguage(), mlEnglish);
        ASSERT_NE(dmHVWorkbench, nullptr);
        ASSERT_NE(dmVorantHelpFunzioni, nullptr);
        EXPECT_EQ(dmHVWorkbench->Owner(), static_cast<TApplication *>(Application));
        EXPECT_EQ(dmVorantHelpFunzioni->Owner(), static_cast<TApplication *>(Application));
        mainForm = Application->MainForm();
        EXPECT_EQ(mainForm, fmParvixEnt);
        ASSERT_NE(fmParvixEnt, nullptr);
        EXPECT_EQ(fmParvixEnt->Owner(), static_cast<TApplication *>(Application));
        EXPECT_TRUE(fmParvixEnt->isVisible());
        ASSERT_NE(fmLogResult, nullptr);
        ASSERT_NE(fmProgressForm, nullptr);
        ASSERT_NE(fmLoginDB, nullptr);
        EXPECT_EQ(fmLogResult->Owner(), static_cast<TApplication *>(Application));
        EXPECT_EQ(fmProgressForm->Owner(), static_cast<TApplication *>(Application));
        EXPECT_EQ(fmLoginDB->Owner(), static_cast<TApplication *>(Application));
        EXPECT_EQ(PvxGlobals().AppTitle, QStringLiteral("HVWorkbench 7.5 for Halverin"));
    });

    EXPECT_EQ(result, 7);
    // Freeing the objects is not enough: the process-wide pointers must be null again, or later
    // code would take a freed object for a live one.
    EXPECT_EQ(dmHVWorkbench, nullptr);
    EXPECT_EQ(dmVorantHelpFunzioni, nullptr);
    EXPECT_EQ(GlobalFopReport(), nullptr);
    EXPECT_EQ(fmParvixEnt, nullptr);
    EXPECT_EQ(fmLogResult, nullptr);
    EXPECT_EQ(fmProgressForm, nullptr);
    EXPECT_EQ(fmLoginDB, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);

    QStringList expected;
    // The unit steps come from the program's own table, so a new unit needs no change here. The
    // creations below are written out by hand and must follow any change in what the start makes.
    for (const TUnitStart &unit : UnitStartTable())
        expected << QStringLiteral("start ") + QLatin1String(unit.Name);
    QStringList creations = {"create dmHVWorkbench", "create dmVorantHelpFunzioni", "create fmParvixEnt",
                             "create fmLogResult",   "create fmProgressForm",        "create fmLoginDB"};
    expected << creations;
    // Walks the creations backwards and swaps the verb: "create fmLoginDB", the last one made,
    // becomes "free fmLoginDB", the first one freed.
    for (auto it = creations.crbegin(); it != creations.crend(); ++it)
        expected << QString(*it).replace(QStringLiteral("create "), QStringLiteral("free "));
    // The units end only after the last object is freed, so the objects can still use them while
    // they go.
    for (auto it = UnitStartTable().rbegin(); it != UnitStartTable().rend(); ++it)
        expected << QStringLiteral("end ") + QLatin1String(it->Name);
    QStringList observed = Steps;
    // The registrations are taken out of the copy because only their position matters here. Steps
    // itself stays whole for the lookups below.
    observed.removeIf([](const QString &step) { return step.startsWith(QLatin1String("register ")); });
    EXPECT_EQ(observed, expected);
    // The language is read after the units and before the first object.
    const qsizetype firstRegistration = Steps.indexOf(QStringLiteral("register ZBVorantMessages"));
    // indexOf answers -1 for a step that is not there, so a registration that never happened fails
    // this comparison.
    EXPECT_GT(firstRegistration, Steps.indexOf(QStringLiteral("start FMainParvixEnt")));
    EXPECT_LT(firstRegistration, Steps.indexOf(QStringLiteral("create dmHVWorkbench")));
}

TEST_F(HVWorkbench7Test, TheSettingsLiveOnlyWhileTheBodyRuns)
{
    // The format settings belong to the whole process, so the value from before the run must be
    // back once the body has returned.
    const QString shortDate = FormatSettings().ShortDateFormat;
    Run({}, [] { EXPECT_TRUE(PvxGlobalsAvailable()); });
    EXPECT_FALSE(PvxGlobalsAvailable());
    EXPECT_EQ(FormatSettings().ShortDateFormat, shortDate);
}

TEST_F(HVWorkbench7Test, KeepsTheFirstFourArgumentsAndTheAggiornaSwitch)
{
    // The switch needs a leading "-" or "/", ignores case and must match the whole word. In the
    // second case it is the fifth argument: it no longer fits in Params but still counts.
    const struct
    {
        QStringList Arguments;
        bool Aggiorna;
    } cases[] = {
        {{"/data/My Dict/", "-aggiorna"}, true},
        {{"/data/My Dict/", "x", "y", "z", "/AGGIORNA"}, true},
        {{"/data/My Dict/", "AGGIORNA"}, false},
        {{"/data/My Dict/", "-AGGIORNARE"}, false},
        {{}, false},
    };
    // Each turn is a complete start and shut-down, so this also needs the body to run several
    // times in one process, with no argument left over from the turn before.
    for (const auto &testCase : cases) {
        Run(testCase.Arguments, [] {});
        const TStartupCommandLine &values = StartupCommandLine();
        // value(i) gives an empty string past the end of the list, so the unused places must be
        // empty: with no arguments, all four of them.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(values.Params[i], testCase.Arguments.value(i)) << testCase.Arguments.join(' ').toStdString();
        EXPECT_EQ(values.Aggiorna, testCase.Aggiorna) << testCase.Arguments.join(' ').toStdString();
    }
}

TEST_F(HVWorkbench7Test, AWrongTypedAppearanceValueShowsOneBoxThenTheDefaultAppearanceWithTheVersion)
{
    StoreAppearanceText(QStringLiteral("LargeIcon"), QStringLiteral("big"));
    int boxes = 0;
    // The answer is queued before Run because the box is modal and opens during the start, before
    // the check gets control.
    AnswerNextModalForm([&boxes](TCustomForm &form) {
        ++boxes;
        form.SetModalResult(mrOk);
    });

    Run({}, [] {
        const TPvxGlobals &globals = PvxGlobals();
        EXPECT_EQ(globals.AppStyle, QStringLiteral("Windows"));
        EXPECT_FALSE(globals.LargeIcon);
        EXPECT_TRUE(globals.ColorIcon);
        // Three of the version's numbers joined by dots, so 7, 5 and 0 give "7.5.0"; the build
        // number is left out. A failed read of the appearance must not keep this text from being
        // filled.
        EXPECT_EQ(globals.VersionText, QStringLiteral("%1.%2.%3")
                                           .arg(globals.VersionMajor)
                                           .arg(globals.VersionMinor)
                                           .arg(globals.VersionRelease));
        EXPECT_FALSE(globals.VersionText.isEmpty());
        EXPECT_TRUE(fmParvixEnt->Caption().contains(globals.VersionText)) << fmParvixEnt->Caption().toStdString();
        EXPECT_EQ(CurrentLanguage(), mlEnglish);
    });

    // Exactly one box was answered, and no queued answer is left for a later form to take.
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST_F(HVWorkbench7Test, TheSplashShowsTheRecordedTitleAndTheVersionReadAtStart)
{
    Run({}, [] {
        // The globals are changed while the body runs and the splash must follow, so it has to
        // read them at each call and not keep a copy from the start.
        PvxGlobals().AppTitle = QStringLiteral("HVWorkbench 7.5 for Halverin - Demo");
        EXPECT_EQ(SplashTitle(), QStringLiteral("HVWorkbench 7.5 for Halverin - Demo"));
        PvxGlobals().VersionMajor = 9;
        PvxGlobals().VersionBuild = 4;
        EXPECT_EQ(SplashVersion().Major, 9);
        EXPECT_EQ(SplashVersion().Build, 4);
    });
    // Outside the body the splash falls back on its defaults.
    EXPECT_EQ(SplashVersion().Major, ProgramVersion().Major);
}

TEST_F(HVWorkbench7Test, AnEnglishStartShowsTheWindowsAsTheSeededRepositoryTranslatesThem)
{
    Run({}, [] {
        ASSERT_NE(fmParvixEnt, nullptr);
        // The menu entries are found by position and the expected texts come from the copied seed,
        // so a reordered menu or a changed seed makes these checks fail.
        EXPECT_EQ(fmParvixEnt->mmMain->Items()->Items(1)->Caption(), QStringLiteral("Operations"));
        EXPECT_EQ(fmParvixEnt->mmMain->Items()->Items(4)->Caption(), QStringLiteral("Settings"));
        EXPECT_EQ(fmParvixEnt->Action(QStringLiteral("actnTrxForm"))->Caption(), QStringLiteral("Change language"));
        EXPECT_EQ(fmParvixEnt->IconView->Items(TfmParvixEnt::vwTables)->Caption(), QStringLiteral("Classes Tables"));
        // A field's label is translated as well, because TField.DisplayLabel is among the
        // properties registered at the start.
        EXPECT_EQ(dmHVWorkbench->tbTables->FieldByName(QStringLiteral("TabLgName"))->DisplayLabel(),
                  QStringLiteral("Class name"));
        EXPECT_EQ(fmProgressForm->Caption(), QStringLiteral("Operation in progress... [Esc] to cancel"));
    });
}

TEST_F(HVWorkbench7Test, TheFirstUpdateOpensTheFolderOfTheFirstArgument)
{
    // The space in the name shows that the argument is taken whole. The trailing slash is kept, as
    // the directory and the caption are compared with this exact text.
    const QString demo = Folder.Path() + QStringLiteral("/My Dict/");
    CopyFolder(QStringLiteral(HV_TEST_FIXTURES "/../../examples/Demo/"), demo);

    Run({demo}, [&demo] {
        // The folder is opened by the first idle update, not when the window is made. The check
        // stands in for the loop, so it has to ask for that update itself.
        Application->UpdateActions();
        EXPECT_TRUE(dmHVWorkbench->Connected());
        EXPECT_EQ(fmParvixEnt->DictionaryDir(), demo);
        EXPECT_TRUE(fmParvixEnt->Caption().endsWith(QStringLiteral(" - ") + demo)) << fmParvixEnt->Caption().toStdString();
    });
    EXPECT_EQ(dmHVWorkbench, nullptr);
}

TEST_F(HVWorkbench7Test, AnEnglishRunOverTheSeededRepositoryChangesNoByteAndNoTime)
{
    const TFolderSnapshot before = SnapshotOf(Repository());

    Run({}, [] { EXPECT_EQ(CurrentLanguage(), mlEnglish); });

    // Taken only after Run has returned, since the shut-down can write to the repository too.
    const TFolderSnapshot after = SnapshotOf(Repository());
    // Equal keys mean that no file came or went. They are asserted first because value() answers a
    // default for a missing key; the loop then names each file that differs.
    ASSERT_EQ(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString();
}

TEST_F(HVWorkbench7Test, TheShutDownWritesThePropertyListWhenTheStartAddedRows)
{
    // Without a repository the start has property rows to add. The list must be missing while the
    // body runs and present afterwards, which places the writing in the shut-down.
    QDir(Repository()).removeRecursively();

    Run({}, [this] { EXPECT_FALSE(QFile::exists(Repository() + QStringLiteral("TrxDefine.xml"))); });

    EXPECT_TRUE(QFile::exists(Repository() + QStringLiteral("TrxDefine.xml")));
}

TEST_F(HVWorkbench7Test, TheStoredStyleIsAppliedAndTheBusyCursorIsTheScreensHourglass)
{
    StoreAppearanceText(QStringLiteral("AppStyle"), QStringLiteral("Carbon"));

    Run({}, [] {
        EXPECT_EQ(PvxGlobals().AppStyle, QStringLiteral("Carbon"));
        EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Carbon"));
        {
            TBusyCursor outer;
            EXPECT_EQ(Screen->Cursor(), crHourGlass);
            {
                // The inner cursor goes first and must not bring back the default while the outer
                // one lives: the hourglass stays until the outer scope closes.
                TBusyCursor inner;
            }
            EXPECT_EQ(Screen->Cursor(), crHourGlass);
        }
        EXPECT_EQ(Screen->Cursor(), crDefault);
    });
    // The active style belongs to the process, so it is reset to keep "Carbon" out of the cases
    // that follow.
    TStyleManager::Reset();
}

TEST_F(HVWorkbench7Test, TheMainWindowsLanguageCommandAsksWithTheOptionDialogAndCancelStoresNothing)
{
    Run({}, [] {
        TCustomAction *command = fmParvixEnt->Action(QStringLiteral("actnTrxForm"));
        command->Update();
        EXPECT_TRUE(command->Visible());
        EXPECT_TRUE(command->Enabled());
        QString caption;
        // Queued before Execute, which does not return until the modal dialog is closed.
        AnswerNextModalForm([&caption](TCustomForm &form) {
            caption = form.Caption();
            form.SetModalResult(mrCancel);
        });
        command->Execute();
        EXPECT_EQ(caption, QStringLiteral("Select"));
        EXPECT_TRUE(fmParvixEnt->isVisible());
    });
    EXPECT_EQ(PendingModalAnswers(), 0);
    TRegistry registry;
    // Passes both when the key is missing and when it exists without the value. The false keeps
    // OpenKey from creating the key, so the check itself stores nothing.
    EXPECT_FALSE(registry.OpenKey(QStringLiteral("\\Software\\%1\\%2").arg(MakerName(), LanguageAppName()), false)
                 && registry.ValueExists(QStringLiteral("Language")));
}
