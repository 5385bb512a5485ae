/*
 * Gives each row inserted into the list a check box and maps Qt's check states to the program's.
 * Rows are prepared on the model's rowsInserted signal, whichever call added them. PrepareItems
 * and SetState block the list's own signals while they work, so OnClickCheck, which hangs on
 * itemChanged, does not run for them. Mouse events pass through IgnoresMouse before the inherited
 * handlers get them.
 */
#include "CheckLst.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

TCheckListBox::TCheckListBox(TComponentCore *owner) : TListBox(owner)
{
    connect(model(), &QAbstractItemModel::rowsInserted, this, &TCheckListBox::PrepareItems);
    connect(this, &QListWidget::itemChanged, this, [this] {
        if (OnClickCheck)
            OnClickCheck(this);
    });
}

void TCheckListBox::PrepareItems(const QModelIndex &, int first, int last)
{
    // Silences the list only: the model's signals still reach the view, which repaints.
    const QSignalBlocker blocker(this);
    for (int row = first; row <= last; ++row) {
        QListWidgetItem *entry = item(row);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a box only for an item that has a check state, so the flag alone would not show
        // one.
        entry->setCheckState(Qt::Unchecked);
    }
}

QListWidgetItem *TCheckListBox::CheckedItem(int index) const
{
    // QListWidget::item answers null for a row out of range; throwing first lets the callers use
    // the pointer unchecked.
    if (index < 0 || index >= count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return item(index);
}

bool TCheckListBox::Checked(int index) const
{
    return State(index) == cbChecked;
}

void TCheckListBox::SetChecked(int index, bool checked)
{
    SetState(index, checked ? cbChecked : cbUnchecked);
}

TCheckBoxState TCheckListBox::State(int index) const
{
    switch (CheckedItem(index)->checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    case Qt::Unchecked:
        break;
    }
    return cbUnchecked;
}

void TCheckListBox::SetState(int index, TCheckBoxState state)
{
    // Indexed by TCheckBoxState. Qt numbers the partial state 1 and the checked state 2, so a cast
    // would swap checked and grayed.
    static constexpr Qt::CheckState States[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    const QSignalBlocker blocker(this);
    CheckedItem(index)->setCheckState(States[state]);
}

bool TCheckListBox::ItemEnabled(int index) const
{
    return CheckedItem(index)->flags().testFlag(Qt::ItemIsEnabled);
}

void TCheckListBox::SetItemEnabled(int index, bool enabled)
{
    QListWidgetItem *entry = CheckedItem(index);
    entry->setFlags(enabled ? entry->flags() | Qt::ItemIsEnabled : entry->flags() & ~Qt::ItemIsEnabled);
}

int TCheckListBox::CheckWidth() const
{
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.rect = QRect(0, 0, 200, 20);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    // QRect::right() is the last pixel inside, hence the 1: a box over pixels 3 to 15 with a
    // margin of 2 gives 18.
    return box.right() + 1 + style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this);
}

bool TCheckListBox::IsOnCheckBox(const QPoint &pos) const
{
    const int index = ItemAtPos(pos);
    if (index < 0)
        return false;
    const QRect rect = ItemRect(index);
    if (layoutDirection() == Qt::RightToLeft)
        return pos.x() > rect.right() - CheckWidth();
    return pos.x() < rect.left() + CheckWidth();
}

// Refuses nothing by itself. An override is asked separately for the press, the release and the
// double click.
bool TCheckListBox::IgnoresMouse(QMouseEvent *)
{
    return false;
}

void TCheckListBox::mousePressEvent(QMouseEvent *event)
{
    if (!IgnoresMouse(event))
        TListBox::mousePressEvent(event);
}

void TCheckListBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (!IgnoresMouse(event))
        TListBox::mouseReleaseEvent(event);
}

void TCheckListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!IgnoresMouse(event))
        TListBox::mouseDoubleClickEvent(event);
}
