/*
 * Lets the user reorder and untick a dataset's fields in a check list and writes the result to the
 * dataset on OK. SetSource fills the list with field names; the up and down actions and the drop
 * filter all change it through Exchange, which keeps each tick with its name. Until acOKExecute
 * runs, the changes live only in the list, so cancelling leaves the dataset as it was.
 * UpdateButtons has to follow each change of the row or the item count, since it decides which
 * move actions are enabled.
 */
#include "FZBXLayoutCampiVCL.h"

#include "DZBXActionResourcesVCL.h"
#include "DataSet.h"
#include "Fields.h"
#include "PlacedControl.h"
#include "ToolBars.h"
#include "ZBXActnList.h"
#include "ZBXButtons.h"
#include "ZBXCheckLst.h"
#include "ZBXExtCtrls.h"

#include <QDropEvent>

#include <functional>
#include <memory>

namespace {

TAction *MakeAction(TComponentCore *owner, TActionList *list, const char *name, const QString &caption,
                    const QString &hint, const char *iconName)
{
    auto *action = new TAction(owner);
    action->SetName(QLatin1String(name));
    action->SetActionList(list);
    action->SetCaption(caption);
    action->SetHint(hint);
    // The image index is the icon name's position in ActionIconNames, so the image list given to
    // the action list must keep the same order. A name that is not found gives -1, which points at
    // no image.
    action->SetImageIndex(int(ActionIconNames(false).indexOf(QLatin1String(iconName))));
    return action;
}

TToolButton *MakeToolButton(TComponentCore *owner, TToolBar *toolbar, const char *name, TAction *action)
{
    auto *button = new TToolButton(owner);
    button->SetName(QLatin1String(name));
    button->SetParent(toolbar);
    button->SetAction(action);
    return button;
}

TZBXButton *MakeButton(TComponentCore *owner, QWidget *parent, const char *name, QRect bounds, TAction *action)
{
    auto *button = PlaceControl<TZBXButton>(owner, parent, name, bounds);
    button->SetAction(action);
    return button;
}

// Blanks around a name and empty pieces do not count: with "Id; Name ;" the pieces are "Id" and
// "Name", so a field called NAME is excluded and one called Names is not.
bool IsExcluded(const QString &fieldName, const QString &excludedFields)
{
    const QStringList names = excludedFields.split(u';', Qt::SkipEmptyParts);
    for (const QString &name : names) {
        if (name.trimmed().compare(fieldName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// An open dataset keeps its fields (taking one away would close it and could lose its
// records): the field is hidden instead, which the editor skips as well.
void DropField(TField *field)
{
    // The field must still belong to a dataset here; acOKExecute ensures this by passing only
    // fields that FindField has just returned.
    if (field->DataSet()->Active())
        field->SetVisible(false);
    else
        field->SetDataSet(nullptr);
}

// A list's items dropped on the list: the drop goes to the handler with the row under the
// mouse (-1 below the last item) and copies nothing, so the list removes nothing either.
class TDropOnRow : public QObject
{
public:
    // The list becomes the parent of this object and frees it, so the caller can create it with
    // new and keep no pointer. The raw list pointer stays valid for the same reason.
    TDropOnRow(QListWidget *list, std::function<void(int)> dropped)
        : QObject(list), m_list(list), m_dropped(std::move(dropped))
    {
        list->setDragEnabled(true);
        list->setDragDropMode(QAbstractItemView::DragDrop);
        list->setDefaultDropAction(Qt::CopyAction);
        list->viewport()->setAcceptDrops(true);
        // Item views receive their drag and drop events on the viewport, so a filter on the list
        // itself would miss them.
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The drag enter and drag move events both derive from QDropEvent, which makes the shared
        // cast valid. Returning true stops the event here, so the list's own drop handling does
        // not run as well.
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            // Any source is welcome: the drop moves the list's selected item.
            static_cast<QDropEvent *>(event)->setDropAction(Qt::CopyAction);
            event->accept();
            return true;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The drop position is in viewport coordinates, which is what indexAt expects. Below
            // the last item the index is invalid and its row is -1, which DropOn takes as the last
            // row.
            m_dropped(m_list->indexAt(drop->position().toPoint()).row());
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    QListWidget *m_list;
    std::function<void(int)> m_dropped;
};

} // namespace

// The order matters: the buttons need the actions that BuildActions makes, and the image lists
// need both the action resources and the toolbar. The final UpdateButtons sets the starting state,
// with both move actions disabled while no row is selected.
TfmZBXLayoutCampi::TfmZBXLayoutCampi(TComponentCore *owner) : TForm(owner)
{
    SetName(QStringLiteral("fmZBXLayoutCampi"));
    SetCaption(QStringLiteral("Change Fields layout"));
    SetClientWidth(250);
    SetClientHeight(210);
    BuildActions();
    BuildButtons();
    clb = PlaceControl<TZBXCheckListBox>(this, this, "clb", {0, 50, 250, 125});
    clb->SetAlign(alClient);
    // This covers changes of the current row only. SetSource also changes the number of items, so
    // it calls UpdateButtons itself.
    QObject::connect(clb, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    new TDropOnRow(clb, [this](int target) { DropOn(clb->ItemIndex(), target); });
    DmActionResources = TDmActionResources::CreateAndInit(this);
    ZBXActionList->SetImages(DmActionResources->ImageList());
    toolbar->SetImages(DmActionResources->ImageList());
    ReadState(QStringLiteral("fmZBXLayoutCampi"));
    UpdateButtons();
}

void TfmZBXLayoutCampi::BuildActions()
{
    ZBXActionList = new TZBXActionList(this);
    ZBXActionList->SetName(QStringLiteral("ZBXActionList"));
    acOK = MakeAction(this, ZBXActionList, "acOK", QStringLiteral("OK"), QStringLiteral("Confirm fields layout"),
                      "check");
    acOK->OnExecute = [this](QObject *) { acOKExecute(); };
    acCancel = MakeAction(this, ZBXActionList, "acCancel", QStringLiteral("Cancel"), QStringLiteral("Cancel"),
                          "cancel");
    acCancel->OnExecute = [this](QObject *) { SetModalResult(mrCancel); };
    acUp = MakeAction(this, ZBXActionList, "acUp", QStringLiteral("Move up"), QStringLiteral("Move up"),
                      "arrow-up-drop-circle");
    acUp->OnExecute = [this](QObject *) { MoveUp(); };
    acDown = MakeAction(this, ZBXActionList, "acDown", QStringLiteral("Move down"), QStringLiteral("Move down"),
                        "arrow-down-drop-circle");
    acDown->OnExecute = [this](QObject *) { MoveDown(); };
}

void TfmZBXLayoutCampi::BuildButtons()
{
    toolbar = PlaceControl<TToolBar>(this, this, "toolbar", {0, 0, 250, 50});
    toolbar->SetAlign(alTop);
    toolbar->SetButtonHeight(44);
    toolbar->SetButtonWidth(63);
    toolbar->SetShowCaptions(true);
    btDowm = MakeToolButton(this, toolbar, "btDowm", acDown);
    btUp = MakeToolButton(this, toolbar, "btUp", acUp);
    paBottom = PlaceControl<TZBXPanel>(this, this, "paBottom", {0, 175, 250, 35});
    paBottom->SetAlign(alBottom);
    paBottom->SetBevelOuter(bvNone);
    // The button gets no modal result of its own: acOKExecute sets it after the fields have been
    // changed, so the dialog closes with the work done.
    btPost = MakeButton(this, paBottom, "btPost", {88, 5, 75, 25}, acOK);
    btPost->SetDefault(true);
    btCancel = MakeButton(this, paBottom, "btCancel", {168, 5, 75, 25}, acCancel);
    btCancel->SetCancel(true);
}

// A null dataset gives an empty list, and OK then changes nothing. The dataset is kept as a plain
// pointer, so it must live until the dialog has closed.
void TfmZBXLayoutCampi::SetSource(TDataSet *dataSet, const QString &excludedFields)
{
    FSourceDataSet = dataSet;
    clb->Items().Clear();
    for (int i = 0; dataSet && i < dataSet->FieldCount(); ++i) {
        const QString name = dataSet->Fields().Fields(i)->FieldName();
        if (IsExcluded(name, excludedFields))
            continue;
        clb->Items().Add(name);
        clb->SetChecked(clb->Items().Count() - 1, true);
    }
    UpdateButtons();
}

// Both ticks are read before the items change places and then written crosswise. With "A" ticked
// in row 0 and "B" unticked in row 1, the result is "B" unticked in row 0 and "A" ticked in row 1.
// Both rows must exist; the callers check that.
void TfmZBXLayoutCampi::Exchange(int first, int second)
{
    const bool firstChecked = clb->Checked(first);
    const bool secondChecked = clb->Checked(second);
    clb->Items().Exchange(first, second);
    clb->SetChecked(first, secondChecked);
    clb->SetChecked(second, firstChecked);
}

void TfmZBXLayoutCampi::MoveUp()
{
    const int index = clb->ItemIndex();
    // This covers the first row as well as -1, when nothing is selected.
    if (index <= 0)
        return;
    Exchange(index, index - 1);
    // The selection follows the moved item, so pressing the button again carries the same item
    // further.
    clb->SetItemIndex(index - 1);
    UpdateButtons();
}

void TfmZBXLayoutCampi::MoveDown()
{
    const int index = clb->ItemIndex();
    if (index < 0 || index >= clb->Items().Count() - 1)
        return;
    Exchange(index, index + 1);
    clb->SetItemIndex(index + 1);
    UpdateButtons();
}

// The two items swap places and the rows between them stay put: dragging row 0 of A, B, C, D onto
// row 2 gives C, B, A, D. In an empty list the source test already returns, so the target cannot
// become -1.
void TfmZBXLayoutCampi::DropOn(int source, int target)
{
    const int count = clb->Items().Count();
    if (source < 0 || source >= count)
        return;
    if (target < 0 || target >= count)
        target = count - 1;
    if (target == source)
        return;
    Exchange(source, target);
    clb->SetItemIndex(target);
    UpdateButtons();
}

void TfmZBXLayoutCampi::UpdateButtons()
{
    // The list is created after the actions and buttons, so a null list is treated as one with no
    // rows.
    const int index = clb ? clb->ItemIndex() : -1;
    const int count = clb ? clb->Items().Count() : 0;
    // With three rows, row 0 allows only down, row 1 both, and row 2 only up; with no selection
    // both are off.
    acUp->SetEnabled(index > 0);
    acDown->SetEnabled(index >= 0 && index < count - 1);
}

void TfmZBXLayoutCampi::acOKExecute()
{
    if (FSourceDataSet) {
        // All fields are numbered before the first one is dropped, because dropping takes a field
        // out of a closed dataset's list while the numbering still relies on it. A name the
        // dataset no longer knows is skipped.
        for (int i = 0; i < clb->Items().Count(); ++i) {
            if (TField *field = FSourceDataSet->FindField(clb->Items()[i]))
                field->SetIndex(i);
        }
        for (int i = 0; i < clb->Items().Count(); ++i) {
            TField *field = FSourceDataSet->FindField(clb->Items()[i]);
            if (field && !clb->Checked(i))
                DropField(field);
        }
    }
    SetModalResult(mrOk);
}

bool ChangeFieldsLayout(TDataSet *DataSet, int X, int Y, const QString &ExcludedFields)
{
    std::unique_ptr<TfmZBXLayoutCampi> form(CreateForm<TfmZBXLayoutCampi>(nullptr));
    form->SetSource(DataSet, ExcludedFields);
    // Only the position comes from the caller; the dialog keeps its own size.
    form->SetBounds(X, Y, form->Width(), form->Height());
    return form->ShowModal() == mrOk;
}
