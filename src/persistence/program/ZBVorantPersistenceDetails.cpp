// TZBVorantObject's masters and details: the release step that frees a master held only by
// its own loaded details, the remembered details disposed or stored after the next store,
// the masters' lists kept in step with their details' references, and the lookups that
// set a reference from a typed id.

#include "ZBVorantPersistence.h"

#include "ZBVorantMessages.h"

#include "Format.h"
#include "VorantPersistence.h"

#include <QMetaProperty>

// ---------------------------------------------------------------------------------------
// The release step

void TZBVorantObject::BeforeRelease()
{
    TVorantObject::BeforeRelease();
    // Clearing the details' pointers releases this object again and leads back here; the flag ends
    // that inner pass at once.
    if (m_releasingDetails || RefCount() == 0 || DetailReferencesCount() == 0)
        return;
    const TVorantDisabledChanges disabled(this);
    const int details = CountDetailsPointingHere();
    // The extra one is the reference now being released. With 3 details pointing here, a count of
    // 4 means nobody else holds the master and the details let go; a count of 5 means another
    // holder exists and nothing happens.
    if (details > 0 && RefCount() == details + 1)
        ReleaseDetailsPointingHere();
}

// Runs the step for each index that yields a container. Both variables are made anew on every
// turn, so an index that leaves them untouched is skipped rather than seen with the previous
// turn's values.
void TZBVorantObject::ForEachDetailReference(
    const std::function<void(TZBVorantReferences *, const QString &)> &step)
{
    const int count = DetailReferencesCount();
    for (int i = 0; i < count; ++i) {
        TZBVorantReferences *references = nullptr;
        QString masterAttribName;
        GetDetailReference(i, references, masterAttribName);
        if (references)
            step(references, masterAttribName);
    }
}

// The counterpart towards the masters: indexes without a reference are skipped, and the step also
// gets the name of the master's container that lists this object.
void TZBVorantObject::ForEachReferenceToMaster(
    const std::function<void(TZBVorantReference *, const QString &)> &step)
{
    const int count = ReferenceToMasterCount();
    for (int i = 0; i < count; ++i) {
        TZBVorantReference *reference = nullptr;
        QString containerName;
        GetReferenceToMaster(i, reference, containerName);
        if (reference)
            step(reference, containerName);
    }
}

int TZBVorantObject::CountDetailsPointingHere()
{
    int sum = 0;
    ForEachDetailReference([&](TZBVorantReferences *references, const QString &masterAttribName) {
        sum += GetCountDetails(references, masterAttribName);
    });
    return sum;
}

void TZBVorantObject::ReleaseDetailsPointingHere()
{
    // Each cleared pointer gives back one count; the caller's own reference keeps the
    // object alive until its release, which then frees it.
    m_releasingDetails = true;
    // Clears the flag on every way out, including an exception. Left set, it would make
    // BeforeRelease skip its work for the rest of the object's life.
    const struct TReset
    {
        bool &Flag;
        ~TReset() { Flag = false; }
    } reset{m_releasingDetails};
    ForEachDetailReference([this](TZBVorantReferences *references, const QString &masterAttribName) {
        references->ReleaseDetailsInMemory(this, masterAttribName);
    });
}

int TZBVorantObject::GetCountDetails(TZBVorantReferences *references, const QString &masterAttribName)
{
    return references->CountDetailsInMemory(this, masterAttribName);
}

// The base class knows no masters. The nil reference makes ForEachReferenceToMaster pass over the
// index.
void TZBVorantObject::GetReferenceToMaster(int, TZBVorantReference *&masterReference, QString &masterContainerName)
{
    masterReference = nullptr;
    masterContainerName.clear();
}

// Nil here likewise makes ForEachDetailReference pass over the index, so it adds nothing to the
// count of details.
void TZBVorantObject::GetDetailReference(int, TZBVorantReferences *&references, QString &masterAttribName)
{
    references = nullptr;
    masterAttribName.clear();
}

TVorantContainer *TZBVorantObject::GetDetailContainer(int)
{
    return nullptr;
}

bool TZBVorantObject::IsStoredContainer(TVorantContainer *container) const
{
    return !container->isVirtual();
}

void TZBVorantObject::DetailMoved(TVorantContainer *, int, int) {}

// ---------------------------------------------------------------------------------------
// Remembered details

void TZBVorantObject::RememberDetailsToDispose(TVorantContainer *container)
{
    // The container is only read. Items that are not TZBVorantObject are left out, since the list
    // can hold no others.
    for (int i = 0; i < container->Count(); ++i)
        if (auto *detail = qobject_cast<TZBVorantObject *>(container->Items(i)))
            AddDetailToDispose(detail);
}

// The list holds a count of its own, so the detail outlives its removal from the container.
// WorkThroughDetails or EmptyDetails gives that count back.
void TZBVorantObject::AddDetailToDispose(TZBVorantObject *item)
{
    item->AddRef();
    DetailsToDispose().append(item);
}

// Takes a count in the same way. Duplicates are not filtered: a detail added twice is stored twice
// and holds two counts, each given back with its own entry.
void TZBVorantObject::AddDetailToStore(TZBVorantObject *item)
{
    item->AddRef();
    DetailsToStore().append(item);
}

// Works on the live list, so details appended by a step are handled in the same run. If B fails in
// A, B, C, then A is gone and B and C remain. The entry is removed before Free, so the list does
// not keep a pointer whose count has been given back.
void TZBVorantObject::WorkThroughDetails(QList<TZBVorantObject *> &list,
                                         const std::function<void(TZBVorantObject *)> &step)
{
    // A detail leaves the list only once its step is done: after a failure the list holds
    // the failing detail and those after it, and a retry finishes the work.
    while (!list.isEmpty()) {
        TZBVorantObject *detail = list.first();
        step(detail);
        list.removeFirst();
        detail->Free();
    }
}

void TZBVorantObject::DisposeRememberedDetails()
{
    WorkThroughDetails(DetailsToDispose(), [](TZBVorantObject *detail) { detail->Dispose(caFail); });
}

void TZBVorantObject::StoreRememberedDetails()
{
    WorkThroughDetails(DetailsToStore(), [](TZBVorantObject *detail) { detail->Store(caFail); });
}

// Drops the remembered details without disposing or storing them. The list is emptied before the
// first Free, so no entry can be freed a second time, and a failure is raised only after the loop
// has gone through all of them.
void TZBVorantObject::EmptyDetails(std::unique_ptr<QList<TZBVorantObject *>> &list)
{
    if (!list)
        return;
    TVorantFirstFailure failure;
    for (TZBVorantObject *detail : std::exchange(*list, {}))
        failure.Run([detail] { detail->Free(); });
    failure.RaiseIfAny();
}

// ---------------------------------------------------------------------------------------
// Masters' lists

void TZBVorantObject::RememberMasterReferences()
{
    // The present masters become the baseline against which UpdateMasterReferences later compares.
    ForEachReferenceToMaster([](TZBVorantReference *reference, const QString &) {
        reference->SetOldReferencedObject(reference->Value());
    });
}

// With no old object the old id counts as empty, so the next comparison treats a present master as
// newly set.
void TZBVorantObject::ForgetMasterReferences()
{
    ForEachReferenceToMaster(
        [](TZBVorantReference *reference, const QString &) { reference->SetOldReferencedObject(nullptr); });
}

// Compares ids, not pointers. From master A to B this object leaves A's list and joins B's; from
// none to B it only joins; with equal ids nothing is touched. When removing, it leaves the current
// master's list whatever the old one was.
void TZBVorantObject::UpdateMasterReferences(bool removing)
{
    ForEachReferenceToMaster([&](TZBVorantReference *reference, const QString &containerName) {
        const QString newId = reference->ObjectId();
        TVorantObject *old = reference->OldReferencedObject();
        const QString oldId = old ? old->Id() : QString();
        TVorantObject *current = reference->ObjectReference()->Instance();
        if (removing) {
            UpdateMaster(reference, current, newId, containerName, false);
        } else if (newId != oldId) {
            if (!oldId.isEmpty())
                UpdateMaster(reference, old, oldId, containerName, false);
            if (!newId.isEmpty())
                UpdateMaster(reference, current, newId, containerName, true);
        }
    });
}

// Adds this object to the master's list or takes it out, then stores and refreshes the master. A
// master not at hand is retrieved by its id; without an id, a known class or a matching container
// the method returns quietly.
void TZBVorantObject::UpdateMaster(TZBVorantReference *reference, TVorantObject *master, const QString &masterId,
                                   const QString &containerName, bool adding)
{
    TVorantRef<TVorantObject> retrieved;
    if (!master) {
        if (masterId.isEmpty())
            return;
        QString className = reference->RequiredClassName();
        const TClass required = FindClass(className);
        // A required class from the TZBVorantObject family is looked up under its prefixed name,
        // other classes under the name as it stands.
        if (required && required->inherits(&TZBVorantObject::staticMetaObject))
            className = PrefixedClassName(className);
        const TClass masterClass = VorantFindClass(className);
        if (!masterClass)
            return;
        // Declared outside this block so that the retrieved master stays held until the method
        // ends; the list change, the store and the refresh below all still use it.
        retrieved = TVorantRef<TVorantObject>::Adopt(
            TVorantObject::Retrieve(masterClass, masterId, false, false, Connector()));
        master = retrieved.Get();
    }
    // Also covers a retrieval that found nothing, because the cast of nil gives nil.
    auto *programMaster = qobject_cast<TZBVorantObject *>(master);
    if (!programMaster)
        return;
    auto *list = VorantAttributeCast<TVorantReferences>(programMaster->GetAttribute(containerName));
    if (!list)
        return;
    if (adding)
        list->Add(this);
    else
        list->Remove(this);
    programMaster->Store(caFail);
    programMaster->Refresh();
}

// ---------------------------------------------------------------------------------------
// Unit-level helpers

void DisposeReferences(TZBVorantReferences *references, TVorantConflictAction conflictAction)
{
    // Holds the owner during the loop: disposing an item may release the owner, and the container
    // being walked belongs to it.
    const TVorantRef<TVorantObject> owner(references->Owner());
    // Runs backwards so that deleting entry i does not shift the entries still to be visited. An
    // empty entry is deleted too.
    for (int i = references->Count() - 1; i >= 0; --i) {
        if (TVorantObject *item = references->Items(i))
            item->Dispose(conflictAction);
        references->Delete(i);
    }
}

// An empty id clears the property, a known id sets it, and an unknown id raises a lookup error.
// The retrieval comes before the check of the property, so an unknown id is reported even when the
// object has no such property.
void SetReferenceById(QObject *object, const QString &id, const QString &propName, TVorantConnector *connector,
                      const QString &className)
{
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(propName.toLatin1().constData());
    if (id.isEmpty()) {
        // A variant made from a type and no data holds that type's default value, which for a
        // pointer property is nil.
        if (index >= 0)
            meta->property(index).write(object, QVariant(meta->property(index).metaType(), nullptr));
        return;
    }
    const TClass modelClass = FindModelClass(className);
    const auto found = TVorantRef<TVorantObject>::Adopt(TVorantObject::Retrieve(modelClass, id, false, false, connector));
    if (!found) {
        const auto *programObject = qobject_cast<const TZBVorantObject *>(object);
        const QString label = programObject ? programObject->GetDisplayLabel(propName) : propName;
        throw EZBLookupException(Format(ZBVorantMessages::ERR_ID_NOT_FOUND(), {label, id}));
    }
    if (index < 0)
        return;
    const QMetaProperty property = meta->property(index);
    const QMetaObject *propertyClass = property.metaType().metaObject();
    // The found class must be the property's class or derive from it: a property typed for a base
    // class takes a derived object, but not the reverse. A property whose type has no meta object
    // is refused as well, and shown as "?".
    if (!propertyClass || !modelClass->inherits(propertyClass))
        throw EZBLookupException(Format(ZBVorantMessages::ERR_CLASSE_RIF(),
                                        {QString::fromLatin1(propertyClass ? propertyClass->className() : "?"),
                                         propName, className}));
    // The variant copies the pointer from the address given, reading it as the property's own
    // pointer type. That works because QObject comes first among the bases of a moc class, so both
    // pointers have the same value, and because the class was checked above.
    QObject *pointer = found.Get();
    property.write(object, QVariant(property.metaType(), &pointer));
}
