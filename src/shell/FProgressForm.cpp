/*
 * Shows one bar window for a long operation and turns the user's Esc into a False answer at a
 * later step. The free functions forward to the window in fmProgressForm, and RunWithProgress
 * joins them into open, run, close and report. ActiveProgress carries the cancel: StartProgress
 * sets it, FormClose clears it and StepProgress reads it, so the operation itself must look at the
 * answer and stop.
 */
#include "FProgressForm.h"

#include "PlacedControl.h"
#include "ProgressBar.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"

#include <QApplication>

TfmProgressForm *fmProgressForm = nullptr;

namespace {

constexpr QChar EscapeChar(27);

// Only StartProgress goes through here; StepProgress and StopProgress test the pointer themselves,
// because a missing window is no error for them.
TfmProgressForm &ProgressWindow()
{
    if (!fmProgressForm)
        throw EInvalidOperation(QStringLiteral("There is no progress window"));
    return *fmProgressForm;
}

} // namespace

TfmProgressForm::TfmProgressForm(TComponentCore *owner) : TfmTrxBase(owner)
{
    SetBorderStyle(bsDialog);
    SetCaption(QStringLiteral("Operazione in corso... [Esc] per annullare"));
    SetClientWidth(692);
    SetClientHeight(114);
    setWindowModality(Qt::ApplicationModal);
    // Nothing on the window takes the focus: the window itself does, and sees Esc.
    setFocusPolicy(Qt::StrongFocus);
    paBackground = PlaceControl<TZBXPanel>(this, this, "paBackground", {0, 0, 692, 114});
    paBackground->SetAlign(alClient);
    paBackground->SetBevelOuter(bvLowered);
    paBackground->SetBorderWidth(4);
    paBackground->SetCaption(QString());
    paOperazione = PlaceControl<TZBXPanel>(this, paBackground, "paOperazione", {5, 5, 682, 25});
    paOperazione->SetAlign(alTop);
    paOperazione->SetCaption(QStringLiteral("Operazione"));
    pb = PlaceControl<TProgressBar>(this, paBackground, "pb", {5, 38, 682, 17});
    pb->SetAlign(alTop);
    pb->SetMargins({0, 8, 0, 8});
    pb->SetAlignWithMargins(true);
    pb->SetStep(1);
    lbDescrizione = PlaceControl<TZBXLabel>(this, paBackground, "lbDescrizione", {5, 63, 682, 46});
    lbDescrizione->SetAlign(alClient);
    lbDescrizione->SetAutoSize(false);
    lbDescrizione->SetWordWrap(true);
    lbDescrizione->SetCaption(QStringLiteral("Descrizione"));
    OnCreate = [this](QObject *sender) { FormCreate(sender); };
    OnKeyPress = [this](QObject *sender, QChar &key) { FormKeyPress(sender, key); };
    OnClose = [this](QObject *sender, TCloseAction &action) { FormClose(sender, action); };
    ReadState(QStringLiteral("fmProgressForm"));
}

TfmProgressForm::~TfmProgressForm()
{
    // Another instance going away must not clear the pointer to the process-wide window.
    if (fmProgressForm == this)
        fmProgressForm = nullptr;
}

void TfmProgressForm::FormCreate(QObject *)
{
    paOperazione->Font().SetStyle(paOperazione->Font().Style() | fsBold);
}

void TfmProgressForm::FormKeyPress(QObject *, QChar &Key)
{
    if (Key == EscapeChar)
        Close();
}

void TfmProgressForm::FormClose(QObject *, TCloseAction &)
{
    // Esc and StopProgress both end here through Close, so the flag alone does not tell a cancel
    // from a normal end.
    ActiveProgress = false;
}

void TfmProgressForm::StartProgress(const QString &Operation, int Max, int Min, int Step)
{
    paOperazione->SetCaption(Operation);
    pb->SetPosition(Min);
    pb->SetMax(Max);
    pb->SetMin(Min);
    pb->SetStep(Step);
    Show();
    raise();
    activateWindow();
    // Set anew at each start, so a cancel of an earlier operation does not stop this one.
    ActiveProgress = true;
    lbDescrizione->SetCaption(QString());
}

bool TfmProgressForm::StepProgress(int Delta, const QString &Text)
{
    if (!ActiveProgress)
        return false;
    if (Screen->ActiveForm() != this)
        BringBack();
    if (!Text.isEmpty()) {
        lbDescrizione->SetCaption(Text);
        // An Esc handled here clears ActiveProgress, yet this call still answers True; the next
        // one answers False.
        Application->ProcessMessages();
    }
    // Moves by Delta, not by the bar's own step: position 3 and Delta 2 give 5.
    pb->SetPosition(pb->Position() + Delta);
    return true;
}

void TfmProgressForm::BringBack()
{
    raise();
    activateWindow();
    setFocus();
    setCursor(CursorShape(crHourGlass));
}

void TfmProgressForm::StopProgress()
{
    Close();
}

void StartProgress(const QString &Operation, int Max, int Min, int Step)
{
    ProgressWindow().StartProgress(Operation, Max, Min, Step);
}

bool StepProgress(int Delta, const QString &Text)
{
    return fmProgressForm && fmProgressForm->StepProgress(Delta, Text);
}

void StopProgress()
{
    if (fmProgressForm)
        fmProgressForm->StopProgress();
}

TZBProgressEvent ProgressStepEvent()
{
    // The two arguments change places, and the window is looked up at each call rather than
    // captured.
    return [](const QString &Operation, int Step) { return StepProgress(Step, Operation); };
}

void RunWithProgress(const QString &Operation, int Max,
                     const std::function<bool(const TZBProgressEvent &Progress)> &Run, const QString &StopMessage)
{
    // Stands outside the try: without a window this throws, and there is nothing to close.
    StartProgress(Operation, Max, 0, 1);
    bool completed = false;
    try {
        completed = Run(ProgressStepEvent());
    } catch (...) {
        StopProgress();
        throw;
    }
    StopProgress();
    // Raised only after the window has closed, so a modal window is not in the way when the
    // message is shown.
    if (!completed)
        throw Exception(StopMessage);
}
