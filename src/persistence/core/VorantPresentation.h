#pragma once

// Accessors: one indexed way for a dataset over objects to reach the objects it shows,
// whatever holds them (a single object or one of its containers, a list, a collection, a
// query). An accessor may keep a view over its subject: an ordered copy of the object
// list that leaves out what OnLimit rejects, keeps the order OnCompare decides and may be
// cut short by OnProgress. It tells its dataset through OnChange when its data or shape
// changed.
//
// Subjects and objects are QObjects. The accessor class for a subject is found in a
// process-wide registry keyed on the subject's meta-object, walking its superclasses; the
// base accessor serves every QObject.

#include "VorantObject.h"
#include "VorantUtils.h"

#include "ClassRegistry.h"
#include "Classes.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TVorantConnector;
class TVorantQuery;

enum TVorantChangeType { ctAppearance, ctData };
enum TVorantAccessMode { amObject, amContent };

using TVorantChangeEvent = std::function<void(QObject *sender, TVorantChangeType changeType)>;
using TVorantCompareObjectsEvent = std::function<void(QObject *sender, QObject *object1, QObject *object2, int &compare)>;
using TVorantLimitObjectsEvent = std::function<void(QObject *sender, QObject *object, bool &accept)>;

// Whether two handlers are the same code: both empty, or the same target type and, for
// plain functions, the same function. A lambda with other captured data is the same code.
template <typename Signature>
bool VorantSameHandler(const std::function<Signature> &a, const std::function<Signature> &b)
{
    if (!a || !b)
        return !a && !b;
    if (a.target_type() != b.target_type())
        return false;
    if (const auto *pa = a.template target<Signature *>())
        return *pa == *b.template target<Signature *>();
    return true;
}

// Stores a handler; whether its code changed.
template <typename Signature>
bool VorantStoreHandler(std::function<Signature> &stored, const std::function<Signature> &value)
{
    const bool same = VorantSameHandler(value, stored);
    stored = value;
    return !same;
}

class TVorantAccessor : public TPersistent
{
    Q_OBJECT

public:
    // No subject: Subject raises.
    explicit TVorantAccessor(QObject *subject = nullptr);
    ~TVorantAccessor() override;

    // The class of subject this accessor class serves.
    static TClass SubjectClass() { return &QObject::staticMetaObject; }

    // ---- Settings
    bool Altered() const;
    virtual TVorantConnector *Connector() const { return nullptr; }
    const QString &ContainerName() const { return m_containerName; }
    void SetContainerName(const QString &value);
    bool InContent() const { return Mode() == amContent; }
    bool IsChanged() const { return SubjectIsChanged(); }
    bool Limited() const { return m_limited; }
    void SetLimited(bool value);
    virtual TVorantAccessMode Mode() const { return m_mode; }
    void SetMode(TVorantAccessMode value);
    // The explicit class; else the class named by ObjectClassName (EVorantError "Classe %s
    // non registrata" when none); else the subject's class in object mode; else the
    // subject's item class.
    TClass ObjectClass() const;
    void SetObjectClass(TClass value);
    QString ObjectClassName() const;
    void SetObjectClassName(const QString &value);
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool value);
    // Exception "Subject non assegnato" when none was given.
    QObject *Subject() const;
    bool HasSubject() const { return m_subject != nullptr; }

    // ---- Counts and objects: from the view when altered, else from the subject
    int ObjectCount();
    int TotalCount() const { return SubjectObjectCount(); }
    QObject *GetObjects(int index);
    QObject *Objects(int index) { return GetObjects(index); }
    int IndexOfObject(QObject *object);
    int IndexOfInstance(QObject *instance);
    // The index of the first object whose values at the ";"-separated paths match the
    // key values (a variant list for several paths); -1 when none.
    virtual int FindObject(const QString &keyFields, const QVariant &keyValues, TVorantCompareOptions options);

    // ---- Changes (each ending in ChangedData)
    int AddObject(QObject *object);
    int InsertObject(int index, QObject *object);
    int RemoveObject(QObject *object);
    void ReleaseObject(QObject *object) { ReleaseFromSubject(object); }
    void ApplyChanges() { ApplySubjectChanges(); }
    void Clear();
    QObject *CreateObject() { return MakeObject(); }
    void Refresh();
    void RefreshObjects() { RefreshSubject(); }
    void RefreshView();
    void Reset() { DropView(); }
    // Not altered: -1. Otherwise the object leaves the view and, when it was there, is
    // placed again (where the compare handler puts it, else at its old index); its new
    // index, or the negative answer.
    int RepositionObject(QObject *object);

    void ChangedAppearance();
    void ChangedClass();
    void ChangedData() { NotifyChange(ctData); }
    void DisableChanges() { ++m_changesDisabled; }
    void EnableChanges();
    bool ChangesDisabled() const { return m_changesDisabled > 0; }

    // ---- Events (a different code drops the view; see VorantSameHandler)
    TVorantChangeEvent OnChange;
    const TVorantCompareObjectsEvent &OnCompare() const { return m_onCompare; }
    void SetOnCompare(const TVorantCompareObjectsEvent &value);
    const TVorantLimitObjectsEvent &OnLimit() const { return m_onLimit; }
    void SetOnLimit(const TVorantLimitObjectsEvent &value);
    const TVorantProgressEvent &OnProgress() const { return m_onProgress; }
    void SetOnProgress(const TVorantProgressEvent &value);

    // The order the sorted view last took, kept by the dataset across the accessors it
    // makes (each open makes one): a view built again over the same objects takes it
    // again when it still holds, checked pair by pair instead of sorting again.
    struct TSortedOrder
    {
        std::vector<QObject *> Accepted;
        // Positions in Accepted, in the view's order.
        std::vector<int> Order;
    };
    void SetSortedOrder(std::shared_ptr<TSortedOrder> value) { m_sortedOrder = std::move(value); }

protected:
    virtual void NotifyChange(TVorantChangeType changeType);
    virtual void DropView();
    // Builds the view when it has none.
    void EnsureView();
    virtual int AddToSubject(QObject *) { return -1; }
    virtual int AppendToView(QObject *object);
    virtual void ApplySubjectChanges() {}
    virtual void ClearSubject() {}
    virtual QObject *MakeObject();
    virtual bool SubjectIsChanged() const { return false; }
    virtual TClass SubjectObjectClass() const { return &QObject::staticMetaObject; }
    virtual QString SubjectObjectClassName() const { return QString(); }
    virtual int SubjectObjectCount() const { return 1; }
    virtual QObject *SubjectObject(int index) const;
    virtual QObject *ViewObject(int index) const { return m_view.at(index); }
    virtual int SubjectIndexOfInstance(QObject *instance) const { return SubjectIndexOfObject(instance); }
    virtual int SubjectIndexOfObject(QObject *object) const;
    virtual void InsertIntoView(int index, QObject *object);
    virtual int InsertIntoSubject(int, QObject *) { return -1; }
    virtual void RefreshSubject() {}
    virtual void ReleaseFromSubject(QObject *) {}
    virtual int RemoveFromView(QObject *object);
    virtual int RemoveFromSubject(QObject *) { return -1; }
    virtual int ViewIndexOfInstance(QObject *instance) const { return ViewIndexOfObject(instance); }
    virtual int ViewIndexOfObject(QObject *object) const { return int(m_view.indexOf(object)); }
    virtual int ViewCount() const { return int(m_view.size()); }

    // Places the object at the index, or where the sort puts it; -1 when it is nil or
    // limited out.
    int PlaceInView(int index, QObject *object);
    int AddToView(QObject *object) { return PlaceInView(ObjectCount() + 1, object); }
    bool HasView() const { return m_viewBuilt; }
    // Empties the view's storage (descendants that keep their own clear it).
    virtual void ClearView() { m_view.clear(); }
    virtual void ReserveView(int count) { m_view.reserve(count); }

private:
    bool LimitAccepts(QObject *object);
    int SortedIndex(QObject *object);
    bool Precedes(QObject *a, QObject *b);
    void SortAccepted(std::vector<QObject *> &accepted);
    bool SortedOrderHolds(const std::vector<QObject *> &accepted);

    mutable TClass m_cachedClass = nullptr;
    int m_changesDisabled = 0;
    QString m_containerName;
    bool m_limited = false;
    TVorantAccessMode m_mode = amObject;
    TClass m_objectClass = nullptr;
    QString m_objectClassName;
    bool m_sorted = false;
    QObject *m_subject = nullptr;
    TVorantCompareObjectsEvent m_onCompare;
    TVorantLimitObjectsEvent m_onLimit;
    TVorantProgressEvent m_onProgress;
    QList<QObject *> m_view;
    bool m_viewBuilt = false;
    std::shared_ptr<TSortedOrder> m_sortedOrder;
};

// Over a query: always in content mode.
class TVorantQueryAccessor : public TVorantAccessor
{
    Q_OBJECT

public:
    explicit TVorantQueryAccessor(QObject *subject = nullptr);
    static TClass SubjectClass();

    TVorantConnector *Connector() const override;
    TVorantAccessMode Mode() const override { return amContent; }

protected:
    int AddToSubject(QObject *object) override;
    void ApplySubjectChanges() override;
    bool SubjectIsChanged() const override;
    QString SubjectObjectClassName() const override;
    int SubjectObjectCount() const override;
    QObject *SubjectObject(int index) const override;
    int SubjectIndexOfObject(QObject *object) const override;
    int InsertIntoSubject(int index, QObject *object) override;
    void RefreshSubject() override;
    void ReleaseFromSubject(QObject *object) override;
    int RemoveFromSubject(QObject *object) override;

private:
    TVorantQuery *Query() const;
};

// ---- The accessor class registry

using TVorantAccessorConstructor = std::function<TVorantAccessor *(QObject *subject)>;

struct TVorantAccessorClass
{
    TClass AccessorClass = nullptr;
    TClass SubjectClass = nullptr;
    TVorantAccessorConstructor Create;
    explicit operator bool() const { return AccessorClass != nullptr; }
};

// Appends an accessor class (a nil class is ignored). The five of the framework are
// registered first, in the order base, query, object, list, collection.
void VorantRegisterAccessorClass(const TVorantAccessorClass &accessorClass);
template <typename T>
void VorantRegisterAccessorClass()
{
    VorantRegisterAccessorClass(
        {&T::staticMetaObject, T::SubjectClass(), [](QObject *subject) -> TVorantAccessor * { return new T(subject); }});
}
// From the subject's class up its superclasses: the first accessor class registered for
// exactly that class; empty when none.
TVorantAccessorClass VorantFindAccessorClass(TClass subjectClass);
// EVorantError "Classe di accesso non trovata per la classe %s " when none.
TVorantAccessorClass VorantGetAccessorClass(TClass subjectClass);
