/*
 * Exercises the node tree: levels are found or created by slash-separated paths, nodes carry a
 * typed value, and whole trees are copied, merged and sorted. Small subclasses count value
 * notifications and log class requests, so the tests can check how often a hook runs as well as
 * its effect. The plain node pointers held by the tests mostly come from the tree, and comparing
 * them shows whether a lookup met the same node again.
 */
#include "QFTree.h"

#include "TestSupport.h"
#include "Variants.h"

#include <gtest/gtest.h>

namespace {

// A node class a tree picks for some names, and that counts its value hooks.
class TCountingNode : public TQFNode
{
    QF_CLASS(TCountingNode, TQFNode)

public:
    int Changes = 0;

protected:
    void ValueChanged(const QVariant &, const QVariant &) override { ++Changes; }
};

// Makes every child a TCountingNode, so each level's class choice shows.
class TCountingTree : public TQFTree
{
    QF_CLASS(TCountingTree, TQFTree)

public:
    // Mutable because the class is chosen in a const method. A name logged twice would mean that a
    // level was made again.
    mutable QStringList Asked;
    TQFClass GetChildClass(const QString &name) const override
    {
        Asked << name;
        return TCountingNode::StaticClass();
    }
};

// Hands its own class on to its children, so the choice carries down from level to level.
class TCountingParentNode : public TCountingNode
{
    QF_CLASS(TCountingParentNode, TCountingNode)

public:
    TQFClass GetChildClass(const QString &) const override { return TCountingParentNode::StaticClass(); }
};

int CountNodes(TQFTree *tree)
{
    // The starting tree itself isn't counted.
    int count = 0;
    for (int i = 0; i < tree->ChildCount(); ++i)
        count += 1 + CountNodes(tree->GetChild(i));
    return count;
}

} // namespace

TEST(QFTreeTest, PathsCreateLevelsByEachLevelsClassOnce)
{
    TCountingTree tree;
    TQFNode *c = tree.FindNode(QStringLiteral("a/b/c"), true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name(), QStringLiteral("c"));
    EXPECT_EQ(c->GetPath(), QStringLiteral("a/b/c"));
    // Each level is asked about its own children: the tree about a alone, and that node, with no
    // choice of its own, makes plain TQFNode children. The second FindNode meets the path in
    // place, so the count stays 3 and nothing more is asked.
    EXPECT_EQ(tree.Asked, QStringList{QStringLiteral("a")});
    EXPECT_EQ(tree.GetChild(0)->ClassName(), QStringLiteral("TCountingNode"));
    EXPECT_EQ(c->ClassName(), QStringLiteral("TQFNode"));
    EXPECT_EQ(tree.FindNode(QStringLiteral("a/b/c"), true), c);
    EXPECT_EQ(CountNodes(&tree), 3);
    EXPECT_EQ(tree.Asked.size(), 1);
}

TEST(QFTreeTest, LookupsAsTable)
{
    TQFTree tree;
    TQFNode *ab = tree.FindNode(QStringLiteral("a/b"), true);
    struct TCase
    {
        const char *Path;
        TQFNode *Expected;
    };
    // Path lookups ignore case. An empty path or an empty part, as in a//b or a/b/, finds nothing
    // when nothing may be created; with creation on, a//b raises instead.
    const TCase cases[] = {
        {"A/B", ab}, {"a/b", ab}, {"a/x", nullptr}, {"", nullptr}, {"a//b", nullptr}, {"a/b/", nullptr},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(tree.FindNode(QString::fromLatin1(c.Path), false), c.Expected) << c.Path;
    // On a node an empty path means the node itself, unlike on the tree above. The list form
    // passes over the missing x and goes on to the next path.
    EXPECT_EQ(ab->FindNode(QString(), false), ab);
    EXPECT_EQ(tree.FindNode({QStringLiteral("x"), QStringLiteral("A/b")}), ab);
    EXPECT_THROW(tree.FindNode(QStringLiteral("a//b"), true), EAssertionFailed);
    EXPECT_EQ(ErrorMessageOf([&] { tree.GetNode(QStringLiteral("x/y"), false); }), QStringLiteral("Node x/y not found."));
    EXPECT_EQ(ErrorMessageOf([&] { tree.ChildByName(QStringLiteral("q")); }), QStringLiteral("Node q not found."));
    // The lock was released on the failed lookup: locking again works.
    tree.Lock();
    tree.Unlock();
    EXPECT_THROW(TQFTree().Unlock(), EAssertionFailed);
}

TEST(QFTreeTest, NamesCompareByAsciiCaseOnlyAndEqualsNodeExactly)
{
    TQFTree tree;
    TQFNode *lower = tree.AddChild(QStringLiteral("a"), 1);
    // Differs from lower in the case of its name alone, so lookup treats the names as one while
    // EqualsNode tells the nodes apart.
    TQFNode upper(QStringLiteral("A"), 1);
    EXPECT_EQ(tree.FindChild(QStringLiteral("A")), lower);
    EXPECT_FALSE(lower->EqualsNode(&upper));
    EXPECT_TRUE(lower->EqualsNode(lower));
    tree.AddChild(QStringLiteral("é"));
    EXPECT_EQ(tree.FindChild(QStringLiteral("É")), nullptr);
}

TEST(QFTreeTest, FirstOfTwoNamesakesUntilDeleted)
{
    // Namesakes are allowed, and lookup takes the earlier one. Deleting it moves the second up to
    // index 0.
    TQFTree tree;
    TQFNode *first = tree.AddChild(QStringLiteral("Item"), 1);
    TQFNode *second = tree.AddChild(QStringLiteral("Item"), 2);
    EXPECT_EQ(tree.FindChild(QStringLiteral("item")), first);
    first->Delete();
    EXPECT_EQ(tree.FindChild(QStringLiteral("item")), second);
    EXPECT_EQ(second->Index(), 0);
}

TEST(QFTreeTest, PathsAndRoots)
{
    // A path leaves out the root. A node without a parent is its own root, and its path is just
    // its name.
    TQFTree tree;
    TQFNode *child = tree.FindNode(QStringLiteral("parent/child"), true);
    EXPECT_EQ(child->GetPath(), QStringLiteral("parent/child"));
    EXPECT_EQ(tree.GetChild(0)->GetPath(), QStringLiteral("parent"));
    EXPECT_EQ(child->GetRoot(), &tree);
    TQFNode loose(QStringLiteral("loose"));
    EXPECT_EQ(loose.GetPath(), QStringLiteral("loose"));
    EXPECT_EQ(loose.GetRoot(), &loose);
    EXPECT_THROW(tree.GetChild(5), EInvalidArgument);
}

TEST(QFTreeTest, ChildrenAddedRemovedAndSearched)
{
    TQFTree tree;
    TQFNode *a = tree.AddChild(QStringLiteral("a"), QStringLiteral("One"));
    TQFNode *deep = a->AddChild(QStringLiteral("deep"), QStringLiteral("x"));
    tree.AddChild(QStringLiteral("b"), 2);
    EXPECT_THROW(tree.AddChild(QString()), EAssertionFailed);
    EXPECT_THROW(tree.AddChild(std::unique_ptr<TQFNode>()), EAssertionFailed);
    EXPECT_EQ(tree.FindChild(QStringLiteral("deep")), nullptr);
    EXPECT_EQ(tree.FindChild(QStringLiteral("deep"), false, true), deep);
    EXPECT_EQ(tree.FindChildByValue(QStringLiteral("ONE")), a);
    EXPECT_EQ(tree.FindChildByValue(QStringLiteral("X"), true), deep);
    // The number 2 matches the text 2, because values are compared as text.
    EXPECT_EQ(tree.FindChildByNameAndValue(QStringLiteral("B"), QStringLiteral("2")), tree.GetChild(1));
    EXPECT_TRUE(tree.HasChild(deep, true));
    EXPECT_FALSE(tree.HasChild(deep, false));
    EXPECT_THROW(tree.FindChildByPredicate({}), EAssertionFailed);

    // The deep search finds no such name, so the node is created directly under the tree that was
    // asked, with a null value.
    TQFNode *created = tree.FindChild(QStringLiteral("new"), true, true);
    EXPECT_EQ(created->Parent(), &tree);
    tree.DeleteNode(QStringLiteral("a/deep"));
    EXPECT_EQ(a->ChildCount(), 0);
    // Removing a node that isn't a child changes nothing: a, b and new remain. The filter below
    // then drops new, whose value is null.
    TQFNode stranger;
    tree.RemoveChild(&stranger);
    EXPECT_EQ(tree.ChildCount(), 3);

    QStringList seen;
    tree.EnumChildren([](TQFNode *node) { return !node->IsNull(); }, [&](TQFNode *node) { seen << node->Name(); });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(QFTreeTest, ValueSearchesPassNullNodes)
{
    // A null node is passed over without an error, and it can't be searched for either: looking
    // for Null finds nothing although one child is null.
    TQFTree tree;
    tree.AddChild(QStringLiteral("empty"));
    TQFNode *wanted = tree.AddChild(QStringLiteral("x"), QStringLiteral("value"));
    EXPECT_EQ(tree.FindChildByValue(QStringLiteral("VALUE")), wanted);
    EXPECT_EQ(tree.FindChildByNameAndValue(QStringLiteral("X"), QStringLiteral("value")), wanted);
    EXPECT_EQ(tree.FindChildByValue(Null()), nullptr);
}

TEST(QFTreeTest, ValueTypeFollowsTheValueUntilLocked)
{
    TQFNode node(QStringLiteral("n"));
    node.SetAsString(QStringLiteral("x"));
    // Without a lock the type follows the new value, from String to Integer. Under the lock the
    // same 12 leaves the type at String. The unlock must bring the lock count to 0, or the rows
    // below could not change the type.
    node.SetValue(12);
    EXPECT_EQ(node.DataType()->GetTypeName(), QStringLiteral("Integer"));
    node.SetAsString(QStringLiteral("x"));
    node.LockDataType();
    node.SetValue(12);
    EXPECT_EQ(node.DataType()->GetTypeName(), QStringLiteral("String"));
    EXPECT_EQ(node.UnlockDataType(), 0);

    struct TCase
    {
        double Value;
        const char *Type;
    };
    // The fraction is the time of day. No fraction means Date, even for 0; a fraction with no
    // whole days means Time; 45000.25 has both and is DateTime.
    constexpr TCase cases[] = {{0.5, "Time"}, {45000, "Date"}, {0, "Date"}, {45000.25, "DateTime"}};
    for (const TCase &c : cases) {
        node.SetValue(VarFromDateTime(c.Value));
        EXPECT_EQ(node.DataType()->GetTypeName(), QString::fromLatin1(c.Type)) << c.Value;
    }
}

TEST(QFTreeTest, SettingTheTypeNullsTheValueWithOneNotification)
{
    TCountingNode node;
    node.SetValue(5);
    // Setting 5 may already have notified, so the count restarts here. Nulling it through the type
    // change notifies once; a further type change or a null on a null value is silent. SetToNull
    // with true notifies even though the value was null before.
    node.Changes = 0;
    node.SetDataType(SharedDataTypeFactory()->GetDataType(QStringLiteral("String")));
    EXPECT_TRUE(node.IsNull());
    EXPECT_EQ(node.Changes, 1);
    node.SetDataType(SharedDataTypeFactory()->GetDataType(QStringLiteral("Integer")));
    EXPECT_EQ(node.Changes, 1);
    node.SetValue(Null());
    EXPECT_EQ(node.Changes, 1);
    node.SetToNull(true);
    EXPECT_EQ(node.Changes, 2);
}

TEST(QFTreeTest, ClearLeavesAnEmptyValueAndTheType)
{
    TQFNode node(QStringLiteral("n"), 5);
    node.AddChild(QStringLiteral("c"));
    node.Clear();
    // Clear leaves an Empty variant, which isn't Null, so IsNull can't be used to recognise a
    // cleared node.
    EXPECT_FALSE(node.IsNull());
    EXPECT_TRUE(VarIsEmpty(node.Value()));
    EXPECT_TRUE(node.Name().isEmpty());
    EXPECT_EQ(node.ChildCount(), 0);
    EXPECT_EQ(node.DataType()->GetTypeName(), QStringLiteral("Integer"));
}

TEST(QFTreeTest, CloneCallsTheAssignHookOncePerNode)
{
    TQFTree tree;
    tree.SetString(QStringLiteral("a/b/c"), QStringLiteral("deep"));
    tree.SetInteger(QStringLiteral("a/x"), 7);
    tree.GetNode(QStringLiteral("a/x"))->SetValueAttributes(QStringLiteral("\""));
    tree.AddAnnotation(QStringLiteral("# top"));
    int calls = 0;
    std::unique_ptr<TQFTree> copy =
        TQFTree::Clone(TQFTree::StaticClass(), &tree, [&](const TQFNode *, TQFNode *) { ++calls; });
    // The nodes a, b, c and x make 4 calls; the tree itself adds none.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(copy->GetString(QStringLiteral("a/b/c")), QStringLiteral("deep"));
    EXPECT_EQ(copy->GetNode(QStringLiteral("a/x"))->DataType()->GetTypeName(), QStringLiteral("Integer"));
    EXPECT_EQ(copy->GetNode(QStringLiteral("a/x"))->ValueAttributes(), QStringLiteral("\""));
    EXPECT_EQ(copy->Annotations(), QStringList{QStringLiteral("# top")});
    EXPECT_THROW(TQFTree::Clone(TQFNode::StaticClass(), &tree), EAssertionFailed);
}

TEST(QFTreeTest, AssignKeepsTheTypeOfTheSource)
{
    TQFNode source(QStringLiteral("s"));
    source.SetDataType(SharedDataTypeFactory()->GetDataType(QStringLiteral("String")));
    source.LockDataType();
    // The lock makes the source keep String for a number. A target that worked the type out from
    // the value would end up with Integer. The lock itself isn't copied.
    source.SetValue(5);
    TQFNode target;
    target.Assign(&source);
    EXPECT_EQ(target.DataType()->GetTypeName(), QStringLiteral("String"));
    EXPECT_EQ(target.Name(), QStringLiteral("s"));
    EXPECT_FALSE(target.IsDataTypeLocked());
}

TEST(QFTreeTest, AssignKeepsOwnAnnotationsWhenTheSourceHasNone)
{
    TQFTree target;
    target.AddAnnotation(QStringLiteral("# mine"));
    TQFTree plain;
    // An empty annotation list in the source doesn't wipe the target's; a filled one replaces it
    // instead of adding to it.
    target.Assign(&plain);
    EXPECT_EQ(target.Annotations(), QStringList{QStringLiteral("# mine")});
    TQFTree annotated;
    annotated.AddAnnotation(QStringLiteral("# theirs"));
    target.Assign(&annotated);
    EXPECT_EQ(target.Annotations(), QStringList{QStringLiteral("# theirs")});
    EXPECT_EQ(target.GetAnnotation(0), QStringLiteral("# theirs"));
    EXPECT_THROW(target.GetAnnotation(3), EListError);
    EXPECT_THROW(target.SetAnnotation(-1, QString()), EListError);
}

TEST(QFTreeTest, MergeReplacesMatchingSubtreesAndAppendsTheRest)
{
    TQFTree target;
    target.SetString(QStringLiteral("a/y"), QStringLiteral("old"));
    TQFTree source;
    source.SetString(QStringLiteral("a/x"), QStringLiteral("new"));
    source.SetString(QStringLiteral("b"), QStringLiteral("b"));
    // The source's a takes the place of the target's a with all below it, so y is gone and x is
    // the sole child. b has no match and goes at the end.
    target.Merge(&source);
    ASSERT_EQ(target.ChildCount(), 2);
    EXPECT_EQ(target.GetChild(0)->Name(), QStringLiteral("a"));
    EXPECT_EQ(target.GetChild(0)->GetChildNames(), QStringList{QStringLiteral("x")});
    EXPECT_EQ(target.GetChild(1)->Name(), QStringLiteral("b"));
    target.Merge(nullptr);
    EXPECT_EQ(target.ChildCount(), 2);
}

TEST(QFTreeTest, SortOrdersChildrenAndKeepsTheirPaths)
{
    TQFTree tree;
    for (const char *name : {"c", "a", "b"})
        tree.AddChild(QString::fromLatin1(name));
    // The comparison returns a number below, at or above zero, not a bool.
    tree.Sort([](TQFNode *x, TQFNode *y) { return x->Name().compare(y->Name()); });
    EXPECT_EQ(tree.GetChild(0)->GetPath(), QStringLiteral("a"));
    EXPECT_EQ(tree.GetChild(2)->GetPath(), QStringLiteral("c"));
    EXPECT_THROW(tree.Sort({}), EAssertionFailed);
}

TEST(QFTreeTest, NodesOfAClassMakeTheirOwnChildren)
{
    TCountingParentNode parent;
    TQFNode *child = parent.AddChild(QStringLiteral("c"), 1);
    EXPECT_EQ(child->ClassName(), QStringLiteral("TCountingParentNode"));
    // The value given to AddChild reaches the child's own hook. C++ doesn't run a derived override
    // from a base constructor, so the value has to be set after that constructor is done.
    EXPECT_EQ(static_cast<TCountingNode *>(child)->Changes, 1);
}

TEST(QFPersistentTreeTest, AssignCopiesThePersistentName)
{
    TQFPersistentTree source;
    source.SetPersistentName(QStringLiteral("Models/Customer.yaml"));
    source.SetString(QStringLiteral("Name"), QStringLiteral("Customer"));
    TQFPersistentTree copy;
    EXPECT_FALSE(copy.IsPersistent());
    // Assign carries the file name over along with the nodes, so the copy becomes persistent under
    // the same name as the source.
    copy.Assign(&source);
    EXPECT_TRUE(copy.IsPersistent());
    EXPECT_EQ(copy.PersistentFileName(), QStringLiteral("Models/Customer.yaml"));
    EXPECT_EQ(copy.GetString(QStringLiteral("Name")), QStringLiteral("Customer"));
}
