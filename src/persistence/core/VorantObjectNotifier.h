#pragma once

// Subscribers to the life-cycle notifications of persistent objects. Every persistent
// object reports to the process-wide notifiers (VorantObjectNotifiers); a notifier in
// that list hears of the objects of its class and descendants, parts only when it asks.

#include "ClassRegistry.h"
#include "VorantTypes.h"

#include <QList>

#include <functional>
#include <memory>

class TVorantObject;
class TVorantObjectNotifiers;

using TVorantObjectClass = TClass;
// An event of one persistent object (the sender).
using TVorantNotifyEvent = std::function<void(TVorantObject *sender)>;
// Any notification of a persistent object, with its kind.
using TVorantObjectNotifyEvent = std::function<void(TVorantObject *sender, TVorantObjectNotification notification)>;

// One subscriber. It belongs to the list it was made for, which frees it; freeing it
// takes it out of that list.
class TVorantObjectNotifier
{
public:
    // Joins the list (the process-wide notifiers when none is given). A nil class means
    // TVorantObject.
    explicit TVorantObjectNotifier(TVorantObjectClass objectClass = nullptr, bool includeOwned = false,
                                   TVorantObjectNotifiers *owner = nullptr);
    virtual ~TVorantObjectNotifier();
    TVorantObjectNotifier(const TVorantObjectNotifier &) = delete;
    TVorantObjectNotifier &operator=(const TVorantObjectNotifier &) = delete;

    bool IncludeOwned() const { return m_includeOwned; }
    void SetIncludeOwned(bool value) { m_includeOwned = value; }
    TVorantObjectClass ObjectClass() const;
    TVorantObjectNotifiers *Owner() const { return m_owner; }

    // The notifier is silent while disabled more often than enabled.
    void Disable() { ++m_disableCount; }
    void Enable();
    bool Disabled() const { return m_disableCount > 0; }

    // Unless disabled or the object is of another class or refused by AcceptObject:
    // OnNotify, then the notification's own event, then its hook. The notifier may free
    // itself from inside any of them.
    void Notify(TVorantObject *object, TVorantObjectNotification notification);

    TVorantNotifyEvent OnObjectChanged;
    TVorantNotifyEvent OnObjectCreated;
    TVorantNotifyEvent OnObjectDisposed;
    TVorantNotifyEvent OnObjectRefreshed;
    TVorantNotifyEvent OnObjectRetrieved;
    TVorantNotifyEvent OnObjectStored;
    TVorantObjectNotifyEvent OnNotify;

protected:
    // Owned objects (parts) only when IncludeOwned; every object that is not owned.
    virtual bool AcceptObject(TVorantObject *object);
    virtual void ObjectChanged(TVorantObject *object);
    virtual void ObjectCreated(TVorantObject *object);
    virtual void ObjectDisposed(TVorantObject *object);
    virtual void ObjectRefreshed(TVorantObject *object);
    virtual void ObjectRetrieved(TVorantObject *object);
    virtual void ObjectStored(TVorantObject *object);

private:
    friend class TVorantObjectNotifiers;

    const TVorantNotifyEvent &EventOf(TVorantObjectNotification notification) const;
    void RunHook(TVorantObject *object, TVorantObjectNotification notification);

    int m_disableCount = 0;
    bool m_includeOwned = false;
    TVorantObjectClass m_objectClass = nullptr;
    TVorantObjectNotifiers *m_owner = nullptr;
    // Expires when the notifier is freed, so that Notify stops after an event that freed it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A list of notifiers, which it owns. Notifiers may join, leave or free themselves while
// the list notifies: a notifier that leaves keeps an empty slot until the outermost
// notification ends, and one that joins is first told of the next notification.
class TVorantObjectNotifiers
{
public:
    // A nil class means TVorantObject.
    explicit TVorantObjectNotifiers(TVorantObjectClass objectClass = nullptr);
    virtual ~TVorantObjectNotifiers();
    TVorantObjectNotifiers(const TVorantObjectNotifiers &) = delete;
    TVorantObjectNotifiers &operator=(const TVorantObjectNotifiers &) = delete;

    TVorantObjectClass ObjectClass() const;
    // Including the empty slots left while notifying.
    int Count() const { return int(m_items.size()); }
    // nullptr for an empty slot; EListError outside 0..Count - 1.
    TVorantObjectNotifier *Items(int index) const;
    int IndexOf(const TVorantObjectNotifier *item) const;

    // Appends the notifier (taking it over) when AcceptItem agrees; its index, else -1.
    int Add(TVorantObjectNotifier *item);
    // Takes the notifier out and frees it; its former index, -1 when absent.
    int Remove(TVorantObjectNotifier *item);
    // Takes the notifier out without freeing it; the caller then owns it.
    TVorantObjectNotifier *Extract(TVorantObjectNotifier *item);

    void Disable() { ++m_disableCount; }
    void Enable();
    bool Disabled() const { return m_disableCount > 0; }

    // Unless disabled or the object is of another class: each notifier present when the
    // notification starts, in order.
    void Notify(TVorantObject *object, TVorantObjectNotification notification);

protected:
    virtual bool AcceptItem(TVorantObjectNotifier *item);

private:
    // Takes the notifier out of its slot; the slot stays empty while notifying.
    int Detach(TVorantObjectNotifier *item);
    void Pack();

    int m_notifyingCount = 0;
    int m_disableCount = 0;
    TVorantObjectClass m_objectClass = nullptr;
    QList<TVorantObjectNotifier *> m_items;
};
