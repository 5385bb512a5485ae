/*
 * Exercises connectors, their object stores and caches, brokers and transactions, mostly on the
 * fixture's in-memory connector. SetId changes an object's id at once, but its PersistentId and
 * its cache entry may move only when a store succeeds, and the failure tests check that both stay
 * as they were. Local subclasses override CreateBroker and the brokers' internal methods to force
 * errors or missing features. Where the type of an exception matters, the test catches it itself
 * instead of comparing just the message.
 */
#include "ObjectFixtures.h"
#include "VorantScheme.h"

#include "TestSupport.h"

namespace {

using VorantConnector = VorantObjectFixture;

QStringList CachedIds(const TVorantCache &cache)
{
    QStringList ids;
    // Keeps the order in which ForEach visits, since that order is what the caller checks.
    cache.ForEach([&ids](TVorantObject *object) { ids.append(object->PersistentId()); });
    return ids;
}

// An object that counts how often it is abandoned.
class TAbandonCounting : public TVorantObject
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets the class be constructed through its meta-object. While the base
    // constructor runs, virtual calls do not reach the override below, so creating an object
    // without a connector adds nothing to the count.
    Q_INVOKABLE explicit TAbandonCounting(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}
    void SetConnector(TVorantConnector *connector) override
    {
        // Only losing the connector counts; being given one does not.
        if (!connector)
            ++Abandoned;
        TVorantObject::SetConnector(connector);
    }
    // Shared by all instances and kept between tests, so a test has to reset it before counting.
    static inline int Abandoned = 0;
};

} // namespace

TEST_F(VorantConnector, MarkingAnotherConnectorDefaultReplacesTheFirst)
{
    TMemoryConnector other;
    Connector.SetIsDefault(true);
    other.SetIsDefault(true);
    EXPECT_EQ(VorantDefaultConnector(), &other);
    EXPECT_FALSE(Connector.IsDefault());
    // Clearing the flag on a connector that is not the default must leave the current default
    // alone; only the holder can give it up.
    Connector.SetIsDefault(false);
    EXPECT_EQ(VorantDefaultConnector(), &other);
    other.SetIsDefault(false);
    EXPECT_EQ(VorantDefaultConnector(), nullptr);
}

TEST_F(VorantConnector, DestroyedDefaultConnectorIsNoLongerTheDefault)
{
    {
        // The inner scope destroys the connector while it is still the default, so a pointer left
        // behind would dangle.
        TMemoryConnector temporary;
        temporary.SetIsDefault(true);
    }
    EXPECT_EQ(VorantDefaultConnector(), nullptr);
}

TEST_F(VorantConnector, OneStorePerExactClassNamedAfterConnectorAndClass)
{
    Connector.SetName(QStringLiteral("Repository"));
    // Three calls leave two stores: the repeated class gets the same store back, while the base
    // class TVorantObject gets one of its own, so the lookup does not follow inheritance.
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
    // Ids compare by character code: A is 65, B is 66 and a is 97, so a comes last although it was
    // stored second. Index 2 is therefore lowerA, and index 3, equal to the count, is out of
    // range.
    EXPECT_EQ(CachedIds(Store()->Cache()), QStringList({"A", "B", "a"}));
    EXPECT_EQ(Store()->Items(2), lowerA.Get());
    EXPECT_EQ(ErrorMessageOf([&] { Store()->Items(3); }), QStringLiteral("Indice fuori dai limiti (3)"));
    EXPECT_EQ(ErrorMessageOf([&] { Store()->Items(-1); }), QStringLiteral("Indice fuori dai limiti (-1)"));
}

TEST_F(VorantConnector, CacheEnumeratorWalksInIdOrderAndStaysEnded)
{
    // On an empty cache the enumerator is at its end from the start, and Next may be called again
    // and again, giving null each time.
    TVorantCache empty;
    TVorantCacheEnumerator none(empty);
    EXPECT_FALSE(none.HasNext());
    EXPECT_EQ(none.Next(), nullptr);
    EXPECT_EQ(none.Next(), nullptr);

    // K2 is stored before K1 so that id order and storing order differ.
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
    // Reset is what makes an ended walk start over; further calls to Next do not wrap round.
    walk.Reset();
    EXPECT_TRUE(walk.HasNext());
    EXPECT_EQ(walk.Next(), first.Get());
}

TEST_F(VorantConnector, StoresAreAssignedInPlace)
{
    TVorantObjectStores stores;
    TVorantObjectStore *store = stores.AddObjectStore();
    TVorantObjectStore *other = stores.AddObjectStore();
    // The store at index 0 keeps its identity and does not become other, so pointers to it stay
    // valid after SetItems. Neither store has been given an object class, so the lookup by class
    // finds nothing.
    stores.SetItems(0, other);
    EXPECT_EQ(stores.Count(), 2);
    EXPECT_EQ(stores.Items(0), store);
    EXPECT_EQ(stores.FindObjectStore(&TTestItem::staticMetaObject), nullptr);
}

TEST_F(VorantConnector, CacheKeepsTheFirstObjectOfAnIdAndForgetsOnlyIt)
{
    TVorantRef<TTestItem> first = StoredItem(QStringLiteral("X1"));
    // X1 is already cached, so retrieving it hands back the same object, and freeing this second
    // reference must not evict it while first still holds it.
    TVorantRef<TTestItem> second = Retrieved(QStringLiteral("X1"));
    EXPECT_EQ(second.Get(), first.Get());
    second.Free();
    // An object made for the same id that is not the cached one leaves the cache alone.
    TVorantRef<TTestItem> stranger = NewItem();
    stranger->SetPersistentId(QStringLiteral("X1"));
    Store()->CacheObject(stranger.Get());
    EXPECT_EQ(Store()->Find(QStringLiteral("X1")), first.Get());
    // The stranger carries the PersistentId of the cached object. Refreshing or freeing it must
    // compare the object and not just the id, or first would lose its entry.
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
    // Without a connector, storing raises, but retrieving just comes back empty, and the store has
    // no name.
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
            // An error that is not an EVorantError, so that StoreObject's caller has something to
            // wrap.
            throw EInOutError(QStringLiteral("I/O error 28"));
        }
    };
    class TPlainFailingConnector : public TMemoryConnector
    {
    protected:
        TVorantBroker *CreateBroker() override { return new TPlainFailingBroker(this); }
    };
    // Declared before the item, so at the end of the scope the item's reference goes before the
    // connector does.
    TPlainFailingConnector connector;
    TVorantRef<TTestItem> item = VorantCreate<TTestItem>(&connector);
    item->SetId(QStringLiteral("X1"));
    try {
        item->Store();
        FAIL() << "no error raised";
    } catch (const EVorantError &error) {
        // The wrapper names the class and id of the object and quotes the first message, while the
        // first exception stays reachable through InnerException with its own class name.
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Errore durante la memorizzazione dell'oggetto TTestItem('X1'): \"I/O error 28\""));
        ASSERT_NE(error.InnerException(), nullptr);
        EXPECT_EQ(error.InnerException()->ClassName(), QStringLiteral("EInOutError"));
    }
    // A store that raises must still close the update it opened, or the object would stay marked
    // as updating.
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
        // FAIL and ASSERT_NE return from this helper only, so the calling test goes on after a
        // failure reported here.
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
    // First case: an object never stored. After the failure it still has no PersistentId and the
    // cache holds nothing.
    TVorantRef<TTestItem> item = NewItem();
    item->SetId(QStringLiteral("X1"));
    ExpectWrappedDiskFull(Broker(), item.Get(), QStringLiteral("X1"));
    EXPECT_EQ(item->PersistentId(), QString());
    EXPECT_EQ(Store()->Count(), 0);

    // Second case: the object is stored as X1 and then renamed. The failed store must leave it
    // cached under X1, with no entry for X2 and a count of one.
    item->Store();
    item->SetId(QStringLiteral("X2"));
    ExpectWrappedDiskFull(Broker(), item.Get(), QStringLiteral("X2"));
    EXPECT_EQ(item->PersistentId(), QStringLiteral("X1"));
    EXPECT_EQ(Store()->Find(QStringLiteral("X1")), item.Get());
    EXPECT_EQ(Store()->Find(QStringLiteral("X2")), nullptr);
    EXPECT_EQ(Store()->Count(), 1);
}

// ---------------------------------------------------------------------------------------
// Transactions, queries and database building

TEST_F(VorantConnector, NestedTransactionsReachTheStorageAtTheOutermostEndOnly)
{
    // A commit with no open transaction does nothing, so it must not reach the storage or
    // unbalance the nesting.
    Connector.CommitTransaction();
    EXPECT_EQ(Connector.CommitCalls, 0);
    Connector.StartTransaction();
    Connector.StartTransaction();
    // The inner commit just lowers the nesting from two to one: the transaction stays open, and
    // the storage has seen one start and no commit.
    Connector.CommitTransaction();
    EXPECT_TRUE(Connector.InTransaction());
    EXPECT_EQ(Connector.StartCalls, 1);
    EXPECT_EQ(Connector.CommitCalls, 0);
    Connector.CommitTransaction();
    EXPECT_FALSE(Connector.InTransaction());
    EXPECT_EQ(Connector.CommitCalls, 1);
}

TEST_F(VorantConnector, RaisingStorageCommitLeavesARenamedObjectAsItWasEachTime)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    item->SetId(QStringLiteral("X2"));
    // The failure is armed anew on each pass. The second pass shows that the first put everything
    // back: the object is still changed, so Store tries the move from X1 to X2 again and fails in
    // the same way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Connector.FailCommit = true;
        // No transaction was started here, so Store has to run one of its own for the failed
        // commit to surface from it.
        EXPECT_EQ(ErrorMessageOf([&] { item->Store(); }), QStringLiteral("commit failed")) << attempt;
        EXPECT_EQ(item->PersistentId(), QStringLiteral("X1")) << attempt;
        EXPECT_TRUE(item->IsChanged()) << attempt;
        EXPECT_EQ(Store()->Find(QStringLiteral("X1")), item.Get()) << attempt;
        EXPECT_EQ(Store()->Find(QStringLiteral("X2")), nullptr) << attempt;
        EXPECT_EQ(Connector.TransactedObjectCount(), 0) << attempt;
    }
}

TEST_F(VorantConnector, FailedStorageCommitRestoresEveryObjectOfTheTransaction)
{
    TVorantRef<TTestItem> first = StoredItem(QStringLiteral("F1"));
    TVorantRef<TTestItem> second = StoredItem(QStringLiteral("S1"));
    // Both stores run inside one outer transaction and succeed; the failure comes at the commit
    // and must undo both renames, not just the last one.
    Connector.StartTransaction();
    first->SetId(QStringLiteral("F2"));
    first->Store();
    second->SetId(QStringLiteral("S2"));
    second->Store();
    Connector.FailCommit = true;
    EXPECT_EQ(ErrorMessageOf([&] { Connector.CommitTransaction(); }), QStringLiteral("commit failed"));
    // A failed commit still ends the transaction. If it stayed open, the later Store would be
    // nested and would not reach the storage commit.
    EXPECT_FALSE(Connector.InTransaction());
    EXPECT_EQ(Connector.TransactedObjectCount(), 0);
    EXPECT_EQ(first->PersistentId(), QStringLiteral("F1"));
    EXPECT_EQ(second->PersistentId(), QStringLiteral("S1"));
    EXPECT_EQ(Store()->Find(QStringLiteral("F1")), first.Get());
    EXPECT_EQ(Store()->Find(QStringLiteral("S1")), second.Get());
    EXPECT_EQ(Store()->Find(QStringLiteral("S2")), nullptr);
    // The snapshots were taken down: the next failure restores again.
    Connector.FailCommit = true;
    EXPECT_EQ(ErrorMessageOf([&] { second->Store(); }), QStringLiteral("commit failed"));
    EXPECT_EQ(second->PersistentId(), QStringLiteral("S1"));
}

TEST_F(VorantConnector, ObjectsCountThroughEveryStoreInOrder)
{
    // B is stored before A, yet A has index 0, because objects are counted in the id order of the
    // store's cache.
    TVorantRef<TTestItem> second = StoredItem(QStringLiteral("B"));
    TVorantRef<TTestItem> first = StoredItem(QStringLiteral("A"));
    EXPECT_EQ(Connector.ObjectCount(), 2);
    EXPECT_EQ(Connector.Objects(0), first.Get());
    EXPECT_EQ(Connector.Objects(1), second.Get());
    EXPECT_EQ(ErrorMessageOf([&] { Connector.Objects(2); }), QStringLiteral("Indice fuori dai limiti (2)"));
    EXPECT_EQ(ErrorMessageOf([&] { Connector.Objects(-1); }), QStringLiteral("Indice fuori dai limiti (-1)"));
}

namespace {

// A broker named TTestBroker that makes no query and builds as told.
class TTestBroker : public TMemoryBroker
{
    Q_OBJECT

public:
    using TMemoryBroker::TMemoryBroker;
    // Decides at run time whether the next build raises, so one connector can build successfully
    // first and then fail.
    bool FailBuild = false;

protected:
    // A null query is how a broker declares that it has none; CreateQuery on the connector turns
    // it into an error.
    TVorantQuery *InternalCreateQuery() override { return nullptr; }
    void InternalBuildDatabase(TVorantScheme *) override
    {
        if (FailBuild)
            throw EVorantError(QStringLiteral("build failed"));
    }
};

class TTestBrokerConnector : public TMemoryConnector
{
public:
    // The cast is valid because CreateBroker below makes no other type of broker.
    TTestBroker *TestBroker() { return static_cast<TTestBroker *>(Broker()); }

protected:
    TVorantBroker *CreateBroker() override { return new TTestBroker(this); }
};

} // namespace

TEST_F(VorantConnector, BrokerWithoutQueryOrCatalogSaysSo)
{
    TTestBrokerConnector connector;
    EXPECT_EQ(ErrorMessageOf([&] { connector.CreateQuery(); }), QStringLiteral("Funzionalità non supportata"));
    try {
        connector.Broker()->ReadDatabaseScheme({});
        FAIL() << "no error raised";
    } catch (const EVorantError &) {
        // EVorantError derives from Exception, so its handler has to come first; after the general
        // one it would never be reached.
        FAIL() << "the plain exception is expected";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Catalogo non definito per TTestBroker"));
    }
    EXPECT_FALSE(connector.Broker()->IsCatalogSupported());
    // Connector is the fixture's and connector the local one, differing in the first letter alone.
    // The fixture's broker does make queries, and the query refers back to the connector that
    // created it.
    std::unique_ptr<TVorantQuery> query(Connector.CreateQuery());
    EXPECT_EQ(query->Connector(), &Connector);
}

TEST_F(VorantConnector, BuildDatabaseDisconnectsAfterAFailure)
{
    TTestBrokerConnector connector;
    // Shows that the hook ran and was given a scheme. The pointer is compared but not
    // dereferenced, as the scheme need not outlive the build.
    TVorantScheme *seen = nullptr;
    connector.BeforeBuildDatabase = [&seen](TVorantConnector *, TVorantScheme *scheme) { seen = scheme; };
    connector.SetIdSize(16);
    // The null class in the list must be tolerated and not stop the build.
    connector.BuildDatabase(QList<TClass>{&TTestItem::staticMetaObject, nullptr});
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(connector.ConnectCalls, 1);
    EXPECT_EQ(connector.DisconnectCalls, 1);
    connector.TestBroker()->FailBuild = true;
    EXPECT_EQ(ErrorMessageOf([&] { connector.BuildDatabase(); }), QStringLiteral("build failed"));
    // The count goes from one to two although the build raised, so the disconnect has to happen on
    // the error path as well.
    EXPECT_EQ(connector.DisconnectCalls, 2);
    EXPECT_FALSE(connector.Connected());
}

TEST_F(VorantConnector, BuildStepsStartEnabledExceptDropsAndUnsupportedOnesRefuse)
{
    // The drop step starts disabled, so it has to be enabled on purpose before it takes part,
    // while the step that adds a field is enabled from the start.
    std::unique_ptr<TVorantDBBuildCommand> drop(Connector.Broker()->CreateDBBuildCommand(ctDropTable));
    std::unique_ptr<TVorantDBBuildCommand> add(Connector.Broker()->CreateDBBuildCommand(ctAddField));
    std::unique_ptr<TVorantDBBuildCommand> table(Connector.Broker()->CreateDBBuildCommand(ctAddTable));
    EXPECT_FALSE(drop->Enabled());
    EXPECT_TRUE(add->Enabled());
    EXPECT_EQ(table->Connector(), &Connector);
    // Creating a step that the broker does not support succeeds; the refusal comes from Execute,
    // and its message names the command's class and the step type.
    try {
        table->Execute();
        FAIL() << "no error raised";
    } catch (const EVorantDBBuildError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Lo step \"TVorantUnsupportedDBBuildCommand [ctAddTable]\" di "
                                                  "creazione del database non è supportato"));
    }
    EXPECT_EQ(ErrorMessageOf([] { VorantCheckConnection(nullptr); }), QStringLiteral("Connessione non assegnata"));
}

TEST_F(VorantConnector, AConnectorGoingAwayAbandonsTheObjectsOfEveryStore)
{
    const TModelClassScope counting("TAbandonCounting", {});
    // Declared outside the inner block, so the references keep the objects alive after the
    // connector is gone and IsAbandoned can still be asked.
    std::vector<TVorantRef<TAbandonCounting>> objects;
    TAbandonCounting::Abandoned = 0;
    {
        TMemoryConnector connector;
        // Each store leaves the connector's client list as it abandons its objects.
        for (const QMetaObject *objectClass :
             {&TTestItem::staticMetaObject, &TVorantObject::staticMetaObject, &TTestPart::staticMetaObject}) {
            TVorantObjectStore *store = connector.EnsureObjectStore(objectClass);
            TVorantRef<TAbandonCounting> object = VorantCreate<TAbandonCounting>(&connector);
            // The class name serves as the id, which tells the three objects apart in a failure
            // message.
            object->SetPersistentId(QString::fromLatin1(objectClass->className()));
            store->CacheObject(object.Get());
            objects.push_back(object);
        }
        // One client for each of the three stores. If this does not hold, the test stops before
        // the connector's destruction is judged.
        ASSERT_EQ(connector.ClientCount(), 3);
    }
    // Exactly three: a store skipped while the client list shrinks would give fewer, and an object
    // abandoned twice would give more.
    EXPECT_EQ(TAbandonCounting::Abandoned, 3);
    for (const TVorantRef<TAbandonCounting> &object : objects)
        EXPECT_TRUE(object->IsAbandoned()) << object->PersistentId().toStdString();
}

#include "VorantConnectorTest.moc"
