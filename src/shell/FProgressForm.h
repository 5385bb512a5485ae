#pragma once

// The one progress window of every long operation, and the protocol around it: the caller
// opens it, the operation reports each step through StepProgress (the only place where
// events run during the operation, so the only place the user's Esc is seen), and the
// window closes whatever happened. While it shows, it is the only window that takes input:
// a command of another window must not start inside the running operation, whose caller
// holds lists and cursors such a command would change.

#include "FTrxBase.h"
#include "ZBClasses.h"

#include <functional>

class TProgressBar;
class TZBXLabel;
class TZBXPanel;

class TfmProgressForm : public TfmTrxBase
{
    Q_OBJECT

public:
    explicit TfmProgressForm(TComponentCore *owner);
    ~TfmProgressForm() override;

    // True from StartProgress until the window closes, by the user or by StopProgress.
    bool ActiveProgress = false;

    TZBXPanel *paBackground = nullptr;
    TZBXPanel *paOperazione = nullptr;
    TProgressBar *pb = nullptr;
    TZBXLabel *lbDescrizione = nullptr;

    void StartProgress(const QString &Operation, int Max, int Min, int Step);
    // False once the window closed: the operation stops. Events run only for a step that
    // carries a text.
    bool StepProgress(int Delta, const QString &Text);
    void StopProgress();

    void FormCreate(QObject *Sender);
    void FormKeyPress(QObject *Sender, QChar &Key);
    void FormClose(QObject *Sender, TCloseAction &Action);

private:
    void BringBack();
};

// The process-wide window the start-up makes; the functions below work on it.
extern TfmProgressForm *fmProgressForm;

// EInvalidOperation when there is no progress window.
void StartProgress(const QString &Operation, int Max, int Min, int Step);
// False without a progress window, as before any StartProgress.
bool StepProgress(int Delta, const QString &Text);
void StopProgress();

// The owner's progress callback: the step becomes the bar's increment, the operation text
// the description.
TZBProgressEvent ProgressStepEvent();

// Runs a long operation under the progress window: opens it with the operation's text
// and Max steps, runs the operation with the progress callback, closes the window in
// every case (an exception passes on unchanged), and raises StopMessage when the
// operation answered False.
void RunWithProgress(const QString &Operation, int Max,
                     const std::function<bool(const TZBProgressEvent &Progress)> &Run, const QString &StopMessage);
