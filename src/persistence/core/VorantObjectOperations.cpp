// The persistent object's operations: store, dispose and refresh, each in a transaction of
// its connector around a snapshot of the object's identity state.

#include "VorantObject.h"

#include "VorantElements.h"
#include "VorantObjectExtras.h"
#include "VorantObjectStore.h"
#include "VorantPersistence.h"
#include "VorantRef.h"

#include <utility>
#include <vector>

namespace {

// ProceedWith fills %1 with the class name and %2 with the object's id.
QString SCannotStore() { return QStringLiteral("Impossibile memorizzare l'oggetto %1('%2')"); }
QString SCannotDispose() { return QStringLiteral("Impossibile cancellare l'oggetto %1('%2')"); }
QString SCannotRefresh() { return QStringLiteral("Impossibile recuperare i dati per l'oggetto %1('%2')"); }

// Gives back, when it ends, the references taken on a list of objects; Release never
// destroys, so each object's count ends as it was.
class THeldObjects
{
public:
    // The objects must not be null; each gets one reference here and gives it back in the
    // destructor.
    explicit THeldObjects(std::vector<TVorantObject *> objects) : m_objects(std::move(objects))
    {
        for (TVorantObject *object : m_objects)
            object->AddRef();
    }
    ~THeldObjects()
    {
        for (TVorantObject *object : m_objects)
            object->Release();
    }
    // A copy would give the same references back twice.
    THeldObjects(const THeldObjects &) = delete;
    THeldObjects &operator=(const THeldObjects &) = delete;
    const std::vector<TVorantObject *> &Objects() const { return m_objects; }

private:
    std::vector<TVorantObject *> m_objects;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Operations

void TVorantObject::Store(TVorantConflictAction conflictAction)
{
    RunOperation(otStore, conflictAction);
}

void TVorantObject::Dispose(TVorantConflictAction conflictAction)
{
    if (!IsOwned()) {
        RunOperation(otDispose, conflictAction);
        return;
    }
    // Taken out of its owner, a part may lose its last reference before the operation
    // ends: it is held until then.
    TVorantRef<TVorantObject> held(this);
    RunOperation(otDispose, conflictAction);
    held.Free();
}

// Makes attempts until one succeeds, the error decision ends the loop or an exception leaves it.
// Each attempt takes its own snapshot and, where needed, its own transaction.
void TVorantObject::RunOperation(TVorantOperationType operationType, TVorantConflictAction conflictAction)
{
    for (;;) {
        TVorantConnector *connector = Connector();
        // Only the call that finds no transaction open starts one, and only that call commits or
        // rolls back. An operation nested in another on the same connector joins the outer
        // transaction; without a connector there is none.
        const bool ownsTransaction = connector && !connector->InTransaction();
        if (ownsTransaction)
            connector->StartTransaction();
        SaveState();
        try {
            if (operationType == otStore)
                StoreBody(conflictAction);
            else
                DisposeBody(conflictAction);
            if (ownsTransaction)
                connector->CommitTransaction();
            // Comes after the commit, so that a failing CommitTransaction still reaches the
            // handlers below with the state not yet committed.
            CommitState();
            return;
        } catch (const EAbort &) {
            // An EAbort goes straight to the caller: DecideErrorAction is not asked, so OnError
            // cannot turn it into a retry.
            RestoreState();
            if (ownsTransaction)
                connector->RollbackTransaction();
            throw;
        } catch (const Exception &error) {
            // State and transaction are put back before the decision is asked for, so an error
            // handler sees the object as it was before the attempt.
            RestoreState();
            if (ownsTransaction)
                connector->RollbackTransaction();
            switch (DecideErrorAction(operationType, error)) {
            case eaRetry:
                // Leaves only the switch; the loop then begins another attempt.
                break;
            case eaIgnore:
                conflictAction = caFail;
                break;
            case eaRevert:
                // Runs after the rollback of a transaction started here. Refresh handles its own
                // errors, and what it throws goes to the caller.
                Refresh();
                return;
            case eaCancel:
                // The caller gets an ordinary return, with the object's state restored.
                return;
            case eaError:
                throw;
            }
        }
    }
}

// OnError, when set, replaces HandleOperationError. Both start from eaError, so a handler that
// leaves the action alone lets the exception go on to the caller.
TVorantErrorAction TVorantObject::DecideErrorAction(TVorantOperationType operationType, const Exception &error)
{
    TVorantErrorAction action = eaError;
    if (m_extras && m_extras->Events.OnError)
        m_extras->Events.OnError(this, operationType, error, action);
    else
        HandleOperationError(operationType, error, action);
    return action;
}

void TVorantObject::HandleOperationError(TVorantOperationType, const Exception &, TVorantErrorAction &) {}

// True means go on and false means leave quietly, without hooks or notification; a refusal leaves
// by exception.
bool TVorantObject::ProceedWith(TVorantOperationType operationType, const QString &failMessage, const QString &id)
{
    switch (CheckOperation(operationType)) {
    case ovProceed:
        return true;
    case ovSkip:
        return false;
    case ovAbort:
        Abort();
    case ovFail:
        break;
    }
    // Both places are filled in one call, so an id that itself contains %1 or %2 is not expanded.
    throw EVorantError(failMessage.arg(ClassName(), id));
}

void TVorantObject::StoreBody(TVorantConflictAction conflictAction)
{
    // A persistent object without changes is not written again; one that is not yet persistent
    // goes on even when unchanged.
    if ((IsPersistent() && !IsChanged()) || IsAbandoned())
        return;
    if (!ProceedWith(otStore, SCannotStore(), Id()))
        return;
    Fire(&TVorantObjectEvents::OnStoreAction, true);
    BeforeStore();
    // A part gets the events and hooks but is not written here, and its change marks stay.
    if (!IsOwned()) {
        CheckId();
        {
            // The inner scope ends the guard before Unchanged and the later hooks run.
            const TVorantDisabledChanges disabled(this);
            ObjectStore()->StoreObject(this, conflictAction);
        }
        Unchanged();
        m_changeCount = 0;
    }
    Fire(&TVorantObjectEvents::OnStoreAction, false);
    AfterStore();
    // Still inside RunOperation's try block and before its commit: an exception from a subscriber
    // undoes the store.
    VorantObjectNotifiers()->Notify(this, onStored);
}

void TVorantObject::DisposeBody(TVorantConflictAction conflictAction)
{
    if (!IsPersistent() || IsAbandoned())
        return;
    if (!ProceedWith(otDispose, SCannotDispose(), Id()))
        return;
    BeforeDispose();
    Fire(&TVorantObjectEvents::OnBeforeDispose);
    if (IsOwned()) {
        // Read before DetachObject, because the owner is still needed once the part has been taken
        // out.
        TVorantObject *owner = m_owner;
        TVorantComplex *ownerAttribute = m_ownerAttribute;
        // A part is disposed of by storing its owner without it. The owner is stored only if the
        // part was really detached and the owner is itself persistent; otherwise the change stays
        // in memory.
        if (ownerAttribute && ownerAttribute->Owner() == owner && ownerAttribute->DetachObject(this)
            && owner->IsPersistent())
            owner->Store(conflictAction);
    } else {
        const TVorantDisabledChanges disabled(this);
        ObjectStore()->DisposeObject(this, conflictAction);
    }
    AfterDispose();
    VorantObjectNotifiers()->Notify(this, onDisposed);
}

void TVorantObject::Refresh()
{
    // A part is refreshed through its owner, and so on up to the object that has none.
    if (m_owner) {
        m_owner->Refresh();
        return;
    }
    // No transaction is started here; the snapshot alone brings the object back after a failure.
    for (;;) {
        SaveState();
        try {
            RefreshBody();
            CommitState();
            return;
        } catch (const EAbort &) {
            RestoreState();
            throw;
        } catch (const Exception &error) {
            RestoreState();
            switch (DecideErrorAction(otRefresh, error)) {
            case eaRetry:
            // Reverting means refreshing, so here it is the same as another try.
            case eaRevert:
                break;
            case eaIgnore:
            case eaCancel:
                // The object keeps the state it had before the attempt.
                return;
            case eaError:
                throw;
            }
        }
    }
}

void TVorantObject::RefreshBody()
{
    if (!IsPersistent() || IsAbandoned())
        return;
    if (!ProceedWith(otRefresh, SCannotRefresh(), Id()))
        return;
    BeforeRefresh();
    {
        const TVorantDisabledChanges disabled(this);
        ObjectStore()->RefreshObject(this);
    }
    // What was just loaded counts as unchanged, so a following Store of the persistent object has
    // nothing to write.
    Unchanged();
    AfterRefresh();
    VorantObjectNotifiers()->Notify(this, onRefreshed);
}

void TVorantObject::RefreshAll(TClass aClass, TVorantConnector *connector, const TVorantProgressEvent &progress)
{
    TVorantObjectStore *store = VorantResolveConnector(connector)->EnsureObjectStore(aClass);
    // A refresh may take an object gone from storage out of the cache: the walk goes over
    // the objects cached at the start, each held meanwhile.
    std::vector<TVorantObject *> cached;
    store->Cache().ForEach([&cached](TVorantObject *object) { cached.push_back(object); });
    // Holds each object until the function ends, also when the walk is stopped early or a Refresh
    // throws.
    const THeldObjects held(std::move(cached));
    const int total = int(held.Objects().size());
    int done = 0;
    for (TVorantObject *object : held.Objects()) {
        object->Refresh();
        ++done;
        if (!progress)
            continue;
        bool continueWalk = true;
        // Whole percent, rounded down: three objects report 33, 66 and 100. An empty cache never
        // enters the loop, so total is not zero here.
        progress(store, done * 100 / total, continueWalk);
        if (!continueWalk)
            return;
    }
}
