#pragma once

// The object stores of a connector: one per persistent class it has served, each the only
// path between the objects of its class and the connector's broker, and each keeping a
// cache of the live persistent objects of its class by persistent id. Because retrieval
// asks the cache first, one id of one class stands for at most one object in memory per
// connector. The cache holds no references: objects leave it when they are destroyed,
// disposed, or found gone from storage.

#include "VorantClasses.h"
#include "VorantTypes.h"

#include <QString>

#include <functional>
#include <map>

class TVorantBroker;
class TVorantConnector;
class TVorantObject;

// The live persistent objects of one class by persistent id, in ordinal id order.
class TVorantCache
{
public:
    // Under the object's persistent id; an id already cached keeps its first object.
    void Add(TVorantObject *object);
    // nil when none.
    TVorantObject *Find(const QString &objectId) const;
    // Takes the object out when it is the one cached under its persistent id.
    void Remove(TVorantObject *object);
    bool Holds(const TVorantObject *object) const;
    // Forgets every object; the objects are not touched.
    void Clear() { m_items.clear(); }
    void ForEach(const std::function<void(TVorantObject *)> &proc) const;
    int Count() const { return int(m_items.size()); }
    // By position in id order; EVorantError "Indice fuori dai limiti (%d)" outside the cache.
    TVorantObject *Items(int index) const;

private:
    friend class TVorantCacheEnumerator;
    std::map<QString, TVorantObject *> m_items;
};

// Walks a cache in id order. The cache must not change while the walk goes on.
class TVorantCacheEnumerator
{
public:
    // Before the first object.
    explicit TVorantCacheEnumerator(const TVorantCache &cache);

    // False after the end; at the start, whether the cache holds any object.
    bool HasNext() const;
    // The next object; nil at the end, after which the walk stays ended.
    TVorantObject *Next();
    // Back before the first object.
    void Reset();

private:
    enum TPlace { plStart, plAt, plEnded };
    using TIterator = std::map<QString, TVorantObject *>::const_iterator;

    const TVorantCache &m_cache;
    TPlace m_place = plStart;
    TIterator m_current;
};

class TVorantObjectStore : public TVorantCollectionItem
{
    Q_OBJECT

public:
    explicit TVorantObjectStore(TCollection *collection = nullptr);

    TClass ObjectClass() const { return m_objectClass; }
    void SetObjectClass(TClass value) { m_objectClass = value; }
    TVorantConnector *Connector() const { return m_connector; }
    void SetConnector(TVorantConnector *value) { m_connector = value; }
    // The connector's name followed by the class name; empty when either is missing.
    QString Name() const override;

    const TVorantCache &Cache() const { return m_cache; }
    int Count() const { return m_cache.Count(); }
    TVorantObject *Items(int index) const { return m_cache.Items(index); }
    TVorantObject *Find(const QString &objectId) const { return m_cache.Find(objectId); }

    // Reads the object stored under the reformatted id into the object, with its changes
    // disabled; whether it was found. Found, it becomes persistent and cached; not found,
    // it is new. False for nil or a class that is not stored.
    bool RetrieveObject(const QString &objectId, TVorantObject *object, TVorantAbstractObjectData *objectData);
    // Stores the object while it is in update; a stored object is persistent under its id
    // and cached under it.
    void StoreObject(TVorantObject *object, TVorantConflictAction conflictAction);
    // Reads the object again; one gone from storage is reset and new again.
    void RefreshObject(TVorantObject *object);
    // Deletes the object from storage; it is new afterwards.
    void DisposeObject(TVorantObject *object, TVorantConflictAction conflictAction);
    // A persistent object that is destroyed leaves the cache.
    void ObjectDestroyed(TVorantObject *object);
    // Every cached object loses its connector; the cache is emptied.
    void AbandonObjects();

    // The cache as a failed operation restores it: out, and in again under the restored id.
    void CacheObject(TVorantObject *object);
    void UncacheObject(TVorantObject *object);

private:
    // EVorantError "Broker non assegnato" without a connector or broker.
    TVorantBroker *CheckBroker() const;

    TClass m_objectClass = nullptr;
    TVorantConnector *m_connector = nullptr;
    TVorantCache m_cache;
};

// The object stores of a connector, which it owns.
class TVorantObjectStores : public TVorantCollection
{
    Q_OBJECT

public:
    TVorantObjectStores();

    TVorantObjectStore *AddObjectStore();
    // The store of exactly that class; nil when none.
    TVorantObjectStore *FindObjectStore(TClass aClass) const;
    TVorantObjectStore *Items(int index) const;
    // Assigns the store to the one at that index, as collection items assign.
    void SetItems(int index, TVorantObjectStore *value);
};
