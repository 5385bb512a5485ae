// The main window's frame: opening a dictionary folder from the first argument or the
// folder dialog, the titles, the placement on the screen and the error box.

#include "MainWindowFixture.h"

#include "ActnList.h"
#include "AppInfo.h"
#include "PageControl.h"
#include "DHVWorkbench.h"
#include "DataSet.h"
#include "DataTypes.h"
#include "ExceptionGuard.h"
#include "FParvixEntPages.h"
#include "FSplash.h"
#include "FormTestSupport.h"
#include "PvxGlobal.h"
#include "StdCtrls.h"
#include "ZBVorantPresentation.h"
#include "ZBXComCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXDBEdits.h"
#include "ZBMultiLanguage.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QTextStream>

namespace {

QString Caption(const TControl *control)
{
    return control->Caption();
}

// The folder must end in a slash, because the file name is joined straight onto it. Existing
// settings are replaced as a whole. A failed open ends this helper but not the test that called
// it, since ASSERT_TRUE returns from its own function.
void WriteSettings(const QString &folder, const QString &text)
{
    QFile file(folder + QStringLiteral("HVWorkbench.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

int SplashCount()
{
    // topLevelWidgets also lists hidden windows, so a count of 0 means that the splash form has
    // been destroyed and not merely hidden.
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<TSplashForm *>(widget) != nullptr;
    return count;
}

// Runs the command as a click does: an error goes to the error box, an abort nowhere.
void RunCommand(TfmParvixEnt &window, const char *name)
{
    Guarded([&window, name] { window.Action(QLatin1String(name))->Execute(); });
}

} // namespace

TEST_F(MainWindowTest, OpensTheDemoOfTheFirstArgumentOnTheFirstUpdate)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    // Read the flag by its value here: it is true after OpenWindow has returned and the folder is
    // open, so it does not mean that the first update is still to come.
    EXPECT_TRUE(window.FirstTime);
    EXPECT_TRUE(PvxGlobals().FolderFromCommandLine);
    // The caption is put together from the dictionary's name in brackets, the title with its
    // version, and the folder after " - ". The tests below look for that separator to tell whether
    // a folder is open.
    EXPECT_EQ(window.Caption(), QStringLiteral("[Demo] HVWorkbench 7.5 for Halverin Multilanguage 7.5.0 - ") + DemoFolder());
    // The window system appends Qt's display name to a caption: were it the title, the
    // program would be named twice.
    EXPECT_NE(QGuiApplication::applicationDisplayName(), Application->Title());
    EXPECT_EQ(window.Caption().count(QStringLiteral("HVWorkbench")), 1);
    EXPECT_EQ(Caption(window.lbTitle), QStringLiteral(" Demo: Modules Units"));
    // The checks from here on read the module's data sets, so the test ends at this point if the
    // folder did not open.
    ASSERT_TRUE(Module->Connected());
    EXPECT_EQ(window.pcMain->ActivePage(), window.Page(QStringLiteral("tsModels")));
    TZBXDbGrid *modules = window.Grid(QStringLiteral("dgModels"));
    ASSERT_TRUE(modules->DataSource());
    EXPECT_EQ(modules->DataSource()->DataSet(), Module->tbModels);
    EXPECT_EQ(Module->tbModels->RecordCount(), 3);

    // Setting the index is enough to switch the view: the page, the title and the visible tabs
    // follow without a click.
    window.IconView->SetItemIndex(TfmParvixEnt::vwTables);
    EXPECT_EQ(window.pcMain->ActivePage(), window.Page(QStringLiteral("tsTables")));
    // The module filter is on: the title names the current module.
    ASSERT_TRUE(Module->ModuleFilterEnabled());
    // The name is taken from the current record of tbModels, so the check holds whichever module
    // the opening leaves current.
    EXPECT_EQ(Caption(window.lbTitle),
              QStringLiteral(" Demo: Classes Tables of module/Unit ") +
                  Module->tbModels->FieldByName(QStringLiteral("MODNAME"))->AsString());
    EXPECT_EQ(window.Grid(QStringLiteral("dgTables"))->DataSource()->DataSet(), Module->tbTables);
    EXPECT_GT(Module->tbTables->RecordCount(), 0);
    // The tables view brings its detail tabs with it and hides the tab of the modules view, which
    // was the active page a moment ago.
    for (const char *part : {"tsFields", "tsIndex", "tsLayouts", "tsRelations", "tsTriggers"})
        EXPECT_TRUE(TabVisible(window.Page(QLatin1String(part)))) << part;
    EXPECT_FALSE(TabVisible(window.Page(QStringLiteral("tsModels"))));
    EXPECT_EQ(window.Grid(QStringLiteral("dgFields"))->DataSource()->DataSet(), Module->tbFields);
    EXPECT_GT(Module->tbFields->RecordCount(), 0);
    // A second update opens nothing again.
    Application->UpdateActions();
    // Opening a folder ends on tsModels, as checked above. Still being on tsTables therefore shows
    // that the second update did not open the folder again.
    EXPECT_EQ(window.pcMain->ActivePage(), window.Page(QStringLiteral("tsTables")));
}

TEST_F(MainWindowTest, AFolderWithoutSettingsEndsInTheErrorBoxWithNoFolderLeft)
{
    const QString empty = Folder.Path() + QStringLiteral("/Empty/");
    QDir().mkpath(empty);
    TSeenBox seen;
    // The answer has to be in place before OpenWindow, because the box comes up while the window
    // is opening. The same call hands over the record that receives the box's text.
    AnswerMessageBox(mbOK, &seen);
    TfmParvixEnt &window = OpenWindow(empty);
    EXPECT_TRUE(seen.Text.contains(QStringLiteral("Error opening dictionary from folder ") + empty +
                                   QStringLiteral(": the file HVWorkbench.ini is missing. A dictionary folder "
                                                  "holds HVWorkbench.ini")))
        << seen.Text.toStdString();
    // No folder was open before, so there is nothing to fall back on and the directory ends up
    // empty. Where a folder was already open, a refused change keeps it, as a later test shows.
    EXPECT_EQ(window.DictionaryDir(), QString());
    EXPECT_FALSE(window.Caption().contains(QStringLiteral(" - ")));
    EXPECT_FALSE(Module->Connected());
    // The splash form has to go on the failing path as well, not just after a successful opening.
    EXPECT_EQ(SplashCount(), 0);

    int asked = 0;
    // Returning false plays a cancelled dialog. The count shows that the command still asks for a
    // folder after the failed opening.
    window.FolderChooser = [&asked](const QString &caption, QString &) {
        EXPECT_EQ(caption, QStringLiteral("Select root directory"));
        ++asked;
        return false;
    };
    RunCommand(window, "CambiaDirectory");
    EXPECT_EQ(asked, 1);
}

TEST_F(MainWindowTest, AnEmptyFirstArgumentAsksForTheFolder)
{
    int asked = 0;
    // The first entry is the program's own name, so the empty string after it is the first
    // argument. An argument that is present but empty counts as no folder given.
    SetCommandLine({QStringLiteral("HVWorkbench7"), QString()});
    // The window is built by hand instead of through OpenWindow, because the chooser must be set
    // before the first update, and it is that update which asks for the folder.
    Window.reset(CreateForm<TfmParvixEnt>(nullptr));
    // The comma expression counts the call and then answers false, as a cancelled dialog would.
    Window->FolderChooser = [&asked](const QString &, QString &) { return ++asked, false; };
    Window->Show();
    Application->UpdateActions();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(PvxGlobals().FolderFromCommandLine);
    EXPECT_FALSE(Module->Connected());
}

TEST_F(MainWindowTest, PickingTheOpenFolderReopensNothing)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    // The cursor serves as the marker. The demo has three modules and a freshly opened data set
    // stands on its first record, so a reopening would move it away from the last one.
    Module->tbModels->Last();
    const QString last = Module->tbModels->FieldByName(QStringLiteral("MODNAME"))->AsString();
    window.FolderChooser = [this](const QString &, QString &folder) {
        // Without its final slash the folder differs as text but is the same place: "/x/Demo"
        // against "/x/Demo/". The comparison with the open folder has to see through that.
        folder = DemoFolder().chopped(1);
        return true;
    };
    RunCommand(window, "CambiaDirectory");
    EXPECT_EQ(Module->tbModels->FieldByName(QStringLiteral("MODNAME"))->AsString(), last);
    EXPECT_EQ(window.DictionaryDir(), DemoFolder());
}

TEST_F(MainWindowTest, AnotherDemoFolderOpensWithItsTitle)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    // The caption and DictionaryDir are compared with this string as it stands, so it must have
    // the form in which the window keeps a folder.
    const QString other = CopyDemo(QStringLiteral("Other"));
    window.FolderChooser = [&other](const QString &, QString &folder) {
        folder = other;
        return true;
    };
    RunCommand(window, "CambiaDirectory");
    EXPECT_EQ(window.DictionaryDir(), other);
    EXPECT_TRUE(Module->Connected());
    EXPECT_TRUE(window.Caption().endsWith(QStringLiteral(" - ") + other));
    EXPECT_EQ(SplashCount(), 0);
}

TEST_F(MainWindowTest, ANewRepositoryRefusedLeavesThePreviousFolderInPlace)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    const QString fresh = Folder.Path() + QStringLiteral("/Fresh/");
    QDir().mkpath(fresh);
    // The folder gets its settings file but no repository. That takes the opening past the missing
    // file error and on to the question whether a repository may be created.
    WriteSettings(fresh, QStringLiteral("[SENDRIX]\nNAME=Fresh\n"));
    window.FolderChooser = [&fresh](const QString &, QString &folder) {
        folder = fresh;
        return true;
    };
    TSeenBox seen;
    AnswerMessageBox(mbNo, &seen);
    RunCommand(window, "CambiaDirectory");
    EXPECT_TRUE(seen.Text.endsWith(QStringLiteral("Confirm creation of new repository into folder \"") + fresh +
                                   QStringLiteral("\"?")))
        << seen.Text.toStdString();
    // Answering No must leave the disk untouched: no subfolder may have been made before the
    // question was answered.
    EXPECT_EQ(QDir(fresh).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(window.DictionaryDir(), DemoFolder());
    // The refused folder's settings say "Fresh". The name must still be "Demo", or the window
    // would work on the old data under the new folder's settings.
    EXPECT_EQ(PvxGlobals().NAME, QStringLiteral("Demo"));
    EXPECT_TRUE(Module->Connected());
    EXPECT_EQ(Module->tbModels->RecordCount(), 3);
    EXPECT_TRUE(window.Caption().endsWith(QStringLiteral(" - ") + DemoFolder()));

    // The chooser is still installed, so the same command picks the same folder again and the
    // answer alone makes the difference.
    AnswerMessageBox(mbYes);
    RunCommand(window, "CambiaDirectory");
    EXPECT_EQ(window.DictionaryDir(), fresh);
    EXPECT_EQ(PvxGlobals().NAME, QStringLiteral("Fresh"));
    EXPECT_TRUE(Module->Connected());
    // The new repository starts without modules, while the demo has three, so the data sets really
    // belong to the new folder.
    EXPECT_EQ(Module->tbModels->RecordCount(), 0);
}

TEST_F(MainWindowTest, WithoutADictionaryNameTheTitlesAreTheBaseTitle)
{
    // The settings are written before the window opens, since they are read on opening. The NAME
    // key is present but empty.
    WriteSettings(DemoFolder(), QStringLiteral("[SENDRIX]\nNAME=\n\n[MULTILANGUAGE]\nLANGUAGES=ITA;ENG\n"));
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    // With no name there is neither the bracketed prefix nor the version suffix " 7.5.0" that the
    // demo's caption carries.
    EXPECT_EQ(Application->Title(), QStringLiteral("HVWorkbench 7.5 for Halverin Multilanguage"));
    EXPECT_EQ(Caption(window.lbTitle), QString());
}

TEST_F(MainWindowTest, TheDatabaseSupportChoosesTheBodyPages)
{
    // Just MSSQL is switched off and the other databases have no key at all. Their pages stay
    // visible below, so a missing key counts as switched on.
    WriteSettings(DemoFolder(), QStringLiteral("[SENDRIX]\nNAME=Demo\n\n[DBSupport]\nMSSQL=0\n"));
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    for (const char *page : {"tsMSSQL", "tsProcMSSQL", "tsViewMSSQL", "tsScriptMsSql"})
        EXPECT_FALSE(TabVisible(window.Page(QLatin1String(page)))) << page;
    for (const char *page : {"tsIB", "tsProcORACLE", "tsViewDB2", "tsScriptIB"})
        EXPECT_TRUE(TabVisible(window.Page(QLatin1String(page)))) << page;
}

// Width and height are judged separately. A screen 1280 wide centres a width of 900 at (1280 -
// 900) / 2 = 190 and keeps top and height. A screen 1000 wide and 900 high keeps left and width
// and centres a height of 700 at (900 - 700) / 2 = 100.
TEST(MainWindowPlacement, FollowsTheScreenSize)
{
    struct Case
    {
        QSize screen;
        QRect expected;
    };
    const QRect current(10, 20, 850, 650);
    const Case cases[] = {
        {{1280, 720}, {190, 20, 900, 650}},
        {{1024, 768}, {62, 20, 900, 650}},
        {{1000, 900}, {10, 100, 850, 700}},
        {{1000, 800}, {10, 50, 850, 700}},
        {{1000, 799}, current},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MainWindowPlacement(c.screen, current), c.expected) << c.screen.width() << "x" << c.screen.height();
}

TEST_F(MainWindowTest, ASmallerSizeSnapsBackToTheMinimum)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    // Both sides lie below the minimum of 800 by 600, so both are raised to it.
    window.resize(700, 500);
    EXPECT_EQ(window.width(), 800);
    EXPECT_EQ(window.height(), 600);
}

TEST_F(MainWindowTest, TheErrorBoxOfAnAccessViolationOffersAbort)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    int terminated = 0;
    // The hook takes the place of the real ending, so that Abort adds to a counter and the test
    // process lives on.
    window.TerminateApplication = [&terminated] { ++terminated; };
    TSeenBox seen;
    AnswerMessageBox(mbOK, &seen);
    // The error is handed over directly without being thrown, so the handler is tested apart from
    // any catch.
    Application->HandleException(EAccessViolation(QStringLiteral("bad pointer")));
    EXPECT_TRUE(seen.Text.startsWith(QStringLiteral("UNEXPECTED ERROR IN THE PROGRAM\n"))) << seen.Text.toStdString();
    EXPECT_TRUE(seen.Text.trimmed().endsWith(QStringLiteral("contact technical support"))) << seen.Text.toStdString();
    EXPECT_TRUE(seen.Text.contains(QStringLiteral("An unexpected error occurred in the program.\n\nbad pointer\n")))
        << seen.Text.toStdString();
    EXPECT_EQ(seen.Buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Abort")}));
    // OK just closes the box. The program is ended by the Abort answer further down, and by that
    // one alone.
    EXPECT_EQ(terminated, 0);
    AnswerMessageBox(mbAbort);
    Application->HandleException(EAccessViolation(QStringLiteral("again")));
    EXPECT_EQ(terminated, 1);
}

// The text around the error's own message speaks the interface language like the title.
TEST_F(MainWindowTest, TheAccessViolationTextSpeaksTheInterfaceLanguage)
{
    // The function ends its lines with CR LF, while the box in the test above shows the same text
    // with plain LF. Keep the two forms apart when changing either test.
    const struct
    {
        TAppLanguage Language;
        const char *Opening;
        const char *Closing;
    } cases[] = {{mlItalian, "Si è verificato un errore inatteso nel programma.\r\n\r\nbad pointer\r\n\r\n",
                  "Se l'errore dovesse persistere contattare il supporto tecnico"},
                 {mlEnglish, "An unexpected error occurred in the program.\r\n\r\nbad pointer\r\n\r\n",
                  "Should the error persist, contact technical support"}};
    for (const auto &c : cases) {
        SetCurrentLanguage(c.Language);
        const QString text = AccessViolationText(QStringLiteral("bad pointer"));
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.Opening))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.Closing))) << text.toStdString();
    }
    // The language is global state. It goes back to English so that the tests that follow find the
    // language they expect.
    SetCurrentLanguage(mlEnglish);
}

TEST_F(MainWindowTest, TheErrorBoxOffersHelpForAnErrorWithAHelpContextAndNothingForAbort)
{
    OpenWindow(DemoFolder());
    TSeenBox seen;
    AnswerMessageBox(mbOK, &seen);
    // The second argument is the help context, and it is what brings the Help button into the box.
    // The plain Exception below has none and gets OK alone.
    Application->HandleException(EDatabaseError(QStringLiteral("no such field"), 120));
    // The box is titled after the kind of error.
    EXPECT_EQ(seen.Text, QStringLiteral("DATA ERROR\nno such field"));
    EXPECT_EQ(seen.Buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Help")}));
    AnswerMessageBox(mbOK, &seen);
    Application->HandleException(Exception(QStringLiteral("plain")));
    EXPECT_EQ(seen.Buttons, QStringList{QStringLiteral("OK")});
    // No answer waits: a box would fail the test.
    Application->HandleException(EAbort(QStringLiteral("quiet")));
}

TEST_F(MainWindowTest, EachGridTakesHalfItsPageAndTheHelpFileIsBesideTheProgramsFolder)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    window.resize(1000, 760);
    TTabSheet *page = window.Page(QStringLiteral("tsModels"));
    // The division is on whole numbers: a page 601 high gives 300 - 2 = 298.
    EXPECT_EQ(window.Grid(QStringLiteral("dgModels"))->Height(), page->Height() / 2 - 2);
    const QDir programFolder(ProgramFolder());
    // cleanPath resolves the "..", so a program in /opt/hv/bin looks for
    // /opt/hv/Help/HVWorkbench.chm. The path alone is compared, so the file need not exist.
    EXPECT_EQ(window.HelpFile, QDir::cleanPath(programFolder.absoluteFilePath(QStringLiteral("../Help/HVWorkbench.chm"))));
}

TEST_F(MainWindowTest, AControlAskedForByNameFollowsRenamesAndRemovals)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    TZBXDbGrid *tables = window.Grid(QStringLiteral("dgTables"));
    ASSERT_NE(tables, nullptr);
    // Names are compared without regard to case.
    EXPECT_EQ(window.Grid(QStringLiteral("DGTABLES")), tables);
    // Asked once more after a rename: the old name finds nothing, the new one the grid.
    EXPECT_EQ(window.NamedLiteral("dgTables"), window.Named(QStringLiteral("dgTables")));
    tables->SetName(QStringLiteral("dgRenamed"));
    EXPECT_EQ(window.Grid(QStringLiteral("dgTables")), nullptr);
    EXPECT_EQ(window.NamedLiteral("dgTables"), nullptr);
    EXPECT_EQ(window.Grid(QStringLiteral("dgRenamed")), tables);
    tables->SetName(QStringLiteral("dgTables"));
    EXPECT_EQ(window.Grid(QStringLiteral("dgTables")), tables);
    EXPECT_EQ(window.NamedLiteral("dgTables"), window.Named(QStringLiteral("dgTables")));
    // A component that leaves the window is no answer, and one of its name that comes later is.
    TControl *hint = NamedControl(&window, QStringLiteral("edHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(TControl::ControlOf(window.NamedLiteral("edHint")->ComponentObject()), hint);
    // From here on hint points to a destroyed control and must not be used. Both lookups have to
    // answer null instead of handing out the old address.
    delete hint->ComponentObject();
    EXPECT_EQ(window.Named(QStringLiteral("edHint")), nullptr);
    EXPECT_EQ(window.NamedLiteral("edHint"), nullptr);
    // The window is passed as the owner, so the test does not delete the edit. No SetParent call
    // is made, and the lookup finds it all the same.
    auto *edit = new TZBXDBEdit(&window);
    edit->SetName(QStringLiteral("edHint"));
    EXPECT_EQ(NamedControl(&window, QStringLiteral("edHint")), edit);
}
