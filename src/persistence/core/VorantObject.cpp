/*
 * Runs the whole life of a persistent object: it is made, given its attributes, filled from a
 * store or stream, tracked for changes, snapshotted and taken apart. The connector and then the
 * attributes are in place before the create or retrieve hooks and notifications run. Attributes
 * are reached by slot number; a slot leads to m_attributes or, once m_attributesInFields is set,
 * through m_fieldTable to the object's own field, which may hold a pending word until its
 * attribute is needed. A change goes from an attribute to its object and on to the owner, stopping
 * where changes are disabled. The reference count starts at one, and Free destroys the object when
 * it reaches zero.
 */
#include "VorantObject.h"

#include "VorantAttribute.h"
#include "VorantAttributeFieldTable.h"
#include "VorantAttributePool.h"
#include "VorantContainers.h"
#include "VorantConverters.h"
#include "VorantElements.h"
#include "VorantObjectExtras.h"
#include "VorantObjectReference.h"
#include "VorantObjectStore.h"
#include "VorantPersistence.h"
#include "VorantStreams.h"
#include "VorantUtils.h"
#include "VorantValueList.h"

#include "Params.h"
#include "SysUtils.h"

#include <QMetaMethod>
#include <QStringList>
#include <QVarLengthArray>
#include <QtDebug>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

// Messages with several markers are filled by one arg call with several strings, which replaces
// them in a single pass: a "%2" inside an id or an error text stays as it is.
QString SInvalidArgument()
{
    return QStringLiteral("Argomento non valido per la classe %1. Argomento della classe atteso: %2.");
}
QString SInitializeFailed() { return QStringLiteral("Inizializzazione fallita per l'oggetto della classe %1: \"%2\""); }
QString SFinalizeFailed() { return QStringLiteral("Finalizzazione fallita per l'oggetto %1('%2'): \"%3\""); }
QString SIrreversibleError() { return QStringLiteral("Errore irreversibile per l'oggetto %1('%2'): \"%3\""); }
QString SCannotRetrieve() { return QStringLiteral("Impossibile recuperare l'oggetto %1('%2')"); }
// The id is the first marker and the class the second, so the arguments go in the other order than
// for the finalize message.
QString SInvalidId() { return QStringLiteral("Id non valido ('%1') per l'oggetto della classe %2"); }
QString SAttributeNotFound() { return QStringLiteral("Attributo '%1' non trovato per la classe %2 "); }
QString SMethodNotFound() { return QStringLiteral("Metodo '%1' non trovato per la classe %2"); }
QString SContainerNotFound() { return QStringLiteral("Contenitore: '%1' non trovato per la classe %2"); }
QString SDefaultContainerNotFound() { return QStringLiteral("Contenitore di default non trovato per la classe %1"); }
QString SNoDefaultContainer() { return QStringLiteral("Contenitore di default non specificato per la classe %1"); }

// The attribute as a container; nil for nil, EVorantError for an attribute of another kind.
TVorantContainer *AsContainer(TVorantAttribute *attribute)
{
    if (!attribute)
        return nullptr;
    // The static cast below checks nothing itself, so the class has to be verified before it.
    VorantCheckClass(attribute->ClassType(), &TVorantContainer::staticMetaObject);
    return static_cast<TVorantContainer *>(attribute);
}

// A container whose changes leave its owner unchanged: the model keeps its items elsewhere.
bool IsVirtualContainer(const TVorantAttribute *attribute)
{
    const auto *container = VorantAttributeCast<TVorantContainer>(attribute);
    return container && container->isVirtual();
}

// The class's Q_INVOKABLE constructor taking the connector; -1 when it has none. The signature
// is matched by its parts instead of being built and normalised as QMetaObject::newInstance
// does.
int FindConnectorConstructor(TClass aClass)
{
    // Qt lists only the constructors a class declares itself. A descendant that declares none
    // gives -1 even when its base has a fitting one, and NewInstance then takes the registered
    // constructor.
    for (int i = 0; i < aClass->constructorCount(); ++i) {
        const QMetaMethod constructor = aClass->constructor(i);
        // The comparison is with the type's name as text, so it must stand exactly as moc records
        // it, without a space before the asterisk.
        if (constructor.parameterCount() == 1 && constructor.parameterTypeName(0) == "TVorantConnector*")
            return i;
    }
    return -1;
}

// FindConnectorConstructor, asked for every object made: answered from a table per thread, as
// a class's constructors never change while the program runs.
int ConnectorConstructorIndex(TClass aClass)
{
    // Being per thread, the table needs no lock; each thread searches a class once for itself.
    thread_local std::unordered_map<TClass, int> indexes;
    const auto found = indexes.find(aClass);
    if (found != indexes.end())
        return found->second;
    const int index = FindConnectorConstructor(aClass);
    // An answer of -1 is kept as well, so a class without such a constructor is not searched
    // again.
    indexes.emplace(aClass, index);
    return index;
}

// A new instance of the class through its Q_INVOKABLE constructor taking the connector,
// else through its registered constructor.
TVorantObject *NewInstance(TClass aClass, TVorantConnector *connector)
{
    VorantCheckClass(aClass, &TVorantObject::staticMetaObject);
    QObject *made = nullptr;
    // A null class must not be asked for its constructors; it goes on to ConstructClass with -1.
    const int constructor = aClass ? ConnectorConstructorIndex(aClass) : -1;
    if (constructor >= 0) {
        // The layout of Qt's meta-call: the first entry points to where the new object is stored,
        // the next to the argument, here the connector pointer itself.
        void *arguments[] = {&made, &connector};
        // A negative result means the call was handled. With any other nothing was made, and the
        // registered constructor takes over.
        if (aClass->static_metacall(QMetaObject::CreateInstance, constructor, arguments) >= 0)
            made = nullptr;
    }
    if (!made)
        made = ConstructClass(aClass, TInstanceArg(connector));
    // The class derives from TVorantObject, checked above.
    return static_cast<TVorantObject *>(made);
}

// Deletes an object that never reached its caller: no destruction hooks run.
struct TUnfinishedObjectDeleter
{
    void operator()(TVorantObject *object) const { delete object; }
};
using TUnfinishedObject = std::unique_ptr<TVorantObject, TUnfinishedObjectDeleter>;

} // namespace

namespace {

// Whether a record of the class converts by the object's own conversion, no descendant's.
bool ConvertsAsObject(TClass aClass)
{
    return VorantConvertToBinary().Find(aClass) == VorantConvertToBinary().Find(&TVorantObject::staticMetaObject);
}

// The class's records for a plan: their elements are looked up in the field table alone,
// which the lookup keeps alive and which does not change once made. Values converted so
// hold while the class still has that table and the attributes their names.
void NotePlannedRecord(TVorantTextToBinaryConverter &converter, TClass aClass,
                       const std::shared_ptr<const TVorantAttributeFieldTable> &fields)
{
    using TElement = TVorantTextToBinaryConverter::TAttributeElement;
    // The lookup shares ownership of the table, so the entries it returns as hints stay valid for
    // as long as the converter keeps the lookup.
    converter.NoteRecordClass(
        aClass,
        [fields](const QString &name) {
            const TVorantAttributeFieldTable::TEntry *entry = fields->EntryOf(name);
            return entry ? TElement{entry->Metadata->AttributeType(), entry} : TElement{};
        },
        fields,
        [aClass, table = std::weak_ptr<const TVorantAttributeFieldTable>(fields)] {
            // Held weakly, so this check keeps no table alive by itself; once the table is gone
            // the answer is no, and values converted with it no longer count.
            const std::shared_ptr<const TVorantAttributeFieldTable> held = table.lock();
            // The table's check of the map brings its names up to date first.
            return held && VorantFieldTableOf(*TVorantObject::Metadata(aClass)->MemberMap(), aClass) == held
                   && held->NamesHold();
        });
}

} // namespace

TVorantReformatIDMethod &VorantReformatID()
{
    // Made on the first call, so an override registered during another file's static
    // initialisation finds it ready. The entry for TVorantObject returns the id unchanged: without
    // an override of its own, a class stores ids as they are given.
    static TVorantReformatIDMethod method = [] {
        TVorantReformatIDMethod made;
        made.Override(&TVorantObject::staticMetaObject, [](TClass, const QString &id) { return id; });
        return made;
    }();
    return method;
}

// ---------------------------------------------------------------------------------------
// TVorantObjectState

void TVorantObjectState::Assign(const TPersistent *source)
{
    // A null source or one of another class fails the cast and is left to the base class.
    if (const auto *other = qobject_cast<const TVorantObjectState *>(source)) {
        IsChanged = other->IsChanged;
        PersistentId = other->PersistentId;
        UpdateCount = other->UpdateCount;
        return;
    }
    TPersistent::Assign(source);
}

// ---------------------------------------------------------------------------------------
// TVorantAttributeField

TVorantAttributeField::TVorantAttributeField(QObject *object, int propertyIndex, TClass fieldClass)
    : m_object(object), m_propertyIndex(propertyIndex), m_fieldClass(fieldClass)
{
}

// The field is a MEMBER property holding an attribute pointer: it is read and written
// through the class's meta-call with the pointer itself, without a QVariant around it. The
// property is typed with an attribute class (see VorantAttributeFieldClass), and every attribute
// class derives from its attribute base first, so the field's pointer is a pointer to its
// TVorantAttribute and back.
TVorantAttribute *TVorantAttributeField::Get() const
{
    // An empty field, such as AttributeAddress returns for an unknown name, reads as null.
    if (!m_object)
        return nullptr;
    void *value = nullptr;
    void *arguments[] = {&value};
    QMetaObject::metacall(m_object, QMetaObject::ReadProperty, m_propertyIndex, arguments);
    // The untyped pointer is the attribute base's address, so it is first cast back to that base
    // and only then down to TVorantAttribute.
    return static_cast<TVorantAttribute *>(static_cast<TVorantAbstractAttribute *>(value));
}

void TVorantAttributeField::Set(TVorantAttribute *attribute) const
{
    if (!m_object)
        return;
    // The meta-call writes the raw pointer with no check of its type, so an attribute of a wrong
    // class has to be stopped here. Null needs no check and empties the field.
    if (attribute)
        VorantCheckClass(attribute->ClassType(), m_fieldClass);
    void *pointer = static_cast<TVorantAbstractAttribute *>(attribute);
    int status = -1;
    int flags = 0;
    // The order Qt expects for writing a property: the value, an optional QVariant (none here),
    // the status and the flags.
    void *arguments[] = {&pointer, nullptr, &status, &flags};
    QMetaObject::metacall(m_object, QMetaObject::WriteProperty, m_propertyIndex, arguments);
}

// ---------------------------------------------------------------------------------------
// Construction

namespace {

// Events and SavedState both come through here, so the block is made at the first request for
// either and then shared by the two.
TVorantObjectExtras &EnsuredExtras(std::unique_ptr<TVorantObjectExtras> &extras)
{
    if (!extras)
        extras = std::make_unique<TVorantObjectExtras>();
    return *extras;
}

} // namespace

TVorantObject::TVorantObject(TVorantConnector *connector)
{
    // Only the connector is stored here. While a base constructor runs, metaObject() still answers
    // for the base class, so the attributes wait for InitializeObject, which is called on the
    // finished object.
    SetConnectorComponent(connector);
}

TVorantObject::~TVorantObject()
{
    // For an object ended by delete this is the second run, after the one in operator delete; it
    // finds no attributes and no holders left. For an object ended without delete it is the first.
    ReleaseResources();
}

TVorantObjectEvents &TVorantObject::Events()
{
    return EnsuredExtras(m_extras).Events;
}

TVorantAttributeList &TVorantObject::AttributeList()
{
    // Made on demand: an object whose attributes go straight into their fields does without the
    // list.
    if (!m_attributes)
        m_attributes = std::make_unique<TVorantAttributeList>();
    return *m_attributes;
}

TVorantObject *TVorantObject::Create(TClass aClass, TVorantConnector *connector)
{
    return MakeNew(aClass, connector, false);
}

TVorantObject *TVorantObject::MakeNew(TClass aClass, TVorantConnector *connector, bool forReading)
{
    TVorantConnector *resolved = VorantResolveConnector(connector);
    // Until release() at the end, an exception from any step deletes the object without Finalize
    // or a notification.
    TUnfinishedObject made(NewInstance(aClass, resolved));
    // Set again even though the constructor was given it, since a class's own constructor need not
    // pass it on; attributes are made with the connector in place.
    made->SetConnector(resolved);
    made->InitializeObject();
    // The flag is up only while AfterCreate runs, so that the hook can tell an object made by
    // CreateInstance from one made by Create. If the hook throws, the object goes and the flag
    // with it.
    made->m_createdForReading = forReading;
    made->AfterCreate();
    made->m_createdForReading = false;
    VorantObjectNotifiers()->Notify(made.get(), onCreated);
    return made.release();
}

// Returns a reference the caller has to free: one added to a cached object, or the first one of a
// new object. Null comes back when ProceedWith says no, or when nothing was found and
// createIfMissing is false.
TVorantObject *TVorantObject::Retrieve(TClass aClass, const QString &objectId, bool createIfMissing, bool refresh,
                                       TVorantConnector *connector, TVorantAbstractObjectData *objectData)
{
    TVorantConnector *resolved = VorantResolveConnector(connector);
    TVorantObjectStore *store = resolved->EnsureObjectStore(aClass);
    // The cache is keyed by the stored form of the id, the form a retrieval reads.
    if (TVorantObject *cached = store->Find(VorantReformatID()(aClass, objectId))) {
        // The caller's reference is taken before Refresh, so the object is held while it is read
        // again.
        cached->AddRef();
        if (refresh) {
            try {
                cached->Refresh();
            } catch (...) {
                // Release and not Free: this takes back the reference added above and never
                // destroys the cached object.
                cached->Release();
                throw;
            }
        }
        return cached;
    }
    TUnfinishedObject made(NewInstance(aClass, resolved));
    made->SetConnector(resolved);
    made->InitializeObject();
    const bool found = made->ObjectStore()->RetrieveObject(objectId, made.get(), objectData);
    // Asked after the attempt whether or not the object was found; a no discards even an object
    // that was read.
    const bool proceed = made->ProceedWith(otRetrieve, SCannotRetrieve(), objectId);
    if (proceed && found) {
        made->AfterRetrieve();
        VorantObjectNotifiers()->Notify(made.get(), onRetrieved);
        return made.release();
    }
    if (proceed && createIfMissing) {
        {
            // Without this, SetId would mark the new object as changed. The scope ends before
            // AfterCreate, so changes made by that hook count again.
            const TVorantDisabledChanges disabled(made.get());
            made->SetId(objectId);
        }
        made->AfterCreate();
        VorantObjectNotifiers()->Notify(made.get(), onCreated);
        return made.release();
    }
    // The object was initialised, so it ends through DestroyObject and its finalizers instead of
    // the holder's plain delete. It is released first so that the holder does not delete it a
    // second time.
    made.release()->DestroyObject();
    return nullptr;
}

// Assign copies attributes but not the id, so the id is handled apart. A null source gives a plain
// new object.
TVorantObject *TVorantObject::Clone(TClass aClass, TVorantObject *source, TVorantConnector *connector)
{
    TVorantObject *made = Create(aClass, connector);
    if (!source)
        return made;
    try {
        made->Assign(source);
        // An owned source does not hand on its id; the clone then has whatever id its creation
        // gave it.
        if (!source->IsOwned())
            made->SetId(source->Id());
    } catch (...) {
        // Freed without raising, so that the caller gets the error that stopped the copy and not a
        // later one from freeing.
        VorantFreeQuietly(made);
        throw;
    }
    return made;
}

TVorantObject *TVorantObject::Clone(TVorantConnector *connector)
{
    // The copy has this object's actual class, and its connector too when none is given.
    return Clone(ClassType(), this, connector ? connector : Connector());
}

TVorantObject *TVorantObject::CreateInstance(TClass aClass, const TInstanceArg &arg)
{
    auto *connector = qobject_cast<TVorantConnector *>(arg.Object);
    // No object at all is accepted and leaves the connector null for MakeNew to resolve. A class
    // as the argument, or an object that is no connector, is refused.
    if (arg.Class || (arg.Object && !connector))
        throw EVorantError(SInvalidArgument().arg(::ClassName(aClass), QStringLiteral("TVorantConnector")));
    return MakeNew(aClass, connector, true);
}

// Adds an entry for a class the model does not know yet, so asking can change the model. Code that
// must not add one, such as LookUpDefaultContainer, uses VorantFindClassMetadata and copes with
// null.
TVorantClassMetadata *TVorantObject::Metadata(TClass aClass)
{
    TVorantClassMetadatas *classes = VorantModel().ClassMetadatas();
    if (TVorantClassMetadata *found = classes->FindByClass(aClass))
        return found;
    const QString name = ::ClassName(aClass);
    TVorantClassMetadata *added = classes->Add();
    try {
        added->SetName(name);
    } catch (...) {
        // The entry was added before its name was accepted; when the name is refused it is
        // deleted, and the error goes on to the caller.
        delete added;
        throw;
    }
    return added;
}

void TVorantObject::InitializeObject()
{
    // This first reference belongs to whoever asked for the object; a single Free ends it.
    m_refCount = 1;
    BeforeCreateAttributes();
    CreateAttributes();
    AfterCreateAttributes();
    // Starts after the attributes exist and lasts through Initialize, so default values set there
    // do not make a new object count as changed.
    const TVorantDisabledChanges disabled(this);
    try {
        Initialize();
    } catch (const EVorantError &) {
        // The framework's own errors and EAbort pass unwrapped, and their handlers must stand
        // before the one for Exception. Other exceptions are wrapped to name the class, with the
        // original handed along as the cause.
        throw;
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &error) {
        throw EVorantError(SInitializeFailed().arg(ClassName(), error.Message()), &error);
    }
}

void TVorantObject::CreateAttributes()
{
    const TVorantAttributeMap *members = Metadata()->MemberMap();
    std::shared_ptr<const TVorantAttributeFieldTable> fields = VorantFieldTableOf(*members, metaObject());
    // When this gives up midway, fields it has filled stay filled; the loop below finds those
    // attributes in place and adopts them instead of making them twice.
    if (CreateAttributesInFields(*members, fields))
        return;
    // Room for all members at once: no push_back below has to grow the list after an attribute was
    // already written to its field.
    AttributeList().reserve(std::size_t(members->Count()));
    // Stays true while each attribute carries the metadata the table has for its slot; only then
    // may the table answer for this object by name or place.
    bool slotsFollowTable = true;
    for (int i = 0; i < members->Count(); ++i) {
        TVorantAttributeMetadata *metadata = members->Items(i);
        const TVorantAttributeFieldTable::TEntry &entry = fields->Entry(i);
        // A member without a field gets no slot, so slot numbers and member numbers drift apart:
        // with members A, B and C and no field for B, C is member 2 but slot 1.
        if (entry.PropertyIndex < 0)
            continue;
        // A field that waits to make its attribute makes it as it is read.
        if (TVorantAttribute *held = entry.HeldBy(this)) {
            // An attribute that came with metadata of its own has another name.
            slotsFollowTable = AdoptListedAttribute(held, metadata) == metadata && slotsFollowTable;
            continue;
        }
        std::unique_ptr<TVorantAbstractAttribute> made(metadata->CreateAttribute(this));
        // CreateAttribute returns the abstract base; the class is checked before the unchecked
        // cast below.
        VorantCheckClass(made->ClassType(), &TVorantAttribute::staticMetaObject);
        auto *attribute = static_cast<TVorantAttribute *>(made.get());
        TVorantAttributeField(this, entry.PropertyIndex, entry.FieldClass).Set(attribute);
        m_attributes->push_back(attribute);
        made.release();
    }
    // With a differing attribute the table stays unset, the list stays in use and FindAttribute
    // goes by the attributes' own names.
    if (slotsFollowTable) {
        m_fieldTable.Reset(fields.get());
        KeepAttributesInFields();
    }
}

bool TVorantObject::CreateAttributesInFields(const TVorantAttributeMap &members,
                                             const std::shared_ptr<const TVorantAttributeFieldTable> &fields)
{
    // Without known field places nothing has been touched yet, and the caller takes the longer way
    // through the list.
    const std::vector<TVorantFieldPlace> *places = fields->FoundFieldPlaces();
    if (!places)
        return false;
    std::size_t slot = 0;
    for (int i = 0; i < members.Count(); ++i) {
        const TVorantAttributeFieldTable::TEntry &entry = fields->Entry(i);
        if (entry.PropertyIndex < 0)
            continue;
        TVorantAttributeMetadata *metadata = members.Item(i);
        const TVorantFieldPlace &place = (*places)[slot];
        // The field is read as a plain word with three cases: a pending mark, the address of an
        // attribute already made, or zero for an empty field.
        const std::uintptr_t word = place.Word(this);
        if (TVorantAttributeHandleBase::IsPending(word)) {
            // The pending word carries its field's offset. One that differs from the table's place
            // means the word does not belong to this slot, so the object falls back to the list.
            if (TVorantAttributeHandleBase::PendingOffset(word) != place.Offset || !place.Narrow
                || !TVorantAttributeHandleBase::CanWait(place.Offset, slot))
                return false;
            // Told its slot; until the object answers from its fields, a field made in
            // the meantime is made as before and adopted with the others.
            place.SetWord(this, TVorantAttributeHandleBase::PendingWord(place.Offset, slot));
        } else if (word != 0) {
            auto *held = static_cast<TVorantAttribute *>(reinterpret_cast<TVorantAbstractAttribute *>(word));
            // The attribute brought other metadata than the table has for this slot, so the table
            // cannot speak for this object.
            if (AdoptAttribute(held, metadata) != metadata)
                return false;
        } else {
            std::unique_ptr<TVorantAbstractAttribute> made(metadata->CreateAttribute(this));
            VorantCheckClass(made->ClassType(), &TVorantAttribute::staticMetaObject);
            TVorantAttributeField(this, entry.PropertyIndex, entry.FieldClass).Set(static_cast<TVorantAttribute *>(made.get()));
            // Ownership passes to the object only after the field holds the attribute; a failure
            // before this line still deletes it.
            made.release();
        }
        ++slot;
    }
    // Set only when every slot has passed. Until then the object counts as not answering from its
    // fields, which is what MakeWaitingAttribute and WaitingAttribute test.
    m_fieldTable.Reset(fields.get());
    m_attributesInFields = true;
    return true;
}

// An open dictionary holds each attribute's address twice, in its field and in the list,
// for hundreds of thousands of objects: the fields alone answer once they are known to.
void TVorantObject::KeepAttributesInFields()
{
    const TVorantAttributeList &list = *m_attributes;
    // The bytes taken by m_attributes itself, as offsets from the object's start. They are handed
    // over with the list because that member is no attribute field.
    const std::ptrdiff_t own = reinterpret_cast<const char *>(&m_attributes) - reinterpret_cast<const char *>(this);
    const std::vector<TVorantFieldPlace> *places = m_fieldTable->FieldPlaces(
        this, list.data(), list.size(), {own, own + std::ptrdiff_t(sizeof m_attributes)});
    if (!places || places->size() != list.size())
        return;
    for (std::size_t slot = 0; slot < list.size(); ++slot) {
        // Each place is tried on this object before the list goes: the field must hold exactly the
        // address listed for the slot. One mismatch and the list stays.
        if (FieldWord(slot) != reinterpret_cast<std::uintptr_t>(static_cast<TVorantAbstractAttribute *>(list[slot])))
            return;
    }
    m_attributes.reset();
    m_attributesInFields = true;
}

std::size_t TVorantObject::AttributeCount() const
{
    // Zero before the attributes are made and again after ReleaseResources, so loops over the
    // slots simply do nothing in both states.
    if (m_attributesInFields)
        return m_fieldTable->KnownFieldPlaces().size();
    return m_attributes ? m_attributes->size() : 0;
}

std::uintptr_t TVorantObject::FieldWord(std::size_t slot) const
{
    // To be called only while m_attributesInFields is set, with a slot below AttributeCount; that
    // is when the table's places are known.
    return m_fieldTable->KnownFieldPlaces()[slot].Word(this);
}

void TVorantObject::SetFieldWord(std::size_t slot, std::uintptr_t word)
{
    m_fieldTable->KnownFieldPlaces()[slot].SetWord(this, word);
}

// The field holds the attribute as its own class's pointer, which is the attribute base's
// address (see TVorantAttributeField::Get).
TVorantAttribute *TVorantObject::AttributeAt(std::size_t slot) const
{
    if (!m_attributesInFields)
        return (*m_attributes)[slot];
    std::uintptr_t word = FieldWord(slot);
    // Reading a waiting slot makes its attribute, so even a const read may write to the object.
    // PeekAttributeAt looks without making one.
    if (TVorantAttributeHandleBase::IsPending(word)) {
        auto *self = const_cast<TVorantObject *>(this);
        // No constructor function is needed: a pending word in a field-kept object has its slot
        // number, and the table knows the class. The field is written only after this returns, so
        // a failure leaves it waiting.
        self->MakeWaitingAttribute(word, nullptr);
        self->SetFieldWord(slot, word);
    }
    return static_cast<TVorantAttribute *>(reinterpret_cast<TVorantAbstractAttribute *>(word));
}

bool TVorantObject::IsMadeAt(std::size_t slot) const
{
    // The list holds made attributes only; waiting is possible just in the fields.
    return !m_attributesInFields || !TVorantAttributeHandleBase::IsPending(FieldWord(slot));
}

const TVorantAttribute *TVorantObject::PeekAttributeAt(std::size_t slot) const
{
    if (!m_attributesInFields)
        return (*m_attributes)[slot];
    const std::uintptr_t word = FieldWord(slot);
    // The answer is then the table's untouched attribute and not this object's own, so the caller
    // may read it but must neither change it nor keep it as part of the object.
    if (TVorantAttributeHandleBase::IsPending(word))
        return m_fieldTable->Untouched(slot);
    return static_cast<const TVorantAttribute *>(reinterpret_cast<const TVorantAbstractAttribute *>(word));
}

TVorantAbstractAttribute *TVorantObject::MakeWaitingAttribute(std::uintptr_t &word,
                                                              TVorantAbstractAttribute *(*construct)(TVorantObject *))
{
    // Negative as long as CreateAttributesInFields has not told the field its slot.
    const std::ptrdiff_t slot = TVorantAttributeHandleBase::PendingSlot(word);
    if (slot < 0 || !m_attributesInFields) {
        // Before the slots are told: the attribute is made as the field's class makes it,
        // and the framework gives it its metadata with the others.
        word = reinterpret_cast<std::uintptr_t>(construct(this));
        return reinterpret_cast<TVorantAbstractAttribute *>(word);
    }
    const auto at = std::size_t(slot);
    // A caller that knows its field's class passes construct; AttributeAt passes null, and the
    // class comes from the table.
    std::unique_ptr<TVorantAbstractAttribute> made(
        construct ? construct(this)
                  : static_cast<TVorantAbstractAttribute *>(ConstructGadget(m_fieldTable->SlotClass(at), TInstanceArg(this))));
    // Metadata and owner are given before the word is replaced, so no caller meets a half-adopted
    // attribute; if this throws, the new attribute is deleted and the word still says pending.
    AdoptAttribute(static_cast<TVorantAttribute *>(made.get()), m_fieldTable->SlotMetadata(at));
    word = reinterpret_cast<std::uintptr_t>(made.release());
    return reinterpret_cast<TVorantAbstractAttribute *>(word);
}

const TVorantAbstractAttribute *TVorantObject::WaitingAttribute(std::uintptr_t word) const
{
    // Answers without making anything. Null means the slot is not known or the object does not
    // answer from its fields.
    const std::ptrdiff_t slot = TVorantAttributeHandleBase::PendingSlot(word);
    if (slot < 0 || !m_attributesInFields)
        return nullptr;
    return m_fieldTable->Untouched(std::size_t(slot));
}

const TVorantAttributeMetadata *TVorantObject::AdoptListedAttribute(TVorantAttribute *attribute,
                                                                    TVorantAttributeMetadata *metadata)
{
    // The metadata the attribute really carries is handed back, so the caller can compare it with
    // the table's.
    const TVorantAttributeMetadata *own = AdoptAttribute(attribute, metadata);
    AttributeList().push_back(attribute);
    return own;
}

const TVorantAttributeMetadata *TVorantObject::AdoptAttribute(TVorantAttribute *attribute,
                                                              TVorantAttributeMetadata *metadata)
{
    // Told once per attribute made: the metadata is asked for once.
    const TVorantAttributeMetadata *own = attribute->Metadata();
    // Metadata the attribute brought along is kept. The caller sees the difference in the result
    // and then does not rely on the table.
    if (!own) {
        attribute->SetMetadata(metadata);
        own = metadata;
    }
    // ReleaseResources deletes only attributes owned by this object, so one without an owner has
    // to be taken over here.
    if (!attribute->Owner())
        attribute->SetOwner(this);
    return own;
}

// ---------------------------------------------------------------------------------------
// Reference counting and destruction

void *TVorantObject::operator new(std::size_t size)
{
    // Blocks come from the pool, and each goes back with its size, which is why the deletes below
    // are the sized forms.
    return VorantAttributePool::Allocate(size);
}

void TVorantObject::operator delete(void *block, std::size_t size) noexcept
{
    VorantAttributePool::Release(block, size);
}

void TVorantObject::operator delete(TVorantObject *object, std::destroying_delete_t, std::size_t size) noexcept
{
    // The whole object's block, whichever base the persistent object is.
    void *block = dynamic_cast<void *>(object);
    // With a destroying delete the language leaves the destructor to this function. Resources go
    // first, while the object still has its full class and the fields of its descendants can be
    // read; the block's address was taken above because dynamic_cast needs the live object.
    object->ReleaseResources();
    // The destructor is virtual, so this ends the object as its actual class. Only then may the
    // block return to the pool.
    object->~TVorantObject();
    VorantAttributePool::Release(block, size);
}

void TVorantObject::operator delete(TVorantObject *object, std::destroying_delete_t, std::size_t,
                                    std::align_val_t alignment) noexcept
{
    void *block = dynamic_cast<void *>(object);
    object->ReleaseResources();
    object->~TVorantObject();
    ::operator delete(block, alignment);
}

int TVorantObject::AddRef()
{
    // Counted before the hook, which therefore sees the new number.
    ++m_refCount;
    AfterAddRef();
    return m_refCount;
}

int TVorantObject::Release()
{
    // The hook runs while the reference still counts. This method only counts and never destroys:
    // from 2 it goes to 1, from 1 to 0, and at 0 it stays. Free is the one that acts on zero.
    BeforeRelease();
    if (m_refCount > 0)
        --m_refCount;
    return m_refCount;
}

void TVorantObject::Free()
{
    if (Release() > 0)
        return;
    DestroyObject();
}

void TVorantObject::DestroyObject()
{
    // Holds a copy of a finalizing error until the object is gone, so that a failing Finalize does
    // not keep the object alive.
    std::shared_ptr<Exception> failure;
    try {
        Finalize();
        // Asked after Finalize, so a change of persistence made there counts.
        if (!IsPersistent())
            FinalizeNonPersistent();
    } catch (const EVorantError &error) {
        failure = error.Clone();
    } catch (const EAbort &error) {
        failure = error.Clone();
    } catch (const Exception &error) {
        // The message is built here because the class name and the id are gone once the object is
        // deleted.
        failure = std::make_shared<EVorantError>(SFinalizeFailed().arg(ClassName(), Id(), error.Message()), &error);
    }
    // Whatever Finalize did, the object leaves every list that could reach it (as delete
    // has it do first).
    delete this;
    // Only the local copy is used from here on; no member may be touched after the delete.
    if (failure)
        failure->Raise();
}

void TVorantObject::ReleaseResources()
{
    // The transaction's list lets go first, then the store. Only a store already looked up is
    // told: ObjectStore() would ask the connector to provide one for an object that is ending.
    if (TVorantConnector *connector = Connector()) {
        connector->RemoveTransactedObject(this);
        if (m_objectStore)
            m_objectStore->ObjectDestroyed(this);
    }
    m_objectStore = nullptr;
    // Out of the object before any goes: freeing one may reach back into the object.
    QVarLengthArray<TVorantAttribute *, 64> attributes;
    // Slots still waiting are passed over, so no attribute is made just to be deleted. This must
    // come before the table is reset, as reading the slots needs it.
    for (std::size_t slot = 0, count = AttributeCount(); slot < count; ++slot)
        if (IsMadeAt(slot))
            attributes.append(AttributeAt(slot));
    // From here AttributeCount is zero, so code that an attribute's destructor leads back into
    // this object finds no attributes.
    m_attributesInFields = false;
    m_attributes.reset();
    m_fieldTable.Reset();
    // An attribute with another owner is left alone; deleting it is not this object's business.
    for (TVorantAttribute *attribute : attributes) {
        // None, when the object's own class is destroyed already (an object ended without
        // delete): its narrow fields tell no attribute any more.
        if (attribute && attribute->Owner() == this)
            delete attribute;
    }
    ForgetHolders();
    // Only the snapshot is emptied; the block itself goes with its member.
    if (m_extras)
        m_extras->SavedState = {};
}

// For clean-up inside a catch block: an error while freeing goes to the log, so it cannot replace
// the one being handled or leave this noexcept function.
void VorantFreeQuietly(TVorantObject *object) noexcept
{
    if (!object)
        return;
    try {
        object->Free();
    } catch (const Exception &error) {
        qCritical("%s", qUtf8Printable(error.Message()));
    } catch (...) {
        qCritical("Unknown error while freeing a persistent object");
    }
}

// ---------------------------------------------------------------------------------------
// Identity

void TVorantObject::SetId(const QString &value)
{
    // Giving the same id again fires no event and marks nothing as changed.
    if (value == m_id.View())
        return;
    m_id.Assign(value);
    Fire(&TVorantObjectEvents::OnIdChanged, value);
    Changed();
}

// Makes sure there is a usable id. An empty one is replaced by a new id; one of blanks alone, such
// as "  ", is not empty and so is not replaced, but trims to nothing and raises. "A1" passes at
// once.
void TVorantObject::CheckId()
{
    if (!Trim(Id()).isEmpty())
        return;
    // Assigned directly and not through SetId, so a generated id fires no event and does not mark
    // the object as changed.
    if (Id().isEmpty())
        m_id.Assign(NewObjectId());
    if (Trim(Id()).isEmpty())
        throw EVorantError(SInvalidId().arg(Id(), ClassName()));
}

QString TVorantObject::NewObjectId()
{
    TVorantConnector *connector = Connector();
    // An object without a connector still gets an id, from the general generator.
    return connector ? connector->GenerateId(this) : VorantGenerateId();
}

void TVorantObject::SetPersistentId(const QString &value)
{
    m_persistentId.Assign(value);
    // An empty value clears the persistent id but leaves Id as it was.
    if (value.isEmpty())
        return;
    // Id follows the persistent id as part of storing or loading, which must not count as a
    // change.
    const TVorantDisabledChanges disabled(this);
    SetId(value);
}

bool TVorantObject::EqualsSignature(const QString &objectClassName, const QString &objectId) const
{
    return ClassName() == objectClassName && Id() == objectId;
}

bool TVorantObject::EqualsPersistentSignature(const QString &objectClassName, const QString &objectId) const
{
    return IsPersistent() && ClassName() == objectClassName && PersistentId() == objectId;
}

QString TVorantObject::GetNamePath() const
{
    return ClassName() + QLatin1Char('.') + Id();
}

// ---------------------------------------------------------------------------------------
// Change tracking

void TVorantObject::Changed()
{
    // A disabled object also stops the change from climbing to its owner.
    if (ChangesDisabled())
        return;
    m_isChanged = true;
    // Rises with each change and is not set back by Unchanged, so a caller can compare two
    // readings to see whether anything happened in between.
    ++m_changeCount;
    // The owner is told before this object's own listeners. Its Changed does the same in turn, so
    // a change in a nested part climbs the chain until an object has no owner or its owner has
    // changes disabled.
    if (m_owner && !m_owner->ChangesDisabled()) {
        m_owner->Changed();
        m_owner->PartChanged(this);
    }
    Fire(&TVorantObjectEvents::OnChange);
    VorantObjectNotifiers()->Notify(this, onChanged);
}

void TVorantObject::Unchanged()
{
    // Works down through the attributes and does not climb to the owner. It fires no event and
    // takes effect even while changes are disabled.
    m_isChanged = false;
    // An attribute still waiting to be made is unchanged.
    for (std::size_t slot = 0, count = AttributeCount(); slot < count; ++slot)
        if (IsMadeAt(slot))
            AttributeAt(slot)->Unchanged();
}

void TVorantObject::EnableChanges()
{
    // Disabling is counted: after two disables the first call here leaves changes off, the second
    // turns them on. At zero a further call does nothing.
    if (m_changesDisabledCount > 0)
        --m_changesDisabledCount;
}

void TVorantObject::SetIsChanged(bool value)
{
    if (value == IsChanged())
        return;
    // Setting true goes through Changed with all its events, and so has no effect while changes
    // are disabled; setting false always takes effect.
    if (value)
        Changed();
    else
        Unchanged();
}

void TVorantObject::NotifyAttributeChange(TVorantAttribute *attribute)
{
    if (ChangesDisabled())
        return;
    // The hook and the event run for a virtual container too; for it only the change of the object
    // itself is left out.
    AfterAttributeChange(attribute);
    Fire(&TVorantObjectEvents::OnAttributeChanged, attribute);
    if (!IsVirtualContainer(attribute))
        Changed();
}

void TVorantObject::NotifyBeforeContentChange(TVorantContainer *container, TVorantContentChangeType changeType,
                                              int index, TVorantObject *object)
{
    // While changes are disabled neither the hook nor the event runs, so code that mirrors a
    // container's content must bring itself up to date afterwards.
    if (ChangesDisabled())
        return;
    BeforeContentChange(container, changeType, index, object);
    Fire(&TVorantObjectEvents::OnBeforeContentChange, container, changeType, index, object);
}

void TVorantObject::NotifyAfterContentChange(TVorantContainer *container, TVorantContentChangeType changeType,
                                             int index, TVorantObject *object)
{
    if (ChangesDisabled())
        return;
    AfterContentChange(container, changeType, index, object);
    Fire(&TVorantObjectEvents::OnAfterContentChange, container, changeType, index, object);
}

// ---------------------------------------------------------------------------------------
// State snapshots

TVorantObjectStateValues &TVorantObject::SavedState()
{
    return EnsuredExtras(m_extras).SavedState;
}

TVorantObjectStateValues TVorantObject::State() const
{
    return {PersistentId(), m_updateCount, m_isChanged};
}

// Writes the members directly: Id does not follow the persistent id as it does in SetPersistentId,
// and no event fires.
void TVorantObject::SetState(const TVorantObjectStateValues &state)
{
    m_persistentId.Assign(state.PersistentId);
    m_updateCount = state.UpdateCount;
    m_isChanged = state.IsChanged;
}

void TVorantObject::SaveState()
{
    // Without a persistent state there is nothing to go back to. The level stays 0, and a later
    // CommitState or RestoreState does nothing.
    if (!IsPersistent())
        return;
    // Only the outermost call takes a snapshot. Outside a transaction the level goes from 0 to 1;
    // inside one it goes from 0 to 2, so the step's own commit or restore only lowers it to 1, and
    // the call that finds 1 is the one acting on the snapshot.
    if (m_saveStateLevel == 0) {
        SavedState() = State();
        TVorantConnector *connector = Connector();
        if (connector && connector->InTransaction()) {
            // The snapshot then lives until the connector's transaction ends.
            connector->AddTransactedObject(this);
            ++m_saveStateLevel;
        }
    }
    ++m_saveStateLevel;
}

void TVorantObject::CommitState()
{
    if (m_saveStateLevel == 0)
        return;
    // Only the outermost commit moves the snapshot up to the present state; inner ones just lower
    // the level.
    if (m_saveStateLevel == 1) {
        try {
            SavedState() = State();
        } catch (const Exception &error) {
            throw EVorantError(SIrreversibleError().arg(ClassName(), Id(), error.Message()), &error);
        }
    }
    --m_saveStateLevel;
}

void TVorantObject::RestoreState()
{
    if (m_saveStateLevel == 0)
        return;
    // Inner restores only lower the level; the snapshot is put back by the outermost one, and not
    // for an abandoned object.
    if (m_saveStateLevel == 1 && !IsAbandoned()) {
        try {
            // The cache key follows the restored persistent id; a persistent object is
            // cached again even when the failed step had taken it out.
            TVorantObjectStore *store = ObjectStore();
            // Taken out of the cache before the state changes, while the object still has the
            // persistent id it may be cached under.
            store->UncacheObject(this);
            SetState(SavedState());
            if (IsPersistent())
                store->CacheObject(this);
        } catch (const Exception &error) {
            throw EVorantError(SIrreversibleError().arg(ClassName(), Id(), error.Message()), &error);
        }
    }
    --m_saveStateLevel;
}

// ---------------------------------------------------------------------------------------
// Attributes

TVorantAttributeField TVorantObject::AttributeAddress(const QString &name) const
{
    const QMetaObject *meta = metaObject();
    const int index = VorantFindFieldIndex(meta, name);
    // A property that exists but is not typed with an attribute class counts as not found, and the
    // result is an empty field.
    const TClass fieldClass = index >= 0 ? VorantAttributeFieldClass(meta, index) : nullptr;
    if (!fieldClass)
        return {};
    return TVorantAttributeField(const_cast<TVorantObject *>(this), index, fieldClass);
}

TVorantAttribute *TVorantObject::FindAttribute(const QString &attributeName) const
{
    // Every attribute read from a stream is looked up by name: the table made with the
    // attributes answers without walking them while their names stand as they were.
    if (m_fieldTable && m_fieldTable->NamesHold()) {
        // Three answers are told apart: zero or more is the slot, -2 means the table cannot say
        // and the attributes are walked, and any other negative number means there is no such
        // attribute.
        const int slot = m_fieldTable->SlotNamed(attributeName);
        if (slot != -2)
            return slot < 0 ? nullptr : AttributeAt(std::size_t(slot));
    }
    for (std::size_t slot = 0, count = AttributeCount(); slot < count; ++slot) {
        // The walk reads each attribute's own name and so makes waiting ones as it passes them.
        TVorantAttribute *attribute = AttributeAt(slot);
        if (SameText(attribute->Name(), attributeName))
            return attribute;
    }
    return nullptr;
}

TVorantAttribute *TVorantObject::FindAttribute(const QString &attributeName, const void *hint) const
{
    if (m_fieldTable && m_fieldTable->NamesHold()) {
        // The hint is the table entry that came with the name from the converter. When the table
        // finds no slot for it, the search goes by name.
        const int slot = m_fieldTable->SlotOfHint(hint, attributeName);
        if (slot >= 0)
            return AttributeAt(std::size_t(slot));
    }
    return FindAttribute(attributeName);
}

TVorantAttribute *TVorantObject::AttributeByName(const QString &attributeName) const
{
    if (TVorantAttribute *found = FindAttribute(attributeName))
        return found;
    throw EVorantError(SAttributeNotFound().arg(attributeName, ClassName()));
}

void TVorantObject::ResetAttributes()
{
    // Goes through AttributeAt, so attributes still waiting are made here before they are reset.
    for (std::size_t slot = 0, count = AttributeCount(); slot < count; ++slot)
        AttributeAt(slot)->Reset();
}

void TVorantObject::ForEachAttribute(const TVorantAttributeProc &proc)
{
    if (!proc)
        return;
    // The objects between the start and the one being walked, shared by the whole recursion to
    // stop circles.
    std::vector<const TVorantObject *> path;
    WalkAttributes(proc, path);
}

void TVorantObject::WalkAttributes(const TVorantAttributeProc &proc, std::vector<const TVorantObject *> &path)
{
    // Only objects on the current path are skipped. With A to B and back to A the walk stops at
    // the second A, but a B reached from both A and C is visited twice.
    if (std::find(path.begin(), path.end(), this) != path.end())
        return;
    const TVorantClassMetadata *classMetadata = Metadata();
    if (classMetadata->AttributeMetadataCount() == 0)
        return;
    path.push_back(this);
    const TVorantAttributeMetadatas *declared = classMetadata->AttributeMetadatas();
    for (int i = 0; i < declared->Count(); ++i) {
        // The order is that of the declared metadata, not of the slots. A declared name without an
        // attribute gives null, which neither branch below reports.
        TVorantAttribute *attribute = FindAttribute(declared->Items(i)->Name());
        if (auto *container = VorantAttributeCast<TVorantContainer>(attribute)) {
            // A container is reported first itself with index 0; the attributes of its items
            // follow with the item's position plus one.
            proc(attribute, container, 0);
            for (int j = 0; j < container->Count(); ++j) {
                if (!container->HasItem(j))
                    continue;
                // Attributes of the item at position 2 are reported with 3. What an inner walk
                // passes as container and index is dropped, so attributes in a container within an
                // item are still reported with this outer container and position.
                const auto itemProc = [&proc, container, j](TVorantAttribute *itemAttribute, TVorantContainer *, int) {
                    proc(itemAttribute, container, j + 1);
                };
                container->GetInstance(j)->WalkAttributes(itemProc, path);
            }
        } else if (attribute) {
            proc(attribute, nullptr, 0);
            auto *element = VorantAttributeCast<TVorantElement>(attribute);
            // The value object's attributes are reported through the same proc, so at this level
            // they come with no container and index 0.
            if (element && element->HasValue())
                element->GetValue()->WalkAttributes(proc, path);
        }
    }
    path.pop_back();
}

bool TVorantObject::IsDefault() const
{
    if (!Id().isEmpty())
        return false;
    for (std::size_t slot = 0, count = AttributeCount(); slot < count; ++slot) {
        // Looks without making anything: a waiting attribute is judged by the class's untouched
        // one.
        if (!PeekAttributeAt(slot)->IsDefault())
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Containers

TVorantContainer *TVorantObject::LookUpDefaultContainer() const
{
    const TClass objectClass = &TVorantObject::staticMetaObject;
    // Goes from the actual class towards its bases, so the nearest class that names a container
    // decides. TVorantObject itself is not asked.
    for (TClass current = ClassType(); current && current != objectClass; current = current->superClass()) {
        // Looked up without adding: Metadata() would enter every class on the way into the model.
        const TVorantClassMetadata *classMetadata = VorantFindClassMetadata(::ClassName(current));
        if (classMetadata && !classMetadata->DefaultContainerName().isEmpty())
            return AsContainer(FindAttribute(classMetadata->DefaultContainerName()));
    }
    return nullptr;
}

TVorantContainer *TVorantObject::DefaultContainer()
{
    // Kept once found. A null is not remembered as an answer, so the search runs again at the next
    // call.
    if (!m_defaultContainer)
        m_defaultContainer = LookUpDefaultContainer();
    if (!m_defaultContainer)
        throw EVorantError(SNoDefaultContainer().arg(ClassName()));
    return m_defaultContainer;
}

bool TVorantObject::HasDefaultContainer()
{
    if (!m_defaultContainer)
        m_defaultContainer = LookUpDefaultContainer();
    return m_defaultContainer != nullptr;
}

TVorantContainer *TVorantObject::FindContainer(const QString &containerName)
{
    // An empty name stands for the default container.
    if (containerName.isEmpty())
        return HasDefaultContainer() ? m_defaultContainer : nullptr;
    return AsContainer(FindAttribute(containerName));
}

TVorantContainer *TVorantObject::ContainerByName(const QString &containerName)
{
    if (TVorantContainer *found = FindContainer(containerName))
        return found;
    // An empty name gets a message of its own, since there is no name to report.
    if (containerName.isEmpty())
        throw EVorantError(SDefaultContainerNotFound().arg(ClassName()));
    throw EVorantError(SContainerNotFound().arg(containerName, ClassName()));
}

int TVorantObject::AddObject(TVorantObject *object)
{
    // This method and those after it down to ObjectClass pass straight on to the default
    // container, so each raises EVorantError for a class that has none. HasDefaultContainer can be
    // asked first.
    return DefaultContainer()->Add(object);
}

void TVorantObject::InsertObject(int index, TVorantObject *object)
{
    DefaultContainer()->Insert(index, object);
}

void TVorantObject::DeleteObject(int index)
{
    DefaultContainer()->Delete(index);
}

int TVorantObject::RemoveObject(TVorantObject *object)
{
    return DefaultContainer()->Remove(object);
}

int TVorantObject::IndexOfObject(TVorantObject *object)
{
    return DefaultContainer()->IndexOf(object);
}

void TVorantObject::ClearObjects()
{
    DefaultContainer()->Clear();
}

TVorantObject *TVorantObject::Objects(int index)
{
    return DefaultContainer()->Items(index);
}

void TVorantObject::SetObjects(int index, TVorantObject *object)
{
    DefaultContainer()->SetItems(index, object);
}

int TVorantObject::ObjectCount()
{
    return DefaultContainer()->Count();
}

int TVorantObject::ObjectChangeCount()
{
    return DefaultContainer()->ChangeCount();
}

TClass TVorantObject::ObjectClass()
{
    return DefaultContainer()->RequiredClass();
}

TVorantAttribute *VorantFindAttributePath(const QString &path, TVorantObject *object, bool raiseIfMissing)
{
    // An empty path or a missing object gives null even when raiseIfMissing is set.
    if (path.isEmpty() || !object)
        return nullptr;
    const QStringList elements = path.split(QLatin1Char('.'));
    TVorantObject *current = object;
    TVorantAttribute *found = nullptr;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        // For "Customer.City", Customer is found on the object, its value becomes current, and
        // City is found there and returned. Each name is looked up with or without raising, as the
        // caller chose.
        found = raiseIfMissing ? current->AttributeByName(elements[i]) : current->FindAttribute(elements[i]);
        if (!found)
            return nullptr;
        auto *element = VorantAttributeCast<TVorantElement>(found);
        if (!element || i + 1 == elements.size())
            continue;
        current = element->GetValue();
        // An element without a value ends the walk, and that element is returned rather than null.
        if (!current)
            break;
    }
    return found;
}

// ---------------------------------------------------------------------------------------
// Condition

TVorantConnector *TVorantObject::Connector() const
{
    // The cast is unchecked and relies on the constructor and SetConnector, which store nothing
    // but a TVorantConnector.
    return static_cast<TVorantConnector *>(ConnectorComponent());
}

void TVorantObject::SetConnector(TVorantConnector *connector)
{
    SetConnectorComponent(connector);
    // The store was obtained from the former connector; the next call of ObjectStore asks the new
    // one.
    m_objectStore = nullptr;
}

TVorantObjectStore *TVorantObject::ObjectStore()
{
    // Without a connector there is no store, and callers get null.
    TVorantConnector *connector = Connector();
    if (!connector)
        return nullptr;
    if (!m_objectStore)
        m_objectStore = connector->EnsureObjectStore(ClassType());
    return m_objectStore;
}

bool TVorantObject::CanDispose() const
{
    // A part does not decide for itself: the question climbs to the outermost owner, whose
    // CanStore gives the answer.
    return m_owner ? m_owner->CanDispose() : CanStore();
}

// The links form a ring inside the holders themselves, so adding allocates nothing. A link must
// therefore stay at its address while it is in the ring.
void TVorantObject::AddHolder(TVorantHolderLink &link)
{
    // A link is in one ring at a time, so it leaves its former object before joining this one.
    if (link.Object)
        link.Object->RemoveHolder(link);
    link.Object = this;
    if (!m_firstHolder) {
        link.Previous = link.Next = &link;
        m_firstHolder = &link;
    } else {
        // The first link's Previous is the last one, so appending needs no walk. With A and B in
        // the ring, adding C gives B to C, C to A, and A's Previous becomes C.
        TVorantHolderLink *last = m_firstHolder->Previous;
        link.Previous = last;
        link.Next = m_firstHolder;
        last->Next = &link;
        m_firstHolder->Previous = &link;
    }
    ++m_holderCount;
}

void TVorantObject::RemoveHolder(TVorantHolderLink &link)
{
    // A link that is not in this ring is ignored, which also makes a second removal harmless.
    if (link.Object != this)
        return;
    // A link that follows itself is the only one, and the ring becomes empty.
    if (link.Next == &link) {
        m_firstHolder = nullptr;
    } else {
        link.Previous->Next = link.Next;
        link.Next->Previous = link.Previous;
        if (m_firstHolder == &link)
            m_firstHolder = link.Next;
    }
    // Clears the neighbours and the object but keeps the holder, so the link can be added again.
    link = TVorantHolderLink{link.Holder};
    --m_holderCount;
}

// A reference that still names this object after it is gone finds its place empty.
void TVorantObject::ForgetHolders()
{
    // Counted, because a ring has no end to stop at.
    for (int left = m_holderCount; left > 0; --left) {
        TVorantHolderLink *link = m_firstHolder;
        // The link is emptied and its old Next read in one step, as emptying it first would lose
        // the way to the rest.
        m_firstHolder = std::exchange(*link, TVorantHolderLink{link->Holder}).Next;
    }
    m_firstHolder = nullptr;
    m_holderCount = 0;
}

TVorantComplex *TVorantObject::RefBy(int index) const
{
    if (index < 0 || index >= RefByCount())
        ListIndexError(index);
    const TVorantHolderLink *link = m_firstHolder;
    // Walks from the first holder, in the order they were added, so a high index costs as many
    // steps.
    while (index-- > 0)
        link = link->Next;
    return link->Holder;
}

int TVorantObject::RefByCount() const
{
    return m_holderCount;
}

void TVorantObject::SetOwnerInfo(TVorantObject *owner, TVorantComplex *ownerAttribute)
{
    // Setting the same pair again does not call OwnerChanged.
    if (owner == m_owner && ownerAttribute == m_ownerAttribute)
        return;
    // Both members are replaced before the hook runs: it reads the new owner from the object and
    // gets the old one as arguments.
    TVorantObject *oldOwner = std::exchange(m_owner, owner);
    TVorantComplex *oldOwnerAttribute = std::exchange(m_ownerAttribute, ownerAttribute);
    OwnerChanged(oldOwner, oldOwnerAttribute);
}

QString TVorantObject::Invoke(const QString &methodName, TParams *params)
{
    // For "DoWork" the method sought is "DoWork(TParams*)", in the normalised form that
    // indexOfMethod compares with.
    const QByteArray signature = QMetaObject::normalizedSignature((methodName + QStringLiteral("(TParams*)")).toLatin1());
    const int index = metaObject()->indexOfMethod(signature.constData());
    const QMetaMethod method = index >= 0 ? metaObject()->method(index) : QMetaMethod();
    // Signals and slots are refused, as is a method that does not return a QString; that last test
    // also catches an unknown name, whose empty method has no return type. The failure comes back
    // as the result text and is not raised.
    if (method.methodType() != QMetaMethod::Method || method.returnMetaType() != QMetaType::fromType<QString>())
        return SMethodNotFound().arg(methodName, ClassName());
    QString result;
    // A direct call runs at once in the calling thread, so the result is filled when it returns.
    method.invoke(this, Qt::DirectConnection, Q_RETURN_ARG(QString, result), Q_ARG(TParams *, params));
    return result;
}

void TVorantObject::GetDetailsStatementValues(QString &, QString &sequenceNoFieldName, QString &orderByClause)
{
    // The object's update count serves both as the sequence field and for the order. The first
    // argument is left as the caller passed it.
    sequenceNoFieldName = QStringLiteral("UpdateCount");
    orderByClause = QStringLiteral("UpdateCount");
}

// ---------------------------------------------------------------------------------------
// Assignment and streaming

void TVorantObject::Assign(const TPersistent *source)
{
    BeforeAssign();
    // A source that is not streamable is left to the base class; BeforeAssign has run by then, but
    // AfterAssign does not.
    if (!qobject_cast<const TVorantStreamable *>(source)) {
        TVorantStreamable::Assign(source);
        return;
    }
    const auto *other = qobject_cast<const TVorantObject *>(source);
    // The source must be of this object's class or a descendant. For another streamable source
    // nothing is copied, though AfterAssign still runs.
    if (other && other->InheritsFrom(ClassType())) {
        for (std::size_t slot = 0, count = other->AttributeCount(); slot < count; ++slot) {
            // The source is only looked at, so its waiting attributes stay unmade. Attributes are
            // paired by name, and one that this object lacks is passed over.
            const TVorantAttribute *sourceAttribute = other->PeekAttributeAt(slot);
            if (TVorantAttribute *attribute = FindAttribute(sourceAttribute->Name()))
                attribute->Assign(sourceAttribute);
        }
    }
    AfterAssign();
}

void TVorantObject::ReadObject(TVorantReader &reader)
{
    // Reading fills the object without marking it as changed. The order mirrors WriteObject: the
    // id, then pairs of name and value, then the end of the list.
    const TVorantDisabledChanges disabled(this);
    SetId(reader.ReadStr());
    // Values read from a text come with the entry of the class's table that named each.
    auto *list = dynamic_cast<TVorantValueListReader *>(&reader);
    while (!reader.EndOfList()) {
        const void *hint = nullptr;
        const QString name = list ? list->ReadName(hint) : reader.ReadStr();
        TVorantAttribute *attribute = hint ? FindAttribute(name, hint) : FindAttribute(name);
        // The value of an unknown name must still be skipped, or the next read would take it for a
        // name.
        if (attribute)
            attribute->ReadValue(reader);
        else
            reader.SkipValue();
    }
    reader.ReadListEnd();
}

void TVorantObject::WriteObject(TVorantWriter &writer)
{
    writer.WriteStr(Id());
    for (std::size_t slot = 0, count = AttributeCount(); slot < count; ++slot) {
        // One still waiting is written as the new attribute it stands for would be: the
        // class's untouched one, which writing only reads.
        const TVorantAttribute *attribute = PeekAttributeAt(slot);
        // Default values are left out unless the attribute is mandatory. ReadObject does not reset
        // what a stream omits, so reading into an object already in use keeps its old values for
        // those attributes.
        if (attribute->IsMandatory() || !attribute->IsDefault())
            const_cast<TVorantAttribute *>(attribute)->WriteObject(writer);
    }
    writer.WriteListEnd();
}

// ---------------------------------------------------------------------------------------
// Registration

void VorantRegisterObjectClasses()
{
    // The initialiser of a local static runs once, so calling this again registers nothing twice.
    static const bool registered = [] {
        const TClass objectClass = &TVorantObject::staticMetaObject;
        VorantCreateInstance().Override(objectClass, [](TClass aClass, const TInstanceArg &arg) -> TPersistent * {
            return TVorantObject::CreateInstance(aClass, arg);
        });
        VorantConvertToBinary().Override(objectClass, [](TClass aClass, TVorantTextToBinaryConverter &converter) {
            VorantCheckClass(aClass, &TVorantObject::staticMetaObject);
            const TVorantAttributeMap *members = TVorantObject::Metadata(aClass)->MemberMap();
            // Each element of the record is looked up: through the class's table of the map.
            const std::shared_ptr<const TVorantAttributeFieldTable> fields = VorantFieldTableOf(*members, aClass);
            // A plan is noted only while the table's names are valid and the class converts
            // through this very function; a descendant with its own conversion may lay out its
            // record differently.
            if (converter.NotesPlan() && fields->NamesHold() && ConvertsAsObject(aClass))
                NotePlannedRecord(converter, aClass, fields);
            converter.ConvertObjectContent([members, &fields](const QString &name) {
                using TElement = TVorantTextToBinaryConverter::TAttributeElement;
                // Asked anew for each name. Once the names have moved away from the table, the map
                // gives the type and no entry goes along, so the object read later searches by
                // name.
                if (!fields->NamesHold()) {
                    const TVorantAttributeMetadata *metadata = members->Find(name);
                    return TElement{metadata ? metadata->AttributeType() : atUnknown, nullptr};
                }
                // The entry found goes along with the value: the object made finds its
                // attribute through it instead of searching the name again.
                const TVorantAttributeFieldTable::TEntry *entry = fields->EntryOf(name);
                return entry ? TElement{entry->Metadata->AttributeType(), entry} : TElement{};
            }, fields);
        });
        VorantConvertToText().Override(objectClass, [](TClass, TVorantBinaryToTextConverter &converter) {
            converter.ConvertObjectContent();
        });
        VorantRegisterObjectReferenceClass();
        return true;
    }();
    Q_UNUSED(registered);
}
