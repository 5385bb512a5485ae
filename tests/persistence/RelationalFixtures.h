#pragma once

// Fixtures of the relational tests: a broker whose resolvers record each map call and
// answer as told, its connector, a connection-based connector over a recording connection,
// a query that keeps its statement, and the demo model: TDemoTable stored in "XMLClasses"
// (Description in field "DX", indexed and required; Module, a reference to TDemoModule),
// TDemoModule stored in "XMLModules" (Name), and TDemoSplit stored in "XMLSplit" (Note)
// under TDemoRecord stored in "XMLRecords" (Code).

#include "MemoryConnector.h"
#include "ModelFixtures.h"
#include "VorantBrokers.h"
#include "VorantObjectReference.h"
#include "VorantRelationalTranslator.h"

#include "CustomConnection.h"

#include <QStringList>

#include <memory>
#include <vector>

class TRecordingBroker;

// Records "store:", "retrieve:" or "dispose:" and the map's name; on the root map it
// reports the broker's Succeed and Conflict.
class TRecordingResolver : public TVorantCustomResolver
{
    Q_OBJECT

public:
    explicit TRecordingResolver(TVorantCustomRelationalBroker *broker) : TVorantCustomResolver(broker) {}

protected:
    void InternalDisposeMap(TVorantObject *, TVorantAttributeMap *map, TVorantConflictAction,
                            TVorantOperationInfo &info) override;
    void InternalRetrieveMap(TVorantObject *, const QString &, TVorantAttributeMap *map, TVorantConflictAction,
                             TVorantOperationInfo &info, TVorantAbstractObjectData *objectData) override;
    void InternalStoreMap(TVorantObject *, TVorantAttributeMap *map, TVorantConflictAction,
                          TVorantOperationInfo &info) override;

private:
    void Record(const char *step, TVorantAttributeMap *map, TVorantOperationInfo &info);
};

class TRecordingBroker : public TVorantCustomRelationalBroker
{
    Q_OBJECT

public:
    explicit TRecordingBroker(TVorantConnector *connector) : TVorantCustomRelationalBroker(connector) {}

    TVorantCustomResolver *EnsureResolver(TVorantAttributeMap *map) override;
    QString SQLWildcard() const override { return Wildcard; }
    using TVorantCustomRelationalBroker::SetStatementCache;

    QStringList Calls;
    bool Succeed = true;
    bool Conflict = false;
    QString Wildcard = QStringLiteral("%");
    // Whether each retrieval saw its object data as the broker's.
    bool ObjectDataSeen = false;

private:
    std::vector<std::unique_ptr<TRecordingResolver>> m_resolvers;
};

class TRecordingConnector : public TVorantRelationalConnector
{
    Q_OBJECT

public:
    explicit TRecordingConnector(TComponent *owner = nullptr) : TVorantRelationalConnector(owner) {}
    Q_INVOKABLE explicit TRecordingConnector(const TInstanceArg &arg)
        : TVorantRelationalConnector(qobject_cast<TComponent *>(arg.Object))
    {
    }

    TRecordingBroker *RecordingBroker() { return static_cast<TRecordingBroker *>(Broker()); }

protected:
    TVorantBroker *CreateBroker() override { return new TRecordingBroker(this); }
    void InternalConnect() override {}
    void InternalDisconnect() override {}
};

// A connection that is open or not.
class TRecordingConnection : public TCustomConnection
{
    Q_OBJECT

public:
    using TCustomConnection::TCustomConnection;
    int CloseCalls = 0;

protected:
    bool GetConnected() const override { return m_open; }
    void DoConnect() override { m_open = true; }
    void DoDisconnect() override
    {
        ++CloseCalls;
        m_open = false;
    }

private:
    bool m_open = false;
};

class TConnectionConnector : public TVorantConnectionBasedConnector
{
    Q_OBJECT

public:
    using TVorantConnectionBasedConnector::TVorantConnectionBasedConnector;

protected:
    TVorantBroker *CreateBroker() override { return new TRecordingBroker(this); }
};

// A relational query that keeps its statement and counts how often it was written.
class TStatementQuery : public TVorantCustomRelationalQuery
{
    Q_OBJECT

public:
    using TVorantCustomRelationalQuery::TVorantCustomRelationalQuery;
    int StatementWrites = 0;

protected:
    QString GetStatement() const override { return m_statement; }
    void SetStatementValue(const QString &value) override
    {
        ++StatementWrites;
        m_statement = value;
    }

private:
    QString m_statement;
};

class TDemoSplit : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantString *_Code MEMBER _Code)
    Q_PROPERTY(TVorantString *_Note MEMBER _Note)

public:
    Q_INVOKABLE explicit TDemoSplit(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}

    TVorantString *_Code = nullptr;
    TVorantString *_Note = nullptr;
};

// The demo model in the process-wide model while it lives.
class TDemoModel
{
public:
    TDemoModel();
    ~TDemoModel();
    TDemoModel(const TDemoModel &) = delete;
    TDemoModel &operator=(const TDemoModel &) = delete;

    TVorantClassMetadata *Table() const { return m_table->Metadata(); }
    TVorantAttributeMetadata *Module() const { return m_table->Attribute("Module"); }

private:
    std::unique_ptr<TModelClassScope> m_record;
    std::unique_ptr<TModelClassScope> m_split;
    std::unique_ptr<TModelClassScope> m_module;
    std::unique_ptr<TModelClassScope> m_table;
};
