/*
 * Gives connectors, brokers, queries and connection definitions their common behaviour, with
 * neutral defaults that descendants replace. A connector creates its broker and object stores on
 * first use and sends storage work to the broker, while it counts nested transactions and
 * remembers the objects that take part in them. Queries parse their command text to find the
 * result class and the parameters. Connection definitions build configured connectors through
 * class tables, which live, like the list of connector classes and the default connector, in
 * function-local statics shared by the process.
 */
#include "VorantConnector.h"

#include "VorantCommandTranslator.h"
#include "VorantObject.h"
#include "VorantObjectStore.h"
#include "VorantPersistence.h"
#include "VorantScheme.h"
#include "VorantUtils.h"

#include "Params.h"

#include <QMetaEnum>
#include <QPointer>

namespace {

QString SConnectorNotAssigned() { return QStringLiteral("Connettore non assegnato"); }
QString SConnectionNotAssigned() { return QStringLiteral("Connessione non assegnata"); }
QString SNotSupported() { return QStringLiteral("Funzionalità non supportata"); }
QString SIndexOutOfBounds() { return QStringLiteral("Indice fuori dai limiti (%1)"); }
QString SCatalogMissing() { return QStringLiteral("Catalogo non definito per %1"); }
QString SRetrieveFailed() { return QStringLiteral("Errore nel recupero dell'oggetto %1('%2'): \"%3\""); }
QString SObjectUnavailable() { return QStringLiteral("Oggetto non disponibile!"); }
QString SStepNotSupported() { return QStringLiteral("Lo step \"%1\" di creazione del database non è supportato"); }

// The list is built on first use, so a class can be registered during static initialisation,
// whatever the order in which source files are initialised.
QList<TClass> &ConnectorClassList()
{
    static QList<TClass> classes;
    return classes;
}

// The process-wide default connector; cleared when that connector is destroyed.
QPointer<TVorantConnector> &DefaultConnector()
{
    static QPointer<TVorantConnector> connector;
    return connector;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantConnector

TVorantConnector::TVorantConnector(TComponent *owner) : TComponent(owner) {}

TVorantConnector::~TVorantConnector()
{
    // A store leaves the list as it abandons its objects: the walk is over a copy, and a
    // client an earlier one took out of the list is passed over.
    const QList<QObject *> clients = m_clients;
    for (QObject *client : clients) {
        // This compares pointers only, so a client that has been destroyed since the copy was
        // taken is never dereferenced.
        if (!m_clients.contains(client))
            continue;
        if (auto *store = qobject_cast<TVorantObjectStore *>(client))
            store->AbandonObjects();
    }
    // The default is cleared here and not left to the QPointer, which lets go only in the QObject
    // destructor, after this class's members are gone.
    SetIsDefault(false);
    m_clients.clear();
    m_broker.reset();
    m_objectStores.reset();
    m_transactedObjects.clear();
}

// The broker is made at the first call and owned by the connector. Should CreateBroker return
// null, nothing is remembered and the next call tries again.
TVorantBroker *TVorantConnector::Broker()
{
    if (!m_broker)
        m_broker.reset(CreateBroker());
    return m_broker.get();
}

bool TVorantConnector::IsDefault() const
{
    return DefaultConnector() == this;
}

// Passing true replaces whichever connector was the default. Passing false has an effect only on
// the current default: for another connector the value already matches and the call returns.
void TVorantConnector::SetIsDefault(bool value)
{
    if (value == IsDefault())
        return;
    DefaultConnector() = value ? this : nullptr;
}

void TVorantConnector::SetBlobStreamFormat(TVorantStreamFormat value)
{
    m_blobStreamFormat = value;
}

void TVorantConnector::SetConnected(bool value)
{
    if (value)
        Connect();
    else
        Disconnect();
}

TVorantQuery *TVorantConnector::CreateQuery()
{
    TVorantQuery *query = InternalCreateQuery();
    if (!query)
        throw EVorantError(SNotSupported());
    return query;
}

TVorantScheme *TVorantConnector::CreateScheme(TVorantModel *model)
{
    return InternalCreateScheme(model);
}

void TVorantConnector::CreateDatabase()
{
    if (!Connected() && !DatabaseExists())
        InternalCreateDatabase();
}

// The database is created before connecting, since CreateDatabase does nothing on an open
// connection. A null model stands for the global one. The connector ends up disconnected on
// success and on failure, even if it was connected before the call.
void TVorantConnector::BuildDatabase(TVorantModel *model)
{
    CreateDatabase();
    Connect();
    try {
        // The scheme belongs to the try block, so it is destroyed before either Disconnect runs.
        const std::unique_ptr<TVorantScheme> scheme(CreateScheme(model ? model : &VorantModel()));
        if (BeforeBuildDatabase)
            BeforeBuildDatabase(this, scheme.get());
        InternalBuildDatabase(scheme.get());
    } catch (...) {
        Disconnect();
        throw;
    }
    Disconnect();
}

void TVorantConnector::BuildDatabase(const QList<TClass> &classes)
{
    // This model serves one build only and must live until the other overload returns, because the
    // scheme is made from it. Null classes are left out.
    TVorantModel model;
    for (TClass aClass : classes) {
        if (aClass)
            model.ClassMetadatas()->Add()->Assign(TVorantObject::Metadata(aClass));
    }
    BuildDatabase(&model);
}

int TVorantConnector::ObjectCount() const
{
    int count = 0;
    // The member is read directly, not through ObjectStores(), so that counting does not create
    // the stores.
    if (m_objectStores) {
        for (int i = 0; i < m_objectStores->Count(); ++i)
            count += m_objectStores->Items(i)->Count();
    }
    return count;
}

TVorantObject *TVorantConnector::Objects(int index) const
{
    // A negative index goes to the first store, whose positional access refuses it.
    if (m_objectStores && m_objectStores->Count() > 0 && index < 0)
        return m_objectStores->Items(0)->Items(index);
    // The index runs through the stores one after another. With stores of 3 and 2 objects, index 4
    // leaves a rest of 1 after the first store and gives item 1 of the second. Index 5 passes
    // both, and the error reports 5, not the rest.
    int rest = index;
    for (int i = 0; m_objectStores && i < m_objectStores->Count(); ++i) {
        TVorantObjectStore *store = m_objectStores->Items(i);
        if (rest < store->Count())
            return store->Items(rest);
        rest -= store->Count();
    }
    throw EVorantError(SIndexOutOfBounds().arg(index));
}

bool TVorantConnector::GetConnected() const
{
    return false;
}

bool TVorantConnector::GetDatabaseExists() const
{
    return true;
}

QString TVorantConnector::GetDatabaseName()
{
    return Broker()->DatabaseName();
}

bool TVorantConnector::GetDDLTransactionSupported() const
{
    return true;
}

// The connector's own settings are written into the scheme at this point, after
// BeforeBuildDatabase has run, so they override what a handler set for these three values. A null
// scheme is handed to the broker as it is.
void TVorantConnector::InternalBuildDatabase(TVorantScheme *scheme)
{
    if (scheme) {
        scheme->SetBlobStreamFormat(m_blobStreamFormat);
        scheme->SetIdDataType(m_idDataType);
        scheme->SetIdSize(m_idSize);
    }
    Broker()->BuildDatabase(scheme);
}

void TVorantConnector::InternalCreateDatabase() {}

TVorantQuery *TVorantConnector::InternalCreateQuery()
{
    return Broker()->CreateQuery();
}

// Only the outermost call reaches the storage. For two starts and two commits the level goes 1, 2,
// 1, 0: the storage transaction starts at the first call and ends at the last. With transactions
// switched off the level is not raised.
void TVorantConnector::StartTransaction()
{
    if (!m_useTransactions)
        return;
    if (m_transactionLevel++ == 0)
        InternalStartTransaction();
}

void TVorantConnector::CommitTransaction()
{
    EndTransaction(&TVorantConnector::InternalCommitTransaction, &TVorantObject::CommitState);
}

void TVorantConnector::RollbackTransaction()
{
    EndTransaction(&TVorantConnector::InternalRollbackTransaction, &TVorantObject::RestoreState);
}

void TVorantConnector::EndTransaction(void (TVorantConnector::*storageStep)(), void (TVorantObject::*endState)())
{
    // An inner end only lowers the level; the storage step and the objects' step are those of the
    // call that brings it to zero.
    if (!InTransaction() || --m_transactionLevel > 0)
        return;
    // The list is taken first, so that it is empty whatever fails, and every object gets
    // its step even when an earlier one fails. When the storage step fails nothing was
    // committed: the snapshots are restored, so that no object stays waiting for a
    // transaction that has ended.
    const QList<TVorantObject *> objects = std::exchange(m_transactedObjects, {});
    // The caught exception is gone once its handler ends, so a clone is kept to be raised after
    // the loop. The first failure is the one reported: a storage error takes precedence over
    // errors from the objects.
    std::shared_ptr<Exception> failure;
    try {
        (this->*storageStep)();
    } catch (const Exception &error) {
        failure = error.Clone();
        endState = &TVorantObject::RestoreState;
    }
    for (TVorantObject *object : objects) {
        try {
            (object->*endState)();
        } catch (const Exception &error) {
            if (!failure)
                failure = error.Clone();
        }
    }
    if (failure)
        failure->Raise();
}

// An object is listed once however often it is added, so it gets a single commit or restore step.
// The list holds plain pointers, so an object that is destroyed during a transaction has to be
// removed first.
void TVorantConnector::AddTransactedObject(TVorantObject *object)
{
    if (object && !m_transactedObjects.contains(object))
        m_transactedObjects.append(object);
}

void TVorantConnector::RemoveTransactedObject(TVorantObject *object)
{
    m_transactedObjects.removeAll(object);
}

// The search comes before the addition, so repeated requests for a class share one store. New
// stores stay in the connector's collection, and the caller must not delete the result.
TVorantObjectStore *TVorantConnector::EnsureObjectStore(TClass aClass)
{
    TVorantObjectStores *stores = ObjectStores();
    if (TVorantObjectStore *found = stores->FindObjectStore(aClass))
        return found;
    TVorantObjectStore *made = stores->AddObjectStore();
    made->SetConnector(this);
    made->SetObjectClass(aClass);
    return made;
}

TVorantObjectStores *TVorantConnector::ObjectStores()
{
    if (!m_objectStores)
        m_objectStores = std::make_unique<TVorantObjectStores>();
    return m_objectStores.get();
}

// Clients are listed once and not owned: the destructor empties the list without deleting them.
void TVorantConnector::RegisterClient(QObject *client)
{
    if (client && !m_clients.contains(client))
        m_clients.append(client);
}

void TVorantConnector::UnregisterClient(QObject *client)
{
    if (client)
        m_clients.removeAll(client);
}

QObject *TVorantConnector::Clients(int index) const
{
    // QList::at requires a valid index and throws nothing for a bad one, so the range is tested
    // first.
    if (index < 0 || index >= ClientCount())
        ListIndexError(index);
    return m_clients.at(index);
}

QString TVorantConnector::GenerateId(TVorantObject *object)
{
    return InternalGenerateId(object);
}

// Once a handler is assigned, its result is taken as it is: there is no fallback to
// VorantGenerateId, and a handler that leaves the id alone yields an empty one.
QString TVorantConnector::InternalGenerateId(TVorantObject *object)
{
    if (!OnGenerateId)
        return VorantGenerateId();
    QString id;
    OnGenerateId(this, object, id);
    return id;
}

void TVorantConnector::InternalStartTransaction() {}

void TVorantConnector::InternalCommitTransaction() {}

void TVorantConnector::InternalRollbackTransaction() {}

// ---------------------------------------------------------------------------------------
// TVorantBroker

TVorantBroker::TVorantBroker(TVorantConnector *connector) : m_connector(connector) {}

TVorantConnector *TVorantBroker::Connector() const
{
    if (!m_connector)
        throw EVorantError(SConnectorNotAssigned());
    return m_connector;
}

bool TVorantBroker::RetrieveObject(TVorantObject *object, const QString &objectId,
                                   TVorantConflictAction conflictAction, TVorantAbstractObjectData *objectData)
{
    // The last two arguments change places between the public method and the internal one; an
    // override must follow the internal order.
    return InternalRetrieveObject(object, objectId, objectData, conflictAction);
}

bool TVorantBroker::StoreObject(TVorantObject *object, TVorantConflictAction conflictAction)
{
    return InternalStoreObject(object, conflictAction);
}

bool TVorantBroker::DisposeObject(TVorantObject *object, TVorantConflictAction conflictAction)
{
    return InternalDisposeObject(object, conflictAction);
}

void TVorantBroker::SetObjectUpdateCount(TVorantObject *object, int value)
{
    if (object)
        object->SetUpdateCount(value);
}

// Support is found out by creating a catalog and freeing it again. An override of CreateCatalog
// must therefore accept a null scheme.
bool TVorantBroker::IsCatalogSupported()
{
    const std::unique_ptr<TVorantCatalog> catalog(CreateCatalog(nullptr));
    return catalog != nullptr;
}

// An unsupported step is not refused here: the command can be created and described, and throws
// only when it is executed.
TVorantDBBuildCommand *TVorantBroker::CreateDBBuildCommand(TVorantDBBuildCommandType commandType)
{
    return new TVorantUnsupportedDBBuildCommand(commandType, Connector());
}

TVorantScheme *TVorantBroker::ReadDatabaseScheme(const TVorantWarningEvent &warningEventHandler)
{
    auto scheme = std::make_unique<TVorantScheme>();
    // The handler is set before the catalog is created, so that warnings raised during its
    // creation can already reach it. The scheme stays in the unique_ptr until the end, which frees
    // it if a later step throws; after that it belongs to the caller.
    scheme->OnWarning = warningEventHandler;
    TVorantCatalog *catalog = CreateCatalog(scheme.get());
    if (!catalog)
        throw Exception(SCatalogMissing().arg(ClassName()));
    scheme->SetCatalog(catalog);
    return scheme.release();
}

TVorantCatalog *TVorantBroker::CreateCatalog(TVorantScheme *)
{
    return nullptr;
}

QString TVorantBroker::GetDatabaseName() const
{
    return QString();
}

void TVorantBroker::InternalBuildDatabase(TVorantScheme *) {}

TVorantQuery *TVorantBroker::InternalCreateQuery()
{
    // The connector does not become the query's owner: the query's constructor passes a null owner
    // to its base, so whoever receives the query has to free it.
    return new TVorantQuery(Connector());
}

TVorantCatalogClassMethod &VorantCatalogClass()
{
    // The lambda runs once, at the first call, and gives the base broker a null catalog class.
    // Other brokers can get their entries through the returned reference.
    static TVorantCatalogClassMethod method = [] {
        TVorantCatalogClassMethod made;
        made.Override(&TVorantBroker::staticMetaObject, [](TClass) -> TClass { return nullptr; });
        return made;
    }();
    return method;
}

// ---------------------------------------------------------------------------------------
// TVorantQuery

TVorantQuery::TVorantQuery(TVorantConnector *connector) : TComponent(nullptr), m_connector(connector) {}

TVorantQuery::~TVorantQuery() = default;

void TVorantQuery::SetActive(bool value)
{
    if (value == GetActive())
        return;
    if (value)
        Open();
    else
        Close();
}

void TVorantQuery::SetCommand(const QString &value)
{
    if (value == m_command)
        return;
    // The text is stored before it is translated, so it stays even if the translation throws;
    // setting the same text again then returns early.
    m_command = value;
    TranslateCommand();
}

void TVorantQuery::Open()
{
    // The command is translated again on every opening, which gives another chance to a text whose
    // translation failed in SetCommand. An empty command is not translated.
    if (!m_command.isEmpty())
        TranslateCommand();
    InternalOpen();
}

int TVorantQuery::ObjectCount()
{
    const int count = InternalGetObjectCount();
    // A maximum of 0 means no limit. For 25 objects found, a maximum of 10 gives 10 and a maximum
    // of 0 gives 25; for 4 found, a maximum of 10 gives 4.
    return m_maxCount != 0 && m_maxCount < count ? m_maxCount : count;
}

QObject *TVorantQuery::Objects(int index)
{
    QObject *object = InternalGetObjects(index);
    // A null object becomes an access error that names the class and the position, so callers need
    // not test the result for null.
    if (!object)
        throw EVorantAccessError(
            SRetrieveFailed().arg(ObjectClassName(), InternalGetObjectReferenceId(index), SObjectUnavailable()));
    return object;
}

void TVorantQuery::FetchParams(const QString &, TParams *params)
{
    InternalFetchParams(params);
}

// Objects are appended, and what the list already holds stays. One that is not a TVorantObject
// adds a null entry, which keeps the new entries in step with the query's positions.
void TVorantQuery::GetObjectList(QList<TVorantObject *> &list)
{
    const int count = ObjectCount();
    for (int i = 0; i < count; ++i)
        list.append(qobject_cast<TVorantObject *>(Objects(i)));
}

bool TVorantQuery::AnyLoaded(const std::function<bool(QObject *)> &test)
{
    const int count = ObjectCount();
    for (int i = 0; i < count; ++i) {
        // The fetched test must come first: asking for an object may make a descendant load it,
        // and these searches are meant for objects already in memory. The walk stops at the first
        // match.
        if (ObjectFetched(i) && test(Objects(i)))
            return true;
    }
    return false;
}

bool TVorantQuery::HasObject(QObject *object)
{
    return AnyLoaded([object](QObject *loaded) { return loaded == object; });
}

bool TVorantQuery::HasChangedObject()
{
    return AnyLoaded([](QObject *loaded) {
        const auto *persistent = qobject_cast<TVorantObject *>(loaded);
        return persistent && persistent->IsChanged();
    });
}

void TVorantQuery::ApplyChanges()
{
    // The test returns false each time, so the walk does not stop early and reaches all the loaded
    // objects. An exception from Store ends it, leaving the later ones unstored.
    AnyLoaded([](QObject *loaded) {
        if (auto *persistent = qobject_cast<TVorantObject *>(loaded))
            persistent->Store(caFail);
        return false;
    });
}

bool TVorantQuery::GetActive() const
{
    return false;
}

TClass TVorantQuery::GetObjectClass() const
{
    return FindClass(ObjectClassName());
}

QString TVorantQuery::GetObjectClassName() const
{
    // The flag is needed besides the text: before the first parse both texts may be empty and
    // would match, although no class name has been worked out yet.
    if (m_resultClassParsed && m_parsedCommand == m_command)
        return m_resultClassName;
    TVorantQueryCommand command;
    command.SetText(m_command);
    const QString resultClassName = command.ResultClassName();
    // A path's result class comes from the model, which may change: only a plain class
    // command is kept.
    const TVorantVQLSpecifier *specifier = command.Specifier();
    if (!specifier || !specifier->IsPath()) {
        m_resultClassName = resultClassName;
        m_parsedCommand = m_command;
        m_resultClassParsed = true;
    }
    return resultClassName;
}

TParams *TVorantQuery::GetParams()
{
    return nullptr;
}

int TVorantQuery::InternalAddObject(QObject *)
{
    return -1;
}

void TVorantQuery::InternalClose() {}

void TVorantQuery::InternalFetchParams(TParams *params)
{
    if (!params)
        return;
    TVorantQueryCommand command;
    command.SetText(m_command);
    // The visitor is a std::function because it calls itself to walk the whole tree. A parameter
    // already in the list keeps its type and value, and one used twice in the command is created
    // once. The text gives only a name, hence the unknown type.
    const std::function<void(TVorantVQLObject *)> visit = [&](TVorantVQLObject *node) {
        if (const auto *param = dynamic_cast<const TVorantVQLParam *>(node)) {
            if (!params->FindParam(param->ParamName()))
                params->CreateParam(ftUnknown, param->ParamName(), ptInput);
        }
        for (int i = 0; i < node->ObjectCount(); ++i)
            visit(node->Objects(i));
    };
    visit(&command);
}

int TVorantQuery::InternalGetObjectCount()
{
    return 0;
}

QObject *TVorantQuery::InternalGetObjects(int)
{
    return nullptr;
}

int TVorantQuery::InternalIndexOfObject(QObject *)
{
    return -1;
}

void TVorantQuery::InternalInsertObject(int, QObject *) {}

void TVorantQuery::InternalOpen() {}

void TVorantQuery::InternalRefreshObjects() {}

void TVorantQuery::InternalReleaseObject(QObject *) {}

int TVorantQuery::InternalRemoveObject(QObject *)
{
    return -1;
}

// By default every object counts as loaded; a descendant that loads on demand has to override
// this, or the searches above would trigger loading.
bool TVorantQuery::ObjectFetched(int)
{
    return true;
}

void TVorantQuery::SetParamsValue(TParams *) {}

void TVorantQuery::TranslateCommand() {}

QString TVorantQuery::InternalGetObjectReferenceId(int index)
{
    return QStringLiteral("Query.Object[%1]").arg(index);
}

// ---------------------------------------------------------------------------------------
// Database building

TVorantDBBuildCommand::TVorantDBBuildCommand(TVorantDBBuildCommandType commandType, TVorantConnector *connector)
    : m_enabled(commandType != ctDropTable && commandType != ctDropIndex), m_commandType(commandType),
      m_connector(connector)
{
}

TVorantDBBuildCommand::~TVorantDBBuildCommand() = default;

// Falls back on the process-wide default, also when the command's own connector has been
// destroyed. With neither, the result is null.
TVorantConnector *TVorantDBBuildCommand::Connector() const
{
    return m_connector ? m_connector.data() : VorantDefaultConnector();
}

void TVorantDBBuildCommand::Execute()
{
    try {
        InternalExecute();
    } catch (const Exception &error) {
        // An override that returns true swallows the error and the build goes on. Otherwise the
        // bare throw passes on the original exception with its full type.
        if (!HandleExecuteError(error))
            throw;
    }
}

// With only old metadata named Orders, a drop command gives "TVorantDBBuildCommand [ctDropTable,
// Orders]"; when both are set, the old name comes before the new one.
QString TVorantDBBuildCommand::GetDescription() const
{
    const QMetaEnum types = QMetaEnum::fromType<TVorantDBBuildCommandType>();
    QString text = ClassName() + QStringLiteral(" [") + QLatin1String(types.valueToKey(m_commandType));
    if (m_oldMetadata)
        text += QStringLiteral(", ") + m_oldMetadata->Name();
    if (m_newMetadata)
        text += QStringLiteral(", ") + m_newMetadata->Name();
    return text + QLatin1Char(']');
}

bool TVorantDBBuildCommand::HandleExecuteError(const Exception &)
{
    return false;
}

QString TVorantDBBuildCommand::ClassName() const
{
    return QStringLiteral("TVorantDBBuildCommand");
}

void TVorantUnsupportedDBBuildCommand::InternalExecute()
{
    throw EVorantDBBuildError(SStepNotSupported().arg(Description()));
}

// ---------------------------------------------------------------------------------------
// Connection definitions

TVorantConnectionDef::TVorantConnectionDef(TCollection *collection) : TVorantCollectionItem(collection) {}

// The connector class is looked up by the class of the definition; null is returned if there is
// none or if the object made is not a connector. The unique_ptr holds the object until it is
// configured, so a wrong type or a failing InitConnector does not leave it behind.
TVorantConnector *TVorantConnectionDef::CreateConnector(TComponent *owner)
{
    TClass connectorClass = VorantConnectorClass()(ClassType());
    std::unique_ptr<QObject> made(connectorClass ? ConstructClass(connectorClass, TInstanceArg(owner)) : nullptr);
    auto *connector = qobject_cast<TVorantConnector *>(made.get());
    if (!connector)
        return nullptr;
    InitConnector(connector);
    made.release();
    return connector;
}

// A failed connection shows as the exception from Connect. The trial connector has no owner, so
// only the unique_ptr frees it.
void TVorantConnectionDef::TestConnection()
{
    const std::unique_ptr<TVorantConnector> connector(CreateConnector(nullptr));
    if (!connector)
        return;
    connector->Connect();
    connector->Disconnect();
}

// The name is asked of a temporary connector made for this one call, which is not told to connect
// here.
QString TVorantConnectionDef::GetCaption()
{
    const std::unique_ptr<TVorantConnector> connector(CreateConnector(nullptr));
    return connector ? connector->DatabaseName() : QString();
}

// Runs before CreateConnector hands the connector out, so the settings are in place before anyone
// can connect. The pointer must not be null.
void TVorantConnectionDef::InitConnector(TVorantConnector *connector)
{
    connector->SetBlobStreamFormat(m_blobStreamFormat);
    connector->SetIdDataType(m_idDataType);
    connector->SetIdSize(m_idSize);
    connector->SetUseUnicode(m_useUnicode);
    connector->SetDefaultStatementCacheCapacity(m_defaultStatementCacheCapacity);
}

// A null item class falls back on the plain connection definition.
TVorantConnectionDefs::TVorantConnectionDefs(TClass itemClass)
    : TVorantCollection(itemClass ? itemClass : &TVorantConnectionDef::staticMetaObject)
{
}

TVorantConnectionDef *TVorantConnectionDefs::Items(int index) const
{
    return qobject_cast<TVorantConnectionDef *>(TVorantCollection::Items(index));
}

// The table starts without entries. CreateConnector takes a null answer from it to mean that the
// definition has no connector class.
TVorantConnectorClassMethod &VorantConnectorClass()
{
    static TVorantConnectorClassMethod method;
    return method;
}

TVorantConnectionTypeNameMethod &VorantConnectionTypeName()
{
    static TVorantConnectionTypeNameMethod method;
    return method;
}

TVorantConnectionDefClassMethod &VorantConnectionDefClass()
{
    static TVorantConnectionDefClassMethod method;
    return method;
}

void VorantRegisterConnectorClass(TClass connectorClass, TClassConstructor constructor)
{
    if (!connectorClass)
        return;
    // The class is registered on each call, even when it is already listed; only the list is
    // guarded against duplicates.
    RegisterClass(connectorClass, std::move(constructor));
    if (!ConnectorClassList().contains(connectorClass))
        ConnectorClassList().append(connectorClass);
}

// This only takes the class off the list; the registration made through RegisterClass is not
// undone.
void VorantUnregisterConnectorClass(TClass connectorClass)
{
    ConnectorClassList().removeAll(connectorClass);
}

// Returns a copy, so a caller can loop over it while classes are being added or removed.
QList<TClass> VorantConnectorClasses()
{
    return ConnectorClassList();
}

void VorantFreeConnectorClasses()
{
    ConnectorClassList() = QList<TClass>();
}

void VorantCheckConnection(QObject *connection)
{
    if (!connection)
        throw EVorantError(SConnectionNotAssigned());
}

// ---------------------------------------------------------------------------------------

TVorantConnector *VorantDefaultConnector()
{
    return DefaultConnector().data();
}

// An explicit connector wins over the default. The result is never null, unlike that of
// VorantDefaultConnector, so it can be used without a check.
TVorantConnector *VorantResolveConnector(TVorantConnector *connector)
{
    TVorantConnector *resolved = connector ? connector : VorantDefaultConnector();
    if (!resolved)
        throw EVorantError(SConnectorNotAssigned());
    return resolved;
}
