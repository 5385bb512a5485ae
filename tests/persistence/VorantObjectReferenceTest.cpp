#include "ObjectFixtures.h"

#include "VorantElements.h"
#include "VorantObjectReference.h"
#include "VorantStreams.h"

#include "Streams.h"
#include "TestSupport.h"

#include <QPointer>

namespace {

using VorantObjectReference = VorantObjectFixture;

// The one referencing attribute the tests use as owner of a reference.
class TTestReferenceAttribute : public TVorantComplex
{
public:
    using TVorantComplex::TVorantComplex;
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
    EXPECT_TRUE(reference.Equals(nullptr));
    reference.ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X1"));
    EXPECT_EQ(reference.Signature(), QStringLiteral("TTestItem.X1"));
    EXPECT_FALSE(reference.Equals(nullptr));
    EXPECT_TRUE(reference.Equals(QStringLiteral("ttestitem"), QStringLiteral("X1")));
    EXPECT_FALSE(reference.Equals(QStringLiteral("TTestItem"), QStringLiteral("x1")));
    EXPECT_EQ(reference.ObjectClass(), &TTestItem::staticMetaObject);
    reference.ReferenceObject(QStringLiteral("TNobody"), QStringLiteral("X1"));
    EXPECT_EQ(ErrorMessageOf([&] { reference.ObjectClass(); }), QStringLiteral("Classe TNobody non registrata"));
}

TEST_F(VorantObjectReference, OwnedInstanceIsCountedAndListsItsOwnerAttribute)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    TTestReferenceAttribute attribute;
    {
        TVorantObjectReference reference(item.Get(), true, &attribute);
        EXPECT_EQ(item->RefCount(), 2);
        EXPECT_EQ(item->RefByCount(), 1);
        EXPECT_EQ(item->RefBy(0), &attribute);
        EXPECT_EQ(reference.ObjectId(), QStringLiteral("X1"));
        EXPECT_TRUE(reference.Equals(item.Get()));
        reference.SetOwnsInstance(false);
        EXPECT_EQ(item->RefCount(), 1);
        EXPECT_EQ(item->RefByCount(), 0);
        reference.SetOwnsInstance(true);
    }
    EXPECT_EQ(item->RefCount(), 1);
    EXPECT_EQ(item->RefByCount(), 0);
}

TEST_F(VorantObjectReference, DereferenceRetrievesOnceAndMarksMissingObjectsBroken)
{
    StoredItem(QStringLiteral("X1"), QStringLiteral("stored"));
    TVorantObjectReference reference;
    reference.ReferenceObject(&TTestItem::staticMetaObject, QStringLiteral("X1"));
    auto *item = qobject_cast<TTestItem *>(reference.Dereference(&Connector));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->_Name->Value(), QStringLiteral("stored"));
    EXPECT_EQ(item->RefCount(), 1);
    EXPECT_TRUE(reference.OwnsInstance());
    const int reads = Broker().RetrieveCalls;
    EXPECT_EQ(reference.Dereference(&Connector), item);
    EXPECT_EQ(Broker().RetrieveCalls, reads);

    // Dropping the instance frees it; the reference still names the object.
    const QPointer<TTestItem> watch(item);
    reference.DestroyInstance();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(reference.Signature(), QStringLiteral("TTestItem.X1"));

    reference.ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("missing"));
    EXPECT_EQ(reference.Dereference(&Connector), nullptr);
    EXPECT_TRUE(reference.IsBroken());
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
        watch = reference.Dereference(&Connector, false);
        ASSERT_FALSE(watch.isNull());
        EXPECT_EQ(watch->RefCount(), 1);
        EXPECT_TRUE(reference.OwnsInstance());
    }
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(Store()->Count(), 0);
}

TEST_F(VorantObjectReference, UncountedInstanceDestroyedElsewhereIsNoLongerAnswered)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    TVorantObjectReference reference(item.Get(), false, nullptr);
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
    EXPECT_EQ(record.Bytes(), QByteArray("\x16TVorantObjectReference\x00\x00\x09TTestItem\x02X1\x00", 39));
    record.SetPosition(0);
    std::unique_ptr<TPersistent> made(VorantReadObject(&record, sfBinary));
    auto *readRecord = qobject_cast<TVorantObjectReference *>(made.get());
    ASSERT_TRUE(readRecord);
    EXPECT_EQ(readRecord->Signature(), QStringLiteral("TTestItem.X1"));
}
