/*
 * Checks the reference that names a persistent object by class and id and may also hold the
 * instance. A name is set directly, read from a stream or taken from an instance, and Dereference
 * turns it into an object through the connector. An owning reference adds to the object's count
 * and lists its owner attribute there; both must be given back however the reference ends. The
 * tests also cover what survives when the instance goes, the class registry changes, or another
 * reference to the same names is altered.
 */
#include "ObjectFixtures.h"

#include "VorantElements.h"
#include "VorantObjectReference.h"
#include "VorantStreams.h"

#include "Streams.h"
#include "TestSupport.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace {

using VorantObjectReference = VorantObjectFixture;

// The one referencing attribute the tests use as owner of a reference.
class TTestReferenceAttribute : public TVorantComplex
{
public:
    using TVorantComplex::TVorantComplex;
    // Reading and writing do nothing, because the tests use such an attribute only for its address
    // in the object's list of holders.
    TVorantAttributeType AttributeType() const override { return atReference; }
    void ReadValue(TVorantReader &) override {}
    void WriteValue(TVorantWriter &) const override {}
};

} // namespace

TEST_F(VorantObjectReference, EmptyReferenceNamesNothing)
{
    TVorantObjectReference reference;
    EXPECT_FALSE(reference.HasReference());
    EXPECT_EQ(reference.Signature(), QString());
    // Null equals a reference that names nothing, and stops being equal as soon as a name is set.
    EXPECT_TRUE(reference.Equals(nullptr));
    reference.ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X1"));
    EXPECT_EQ(reference.Signature(), QStringLiteral("TTestItem.X1"));
    EXPECT_FALSE(reference.Equals(nullptr));
    // The class name is compared without regard to letter case, the id exactly.
    EXPECT_TRUE(reference.Equals(QStringLiteral("ttestitem"), QStringLiteral("X1")));
    EXPECT_FALSE(reference.Equals(QStringLiteral("TTestItem"), QStringLiteral("x1")));
    EXPECT_EQ(reference.ObjectClass(), &TTestItem::staticMetaObject);
    // Naming an unregistered class is accepted. The error comes only when the class itself is
    // asked for.
    reference.ReferenceObject(QStringLiteral("TNobody"), QStringLiteral("X1"));
    EXPECT_EQ(ErrorMessageOf([&] { reference.ObjectClass(); }), QStringLiteral("Classe TNobody non registrata"));
}

TEST_F(VorantObjectReference, OwnedInstanceIsCountedAndListsItsOwnerAttribute)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    // Declared outside the block so that it outlives the reference, whose address for it the item
    // lists.
    TTestReferenceAttribute attribute;
    {
        TVorantObjectReference reference(item.Get(), true, &attribute);
        EXPECT_EQ(item->RefCount(), 2);
        EXPECT_EQ(item->RefByCount(), 1);
        EXPECT_EQ(item->RefBy(0), &attribute);
        EXPECT_EQ(reference.ObjectId(), QStringLiteral("X1"));
        EXPECT_TRUE(reference.Equals(item.Get()));
        // Giving up ownership returns the count and the place in the holder list together, and
        // taking it again restores both, so the destructor below has something to give back.
        reference.SetOwnsInstance(false);
        EXPECT_EQ(item->RefCount(), 1);
        EXPECT_EQ(item->RefByCount(), 0);
        reference.SetOwnsInstance(true);
    }
    EXPECT_EQ(item->RefCount(), 1);
    EXPECT_EQ(item->RefByCount(), 0);
}

// Holders leave in any order (a repository is freed in load order, while its look-ups were
// taken in walk order): each leaves its own place and the others keep theirs.
TEST_F(VorantObjectReference, HoldersLeaveFromAnyPlaceAndTheRestKeepTheirOrder)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    constexpr int Count = 6;
    std::vector<std::unique_ptr<TTestReferenceAttribute>> attributes;
    std::vector<std::unique_ptr<TVorantObjectReference>> references;
    for (int i = 0; i < Count; ++i) {
        attributes.push_back(std::make_unique<TTestReferenceAttribute>());
        references.push_back(std::make_unique<TVorantObjectReference>(item.Get(), true, attributes.back().get()));
    }
    // The same owner twice: each reference counts once and leaves once.
    TVorantObjectReference twice(item.Get(), true, attributes[2].get());
    const auto holders = [&] {
        std::vector<TVorantComplex *> listed;
        for (int i = 0; i < item->RefByCount(); ++i)
            listed.push_back(item->RefBy(i));
        return listed;
    };
    const auto attribute = [&](int i) -> TVorantComplex * { return attributes[size_t(i)].get(); };
    ASSERT_EQ(holders(), (std::vector<TVorantComplex *>{attribute(0), attribute(1), attribute(2), attribute(3),
                                                         attribute(4), attribute(5), attribute(2)}));

    // Three ways of leaving, from the front, the middle and near the end: destruction, giving up
    // ownership and dropping the instance. From 0, 1, 2, 3, 4, 5, 2 that leaves 1, 2, 4, 2.
    references[0].reset();
    references[3]->SetOwnsInstance(false);
    references[5]->DestroyInstance();
    EXPECT_EQ(holders(), (std::vector<TVorantComplex *>{attribute(1), attribute(2), attribute(4), attribute(2)}));
    // The test's own ref and the four references still holding.
    EXPECT_EQ(item->RefCount(), 1 + 4);
    // Leaving twice changes nothing.
    references[3]->SetOwnsInstance(false);
    EXPECT_EQ(item->RefByCount(), 4);
    // Coming back puts the holder at the end, not in its former place.
    references[3]->SetOwnsInstance(true);
    EXPECT_EQ(holders().back(), attribute(3));
    // Five holders are listed now, so 4 is the last valid index.
    EXPECT_THROW(item->RefBy(5), Exception);

    // Includes references that have already let go and the emptied first pointer; neither may take
    // a place away from the one holder that is left.
    for (auto &reference : references)
        reference.reset();
    EXPECT_EQ(holders(), (std::vector<TVorantComplex *>{attribute(2)}));
    twice.Reset();
    EXPECT_EQ(item->RefByCount(), 0);
    EXPECT_EQ(item->RefCount(), 1);
}

// An object deleted while references still count it leaves them nothing to leave.
TEST_F(VorantObjectReference, AnObjectDeletedUnderItsHoldersLeavesThemNothingToLeave)
{
    TTestReferenceAttribute first;
    TTestReferenceAttribute second;
    TVorantRef<TTestItem> other = StoredItem(QStringLiteral("X2"));
    // Made empty and outside the block, so that both references outlive the object they are about
    // to hold.
    auto one = std::make_unique<TVorantObjectReference>(nullptr, false, &first);
    auto two = std::make_unique<TVorantObjectReference>(nullptr, false, &second);
    {
        TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
        one->SetInstance(item.Get());
        one->SetOwnsInstance(true);
        two->SetInstance(item.Get());
        two->SetOwnsInstance(true);
        ASSERT_EQ(item->RefByCount(), 2);
        // Detach below empties the ref, so the end of the block does not free the object a second
        // time. The count is still above zero at the delete, which bypasses it.
        const QPointer<TTestItem> watch(item.Get());
        // Deleted outright, as an owner component deletes what it parents.
        delete item.Detach();
        ASSERT_TRUE(watch.isNull());
    }
    // The reference has noticed the deletion and keeps no pointer to freed memory.
    EXPECT_EQ(one->Instance(), nullptr);
    // The references hold the next object as any other.
    one->SetInstance(other.Get());
    // Ownership set for the first object still applies, so a new instance is counted and listed
    // without another call to SetOwnsInstance.
    two->SetInstance(other.Get());
    EXPECT_EQ(other->RefByCount(), 2);
    EXPECT_EQ(other->RefBy(0), &first);
    one.reset();
    two.reset();
    EXPECT_EQ(other->RefByCount(), 0);
    EXPECT_EQ(other->RefCount(), 1);
}

TEST_F(VorantObjectReference, DereferenceRetrievesOnceAndMarksMissingObjectsBroken)
{
    // The temporary ref frees the object at once, so the Dereference below has to read it from the
    // storage.
    StoredItem(QStringLiteral("X1"), QStringLiteral("stored"));
    TVorantObjectReference reference;
    reference.ReferenceObject(&TTestItem::staticMetaObject, QStringLiteral("X1"));
    auto *item = qobject_cast<TTestItem *>(reference.Dereference(&Connector));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->_Name->Value(), QStringLiteral("stored"));
    // The one count is the reference's own: it took ownership because nothing else holds an object
    // it has retrieved.
    EXPECT_EQ(item->RefCount(), 1);
    EXPECT_TRUE(reference.OwnsInstance());
    const int reads = Broker().RetrieveCalls;
    EXPECT_EQ(reference.Dereference(&Connector), item);
    // The second call answers the instance already held and does not read again.
    EXPECT_EQ(Broker().RetrieveCalls, reads);

    // Dropping the instance frees it; the reference still names the object.
    const QPointer<TTestItem> watch(item);
    reference.DestroyInstance();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(reference.Signature(), QStringLiteral("TTestItem.X1"));

    reference.ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("missing"));
    EXPECT_EQ(reference.Dereference(&Connector), nullptr);
    EXPECT_TRUE(reference.IsBroken());
    // An empty reference is also marked broken when dereferenced, so IsBroken alone does not tell
    // a lost object from no name. HasReference does.
    reference.Reset();
    EXPECT_EQ(reference.Dereference(&Connector), nullptr);
    EXPECT_TRUE(reference.IsBroken());
    EXPECT_FALSE(reference.HasReference());
}

TEST_F(VorantObjectReference, DereferenceWithoutOwningStillCountsTheRetrievedObject)
{
    StoredItem(QStringLiteral("X1"));
    QPointer<TVorantObject> watch;
    {
        TVorantObjectReference reference;
        reference.ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X1"));
        // The false asks for no ownership, but an object retrieved just now would have no holder
        // at all, so it is counted all the same.
        watch = reference.Dereference(&Connector, false);
        ASSERT_FALSE(watch.isNull());
        EXPECT_EQ(watch->RefCount(), 1);
        EXPECT_TRUE(reference.OwnsInstance());
    }
    EXPECT_TRUE(watch.isNull());
    // The object went with the reference and left the cache too.
    EXPECT_EQ(Store()->Count(), 0);
}

TEST_F(VorantObjectReference, UncountedInstanceDestroyedElsewhereIsNoLongerAnswered)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    TVorantObjectReference reference(item.Get(), false, nullptr);
    // The reference took no count, so this frees the object under it. It must then answer null,
    // while class and id remain as text.
    item.Free();
    EXPECT_EQ(reference.Instance(), nullptr);
    EXPECT_EQ(reference.Signature(), QStringLiteral("TTestItem.X1"));
}

TEST_F(VorantObjectReference, CloneAndAssignCopyTheNameAndTheInstance)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    TVorantObjectReference source(item.Get(), true, nullptr);
    const auto copy = TVorantObjectReference::Clone(&source, true, nullptr);
    EXPECT_EQ(copy->Instance(), item.Get());
    // The test's ref, the source and the copy each count once.
    EXPECT_EQ(item->RefCount(), 3);
    copy->Reset();
    EXPECT_EQ(item->RefCount(), 2);
    EXPECT_FALSE(copy->HasReference());
}

TEST_F(VorantObjectReference, BothStreamFormsCarryClassAndId)
{
    TVorantObjectReference reference;
    reference.ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X1"));
    TMemoryStream stream;
    {
        TVorantWriter writer(stream);
        reference.WriteAsObject(writer);
    }
    // The length is given because the bytes end in zeros, at which a plain C string would stop. It
    // adds up as 1 + 9 for the class, 1 + 2 for the id and 2 more, 15 in all.
    EXPECT_EQ(stream.Bytes(), QByteArray("\x09TTestItem\x02X1\x00\x00", 15));
    stream.SetPosition(0);
    TVorantObjectReference read;
    {
        TVorantReader reader(stream);
        read.ReadAsObject(reader);
    }
    EXPECT_EQ(read.Signature(), QStringLiteral("TTestItem.X1"));

    TMemoryStream record;
    VorantWriteObject(&record, sfBinary, &reference);
    // The record form puts the reference's own class name in front, so that reading can create the
    // object. The sum is 1 + 22 + 2, then 1 + 9, 1 + 2 and 1, which makes 39.
    EXPECT_EQ(record.Bytes(), QByteArray("\x16TVorantObjectReference\x00\x00\x09TTestItem\x02X1\x00", 39));
    record.SetPosition(0);
    // The caller owns the object that was read, so it goes straight into a unique_ptr.
    std::unique_ptr<TPersistent> made(VorantReadObject(&record, sfBinary));
    auto *readRecord = qobject_cast<TVorantObjectReference *>(made.get());
    ASSERT_TRUE(readRecord);
    EXPECT_EQ(readRecord->Signature(), QStringLiteral("TTestItem.X1"));
}

// References that read the same names keep them in shared characters: whatever one of them
// is made to name afterwards, and however many other names are read after them, the others
// (and a text taken from it before) still name what was read, in the letter case it was
// read in.
TEST_F(VorantObjectReference, NamesReadAlikeStayWithEachReferenceWhenOneChanges)
{
    TVorantRef<TTestItem> other = StoredItem(QStringLiteral("X2"));
    // Makes the stream form of a name, so that the tests below get their names by reading, the
    // path on which characters are shared.
    const auto written = [](const QString &className, const QString &id) {
        TVorantObjectReference named;
        named.ReferenceObject(className, id);
        TMemoryStream stream;
        {
            TVorantWriter writer(stream);
            named.WriteAsObject(writer);
        }
        return stream.Bytes();
    };
    // Reads into a reference that may already name something, which is what the "read again" case
    // needs.
    const auto read = [](TVorantObjectReference &reference, const QByteArray &bytes) {
        TMemoryStream stream;
        stream.Write(bytes.constData(), bytes.size());
        stream.SetPosition(0);
        TVorantReader reader(stream);
        reference.ReadAsObject(reader);
    };
    const QByteArray first = written(QStringLiteral("TTestItem"), QStringLiteral("X1"));
    // Differs from the first in letter case only, to catch sharing that would take the two for the
    // same name.
    const QByteArray lowerCase = written(QStringLiteral("ttestitem"), QStringLiteral("x1"));
    // Each row is one way of making a reference stop naming what it read. None of them may write
    // into characters another reference still uses.
    const struct
    {
        const char *Change;
        std::function<void(TVorantObjectReference &)> Apply;
    } cases[] = {
        {"reset", [](TVorantObjectReference &changed) { changed.Reset(); }},
        {"named again",
         [](TVorantObjectReference &changed) {
             changed.ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X3"));
         }},
        {"given an instance", [&](TVorantObjectReference &changed) { changed.SetInstance(other.Get()); }},
        {"dereferenced under another name, then let go",
         [&](TVorantObjectReference &changed) {
             // The class is written in lower case on purpose: holding the instance replaces that
             // text with the class's own name, one more change to a name that may be shared.
             changed.ReferenceObject(QStringLiteral("ttestitem"), QStringLiteral("X2"));
             changed.Dereference(&Connector);
             changed.DestroyInstance();
         }},
        {"read again", [&](TVorantObjectReference &changed) { read(changed, lowerCase); }},
    };
    for (const auto &change : cases) {
        SCOPED_TRACE(change.Change);
        TVorantObjectReference changed;
        TVorantObjectReference kept;
        // Both references read the same bytes, so their names are candidates for sharing. Only the
        // first is changed afterwards.
        read(changed, first);
        read(kept, first);
        // Taken before the change, so it has to keep its characters alive even when the reference
        // lets go of them.
        const QString takenBefore = changed.ObjectId();
        change.Apply(changed);
        EXPECT_EQ(kept.Signature(), QStringLiteral("TTestItem.X1"));
        // Names TItem0 to TItem499 come and go, each held only for one turn. Whatever keeps the
        // shared characters has to make room without reusing those still in use.
        for (int i = 0; i < 500; ++i) {
            TVorantObjectReference passing;
            read(passing, written(QStringLiteral("TItem%1").arg(i), QString::number(i)));
        }
        EXPECT_EQ(takenBefore, QStringLiteral("X1"));
        TVorantObjectReference otherCase;
        read(otherCase, lowerCase);
        // Must come back as written, not as the TTestItem.X1 that the kept reference still holds.
        EXPECT_EQ(otherCase.Signature(), QStringLiteral("ttestitem.x1"));
        EXPECT_EQ(kept.Signature(), QStringLiteral("TTestItem.X1"));
    }
}

namespace ReplacingClass {

// A persistent class whose name, without its scope, is the fixtures' item class's.
class TTestItem : public TVorantObject
{
    Q_OBJECT

public:
    // Invokable, so that the class can be made through its meta-object as a registered class.
    Q_INVOKABLE explicit TTestItem(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}
};

} // namespace ReplacingClass

TEST_F(VorantObjectReference, TheClassNamedFollowsTheRegistryAfterItHasBeenResolved)
{
    TVorantObjectReference first;
    first.ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X1"));
    TVorantObjectReference second;
    second.ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X2"));
    // Resolves the class once before the registry changes, so that an answer remembered by the
    // reference would show up below.
    ASSERT_EQ(first.ObjectClass(), &::TTestItem::staticMetaObject);
    // The fixtures' class goes back into the registry however the test ends.
    const std::shared_ptr<void> reregister(nullptr, [](void *) { VorantRegisterClass<::TTestItem>(); });

    UnRegisterClass(&::TTestItem::staticMetaObject);
    EXPECT_THROW(
        {
            try {
                // The message is checked here and the error thrown on, so that the outer macro
                // still sees its type.
                second.ObjectClass();
            } catch (const EVorantError &error) {
                EXPECT_EQ(error.Message(), QStringLiteral("Classe TTestItem non registrata"));
                throw;
            }
        },
        EVorantError);

    VorantRegisterClass<ReplacingClass::TTestItem>();
    // The reference resolved earlier follows the name to the new class, so a resolved class may be
    // kept only as long as the registry stays the same.
    EXPECT_EQ(first.ObjectClass(), &ReplacingClass::TTestItem::staticMetaObject);

    VorantRegisterClass<::TTestItem>();
    EXPECT_EQ(second.ObjectClass(), &::TTestItem::staticMetaObject);
    // Both classes share one registry name, so registering the fixtures' class again pushes the
    // other one out.
    EXPECT_FALSE(IsClassRegistered(&ReplacingClass::TTestItem::staticMetaObject));
}

TEST_F(VorantObjectReference, AKeptNameIsTheClassNameAfterTheInstanceGoes)
{
    // Names written in another letter case give way to the class's own once an instance
    // has been held, as the reference always did.
    StoredItem(QStringLiteral("X1"));
    TVorantObjectReference reference;
    reference.ReferenceObject(QStringLiteral("ttestitem"), QStringLiteral("X1"));
    ASSERT_TRUE(reference.Dereference(&Connector));
    // With the instance gone, the class name comes from the reference's own text: "ttestitem" was
    // given and "TTestItem" is answered.
    reference.DestroyInstance();
    EXPECT_EQ(reference.ObjectClassName(), QStringLiteral("TTestItem"));
    EXPECT_EQ(reference.Signature(), QStringLiteral("TTestItem.X1"));
}

#include "VorantObjectReferenceTest.moc"

// Object data stays with the reference that carries it until the reference names another
// object, is reset or goes; each reference keeps its own.
TEST_F(VorantObjectReference, ObjectDataStaysWithItsReferenceUntilItNamesAnotherOrGoes)
{
    struct TCountedData : TVorantAbstractObjectData
    {
        // Counts the live instances through a reference to the test's own counter, which therefore
        // has to outlive every one of them.
        explicit TCountedData(int &alive) : Alive(alive) { ++Alive; }
        ~TCountedData() override { --Alive; }
        int &Alive;
    };
    // Declared ahead of the references, so it is still there when the second one drops its data at
    // the end of the test.
    int alive = 0;
    // Held by pointer so that it can be destroyed in the middle of the test.
    auto first = std::make_unique<TVorantObjectReference>();
    TVorantObjectReference second;
    EXPECT_EQ(first->ObjectData(), nullptr);
    auto data = std::make_unique<TCountedData>(alive);
    // Kept for comparing addresses only; after the move below the data belongs to the reference.
    TVorantAbstractObjectData *given = data.get();
    first->ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X1"), std::move(data));
    second.ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X2"), std::make_unique<TCountedData>(alive));
    EXPECT_EQ(first->ObjectData(), given);
    EXPECT_NE(second.ObjectData(), nullptr);
    EXPECT_NE(second.ObjectData(), given);
    EXPECT_EQ(alive, 2);
    // Naming the same object again keeps the data; another object drops it.
    first->ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X1"));
    EXPECT_EQ(first->ObjectData(), given);
    first->ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X3"));
    EXPECT_EQ(first->ObjectData(), nullptr);
    // Only the second reference's data is left, so the first one's was destroyed and not merely
    // hidden.
    EXPECT_EQ(alive, 1);
    first->ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X4"), std::make_unique<TCountedData>(alive));
    first->Reset();
    EXPECT_EQ(first->ObjectData(), nullptr);
    first->ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X5"), std::make_unique<TCountedData>(alive));
    // One for the second reference and one for X5. The data given with X4 went at the reset.
    EXPECT_EQ(alive, 2);
    first.reset();
    EXPECT_EQ(alive, 1);
    EXPECT_NE(second.ObjectData(), nullptr);
}
