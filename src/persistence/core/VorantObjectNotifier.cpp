/*
 * Passes life-cycle notifications of persistent objects to subscribers through two layers of
 * filters. A list drops a notification while it is disabled or when the object is not of its
 * class, then hands it to its notifiers in slot order; each notifier applies its own disable
 * count, class and ownership test before calling handlers and hook. Notifier and list point at
 * each other, so every way out of a list clears the back pointer, and slots emptied during a
 * notification are only removed when the outermost one ends.
 */
#include "VorantObjectNotifier.h"

#include "VorantPersistence.h"

#include "Classes.h"

namespace {

TVorantObjectClass ClassOrObject(TVorantObjectClass objectClass)
{
    return objectClass ? objectClass : &TVorantObject::staticMetaObject;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantObjectNotifier

TVorantObjectNotifier::TVorantObjectNotifier(TVorantObjectClass objectClass, bool includeOwned,
                                             TVorantObjectNotifiers *owner)
    : m_includeOwned(includeOwned), m_objectClass(objectClass)
{
    // Add runs while only the base part of the notifier exists, so an AcceptItem override must not
    // rely on the derived class. If the list refuses, m_owner stays null and no list will free
    // this notifier.
    TVorantObjectNotifiers *list = owner ? owner : VorantObjectNotifiers();
    if (list->Add(this) >= 0)
        m_owner = list;
}

TVorantObjectNotifier::~TVorantObjectNotifier()
{
    if (m_owner)
        m_owner->Extract(this);
}

TVorantObjectClass TVorantObjectNotifier::ObjectClass() const
{
    return ClassOrObject(m_objectClass);
}

void TVorantObjectNotifier::Enable()
{
    // The count never drops below zero, so a surplus Enable is lost and cannot offset a later
    // Disable. After two calls of Disable, one Enable leaves 1 and the notifier stays silent.
    if (m_disableCount > 0)
        --m_disableCount;
}

void TVorantObjectNotifier::Notify(TVorantObject *object, TVorantObjectNotification notification)
{
    if (Disabled() || !object || !InheritsFrom(object, ObjectClass()) || !AcceptObject(object))
        return;
    // The handlers are copies: one may free this notifier, and with it its events. Most
    // notifiers have none for most notifications, and every object made is notified, so
    // nothing is copied for a handler that is not set.
    const TVorantNotifyEvent &event = EventOf(notification);
    if (OnNotify || event) {
        // The weak pointer lives on the stack and can be asked after the notifier is gone; reading
        // any member at that point would touch freed memory.
        const std::weak_ptr<bool> alive = m_alive;
        if (OnNotify) {
            const TVorantObjectNotifyEvent onNotify = OnNotify;
            onNotify(object, notification);
            if (alive.expired())
                return;
        }
        // The event is looked up again because OnNotify may have replaced or cleared it.
        if (const TVorantNotifyEvent eventCopy = EventOf(notification)) {
            eventCopy(object);
            if (alive.expired())
                return;
        }
    }
    // The hook comes last and no member is read after it, which is what lets an override free the
    // notifier.
    RunHook(object, notification);
}

bool TVorantObjectNotifier::AcceptObject(TVorantObject *object)
{
    return !object->Owner() || m_includeOwned;
}

// The hooks are empty so that a derived notifier overrides only those it needs.
void TVorantObjectNotifier::ObjectChanged(TVorantObject *) {}

void TVorantObjectNotifier::ObjectCreated(TVorantObject *) {}

void TVorantObjectNotifier::ObjectDisposed(TVorantObject *) {}

void TVorantObjectNotifier::ObjectRefreshed(TVorantObject *) {}

void TVorantObjectNotifier::ObjectRetrieved(TVorantObject *) {}

void TVorantObjectNotifier::ObjectStored(TVorantObject *) {}

const TVorantNotifyEvent &TVorantObjectNotifier::EventOf(TVorantObjectNotification notification) const
{
    switch (notification) {
    case onChanged:
        return OnObjectChanged;
    case onCreated:
        return OnObjectCreated;
    case onDisposed:
        return OnObjectDisposed;
    case onRefreshed:
        return OnObjectRefreshed;
    case onRetrieved:
        return OnObjectRetrieved;
    case onStored:
        return OnObjectStored;
    }
    // Reached only by a value outside the enumeration, since a reference must be returned; RunHook
    // does nothing for such a value.
    return OnObjectChanged;
}

void TVorantObjectNotifier::RunHook(TVorantObject *object, TVorantObjectNotification notification)
{
    switch (notification) {
    case onChanged:
        ObjectChanged(object);
        return;
    case onCreated:
        ObjectCreated(object);
        return;
    case onDisposed:
        ObjectDisposed(object);
        return;
    case onRefreshed:
        ObjectRefreshed(object);
        return;
    case onRetrieved:
        ObjectRetrieved(object);
        return;
    case onStored:
        ObjectStored(object);
        return;
    }
}

// ---------------------------------------------------------------------------------------
// TVorantObjectNotifiers

TVorantObjectNotifiers::TVorantObjectNotifiers(TVorantObjectClass objectClass) : m_objectClass(objectClass) {}

TVorantObjectNotifiers::~TVorantObjectNotifiers()
{
    const QList<TVorantObjectNotifier *> items = m_items;
    // The list is emptied and each back pointer cleared before the delete, so that a notifier's
    // destructor does not call Extract on a list being destroyed.
    m_items.clear();
    for (TVorantObjectNotifier *item : items) {
        if (!item)
            continue;
        item->m_owner = nullptr;
        delete item;
    }
}

TVorantObjectClass TVorantObjectNotifiers::ObjectClass() const
{
    return ClassOrObject(m_objectClass);
}

TVorantObjectNotifier *TVorantObjectNotifiers::Items(int index) const
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    return m_items.at(index);
}

int TVorantObjectNotifiers::IndexOf(const TVorantObjectNotifier *item) const
{
    // Null gives -1 instead of matching an empty slot. The cast only suits the element type;
    // nothing is changed through it.
    return item ? int(m_items.indexOf(const_cast<TVorantObjectNotifier *>(item))) : -1;
}

int TVorantObjectNotifiers::Add(TVorantObjectNotifier *item)
{
    if (!item || !AcceptItem(item))
        return -1;
    m_items.append(item);
    item->m_owner = this;
    return Count() - 1;
}

int TVorantObjectNotifiers::Remove(TVorantObjectNotifier *item)
{
    // Detach clears m_owner first, so the destructor run by the delete does not come back to this
    // list.
    const int index = Detach(item);
    if (index >= 0)
        delete item;
    return index;
}

TVorantObjectNotifier *TVorantObjectNotifiers::Extract(TVorantObjectNotifier *item)
{
    return Detach(item) >= 0 ? item : nullptr;
}

void TVorantObjectNotifiers::Enable()
{
    if (m_disableCount > 0)
        --m_disableCount;
}

void TVorantObjectNotifiers::Notify(TVorantObject *object, TVorantObjectNotification notification)
{
    if (Disabled() || !object || !InheritsFrom(object, ObjectClass()))
        return;
    // Counts nested notifications, and does so by scope so that a throwing handler still lowers
    // the count. With depth 2, a notifier freed inside leaves a null slot; the inner end brings
    // the count to 1 and keeps it, the outer end brings it to 0 and packs.
    struct TDepth
    {
        TVorantObjectNotifiers &List;
        explicit TDepth(TVorantObjectNotifiers &list) : List(list) { ++List.m_notifyingCount; }
        ~TDepth()
        {
            if (--List.m_notifyingCount == 0)
                List.Pack();
        }
    } depth(*this);
    // The count is taken once, so notifiers appended meanwhile are not reached. Slots are never
    // removed at this depth, so each index below it stays valid.
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        if (TVorantObjectNotifier *item = m_items.at(i))
            item->Notify(object, notification);
    }
}

bool TVorantObjectNotifiers::AcceptItem(TVorantObjectNotifier *)
{
    return true;
}

int TVorantObjectNotifiers::Detach(TVorantObjectNotifier *item)
{
    const int index = IndexOf(item);
    if (index < 0)
        return -1;
    // Removing the slot here would shift later notifiers down, and the running loop would skip
    // one.
    if (m_notifyingCount > 0)
        m_items[index] = nullptr;
    else
        m_items.removeAt(index);
    item->m_owner = nullptr;
    return index;
}

void TVorantObjectNotifiers::Pack()
{
    m_items.removeAll(nullptr);
}
