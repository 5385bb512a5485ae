// The database manager window on an embedded Firebird database the test creates, its
// connection definitions in a temporary connection file.

#include "FDbManagerFireDAC.h"

#include "ActnList.h"
#include "Exceptions.h"
#include "FDConnection.h"
#include "FDConnectionDefs.h"
#include "FDbManagerFireDACMessages.h"
#include "FileDialogs.h"
#include "Fields.h"
#include "Fonts.h"
#include "PageControl.h"
#include "ShortCuts.h"
#include "SqlConsoleTestSupport.h"
#include "SqlStatementRunner.h"
#include "StdActns.h"
#include "StringList.h"
#include "SynEdit.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "ZBDB.h"
#include "ZBExProgressBar.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"
#include "ZBMultiLanguage.h"
#include "ZBWin32.h"
#include "ZBXComCtrls.h"
#include "ZBXCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXDBMemos.h"
#include "ZBXDBNavigator.h"
#include "ZBXExtCtrls.h"
#include "ZBXGrids.h"
#include "ZBXMenus.h"

#include <QApplication>
#include <QFileInfo>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QSet>
#include <QShortcut>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets a fresh Firebird file, a connection file with six sections and a window that is
// created but not shown. Select, Connect and RunQuery drive the window through its list and
// actions, and NameOf reads the table over the test's own connection, so a test can tell what the
// window wrote for good from what is still pending in its transaction.
class DbManagerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
        InitializeZBWin32();
        // The dictionary path has to be the database folder before a connection is made, because
        // Main finds its file through {DictionaryPath}.
        SetDictionaryPath(QFileInfo(database.FileName()).absolutePath());
        CreateSampleTable(database);
        const QString file = QFileInfo(database.FileName()).fileName();
        // The sections cover the ways a connection can go: Zeta brings its own separator, Main
        // uses the macro and an upper-case password key, alpha has an empty password, Empty has no
        // parameters, and Server and Other are expected to fail. The two-argument arg() fills %1
        // and %2 in one pass, so a percent sign within the first path is not taken for a marker.
        iniFile = folder.Write(
            QStringLiteral("FDconnections.ini"),
            QStringLiteral("[Zeta]\r\nDriverID=FB\r\nDatabase=%1\r\nUser_Name=SYSDBA\r\nPassword=masterkey\r\n"
                           "SQLScriptSeparator=^\r\n"
                           "[Main]\r\nDriverID=FB\r\nDatabase={DictionaryPath}/%2\r\nUser_Name=SYSDBA\r\n"
                           "PASSWORD=masterkey\r\n"
                           "[alpha]\r\nDriverID=FB\r\nDatabase=%1\r\nUser_Name=SYSDBA\r\nPassword=\r\n"
                           "[Empty]\r\n"
                           "[Server]\r\nDriverID=MSSQL\r\nServer=127.0.0.1,1\r\nDatabase=D\r\nUser_Name=sa\r\n"
                           "Password=Hidden9\r\n"
                           "[Other]\r\nDriverID=Sybase\r\nDatabase=D\r\nUser_Name=u\r\nPassword=Hidden9\r\n")
                .arg(database.FileName(), file)
                .toUtf8());
        window.reset(CreateForm<TfmDbManagerFireDAC>(nullptr));
        window->SetConnectionIniFileName(iniFile);
        // Answers the login in place of a dialog. It reads loginPassword at the moment of the
        // login, so a test may set it after SetUp; while it is empty the handler throws EAbort, as
        // a cancelled login does. The count goes up in both cases.
        window->SQLMetadata->OnLogin = [this](TFDConnection *, TStrings &params) {
            ++logins;
            if (!loginPassword.isEmpty())
                params.SetValue(QStringLiteral("Password"), loginPassword);
            else
                throw EAbort(QString());
        };
    }
    void TearDown() override
    {
        // The window goes before the manager is closed and the language support is released; its
        // login handler also points back to this fixture.
        window.reset();
        FDManager().Close();
        FDManager().SetConnectionDefFileName(QString());
        // Executors set by the tests capture local variables by reference and must not outlive
        // them.
        SetFileDialogExecutor({});
        // An answer still queued means that an expected question was never asked.
        EXPECT_EQ(PendingModalAnswers(), 0);
        FinalizeZBWin32();
        FinalizeMultiLanguage();
    }

    // IndexOf gives -1 for an unknown alias, which the check catches before the selection is
    // touched. A failed ASSERT returns from this helper only, not from the test.
    void Select(const QString &alias)
    {
        const int index = window->lbAlias->Items().IndexOf(alias);
        ASSERT_GE(index, 0) << alias.toStdString();
        window->lbAlias->SetItemIndex(index);
        window->lbAlias->Click();
    }
    // Calls the handler itself, so its exceptions reach the test. It expects success; tests of
    // failing connections use Select and the handler instead. UpdateActions then brings the tabs
    // and commands in line with the new state.
    void Connect(const QString &alias)
    {
        Select(alias);
        window->acConnectExecute(nullptr);
        ASSERT_TRUE(window->SQLMetadata->Connected());
        window->UpdateActions();
    }
    QStringList Aliases() const
    {
        QStringList names;
        for (int i = 0; i < window->lbAlias->Items().Count(); ++i)
            names.append(window->lbAlias->Items()[i]);
        return names;
    }
    bool TabShown(TTabSheet *page) const
    {
        return page->PageControl()->TabBar()->isTabVisible(page->PageIndex());
    }
    // Counts the statements that reported their rows by looking for the English message, so it
    // needs the language set in SetUp.
    int RowCountLines() const
    {
        return window->QueryMemo->Lines().Text().count(QStringLiteral("The query affected"));
    }
    void RunQuery(const QString &text)
    {
        window->QueryEditor->SetText(text);
        window->UpdateActions();
        ASSERT_TRUE(window->actnExecuteQuery->Enabled());
        window->actnExecuteQuery->Execute();
    }
    // Reads over the test's own connection, which sees committed rows only: while an update is
    // open in the window it still returns the old name.
    QString NameOf(int id)
    {
        return database.Scalar(QStringLiteral("SELECT NAME FROM T WHERE ID = %1").arg(id)).toString();
    }

    TFirebirdTestDatabase database;
    TTestFolder folder;
    QString iniFile;
    std::unique_ptr<TfmDbManagerFireDAC> window;
    int logins = 0;
    QString loginPassword;
};

TEST_F(DbManagerWindow, ShowsItsFixedCaptionAndSize)
{
    EXPECT_EQ(window->Caption(), QStringLiteral("Corvane Database Manager"));
    EXPECT_EQ(window->ClientWidth(), 981);
    EXPECT_EQ(window->ClientHeight(), 670);
    EXPECT_EQ(window->actnExecuteQuery->ShortCut(), TextToShortCut(QStringLiteral("F5")));
    EXPECT_EQ(window->acExecuteScript->ShortCut(), TextToShortCut(QStringLiteral("Ctrl+F5")));
    EXPECT_EQ(window->actnCommit->ShortCut(), TextToShortCut(QStringLiteral("F10")));
    EXPECT_EQ(window->actnRollBack->ShortCut(), TextToShortCut(QStringLiteral("Ctrl+U")));
    EXPECT_EQ(window->actnFileOpen->ShortCut(), TextToShortCut(QStringLiteral("Ctrl+O")));
    QStringList keys;
    // Qt reports a key shared by two active shortcuts as ambiguous instead of running either, so
    // the list of keys is compared with its set: the sizes are equal only when no key occurs
    // twice.
    for (const QShortcut *shortcut : window->findChildren<QShortcut *>())
        keys.append(shortcut->key().toString());
    EXPECT_EQ(keys.size(), QSet<QString>(keys.begin(), keys.end()).size()) << "one command per key: "
                                                                          << keys.join(' ').toStdString();
    EXPECT_TRUE(window->dsDati->AutoEdit());
    EXPECT_TRUE(window->dsQuery->AutoEdit());
    EXPECT_FALSE(window->dsTabelle->AutoEdit());
}

TEST_F(DbManagerWindow, ListsTheConnectionsSortedAndShowsParametersWithThePasswordMasked)
{
    // The order ignores case: by character codes alpha would come last, after Zeta.
    EXPECT_EQ(Aliases(), QStringList({"alpha", "Empty", "Main", "Other", "Server", "Zeta"}));
    Select(QStringLiteral("Main"));
    const TZBXStringGrid &grid = *window->sgSummary;
    ASSERT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.Cells(0, 0), QStringLiteral("Parameter"));
    EXPECT_EQ(grid.Cells(1, 0), QStringLiteral("Value"));
    EXPECT_EQ(grid.Cells(0, 1), QStringLiteral("DriverID"));
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("FB"));
    EXPECT_EQ(grid.Cells(0, 4), QStringLiteral("PASSWORD"));
    EXPECT_EQ(grid.Cells(1, 4), QStringLiteral("***"));
    for (int row = 0; row < grid.RowCount(); ++row)
        EXPECT_FALSE(grid.Cells(1, row).contains(QStringLiteral("masterkey")));
}

TEST_F(DbManagerWindow, AConnectionChosenWithTheMouseOrTheKeysShowsItsParameters)
{
    // The list needs a layout before ItemRect can give the place to click, so the window is shown
    // and its events are processed.
    window->show();
    QApplication::processEvents();
    TZBXListBox &list = *window->lbAlias;
    // Mouse events of a scrolling view arrive at its viewport, not at the list itself.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.ItemRect(list.Items().IndexOf(QStringLiteral("Main"))).center());
    EXPECT_EQ(window->sgSummary->RowCount(), 5);
    EXPECT_EQ(window->sgSummary->Cells(1, 1), QStringLiteral("FB"));
    // From Main one step up is Empty, whose grid has the titles alone; End then reaches Zeta,
    // whose five parameters make 6 rows.
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.Items()[list.ItemIndex()], QStringLiteral("Empty"));
    EXPECT_EQ(window->sgSummary->RowCount(), 1) << "a connection without parameters shows only the titles";
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(list.Items()[list.ItemIndex()], QStringLiteral("Zeta"));
    EXPECT_EQ(window->sgSummary->RowCount(), 6);
}

TEST_F(DbManagerWindow, AConnectionWithoutParametersIsNamedWithItsFile)
{
    Select(QStringLiteral("Empty"));
    try {
        window->acConnectExecute(nullptr);
        FAIL() << "connected without a definition";
    } catch (const EIniFileException &error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Alias Empty not found in the configuration file %1").arg(iniFile));
    }
    EXPECT_FALSE(window->SQLMetadata->Connected());
}

TEST_F(DbManagerWindow, AnUnavailableOrUnknownDriverIsADatabaseErrorWithoutThePassword)
{
    for (const QString &alias : {QStringLiteral("Server"), QStringLiteral("Other")}) {
        Select(alias);
        try {
            window->acConnectExecute(nullptr);
            // ADD_FAILURE does not return, so the second alias is still tried after the first one
            // fails.
            ADD_FAILURE() << "connected to " << alias.toStdString();
        } catch (const EDatabaseError &error) {
            EXPECT_FALSE(error.Message().isEmpty());
            EXPECT_FALSE(error.Message().contains(QStringLiteral("Hidden9"))) << error.Message().toStdString();
        }
        EXPECT_EQ(logins, 0) << alias.toStdString();
        EXPECT_FALSE(window->SQLMetadata->Connected());
    }
}

TEST_F(DbManagerWindow, AMissingConnectionFileIsAClearError)
{
    // SetUp has already filled the list; after the failure the old aliases must be gone, since
    // they do not belong to the file asked for.
    EXPECT_THROW(window->SetConnectionIniFileName(folder.File(QStringLiteral("none.ini"))), EIniFileException);
    EXPECT_TRUE(Aliases().isEmpty());
}

TEST_F(DbManagerWindow, UserAndPasswordGivenConnectWithoutLoginAndShowTheDatabasePages)
{
    window->UpdateActions();
    EXPECT_FALSE(TabShown(window->tsStructure));
    EXPECT_FALSE(TabShown(window->tsSQL));
    Connect(QStringLiteral("Main")); // its database through the dictionary folder's macro
    EXPECT_EQ(logins, 0);
    EXPECT_FALSE(window->lbAlias->Enabled());
    EXPECT_TRUE(TabShown(window->tsStructure));
    EXPECT_TRUE(TabShown(window->tsSQL));
    EXPECT_FALSE(window->acConnect->Enabled());
    EXPECT_TRUE(window->acDisconnect->Enabled());
    // Main defines no SQLScriptSeparator, so the default applies; Zeta covers the other case.
    EXPECT_EQ(window->SQLScriptSeparator(), QStringLiteral(";"));
    ASSERT_TRUE(window->tbTabelle->Active());
    EXPECT_EQ(window->tbTabelle->SchemaName(), QStringLiteral("SYSDBA")) << "the schema of the kind, no \"dbo\"";
    // Locate places the table list on T, and tbDati is expected to follow that row.
    EXPECT_TRUE(window->tbTabelle->Locate(QStringLiteral("TABLE_NAME"), QStringLiteral("T"), {}));
    EXPECT_EQ(window->tbDati->TableName(), QStringLiteral("T"));
    EXPECT_EQ(window->tbDati->RecordCount(), 3);
    EXPECT_TRUE(window->tbCampiTabella->Active());

    window->acDisconnectExecute(nullptr);
    window->UpdateActions();
    EXPECT_FALSE(window->SQLMetadata->Connected());
    EXPECT_TRUE(window->lbAlias->Enabled());
    EXPECT_FALSE(TabShown(window->tsSQL));
}

TEST_F(DbManagerWindow, AnEmptyPasswordAsksTheLoginHandler)
{
    loginPassword = QStringLiteral("masterkey");
    // alpha has a Password key with nothing after it, which counts as not given; one call of the
    // handler must be enough.
    Connect(QStringLiteral("alpha"));
    EXPECT_EQ(logins, 1);
}

TEST_F(DbManagerWindow, ALoginCancelledLeavesTheWindowDisconnected)
{
    Select(QStringLiteral("alpha"));
    // loginPassword is empty here, so the handler throws EAbort; the exception must pass through
    // the connect handler without leaving an open connection or a locked list.
    EXPECT_THROW(window->acConnectExecute(nullptr), EAbort);
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(window->SQLMetadata->Connected());
    window->UpdateActions();
    EXPECT_TRUE(window->lbAlias->Enabled());
}

TEST_F(DbManagerWindow, AQueryShowsItsRowsAndTheMemoOfAMemoColumn)
{
    Connect(QStringLiteral("Main"));
    // Leading blanks and a lower-case keyword must not keep the statement from being treated as
    // one that returns rows.
    RunQuery(QStringLiteral("   select ID, NAME, NOTE from T order by ID"));
    ASSERT_EQ(window->dsQuery->DataSet(), window->tbQuery);
    EXPECT_EQ(window->tbQuery->RecordCount(), 3);
    EXPECT_EQ(window->QueryMemo->Lines().Text().trimmed(), QStringLiteral("The query affected 3 rows"));
    window->UpdateActions();
    EXPECT_TRUE(TabShown(window->tsQueryResults));
    EXPECT_EQ(window->pcResults->ActivePage(), window->tsQueryResults);
    EXPECT_TRUE(window->actnCloseQuery->Enabled());

    // The memo follows the selected grid column when the grid is entered. The enter and exit
    // handlers are called directly, so the test needs no real change of focus.
    window->dbgQuery->SetSelectedField(window->tbQuery->FieldByName(QStringLiteral("NOTE")));
    window->dbgQueryEnter(window->dbgQuery);
    EXPECT_TRUE(window->dbmQuery->Visible());
    EXPECT_TRUE(window->spMemo->Visible());
    EXPECT_EQ(window->dbmQuery->DataField(), QStringLiteral("NOTE"));
    EXPECT_EQ(window->dbmQuery->Text(), QStringLiteral("first note"));
    window->dbgQueryExit(window->dbgQuery);
    EXPECT_FALSE(window->dbmQuery->Visible());

    window->actnCloseQuery->Execute();
    window->UpdateActions();
    EXPECT_EQ(window->dsQuery->DataSet(), nullptr);
    EXPECT_FALSE(TabShown(window->tsQueryResults));
}

TEST_F(DbManagerWindow, AnUpdateWaitsForCommit)
{
    Connect(QStringLiteral("Main"));
    RunQuery(QStringLiteral("UPDATE T SET NAME = 'changed' WHERE ID >= 2"));
    window->UpdateActions();
    EXPECT_TRUE(window->actnCommit->Enabled());
    EXPECT_TRUE(window->actnRollBack->Enabled());
    EXPECT_EQ(RowCountLines(), 1);
    EXPECT_TRUE(window->QueryMemo->Lines().Text().contains(QStringLiteral("The query affected 2 rows")));
    // The window already reports 2 changed rows, but the other connection still reads "two": the
    // update lives in an uncommitted transaction.
    EXPECT_EQ(NameOf(2), QStringLiteral("two"));
    // The answer is queued first, since Execute does not return until its question has been
    // answered.
    AnswerNextMessageBox(mbYes);
    window->actnCommit->Execute();
    EXPECT_EQ(NameOf(2), QStringLiteral("changed"));
    window->UpdateActions();
    EXPECT_FALSE(window->actnCommit->Enabled());
}

TEST_F(DbManagerWindow, RollbackUndoesTheUpdate)
{
    Connect(QStringLiteral("Main"));
    RunQuery(QStringLiteral("UPDATE T SET NAME = 'changed' WHERE ID = 2"));
    AnswerNextMessageBox(mbYes);
    window->actnRollBack->Execute();
    EXPECT_FALSE(window->Runner().InTransaction());
    // Read over the window's own connection, which would still see an uncommitted change; NameOf
    // would return "two" even without a rollback.
    EXPECT_EQ(window->SQLMetadata->ExecSQLScalar(QStringLiteral("SELECT NAME FROM T WHERE ID = 2")).toString(),
              QStringLiteral("two"));
}

TEST_F(DbManagerWindow, ClosingWithAnOpenTransactionRollsItBackWithoutAsking)
{
    Connect(QStringLiteral("Main"));
    RunQuery(QStringLiteral("UPDATE T SET NAME = 'changed' WHERE ID = 2"));
    // No answer is queued for this Close. The update that follows touches the same row, so it
    // would wait or fail if the window's transaction still held its uncommitted change.
    window->Close();
    EXPECT_FALSE(window->SQLMetadata->Connected());
    database.Exec(QStringLiteral("UPDATE T SET NAME = 'other' WHERE ID = 2")); // no lock left behind
    EXPECT_EQ(NameOf(2), QStringLiteral("other"));
}

TEST_F(DbManagerWindow, AScriptWithAFailingStatementRunsTheOthersAndHidesTheGauge)
{
    Connect(QStringLiteral("Main"));
    window->QueryEditor->SetText(QStringLiteral("UPDATE T SET NAME = 'a' WHERE ID = 1;\n"
                                                "UPDATE NO_SUCH_TABLE SET X = 1;\n"
                                                "UPDATE T SET NAME = 'c' WHERE ID = 3;\n"));
    window->UpdateActions();
    ASSERT_TRUE(window->acExecuteScript->Enabled());
    QString error;
    // The second statement fails and raises one message box, whose text is copied into error. The
    // two others report their rows, hence 2 lines, while the gauge counts all three statements.
    AnswerNextMessageBox(mbOK, &error);
    window->acExecuteScript->Execute();
    EXPECT_TRUE(error.startsWith(QStringLiteral("SQL operation error:"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("NO_SUCH_TABLE"))) << error.toStdString();
    EXPECT_EQ(RowCountLines(), 2);
    EXPECT_FALSE(window->paGauge->Visible());
    EXPECT_EQ(window->pbGauge->Max(), 3);
    EXPECT_EQ(window->SQLMetadata->ExecSQLScalar(QStringLiteral("SELECT NAME FROM T WHERE ID = 3")).toString(),
              QStringLiteral("c"));
}

TEST_F(DbManagerWindow, TheScriptCommandNeedsTheSeparatorOfTheDefinition)
{
    Connect(QStringLiteral("Main"));
    window->QueryEditor->SetText(QStringLiteral("UPDATE T SET NAME = 'a' WHERE ID = 1"));
    // Main's separator is ";" and this text has none: it can run as a query but not as a script.
    window->UpdateActions();
    EXPECT_TRUE(window->actnExecuteQuery->Enabled());
    EXPECT_FALSE(window->acExecuteScript->Enabled());
    // The alias list is locked while connected, so the window disconnects before another alias is
    // chosen.
    window->acDisconnectExecute(nullptr);

    Connect(QStringLiteral("Zeta"));
    EXPECT_EQ(window->SQLScriptSeparator(), QStringLiteral("^"));
    window->QueryEditor->SetText(
        QStringLiteral("UPDATE T SET NAME = 'a' WHERE ID = 1^\nUPDATE T SET NAME = 'b' WHERE ID = 2^\n"));
    window->UpdateActions();
    ASSERT_TRUE(window->acExecuteScript->Enabled());
    window->acExecuteScript->Execute();
    EXPECT_EQ(RowCountLines(), 2);
}

TEST_F(DbManagerWindow, TheShortcutsReachTheirCommands)
{
    Connect(QStringLiteral("Main"));
    // Key presses reach the shortcuts only while the window is active and the focus is inside it.
    ASSERT_TRUE(ShowActive(*window));
    // The closing ";" lets the same text serve F5 and Ctrl+F5: without a separator the script
    // command is disabled.
    window->QueryEditor->SetText(QStringLiteral("UPDATE T SET NAME = 'a' WHERE ID = 1;"));
    window->QueryEditor->setFocus();
    window->UpdateActions();
    QTest::keyClick(window->QueryEditor, Qt::Key_F5);
    EXPECT_EQ(RowCountLines(), 1) << "F5";
    QTest::keyClick(window->QueryEditor, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(RowCountLines(), 1) << "Ctrl+F5 runs the script with the messages cleared";
    window->UpdateActions();
    // The No leaves the transaction open, which the Ctrl+U below needs in order to have something
    // to roll back.
    AnswerNextMessageBox(mbNo);
    QTest::keyClick(window->QueryEditor, Qt::Key_F10);
    EXPECT_EQ(PendingModalAnswers(), 0) << "F10 asked for the commit";
    EXPECT_TRUE(window->Runner().InTransaction()) << "answered No";
    // The question box took the activation: the window gets it back as after a user's click.
    ASSERT_TRUE(ShowActive(*window));
    window->QueryEditor->setFocus();
    AnswerNextMessageBox(mbYes);
    QTest::keyClick(window->QueryEditor, Qt::Key_U, Qt::ControlModifier);
    EXPECT_FALSE(window->Runner().InTransaction()) << "Ctrl+U rolled back";
    EXPECT_EQ(NameOf(1), QStringLiteral("one"));
}

TEST_F(DbManagerWindow, DataChangesAreAppliedOrUndone)
{
    Connect(QStringLiteral("Main"));
    ASSERT_TRUE(window->tbDati->Locate(QStringLiteral("ID"), 2, {}));
    // The edit is not posted: applying must be offered already in the edit state and must bring
    // the unposted value along to the database.
    window->tbDati->Edit();
    window->tbDati->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("edited"));
    window->UpdateActions();
    ASSERT_TRUE(window->acClientDataSetApply->Enabled());
    window->acClientDataSetApply->Execute();
    EXPECT_EQ(NameOf(2), QStringLiteral("edited"));
    window->UpdateActions();
    EXPECT_FALSE(window->acClientDataSetApply->Enabled());

    window->tbDati->Edit();
    window->tbDati->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("again"));
    // Posting keeps the change in the data set; the database is written by Apply. Undo therefore
    // goes back to "edited", the value applied last, not to "two".
    window->tbDati->Post();
    window->UpdateActions();
    ASSERT_TRUE(window->acClientDataSetUndo->Enabled());
    window->acClientDataSetUndo->Execute();
    EXPECT_EQ(window->tbDati->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("edited"));
    EXPECT_EQ(NameOf(2), QStringLiteral("edited"));
}

TEST_F(DbManagerWindow, TheDataBarNavigatorMovesThroughAndEditsTheTableData)
{
    Connect(QStringLiteral("Main"));
    TZBXDBNavigator *navigator = window->nvDati;
    ASSERT_NE(navigator, nullptr);
    EXPECT_TRUE(window->paDati->isAncestorOf(navigator));
    EXPECT_EQ(navigator->DataSource(), window->dsDati);
    // Pending changes are applied and undone by the bar's own buttons.
    EXPECT_TRUE(navigator->Button(nbApplyUpdates)->isHidden());
    EXPECT_TRUE(navigator->Button(nbCancelUpdates)->isHidden());
    // Qt drops clicks on a disabled button without a word, so the state is checked first. The
    // ASSERT returns from the lambda only.
    const auto click = [navigator](TNavigateBtn button) {
        ASSERT_TRUE(navigator->Button(button)->isEnabled()) << button;
        QTest::mouseClick(navigator->Button(button), Qt::LeftButton);
    };
    const auto id = [this] { return window->tbDati->FieldByName(QStringLiteral("ID"))->AsInteger(); };

    // With IDs 1 to 3 the moves run 3, 2, 1, 2. Each one starts from a row where it has somewhere
    // to go, and Edit then begins on row 2, the row whose name is checked at the end.
    click(nbLast);
    EXPECT_EQ(id(), 3);
    click(nbPrior);
    EXPECT_EQ(id(), 2);
    click(nbFirst);
    EXPECT_EQ(id(), 1);
    click(nbNext);
    EXPECT_EQ(id(), 2);

    click(nbEdit);
    EXPECT_EQ(window->tbDati->State(), dsEdit);
    window->tbDati->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("navigated"));
    click(nbPost);
    EXPECT_EQ(window->tbDati->State(), dsBrowse);
    window->UpdateActions();
    ASSERT_TRUE(window->acClientDataSetApply->Enabled());
    window->acClientDataSetApply->Execute();
    EXPECT_EQ(NameOf(2), QStringLiteral("navigated"));
}

TEST_F(DbManagerWindow, PendingDataChangesAskBeforeClosing)
{
    Connect(QStringLiteral("Main"));
    window->tbDati->Edit();
    window->tbDati->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("edited"));
    window->tbDati->Post();
    QString question;
    // Three answers are tried on the same pending change: No and Cancel both keep the window open,
    // and Yes allows the close without writing anything, so the database still holds "one".
    AnswerNextMessageBox(mbNo, &question);
    EXPECT_FALSE(window->CloseQuery());
    EXPECT_EQ(question, QStringLiteral("Warning: the data have not been saved! Exit anyway?"));
    AnswerNextMessageBox(mbCancel);
    EXPECT_FALSE(window->CloseQuery());
    AnswerNextMessageBox(mbYes);
    EXPECT_TRUE(window->CloseQuery());
    EXPECT_EQ(NameOf(1), QStringLiteral("one"));
}

TEST_F(DbManagerWindow, ScriptFilesOpenWithTheirAccentsAndSaveAsUtf8)
{
    // The byte E8 followed by a quote is not valid UTF-8, so the file must be read in a
    // single-byte code page to give U+00E8; saving writes the same letter as C3 A8. Line ends
    // change from CR LF to LF in the editor and back in the file.
    const QString script = folder.Write(QStringLiteral("old.sql"), QByteArray("select 'perch\xe8' from T\r\n"));
    const QString saved = folder.File(QStringLiteral("new.sql"));
    QStringList proposed;
    QString answer = script;
    // The executor captures by reference: setting answer to the new path below changes what the
    // second dialog returns. It also records the file name each dialog proposes, first for
    // opening, then for saving.
    SetFileDialogExecutor([&](const TFileDialogRequest &request) {
        proposed.append(request.FileName);
        TFileDialogAnswer result;
        result.Accepted = true;
        result.Files = {answer};
        return result;
    });
    window->actnFileOpen->Execute();
    EXPECT_EQ(window->QueryEditor->Text(), QStringLiteral("select 'perch\u00e8' from T\n"));
    EXPECT_EQ(window->SQLScriptFileName(), script);
    answer = saved;
    window->actnFileSaveAs->Execute();
    EXPECT_EQ(folder.Read(QStringLiteral("new.sql")), QByteArray("select 'perch\xc3\xa8' from T\r\n"));
    EXPECT_EQ(window->SQLScriptFileName(), script) << "saving keeps the remembered name";
    ASSERT_EQ(proposed.size(), 2);
    EXPECT_TRUE(proposed[1].endsWith(QStringLiteral("old.sql")));
}

} // namespace

namespace {

TEST_F(DbManagerWindow, OpenConfigurationReplacesTheDefinitions)
{
    const QString other = folder.Write(QStringLiteral("other.ini"),
                                       QStringLiteral("[Second]\r\nDriverID=FB\r\nDatabase=%1\r\nUser_Name=SYSDBA\r\n"
                                                      "Password=masterkey\r\n")
                                           .arg(database.FileName())
                                           .toUtf8());
    SetFileDialogExecutor([&other](const TFileDialogRequest &) {
        TFileDialogAnswer answer;
        answer.Accepted = true;
        answer.Files = {other};
        return answer;
    });
    window->acOpenConfig->Execute();
    EXPECT_EQ(window->ConnectionIniFileName(), other);
    EXPECT_EQ(Aliases(), QStringList({"Second"}));
    // The list alone would not prove the change: the old definitions must also leave the
    // connection manager.
    EXPECT_FALSE(FDManager().IsConnectionDef(QStringLiteral("Main")));
    Connect(QStringLiteral("Second"));
}

// A definition beside the dictionary folder ("{DictionaryPath}..\\") opens the database the
// structure window opens; a file that is not there is told with its place and never made,
// whatever the definition asks of a first connection.
TEST_F(DbManagerWindow, ADatabaseBesideTheDictionaryIsFoundAndAMissingOneIsToldNotCreated)
{
    const QString databaseFolder = QFileInfo(database.FileName()).absolutePath();
    // The test does not create the folder Dict; it is in the path so that ".." leads back to the
    // database folder. In the definitions the macro is followed by ".." without a slash, so plain
    // text replacement would give "Dict..", a different name.
    SetDictionaryPath(databaseFolder + QStringLiteral("/Dict"));
    const QString missing = databaseFolder + QStringLiteral("/Missing/DEMO.FDB");
    window->SetConnectionIniFileName(folder.Write(
        QStringLiteral("beside.ini"),
        QStringLiteral("[Beside]\r\nDriverID=FB\r\nDatabase={DictionaryPath}..\\%1\r\nUser_Name=SYSDBA\r\n"
                       "Password=masterkey\r\nCreateDatabase=Yes\r\n"
                       "[Missing]\r\nDriverID=FB\r\nDatabase={DictionaryPath}..\\Missing\\DEMO.FDB\r\n"
                       "User_Name=SYSDBA\r\nPassword=masterkey\r\nCreateDatabase=Yes\r\n")
            .arg(QFileInfo(database.FileName()).fileName())
            .toUtf8()));
    Connect(QStringLiteral("Beside"));
    EXPECT_EQ(window->SQLMetadata->Params().Values(QStringLiteral("Database")), database.FileName());
    EXPECT_TRUE(window->tbTabelle->Locate(QStringLiteral("TABLE_NAME"), QStringLiteral("T"), {}));
    window->acDisconnectExecute(nullptr);

    Select(QStringLiteral("Missing"));
    try {
        window->acConnectExecute(nullptr);
        ADD_FAILURE() << "connected to a database that is not there";
    } catch (const EDatabaseError &error) {
        // The message carries the resolved path, so the macro and the ".." must be worked out
        // before the file is reported as absent.
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Database della connessione Missing non trovato: %1").arg(missing));
    }
    EXPECT_FALSE(window->SQLMetadata->Connected());
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(databaseFolder + QStringLiteral("/Missing")));
    EXPECT_FALSE(QFileInfo::exists(databaseFolder + QStringLiteral("/Dict..")));
}

TEST_F(DbManagerWindow, ShowDbManagerShowsTheWindowOnTheFileWithTheLoginHandler)
{
    // ShowDbManager brings up its own window, so the fixture's goes first; both would work on the
    // same connection manager.
    window.reset();
    TFont font;
    font.SetName(QStringLiteral("DejaVu Sans"));
    font.SetSize(13);
    int asked = 0;
    QStringList seen;
    // The callback is queued before the call because ShowDbManager blocks until the form closes.
    // Here it plays the user: it notes what is shown, tries alpha and closes.
    AnswerNextModalForm([&](TCustomForm &form) {
        auto &shown = dynamic_cast<TfmDbManagerFireDAC &>(form);
        seen << shown.Caption() << shown.ConnectionIniFileName() << QString::number(shown.Font().Size())
             << QString::number(shown.windowState().testFlag(Qt::WindowMaximized));
        shown.lbAlias->SetItemIndex(shown.lbAlias->Items().IndexOf(QStringLiteral("alpha")));
        // The login is refused with EAbort; swallowing it lets Close() run, without which the
        // modal window would stay open.
        try {
            shown.acConnectExecute(nullptr);
        } catch (const EAbort &) {
        }
        shown.Close();
    });
    ShowDbManager(iniFile, &font, true, [&asked](TFDConnection *, TStrings &) {
        ++asked;
        throw EAbort(QString());
    });
    EXPECT_EQ(seen, QStringList({"Corvane Database Manager", iniFile, "13", "1"}));
    EXPECT_EQ(asked, 1);
}

} // namespace

namespace {

// Every caption, hint and tab of the window but its product name, and the menus' titles.
QStringList WindowTexts(const TfmDbManagerFireDAC &window)
{
    QStringList texts;
    for (int i = 0; i < window.alMain->ActionCount(); ++i) {
        const auto *action = qobject_cast<const TCustomAction *>(window.alMain->Actions(i));
        // Actions of other classes give a null pointer and are skipped, since the caption and hint
        // are read through TCustomAction.
        if (action)
            texts << action->Caption() << action->Hint();
    }
    for (const TTabSheet *page : {window.tsSummary, window.tsStructure, window.tsColumns, window.tsIndexes,
                                  window.tsData, window.tsSQL, window.tsQueryResults, window.tsMessages})
        texts << page->Caption();
    texts << window.tiAlias->Caption() << window.cbShowDetails->Caption();
    for (int i = 0; i < window.mmMain->Items()->Count(); ++i)
        texts << window.mmMain->Items()->Items(i)->Caption();
    // Empty texts, such as a hint that was not set, have no language to check.
    texts.removeAll(QString());
    return texts;
}

} // namespace

// The window's texts speak the interface language only: an Italian interface reads no
// English command, an English one no Italian question, button or row count.
TEST_F(DbManagerWindow, EveryTextSpeaksTheInterfaceLanguage)
{
    QSet<QString> italian;
    QSet<QString> english;
    for (const TMessageText &message : FDbManagerFireDACMessages::Messages()) {
        italian.insert(QString::fromUtf16(message.Italian));
        english.insert(QString::fromUtf16(message.English));
    }
    const struct
    {
        TAppLanguage Language;
        const QSet<QString> &Own;
        const char *RowCount;
        const char *SaveAs;
    } cases[] = {{mlItalian, italian, "La query ha interessato 3 righe", "Salva come..."},
                 {mlEnglish, english, "The query affected 3 rows", "Save as..."}};
    for (const auto &c : cases) {
        // The old window goes before the language changes, and the new one is created under the
        // new language, so the texts belong to this pass. The login handler from SetUp is lost
        // with the old window; Main carries its own password and does not need it.
        window.reset();
        SetCurrentLanguage(c.Language);
        window.reset(CreateForm<TfmDbManagerFireDAC>(nullptr));
        window->SetConnectionIniFileName(iniFile);
        for (const QString &text : WindowTexts(*window))
            EXPECT_TRUE(c.Own.contains(text)) << int(c.Language) << ": " << text.toStdString();
        EXPECT_EQ(window->actnFileSaveAs->Caption(), QString::fromUtf8(c.SaveAs));
        Connect(QStringLiteral("Main"));
        RunQuery(QStringLiteral("SELECT * FROM T"));
        EXPECT_EQ(window->QueryMemo->Lines().Text().trimmed(), QString::fromUtf8(c.RowCount));
    }
}
