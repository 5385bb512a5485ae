#pragma once

// The translated message box cores. Every box takes the task path (main instruction, live
// links, a Help button that stays open) while TaskDialogAvailable; the classic form (title
// upper-cased above the message, links reduced to their text) stays reachable through a
// process-wide switch. Button captions and window titles speak the interface language.

#include "Dialogs.h"

#include <QIcon>
#include <QPoint>

// The caption, task result and window title of the common message catalogue.
QString MessageButtonCaption(TMsgDlgBtn button);
TModalResult MessageButtonResult(TMsgDlgBtn button);
QString MessageTypeTitle(TMsgDlgType type);
// The default button when the caller gives none: the first of Yes, OK, No, Cancel, Abort,
// Retry, Ignore, All, No to all, Yes to all, Help, Close in the set.
TMsgDlgBtn DefaultMessageButton(TMsgDlgButtons buttons);

// Styles are always on here.
bool TaskDialogAvailable();
// With True every box takes the classic form (tests, and a user who prefers it).
void SetClassicMessageDialogs(bool classic);
bool ClassicMessageDialogs();

// Opens a link of a message: an "http" or "https" address in the browser, an existing
// file that is no program with the desktop; anything else is left alone.
void OpenMessageLink(const QString &target);

// The task dialog of the task path.
class TTaskMessageDialog
{
public:
    struct TCustomButton
    {
        TMsgDlgBtn Kind;
        QString Caption;
        TModalResult Result;
        bool Default;
    };

    std::vector<TCustomButton> Buttons;
    QString Caption;
    QString Title;
    QString Text;
    TMsgDlgType MainIcon = mtInformation;
    QIcon CustomMainIcon;
    bool EnableHyperlinks = false;
    int HelpContext = 0;
    // Relative to the work area of the active form's screen; a negative one centres.
    QPoint Position{-1, -1};

    virtual ~TTaskMessageDialog() = default;

    // Shows the dialog modally; the result of the button that closed it.
    TModalResult Execute();

protected:
    virtual void DoOnHelp();
    virtual void DoOnHyperlinkClicked(const QString &url);
};

TModalResult TranslatedMessageDlgPos(const QString &msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx,
                                     int x = -1, int y = -1, const QIcon &icon = {});
TModalResult ClassicMessageDlg(const QString &msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                               TMsgDlgBtn defaultButton, int helpCtx, int x = -1, int y = -1,
                               const QIcon &icon = {});
TModalResult TitledMessageDlgPos(const QString &title, const QString &msg, TMsgDlgType dlgType,
                                 TMsgDlgButtons buttons, int helpCtx, int x = -1, int y = -1,
                                 const QIcon &icon = {});
TModalResult TitledMessageDlg(const QString &title, const QString &msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                              TMsgDlgBtn defaultButton, int helpCtx, int x = -1, int y = -1,
                              const QIcon &icon = {});
TModalResult TaskMessageDlg(const QString &title, const QString &msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                            int helpCtx, TMsgDlgBtn defaultButton, int x = -1, int y = -1, const QIcon &icon = {});
