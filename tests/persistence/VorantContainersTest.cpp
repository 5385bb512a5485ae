/*
 * Runs an owner's containers through content changes, refused objects, sorting, assignment,
 * reference counting, streaming and the shortcuts to the default container. Each test builds its
 * own objects through the fixture, then reads the result back from the container, from the shared
 * log or from event handlers that capture local variables. An object passed through HandOver gives
 * the container a reference of its own, while the test's TVorantRef still keeps the object alive
 * for later checks. Building content marks the owner changed, so tests of that flag call
 * Unchanged() between the preparation and the step they check.
 */
#include "PartFixtures.h"

#include "Streams.h"
#include "TestSupport.h"

#include <functional>

namespace {

using VorantContainers = VorantPartsFixture;

// The list belongs to the class, not to one owner, so entries from different owners end up
// together. It is returned by reference because a test may need to clear it after its preparation.
QStringList &Log()
{
    return TTestOwner::Log();
}

// Reads through Items(), so an entry known only by name is retrieved as a side effect. Check
// HasItem() before calling this, not after.
QStringList Ids(TVorantContainer *container)
{
    QStringList ids;
    for (int i = 0; i < container->Count(); ++i) {
        TVorantObject *item = container->Items(i);
        ids.append(item ? item->Id() : QStringLiteral("nil"));
    }
    return ids;
}

// Order for Sort(): case-sensitive by Name. The casts are unchecked, so use it only on containers
// that hold nothing but TTestItem.
int ByName(TVorantObject *, TVorantObject *a, TVorantObject *b)
{
    return QString::compare(static_cast<TTestItem *>(a)->_Name->Value(), static_cast<TTestItem *>(b)->_Name->Value());
}

} // namespace

// ---------------------------------------------------------------------------------------
// Content and its notifications

TEST_F(VorantContainers, InsertChecksTheIndexButAllowsZeroOnAnEmptyContainer)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    TVorantRef<TTestItem> item = Item(QStringLiteral("A"));
    // On an empty container 0 equals Count(), and this is the one case in which Insert takes an
    // index equal to the count.
    owner->_Items->Insert(0, HandOver(item));
    owner->_Items->Add(HandOver(Item(QStringLiteral("B"))));
    TVorantRef<TTestItem> third = Item(QStringLiteral("C"));
    // With two items, index 2 equals Count() and is refused, so appending has to go through Add.
    // The object is passed without HandOver because the call raises: no reference changes hands,
    // and third can still be inserted below.
    EXPECT_EQ(ErrorMessageOf([&] { owner->_Items->Insert(2, third.Get()); }),
              QStringLiteral("Indice fuori dai limiti (2)"));
    EXPECT_EQ(ErrorMessageOf([&] { owner->_Items->Items(-1); }), QStringLiteral("Indice fuori dai limiti (-1)"));
    EXPECT_EQ(ErrorMessageOf([&] { owner->_Items->Delete(5); }), QStringLiteral("Indice fuori dai limiti (5)"));
    owner->_Items->Insert(1, HandOver(third));
    EXPECT_EQ(Ids(owner->_Items), QStringList({"A", "C", "B"}));
    // item still points to the object after HandOver, so the back links the container has set can
    // be read from it directly.
    EXPECT_EQ(item->Owner(), owner.Get());
    EXPECT_EQ(item->OwnerAttribute(), owner->_Items);
}

TEST_F(VorantContainers, OwnerHooksAndEventsAreToldAroundEachContentChange)
{
    // The hooks of the owner write to Log(), the event handlers below to events. Both use
    // ContentChangeText, so one expected list serves for the two.
    TVorantRef<TTestOwner> owner = NewOwner();
    QStringList events;
    owner->Events().OnBeforeContentChange = [&events](TVorantObject *, TVorantContainer *container,
                                             TVorantContentChangeType type, int index, TVorantObject *object) {
        events.append(ContentChangeText(QStringLiteral("before"), container, type, index, object));
    };
    owner->Events().OnAfterContentChange = [&events](TVorantObject *, TVorantContainer *container,
                                            TVorantContentChangeType type, int index, TVorantObject *object) {
        events.append(ContentChangeText(QStringLiteral("after"), container, type, index, object));
    };
    owner->_Items->Add(HandOver(Item(QStringLiteral("A"))));
    owner->_Items->Add(HandOver(Item(QStringLiteral("B"))));
    owner->_Items->SetItems(1, HandOver(Item(QStringLiteral("C"))));
    owner->_Items->Delete(0);
    owner->_Items->Clear();
    // Add reports -1 beforehand and the real index only afterwards. Replace names the incoming
    // object C, not the B it displaces. Clear sends a single pair with -1 and nil although C is
    // still inside, so a listener gets no removal for each item and has to treat ctClear as the
    // loss of the whole content.
    const QStringList expected{
        "before:Items:ctAdd:-1:A",  "after:Items:ctAdd:0:A",      "before:Items:ctAdd:-1:B",
        "after:Items:ctAdd:1:B",    "before:Items:ctReplace:1:C", "after:Items:ctReplace:1:C",
        "before:Items:ctRemove:0:A", "after:Items:ctRemove:0:A",  "before:Items:ctClear:-1:nil",
        "after:Items:ctClear:-1:nil"};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(events, expected);
}

TEST_F(VorantContainers, SettingAnEmbeddedItemToItselfKeepsIt)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    owner->_Items->Add(HandOver(Item(QStringLiteral("A"), QStringLiteral("kept"))));
    TVorantObject *item = owner->_Items->Items(0);
    // The container holds the only reference to this item. Releasing the old entry before taking
    // the new one would destroy the object being set, so the same pointer has to be recognised. It
    // is passed without HandOver, and the count must still be 1 afterwards.
    owner->_Items->SetItems(0, item);
    ASSERT_EQ(owner->_Items->Items(0), item);
    EXPECT_EQ(item->RefCount(), 1);
    EXPECT_EQ(static_cast<TTestItem *>(item)->_Name->Value(), QStringLiteral("kept"));
    EXPECT_EQ(item->Owner(), owner.Get());
}

TEST_F(VorantContainers, ExchangeAndMoveOnlyMarkTheContainerChanged)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    for (const char *id : {"A", "B", "C"})
        owner->_Items->Add(HandOver(Item(QString::fromLatin1(id))));
    // The three Adds have marked the owner and filled the log. Both are reset so that the checks
    // below see the effect of Exchange and Move alone.
    owner->Unchanged();
    Log().clear();
    owner->_Items->Exchange(0, 2);
    EXPECT_EQ(Ids(owner->_Items), QStringList({"C", "B", "A"}));
    // From C, B, A the item at 0 is taken out and put back at 2, which shifts the others down and
    // gives B, A, C. A swap would have given A, B, C.
    owner->_Items->Move(0, 2);
    EXPECT_EQ(Ids(owner->_Items), QStringList({"B", "A", "C"}));
    // Reordering adds and removes nothing, so no content hook runs. Code that depends on the order
    // has to look at the changed flag instead.
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_TRUE(owner->_Items->IsChanged());
    EXPECT_TRUE(owner->IsChanged());
    EXPECT_EQ(ErrorMessageOf([&] { owner->_Items->Exchange(0, 3); }), QStringLiteral("Indice fuori dai limiti (3)"));
}

TEST_F(VorantContainers, ObjectWhoseLastReferenceIsDeletedIsReadableInTheAfterNotification)
{
    // The pointer to member lets one body run for embedded and for external storage, each with a
    // fresh owner.
    for (TVorantParts *TTestOwner::*container : {&TTestOwner::_Items, &TTestOwner::_External}) {
        TVorantRef<TTestOwner> owner = NewOwner();
        TVorantParts *parts = owner.Get()->*container;
        // The temporary reference ends with this statement, which leaves the container holding the
        // last one.
        parts->Add(HandOver(Item(QStringLiteral("A"), QStringLiteral("last"))));
        QString seen;
        // Set after the Add, so that only the Delete below can fill seen. The handler reads Name
        // from the object itself, which works only if the container releases its reference after
        // the notification and not before.
        owner->Events().OnAfterContentChange = [&seen](TVorantObject *, TVorantContainer *, TVorantContentChangeType, int,
                                              TVorantObject *object) {
            seen = static_cast<TTestItem *>(object)->_Name->Value();
        };
        parts->Delete(0);
        EXPECT_EQ(seen, QStringLiteral("last"));
        EXPECT_EQ(parts->Count(), 0);
    }
}

TEST_F(VorantContainers, ContainersRefuseWrongObjects)
{
    struct TCase
    {
        // Shown when a row fails, since the rows share one loop.
        const char *Name;
        // Makes the one refused call. other is an object of a class the containers do not accept,
        // stored an item already saved as X1; a row leaves unnamed what it does not use.
        std::function<void(TTestOwner &, TVorantObject *other, TVorantObject *stored)> Run;
        const char *Error;
    };
    const TCase cases[] = {
        {"wrong class", [](TTestOwner &o, TVorantObject *other, TVorantObject *) { o._Items->Add(other); },
         "Oggetto della classe TOther non valido nell'attributo TVorantParts('Items'). Richiesta classe TTestItem"},
        {"nil", [](TTestOwner &o, TVorantObject *, TVorantObject *) { o._Items->Add(nullptr); },
         "Oggetto non assegnato nell'attributo TVorantParts('Items')"},
        {"stored, embedded", [](TTestOwner &o, TVorantObject *, TVorantObject *stored) { o._Items->Add(stored); },
         "Oggetto persistente TTestItem('X1') non permesso."},
        {"owner itself", [](TTestOwner &o, TVorantObject *, TVorantObject *) { o._Anything->Add(&o); },
         "Ricorsione del proprietario dell'oggetto TTestOwner('O1')"},
        {"wrong class, references", [](TTestOwner &o, TVorantObject *other, TVorantObject *) { o._Refs->Add(other); },
         "Oggetto della classe TOther non valido nell'attributo TVorantReferences('Refs'). Richiesta classe "
         "TTestItem"},
        {"embedded AddReference",
         [](TTestOwner &o, TVorantObject *, TVorantObject *) {
             // X1 does exist in storage when this runs, so the refusal comes from the storage kind
             // and not from a missing object.
             o._Items->AddReference(QStringLiteral("TTestItem"), QStringLiteral("X1"));
         },
         "Operazione (AddReference) non supportata per l'attributo TVorantParts('Items'). Ragione: StorageKind = "
         "skEmbedded."},
        {"AddReference of another class",
         [](TTestOwner &o, TVorantObject *, TVorantObject *) {
             // TOther is a registered class, unlike TNope in the next row: a known class that does
             // not fit and an unknown name give different messages.
             o._Refs->AddReference(QStringLiteral("TOther"), QStringLiteral("1"));
         },
         "Oggetto della classe TOther non valido nell'attributo TVorantReferences('Refs'). Richiesta classe "
         "TTestItem"},
        {"AddReference unregistered",
         [](TTestOwner &o, TVorantObject *, TVorantObject *) {
             o._Refs->AddReference(QStringLiteral("TNope"), QStringLiteral("1"));
         },
         "Classe TNope non registrata"},
    };
    TVorantRef<TTestOwner> owner = NewOwner(QStringLiteral("O1"));
    TVorantRef<TOther> other = VorantCreate<TOther>(&Connector);
    TVorantRef<TTestItem> stored = StoredItem(QStringLiteral("X1"));
    // One owner serves all the rows, so anything a refused call left behind would still be there
    // for the checks after the loop.
    owner->Unchanged();
    for (const TCase &testCase : cases) {
        EXPECT_EQ(ErrorMessageOf([&] { testCase.Run(*owner, other.Get(), stored.Get()); }),
                  QString::fromUtf8(testCase.Error))
            << testCase.Name;
    }
    // A refusal has to come before any effect: not even a "before" hook has run, the owner is not
    // marked, and the two objects have no reference beyond the test's own.
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_FALSE(owner->IsChanged());
    EXPECT_EQ(other->RefCount(), 1);
    EXPECT_EQ(stored->RefCount(), 1);
}

TEST_F(VorantContainers, OwnerRecursionIsTheGeneralErrorInAParts)
{
    TVorantRef<TTestOwner> owner = NewOwner(QStringLiteral("O1"));
    // The table above compares only message texts; here the type of the exception counts. The
    // narrower type is caught first, because a handler for a base class placed before it would
    // catch it too and hide the difference.
    try {
        owner->_Anything->Add(owner.Get());
        FAIL() << "no error";
    } catch (const EVorantValidationError &) {
        FAIL() << "the validation error";
    } catch (const EVorantError &) {
    }
}

TEST_F(VorantContainers, ExternalStorageAcceptsStoredObjectsAndReferencesByName)
{
    TVorantRef<TTestItem> stored = StoredItem(QStringLiteral("X1"), QStringLiteral("one"));
    // The returned reference is dropped at once. The item only has to exist in storage, so that it
    // can be found by name below.
    StoredItem(QStringLiteral("X2"), QStringLiteral("two"));
    TVorantRef<TTestOwner> owner = NewOwner();
    EXPECT_EQ(owner->_External->Add(HandOver(stored)), 0);
    EXPECT_EQ(owner->_External->AddReference(QStringLiteral("TTestItem"), QStringLiteral("X2")), 1);
    // AddReference records the class name and id without loading anything. This check has to
    // precede Items(1), which retrieves the object.
    EXPECT_FALSE(owner->_External->HasItem(1));
    auto *second = static_cast<TTestItem *>(owner->_External->Items(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->_Name->Value(), QStringLiteral("two"));
    // An item loaded on demand gets its owner just like one that was added as an object.
    EXPECT_EQ(second->Owner(), owner.Get());
    EXPECT_EQ(owner->_External->IndexOf(stored.Get()), 0);
    EXPECT_EQ(owner->_External->IndexOfInstance(second), 1);
    // A virtual parts container takes no references by name.
    EXPECT_EQ(owner->_Virtual->AddReference(QStringLiteral("TTestItem"), QStringLiteral("X2")), -1);
    EXPECT_EQ(owner->_Virtual->Count(), 0);
    // Dropping a loaded item keeps its reference.
    EXPECT_TRUE(owner->_External->DestroyObject(second));
    EXPECT_FALSE(owner->_External->HasItem(1));
    // Reading the ids loads X2 again from the name kept in the entry.
    EXPECT_EQ(Ids(owner->_External), QStringList({"X1", "X2"}));
}

// A new container has made no list yet; it counts each storage's items from then on.
TEST_F(VorantContainers, PartsCountTheirItemsInEveryStorageFromFirstUseToEmpty)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    // Counts up over the calls so that each stored item gets an id of its own: "1", then "2".
    int storedCount = 0;
    const struct {
        const char *Name;
        TVorantParts *Parts;
        // Makes a new item on each call, as a row needs two different ones.
        std::function<TVorantRef<TTestItem>()> MakeItem;
    } rows[] = {
        {"embedded", owner->_Items, [this] { return Item(QString()); }},
        {"external", owner->_External, [this, &storedCount] { return StoredItem(QString::number(++storedCount)); }},
        {"virtual", owner->_Virtual, [this] { return Item(QString()); }},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(row.Parts->Count(), 0) << row.Name;
        row.Parts->Add(HandOver(row.MakeItem()));
        row.Parts->Insert(0, HandOver(row.MakeItem()));
        EXPECT_EQ(row.Parts->Count(), 2) << row.Name;
        // The Insert at 0 has pushed the first item to index 1, so this removes the one that was
        // added first.
        row.Parts->Delete(1);
        EXPECT_EQ(row.Parts->Count(), 1) << row.Name;
        row.Parts->Clear();
        EXPECT_EQ(row.Parts->Count(), 0) << row.Name;
    }
}

TEST_F(VorantContainers, VirtualContainerChangesDoNotMarkTheOwnerChanged)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    QStringList changed;
    owner->Events().OnAttributeChanged = [&changed](TVorantObject *, TVorantAttribute *attribute) {
        changed.append(attribute->Name());
    };
    owner->_Virtual->Add(HandOver(Item(QStringLiteral("A"))));
    // Unlike the virtual parts container, virtual references do accept an entry by name.
    owner->_VirtualRefs->AddReference(QStringLiteral("TTestItem"), QStringLiteral("B"));
    // The attribute event fires for virtual containers too; only the owner's changed flag is left
    // alone. A listener therefore can't conclude from the event that the owner needs saving.
    EXPECT_EQ(changed, QStringList({"Virtual", "VirtualRefs"}));
    EXPECT_FALSE(owner->IsChanged());
    // The same call on a container that is not virtual does mark the owner. No item B was stored:
    // recording the name is enough.
    owner->_Refs->AddReference(QStringLiteral("TTestItem"), QStringLiteral("B"));
    EXPECT_TRUE(owner->IsChanged());
}

TEST_F(VorantContainers, SortingMisorderedItemsMarksTheContainerChanged)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    owner->_Items->Add(HandOver(Item(QStringLiteral("A"), QStringLiteral("b"))));
    owner->Unchanged();
    // One item is in order already, so the sort moves nothing and must not mark the container.
    owner->_Items->Sort(ByName);
    EXPECT_FALSE(owner->_Items->IsChanged());
    owner->_Items->Add(HandOver(Item(QStringLiteral("B"), QStringLiteral("a"))));
    // The Add has marked the container again. Without this reset the check after the sort would
    // pass even if Sort set no flag.
    owner->Unchanged();
    owner->_Items->Sort(ByName);
    EXPECT_EQ(Ids(owner->_Items), QStringList({"B", "A"}));
    EXPECT_TRUE(owner->_Items->IsChanged());

    // Joins the "a" and "b" already present, which makes eight items with three pairs of equal
    // names. Names are compared below, not ids, because the order within a pair is not part of the
    // expectation.
    for (const char *name : {"e", "c", "d", "a", "c", "b"})
        owner->_Items->Add(HandOver(Item(QStringLiteral("N") + QString::fromLatin1(name), QString::fromLatin1(name))));
    owner->_Items->Sort(ByName);
    QStringList names;
    for (int i = 0; i < owner->_Items->Count(); ++i)
        names.append(static_cast<TTestItem *>(owner->_Items->Items(i))->_Name->Value());
    EXPECT_EQ(names, QStringList({"a", "a", "b", "b", "c", "c", "d", "e"}));
}

TEST_F(VorantContainers, ChangedItemsMarkTheContainerAndAreCounted)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    owner->_Items->Add(HandOver(Item(QStringLiteral("A"))));
    owner->_Items->Add(HandOver(Item(QStringLiteral("B"))));
    owner->Unchanged();
    EXPECT_EQ(owner->_Items->ChangeCount(), 0);
    // Edits an item in place, with no call on the container. The change has to climb from the
    // attribute to the item, its container and the owner, and ChangeCount() counts one item of the
    // two.
    static_cast<TTestItem *>(owner->_Items->Items(1))->_Name->SetValue(QStringLiteral("x"));
    EXPECT_EQ(owner->_Items->ChangeCount(), 1);
    EXPECT_TRUE(owner->_Items->IsChanged());
    EXPECT_TRUE(owner->IsChanged());
    // Resetting works downwards as well: the flag of the edited item is cleared through the owner.
    owner->Unchanged();
    EXPECT_FALSE(owner->_Items->Items(1)->IsChanged());
}

TEST_F(VorantContainers, AssignClonesPartsAndSharesReferencedObjects)
{
    TVorantRef<TTestOwner> source = NewOwner();
    source->_Items->Add(HandOver(Item(QStringLiteral("A"), QStringLiteral("cloned"))));
    TVorantRef<TTestItem> referenced = Item(QStringLiteral("R"));
    source->_Refs->Add(referenced.Get());
    TVorantRef<TTestOwner> target = NewOwner();
    // Parts belong to one owner, so Assign has to copy them: a different object with the same
    // Name, owned by target. References only point at their objects, so both owners end up with
    // the same one.
    target->_Items->Assign(source->_Items);
    target->_Refs->Assign(source->_Refs);
    ASSERT_EQ(target->_Items->Count(), 1);
    EXPECT_NE(target->_Items->Items(0), source->_Items->Items(0));
    EXPECT_EQ(static_cast<TTestItem *>(target->_Items->Items(0))->_Name->Value(), QStringLiteral("cloned"));
    EXPECT_EQ(target->_Items->Items(0)->Owner(), target.Get());
    EXPECT_EQ(target->_Refs->Items(0), referenced.Get());
    // One reference each for the test's own variable, the source container and the target
    // container.
    EXPECT_EQ(referenced->RefCount(), 3);
}

// ---------------------------------------------------------------------------------------
// Counted references

TEST_F(VorantContainers, EachOperationTakesOverOrTakesItsOwnReference)
{
    struct TCase
    {
        const char *Name;
        // True when Put uses up the reference it is handed, so the count stays as it was; false
        // when the container adds one of its own.
        bool TakesOver;
        std::function<void(TTestOwner &, TTestItem *)> Put;
        // Undoes Put, so that the count must fall back to the test's own reference.
        std::function<void(TTestOwner &)> TakeOut;
    };
    const TCase cases[] = {
        {"part Value", true, [](TTestOwner &o, TTestItem *i) { o._Detail->SetValue(i); },
         [](TTestOwner &o) { o._Detail->SetValue(nullptr); }},
        {"parts Add", true, [](TTestOwner &o, TTestItem *i) { o._Items->Add(i); },
         [](TTestOwner &o) { o._Items->Delete(0); }},
        {"parts Insert", true, [](TTestOwner &o, TTestItem *i) { o._Items->Insert(0, i); },
         [](TTestOwner &o) { o._Items->Clear(); }},
        {"external parts Add", true, [](TTestOwner &o, TTestItem *i) { o._External->Add(i); },
         [](TTestOwner &o) { o._External->Delete(0); }},
        {"embedded Items write", true,
         [](TTestOwner &o, TTestItem *i) {
             // SetItems(0) needs an entry to replace. The filler is created through the item's
             // connector because this lambda captures nothing and can't reach the fixture.
             o._Items->Add(HandOver(VorantCreate<TTestItem>(i->Connector())));
             o._Items->SetItems(0, i);
         },
         [](TTestOwner &o) { o._Items->Clear(); }},
        {"references Add", false, [](TTestOwner &o, TTestItem *i) { o._Refs->Add(i); },
         [](TTestOwner &o) { o._Refs->Delete(0); }},
        {"reference Value", false, [](TTestOwner &o, TTestItem *i) { o._Link->SetValue(i); },
         [](TTestOwner &o) { o._Link->SetValue(nullptr); }},
        {"external Items write", false,
         [](TTestOwner &o, TTestItem *i) {
             o._External->Add(HandOver(VorantCreate<TTestItem>(i->Connector())));
             // External storage takes over the reference on Add but takes its own on an Items
             // write, so the two rows for this container differ in TakesOver.
             o._External->SetItems(0, i);
         },
         [](TTestOwner &o) { o._External->Clear(); }},
        {"references Items write", false,
         [](TTestOwner &o, TTestItem *i) {
             TVorantRef<TTestItem> first = VorantCreate<TTestItem>(i->Connector());
             // A references container adds its own reference, so first is passed plainly and its
             // local one ends with the lambda.
             o._Refs->Add(first.Get());
             o._Refs->SetItems(0, i);
         },
         [](TTestOwner &o) { o._Refs->Clear(); }},
    };
    for (const TCase &testCase : cases) {
        // Each row runs twice, since references have to be given back both by an explicit removal
        // and by the end of the owner.
        for (const bool freeOwner : {false, true}) {
            TVorantRef<TTestOwner> owner = NewOwner();
            TVorantRef<TTestItem> item = Item(QStringLiteral("I1"));
            TTestItem *handed = testCase.TakesOver ? static_cast<TTestItem *>(HandOver(item)) : item.Get();
            // Taken after HandOver, so it already includes the reference given away: 2 for rows
            // that take over, 1 for the others. After Put the count is 2 either way, and 1 again
            // at the end.
            const int before = item->RefCount();
            testCase.Put(*owner, handed);
            EXPECT_EQ(item->RefCount(), testCase.TakesOver ? before : before + 1) << testCase.Name;
            if (freeOwner)
                owner.Free();
            else
                testCase.TakeOut(*owner);
            EXPECT_EQ(item->RefCount(), 1) << testCase.Name << (freeOwner ? " freeing the owner" : " taken out");
            // The back links must go together with the reference, or the surviving item would
            // point to an owner that no longer exists.
            EXPECT_EQ(item->Owner(), nullptr) << testCase.Name;
            EXPECT_EQ(item->RefByCount(), 0) << testCase.Name;
        }
    }
}

// ---------------------------------------------------------------------------------------
// References

TEST_F(VorantContainers, ReferencesRetrieveTheirObjectsOnFirstRead)
{
    StoredItem(QStringLiteral("X1"), QStringLiteral("one"));
    TVorantRef<TTestOwner> owner = NewOwner();
    // The class name is matched without regard to case.
    EXPECT_EQ(owner->_Refs->AddReference(QStringLiteral("ttestitem"), QStringLiteral("X1")), 0);
    // Nothing is stored under this id, yet the entry is accepted. The miss shows only when it is
    // read, as a null item at an index that still counts.
    EXPECT_EQ(owner->_Refs->AddReference(QStringLiteral("TTestItem"), QStringLiteral("GONE")), 1);
    EXPECT_FALSE(owner->_Refs->HasItem(0));
    auto *first = static_cast<TTestItem *>(owner->_Refs->Items(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->_Name->Value(), QStringLiteral("one"));
    // The container holds the only reference, so first must not be used once DestroyObject has run
    // below.
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_EQ(first->RefBy(0), owner->_Refs);
    EXPECT_EQ(owner->_Refs->Items(1), nullptr);
    EXPECT_EQ(owner->_Refs->IndexOf(first), 0);
    owner->_Refs->DestroyObject(0);
    EXPECT_FALSE(owner->_Refs->HasItem(0));
    // Only the loaded object is dropped. The entry keeps class and id and can be read again.
    EXPECT_EQ(owner->_Refs->GetRefItems(0)->ObjectId(), QStringLiteral("X1"));
}

TEST_F(VorantContainers, ReferencesSaveAndLoadTheirNamesInBothForms)
{
    for (const TVorantStreamFormat format : {sfBinary, sfXML}) {
        Connector.SetBlobStreamFormat(format);
        TVorantRef<TTestOwner> owner = NewOwner();
        // Neither object exists in storage, and none is needed: saving and loading handle names
        // only. The second id contains characters that XML has to escape.
        owner->_Refs->AddReference(QStringLiteral("TTestItem"), QStringLiteral("X1"));
        owner->_Refs->AddReference(QStringLiteral("TTestItem"), QStringLiteral("A&B <2>"));
        TMemoryStream stream;
        owner->_Refs->SaveReferencesToStream(&stream);
        if (format == sfXML) {
            EXPECT_EQ(stream.Bytes(), QByteArray("<TVorantReferences>\r\n"
                                                 "  <TTestItem>X1</TTestItem>\r\n"
                                                 "  <TTestItem>A&amp;B &lt;2&gt;</TTestItem>\r\n"
                                                 "</TVorantReferences>\r\n"));
        }
        // Saving leaves the position at the end, so the stream is rewound before it is read.
        stream.SetPosition(0);
        TVorantRef<TTestOwner> loaded = NewOwner();
        // An entry that must disappear, which shows that loading replaces the content and does not
        // append to it.
        loaded->_Refs->AddReference(QStringLiteral("TTestItem"), QStringLiteral("OLD"));
        loaded->Unchanged();
        loaded->_Refs->LoadReferencesFromStream(&stream);
        ASSERT_EQ(loaded->_Refs->Count(), 2) << int(format);
        EXPECT_EQ(loaded->_Refs->GetRefItems(0)->Signature(), QStringLiteral("TTestItem.X1"));
        EXPECT_EQ(loaded->_Refs->GetRefItems(1)->Signature(), QStringLiteral("TTestItem.A&B <2>"));
        EXPECT_TRUE(loaded->IsChanged());

        // No references: nothing written, nothing read.
        TVorantRef<TTestOwner> empty = NewOwner();
        TMemoryStream none;
        empty->_Refs->SaveReferencesToStream(&none);
        none.SetPosition(0);
        // An empty stream is no error, and it still removes the two entries loaded before.
        loaded->_Refs->LoadReferencesFromStream(&none);
        EXPECT_EQ(loaded->_Refs->Count(), 0) << int(format);
    }
}

TEST_F(VorantContainers, XMLTextOfAnotherContainerClassLeavesTheReferencesEmpty)
{
    Connector.SetBlobStreamFormat(sfXML);
    TVorantRef<TTestOwner> owner = NewOwner();
    owner->_Refs->AddReference(QStringLiteral("TTestItem"), QStringLiteral("X1"));
    // The inner element is a valid reference, so only the name of the root decides. The entry that
    // was there before is gone as well, and no exception is raised.
    TMemoryStream stream(QByteArray("<TVorantParts>\r\n  <TTestItem>X1</TTestItem>\r\n</TVorantParts>\r\n"));
    owner->_Refs->LoadReferencesFromStream(&stream);
    EXPECT_EQ(owner->_Refs->Count(), 0);
}

TEST_F(VorantContainers, ContainersLoadAndSaveTheirObjectsInTheConnectorsBlobFormat)
{
    for (const TVorantStreamFormat format : {sfBinary, sfXML}) {
        Connector.SetBlobStreamFormat(format);
        TVorantRef<TTestOwner> owner = NewOwner();
        owner->_Items->Add(HandOver(Item(QStringLiteral("A"), QStringLiteral("first"))));
        owner->_Items->Add(HandOver(Item(QStringLiteral("B"), QStringLiteral("second"))));
        TMemoryStream stream;
        owner->_Items->SaveObjectsToStream(&stream);
        // What a parts container has saved can be loaded by a references container too, as both
        // read the same object form.
        for (const char *name : {"Items", "Refs"}) {
            // One stream serves both targets, so it has to be rewound for each.
            stream.SetPosition(0);
            TVorantRef<TTestOwner> loaded = NewOwner();
            TVorantContainer *target = loaded->ContainerByName(QString::fromLatin1(name));
            target->LoadObjectsFromStream(&stream);
            EXPECT_EQ(Ids(target), QStringList({"A", "B"})) << int(format) << name;
            EXPECT_EQ(static_cast<TTestItem *>(target->Items(1))->_Name->Value(), QStringLiteral("second"));
            // The container that loaded the object is its sole holder, even in Refs, where objects
            // are otherwise shared.
            EXPECT_EQ(target->Items(0)->RefCount(), 1) << int(format) << name;
            EXPECT_TRUE(target->IsChanged());
        }
    }
}

// ---------------------------------------------------------------------------------------
// The default container

TEST_F(VorantContainers, DefaultContainerShortcutsWorkOnTheContainerTheModelNames)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    EXPECT_TRUE(owner->HasDefaultContainer());
    EXPECT_EQ(owner->FindContainer(), owner->_Items);
    // Containers are found by name without regard to case.
    EXPECT_EQ(owner->ContainerByName(QStringLiteral("refs")), owner->_Refs);
    EXPECT_EQ(owner->AddObject(HandOver(Item(QStringLiteral("A")))), 0);
    owner->InsertObject(0, HandOver(Item(QStringLiteral("B"))));
    EXPECT_EQ(owner->ObjectCount(), 2);
    EXPECT_EQ(owner->Objects(0)->Id(), QStringLiteral("B"));
    owner->SetObjects(0, HandOver(Item(QStringLiteral("C"))));
    // At this point the container holds C and A, so this is A.
    TVorantObject *first = owner->Objects(1);
    EXPECT_EQ(owner->IndexOfObject(first), 1);
    // Both items are new and count as changed until Unchanged() is called on the owner.
    EXPECT_EQ(owner->ObjectChangeCount(), 2);
    owner->Unchanged();
    EXPECT_EQ(owner->ObjectChangeCount(), 0);
    EXPECT_EQ(owner->ObjectClass(), &TTestItem::staticMetaObject);
    // Returns the index the object had. The container held its only reference, so first is not
    // used after this.
    EXPECT_EQ(owner->RemoveObject(first), 1);
    owner->DeleteObject(0);
    // Removing A and then C has emptied the container; D gives ClearObjects something to clear.
    owner->AddObject(HandOver(Item(QStringLiteral("D"))));
    owner->ClearObjects();
    EXPECT_EQ(owner->ObjectCount(), 0);
}

TEST_F(VorantContainers, MissingContainersRaiseTheirMessages)
{
    // TTestItem names no default container, and the lookups differ in how they say so:
    // FindContainer() returns null, while ObjectCount() and ContainerByName() raise, each with its
    // own text.
    TVorantRef<TTestItem> item = NewItem();
    EXPECT_FALSE(item->HasDefaultContainer());
    EXPECT_EQ(item->FindContainer(), nullptr);
    EXPECT_EQ(ErrorMessageOf([&] { item->ObjectCount(); }),
              QStringLiteral("Contenitore di default non specificato per la classe TTestItem"));
    EXPECT_EQ(ErrorMessageOf([&] { item->ContainerByName(); }),
              QStringLiteral("Contenitore di default non trovato per la classe TTestItem"));
    EXPECT_EQ(ErrorMessageOf([&] { item->ContainerByName(QStringLiteral("Items")); }),
              QStringLiteral("Contenitore: 'Items' non trovato per la classe TTestItem"));
    // An attribute called Name does exist but is a string, so even FindContainer raises here and
    // does not return null.
    EXPECT_EQ(ErrorMessageOf([&] { item->FindContainer(QStringLiteral("Name")); }),
              QStringLiteral("Classe TVorantString non valida. Attesa TVorantContainer"));
}
