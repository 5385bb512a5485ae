/*
 * Keeps a list of observer objects without duplicates and tells them of a change from the back of
 * the list, looking up the observer interface at the moment of the call; an observer has to be
 * detached before it is destroyed.
 */
#include "QFObservers.h"

#include <algorithm>

void TQFSubjectAndObserver::AttachObserver(IQFObserver *observer)
{
    if (!observer)
        return;
    TQFObject *object = observer->AsObject();
    if (std::find(m_observers.begin(), m_observers.end(), object) == m_observers.end())
        m_observers.push_back(object);
}

void TQFSubjectAndObserver::DetachObserver(IQFObserver *observer)
{
    if (!observer)
        return;
    const auto found = std::find(m_observers.begin(), m_observers.end(), observer->AsObject());
    if (found != m_observers.end())
        m_observers.erase(found);
}

void TQFSubjectAndObserver::NotifyObservers(const QString &context)
{
    NotifyObserversOnBehalfOf(this, context);
}

void TQFSubjectAndObserver::NotifyObserversOnBehalfOf(IQFSubject *subject, const QString &context)
{
    // By index, checked each time: an observer may detach itself or others while told.
    for (size_t i = m_observers.size(); i-- > 0;) {
        // With three observers, if the one at index 2 detaches two, one remains: index 1 is
        // skipped and index 0 is told.
        if (i >= m_observers.size())
            continue;
        if (auto *observer = dynamic_cast<IQFObserver *>(m_observers[i]))
            observer->UpdateObserver(subject, context);
    }
}

void TQFSubjectAndObserver::UpdateObserver(IQFSubject *, const QString &) {}
