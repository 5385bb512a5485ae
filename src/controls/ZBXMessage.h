#pragma once

// The program's messages, questions and raised user errors: modal boxes whose buttons and
// titles speak the interface language. A confirmation offers Yes, No and Cancel; No and
// Cancel both refuse, and the ...OrAbort forms then end the operation with the silent abort.

#include "Dialogs.h"
#include "ZBError.h"

#include <QVariantList>

TModalResult ShowMessageDlg(const QString &msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx = 0);
TModalResult ShowMessageDlgTitle(const QString &title, const QString &msg, TMsgDlgType dlgType,
                                 TMsgDlgButtons buttons, int helpCtx = 0);
TModalResult ShowMessageDlgTitleDefault(const QString &title, const QString &msg, TMsgDlgType dlgType,
                                        TMsgDlgButtons buttons, TMsgDlgBtn defaultButton, int helpCtx = 0);
TModalResult ShowMessageDlgTitleFmt(const QString &title, const QString &fmt, const QVariantList &args,
                                    TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx = 0);

void ShowInfoMessage(const QString &msg, int helpCtx = 0);
void ShowInfoMessageFmt(const QString &fmt, const QVariantList &args, int helpCtx = 0);

bool ConfirmYesNo(const QString &msg, int helpCtx = 0);
bool ConfirmYesNoFmt(const QString &fmt, const QVariantList &args, int helpCtx = 0);
bool ConfirmWarning(const QString &msg, int helpCtx = 0);
void ConfirmOrAbort(const QString &msg, int helpCtx = 0);
void ConfirmOrAbortFmt(const QString &fmt, const QVariantList &args, int helpCtx = 0);
void ConfirmWarningOrAbort(const QString &msg, int helpCtx = 0);
void ConfirmWarningOrAbortFmt(const QString &fmt, const QVariantList &args, int helpCtx = 0);

// Starts the unit: the platform's own yes-or-no questions (the dataset delete action's
// "Delete record?") are asked in the library's confirmation box from then on. The end
// function gives them back to the platform's plain box.
void InitializeZBXMessage();
void FinalizeZBXMessage();
