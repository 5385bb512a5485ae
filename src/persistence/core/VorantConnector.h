#pragma once

// The connector through which persistent objects reach a storage, and its broker, the
// storage engine to which the object stores hand every retrieve, store and dispose.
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
#include <QString>

#include <functional>
#include <memory>

class TVorantBroker;
class TVorantConnector;
class TVorantObject;
class TVorantObjectStore;
class TVorantObjectStores;

// Decides the id of a new object; the id starts empty.
using TVorantGenerateIdEvent = std::function<void(TVorantConnector *sender, TVorantObject *object, QString &id)>;

class TVorantConnector : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool IsDefault READ IsDefault WRITE SetIsDefault STORED false)
    Q_PROPERTY(bool UseTransactions READ UseTransactions WRITE SetUseTransactions)
    Q_PROPERTY(bool UseUnicode READ UseUnicode WRITE SetUseUnicode)
    Q_PROPERTY(VorantTypes::TVorantStreamFormat BlobStreamFormat READ BlobStreamFormat WRITE SetBlobStreamFormat)

public:
    explicit TVorantConnector(TComponent *owner = nullptr);
    // The stores' live objects are abandoned first: they survive without a connector.
    ~TVorantConnector() override;

    // Made on first use by CreateBroker.
    TVorantBroker *Broker();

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

    // A new id for the object: OnGenerateId when assigned, else a GUID id.
    QString GenerateId(TVorantObject *object);

    TVorantGenerateIdEvent OnGenerateId;

protected:
    virtual TVorantBroker *CreateBroker() = 0;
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
    bool m_useUnicode = false;
};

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

protected:
    virtual bool InternalDisposeObject(TVorantObject *object, TVorantConflictAction conflictAction) = 0;
    virtual bool InternalRetrieveObject(TVorantObject *object, const QString &objectId,
                                        TVorantAbstractObjectData *objectData,
                                        TVorantConflictAction conflictAction) = 0;
    virtual bool InternalStoreObject(TVorantObject *object, TVorantConflictAction conflictAction) = 0;

private:
    TVorantConnector *m_connector = nullptr;
};

// The process-wide default connector; nil when there is none.
TVorantConnector *VorantDefaultConnector();
// The connector, or the default one when it is nil; EVorantError "Connettore non
// assegnato" when neither exists.
TVorantConnector *VorantResolveConnector(TVorantConnector *connector);
