/*
 * Gives indexed access to a subject's objects, either straight from the subject or through a
 * stored list of accepted objects. Altered picks the route on each read; when it is true,
 * EnsureView walks the subject, filters, sorts and keeps the result until DropView discards it.
 * Setters and refreshes drop that list before they notify, so a listener that reads back gets a
 * new one. The query accessor directs the subject hooks to a query and edits a built view in step
 * with it. A registry at the end finds the accessor class for a subject's class.
 */
#include "VorantPresentation.h"

#include "VorantAccessors.h"
#include "VorantClasses.h"
#include "VorantConnector.h"
#include "VorantPersistence.h"

#include "ClassRegistry.h"

#include <QStringList>

#include <algorithm>
#include <numeric>
#include <vector>

// ---------------------------------------------------------------------------------------
// Construction and settings

TVorantAccessor::TVorantAccessor(QObject *subject) : m_subject(subject) {}

TVorantAccessor::~TVorantAccessor() = default;

QObject *TVorantAccessor::Subject() const
{
    if (!m_subject)
        throw Exception(QStringLiteral("Subject non assegnato"));
    return m_subject;
}

// Whether reads go through the view. A progress handler alone is enough, since only the walk that
// builds the view calls it; a compare or limit handler works only together with its flag.
bool TVorantAccessor::Altered() const
{
    return m_limited || m_sorted || bool(m_onProgress);
}

void TVorantAccessor::SetContainerName(const QString &value)
{
    if (value == m_containerName)
        return;
    m_containerName = value;
    ChangedClass();
}

void TVorantAccessor::SetMode(TVorantAccessMode value)
{
    if (value == m_mode)
        return;
    m_mode = value;
    ChangedClass();
}

void TVorantAccessor::SetLimited(bool value)
{
    if (value == m_limited)
        return;
    m_limited = value;
    RefreshView();
}

void TVorantAccessor::SetSorted(bool value)
{
    if (value == m_sorted)
        return;
    m_sorted = value;
    RefreshView();
}

void TVorantAccessor::SetOnCompare(const TVorantCompareObjectsEvent &value)
{
    // The handler is stored even when its code is the same, but only different code drops the
    // view. A lambda that now captures another sort key therefore needs an explicit RefreshView.
    if (VorantStoreHandler(m_onCompare, value))
        RefreshView();
}

void TVorantAccessor::SetOnLimit(const TVorantLimitObjectsEvent &value)
{
    if (VorantStoreHandler(m_onLimit, value))
        RefreshView();
}

void TVorantAccessor::SetOnProgress(const TVorantProgressEvent &value)
{
    if (VorantStoreHandler(m_onProgress, value))
        RefreshView();
}

// Worked out on each call except for the lookup by name, which m_cachedClass keeps. The cache does
// not remember its name, so a change of name must go through ChangedClass or the old class would
// still be returned. A failed lookup is not kept and is tried again.
TClass TVorantAccessor::ObjectClass() const
{
    if (m_objectClass)
        return m_objectClass;
    const QString name = ObjectClassName();
    if (!name.isEmpty()) {
        if (!m_cachedClass) {
            m_cachedClass = FindClass(name);
            if (!m_cachedClass)
                throw EVorantError(QStringLiteral("Classe %1 non registrata").arg(name));
        }
        return m_cachedClass;
    }
    if (m_subject && !InContent())
        return m_subject->metaObject();
    TClass subjectClass = SubjectObjectClass();
    return subjectClass ? subjectClass : &QObject::staticMetaObject;
}

void TVorantAccessor::SetObjectClass(TClass value)
{
    // Compared with the class in force, not the stored one: setting a class that already follows
    // from the name or the subject stores nothing. A null value removes the explicit class.
    if (value == ObjectClass())
        return;
    m_objectClass = value;
    ChangedClass();
}

QString TVorantAccessor::ObjectClassName() const
{
    return m_objectClassName.isEmpty() ? SubjectObjectClassName() : m_objectClassName;
}

void TVorantAccessor::SetObjectClassName(const QString &value)
{
    if (value == ObjectClassName())
        return;
    m_objectClassName = value;
    ChangedClass();
}

// ---------------------------------------------------------------------------------------
// Counts and objects

int TVorantAccessor::ObjectCount()
{
    if (!Altered())
        return SubjectObjectCount();
    EnsureView();
    return ViewCount();
}

QObject *TVorantAccessor::GetObjects(int index)
{
    if (!Altered())
        return SubjectObject(index);
    EnsureView();
    return ViewObject(index);
}

int TVorantAccessor::IndexOfObject(QObject *object)
{
    if (!Altered())
        return SubjectIndexOfObject(object);
    EnsureView();
    return ViewIndexOfObject(object);
}

int TVorantAccessor::IndexOfInstance(QObject *instance)
{
    if (!Altered())
        return SubjectIndexOfInstance(instance);
    EnsureView();
    return ViewIndexOfInstance(instance);
}

// Searches through ObjectCount and GetObjects, so for an altered accessor the result is a view
// index and objects the limit leaves out are not found. Several paths are split and trimmed once,
// "Nome; Citta" giving "Nome" and "Citta"; a single path is passed on as given.
int TVorantAccessor::FindObject(const QString &keyFields, const QVariant &keyValues, TVorantCompareOptions options)
{
    const bool several = keyFields.contains(QLatin1Char(';'));
    QStringList paths;
    if (several) {
        for (const QString &path : keyFields.split(QLatin1Char(';')))
            paths << path.trimmed();
    }
    const int count = ObjectCount();
    for (int i = 0; i < count; ++i) {
        QObject *object = GetObjects(i);
        const bool matches = several ? VorantObjectMatches(object, paths, keyValues, options)
                                     : VorantPropertyMatches(object, keyFields, keyValues, options);
        if (matches)
            return i;
    }
    return -1;
}

QObject *TVorantAccessor::SubjectObject(int index) const
{
    Q_UNUSED(index);
    return m_subject;
}

int TVorantAccessor::SubjectIndexOfObject(QObject *object) const
{
    return object && object == m_subject ? 0 : -1;
}

// ---------------------------------------------------------------------------------------
// Changes

int TVorantAccessor::AddObject(QObject *object)
{
    const int index = AddToSubject(object);
    ChangedData();
    return index;
}

int TVorantAccessor::InsertObject(int index, QObject *object)
{
    const int result = InsertIntoSubject(index, object);
    ChangedData();
    return result;
}

int TVorantAccessor::RemoveObject(QObject *object)
{
    const int index = RemoveFromSubject(object);
    ChangedData();
    return index;
}

void TVorantAccessor::Clear()
{
    ClearSubject();
    Reset();
}

void TVorantAccessor::Refresh()
{
    // The view holds plain pointers, so it goes before the subject reloads its objects.
    DropView();
    RefreshSubject();
    ChangedData();
}

void TVorantAccessor::RefreshView()
{
    DropView();
    ChangedData();
}

int TVorantAccessor::RepositionObject(QObject *object)
{
    if (!Altered())
        return -1;
    EnsureView();
    // Taken out first, so that the binary search does not meet the object at its old, perhaps
    // wrong, position. If the limit now refuses it, it stays out and the result is -1.
    const int index = RemoveFromView(object);
    if (index < 0)
        return index;
    // Where no compare handler orders the view, the object goes back to its own place.
    return PlaceInView(index, object);
}

void TVorantAccessor::ChangedAppearance()
{
    Reset();
    NotifyChange(ctAppearance);
}

void TVorantAccessor::ChangedClass()
{
    m_cachedClass = nullptr;
    ChangedAppearance();
}

// Calls nest: after two DisableChanges, one EnableChanges still leaves notifications off. The
// count stops at zero, and notifications held back meanwhile are not sent later.
void TVorantAccessor::EnableChanges()
{
    if (m_changesDisabled > 0)
        --m_changesDisabled;
}

void TVorantAccessor::NotifyChange(TVorantChangeType changeType)
{
    if (!ChangesDisabled() && OnChange)
        OnChange(this, changeType);
}

QObject *TVorantAccessor::MakeObject()
{
    const TClass objectClass = ObjectClass();
    if (::InheritsFrom(objectClass, &TVorantObject::staticMetaObject))
        return TVorantObject::Create(objectClass, Connector());
    return ConstructClass(objectClass);
}

// ---------------------------------------------------------------------------------------
// The view

void TVorantAccessor::DropView()
{
    ClearView();
    m_viewBuilt = false;
}

// Accepted objects are gathered and sorted in a local vector and only then handed to the view
// storage. A handler that raises before that leaves the view empty and unbuilt, so the next read
// starts again.
void TVorantAccessor::EnsureView()
{
    if (m_viewBuilt)
        return;
    ClearView();
    const int count = SubjectObjectCount();
    std::vector<QObject *> accepted;
    accepted.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        QObject *object = SubjectObject(i);
        if (m_onProgress) {
            bool continueWalk = true;
            // The position counts from 1 and includes objects the limit will reject. A stop comes
            // before the current object is examined: stopping at 4 keeps at most the first three,
            // and this short view counts as built until it is dropped.
            m_onProgress(this, i + 1, continueWalk);
            if (!continueWalk)
                break;
        }
        if (object && LimitAccepts(object))
            accepted.push_back(object);
    }
    if (m_sorted && m_onCompare)
        SortAccepted(accepted);
    ReserveView(int(accepted.size()));
    try {
        for (QObject *object : accepted)
            AppendToView(object);
    } catch (...) {
        ClearView();
        throw;
    }
    m_viewBuilt = true;
}

// Turns the handler's three-way answer into a strict "comes before"; a handler that leaves compare
// alone reports equality. A compare handler must be set.
bool TVorantAccessor::Precedes(QObject *a, QObject *b)
{
    int compare = 0;
    m_onCompare(this, a, b, compare);
    return compare < 0;
}

// Sorts positions instead of pointers, so that the order can be kept and tried again. Keys 3, 1, 2
// in subject order give the positions 1, 2, 0. The kept list is copied before the swap, because
// the positions refer to the subject's order.
void TVorantAccessor::SortAccepted(std::vector<QObject *> &accepted)
{
    std::vector<int> order;
    if (SortedOrderHolds(accepted)) {
        order = m_sortedOrder->Order;
    } else {
        order.resize(accepted.size());
        std::iota(order.begin(), order.end(), 0);
        // A user comparator need not be a strict weak order, which std::sort requires; the
        // stable sort also keeps equal objects in the subject's order.
        std::stable_sort(order.begin(), order.end(),
                         [this, &accepted](int a, int b) { return Precedes(accepted[a], accepted[b]); });
        if (m_sortedOrder) {
            m_sortedOrder->Accepted = accepted;
            m_sortedOrder->Order = order;
        }
    }
    std::vector<QObject *> sorted;
    sorted.reserve(order.size());
    for (const int position : order)
        sorted.push_back(accepted[std::size_t(position)]);
    accepted.swap(sorted);
}

// Whether the last order is the one the stable sort would give now: the same objects in
// the same subject order, each next one not before its predecessor, and equal neighbours
// in subject order. Objects are only compared as they stand now, never read through the
// order kept.
bool TVorantAccessor::SortedOrderHolds(const std::vector<QObject *> &accepted)
{
    // The pointer lists are compared first: one object added, removed or moved in the subject
    // makes the kept positions meaningless and forces a sort.
    if (!m_sortedOrder || m_sortedOrder->Accepted != accepted || m_sortedOrder->Order.size() != accepted.size())
        return false;
    const std::vector<int> &order = m_sortedOrder->Order;
    for (std::size_t i = 1; i < order.size(); ++i) {
        QObject *previous = accepted[std::size_t(order[i - 1])];
        QObject *next = accepted[std::size_t(order[i])];
        if (Precedes(next, previous))
            return false;
        // Neighbouring positions 2, 0 are right only if the object at 2 truly precedes the one at
        // 0; if they were equal, the stable sort would give 0, 2.
        if (order[i - 1] > order[i] && !Precedes(previous, next))
            return false;
    }
    return true;
}

int TVorantAccessor::AppendToView(QObject *object)
{
    m_view.append(object);
    return int(m_view.size()) - 1;
}

void TVorantAccessor::InsertIntoView(int index, QObject *object)
{
    m_view.insert(index, object);
}

int TVorantAccessor::RemoveFromView(QObject *object)
{
    const int index = int(m_view.indexOf(object));
    if (index >= 0)
        m_view.removeAt(index);
    return index;
}

bool TVorantAccessor::LimitAccepts(QObject *object)
{
    bool accept = true;
    if (m_limited && m_onLimit)
        m_onLimit(this, object, accept);
    return accept;
}

// Binary search, so the view must already be in compare order. With keys 10, 20, 30 and a new 25,
// mid 1 is smaller and low becomes 2, then 30 is larger and the result is 2. An equal object ends
// the search at once, so it need not be the first of several equals.
int TVorantAccessor::SortedIndex(QObject *object)
{
    int low = 0;
    int high = ViewCount() - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        int compare = 0;
        m_onCompare(this, ViewObject(mid), object, compare);
        if (compare == 0)
            return mid;
        if (compare < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return low;
}

int TVorantAccessor::PlaceInView(int index, QObject *object)
{
    if (!object || !LimitAccepts(object))
        return -1;
    if (m_sorted && m_onCompare)
        index = SortedIndex(object);
    // An index at or past the end appends, which AddToView relies on when it passes a position
    // beyond the count.
    if (index < ViewCount()) {
        InsertIntoView(index, object);
        return index;
    }
    AppendToView(object);
    return ViewCount() - 1;
}

// ---------------------------------------------------------------------------------------
// The query accessor

TVorantQueryAccessor::TVorantQueryAccessor(QObject *subject) : TVorantAccessor(subject) {}

TClass TVorantQueryAccessor::SubjectClass()
{
    return &TVorantQuery::staticMetaObject;
}

TVorantQuery *TVorantQueryAccessor::Query() const
{
    return static_cast<TVorantQuery *>(Subject());
}

TVorantConnector *TVorantQueryAccessor::Connector() const
{
    return HasSubject() ? Query()->Connector() : nullptr;
}

int TVorantQueryAccessor::AddToSubject(QObject *object)
{
    const int queryIndex = Query()->AddObject(object);
    if (!Altered())
        return queryIndex;
    int viewIndex;
    // A built view gets the object placed in it. Otherwise the view is built from a query that
    // already holds the object, and placing it as well would show it twice. An object the limit
    // rejects is answered with its query index.
    if (HasView()) {
        viewIndex = AddToView(object);
    } else {
        EnsureView();
        viewIndex = ViewIndexOfObject(object);
    }
    return viewIndex >= 0 ? viewIndex : queryIndex;
}

int TVorantQueryAccessor::InsertIntoSubject(int index, QObject *object)
{
    Query()->InsertObject(index, object);
    if (Altered()) {
        if (HasView())
            PlaceInView(index, object);
        else
            EnsureView();
    }
    return index;
}

int TVorantQueryAccessor::RemoveFromSubject(QObject *object)
{
    const int queryIndex = Query()->RemoveObject(object);
    // A view not yet built needs no edit, as it will be made from the query after the removal.
    if (!Altered() || !HasView())
        return queryIndex;
    const int viewIndex = RemoveFromView(object);
    return viewIndex >= 0 ? viewIndex : queryIndex;
}

void TVorantQueryAccessor::ApplySubjectChanges()
{
    Query()->ApplyChanges();
}

bool TVorantQueryAccessor::SubjectIsChanged() const
{
    return Query()->HasChangedObject();
}

QString TVorantQueryAccessor::SubjectObjectClassName() const
{
    return Query()->ObjectClassName();
}

int TVorantQueryAccessor::SubjectObjectCount() const
{
    return Query()->ObjectCount();
}

QObject *TVorantQueryAccessor::SubjectObject(int index) const
{
    return Query()->Objects(index);
}

int TVorantQueryAccessor::SubjectIndexOfObject(QObject *object) const
{
    return Query()->IndexOfObject(object);
}

void TVorantQueryAccessor::RefreshSubject()
{
    Query()->RefreshObjects();
}

void TVorantQueryAccessor::ReleaseFromSubject(QObject *object)
{
    Query()->ReleaseObject(object);
}

// ---------------------------------------------------------------------------------------
// The accessor class registry

namespace {

// Filled on first use, so a registration made during static initialisation still lands after the
// framework's own entries.
std::vector<TVorantAccessorClass> &AccessorClasses()
{
    static std::vector<TVorantAccessorClass> classes = [] {
        std::vector<TVorantAccessorClass> made;
        const auto add = [&made](TClass accessorClass, TClass subjectClass, TVorantAccessorConstructor create) {
            made.push_back({accessorClass, subjectClass, std::move(create)});
        };
        add(&TVorantAccessor::staticMetaObject, TVorantAccessor::SubjectClass(),
            [](QObject *subject) -> TVorantAccessor * { return new TVorantAccessor(subject); });
        add(&TVorantQueryAccessor::staticMetaObject, TVorantQueryAccessor::SubjectClass(),
            [](QObject *subject) -> TVorantAccessor * { return new TVorantQueryAccessor(subject); });
        add(&TVorantObjectAccessor::staticMetaObject, TVorantObjectAccessor::SubjectClass(),
            [](QObject *subject) -> TVorantAccessor * { return new TVorantObjectAccessor(subject); });
        add(&TVorantListAccessor::staticMetaObject, TVorantListAccessor::SubjectClass(),
            [](QObject *subject) -> TVorantAccessor * { return new TVorantListAccessor(subject); });
        add(&TVorantCollectionAccessor::staticMetaObject, TVorantCollectionAccessor::SubjectClass(),
            [](QObject *subject) -> TVorantAccessor * { return new TVorantCollectionAccessor(subject); });
        return made;
    }();
    return classes;
}

} // namespace

void VorantRegisterAccessorClass(const TVorantAccessorClass &accessorClass)
{
    if (accessorClass)
        AccessorClasses().push_back(accessorClass);
}

// The outer walk follows the ancestry and the inner one the registrations, so the nearer class
// wins whatever the order: a TVorantQuery gets the query accessor although the QObject entry comes
// first. For one subject class the earliest registration wins, and a later one does not replace
// it.
TVorantAccessorClass VorantFindAccessorClass(TClass subjectClass)
{
    for (TClass current = subjectClass; current; current = current->superClass()) {
        for (const TVorantAccessorClass &entry : AccessorClasses()) {
            if (entry.SubjectClass == current)
                return entry;
        }
    }
    return {};
}

TVorantAccessorClass VorantGetAccessorClass(TClass subjectClass)
{
    TVorantAccessorClass found = VorantFindAccessorClass(subjectClass);
    if (!found)
        throw EVorantError(QStringLiteral("Classe di accesso non trovata per la classe %1 ")
                               .arg(subjectClass ? ClassName(subjectClass) : QString()));
    return found;
}
