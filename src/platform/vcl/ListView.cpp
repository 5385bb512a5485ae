/*
 * Keeps a tree of top-level rows and, beside it, a vector of TListItem handles in the same order.
 * Captions and sub-items live in the row's cells, so a handle holds just the row pointer and Data.
 * Adding, deleting and clearing change both sides together, which is why a row's index in the tree
 * also finds its handle in m_items. Column edits come back through TColumns to ColumnsChanged,
 * which sets up the header again.
 */
#include "ListView.h"

#include "MouseEvents.h"

#include <QHeaderView>
#include <QMouseEvent>

// The column list that shows each change in the header.
class TListView::TColumns : public TListColumns
{
public:
    explicit TColumns(TListView &view) : m_view(view) {}

protected:
    void Update(TCollectionItem *item) override
    {
        TListColumns::Update(item);
        m_view.ColumnsChanged();
    }
    void Notify(TCollectionItem *item, TCollectionNotification action) override
    {
        TListColumns::Notify(item, action);
        if (action == cnAdded)
            m_view.ColumnsChanged();
    }

private:
    TListView &m_view;
};

// ---------------------------------------------------------------------------------------
// TListItem

QString TListItem::Caption() const
{
    return m_row->text(0);
}

void TListItem::SetCaption(const QString &caption)
{
    m_row->setText(0, caption);
}

QStringList TListItem::SubItems() const
{
    QStringList subItems;
    // Column 0 is the caption. The count is of the cells this row has been given, not of the
    // view's columns.
    for (int column = 1; column < m_row->columnCount(); ++column)
        subItems << m_row->text(column);
    return subItems;
}

void TListItem::SetSubItems(const QStringList &subItems)
{
    // Old cells are blanked first so that a shorter list leaves no stale text. Replacing a, b with
    // c leaves c and an empty cell, and SubItems still answers two entries.
    for (int column = 1; column < m_row->columnCount(); ++column)
        m_row->setText(column, QString());
    for (int index = 0; index < subItems.size(); ++index)
        m_row->setText(index + 1, subItems.at(index));
}

bool TListItem::Selected() const
{
    return m_row->isSelected();
}

void TListItem::SetSelected(bool value)
{
    m_row->setSelected(value);
}

int TListItem::Index() const
{
    // A row outside a tree has no position, hence -1.
    return m_row->treeWidget() ? m_row->treeWidget()->indexOfTopLevelItem(m_row) : -1;
}

// ---------------------------------------------------------------------------------------
// TListView

TListView::TListView(TComponentCore *owner) : TControlOf<QTreeWidget>(owner), m_columns(std::make_unique<TColumns>(*this))
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHeaderHidden(true);
    setColumnCount(1);
    SetBounds(0, 0, 250, 150);
}

TListView::~TListView()
{
    // Drops the handles only; the rows belong to the tree, whose own destructor deletes them.
    m_items.clear();
}

TListColumns &TListView::Columns()
{
    return *m_columns;
}

void TListView::SetViewStyle(TViewStyle style)
{
    m_viewStyle = style;
    setHeaderHidden(style != vsReport);
}

void TListView::SetMultiSelect(bool value)
{
    setSelectionMode(value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TListView::ColumnsChanged()
{
    const int count = m_columns->Count();
    // One column stays even when none is defined, because captions show in column 0. The count
    // comes before the widths, since a width takes effect only on a section the header already
    // has.
    setColumnCount(std::max(1, count));
    QStringList captions;
    for (int index = 0; index < count; ++index) {
        captions << m_columns->Items(index)->Caption();
        setColumnWidth(index, m_columns->Items(index)->Width());
    }
    setHeaderLabels(captions);
}

TListItem *TListView::Items(int index) const
{
    if (index < 0 || index >= ItemCount())
        ListIndexError(index);
    return m_items[size_t(index)].get();
}

TListItem *TListView::AddItem(const QString &caption, const QStringList &subItems)
{
    // Giving the view as parent appends the row to the tree, matching the push_back of its handle.
    auto *row = new QTreeWidgetItem(this);
    m_items.push_back(std::unique_ptr<TListItem>(new TListItem(row)));
    TListItem *item = m_items.back().get();
    item->SetCaption(caption);
    item->SetSubItems(subItems);
    return item;
}

void TListView::DeleteItem(int index)
{
    // Items checks the index before anything is deleted. With three items, deleting 1 moves the
    // old 2 to index 1 in both the tree and the vector; pointers to the deleted item are no longer
    // valid.
    TListItem *item = Items(index);
    delete item->Row();
    m_items.erase(m_items.begin() + index);
}

void TListView::ClearItems()
{
    clear();
    m_items.clear();
}

TListItem *TListView::ItemOfRow(const QTreeWidgetItem *row) const
{
    if (!row)
        return nullptr;
    const int index = indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(row));
    // The upper bound matters while AddItem runs: the row is in the tree before its handle is
    // stored.
    return index >= 0 && index < ItemCount() ? m_items[size_t(index)].get() : nullptr;
}

TListItem *TListView::Selected() const
{
    for (const auto &item : m_items)
        if (item->Selected())
            return item.get();
    return nullptr;
}

int TListView::ItemIndex() const
{
    const TListItem *item = Selected();
    return item ? item->Index() : -1;
}

void TListView::SetItemIndex(int index)
{
    // An index outside the list, such as -1, just leaves nothing selected.
    clearSelection();
    if (index >= 0 && index < ItemCount()) {
        setCurrentItem(m_items[size_t(index)]->Row());
        m_items[size_t(index)]->SetSelected(true);
    }
}

TListItem *TListView::GetItemAt(int x, int y) const
{
    // itemAt expects viewport coordinates, which start below the header: under a header of 20
    // pixels, y 30 becomes 10 in a frameless list.
    return ItemOfRow(itemAt(viewport()->mapFrom(this, QPoint(x, y))));
}

bool TListView::ListMouse(QMouseEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && event->button() == Qt::LeftButton)
        DblClick();
    // False lets the tree handle the double click too, after DblClick has run.
    return false;
}

bool TListView::viewportEvent(QEvent *event)
{
    // The list sees the presses, releases and double clicks, not the moves.
    if (GuardedMouseEvent(event, [this](QMouseEvent *mouse) {
            return mouse->type() != QEvent::MouseMove && ListMouse(mouse);
        }))
        return true;
    return TControlOf<QTreeWidget>::viewportEvent(event);
}

void TListView::FrameChanged()
{
    // The frame goes only when the border and both bevels are off; one bevel alone keeps the
    // panel.
    setFrameShape(FrameBorderStyle() == 0 && BevelOuter() == bvNone && BevelInner() == bvNone ? QFrame::NoFrame
                                                                                                : QFrame::StyledPanel);
}
