#include "VorantConnector.h"

#include "VorantObject.h"
#include "VorantObjectStore.h"
#include "VorantUtils.h"

#include <QPointer>

namespace {

QString SConnectorNotAssigned() { return QStringLiteral("Connettore non assegnato"); }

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
    for (QObject *client : std::as_const(m_clients)) {
        if (auto *store = qobject_cast<TVorantObjectStore *>(client))
            store->AbandonObjects();
    }
    SetIsDefault(false);
    m_clients.clear();
    m_broker.reset();
    m_objectStores.reset();
    m_transactedObjects.clear();
}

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
    if (!InTransaction() || --m_transactionLevel > 0)
        return;
    // The list is taken first, so that it is empty whatever fails, and every object gets
    // its step even when an earlier one fails. When the storage step fails nothing was
    // committed: the snapshots are restored, so that no object stays waiting for a
    // transaction that has ended.
    const QList<TVorantObject *> objects = std::exchange(m_transactedObjects, {});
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

void TVorantConnector::AddTransactedObject(TVorantObject *object)
{
    if (object && !m_transactedObjects.contains(object))
        m_transactedObjects.append(object);
}

void TVorantConnector::RemoveTransactedObject(TVorantObject *object)
{
    m_transactedObjects.removeAll(object);
}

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
    if (index < 0 || index >= ClientCount())
        ListIndexError(index);
    return m_clients.at(index);
}

QString TVorantConnector::GenerateId(TVorantObject *object)
{
    return InternalGenerateId(object);
}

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

// ---------------------------------------------------------------------------------------

TVorantConnector *VorantDefaultConnector()
{
    return DefaultConnector().data();
}

TVorantConnector *VorantResolveConnector(TVorantConnector *connector)
{
    TVorantConnector *resolved = connector ? connector : VorantDefaultConnector();
    if (!resolved)
        throw EVorantError(SConnectorNotAssigned());
    return resolved;
}
