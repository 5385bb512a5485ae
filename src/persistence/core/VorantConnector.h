#pragma once

// The connector through which persistent objects reach a storage, its broker, the storage
// engine to which the object stores hand every retrieve, store and dispose, the query base
// (a VQL command whose results concrete queries fill in), the steps of building a database
// and the stored settings from which a connector is made.
//
// A connector keeps one object store per persistent class it has served, knows the stores
// that hold live objects (its clients), runs the transactions around the objects'
// operations with the list of objects whose state snapshot waits for the transaction's
// end, generates ids, and may be the process-wide default connector that objects use
// when none is given. Concrete connectors make their broker and override the storage
// transaction steps.

#include "VorantClasses.h"
#include "VorantTypes.h"

#include "Classes.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class TParams;
class TVorantBroker;
class TVorantCatalog;
class TVorantConnector;
class TVorantMetadata;
class TVorantModel;
class TVorantObject;
class TVorantObjectStore;
class TVorantObjectStores;
class TVorantQuery;
class TVorantScheme;
class TVorantDBBuildCommand;

// Decides the id of a new object; the id starts empty.
using TVorantGenerateIdEvent = std::function<void(TVorantConnector *sender, TVorantObject *object, QString &id)>;
// Sees the scheme a database is about to be built from.
using TVorantSchemeEvent = std::function<void(TVorantConnector *sender, TVorantScheme *scheme)>;

class TVorantConnector : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected STORED false)
    Q_PROPERTY(bool IsDefault READ IsDefault WRITE SetIsDefault STORED false)
    Q_PROPERTY(bool UseTransactions READ UseTransactions WRITE SetUseTransactions)
    Q_PROPERTY(bool UseUnicode READ UseUnicode WRITE SetUseUnicode)
    Q_PROPERTY(VorantTypes::TVorantStreamFormat BlobStreamFormat READ BlobStreamFormat WRITE SetBlobStreamFormat)
    Q_PROPERTY(VorantTypes::TVorantDataType IdDataType READ IdDataType WRITE SetIdDataType)
    Q_PROPERTY(int IdSize READ IdSize WRITE SetIdSize)
    Q_PROPERTY(int DefaultStatementCacheCapacity READ DefaultStatementCacheCapacity WRITE
                   SetDefaultStatementCacheCapacity)

public:
    explicit TVorantConnector(TComponent *owner = nullptr);
    // The stores' live objects are abandoned first: they survive without a connector.
    ~TVorantConnector() override;

    // Made on first use by CreateBroker.
    TVorantBroker *Broker();

    void Connect() { InternalConnect(); }
    void Disconnect() { InternalDisconnect(); }
    bool Connected() const { return GetConnected(); }
    // True connects, False disconnects, whatever the current state.
    void SetConnected(bool value);
    bool DatabaseExists() const { return GetDatabaseExists(); }
    QString DatabaseName() { return GetDatabaseName(); }
    bool DDLTransactionSupported() const { return GetDDLTransactionSupported(); }

    // The broker's query, owned by the caller; EVorantError "Funzionalità non supportata"
    // when there is none.
    TVorantQuery *CreateQuery();
    // The scheme of the model's tables, owned by the caller.
    TVorantScheme *CreateScheme(TVorantModel *model);
    // Only when not connected and the database does not exist.
    void CreateDatabase();
    // Makes the database fit the model (the process-wide one when nil): creates it when
    // missing, connects, builds from the model's scheme, and disconnects in every case.
    void BuildDatabase(TVorantModel *model = nullptr);
    // The same for a model of the given classes (nil entries skipped).
    void BuildDatabase(const QList<TClass> &classes);

    // Whether this is the process-wide default connector. True makes it the default,
    // replacing any other; False clears the default when it is this one.
    bool IsDefault() const;
    void SetIsDefault(bool value);

    bool UseTransactions() const { return m_useTransactions; }
    void SetUseTransactions(bool value) { m_useTransactions = value; }
    bool UseUnicode() const { return m_useUnicode; }
    void SetUseUnicode(bool value) { m_useUnicode = value; }
    TVorantStreamFormat BlobStreamFormat() const { return m_blobStreamFormat; }
    virtual void SetBlobStreamFormat(TVorantStreamFormat value);
    TVorantDataType IdDataType() const { return m_idDataType; }
    void SetIdDataType(TVorantDataType value) { m_idDataType = value; }
    int IdSize() const { return m_idSize; }
    void SetIdSize(int value) { m_idSize = value; }
    // The statement cache capacity the relational brokers start with.
    int DefaultStatementCacheCapacity() const { return m_defaultStatementCacheCapacity; }
    void SetDefaultStatementCacheCapacity(int value) { m_defaultStatementCacheCapacity = value; }

    // Nested transactions open one storage transaction; only the outermost commit or
    // rollback reaches the storage and ends the snapshots of the transacted objects
    // (CommitState or RestoreState on each, in order; a failed storage step restores them
    // all). The list is emptied even when that fails. Nothing happens without
    // UseTransactions.
    void StartTransaction();
    void CommitTransaction();
    void RollbackTransaction();
    bool InTransaction() const { return m_transactionLevel > 0; }
    int TransactionLevel() const { return m_transactionLevel; }

    // The objects whose snapshot waits for the running transaction; not owned.
    void AddTransactedObject(TVorantObject *object);
    void RemoveTransactedObject(TVorantObject *object);
    int TransactedObjectCount() const { return int(m_transactedObjects.size()); }

    // The store of exactly that class, made on first use.
    TVorantObjectStore *EnsureObjectStore(TClass aClass);
    // Made on first use.
    TVorantObjectStores *ObjectStores();

    // The object stores that hold live objects; nil is ignored.
    void RegisterClient(QObject *client);
    void UnregisterClient(QObject *client);
    int ClientCount() const { return int(m_clients.size()); }
    QObject *Clients(int index) const;
    bool InUse() const { return ClientCount() > 0; }

    // The cached objects of every store: stores in order, each in id order. Past the last,
    // EVorantError "Indice fuori dai limiti (%d)" naming the index asked.
    int ObjectCount() const;
    TVorantObject *Objects(int index) const;

    // A new id for the object: OnGenerateId when assigned, else a GUID id.
    QString GenerateId(TVorantObject *object);

    TVorantSchemeEvent BeforeBuildDatabase;
    TVorantGenerateIdEvent OnGenerateId;

protected:
    virtual TVorantBroker *CreateBroker() = 0;
    // False here.
    virtual bool GetConnected() const;
    // True here.
    virtual bool GetDatabaseExists() const;
    // The broker's.
    virtual QString GetDatabaseName();
    // True here.
    virtual bool GetDDLTransactionSupported() const;
    // Hands the connector's id and blob settings to the scheme, then builds through the broker.
    virtual void InternalBuildDatabase(TVorantScheme *scheme);
    virtual void InternalConnect() = 0;
    virtual void InternalCreateDatabase();
    // The broker's query.
    virtual TVorantQuery *InternalCreateQuery();
    virtual TVorantScheme *InternalCreateScheme(TVorantModel *model) = 0;
    virtual void InternalDisconnect() = 0;
    virtual QString InternalGenerateId(TVorantObject *object);
    // The storage's own transaction steps; nothing here.
    virtual void InternalStartTransaction();
    virtual void InternalCommitTransaction();
    virtual void InternalRollbackTransaction();

private:
    // Lowers the level; at the outermost end runs the storage step, then endState on each
    // transacted object (RestoreState when the storage step failed), and empties the list
    // in every case.
    void EndTransaction(void (TVorantConnector::*storageStep)(), void (TVorantObject::*endState)());

    std::unique_ptr<TVorantBroker> m_broker;
    QList<QObject *> m_clients;
    std::unique_ptr<TVorantObjectStores> m_objectStores;
    int m_transactionLevel = 0;
    QList<TVorantObject *> m_transactedObjects;
    bool m_useTransactions = true;
    TVorantStreamFormat m_blobStreamFormat = sfBinary;
    int m_idSize = 32;
    TVorantDataType m_idDataType = dtString;
    bool m_useUnicode = false;
    int m_defaultStatementCacheCapacity = 0;
};

// The class-level ConnectionDefClass of a connector class: its connection definition class.
using TVorantConnectionDefClassMethod = TClassMethod<TClass(TClass)>;
TVorantConnectionDefClassMethod &VorantConnectionDefClass();
// The registered connector classes: each one also registered by name with its constructor
// (the owner is the argument's object), so that a connection definition can make it.
void VorantRegisterConnectorClass(TClass connectorClass, TClassConstructor constructor);
void VorantUnregisterConnectorClass(TClass connectorClass);
QList<TClass> VorantConnectorClasses();
// Forgets the list (at shut-down).
void VorantFreeConnectorClasses();

// The connector's storage engine. Concrete brokers implement the three object steps.
class TVorantBroker : public TVorantStreamable
{
    Q_OBJECT

public:
    explicit TVorantBroker(TVorantConnector *connector = nullptr);

    // EVorantError "Connettore non assegnato" when there is none.
    TVorantConnector *Connector() const;

    // Reads the object stored under the id into the object; whether it was found.
    bool RetrieveObject(TVorantObject *object, const QString &objectId, TVorantConflictAction conflictAction,
                        TVorantAbstractObjectData *objectData);
    // Whether the object was stored.
    bool StoreObject(TVorantObject *object, TVorantConflictAction conflictAction);
    bool DisposeObject(TVorantObject *object, TVorantConflictAction conflictAction);
    // The stored version number the broker read or wrote; nothing for nil.
    void SetObjectUpdateCount(TVorantObject *object, int value);

    void BuildDatabase(TVorantScheme *scheme) { InternalBuildDatabase(scheme); }
    TVorantQuery *CreateQuery() { return InternalCreateQuery(); }
    QString DatabaseName() const { return GetDatabaseName(); }
    // Whether the broker makes a catalog of its database.
    bool IsCatalogSupported();
    // A build step of that type; here one the broker does not support. Owned by the caller.
    virtual TVorantDBBuildCommand *CreateDBBuildCommand(TVorantDBBuildCommandType commandType);
    // The scheme of the database as the broker's catalog reads it, owned by the caller; the
    // plain Exception "Catalogo non definito per %s" without a catalog.
    virtual TVorantScheme *ReadDatabaseScheme(const TVorantWarningEvent &warningEventHandler);
    // The catalog that reads the database for the scheme, owned by the scheme; nil here.
    virtual TVorantCatalog *CreateCatalog(TVorantScheme *scheme);

protected:
    // Empty here.
    virtual QString GetDatabaseName() const;
    // Nothing here.
    virtual void InternalBuildDatabase(TVorantScheme *scheme);
    // A plain query of the broker's connector.
    virtual TVorantQuery *InternalCreateQuery();
    virtual bool InternalDisposeObject(TVorantObject *object, TVorantConflictAction conflictAction) = 0;
    virtual bool InternalRetrieveObject(TVorantObject *object, const QString &objectId,
                                        TVorantAbstractObjectData *objectData,
                                        TVorantConflictAction conflictAction) = 0;
    virtual bool InternalStoreObject(TVorantObject *object, TVorantConflictAction conflictAction) = 0;

private:
    TVorantConnector *m_connector = nullptr;
};

// The class-level GetCatalogClass of a broker class: the class of its catalog; nil here.
using TVorantCatalogClassMethod = TClassMethod<TClass(TClass)>;
TVorantCatalogClassMethod &VorantCatalogClass();

// ---------------------------------------------------------------------------------------
// Queries

// A query given as a VQL command. The base answers no results; a concrete query fills
// them in and records the load mode it really used.
class TVorantQuery : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive STORED false)
    Q_PROPERTY(QString Command READ Command WRITE SetCommand)
    Q_PROPERTY(int MaxCount READ MaxCount WRITE SetMaxCount)

public:
    explicit TVorantQuery(TVorantConnector *connector = nullptr);
    ~TVorantQuery() override;

    TVorantConnector *Connector() const { return m_connector; }
    bool Active() const { return GetActive(); }
    // A change opens or closes.
    void SetActive(bool value);
    QString Command() const { return m_command; }
    // A different text is kept and translated at once.
    void SetCommand(const QString &value);
    int MaxCount() const { return m_maxCount; }
    void SetMaxCount(int value) { m_maxCount = value; }
    TVorantLoadMode RequestedLoadMode() const { return m_requestedLoadMode; }
    void SetRequestedLoadMode(TVorantLoadMode value) { m_requestedLoadMode = value; }
    TVorantLoadMode ActualLoadMode() const { return m_actualLoadMode; }
    TParams *Params() { return GetParams(); }
    void SetParams(TParams *value) { SetParamsValue(value); }
    // The registered class of ObjectClassName; nil when there is none.
    TClass ObjectClass() const { return GetObjectClass(); }
    // The command's result class.
    QString ObjectClassName() const { return GetObjectClassName(); }

    // Translates a non-empty command, then opens.
    void Open();
    void Close() { InternalClose(); }
    // The results' count, at most MaxCount when that is not 0.
    int ObjectCount();
    // EVorantAccessError "Errore nel recupero dell'oggetto %s('%s'): \"%s\"" when the
    // result cannot be had.
    QObject *Objects(int index);
    int AddObject(QObject *object) { return InternalAddObject(object); }
    void InsertObject(int index, QObject *object) { InternalInsertObject(index, object); }
    int RemoveObject(QObject *object) { return InternalRemoveObject(object); }
    int IndexOfObject(QObject *object) { return InternalIndexOfObject(object); }
    void ReleaseObject(QObject *object) { InternalReleaseObject(object); }
    void RefreshObjects() { InternalRefreshObjects(); }
    // Adds each parameter of the query's own command that the list lacks (the text given
    // is not read).
    void FetchParams(const QString &commandText, TParams *params);
    // Appends every result as a persistent object.
    void GetObjectList(QList<TVorantObject *> &list);
    // Among the results already loaded.
    bool HasObject(QObject *object);
    bool HasChangedObject();
    // Stores every loaded result.
    void ApplyChanges();

protected:
    void SetActualLoadMode(TVorantLoadMode value) { m_actualLoadMode = value; }

    virtual bool GetActive() const;
    virtual TClass GetObjectClass() const;
    virtual QString GetObjectClassName() const;
    virtual TParams *GetParams();
    virtual int InternalAddObject(QObject *object);
    virtual void InternalClose();
    // A parameter of unknown type, for input, for each parameter node of the command not
    // in the list, walking the tree parents first.
    virtual void InternalFetchParams(TParams *params);
    virtual int InternalGetObjectCount();
    virtual QObject *InternalGetObjects(int index);
    virtual int InternalIndexOfObject(QObject *object);
    virtual void InternalInsertObject(int index, QObject *object);
    virtual void InternalOpen();
    virtual void InternalRefreshObjects();
    virtual void InternalReleaseObject(QObject *object);
    virtual int InternalRemoveObject(QObject *object);
    // Whether the result at the index is loaded; True here.
    virtual bool ObjectFetched(int index);
    virtual void SetParamsValue(TParams *value);
    // Turns the command into the query's own form; nothing here.
    virtual void TranslateCommand();
    // "Query.Object[" index "]".
    virtual QString InternalGetObjectReferenceId(int index);

private:
    // Walks the loaded results.
    bool AnyLoaded(const std::function<bool(QObject *)> &test);

    QString m_command;
    // The result class of the command last parsed for it: records ask for it at every read.
    mutable QString m_parsedCommand;
    mutable QString m_resultClassName;
    mutable bool m_resultClassParsed = false;
    QPointer<TVorantConnector> m_connector;
    int m_maxCount = 0;
    TVorantLoadMode m_requestedLoadMode = lmKeysFirst;
    TVorantLoadMode m_actualLoadMode = lmKeysFirst;
};

// ---------------------------------------------------------------------------------------
// Database building

// One step of building or evolving a database. Dropping tables and indexes starts
// disabled, every other step enabled.
class TVorantDBBuildCommand
{
public:
    TVorantDBBuildCommand(TVorantDBBuildCommandType commandType, TVorantConnector *connector);
    virtual ~TVorantDBBuildCommand();
    TVorantDBBuildCommand(const TVorantDBBuildCommand &) = delete;
    TVorantDBBuildCommand &operator=(const TVorantDBBuildCommand &) = delete;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    TVorantDBBuildCommandType CommandType() const { return m_commandType; }
    TVorantMetadata *OldMetadata() const { return m_oldMetadata; }
    void SetOldMetadata(TVorantMetadata *value) { m_oldMetadata = value; }
    TVorantMetadata *NewMetadata() const { return m_newMetadata; }
    void SetNewMetadata(TVorantMetadata *value) { m_newMetadata = value; }
    // The connector given, else the default one.
    TVorantConnector *Connector() const;
    QString Description() const { return GetDescription(); }

    // A failure is raised unless HandleExecuteError takes it.
    void Execute();

protected:
    virtual void InternalExecute() = 0;
    // The class name, " [", the type's name, ", " and each metadata's name present, "]".
    virtual QString GetDescription() const;
    // Whether the failure is dealt with; False here.
    virtual bool HandleExecuteError(const Exception &error);
    virtual QString ClassName() const;

private:
    bool m_enabled = true;
    TVorantDBBuildCommandType m_commandType;
    TVorantMetadata *m_oldMetadata = nullptr;
    TVorantMetadata *m_newMetadata = nullptr;
    QPointer<TVorantConnector> m_connector;
};

// A step the broker cannot run: EVorantDBBuildError "Lo step \"%s\" di creazione del
// database non è supportato" with the description.
class TVorantUnsupportedDBBuildCommand : public TVorantDBBuildCommand
{
public:
    using TVorantDBBuildCommand::TVorantDBBuildCommand;

protected:
    void InternalExecute() override;
    QString ClassName() const override { return QStringLiteral("TVorantUnsupportedDBBuildCommand"); }
};

// ---------------------------------------------------------------------------------------
// Connection definitions

// The stored settings from which a connector of one class is made.
class TVorantConnectionDef : public TVorantCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(bool IsBuilt MEMBER m_isBuilt)
    Q_PROPERTY(VorantTypes::TVorantStreamFormat BlobStreamFormat MEMBER m_blobStreamFormat)
    Q_PROPERTY(int IdSize MEMBER m_idSize)
    Q_PROPERTY(VorantTypes::TVorantDataType IdDataType MEMBER m_idDataType)
    Q_PROPERTY(bool UseUnicode MEMBER m_useUnicode)
    Q_PROPERTY(int DefaultStatementCacheCapacity MEMBER m_defaultStatementCacheCapacity)

public:
    explicit TVorantConnectionDef(TCollection *collection = nullptr);

    bool IsBuilt() const { return m_isBuilt; }
    void SetIsBuilt(bool value) { m_isBuilt = value; }
    TVorantStreamFormat BlobStreamFormat() const { return m_blobStreamFormat; }
    void SetBlobStreamFormat(TVorantStreamFormat value) { m_blobStreamFormat = value; }
    int IdSize() const { return m_idSize; }
    void SetIdSize(int value) { m_idSize = value; }
    TVorantDataType IdDataType() const { return m_idDataType; }
    void SetIdDataType(TVorantDataType value) { m_idDataType = value; }
    bool UseUnicode() const { return m_useUnicode; }
    void SetUseUnicode(bool value) { m_useUnicode = value; }
    int DefaultStatementCacheCapacity() const { return m_defaultStatementCacheCapacity; }
    void SetDefaultStatementCacheCapacity(int value) { m_defaultStatementCacheCapacity = value; }

    // The database name of a connector made for the purpose; empty when none is made.
    QString Caption() { return GetCaption(); }
    // A connector of the definition's connector class, initialised from it; freed again
    // when that fails. Owned by the caller (or the owner).
    TVorantConnector *CreateConnector(TComponent *owner = nullptr);
    // Connects and disconnects a connector made for the purpose.
    void TestConnection();
    // Lets the user change the definition; whether it was changed.
    virtual bool Edit() = 0;

protected:
    virtual QString GetCaption();
    // Copies the settings into the connector.
    virtual void InitConnector(TVorantConnector *connector);

private:
    bool m_isBuilt = false;
    TVorantStreamFormat m_blobStreamFormat = sfBinary;
    int m_idSize = 32;
    TVorantDataType m_idDataType = dtString;
    bool m_useUnicode = false;
    int m_defaultStatementCacheCapacity = 0;
};

class TVorantConnectionDefs : public TVorantCollection
{
    Q_OBJECT

public:
    explicit TVorantConnectionDefs(TClass itemClass = nullptr);

    TVorantConnectionDef *Items(int index) const;
};

// The class-level operations of connection definition classes: the connector class they
// make and the name of their connection type.
using TVorantConnectorClassMethod = TClassMethod<TClass(TClass)>;
TVorantConnectorClassMethod &VorantConnectorClass();
using TVorantConnectionTypeNameMethod = TClassMethod<QString(TClass)>;
TVorantConnectionTypeNameMethod &VorantConnectionTypeName();

// ---------------------------------------------------------------------------------------

// EVorantError "Connessione non assegnata" for nil.
void VorantCheckConnection(QObject *connection);

// The process-wide default connector; nil when there is none.
TVorantConnector *VorantDefaultConnector();
// The connector, or the default one when it is nil; EVorantError "Connettore non
// assegnato" when neither exists.
TVorantConnector *VorantResolveConnector(TVorantConnector *connector);
