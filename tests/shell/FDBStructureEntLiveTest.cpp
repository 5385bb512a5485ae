// The structure window on a real database: an embedded Firebird database the test
// creates, named by the connection file of a copy of the demo dictionary, whose
// repository the central data module holds open.

#include "FDBStructureEnt.h"

#include "DDBStructureFireDAC.h"
#include "DHVWorkbench.h"
#include "Exceptions.h"
#include "FDConnection.h"
#include "FDConnectionDefs.h"
#include "FLogResult.h"
#include "FLogin.h"
#include "FProgressForm.h"
#include "FileDialogs.h"
#include "FirebirdTestDatabase.h"
#include "FormTestSupport.h"
#include "MainWindowFixture.h"
#include "ActnList.h"
#include "ZBFDMetadata.h"
#include "ZBWin32.h"
#include "ZBXCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXExtCtrls.h"
#include "ZBXButtons.h"
#include "ZBXComCtrls.h"
#include "ZBFireDAC.h"
#include "Menus.h"
#include "PageControl.h"
#include "ToolBars.h"
#include "TDictModule.h"
#include "TDictTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives an empty array when the file cannot be opened, just as for an empty file, so comparing two
// reads compares contents and not whether the file exists.
QByteArray ReadBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs statements on the window's connection, failing the test on a refused one.
class TSqlRunner
{
public:
    // Keeps a reference and not a copy: the runner must not outlive the connection, which belongs
    // to the window's data module.
    explicit TSqlRunner(TZBFDConnection &connection) : FConnection(connection) {}
    // A refused statement is recorded with its text and the error, and the test goes on with its
    // next line, so later checks may fail as a consequence of the first message.
    void operator()(const char *statement)
    {
        try {
            FConnection.ExecSQL(QLatin1String(statement));
        } catch (const Exception &error) {
            ADD_FAILURE() << statement << ": " << error.Message().toStdString();
        }
    }

private:
    TZBFDConnection &FConnection;
};

// Each test gets its own database and its own copy of the demo, with the structure window shown
// but not yet connected. A test first creates its tables through the database member, then calls
// Connect, and from there works through the window. Answers to modal forms are queued before the
// action that opens them, because that action returns only once the form is closed.
class StructureWindowLive : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        InitializeZBWin32();
        DDBStructureFireDACInitialize();
        // These three forms are reached through global pointers and owned by the fixture, which
        // deletes them in TearDown. They must exist before an operation needs progress, a log or a
        // login.
        fmProgressForm = CreateForm<TfmProgressForm>(nullptr);
        fmLogResult = CreateForm<TfmLogResult>(nullptr);
        fmLoginDB = CreateForm<TfmLoginDB>(nullptr);
        // The connection file is put in place before the repository opens and the window is
        // created, so that the alias Demo leads to the embedded database of this test. It holds no
        // password, which is why connecting goes through the login form.
        QFile::remove(DemoFolder() + QStringLiteral("FDconnections.ini"));
        Folder.Write(QStringLiteral("Demo/FDconnections.ini"),
                     QStringLiteral("[Demo]\r\nDriverID=FB\r\nDatabase=%1\r\nUser_Name=SYSDBA\r\n")
                         .arg(database.FileName())
                         .toUtf8());
        Module->SetDictionaryDir(DemoFolder());
        Module->OpenXMLRepository(DemoFolder());
        // An error box nobody expects becomes a test failure instead of a modal window waiting for
        // a click. A test that expects silence or an error installs its own executor over this
        // one.
        Application->SetErrorBoxExecutor([](const QString &, const QString &text) {
            ADD_FAILURE() << "error box: " << text.toStdString();
        });
        Structure.reset(CreateForm<TfmDBStructureEnt>(nullptr));
        Structure->Show();
    }
    void TearDown() override
    {
        // The window goes first, since it uses the forms, the connection manager and the
        // repository that are taken down after it.
        Structure.reset();
        delete fmLoginDB;
        delete fmLogResult;
        delete fmProgressForm;
        // The manager is shared by the whole process: its connections are closed and its file name
        // cleared, so the next test does not start from the definitions of this one's folder.
        FDManager().Close();
        FDManager().SetConnectionDefFileName(QString());
        // The executors are process-wide too and may hold references to locals of the finished
        // test body, so they are emptied here.
        SetFDDefaultLoginEvent({});
        SetFileDialogExecutor({});
        Application->SetErrorBoxExecutor({});
        DDBStructureFireDACFinalize();
        FinalizeZBWin32();
        Module->CloseXMLRepository();
        MainWindowTest::TearDown();
    }

    // Queues the answer to the login form and returns at once; it has to be called before the
    // command that connects. If another form comes up first, the cast to a reference throws
    // std::bad_cast.
    void AnswerLogin()
    {
        AnswerNextModalForm([](TCustomForm &form) {
            auto &login = dynamic_cast<TfmLoginDB &>(form);
            login.edPassword->SetText(QStringLiteral("masterkey"));
            login.btOK->Click();
        });
    }
    // Connects as the window's open command does, with the login answered. A failed assertion in a
    // helper leaves only the helper, so the calling test would continue unconnected.
    void Connect()
    {
        AnswerLogin();
        Structure->OpenDBExecute(Structure.get());
        ASSERT_TRUE(Structure->Connected());
    }
    // Counts on the test's own connection, independently of what the window lists. Firebird may
    // leave the system flag null, so COALESCE takes null as 0, a user object.
    int UserTables()
    {
        return database
            .Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
            .toInt();
    }
    // Counts on the window's connection, so it also sees what that connection has just done. The
    // name goes into the statement unquoted and must be a plain identifier.
    int Rows(const QString &table)
    {
        return Structure->dmHVDbManager->SQLMetaData->ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM ") + table)
            .toInt();
    }
    // Reads the names the window lists, which follow the database only after the window refreshes;
    // UserTables asks the database itself.
    QStringList LiveTables()
    {
        return ColumnOf(Structure->dmHVDbManager->tbTabelle, "TABLE_NAME");
    }
    void Press(const QString &action) { PressToolButton(*Structure, action); }
    Vcl::TMenuItem *MenuItem(const QString &action) { return MenuItemOf(*Structure, action); }
    // The dictionary's tables made in the database through "Creazione database".
    void CreateDictionaryTables()
    {
        // A creation without errors or warnings has no log to show.
        AnswerMessageBox(mbYes);
        // The actions' state is refreshed by hand after connecting, so the menu item is clicked in
        // the state that a user would find it in.
        Application->UpdateActions();
        MenuItem(QStringLiteral("CreateDB"))->Click();
        ASSERT_EQ(Structure->dmHVDbManager->Errors(), 0);
    }
    // A user's click on the tab of the inner page.
    void ClickDetailPage(TTabSheet *page)
    {
        // The page's index is used as the tab's index: the third page, for example, is clicked at
        // the centre of tab 2. For a page that is not in the control the loop stops at PageCount,
        // and the assertion at the end reports the failed switch.
        QTabBar *tabs = Structure->pcDettagli->TabBar();
        int index = 0;
        while (index < Structure->pcDettagli->PageCount() && Structure->pcDettagli->Pages(index) != page)
            ++index;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(Structure->pcDettagli->ActivePage(), page);
    }
    // Switches the outer page, on which the scope of the commands depends: here emptying,
    // deleting, exporting and importing address the whole database, while on the structures page
    // they address the current table.
    void ShowSummaryPage()
    {
        Structure->pcDatabase->SetActivePage(Structure->tsRiepilogo);
    }
    // Runs the operation, answering its confirmation Yes and then the viewer when given;
    // answers the error it ended in.
    QString Run(TDBOperation operation, TSeenBox *confirmation = nullptr, TSeenLog *viewer = nullptr)
    {
        // The answer is queued only for an operation that asks, otherwise it would stay waiting
        // and meet a later form. The viewer's answer comes second because the log appears after
        // the confirmation.
        if (DBOperation(operation).Confirm)
            AnswerMessageBox(mbYes, confirmation);
        if (viewer)
            AnswerLogViewer(*viewer);
        // The error is returned rather than left to escape, so a test can compare its text; an
        // empty string means that the operation ended without an exception.
        try {
            Structure->RunOperation(operation);
        } catch (const Exception &error) {
            return error.Message();
        }
        return QString();
    }

    // Declared before the window, so it is constructed first and destroyed last. Its file name is
    // already available when SetUp writes the connection file.
    TFirebirdTestDatabase database;
    std::unique_ptr<TfmDBStructureEnt> Structure;
};

// Follows one full cycle: while connected the alias list is locked and the structures page is
// shown, and closing the connection reverses both.
TEST_F(StructureWindowLive, ConnectingShowsTheStructuresWithTheTablesLaidOut)
{
    database.Exec(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    Connect();
    EXPECT_FALSE(Structure->lbAlias->Enabled());
    EXPECT_TRUE(Structure->StructurePageShown());
    EXPECT_EQ(Structure->pcDatabase->ActivePage(), Structure->tsStrutture);
    ASSERT_TRUE(Structure->dmHVDbManager->tbTabelle->Active());
    TDBGridColumns &columns = Structure->dgTabelle->Columns();
    // Without this check a grid with no columns would pass the loop below untested.
    ASSERT_GT(columns.Count(), 0);
    for (int i = 0; i < columns.Count(); ++i) {
        const QString field = columns[i]->FieldName();
        // The catalog and schema columns are the two that stay hidden; the others must be visible
        // and at most 150 wide.
        const bool hidden = field == QLatin1String("CATALOG_NAME") || field == QLatin1String("SCHEMA_NAME");
        EXPECT_EQ(columns[i]->Visible(), !hidden) << field.toStdString();
        if (!hidden) {
            EXPECT_LE(columns[i]->Width(), 150) << field.toStdString();
        }
    }
    Structure->CloseDBExecute(Structure.get());
    EXPECT_TRUE(Structure->lbAlias->Enabled());
    EXPECT_FALSE(Structure->StructurePageShown());
}

TEST_F(StructureWindowLive, ACancelledLoginLeavesTheWindowUnconnectedWithoutAMessage)
{
    QStringList errors;
    // Replaces the fixture's executor, so that boxes are collected and counted instead of failing
    // the test at once.
    Application->SetErrorBoxExecutor([&errors](const QString &, const QString &text) { errors.append(text); });
    AnswerNextModalForm([](TCustomForm &form) { dynamic_cast<TfmLoginDB &>(form).btAnnulla->Click(); });
    // The command is called directly, so the test plays the part of the application's handler: an
    // abort raised by the cancelled login goes to HandleException, which must swallow it without
    // showing a box.
    try {
        Structure->OpenDBExecute(Structure.get());
    } catch (const EAbort &abort) {
        Application->HandleException(abort);
    }
    EXPECT_FALSE(Structure->Connected());
    EXPECT_FALSE(Structure->StructurePageShown());
    EXPECT_TRUE(errors.isEmpty());
}

// The viewer must carry the operation's caption, the alias and the dictionary folder as its
// starting directory, and show as many lines as the module logged.
TEST_F(StructureWindowLive, VerifyConfirmsAndShowsTheModulesLog)
{
    Connect();
    TSeenBox confirmation;
    TSeenLog log;
    EXPECT_EQ(Run(TDBOperation::Verify, &confirmation, &log), QString());
    EXPECT_EQ(confirmation.Text, QStringLiteral("Confirm operation: Check the database \"Demo\"?"));
    EXPECT_EQ(log.Caption, QStringLiteral("Check the database \"Demo\""));
    EXPECT_EQ(log.DatabaseName, QStringLiteral("Demo"));
    EXPECT_EQ(log.DefaultDir, DemoFolder());
    EXPECT_FALSE(log.Lines.isEmpty());
    EXPECT_EQ(log.Lines.size(), Structure->dmHVDbManager->LogResult().Count());
}

// A verify of the database just created finds no difference: an empty log would show no
// viewer at all, the log says so instead.
TEST_F(StructureWindowLive, ACleanVerifyShowsALogSayingThatItFoundNoDifference)
{
    Connect();
    CreateDictionaryTables();
    TSeenLog verified;
    EXPECT_EQ(Run(TDBOperation::Verify, nullptr, &verified), QString());
    EXPECT_EQ(verified.Lines,
              QStringList{QStringLiteral(
                  "Check the database \"Demo\": no difference between the dictionary and the database.")});
}

// With the script option checked, creation writes statements and executes none: the viewer holds
// CREATE TABLE, while the count of user tables is the same before and after. Its caption differs
// from a verify's and its database name is empty.
TEST_F(StructureWindowLive, ScriptOnlyCreationShowsTheScriptAndLeavesTheDatabase)
{
    Connect();
    const int before = UserTables();
    Structure->OptionBox(QStringLiteral("cbScript"))->SetChecked(true);
    TSeenLog script;
    EXPECT_EQ(Run(TDBOperation::Create, nullptr, &script), QString());
    EXPECT_EQ(script.Caption, QStringLiteral("SQL script generated"));
    EXPECT_TRUE(script.DatabaseName.isEmpty());
    EXPECT_TRUE(script.Lines.join(QLatin1Char('\n')).contains(QLatin1String("CREATE TABLE")));
    EXPECT_EQ(UserTables(), before);
}

TEST_F(StructureWindowLive, EscAtTheFirstStepStopsWithTheMessageAndKeepsThePartialLog)
{
    Connect();
    // The key press is posted, not sent, so it is not handled inside OnShow but later, when the
    // running operation lets events through. The operation thus stops at a step of its own.
    fmProgressForm->OnShow = [](QObject *) {
        QCoreApplication::postEvent(fmProgressForm, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier,
                                                                  QStringLiteral("\x1b")));
    };
    // No viewer is queued, because the operation ends in the exception before it would show its
    // log. What was logged up to then stays in the module and is opened below through the view
    // command.
    EXPECT_EQ(Run(TDBOperation::Verify), QStringLiteral("Operation stopped by the user"));
    // The handler is removed so that a later showing of the progress form would not be cancelled
    // as well.
    fmProgressForm->OnShow = {};
    EXPECT_FALSE(fmProgressForm->isVisible());
    ASSERT_GT(Structure->dmHVDbManager->LogResult().Count(), 0);
    TSeenLog log;
    AnswerLogViewer(log);
    Structure->ViewLogExecute(Structure.get());
    EXPECT_EQ(log.Lines.size(), Structure->dmHVDbManager->LogResult().Count());
}

TEST_F(StructureWindowLive, ATableGoesToItsXMLFileAndComesBackReplacingItsRows)
{
    database.Exec(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    database.Exec(QStringLiteral("INSERT INTO T (A) VALUES (1)"));
    database.Exec(QStringLiteral("INSERT INTO T (A) VALUES (2)"));
    Connect();
    // Export and import work on the current record of the table list, so T has to be located
    // first.
    ASSERT_TRUE(Structure->dmHVDbManager->tbTabelle->Locate(QStringLiteral("TABLE_NAME"), QStringLiteral("T"), {}));
    const QString file = DemoFolder() + QStringLiteral("DataPump/T.xml");
    QString startedIn;
    // One executor serves both dialogs: it accepts with the same file when exporting and when
    // importing, and notes the folder the dialog was to start in.
    SetFileDialogExecutor([&](const TFileDialogRequest &request) {
        startedIn = request.Directory;
        return TFileDialogAnswer{true, {file}, 0};
    });
    TSeenBox said;
    AnswerMessageBox(mbOK, &said);
    Structure->Action(QStringLiteral("actnExportTable"))->Execute();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(said.Text, QStringLiteral("Export File \"%1\" complete!").arg(file));
    EXPECT_TRUE(startedIn.startsWith(DemoFolder() + QStringLiteral("DataPump")));

    // The third row tells the modes apart. The file holds 2 rows and the table now 3: replacing
    // leaves 2, whereas appending would give 5 and an import that did nothing would leave 3.
    Structure->dmHVDbManager->SQLMetaData->ExecSQL(QStringLiteral("INSERT INTO T (A) VALUES (3)"));
    Structure->ImportModeChooser = [](TZBAppendMode &mode) {
        mode = amReplace;
        return true;
    };
    AnswerMessageBox(mbOK, &said);
    Structure->Action(QStringLiteral("actnImportTable"))->Execute();
    EXPECT_EQ(said.Text, QStringLiteral("Import File \"%1\" complete!").arg(file));
    EXPECT_EQ(Structure->dmHVDbManager->SQLMetaData->ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(),
              2);
}

// After the confirmed deletion the window must still be connected, with a refreshed list that has
// lost T and kept U.
TEST_F(StructureWindowLive, DeletingTheCurrentTableAsksAndListsTheTablesWithoutIt)
{
    database.Exec(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    database.Exec(QStringLiteral("CREATE TABLE U (A INTEGER)"));
    Connect();
    ASSERT_TRUE(Structure->dmHVDbManager->tbTabelle->Locate(QStringLiteral("TABLE_NAME"), QStringLiteral("T"), {}));
    TSeenBox confirmation;
    AnswerMessageBox(mbYes, &confirmation);
    Structure->Action(QStringLiteral("actbDeleteTable"))->Execute();
    EXPECT_EQ(confirmation.Text, QStringLiteral("Confirm operation: Table \"T\" deletion ?"));
    ASSERT_TRUE(Structure->Connected());
    const QStringList tables = ColumnOf(Structure->dmHVDbManager->tbTabelle, "TABLE_NAME");
    EXPECT_FALSE(tables.contains(QStringLiteral("T")));
    EXPECT_TRUE(tables.contains(QStringLiteral("U")));
}

TEST_F(StructureWindowLive, TheModuleFilterOfTheMainWindowNamesTheCurrentModule)
{
    // The fixture's window was created before the filter was on, so a new one is made to pick it
    // up. The new window is built before reset destroys the old one, so both exist for a moment.
    Module->SetModuleFilterEnabled(true);
    Structure.reset(CreateForm<TfmDBStructureEnt>(nullptr));
    Structure->Show();
    ASSERT_NE(Module->CurrentModule(), nullptr);
    EXPECT_TRUE(Structure->OptionBox(QStringLiteral("cbUsaFiltroModuli"))->Checked());
    EXPECT_EQ(Structure->lbModulo->Caption(), Module->CurrentModule()->ModName());
    // The label is only the display; this is the value that the operations receive.
    EXPECT_EQ(Structure->OperationArgs().OnlyModule, Module->CurrentModule()->ModName());
    // Unchecking the module filter must clear its label. The second filter then names the current
    // table by its physical name instead of a module.
    Structure->OptionBox(QStringLiteral("cbUsaFiltroModuli"))->SetChecked(false);
    Structure->cbUsaFiltroModuliClick(Structure.get());
    EXPECT_TRUE(Structure->lbModulo->Caption().isEmpty());
    Structure->OptionBox(QStringLiteral("cbUsaFiltroAttivo"))->SetChecked(true);
    Structure->cbUsaFiltroAttivoClick(Structure.get());
    ASSERT_NE(Module->CurrentTable(), nullptr);
    EXPECT_EQ(Structure->lbFiltroAttivo->Caption(), Module->CurrentTable()->TabPhName());
}

TEST_F(StructureWindowLive, ImportingTableStructuresEndsInTheModulesErrorWithTheRepositoryReopened)
{
    database.Exec(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    OpenWindow(DemoFolder());
    Connect();
    ASSERT_TRUE(Structure->dmHVDbManager->tbTabelle->Locate(QStringLiteral("TABLE_NAME"), QStringLiteral("T"), {}));
    // Grid rows count from 0 and records from 1, so record 1 is row 0. The operation takes the
    // selected rows, hence the selection besides the located record.
    Structure->dgTabelle->selectRow(Structure->dmHVDbManager->tbTabelle->RecNo() - 1);
    ASSERT_EQ(Structure->SelectedTableRecords(), QList<int>{Structure->dmHVDbManager->tbTabelle->RecNo()});
    QString error;
    try {
        Structure->ImportaTabelleExecute(Structure.get());
    } catch (const Exception &e) {
        error = e.Message();
    }
    // The comparison is exact, including the space at the end of the message. The checks after it
    // show that the failure still ended the progress and left the repository open.
    EXPECT_EQ(error, QStringLiteral("Import Table \"T\" not available "));
    EXPECT_FALSE(fmProgressForm->ActiveProgress);
    EXPECT_FALSE(fmProgressForm->isVisible());
    EXPECT_TRUE(Module->Connected());
}

TEST_F(StructureWindowLive, EmptyingTheCurrentTableAsksAndEmptiesOnlyItWithoutALog)
{
    database.Exec(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    database.Exec(QStringLiteral("CREATE TABLE U (A INTEGER)"));
    database.Exec(QStringLiteral("INSERT INTO T (A) VALUES (1)"));
    database.Exec(QStringLiteral("INSERT INTO T (A) VALUES (2)"));
    database.Exec(QStringLiteral("INSERT INTO U (A) VALUES (1)"));
    Connect();
    ASSERT_TRUE(Structure->dmHVDbManager->tbTabelle->Locate(QStringLiteral("TABLE_NAME"), QStringLiteral("T"), {}));
    TSeenBox confirmation;
    // Answering No comes first, to show that the question guards the rows: T still has its 2. The
    // same command answered Yes then takes T to 0 and leaves the row in U.
    AnswerMessageBox(mbNo, &confirmation);
    Press(QStringLiteral("acEmptyDB"));
    EXPECT_EQ(confirmation.Text, QStringLiteral("Confirm operation: Emptying table \"T\"?"));
    EXPECT_EQ(Rows(QStringLiteral("T")), 2);

    AnswerMessageBox(mbYes);
    Press(QStringLiteral("acEmptyDB"));
    EXPECT_EQ(Rows(QStringLiteral("T")), 0);
    EXPECT_EQ(Rows(QStringLiteral("U")), 1);
    // Nothing logged means no viewer, which is why none is queued for either press.
    EXPECT_EQ(Structure->dmHVDbManager->LogResult().Count(), 0);
    EXPECT_TRUE(Structure->Connected());
    EXPECT_EQ(Structure->CurrentTableName(), QStringLiteral("T"));
}

TEST_F(StructureWindowLive, TheDataPageShowsTheRowsOfTheCurrentTableWhileItIsActive)
{
    database.Exec(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    database.Exec(QStringLiteral("CREATE TABLE U (A INTEGER)"));
    database.Exec(QStringLiteral("INSERT INTO T (A) VALUES (1)"));
    database.Exec(QStringLiteral("INSERT INTO T (A) VALUES (2)"));
    database.Exec(QStringLiteral("INSERT INTO U (A) VALUES (3)"));
    Connect();
    TDataSet *tables = Structure->dmHVDbManager->tbTabelle;
    TDataSet *rows = Structure->dmHVDbManager->tbDati;
    ASSERT_TRUE(tables->Locate(QStringLiteral("TABLE_NAME"), QStringLiteral("T"), {}));
    // The rows dataset is opened on demand: it stays closed until the data page is active.
    EXPECT_FALSE(rows->Active());
    ClickDetailPage(Structure->tsDati);
    ASSERT_TRUE(rows->Active());
    EXPECT_EQ(ColumnOf(rows, "A"), (QStringList{"1", "2"}));
    // Moving in the table list while the data page is active makes the rows follow, from 1 and 2
    // of T to the single 3 of U.
    ASSERT_TRUE(tables->Locate(QStringLiteral("TABLE_NAME"), QStringLiteral("U"), {}));
    EXPECT_EQ(ColumnOf(rows, "A"), QStringList{"3"});

    // Emptied, the table shows again, now without rows.
    AnswerMessageBox(mbYes);
    Press(QStringLiteral("acEmptyDB"));
    ASSERT_TRUE(rows->Active());
    EXPECT_TRUE(rows->IsEmpty());

    // Leaving the data page closes the dataset again.
    ClickDetailPage(Structure->tsColonne);
    EXPECT_FALSE(rows->Active());
}

// X exists in the database but not in the dictionary, so its row marks the limit of the operation:
// PRODUCT and CUSTOMER go from 1 row to 0, X keeps 1.
TEST_F(StructureWindowLive, EmptyingTheDatabaseEmptiesTheDictionaryTablesOnly)
{
    database.Exec(QStringLiteral("CREATE TABLE X (A INTEGER)"));
    database.Exec(QStringLiteral("INSERT INTO X (A) VALUES (1)"));
    Connect();
    CreateDictionaryTables();
    TSqlRunner sql(*Structure->dmHVDbManager->SQLMetaData);
    sql("INSERT INTO PRODUCT (CLASS, ID, DX, CODE) VALUES ('TProduct', 'P1', 'P1', 'C1')");
    sql("INSERT INTO CUSTOMER (CLASS, ID, DX, CODE) VALUES ('TCustomer', 'K1', 'K1', 'C1')");
    ASSERT_TRUE(Structure->dmHVDbManager->tbTabelle->Locate(QStringLiteral("TABLE_NAME"), QStringLiteral("PRODUCT"), {}));
    // The inner data page is opened before the outer page changes, so that the rows dataset is in
    // use when the emptying starts and its return can be checked at the end.
    ClickDetailPage(Structure->tsDati);
    ShowSummaryPage();
    TSeenBox confirmation;
    AnswerMessageBox(mbYes, &confirmation);
    // Emptying logs nothing when every table was emptied: no viewer shows.
    Press(QStringLiteral("acEmptyDB"));
    EXPECT_EQ(confirmation.Text, QStringLiteral("Confirm operation: Emptying database?"));
    EXPECT_EQ(Structure->dmHVDbManager->Errors(), 0);
    EXPECT_EQ(Rows(QStringLiteral("PRODUCT")), 0);
    EXPECT_EQ(Rows(QStringLiteral("CUSTOMER")), 0);
    EXPECT_EQ(Rows(QStringLiteral("X")), 1);
    EXPECT_TRUE(LiveTables().contains(QStringLiteral("PRODUCT")));
    // The data page, still the active inner one, shows the current table again.
    ASSERT_TRUE(Structure->dmHVDbManager->tbDati->Active());
    EXPECT_EQ(Structure->dmHVDbManager->tbDati->TableName(), Structure->CurrentTableName());
}

// Dropping is limited to what the dictionary describes. X was made outside it, so it is the one
// name left in the window's list and the one user table counted in the database.
TEST_F(StructureWindowLive, DroppingTheDatabaseDropsTheDictionaryObjectsAndListsWhatIsLeft)
{
    database.Exec(QStringLiteral("CREATE TABLE X (A INTEGER)"));
    Connect();
    CreateDictionaryTables();
    ShowSummaryPage();
    TSeenBox confirmation;
    AnswerMessageBox(mbYes, &confirmation);
    Press(QStringLiteral("actbDeleteTable"));
    EXPECT_EQ(confirmation.Text, QStringLiteral("Confirm operation: Delete all tables in the database \"Demo\"?"));
    EXPECT_EQ(Structure->dmHVDbManager->Errors(), 0);
    ASSERT_TRUE(Structure->Connected());
    EXPECT_EQ(LiveTables(), QStringList{QStringLiteral("X")});
    EXPECT_EQ(UserTables(), 1);
}

TEST_F(StructureWindowLive, TheWholeDatabaseGoesToTheDataPumpFolderAndComesBackInTheChosenMode)
{
    database.Exec(QStringLiteral("CREATE TABLE X (A INTEGER)"));
    Connect();
    CreateDictionaryTables();
    TSqlRunner sql(*Structure->dmHVDbManager->SQLMetaData);
    sql("INSERT INTO PRODUCT (CLASS, ID, DX, CODE) VALUES ('TProduct', 'P1', 'P1', 'C1')");
    sql("INSERT INTO PRODUCT (CLASS, ID, DX, CODE) VALUES ('TProduct', 'P2', 'P2', 'C2')");
    sql("INSERT INTO CUSTOMER (CLASS, ID, DX, CODE) VALUES ('TCustomer', 'K1', 'K1', 'C1')");
    ShowSummaryPage();
    TSeenBox confirmation;
    // Moving the rows logs nothing when every table went well: no viewer shows.
    AnswerMessageBox(mbYes, &confirmation);
    Press(QStringLiteral("actnExportTable"));
    EXPECT_EQ(confirmation.Text,
              QStringLiteral("Confirm operation: Export the database \"Demo\" in XML files in the folder DataPump?"));
    const QDir pump(DemoFolder() + QStringLiteral("DataPump"));
    // The names are sorted, so the list compares directly. X is absent from it, because only
    // tables of the dictionary are exported.
    EXPECT_EQ(pump.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name),
              (QStringList{"CUSTOMER.xml", "ORDERLINE.xml", "ORDERS.xml", "PRODUCT.xml", "ZBVO.xml"}));

    // Prepares the two cases of the import: PRODUCT is empty and may take its 2 rows from the
    // file, CUSTOMER holds K2, which is not in its file.
    sql("DELETE FROM PRODUCT");
    sql("DELETE FROM CUSTOMER");
    sql("INSERT INTO CUSTOMER (CLASS, ID, DX, CODE) VALUES ('TCustomer', 'K2', 'K2', 'C2')");
    // A cancelled mode question ends the command before its confirmation.
    Structure->ImportModeChooser = [](TZBAppendMode &) { return false; };
    // No answer is queued here, since neither a confirmation nor a log may appear after the
    // cancelled question.
    Press(QStringLiteral("actnImportTable"));
    EXPECT_EQ(Rows(QStringLiteral("PRODUCT")), 0);

    Structure->ImportModeChooser = [](TZBAppendMode &mode) {
        mode = amAppendIfEmpty;
        return true;
    };
    AnswerMessageBox(mbYes, &confirmation);
    // A table that holds rows takes nothing, and the log says so.
    QString logged;
    // Queued after the confirmation, in the order the two forms appear. The text is copied before
    // the viewer closes.
    AnswerNextModalForm([&logged](TCustomForm &form) {
        auto &log = dynamic_cast<TfmLogResult &>(form);
        logged = log.meVerifyResult->Text();
        log.Close();
    });
    Press(QStringLiteral("actnImportTable"));
    EXPECT_EQ(confirmation.Text,
              QStringLiteral("Confirm operation: Import XML file from the folder DataPump in the database \"Demo\"?"));
    EXPECT_TRUE(logged.contains(QStringLiteral("CUSTOMER"))) << logged.toStdString();
    // PRODUCT went from 0 to 2 rows. CUSTOMER still has 1, and its ID is K2: with K1 from the file
    // it would have 2, or the other ID.
    EXPECT_EQ(Rows(QStringLiteral("PRODUCT")), 2);
    // Only an empty table takes the file's rows in that mode.
    EXPECT_EQ(Structure->dmHVDbManager->SQLMetaData->ExecSQLScalar(QStringLiteral("SELECT ID FROM CUSTOMER")).toString(),
              QStringLiteral("K2"));
    EXPECT_EQ(Rows(QStringLiteral("CUSTOMER")), 1);
}

TEST_F(StructureWindowLive, ClosingTheWindowReleasesTheConnectionAndKeepsTheSettings)
{
    // Counts the connections to the database, the asking one included, so the results are compared
    // with a first reading and not with fixed numbers. Firebird keeps one monitoring snapshot per
    // transaction, so a reading shows a change only in a new transaction.
    const auto attachments = [this] {
        return database.Scalar(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS")).toInt();
    };
    const int before = attachments();
    const QByteArray settings = ReadBytes(DemoFolder() + QStringLiteral("HVWorkbench.ini"));
    const QByteArray connections = ReadBytes(DemoFolder() + QStringLiteral("FDconnections.ini"));
    // A copy, so it keeps the values from before the window could touch the global settings.
    const TDictionarySettings stored = PvxGlobals();
    Connect();
    EXPECT_EQ(attachments(), before + 1);
    // Each box is set to the opposite of its stored value; if closing wrote the boxes back to the
    // settings or the file, the comparisons below would differ.
    Structure->OptionBox(QStringLiteral("cbUpdateViews"))->SetChecked(!stored.DropCreateView);
    Structure->OptionBox(QStringLiteral("cbUpdateRelations"))->SetChecked(!stored.DropCreateRelations);
    Structure->OptionBox(QStringLiteral("cbExecuteScripts"))->SetChecked(!stored.ExecScriptSQL);

    // "Esci" closes the active window, as the user's window is.
    ASSERT_TRUE(ShowActive(*Structure));
    Application->UpdateActions();
    MenuItem(QStringLiteral("WindowClose"))->Click();
    EXPECT_FALSE(Structure->isVisible());
    EXPECT_FALSE(Structure->Connected());
    EXPECT_TRUE(Structure->lbAlias->Enabled());
    // Back at the first reading: closing the window, which only hides it, must give up the
    // connection that Connect added.
    EXPECT_EQ(attachments(), before);
    EXPECT_EQ(PvxGlobals().DropCreateView, stored.DropCreateView);
    EXPECT_EQ(PvxGlobals().DropCreateRelations, stored.DropCreateRelations);
    EXPECT_EQ(PvxGlobals().ExecScriptSQL, stored.ExecScriptSQL);
    EXPECT_EQ(ReadBytes(DemoFolder() + QStringLiteral("HVWorkbench.ini")), settings);
    EXPECT_EQ(ReadBytes(DemoFolder() + QStringLiteral("FDconnections.ini")), connections);
    // The repository connector was only lent.
    EXPECT_TRUE(Module->Connected());

    // Shown again, the boxes follow the settings once more.
    Structure->Show();
    EXPECT_EQ(Structure->OptionBox(QStringLiteral("cbUpdateViews"))->Checked(), stored.DropCreateView);
    EXPECT_EQ(Structure->OptionBox(QStringLiteral("cbExecuteScripts"))->Checked(), stored.ExecScriptSQL);
}

} // namespace

namespace {

// A structure module whose fetch of the read-only rows fails on one table, as a table the
// database lacks makes it fail.
class TFailingReadOnlyModule : public TdmDBStructureFireDAC
{
    Q_OBJECT

public:
    // The window's module is created from its class object, and Qt can construct through a
    // meta-object only with a constructor marked invokable.
    Q_INVOKABLE explicit TFailingReadOnlyModule(const TInstanceArg &arg) : TdmDBStructureFireDAC(arg) {}
    // Static because the window creates the module itself, leaving the test no instance to
    // configure beforehand.
    static bool Fail;
    // Whether the lists' grids were still while the fetch ran.
    static bool GridsStill;
    // Fetches nothing and ignores its arguments: it notes the state of the datasets, then logs one
    // entry, an error or a plain message.
    bool GetReadOnlyTablesData(bool, bool, bool, const TZBProgressEvent &) override
    {
        // True only if all five datasets had their controls disabled at the moment of the call;
        // one still enabled makes it false.
        GridsStill = tbTabelle->ControlsDisabled() && tbCampiTabella->ControlsDisabled()
                     && tbIndiciTabella->ControlsDisabled() && tbIndiciTabellaCampi->ControlsDisabled()
                     && tbDati->ControlsDisabled();
        if (Fail)
            AppendError(QStringLiteral("CUSTOMER: table unknown"));
        else
            AppendMsg(QStringLiteral("CUSTOMER: 2 rows"));
        // The result is the same in both cases, so it is the logged error that makes the
        // difference to the window.
        return true;
    }
};

// Both values last from one test to the next, so a test sets those it depends on before running
// the operation.
bool TFailingReadOnlyModule::Fail = false;
bool TFailingReadOnlyModule::GridsStill = false;

// The parameter says whether the fetch fails: true logs the error, false the message.
class ReadOnlyDataFetch : public StructureWindowLive, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        StructureWindowLive::SetUp();
        RegisterClass<TFailingReadOnlyModule>();
        SetDBManagerClass(&TFailingReadOnlyModule::staticMetaObject);
        // The base class has already made a window with the usual module. It is replaced after the
        // class is registered and chosen, since the module is picked when a window is created.
        Structure.reset(CreateForm<TfmDBStructureEnt>(nullptr));
        Structure->Show();
    }
    void TearDown() override
    {
        // The window, and with it the module, is destroyed while its class is still registered.
        // The base TearDown then finds an empty pointer, which reset accepts.
        Structure.reset();
        UnRegisterClass(&TFailingReadOnlyModule::staticMetaObject);
        StructureWindowLive::TearDown();
    }
};

TEST_P(ReadOnlyDataFetch, ShowsTheLogOnlyWhenATableFailed)
{
    TFailingReadOnlyModule::Fail = GetParam();
    Connect();
    TSeenLog log;
    // A viewer is queued only for the failing case; in the other one the operation must finish
    // without opening a form.
    EXPECT_EQ(Run(TDBOperation::ReadOnlyTablesData, nullptr, GetParam() ? &log : nullptr), QString());
    // There is an entry in both cases, so the missing viewer in the good case cannot be explained
    // by an empty log.
    ASSERT_GT(Structure->dmHVDbManager->LogResult().Count(), 0);
    if (GetParam()) {
        EXPECT_EQ(log.Caption, QStringLiteral("Get data for \"Readonly\" tables from database \"Demo\""));
        EXPECT_TRUE(log.Lines.join(QLatin1Char('\n')).contains(QLatin1String("CUSTOMER: table unknown")));
    }
}

TEST_P(ReadOnlyDataFetch, TheGridsStayStillWhileItRunsAndFollowTheListsAgainAfterwards)
{
    TFailingReadOnlyModule::Fail = GetParam();
    // Cleared first, because a true left by an earlier run would hide a fetch that was never
    // called.
    TFailingReadOnlyModule::GridsStill = false;
    Connect();
    TSeenLog log;
    EXPECT_EQ(Run(TDBOperation::ReadOnlyTablesData, nullptr, GetParam() ? &log : nullptr), QString());
    EXPECT_TRUE(TFailingReadOnlyModule::GridsStill);
    // The disabling must be undone whether the fetch logged an error or not, or the grids would
    // stop following their lists.
    EXPECT_FALSE(Structure->dmHVDbManager->tbTabelle->ControlsDisabled());
    EXPECT_FALSE(Structure->dmHVDbManager->tbCampiTabella->ControlsDisabled());
    EXPECT_FALSE(Structure->dmHVDbManager->tbDati->ControlsDisabled());
}

// Runs both tests with false and with true, four runs in all.
INSTANTIATE_TEST_SUITE_P(ErrorOrNot, ReadOnlyDataFetch, ::testing::Bool());

} // namespace

#include "FDBStructureEntLiveTest.moc"
