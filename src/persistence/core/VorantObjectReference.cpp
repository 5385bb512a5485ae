#include "VorantObjectReference.h"

#include "VorantAttributePool.h"
#include "VorantConnector.h"
#include "VorantKeptApart.h"
#include "VorantObject.h"
#include "VorantPersistence.h"
#include "VorantStreams.h"

#include "ClassRegistry.h"
#include "SysUtils.h"

#include <array>
#include <cstring>

namespace {

// Every retrieval resolves the class a reference names, and an open dictionary's references
// name a handful of classes (the look-ups' above all) tens of thousands of times. A name
// answers the class it answered before for as long as that class stays registered: another
// class registered under the name, or the class unregistered, takes it out of the registry.
struct TNamedClass
{
    QString Name;
    TClass Class = nullptr;
};

TClass RegisteredVorantClass(const QString &className)
{
    thread_local std::array<TNamedClass, 4> recent;
    thread_local size_t next = 0;
    for (const TNamedClass &entry : recent) {
        if (entry.Class && entry.Name == className && IsClassRegistered(entry.Class))
            return entry.Class;
    }
    const TClass found = VorantGetClass(className);
    recent[next] = TNamedClass{className, found};
    next = (next + 1) % recent.size();
    return found;
}

// Whether the name is already the one ClassName gives the instance's class, so that keeping
// it costs no new string.
bool IsClassNameOf(QStringView name, const TVorantObject *instance)
{
    const char *full = instance->metaObject()->className();
    const char *scope = std::strrchr(full, ':');
    return name == QLatin1StringView(scope ? scope + 1 : full);
}

// The names an open dictionary's references keep are few: a handful of class names, and
// the ids of the look-ups (a field's kind and type) tens of thousands of times, each read
// into a string of its own. A name equal to one met lately is kept as that one, sharing its
// characters. The thread's own table holds a few dozen short names at most, each until an
// unequal name takes its slot.
// A slot by the length and three characters: enough to part the few names that repeat, and
// cheaper than a hash of every character for names read by the ten thousand.
std::size_t SlotOfName(QStringView name, std::size_t slotCount)
{
    const std::size_t size = std::size_t(name.size());
    const std::size_t mixed = size * 0x9E3779B1u ^ name.front().unicode() * 0x85EBCA77u
                              ^ name[name.size() / 2].unicode() * 0xC2B2AE3Du ^ name.back().unicode();
    return (mixed ^ (mixed >> 15)) % slotCount;
}

QString SharedName(const QString &name)
{
    constexpr qsizetype LongestShared = 64;
    constexpr std::size_t SlotCount = 64;
    if (name.isEmpty() || name.size() > LongestShared)
        return name;
    thread_local std::array<QString, SlotCount> recent;
    QString &slot = recent[SlotOfName(name, SlotCount)];
    if (slot != name)
        slot = name;
    return slot;
}

} // namespace

// Seventy-two bytes where a link with its names in QStrings took a hundred and twelve, and a
// heap header besides.
static_assert(sizeof(void *) != 8 || sizeof(TVorantObjectLink) == 72);

// The object data links carry, under the link's address: only the links of a store's query
// results carry any.
using TObjectDatas = TVorantKeptApart<TVorantObjectLink, std::unique_ptr<TVorantAbstractObjectData>>;

TVorantAbstractObjectData *TVorantObjectLink::ObjectData() const
{
    return m_hasObjectData ? TObjectDatas::Process().At(this).get() : nullptr;
}

void TVorantObjectLink::SetObjectData(std::unique_ptr<TVorantAbstractObjectData> objectData)
{
    const std::unique_ptr<TVorantAbstractObjectData> old = m_hasObjectData ? TObjectDatas::Process().Take(this) : nullptr;
    m_hasObjectData = false;
    if (objectData) {
        TObjectDatas::Process().Keep(this, std::move(objectData));
        m_hasObjectData = true;
    }
}

// ---------------------------------------------------------------------------------------
// Construction and assignment

void *TVorantObjectLink::operator new(std::size_t size)
{
    return VorantAttributePool::Allocate(size);
}

void TVorantObjectLink::operator delete(void *block, std::size_t size) noexcept
{
    VorantAttributePool::Release(block, size);
}

TVorantObjectLink::TVorantObjectLink(TVorantObject *instance, bool ownsInstance, TVorantComplex *owner)
{
    m_holderLink.Holder = owner;
    PointAt(instance, ownsInstance);
}

TVorantObjectLink::~TVorantObjectLink()
{
    ResetObjectData();
    DropInstance(true);
    if (TVorantObject *holding = m_holderLink.Object)
        holding->RemoveHolder(m_holderLink);
}

void TVorantObjectLink::AssignLink(const TVorantObjectLink &source)
{
    m_objectClassName.Assign(source.m_objectClassName.ToString());
    m_objectId.Assign(source.m_objectId.ToString());
    if (TVorantObject *instance = source.Instance())
        SetInstance(instance);
}

TVorantObjectReference::TVorantObjectReference(TVorantObject *instance, bool ownsInstance, TVorantComplex *owner)
    : TVorantObjectLink(instance, ownsInstance, owner)
{
}

TVorantObjectReference::~TVorantObjectReference() = default;

std::unique_ptr<TVorantObjectReference> TVorantObjectReference::Clone(const TVorantObjectReference *source,
                                                                      bool ownsInstance, TVorantComplex *owner)
{
    auto made = std::make_unique<TVorantObjectReference>(nullptr, false, owner);
    made->Assign(source);
    made->SetOwnsInstance(ownsInstance);
    return made;
}

void TVorantObjectReference::Assign(const TPersistent *source)
{
    const auto *other = qobject_cast<const TVorantObjectReference *>(source);
    if (!other) {
        TVorantStreamable::Assign(source);
        return;
    }
    AssignLink(*other);
}

// ---------------------------------------------------------------------------------------
// The instance

TVorantObject *TVorantObjectLink::Instance() const
{
    return m_instance.data();
}

void TVorantObjectLink::SetInstance(TVorantObject *value)
{
    const bool renamed = !Equals(value);
    PointAt(value, m_ownsInstance);
    if (!renamed)
        return;
    ResetObjectData();
    // Dropping the old instance kept its names; nil names nothing.
    if (!value)
        ClearNames();
}

void TVorantObjectLink::AssignInstance(TVorantObject *instance)
{
    PointAt(instance, m_ownsInstance);
}

void TVorantObjectLink::PointAt(TVorantObject *instance, bool ownsInstance)
{
    if (instance != Instance()) {
        DropInstance(false);
        m_instance = instance;
        m_ownsInstance = false;
    }
    // Kept for the names when an uncounted instance is destroyed elsewhere.
    if (instance)
        KeepNamesOf(instance);
    SetOwnsInstance(ownsInstance);
}

void TVorantObjectLink::SetOwnsInstance(bool value)
{
    if (value == m_ownsInstance)
        return;
    if (value)
        TakeInstanceCount();
    else
        ReleaseInstanceCount();
    m_ownsInstance = value;
}

void TVorantObjectLink::TakeInstanceCount()
{
    TVorantObject *instance = Instance();
    if (!instance)
        return;
    instance->AddRef();
    if (m_holderLink.Holder)
        instance->AddHolder(m_holderLink);
}

void TVorantObjectLink::ReleaseInstanceCount()
{
    TVorantObject *instance = Instance();
    if (!instance)
        return;
    instance->RemoveHolder(m_holderLink);
    instance->Release();
}

void TVorantObjectLink::DestroyInstance()
{
    DropInstance(false);
}

void TVorantObjectLink::DropInstance(bool quiet)
{
    TVorantObject *instance = Instance();
    const bool owned = m_ownsInstance;
    m_instance = nullptr;
    m_ownsInstance = false;
    m_broken = false;
    if (!instance || !owned)
        return;
    KeepNamesOf(instance);
    instance->RemoveHolder(m_holderLink);
    if (quiet)
        VorantFreeQuietly(instance);
    else
        instance->Free();
}

void TVorantObjectLink::KeepNamesOf(const TVorantObject *instance)
{
    if (!IsClassNameOf(m_objectClassName.View(), instance))
        m_objectClassName.Assign(SharedName(instance->ClassName()));
    // The instance's own id: its characters are shared already.
    m_objectId.Assign(instance->Id());
}

void TVorantObjectLink::SetNames(const QString &objectClassName, const QString &objectId)
{
    m_objectClassName.Assign(SharedName(objectClassName));
    m_objectId.Assign(SharedName(objectId));
}

void TVorantObjectLink::ClearNames()
{
    m_objectClassName.Clear();
    m_objectId.Clear();
}

void TVorantObjectLink::ReferenceObject(const QString &objectClassName, const QString &objectId,
                                             std::unique_ptr<TVorantAbstractObjectData> objectData)
{
    if (Equals(objectClassName, objectId))
        return;
    ResetObjectData();
    DestroyInstance();
    SetNames(objectClassName, objectId);
    SetObjectData(std::move(objectData));
}

void TVorantObjectLink::ReferenceObject(TClass objectClass, const QString &objectId,
                                             std::unique_ptr<TVorantAbstractObjectData> objectData)
{
    ReferenceObject(::ClassName(objectClass), objectId, std::move(objectData));
}

void TVorantObjectLink::Reset()
{
    DestroyInstance();
    ClearNames();
    ResetObjectData();
}

// ---------------------------------------------------------------------------------------
// Names and comparison

QString TVorantObjectLink::ObjectClassName() const
{
    const TVorantObject *instance = Instance();
    return instance ? instance->ClassName() : m_objectClassName.ToString();
}

QString TVorantObjectLink::ObjectId() const
{
    const TVorantObject *instance = Instance();
    return instance ? instance->Id() : m_objectId.ToString();
}

TClass TVorantObjectLink::ObjectClass() const
{
    return RegisteredVorantClass(ObjectClassName());
}

QString TVorantObjectLink::Signature() const
{
    return HasReference() ? ObjectClassName() + QLatin1Char('.') + ObjectId() : QString();
}

bool TVorantObjectLink::Equals(const QString &objectClassName, const QString &objectId) const
{
    return SameText(ObjectClassName(), objectClassName) && ObjectId() == objectId;
}

bool TVorantObjectLink::Equals(const TVorantObject *object) const
{
    if (!object)
        return !HasReference();
    if (const TVorantObject *instance = Instance())
        return instance == object;
    return object->EqualsPersistentSignature(ObjectClassName(), ObjectId());
}

// ---------------------------------------------------------------------------------------
// Retrieval

TVorantObject *TVorantObjectLink::Dereference(TVorantConnector *connector, bool, bool)
{
    if (TVorantObject *instance = Instance())
        return instance;
    TVorantConnector *resolved = VorantResolveConnector(connector);
    if (HasReference()) {
        TVorantObject *retrieved = TVorantObject::Retrieve(ObjectClass(), ObjectId(), false, false, resolved,
                                                           ObjectData());
        PointAt(retrieved, true);
        // The reference keeps its own count only.
        if (retrieved)
            retrieved->Release();
    }
    m_broken = !HasInstance();
    return Instance();
}

TVorantObject *TVorantObjectLink::RetrieveObjectFromObjectData(TVorantConnector *connector)
{
    Assert(m_hasObjectData, QStringLiteral("The reference carries no object data"));
    return Dereference(connector, true, false);
}

// ---------------------------------------------------------------------------------------
// Streams

void TVorantObjectLink::WriteAsObject(TVorantWriter &writer) const
{
    writer.WriteStr(ObjectClassName());
    writer.WriteStr(ObjectId());
    writer.WriteListEnd();
    writer.WriteListEnd();
}

void TVorantObjectLink::ReadAsObject(TVorantReader &reader)
{
    Reset();
    const QString objectClassName = reader.ReadStr();
    const QString objectId = reader.ReadStr();
    ReferenceObject(objectClassName, objectId);
    reader.ReadListEnd();
    reader.ReadListEnd();
}

void TVorantObjectLink::ReadNames(TVorantReader &reader)
{
    DestroyInstance();
    reader.ReadStr();
    reader.ReadStr();
    m_objectClassName.Assign(SharedName(reader.ReadStr()));
    m_objectId.Assign(SharedName(reader.ReadStr()));
    ResetObjectData();
}

void TVorantObjectReference::ReadObject(TVorantReader &reader)
{
    ReadNames(reader);
}

void TVorantObjectReference::WriteObject(TVorantWriter &writer)
{
    writer.WriteStr(QString());
    writer.WriteStr(QString());
    writer.WriteStr(ObjectClassName());
    writer.WriteStr(ObjectId());
}

// ---------------------------------------------------------------------------------------

void VorantRegisterObjectReferenceClass()
{
    static const bool registered = [] {
        RegisterClass(&TVorantObjectReference::staticMetaObject, [](const TInstanceArg &arg) -> QObject * {
            return new TVorantObjectReference(qobject_cast<TVorantObject *>(arg.Object), false, nullptr);
        });
        VorantCreateInstance().Override(&TVorantObjectReference::staticMetaObject,
                                        [](TClass, const TInstanceArg &arg) -> TPersistent * {
                                            return new TVorantObjectReference(
                                                qobject_cast<TVorantObject *>(arg.Object), false, nullptr);
                                        });
        return true;
    }();
    Q_UNUSED(registered);
}
