/*
 * Implements actions that run a file dialog or close a form. Executing a file action leads to
 * ExecuteTarget, which runs the dialog and then the matching event. The derived constructors
 * supply the dialog, which has to be in place before the first execution.
 */
#include "StdActns.h"

#include "Forms.h"

// ---------------------------------------------------------------------------------------
// TFileAction

TFileAction::TFileAction(TComponentCore *owner) : TCustomAction(owner)
{
    // The dialog is the action's own work: no window has to offer itself as the target.
    SetDisableIfNoHandler(false);
}

bool TFileAction::Execute()
{
    // The base goes first; when it reports the action as done, no dialog opens.
    if (TCustomAction::Execute())
        return true;
    if (!Enabled())
        return false;
    ExecuteTarget(nullptr);
    // True even after a cancelled dialog: the action was handled, and ExecuteResult tells how it
    // ended.
    return true;
}

bool TFileAction::HandlesTarget(QObject *)
{
    return true;
}

void TFileAction::ExecuteTarget(QObject *)
{
    if (BeforeExecute)
        BeforeExecute(this);
    // Stored before the events run, so that their handlers can read ExecuteResult.
    m_executeResult = m_dialog->Execute();
    if (m_executeResult) {
        if (OnAccept)
            OnAccept(this);
    } else if (OnCancel) {
        OnCancel(this);
    }
}

void TFileAction::UpdateTarget(QObject *)
{
    SetEnabled(true);
}

TFileOpen::TFileOpen(TComponentCore *owner) : TFileAction(owner)
{
    SetDialog(new TOpenDialog(this));
    Dialog()->SetOptions(Dialog()->Options() | ofFileMustExist | ofPathMustExist);
}

TFileSaveAs::TFileSaveAs(TComponentCore *owner) : TFileAction(owner)
{
    SetDialog(new TSaveDialog(this));
    Dialog()->SetOptions(Dialog()->Options() | ofOverwritePrompt);
}

TSaveDialog *TFileSaveAs::Dialog() const
{
    // The downcast holds because the constructor hands over a TSaveDialog.
    return static_cast<TSaveDialog *>(TFileAction::Dialog());
}

// ---------------------------------------------------------------------------------------
// TWindowClose

TWindowClose::TWindowClose(TComponentCore *owner) : TCustomAction(owner) {}

bool TWindowClose::HandlesTarget(QObject *target)
{
    return qobject_cast<TCustomForm *>(target) != nullptr;
}

void TWindowClose::ExecuteTarget(QObject *target)
{
    // Needs a target that HandlesTarget has accepted, since the cast must yield a form.
    qobject_cast<TCustomForm *>(target)->Close();
}

void TWindowClose::UpdateTarget(QObject *)
{
    SetEnabled(true);
}
