/*
 * Turns the generic operations of an accessor (add, insert, remove, count, fetch, find) into calls
 * on three kinds of subject: a persistent object's container, a plain list behind a holder object,
 * and a collection. For the first two, content mode decides whether the objects meant are the
 * contained ones or the subject itself; a collection always stands for its items. The object
 * accessor also keeps a view of its own, a vector of owning references that can differ from the
 * container until the caller brings the two together. Positions are zero-based, and -1 reports an
 * object that was refused or not found.
 */
#include "VorantAccessors.h"

#include "VorantClasses.h"
#include "VorantContainers.h"
#include "VorantMetadata.h"
#include "VorantObjectReference.h"

#include "ClassRegistry.h"
#include "Classes.h"

// ---------------------------------------------------------------------------------------
// The object accessor

TVorantObjectAccessor::TVorantObjectAccessor(QObject *subject)
    : TVorantAccessor(subject), m_subjectObject(qobject_cast<TVorantObject *>(subject))
{
    // Pairs with the release in the destructor. A subject that is not a persistent object leaves
    // m_subjectObject null, so nothing is counted.
    if (TVorantObject *object = SubjectAsObject())
        object->AddRef();
}

TVorantObjectAccessor::~TVorantObjectAccessor()
{
    // The view lets go of its references first, while the count taken in the constructor still
    // holds the subject.
    m_references.clear();
    VorantFreeQuietly(SubjectAsObject());
}

TClass TVorantObjectAccessor::SubjectClass()
{
    return &TVorantObject::staticMetaObject;
}

TVorantObject *TVorantObjectAccessor::SubjectAsObject() const
{
    return m_subjectObject;
}

TVorantConnector *TVorantObjectAccessor::Connector() const
{
    TVorantObject *object = SubjectAsObject();
    return object ? object->Connector() : nullptr;
}

TVorantContainer *TVorantObjectAccessor::Container() const
{
    TVorantObject *object = SubjectAsObject();
    if (!object)
        throw EVorantError(QStringLiteral("Classe %1 non valida. Attesa %2")
                               .arg(Subject()->metaObject()->className(), QStringLiteral("TVorantObject")));
    // The cached container is valid only for the same object, name and name generation. The
    // generation matters because renaming an attribute can make an unchanged name mean another
    // container.
    const QString &name = ContainerName();
    const unsigned generation = VorantAttributeNameGeneration();
    // Asked at every record read: the name kept shares the accessor's while it is the same.
    if (m_container && object == m_containerOwner && generation == m_containerNameGeneration
        && (name.isSharedWith(m_containerNameFound) || name == m_containerNameFound))
        return m_container;
    // The four cache fields are written only after the lookup has returned, so one that raises
    // leaves the former entry whole. Copying the name shares its buffer, which lets the next call
    // match by pointer instead of comparing characters.
    TVorantContainer *container = object->ContainerByName(name);
    m_container = container;
    m_containerOwner = object;
    m_containerNameFound = name;
    m_containerNameGeneration = generation;
    return container;
}

std::unique_ptr<TVorantObjectReference> TVorantObjectAccessor::Wrap(QObject *object) const
{
    // The cast also yields null for a null object; the error then carries an empty class name
    // instead of reading the object's meta-object.
    auto *persistent = qobject_cast<TVorantObject *>(object);
    if (!persistent)
        throw EVorantError(QStringLiteral("Classe %1 non valida. Attesa %2")
                               .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QString(),
                                    SubjectObjectClassName()));
    return std::make_unique<TVorantObjectReference>(persistent, true);
}

int TVorantObjectAccessor::AddToSubject(QObject *object)
{
    auto *persistent = qobject_cast<TVorantObject *>(object);
    // Outside content mode there is no container to add to, and a container takes persistent
    // objects only, so both cases give -1 and change nothing.
    if (!InContent() || !persistent)
        return -1;
    TVorantContainer *container = Container();
    const int index = container->Add(persistent);
    // The parts container took the caller's reference over; the caller keeps one.
    if (VorantAttributeCast<TVorantParts>(container))
        persistent->AddRef();
    return index;
}

int TVorantObjectAccessor::InsertIntoSubject(int index, QObject *object)
{
    auto *persistent = qobject_cast<TVorantObject *>(object);
    if (!InContent() || !persistent)
        return -1;
    TVorantContainer *container = Container();
    container->Insert(index, persistent);
    // Same reference rule as in AddToSubject: without this count the caller and the parts
    // container would share a single reference.
    if (VorantAttributeCast<TVorantParts>(container))
        persistent->AddRef();
    return index;
}

int TVorantObjectAccessor::RemoveFromSubject(QObject *object)
{
    auto *persistent = qobject_cast<TVorantObject *>(object);
    if (!InContent() || !persistent)
        return -1;
    return Container()->Remove(persistent);
}

void TVorantObjectAccessor::ClearSubject()
{
    if (InContent())
        Container()->Clear();
}

void TVorantObjectAccessor::ApplySubjectChanges()
{
    if (TVorantObject *object = SubjectAsObject())
        object->Store(caFail);
}

bool TVorantObjectAccessor::SubjectIsChanged() const
{
    TVorantObject *object = SubjectAsObject();
    return object && object->IsChanged();
}

QString TVorantObjectAccessor::SubjectObjectClassName() const
{
    if (InContent())
        return Container()->RequiredClassName();
    return TVorantAccessor::SubjectObjectClassName();
}

int TVorantObjectAccessor::SubjectObjectCount() const
{
    // In object mode the subject counts as the one object, and SubjectObject gives it back
    // whatever the index.
    return InContent() ? Container()->Count() : 1;
}

QObject *TVorantObjectAccessor::SubjectObject(int index) const
{
    return InContent() ? Container()->Items(index) : Subject();
}

int TVorantObjectAccessor::SubjectIndexOfInstance(QObject *instance) const
{
    auto *persistent = qobject_cast<TVorantObject *>(instance);
    return InContent() && persistent ? Container()->IndexOfInstance(persistent) : -1;
}

int TVorantObjectAccessor::SubjectIndexOfObject(QObject *object) const
{
    auto *persistent = qobject_cast<TVorantObject *>(object);
    return InContent() && persistent ? Container()->IndexOf(persistent) : -1;
}

void TVorantObjectAccessor::ClearView()
{
    m_references.clear();
}

void TVorantObjectAccessor::ReserveView(int count)
{
    // Reserves capacity only, so ViewCount stays as it was. The count must not be negative: the
    // unsigned conversion would turn it into a huge size.
    m_references.reserve(std::size_t(count));
}

int TVorantObjectAccessor::AppendToView(QObject *object)
{
    // Wrap raises for an object that is not persistent before the vector is touched, so a refused
    // object leaves the view unchanged.
    m_references.push_back(Wrap(object));
    return ViewCount() - 1;
}

void TVorantObjectAccessor::InsertIntoView(int index, QObject *object)
{
    // The index must lie between 0 and ViewCount(); the iterator arithmetic does not check it.
    m_references.insert(m_references.begin() + index, Wrap(object));
}

QObject *TVorantObjectAccessor::ViewObject(int index) const
{
    // The view stores references, so the object is resolved at each call through the subject's
    // connector. An index out of range makes at() throw.
    return m_references.at(std::size_t(index))->Dereference(Connector());
}

int TVorantObjectAccessor::ViewIndexOfObject(QObject *object) const
{
    auto *persistent = qobject_cast<TVorantObject *>(object);
    if (!persistent)
        return -1;
    // A linear search that stops at the first equal reference. If an object was entered twice,
    // RemoveFromView therefore drops only the earlier entry.
    for (std::size_t i = 0; i < m_references.size(); ++i) {
        if (m_references[i]->Equals(persistent))
            return int(i);
    }
    return -1;
}

int TVorantObjectAccessor::RemoveFromView(QObject *object)
{
    const int index = ViewIndexOfObject(object);
    if (index >= 0)
        m_references.erase(m_references.begin() + index);
    return index;
}

// ---------------------------------------------------------------------------------------
// The list accessor

TVorantListAccessor::TVorantListAccessor(QObject *subject) : TVorantAccessor(subject) {}

TClass TVorantListAccessor::SubjectClass()
{
    return &TVorantListSubject::staticMetaObject;
}

TList *TVorantListAccessor::List() const
{
    // The cast is unchecked, so the subject must be a TVorantListSubject, the class that
    // SubjectClass names.
    return static_cast<TVorantListSubject *>(Subject())->List();
}

int TVorantListAccessor::AddToSubject(QObject *object)
{
    if (!InContent())
        return -1;
    List()->Add(object);
    return SubjectIndexOfObject(object);
}

int TVorantListAccessor::InsertIntoSubject(int index, QObject *object)
{
    if (!InContent())
        return -1;
    List()->Insert(index, object);
    return index;
}

int TVorantListAccessor::RemoveFromSubject(QObject *object)
{
    return InContent() ? List()->Remove(object) : -1;
}

void TVorantListAccessor::ClearSubject()
{
    if (InContent())
        List()->Clear();
}

int TVorantListAccessor::SubjectObjectCount() const
{
    return InContent() ? List()->Count() : 1;
}

QObject *TVorantListAccessor::SubjectObject(int index) const
{
    // The cast does not adjust the address, so each pointer must have entered the list as a
    // QObject *, as AddToSubject and InsertIntoSubject do.
    return InContent() ? static_cast<QObject *>(List()->Items(index)) : Subject();
}

int TVorantListAccessor::SubjectIndexOfObject(QObject *object) const
{
    return InContent() ? List()->IndexOf(object) : -1;
}

// ---------------------------------------------------------------------------------------
// The collection accessor

TVorantCollectionAccessor::TVorantCollectionAccessor(QObject *subject) : TVorantAccessor(subject) {}

TClass TVorantCollectionAccessor::SubjectClass()
{
    return &TCollection::staticMetaObject;
}

TCollection *TVorantCollectionAccessor::Collection() const
{
    return static_cast<TCollection *>(Subject());
}

int TVorantCollectionAccessor::AddToSubject(QObject *object)
{
    auto *item = qobject_cast<TCollectionItem *>(object);
    if (!item)
        return -1;
    // An item joins by being given its collection; only then does its Index tell a position in
    // this one.
    item->SetCollection(Collection());
    return item->Index();
}

int TVorantCollectionAccessor::InsertIntoSubject(int index, QObject *object)
{
    auto *item = qobject_cast<TCollectionItem *>(object);
    if (!item)
        return -1;
    // The collection has to be set before the index, since the index is a position within the
    // item's current collection. The item is then asked where it really ended up.
    item->SetCollection(Collection());
    item->SetIndex(index);
    return item->Index();
}

int TVorantCollectionAccessor::RemoveFromSubject(QObject *object)
{
    // Delete works by position, so the index is found first; the value returned is the place the
    // item held before it went.
    const int index = SubjectIndexOfObject(object);
    if (index >= 0)
        Collection()->Delete(index);
    return index;
}

void TVorantCollectionAccessor::ClearSubject()
{
    Collection()->Clear();
}

QObject *TVorantCollectionAccessor::MakeObject()
{
    // Item classes are constructed with the collection as their argument; other classes take the
    // base accessor's way.
    const TClass objectClass = ObjectClass();
    if (::InheritsFrom(objectClass, &TCollectionItem::staticMetaObject))
        return ConstructClass(objectClass, TInstanceArg(static_cast<QObject *>(Collection())));
    return TVorantAccessor::MakeObject();
}

TClass TVorantCollectionAccessor::SubjectObjectClass() const
{
    return Collection()->ItemClass();
}

int TVorantCollectionAccessor::SubjectObjectCount() const
{
    return Collection()->Count();
}

QObject *TVorantCollectionAccessor::SubjectObject(int index) const
{
    return Collection()->Items(index);
}

int TVorantCollectionAccessor::SubjectIndexOfObject(QObject *object) const
{
    auto *item = qobject_cast<TCollectionItem *>(object);
    // An item's Index counts within its own collection. Without the ownership test, an item at
    // position 2 of another collection would answer 2 here, and RemoveFromSubject would delete
    // this collection's third item.
    return item && item->Collection() == Collection() ? item->Index() : -1;
}
