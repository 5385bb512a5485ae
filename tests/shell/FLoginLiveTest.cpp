// The login dialog on a real connection: an embedded Firebird database whose connection
// definition keeps no password, opened by the structure data module with the dialog as
// its login handler.

#include "FLogin.h"

#include "DDBStructureFireDAC.h"
#include "Exceptions.h"
#include "FDConnectionDefs.h"
#include "FirebirdTestDatabase.h"
#include "ShellWindowTest.h"
#include "TestSupport.h"
#include "ZBFireDAC.h"
#include "ZBWin32.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"

#include <gtest/gtest.h>

namespace {

// Runs the whole login path: the data module opens the connection named in the definition file,
// the connection asks for a login, and the window answers it. The members are destroyed in reverse
// order, so the module goes before the database it was connected to.
class LoginDialogLive : public TShellWindowTest<TfmLoginDB, fmLoginDB>
{
protected:
    void SetUp() override
    {
        TShellWindowTest::SetUp();
        InitializeZBWin32();
        // The definition names the user but has no password, which is what makes the dialog
        // necessary. It must be on disk before the module is pointed at it.
        folder.Write(QStringLiteral("FDconnections.ini"),
                     QStringLiteral("[Main]\r\nDriverID=FB\r\nDatabase=%1\r\nUser_Name=SYSDBA\r\n")
                         .arg(database.FileName())
                         .toUtf8());
        module.SetDictionaryParams(folder.Path(), QStringLiteral("FDconnections.ini"), nullptr);
    }
    void TearDown() override
    {
        // Undoes the setup from the inside out: the connection, then the manager, then the
        // definition file name and the default login. The last two are shared by the process and
        // would otherwise reach later tests.
        module.SQLMetaData->Close();
        FDManager().Close();
        FDManager().SetConnectionDefFileName(QString());
        SetFDDefaultLoginEvent({});
        FinalizeZBWin32();
        TShellWindowTest::TearDown();
    }

    // The three output values are required by the call but not used here. A cancelled login leaves
    // through this method as an exception.
    void Open()
    {
        bool blobsAsXML = false;
        bool alterTable = false;
        QString company;
        module.OpenDB(QStringLiteral("Main"), blobsAsXML, alterTable, company,
                      [this](TFDConnection *connection, TStrings &params) { window->FireDACLogin(connection, params); });
    }

    TFirebirdTestDatabase database;
    TTestFolder folder;
    TdmDBStructureFireDAC module;
};

TEST_F(LoginDialogLive, ConfirmingConnects)
{
    QString shownUser;
    AnswerNextModalForm([&shownUser](TCustomForm &form) {
        auto &login = dynamic_cast<TfmLoginDB &>(form);
        shownUser = login.edUserName->Text();
        login.edPassword->SetText(QStringLiteral("masterkey"));
        login.btOK->Click();
    });
    Open();
    EXPECT_EQ(shownUser, QStringLiteral("SYSDBA"));
    ASSERT_TRUE(module.SQLMetaData->Connected());
    // Asks the server who is logged in, so the check rests on the session itself and not on the
    // parameters. RDB$DATABASE is Firebird's one-row system table.
    EXPECT_EQ(module.SQLMetaData->ExecSQLScalar(QStringLiteral("SELECT TRIM(CURRENT_USER) FROM RDB$DATABASE")).toString(),
              QStringLiteral("SYSDBA"));
}

TEST_F(LoginDialogLive, CancellingLeavesTheConnectionClosedAndShowsNothing)
{
    QStringList errors;
    Application->SetErrorBoxExecutor([&errors](const QString &, const QString &text) { errors.append(text); });
    AnswerNextModalForm([](TCustomForm &form) { dynamic_cast<TfmLoginDB &>(form).btAnnulla->Click(); });
    try {
        Open();
        // Reached only if Open returns normally, which a cancelled login must not do.
        ADD_FAILURE() << "the cancelled login opened the connection";
    } catch (const EAbort &abort) {
        // Hands the exception to the application's handler, as an event loop would. The empty
        // error list then shows that an abort is swallowed without a message.
        Application->HandleException(abort);
    }
    // The executor refers to the local list, and this fixture's TearDown does not clear it.
    Application->SetErrorBoxExecutor({});
    EXPECT_FALSE(module.SQLMetaData->Connected());
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
