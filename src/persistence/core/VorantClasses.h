#pragma once

// The serialisation layer of the persistence framework: its error family, the base of
// everything that streams (TVorantStreamable), the named collections the model metadata
// is built on, and the entry points that read and write one object in the binary object
// stream or its XML text form.
//
// An object record is the class name as a short string, the content, and the end marker
// 0x00. The content depends on the kind of object: a streamable writes its own, a named
// collection its items (each an object record) and an end marker, a named collection
// item its published properties and an end marker.

#include "VorantTaggedWords.h"
#include "VorantTypes.h"

#include "ClassRegistry.h"
#include "Classes.h"
#include "Exceptions.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <type_traits>

class TStream;
class TStrings;
class TVorantReader;
class TVorantWriter;
class TVorantStream;
class TVorantBinaryToTextConverter;
class TVorantTextToBinaryConverter;

// The framework's general error; keeps the error it replaces as inner exception.
class EVorantError : public Exception
{
public:
    explicit EVorantError(const QString &message = QString(), const Exception *inner = nullptr);
    QString ClassName() const override { return QStringLiteral("EVorantError"); }
    std::shared_ptr<Exception> Clone() const override { return std::make_shared<EVorantError>(*this); }
    [[noreturn]] void Raise() const override { throw *this; }
};

// Malformed or unexpected stream content.
HV_DECLARE_EXCEPTION(EVorantStreamError, EVorantError)
// A value or object that an attribute refuses.
HV_DECLARE_EXCEPTION(EVorantValidationError, EVorantError)
// An index out of range.
HV_DECLARE_EXCEPTION(EVorantRangeError, EVorantError)
// A value that cannot be converted.
HV_DECLARE_EXCEPTION(EVorantConversionError, EVorantError)

// The stream errors' texts: "Classe %s inattesa. Prevista classe %s",
// "La classe %s non è serializzabile: ", "Tipo di valore non valido: '%s'".
QString SVorantUnexpectedClass();
QString SVorantClassNotSerializable();
QString SVorantInvalidValueType();
QString SVorantExtraRootElement();

// Called after each object record a stream reads or writes, nested ones included.
using TVorantProcessObjectEvent = std::function<void(TVorantStream *sender, TPersistent *object)>;

// The base of everything that writes its own content to an object stream.
class TVorantStreamable : public TPersistent
{
    Q_OBJECT

public:
    using TPersistent::TPersistent;

    // A streamable source changes nothing here; anything else is refused as by TPersistent.
    void Assign(const TPersistent *source) override;
    // The content of the object record; nothing here.
    virtual void ReadObject(TVorantReader &reader);
    virtual void WriteObject(TVorantWriter &writer);

    // The object as one object record; a nil stream does nothing.
    void LoadFromStream(TStream *stream, const TVorantProcessObjectEvent &processEvent = {});
    void SaveToStream(TStream *stream, const TVorantProcessObjectEvent &processEvent = {});
};

// A collection item with a name (its display name), streamed as its published properties.
class TVorantCollectionItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)

public:
    explicit TVorantCollectionItem(TCollection *collection = nullptr);

    virtual QString Name() const { return m_name; }
    virtual void SetName(const QString &name);
    void SetDisplayName(const QString &value) override;
    // From another named item: its name; anything else as by TPersistent.
    void Assign(const TPersistent *source) override;

    // The published properties and the end marker.
    virtual void ReadObject(TVorantReader &reader);
    virtual void WriteObject(TVorantWriter &writer);

protected:
    QString GetDisplayName() const override { return Name(); }

private:
    QString m_name;
};

// A collection of named items, found by name ignoring ASCII case.
class TVorantCollection : public TCollection
{
    Q_OBJECT

public:
    // Without an item class, TVorantCollectionItem.
    explicit TVorantCollection(TClass itemClass = nullptr);

    TVorantCollectionItem *Find(const QString &name) const;
    // The first item whose Name equals name ignoring ASCII case; -1 when none.
    int IndexOf(const QString &name) const;
    // The item's index when it belongs here, else -1.
    int IndexOf(const TCollectionItem *item) const;
    // Deletes the item when it belongs here; its former index or -1.
    int Remove(TCollectionItem *item);
    // Clears the list and adds each non-empty item name in order.
    void GetItemNames(TStrings &list) const;

    // Each item as an object record, then the end marker. Reading empties the collection first.
    virtual void ReadObject(TVorantReader &reader);
    virtual void WriteObject(TVorantWriter &writer);
};

// A named collection that knows the object holding it (not owned).
class TVorantOwnedCollection : public TVorantCollection
{
    Q_OBJECT

public:
    explicit TVorantOwnedCollection(TPersistent *owner = nullptr, TClass itemClass = nullptr);

    void SetOwner(TPersistent *owner) { m_owner = owner; }
    // From another owned collection: its items and its owner.
    void Assign(const TPersistent *source) override;

protected:
    TPersistent *GetOwner() const override { return m_owner; }

private:
    TPersistent *m_owner = nullptr;
};

// A list that does not own its items, with a name descendants keep.
class TVorantNamedList : public TList
{
public:
    virtual QString Name() const { return QString(); }
    virtual void SetName(const QString &) {}
};

// Class-level operations of everything that streams. Each class uses the entry of its
// nearest ancestor unless it overrides it (Override on the table):
// - CreateInstance(Arg): the instance a reader makes for a record of the class. A
//   streamable: its parameterless constructor; a named collection: a collection of item
//   class Arg (TVorantCollectionItem when none); a named item: an item of Arg's collection.
// - ConvertToBinary / ConvertToText: the content of a record between the two forms. A
//   streamable: nothing; a named item: its published properties.
using TVorantCreateInstanceMethod = TClassMethod<TPersistent *(TClass, const TInstanceArg &)>;
using TVorantConvertToBinaryMethod = TClassMethod<void(TClass, TVorantTextToBinaryConverter &)>;
using TVorantConvertToTextMethod = TClassMethod<void(TClass, TVorantBinaryToTextConverter &)>;
TVorantCreateInstanceMethod &VorantCreateInstance();
TVorantConvertToBinaryMethod &VorantConvertToBinary();
TVorantConvertToTextMethod &VorantConvertToText();

// Registers the framework's own streaming classes by name (safe to call more than once).
void VorantRegisterStreamClasses();

// Whether a class streams, and as what.
bool VorantIsStreamable(TClass aClass);
bool VorantIsCollection(TClass aClass);
bool VorantIsCollectionItem(TClass aClass);

// One object to a stream: sfBinary as an object record, sfXML as its XML text form in
// UTF-8 without an XML declaration.
void VorantWriteObject(TStream *stream, TVorantStreamFormat format, TPersistent *object);
// One object from a stream, into object or (nullptr) into a new instance, which is the
// answer (the caller owns it, unless it is an item its collection adopted). sfXML takes
// the rest of the stream from its position, decoded as VorantDecodeXMLText does; text
// after the root element other than white space and comments is refused. A failed read
// leaves object partly filled; callers that need all or nothing read into a fresh object.
TPersistent *VorantReadObject(TStream *stream, TVorantStreamFormat format, TPersistent *object = nullptr);
// The same read from text already decoded.
TPersistent *VorantReadObjectFromXMLText(const QString &decoded, TPersistent *object = nullptr);
// A TVorantStream does the work itself (and gets the event when one is given); any other
// stream is wrapped for the call. A nil stream answers nil and does nothing.
TPersistent *VorantReadObjectFromStream(TStream *stream, TPersistent *object, const TInstanceArg &arg = {},
                                        const TVorantProcessObjectEvent &onProcessObject = {});
void VorantWriteObjectToStream(TStream *stream, TPersistent *object,
                               const TVorantProcessObjectEvent &onProcessObject = {});
// The XML text form as stored: UTF-8 (a leading byte-order mark dropped), with each byte
// that starts no valid sequence read as its Windows-1252 character; a file without one
// valid multi-byte sequence (a legacy copy) reads as Windows-1252 throughout. invalidLine
// gets the line of the first invalid byte, 0 when there is none.
QString VorantDecodeXMLText(const QByteArray &bytes, int *invalidLine = nullptr);
// One object record from binary to XML text, and back (skipping one leading processing
// instruction such as an XML declaration).
void VorantObjectBinaryToText(TStream &input, TStream &output);
void VorantObjectTextToBinary(TStream &input, TStream &output);

// EVorantError "Classe %s non valida. Attesa %s" when both are given and aClass does not
// derive from baseClass.
void VorantCheckClass(TClass aClass, TClass baseClass);

// Data a store fetched ahead for the retrieval of one object; its store knows its form.
class TVorantAbstractObjectData
{
public:
    virtual ~TVorantAbstractObjectData();
};

// The base of persistent objects: a streamable that a connector stores. The connector is
// a component the object does not own; when it is destroyed the object is left without
// one (abandoned) instead of pointing at freed memory.
class TVorantAbstractObject : public TVorantStreamable
{
    Q_OBJECT

public:
    using TVorantStreamable::TVorantStreamable;

protected:
    TComponent *ConnectorComponent() const { return m_connector.data(); }
    void SetConnectorComponent(TComponent *connector) { m_connector = connector; }

private:
    QPointer<TComponent> m_connector;
};

// The base of the attributes a persistent object holds: each knows its owner and its
// attribute metadata (a named item of the model), neither of which it owns.
//
// Attributes are made by the million (every object holds one per member of its class), so
// they are gadgets, not QObjects: a static meta-object for their class, name and published
// settings, and nothing of the object machinery. Each attribute class declares Q_GADGET
// and VORANT_ATTRIBUTE, which answers its class at run time; VorantAttributeCast takes the
// place of qobject_cast. An attribute class derives from one attribute class first, so that
// a pointer to it is a pointer to its attribute base.
class TVorantAbstractAttribute
{
    Q_GADGET

public:
    // What the class registry's constructors answer for attribute classes.
    using TGadgetRoot = TVorantAbstractAttribute;

    // The argument's object is the owner.
    explicit TVorantAbstractAttribute(const TInstanceArg &arg = {});
    virtual ~TVorantAbstractAttribute();
    TVorantAbstractAttribute(const TVorantAbstractAttribute &) = delete;
    TVorantAbstractAttribute &operator=(const TVorantAbstractAttribute &) = delete;

    // Attributes live in the attribute pool (VorantAttributePool.h). The virtual destructor
    // makes the size given back the size of the attribute's own class.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size) noexcept;
    // Construction in place (as the meta-type system does) stays available.
    static void *operator new(std::size_t, void *place) noexcept { return place; }
    static void operator delete(void *, void *) noexcept {}

    // The attribute's class.
    virtual TClass ClassType() const { return &staticMetaObject; }
    QString ClassName() const { return ::ClassName(ClassType()); }
    bool InheritsFrom(TClass aClass) const { return ClassType()->inherits(aClass); }

    // Copies source into this attribute: each kind takes the value of one of its own kind,
    // and an attribute of another kind changes nothing. EConvertError "Cannot assign a %s
    // to a %s" for a nil source.
    virtual void Assign(const TVorantAbstractAttribute *source);
    // The attribute's record in its object's stream; nothing here.
    virtual void ReadObject(TVorantReader &reader);
    virtual void WriteObject(TVorantWriter &writer);

    virtual TVorantAbstractObject *Owner() const
    {
        return reinterpret_cast<TVorantAbstractObject *>(m_ownerAndBits & OwnerMask);
    }
    TVorantCollectionItem *Metadata() const
    {
        return reinterpret_cast<TVorantCollectionItem *>(m_metadataAndFlag & ~FlagBit);
    }
    // Stores the metadata and runs Initialize; descendants may refuse metadata.
    virtual void SetMetadata(TVorantCollectionItem *metadata);
    // Stores the metadata and runs Initialize without any check: the step of the
    // class-level constructor.
    void InitializeMetadata(TVorantCollectionItem *metadata);

    // Sixteen bits a kind may keep for settings of its own, above the owner's address in
    // its word (a process is given addresses below 2^48): the program kinds keep all their
    // settings there, where two bytes of their own would cost each of an open dictionary's
    // hundreds of thousands of attributes a padded word. Zero in a new attribute.
    std::uint16_t ExtraBits() const { return std::uint16_t(m_ownerAndBits >> OwnerBits); }
    void SetExtraBits(std::uint16_t bits)
    {
        m_ownerAndBits = (m_ownerAndBits & OwnerMask) | (std::uintptr_t(bits) << OwnerBits);
    }

protected:
    // Runs whenever metadata is attached.
    virtual void Initialize() = 0;
    void SetAbstractOwner(TVorantAbstractObject *owner)
    {
        m_ownerAndBits = (m_ownerAndBits & ~OwnerMask) | OwnerWord(owner);
    }
    // One flag a kind may keep for free in the metadata's word (the changed mark of value
    // attributes): an open dictionary holds hundreds of thousands of attributes, and a flag
    // of its own would cost each of them a padded word.
    bool KindFlag() const { return (m_metadataAndFlag & FlagBit) != 0; }
    void SetKindFlag(bool value) { m_metadataAndFlag = (m_metadataAndFlag & ~FlagBit) | (value ? FlagBit : 0); }

private:
    // Metadata are objects, aligned for a pointer: their address's lowest bit is free. (The
    // layouts: VorantTaggedWords::OwnerWord and MetadataWord.)
    static constexpr std::uintptr_t FlagBit = VorantTaggedWords::MetadataWord::FlagBit;
    static constexpr int OwnerBits = VorantTaggedWords::OwnerWord::OwnerBits;
    static constexpr std::uintptr_t OwnerMask = VorantTaggedWords::OwnerWord::OwnerMask;

    static std::uintptr_t OwnerWord(TVorantAbstractObject *owner)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(owner);
        if (address & ~OwnerMask) [[unlikely]]
            FailOwnerAddress();
        return address;
    }
    [[noreturn]] static void FailOwnerAddress();

    // The owner's address, with the kind's extra bits above it.
    std::uintptr_t m_ownerAndBits = 0;
    std::uintptr_t m_metadataAndFlag = 0;
};

// Declared in each attribute class, after Q_GADGET: answers the class at run time. The
// attribute pool's blocks are aligned for a pointer, which the class may not exceed.
#define VORANT_ATTRIBUTE                                                               \
public:                                                                                \
    TClass ClassType() const override                                                  \
    {                                                                                  \
        static_assert(alignof(std::remove_cvref_t<decltype(*this)>) <= alignof(void *), \
                      "an attribute class is aligned for a pointer at most");          \
        return &staticMetaObject;                                                      \
    }                                                                                  \
                                                                                       \
private:

// The attribute as an attribute of class T (or of a class derived from it); nil when it is
// none or nil.
template <typename T>
T *VorantAttributeCast(TVorantAbstractAttribute *attribute)
{
    return attribute && attribute->InheritsFrom(&T::staticMetaObject) ? static_cast<T *>(attribute) : nullptr;
}
template <typename T>
const T *VorantAttributeCast(const TVorantAbstractAttribute *attribute)
{
    return attribute && attribute->InheritsFrom(&T::staticMetaObject) ? static_cast<const T *>(attribute) : nullptr;
}

// The class-level constructor of attributes, Create(Owner, Metadata): here the class's
// registered constructor with the owner, then SetMetadata; nullptr when the class has no
// constructor or makes no attribute.
using TVorantCreateAttributeMethod =
    TClassMethod<TVorantAbstractAttribute *(TClass, TVorantAbstractObject *, TVorantCollectionItem *)>;
TVorantCreateAttributeMethod &VorantCreateAttribute();
