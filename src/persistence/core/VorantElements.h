#pragma once

// The attribute kinds that hold persistent objects instead of values. TVorantComplex is
// their base: it knows the class the objects must have and the connector they must share
// with the attribute's owner. A single-object attribute (TVorantElement) is either a part
// (TVorantPart), which owns one object living inside its owner, or a reference
// (TVorantReference), which names one independent object by class name and id and
// retrieves it on first use. The containers of many objects are in VorantContainers.h.
//
// Counted references: an object handed to a part's Value write is taken over (the
// caller's reference becomes the part's); a reference's Value write takes a reference of
// its own and the caller keeps its own.
//
// A part lives inside its owner: the object it holds has the owner as Owner and the part
// as OwnerAttribute, changes of the part mark the owner changed, and the part is written
// whole inside its owner's stream.

#include "VorantAttribute.h"
#include "VorantObjectReference.h"
#include "VorantRef.h"

#include <QPointer>

#include <memory>

class TStream;

// The texts of the objects a part or a parts container refuses: "Oggetto persistente
// %s('%s') non permesso." and "Ricorsione del proprietario dell'oggetto %s('%s')".
QString SVorantPersistentNotAllowed();
QString SVorantOwnerRecursion();

// The object a reader answered, held; anything that is not a persistent object is freed
// and refused with EVorantError "Classe %s non valida. Attesa TVorantObject".
TVorantRef<TVorantObject> VorantAdoptPersistentObject(TPersistent *read);
// One object record from the reader, made in the connector, held.
TVorantRef<TVorantObject> VorantReadPersistentObject(TVorantReader &reader, TVorantConnector *connector);

class TVorantComplex : public TVorantAttribute
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    using TVorantAttribute::TVorantAttribute;

    // Whether an object owned elsewhere may be held: False here.
    virtual bool AllowOwned() const { return false; }
    // The owner's connector, else the default connector; EVorantError "Connettore non
    // assegnato" with neither.
    virtual TVorantConnector *Connector() const;
    // The metadata's ObjectClass ("Classe %s non registrata" for a name not registered);
    // TVorantObject without metadata.
    TClass RequiredClass() const;
    // The metadata's ObjectClassName; TVorantObject's name without metadata.
    QString RequiredClassName() const;

    // Nil passes. Otherwise EVorantValidationError "Oggetto della classe %s non valido
    // nell'attributo %s('%s'). Richiesta classe %s" for a class not descending from
    // RequiredClass, and, when the attribute has an owner, "Connettore non valido per
    // l'oggetto %s('%s') nell'attributo %s('%s')" for an object of another connector.
    virtual void ValidateObject(TVorantObject *object);
    // Takes the object in, or lets it go; whether that happened. False here.
    virtual bool AttachObject(TVorantObject *object);
    virtual bool DetachObject(TVorantObject *object);

protected:
    // The class error above unless objectClass descends from RequiredClass.
    void CheckObjectClass(TClass objectClass, const QString &objectClassName) const;
    // The metadata is present and names the storage kind.
    bool HasStorageKind(TVorantStorageKind storageKind) const;
    // The owner's connector, else the default one; nil when there is neither.
    TVorantConnector *OwnerConnector() const;
    // The owner when its count is above 0 (not while it is being destroyed), held.
    TVorantRef<TVorantObject> HeldOwner() const;
    // A clone of the object in this attribute's connector, held.
    TVorantRef<TVorantObject> CloneHere(TVorantObject *object) const;
};

// An attribute holding at most one object, its Value.
class TVorantElement : public TVorantComplex
{
    Q_GADGET
    VORANT_ATTRIBUTE
    Q_PROPERTY(TVorantObject *Value READ GetValue WRITE SetValue)

public:
    using TVorantComplex::TVorantComplex;

    // A new object of RequiredClass in Connector; the caller holds its reference.
    virtual TVorantObject *CreateObject();
    // The object held; each kind decides what reading an empty one does.
    virtual TVorantObject *GetValue() = 0;
    // Validates the object; each kind stores it.
    virtual void SetValue(TVorantObject *value);
    // An object is held (nothing is made or retrieved to answer).
    virtual bool HasValue() const { return false; }
    TVorantObject *Value() { return GetValue(); }

    // One object from the stream in the connector's BlobStreamFormat, made in Connector,
    // becomes the value (freed when that fails). Nothing for nil.
    virtual void LoadObjectFromStream(TStream *stream);
    // The value in the connector's BlobStreamFormat; nothing for nil or without value.
    virtual void SaveObjectToStream(TStream *stream);

    // Reading makes or retrieves the object as GetValue does.
    TVorantObject *AsObject() const override;
    void SetAsObject(TVorantObject *value) override { SetValue(value); }
    // With the metadata's UseNull, no value held; otherwise False.
    bool IsNull() const override;
    // SetValue(object); whether GetValue is then the object.
    bool AttachObject(TVorantObject *object) override;
    // SetValue(nil) when GetValue is the object; whether it was.
    bool DetachObject(TVorantObject *object) override;

protected:
    // Whether SetValue takes over the caller's reference (a part) or takes its own.
    virtual bool TakesOverValue() const = 0;
};

// Owns one object that lives inside its owner.
class TVorantPart : public TVorantElement
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    using TVorantElement::TVorantElement;
    // Frees the object held.
    ~TVorantPart() override;

    TVorantAttributeType AttributeType() const override { return atPart; }
    // True with the metadata's storage kind skExternal.
    bool AllowOwned() const override;

    // An empty part makes an object of RequiredClass, attached to the owner, without
    // being marked changed: a part is never empty when read.
    TVorantObject *GetValue() override;
    // Takes the object over: the old one is detached and freed, the new one attached.
    void SetValue(TVorantObject *value) override;
    bool HasValue() const override { return m_value != nullptr; }
    // The complex checks; then EVorantValidationError "Oggetto persistente %s('%s') non
    // permesso." for an object stored on its own with storage skEmbedded, and
    // "Ricorsione del proprietario dell'oggetto %s('%s')" for the owner itself.
    void ValidateObject(TVorantObject *object) override;

    // Its own flag or the object's.
    bool IsChanged() const override;
    // No object held, or one of exactly RequiredClass at its default.
    bool IsDefault() const override;
    // Unless at the default, the object is freed and the part marked changed.
    void Reset() override;
    void Unchanged() override;
    // From another part: a clone of its object (nil without) in this part's connector.
    void Assign(const TVorantAbstractAttribute *source) override;

    // An empty identifier, then the object (made first when empty) as an object record.
    void ReadValue(TVorantReader &reader) override;
    void WriteValue(TVorantWriter &writer) const override;

protected:
    bool TakesOverValue() const override { return true; }

private:
    // Detached from the owner and freed; a failing destruction is raised.
    void FreeHeld(TVorantObject *object);

    TVorantObject *m_value = nullptr;
};

// Names one independent object by class name and id; retrieves it on first read and then
// holds one counted reference on it.
class TVorantReference : public TVorantElement
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    using TVorantElement::TVorantElement;
    // Frees the object reference, and with it the reference on the object.
    ~TVorantReference() override;

    TVorantAttributeType AttributeType() const override { return atReference; }
    bool AllowOwned() const override { return m_allowOwned; }
    virtual void SetAllowOwned(bool value) { m_allowOwned = value; }
    // Its own connector when set, else the complex's.
    TVorantConnector *Connector() const override;
    // A different connector resets the reference first.
    void SetConnector(TVorantConnector *connector);

    // The last retrieval found nothing; the reference is not retried.
    virtual bool IsBroken() const;
    // The named object, retrieved in Connector when not loaded.
    virtual TVorantObject *RetrieveObject();
    // With a DefaultValue, the object of RequiredClass with that id in Connector (nil
    // when it is not stored); nil without.
    TVorantObject *CreateObject() override;
    // Loads the named object (nil when it is gone), or for a reference naming nothing the
    // default object, and answers the object loaded.
    TVorantObject *GetValue() override;
    // Nothing when the reference already names the object (the same instance, or its class
    // and id, loaded or not). Otherwise validated and held with a reference of its own.
    void SetValue(TVorantObject *value) override;
    bool HasValue() const override;

    bool HasReference() const;
    TClass ObjectClass() const;
    QString ObjectClassName() const;
    QString ObjectId() const;
    // Made on first use, owning its instance, with this attribute as owner.
    TVorantObjectLink *ObjectReference() const;
    // Names the object of that class and id, unloaded; a nil class resets the reference.
    // The class must descend from RequiredClass. Nothing when it names them already.
    void ReferenceObject(TClass objectClass, const QString &objectId);
    // The same with the class looked up by name (an empty name is nil).
    void ReferenceObject(const QString &objectClassName, const QString &objectId);
    // Lets the loaded object go; the class name and id stay.
    void DestroyObject();

    // The complex checks, then the object's CheckId.
    void ValidateObject(TVorantObject *object) override;
    // Without a DefaultValue: names nothing. With one: names nothing, or the object of
    // exactly RequiredClass with that id.
    bool IsDefault() const override;
    // Unless at the default, names nothing and is marked changed.
    void Reset() override;
    // From another reference: the same object when both use the same connector field,
    // else a clone of it in this reference's connector.
    void Assign(const TVorantAbstractAttribute *source) override;

    // An empty identifier, then the class name, the id and two end markers.
    void ReadValue(TVorantReader &reader) override;
    void WriteValue(TVorantWriter &writer) const override;

protected:
    bool TakesOverValue() const override { return false; }

private:
    // The own connector, or nil (also once that connector is destroyed). An open
    // dictionary holds hundreds of thousands of references and almost none has one: the
    // guarded pointer is kept apart (VorantKeptApart.h) while one is set.
    TVorantConnector *OwnConnector() const;

    mutable std::unique_ptr<TVorantObjectLink> m_objectReference;
    bool m_allowOwned = false;
    bool m_hasOwnConnector = false;
};

// Reads the objects a stream holds, one after the other from its position, in the binary
// object stream or its XML text form, each made in the connector.
class TVorantObjectStreamReader
{
public:
    TVorantObjectStreamReader(TStream &stream, TVorantStreamFormat format, TVorantConnector *connector);
    ~TVorantObjectStreamReader();
    TVorantObjectStreamReader(const TVorantObjectStreamReader &) = delete;
    TVorantObjectStreamReader &operator=(const TVorantObjectStreamReader &) = delete;

    // No further object: the binary stream is at its end, the text has no more than its
    // closing line break left.
    bool AtEnd();
    // The next object, held; EVorantError "Classe %s non valida. Attesa TVorantObject" for
    // a record of another kind.
    TVorantRef<TVorantObject> Next();

private:
    TStream *m_source = nullptr;
    std::unique_ptr<TStream> m_text;
    TVorantStreamFormat m_format;
    TVorantConnector *m_connector;
};

// Registers the part and reference attribute classes by name with the streaming registry
// (safe to call more than once).
void VorantRegisterElementClasses();
