/*
 * Implements attributes whose value is another object. A part owns its object and makes a default
 * one when first read; a reference holds a link that can name an object by class and Id and
 * retrieves it when first read. Setting an object checks class and connector before the old value
 * is touched, then marks the attribute changed. Ownership is handed over by detaching: code that
 * gives a part a new object keeps its own count until SetValue has succeeded. Objects read from
 * streams follow the same path, through a reader that turns XML text into the binary form first.
 */
#include "VorantElements.h"

#include "VorantConnector.h"
#include "VorantKeptApart.h"
#include "VorantPersistence.h"
#include "VorantStreams.h"

#include "Streams.h"

#include <utility>

namespace {

QString SInvalidObjectClass()
{
    // The places are the object's class, the attribute's class and name, and the required class,
    // in the order CheckObjectClass passes them.
    return QStringLiteral("Oggetto della classe %1 non valido nell'attributo %2('%3'). Richiesta classe %4");
}
QString SInvalidConnector() { return QStringLiteral("Connettore non valido per l'oggetto %1('%2') nell'attributo %3('%4')"); }

// The closing line break the XML text form ends with: what is left after the last object.
constexpr qint64 XMLTextTrailerSize = 4;

} // namespace

QString SVorantPersistentNotAllowed()
{
    return QStringLiteral("Oggetto persistente %1('%2') non permesso.");
}

QString SVorantOwnerRecursion()
{
    return QStringLiteral("Ricorsione del proprietario dell'oggetto %1('%2')");
}

TVorantRef<TVorantObject> VorantAdoptPersistentObject(TPersistent *read)
{
    if (auto *object = qobject_cast<TVorantObject *>(read))
        return TVorantRef<TVorantObject>::Adopt(object);
    // Owned before the check, so that an object of another class is freed also when the check
    // throws.
    const std::unique_ptr<TPersistent> refused(read);
    VorantCheckClass(read ? read->metaObject() : nullptr, &TVorantObject::staticMetaObject);
    return {};
}

TVorantRef<TVorantObject> VorantReadPersistentObject(TVorantReader &reader, TVorantConnector *connector)
{
    return VorantAdoptPersistentObject(reader.ReadObject(nullptr, TInstanceArg(connector)));
}

// ---------------------------------------------------------------------------------------
// TVorantComplex

TVorantConnector *TVorantComplex::Connector() const
{
    const TVorantObject *owner = Owner();
    return VorantResolveConnector(owner ? owner->Connector() : nullptr);
}

// Looks only at the owner and then at the default connector, so a connector set on a reference
// itself plays no part here.
TVorantConnector *TVorantComplex::OwnerConnector() const
{
    const TVorantObject *owner = Owner();
    TVorantConnector *connector = owner ? owner->Connector() : nullptr;
    return connector ? connector : VorantDefaultConnector();
}

// An attribute without metadata accepts any TVorantObject.
TClass TVorantComplex::RequiredClass() const
{
    const TVorantAttributeMetadata *metadata = Metadata();
    return metadata ? metadata->ObjectClass() : &TVorantObject::staticMetaObject;
}

QString TVorantComplex::RequiredClassName() const
{
    const TVorantAttributeMetadata *metadata = Metadata();
    return metadata ? metadata->ObjectClassName() : ::ClassName(&TVorantObject::staticMetaObject);
}

bool TVorantComplex::HasStorageKind(TVorantStorageKind storageKind) const
{
    const TVorantAttributeMetadata *metadata = Metadata();
    return metadata && metadata->StorageKind() == storageKind;
}

TVorantRef<TVorantObject> TVorantComplex::HeldOwner() const
{
    TVorantObject *owner = Owner();
    // An owner nobody counts is not taken: a temporary count would go from 0 to 1 and back to 0,
    // as if its last user had left.
    return owner && owner->RefCount() > 0 ? TVorantRef<TVorantObject>(owner) : TVorantRef<TVorantObject>();
}

TVorantRef<TVorantObject> TVorantComplex::CloneHere(TVorantObject *object) const
{
    // Cloned on the connector that ValidateObject compares with, so the copy passes that check
    // where the original might not.
    return TVorantRef<TVorantObject>::Adopt(object->Clone(Connector()));
}

// Takes a class instead of an object, so that ReferenceObject can check a reference before any
// instance is loaded. Descendants of the required class pass.
void TVorantComplex::CheckObjectClass(TClass objectClass, const QString &objectClassName) const
{
    if (!::InheritsFrom(objectClass, RequiredClass()))
        throw EVorantValidationError(SInvalidObjectClass().arg(objectClassName, ClassName(), Name(), RequiredClassName()));
}

void TVorantComplex::ValidateObject(TVorantObject *object)
{
    if (!object)
        return;
    CheckObjectClass(object->ClassType(), object->ClassName());
    // An attribute without an owner has no connector to agree with, so objects of any connector
    // are accepted there.
    if (Owner() && object->Connector() != Connector())
        throw EVorantValidationError(SInvalidConnector().arg(object->ClassName(), object->Id(), ClassName(), Name()));
}

bool TVorantComplex::AttachObject(TVorantObject *)
{
    return false;
}

bool TVorantComplex::DetachObject(TVorantObject *)
{
    return false;
}

// ---------------------------------------------------------------------------------------
// TVorantElement

TVorantObject *TVorantElement::CreateObject()
{
    return TVorantObject::Create(RequiredClass(), Connector());
}

void TVorantElement::SetValue(TVorantObject *value)
{
    // Stores nothing: descendants call this first and keep the value only if it does not throw.
    ValidateObject(value);
}

TVorantObject *TVorantElement::AsObject() const
{
    // Reading may create or retrieve the object, hence the cast in a const method.
    return const_cast<TVorantElement *>(this)->GetValue();
}

bool TVorantElement::IsNull() const
{
    const TVorantAttributeMetadata *metadata = Metadata();
    // An empty element is null only where the model allows null; elsewhere this answers false.
    return metadata && metadata->UseNull() && !HasValue();
}

bool TVorantElement::AttachObject(TVorantObject *object)
{
    SetValue(object);
    // Success is judged by reading the value back.
    return GetValue() == object;
}

bool TVorantElement::DetachObject(TVorantObject *object)
{
    if (GetValue() != object)
        return false;
    SetValue(nullptr);
    return true;
}

void TVorantElement::LoadObjectFromStream(TStream *stream)
{
    if (!stream)
        return;
    // The connector is used unchecked, as it supplies the stream format, so there must be one.
    TVorantConnector *connector = Connector();
    TVorantObjectStreamReader reader(*stream, connector->BlobStreamFormat(), connector);
    TVorantRef<TVorantObject> read = reader.Next();
    SetValue(read.Get());
    // An element that takes over the value gets the count held by read. If SetValue throws, read
    // still has it and lets the object go.
    if (TakesOverValue())
        read.Detach();
}

void TVorantElement::SaveObjectToStream(TStream *stream)
{
    if (!stream)
        return;
    if (TVorantObject *value = GetValue())
        VorantWriteObject(stream, Connector()->BlobStreamFormat(), value);
}

// ---------------------------------------------------------------------------------------
// TVorantPart

TVorantPart::~TVorantPart()
{
    // The member is emptied first and the object then loses its owner, so neither side can reach
    // the other while the object is freed.
    if (TVorantObject *held = std::exchange(m_value, nullptr)) {
        held->SetOwnerInfo(nullptr, nullptr);
        VorantFreeQuietly(held);
    }
}

bool TVorantPart::AllowOwned() const
{
    return HasStorageKind(skExternal);
}

TVorantObject *TVorantPart::GetValue()
{
    // Making the default object is no change: Changed is not called, and the part can still be at
    // its default afterwards.
    if (!m_value) {
        m_value = CreateObject();
        m_value->SetOwnerInfo(Owner(), this);
    }
    return m_value;
}

void TVorantPart::SetValue(TVorantObject *value)
{
    // Without this, setting the same object again would free it as the old value while the part
    // still held it.
    if (value == m_value)
        return;
    TVorantElement::SetValue(value);
    // The part owns one count on its object, handed over by the caller. Validation comes before
    // this line, so a refused value leaves the old one in place and stays with the caller.
    TVorantRef<TVorantObject> old = TVorantRef<TVorantObject>::Adopt(std::exchange(m_value, value));
    if (old)
        old->SetOwnerInfo(nullptr, nullptr);
    if (value)
        value->SetOwnerInfo(Owner(), this);
    Changed();
    // Freed last, so the old object still exists while Changed runs.
    old.Free();
}

void TVorantPart::ValidateObject(TVorantObject *object)
{
    TVorantElement::ValidateObject(object);
    if (!object)
        return;
    // Only embedded storage refuses a persistent object; an external part may hold one.
    if (HasStorageKind(skEmbedded) && object->IsPersistent())
        throw EVorantValidationError(SVorantPersistentNotAllowed().arg(object->ClassName(), object->Id()));
    // A part holding its own owner would make the object own itself.
    if (object == Owner())
        throw EVorantValidationError(SVorantOwnerRecursion().arg(object->ClassName(), object->Id()));
}

bool TVorantPart::IsChanged() const
{
    // A change inside the held object counts as a change of the part.
    return TVorantElement::IsChanged() || (m_value && m_value->IsChanged());
}

bool TVorantPart::IsDefault() const
{
    // An object of a derived class is not default even when its contents are, since the object
    // made on the next read would be of the required class.
    return !m_value || (m_value->ClassType() == RequiredClass() && m_value->IsDefault());
}

void TVorantPart::Reset()
{
    if (IsDefault())
        return;
    // Not being default implies that there is an object, so old is not empty here.
    TVorantRef<TVorantObject> old = TVorantRef<TVorantObject>::Adopt(std::exchange(m_value, nullptr));
    old->SetOwnerInfo(nullptr, nullptr);
    Changed();
    old.Free();
}

void TVorantPart::Unchanged()
{
    TVorantElement::Unchanged();
    if (m_value)
        m_value->Unchanged();
}

void TVorantPart::Assign(const TVorantAbstractAttribute *source)
{
    const auto *other = VorantAttributeCast<TVorantPart>(source);
    if (!other) {
        TVorantElement::Assign(source);
        return;
    }
    // Looks at the member and not at GetValue, so that copying an unread part does not create an
    // object in the source.
    if (!other->m_value) {
        SetValue(nullptr);
        return;
    }
    TVorantRef<TVorantObject> clone = CloneHere(other->m_value);
    SetValue(clone.Get());
    clone.Detach();
}

void TVorantPart::ReadValue(TVorantReader &reader)
{
    // Takes off the empty identifier that WriteValue puts before the object; the two must stay in
    // step.
    reader.ReadIdent();
    TVorantRef<TVorantObject> read = VorantReadPersistentObject(reader, Connector());
    SetValue(read.Get());
    read.Detach();
}

void TVorantPart::WriteValue(TVorantWriter &writer) const
{
    writer.WriteIdent(QString());
    // GetValue makes the default object if there is none yet, so an unread part is written as an
    // object too.
    writer.WriteObject(const_cast<TVorantPart *>(this)->GetValue());
}

// ---------------------------------------------------------------------------------------
// TVorantReference

using TOwnConnectors = TVorantKeptApart<TVorantReference, QPointer<TVorantConnector>>;

TVorantReference::~TVorantReference()
{
    // Cleared first: the link, freed after this, may still ask for the connector.
    if (std::exchange(m_hasOwnConnector, false))
        TOwnConnectors::Process().Take(this);
}

TVorantConnector *TVorantReference::OwnConnector() const
{
    // The connector lives in a table keyed by this reference's address, and the flag spares the
    // lookup for references without one. A destroyed connector reads as nullptr, and Connector
    // then falls back on the owner's.
    return m_hasOwnConnector ? TOwnConnectors::Process().At(this).data() : nullptr;
}

TVorantConnector *TVorantReference::Connector() const
{
    if (TVorantConnector *own = OwnConnector())
        return own;
    return TVorantElement::Connector();
}

void TVorantReference::SetConnector(TVorantConnector *connector)
{
    if (connector == OwnConnector())
        return;
    // The reference is reset before the switch, while Connector still answers the old connector.
    Reset();
    // The flag decides and not OwnConnector, because the entry stays in the table after its
    // connector is destroyed.
    if (m_hasOwnConnector)
        TOwnConnectors::Process().Take(this);
    m_hasOwnConnector = false;
    if (connector) {
        TOwnConnectors::Process().Keep(this, connector);
        m_hasOwnConnector = true;
    }
}

TVorantObjectLink *TVorantReference::ObjectReference() const
{
    // Made on first use. The queries below test the member directly, so that asking an untouched
    // reference does not create a link.
    if (!m_objectReference)
        m_objectReference = std::make_unique<TVorantObjectLink>(
            nullptr, true, const_cast<TVorantReference *>(this));
    return m_objectReference.get();
}

bool TVorantReference::IsBroken() const
{
    return m_objectReference && m_objectReference->IsBroken();
}

bool TVorantReference::HasValue() const
{
    return m_objectReference && m_objectReference->HasInstance();
}

bool TVorantReference::HasReference() const
{
    // True also for an object that is named but not loaded, while HasValue needs the instance
    // itself.
    return m_objectReference && m_objectReference->HasReference();
}

TClass TVorantReference::ObjectClass() const
{
    return ObjectReference()->ObjectClass();
}

QString TVorantReference::ObjectClassName() const
{
    return m_objectReference ? m_objectReference->ObjectClassName() : QString();
}

QString TVorantReference::ObjectId() const
{
    return m_objectReference ? m_objectReference->ObjectId() : QString();
}

TVorantObject *TVorantReference::RetrieveObject()
{
    return ObjectReference()->Dereference(Connector(), true, false);
}

TVorantObject *TVorantReference::CreateObject()
{
    // The model's default value is an Id: nothing new is made, the existing object of the required
    // class is retrieved. Without a default the reference stays empty.
    const TVorantAttributeMetadata *metadata = Metadata();
    if (!metadata || metadata->DefaultValue().isEmpty())
        return nullptr;
    return TVorantObject::Retrieve(RequiredClass(), metadata->DefaultValue(), false, false, Connector());
}

TVorantObject *TVorantReference::GetValue()
{
    TVorantObjectLink *reference = ObjectReference();
    if (TVorantObject *instance = reference->Instance())
        return instance;
    // A broken reference is not retrieved again; the call then answers whatever instance the link
    // has.
    if (reference->HasReference()) {
        if (!reference->IsBroken())
            RetrieveObject();
    } else if (TVorantObject *made = CreateObject()) {
        // The reference counts the object itself; the retrieval's count goes back.
        const TVorantRef<TVorantObject> retrieved = TVorantRef<TVorantObject>::Adopt(made);
        // Goes to the link directly and not through SetValue, so reading the default does not mark
        // the attribute changed.
        reference->AssignInstance(made);
    }
    return reference->Instance();
}

void TVorantReference::SetValue(TVorantObject *value)
{
    // Setting the object already referenced is neither validated nor counted as a change.
    if (ObjectReference()->Equals(value))
        return;
    TVorantElement::SetValue(value);
    ObjectReference()->SetInstance(value);
    Changed();
}

void TVorantReference::ReferenceObject(TClass objectClass, const QString &objectId)
{
    TVorantObjectLink *reference = ObjectReference();
    if (reference->Equals(objectClass ? ::ClassName(objectClass) : QString(), objectId))
        return;
    // No class means no reference, whatever the Id says.
    if (!objectClass) {
        Reset();
        return;
    }
    CheckObjectClass(objectClass, ::ClassName(objectClass));
    // Only the class and Id are given to the link; GetValue retrieves the object when it is
    // needed.
    reference->ReferenceObject(objectClass, objectId);
    Changed();
}

void TVorantReference::ReferenceObject(const QString &objectClassName, const QString &objectId)
{
    ReferenceObject(objectClassName.isEmpty() ? nullptr : VorantGetClass(objectClassName), objectId);
}

void TVorantReference::DestroyObject()
{
    if (m_objectReference)
        m_objectReference->DestroyInstance();
}

void TVorantReference::ValidateObject(TVorantObject *object)
{
    TVorantElement::ValidateObject(object);
    // A reference names its object by Id, so the Id is checked before the object is accepted.
    if (object)
        object->CheckId();
}

bool TVorantReference::IsDefault() const
{
    // A reference naming nothing is at its default also when the model gives one: its
    // default object is only retrieved when the reference is read.
    if (!HasReference())
        return true;
    const TVorantAttributeMetadata *metadata = Metadata();
    if (!metadata || metadata->DefaultValue().isEmpty())
        return false;
    // With a default value of 7, a reference to object 7 of the required class is at its default;
    // object 7 of a derived class, or object 8, is not.
    return ObjectClass() == RequiredClass() && ObjectId() == metadata->DefaultValue();
}

void TVorantReference::Reset()
{
    if (IsDefault())
        return;
    // The link is taken out before Changed, so whatever reacts to the change finds an empty
    // reference. The instance goes afterwards.
    const std::unique_ptr<TVorantObjectLink> old = std::move(m_objectReference);
    Changed();
    if (old)
        old->DestroyInstance();
}

void TVorantReference::Assign(const TVorantAbstractAttribute *source)
{
    const auto *other = VorantAttributeCast<TVorantReference>(source);
    if (!other) {
        TVorantElement::Assign(source);
        return;
    }
    TVorantObject *value = const_cast<TVorantReference *>(other)->GetValue();
    // With the same own connector, or none on both sides, the two references share one object;
    // otherwise the value is cloned.
    if (other->OwnConnector() == OwnConnector() || !value) {
        SetValue(value);
        return;
    }
    // The temporary count ends with this statement and the link keeps its own, so nothing is
    // detached as it is for a part.
    SetValue(CloneHere(value).Get());
}

void TVorantReference::ReadValue(TVorantReader &reader)
{
    reader.ReadIdent();
    ObjectReference()->ReadAsObject(reader);
    // The link reads itself without SetValue, so the change has to be marked here.
    Changed();
}

void TVorantReference::WriteValue(TVorantWriter &writer) const
{
    writer.WriteIdent(QString());
    ObjectReference()->WriteAsObject(writer);
}

// ---------------------------------------------------------------------------------------
// TVorantObjectStreamReader

TVorantObjectStreamReader::TVorantObjectStreamReader(TStream &stream, TVorantStreamFormat format,
                                                     TVorantConnector *connector)
    : m_source(&stream), m_format(format), m_connector(connector)
{
    // Other formats are read straight from the caller's stream, which must outlive this reader.
    // XML is read whole here, so the reader then goes on from its own decoded text.
    if (format != sfXML)
        return;
    // The converters read the text form as UTF-16.
    m_text = std::make_unique<TVorantStringStream>(VorantDecodeXMLText(stream.ReadAll()));
    m_source = m_text.get();
}

TVorantObjectStreamReader::~TVorantObjectStreamReader() = default;

bool TVorantObjectStreamReader::AtEnd()
{
    // With 1004 bytes of text, position 1000 is already the end, as 1000 >= 1004 - 4. Without the
    // allowance the closing line break would be taken for another object.
    const qint64 trailer = m_format == sfXML ? XMLTextTrailerSize : 0;
    return m_source->Position() >= m_source->Size() - trailer;
}

TVorantRef<TVorantObject> TVorantObjectStreamReader::Next()
{
    const TInstanceArg connector(m_connector);
    if (m_format != sfXML)
        return VorantAdoptPersistentObject(VorantReadObjectFromStream(m_source, nullptr, connector));
    TMemoryStream binary;
    VorantObjectTextToBinary(*m_source, binary);
    // Conversion leaves the position behind the written data, so the stream is rewound before
    // reading.
    binary.SetPosition(0);
    return VorantAdoptPersistentObject(VorantReadObjectFromStream(&binary, nullptr, connector));
}

// ---------------------------------------------------------------------------------------

void VorantRegisterElementClasses()
{
    // A static local is initialised once, so further calls register nothing.
    static const bool registered = [] {
        RegisterClass<TVorantPart>();
        RegisterClass<TVorantReference>();
        return true;
    }();
    Q_UNUSED(registered);
}
