/*
 * Checks ownership, naming and notification among persistent objects, collections, components and
 * lists. Most tests build a small tree, change it through one side (the owner, the QObject parent
 * or the item itself) and then look at the other sides to see that they agree. Small subclasses
 * override the protected hooks and record the calls, so that order and number can be compared with
 * an expected list. Where an object may be freed by another, a QPointer watches it, since it turns
 * null on destruction.
 */
#include "Classes.h"
#include "PropertyFixtures.h"
#include "TestSupport.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

#include <memory>

namespace {

// Counts the collection's update calls and notifications.
class TCountingCollection : public TOwnedCollection
{
public:
    using TOwnedCollection::TOwnedCollection;
    // Counts calls of Update, whichever item is passed, so a change to one item and a change to
    // the whole collection look alike here.
    int Updates = 0;
    QList<TCollectionNotification> Notifications;

protected:
    void Update(TCollectionItem *) override { ++Updates; }
    void Notify(TCollectionItem *, TCollectionNotification action) override { Notifications.append(action); }
};

// Remembers what it was told about its items.
class TRecordingList : public TList
{
public:
    QList<QPair<void *, TListNotification>> Events;

protected:
    void Notify(void *item, TListNotification action) override { Events.append({item, action}); }
};

// The returned item stays owned by the collection. The collection must have been made for
// TSampleItem: for another class the cast gives null and the next line would dereference it.
TSampleItem *AddItem(TCollection &collection, const QString &caption)
{
    auto *item = qobject_cast<TSampleItem *>(collection.Add());
    item->Caption = caption;
    return item;
}

} // namespace

TEST(Classes, AssignWithoutSupportRaisesConvertError)
{
    TSample sample;
    TOtherSample other;
    try {
        // The message names the source first and the target second, each by its class.
        sample.Assign(&other);
        FAIL() << "no error";
    } catch (const EConvertError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Cannot assign a TOtherSample to a TSample"));
    }
    // A null source raises the same error type and is not taken as a request to clear the target.
    EXPECT_THROW(sample.Assign(nullptr), EConvertError);
}

TEST(Classes, CollectionOwnsItsItemsAndKeepsTheirOrder)
{
    RegisterClass<TSampleItem>();
    auto collection = std::make_unique<TCollection>(&TSampleItem::staticMetaObject);
    TSampleItem *first = AddItem(*collection, QStringLiteral("first"));
    TSampleItem *second = AddItem(*collection, QStringLiteral("second"));
    // Inserting at 0 shifts the others, giving third, first, second.
    TSampleItem *third = qobject_cast<TSampleItem *>(collection->Insert(0));
    EXPECT_EQ(collection->Count(), 3);
    EXPECT_EQ(third->Index(), 0);
    EXPECT_EQ(second->Index(), 2);

    // Moves the item within the collection: the order is now second, third, first.
    second->SetIndex(0);
    EXPECT_EQ(collection->Items(0), second);
    // The ID stays with the item while its index changes, so the lookup still finds it after the
    // move.
    EXPECT_EQ(collection->FindItemID(first->ID()), first);
    EXPECT_EQ(first->DisplayName(), QStringLiteral("first"));
    // This item has no caption, and its display name falls back to the class name.
    EXPECT_EQ(third->DisplayName(), QStringLiteral("TSampleItem"));

    // An item deleted directly takes itself out of the collection. That leaves second, third, so
    // Delete(0) below frees second and third moves to index 0.
    delete first;
    EXPECT_EQ(collection->Count(), 2);
    collection->Delete(0);
    EXPECT_EQ(collection->Items(0), third);
    EXPECT_THROW(collection->Items(5), EListError);
}

TEST(Classes, CollectionAssignCopiesTheItems)
{
    RegisterClass<TSampleItem>();
    TCollection source(&TSampleItem::staticMetaObject);
    AddItem(source, QStringLiteral("a"))->Value = 1;
    AddItem(source, QStringLiteral("b"))->Value = 2;
    TCollection target(&TSampleItem::staticMetaObject);
    AddItem(target, QStringLiteral("old"));

    // Assign replaces the contents: "old" is gone, and the two items are new objects with copied
    // values, not shared pointers.
    target.Assign(&source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.ItemsAs<TSampleItem>(1)->Caption, QStringLiteral("b"));
    EXPECT_EQ(target.ItemsAs<TSampleItem>(1)->Value, 2);
    EXPECT_NE(target.Items(0), source.Items(0));
}

TEST(Classes, UpdateBracketsCallUpdateOnceAtTheEnd)
{
    RegisterClass<TSampleItem>();
    TCountingCollection collection(nullptr, &TSampleItem::staticMetaObject);
    {
        // The guard holds Update back until its block ends, whatever number of changes happen
        // inside.
        TCollectionUpdateGuard guard(collection);
        collection.Add();
        collection.Add();
        collection.Delete(0);
        EXPECT_EQ(collection.Updates, 0);
    }
    EXPECT_EQ(collection.Updates, 1);
    // Unlike Update, notifications are not merged. The single Delete gives two of them, cnDeleting
    // and then cnExtracting.
    EXPECT_EQ(collection.Notifications,
              (QList<TCollectionNotification>{cnAdded, cnAdded, cnDeleting, cnExtracting}));
}

TEST(Classes, NamePathsFollowTheOwnerTree)
{
    RegisterClass<TSampleItem>();
    TSampleHolder holder;
    holder.Items()->Add();
    holder.Items()->Add();
    EXPECT_EQ(holder.Items()->GetNamePath(), QStringLiteral("TSampleHolder.Items"));
    // An item's path is that of its collection with its own index in brackets.
    EXPECT_EQ(holder.Items()->Items(1)->GetNamePath(), QStringLiteral("TSampleHolder.Items[1]"));
    EXPECT_EQ(holder.Items()->Owner(), &holder);
}

TEST(Classes, ComponentsAreFreedByTheirOwnerAndNamedUniquely)
{
    auto owner = std::make_unique<TComponent>();
    QPointer<TComponent> child = new TComponent(owner.get());
    child->SetName(QStringLiteral("Child"));
    auto *second = new TComponent(owner.get());

    // Component names are looked up without regard to case.
    EXPECT_EQ(owner->FindComponent(QStringLiteral("child")), child.data());
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(child->Owner(), owner.get());
    EXPECT_EQ(child->objectName(), QStringLiteral("Child"));
    // "CHILD" clashes with "Child" for the same reason, and a name may not begin with a digit.
    // Both refusals leave the name empty.
    EXPECT_THROW(second->SetName(QStringLiteral("CHILD")), EComponentError);
    EXPECT_THROW(second->SetName(QStringLiteral("1st")), EComponentError);
    EXPECT_EQ(second->Name(), QString());

    owner.reset();
    EXPECT_TRUE(child.isNull());
}

TEST(Classes, AFreedComponentLeavesTheOthersInTheirOrderWhereverItStood)
{
    TComponent owner;
    std::vector<TComponent *> made;
    for (int i = 0; i < 6; ++i)
        made.push_back(new TComponent(&owner));
    const auto order = [&owner] {
        std::vector<TComponentCore *> components;
        for (int i = 0; i < owner.ComponentCount(); ++i)
            components.push_back(owner.Components(i));
        return components;
    };
    // Takes the last, the first and then a middle component. Of 0 to 5, index 5 frees 5, index 0
    // frees 0, and index 2 of the remaining 1, 2, 3, 4 frees 3, leaving 1, 2, 4.
    for (const int index : {5, 0, 2}) {
        TComponent *freed = made[size_t(index)];
        made.erase(made.begin() + index);
        delete freed;
        EXPECT_EQ(order(), std::vector<TComponentCore *>(made.begin(), made.end())) << "after freeing " << index;
    }
}

namespace {

// A component whose QObject parent is not its owner, as a control's is not.
class TParentedComponent : public QObject, public TComponentCore
{
public:
    // Bases are built in the order they are declared, so the QObject part is complete when the
    // component part receives this.
    TParentedComponent(QObject *parent, TComponentCore *owner) : QObject(parent), TComponentCore(this, owner) {}
};

} // namespace

TEST(Classes, OwnerIsApartFromTheParentAndFreesWhatItOwns)
{
    auto owner = std::make_unique<TComponent>();
    QObject parent;
    QPointer<TParentedComponent> owned = new TParentedComponent(&parent, owner.get());
    auto *plain = new TComponent(owner.get());

    EXPECT_EQ(owned->parent(), &parent);
    EXPECT_EQ(owned->Owner(), owner.get());
    EXPECT_EQ(plain->parent(), owner.get());
    ASSERT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(0), static_cast<TComponentCore *>(owned.data()));
    // Gets from a QObject to its component part, and answers null for an object that has none.
    EXPECT_EQ(ComponentOf(owned.data()), static_cast<TComponentCore *>(owned.data()));
    EXPECT_EQ(ComponentOf(&parent), nullptr);

    // Freed by its parent: the owner lets it go.
    delete owned.data();
    EXPECT_EQ(owner->ComponentCount(), 1);

    QPointer<TParentedComponent> second = new TParentedComponent(&parent, owner.get());
    // The owner frees the component although its parent is still alive, and the QObject destructor
    // takes it off the parent's list of children.
    owner.reset();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(parent.children().isEmpty());
}

TEST(Classes, TakingOverMovesAPlainComponentsParentButNotAControls)
{
    TComponent first;
    TComponent second;
    QObject parent;
    auto *plain = new TComponent(&first);
    auto *parented = new TParentedComponent(&parent, &first);
    plain->SetName(QStringLiteral("Same"));

    // The owner was also the parent of the plain component, so the parent follows the new owner.
    // The other one has a separate parent and keeps it.
    second.InsertComponent(plain);
    second.InsertComponent(parented);
    EXPECT_EQ(plain->parent(), &second);
    EXPECT_EQ(parented->parent(), &parent);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(plain->OwnerAs<TComponent>(), &second);

    auto *clash = new TComponent(&first);
    clash->SetName(QStringLiteral("SAME"));
    // The name check ignores case, and a refused component stays with its former owner.
    EXPECT_THROW(second.InsertComponent(clash), EComponentError);
    EXPECT_EQ(clash->Owner(), &first);

    second.RemoveComponent(parented);
    EXPECT_EQ(parented->Owner(), nullptr);
    // It no longer has an owner but is still a child of parent. Deleting it here removes it from
    // there, so parent does not free it a second time.
    delete parented;
}

TEST(Classes, TagHoldsAPointer)
{
    TComponent component;
    int value = 0;
    const auto pointer = reinterpret_cast<qintptr>(&value);
    // A qintptr is wide enough for a pointer, so the address must survive the trip through the
    // property system unchanged.
    component.setProperty("Tag", QVariant::fromValue(pointer));
    EXPECT_EQ(component.Tag(), pointer);
    EXPECT_EQ(component.property("Tag").value<qintptr>(), pointer);
}

TEST(Classes, ComponentsMadeWhileTheOwnerLoadsLoadUntilLoaded)
{
    class TLoadCounting : public TComponent
    {
    public:
        using TComponent::TComponent;
        int LoadedCount = 0;
        void Loaded() override
        {
            TComponent::Loaded();
            ++LoadedCount;
        }
    };
    TLoadCounting owner;
    // Must come before the child is made: the child picks up csLoading from its owner during
    // construction.
    owner.SetLoadingTree(true);
    auto *child = new TLoadCounting(&owner);
    EXPECT_TRUE(child->ComponentState().testFlag(csLoading));
    // Ends loading for the owner and what it owns, with one call of Loaded for each of the two.
    owner.LoadedTree();
    EXPECT_FALSE(child->ComponentState().testFlag(csLoading));
    EXPECT_FALSE(owner.ComponentState().testFlag(csLoading));
    EXPECT_EQ(child->LoadedCount, 1);
    EXPECT_EQ(owner.LoadedCount, 1);
}

TEST(Classes, OwnerIsToldOfOwnedComponentsComingAndGoing)
{
    class TRecording : public TComponent
    {
    public:
        using TComponent::TComponent;
        QList<QPair<TComponentCore *, TOperation>> Events;

    protected:
        void Notification(TComponentCore *component, TOperation operation) override
        {
            Events.append({component, operation});
        }
    };
    TRecording owner;
    auto *child = new TComponent(&owner);
    delete child;
    // The child is freed by now. Its address is compared, and nothing is read through it.
    const QList<QPair<TComponentCore *, TOperation>> expected = {{child, opInsert}, {child, opRemove}};
    EXPECT_EQ(owner.Events, expected);
}

TEST(Classes, ListTellsAddedDeletedAndExtractedItems)
{
    int a = 0, b = 0, c = 0;
    TRecordingList list;
    list.Add(&a);
    list.Add(&b);
    list.Insert(0, &c);
    // The insertion at 0 made the order c, a, b.
    EXPECT_EQ(list.IndexOf(&a), 1);
    // Extract hands the item back and reports lnExtracted, where Remove reports lnDeleted.
    EXPECT_EQ(list.Extract(&b), &b);
    // Remove answers the index the item had, here 1 in c, a. The second call finds nothing,
    // answers -1 and adds no event.
    EXPECT_EQ(list.Remove(&a), 1);
    EXPECT_EQ(list.Remove(&a), -1);
    // The item still in the list, c, is reported as deleted.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    const QList<QPair<void *, TListNotification>> expected = {
        {&a, lnAdded}, {&b, lnAdded}, {&c, lnAdded}, {&b, lnExtracted}, {&a, lnDeleted}, {&c, lnDeleted}};
    EXPECT_EQ(list.Events, expected);
    EXPECT_THROW(list.Items(0), EListError);
}

namespace {

// Records the components whose removal it is told of.
class TWatchingComponent : public TComponent
{
public:
    using TComponent::TComponent;
    QList<TComponentCore *> Removed;

protected:
    void Notification(TComponentCore *component, TOperation operation) override
    {
        if (operation == opRemove)
            Removed.append(component);
    }
};

} // namespace

TEST(Classes, FreeNotificationTellsEachReceiverOnceUntilRemoved)
{
    TWatchingComponent watcher;
    TWatchingComponent other;
    auto *watched = new TComponent;
    watched->FreeNotification(&watcher);
    // A receiver that registers twice is still told once.
    watched->FreeNotification(&watcher);
    watched->FreeNotification(&other);
    watched->RemoveFreeNotification(&other);
    delete watched;
    EXPECT_EQ(watcher.Removed, QList<TComponentCore *>({watched}));
    EXPECT_TRUE(other.Removed.isEmpty());
}

TEST(Classes, DestroyedReceiverIsNotToldAnyMore)
{
    // Declared outside the block so that it outlives the receiver and is destroyed at the end of
    // the test.
    TComponent watched;
    {
        TWatchingComponent watcher;
        watched.FreeNotification(&watcher);
    }
    // Destroying the watched component afterwards must not reach the freed receiver
    // (the sanitizers would report it).
}
