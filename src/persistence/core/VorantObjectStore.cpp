/*
 * Moves the objects of one class between memory and the connector's broker, and maps the live
 * persistent ones by persistent id. Retrieving, storing, refreshing and disposing take the same
 * path: leave early for nil or a class that is not stored, get the broker, call it inside
 * RunBrokerStep, and touch the persistent id and the cache only once the broker has answered. To
 * be found for removal, an object must leave the cache while it still has the id it was entered
 * under.
 */
#include "VorantObjectStore.h"

#include "VorantConnector.h"
#include "VorantObject.h"

namespace {

QString SBrokerNotAssigned() { return QStringLiteral("Broker non assegnato"); }
QString SIndexOutOfBounds() { return QStringLiteral("Indice fuori dai limiti (%1)"); }
QString SRetrieveFailed() { return QStringLiteral("Errore nel recupero dell'oggetto %1('%2'): \"%3\""); }
QString SStoreFailed() { return QStringLiteral("Errore durante la memorizzazione dell'oggetto %1('%2'): \"%3\""); }
QString SRefreshFailed() { return QStringLiteral("Errore nell'aggiornamento dell'oggetto %1('%2'): \"%3\""); }
QString SDisposeFailed() { return QStringLiteral("Errore di disposizione dell'oggetto %1('%2'): \"%3\""); }

bool IsStoredClass(const TVorantObject *object)
{
    return object && object->Metadata()->IsStored();
}

// Runs a broker step; a failure that is neither the framework's error nor the silent
// abort becomes the framework's error with the message given (class name, id, message).
template <typename Step>
auto RunBrokerStep(const QString &message, const TVorantObject *object, const QString &id, Step step)
{
    try {
        return step();
    } catch (const EVorantError &) {
        throw;
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &error) {
        // One arg call fills all three places, so a "%1" inside an id or a broker's message is not
        // taken for a placeholder.
        throw EVorantError(message.arg(object->ClassName(), id, error.Message()), &error);
    }
}

// The object is in update while it lives.
class TInUpdate
{
public:
    explicit TInUpdate(TVorantObject *object) : m_object(object) { m_object->SetInUpdate(true); }
    ~TInUpdate() { m_object->SetInUpdate(false); }
    TInUpdate(const TInUpdate &) = delete;
    TInUpdate &operator=(const TInUpdate &) = delete;

private:
    TVorantObject *m_object;
};

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantCache

void TVorantCache::Add(TVorantObject *object)
{
    // The key is the persistent id of this moment; a later SetPersistentId does not move the
    // entry.
    if (object)
        m_items.emplace(object->PersistentId(), object);
}

TVorantObject *TVorantCache::Find(const QString &objectId) const
{
    const auto found = m_items.find(objectId);
    return found != m_items.end() ? found->second : nullptr;
}

void TVorantCache::Remove(TVorantObject *object)
{
    if (!object)
        return;
    const auto found = m_items.find(object->PersistentId());
    // Two objects can carry the same persistent id: after Add(A) and Add(B), both with id 7, the
    // map holds A. Without the comparison, Remove(B) would throw A out.
    if (found != m_items.end() && found->second == object)
        m_items.erase(found);
}

bool TVorantCache::Holds(const TVorantObject *object) const
{
    return object && Find(object->PersistentId()) == object;
}

void TVorantCache::ForEach(const std::function<void(TVorantObject *)> &proc) const
{
    if (!proc)
        return;
    for (const auto &[id, object] : m_items)
        proc(object);
}

TVorantObject *TVorantCache::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EVorantError(SIndexOutOfBounds().arg(index));
    // A map has no positions, so this walks from the start: Items(2) calls Next three times. To
    // visit the whole cache, ForEach or one enumerator is cheaper than a loop over Items.
    TVorantCacheEnumerator enumerator(*this);
    TVorantObject *object = nullptr;
    for (int step = 0; step <= index; ++step)
        object = enumerator.Next();
    return object;
}

// ---------------------------------------------------------------------------------------
// TVorantCacheEnumerator

TVorantCacheEnumerator::TVorantCacheEnumerator(const TVorantCache &cache) : m_cache(cache) {}

bool TVorantCacheEnumerator::HasNext() const
{
    // m_current means something only in plAt, where it points at a real entry, so taking its
    // successor is valid there; before the first Next the map itself is asked.
    switch (m_place) {
    case plStart:
        return !m_cache.m_items.empty();
    case plAt:
        return std::next(m_current) != m_cache.m_items.end();
    case plEnded:
        break;
    }
    return false;
}

TVorantObject *TVorantCacheEnumerator::Next()
{
    switch (m_place) {
    case plStart:
        m_current = m_cache.m_items.begin();
        break;
    case plAt:
        ++m_current;
        break;
    case plEnded:
        return nullptr;
    }
    // An empty cache ends here on the first call, as begin equals end. plEnded keeps later calls
    // from advancing the iterator past the end, which is undefined.
    if (m_current == m_cache.m_items.end()) {
        m_place = plEnded;
        return nullptr;
    }
    m_place = plAt;
    return m_current->second;
}

void TVorantCacheEnumerator::Reset()
{
    m_place = plStart;
}

// ---------------------------------------------------------------------------------------
// TVorantObjectStore

TVorantObjectStore::TVorantObjectStore(TCollection *collection) : TVorantCollectionItem(collection) {}

QString TVorantObjectStore::Name() const
{
    if (!m_connector || !m_objectClass)
        return QString();
    return m_connector->Name() + ::ClassName(m_objectClass);
}

TVorantBroker *TVorantObjectStore::CheckBroker() const
{
    TVorantBroker *broker = m_connector ? m_connector->Broker() : nullptr;
    if (!broker)
        throw EVorantError(SBrokerNotAssigned());
    return broker;
}

void TVorantObjectStore::CacheObject(TVorantObject *object)
{
    // Comparing the counts before and after registers the store only when the cache goes from
    // empty to filled. A second object, or a nil that Add ignores, does not register it again;
    // UncacheObject mirrors this for the last object.
    const bool wasEmpty = m_cache.Count() == 0;
    m_cache.Add(object);
    if (wasEmpty && m_cache.Count() > 0 && m_connector)
        m_connector->RegisterClient(this);
}

void TVorantObjectStore::UncacheObject(TVorantObject *object)
{
    const bool wasEmpty = m_cache.Count() == 0;
    m_cache.Remove(object);
    if (!wasEmpty && m_cache.Count() == 0 && m_connector)
        m_connector->UnregisterClient(this);
}

bool TVorantObjectStore::RetrieveObject(const QString &objectId, TVorantObject *object,
                                        TVorantAbstractObjectData *objectData)
{
    if (!IsStoredClass(object))
        return false;
    TVorantBroker *broker = CheckBroker();
    // The broker, the persistent id and the cache key all get this reformatted id. Find compares
    // ids as they are given, so it needs the same form.
    const QString id = VorantReformatID()(object->ClassType(), objectId);
    return RunBrokerStep(SRetrieveFailed(), object, id, [&] {
        const TVorantDisabledChanges disabled(object);
        const bool found = broker->RetrieveObject(object, id, caFail, objectData);
        if (found) {
            object->SetPersistentId(id);
            CacheObject(object);
        } else {
            object->SetPersistentId(QString());
            object->SetUpdateCount(0);
        }
        return found;
    });
}

void TVorantObjectStore::StoreObject(TVorantObject *object, TVorantConflictAction conflictAction)
{
    if (!IsStoredClass(object))
        return;
    TVorantBroker *broker = CheckBroker();
    const TInUpdate inUpdate(object);
    RunBrokerStep(SStoreFailed(), object, object->Id(), [&] {
        if (!broker->StoreObject(object, conflictAction))
            return;
        // Asked before SetPersistentId replaces the old id. An object stored as A whose id is now
        // B leaves the cache under A and enters it under B; a new object is only entered; with an
        // unchanged id the cache is left alone.
        const bool keyChanges = !object->IsPersistent() || object->IsIdChanged();
        if (keyChanges && object->IsPersistent())
            UncacheObject(object);
        object->SetPersistentId(object->Id());
        if (keyChanges)
            CacheObject(object);
    });
}

void TVorantObjectStore::RefreshObject(TVorantObject *object)
{
    if (!IsStoredClass(object))
        return;
    TVorantBroker *broker = CheckBroker();
    RunBrokerStep(SRefreshFailed(), object, object->Id(), [&] {
        // The persistent id, not Id(), names the stored object, so an id edited but not yet stored
        // still finds it. The copy is kept to set it again after the broker has filled the object.
        const QString persistentId = object->PersistentId();
        if (broker->RetrieveObject(object, persistentId, caFail, nullptr)) {
            object->SetPersistentId(persistentId);
            return;
        }
        // Must come before the persistent id is emptied, because Remove looks the object up by it.
        UncacheObject(object);
        object->ResetAttributes();
        object->SetPersistentId(QString());
        object->SetUpdateCount(0);
    });
}

void TVorantObjectStore::DisposeObject(TVorantObject *object, TVorantConflictAction conflictAction)
{
    if (!IsStoredClass(object))
        return;
    TVorantBroker *broker = CheckBroker();
    RunBrokerStep(SDisposeFailed(), object, object->Id(), [&] {
        broker->DisposeObject(object, conflictAction);
        // Reached only when the broker did not raise; after a failed deletion the object keeps its
        // persistent id and its place in the cache.
        UncacheObject(object);
        object->SetPersistentId(QString());
        object->SetUpdateCount(0);
    });
}

void TVorantObjectStore::ObjectDestroyed(TVorantObject *object)
{
    if (object && object->IsPersistent())
        UncacheObject(object);
}

void TVorantObjectStore::AbandonObjects()
{
    // The walk runs over a copy of the pointers, with the cache already empty, so a change to the
    // cache during Abandon cannot invalidate the loop's iterator.
    const TVorantCache cached = m_cache;
    m_cache.Clear();
    if (m_connector)
        m_connector->UnregisterClient(this);
    cached.ForEach([](TVorantObject *object) { object->Abandon(); });
}

// ---------------------------------------------------------------------------------------
// TVorantObjectStores

TVorantObjectStores::TVorantObjectStores() : TVorantCollection(&TVorantObjectStore::staticMetaObject) {}

TVorantObjectStore *TVorantObjectStores::AddObjectStore()
{
    return new TVorantObjectStore(this);
}

TVorantObjectStore *TVorantObjectStores::FindObjectStore(TClass aClass) const
{
    for (int i = 0; i < Count(); ++i) {
        TVorantObjectStore *store = Items(i);
        // Classes are compared by pointer, without regard to inheritance, so a derived class needs
        // a store of its own. A new store has no class until SetObjectClass is called, and is not
        // found by its class before that.
        if (store->ObjectClass() == aClass)
            return store;
    }
    return nullptr;
}

TVorantObjectStore *TVorantObjectStores::Items(int index) const
{
    return qobject_cast<TVorantObjectStore *>(TVorantCollection::Items(index));
}

void TVorantObjectStores::SetItems(int index, TVorantObjectStore *value)
{
    TVorantCollection::Items(index)->Assign(value);
}
