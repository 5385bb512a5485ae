/*
 * Modal dialog that picks which fields of a table make up an index and in what order.
 * SelectIndexFields fills in the inputs, shows the form and reads the answer; FormShow turns those
 * inputs into two lists, fields in use and fields still available. Buttons, double clicks and
 * drops all end in the same move routines, so a field leaves one list as it enters the other. The
 * order of the used list is the result, passed in and out as names separated by semicolons.
 */
#include "FDefIndiceEnt.h"

#include "DHVWorkbench.h"
#include "PlacedControl.h"
#include "StdCtrls.h"
#include "TDictField.h"
#include "TDictTable.h"
#include "VorantRef.h"
#include "ZBXActnList.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"

#include <QDropEvent>
#include <QListWidget>

#include <memory>

namespace {

constexpr int FormWidth = 358;
constexpr int FormHeight = 302;

// Splits on semicolons, trims each name and drops blank ones, so "A; B;;" gives A and B. Order and
// duplicates are kept.
QStringList SplitFields(const QString &fields)
{
    QStringList list;
    for (const QString &part : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            list.append(name);
    }
    return list;
}

// The rows of the list's selected items, in list order.
QList<int> SelectedRows(const TZBXListBox *list)
{
    QList<int> rows;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            rows.append(row);
    }
    return rows;
}

// Moves the selected items of one list, in order, to the end of the other.
void MoveSelected(TZBXListBox *from, TZBXListBox *to)
{
    const QList<int> rows = SelectedRows(from);
    for (int row : rows)
        to->addItem(from->item(row)->text());
    // Deletes from the highest row down, so the rows still to be removed keep their numbers: with
    // rows 1 and 3, removing 1 first would shift 3 to 2. takeItem hands over ownership, hence the
    // delete.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        delete from->takeItem(*it);
}

struct TActionDef
{
    const char *Name;
    const char16_t *Caption;
    const char16_t *Hint;
    const char *Category;
};

// The order matters: BuildActions pairs these rows with its targets by position and picks the
// action class from the index.
constexpr TActionDef ActionTable[] = {
    {"AddField", u"Aggiungi", u"Aggiunge il campo all'indice", ""},
    {"RemoveField", u"Rimuovi", u"Rimuove il campo dall'indice", ""},
    {"ZBModalResultOK", u"OK", u"Conferma e esci", "ZBAction"},
    {"ZBModalResultCancel", u"Annulla", u"Abbandona e esci", ""},
};

} // namespace

TfmDefIndice::TfmDefIndice(TComponentCore *owner) : TfmTrxBase(owner)
{
    SetBorderStyle(bsDialog);
    SetCaption(QStringLiteral("Definizione campi dell'indice"));
    SetClientWidth(FormWidth);
    SetClientHeight(FormHeight);
    // Actions come before lists because BuildLists copies the action pointers into its button
    // table. The update handlers use the lists only when they run.
    BuildActions();
    BuildLists();
    SetActiveControl(lbCampidis);
    OnShow = [this](QObject *sender) { FormShow(sender); };
    ReadState(QStringLiteral("fmDefIndice"));
}

TfmDefIndice::~TfmDefIndice() = default;

void TfmDefIndice::BuildActions()
{
    alDefIndice = new TActionList(this);
    alDefIndice->SetName(QStringLiteral("alDefIndice"));
    TZBAction **targets[] = {&AddField, &RemoveField, &ZBModalResultOK, &ZBModalResultCancel};
    for (size_t i = 0; i < std::size(ActionTable); ++i) {
        const TActionDef &def = ActionTable[i];
        auto *action = i == 2 ? new TZBModalResultOK(this)
                              : i == 3 ? static_cast<TZBAction *>(new TZBModalResultCancel(this)) : new TZBAction(this);
        action->SetName(QLatin1String(def.Name));
        action->SetCaption(QString::fromUtf16(def.Caption));
        action->SetHint(QString::fromUtf16(def.Hint));
        action->SetCategory(QLatin1String(def.Category));
        action->SetActionList(alDefIndice);
        *targets[i] = action;
    }
    AddField->OnExecute = [this](QObject *) { AddSelected(); };
    AddField->OnUpdate = [this](QObject *) {
        AddField->SetEnabled(lbCampidis->count() > 0 && !SelectedRows(lbCampidis).isEmpty());
    };
    RemoveField->OnExecute = [this](QObject *) { RemoveSelected(); };
    RemoveField->OnUpdate = [this](QObject *) {
        RemoveField->SetEnabled(lbCampiUtil->count() > 0 && !SelectedRows(lbCampiUtil).isEmpty());
    };
    // ResultMode, not the modal result, is what SelectIndexFields tests after the dialog closes,
    // so it has to be set here as well.
    ZBModalResultOK->OnExecute = [this](QObject *) {
        ResultMode = 1;
        SetModalResult(mrOk);
    };
    ZBModalResultCancel->OnExecute = [this](QObject *) {
        ResultMode = 2;
        SetModalResult(mrCancel);
    };
}

void TfmDefIndice::BuildLists()
{
    laCampidis = PlaceControl<TLabel>(this, this, "laCampidis", {8, 8, 140, 13});
    laCampidis->SetCaption(QStringLiteral("Campi disponibili: "));
    laCampiUtil = PlaceControl<TLabel>(this, this, "laCampiUtil", {210, 8, 140, 13});
    laCampiUtil->SetCaption(QStringLiteral("Campi utilizzati:"));
    lbCampidis = PlaceControl<TZBXListBox>(this, this, "lbCampidis", {8, 24, 140, 230});
    lbCampiUtil = PlaceControl<TZBXListBox>(this, this, "lbCampiUtil", {210, 24, 140, 230});
    for (TZBXListBox *list : {lbCampidis, lbCampiUtil}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setDragEnabled(true);
        list->setAcceptDrops(true);
        list->setDragDropMode(QAbstractItemView::DragDrop);
        list->setDefaultDropAction(Qt::CopyAction);
        // The drag events arrive at the viewport, not at the list itself. The filter goes in only
        // after both lists exist, since eventFilter dereferences both pointers.
        list->viewport()->installEventFilter(this);
    }
    lbCampidis->OnDblClick = [this](QObject *) { AddSelected(); };
    lbCampiUtil->OnDblClick = [this](QObject *) { RemoveSelected(); };
    lbCampidis->OnClick = [this](QObject *) { lbCampiUtil->clearSelection(); };
    lbCampiUtil->OnClick = [this](QObject *) { lbCampidis->clearSelection(); };
    struct TButtonPlace
    {
        const char *Name;
        TZBAction *Action;
        QRect Bounds;
    };
    const TButtonPlace buttons[] = {
        {"btAggiungi", AddField, {154, 90, 50, 25}},
        {"btRimuovi", RemoveField, {154, 122, 50, 25}},
        {"btOK", ZBModalResultOK, {194, 268, 75, 25}},
        {"btAnnulla", ZBModalResultCancel, {275, 268, 75, 25}},
    };
    for (const TButtonPlace &place : buttons)
        PlaceControl<TZBXButton>(this, this, place.Name, place.Bounds)->SetAction(place.Action);
}

// Rebuilds both lists from the fields set before ShowModal; the constructor is too early for that.
// Without a dictionary table the used list is still filled and the available one stays empty.
void TfmDefIndice::FormShow(QObject *)
{
    SetCaption(QStringLiteral("Tabella: ") + NomeTabella);
    lbCampiUtil->clear();
    lbCampidis->clear();
    const QStringList used = SplitFields(CampiSelezionati);
    lbCampiUtil->addItems(used);
    const auto table = VorantRetrieve<TDictTable>(NomeClasse, false, false, DictConnector);
    if (!table)
        return;
    for (int i = 0; i < table->DictFieldCount(); ++i) {
        const QString name = table->GetDictFields(i)->FldPhName();
        // Case is ignored, so a stored "code" keeps the dictionary's "CODE" out of the available
        // list. A used name the dictionary doesn't know stays in the used list.
        if (!used.contains(name, Qt::CaseInsensitive))
            lbCampidis->addItem(name);
    }
}

void TfmDefIndice::AddSelected()
{
    MoveSelected(lbCampidis, lbCampiUtil);
}

void TfmDefIndice::RemoveSelected()
{
    MoveSelected(lbCampiUtil, lbCampidis);
}

void TfmDefIndice::MoveSelectedUsedTo(int row)
{
    // Each field is taken out and put in at the row in turn: several fields end up there
    // in reverse order.
    for (int from : SelectedRows(lbCampiUtil)) {
        QListWidgetItem *item = lbCampiUtil->takeItem(from);
        // The count is taken after the item is out. With 3 items, a drop below the last gives row
        // 3, but 2 remain, so the item goes in at 2, the end. In A B C D, dropping A on C (row 2)
        // gives B C A D, while dropping D on B (row 1) gives A D B C.
        const int to = row < 0 || row > lbCampiUtil->count() ? lbCampiUtil->count() : row;
        lbCampiUtil->insertItem(to, item);
        // Taking an item out of the list loses its selection, so it is selected again at its new
        // place.
        item->setSelected(true);
    }
}

// The row counts only when reordering inside the used list; a field dragged from the available
// list is appended at the end wherever it is dropped.
void TfmDefIndice::DropOn(TZBXListBox *target, TZBXListBox *source, int row)
{
    if (target == lbCampidis)
        RemoveSelected();
    else if (source == lbCampidis)
        AddSelected();
    else if (source == lbCampiUtil)
        MoveSelectedUsedTo(row);
}

QString TfmDefIndice::UsedFields() const
{
    QStringList names;
    for (int row = 0; row < lbCampiUtil->count(); ++row)
        names.append(lbCampiUtil->item(row)->text());
    return names.join(QLatin1Char(';'));
}

bool TfmDefIndice::eventFilter(QObject *watched, QEvent *event)
{
    TZBXListBox *target = watched == lbCampidis->viewport()   ? lbCampidis
                          : watched == lbCampiUtil->viewport() ? lbCampiUtil
                                                               : nullptr;
    if (!target || (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove &&
                    event->type() != QEvent::Drop))
        return TfmTrxBase::eventFilter(watched, event);
    // Drag enter and drag move events derive from QDropEvent too, so one cast serves all three
    // types.
    auto *drop = static_cast<QDropEvent *>(event);
    // A drag of this window's lists names its list; a drop whose source is unknown comes
    // from the list holding the selection (a click on one list clears the other's).
    auto *source = qobject_cast<TZBXListBox *>(drop->source());
    if (!source)
        source = SelectedRows(lbCampiUtil).isEmpty() ? lbCampidis : lbCampiUtil;
    // A list box from elsewhere is ignored: the event is consumed without being accepted.
    if (source != lbCampidis && source != lbCampiUtil)
        return true;
    // A copy action keeps Qt from removing the dragged rows from the source list after the drop;
    // DropOn does the whole move.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() == QEvent::Drop) {
        // A drop on the blank area has no item under it and counts as the end of the list.
        QListWidgetItem *under = target->itemAt(drop->position().toPoint());
        DropOn(target, source, under ? target->row(under) : target->count());
    }
    // Consuming the event keeps the list from running its own drop handling, which would insert
    // the dragged items a second time.
    return true;
}

// Returns true and writes Fields only when the dialog was confirmed; otherwise Fields is left as
// it was. Confirming an empty used list gives an empty string.
bool SelectIndexFields(TVorantConnector *Connector, const QString &TableName, const QString &ClassName,
                       QString &Fields, const QString &CurrentFields)
{
    const std::unique_ptr<TfmDefIndice> dialog(CreateForm<TfmDefIndice>(nullptr));
    dialog->NomeTabella = TableName;
    // A given class name wins. Only when it is empty and the workbench exists is the class looked
    // up from the table name.
    dialog->NomeClasse =
        !ClassName.isEmpty() || !dmHVWorkbench ? ClassName : dmHVWorkbench->GetClassName(TableName);
    dialog->CampiSelezionati = CurrentFields;
    dialog->DictConnector = Connector;
    dialog->ShowModal();
    if (dialog->ResultMode != 1)
        return false;
    Fields = dialog->UsedFields();
    return true;
}
