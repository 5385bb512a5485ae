/*
 * Exercises the life of a persistent object against an in-memory connector: creation from the
 * model, storing, retrieval, refresh, disposal, change tracking and the loss of the connector.
 * Hooks and notifications write to one log shared by the class, which tests clear just before the
 * step they observe, because making an object logs entries too. The broker and the connector count
 * their calls, which shows whether a step reached storage or was answered from the cache.
 * TVorantRef holds one counted reference to an object, so the scope of these variables decides
 * what is still cached.
 */
#include "ObjectFixtures.h"

#include "TestSupport.h"
#include "VorantElements.h"

#include "Streams.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

using VorantObject = VorantObjectFixture;

// The list belongs to the class, not to one object, so entries of every item made in a test end up
// here in the order they happen.
QStringList &Log()
{
    return TTestItem::Log();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Creation

TEST_F(VorantObject, CreateRunsTheHooksInOrderAndFillsEachModelledField)
{
    // Declared before the item so that it hears the creation. Its entries go to the same log as
    // the hooks, which lets one comparison check the order between them.
    const TLogNotifier notifier;
    TVorantRef<TTestItem> item = NewItem();
    EXPECT_EQ(Log(), QStringList({"BeforeCreateAttributes", "AfterCreateAttributes", "Initialize", "AfterCreate",
                                  "notify:created"}));
    // The one reference is that of the creation, now held by the variable.
    EXPECT_EQ(item->RefCount(), 1);
    EXPECT_EQ(item->Connector(), &Connector);
    EXPECT_FALSE(item->IsPersistent());
    EXPECT_FALSE(item->IsChanged());
    ASSERT_NE(item->_Kind, nullptr);
    EXPECT_EQ(item->_Kind->Owner(), item.Get());
    EXPECT_EQ(item->_Kind->Metadata(), Model->Attribute("Kind"));
    // 7 is the default the model gives to Count; nothing has set it here.
    EXPECT_EQ(item->_Count->Value(), 7);
    // A field the model does not name stays empty, and is not found by name.
    EXPECT_EQ(item->_Unmodelled, nullptr);
    EXPECT_EQ(item->FindAttribute(QStringLiteral("Unmodelled")), nullptr);
    // Lookup ignores case and answers the very object the field points to.
    EXPECT_EQ(item->FindAttribute(QStringLiteral("name")), item->_Name);
}

TEST_F(VorantObject, EachObjectMadeFollowsTheModelAsItStandsThen)
{
    // The first object made leaves a table of the class's fields behind; a renamed
    // attribute must reach the field of its new name in the objects made after it.
    TVorantRef<TTestItem> first = NewItem();
    EXPECT_NE(first->_Code, nullptr);
    EXPECT_EQ(first->_Unmodelled, nullptr);
    TVorantAttributeMetadata *code = Model->Attribute("Code");
    // Lower case on purpose: the name must reach the field _Unmodelled without regard to case.
    code->SetName(QStringLiteral("unmodelled"));
    TVorantRef<TTestItem> renamed = NewItem();
    // The table kept from the first object must not decide this: Code no longer names an
    // attribute, so its field stays null.
    EXPECT_EQ(renamed->_Code, nullptr);
    EXPECT_NE(renamed->_Unmodelled, nullptr);
    EXPECT_EQ(renamed->FindAttribute(QStringLiteral("Unmodelled")), renamed->_Unmodelled);
    // The way back is checked as well, since a table refreshed for the renaming could be left
    // stale by the return of the old name.
    code->SetName(QStringLiteral("Code"));
    TVorantRef<TTestItem> back = NewItem();
    EXPECT_NE(back->_Code, nullptr);
    EXPECT_EQ(back->_Unmodelled, nullptr);
    EXPECT_EQ(back->_Code->Metadata(), code);
}

TEST_F(VorantObject, EveryObjectOfAClassListsItsOwnAttributesInModelOrder)
{
    // The first object tells where the class keeps its attributes; every later one answers
    // from its own fields: in model order, each its own, and each freed with it once.
    std::vector<TVorantRef<TTestItem>> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(NewItem());
        // The values 100, 101 and 102 tell the objects apart, so an attribute taken from the wrong
        // object would show the wrong number.
        items.back()->_Count->SetValue(100 + i);
    }
    const TVorantAttributeMap *members = items.front()->Metadata()->MemberMap();
    for (std::size_t i = 0; i < items.size(); ++i) {
        TTestItem *item = items[i].Get();
        QStringList listed;
        item->ForEachAttribute([&](TVorantAttribute *attribute, TVorantContainer *container, int) {
            // Entries reported with a container are passed over; the comparison is about those the
            // object lists directly.
            if (container)
                return;
            EXPECT_EQ(attribute->Owner(), item) << i;
            EXPECT_EQ(item->FindAttribute(attribute->Name()), attribute) << i;
            listed.append(attribute->Name());
        });
        QStringList modelled;
        for (int m = 0; m < members->Count(); ++m) {
            // Members for which the object has no attribute are left out, so the two lists compare
            // the order and not the extent of the map.
            if (item->FindAttribute(members->Items(m)->Name()))
                modelled.append(members->Items(m)->Name());
        }
        EXPECT_EQ(listed, modelled) << i;
        EXPECT_EQ(item->FindAttribute(QStringLiteral("Count"))->AsInteger(), 100 + int(i));
    }
    // A copy takes each value from the attribute of the same name.
    TVorantRef<TTestItem> copy = NewItem();
    // The copy starts at 7 and must take 102 from the third object, not the value of the object
    // that was made first.
    copy->Assign(items[2].Get());
    EXPECT_EQ(copy->_Count->Value(), 102);
    // Resetting one object puts back its own default and leaves the 102 of its neighbour alone.
    items[1]->ResetAttributes();
    EXPECT_EQ(items[1]->_Count->Value(), 7);
    EXPECT_EQ(items[2]->_Count->Value(), 102);
}

TEST_F(VorantObject, ConnectorIsTheGivenOneOrTheDefault)
{
    // With neither a connector given nor a default set, creation raises instead of making an
    // object without one.
    EXPECT_EQ(ErrorMessageOf([] { TVorantObject::Create(&TTestItem::staticMetaObject); }),
              QStringLiteral("Connettore non assegnato"));
    Connector.SetIsDefault(true);
    TVorantRef<TTestItem> item = VorantCreate<TTestItem>();
    EXPECT_EQ(item->Connector(), &Connector);
    Connector.SetIsDefault(false);
    // Clearing the flag leaves no default at all; no other connector takes its place.
    EXPECT_EQ(VorantDefaultConnector(), nullptr);
}

TEST_F(VorantObject, StreamConstructorTakesNilOrAConnectorOnly)
{
    std::unique_ptr<TPersistent> made(VorantCreateInstance()(&TTestItem::staticMetaObject, TInstanceArg(&Connector)));
    ASSERT_TRUE(qobject_cast<TTestItem *>(made.get()));
    // The object is reference counted and has to end through Free. It leaves the unique_ptr first,
    // which would otherwise delete it a second time.
    static_cast<TTestItem *>(made.release())->Free();
    TPersistent other;
    // An argument of any class but the connector's is refused before an object comes of it, and
    // the message names the class expected.
    EXPECT_EQ(ErrorMessageOf([&] { VorantCreateInstance()(&TTestItem::staticMetaObject, TInstanceArg(&other)); }),
              QStringLiteral("Argomento non valido per la classe TTestItem. Argomento della classe atteso: "
                             "TVorantConnector."));
}

TEST_F(VorantObject, AttributesAreFoundByTheNamesTheyHaveNow)
{
    TVorantRef<TTestItem> item = NewItem();
    for (const QString &name : {QStringLiteral("Name"), QStringLiteral("name"), QStringLiteral("NAME")})
        EXPECT_EQ(item->FindAttribute(name), item->_Name) << name.toStdString();
    // A beginning of a name, a name with one letter more and an empty name find nothing: the whole
    // name has to match.
    for (const QString &name : {QStringLiteral("Nam"), QStringLiteral("Names"), QString()})
        EXPECT_EQ(item->FindAttribute(name), nullptr) << name.toStdString();
    // Renamed after the object was made, an attribute answers to its new name only, also
    // once another object has been made by the renamed model and after the name returns.
    TVorantAttributeMetadata *code = Model->Attribute("Code");
    code->SetName(QStringLiteral("Serial"));
    // The attribute object stays the same through the renaming; only the name it is found by
    // follows the metadata.
    EXPECT_EQ(item->FindAttribute(QStringLiteral("serial")), item->_Code);
    EXPECT_EQ(item->FindAttribute(QStringLiteral("Code")), nullptr);
    // Making an object under the new name may renew what the class keeps for lookups; the older
    // item must still be found correctly afterwards.
    TVorantRef<TTestItem> other = NewItem();
    EXPECT_EQ(item->FindAttribute(QStringLiteral("SERIAL")), item->_Code);
    code->SetName(QStringLiteral("Code"));
    EXPECT_EQ(item->FindAttribute(QStringLiteral("code")), item->_Code);
    EXPECT_EQ(item->FindAttribute(QStringLiteral("Serial")), nullptr);
    // The same check after the name has returned, for the older object and for the one just made.
    TVorantRef<TTestItem> again = NewItem();
    EXPECT_EQ(item->FindAttribute(QStringLiteral("Code")), item->_Code);
    EXPECT_EQ(again->FindAttribute(QStringLiteral("code")), again->_Code);
}

TEST_F(VorantObject, OnlyObjectsMadeToReceiveARecordAreCreatedForReading)
{
    // Made by users, or for an id a retrieval did not find: their values come from the
    // creation steps. Made by the stream constructor, or by a reader: a record follows.
    TVorantRef<TTestItem> made = NewItem();
    made->_Name->SetValue(QStringLiteral("written"));
    // The second argument asks for an object even though the id is not in storage, so this one is
    // made without any record to read.
    TVorantRef<TTestItem> missing = Retrieved(QStringLiteral("nope"), true);
    TVorantRef<TVorantObject> constructed = VorantAdoptPersistentObject(
        VorantCreateInstance()(&TTestItem::staticMetaObject, TInstanceArg(&Connector)));
    // Writing the item creates no object, so the log of creations gets its fourth entry only from
    // the read that follows.
    TMemoryStream stream(Written(sfBinary, made.Get()));
    TVorantRef<TVorantObject> read =
        VorantAdoptPersistentObject(VorantReadObjectFromStream(&stream, nullptr, TInstanceArg(&Connector)));
    ASSERT_TRUE(read && constructed);
    // One entry for each creation, in order: made and missing give false, constructed and read
    // give true.
    EXPECT_EQ(TTestItem::CreatedForReading(), QList<bool>({false, false, true, true}));
    EXPECT_EQ(qobject_cast<TTestItem *>(read.Get())->_Name->Value(), QStringLiteral("written"));
    // The flag holds only while the creation step runs.
    for (const TVorantObject *object : {static_cast<TVorantObject *>(made.Get()), constructed.Get(), read.Get()})
        EXPECT_FALSE(object->IsCreatedForReading());
}

TEST_F(VorantObject, ClassWithoutModelGetsAnEmptyClassMetadata)
{
    // Asking for the metadata of a class the model does not describe makes an empty entry and
    // registers it, as the lookup by name below shows.
    TVorantClassMetadata *metadata = TVorantObject::Metadata(&TTestPart::staticMetaObject);
    EXPECT_EQ(metadata->Name(), QStringLiteral("TTestPart"));
    EXPECT_TRUE(metadata->IsEmpty());
    EXPECT_EQ(VorantFindClassMetadata(QStringLiteral("TTestPart")), metadata);
    // The entry was added to the global model by the call above, so it is taken out again before
    // other tests use that model.
    VorantModel().ClassMetadatas()->Remove(metadata);
}

// ---------------------------------------------------------------------------------------
// Identity and storing

TEST_F(VorantObject, NewObjectStoredWithoutIdGetsAGeneratedIdWithoutIdEvent)
{
    TVorantRef<TTestItem> item = NewItem();
    int idEvents = 0;
    // Counts the events so that the check below can show that a generated id, unlike one given
    // through SetId, raises none.
    item->Events().OnIdChanged = [&idEvents](TVorantObject *, const QString &) { ++idEvents; };
    item->Events().OnStoreAction = [](TVorantObject *, bool before) {
        Log().append(before ? QStringLiteral("StoreAction:before") : QStringLiteral("StoreAction:after"));
    };
    const TLogNotifier notifier;
    // Drops the entries of the creation, leaving only those of the store to compare.
    Log().clear();
    item->Store();
    // The id made when none is given has 32 upper-case hexadecimal digits and no separators.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(item->Id()).hasMatch()) << item->Id().toStdString();
    EXPECT_EQ(idEvents, 0);
    // Once stored, the id under which the object lies in storage equals its current one; they part
    // again when SetId is called.
    EXPECT_EQ(item->PersistentId(), item->Id());
    EXPECT_FALSE(item->IsChanged());
    EXPECT_EQ(item->UpdateCount(), 1);
    // The action event encloses the storing and the BeforeStore hook, while AfterStore and the
    // notification come once it has ended.
    EXPECT_EQ(Log(), QStringList({"StoreAction:before", "BeforeStore", "StoreAction:after", "AfterStore",
                                  "notify:stored"}));
    // One broker call inside one transaction: started once and committed once.
    EXPECT_EQ(Broker().StoreCalls, 1);
    EXPECT_EQ(Connector.StartCalls, 1);
    EXPECT_EQ(Connector.CommitCalls, 1);
    // Storing also puts the object in the cache, under the id it has just been given.
    EXPECT_EQ(Store()->Find(item->Id()), item.Get());

    // Unchanged, it is not stored again and runs nothing.
    Log().clear();
    item->Store();
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_EQ(Broker().StoreCalls, 1);
}

TEST_F(VorantObject, GeneratedIdComesFromTheConnectorEventWhenAssigned)
{
    // The event fills in the id through its reference parameter, and that value is used in place
    // of the generated one.
    Connector.OnGenerateId = [](TVorantConnector *, TVorantObject *, QString &id) { id = QStringLiteral("GEN-1"); };
    TVorantRef<TTestItem> item = NewItem();
    item->Store();
    EXPECT_EQ(item->PersistentId(), QStringLiteral("GEN-1"));
}

TEST_F(VorantObject, BlankIdIsRefusedAndAnIdWithBlanksIsKept)
{
    TVorantRef<TTestItem> item = NewItem();
    // Blanks alone are not an empty id, so none is generated; the store refuses the value instead.
    item->SetId(QStringLiteral("   "));
    EXPECT_EQ(ErrorMessageOf([&] { item->Store(); }),
              QStringLiteral("Id non valido ('   ') per l'oggetto della classe TTestItem"));
    // The refusal comes with a transaction already open, which is rolled back, and before the
    // broker is called.
    EXPECT_EQ(Connector.RollbackCalls, 1);
    EXPECT_EQ(Broker().StoreCalls, 0);
    EXPECT_FALSE(item->IsPersistent());

    // Once it holds more than blanks, an id is kept exactly as given: the blanks around the A are
    // part of the key and are not trimmed.
    item->SetId(QStringLiteral(" A "));
    item->Store();
    EXPECT_EQ(item->PersistentId(), QStringLiteral(" A "));
    EXPECT_TRUE(Broker().Holds(QStringLiteral("TTestItem"), QStringLiteral(" A ")));
}

TEST_F(VorantObject, SetIdChangesTheObjectAndAStoreMovesItsCacheKey)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    QStringList ids;
    item->Events().OnIdChanged = [&ids](TVorantObject *, const QString &id) { ids.append(id); };
    // Setting the id it already has is no change: the object stays unchanged and no event is
    // raised, so the list further down holds X2 alone.
    item->SetId(QStringLiteral("X1"));
    EXPECT_FALSE(item->IsChanged());
    item->SetId(QStringLiteral("X2"));
    EXPECT_EQ(ids, QStringList({"X2"}));
    EXPECT_TRUE(item->IsChanged());
    EXPECT_TRUE(item->IsIdChanged());
    // Storage and cache both still know the object as X1 at this point. The store has to replace
    // the old key in each, or the object could be found under two ids.
    item->Store();
    EXPECT_EQ(Store()->Find(QStringLiteral("X1")), nullptr);
    EXPECT_EQ(Store()->Find(QStringLiteral("X2")), item.Get());
    EXPECT_FALSE(Broker().Holds(QStringLiteral("TTestItem"), QStringLiteral("X1")));
    EXPECT_FALSE(item->IsIdChanged());
}

TEST_F(VorantObject, VerdictOfCheckOperationDecidesTheStore)
{
    TVorantRef<TTestItem> item = NewItem();
    item->SetId(QStringLiteral("X9"));
    // The verdict is shared by the class and stays in force until it is set again. Skip makes
    // Store return quietly with nothing done.
    TTestItem::Verdict() = ovSkip;
    item->Store();
    EXPECT_EQ(Broker().StoreCalls, 0);
    EXPECT_FALSE(item->IsPersistent());

    TTestItem::Verdict() = ovAbort;
    // Abort raises EAbort, whereas fail below raises an error with a message that names the class
    // and the id.
    EXPECT_THROW(item->Store(), EAbort);
    TTestItem::Verdict() = ovFail;
    EXPECT_EQ(ErrorMessageOf([&] { item->Store(); }), QStringLiteral("Impossibile memorizzare l'oggetto TTestItem('X9')"));
    EXPECT_EQ(Broker().StoreCalls, 0);
    // The same verdict answers the question without an operation being tried.
    EXPECT_FALSE(item->IsOperationAllowed(otStore));
}

// ---------------------------------------------------------------------------------------
// Retrieval and counting

TEST_F(VorantObject, CachedRetrieveAnswersTheSameObjectWithOneMoreReference)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    // Setting up the item may already have caused reads, so the later check compares with this
    // count and not with zero.
    const int reads = Broker().RetrieveCalls;
    TVorantRef<TTestItem> again = Retrieved(QStringLiteral("X1"));
    EXPECT_EQ(again.Get(), item.Get());
    // The cache hands out the object itself and adds a reference for the new holder.
    EXPECT_EQ(item->RefCount(), 2);
    EXPECT_EQ(Broker().RetrieveCalls, reads);

    // Create and the cached retrieval need a Free each.
    const QPointer<TTestItem> watch(item.Get());
    // The count goes from 2 to 1 here and the object lives on; the next Free takes it to 0,
    // destroys it and removes it from the cache.
    again.Free();
    EXPECT_FALSE(watch.isNull());
    item.Free();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(Store()->Find(QStringLiteral("X1")), nullptr);
}

TEST_F(VorantObject, RetrieveReadsStorageWhenNotCached)
{
    // The returned reference is dropped at the end of this statement, so the object leaves the
    // cache and only its record remains in the broker.
    StoredItem(QStringLiteral("X1"), QStringLiteral("from storage"));
    const TLogNotifier notifier;
    Log().clear();
    TVorantRef<TTestItem> item = Retrieved(QStringLiteral("X1"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->_Name->Value(), QStringLiteral("from storage"));
    EXPECT_EQ(item->PersistentId(), QStringLiteral("X1"));
    // The count of updates comes back with the record: it was stored once before.
    EXPECT_EQ(item->UpdateCount(), 1);
    EXPECT_FALSE(item->IsChanged());
    EXPECT_EQ(item->RefCount(), 1);
    // Reading makes a new object, whose creation hooks are logged first, so only the last two
    // entries are compared.
    EXPECT_EQ(Log().mid(Log().size() - 2), QStringList({"AfterRetrieve", "notify:retrieved"}));
    EXPECT_EQ(Store()->Find(QStringLiteral("X1")), item.Get());
}

TEST_F(VorantObject, MissingIdGivesNilOrAnUnstoredObjectWithThatId)
{
    EXPECT_FALSE(Retrieved(QStringLiteral("nope")));
    // With true as second argument a missing id gives a new object that carries the id but counts
    // as neither stored nor changed.
    TVorantRef<TTestItem> made = Retrieved(QStringLiteral("nope"), true);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Id(), QStringLiteral("nope"));
    EXPECT_FALSE(made->IsPersistent());
    EXPECT_FALSE(made->IsChanged());
    // Both retrievals asked the broker, so the first miss was not remembered as an answer.
    EXPECT_EQ(Broker().RetrieveCalls, 2);

    // The verdict governs retrieval as well as storing: with fail, a missing id raises instead of
    // giving an empty reference.
    TTestItem::Verdict() = ovFail;
    EXPECT_EQ(ErrorMessageOf([&] { Retrieved(QStringLiteral("nope")); }),
              QStringLiteral("Impossibile recuperare l'oggetto TTestItem('nope')"));
}

TEST_F(VorantObject, ReleaseToZeroKeepsTheObjectUntilTheNextFree)
{
    // Detach gives up the reference without freeing, so the count of 1 is now in the hands of this
    // test.
    TTestItem *item = NewItem().Detach();
    const QPointer<TTestItem> watch(item);
    EXPECT_EQ(item->Release(), 0);
    // A further Release stays at 0 and does not go negative, or the Free below would not find the
    // object ready to go.
    EXPECT_EQ(item->Release(), 0);
    EXPECT_FALSE(watch.isNull());
    // Release only counts; it is Free that destroys an object with no references left.
    item->Free();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(VorantObject, RefCopiesCountAndAdoptionDoesNot)
{
    TVorantRef<TTestItem> item = NewItem();
    {
        const TVorantRef<TTestItem> copy = item;
        EXPECT_EQ(item->RefCount(), 2);
        // Copying to a reference of the base class counts as any other copy does, hence 3. Both
        // are given back at the end of the block.
        const TVorantRef<TVorantObject> base = copy;
        EXPECT_EQ(item->RefCount(), 3);
    }
    EXPECT_EQ(item->RefCount(), 1);
    // A move passes the reference on: the count stays 1 and the source is left empty.
    TVorantRef<TTestItem> moved = std::move(item);
    EXPECT_FALSE(item);
    EXPECT_EQ(moved->RefCount(), 1);
}

// ---------------------------------------------------------------------------------------
// Dispose and refresh

TEST_F(VorantObject, DisposeDeletesTheStoredObjectAndMakesItNew)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    const TLogNotifier notifier;
    Log().clear();
    item->Dispose();
    // The notification comes last, after the hooks, as it does with a store.
    EXPECT_EQ(Log(), QStringList({"BeforeDispose", "AfterDispose", "notify:disposed"}));
    EXPECT_FALSE(item->IsPersistent());
    // The object itself survives; it has lost its count of updates, its place in the cache and its
    // record, so a later store would treat it as new.
    EXPECT_EQ(item->UpdateCount(), 0);
    EXPECT_EQ(Store()->Find(QStringLiteral("X1")), nullptr);
    EXPECT_FALSE(Broker().Holds(QStringLiteral("TTestItem"), QStringLiteral("X1")));

    // A new object is not disposed.
    Log().clear();
    item->Dispose();
    EXPECT_TRUE(Log().isEmpty());
    // Still the one call from the first Dispose.
    EXPECT_EQ(Broker().DisposeCalls, 1);
}

TEST_F(VorantObject, RefreshReadsTheStoredValuesAgain)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"), QStringLiteral("stored"));
    item->_Name->SetValue(QStringLiteral("edited"));
    // Ratio was at 0 when the item was stored. Refresh has to put that back too, not just the
    // attributes that were given a value.
    item->_Ratio->SetValue(2.5);
    const TLogNotifier notifier;
    Log().clear();
    item->Refresh();
    EXPECT_EQ(item->_Name->Value(), QStringLiteral("stored"));
    EXPECT_EQ(item->_Ratio->Value(), 0);
    EXPECT_FALSE(item->IsChanged());
    EXPECT_EQ(Log(), QStringList({"BeforeRefresh", "AfterRefresh", "notify:refreshed"}));
}

TEST_F(VorantObject, RefreshOfAnObjectGoneFromStorageMakesItNewWithDefaults)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"), QStringLiteral("stored"));
    // Stored as 42, so the 7 found after the refresh can only be the default and not a leftover of
    // the record.
    item->_Count->SetValue(42);
    item->Store();
    // Removed directly in the broker, so the object still believes it is stored and its cache
    // entry is still there.
    Broker().Remove(QStringLiteral("TTestItem"), QStringLiteral("X1"));
    item->Refresh();
    EXPECT_FALSE(item->IsPersistent());
    EXPECT_EQ(item->UpdateCount(), 0);
    EXPECT_EQ(item->_Name->Value(), QString());
    EXPECT_EQ(item->_Count->Value(), 7);
    // The cache entry goes too, or a later retrieval would answer an object that storage no longer
    // has.
    EXPECT_EQ(Store()->Find(QStringLiteral("X1")), nullptr);
}

TEST_F(VorantObject, RetrieveWithRefreshReadsACachedObjectAgain)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"), QStringLiteral("stored"));
    item->_Name->SetValue(QStringLiteral("edited"));
    // The second flag asks for a fresh read. The object is cached, so it is refreshed in place,
    // and every holder of it loses the edit.
    TVorantRef<TTestItem> again = VorantRetrieve<TTestItem>(QStringLiteral("X1"), false, true, &Connector);
    EXPECT_EQ(again.Get(), item.Get());
    EXPECT_EQ(item->_Name->Value(), QStringLiteral("stored"));
}

// ---------------------------------------------------------------------------------------
// Change tracking and parts

TEST_F(VorantObject, AttributeChangeMarksTheObjectChangedUnlessChangesAreDisabled)
{
    TVorantRef<TTestItem> item = NewItem();
    QStringList events;
    item->Events().OnAttributeChanged = [&events](TVorantObject *, TVorantAttribute *attribute) { events << attribute->Name(); };
    item->Events().OnChange = [&events](TVorantObject *) { events << QStringLiteral("change"); };
    Log().clear();
    item->_Name->SetValue(QStringLiteral("a"));
    EXPECT_EQ(Log(), QStringList({"AfterAttributeChange:Name"}));
    // The event for the attribute comes before the one for the object as a whole.
    EXPECT_EQ(events, QStringList({"Name", "change"}));
    EXPECT_TRUE(item->IsChanged());
    EXPECT_TRUE(item->_Name->IsChanged());
    EXPECT_EQ(item->ChangeCount(), 1);

    // Clears the mark of each attribute along with that of the object.
    item->Unchanged();
    EXPECT_FALSE(item->_Name->IsChanged());
    item->DisableChanges();
    item->_Name->SetValue(QStringLiteral("b"));
    item->EnableChanges();
    // One call more than there were calls of DisableChanges: the surplus must not upset the count,
    // so changes are simply enabled.
    item->EnableChanges();
    EXPECT_FALSE(item->ChangesDisabled());
    // Disabling stops the marking, not the writing: the new value is there, with neither object
    // nor attribute marked.
    EXPECT_EQ(item->_Name->Value(), QStringLiteral("b"));
    EXPECT_FALSE(item->IsChanged());
    EXPECT_FALSE(item->_Name->IsChanged());
}

TEST_F(VorantObject, IsChangedWritesCallChangedOrUnchanged)
{
    TVorantRef<TTestItem> item = NewItem();
    item->SetIsChanged(true);
    EXPECT_TRUE(item->IsChanged());
    EXPECT_EQ(item->ChangeCount(), 1);
    // Already changed, so writing true again is not counted as a further change.
    item->SetIsChanged(true);
    EXPECT_EQ(item->ChangeCount(), 1);
    item->SetIsChanged(false);
    EXPECT_FALSE(item->IsChanged());
}

TEST_F(VorantObject, PartTellsItsOwnerAndIsNotStoredByItself)
{
    TVorantRef<TTestItem> owner = StoredItem(QStringLiteral("W1"));
    TVorantRef<TTestItem> part = NewItem();
    // Only the owning object is given here; the second argument, left null, takes no part in what
    // follows.
    part->SetOwnerInfo(owner.Get(), nullptr);
    EXPECT_TRUE(part->IsOwned());
    part->_Name->SetValue(QStringLiteral("changed"));
    // The change was made in the part, yet it is the owner that has to be stored, so the mark
    // travels up to it.
    EXPECT_TRUE(owner->IsChanged());

    const int stores = Broker().StoreCalls;
    Log().clear();
    // The hooks run, but the broker is not called and the part stays changed, because its values
    // go to storage with the owner. No notification could appear in the log, as no notifier is set
    // up here.
    part->Store();
    EXPECT_EQ(Log(), QStringList({"BeforeStore", "AfterStore"}));
    EXPECT_EQ(Broker().StoreCalls, stores);
    EXPECT_TRUE(part->IsChanged());
    EXPECT_TRUE(part->CanDispose());
    part->SetOwnerInfo(nullptr, nullptr);
}

TEST_F(VorantObject, RefreshOfAPartRefreshesItsOwner)
{
    TVorantRef<TTestItem> owner = StoredItem(QStringLiteral("W1"), QStringLiteral("stored"));
    owner->_Name->SetValue(QStringLiteral("edited"));
    TVorantRef<TTestItem> part = NewItem();
    part->SetOwnerInfo(owner.Get(), nullptr);
    // A part has no record of its own to read, so the request goes to the owner, whose unsaved
    // edit is lost.
    part->Refresh();
    EXPECT_EQ(owner->_Name->Value(), QStringLiteral("stored"));
    part->SetOwnerInfo(nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------
// Attributes, assignment and methods

TEST_F(VorantObject, UnknownAttributeNameRaisesWithATrailingBlank)
{
    TVorantRef<TTestItem> item = NewItem();
    // The blank at the end belongs to the message and has to be matched exactly.
    EXPECT_EQ(ErrorMessageOf([&] { item->AttributeByName(QStringLiteral("Nope")); }),
              QStringLiteral("Attributo 'Nope' non trovato per la classe TTestItem "));
    EXPECT_EQ(item->AttributeByName(QStringLiteral("COUNT")), item->_Count);
}

TEST_F(VorantObject, DefaultObjectHasNoIdAndEveryAttributeAtItsDefault)
{
    TVorantRef<TTestItem> item = NewItem();
    EXPECT_TRUE(item->IsDefault());
    item->_Kind->SetValue(2);
    EXPECT_FALSE(item->IsDefault());
    item->ResetAttributes();
    EXPECT_TRUE(item->IsDefault());
    // The id alone is enough: with every attribute at its default, an object that has an id is no
    // longer a default one.
    item->SetId(QStringLiteral("X"));
    EXPECT_FALSE(item->IsDefault());
}

TEST_F(VorantObject, CloneCopiesTheAttributesAndTheId)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"), QStringLiteral("original"));
    // Changed after the store, so the copy can have this price only from the object in memory and
    // not from its record.
    item->_Price->SetValue(Currency::FromRaw(12345));
    Log().clear();
    // Clone returns an object whose reference belongs to the caller. Adopt takes it over without
    // adding one, so the copy is freed with this variable.
    TVorantRef<TTestItem> copy = TVorantRef<TTestItem>::Adopt(static_cast<TTestItem *>(item->Clone()));
    EXPECT_TRUE(Log().contains(QStringLiteral("BeforeAssign")));
    EXPECT_TRUE(Log().contains(QStringLiteral("AfterAssign")));
    EXPECT_NE(copy.Get(), item.Get());
    EXPECT_EQ(copy->Id(), QStringLiteral("X1"));
    // The copy shares the id of a stored object but is itself new, as it has not been stored.
    EXPECT_FALSE(copy->IsPersistent());
    EXPECT_EQ(copy->_Name->Value(), QStringLiteral("original"));
    EXPECT_EQ(copy->_Price->Value(), Currency::FromRaw(12345));
    EXPECT_EQ(copy->Connector(), &Connector);
}

TEST_F(VorantObject, AssignFromAnotherClassCopiesNothingButRunsTheHooks)
{
    TVorantRef<TTestItem> item = NewItem();
    item->_Name->SetValue(QStringLiteral("kept"));
    TTestPart other;
    Log().clear();
    // The classes do not match, so no value is taken over, but the hooks around the copying still
    // run as a pair.
    item->Assign(&other);
    EXPECT_EQ(Log(), QStringList({"BeforeAssign", "AfterAssign"}));
    EXPECT_EQ(item->_Name->Value(), QStringLiteral("kept"));
}

TEST_F(VorantObject, InvokeCallsOnlyInvokableTextMethodsWithParameters)
{
    TVorantRef<TTestItem> item = NewItem();
    TParams params;
    params.CreateParam(ftString, QStringLiteral("Who"), ptInput)->SetAsString(QStringLiteral("World"));
    EXPECT_EQ(item->Invoke(QStringLiteral("Greet"), &params), QStringLiteral("Hello World"));
    // An unknown method is reported in the returned text and not by an exception, so callers have
    // to look at the result.
    EXPECT_EQ(item->Invoke(QStringLiteral("Nope"), &params),
              QStringLiteral("Metodo 'Nope' non trovato per la classe TTestItem"));
    EXPECT_EQ(item->Invoke(QStringLiteral("Count"), &params),
              QStringLiteral("Metodo 'Count' non trovato per la classe TTestItem"));
    // Every QObject has deleteLater as a slot that can be called by name. Answering as if it did
    // not exist keeps a caller from destroying the object by text.
    EXPECT_EQ(item->Invoke(QStringLiteral("deleteLater"), &params),
              QStringLiteral("Metodo 'deleteLater' non trovato per la classe TTestItem"));
}

TEST_F(VorantObject, SignaturesCompareClassAndIds)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    // Not stored after this, so the current id is X2 while storage still has X1; the two kinds of
    // signature must tell them apart.
    item->SetId(QStringLiteral("X2"));
    EXPECT_TRUE(item->EqualsSignature(QStringLiteral("TTestItem"), QStringLiteral("X2")));
    // The class name is compared with regard to case, unlike the names of attributes.
    EXPECT_FALSE(item->EqualsSignature(QStringLiteral("ttestitem"), QStringLiteral("X2")));
    EXPECT_TRUE(item->EqualsPersistentSignature(QStringLiteral("TTestItem"), QStringLiteral("X1")));
    EXPECT_EQ(item->GetNamePath(), QStringLiteral("TTestItem.X2"));
    EXPECT_EQ(item->Caption(), QStringLiteral("X2"));
}

// ---------------------------------------------------------------------------------------
// Connector going away

TEST_F(VorantObject, ObjectsOutliveTheirConnectorAbandoned)
{
    // A connector of its own, and not the one of the fixture, so that it can be destroyed while
    // objects made with it are still held.
    auto connector = std::make_unique<TMemoryConnector>();
    TVorantRef<TTestItem> cached = VorantCreate<TTestItem>(connector.get());
    cached->SetId(QStringLiteral("C1"));
    cached->Store();
    TVorantRef<TTestItem> fresh = VorantCreate<TTestItem>(connector.get());
    // The client is the cache of the class, not the objects: two items exist, but only the stored
    // one has brought a cache to the connector.
    EXPECT_EQ(connector->ClientCount(), 1);
    connector.reset();
    EXPECT_TRUE(cached->IsAbandoned());
    EXPECT_TRUE(fresh->IsAbandoned());
    // Abandoned objects can still be edited, and storing them does nothing and raises nothing,
    // although the connector is gone.
    cached->_Name->SetValue(QStringLiteral("changed"));
    cached->Store();
    fresh->Store();
    EXPECT_FALSE(fresh->IsPersistent());
}

TEST_F(VorantObject, StoreUnregistersWhenItsCacheEmptiesAndRegistersAgain)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    EXPECT_EQ(Connector.ClientCount(), 1);
    // The only cached object leaves, and the empty cache takes itself off the list of clients.
    item->Dispose();
    EXPECT_EQ(Connector.ClientCount(), 0);
    // The disposed object is new again, so this stores it anew, and the cache has to register once
    // more to learn of the end of its connector.
    item->Store();
    EXPECT_EQ(Connector.ClientCount(), 1);
    EXPECT_EQ(Connector.Clients(0), Store());
}
