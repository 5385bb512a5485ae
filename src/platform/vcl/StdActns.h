#pragma once

// The standard actions of files and windows. A file action runs its own dialog: BeforeExecute,
// the dialog, then OnAccept after OK or OnCancel; it needs no target and stays enabled.
// TWindowClose closes the form that holds the focus and is disabled without one.

#include "ActnList.h"
#include "FileDialogs.h"

class TFileAction : public TCustomAction
{
    Q_OBJECT
    HV_ACTION_PROPERTIES

public:
    // The dialog of the action, which owns it.
    TOpenDialog *Dialog() const { return m_dialog; }
    // Whether the last dialog ended with OK.
    bool ExecuteResult() const { return m_executeResult; }

    bool Execute() override;
    bool HandlesTarget(QObject *target) override;
    void ExecuteTarget(QObject *target) override;
    void UpdateTarget(QObject *target) override;

    TNotifyEvent BeforeExecute;
    TNotifyEvent OnAccept;
    TNotifyEvent OnCancel;

protected:
    explicit TFileAction(TComponentCore *owner);
    // The constructor of each kind gives the dialog, made with the action as its owner.
    void SetDialog(TOpenDialog *dialog) { m_dialog = dialog; }

private:
    TOpenDialog *m_dialog = nullptr;
    bool m_executeResult = false;
};

class TFileOpen : public TFileAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFileOpen(TComponentCore *owner = nullptr);
};

class TFileSaveAs : public TFileAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFileSaveAs(TComponentCore *owner = nullptr);
    TSaveDialog *Dialog() const;
};

class TWindowClose : public TCustomAction
{
    Q_OBJECT
    HV_ACTION_PROPERTIES

public:
    Q_INVOKABLE explicit TWindowClose(TComponentCore *owner = nullptr);

    bool HandlesTarget(QObject *target) override;
    void ExecuteTarget(QObject *target) override;
    void UpdateTarget(QObject *target) override;
};
