/*
 * Turns short calls for information and confirmation into modal boxes built by the ZBXMsgDlg
 * cores. The Fmt forms format their text first and hand it to the plain form, so each kind of box
 * has one place that shows it. A question counts as agreed only when the result is mrYes, and the
 * OrAbort forms call Abort on anything else. InitializeZBXMessage puts the same confirmation box
 * behind the platform's questions until FinalizeZBXMessage runs.
 */
#include "ZBXMessage.h"

#include "Confirmation.h"
#include "Format.h"
#include "ZBXMsgDlg.h"

namespace {

const TMsgDlgButtons ConfirmButtons{mbYes, mbNo, mbCancel};

} // namespace

TModalResult ShowMessageDlg(const QString &msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx)
{
    return TranslatedMessageDlgPos(msg, dlgType, buttons, helpCtx);
}

TModalResult ShowMessageDlgTitle(const QString &title, const QString &msg, TMsgDlgType dlgType,
                                 TMsgDlgButtons buttons, int helpCtx)
{
    return TitledMessageDlgPos(title, msg, dlgType, buttons, helpCtx);
}

TModalResult ShowMessageDlgTitleDefault(const QString &title, const QString &msg, TMsgDlgType dlgType,
                                        TMsgDlgButtons buttons, TMsgDlgBtn defaultButton, int helpCtx)
{
    // The button set goes on as given: unlike TitledMessageDlgPos, TitledMessageDlg puts no OK
    // into an empty one.
    return TitledMessageDlg(title, msg, dlgType, buttons, defaultButton, helpCtx);
}

TModalResult ShowMessageDlgTitleFmt(const QString &title, const QString &fmt, const QVariantList &args,
                                    TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx)
{
    // Only the message is a format string; a percent sign in the title stays as it is.
    return ShowMessageDlgTitle(title, Format(fmt, args), dlgType, buttons, helpCtx);
}

void ShowInfoMessage(const QString &msg, int helpCtx)
{
    ShowMessageDlg(msg, mtInformation, {mbOK}, helpCtx);
}

void ShowInfoMessageFmt(const QString &fmt, const QVariantList &args, int helpCtx)
{
    ShowInfoMessage(Format(fmt, args), helpCtx);
}

bool ConfirmYesNo(const QString &msg, int helpCtx)
{
    return ShowMessageDlg(msg, mtConfirmation, ConfirmButtons, helpCtx) == mrYes;
}

bool ConfirmYesNoFmt(const QString &fmt, const QVariantList &args, int helpCtx)
{
    return ConfirmYesNo(Format(fmt, args), helpCtx);
}

bool ConfirmWarning(const QString &msg, int helpCtx)
{
    return ShowMessageDlg(msg, mtWarning, ConfirmButtons, helpCtx) == mrYes;
}

void ConfirmOrAbort(const QString &msg, int helpCtx)
{
    // Abort leaves by an exception, so the statements after a call run only when the answer was
    // Yes.
    if (!ConfirmYesNo(msg, helpCtx))
        Abort();
}

void ConfirmOrAbortFmt(const QString &fmt, const QVariantList &args, int helpCtx)
{
    ConfirmOrAbort(Format(fmt, args), helpCtx);
}

void ConfirmWarningOrAbort(const QString &msg, int helpCtx)
{
    if (!ConfirmWarning(msg, helpCtx))
        Abort();
}

void ConfirmWarningOrAbortFmt(const QString &fmt, const QVariantList &args, int helpCtx)
{
    ConfirmWarningOrAbort(Format(fmt, args), helpCtx);
}

void InitializeZBXMessage()
{
    SetConfirmationHandler([](const QString &text) { return ConfirmYesNo(text); });
}

void FinalizeZBXMessage()
{
    SetConfirmationHandler({});
}
