/*
 * Drives a tree view through its item list and its nodes, and checks the node structure, the
 * handlers the view calls and the settings it passes on to Qt. The usual pattern is to assign a
 * lambda to a handler, act on the tree and compare what the lambda recorded. Handlers run inside
 * the call that causes them, so the checks can follow at once. The tree deletes its nodes, so a
 * node pointer is good only until its node or the tree goes.
 */
#include "TreeView.h"

#include "ImageList.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Lists the direct children only, in index order; deeper nodes are left out.
QStringList Texts(const TTreeNode *parent)
{
    QStringList texts;
    for (int index = 0; index < parent->Count(); ++index)
        texts << parent->Item(index)->Text();
    return texts;
}

} // namespace

TEST(TreeViewTest, NodesKeepTextDataAndTheirPlaceInTheTree)
{
    TTreeView tree;
    // The node keeps the address it is given, so the check below compares pointers, not the
    // number.
    int marker = 7;
    TTreeNode *first = tree.Items().AddChildObject(nullptr, QStringLiteral("first"), &marker);
    TTreeNode *child = tree.Items().AddChild(first, QStringLiteral("child"));
    TTreeNode *grandChild = tree.Items().AddChild(child, QStringLiteral("grand child"));
    // Add takes a sibling where AddChild takes a parent: passing "first" puts "second" beside it
    // at the top level, hence the null parent and index 1.
    TTreeNode *second = tree.Items().Add(first, QStringLiteral("second"));
    EXPECT_EQ(first->Data(), &marker);
    EXPECT_EQ(child->Parent(), first);
    EXPECT_EQ(second->Parent(), nullptr);
    // Levels count from 0 at the top: first 0, child 1, grand child 2.
    EXPECT_EQ(grandChild->Level(), 2);
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(tree.Items().Count(), 4);
    // Item counts every node in the order GetNext walks them.
    EXPECT_EQ(tree.Items().Item(2), grandChild);
    // The walk goes depth first: first 0, child 1, grand child 2, second 3. Index 4 is thus one
    // past the end and throws.
    EXPECT_EQ(tree.Items().Item(3), second);
    EXPECT_EQ(first->GetNextSibling(), second);
    // The grand child has neither child nor sibling, so the walk climbs two levels and goes on
    // with the sibling of "first".
    EXPECT_EQ(grandChild->GetNext(), second);
    EXPECT_EQ(second->GetNext(), nullptr);
    EXPECT_THROW(tree.Items().Item(4), EListError);
    EXPECT_TRUE(first->HasChildren());
    EXPECT_FALSE(second->HasChildren());
    // The answer can be set by hand: no child was added to this node.
    second->SetHasChildren(true);
    EXPECT_TRUE(second->HasChildren());
}

TEST(TreeViewTest, DeletionIsSeenForEveryNodeChildrenFirst)
{
    TTreeView tree;
    QStringList deleted;
    // The handler runs while the node can still be read: its text is there and Deleting is already
    // true.
    tree.OnDeletion = [&deleted](QObject *, TTreeNode *node) {
        EXPECT_TRUE(node->Deleting());
        deleted << node->Text();
    };
    TTreeNode *root = tree.Items().AddChild(nullptr, QStringLiteral("root"));
    TTreeNode *a = tree.Items().AddChild(root, QStringLiteral("a"));
    tree.Items().AddChild(a, QStringLiteral("a1"));
    tree.Items().AddChild(root, QStringLiteral("b"));
    tree.Items().AddChild(nullptr, QStringLiteral("other"));
    a->Delete();
    EXPECT_EQ(deleted, QStringList({QStringLiteral("a1"), QStringLiteral("a")}));
    EXPECT_EQ(Texts(root), QStringList({QStringLiteral("b")}));
    // Emptied between steps so that each comparison sees the deletions of its own step alone.
    deleted.clear();
    root->DeleteChildren();
    EXPECT_EQ(deleted, QStringList({QStringLiteral("b")}));
    deleted.clear();
    tree.Items().Clear();
    // Clear takes the top-level nodes from the last to the first, so "other" goes before "root".
    EXPECT_EQ(deleted, QStringList({QStringLiteral("other"), QStringLiteral("root")}));
    EXPECT_EQ(tree.Items().Count(), 0);
}

TEST(TreeViewTest, DestroyingTheTreeDeletesEveryNodeWithoutAChange)
{
    // The counters live outside the block because the tree's destructor still calls OnDeletion,
    // which writes to them.
    int deleted = 0;
    int changes = 0;
    {
        TTreeView tree;
        tree.OnDeletion = [&deleted](QObject *, TTreeNode *) { ++deleted; };
        tree.OnChange = [&changes](QObject *, TTreeNode *) { ++changes; };
        TTreeNode *root = tree.Items().AddChild(nullptr, QStringLiteral("root"));
        tree.Items().AddChild(root, QStringLiteral("child"));
        tree.SetSelected(root);
        // Selecting the root counted as a change. Starting again from zero leaves only what the
        // destructor might report while a node is selected.
        changes = 0;
    }
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(changes, 0);
}

TEST(TreeViewTest, ExpandingAsksFirstSoThatChildrenCanBeBuiltOrRefused)
{
    TTreeView tree;
    TTreeNode *lazy = tree.Items().AddChild(nullptr, QStringLiteral("lazy"));
    tree.Items().AddChild(lazy, QStringLiteral("placeholder"));
    TTreeNode *locked = tree.Items().AddChild(nullptr, QStringLiteral("locked"));
    tree.Items().AddChild(locked, QStringLiteral("hidden"));
    QStringList expanded;
    // Called before the node opens, so it can refuse through allow or rebuild the children first.
    tree.OnExpanding = [&tree, locked](QObject *, TTreeNode *node, bool &allow) {
        if (node == locked) {
            allow = false;
            return;
        }
        // The placeholder is swapped for the real child while the expansion is under way, and the
        // node still opens.
        node->DeleteChildren();
        tree.Items().AddChild(node, QStringLiteral("built"));
    };
    tree.OnExpanded = [&expanded](QObject *, TTreeNode *node) { expanded << node->Text(); };
    lazy->SetExpanded(true);
    EXPECT_TRUE(lazy->Expanded());
    EXPECT_EQ(Texts(lazy), QStringList({QStringLiteral("built")}));
    locked->Expand(false);
    EXPECT_FALSE(locked->Expanded());
    // A refused expansion does not reach OnExpanded, so "locked" is missing here.
    EXPECT_EQ(expanded, QStringList({QStringLiteral("lazy")}));
}

TEST(TreeViewTest, ChangingTheSelectionRunsOnChangeOnce)
{
    TTreeView tree;
    TTreeNode *a = tree.Items().AddChild(nullptr, QStringLiteral("a"));
    TTreeNode *b = tree.Items().AddChild(nullptr, QStringLiteral("b"));
    QList<TTreeNode *> changes;
    tree.OnChange = [&changes](QObject *, TTreeNode *node) { changes << node; };
    tree.SetSelected(a);
    b->SetSelected(true);
    // Selecting the selected node again is no change, so the list holds a and b once each.
    b->SetSelected(true);
    EXPECT_EQ(changes, QList<TTreeNode *>({a, b}));
    EXPECT_TRUE(b->Selected());
    // Clearing the selection does count as a change, and the handler gets a null node: it must not
    // use the node unchecked.
    tree.SetSelected(nullptr);
    EXPECT_EQ(tree.Selected(), nullptr);
    EXPECT_EQ(changes.size(), 3);
    EXPECT_EQ(changes.last(), nullptr);
}

TEST(TreeViewTest, AnErrorOfOnChangeReachesWhoSelected)
{
    TTreeView tree;
    TTreeNode *a = tree.Items().AddChild(nullptr, QStringLiteral("a"));
    // The exception has to come out of SetSelected itself, so that the code that made the
    // selection can deal with it.
    tree.OnChange = [](QObject *, TTreeNode *) { throw Exception(QStringLiteral("refused")); };
    EXPECT_THROW(tree.SetSelected(a), Exception);
}

TEST(TreeViewTest, TheRightButtonSelectsOnlyWithRightClickSelect)
{
    TTreeView tree;
    tree.SetBounds(0, 0, 200, 200);
    TTreeNode *a = tree.Items().AddChild(nullptr, QStringLiteral("a"));
    TTreeNode *b = tree.Items().AddChild(nullptr, QStringLiteral("b"));
    tree.show();
    tree.SetSelected(a);
    QList<TMouseButton> downs;
    tree.OnMouseDown = [&downs](QObject *, TMouseButton button, TShiftState, int, int) { downs << button; };
    // The item's rectangle is in viewport coordinates, and the viewport is the widget that
    // receives the mouse events.
    const QPoint onB = tree.visualItemRect(b).center();
    QTest::mousePress(tree.viewport(), Qt::RightButton, {}, onB);
    QTest::mouseRelease(tree.viewport(), Qt::RightButton, {}, onB);
    EXPECT_EQ(tree.Selected(), a);
    tree.SetRightClickSelect(true);
    QTest::mousePress(tree.viewport(), Qt::RightButton, {}, onB);
    QTest::mouseRelease(tree.viewport(), Qt::RightButton, {}, onB);
    EXPECT_EQ(tree.Selected(), b);
    // Both presses were reported, the one that left the selection alone as well as the one that
    // moved it.
    EXPECT_EQ(downs, QList<TMouseButton>({mbRight, mbRight}));
    // GetNodeAt expects coordinates of the tree widget, so the viewport point is mapped first; a
    // frame shifts the two apart.
    EXPECT_EQ(tree.GetNodeAt(tree.viewport()->mapTo(&tree, onB).x(), tree.viewport()->mapTo(&tree, onB).y()), b);
}

TEST(TreeViewTest, TheImageIsAskedOfTheHandlersWhenShown)
{
    TTreeView tree;
    TImageList images;
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    images.Add(picture);
    // Two pictures make both 0 and 1 valid indexes, so the number returned tells which of the two
    // handlers answered.
    images.Add(picture);
    tree.SetImages(&images);
    TTreeNode *node = tree.Items().AddChild(nullptr, QStringLiteral("node"));
    int asked = 0;
    // The handler returns nothing: it stores the index in the node, which the view reads
    // afterwards.
    tree.OnGetImageIndex = [&asked](QObject *, TTreeNode *shown) {
        ++asked;
        shown->SetImageIndex(1);
    };
    tree.OnGetSelectedIndex = [](QObject *, TTreeNode *shown) { shown->SetSelectedIndex(0); };
    EXPECT_EQ(node->DisplayedImageIndex(), 1);
    EXPECT_EQ(asked, 1);
    // Qt paints the picture from this role, so a valid index must also give something to draw
    // here.
    EXPECT_FALSE(node->data(0, Qt::DecorationRole).isNull());
    tree.SetSelected(node);
    EXPECT_EQ(node->DisplayedImageIndex(), 0);
}

TEST(TreeViewTest, SettingsReachTheView)
{
    TTreeView tree;
    TTreeNode *node = tree.Items().AddChild(nullptr, QStringLiteral("node"));
    EXPECT_TRUE(node->flags() & Qt::ItemIsEditable);
    tree.SetReadOnly(true);
    // Read-only has to reach a node that already exists as well as the edit triggers of the view.
    EXPECT_FALSE(node->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(tree.editTriggers(), QAbstractItemView::NoEditTriggers);
    tree.SetShowRoot(false);
    EXPECT_FALSE(tree.rootIsDecorated());
    tree.SetHideSelection(false);
    // With the inactive highlight equal to the active one, the selection looks the same when the
    // window is not active.
    EXPECT_EQ(tree.palette().color(QPalette::Inactive, QPalette::Highlight),
              tree.palette().color(QPalette::Active, QPalette::Highlight));
    tree.SetFrameBorderStyle(0);
    EXPECT_EQ(tree.frameShape(), QFrame::NoFrame);
    tree.Items().BeginUpdate();
    // The calls nest: after two begins, the first end leaves updates off and the second turns them
    // on again.
    tree.Items().BeginUpdate();
    tree.Items().EndUpdate();
    EXPECT_FALSE(tree.updatesEnabled());
    tree.Items().EndUpdate();
    EXPECT_TRUE(tree.updatesEnabled());
}
