#pragma once

// A tree of captioned nodes, each with a pointer of the caller's (Data) and the images of
// an image list. The nodes are Qt's tree items of the view, so a TTreeNode stays valid until
// it is deleted; deleting a node deletes its children, and OnDeletion sees every node
// deleted, children first, before it goes. Expanding runs OnExpanding first (which may
// refuse it, or build the children a node has announced with HasChildren) and OnExpanded
// after it; the image a node shows is asked of OnGetImageIndex whenever it is drawn.

#include "Controls.h"
#include "MouseEvents.h"

#include <QTreeWidget>

class TImageList;
class TTreeNodes;
class TTreeView;

class TTreeNode : public QTreeWidgetItem
{
public:
    TTreeView *TreeView() const { return m_treeView; }
    TTreeNodes *Owner() const;

    QString Text() const { return text(0); }
    void SetText(const QString &value) { setText(0, value); }
    void *Data() const { return m_data; }
    void SetData(void *value) { m_data = value; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value);
    int SelectedIndex() const { return m_selectedIndex; }
    void SetSelectedIndex(int value);

    // Whether the node shows an expand mark: it has children or was told it has.
    bool HasChildren() const;
    void SetHasChildren(bool value);
    bool Expanded() const { return isExpanded(); }
    void SetExpanded(bool value) { setExpanded(value); }
    void Expand(bool recurse);
    void Collapse(bool recurse);
    bool Selected() const;
    void SetSelected(bool value);
    // True from the moment its deletion starts.
    bool Deleting() const { return m_deleting; }

    TTreeNode *Parent() const { return static_cast<TTreeNode *>(parent()); }
    int Count() const { return childCount(); }
    // nullptr outside 0..Count - 1.
    TTreeNode *Item(int index) const { return static_cast<TTreeNode *>(child(index)); }
    TTreeNode *GetFirstChild() const { return Item(0); }
    TTreeNode *GetNextSibling() const;
    // The next node in the order the tree shows them all expanded.
    TTreeNode *GetNext() const;
    // 0 for a top-level node.
    int Level() const;
    int Index() const;

    void Delete();
    void DeleteChildren();

    // The image index the node shows now: OnGetImageIndex (and for a selected node
    // OnGetSelectedIndex) have their say first.
    int DisplayedImageIndex();

    QVariant data(int column, int role) const override;

private:
    friend class TTreeView;
    explicit TTreeNode(TTreeView *treeView);

    TTreeView *m_treeView;
    void *m_data = nullptr;
    int m_imageIndex = -1;
    int m_selectedIndex = -1;
    bool m_deleting = false;
    bool m_askingImage = false;
};

// The nodes of a tree view. Item(i) counts every node in the order GetNext walks them.
class TTreeNodes
{
public:
    explicit TTreeNodes(TTreeView &owner) : m_owner(owner) {}
    TTreeNodes(const TTreeNodes &) = delete;
    TTreeNodes &operator=(const TTreeNodes &) = delete;

    TTreeView &Owner() const { return m_owner; }
    int Count() const;
    // EListError outside 0..Count - 1.
    TTreeNode *Item(int index) const;
    TTreeNode *GetFirstNode() const;

    // A new last sibling of the node (top-level for nullptr).
    TTreeNode *Add(TTreeNode *sibling, const QString &text) { return AddObject(sibling, text, nullptr); }
    TTreeNode *AddObject(TTreeNode *sibling, const QString &text, void *data);
    // A new last child of the parent (top-level for nullptr).
    TTreeNode *AddChild(TTreeNode *parent, const QString &text) { return AddChildObject(parent, text, nullptr); }
    TTreeNode *AddChildObject(TTreeNode *parent, const QString &text, void *data);
    void Delete(TTreeNode *node);
    void Clear();

    // Nested: the tree redraws once the outermost EndUpdate has run.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return m_updateCount > 0; }

private:
    TTreeView &m_owner;
    int m_updateCount = 0;
};

using TTVChangedEvent = std::function<void(QObject *Sender, TTreeNode *Node)>;
using TTVExpandingEvent = std::function<void(QObject *Sender, TTreeNode *Node, bool &AllowExpansion)>;
using TTVCollapsingEvent = std::function<void(QObject *Sender, TTreeNode *Node, bool &AllowCollapse)>;

class TTreeView : public TControlOf<QTreeWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    HV_BEVEL_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(bool RightClickSelect READ RightClickSelect WRITE SetRightClickSelect)
    Q_PROPERTY(bool ShowRoot READ ShowRoot WRITE SetShowRoot)
    Q_PROPERTY(bool ShowLines READ ShowLines WRITE SetShowLines)

public:
    Q_INVOKABLE explicit TTreeView(TComponentCore *owner = nullptr);
    // The nodes are deleted first, each seen by OnDeletion.
    ~TTreeView() override;

    TTreeNodes &Items() { return m_items; }
    const TTreeNodes &Items() const { return m_items; }
    // The selected node; nullptr for none. Setting it runs OnChange.
    TTreeNode *Selected() const;
    void SetSelected(TTreeNode *node);
    // The node at a point of the control; nullptr on the empty area.
    TTreeNode *GetNodeAt(int x, int y) const;
    void FullExpand();
    void FullCollapse();

    TImageList *Images() const { return m_images; }
    void SetImages(TImageList *images);

    // Without ReadOnly the captions can be edited in place (F2 or a second click).
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    // Whether the selection disappears while the tree has not the focus.
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool value);
    // Whether the node under the mouse is highlighted.
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool value);
    // Whether a press of the right button selects the node under the mouse.
    bool RightClickSelect() const { return m_rightClickSelect; }
    void SetRightClickSelect(bool value) { m_rightClickSelect = value; }
    // Whether the top-level nodes have expand marks.
    bool ShowRoot() const { return rootIsDecorated(); }
    void SetShowRoot(bool value) { setRootIsDecorated(value); }
    // Kept as a setting: Qt's styles draw no lines between the nodes.
    bool ShowLines() const { return m_showLines; }
    void SetShowLines(bool value) { m_showLines = value; }

    TTVChangedEvent OnChange;
    TTVExpandingEvent OnExpanding;
    TTVChangedEvent OnExpanded;
    TTVCollapsingEvent OnCollapsing;
    TTVChangedEvent OnCollapsed;
    TTVChangedEvent OnDeletion;
    TTVChangedEvent OnGetImageIndex;
    TTVChangedEvent OnGetSelectedIndex;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

protected:
    friend class TTreeNode;
    friend class TTreeNodes;

    virtual void Change(TTreeNode *node);
    virtual bool CanExpand(TTreeNode *node);
    virtual void Expand(TTreeNode *node);
    virtual bool CanCollapse(TTreeNode *node);
    virtual void Collapse(TTreeNode *node);
    // The node is about to go: OnDeletion.
    virtual void Delete(TTreeNode *node);
    virtual void GetImageIndex(TTreeNode *node);
    virtual void GetSelectedIndex(TTreeNode *node);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);

    bool viewportEvent(QEvent *event) override;
    void FrameChanged() override;
    void Notification(TComponentCore *component, TOperation operation) override;

private:
    TTreeNode *NewNode(QTreeWidgetItem *parent, int index, const QString &text, void *data);
    void DeleteNode(TTreeNode *node);
    // Runs Delete for the node's subtree, children first.
    void NotifyDeletion(TTreeNode *node);
    void CurrentChanged(QTreeWidgetItem *current);
    void ItemExpanded(QTreeWidgetItem *item);
    void ItemCollapsed(QTreeWidgetItem *item);
    bool ViewportMouse(QMouseEvent *event);
    void ApplySelectionPalette();
    // The view's own widget coordinates of a point of the viewport.
    QPoint ControlPoint(const QPoint &viewportPoint) const;

    TTreeNodes m_items;
    TImageList *m_images = nullptr;
    bool m_readOnly = false;
    bool m_hideSelection = true;
    bool m_hotTrack = false;
    bool m_rightClickSelect = false;
    bool m_showLines = true;
    bool m_undoingExpansion = false;
    int m_clearing = 0;
};
