/*
 * Splits each store, retrieve or dispose of an object into steps over its storage maps, and
 * supplies the connectors, statement cache and query logic around that. The three broker
 * operations differ in the resolver call they pass to ProcessMaps, which runs the root map first
 * and lets its outcome decide about the rest. Connection-based connectors follow a connection
 * component through free notifications, and the statement cache does the same with its datasets. A
 * query looks up a translator class for its own class, then a constructor for that translator, and
 * takes the statement and load mode from the result.
 */
#include "VorantBrokers.h"

#include "VorantAttribute.h"
#include "VorantObject.h"
#include "VorantObjectStore.h"
#include "VorantRelationalTranslator.h"

#include "CustomConnection.h"
#include "DataSet.h"

namespace {

QString SBrokerNotAssigned() { return QStringLiteral("Broker non assegnato"); }

// Used in the resolver's initializer list, so a resolver that exists has a broker and need not
// test for it.
TVorantCustomRelationalBroker *CheckBroker(TVorantCustomRelationalBroker *broker)
{
    if (!broker)
        throw EVorantError(SBrokerNotAssigned());
    return broker;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantCustomRelationalBroker

TVorantCustomRelationalBroker::TVorantCustomRelationalBroker(TVorantConnector *connector) : TVorantBroker(connector)
{
    // Without a connector the capacity stays 0. No cache exists yet, so this just records the
    // number.
    if (connector)
        SetStatementCacheCapacity(connector->DefaultStatementCacheCapacity());
}

// Defined here, where TVorantStatementCache is a complete type, because the unique_ptr member must
// be able to delete it.
TVorantCustomRelationalBroker::~TVorantCustomRelationalBroker() = default;

TVorantRelationalConnector *TVorantCustomRelationalBroker::RelationalConnector() const
{
    return qobject_cast<TVorantRelationalConnector *>(Connector());
}

QString TVorantCustomRelationalBroker::DBMSName() const
{
    return QString();
}

QString TVorantCustomRelationalBroker::SQLDelimiters() const
{
    return QString();
}

QString TVorantCustomRelationalBroker::SQLQuote() const
{
    return QStringLiteral("\"");
}

QString TVorantCustomRelationalBroker::SQLWildcard() const
{
    return QStringLiteral("%");
}

int TVorantCustomRelationalBroker::Execute(const QString &, TParams *, const TAssignParamValue &)
{
    return 0;
}

void TVorantCustomRelationalBroker::SetStatementCacheCapacity(int value)
{
    if (value == m_statementCacheCapacity)
        return;
    m_statementCacheCapacity = value;
    // Going to zero drops the cache with its statements. Raising the capacity again later does not
    // bring a cache back; that takes another SetStatementCache.
    if (value == 0)
        m_statementCache.reset();
    else if (m_statementCache)
        m_statementCache->SetCapacity(value);
}

void TVorantCustomRelationalBroker::SetStatementCache(TVorantStatementCache *cache)
{
    // Frees the cache held before, if it is a different one.
    m_statementCache.reset(cache);
}

// Decides for the maps other than the root. Retrieve and dispose need each of them; a store can
// leave out maps that have nothing to write.
bool TVorantCustomRelationalBroker::MapNeedsOperation(TVorantObject *object, TVorantAttributeMap *map,
                                                      TVorantOperationType operationType) const
{
    switch (operationType) {
    case otStore:
        // An object not yet persistent has no stored rows to rely on, so its maps are all written.
        if (!object->IsPersistent())
            return true;
        for (int i = 0; i < map->Count(); ++i) {
            // A map item with no matching attribute in the object has no say. One mandatory or
            // changed attribute is enough: a persistent object's map with two optional, unchanged
            // attributes is skipped, and changing either brings it in.
            const TVorantAttribute *attribute = object->FindAttribute(map->Items(i)->Name());
            if (attribute && (attribute->IsMandatory() || attribute->IsChanged()))
                return true;
        }
        return false;
    case otRetrieve:
    case otDispose:
        return true;
    default:
        return false;
    }
}

bool TVorantCustomRelationalBroker::ProcessMaps(TVorantObject *object, TVorantOperationType operationType,
                                                const TMapStep &step)
{
    TVorantAttributeMaps *maps = object->Metadata()->StorageMaps();
    TVorantAttributeMap *rootMap = maps ? maps->RootMap() : nullptr;
    // One info is shared by all the steps, so a conflict reported by a later map also pulls in the
    // maps after it, though not those already passed over.
    TVorantOperationInfo info;
    if (rootMap)
        step(EnsureResolver(rootMap), rootMap, info);
    // Success starts false, so this also covers an object without maps or without a root map, and
    // maps is not null in the loop below.
    if (!info.Success)
        return false;
    for (int i = 0; i < maps->Count(); ++i) {
        TVorantAttributeMap *map = maps->Items(i);
        // The root has had its turn and is left out here. With maps root, A and B, and only B
        // changed, a store runs root and B; if the root reports a conflict, it runs root, A and B.
        if (map != rootMap && (info.Conflict || MapNeedsOperation(object, map, operationType)))
            step(EnsureResolver(map), map, info);
    }
    return true;
}

bool TVorantCustomRelationalBroker::InternalDisposeObject(TVorantObject *object,
                                                          TVorantConflictAction conflictAction)
{
    return ProcessMaps(object, otDispose,
                       [&](TVorantCustomResolver *resolver, TVorantAttributeMap *map, TVorantOperationInfo &info) {
                           resolver->DisposeMap(object, map, conflictAction, info);
                       });
}

bool TVorantCustomRelationalBroker::InternalRetrieveObject(TVorantObject *object, const QString &objectId,
                                                           TVorantAbstractObjectData *objectData,
                                                           TVorantConflictAction conflictAction)
{
    // The object data is the retrieval's only while the maps are walked.
    struct TObjectDataScope
    {
        // A reference to the broker's member, so the destructor clears the member itself, also
        // when a resolver throws.
        TVorantAbstractObjectData *&Slot;
        ~TObjectDataScope() { Slot = nullptr; }
    } scope{m_objectData};
    m_objectData = objectData;
    return ProcessMaps(object, otRetrieve,
                       [&](TVorantCustomResolver *resolver, TVorantAttributeMap *map, TVorantOperationInfo &info) {
                           resolver->RetrieveMap(object, objectId, map, conflictAction, info, objectData);
                       });
}

bool TVorantCustomRelationalBroker::InternalStoreObject(TVorantObject *object, TVorantConflictAction conflictAction)
{
    return ProcessMaps(object, otStore,
                       [&](TVorantCustomResolver *resolver, TVorantAttributeMap *map, TVorantOperationInfo &info) {
                           resolver->StoreMap(object, map, conflictAction, info);
                       });
}

// ---------------------------------------------------------------------------------------
// TVorantRelationalConnector

TVorantRelationalConnector::TVorantRelationalConnector(TComponent *owner) : TVorantConnector(owner) {}

TVorantCustomRelationalBroker *TVorantRelationalConnector::RelationalBroker()
{
    // Null when the broker is missing or of another kind, which GetDBMSName answers with an empty
    // name.
    return qobject_cast<TVorantCustomRelationalBroker *>(Broker());
}

TVorantScheme *TVorantRelationalConnector::InternalCreateScheme(TVorantModel *model)
{
    auto scheme = std::make_unique<TVorantScheme>();
    scheme->SetIdDataType(IdDataType());
    scheme->SetIdSize(IdSize());
    scheme->SetBlobStreamFormat(BlobStreamFormat());
    scheme->SetCatalog(new TVorantModelCatalog(scheme.get(), model));
    // The caller takes ownership here; until then the local pointer holds the scheme.
    return scheme.release();
}

void TVorantRelationalConnector::GetDataSet(const QString &, TDataSet *&) {}

QString TVorantRelationalConnector::GetDBMSName()
{
    TVorantCustomRelationalBroker *broker = RelationalBroker();
    return broker ? broker->DBMSName() : QString();
}

void TVorantRelationalConnector::InitDataSet(const QString &, TDataSet *) {}

// ---------------------------------------------------------------------------------------
// TVorantConnectionBasedConnector

TVorantConnectionBasedConnector::TVorantConnectionBasedConnector(TComponent *owner)
    : TVorantRelationalConnector(owner)
{
}

TCustomConnection *TVorantConnectionBasedConnector::CheckConnection() const
{
    VorantCheckConnection(m_connection);
    return m_connection;
}

TCustomConnection *TVorantConnectionBasedConnector::Connection()
{
    CheckConnection();
    ApplyLoginPrompt();
    return m_connection;
}

void TVorantConnectionBasedConnector::SetConnection(TCustomConnection *value)
{
    if (value == m_connection)
        return;
    // InternalDisconnect closes whatever m_connection points to, so this must come before the
    // pointer changes, or the new connection would be closed in place of the old.
    Disconnect();
    if (m_connection) {
        // Called while m_connection is still the old connection, so an override can reach it.
        ConnectionDetaching();
        m_connection->RemoveFreeNotification(this);
    }
    m_connection = value;
    // The new connection takes over the connector's prompt setting, not the other way round.
    ApplyLoginPrompt();
    if (m_connection) {
        m_connection->FreeNotification(this);
        // Comes last, when the pointer, the prompt and the free notification are all in place for
        // an override.
        ConnectionAttached();
    }
}

bool TVorantConnectionBasedConnector::LoginPrompt() const
{
    // Copies the connection's setting into the member, hence the mutable. The value read last
    // outlives the connection: if it was false, the next connection attached is given false as
    // well.
    if (m_connection)
        m_loginPrompt = m_connection->LoginPrompt();
    return m_loginPrompt;
}

void TVorantConnectionBasedConnector::SetLoginPrompt(bool value)
{
    // Stored first, because ApplyLoginPrompt passes on the member. Without a connection the value
    // waits here until SetConnection.
    m_loginPrompt = value;
    ApplyLoginPrompt();
}

void TVorantConnectionBasedConnector::ApplyLoginPrompt()
{
    if (m_connection)
        m_connection->SetLoginPrompt(m_loginPrompt);
}

void TVorantConnectionBasedConnector::Notification(TComponentCore *component, TOperation operation)
{
    TVorantRelationalConnector::Notification(component, operation);
    if (operation == opRemove && component == m_connection) {
        // The connection is already gone: it is forgotten first, so that disconnecting
        // does not reach it.
        m_connection = nullptr;
        Disconnect();
    }
}

bool TVorantConnectionBasedConnector::GetConnected() const
{
    return m_connection ? m_connection->Connected() : TVorantRelationalConnector::GetConnected();
}

void TVorantConnectionBasedConnector::InternalConnect()
{
    // Raises when no connection is assigned. Unlike Connection(), this does not apply the login
    // prompt again.
    CheckConnection()->Open();
}

void TVorantConnectionBasedConnector::InternalDisconnect()
{
    // Null when Notification disconnects after the connection has been freed elsewhere; there is
    // nothing left to close then.
    if (m_connection)
        m_connection->Close();
}

// ---------------------------------------------------------------------------------------
// TVorantCustomResolver

TVorantCustomResolver::TVorantCustomResolver(TVorantCustomRelationalBroker *broker) : m_broker(CheckBroker(broker)) {}

// The public entry points forward to the virtual Internal methods that a back-end overrides. An
// override has to set info.Success for the root map: if it leaves info untouched, as the empty
// base methods do, ProcessMaps stops there and returns false.
void TVorantCustomResolver::DisposeMap(TVorantObject *object, TVorantAttributeMap *map,
                                       TVorantConflictAction conflictAction, TVorantOperationInfo &info)
{
    InternalDisposeMap(object, map, conflictAction, info);
}

void TVorantCustomResolver::RetrieveMap(TVorantObject *object, const QString &objectId, TVorantAttributeMap *map,
                                        TVorantConflictAction conflictAction, TVorantOperationInfo &info,
                                        TVorantAbstractObjectData *objectData)
{
    InternalRetrieveMap(object, objectId, map, conflictAction, info, objectData);
}

void TVorantCustomResolver::StoreMap(TVorantObject *object, TVorantAttributeMap *map,
                                     TVorantConflictAction conflictAction, TVorantOperationInfo &info)
{
    InternalStoreMap(object, map, conflictAction, info);
}

void TVorantCustomResolver::DisposeObject(TVorantObject *object, TVorantConflictAction)
{
    // The store comes from the object's own connector and class, not from this resolver's broker.
    object->Connector()->EnsureObjectStore(object->ClassType())->DisposeObject(object, caIgnore);
}

void TVorantCustomResolver::StoreObject(TVorantObject *object, TVorantConflictAction)
{
    object->Connector()->EnsureObjectStore(object->ClassType())->StoreObject(object, caIgnore);
}

// ---------------------------------------------------------------------------------------
// Statements

TVorantStatement::TVorantStatement(TDataSet *statementDataSet) : m_statementDataSet(statementDataSet) {}

// Frees the dataset, unless ReleaseDataSet let go of it before. TDataSet is only declared in the
// header, so the destructor belongs where its definition is included.
TVorantStatement::~TVorantStatement() = default;

TVorantStatementCache::TVorantStatementCache(TComponent *owner) : TComponent(owner)
{
    // The duplicate rule takes effect on a sorted list only, so both settings are needed for
    // AddStatement to refuse a repeated text.
    m_statements.SetSorted(true);
    m_statements.Duplicates = dupError;
}

TVorantStatementCache::~TVorantStatementCache()
{
    // Going from the end keeps the remaining indexes valid while entries disappear.
    for (int i = m_statements.Count() - 1; i >= 0; --i)
        DeleteStatement(i);
}

// Takes ownership of the dataset. The returned index holds until the list next changes, because
// the texts are sorted: adding "b" gives 0, then adding "a" also gives 0 and moves "b" to 1.
int TVorantStatementCache::AddStatement(const QString &statementText, TDataSet *statementDataSet)
{
    if (!statementDataSet)
        return -1;
    TrimStatements();
    auto statement = std::make_unique<TVorantStatement>(statementDataSet);
    // Raises for a text already present; the unique_ptr then frees the new statement together with
    // the dataset passed in.
    const int index = m_statements.AddObject(statementText, statement.get());
    // The list keeps a plain pointer from here on, and DeleteStatement or Notification frees the
    // statement.
    statement.release();
    statementDataSet->FreeNotification(this);
    return index;
}

TVorantStatement *TVorantStatementCache::GetStatement(const QString &statementText)
{
    const int index = m_statements.IndexOf(statementText);
    if (index < 0)
        return nullptr;
    TVorantStatement *statement = GetStatementByIndex(index);
    // A new statement starts with a count of 1, so the first lookup makes it 2. ReleaseDataSetRef
    // is the counterpart and merely lowers the count; it frees nothing.
    statement->AddDataSetRef();
    return statement;
}

TVorantStatement *TVorantStatementCache::GetStatementByIndex(int index) const
{
    // The cast holds because AddStatement is the one place that puts objects into the list.
    return static_cast<TVorantStatement *>(m_statements.Objects(index));
}

int TVorantStatementCache::IndexOfStatementDataSet(const TDataSet *statementDataSet) const
{
    for (int i = 0; i < m_statements.Count(); ++i) {
        if (GetStatementByIndex(i)->StatementDataSet() == statementDataSet)
            return i;
    }
    return -1;
}

bool TVorantStatementCache::RemoveStatement(const QString &statementText)
{
    const int index = m_statements.IndexOf(statementText);
    if (index < 0)
        return false;
    DeleteStatement(index);
    return true;
}

void TVorantStatementCache::SetCapacity(int value)
{
    m_capacity = value;
    TrimStatements();
}

void TVorantStatementCache::DeleteStatement(int index)
{
    // Fetched before the entry goes, as the index means something else afterwards. The statement
    // and its dataset are freed on return, after the free notification is withdrawn, so the
    // dataset's end does not come back to Notification.
    std::unique_ptr<TVorantStatement> statement(GetStatementByIndex(index));
    m_statements.Delete(index);
    if (statement && statement->StatementDataSet())
        statement->StatementDataSet()->RemoveFreeNotification(this);
}

void TVorantStatementCache::Notification(TComponentCore *component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != opRemove)
        return;
    // The dataset is going: its statements let go of it without freeing it again.
    for (int i = m_statements.Count() - 1; i >= 0; --i) {
        // Borrows each entry. A match is removed from the list and freed without its dataset;
        // otherwise the pointer is released again, since the list still holds it.
        std::unique_ptr<TVorantStatement> statement(GetStatementByIndex(i));
        if (statement && static_cast<TComponent *>(statement->StatementDataSet()) == component) {
            m_statements.Delete(i);
            statement->ReleaseDataSet();
        } else {
            statement.release();
        }
    }
}

// ---------------------------------------------------------------------------------------
// TVorantBrokerCatalog

TVorantBrokerCatalog::TVorantBrokerCatalog(TVorantScheme *scheme, TVorantBroker *broker)
    : TVorantCatalog(scheme), m_broker(broker)
{
}

TVorantBroker *TVorantBrokerCatalog::Broker() const
{
    // The constructor accepts a null broker; the check is made when the broker is asked for.
    if (!m_broker)
        throw EVorantError(SBrokerNotAssigned());
    return m_broker;
}

// ---------------------------------------------------------------------------------------
// TVorantCustomRelationalQuery

TVorantCustomRelationalQuery::TVorantCustomRelationalQuery(TVorantConnector *connector) : TVorantQuery(connector) {}

TVorantRelationalConnector *TVorantCustomRelationalQuery::RelationalConnector() const
{
    return qobject_cast<TVorantRelationalConnector *>(Connector());
}

void TVorantCustomRelationalQuery::InternalRefreshObjects()
{
    // Classes and ids are kept instead of pointers, because an object may be freed once the query
    // closes.
    QList<TVorantObjectSignature> signatures;
    CollectObjects(signatures);
    Close();
    TVorantConnector *connector = Connector();
    const auto findObject = [connector](const TVorantObjectSignature &signature) -> TVorantObject * {
        // A missing connector, store list or store counts as object not found.
        TVorantObjectStores *stores = connector ? connector->ObjectStores() : nullptr;
        TVorantObjectStore *store = stores ? stores->FindObjectStore(signature.ObjectClass) : nullptr;
        return store ? store->Find(signature.ObjectId) : nullptr;
    };
    // Backwards, so that removeAt does not shift entries still to be checked. With ids 1, 2 and 3
    // collected and 2 gone after Close, 1 and 3 remain and are refreshed in that order.
    for (int i = int(signatures.size()) - 1; i >= 0; --i) {
        if (!findObject(signatures.at(i)))
            signatures.removeAt(i);
    }
    Open();
    for (const TVorantObjectSignature &signature : std::as_const(signatures)) {
        // Looked up afresh, since opening the query or refreshing an earlier object may have
        // changed what the stores hold.
        if (TVorantObject *object = findObject(signature))
            object->Refresh();
    }
}

void TVorantCustomRelationalQuery::TranslateCommand()
{
    // The lookup goes by the query's actual class, so a derived query can have a translator of its
    // own. Without a class or a constructor for it, statement and load mode stay as they were.
    const TClass translatorClass = VorantTranslatorClass()(ClassType());
    if (!translatorClass)
        return;
    const std::unique_ptr<TVorantQueryTranslator> translator(VorantNewTranslator()(translatorClass, this));
    if (!translator)
        return;
    // The requested mode and the command are the translator's input and must be set before its
    // results are read.
    translator->SetRequestedLoadMode(RequestedLoadMode());
    translator->SetCommandText(Command());
    SetStatement(translator->StatementText());
    // The load mode the translator settled on, which may differ from the requested one.
    SetActualLoadMode(translator->ActualLoadMode());
}

QString TVorantCustomRelationalQuery::GetStatement() const
{
    return QString();
}

void TVorantCustomRelationalQuery::CollectObjects(QList<TVorantObjectSignature> &) {}

void TVorantCustomRelationalQuery::SetStatementValue(const QString &) {}

TVorantTranslatorClassMethod &VorantTranslatorClass()
{
    // Built on first call, so it can be used during the start-up of other units whatever their
    // initialization order. The reference returned is to this one table, so an override added
    // through it is seen by later lookups.
    static TVorantTranslatorClassMethod method = [] {
        TVorantTranslatorClassMethod made;
        made.Override(&TVorantCustomRelationalQuery::staticMetaObject,
                      [](TClass) -> TClass { return &TVorantRelationalTranslator::staticMetaObject; });
        return made;
    }();
    return method;
}

// Second half of the lookup in TranslateCommand: keyed by translator class, it makes the
// translator for a query. The caller owns the result. A new translator class needs an entry of its
// own here if it is to be created as itself.
TVorantNewTranslatorMethod &VorantNewTranslator()
{
    static TVorantNewTranslatorMethod method = [] {
        TVorantNewTranslatorMethod made;
        made.Override(&TVorantQueryTranslator::staticMetaObject,
                      [](TClass, TVorantQuery *query) -> TVorantQueryTranslator * {
                          return new TVorantQueryTranslator(query);
                      });
        made.Override(&TVorantRelationalTranslator::staticMetaObject,
                      [](TClass, TVorantQuery *query) -> TVorantQueryTranslator * {
                          return new TVorantRelationalTranslator(query);
                      });
        return made;
    }();
    return method;
}

// ---------------------------------------------------------------------------------------
// TVorantConnectionBasedConnectionDef

void TVorantConnectionBasedConnectionDef::InitConnector(TVorantConnector *connector)
{
    TVorantRelationalConnectionDef::InitConnector(connector);
    auto *based = qobject_cast<TVorantConnectionBasedConnector *>(connector);
    // The connector is passed as owner, while the unique_ptr guards the connection until setup is
    // complete. If a step below throws, the connection is freed and the connector forgets it
    // through its free notification.
    std::unique_ptr<TCustomConnection> connection(CreateConnection(connector));
    if (based) {
        based->SetConnection(connection.get());
        // SetConnection has just given the connection the connector's own prompt; this replaces it
        // in both with the definition's.
        based->SetLoginPrompt(m_loginPrompt);
        based->SetReadObjectListWithNoLock(m_readObjectListWithNoLock);
    }
    // From here on the connection's owner alone is responsible for freeing it.
    connection.release();
}
