#pragma once

// The bases of every store that keeps an object as rows of named storages (tables or
// folders): a broker that splits an object into its storage maps and hands each map to a
// resolver, a connector that works through a separate connection component, connection
// definitions for such connectors, a query that turns its VQL command into a statement
// through a translator, the statement cache and a catalog bound to a broker. No back-end
// here executes SQL: the statement members are present but idle.

#include "VorantConnector.h"
#include "VorantScheme.h"

#include "StringList.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TCustomConnection;
class TDataSet;
class TParam;
class TVorantAttributeMap;
class TVorantCustomResolver;
class TVorantRelationalConnector;
class TVorantStatementCache;

// What a map step reports: whether it succeeded, and whether it met a conflict (then
// every other map of the object is processed too).
struct TVorantOperationInfo
{
    bool Success = false;
    bool Conflict = false;
};

using TAssignParamValue = std::function<void(TParam *param)>;
// Lets the owner supply a dataset for a command text.
using TVorantGetDataSetEvent = std::function<void(QObject *sender, const QString &commandText, TDataSet *&dataSet)>;
// Lets the owner prepare a dataset.
using TVorantInitDataSetEvent = std::function<void(QObject *sender, const QString &commandText, TDataSet *dataSet)>;

// A result object as a query remembers it across a refresh: its class and id.
struct TVorantObjectSignature
{
    TClass ObjectClass = nullptr;
    QString ObjectId;
};

// A broker that stores, retrieves and disposes an object map by map: the root map first,
// then the others that need it, each through the resolver of its map.
class TVorantCustomRelationalBroker : public TVorantBroker
{
    Q_OBJECT

public:
    // The statement cache capacity starts as the connector's default.
    explicit TVorantCustomRelationalBroker(TVorantConnector *connector = nullptr);
    ~TVorantCustomRelationalBroker() override;

    // The connector as a relational one; nil when it is not one.
    TVorantRelationalConnector *RelationalConnector() const;
    // The resolver of the map, made on first use by the back-end.
    virtual TVorantCustomResolver *EnsureResolver(TVorantAttributeMap *map) = 0;
    // Empty here.
    virtual QString DBMSName() const;
    // Empty here: names are written as they are.
    virtual QString SQLDelimiters() const;
    // The double-quote character here.
    virtual QString SQLQuote() const;
    // "%" here.
    virtual QString SQLWildcard() const;
    // Runs nothing and answers 0.
    virtual int Execute(const QString &statement, TParams *params, const TAssignParamValue &onAssignParamValue);

    int StatementCacheCapacity() const { return m_statementCacheCapacity; }
    // A non-zero capacity reaches the cache; zero frees it.
    void SetStatementCacheCapacity(int value);
    TVorantStatementCache *StatementCache() const { return m_statementCache.get(); }
    // The object data of the retrieval under way; nil otherwise.
    TVorantAbstractObjectData *ObjectData() const { return m_objectData; }

protected:
    bool InternalDisposeObject(TVorantObject *object, TVorantConflictAction conflictAction) override;
    bool InternalRetrieveObject(TVorantObject *object, const QString &objectId, TVorantAbstractObjectData *objectData,
                                TVorantConflictAction conflictAction) override;
    bool InternalStoreObject(TVorantObject *object, TVorantConflictAction conflictAction) override;
    // For a back-end that caches statements; the broker owns the cache.
    void SetStatementCache(TVorantStatementCache *cache);

private:
    using TMapStep = std::function<void(TVorantCustomResolver *resolver, TVorantAttributeMap *map,
                                        TVorantOperationInfo &info)>;
    // The root map, then, when it succeeded, each other map that needs the operation or
    // all of them after a conflict; the root map's success.
    bool ProcessMaps(TVorantObject *object, TVorantOperationType operationType, const TMapStep &step);
    bool MapNeedsOperation(TVorantObject *object, TVorantAttributeMap *map, TVorantOperationType operationType) const;

    std::unique_ptr<TVorantStatementCache> m_statementCache;
    int m_statementCacheCapacity = 0;
    TVorantAbstractObjectData *m_objectData = nullptr;
};

// A connector whose storage is reached through tables: it makes the model's scheme.
class TVorantRelationalConnector : public TVorantConnector
{
    Q_OBJECT
    Q_PROPERTY(bool ReadObjectListWithNoLock READ ReadObjectListWithNoLock WRITE SetReadObjectListWithNoLock)

public:
    explicit TVorantRelationalConnector(TComponent *owner = nullptr);

    TVorantCustomRelationalBroker *RelationalBroker();
    QString DBMSName() { return GetDBMSName(); }
    TVorantSQLEngine SQLEngine() const { return m_sqlEngine; }
    void SetSQLEngine(TVorantSQLEngine value) { m_sqlEngine = value; }
    bool ReadObjectListWithNoLock() const { return m_readObjectListWithNoLock; }
    void SetReadObjectListWithNoLock(bool value) { m_readObjectListWithNoLock = value; }

    // Never raised by anything here.
    TVorantGetDataSetEvent OnGetDataSet;
    TVorantInitDataSetEvent OnInitDataSet;

protected:
    // A scheme with the connector's id and blob settings over a model catalog; freed again
    // when the catalog fails.
    TVorantScheme *InternalCreateScheme(TVorantModel *model) override;
    // The data-set hooks: nothing here.
    virtual void GetDataSet(const QString &commandText, TDataSet *&dataSet);
    // The broker's.
    virtual QString GetDBMSName();
    virtual void InitDataSet(const QString &commandText, TDataSet *dataSet);

private:
    TVorantSQLEngine m_sqlEngine = seGenericSQL;
    bool m_readObjectListWithNoLock = false;
};

// A connector that connects through a connection component it does not own by itself
// (the connection's owner frees it) and forgets when it is freed elsewhere.
class TVorantConnectionBasedConnector : public TVorantRelationalConnector
{
    Q_OBJECT
    Q_PROPERTY(bool LoginPrompt READ LoginPrompt WRITE SetLoginPrompt)

public:
    explicit TVorantConnectionBasedConnector(TComponent *owner = nullptr);

    // EVorantError "Connessione non assegnata" when there is none; applies the login prompt.
    TCustomConnection *Connection();
    // A different connection: disconnects, lets the old one go, takes the new one.
    void SetConnection(TCustomConnection *value);
    bool HasConnection() const { return m_connection != nullptr; }
    // The connection's own prompt when there is one.
    bool LoginPrompt() const;
    void SetLoginPrompt(bool value);

protected:
    void Notification(TComponentCore *component, TOperation operation) override;
    // The connection's state when there is one.
    bool GetConnected() const override;
    void InternalConnect() override;
    void InternalDisconnect() override;
    // Gives the connection the connector's login prompt.
    virtual void ApplyLoginPrompt();
    // Around attaching and detaching a connection: nothing here.
    virtual void ConnectionAttached() {}
    virtual void ConnectionDetaching() {}

private:
    TCustomConnection *CheckConnection() const;

    // Cleared by the free notification before the connection is gone.
    TCustomConnection *m_connection = nullptr;
    mutable bool m_loginPrompt = true;
};

// Reads and writes one storage map of an object; nothing here.
class TVorantCustomResolver : public TVorantStreamable
{
    Q_OBJECT

public:
    // EVorantError "Broker non assegnato" without one.
    explicit TVorantCustomResolver(TVorantCustomRelationalBroker *broker);

    TVorantCustomRelationalBroker *Broker() const { return m_broker; }

    void DisposeMap(TVorantObject *object, TVorantAttributeMap *map, TVorantConflictAction conflictAction,
                    TVorantOperationInfo &info);
    void RetrieveMap(TVorantObject *object, const QString &objectId, TVorantAttributeMap *map,
                     TVorantConflictAction conflictAction, TVorantOperationInfo &info,
                     TVorantAbstractObjectData *objectData);
    void StoreMap(TVorantObject *object, TVorantAttributeMap *map, TVorantConflictAction conflictAction,
                  TVorantOperationInfo &info);
    // Through the object's store, with caIgnore whatever is asked.
    void DisposeObject(TVorantObject *object, TVorantConflictAction conflictAction);
    void StoreObject(TVorantObject *object, TVorantConflictAction conflictAction);

protected:
    virtual void InternalDisposeMap(TVorantObject *, TVorantAttributeMap *, TVorantConflictAction,
                                    TVorantOperationInfo &)
    {
    }
    virtual void InternalRetrieveMap(TVorantObject *, const QString &, TVorantAttributeMap *, TVorantConflictAction,
                                     TVorantOperationInfo &, TVorantAbstractObjectData *)
    {
    }
    virtual void InternalStoreMap(TVorantObject *, TVorantAttributeMap *, TVorantConflictAction,
                                  TVorantOperationInfo &)
    {
    }

private:
    TVorantCustomRelationalBroker *m_broker;
};

// A prepared statement's dataset, shared by count.
class TVorantStatement
{
public:
    explicit TVorantStatement(TDataSet *statementDataSet);
    ~TVorantStatement();
    TVorantStatement(const TVorantStatement &) = delete;
    TVorantStatement &operator=(const TVorantStatement &) = delete;

    TDataSet *StatementDataSet() const { return m_statementDataSet.get(); }
    int AddDataSetRef() { return ++m_dataSetRefCount; }
    int ReleaseDataSetRef() { return --m_dataSetRefCount; }
    int DataSetRefCount() const { return m_dataSetRefCount; }
    // Lets go of a dataset that is being freed elsewhere.
    void ReleaseDataSet() { (void)m_statementDataSet.release(); }

private:
    std::unique_ptr<TDataSet> m_statementDataSet;
    int m_dataSetRefCount = 1;
};

// Statements by their text. It never evicts one; a dataset freed elsewhere takes its
// statements with it.
class TVorantStatementCache : public TComponent
{
    Q_OBJECT

public:
    explicit TVorantStatementCache(TComponent *owner = nullptr);
    ~TVorantStatementCache() override;

    // -1 for nil; the list's duplicate error for a text already there.
    int AddStatement(const QString &statementText, TDataSet *statementDataSet);
    // With one more reference; nil when absent.
    TVorantStatement *GetStatement(const QString &statementText);
    TVorantStatement *GetStatementByIndex(int index) const;
    int IndexOfStatementDataSet(const TDataSet *statementDataSet) const;
    bool RemoveStatement(const QString &statementText);
    int Count() const { return m_statements.Count(); }
    int Capacity() const { return m_capacity; }
    void SetCapacity(int value);

protected:
    void Notification(TComponentCore *component, TOperation operation) override;

private:
    void DeleteStatement(int index);
    // Nothing: statements stay until removed.
    void TrimStatements() {}

    TStringList m_statements;
    int m_capacity = 0;
};

// A catalog that reads its broker's database.
class TVorantBrokerCatalog : public TVorantCatalog
{
    Q_OBJECT

public:
    TVorantBrokerCatalog(TVorantScheme *scheme, TVorantBroker *broker);

    // EVorantError "Broker non assegnato" without one.
    TVorantBroker *Broker() const;

private:
    TVorantBroker *m_broker = nullptr;
};

// A query whose VQL command becomes a statement through the translator of its class.
class TVorantCustomRelationalQuery : public TVorantQuery
{
    Q_OBJECT

public:
    explicit TVorantCustomRelationalQuery(TVorantConnector *connector = nullptr);

    // The connector as a relational one; nil without one.
    TVorantRelationalConnector *RelationalConnector() const;
    QString Statement() const { return GetStatement(); }
    void SetStatement(const QString &value) { SetStatementValue(value); }

protected:
    // Collects the results, closes, drops those no store holds any more, opens again and
    // refreshes the rest.
    void InternalRefreshObjects() override;
    // Translates the command with a translator of the query's class, made for the purpose.
    void TranslateCommand() override;
    // Empty here.
    virtual QString GetStatement() const;
    // The current results; nothing here.
    virtual void CollectObjects(QList<TVorantObjectSignature> &signatures);
    // Ignored here.
    virtual void SetStatementValue(const QString &value);
};

// The class-level TranslatorClass of a relational query class (TVorantRelationalTranslator
// for TVorantCustomRelationalQuery), and the class-level constructor of a translator class.
class TVorantQueryTranslator;
using TVorantTranslatorClassMethod = TClassMethod<TClass(TClass)>;
TVorantTranslatorClassMethod &VorantTranslatorClass();
using TVorantNewTranslatorMethod = TClassMethod<TVorantQueryTranslator *(TClass, TVorantQuery *)>;
TVorantNewTranslatorMethod &VorantNewTranslator();

class TVorantRelationalConnectionDef : public TVorantConnectionDef
{
    Q_OBJECT

public:
    using TVorantConnectionDef::TVorantConnectionDef;
};

// Makes the connection component of the connectors it makes.
class TVorantConnectionBasedConnectionDef : public TVorantRelationalConnectionDef
{
    Q_OBJECT
    Q_PROPERTY(bool LoginPrompt MEMBER m_loginPrompt)
    Q_PROPERTY(bool ReadObjectListWithNoLock MEMBER m_readObjectListWithNoLock)

public:
    using TVorantRelationalConnectionDef::TVorantRelationalConnectionDef;

    bool LoginPrompt() const { return m_loginPrompt; }
    void SetLoginPrompt(bool value) { m_loginPrompt = value; }
    bool ReadObjectListWithNoLock() const { return m_readObjectListWithNoLock; }
    void SetReadObjectListWithNoLock(bool value) { m_readObjectListWithNoLock = value; }

protected:
    // Then a new connection owned by the connector becomes its connection, with the
    // definition's login prompt and lock setting; the connection is freed when that fails.
    void InitConnector(TVorantConnector *connector) override;
    virtual TCustomConnection *CreateConnection(TComponent *owner) = 0;

private:
    bool m_loginPrompt = true;
    bool m_readObjectListWithNoLock = false;
};
