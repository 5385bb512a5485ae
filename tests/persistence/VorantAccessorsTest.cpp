/*
 * Drives the accessors, which present a subject (a plain object, list, collection, query or
 * container) as an indexed series of objects. In object mode an accessor answers the subject
 * itself, and in content mode what the subject contains. Sorting, limiting and progress handlers
 * then shape a view over that content, and they hand their answer back through a reference
 * argument. Tests of such views usually build the subject, switch to content mode, install the
 * handler, set its flag and then read the view by index. A view isn't told when the subject or a
 * key changes behind its back, so several tests change something directly and then check what
 * refreshing or repositioning does.
 */
#include "PresentationFixtures.h"
#include "VorantAccessors.h"

#include "Classes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A list of plain objects behind its holder; the objects are owned here.
struct TPlainList
{
    // Codes count from 1 in the order of the names, so {"B", "A"} gives B code 1 and A code 2.
    // Tests of equal names read the codes to tell which object came first.
    explicit TPlainList(std::initializer_list<const char *> names)
    {
        int code = 0;
        for (const char *name : names) {
            Objects.push_back(std::make_unique<TPresPlain>(QString::fromLatin1(name), ++code));
            List.Add(Objects.back().get());
        }
    }
    // The index follows construction order, not the view or the current list: At(1) stays the
    // second name given even after sorting or removal.
    TPresPlain *At(int index) const { return Objects[std::size_t(index)].get(); }

    // Member order matters: Subject takes the address of List, and List holds raw pointers to the
    // objects. Destruction runs in reverse, so the objects go last. Each object has its own heap
    // block, so growth of the vector leaves the pointers in List valid.
    std::vector<std::unique_ptr<TPresPlain>> Objects;
    TList List;
    TVorantListSubject Subject{&List};
};

// Reads the name through the property system, so it serves any QObject with a Name property. A
// null object gives "nil", which keeps a hole in a view visible in a failed comparison.
QString NameOf(QObject *object)
{
    return object ? object->property("Name").toString() : QStringLiteral("nil");
}

// Reads through the accessor's current mode and view, so a call can itself be what makes a pending
// view show. The order of the result is the order under test.
QStringList Names(TVorantAccessor &accessor)
{
    QStringList names;
    for (int i = 0; i < accessor.ObjectCount(); ++i)
        names << NameOf(accessor.Objects(i));
    return names;
}

TVorantCompareObjectsEvent CompareByName()
{
    // A negative result puts a before b. The comparison is case-sensitive, so "ABC" comes before
    // "abc".
    return [](QObject *, QObject *a, QObject *b, int &compare) { compare = NameOf(a).compare(NameOf(b)); };
}

// The same code each time, with other captured data.
TVorantCompareObjectsEvent CompareByNameCounting(int *calls)
{
    // The counter is captured by pointer and must outlive each use of the handler. Two calls of
    // this function give closures of one type that differ just in that pointer.
    return [calls](QObject *, QObject *a, QObject *b, int &compare) {
        ++*calls;
        compare = NameOf(a).compare(NameOf(b));
    };
}

// The accessor class is chosen from the subject's runtime class, so passing a QObject pointer
// loses nothing. The caller owns the result.
std::unique_ptr<TVorantAccessor> AccessorFor(QObject *subject)
{
    return std::unique_ptr<TVorantAccessor>(VorantGetAccessorClass(subject->metaObject()).Create(subject));
}

} // namespace

// Adds nothing of its own: it gives these tests a suite name, while Connector, Holder() and Item()
// come from the base fixture.
class VorantAccessors : public VorantPresentationFixture
{
};

TEST_F(VorantAccessors, BaseAccessorOverAPlainObjectShowsOnlyTheSubject)
{
    TPresPlain plain(QStringLiteral("A"), 1);
    std::unique_ptr<TVorantAccessor> accessor = AccessorFor(&plain);
    EXPECT_EQ(accessor->metaObject(), &TVorantAccessor::staticMetaObject);
    EXPECT_EQ(accessor->ObjectCount(), 1);
    EXPECT_EQ(accessor->Objects(0), &plain);
    EXPECT_EQ(accessor->IndexOfObject(&plain), 0);
    EXPECT_EQ(accessor->ObjectClass(), &TPresPlain::staticMetaObject);
    EXPECT_EQ(accessor->AddObject(&plain), -1);

    // An accessor can be made without a subject; the error comes when the subject is asked for.
    TVorantAccessor none;
    try {
        none.Subject();
        FAIL() << "no subject raises";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Subject non assegnato"));
    }
}

TEST_F(VorantAccessors, RegistryPicksTheAccessorOfTheNearestSubjectClass)
{
    TPlainList list{"A"};
    TCollection collection(&TCollectionItem::staticMetaObject);
    TVorantQuery query(&Connector);
    TVorantRef<TPresHolder> holder = Holder();
    const struct {
        QObject *Subject;
        TClass Expected;
    } cases[] = {
        {&list.Subject, &TVorantListAccessor::staticMetaObject},
        {&collection, &TVorantCollectionAccessor::staticMetaObject},
        {&query, &TVorantQueryAccessor::staticMetaObject},
        {holder.Get(), &TVorantObjectAccessor::staticMetaObject},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(VorantGetAccessorClass(entry.Subject->metaObject()).AccessorClass, entry.Expected)
            << entry.Subject->metaObject()->className();
    // A null class gives an empty result here instead of raising.
    EXPECT_FALSE(VorantFindAccessorClass(nullptr));
}

TEST_F(VorantAccessors, ObjectAccessorCountsTheSubjectOrTheContainerItems)
{
    TVorantRef<TPresHolder> holder = Holder();
    TVorantRef<TPresItem> a = Item(QStringLiteral("A"));
    TVorantRef<TPresItem> b = Item(QStringLiteral("B"));
    TVorantObjectAccessor accessor(holder.Get());
    EXPECT_EQ(accessor.ObjectCount(), 1);
    EXPECT_EQ(accessor.Objects(0), holder.Get());
    EXPECT_EQ(accessor.AddObject(a.Get()), -1) << "object mode adds nothing";

    // The same accessor now answers the container's items. AddObject returns the new item's index,
    // or -1 when it adds nothing.
    accessor.SetMode(amContent);
    EXPECT_EQ(accessor.AddObject(a.Get()), 0);
    EXPECT_EQ(accessor.AddObject(b.Get()), 1);
    EXPECT_EQ(accessor.ObjectCount(), 2);
    EXPECT_EQ(accessor.Objects(1), b.Get());
    EXPECT_EQ(accessor.IndexOfObject(b.Get()), 1);
    EXPECT_EQ(accessor.ObjectClassName(), QStringLiteral("TPresItem"));
    EXPECT_EQ(accessor.ObjectClass(), &TPresItem::staticMetaObject);
    EXPECT_EQ(accessor.Connector(), &Connector);
    // RemoveObject returns the index the object had, here 0, and B moves up.
    EXPECT_EQ(accessor.RemoveObject(a.Get()), 0);
    EXPECT_EQ(accessor.ObjectCount(), 1);
}

TEST_F(VorantAccessors, ListAccessorInObjectModeAnswersTheListItself)
{
    TPlainList list{"A", "B"};
    TVorantListAccessor accessor(&list.Subject);
    EXPECT_EQ(accessor.ObjectCount(), 1);
    EXPECT_EQ(accessor.Objects(0), &list.Subject);
    accessor.SetMode(amContent);
    EXPECT_EQ(Names(accessor), (QStringList{"A", "B"}));
}

TEST_F(VorantAccessors, ProgressStoppingAtThreeLeavesTwoObjectsAndTheTotal)
{
    TPlainList list{"A", "B", "C", "D", "E"};
    TVorantListAccessor accessor(&list.Subject);
    accessor.SetMode(amContent);
    QList<int> counts;
    // The handler is asked before the object is kept: the calls come with 1, 2 and 3, and the
    // refusal at 3 leaves two objects in the view.
    accessor.SetOnProgress([&counts](QObject *, int count, bool &continueWalk) {
        counts << count;
        continueWalk = count < 3;
    });
    // A progress handler is enough to make the view altered, with neither sorting nor limiting on.
    EXPECT_TRUE(accessor.Altered());
    EXPECT_EQ(accessor.ObjectCount(), 2);
    EXPECT_EQ(accessor.TotalCount(), 5);
    EXPECT_EQ(counts, (QList<int>{1, 2, 3}));
}

TEST_F(VorantAccessors, SortedViewPlacesANewObjectBetweenItsNeighbours)
{
    TPlainList list{"C", "A"};
    TVorantListAccessor accessor(&list.Subject);
    accessor.SetMode(amContent);
    accessor.SetOnCompare(CompareByName());
    accessor.SetSorted(true);
    EXPECT_EQ(Names(accessor), (QStringList{"A", "C"}));

    TPresPlain b(QStringLiteral("B"), 9);
    // Added straight to the list, so the accessor isn't told and its view still holds A and C.
    list.List.Add(&b);
    EXPECT_EQ(accessor.RepositionObject(&b), -1) << "not in the view yet";
    // Placing without touching the list: the view is kept.
    EXPECT_EQ(accessor.Objects(0), list.At(1));
    accessor.RefreshView();
    EXPECT_EQ(Names(accessor), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(accessor.IndexOfObject(&b), 1);
    // b is destroyed before the list, which would otherwise be left with a pointer to a dead
    // object.
    list.List.Remove(&b);
}

TEST_F(VorantAccessors, SortedViewKeepsEqualObjectsInSubjectOrder)
{
    TPlainList list{"B", "A", "B", "A", "B"};
    TVorantListAccessor accessor(&list.Subject);
    accessor.SetMode(amContent);
    accessor.SetOnCompare(CompareByName());
    accessor.SetSorted(true);
    QList<int> codes;
    for (int i = 0; i < accessor.ObjectCount(); ++i)
        codes << accessor.Objects(i)->property("Code").toInt();
    // The A objects have codes 2 and 4, the B objects 1, 3 and 5. Within each name the codes must
    // keep rising, which an unstable sort would not guarantee.
    EXPECT_EQ(codes, (QList<int>{2, 4, 1, 3, 5}));
}

// A dataset hands each accessor it makes the order the last one sorted: a view built again
// over the same objects takes that order only while the stable sort would still give it.
TEST_F(VorantAccessors, AKeptSortedOrderIsTakenOnlyWhileItStillHolds)
{
    TPlainList list{"B", "A", "B", "A", "B"};
    const auto order = std::make_shared<TVorantAccessor::TSortedOrder>();
    const auto codes = [&list, &order](int *calls) {
        // Each call makes and destroys its own accessor, so the shared order is what carries over
        // from one call to the next. It is set before sorting is switched on, so that it is there
        // when the view is built.
        TVorantListAccessor accessor(&list.Subject);
        accessor.SetMode(amContent);
        accessor.SetSortedOrder(order);
        accessor.SetOnCompare(CompareByNameCounting(calls));
        accessor.SetSorted(true);
        QList<int> found;
        for (int i = 0; i < accessor.ObjectCount(); ++i)
            found << accessor.Objects(i)->property("Code").toInt();
        return found;
    };
    int sorting = 0;
    EXPECT_EQ(codes(&sorting), (QList<int>{2, 4, 1, 3, 5}));
    int checking = 0;
    EXPECT_EQ(codes(&checking), (QList<int>{2, 4, 1, 3, 5}));
    // Five objects have four neighbour pairs, and at most two comparisons are allowed for each,
    // hence 8.
    EXPECT_LE(checking, 2 * 4) << "each neighbour pair checked, nothing sorted again";

    // The object with code 1 becomes the largest key, so the kept order 2, 4, 1, 3, 5 no longer
    // holds.
    list.At(0)->Name = QStringLiteral("C");
    int calls = 0;
    EXPECT_EQ(codes(&calls), (QList<int>{2, 4, 3, 5, 1})) << "a changed key sorts again";

    // With equal keys the kept order 2, 4, 3, 5, 1 would pass a check on keys alone. It must still
    // be refused, because a stable sort would give the subject's order.
    for (int i = 0; i < 5; ++i)
        list.At(i)->Name = QStringLiteral("X");
    EXPECT_EQ(codes(&calls), (QList<int>{1, 2, 3, 4, 5})) << "equal objects go back to the subject's order";

    // At(3) is the object with code 4. The kept order still names it, so using that order would
    // show an object the list no longer has.
    list.List.Remove(list.At(3));
    EXPECT_EQ(codes(&calls), (QList<int>{1, 2, 3, 5})) << "other objects: sorted again";
    list.List.Add(list.At(3));
}

TEST_F(VorantAccessors, SortedOrLimitedWithoutHandlersKeepEveryObjectInOrder)
{
    TPlainList list{"C", "A", "B"};
    TVorantListAccessor accessor(&list.Subject);
    accessor.SetMode(amContent);
    // Without a compare handler, sorting leaves the subject's order; without a limit handler,
    // limiting rejects nothing.
    accessor.SetSorted(true);
    EXPECT_EQ(Names(accessor), (QStringList{"C", "A", "B"}));
    accessor.SetSorted(false);
    accessor.SetLimited(true);
    EXPECT_EQ(Names(accessor), (QStringList{"C", "A", "B"}));
}

TEST_F(VorantAccessors, RepositionOnlyWhenAlteredAndDropsWhatTheLimitRejects)
{
    TPlainList list{"A", "B", "C"};
    TVorantListAccessor accessor(&list.Subject);
    accessor.SetMode(amContent);
    // Here -1 means that the view is unaltered, so there is no place to work out.
    EXPECT_EQ(accessor.RepositionObject(list.At(1)), -1);
    EXPECT_EQ(Names(accessor), (QStringList{"A", "B", "C"}));

    accessor.SetOnLimit([](QObject *, QObject *object, bool &accept) { accept = NameOf(object) != QStringLiteral("X"); });
    accessor.SetLimited(true);
    EXPECT_EQ(accessor.ObjectCount(), 3);
    list.At(1)->Name = QStringLiteral("X");
    // Renaming alone doesn't touch the view. Repositioning asks the limit again, drops the object
    // and returns -1 because it no longer has a place.
    EXPECT_EQ(accessor.RepositionObject(list.At(1)), -1);
    EXPECT_EQ(Names(accessor), (QStringList{"A", "C"}));
}

TEST_F(VorantAccessors, SameHandlerCodeWithOtherDataKeepsTheView)
{
    TPlainList list{"B", "A"};
    TVorantListAccessor accessor(&list.Subject);
    accessor.SetMode(amContent);
    int dataChanges = 0;
    accessor.OnChange = [&dataChanges](QObject *, TVorantChangeType type) { dataChanges += type == ctData; };
    int first = 0;
    int second = 0;
    accessor.SetOnCompare(CompareByNameCounting(&first));
    accessor.SetSorted(true);
    EXPECT_EQ(Names(accessor), (QStringList{"A", "B"}));
    // Installing the first handler and switching sorting on may have fired changes too, so the
    // count is compared with this starting point.
    const int changesBefore = dataChanges;
    accessor.SetOnCompare(CompareByNameCounting(&second));
    EXPECT_EQ(dataChanges, changesBefore) << "the same code: the view stays";
    EXPECT_EQ(Names(accessor), (QStringList{"A", "B"}));
    EXPECT_EQ(second, 0) << "nothing sorted again";

    // This handler would give the same order, but its code differs, and that is enough for a data
    // change.
    accessor.SetOnCompare(CompareByName());
    EXPECT_EQ(dataChanges, changesBefore + 1) << "other code: the view is rebuilt";
}

TEST_F(VorantAccessors, DisabledChangesFireNothingAndEnablingStopsAtZero)
{
    TPlainList list{"A"};
    TVorantListAccessor accessor(&list.Subject);
    accessor.SetMode(amContent);
    QList<TVorantChangeType> changes;
    accessor.OnChange = [&changes](QObject *, TVorantChangeType type) { changes << type; };
    accessor.DisableChanges();
    TPresPlain b(QStringLiteral("B"), 2);
    accessor.AddObject(&b);
    EXPECT_TRUE(changes.isEmpty());
    accessor.EnableChanges();
    // One call more than was disabled: the count must stop at zero, or later disabling would be
    // thrown off balance.
    accessor.EnableChanges();
    EXPECT_FALSE(accessor.ChangesDisabled());
    accessor.RemoveObject(&b);
    // The single entry is the removal's; the addition made while changes were disabled is not
    // reported afterwards.
    EXPECT_EQ(changes, (QList<TVorantChangeType>{ctData}));
    accessor.SetObjectClass(&TPresOther::staticMetaObject);
    EXPECT_EQ(changes.last(), ctAppearance);
}

TEST_F(VorantAccessors, QueryAccessorIsAlwaysInContentMode)
{
    TVorantQuery query(&Connector);
    TVorantQueryAccessor accessor(&query);
    // The request for object mode is ignored without an error.
    accessor.SetMode(amObject);
    EXPECT_EQ(accessor.Mode(), amContent);
    EXPECT_TRUE(accessor.InContent());
    EXPECT_EQ(accessor.Connector(), &Connector);
}

TEST_F(VorantAccessors, AnUnregisteredClassNameRaises)
{
    TPresPlain plain;
    TVorantAccessor accessor(&plain);
    // Any name is accepted here; it is looked up when the class is asked for, so the error comes
    // from ObjectClass().
    accessor.SetObjectClassName(QStringLiteral("Foo"));
    try {
        accessor.ObjectClass();
        FAIL() << "no class Foo";
    } catch (const EVorantError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Classe Foo non registrata"));
    }
    accessor.SetObjectClassName(QStringLiteral("TPresPlain"));
    EXPECT_EQ(accessor.ObjectClass(), &TPresPlain::staticMetaObject);
    // The new object is handed over to the caller, who must free it.
    std::unique_ptr<QObject> made(accessor.CreateObject());
    EXPECT_TRUE(qobject_cast<TPresPlain *>(made.get()));
}

TEST_F(VorantAccessors, FindObjectOnTwoKeysIgnoringCaseAndPartially)
{
    TPlainList list{"abd", "xyz", "ABC", "abc"};
    // With these changes all four objects have code 2, so the name decides each match. The
    // case-sensitive sort gives the view ABC, abc, abd, xyz.
    list.At(0)->Code = 2;
    list.At(2)->Code = 2;
    list.At(3)->Code = 2;
    TVorantListAccessor accessor(&list.Subject);
    accessor.SetMode(amContent);
    accessor.SetOnCompare(CompareByName());
    accessor.SetSorted(true);
    const int index = accessor.FindObject(QStringLiteral("Name;Code"), QVariantList{QStringLiteral("abc"), 2},
                                          coCaseInsensitive | coPartial);
    // Stops the test on -1, since the index is used on the next line.
    ASSERT_GE(index, 0);
    EXPECT_EQ(NameOf(accessor.Objects(index)), QStringLiteral("ABC"));
    EXPECT_EQ(accessor.FindObject(QStringLiteral("Name; Code"), QVariantList{QStringLiteral("ab"), 2},
                                  coCaseInsensitive | coPartial),
              0) << "the first match of the view: ABC sorts first";
    // A single key takes a plain value instead of a list. Without the case option "xy" still
    // matches xyz, at index 3.
    EXPECT_EQ(accessor.FindObject(QStringLiteral("Name"), QStringLiteral("xy"), coPartial), 3);
    EXPECT_EQ(accessor.FindObject(QStringLiteral("Name"), QStringLiteral("none"), {}), -1);
}

TEST_F(VorantAccessors, CountsReturnToTheCallersAfterAPartsAccessorIsFreed)
{
    TVorantRef<TPresHolder> holder = Holder();
    TVorantRef<TPresItem> a = Item(QStringLiteral("B"));
    TVorantRef<TPresItem> b = Item(QStringLiteral("A"));
    // The holder's count is taken as found, so that the test checks just what the accessor adds.
    const int holderCount = holder->RefCount();
    {
        TVorantObjectAccessor accessor(holder.Get());
        accessor.SetMode(amContent);
        accessor.AddObject(a.Get());
        accessor.AddObject(b.Get());
        accessor.SetOnCompare(CompareByName());
        accessor.SetSorted(true);
        EXPECT_EQ(Names(accessor), (QStringList{"A", "B"}));
        // The accessor keeps one reference to its subject, however many items the view holds.
        EXPECT_EQ(holder->RefCount(), holderCount + 1);
        EXPECT_EQ(a->RefCount(), 3) << "caller, container, view";
    }
    EXPECT_EQ(holder->RefCount(), holderCount);
    // Freeing the accessor drops the view's reference, while the items stay in the container.
    EXPECT_EQ(a->RefCount(), 2) << "caller and container";
    EXPECT_EQ(b->RefCount(), 2);
}

TEST_F(VorantAccessors, ObjectAccessorViewTakesOnlyPersistentObjects)
{
    TVorantRef<TPresHolder> holder = Holder();
    TVorantObjectAccessor accessor(holder.Get());
    accessor.SetMode(amContent);
    accessor.SetSorted(true);
    EXPECT_EQ(accessor.ObjectCount(), 0);
    TPresOther other;
    EXPECT_EQ(accessor.AddObject(&other), -1);
    struct TProbe : TVorantObjectAccessor
    {
        using TVorantObjectAccessor::TVorantObjectAccessor;
        // Reaches AddToView directly, past AddObject, which answers -1 for such an object. The
        // view has to refuse it by itself, with an error that names the expected class.
        int Place(QObject *object) { return AddToView(object); }
    } probe(holder.Get());
    probe.SetMode(amContent);
    try {
        probe.Place(&other);
        FAIL() << "a plain object cannot enter the view";
    } catch (const EVorantError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Classe TPresOther non valida. Attesa TPresItem"));
    }
}

TEST_F(VorantAccessors, CollectionAccessorMakesItemsInItsCollection)
{
    TCollection collection(&TPresEntry::staticMetaObject);
    collection.Add();
    TVorantCollectionAccessor accessor(&collection);
    // This 1 is the collection itself, not its one item, as the class check below shows.
    EXPECT_EQ(accessor.ObjectCount(), 1);
    EXPECT_EQ(accessor.ObjectClass(), &TCollection::staticMetaObject) << "object mode: the subject's class";
    accessor.SetMode(amContent);
    EXPECT_EQ(accessor.ObjectClass(), &TPresEntry::staticMetaObject);
    // The item is made inside the collection, so the count rises to 2 without a call to AddObject,
    // and no smart pointer takes it here.
    QObject *made = accessor.CreateObject();
    EXPECT_EQ(qobject_cast<TCollectionItem *>(made)->Collection(), &collection);
    EXPECT_EQ(accessor.ObjectCount(), 2);
    EXPECT_EQ(accessor.RemoveObject(made), 1);
    EXPECT_EQ(accessor.ObjectCount(), 1);
}
