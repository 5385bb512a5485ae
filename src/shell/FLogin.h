#pragma once

// The dialog that asks a database connection's user name and password when the
// connection logs in; for SQL Server it also offers Windows authentication. Its
// FireDACLogin is the login handler of the database windows' connections, and the
// connection layer's default login while the process-wide dialog exists.

#include "FDConnection.h"
#include "FTrxBase.h"

class TStrings;
class TZBXButton;
class TZBXCheckBox;
class TZBXEdit;
class TZBXGroupBox;

class TfmLoginDB : public TfmTrxBase
{
    Q_OBJECT

public:
    explicit TfmLoginDB(TComponentCore *owner);
    ~TfmLoginDB() override;

    TZBXGroupBox *gbAccesso = nullptr;
    TZBXEdit *edUserName = nullptr;
    TZBXEdit *edPassword = nullptr;
    TZBXCheckBox *cbUseWindowsAuth = nullptr;
    TZBXButton *btOK = nullptr;
    TZBXButton *btAnnulla = nullptr;

    // Asks for the login of the connection, which must be a TZBFDConnection
    // (EAssertionFailed otherwise), and writes it into the parameters and the
    // connection's own. Any answer but OK raises the silent EAbort.
    void FireDACLogin(TFDConnection *AConnection, TStrings &AParams);

    void FormShow(QObject *Sender);
    void cbUseWindowsAuthClick(QObject *Sender);

private:
    void BuildAccessGroup();
    void BuildButtons();
};

// The process-wide dialog the start-up makes.
extern TfmLoginDB *fmLoginDB;

// The login handler for a connection's OnLogin: the process-wide dialog's FireDACLogin;
// without the dialog the definition's values stand.
TFDConnectionLoginEvent LoginDialogEvent();
