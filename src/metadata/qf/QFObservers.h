#pragma once

// Subjects and observers without reference counting: a subject keeps the objects of its
// observers, never owning them, and tells the latest attached first.

#include "QFTypes.h"

#include <QString>

#include <vector>

class IQFObserver;

class IQFSubject : public virtual IQFInterface
{
public:
    virtual void AttachObserver(IQFObserver *observer) = 0;
    virtual void DetachObserver(IQFObserver *observer) = 0;
    virtual void NotifyObservers(const QString &context = QString()) = 0;
};

class IQFObserver : public virtual IQFInterface
{
public:
    virtual void UpdateObserver(IQFSubject *subject, const QString &context) = 0;
};

// Both a subject and an observer; descendants react in UpdateObserver.
class TQFSubjectAndObserver : public TQFNoRefCountObject, public IQFSubject, public IQFObserver
{
    QF_CLASS(TQFSubjectAndObserver, TQFNoRefCountObject)

public:
    // Once per observer; none is ignored.
    void AttachObserver(IQFObserver *observer) override;
    void DetachObserver(IQFObserver *observer) override;
    void NotifyObservers(const QString &context = QString()) override;
    // From the last attached to the first; objects that are no observers are passed over.
    void NotifyObserversOnBehalfOf(IQFSubject *subject, const QString &context);
    void UpdateObserver(IQFSubject *subject, const QString &context) override;
    int ObserverCount() const { return int(m_observers.size()); }

private:
    std::vector<TQFObject *> m_observers;
};
