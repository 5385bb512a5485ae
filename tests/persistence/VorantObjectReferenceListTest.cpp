/*
 * Checks a list that holds references to objects, each with a class name and an id, in place of
 * bare pointers. An owning list counts every object given to it and gives the count back when the
 * entry is overwritten, removed or cleared. A non-owning one keeps just the name and retrieves the
 * object when it is asked for. Look-up goes by name or by instance, and the order operations move
 * entries without needing the objects.
 */
#include "PartFixtures.h"

#include "VorantObjectReferenceList.h"

#include "TestSupport.h"

#include <QPointer>

namespace {

using VorantObjectReferenceList = VorantPartsFixture;

// Goes through RefItems because Items may retrieve the object, which would change the state under
// test.
QStringList Signatures(const TVorantObjectReferenceList &list)
{
    QStringList signatures;
    for (int i = 0; i < list.Count(); ++i)
        signatures.append(list.RefItems(i)->Signature());
    return signatures;
}

} // namespace

TEST_F(VorantObjectReferenceList, OwningListCountsEachObjectAndFreesItWithTheEntry)
{
    TVorantObjectReferenceList list(true, &Connector, nullptr);
    TVorantRef<TTestItem> first = Item(QStringLiteral("A"));
    TVorantRef<TTestItem> second = Item(QStringLiteral("B"));
    EXPECT_EQ(list.Add(first.Get()), 0);
    list.Insert(0, second.Get());
    EXPECT_EQ(first->RefCount(), 2);
    EXPECT_EQ(Signatures(list), QStringList({"TTestItem.B", "TTestItem.A"}));
    EXPECT_EQ(list.Items(1), first.Get());
    // Writing an entry frees the old reference.
    list.SetItems(1, second.Get());
    EXPECT_EQ(first->RefCount(), 1);
    // The test's own ref plus two entries holding the same object.
    EXPECT_EQ(second->RefCount(), 3);
    // Takes out the first match only, so the entry at 1 moves to 0 and still counts the object.
    EXPECT_EQ(list.Remove(second.Get()), 0);
    EXPECT_EQ(second->RefCount(), 2);
    list.Clear();
    EXPECT_EQ(second->RefCount(), 1);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(VorantObjectReferenceList, NonOwningListRetrievesAFreedObjectAgain)
{
    // The returned ref dies here, so X1 remains in the storage alone.
    StoredItem(QStringLiteral("X1"), QStringLiteral("stored"));
    TVorantObjectReferenceList list(false, &Connector, nullptr);
    QPointer<TTestItem> watched;
    {
        TVorantRef<TTestItem> item = Retrieved(QStringLiteral("X1"));
        watched = item.Get();
        list.Add(item.Get());
        EXPECT_EQ(item->RefCount(), 1);
        EXPECT_FALSE(list.RefItems(0)->HasInstance());
    }
    EXPECT_TRUE(watched.isNull());
    auto *again = static_cast<TTestItem *>(list.Items(0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->_Name->Value(), QStringLiteral("stored"));
    // The entry counts the object it retrieved: it goes with the entry.
    EXPECT_EQ(again->RefCount(), 1);
    EXPECT_TRUE(list.RefItems(0)->HasInstance());
}

TEST_F(VorantObjectReferenceList, IndexOfMatchesClassAndIdWhateverTheInstance)
{
    TVorantRef<TTestItem> stored = StoredItem(QStringLiteral("X1"));
    TVorantObjectReferenceList list(true, &Connector, nullptr);
    // An entry with a name but no instance, its class in another letter case. IndexOf finds it
    // first by name, while IndexOfInstance passes over it to the entry holding the pointer.
    list.Add()->ReferenceObject(QStringLiteral("ttestitem"), QStringLiteral("X1"));
    list.Add(stored.Get());
    EXPECT_EQ(list.IndexOf(stored.Get()), 0);
    EXPECT_EQ(list.IndexOfInstance(stored.Get()), 1);
    EXPECT_EQ(list.IndexOfReference(list.RefItems(1)), 1);
    TVorantRef<TTestItem> unstored = Item(QStringLiteral("X1"));
    // An object that was never stored matches no entry, even with the same class and id.
    EXPECT_EQ(list.IndexOf(unstored.Get()), -1);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    list.Add();
    // Null stands for an entry that names nothing, so it is found only once such an entry exists.
    EXPECT_EQ(list.IndexOf(nullptr), 2);
}

TEST_F(VorantObjectReferenceList, ExchangeMoveAndDeleteKeepTheOtherEntries)
{
    TVorantObjectReferenceList list(true, &Connector, nullptr);
    for (const char *id : {"A", "B", "C"})
        list.Add()->ReferenceObject(QStringLiteral("TTestItem"), QString::fromLatin1(id));
    list.Exchange(0, 2);
    EXPECT_EQ(Signatures(list), QStringList({"TTestItem.C", "TTestItem.B", "TTestItem.A"}));
    // C is taken out and put back at index 2, and the others close up. An exchange would have
    // given A, B, C.
    list.Move(0, 2);
    EXPECT_EQ(Signatures(list), QStringList({"TTestItem.B", "TTestItem.A", "TTestItem.C"}));
    list.Delete(1);
    EXPECT_EQ(Signatures(list), QStringList({"TTestItem.B", "TTestItem.C"}));
    // Two entries are left, so 2 is just past the last one.
    EXPECT_FALSE(ErrorMessageOf([&] { list.Delete(2); }).isEmpty());
    EXPECT_FALSE(ErrorMessageOf([&] { list.Insert(3, nullptr); }).isEmpty());
    list.SetCapacity(10);
    EXPECT_GE(list.Capacity(), 10);
}
