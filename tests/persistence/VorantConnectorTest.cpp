#include "ObjectFixtures.h"

#include "TestSupport.h"

namespace {

using VorantConnector = VorantObjectFixture;

QStringList CachedIds(const TVorantCache &cache)
{
    QStringList ids;
    cache.ForEach([&ids](TVorantObject *object) { ids.append(object->PersistentId()); });
    return ids;
}

} // namespace

TEST_F(VorantConnector, MarkingAnotherConnectorDefaultReplacesTheFirst)
{
    TMemoryConnector other;
    Connector.SetIsDefault(true);
    other.SetIsDefault(true);
    EXPECT_EQ(VorantDefaultConnector(), &other);
    EXPECT_FALSE(Connector.IsDefault());
    Connector.SetIsDefault(false);
    EXPECT_EQ(VorantDefaultConnector(), &other);
    other.SetIsDefault(false);
    EXPECT_EQ(VorantDefaultConnector(), nullptr);
}

TEST_F(VorantConnector, DestroyedDefaultConnectorIsNoLongerTheDefault)
{
    {
        TMemoryConnector temporary;
        temporary.SetIsDefault(true);
    }
    EXPECT_EQ(VorantDefaultConnector(), nullptr);
}

TEST_F(VorantConnector, OneStorePerExactClassNamedAfterConnectorAndClass)
{
    Connector.SetName(QStringLiteral("Repository"));
    TVorantObjectStore *store = Connector.EnsureObjectStore(&TTestItem::staticMetaObject);
    EXPECT_EQ(Connector.EnsureObjectStore(&TTestItem::staticMetaObject), store);
    EXPECT_NE(Connector.EnsureObjectStore(&TVorantObject::staticMetaObject), store);
    EXPECT_EQ(store->Name(), QStringLiteral("RepositoryTTestItem"));
    EXPECT_EQ(store->Connector(), &Connector);
    EXPECT_EQ(Connector.ObjectStores()->Count(), 2);
}

TEST_F(VorantConnector, CacheWalksIdsInOrdinalOrder)
{
    TVorantRef<TTestItem> upperA = StoredItem(QStringLiteral("A"));
    TVorantRef<TTestItem> lowerA = StoredItem(QStringLiteral("a"));
    TVorantRef<TTestItem> upperB = StoredItem(QStringLiteral("B"));
    EXPECT_EQ(CachedIds(Store()->Cache()), QStringList({"A", "B", "a"}));
    EXPECT_EQ(Store()->Items(2), lowerA.Get());
    EXPECT_EQ(ErrorMessageOf([&] { Store()->Items(3); }), QStringLiteral("Indice fuori dai limiti (3)"));
    EXPECT_EQ(ErrorMessageOf([&] { Store()->Items(-1); }), QStringLiteral("Indice fuori dai limiti (-1)"));
}

TEST_F(VorantConnector, CacheEnumeratorWalksInIdOrderAndStaysEnded)
{
    TVorantCache empty;
    TVorantCacheEnumerator none(empty);
    EXPECT_FALSE(none.HasNext());
    EXPECT_EQ(none.Next(), nullptr);
    EXPECT_EQ(none.Next(), nullptr);

    TVorantRef<TTestItem> second = StoredItem(QStringLiteral("K2"));
    TVorantRef<TTestItem> first = StoredItem(QStringLiteral("K1"));
    TVorantCacheEnumerator walk(Store()->Cache());
    EXPECT_TRUE(walk.HasNext());
    EXPECT_EQ(walk.Next(), first.Get());
    EXPECT_TRUE(walk.HasNext());
    EXPECT_EQ(walk.Next(), second.Get());
    EXPECT_FALSE(walk.HasNext());
    EXPECT_EQ(walk.Next(), nullptr);
    EXPECT_FALSE(walk.HasNext());
    EXPECT_EQ(walk.Next(), nullptr);
    walk.Reset();
    EXPECT_TRUE(walk.HasNext());
    EXPECT_EQ(walk.Next(), first.Get());
}

TEST_F(VorantConnector, StoresAreAssignedInPlace)
{
    TVorantObjectStores stores;
    TVorantObjectStore *store = stores.AddObjectStore();
    TVorantObjectStore *other = stores.AddObjectStore();
    stores.SetItems(0, other);
    EXPECT_EQ(stores.Count(), 2);
    EXPECT_EQ(stores.Items(0), store);
    EXPECT_EQ(stores.FindObjectStore(&TTestItem::staticMetaObject), nullptr);
}

TEST_F(VorantConnector, CacheKeepsTheFirstObjectOfAnIdAndForgetsOnlyIt)
{
    TVorantRef<TTestItem> first = StoredItem(QStringLiteral("X1"));
    TVorantRef<TTestItem> second = Retrieved(QStringLiteral("X1"));
    EXPECT_EQ(second.Get(), first.Get());
    second.Free();
    // An object made for the same id that is not the cached one leaves the cache alone.
    TVorantRef<TTestItem> stranger = NewItem();
    stranger->SetPersistentId(QStringLiteral("X1"));
    Store()->CacheObject(stranger.Get());
    EXPECT_EQ(Store()->Find(QStringLiteral("X1")), first.Get());
    stranger->Refresh();
    stranger.Free();
    EXPECT_EQ(Store()->Find(QStringLiteral("X1")), first.Get());
}

TEST_F(VorantConnector, StoreWithoutConnectorHasNoBroker)
{
    TVorantObjectStores stores;
    TVorantObjectStore *store = stores.AddObjectStore();
    store->SetObjectClass(&TTestItem::staticMetaObject);
    TVorantRef<TTestItem> item = NewItem();
    EXPECT_EQ(ErrorMessageOf([&] { store->StoreObject(item.Get(), caFail); }), QStringLiteral("Broker non assegnato"));
    EXPECT_EQ(store->Name(), QString());
    EXPECT_FALSE(store->RetrieveObject(QStringLiteral("X1"), nullptr, nullptr));
}

TEST_F(VorantConnector, BrokerFailuresOfOtherKindsAreWrappedWithTheObject)
{
    class TPlainFailingBroker : public TMemoryBroker
    {
    public:
        using TMemoryBroker::TMemoryBroker;

    protected:
        bool InternalStoreObject(TVorantObject *, TVorantConflictAction) override
        {
            throw EInOutError(QStringLiteral("I/O error 28"));
        }
    };
    class TPlainFailingConnector : public TMemoryConnector
    {
    protected:
        TVorantBroker *CreateBroker() override { return new TPlainFailingBroker(this); }
    };
    TPlainFailingConnector connector;
    TVorantRef<TTestItem> item = VorantCreate<TTestItem>(&connector);
    item->SetId(QStringLiteral("X1"));
    try {
        item->Store();
        FAIL() << "no error raised";
    } catch (const EVorantError &error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Errore durante la memorizzazione dell'oggetto TTestItem('X1'): \"I/O error 28\""));
        ASSERT_NE(error.InnerException(), nullptr);
        EXPECT_EQ(error.InnerException()->ClassName(), QStringLiteral("EInOutError"));
    }
    EXPECT_FALSE(item->InUpdate());
}

TEST_F(VorantConnector, BrokerWithoutConnectorRaises)
{
    TMemoryBroker broker(nullptr);
    EXPECT_EQ(ErrorMessageOf([&] { broker.Connector(); }), QStringLiteral("Connettore non assegnato"));
}

// A broker failing with a plain Exception "disk full" on the next store of the item.
static void ExpectWrappedDiskFull(TMemoryBroker &broker, TTestItem *item, const QString &id)
{
    broker.PlainFailures = true;
    broker.FailNext(1, QStringLiteral("disk full"));
    try {
        item->Store();
        FAIL() << "no error raised";
    } catch (const EVorantError &error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Errore durante la memorizzazione dell'oggetto TTestItem('%1'): \"disk full\"").arg(id));
        ASSERT_NE(error.InnerException(), nullptr);
        EXPECT_EQ(error.InnerException()->ClassName(), QStringLiteral("Exception"));
        EXPECT_EQ(error.InnerException()->Message(), QStringLiteral("disk full"));
    }
}

TEST_F(VorantConnector, PlainBrokerFailureLeavesCacheAndPersistentIdAlone)
{
    TVorantRef<TTestItem> item = NewItem();
    item->SetId(QStringLiteral("X1"));
    ExpectWrappedDiskFull(Broker(), item.Get(), QStringLiteral("X1"));
    EXPECT_EQ(item->PersistentId(), QString());
    EXPECT_EQ(Store()->Count(), 0);

    item->Store();
    item->SetId(QStringLiteral("X2"));
    ExpectWrappedDiskFull(Broker(), item.Get(), QStringLiteral("X2"));
    EXPECT_EQ(item->PersistentId(), QStringLiteral("X1"));
    EXPECT_EQ(Store()->Find(QStringLiteral("X1")), item.Get());
    EXPECT_EQ(Store()->Find(QStringLiteral("X2")), nullptr);
    EXPECT_EQ(Store()->Count(), 1);
}
