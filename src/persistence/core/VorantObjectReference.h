#pragma once

// A reference to one persistent object by class name and id, which can hold the loaded
// object. Reference attributes, reference lists and query results keep their objects in
// it. While an object is loaded its class name and id are read from it. A reference that
// owns its instance holds one counted reference on it and is listed among the instance's
// referencing attributes (through its owner attribute, when it has one).

#include "VorantClasses.h"
#include "VorantObject.h"
#include "VorantPackedText.h"

#include <QPointer>
#include <QString>

#include <cstddef>
#include <memory>

class TVorantComplex;

// The state and rules of a reference, without the object machinery: a reference attribute
// keeps its object in one of these (an open dictionary holds one for each of its hundreds of
// thousands of reference attributes, where a QObject would double the cost), and
// TVorantObjectReference adds the record form that reference lists and queries stream.
// Links come from the attribute pool, as the attributes holding them do: no heap header,
// and their pages are read ahead.
class TVorantObjectLink
{
public:
    explicit TVorantObjectLink(TVorantObject *instance = nullptr, bool ownsInstance = false,
                               TVorantComplex *owner = nullptr);
    ~TVorantObjectLink();
    TVorantObjectLink(const TVorantObjectLink &) = delete;
    TVorantObjectLink &operator=(const TVorantObjectLink &) = delete;

    // From the attribute pool; a TVorantObjectReference, freed through its own class (its
    // destructor is virtual), gives back its own size.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size) noexcept;
    // Construction in place (as the meta-type system does) stays available.
    static void *operator new(std::size_t, void *place) noexcept { return place; }
    static void operator delete(void *, void *) noexcept {}

    // From another reference: its class name and id, then its instance when it holds one.
    void AssignLink(const TVorantObjectLink &source);

    TVorantComplex *Owner() const { return m_holderLink.Holder; }
    // The loaded object; nil when none, when the last retrieval found nothing, or when an
    // instance the reference did not count has been destroyed.
    TVorantObject *Instance() const;
    // Unless the reference already names the object, drops its class name, id and object
    // data first; keeps the current OwnsInstance.
    void SetInstance(TVorantObject *value);
    bool OwnsInstance() const { return m_ownsInstance; }
    void SetOwnsInstance(bool value);
    void AssignInstance(TVorantObject *instance);
    // Frees an owned instance; the slot and the broken mark are cleared, the class name
    // and id stay.
    void DestroyInstance();
    // Names another object (taking its object data over); nothing when it names that one.
    void ReferenceObject(const QString &objectClassName, const QString &objectId,
                         std::unique_ptr<TVorantAbstractObjectData> objectData = {});
    void ReferenceObject(TClass objectClass, const QString &objectId,
                         std::unique_ptr<TVorantAbstractObjectData> objectData = {});
    void Reset();

    QString ObjectClassName() const;
    QString ObjectId() const;
    // The registered class named; EVorantError "Classe %s non registrata" otherwise.
    TClass ObjectClass() const;
    TVorantAbstractObjectData *ObjectData() const;
    // "Class.Id"; empty without a reference.
    QString Signature() const;
    bool HasInstance() const { return Instance() != nullptr; }
    bool HasReference() const { return !ObjectClassName().isEmpty(); }
    bool IsBroken() const { return m_broken; }
    // Class names equal ignoring ASCII case, ids exactly.
    bool Equals(const QString &objectClassName, const QString &objectId) const;
    // For nil: no reference. Otherwise the loaded instance is the object, or the object is
    // persistent under the class name and id.
    bool Equals(const TVorantObject *object) const;

    // The instance, retrieved first when none is loaded (nil connector: the default one;
    // EVorantError "Connettore non assegnato" without). A retrieved instance is always
    // counted by the reference, whatever ownsInstance asks: uncounted, nothing would free
    // it. Nothing found marks the reference broken and answers nil.
    TVorantObject *Dereference(TVorantConnector *connector = nullptr, bool ownsInstance = true, bool retry = false);
    // Dereference of a reference that carries object data.
    TVorantObject *RetrieveObjectFromObjectData(TVorantConnector *connector = nullptr);

    // The form reference attributes write: class name, id, two end markers.
    void WriteAsObject(TVorantWriter &writer) const;
    void ReadAsObject(TVorantReader &reader);

protected:
    // The record of a reference of its own: the names without instance or object data.
    void ReadNames(TVorantReader &reader);

private:
    // A different instance first drops the current one, then the new one is taken
    // uncounted and ownsInstance applied.
    void PointAt(TVorantObject *instance, bool ownsInstance);
    // Counts the instance, or gives the count back, with the referencing-attribute list.
    void TakeInstanceCount();
    void ReleaseInstanceCount();
    // Frees the owned instance; a failure is raised, or reported when quiet.
    void DropInstance(bool quiet);
    // Keeps the instance's names, for when it is gone.
    void KeepNamesOf(const TVorantObject *instance);
    void SetNames(const QString &objectClassName, const QString &objectId);
    void ClearNames();
    // The object data, kept apart (VorantKeptApart.h): almost no link carries any.
    void SetObjectData(std::unique_ptr<TVorantAbstractObjectData> objectData);
    void ResetObjectData()
    {
        if (m_hasObjectData)
            SetObjectData({});
    }

    QPointer<TVorantObject> m_instance;
    // The owner (the holder) and its place in the counted instance's holders.
    TVorantHolderLink m_holderLink;
    TVorantPackedText m_objectClassName;
    TVorantPackedText m_objectId;
    bool m_broken = false;
    bool m_ownsInstance = false;
    bool m_hasObjectData = false;
};

// A reference as a streamable object of its own, for reference lists and query results.
// The link is a private base, so that nothing frees a reference through it.
class TVorantObjectReference : public TVorantStreamable, private TVorantObjectLink
{
    Q_OBJECT

public:
    explicit TVorantObjectReference(TVorantObject *instance = nullptr, bool ownsInstance = false,
                                    TVorantComplex *owner = nullptr);
    ~TVorantObjectReference() override;

    // An empty reference with the owner, then Assign(source), then ownsInstance.
    static std::unique_ptr<TVorantObjectReference> Clone(const TVorantObjectReference *source, bool ownsInstance,
                                                         TVorantComplex *owner);
    // From another reference: its class name and id, then its instance when it holds one.
    void Assign(const TPersistent *source) override;

    using TVorantObjectLink::AssignInstance;
    using TVorantObjectLink::Dereference;
    using TVorantObjectLink::DestroyInstance;
    using TVorantObjectLink::Equals;
    using TVorantObjectLink::HasInstance;
    using TVorantObjectLink::HasReference;
    using TVorantObjectLink::Instance;
    using TVorantObjectLink::IsBroken;
    using TVorantObjectLink::ObjectClass;
    using TVorantObjectLink::ObjectClassName;
    using TVorantObjectLink::ObjectData;
    using TVorantObjectLink::ObjectId;
    using TVorantObjectLink::Owner;
    using TVorantObjectLink::OwnsInstance;
    using TVorantObjectLink::ReadAsObject;
    using TVorantObjectLink::ReferenceObject;
    using TVorantObjectLink::Reset;
    using TVorantObjectLink::RetrieveObjectFromObjectData;
    using TVorantObjectLink::SetInstance;
    using TVorantObjectLink::SetOwnsInstance;
    using TVorantObjectLink::Signature;
    using TVorantObjectLink::WriteAsObject;
    using TVorantObjectLink::operator new;
    using TVorantObjectLink::operator delete;

    // As an object record of its own: two empty short strings, class name, id.
    void ReadObject(TVorantReader &reader) override;
    void WriteObject(TVorantWriter &writer) override;
};

// Registers TVorantObjectReference by name with its stream constructor (safe to call
// more than once).
void VorantRegisterObjectReferenceClass();
