#include "RelationalFixtures.h"

#include "VorantRef.h"

#include "ClientDataSet.h"
#include "Params.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class VorantBrokers : public ::testing::Test
{
protected:
    TRecordingBroker &Broker() { return *Connector.RecordingBroker(); }
    // A stored split object: both maps written.
    TVorantRef<TDemoSplit> StoredSplit()
    {
        TVorantRef<TDemoSplit> split = VorantCreate<TDemoSplit>(&Connector);
        split->SetId(QStringLiteral("S1"));
        split->Store();
        // Drops the entries of this first store, so that a test finds only its own calls in the
        // log.
        Broker().Calls.clear();
        return split;
    }

    // Declared before the connector, so it is built first and destroyed last.
    TDemoModel Model;
    TRecordingConnector Connector;
};

// A query of twelve results, none of which can be had.
class TTwelveQuery : public TVorantQuery
{
public:
    using TVorantQuery::TVorantQuery;

protected:
    // Gives the raw count only; the limit of MaxCount is applied on top of it by ObjectCount().
    int InternalGetObjectCount() override { return 12; }
};

} // namespace

TEST_F(VorantBrokers, NewObjectIsStoredMapByMapRootFirst)
{
    TVorantRef<TDemoSplit> split = VorantCreate<TDemoSplit>(&Connector);
    split->Store();
    EXPECT_EQ(Broker().Calls, QStringList({"store:XMLSplit", "store:XMLRecords"}));
    EXPECT_TRUE(split->IsPersistent());
}

TEST_F(VorantBrokers, UnchangedMapsOutsideTheRootAreNotStoredAgain)
{
    TVorantRef<TDemoSplit> split = StoredSplit();
    // The note touches only the root map, so XMLRecords is left out. Changing the code below
    // writes both maps: the root goes first even when the change lies in the other map.
    split->_Note->SetValue(QStringLiteral("changed"));
    split->Store();
    EXPECT_EQ(Broker().Calls, QStringList({"store:XMLSplit"}));
    Broker().Calls.clear();
    split->_Code->SetValue(QStringLiteral("changed"));
    split->Store();
    EXPECT_EQ(Broker().Calls, QStringList({"store:XMLSplit", "store:XMLRecords"}));
}

TEST_F(VorantBrokers, RootMapDecidesTheOtherMaps)
{
    TVorantRef<TDemoSplit> split = StoredSplit();
    // When the root map fails, the store answers false and the second map is not tried.
    Broker().Succeed = false;
    EXPECT_FALSE(Broker().StoreObject(split.Get(), caFail));
    EXPECT_EQ(Broker().Calls, QStringList({"store:XMLSplit"}));

    Broker().Calls.clear();
    Broker().Succeed = true;
    // Nothing in the split was edited since it was stored, yet with a conflict on the root the
    // second map is written too instead of being passed over as unchanged.
    Broker().Conflict = true;
    EXPECT_TRUE(Broker().StoreObject(split.Get(), caFail));
    EXPECT_EQ(Broker().Calls, QStringList({"store:XMLSplit", "store:XMLRecords"}));

    Broker().Calls.clear();
    Broker().Conflict = false;
    EXPECT_TRUE(Broker().RetrieveObject(split.Get(), QStringLiteral("S1"), caFail, nullptr));
    // The object data exists while the maps are being retrieved and is gone once RetrieveObject
    // returns.
    EXPECT_TRUE(Broker().ObjectDataSeen);
    EXPECT_EQ(Broker().ObjectData(), nullptr);
    // The log was not cleared after the retrieve, so the list below covers both operations, each
    // with the root map first.
    EXPECT_TRUE(Broker().DisposeObject(split.Get(), caFail));
    EXPECT_EQ(Broker().Calls,
              QStringList({"retrieve:XMLSplit", "retrieve:XMLRecords", "dispose:XMLSplit", "dispose:XMLRecords"}));
}

TEST_F(VorantBrokers, ResolverAndCatalogNeedTheirBroker)
{
    EXPECT_EQ(ErrorMessageOf([] { TRecordingResolver resolver(nullptr); }), QStringLiteral("Broker non assegnato"));
    class TEmptyCatalog : public TVorantBrokerCatalog
    {
    public:
        using TVorantBrokerCatalog::TVorantBrokerCatalog;
        void InitTableMetadatas(TVorantTableMetadatas *) override {}
    };
    // A catalog can be built without a broker and raises only when the broker is asked for, while
    // the resolver raises in its constructor.
    TEmptyCatalog catalog(nullptr, nullptr);
    EXPECT_EQ(ErrorMessageOf([&] { catalog.Broker(); }), QStringLiteral("Broker non assegnato"));
    EXPECT_EQ(Broker().Execute(QStringLiteral("DELETE"), nullptr, {}), 0);
    EXPECT_EQ(Broker().SQLQuote(), QStringLiteral("\""));
}

TEST_F(VorantBrokers, StatementCacheFollowsTheCapacityAndFreedDataSets)
{
    Broker().SetStatementCache(new TVorantStatementCache);
    Broker().SetStatementCacheCapacity(5);
    EXPECT_EQ(Broker().StatementCache()->Capacity(), 5);
    TVorantStatementCache *cache = Broker().StatementCache();
    // Setting the capacity it already has keeps the same cache object, so pointers to it stay
    // valid.
    Broker().SetStatementCacheCapacity(5);
    EXPECT_EQ(Broker().StatementCache(), cache);

    // A statement without a data set is not added; the answer is -1 instead of an index.
    EXPECT_EQ(cache->AddStatement(QStringLiteral("B"), nullptr), -1);
    auto *kept = new TClientDataSet;
    auto *freed = new TClientDataSet;
    cache->AddStatement(QStringLiteral("B"), kept);
    cache->AddStatement(QStringLiteral("A"), freed);
    EXPECT_ANY_THROW(cache->AddStatement(QStringLiteral("A"), new TClientDataSet));
    // "B" was added first but stands at index 1, because the statements are kept in the order of
    // their text.
    EXPECT_EQ(cache->IndexOfStatementDataSet(kept), 1);
    EXPECT_EQ(cache->GetStatement(QStringLiteral("B"))->DataSetRefCount(), 2);
    // The cache notices that the data set is destroyed and drops its entry, leaving no dangling
    // pointer to it: the count falls from 2 to 1.
    delete freed;
    EXPECT_EQ(cache->Count(), 1);
    EXPECT_EQ(cache->GetStatement(QStringLiteral("A")), nullptr);
    // Capacity 0 means no cache at all, so the broker gives null and not an empty cache.
    Broker().SetStatementCacheCapacity(0);
    EXPECT_EQ(Broker().StatementCache(), nullptr);
}

TEST_F(VorantBrokers, ConnectionBasedConnectorWorksThroughItsConnection)
{
    TConnectionConnector connector;
    EXPECT_EQ(ErrorMessageOf([&] { connector.Connection(); }), QStringLiteral("Connessione non assegnata"));
    EXPECT_EQ(ErrorMessageOf([&] { connector.Connect(); }), QStringLiteral("Connessione non assegnata"));
    auto *connection = new TRecordingConnection;
    connection->SetLoginPrompt(false);
    // Attaching hands the connector's own login prompt to the connection, which turns the false
    // set above into true.
    connector.SetConnection(connection);
    EXPECT_TRUE(connection->LoginPrompt());
    connector.Connect();
    EXPECT_TRUE(connector.Connected());
    // Assigning the connection already in use must not close it, as the count of close calls
    // shows.
    connector.SetConnection(connection);
    EXPECT_TRUE(connector.Connected());
    EXPECT_EQ(connection->CloseCalls, 0);
    // Once attached, the connector reads the prompt from its connection, so a change made there
    // shows at once.
    connection->SetLoginPrompt(false);
    EXPECT_FALSE(connector.LoginPrompt());
    // The connector has to forget a connection destroyed by someone else; it then reports itself
    // as not connected.
    delete connection;
    EXPECT_FALSE(connector.HasConnection());
    EXPECT_FALSE(connector.Connected());
}

TEST_F(VorantBrokers, RelationalQueryTranslatesEachNewCommandOnce)
{
    TStatementQuery query(&Connector);
    query.SetCommand(QStringLiteral("SELECT * FROM TDemoTable"));
    // The same command again is no change, so the statement is translated once and not twice.
    query.SetCommand(QStringLiteral("SELECT * FROM TDemoTable"));
    EXPECT_EQ(query.StatementWrites, 1);
    EXPECT_FALSE(query.Statement().isEmpty());
}

TEST_F(VorantBrokers, QueryCountsAtMostMaxCountAndNamesAMissingResult)
{
    TTwelveQuery query(&Connector);
    query.SetMaxCount(5);
    EXPECT_EQ(query.ObjectCount(), 5);
    // With 12 results a limit of 5 gives 5, while 0 stands for no limit.
    query.SetMaxCount(0);
    EXPECT_EQ(query.ObjectCount(), 12);
    query.SetCommand(QStringLiteral("SELECT * FROM TDemoTable"));
    try {
        // Index 3 is below the count of 12, but no object can be delivered for it. The message
        // takes the class name from the command and the index from the call.
        query.Objects(3);
        FAIL() << "no error raised";
    } catch (const EVorantAccessError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Errore nel recupero dell'oggetto TDemoTable('Query.Object[3]'): "
                                                  "\"Oggetto non disponibile!\""));
    }
}

TEST_F(VorantBrokers, FetchParamsAddsEachParameterOnce)
{
    TVorantQuery query(&Connector);
    query.SetCommand(QStringLiteral("SELECT * FROM TDemoTable WHERE Name = :Name AND Code = :Code OR Name = :Name"));
    TParams params;
    TParam *kept = params.CreateParam(ftString, QStringLiteral("Code"), ptOutput);
    // The text passed in has no effect: the names come from the query's own command. Code exists
    // already and keeps its place and type, and Name, found twice in the command, is added once
    // behind it as an input of unknown type.
    query.FetchParams(QStringLiteral("ignored"), &params);
    ASSERT_EQ(params.Count(), 2);
    EXPECT_EQ(params.Items(0), kept);
    EXPECT_EQ(kept->DataType(), ftString);
    EXPECT_EQ(params.Items(1)->Name(), QStringLiteral("Name"));
    EXPECT_EQ(params.Items(1)->DataType(), ftUnknown);
    EXPECT_EQ(params.Items(1)->ParamType(), ptInput);
}
