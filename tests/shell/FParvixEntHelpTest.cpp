// The main window's help generation over a copy of the demo: the kind dialog, the template
// and output names, the application name in the written project, the user guide's log and
// the popup item that runs it.

#include "CommandsFixture.h"

#include "ActnList.h"
#include "ComCtrls.h"
#include "DHVWorkbench.h"
#include "DataSet.h"
#include "DemoDictionary.h"
#include "DictionaryFolder.h"
#include "FZBSelectOptions.h"
#include "FParvixEntCommands.h"
#include "HVModel.h"
#include "HVWorkBenchHelpGen.h"
#include "Menus.h"
#include "ProgressBar.h"
#include "PvxGlobal.h"
#include "Shell.h"
#include "TextFiles.h"
#include "ZBHelpScribble.h"
#include "ZBXMenus.h"
#include "ZBXExtCtrls.h"
#include "ZBVorantPresentation.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Each test queues its answers to the modal forms, runs the "AggHelp" command, and then checks the
// files on disk, the window and the flag that tells a user guide from a model help. The queue has
// to be filled before the command runs, since the command returns only after its dialogs have
// closed. The forms come in a fixed order: the kind dialog, the log if an entry was passed over,
// then the message box. The last two tests leave the window out and check the rewrite of the
// application name on project files they write themselves.
constexpr int UserGuide = 0;
// Both constants are positions in the dialog's option group, so they must keep the order of the
// options that the first test spells out.
constexpr int DataModel = 1;

// Records what the desktop would be asked to open, and opens nothing.
class TShellOpenRecorder
{
public:
    // The handler captures this, so the recorder has to stay at one address for as long as it is
    // installed. The handler it replaces is kept for the destructor.
    TShellOpenRecorder()
    {
        m_previous = SetShellOpenHandler([this](const QString &file) {
            Opened << file;
            return false;
        });
    }
    ~TShellOpenRecorder() { SetShellOpenHandler(m_previous); }
    // A copy would put the previous handler back a second time, while the installed one would
    // still write to the first object.
    TShellOpenRecorder(const TShellOpenRecorder &) = delete;
    TShellOpenRecorder &operator=(const TShellOpenRecorder &) = delete;

    QStringList Opened;

private:
    TShellOpenHandler m_previous;
};

struct TSeenChoice
{
    QString Title;
    QStringList Options;
    // Starts at -2, which is neither an option's index nor the -1 of an empty selection, so a
    // dialog that never ran cannot pass for one with the first option preselected.
    int Preselected = -2;
};

class HelpCommandTest : public CommandsTest
{
protected:
    void TearDown() override
    {
        // The flag is not the window's own: a user guide leaves it set, and the next test would
        // start with it.
        SetHelpForUserGuide(false);
        CommandsTest::TearDown();
    }

    // Picks the kind in the next option dialog, keeping what it offered.
    static void ChooseKind(int kind, TSeenChoice *seen = nullptr)
    {
        // The lambda runs when the dialog opens, after this method has returned. That is why kind
        // is captured by value, and why seen must point to something that outlives the command.
        // The cast to a reference throws if another form opens first.
        AnswerNextModalForm([kind, seen](TCustomForm &form) {
            auto &dialog = dynamic_cast<TfmSelectOption &>(form);
            // Read before SetItemIndex below, otherwise Preselected would hold the test's choice
            // and not the dialog's.
            if (seen) {
                seen->Title = dialog.Caption();
                seen->Options = dialog.gb->Items().ToStringList();
                seen->Preselected = dialog.gb->ItemIndex();
            }
            dialog.gb->SetItemIndex(kind);
            dialog.SetModalResult(mrOk);
        });
    }

    // Runs the help generation to its end, answering the question to open the project.
    void Generate(int kind, TMsgDlgBtn open = mbNo, TSeenBox *question = nullptr)
    {
        // The first answer goes to the kind dialog, the second to the question that follows the
        // generation.
        ChooseKind(kind);
        AnswerMessageBox(open, question);
        Run("AggHelp");
    }

    // Works on bytes, so the file's encoding and line ends stay as they are, and replaces each
    // occurrence of from. The assertion catches a demo file whose text has changed; it leaves this
    // helper only, and the calling test runs on, marked as failed.
    static void WriteTemplate(const QString &file, const QByteArray &from, const QByteArray &to)
    {
        QByteArray bytes = ReadFileBytes(file);
        ASSERT_TRUE(bytes.contains(from));
        WriteFileBytes(file, bytes.replace(from, to));
    }

    // Ends in a slash, because callers append file names directly.
    QString ConfigFolder() const { return Folder.Path() + QStringLiteral("/Config/"); }

    // "Utenti", a window on the framework's users (no class of the dictionary), becomes the
    // first entry of the sales menu.
    void AddUsersWindowFirstInSales()
    {
        {
            // The inner block closes this connection before the menu's file is edited by hand and
            // before the test opens the window on the same folder.
            TDictConnection config(ConfigFolder());
            auto function = VorantCreate<THVFunction>(config.Connector());
            function->SetId(QStringLiteral("FUSERS"));
            function->SetDescription(QStringLiteral("Utenti"));
            function->SetVOClassName(QStringLiteral("THVUser"));
            function->Store();
            auto item = VorantCreate<THVMenuItem>(config.Connector());
            item->SetId(QStringLiteral("MENU_USERS"));
            item->SetDescription(QStringLiteral("Utenti"));
            item->SetID_Function(function.Get());
            item->Store();
            config.Connector()->Disconnect();
        }
        // The searched Id already sits inside an open THVMenuItem element. The replacement gives
        // that element to MENU_USERS, closes it and opens a new one for MENU_CUSTOMERS, whose
        // original closing tag then fits.
        WriteTemplate(ConfigFolder() + QStringLiteral("MENUITEM/THVMenuItem.MENU_SALES.1.xml"),
                      "<Id>MENU_CUSTOMERS</Id>",
                      "<Id>MENU_USERS</Id></THVMenuItem><THVMenuItem><Id>MENU_CUSTOMERS</Id>");
    }

    // The caller owns what is read and releases it with HelpProjectDone.
    static void ReadProject(const QString &file, THelpPrjOptions &project)
    {
        HelpProjectInit(project);
        HelpProjectReadFile(project, file);
    }
};

TEST_F(HelpCommandTest, TheKindDialogOffersTheGuideThenTheModelWithTheirTemplates)
{
    OpenWindow(DemoFolder());
    TSeenChoice seen;
    // Written out here because ChooseKind would confirm the dialog; cancelling keeps this test to
    // the dialog alone.
    AnswerNextModalForm([&seen](TCustomForm &form) {
        auto &dialog = dynamic_cast<TfmSelectOption &>(form);
        seen.Title = dialog.Caption();
        seen.Options = dialog.gb->Items().ToStringList();
        seen.Preselected = dialog.gb->ItemIndex();
        dialog.SetModalResult(mrCancel);
    });
    Run("AggHelp");
    EXPECT_EQ(seen.Title, QStringLiteral("Select Help type to generate"));
    EXPECT_EQ(seen.Options, QStringList({QStringLiteral("Create the Help \"User Guide\" from the file: FunctionsEmpty.hsc"),
                                         QStringLiteral("Create the Help \"Data Model\" from the file: EmptyHelp.hsc")}));
    EXPECT_EQ(seen.Preselected, 0);
}

TEST_F(HelpCommandTest, ACancelledKindDialogDoesNothing)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    // Set to true so that a cancelled command that still stored a kind, or reset the flag, would
    // be noticed.
    SetHelpForUserGuide(true);
    const QStringList before = DemoFilesUnder(Folder.Path());
    // An arbitrary mark. A generation sets the maximum from record counts, so the value survives
    // only if none began.
    Progress->pb->SetMax(12345);
    AnswerNextModalForm([](TCustomForm &form) { form.SetModalResult(mrCancel); });
    Run("AggHelp");
    EXPECT_EQ(DemoFilesUnder(Folder.Path()), before);
    EXPECT_TRUE(HelpForUserGuide());
    EXPECT_EQ(Progress->pb->Max(), 12345) << "no progress started";
    EXPECT_TRUE(window.sb->Visible());
}

TEST_F(HelpCommandTest, TheModelHelpGoesInTheDictionaryFolderUnderTheSettingsNameWhateverDotsTheFolderHas)
{
    const QString dictionary = CopyDemo(QStringLiteral("a.b/Dict"));
    TfmParvixEnt &window = OpenWindow(dictionary);
    TdmHVWorkbench &module = *dmHVWorkbench;
    // Only the base name counts for the project: ModelHelp.chm leads to ModelHelp.hsc.
    PvxGlobals().HELPDOC = QStringLiteral("ModelHelp.chm");
    // Hidden beforehand, so that a command that simply showed the bar at its end would fail the
    // check below.
    window.sb->SetVisible(false);
    TShellOpenRecorder shell;
    TSeenBox question;
    Generate(DataModel, mbYes, &question);
    const QString output = dictionary + QStringLiteral("ModelHelp.hsc");
    ASSERT_TRUE(QFileInfo::exists(output));
    // Cutting the whole path at its first dot would turn "a.b/Dict/ModelHelp.chm" into "a.hsc",
    // one level above the dictionary.
    EXPECT_FALSE(QFileInfo::exists(Folder.Path() + QStringLiteral("/a.hsc")));
    EXPECT_EQ(question.Text, QStringLiteral("Do you want to open \"%1\" file?").arg(output));
    EXPECT_EQ(shell.Opened, QStringList{output});
    EXPECT_FALSE(HelpForUserGuide());
    EXPECT_EQ(HelpContextPrefix(), QStringLiteral("Scribble"));
    // Tables count twice, procedures and views once: 5 tables, 2 procedures and 1 view would give
    // 2 * 5 + 2 + 1 = 13.
    EXPECT_EQ(Progress->pb->Max(), 2 * module.tbTables->RecordCount() + module.tbStoredProc->RecordCount()
                                       + module.tbViews->RecordCount());
    // The status bar is left as it was found, and the window keeps no project between runs.
    EXPECT_FALSE(window.sb->Visible());
    EXPECT_TRUE(window.HelpPrjOptions.Topics.empty());
    THelpPrjOptions project;
    ReadProject(output, project);
    // The template's contents come first, then the model's under the dictionary's name.
    EXPECT_EQ(project.Context_Lines.value(0), QStringLiteral(":Title Data model"));
    EXPECT_TRUE(project.Context_Lines.contains(QStringLiteral("1 Demo")));
    EXPECT_NE(HelpTopicFind(1000, project), nullptr);
    HelpProjectDone(project);
}

TEST_F(HelpCommandTest, EveryApplicationNameInAnyCaseBecomesTheDictionaryName)
{
    OpenWindow(DemoFolder());
    // Two spellings on one line and a third on another show that the replacement ignores case and
    // does not stop at the first match.
    WriteTemplate(DemoFolder() + QStringLiteral("EmptyHelp.hsc"), "Data model of the Halverin application",
                  "Data model of [ApplicationName] and [APPLICATIONNAME]");
    WriteTemplate(DemoFolder() + QStringLiteral("EmptyHelp.hsc"), "Copyright (c) Corvane",
                  "Copyright (c) [applicationName]");
    Generate(DataModel);
    const QString text = LoadTextFile(DemoFolder() + QStringLiteral("ModelHelp.hsc")).Text;
    EXPECT_FALSE(text.contains(QStringLiteral("[ApplicationName]"), Qt::CaseInsensitive));
    // The line breaks on both sides pin the whole line, so nothing else may have been added to it.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nData model of Demo and Demo\r\n"))) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nCopyright (c) Demo\r\n")));
}

TEST_F(HelpCommandTest, AMissingTemplateShowsTheErrorAndWritesNothing)
{
    OpenWindow(DemoFolder());
    // Removed once the window is open, so the error comes from the command and not from opening
    // the dictionary.
    ASSERT_TRUE(QFile::remove(DemoFolder() + QStringLiteral("EmptyHelp.hsc")));
    ChooseKind(DataModel);
    TSeenBox error;
    AnswerMessageBox(mbOK, &error);
    Run("AggHelp");
    EXPECT_TRUE(error.Text.contains(QStringLiteral("EmptyHelp.hsc"))) << error.Text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(DemoFolder() + QStringLiteral("ModelHelp.hsc")));
    EXPECT_TRUE(Window->HelpPrjOptions.Topics.empty());
}

TEST_F(HelpCommandTest, TheDemosUserGuideWritesAPagePerMenuFunctionAndShowsNoLog)
{
    OpenWindow(DemoFolder());
    Generate(UserGuide);
    EXPECT_TRUE(HelpForUserGuide());
    EXPECT_EQ(Guide->LogResult().Count(), 0);
    THelpPrjOptions project;
    ReadProject(DemoFolder() + QStringLiteral("ApplicationHelp.hsc"), project);
    // Customers (help 10), orders (20) and products (40).
    for (int page : {100000, 200000, 400000})
        EXPECT_NE(HelpTopicFind(page, project), nullptr) << page;
    // A contents line holds its level, the caption and, after the equals sign, the prefix with the
    // page number. The page is the help number times 10000: customers have 10, hence 100000.
    EXPECT_TRUE(project.Context_Lines.contains(QStringLiteral("3 Clienti=Scribble100000")));
    EXPECT_TRUE(project.Context_Lines.contains(QStringLiteral("3 Ordini clienti=Scribble200000")));
    EXPECT_TRUE(project.Context_Lines.contains(QStringLiteral("3 Prodotti=Scribble400000")));
    HelpProjectDone(project);
}

TEST_F(HelpCommandTest, TheUserGuideWritesTheRestAndShowsTheEntryItPassedOver)
{
    // The entry comes first in its menu, so the three pages found below also prove that the guide
    // went on after passing it over.
    AddUsersWindowFirstInSales();
    OpenWindow(DemoFolder());
    ChooseKind(UserGuide);
    QStringList lines;
    QStringList order;
    // Queued between the kind and the question, which is where the log appears.
    ReadNextLog(nullptr, &lines, &order);
    AnswerMessageBox(mbNo);
    Run("AggHelp");
    // Fatal, because at(0) below needs a line to read.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("Utenti")) && lines.at(0).contains(QStringLiteral("THVUser")))
        << lines.at(0).toStdString();
    THelpPrjOptions project;
    ReadProject(DemoFolder() + QStringLiteral("ApplicationHelp.hsc"), project);
    for (int page : {100000, 200000, 400000})
        EXPECT_NE(HelpTopicFind(page, project), nullptr) << page;
    HelpProjectDone(project);
}

TEST_F(HelpCommandTest, AUserGuideEndingInAnErrorShowsThePassedOverEntryThenTheError)
{
    AddUsersWindowFirstInSales();
    // The orders' lines are gone: the orders window names a detail the dictionary lacks.
    ASSERT_TRUE(QFile::remove(DemoFolder() + QStringLiteral("Sales/XMLClasses/TDictTable.TOrderLine.1.xml")));
    OpenWindow(DemoFolder());
    ChooseKind(UserGuide);
    QStringList lines;
    QStringList order;
    ReadNextLog(nullptr, &lines, &order);
    TSeenBox error;
    // Written by hand so that the box adds its mark to the same list as the log, which makes their
    // sequence comparable.
    AnswerNextModalForm([&](TCustomForm &form) {
        auto &box = dynamic_cast<TMessageForm &>(form);
        order << QStringLiteral("error");
        error.Text = box.MessageLabel()->text();
        box.Button(mbOK)->Click();
    });
    Run("AggHelp");
    EXPECT_EQ(order, (QStringList{QStringLiteral("log"), QStringLiteral("error")}));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("Utenti")));
    EXPECT_TRUE(error.Text.contains(QStringLiteral("ORDERLINE"))) << error.Text.toStdString();
    // The error leaves no half-written project behind, although part of the menu had already been
    // gone through.
    EXPECT_FALSE(QFileInfo::exists(DemoFolder() + QStringLiteral("ApplicationHelp.hsc")));
    EXPECT_TRUE(Window->sb->Visible());
}

TEST_F(HelpCommandTest, ThePopupItemRunsTheHelpGenerationUntilThePopupFirstOpens)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    Vcl::TMenuItem *items = window.pmActions->Items();
    ASSERT_EQ(items->Count(), 1);
    EXPECT_EQ(items->Items(0)->Caption(), QStringLiteral("creato a run-time"));
    TSeenChoice seen;
    AnswerNextModalForm([&seen](TCustomForm &form) {
        seen.Title = form.Caption();
        form.SetModalResult(mrCancel);
    });
    items->Items(0)->Click();
    EXPECT_EQ(seen.Title, QStringLiteral("Select Help type to generate"));
    // Calls the event directly, without showing a menu. The handler refills the same item
    // collection, so items stays usable and is counted afresh below.
    window.pmActions->OnPopup(window.pmActions);
    for (int i = 0; i < items->Count(); ++i)
        EXPECT_NE(items->Items(i)->Caption(), QStringLiteral("creato a run-time"));
}

TEST_F(HelpCommandTest, TheHelpCommandRunsWhileTheTablesListIsBrowsing)
{
    OpenWindow(DemoFolder());
    // Update reads the state at once, so the test need not wait for the application's idle time.
    TCustomAction *action = Window->Action(QStringLiteral("AggHelp"));
    action->Update();
    EXPECT_TRUE(action->Enabled());
    dmHVWorkbench->tbTables->Close();
    action->Update();
    EXPECT_FALSE(action->Enabled());
    dmHVWorkbench->tbTables->Open();
}

// The project as its writer writes it, with a title and keywords beyond ASCII.
void WriteAccentedProject(const QString &file, const QString &name)
{
    THelpPrjOptions project;
    HelpProjectReadFile(project, QStringLiteral(HV_TEST_FIXTURES "/generators/help/EmptyHelp.hsc"));
    project.Title = QStringLiteral("Modello dati di ") + name;
    HelpTopicWrite(1000, {RtfFontTable(), QStringLiteral("Citt\u00e0 ") + name}, project, QStringLiteral("Scribble"),
                   QStringLiteral("Citt\u00e0 ") + name, QStringLiteral("Citt\u00e0;Perch\u00e9"), QString(), QString());
    HelpProjectWriteFile(project, file);
}

TEST(HelpProjectApplicationName, TheRewriteKeepsTheWritersBytes)
{
    TTestFolder folder;
    const QString written = folder.Path() + QStringLiteral("/written.hsc");
    const QString expected = folder.Path() + QStringLiteral("/expected.hsc");
    // The two projects differ only in the name: one gets it through the replacement, the other
    // from the writer, and the bytes must agree.
    WriteAccentedProject(written, QStringLiteral("[applicationNAME]"));
    WriteAccentedProject(expected, QStringLiteral("Demo"));
    // The accented letter is the single byte E0 in the file, where UTF-8 would take two. A rewrite
    // that went through UTF-8 would therefore change it. The check also proves that there is a
    // name to replace.
    ASSERT_TRUE(ReadFileBytes(written).contains("Citt\xe0 [applicationNAME]"));
    ReplaceApplicationName(written, QStringLiteral("Demo"));
    EXPECT_EQ(ReadFileBytes(written), ReadFileBytes(expected));
    // The rewrite leaves no temporary or backup file in the folder.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList({"expected.hsc", "written.hsc"}));
}

TEST(HelpProjectApplicationName, ANameWithALineBreakStaysOnItsLine)
{
    TTestFolder folder;
    const QString written = folder.Path() + QStringLiteral("/written.hsc");
    WriteAccentedProject(written, QStringLiteral("[ApplicationName]"));
    // Counted before the replacement: the project is read line by line, and a break inside the
    // name would split a title or topic in two. "Two\r\nLines" has to arrive as "Two Lines", with
    // one space for the pair.
    const int lines = LoadTextFile(written).Text.count(QLatin1Char('\n'));
    ReplaceApplicationName(written, QStringLiteral("Two\r\nLines"));
    const QString text = LoadTextFile(written).Text;
    EXPECT_EQ(text.count(QLatin1Char('\n')), lines);
    EXPECT_TRUE(text.contains(QStringLiteral("Modello dati di Two Lines\r\n")));
}

} // namespace
