#include "FLogin.h"

#include "PlacedControl.h"
#include "StringList.h"
#include "ZBFireDAC.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"

TfmLoginDB *fmLoginDB = nullptr;

namespace {

const QString UserNameParam = QStringLiteral("User_Name");
const QString PasswordParam = QStringLiteral("Password");
const QString OSAuthentParam = QStringLiteral("OSAuthent");

QString AssertionText(int line)
{
    return QStringLiteral("Assertion failure (src/FLogin, line %1)").arg(line);
}

} // namespace

TFDConnectionLoginEvent LoginDialogEvent()
{
    return [](TFDConnection *connection, TStrings &params) {
        if (fmLoginDB)
            fmLoginDB->FireDACLogin(connection, params);
    };
}

TfmLoginDB::TfmLoginDB(TComponentCore *owner) : TfmTrxBase(owner)
{
    SetBorderStyle(bsDialog);
    SetCaption(QStringLiteral("Login database"));
    SetClientWidth(300);
    SetClientHeight(172);
    BuildAccessGroup();
    BuildButtons();
    SetActiveControl(edUserName);
    OnShow = [this](QObject *sender) { FormShow(sender); };
    ReadState(QStringLiteral("fmLoginDB"));
    // Every connection that asks for a login without a handler of its own asks here.
    SetFDDefaultLoginEvent(LoginDialogEvent());
}

TfmLoginDB::~TfmLoginDB()
{
    if (fmLoginDB == this)
        fmLoginDB = nullptr;
}

void TfmLoginDB::BuildAccessGroup()
{
    gbAccesso = PlaceControl<TZBXGroupBox>(this, this, "gbAccesso", {8, 8, 284, 120});
    gbAccesso->SetCaption(QStringLiteral("Accesso al Database"));
    edUserName = PlaceControl<TZBXEdit>(this, gbAccesso, "edUserName", {16, 36, 252, 21});
    edUserName->SetBoundCaption(QStringLiteral("Nome utente"));
    edPassword = PlaceControl<TZBXEdit>(this, gbAccesso, "edPassword", {16, 76, 252, 21});
    edPassword->SetBoundCaption(QStringLiteral("Password"));
    // The desktop style's mask character stands for the design's "*".
    edPassword->setEchoMode(QLineEdit::Password);
    cbUseWindowsAuth = PlaceControl<TZBXCheckBox>(this, gbAccesso, "cbUseWindowsAuth", {16, 100, 252, 17});
    cbUseWindowsAuth->SetCaption(QStringLiteral("Usa authenticazione di Windows"));
    cbUseWindowsAuth->OnClick = [this](QObject *sender) { cbUseWindowsAuthClick(sender); };
}

void TfmLoginDB::BuildButtons()
{
    btOK = PlaceControl<TZBXButton>(this, this, "btOK", {136, 138, 75, 25});
    btOK->SetCaption(QStringLiteral("OK"));
    btOK->SetDefault(true);
    btOK->SetModalResult(mrOk);
    btAnnulla = PlaceControl<TZBXButton>(this, this, "btAnnulla", {217, 138, 75, 25});
    btAnnulla->SetCaption(QStringLiteral("Annulla"));
    btAnnulla->SetCancel(true);
    btAnnulla->SetModalResult(mrCancel);
}

void TfmLoginDB::FormShow(QObject *)
{
    // The window's active control is what takes the focus once it shows.
    if (edUserName->Text().isEmpty() && edUserName->CanFocus())
        SetActiveControl(edUserName);
    else if (edPassword->CanFocus())
        SetActiveControl(edPassword);
}

void TfmLoginDB::cbUseWindowsAuthClick(QObject *)
{
    if (cbUseWindowsAuth->Checked())
        edPassword->SetText(QString());
    edPassword->SetEnabled(!cbUseWindowsAuth->Checked());
}

void TfmLoginDB::FireDACLogin(TFDConnection *AConnection, TStrings &AParams)
{
    auto *connection = qobject_cast<TZBFDConnection *>(AConnection);
    Assert(connection != nullptr, AssertionText(__LINE__));
    edUserName->SetText(AParams.Values(UserNameParam));
    edPassword->SetText(AParams.Values(PasswordParam));
    const bool msSql = GetDatabaseKind(connection) == TSQLMsSQL;
    // Only SQL Server offers Windows authentication: for any other kind the box is out of
    // the way, so that an earlier SQL Server login cannot leave the password disabled.
    cbUseWindowsAuth->SetVisible(msSql);
    cbUseWindowsAuth->SetChecked(msSql && AParams.Values(OSAuthentParam).compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0);
    // The box may keep its state from the last login, which runs no click: apply it here.
    cbUseWindowsAuthClick(cbUseWindowsAuth);
    if (ShowModal() != mrOk)
        Abort();
    const QString userName = edUserName->Text();
    const QString password = edPassword->Text();
    AParams.SetValue(UserNameParam, userName);
    AParams.SetValue(PasswordParam, password);
    if (msSql)
        AParams.SetValue(OSAuthentParam, cbUseWindowsAuth->Checked() ? QStringLiteral("Yes") : QStringLiteral("No"));
    connection->Params().SetValue(UserNameParam, userName);
    connection->Params().SetValue(PasswordParam, password);
}
