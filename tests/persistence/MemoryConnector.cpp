/*
 * Keeps objects as binary streams in a hash, so a store followed by a retrieve passes through the
 * stream writer and reader. Each storage step counts its call first and then lets an armed failure
 * throw, before the hash is touched.
 */
#include "MemoryConnector.h"

#include "VorantObject.h"
#include "VorantScheme.h"

#include "Streams.h"

namespace {

// Class "TTestItem" with id "5" gives "TTestItem|5", so equal ids in two classes stay separate
// records.
QString KeyOf(const QString &className, const QString &id)
{
    return className + QLatin1Char('|') + id;
}

} // namespace

void TMemoryBroker::FailNext(int count, const QString &message)
{
    m_failures = count;
    m_failureMessage = message;
}

void TMemoryBroker::FailIfAsked()
{
    if (m_failures <= 0)
        return;
    // Counted down before the throw, so FailNext(2) fails two calls and the third goes through.
    --m_failures;
    if (PlainFailures)
        throw Exception(m_failureMessage);
    throw EVorantError(m_failureMessage);
}

bool TMemoryBroker::Holds(const QString &className, const QString &id) const
{
    return m_records.contains(KeyOf(className, id));
}

void TMemoryBroker::Remove(const QString &className, const QString &id)
{
    m_records.remove(KeyOf(className, id));
}

bool TMemoryBroker::InternalRetrieveObject(TVorantObject *object, const QString &objectId,
                                           TVorantAbstractObjectData *, TVorantConflictAction)
{
    ++RetrieveCalls;
    FailIfAsked();
    const auto found = m_records.constFind(KeyOf(object->ClassName(), objectId));
    if (found == m_records.constEnd())
        return false;
    // A missing record has already returned false, leaving the object untouched.
    object->ResetAttributes();
    TMemoryStream stream(found->Bytes);
    VorantReadObject(&stream, sfBinary, object);
    SetObjectUpdateCount(object, found->UpdateCount);
    return true;
}

bool TMemoryBroker::InternalStoreObject(TVorantObject *object, TVorantConflictAction conflictAction)
{
    ++StoreCalls;
    StoreConflictActions.append(conflictAction);
    SetObjectUpdateCount(object, object->UpdateCount() + 1);
    FailIfAsked();
    TMemoryStream stream;
    VorantWriteObject(&stream, sfBinary, object);
    // The old record stands under the persistent id; without this removal a changed id would leave
    // two records.
    if (object->IsPersistent() && object->IsIdChanged())
        m_records.remove(KeyOf(object->ClassName(), object->PersistentId()));
    m_records.insert(KeyOf(object->ClassName(), object->Id()), TRecord{stream.Bytes(), object->UpdateCount()});
    return true;
}

bool TMemoryBroker::InternalDisposeObject(TVorantObject *object, TVorantConflictAction)
{
    ++DisposeCalls;
    FailIfAsked();
    // Uses the id of the last store, not a changed one; an absent key still answers true.
    m_records.remove(KeyOf(object->ClassName(), object->PersistentId()));
    return true;
}

void TMemoryConnector::InternalCommitTransaction()
{
    ++CommitCalls;
    if (!FailCommit)
        return;
    // Cleared before the throw, so just one commit fails.
    FailCommit = false;
    throw EVorantError(QStringLiteral("commit failed"));
}

TVorantScheme *TMemoryConnector::InternalCreateScheme(TVorantModel *)
{
    return new TVorantScheme();
}
