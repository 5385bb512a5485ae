/*
 * Pins down how a part (_Detail, _Whole) and a reference (_Link, _Fallback) hold another object:
 * who counts it, when its owner becomes changed, and which objects are refused. A test builds
 * owners and items through the fixture, acts on an attribute and reads the effect from RefCount,
 * Owner, IsChanged or IsDefault, or from the call counters of Broker(). A part takes over a count
 * and makes itself the object's owner, while a reference adds a count of its own and appears in
 * the object's RefBy list. Local TVorantRef variables hold a count too, so the expected numbers
 * include them.
 */
#include "PartFixtures.h"

#include "Streams.h"
#include "TestSupport.h"

namespace {

using VorantElements = VorantPartsFixture;

// The error the action raises, with its class name in front: "EVorantError: ...".
QString ErrorOf(const std::function<void()> &action)
{
    // An empty result means that nothing was raised, so a comparison with a full message also
    // proves that the action threw. An error not derived from Exception passes through and fails
    // the test.
    try {
        action();
    } catch (const Exception &error) {
        // The error is caught by reference, so the text names the class really raised, such as
        // EVorantValidationError, and not its base.
        return error.ClassName() + QStringLiteral(": ") + error.Message();
    }
    return QString();
}

// An owner whose link has a connector of its own and holds the object F1 made there.
class VorantOwnConnector : public VorantPartsFixture
{
protected:
    VorantOwnConnector()
    {
        Foreign->SetId(QStringLiteral("F1"));
        // The connector has to be set before the value: F1 was made in Elsewhere, and a later
        // change of the link's own connector would reset the link and drop F1.
        Source->_Link->SetConnector(&Elsewhere);
        Source->_Link->SetValue(Foreign.Get());
    }

    // Declared before Foreign and Source so that it is destroyed after both; F1 was created in
    // this connector and the link of Source names it.
    TMemoryConnector Elsewhere;
    TVorantRef<TTestItem> Foreign = VorantCreate<TTestItem>(&Elsewhere);
    TVorantRef<TTestOwner> Source = NewOwner();
};

} // namespace

// ---------------------------------------------------------------------------------------
// Parts

TEST_F(VorantElements, ReadingAnEmptyPartMakesAnAttachedObjectWithoutChangingAnything)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    // These two questions must come before the first Value(), because that read fills the part.
    // Neither of them creates the object.
    EXPECT_FALSE(owner->_Detail->HasValue());
    EXPECT_TRUE(owner->_Detail->IsDefault());
    TVorantObject *detail = owner->_Detail->Value();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ClassName(), QStringLiteral("TTestItem"));
    EXPECT_EQ(detail->Owner(), owner.Get());
    EXPECT_EQ(detail->OwnerAttribute(), owner->_Detail);
    EXPECT_EQ(detail->Connector(), &Connector);
    // The single count is the part's own; detail is a plain pointer and adds nothing.
    EXPECT_EQ(detail->RefCount(), 1);
    EXPECT_TRUE(owner->_Detail->HasValue());
    EXPECT_FALSE(owner->_Detail->IsChanged());
    EXPECT_FALSE(owner->IsChanged());
    EXPECT_EQ(owner->_Detail->AsObject(), detail);
    // Of exactly the required class and at its default, the part is still at its default.
    EXPECT_TRUE(owner->_Detail->IsDefault());
}

TEST_F(VorantElements, ChangedPartMarksItsOwnerChanged)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    // The cast holds because an empty part makes an object of its required class, which for
    // _Detail is TTestItem.
    auto *detail = static_cast<TTestItem *>(owner->_Detail->Value());
    detail->_Name->SetValue(QStringLiteral("changed"));
    EXPECT_TRUE(owner->IsChanged());
    EXPECT_TRUE(owner->_Detail->IsChanged());
    EXPECT_FALSE(owner->_Detail->IsDefault());
    // A change climbs from the name through the item and the part to the owner; Unchanged on the
    // owner goes the opposite way and clears the item and the part as well.
    owner->Unchanged();
    EXPECT_FALSE(detail->IsChanged());
    EXPECT_FALSE(owner->_Detail->IsChanged());
}

TEST_F(VorantElements, PartValueTakesTheObjectOverAndFreesTheOldOne)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    TVorantRef<TTestItem> first = Item(QStringLiteral("A"));
    owner->_Detail->SetValue(HandOver(first));
    // One count belongs to first and one to the part, which got its count from HandOver.
    EXPECT_EQ(first->RefCount(), 2);
    EXPECT_EQ(first->Owner(), owner.Get());
    EXPECT_TRUE(owner->_Detail->IsChanged());
    TVorantRef<TTestItem> second = Item(QStringLiteral("B"));
    owner->_Detail->SetValue(HandOver(second));
    // Replacing the object releases the part's count, 2 to 1, and cuts both owner links. The
    // variable first keeps the object alive so that this can still be read.
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_EQ(first->Owner(), nullptr);
    EXPECT_EQ(first->OwnerAttribute(), nullptr);
    // Setting the object held again changes nothing.
    owner->Unchanged();
    // A plain pointer without HandOver: the part recognises the object it already holds and takes
    // over no count, so the count stays at 2.
    owner->_Detail->SetValue(second.Get());
    EXPECT_FALSE(owner->IsChanged());
    EXPECT_EQ(second->RefCount(), 2);
    // Emptying a part is a change too, even though the owner was marked unchanged just before.
    owner->_Detail->Reset();
    EXPECT_EQ(second->RefCount(), 1);
    EXPECT_FALSE(owner->_Detail->HasValue());
    EXPECT_TRUE(owner->_Detail->IsChanged());
}

TEST_F(VorantElements, EmbeddedPartRefusesAStoredObjectAndExternalAcceptsIt)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    TVorantRef<TTestItem> stored = StoredItem(QStringLiteral("X1"));
    // The storage kind of the attribute decides, not the object: the same one is accepted below
    // once Detail is external. The refusal comes before the part takes anything, so it stays
    // empty.
    EXPECT_EQ(ErrorOf([&] { owner->_Detail->SetValue(stored.Get()); }),
              QStringLiteral("EVorantValidationError: Oggetto persistente TTestItem('X1') non permesso."));
    EXPECT_FALSE(owner->_Detail->HasValue());
    // This alters the description of the class and not just this owner, which is why the test puts
    // the kind back to embedded at its end.
    OwnerModel->Attribute("Detail")->SetStorageKind(skExternal);
    EXPECT_TRUE(owner->_Detail->AllowOwned());
    owner->_Detail->SetValue(HandOver(stored));
    EXPECT_EQ(owner->_Detail->Value(), stored.Get());
    OwnerModel->Attribute("Detail")->SetStorageKind(skEmbedded);
}

TEST_F(VorantElements, PartRefusesItsOwnerAnotherClassAndAnotherConnector)
{
    TVorantRef<TTestOwner> owner = NewOwner(QStringLiteral("O1"));
    // Clears whatever giving the owner its id may have marked, so that the final check speaks for
    // the three refused values alone.
    owner->Unchanged();
    // Tried on _Whole because _Detail requires TTestItem; the recursion check is to answer here,
    // not the class check.
    EXPECT_EQ(ErrorOf([&] { owner->_Whole->SetValue(owner.Get()); }),
              QStringLiteral("EVorantValidationError: Ricorsione del proprietario dell'oggetto TTestOwner('O1')"));
    TVorantRef<TOther> other = VorantCreate<TOther>(&Connector);
    EXPECT_EQ(ErrorOf([&] { owner->_Detail->SetValue(other.Get()); }),
              QStringLiteral("EVorantValidationError: Oggetto della classe TOther non valido nell'attributo "
                             "TVorantPart('Detail'). Richiesta classe TTestItem"));
    TMemoryConnector elsewhere;
    // The object has the class Detail requires and differs in its connector, so the connector
    // check is the one reached. Its connector is declared first and therefore outlives it.
    TVorantRef<TTestItem> foreign = VorantCreate<TTestItem>(&elsewhere);
    foreign->SetId(QStringLiteral("F1"));
    EXPECT_EQ(ErrorOf([&] { owner->_Detail->SetValue(foreign.Get()); }),
              QStringLiteral("EVorantValidationError: Connettore non valido per l'oggetto TTestItem('F1') "
                             "nell'attributo TVorantPart('Detail')"));
    EXPECT_FALSE(owner->_Detail->HasValue());
    EXPECT_FALSE(owner->IsChanged());
}

TEST_F(VorantElements, StoringAnOwnedPartWritesNothingAndLeavesItChanged)
{
    TVorantRef<TTestOwner> owner = NewOwner(QStringLiteral("O1"));
    auto *detail = static_cast<TTestItem *>(owner->_Detail->Value());
    detail->_Name->SetValue(QStringLiteral("part"));
    detail->Store();
    // Store on an owned part returns without reaching the broker and without an error. The part
    // keeps its changed mark, because its values are still not in storage.
    EXPECT_EQ(Broker().StoreCalls, 0);
    EXPECT_TRUE(detail->IsChanged());
    EXPECT_FALSE(detail->IsPersistent());
    owner->Store();
    // One call and not two: the part is written within its owner, and that write clears the part's
    // changed mark as well.
    EXPECT_EQ(Broker().StoreCalls, 1);
    EXPECT_FALSE(detail->IsChanged());
}

TEST_F(VorantElements, RefreshOfAPartRefreshesItsOwnerFromStorage)
{
    TVorantRef<TTestOwner> owner = NewOwner(QStringLiteral("O1"));
    static_cast<TTestItem *>(owner->_Detail->Value())->_Name->SetValue(QStringLiteral("stored"));
    owner->Store();
    // Held with a count, because the refresh may put another object into the part, and detail has
    // to survive its own Refresh call.
    TVorantRef<TTestItem> detail(static_cast<TTestItem *>(owner->_Detail->Value()));
    detail->_Name->SetValue(QStringLiteral("edited"));
    // The counter is compared with its value at this point, so reads made while the test was being
    // set up do not matter.
    const int retrieveCalls = Broker().RetrieveCalls;
    detail->Refresh();
    EXPECT_EQ(Broker().RetrieveCalls, retrieveCalls + 1);
    EXPECT_FALSE(owner->IsChanged());
    // Asked of the owner again and not taken from detail, which may no longer be the object in the
    // part.
    auto *refreshed = static_cast<TTestItem *>(owner->_Detail->Value());
    EXPECT_EQ(refreshed->_Name->Value(), QStringLiteral("stored"));
    EXPECT_EQ(refreshed->Owner(), owner.Get());
}

TEST_F(VorantElements, AssignClonesTheSourcePartIntoTheConnector)
{
    TVorantRef<TTestOwner> source = NewOwner(QStringLiteral("S"));
    static_cast<TTestItem *>(source->_Detail->Value())->_Name->SetValue(QStringLiteral("copied"));
    TVorantRef<TTestOwner> target = NewOwner(QStringLiteral("T"));
    target->_Detail->Assign(source->_Detail);
    auto *copy = static_cast<TTestItem *>(target->_Detail->Value());
    // A part has one owner, so the object cannot be shared: the target gets its own copy with the
    // same name and with the target as owner.
    EXPECT_NE(copy, source->_Detail->Value());
    EXPECT_EQ(copy->_Name->Value(), QStringLiteral("copied"));
    EXPECT_EQ(copy->Owner(), target.Get());
    TVorantRef<TTestOwner> empty = NewOwner();
    // The source part has never been read and so is really empty; reading it first would have
    // created an object to clone. Assigning the empty part empties the target.
    target->_Detail->Assign(empty->_Detail);
    EXPECT_FALSE(target->_Detail->HasValue());
}

// ---------------------------------------------------------------------------------------
// References

TEST_F(VorantElements, ReferenceHoldsItsOwnCountAndListsItselfAmongTheReferrers)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    owner->_Link->SetValue(item.Get());
    // One count for the variable item and one for the link. Unlike a part, the link adds its count
    // itself, so the object is passed with Get() and without HandOver.
    EXPECT_EQ(item->RefCount(), 2);
    EXPECT_EQ(item->RefByCount(), 1);
    EXPECT_EQ(item->RefBy(0), owner->_Link);
    EXPECT_TRUE(owner->_Link->IsChanged());
    EXPECT_EQ(owner->_Link->ObjectClassName(), QStringLiteral("TTestItem"));
    EXPECT_EQ(owner->_Link->ObjectId(), QStringLiteral("X1"));
    // A null value gives back the count, removes the entry in the object's RefBy list and forgets
    // the class and id.
    owner->_Link->SetValue(nullptr);
    EXPECT_EQ(item->RefCount(), 1);
    EXPECT_EQ(item->RefByCount(), 0);
    EXPECT_FALSE(owner->_Link->HasReference());
}

TEST_F(VorantElements, ReferenceSetToTheObjectItNamesUnloadedStaysUnchanged)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    TVorantRef<TTestOwner> owner = NewOwner();
    // Names the object by class and id without retrieving it, so the link has a reference but no
    // value yet.
    owner->_Link->ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X1"));
    EXPECT_FALSE(owner->_Link->HasValue());
    owner->Unchanged();
    // The object has the class and id already named, so setting it is no change. The link does not
    // even take the object: HasValue stays false afterwards.
    owner->_Link->SetValue(item.Get());
    EXPECT_FALSE(owner->_Link->IsChanged());
    EXPECT_FALSE(owner->IsChanged());
    EXPECT_FALSE(owner->_Link->HasValue());
    // Naming it again changes nothing either; naming another object does.
    owner->_Link->ReferenceObject(&TTestItem::staticMetaObject, QStringLiteral("X1"));
    EXPECT_FALSE(owner->IsChanged());
    owner->_Link->ReferenceObject(&TTestItem::staticMetaObject, QStringLiteral("X2"));
    EXPECT_TRUE(owner->_Link->IsChanged());
}

TEST_F(VorantElements, ReferenceRetrievesOnFirstReadAndGoneObjectLeavesItBroken)
{
    // The returned TVorantRef is dropped at once, so the object lives on in storage alone and the
    // first read of the link has to retrieve it.
    StoredItem(QStringLiteral("X1"), QStringLiteral("first"));
    TVorantRef<TTestOwner> owner = NewOwner();
    owner->_Link->ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X1"));
    owner->Unchanged();
    const int retrieveCalls = Broker().RetrieveCalls;
    auto *linked = static_cast<TTestItem *>(owner->_Link->Value());
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->_Name->Value(), QStringLiteral("first"));
    // The link holds the retrieved object alone. Loading it is not a change of the owner, although
    // the link now has a value.
    EXPECT_EQ(linked->RefCount(), 1);
    EXPECT_EQ(Broker().RetrieveCalls, retrieveCalls + 1);
    EXPECT_FALSE(owner->IsChanged());

    // Dropped, then gone from storage: broken, and not retried.
    owner->_Link->DestroyObject();
    EXPECT_FALSE(owner->_Link->HasValue());
    EXPECT_EQ(owner->_Link->ObjectId(), QStringLiteral("X1"));
    Broker().Remove(QStringLiteral("TTestItem"), QStringLiteral("X1"));
    EXPECT_EQ(owner->_Link->Value(), nullptr);
    EXPECT_TRUE(owner->_Link->IsBroken());
    // The failed read above is already counted here; the second read returns null from the broken
    // state and the counter stays where it is.
    const int afterBroken = Broker().RetrieveCalls;
    EXPECT_EQ(owner->_Link->Value(), nullptr);
    EXPECT_EQ(Broker().RetrieveCalls, afterBroken);
}

TEST_F(VorantElements, ReferenceNamesOnlyClassesOfTheRequiredOne)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    // Two different failures: TOther is a registered class of the wrong kind and gives a
    // validation error, while TNope is unknown and fails earlier, before its kind can be compared.
    EXPECT_EQ(ErrorOf([&] { owner->_Link->ReferenceObject(QStringLiteral("TOther"), QStringLiteral("1")); }),
              QStringLiteral("EVorantValidationError: Oggetto della classe TOther non valido nell'attributo "
                             "TVorantReference('Link'). Richiesta classe TTestItem"));
    EXPECT_EQ(ErrorOf([&] { owner->_Link->ReferenceObject(QStringLiteral("TNope"), QStringLiteral("1")); }),
              QStringLiteral("EVorantError: Classe TNope non registrata"));
    owner->_Link->ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X9"));
    // An empty class name with an empty id is no error but clears the reference.
    owner->_Link->ReferenceObject(QString(), QString());
    EXPECT_FALSE(owner->_Link->HasReference());
}

TEST_F(VorantElements, ReferenceGivesANewObjectAnId)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    TVorantRef<TTestItem> item = NewItem();
    owner->_Link->SetValue(item.Get());
    // A reference names its object by id, so a new object without one receives an id of 32
    // characters as soon as the link takes it.
    EXPECT_EQ(item->Id().size(), 32);
}

TEST_F(VorantElements, EmptyReferenceWithADefaultValueIsDefaultAndReadsTheDefaultObject)
{
    TVorantRef<TTestOwner> owner = NewOwner(QStringLiteral("O1"));
    EXPECT_TRUE(owner->_Fallback->IsDefault());
    // Its owner can be written.
    TMemoryStream stream;
    VorantWriteObject(&stream, sfBinary, owner.Get());
    // An attribute at its default is left out of the stream, even by name. D1 is not in storage
    // yet, so writing the owner must not depend on finding it.
    EXPECT_FALSE(stream.Bytes().contains("Fallback"));
    EXPECT_EQ(owner->_Fallback->Value(), nullptr);

    TVorantRef<TTestItem> fallback = StoredItem(QStringLiteral("D1"));
    // A fresh owner, whose _Fallback has not yet looked for the default object in vain.
    TVorantRef<TTestOwner> other = NewOwner();
    EXPECT_EQ(other->_Fallback->Value(), fallback.Get());
    // Counted by the variable and by the attribute, which holds its default object like any other
    // once it has been read and still reports being at its default.
    EXPECT_EQ(fallback->RefCount(), 2);
    EXPECT_TRUE(other->_Fallback->IsDefault());
    other->_Fallback->ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X2"));
    EXPECT_FALSE(other->_Fallback->IsDefault());
    // Reset goes back to the empty state. The default object does not count as a reference, so
    // HasReference is false although a read could still find D1.
    other->_Fallback->Reset();
    EXPECT_FALSE(other->_Fallback->HasReference());
}

TEST_F(VorantOwnConnector, ReferenceOfItsOwnConnectorResetsWhenTheConnectorChanges)
{
    EXPECT_EQ(Source->_Link->Connector(), &Elsewhere);
    EXPECT_EQ(Foreign->RefCount(), 2);
    // Null means no connector of its own. F1 belongs to Elsewhere and cannot stay in a link that
    // now uses its owner's connector, so the link is emptied and the count falls from 2 to 1.
    Source->_Link->SetConnector(nullptr);
    EXPECT_FALSE(Source->_Link->HasReference());
    EXPECT_EQ(Foreign->RefCount(), 1);
}

// The own connector is watched: once it is destroyed the reference uses its owner's
// again, and asking for no connector of its own is then no change (nothing is reset).
TEST_F(VorantElements, ReferenceWhoseOwnConnectorIsDestroyedUsesItsOwnersAgain)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    TVorantRef<TTestOwner> owner = NewOwner();
    {
        // The inner scope ends the connector's life while the link still names it as its own.
        TMemoryConnector elsewhere;
        owner->_Link->SetConnector(&elsewhere);
        EXPECT_EQ(owner->_Link->Connector(), &elsewhere);
    }
    EXPECT_EQ(owner->_Link->Connector(), &Connector);
    // The item was made in Connector, so it is accepted because the link has already gone back to
    // its owner's connector.
    owner->_Link->SetValue(item.Get());
    owner->_Link->SetConnector(nullptr);
    EXPECT_EQ(owner->_Link->Value(), item.Get());
    EXPECT_EQ(item->RefCount(), 2);
}

// Assign shares the object only between references of the same own connector (or both
// without one); otherwise the target holds a clone made in its own connector.
TEST_F(VorantOwnConnector, AssignSharesTheObjectOnlyWithinTheSameOwnConnector)
{
    TVorantRef<TTestOwner> sameConnector = NewOwner();
    sameConnector->_Link->SetConnector(&Elsewhere);
    sameConnector->_Link->Assign(Source->_Link);
    EXPECT_EQ(sameConnector->_Link->Value(), Foreign.Get());

    TVorantRef<TTestOwner> ownersConnector = NewOwner();
    // This link has no connector of its own while the source has Elsewhere, so F1 is cloned into
    // Connector. The clone keeps the id F1 but is a separate object.
    ownersConnector->_Link->Assign(Source->_Link);
    TVorantObject *clone = ownersConnector->_Link->Value();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, Foreign.Get());
    EXPECT_EQ(clone->Id(), QStringLiteral("F1"));
    EXPECT_EQ(clone->Connector(), &Connector);
}

TEST_F(VorantElements, AssignedReferenceNamesTheSameObject)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    TVorantRef<TTestOwner> source = NewOwner();
    source->_Link->SetValue(item.Get());
    TVorantRef<TTestOwner> target = NewOwner();
    target->_Link->Assign(source->_Link);
    EXPECT_EQ(target->_Link->Value(), item.Get());
    // Three holders: the variable, the source link and the target link. Neither link has a
    // connector of its own, so nothing is cloned.
    EXPECT_EQ(item->RefCount(), 3);
}

TEST_F(VorantElements, ElementsLoadAndSaveTheirObjectInTheConnectorsBlobFormat)
{
    for (const TVorantStreamFormat format : {sfBinary, sfXML}) {
        // Set on the connector and not passed to the calls below: saving and loading both take the
        // format from there.
        Connector.SetBlobStreamFormat(format);
        TVorantRef<TTestOwner> owner = NewOwner();
        static_cast<TTestItem *>(owner->_Detail->Value())->_Name->SetValue(QStringLiteral("saved"));
        TMemoryStream stream;
        owner->_Detail->SaveObjectToStream(&stream);
        // Saving leaves the position behind the written data; without the rewind the load would
        // start at the end.
        stream.SetPosition(0);
        TVorantRef<TTestOwner> loaded = NewOwner();
        loaded->_Detail->LoadObjectFromStream(&stream);
        auto *detail = static_cast<TTestItem *>(loaded->_Detail->Value());
        EXPECT_EQ(detail->_Name->Value(), QStringLiteral("saved")) << int(format);
        EXPECT_EQ(detail->RefCount(), 1);
        EXPECT_EQ(detail->Owner(), loaded.Get());

        TVorantRef<TTestItem> item = Item(QStringLiteral("R1"), QStringLiteral("linked"));
        owner->_Link->SetValue(item.Get());
        TMemoryStream linkStream;
        owner->_Link->SaveObjectToStream(&linkStream);
        linkStream.SetPosition(0);
        loaded->_Link->LoadObjectFromStream(&linkStream);
        auto *linked = static_cast<TTestItem *>(loaded->_Link->Value());
        ASSERT_NE(linked, nullptr);
        EXPECT_EQ(linked->_Name->Value(), QStringLiteral("linked"));
        // The saved item has two holders, the variable and the link of owner. A count of 1
        // therefore shows that loading made a separate object which the loaded link alone holds.
        EXPECT_EQ(linked->RefCount(), 1) << int(format);
    }
}
