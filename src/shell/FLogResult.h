#pragma once

// The viewer of a result log or a generated SQL script: a read-only text the user can
// reduce to its lines without warnings, save, replace by a saved log and print. The list
// it shows is lent by the caller for the time the window is open.

#include "FTrxBase.h"

class TAction;
class TActionList;
class TOpenDialog;
class TSaveDialog;
class TStrings;
class TZBXButton;
class TZBXCheckBox;
class TZBXMemo;
class TZBXPanel;

class TfmLogResult : public TfmTrxBase
{
    Q_OBJECT

public:
    explicit TfmLogResult(TComponentCore *owner);
    ~TfmLogResult() override;

    // The connection (alias or database file) the log belongs to; may be empty.
    QString DatabaseName;
    // Where the load dialog starts, and the save dialog for an alias.
    QString DefaultDir;
    // The operation: the caption and part of the proposed file name.
    QString Action;
    // Lent by the caller while the window shows; never freed here.
    TStrings *LogResult = nullptr;

    TZBXMemo *meVerifyResult = nullptr;
    TZBXPanel *paBottom = nullptr;
    TZBXCheckBox *cbWarning = nullptr;
    TActionList *alLog = nullptr;
    TAction *acCarica = nullptr;
    TAction *acSalva = nullptr;
    TAction *acStampa = nullptr;
    TAction *acEsci = nullptr;
    TZBXButton *btCarica = nullptr;
    TZBXButton *btSalva = nullptr;
    TZBXButton *btStampa = nullptr;
    TZBXButton *btEsci = nullptr;
    TSaveDialog *sdLog = nullptr;
    TOpenDialog *odLog = nullptr;

    // Where the save dialog starts and the name it proposes for the current log.
    QString SaveFolder() const;
    QString ProposedSaveName() const;

    void FormShow(QObject *Sender);
    void cbWarningClick(QObject *Sender);
    void acCaricaExecute(QObject *Sender);
    void acSalvaExecute(QObject *Sender);
    void acStampaExecute(QObject *Sender);
    void acEsciExecute(QObject *Sender);

private:
    void BuildButtonBar();
    void BuildActions();
    void BuildDialogs();
    TAction *MakeAction(const char *name, const QString &caption, void (TfmLogResult::*execute)(QObject *));
    void AttachActions();
    QStringList MemoLines() const;
    void SetMemoLines(const QStringList &lines);
    bool DatabaseIsFile() const;
};

// The process-wide viewer the start-up makes; ShowLogResult works on it.
extern TfmLogResult *fmLogResult;

// Shows the list modally in the viewer, with Action as the caption; nothing for an empty
// list. EInvalidOperation when there is a list but no viewer.
void ShowLogResult(const QString &DatabaseName, const QString &DefaultDir, const QString &Action, TStrings *List);

// The error printing raises when the system has no printer to print on.
QString SNoPrinterInstalled();
