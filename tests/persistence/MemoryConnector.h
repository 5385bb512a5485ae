#pragma once

// An in-memory storage for persistent objects: a broker that keeps each stored object as
// its binary object stream, by class name and id, counts its calls and fails on demand,
// and the connector that owns it and counts its storage transactions.

#include "VorantConnector.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class TMemoryBroker : public TVorantBroker
{
public:
    explicit TMemoryBroker(TVorantConnector *connector) : TVorantBroker(connector) {}

    struct TRecord
    {
        QByteArray Bytes;
        int UpdateCount = 0;
    };

    // The next count calls (of any step) raise EVorantError with the message, or the plain
    // Exception when PlainFailures is set.
    void FailNext(int count, const QString &message = QStringLiteral("disk full"));
    bool PlainFailures = false;

    bool Holds(const QString &className, const QString &id) const;
    void Remove(const QString &className, const QString &id);
    int RecordCount() const { return int(m_records.size()); }

    int RetrieveCalls = 0;
    int StoreCalls = 0;
    int DisposeCalls = 0;
    // The conflict action of each store call, in order.
    QList<TVorantConflictAction> StoreConflictActions;

protected:
    // Resets the object's attributes and reads the record into it, update count included.
    bool InternalRetrieveObject(TVorantObject *object, const QString &objectId, TVorantAbstractObjectData *objectData,
                                TVorantConflictAction conflictAction) override;
    // Raises the object's update count first, so that a failure shows its restoration; a
    // changed id moves the record.
    bool InternalStoreObject(TVorantObject *object, TVorantConflictAction conflictAction) override;
    bool InternalDisposeObject(TVorantObject *object, TVorantConflictAction conflictAction) override;

private:
    void FailIfAsked();

    QHash<QString, TRecord> m_records;
    int m_failures = 0;
    QString m_failureMessage;
};

class TMemoryConnector : public TVorantConnector
{
public:
    explicit TMemoryConnector(TComponent *owner = nullptr) : TVorantConnector(owner) {}

    TMemoryBroker *MemoryBroker() { return static_cast<TMemoryBroker *>(Broker()); }

    int StartCalls = 0;
    int CommitCalls = 0;
    int RollbackCalls = 0;
    // The next storage commit raises EVorantError "commit failed".
    bool FailCommit = false;

    int ConnectCalls = 0;
    int DisconnectCalls = 0;

protected:
    TVorantBroker *CreateBroker() override { return new TMemoryBroker(this); }
    bool GetConnected() const override { return m_connected; }
    void InternalConnect() override
    {
        ++ConnectCalls;
        m_connected = true;
    }
    void InternalDisconnect() override
    {
        ++DisconnectCalls;
        m_connected = false;
    }
    // A scheme without tables.
    TVorantScheme *InternalCreateScheme(TVorantModel *model) override;
    void InternalStartTransaction() override { ++StartCalls; }
    void InternalCommitTransaction() override;
    void InternalRollbackTransaction() override { ++RollbackCalls; }

private:
    bool m_connected = false;
};
