/*
 * Shows a list of result lines in a read-only memo that can be filtered, saved, replaced from a
 * file and printed. ShowLogResult lends the list to the one shared viewer and runs it modally;
 * FormShow copies the lines into the memo. From then on filtering, saving and printing work on the
 * memo's text, through MemoLines and SetMemoLines, while the lent list stays unchanged and is read
 * again when the warnings box is ticked.
 */
#include "FLogResult.h"

#include "ActnList.h"
#include "DHVDbManagerFireDAC.h"
#include "FileDialogs.h"
#include "PlacedControl.h"
#include "PvxGlobalMessages.h"
#include "Printers.h"
#include "StringList.h"
#include "TextFiles.h"
#include "ZBStrUtils.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"

#include <QPrinterInfo>

#include <algorithm>

TfmLogResult *fmLogResult = nullptr;

namespace {

const QString LogExtension = QStringLiteral("txt");
// What marks a database name as a file rather than an alias.
const QString PathChars = QStringLiteral("/\\:");

QStringList ListLines(const TStrings *list)
{
    QStringList lines;
    if (!list)
        return lines;
    lines.reserve(list->Count());
    for (int i = 0; i < list->Count(); ++i)
        lines.append(list->Strings(i));
    return lines;
}

// A loaded file's text as lines: any line end, and no empty line for the last one's end.
QStringList TextLines(QString text)
{
    // The pair is replaced before the single character, otherwise each CR LF would count as two
    // line ends. "a\r\nb\r\n" becomes "a\nb\n", loses its last line end and gives the two lines
    // "a" and "b".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One line end only is removed: "a\n\n" still gives "a" and an empty line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Splitting an empty string would give one empty line, not none.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void CheckPrinterAvailable(TPrinter &printer)
{
    // Printing to a file needs no installed printer, so a printer with a file name passes.
    if (printer.FileName().isEmpty() && QPrinterInfo::availablePrinters().isEmpty())
        throw EPrinter(SNoPrinterInstalled());
}

} // namespace

QString SNoPrinterInstalled()
{
    return QStringLiteral("No printer is installed");
}

TfmLogResult::TfmLogResult(TComponentCore *owner) : TfmTrxBase(owner)
{
    SetCaption(QStringLiteral("Risultati"));
    SetClientWidth(584);
    SetClientHeight(361);
    // The actions have to exist before the button bar, because BuildButtonBar ends by attaching
    // them to its buttons.
    BuildActions();
    BuildButtonBar();
    meVerifyResult = PlaceControl<TZBXMemo>(this, this, "meVerifyResult", {0, 0, 584, 320});
    meVerifyResult->SetAlign(alClient);
    meVerifyResult->SetReadOnly(true);
    meVerifyResult->SetWordWrap(false);
    // The log has the focus, so that the keys scroll it and Enter presses nothing: on the
    // "Carica" button it opened a file dialog the reader never asked for. Esc closes.
    meVerifyResult->SetTabStop(true);
    btEsci->SetCancel(true);
    BuildDialogs();
    SetActiveControl(meVerifyResult);
    OnShow = [this](QObject *sender) { FormShow(sender); };
    ReadState(QStringLiteral("fmLogResult"));
}

TfmLogResult::~TfmLogResult()
{
    // Only the shared viewer clears the global; destroying another instance leaves it alone.
    if (fmLogResult == this)
        fmLogResult = nullptr;
}

TAction *TfmLogResult::MakeAction(const char *name, const QString &caption, void (TfmLogResult::*execute)(QObject *))
{
    auto *action = new TAction(this);
    action->SetName(QLatin1String(name));
    action->SetCategory(QStringLiteral("ZBAction"));
    action->SetCaption(caption);
    action->SetHint(caption);
    // The member pointer is captured by value, since the parameter is gone when the action runs;
    // the handler is then called on this form.
    action->OnExecute = [this, execute](QObject *sender) { (this->*execute)(sender); };
    // alLog has to exist by now, which is why BuildActions creates it before the first call.
    action->SetActionList(alLog);
    return action;
}

void TfmLogResult::BuildActions()
{
    alLog = new TActionList(this);
    alLog->SetName(QStringLiteral("alLog"));
    acCarica = MakeAction("acCarica", QStringLiteral("Carica"), &TfmLogResult::acCaricaExecute);
    acSalva = MakeAction("acSalva", QStringLiteral("Salva"), &TfmLogResult::acSalvaExecute);
    acStampa = MakeAction("acStampa", QStringLiteral("Stampa"), &TfmLogResult::acStampaExecute);
    acEsci = MakeAction("acEsci", QStringLiteral("Esci"), &TfmLogResult::acEsciExecute);
}

void TfmLogResult::BuildButtonBar()
{
    paBottom = PlaceControl<TZBXPanel>(this, this, "paBottom", {0, 320, 584, 41});
    paBottom->SetAlign(alBottom);
    paBottom->SetCaption(QString());
    cbWarning = PlaceControl<TZBXCheckBox>(this, paBottom, "cbWarning", {8, 12, 200, 17});
    cbWarning->SetCaption(QStringLiteral("Visualizza WARNING"));
    cbWarning->OnClick = [this](QObject *sender) { cbWarningClick(sender); };
    struct TButtonPlace
    {
        const char *Name;
        TZBXButton *TfmLogResult::*Field;
        int Left;
    };
    // Each row names the member that receives the button, so one loop creates them all. The left
    // edges are 84 apart, a width of 75 plus a gap of 9; the last button ends at 575, which leaves
    // the same gap to the panel's 584.
    static constexpr TButtonPlace Buttons[] = {
        {"btCarica", &TfmLogResult::btCarica, 248},
        {"btSalva", &TfmLogResult::btSalva, 332},
        {"btStampa", &TfmLogResult::btStampa, 416},
        {"btEsci", &TfmLogResult::btEsci, 500},
    };
    for (const TButtonPlace &place : Buttons) {
        this->*place.Field = PlaceControl<TZBXButton>(this, paBottom, place.Name, {place.Left, 8, 75, 25});
        (this->*place.Field)->SetAnchors(TAnchors(akTop) | akRight);
    }
    AttachActions();
}

void TfmLogResult::BuildDialogs()
{
    sdLog = new TSaveDialog(this);
    sdLog->SetName(QStringLiteral("sdLog"));
    sdLog->SetTitle(PvxGlobal::LOG_TITOLO_SALVA());
    sdLog->SetDefaultExt(LogExtension);
    sdLog->SetFilter(PvxGlobal::LOG_FILTRO());
    sdLog->SetOptions(sdLog->Options() | ofOverwritePrompt);
    odLog = new TOpenDialog(this);
    odLog->SetName(QStringLiteral("odLog"));
    odLog->SetTitle(PvxGlobal::LOG_TITOLO_CARICA());
    odLog->SetDefaultExt(LogExtension);
    odLog->SetFilter(PvxGlobal::LOG_FILTRO());
}

void TfmLogResult::AttachActions()
{
    btCarica->SetAction(acCarica);
    btSalva->SetAction(acSalva);
    btStampa->SetAction(acStampa);
    btEsci->SetAction(acEsci);
}

QStringList TfmLogResult::MemoLines() const
{
    const QString text = meVerifyResult->Text();
    // An empty memo means no lines; a plain split would give one empty line, which would then be
    // saved or printed.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TfmLogResult::SetMemoLines(const QStringList &lines)
{
    meVerifyResult->SetText(lines.join(QLatin1Char('\n')));
}

void TfmLogResult::FormShow(QObject *)
{
    AttachActions();
    // Ticking the box shows the whole log; a box ticked already does not click.
    if (cbWarning->Checked())
        SetMemoLines(ListLines(LogResult));
    else
        cbWarning->SetChecked(true);
}

void TfmLogResult::cbWarningClick(QObject *)
{
    if (cbWarning->Checked()) {
        // Ticking starts again from the lent list, so it also replaces a log loaded from a file.
        SetMemoLines(ListLines(LogResult));
        return;
    }
    const QString prefix = DHVDbManagerFireDAC::WARNING_PREFIX();
    QStringList lines = MemoLines();
    // Works on the memo, so a loaded log is filtered as well. Only lines that begin with the
    // prefix go; one that has it further on stays.
    lines.removeIf([&prefix](const QString &line) { return line.startsWith(prefix); });
    SetMemoLines(lines);
}

bool TfmLogResult::DatabaseIsFile() const
{
    // One separator anywhere is enough: "PROD" is an alias, "C:\data\app.db" a file.
    return std::any_of(PathChars.cbegin(), PathChars.cend(),
                       [this](QChar separator) { return DatabaseName.contains(separator); });
}

QString TfmLogResult::SaveFolder() const
{
    if (!DatabaseIsFile())
        return DefaultDir;
    // Takes the last separator of whichever kind. In "C:\data\app.db" the colon is at 1 and the
    // last backslash at 7, so the first 8 characters, "C:\data\", are the folder. Keeping the
    // separator lets "/app.db" give "/" and not an empty folder.
    qsizetype end = -1;
    for (QChar separator : PathChars)
        end = std::max(end, DatabaseName.lastIndexOf(separator));
    return DatabaseName.left(end + 1);
}

QString TfmLogResult::ProposedSaveName() const
{
    // A file's path stays out of the name: the action "Verifica" gives "Verifica_Database.txt" for
    // a file and "Verifica_PROD.txt" for the alias "PROD". The two-argument arg fills both places
    // in one pass, so a "%2" inside the action text is not replaced.
    const QString name = DatabaseIsFile() ? Action + QStringLiteral("_Database.txt")
                                          : QStringLiteral("%1_%2.txt").arg(Action, DatabaseName);
    // Action texts hold quotes and slashes, which would make the name a path.
    return MakeValidFileName(name, QLatin1Char('_'), true);
}

void TfmLogResult::acSalvaExecute(QObject *)
{
    sdLog->SetInitialDir(SaveFolder());
    sdLog->SetFileName(ProposedSaveName());
    if (!sdLog->Execute())
        return;
    // Saves what the memo shows, so hidden warnings are left out. The line end added after the
    // last line is the one TextLines removes on loading, so "a" and "b" come back as two lines; an
    // empty log gives an empty file.
    const QStringList lines = MemoLines();
    const QString text = lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    SaveTextFile(sdLog->FileName(), text, TTextEncoding::UTF8);
}

void TfmLogResult::acCaricaExecute(QObject *)
{
    odLog->SetInitialDir(DefaultDir);
    if (!odLog->Execute())
        return;
    // Only the memo changes; LogResult still refers to the caller's list.
    SetMemoLines(TextLines(LoadTextFile(odLog->FileName()).Text));
}

void TfmLogResult::acStampaExecute(QObject *)
{
    TPrinter &printer = Printer();
    // Checked before the writer is created, so that a missing printer raises the error before any
    // line is written.
    CheckPrinterAvailable(printer);
    TPrinterTextWriter writer(printer, meVerifyResult->Font());
    for (const QString &line : MemoLines())
        writer.WriteLine(line);
}

void TfmLogResult::acEsciExecute(QObject *)
{
    // Ends the modal loop; ShowLogResult ignores the result, so closing has no other effect.
    SetModalResult(mrCancel);
}

void ShowLogResult(const QString &DatabaseName, const QString &DefaultDir, const QString &Action, TStrings *List)
{
    // Tested before the viewer, so an operation without messages passes even where no viewer
    // exists.
    if (!List || List->Count() == 0)
        return;
    if (!fmLogResult)
        throw EInvalidOperation(QStringLiteral("There is no log viewer"));
    TfmLogResult &viewer = *fmLogResult;
    viewer.DatabaseName = DatabaseName;
    viewer.DefaultDir = DefaultDir;
    viewer.Action = Action;
    viewer.LogResult = List;
    viewer.SetCaption(Action);
    // The destructor ends the loan on every way out, also when ShowModal throws. Otherwise the
    // viewer, which outlives this call, would keep a pointer to a list the caller may free.
    struct TLoanEnd
    {
        TfmLogResult &Viewer;
        ~TLoanEnd() { Viewer.LogResult = nullptr; }
    } loanEnd{viewer};
    viewer.ShowModal();
}
