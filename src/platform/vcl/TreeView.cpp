/*
 * Puts an interface of nodes and events on Qt's tree widget. The tree's items are the nodes
 * themselves, and TTreeNodes walks them on each call instead of keeping a list. Qt's signals
 * arrive in CurrentChanged, ItemExpanded and ItemCollapsed, which drop the changes this code
 * causes itself and hand the rest to small methods that run a handler if one is set. Both ways of
 * removing nodes, DeleteNode and Clear, run the deletion handler while the nodes still exist.
 * Mouse events are taken from the viewport before Qt acts on them.
 */
#include "TreeView.h"

#include "ComponentReference.h"
#include "ExceptionGuard.h"
#include "ImageList.h"

#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>


// ---------------------------------------------------------------------------------------
// TTreeNode

TTreeNode::TTreeNode(TTreeView *treeView) : QTreeWidgetItem(QTreeWidgetItem::UserType), m_treeView(treeView) {}

TTreeNodes *TTreeNode::Owner() const
{
    return &m_treeView->Items();
}

void TTreeNode::SetImageIndex(int value)
{
    if (m_imageIndex == value)
        return;
    m_imageIndex = value;
    // A handler may set the index while the tree is asking for it during a paint; reporting a data
    // change then would request another repaint, which would ask again.
    if (!m_askingImage)
        emitDataChanged();
}

void TTreeNode::SetSelectedIndex(int value)
{
    if (m_selectedIndex == value)
        return;
    m_selectedIndex = value;
    if (!m_askingImage)
        emitDataChanged();
}

bool TTreeNode::HasChildren() const
{
    // A node can claim children it does not have yet: the indicator forced by SetHasChildren
    // counts as well.
    return childCount() > 0 || childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

void TTreeNode::SetHasChildren(bool value)
{
    // Passing false only removes the forced indicator; a node with real children still shows one,
    // and HasChildren stays true for it.
    setChildIndicatorPolicy(value ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TTreeNode::Expand(bool recurse)
{
    // The node opens before its children are counted, so children added by an expansion handler
    // are expanded as well. A refused expansion does not stop the recursion into the children.
    setExpanded(true);
    if (!recurse)
        return;
    for (int index = 0; index < Count(); ++index)
        Item(index)->Expand(true);
}

void TTreeNode::Collapse(bool recurse)
{
    if (recurse) {
        // Collapses from the bottom up, so the handlers of the children run before the one of this
        // node.
        for (int index = 0; index < Count(); ++index)
            Item(index)->Collapse(true);
    }
    setExpanded(false);
}

bool TTreeNode::Selected() const
{
    return m_treeView->Selected() == this;
}

void TTreeNode::SetSelected(bool value)
{
    if (value)
        m_treeView->SetSelected(this);
    else if (Selected())
        m_treeView->SetSelected(nullptr);
}

TTreeNode *TTreeNode::GetNextSibling() const
{
    // Top-level nodes have no parent item and are looked up in the tree itself. Past the last
    // sibling Qt returns nullptr, which ends the walks built on this.
    const QTreeWidgetItem *owner = parent();
    if (owner)
        return static_cast<TTreeNode *>(owner->child(owner->indexOfChild(const_cast<TTreeNode *>(this)) + 1));
    const int index = m_treeView->indexOfTopLevelItem(const_cast<TTreeNode *>(this));
    return static_cast<TTreeNode *>(m_treeView->topLevelItem(index + 1));
}

TTreeNode *TTreeNode::GetNext() const
{
    if (Count() > 0)
        return Item(0);
    // Walks in reading order, whether nodes are open or not: for A with children B and C, followed
    // by D, the order is A, B, C, D. From C there is no sibling, so the loop climbs to A and finds
    // D.
    for (const TTreeNode *node = this; node; node = node->Parent()) {
        if (TTreeNode *sibling = node->GetNextSibling())
            return sibling;
    }
    return nullptr;
}

int TTreeNode::Level() const
{
    // Counts the ancestors, so a top-level node has level 0.
    int level = 0;
    for (const QTreeWidgetItem *node = parent(); node; node = node->parent())
        ++level;
    return level;
}

int TTreeNode::Index() const
{
    if (const QTreeWidgetItem *owner = parent())
        return owner->indexOfChild(const_cast<TTreeNode *>(this));
    return m_treeView->indexOfTopLevelItem(const_cast<TTreeNode *>(this));
}

void TTreeNode::Delete()
{
    m_treeView->DeleteNode(this);
}

void TTreeNode::DeleteChildren()
{
    while (Count() > 0)
        m_treeView->DeleteNode(Item(Count() - 1));
}

int TTreeNode::DisplayedImageIndex()
{
    // A node whose deletion is under way must not reach the image handlers any more; its last
    // known index will do.
    if (m_deleting)
        return m_imageIndex;
    // While this is set, the index setters store values without reporting a data change.
    m_askingImage = true;
    Guarded([this] {
        m_treeView->GetImageIndex(this);
        // The handler for the selected picture runs after the general one, and only for the
        // selected node.
        if (Selected())
            m_treeView->GetSelectedIndex(this);
    });
    m_askingImage = false;
    return Selected() ? m_selectedIndex : m_imageIndex;
}

QVariant TTreeNode::data(int column, int role) const
{
    // Only the picture of the first column is made here; text, flags and the rest come from the
    // stored item, as does everything when there is no image list.
    if (role != Qt::DecorationRole || column != 0 || !m_treeView->Images())
        return QTreeWidgetItem::data(column, role);
    // Drawing asks the handlers, as the original's tree does while it paints.
    const int index = const_cast<TTreeNode *>(this)->DisplayedImageIndex();
    const QIcon icon = m_treeView->Images()->Icon(index);
    // An empty icon becomes an invalid QVariant, so the row gets no picture at all.
    return icon.isNull() ? QVariant() : QVariant(icon);
}

// ---------------------------------------------------------------------------------------
// TTreeNodes

int TTreeNodes::Count() const
{
    // This walks the whole tree, so keep the result rather than calling it in a loop's condition.
    int count = 0;
    for (const TTreeNode *node = GetFirstNode(); node; node = node->GetNext())
        ++count;
    return count;
}

TTreeNode *TTreeNodes::Item(int index) const
{
    // The index counts nodes in GetNext order across all levels, not just the top one. Each call
    // starts from the first node, so visiting every node is cheaper with GetNext.
    if (index >= 0) {
        int position = 0;
        for (TTreeNode *node = GetFirstNode(); node; node = node->GetNext()) {
            if (position++ == index)
                return node;
        }
    }
    // This call must not return, since the function has no value to give after it.
    ListIndexError(index);
}

TTreeNode *TTreeNodes::GetFirstNode() const
{
    return static_cast<TTreeNode *>(m_owner.topLevelItem(0));
}

TTreeNode *TTreeNodes::AddObject(TTreeNode *sibling, const QString &text, void *data)
{
    // The new node goes to the end of the sibling's level, not right after the sibling; without a
    // sibling it goes to the end of the top level.
    return AddChildObject(sibling ? sibling->Parent() : nullptr, text, data);
}

TTreeNode *TTreeNodes::AddChildObject(TTreeNode *parent, const QString &text, void *data)
{
    const int index = parent ? parent->childCount() : m_owner.topLevelItemCount();
    return m_owner.NewNode(parent, index, text, data);
}

void TTreeNodes::Delete(TTreeNode *node)
{
    if (node)
        m_owner.DeleteNode(node);
}

void TTreeNodes::Clear()
{
    // Read before the nodes go, since nothing is selected afterwards.
    const bool hadSelection = m_owner.Selected() != nullptr;
    {
        // While the count is above zero, CurrentChanged stays silent, even if a deletion handler
        // makes Qt move the current item.
        const QScopedValueRollback<int> clearing(m_owner.m_clearing, m_owner.m_clearing + 1);
        // All handlers run before the first node is freed, so each of them still finds the whole
        // tree in place.
        for (int index = m_owner.topLevelItemCount() - 1; index >= 0; --index)
            m_owner.NotifyDeletion(static_cast<TTreeNode *>(m_owner.topLevelItem(index)));
        // Qt's signals are held back while it empties the tree; the one change that matters is
        // reported below, once, with nullptr.
        const QSignalBlocker blocker(&m_owner);
        m_owner.clear();
    }
    if (hadSelection)
        m_owner.Change(nullptr);
}

void TTreeNodes::BeginUpdate()
{
    // Calls may nest: only the first BeginUpdate stops painting and only the matching last
    // EndUpdate starts it again.
    if (m_updateCount++ == 0)
        m_owner.setUpdatesEnabled(false);
}

void TTreeNodes::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is ignored and does not take the count below zero.
    if (m_updateCount > 0 && --m_updateCount == 0)
        m_owner.setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------------------
// TTreeView

TTreeView::TTreeView(TComponentCore *owner) : TControlOf<QTreeWidget>(owner), m_items(*this)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setExpandsOnDoubleClick(true);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { CurrentChanged(current); });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { ItemExpanded(item); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) { ItemCollapsed(item); });
    ApplySelectionPalette();
    SetBounds(0, 0, 121, 97);
}

TTreeView::~TTreeView()
{
    // The owner is going too: it hears of every node's deletion, not of the selection.
    OnChange = nullptr;
    // The nodes have to go here, while the members and handlers that NotifyDeletion uses still
    // exist; the base class would free them later without telling OnDeletion.
    Guarded([this] { m_items.Clear(); });
}

TTreeNode *TTreeView::Selected() const
{
    return static_cast<TTreeNode *>(currentItem());
}

void TTreeView::SetSelected(TTreeNode *node)
{
    // Selecting the selected node again does not run OnChange.
    if (node == Selected())
        return;
    {
        // Without the blocker, Qt's signal would run OnChange through CurrentChanged and the call
        // below would run it a second time.
        const QSignalBlocker blocker(this);
        setCurrentItem(node);
        if (!node)
            clearSelection();
    }
    // Outside the signal, so that an error of the handler reaches the caller.
    Change(node);
}

TTreeNode *TTreeView::GetNodeAt(int x, int y) const
{
    // x and y are relative to the control, while itemAt expects viewport coordinates, which begin
    // inside the frame.
    return static_cast<TTreeNode *>(itemAt(viewport()->mapFrom(this, QPoint(x, y))));
}

void TTreeView::FullExpand()
{
    for (int index = 0; index < topLevelItemCount(); ++index)
        static_cast<TTreeNode *>(topLevelItem(index))->Expand(true);
}

void TTreeView::FullCollapse()
{
    for (int index = 0; index < topLevelItemCount(); ++index)
        static_cast<TTreeNode *>(topLevelItem(index))->Collapse(true);
}

void TTreeView::SetImages(TImageList *images)
{
    if (SetComponentReference(this, m_images, images))
        viewport()->update();
}

void TTreeView::Notification(TComponentCore *component, TOperation operation)
{
    TControlOf<QTreeWidget>::Notification(component, operation);
    if (operation == opRemove && component == m_images) {
        m_images = nullptr;
        viewport()->update();
    }
}

void TTreeView::SetReadOnly(bool value)
{
    m_readOnly = value;
    setEditTriggers(value ? QAbstractItemView::NoEditTriggers
                          : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The editable flag belongs to each node, so all existing ones are changed, closed branches
    // included; NewNode sets it for later ones.
    for (TTreeNode *node = m_items.GetFirstNode(); node; node = node->GetNext())
        node->setFlags(value ? node->flags() & ~Qt::ItemIsEditable : node->flags() | Qt::ItemIsEditable);
}

void TTreeView::SetHideSelection(bool value)
{
    m_hideSelection = value;
    ApplySelectionPalette();
}

void TTreeView::ApplySelectionPalette()
{
    QPalette colours = palette();
    if (m_hideSelection) {
        // In the inactive colour group the selection is painted in the plain background and text
        // colours, so it cannot be told from other rows.
        colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Inactive, QPalette::Base));
        colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         colours.color(QPalette::Inactive, QPalette::Text));
    } else {
        // The active colours are copied because the inactive ones may have been overwritten by the
        // branch above.
        colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
        colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         colours.color(QPalette::Active, QPalette::HighlightedText));
    }
    setPalette(colours);
}

void TTreeView::SetHotTrack(bool value)
{
    m_hotTrack = value;
    // With tracking on, mouse moves arrive without a button held, so OnMouseMove runs for those
    // too.
    setMouseTracking(value);
    viewport()->setAttribute(Qt::WA_Hover, value);
}

TTreeNode *TTreeView::NewNode(QTreeWidgetItem *parent, int index, const QString &text, void *data)
{
    auto *node = new TTreeNode(this);
    // The node gets its text, data and flags before it is inserted, so the tree receives it
    // complete.
    node->SetText(text);
    node->SetData(data);
    if (!m_readOnly)
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    if (parent)
        parent->insertChild(index, node);
    else
        insertTopLevelItem(index, node);
    return node;
}

void TTreeView::NotifyDeletion(TTreeNode *node)
{
    // Marked before any handler runs, so that a handler deleting this node again is turned away by
    // DeleteNode.
    node->m_deleting = true;
    // Children are reported before their parent, the last one first.
    for (int index = node->Count() - 1; index >= 0; --index)
        NotifyDeletion(node->Item(index));
    Delete(node);
}

void TTreeView::DeleteNode(TTreeNode *node)
{
    // Without this check a deletion handler that deletes its own node would free it twice.
    if (node->m_deleting)
        return;
    NotifyDeletion(node);
    // Qt moves the selection off a deleted node itself and says so (OnChange).
    delete node;
}

void TTreeView::CurrentChanged(QTreeWidgetItem *current)
{
    // Clear reports the lost selection itself, once it is done.
    if (m_clearing > 0)
        return;
    auto *node = static_cast<TTreeNode *>(current);
    // Qt can make a node current that is about to go; handlers are not told of it.
    if (node && node->Deleting())
        return;
    Guarded([&] { Change(node); });
}

void TTreeView::ItemExpanded(QTreeWidgetItem *item)
{
    if (m_undoingExpansion)
        return;
    auto *node = static_cast<TTreeNode *>(item);
    Guarded([&] {
        // Qt signals after the node has opened, so a refusal has to close it again. The flag keeps
        // ItemCollapsed from treating that as a collapse by the user.
        if (!CanExpand(node)) {
            m_undoingExpansion = true;
            node->setExpanded(false);
            m_undoingExpansion = false;
            return;
        }
        Expand(node);
    });
}

void TTreeView::ItemCollapsed(QTreeWidgetItem *item)
{
    if (m_undoingExpansion)
        return;
    auto *node = static_cast<TTreeNode *>(item);
    Guarded([&] {
        // The mirror image of ItemExpanded: a refused collapse opens the node again, with the flag
        // silencing the signal this causes.
        if (!CanCollapse(node)) {
            m_undoingExpansion = true;
            node->setExpanded(true);
            m_undoingExpansion = false;
            return;
        }
        Collapse(node);
    });
}

void TTreeView::Change(TTreeNode *node)
{
    if (OnChange)
        OnChange(this, node);
}

bool TTreeView::CanExpand(TTreeNode *node)
{
    // Without a handler the expansion is allowed; a handler refuses by setting the variable to
    // false.
    bool allow = true;
    if (OnExpanding)
        OnExpanding(this, node, allow);
    return allow;
}

void TTreeView::Expand(TTreeNode *node)
{
    if (OnExpanded)
        OnExpanded(this, node);
}

bool TTreeView::CanCollapse(TTreeNode *node)
{
    bool allow = true;
    if (OnCollapsing)
        OnCollapsing(this, node, allow);
    return allow;
}

void TTreeView::Collapse(TTreeNode *node)
{
    if (OnCollapsed)
        OnCollapsed(this, node);
}

void TTreeView::Delete(TTreeNode *node)
{
    if (OnDeletion)
        OnDeletion(this, node);
}

void TTreeView::GetImageIndex(TTreeNode *node)
{
    if (OnGetImageIndex)
        OnGetImageIndex(this, node);
}

void TTreeView::GetSelectedIndex(TTreeNode *node)
{
    if (OnGetSelectedIndex)
        OnGetSelectedIndex(this, node);
}

void TTreeView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TTreeView::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TTreeView::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

QPoint TTreeView::ControlPoint(const QPoint &viewportPoint) const
{
    // The reverse of the mapping in GetNodeAt: with the viewport at (1, 1), an event at (10, 5) is
    // reported as (11, 6), and GetNodeAt(11, 6) finds the row under it.
    return viewport()->mapTo(this, viewportPoint);
}

bool TTreeView::ViewportMouse(QMouseEvent *event)
{
    const QPoint at = ControlPoint(event->position().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const TMouseButton button = MouseButtonOf(event->button());
        // The selection moves before MouseDown, so a handler that opens a menu already sees the
        // clicked node as Selected. A click beside the nodes leaves the selection alone.
        if (button == mbRight && m_rightClickSelect) {
            if (TTreeNode *node = GetNodeAt(at.x(), at.y()))
                SetSelected(node);
        }
        // For the left button this runs before Qt selects, so Selected() still gives the previous
        // node in OnMouseDown.
        MouseDown(button, MouseShiftOf(*event), at.x(), at.y());
        // The right button selects only when asked to.
        return button == mbRight;
    }
    case QEvent::MouseButtonRelease:
        MouseUp(MouseButtonOf(event->button()), MouseShiftOf(*event), at.x(), at.y());
        return false;
    case QEvent::MouseButtonDblClick:
        // Qt sends this event in place of the second press, so a double click runs OnMouseDown
        // only once.
        if (event->button() == Qt::LeftButton)
            DblClick();
        return false;
    case QEvent::MouseMove:
        MouseMove(MouseShiftOf(*event), at.x(), at.y());
        return false;
    default:
        return false;
    }
}

bool TTreeView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        bool handled = false;
        Guarded([&] { handled = ViewportMouse(static_cast<QMouseEvent *>(event)); });
        // Only a right-button press ends here; the other events go on to Qt, which selects, opens
        // and edits nodes.
        if (handled)
            return true;
        break;
    }
    default:
        break;
    }
    return TControlOf<QTreeWidget>::viewportEvent(event);
}

void TTreeView::FrameChanged()
{
    // A tree view has a border or none; its bevels draw nothing.
    setFrameShape(FrameBorderStyle() == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
}
