/*
 * Implements ordered attribute lists of persistent objects as a template-method pair: the public
 * methods of the base class check indexes and objects, announce the change, call an Internal
 * virtual and announce again, while the two derived classes only supply the storage. One of them
 * keeps either plain object pointers or owning references, chosen by storage kind at each call,
 * and ties its items to the owner. The other keeps references by class name and id and leaves the
 * items independent. The lists are made lazily, so code that only counts or searches must cope
 * with a list that does not exist yet. Streaming in either direction goes through the same item
 * access.
 */
#include "VorantContainers.h"

#include "VorantConnector.h"
#include "VorantPersistence.h"
#include "VorantStreams.h"
#include "VorantXMLText.h"

#include "Streams.h"
#include "SysUtils.h"

namespace {

QString SIndexOutOfBounds() { return QStringLiteral("Indice fuori dai limiti (%1)"); }
QString SObjectNotAssigned() { return QStringLiteral("Oggetto non assegnato nell'attributo %1('%2')"); }
// Takes operation, class name, attribute name and reason together in one arg call, so a percent
// sign followed by a digit inside a name is not taken for a placeholder.
QString SUnsupportedOperation()
{
    return QStringLiteral("Operazione (%1) non supportata per l'attributo %2('%3'). Ragione: %4.");
}

// A held reference on an item while a step may free it; none for nil.
TVorantRef<TVorantObject> KeepAlive(TVorantObject *object)
{
    return TVorantRef<TVorantObject>(object);
}

// A new reference to the class and id, appended; its index. One that cannot be pointed at
// them is removed again and the error passes on.
int AppendReference(TVorantObjectReferenceList &references, const QString &objectClassName, const QString &objectId)
{
    TVorantObjectReference *added = references.Add();
    try {
        added->ReferenceObject(objectClassName, objectId);
    } catch (...) {
        // The entry is looked up by identity instead of being taken for the last one, so the right
        // one goes whatever happened to the list in between.
        references.Delete(references.IndexOfReference(added));
        throw;
    }
    return references.Count() - 1;
}

// The same, answering -1 instead of the error.
int AppendReferenceOrNone(TVorantObjectReferenceList &references, const QString &objectClassName,
                          const QString &objectId)
{
    // Only Exception and its descendants become -1; anything else passes on. By then
    // AppendReference has removed its entry, so a failure leaves no half-filled reference behind.
    try {
        return AppendReference(references, objectClassName, objectId);
    } catch (const Exception &) {
        return -1;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantContainer

void TVorantContainer::CheckIndex(int index) const
{
    // With 3 items the indexes 0 to 2 pass while -1 and 3 raise; an empty container refuses every
    // index.
    if (index < 0 || index >= Count())
        throw EVorantRangeError(SIndexOutOfBounds().arg(index));
}

void TVorantContainer::NotifyBefore(TVorantContentChangeType changeType, int index, TVorantObject *object)
{
    if (TVorantObject *owner = Owner())
        owner->NotifyBeforeContentChange(this, changeType, index, object);
}

void TVorantContainer::NotifyAfter(TVorantContentChangeType changeType, int index, TVorantObject *object)
{
    // The mark is set before the owner hears of the change, so a handler that asks finds the
    // container already changed. It is also set when there is no owner.
    Changed();
    if (TVorantObject *owner = Owner())
        owner->NotifyAfterContentChange(this, changeType, index, object);
}

void TVorantContainer::ValidateObject(TVorantObject *object)
{
    TVorantComplex::ValidateObject(object);
    if (!object)
        throw EVorantError(SObjectNotAssigned().arg(ClassName(), Name()));
}

int TVorantContainer::Add(TVorantObject *object)
{
    // Validation comes before the first notification, so a refused object is never announced. The
    // before-notification carries -1 because the position is known only once InternalAdd answers.
    ValidateObject(object);
    NotifyBefore(ctAdd, -1, object);
    const int index = InternalAdd(object);
    NotifyAfter(ctAdd, index, object);
    return index;
}

int TVorantContainer::AddReference(const QString &objectClassName, const QString &objectId)
{
    // Embedded storage holds the objects themselves and has no place for one that is only named,
    // so this is refused before anything is announced.
    if (isExmbedded())
        throw EVorantError(SUnsupportedOperation().arg(QStringLiteral("AddReference"), ClassName(), Name(),
                                                       QStringLiteral("StorageKind = skEmbedded")));
    CheckObjectClass(VorantGetClass(objectClassName), objectClassName);
    NotifyBefore(ctAddRef, -1, nullptr);
    // The answer can be -1 when nothing was appended; the after-notification is still sent, with
    // that -1, so a handler must not use the index unchecked.
    const int index = InternalAddReference(objectClassName, objectId);
    NotifyAfter(ctAddRef, index, nullptr);
    return index;
}

void TVorantContainer::Insert(int index, TVorantObject *object)
{
    // Only 0 escapes the check, which lets an empty container take its first item. Inserting at
    // Count() is refused: with 3 items, index 3 raises, and Add is the way to append.
    if (index != 0)
        CheckIndex(index);
    ValidateObject(object);
    NotifyBefore(ctAdd, index, object);
    InternalInsert(index, object);
    NotifyAfter(ctAdd, index, object);
}

void TVorantContainer::Delete(int index)
{
    CheckIndex(index);
    // GetInstance is used instead of Items so that deleting an unloaded reference does not
    // retrieve its object first; both notifications then carry nil.
    TVorantRef<TVorantObject> deleted = KeepAlive(GetInstance(index));
    NotifyBefore(ctRemove, index, deleted.Get());
    InternalDelete(index);
    NotifyAfter(ctRemove, index, deleted.Get());
    deleted.Free();
}

int TVorantContainer::Remove(TVorantObject *object)
{
    const int index = IndexOf(object);
    if (index >= 0)
        Delete(index);
    return index;
}

void TVorantContainer::Clear()
{
    // Freeing the items or running a handler could drop the last count on the owner, and this
    // container would go with it. Holding the owner keeps both usable until the after-notification
    // is done.
    TVorantRef<TVorantObject> owner = HeldOwner();
    NotifyBefore(ctClear, -1, nullptr);
    InternalClear();
    NotifyAfter(ctClear, -1, nullptr);
    owner.Free();
}

TVorantObject *TVorantContainer::Items(int index)
{
    CheckIndex(index);
    return InternalGetItems(index);
}

void TVorantContainer::SetItems(int index, TVorantObject *value)
{
    CheckIndex(index);
    ValidateObject(value);
    // Held across the change so that the old object outlives InternalSetItems, which drops the
    // container's own count on it.
    TVorantRef<TVorantObject> replaced = KeepAlive(GetInstance(index));
    NotifyBefore(ctReplace, index, value);
    InternalSetItems(index, value);
    NotifyAfter(ctReplace, index, value);
    replaced.Free();
}

void TVorantContainer::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    InternalExchange(index1, index2);
    Changed();
}

void TVorantContainer::Move(int curIndex, int newIndex)
{
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    InternalMove(curIndex, newIndex);
    Changed();
}

int TVorantContainer::IndexOf(TVorantObject *object)
{
    return InternalIndexOf(object);
}

int TVorantContainer::IndexOfInstance(TVorantObject *instance)
{
    return InternalIndexOfInstance(instance);
}

int TVorantContainer::ChangeCount()
{
    int changed = 0;
    for (int i = 0; i < Count(); ++i) {
        // Items retrieves what is not in memory, so counting can load objects; one whose object is
        // gone comes back nil and is not counted.
        const TVorantObject *item = Items(i);
        if (item && item->IsChanged())
            ++changed;
    }
    return changed;
}

bool TVorantContainer::AttachObject(TVorantObject *object)
{
    return Add(object) != -1;
}

bool TVorantContainer::DetachObject(TVorantObject *object)
{
    return Remove(object) != -1;
}

void TVorantContainer::Sort(const TVorantSortCompare &compare)
{
    // The guard is needed: with no items the sort would ask for item 0 and raise, and with one
    // item it would exchange it with itself and mark the container changed for nothing.
    if (Count() > 1)
        QuickSort(compare, 0, Count() - 1);
}

// Equal items end where this exact scheme puts them, and each swap marks the container
// changed: callers see the same order and change count as every other copy of the data.
void TVorantContainer::QuickSort(const TVorantSortCompare &compare, int left, int right)
{
    TVorantObject *holder = Owner();
    int i = left;
    do {
        i = left;
        int j = right;
        int pivot = (left + right) / 2;
        do {
            // The comparison may be handed nil for an item whose object is gone. It must also be
            // consistent: one that keeps answering negative drives i past the last item, where
            // Items raises the range error.
            while (compare(holder, Items(i), Items(pivot)) < 0)
                ++i;
            while (compare(holder, Items(j), Items(pivot)) > 0)
                --j;
            if (i <= j) {
                Exchange(i, j);
                // The pivot is remembered by index, so it has to follow its item when a swap moves
                // it. Take 3, 1, 2: the pivot is index 1 (value 1), i stops at 0 and j at 1, the
                // swap gives 1, 3, 2 and the pivot index becomes 0. Left at 1, later comparisons
                // would be made against the 3.
                if (pivot == i)
                    pivot = j;
                else if (pivot == j)
                    pivot = i;
                ++i;
                --j;
            }
        } while (i <= j);
        // The left part is sorted by recursion and the right part by another pass of the outer
        // loop, starting at i. In the example above j is 0, so there is no left part, and the next
        // pass sorts indexes 1 and 2.
        if (left < j)
            QuickSort(compare, left, j);
        left = i;
    } while (i < right);
}

void TVorantContainer::LoadObjectsFromStream(TStream *stream)
{
    if (!stream)
        return;
    // The old items go before the first record is read, so an error halfway leaves the container
    // with the objects read up to then, not with its former content.
    Clear();
    TVorantConnector *connector = Connector();
    TVorantObjectStreamReader reader(*stream, connector->BlobStreamFormat(), connector);
    while (!reader.AtEnd()) {
        TVorantRef<TVorantObject> read = reader.Next();
        Add(read.Get());
        // A parts container has taken over the count that the reader's reference held, so the
        // reference must forget the object or it would be released twice. A references container
        // took its own count and this one is dropped normally. If Add raises, the reference still
        // holds the object and frees it.
        if (TakesOverItems())
            read.Detach();
    }
    Changed();
}

void TVorantContainer::SaveObjectsToStream(TStream *stream)
{
    if (!stream)
        return;
    const TVorantStreamFormat format = Connector()->BlobStreamFormat();
    for (int i = 0; i < Count(); ++i)
        VorantWriteObject(stream, format, Items(i));
}

// ---------------------------------------------------------------------------------------
// TVorantParts

TVorantParts::~TVorantParts()
{
    if (m_objectList) {
        // The list is emptied before any object is freed, so nothing reached during the freeing
        // can find a pointer to an object already gone. Errors are kept in because a destructor
        // must not throw.
        for (TVorantObject *object : std::exchange(*m_objectList, {})) {
            object->SetOwnerInfo(nullptr, nullptr);
            VorantFreeQuietly(object);
        }
    }
    if (m_objectReferenceList) {
        for (int i = 0; i < m_objectReferenceList->Count(); ++i) {
            // A loaded object may live on through someone else's count, so its link to this
            // container is cut before the references go.
            if (TVorantObject *instance = m_objectReferenceList->RefItems(i)->Instance())
                instance->SetOwnerInfo(nullptr, nullptr);
        }
    }
}

QList<TVorantObject *> &TVorantParts::Objects()
{
    if (!m_objectList)
        m_objectList = std::make_unique<QList<TVorantObject *>>();
    return *m_objectList;
}

TVorantObjectReferenceList &TVorantParts::References()
{
    // Made without a connector; InternalGetItems passes the current one each time it dereferences.
    if (!m_objectReferenceList)
        m_objectReferenceList = std::make_unique<TVorantObjectReferenceList>(true, nullptr, nullptr);
    return *m_objectReferenceList;
}

int TVorantParts::Count() const
{
    // Asked at every record and field a dataset reads: with neither list made there is
    // nothing to count, whatever the storage kind.
    if (!m_objectList && !m_objectReferenceList)
        return 0;
    // Only the list that fits the present storage kind is counted. Items put in the other one
    // under a different kind are not seen here.
    if (isExmbedded())
        return m_objectList ? int(m_objectList->size()) : 0;
    return m_objectReferenceList ? m_objectReferenceList->Count() : 0;
}

TVorantObject *TVorantParts::GetInstance(int index) const
{
    if (!isExmbedded()) {
        if (!m_objectReferenceList)
            ListIndexError(index);
        // Answers what the reference holds now and never retrieves, which is what lets HasItem and
        // Delete ask without loading.
        return m_objectReferenceList->RefItems(index)->Instance();
    }
    if (!m_objectList || index < 0 || index >= m_objectList->size())
        ListIndexError(index);
    return m_objectList->at(index);
}

void TVorantParts::ValidateObject(TVorantObject *object)
{
    // Raises for nil, so the checks below may use the object freely.
    TVorantContainer::ValidateObject(object);
    if (isExmbedded() && object->IsPersistent())
        throw EVorantValidationError(SVorantPersistentNotAllowed().arg(object->ClassName(), object->Id()));
    // Only the direct owner is recognised; an owner further up is not looked for here.
    if (object == Owner())
        throw EVorantError(SVorantOwnerRecursion().arg(object->ClassName(), object->Id()));
}

bool TVorantParts::IsChanged() const
{
    // The own flag is asked first because the loop below goes through Items and may have to load
    // every referenced object to answer.
    if (TVorantContainer::IsChanged())
        return true;
    auto *self = const_cast<TVorantParts *>(this);
    for (int i = 0; i < Count(); ++i) {
        const TVorantObject *item = self->Items(i);
        if (item && item->IsChanged())
            return true;
    }
    return false;
}

void TVorantParts::Unchanged()
{
    TVorantContainer::Unchanged();
    for (int i = 0; i < Count(); ++i) {
        if (TVorantObject *item = Items(i))
            item->Unchanged();
    }
}

void TVorantParts::DestroyObject(int index)
{
    // An embedded object is the item itself and could not be had again, so nothing is let go.
    // Otherwise only the instance goes: the reference stays in its place and Count() does not
    // change.
    if (isExmbedded())
        return;
    TVorantObjectReference *reference = References().RefItems(index);
    if (TVorantObject *instance = reference->Instance())
        instance->SetOwnerInfo(nullptr, nullptr);
    reference->DestroyInstance();
}

bool TVorantParts::DestroyObject(TVorantObject *object)
{
    if (isExmbedded())
        return false;
    const int index = IndexOf(object);
    if (index < 0)
        return false;
    DestroyObject(index);
    return true;
}

void TVorantParts::Assign(const TVorantAbstractAttribute *source)
{
    const auto *other = VorantAttributeCast<TVorantParts>(source);
    if (!other) {
        TVorantContainer::Assign(source);
        return;
    }
    auto *from = const_cast<TVorantParts *>(other);
    Clear();
    for (int i = 0; i < from->Count(); ++i) {
        TVorantObject *item = from->Items(i);
        // An item whose object is gone is left out, so the copy can be shorter than the source and
        // later items move down.
        if (!item)
            continue;
        TVorantRef<TVorantObject> clone = CloneHere(item);
        Add(clone.Get());
        // Given up only after Add has succeeded; if Add raises, the clone is still held here and
        // is freed.
        clone.Detach();
    }
}

void TVorantParts::Attach(TVorantObject *item)
{
    item->SetOwnerInfo(Owner(), this);
}

void TVorantParts::PutReference(int index, TVorantObject *item)
{
    // The order matters for the count: the caller's 1 becomes 2 when the reference takes its own,
    // then Release brings it back to 1. Releasing first could free the item before it is stored.
    References().Insert(index, item);
    item->Release();
}

int TVorantParts::InternalAdd(TVorantObject *item)
{
    // Count() before the insertion is the index of the new last item: with 3 items the new one
    // gets 3. Public Insert would refuse that index, so the internal one is called.
    const int index = Count();
    InternalInsert(index, item);
    return index;
}

void TVorantParts::InternalInsert(int index, TVorantObject *item)
{
    if (isExmbedded())
        Objects().insert(index, item);
    else
        PutReference(index, item);
    // Done last, so an item whose insertion failed does not point at a container that does not
    // hold it.
    Attach(item);
}

int TVorantParts::InternalAddReference(const QString &objectClassName, const QString &objectId)
{
    // Virtual storage also keeps references, but one by name alone is accepted only with external
    // storage.
    return isExternal() ? AppendReferenceOrNone(References(), objectClassName, objectId) : -1;
}

void TVorantParts::InternalClear()
{
    if (!isExmbedded()) {
        for (int i = 0; m_objectReferenceList && i < m_objectReferenceList->Count(); ++i) {
            if (TVorantObject *instance = m_objectReferenceList->RefItems(i)->Instance())
                instance->SetOwnerInfo(nullptr, nullptr);
        }
        if (m_objectReferenceList)
            m_objectReferenceList->Clear();
        return;
    }
    // Every object is freed even when one of them raises; the first error is kept and raised at
    // the end. The list is emptied beforehand, so the container is already empty while this runs.
    TVorantFirstFailure failure;
    for (TVorantObject *object : std::exchange(Objects(), {})) {
        object->SetOwnerInfo(nullptr, nullptr);
        failure.Run([object] { object->Free(); });
    }
    failure.RaiseIfAny();
}

void TVorantParts::InternalDelete(int index)
{
    if (!isExmbedded()) {
        if (TVorantObject *instance = References().RefItems(index)->Instance())
            instance->SetOwnerInfo(nullptr, nullptr);
        References().Delete(index);
        return;
    }
    // Taken out of the list before it is freed, so the list never holds a pointer to a freed
    // object.
    TVorantObject *object = Objects().takeAt(index);
    object->SetOwnerInfo(nullptr, nullptr);
    object->Free();
}

TVorantObject *TVorantParts::InternalGetItems(int index)
{
    if (isExmbedded())
        return Objects().at(index);
    TVorantObject *item = References().RefItems(index)->Dereference(Connector(), true, false);
    // An object retrieved through its reference has not passed through Attach, so it gets its
    // owner on this first read. One that already has an owner keeps it.
    if (item && !item->IsOwned())
        Attach(item);
    return item;
}

int TVorantParts::InternalIndexOf(TVorantObject *item)
{
    // The searches use the members instead of the accessors, so looking for an item does not make
    // an empty list.
    if (isExmbedded())
        return m_objectList ? int(m_objectList->indexOf(item)) : -1;
    return m_objectReferenceList ? m_objectReferenceList->IndexOf(item) : -1;
}

int TVorantParts::InternalIndexOfInstance(TVorantObject *item)
{
    if (isExmbedded())
        return InternalIndexOf(item);
    return m_objectReferenceList ? m_objectReferenceList->IndexOfInstance(item) : -1;
}

void TVorantParts::InternalExchange(int index1, int index2)
{
    if (isExmbedded())
        Objects().swapItemsAt(index1, index2);
    else
        References().Exchange(index1, index2);
}

void TVorantParts::InternalMove(int curIndex, int newIndex)
{
    if (isExmbedded())
        Objects().move(curIndex, newIndex);
    else
        References().Move(curIndex, newIndex);
}

void TVorantParts::InternalSetItems(int index, TVorantObject *item)
{
    if (!isExmbedded()) {
        TVorantObjectReference *reference = References().RefItems(index);
        // Setting the same object again must not cut its owner link, hence the comparison.
        // SetInstance takes a count of its own, so unlike the embedded branch the caller's is left
        // alone.
        if (TVorantObject *old = reference->Instance(); old && old != item)
            old->SetOwnerInfo(nullptr, nullptr);
        reference->SetInstance(item);
        Attach(item);
        return;
    }
    // The object already in place stays: freeing it would free the item being set.
    TVorantObject *old = Objects().at(index);
    if (old == item)
        return;
    // The new object is in place and attached before the old one is let go, so the list is valid
    // whatever the freeing sets off. Called from SetItems, this gives up only the container's
    // count, as the caller still holds the old object.
    Objects()[index] = item;
    Attach(item);
    old->SetOwnerInfo(nullptr, nullptr);
    old->Free();
}

void TVorantParts::ReadValue(TVorantReader &reader)
{
    Clear();
    // Takes the collection marker that WriteValue puts first; without this step the marker would
    // be read as the start of an item.
    reader.ReadValue();
    TVorantConnector *connector = Connector();
    while (!reader.EndOfList()) {
        TVorantRef<TVorantObject> read = VorantReadPersistentObject(reader, connector);
        Add(read.Get());
        read.Detach();
    }
    reader.ReadListEnd();
}

void TVorantParts::WriteValue(TVorantWriter &writer) const
{
    // Items is not const because it can load an object and attach it, so writing may retrieve
    // items that were not in memory.
    auto *self = const_cast<TVorantParts *>(this);
    writer.WriteValue(vaCollection);
    for (int i = 0; i < Count(); ++i)
        writer.WriteObject(self->Items(i));
    writer.WriteListEnd();
}

// ---------------------------------------------------------------------------------------
// TVorantReferences

TVorantReferences::~TVorantReferences() = default;

TVorantConnector *TVorantReferences::Connector() const
{
    // The QPointer turns null when the connector is destroyed, and the container then falls back
    // to the inherited one instead of using a dangling pointer.
    return m_connector ? m_connector.data() : TVorantContainer::Connector();
}

TVorantObjectReferenceList &TVorantReferences::References() const
{
    if (!m_objectReferenceList) {
        TVorantConnector *connector = m_connector ? m_connector.data() : OwnerConnector();
        m_objectReferenceList = std::make_unique<TVorantObjectReferenceList>(
            true, connector, const_cast<TVorantReferences *>(this));
    }
    return *m_objectReferenceList;
}

int TVorantReferences::Count() const
{
    // Reads the member directly so that asking for the count does not make the list, and with it
    // fix the connector too early.
    return m_objectReferenceList ? m_objectReferenceList->Count() : 0;
}

TVorantObject *TVorantReferences::GetInstance(int index) const
{
    return GetRefItems(index)->Instance();
}

TVorantObjectReference *TVorantReferences::GetRefItems(int index) const
{
    return References().RefItems(index);
}

void TVorantReferences::ValidateObject(TVorantObject *object)
{
    TVorantContainer::ValidateObject(object);
    // An item is kept by class name and id, so an object whose id does not pass could not be found
    // again later.
    object->CheckId();
}

void TVorantReferences::DestroyObject(int index)
{
    GetRefItems(index)->DestroyInstance();
}

bool TVorantReferences::DestroyObject(TVorantObject *object)
{
    const int index = References().IndexOfInstance(object);
    if (index < 0)
        return false;
    DestroyObject(index);
    return true;
}

void TVorantReferences::Assign(const TVorantAbstractAttribute *source)
{
    const auto *other = VorantAttributeCast<TVorantReferences>(source);
    if (!other) {
        TVorantContainer::Assign(source);
        return;
    }
    auto *from = const_cast<TVorantReferences *>(other);
    Clear();
    // An object belongs to its connector, so it can be shared only when both sides use the same
    // one.
    const bool sameConnector = from->Connector() == Connector();
    for (int i = 0; i < from->Count(); ++i) {
        TVorantObject *item = from->Items(i);
        if (!item)
            continue;
        if (sameConnector) {
            Add(item);
            continue;
        }
        // The temporary holds the clone until the end of the statement; by then the list has its
        // own count and the clone survives.
        Add(CloneHere(item).Get());
    }
}

int TVorantReferences::InternalAdd(TVorantObject *item)
{
    // The list takes its own count and no owner is set on the item, which stays independent of
    // this container.
    return References().Add(item);
}

void TVorantReferences::InternalInsert(int index, TVorantObject *item)
{
    References().Insert(index, item);
}

int TVorantReferences::InternalAddReference(const QString &objectClassName, const QString &objectId)
{
    return isExternal() || isVirtual() ? AppendReferenceOrNone(References(), objectClassName, objectId) : -1;
}

void TVorantReferences::InternalClear()
{
    if (m_objectReferenceList)
        m_objectReferenceList->Clear();
}

void TVorantReferences::InternalDelete(int index)
{
    References().Delete(index);
}

TVorantObject *TVorantReferences::InternalGetItems(int index)
{
    return References().Items(index);
}

int TVorantReferences::InternalIndexOf(TVorantObject *item)
{
    return m_objectReferenceList ? m_objectReferenceList->IndexOf(item) : -1;
}

int TVorantReferences::InternalIndexOfInstance(TVorantObject *item)
{
    return InternalIndexOf(item);
}

void TVorantReferences::InternalExchange(int index1, int index2)
{
    References().Exchange(index1, index2);
}

void TVorantReferences::InternalMove(int curIndex, int newIndex)
{
    References().Move(curIndex, newIndex);
}

void TVorantReferences::InternalSetItems(int index, TVorantObject *item)
{
    References().SetItems(index, item);
}

void TVorantReferences::SaveReferencesToStream(TStream *stream)
{
    if (!stream)
        return;
    // Binary records follow each other without a count or an end marker, so nothing else may
    // follow them in the stream: loading reads until the stream ends.
    if (Connector()->BlobStreamFormat() == sfBinary) {
        for (int i = 0; i < Count(); ++i)
            VorantWriteObjectToStream(stream, GetRefItems(i));
        return;
    }
    if (Count() == 0)
        return;
    TVorantXMLProducer producer(*stream);
    producer.WriteStartTag(ClassName());
    for (int i = 0; i < Count(); ++i) {
        const TVorantObjectReference *reference = GetRefItems(i);
        producer.WriteStartTag(reference->ObjectClassName());
        producer.WriteEscapedData(reference->ObjectId());
        producer.WriteEndTag();
    }
    producer.WriteEndTag();
}

void TVorantReferences::LoadReferencesFromStream(TStream *stream)
{
    if (!stream)
        return;
    Clear();
    if (Connector()->BlobStreamFormat() != sfBinary) {
        LoadReferencesFromXML(*stream);
        return;
    }
    while (stream->Position() < stream->Size()) {
        const std::unique_ptr<TPersistent> read(VorantReadObjectFromStream(stream, nullptr));
        const auto *reference = qobject_cast<const TVorantObjectReference *>(read.get());
        // Must stay ahead of the first use of the cast result: a record of another class raises
        // here, where the cast has given nil.
        VorantCheckClass(read->metaObject(), &TVorantObjectReference::staticMetaObject);
        // Unlike AddReference this ignores the storage kind, sends no notification per item and
        // lets an error pass on, so a bad record stops the load and keeps the references before
        // it.
        AppendReference(References(), reference->ObjectClassName(), reference->ObjectId());
    }
    Changed();
}

void TVorantReferences::LoadReferencesFromXML(TStream &stream)
{
    const QString decoded = VorantDecodeXMLText(stream.ReadAll());
    // An empty container writes no text at all.
    if (decoded.trimmed().isEmpty())
        return;
    TVorantStringStream text(decoded);
    TVorantXMLProcessor processor(text);
    // The comparison ignores case. On a mismatch the container stays empty, since the caller has
    // already cleared it.
    if (processor.Token() != xtAnyTag || !SameText(processor.ReadTagName(), ClassName()))
        return;
    const QString endTag = QLatin1Char('/') + ClassName();
    // Peeking leaves the tag unread, so it can still be taken as an item's name. For one item of
    // class K with id 7, a pass reads K, then 7, then the closing K tag; the next peek finds the
    // container's closing tag and the loop ends, leaving that tag for the read below.
    while (!SameText(processor.PeekTagName(), endTag)) {
        const QString objectClassName = processor.ReadTagName();
        const QString objectId = processor.ReadData();
        processor.ReadTagName();
        AppendReference(References(), objectClassName, objectId);
    }
    processor.ReadTagName();
    Changed();
}

void TVorantReferences::ReadValue(TVorantReader &reader)
{
    Clear();
    reader.ReadValue();
    TVorantObjectReferenceList &references = References();
    while (!reader.EndOfList()) {
        // The reference joins the list before it is filled and is removed again if reading fails,
        // so no entry without class and id remains.
        TVorantObjectReference *added = references.Add();
        try {
            added->ReadAsObject(reader);
        } catch (...) {
            references.Delete(references.IndexOfReference(added));
            throw;
        }
    }
    reader.ReadListEnd();
}

void TVorantReferences::WriteValue(TVorantWriter &writer) const
{
    writer.WriteValue(vaCollection);
    // Writes the references and not the objects, so nothing is retrieved and an item whose object
    // is gone is still written.
    for (int i = 0; i < Count(); ++i)
        GetRefItems(i)->WriteAsObject(writer);
    writer.WriteListEnd();
}

// ---------------------------------------------------------------------------------------

void VorantRegisterContainerClasses()
{
    // A local static is initialised once, even with several threads calling, so repeated calls do
    // not register the classes again.
    static const bool registered = [] {
        RegisterClass<TVorantParts>();
        RegisterClass<TVorantReferences>();
        return true;
    }();
    Q_UNUSED(registered);
}
