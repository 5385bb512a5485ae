// The database login dialog: what it shows for each database kind, what confirming writes
// into the parameters and the connection, and that anything but OK cancels silently.

#include "FLogin.h"

#include "FormTestSupport.h"
#include "ShellWindowTest.h"
#include "StringList.h"
#include "ZBFireDAC.h"
#include "ZBMultiLanguage.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What the dialog showed when it opened.
struct TShown
{
    QString UserName;
    QString Password;
    bool BoxVisible = false;
    bool BoxTicked = false;
    bool PasswordEnabled = false;
    // Object name of the focused widget, or empty when nothing in the window has the focus.
    QString Focused;
};

// What the user does in the open dialog.
struct TUserAnswer
{
    // Flips the box instead of setting it: on a box that opens ticked, true clears it.
    bool Tick = false;
    // A null string leaves the field as the dialog filled it; only a string that is not null is
    // typed in. The same holds for the password.
    QString UserName;
    QString Password;
    bool Confirm = true;
};

// Each line has the form Name=Value, which the tests then look up by name with Values.
TStringList ParamsOf(const QStringList &lines)
{
    TStringList params;
    for (const QString &line : lines)
        params.Add(line);
    return params;
}

// The Login helpers open the dialog, note what it shows and then act as the user. One window
// serves every login of a test, so the tests that log in twice can catch state left over from the
// first.
class LoginDialog : public TShellWindowTest<TfmLoginDB, fmLoginDB>
{
protected:
    void TearDown() override
    {
        // The default login event is cleared after the base has taken the window down, so none
        // stays behind for the next test.
        TShellWindowTest::TearDown();
        SetFDDefaultLoginEvent({});
    }

    // For tests that look only at the parameters: the connection is destroyed on return, so
    // whatever was written into it cannot be checked.
    TShown Login(const char *driver, TStrings &params, const TUserAnswer &answer)
    {
        TZBFDConnection connection;
        connection.SetDriverName(QLatin1String(driver));
        return Login(connection, params, answer);
    }

    TShown Login(TZBFDConnection &connection, TStrings &params, const TUserAnswer &answer)
    {
        // Returned only when the login is confirmed. On cancel the exception passes through this
        // method, and the caller gets no record.
        TShown shown;
        AnswerNextModalForm([&shown, answer](TCustomForm &form) {
            auto &login = dynamic_cast<TfmLoginDB &>(form);
            // Everything shown is read before any field is touched, so the record holds the
            // dialog's opening state and not the user's input.
            shown.UserName = login.edUserName->Text();
            shown.Password = login.edPassword->Text();
            shown.BoxVisible = login.cbUseWindowsAuth->isVisible();
            shown.BoxTicked = login.cbUseWindowsAuth->Checked();
            shown.PasswordEnabled = login.edPassword->isEnabled();
            // The window's focus child: the one that has the focus once the window is active.
            shown.Focused = login.focusWidget() ? login.focusWidget()->objectName() : QString();
            // The box comes before the texts, since it governs the password field: a password
            // typed first could be lost when the box changes.
            if (answer.Tick)
                login.cbUseWindowsAuth->SetChecked(!login.cbUseWindowsAuth->Checked());
            if (!answer.UserName.isNull())
                login.edUserName->SetText(answer.UserName);
            if (!answer.Password.isNull())
                login.edPassword->SetText(answer.Password);
            (answer.Confirm ? login.btOK : login.btAnnulla)->Click();
        });
        window->FireDACLogin(&connection, params);
        return shown;
    }
};

TEST_F(LoginDialog, IsBuiltAsDesigned)
{
    EXPECT_EQ(window->Name(), QStringLiteral("fmLoginDB"));
    EXPECT_EQ(window->Caption(), QStringLiteral("Login database"));
    EXPECT_EQ(window->gbAccesso->Caption(), QStringLiteral("Accesso al Database"));
    EXPECT_EQ(window->edUserName->BoundCaption(), QStringLiteral("Nome utente"));
    EXPECT_EQ(window->edPassword->BoundCaption(), QStringLiteral("Password"));
    EXPECT_EQ(window->edPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(window->cbUseWindowsAuth->Caption(), QStringLiteral("Usa authenticazione di Windows"));
    // OK is the button Enter presses, Annulla the one Escape presses.
    EXPECT_TRUE(window->btOK->Default());
    EXPECT_TRUE(window->btAnnulla->Cancel());
}

// The dialog is built in its own font and then takes the application's: a caption sized in
// the first and shown in a larger second one lost its last letters ("Passworc").
TEST_F(LoginDialog, EveryFieldCaptionShowsWholeInTheApplicationsLargerFont)
{
    TFont saved;
    saved.Assign(Application->DefaultFont());
    // Puts the application's font back however the test ends, a failed check included. It refers
    // to the saved copy, which is declared earlier and so outlives it.
    struct TFontBack
    {
        const TFont &Font;
        ~TFontBack() { Application->DefaultFont().Assign(Font); }
    } fontBack{saved};
    Application->DefaultFont().SetHeight(-24);
    // The fixture's window was built before the font changed, so it is replaced by one built under
    // the larger font. The old one goes first, and the global pointer is set to the new one.
    window.reset();
    window.reset(CreateForm<TfmLoginDB>(nullptr));
    fmLoginDB = window.get();
    for (TZBXEdit *edit : {window->edUserName, window->edPassword}) {
        const TZBXBoundLabel *label = edit->BoundLabel();
        SCOPED_TRACE(label->Caption().toStdString());
        // A height of -24 means a character height of 24 pixels.
        EXPECT_EQ(label->font().pixelSize(), 24);
        // Measured with the label's own current font: the label must be at least as wide as its
        // whole caption, or the last letters are cut off.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->Caption()));
        EXPECT_GE(label->height(), label->fontMetrics().height());
        // Still above its edit, not over it.
        EXPECT_LE(label->geometry().bottom(), edit->geometry().top());
    }
}

TEST_F(LoginDialog, SqlServerWithWindowsAuthenticationShowsTheBoxTickedAndKeepsIt)
{
    // The stored value is recognised in any of these spellings, and confirming writes it back as
    // "Yes" each time.
    for (const char *stored : {"yes", "Yes", "YES"}) {
        // The stored password must neither show nor survive: with Windows authentication it ends
        // up empty in the parameters as well.
        TStringList params = ParamsOf({"User_Name=sa", "Password=secret", QStringLiteral("OSAuthent=%1").arg(QLatin1String(stored))});
        const TShown shown = Login("MSSQL", params, {});
        EXPECT_TRUE(shown.BoxVisible) << stored;
        EXPECT_TRUE(shown.BoxTicked) << stored;
        EXPECT_EQ(shown.Password, QString()) << stored;
        EXPECT_FALSE(shown.PasswordEnabled) << stored;
        EXPECT_EQ(params.Values(QStringLiteral("OSAuthent")), QStringLiteral("Yes"));
        EXPECT_EQ(params.Values(QStringLiteral("Password")), QString());
    }
}

TEST_F(LoginDialog, SqlServerTickingTheBoxWritesYesAndClearingItNo)
{
    TStringList params = ParamsOf({"User_Name=sa"});
    // No OSAuthent entry means the box opens unticked, so flipping it ticks it.
    TShown shown = Login("MSSQL", params, {.Tick = true});
    EXPECT_FALSE(shown.BoxTicked);
    EXPECT_TRUE(shown.PasswordEnabled);
    EXPECT_EQ(params.Values(QStringLiteral("OSAuthent")), QStringLiteral("Yes"));
    TStringList again = ParamsOf({"User_Name=sa", "OSAuthent=Yes"});
    // Here the box opens ticked, so the same flip clears it; the password is typed afterwards.
    // "No" is written out rather than the entry being removed.
    shown = Login("MSSQL", again, {.Tick = true, .Password = QStringLiteral("pw")});
    EXPECT_TRUE(shown.BoxTicked);
    EXPECT_EQ(again.Values(QStringLiteral("OSAuthent")), QStringLiteral("No"));
    EXPECT_EQ(again.Values(QStringLiteral("Password")), QStringLiteral("pw"));
}

TEST_F(LoginDialog, FirebirdShowsTheStoredUserAndWritesBothIntoParamsAndConnection)
{
    TZBFDConnection connection;
    connection.SetDriverName(QStringLiteral("FB"));
    TStringList params = ParamsOf({"User_Name=SYSDBA"});
    const TShown shown = Login(connection, params, {.Password = QStringLiteral("masterkey")});
    EXPECT_EQ(shown.UserName, QStringLiteral("SYSDBA"));
    // The user name is already known, so the focus goes to the field still to be filled.
    EXPECT_EQ(shown.Focused, QStringLiteral("edPassword"));
    EXPECT_FALSE(shown.BoxVisible);
    EXPECT_EQ(params.Values(QStringLiteral("User_Name")), QStringLiteral("SYSDBA"));
    EXPECT_EQ(params.Values(QStringLiteral("Password")), QStringLiteral("masterkey"));
    // For Firebird the Windows authentication entry must not be added at all, not even as "No".
    EXPECT_EQ(params.IndexOfName(QStringLiteral("OSAuthent")), -1);
    // The parameters and the connection are separate lists, and confirming has to fill both.
    EXPECT_EQ(connection.Params().Values(QStringLiteral("User_Name")), QStringLiteral("SYSDBA"));
    EXPECT_EQ(connection.Params().Values(QStringLiteral("Password")), QStringLiteral("masterkey"));
}

TEST_F(LoginDialog, WithoutAStoredUserTheUserNameHasTheFocus)
{
    // Nothing is stored, so the user name is the first thing to ask for.
    TStringList params;
    const TShown shown = Login("FB", params, {.UserName = QStringLiteral("u")});
    EXPECT_EQ(shown.Focused, QStringLiteral("edUserName"));
    EXPECT_EQ(params.Values(QStringLiteral("User_Name")), QStringLiteral("u"));
}

TEST_F(LoginDialog, CancelAbortsSilentlyAndWritesNothing)
{
    TZBFDConnection connection;
    connection.SetDriverName(QStringLiteral("FB"));
    TStringList params = ParamsOf({"User_Name=SYSDBA", "Password=old"});
    // Types a new password before cancelling, so a dialog that wrote its fields back too early
    // would be caught.
    EXPECT_THROW(Login(connection, params, {.Password = QStringLiteral("typed"), .Confirm = false}), EAbort);
    EXPECT_EQ(params.Values(QStringLiteral("Password")), QStringLiteral("old"));
    // The index is checked, not the value, because Values could not tell a missing entry from an
    // empty one.
    EXPECT_EQ(connection.Params().IndexOfName(QStringLiteral("Password")), -1);
    EXPECT_FALSE(connection.Connected());
}

TEST_F(LoginDialog, AFirebirdLoginAfterWindowsAuthenticationHasTheBoxHiddenAndThePasswordEnabled)
{
    TStringList sqlServer = ParamsOf({"User_Name=sa", "OSAuthent=Yes"});
    // Leaves the shared window with the box ticked and the password disabled, the state the
    // Firebird login must not inherit.
    Login("MSSQL", sqlServer, {});
    TStringList firebird = ParamsOf({"User_Name=SYSDBA", "Password=masterkey"});
    const TShown shown = Login("FB", firebird, {});
    EXPECT_FALSE(shown.BoxVisible);
    EXPECT_FALSE(shown.BoxTicked);
    EXPECT_TRUE(shown.PasswordEnabled);
    EXPECT_EQ(shown.Password, QStringLiteral("masterkey"));
    EXPECT_EQ(firebird.Values(QStringLiteral("Password")), QStringLiteral("masterkey"));
}

TEST_F(LoginDialog, ASecondWindowsLoginClearsThePasswordTheParametersBring)
{
    TStringList first = ParamsOf({"User_Name=sa", "OSAuthent=Yes"});
    Login("MSSQL", first, {});
    // The box may still be ticked from the first login. Clearing the password only when the box
    // changes would then miss this one.
    TStringList second = ParamsOf({"User_Name=sa", "Password=stale", "OSAuthent=Yes"});
    const TShown shown = Login("MSSQL", second, {});
    EXPECT_TRUE(shown.BoxTicked);
    EXPECT_EQ(shown.Password, QString());
    EXPECT_FALSE(shown.PasswordEnabled);
}

TEST_F(LoginDialog, AConnectionOfAnotherClassIsAnAssertionError)
{
    // A plain connection, not the derived class the dialog works with. It has to be refused before
    // the window shows, since no modal answer is waiting.
    TFDConnection plain;
    plain.SetDriverName(QStringLiteral("FB"));
    TStringList params;
    try {
        window->FireDACLogin(&plain, params);
        ADD_FAILURE() << "no assertion";
    } catch (const EAssertionFailed &error) {
        // The assertion message names the unit it comes from.
        EXPECT_TRUE(error.Message().contains(QLatin1String("FLogin"))) << error.Message().toStdString();
    }
    EXPECT_FALSE(window->isVisible());
}

TEST_F(LoginDialog, TheDialogIsTheConnectionLayersDefaultLoginWhileItExists)
{
    // The test sets no event itself: having the window created must be enough.
    ASSERT_TRUE(FDDefaultLoginEvent());
    TZBFDConnection connection;
    connection.SetDriverName(QStringLiteral("FB"));
    TStringList params = ParamsOf({"User_Name=SYSDBA"});
    AnswerNextModalForm([](TCustomForm &form) { dynamic_cast<TfmLoginDB &>(form).btOK->Click(); });
    // Calls the event directly, as the connection layer would, without opening a connection.
    FDDefaultLoginEvent()(&connection, params);
    // The registered answer was used up, so the dialog really opened.
    EXPECT_EQ(PendingModalAnswers(), 0);
    // Without the process-wide dialog the definition's values stand and nothing shows.
    fmLoginDB = nullptr;
    // No answer is registered for this second call, so it must return without opening the window.
    FDDefaultLoginEvent()(&connection, params);
    EXPECT_EQ(params.Values(QStringLiteral("User_Name")), QStringLiteral("SYSDBA"));
}

} // namespace
