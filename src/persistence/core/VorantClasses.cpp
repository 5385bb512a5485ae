/*
 * Reads and writes single persistent objects as binary records or XML text, and supplies the base
 * behaviour of the collections, items and attributes stored that way. Writing XML first builds the
 * binary record in memory and then converts it; reading XML decodes the bytes, converts the text
 * to a list of values and reads the object from that list. The class-level tables decide by class
 * how a reader makes an instance and how a record's content is converted. Collections hand
 * themselves to the reader as the argument, so the items made for their records join them.
 * Attributes take a separate path: pool memory, a gadget constructor, then metadata.
 */
#include "VorantClasses.h"

#include "VorantAttributePool.h"
#include "VorantConverters.h"
#include "VorantStreams.h"
#include "VorantUtils.h"
#include "VorantValueList.h"

#include "StringList.h"
#include "SysUtils.h"
#include "TextFiles.h"

#include <memory>

namespace {

QString SInvalidClass() { return QStringLiteral("Classe %1 non valida. Attesa %2"); }

TClass ItemClassOf(const TInstanceArg &arg)
{
    return arg.Class ? arg.Class : &TVorantCollectionItem::staticMetaObject;
}

// Takes ownership of made: an object that is no TPersistent is deleted here and answered as
// nullptr, so the caller has nothing to free. A null made passes through, since deleting null does
// nothing.
TPersistent *AsPersistent(QObject *made)
{
    auto *persistent = qobject_cast<TPersistent *>(made);
    if (!persistent)
        delete made;
    return persistent;
}

// The base entries of the class-level operations, made once on first use.
void RegisterBaseOperations(TVorantCreateInstanceMethod &createInstance)
{
    createInstance.Override(&TVorantStreamable::staticMetaObject, [](TClass aClass, const TInstanceArg &) {
        return AsPersistent(ConstructClass(aClass));
    });
    // For a collection the argument's Class is the item class. It is wrapped afresh, so the
    // constructor receives a class even when the record's reader gave none.
    createInstance.Override(&TVorantCollection::staticMetaObject, [](TClass aClass, const TInstanceArg &arg) {
        return AsPersistent(ConstructClass(aClass, TInstanceArg(ItemClassOf(arg))));
    });
    // For an item the argument's Object is the collection it is to join.
    // TVorantCollection::ReadObject passes itself there and afterwards checks that the item really
    // belongs to it.
    createInstance.Override(&TVorantCollectionItem::staticMetaObject, [](TClass aClass, const TInstanceArg &arg) {
        return AsPersistent(ConstructClass(aClass, TInstanceArg(arg.Object)));
    });
}

} // namespace

QString VorantDecodeXMLText(const QByteArray &bytes, int *invalidLine)
{
    static const QByteArray byteOrderMark("\xEF\xBB\xBF");
    // The mark is three bytes and holds no line break, so lines counted in body are also the lines
    // of the original bytes.
    const QByteArray body = bytes.startsWith(byteOrderMark) ? bytes.mid(byteOrderMark.size()) : bytes;
    TMixedUtf8Text decoded = DecodeMixedUtf8(body);
    if (invalidLine)
        *invalidLine = decoded.FirstInvalidOffset < 0 ? 0 : LineOfOffset(body, decoded.FirstInvalidOffset);
    // A member of a local is not moved by a plain return, hence the explicit move.
    return std::move(decoded.Text);
}


// ---------------------------------------------------------------------------------------
// Errors

QString SVorantUnexpectedClass()
{
    // %1 takes the class found and %2 the class expected. Both are filled by one arg call in that
    // order, as TVorantCollection::ReadObject does.
    return QStringLiteral("Classe %1 inattesa. Prevista classe %2");
}

QString SVorantClassNotSerializable()
{
    return QStringLiteral("La classe %1 non \u00E8 serializzabile: ");
}

QString SVorantExtraRootElement()
{
    return QStringLiteral("Il documento contiene pi\u00F9 di un elemento radice");
}

QString SVorantInvalidValueType()
{
    return QStringLiteral("Tipo di valore non valido: '%1'");
}

EVorantError::EVorantError(const QString &message, const Exception *inner) : Exception(message)
{
    if (inner)
        SetInnerException(*inner);
}

// ---------------------------------------------------------------------------------------
// Class-level operations

TVorantCreateInstanceMethod &VorantCreateInstance()
{
    // The table is filled inside the initialiser of a local static, so nobody can get the
    // reference before the base entries are in, whichever thread calls first. That protection
    // covers the building only: callers who Override later change the one table that all share.
    static TVorantCreateInstanceMethod method = [] {
        TVorantCreateInstanceMethod made;
        RegisterBaseOperations(made);
        return made;
    }();
    return method;
}

TVorantConvertToBinaryMethod &VorantConvertToBinary()
{
    // Only named items get an entry here. Their content is their published properties, so the
    // conversion must stay in step with TVorantCollectionItem::ReadObject and WriteObject.
    static TVorantConvertToBinaryMethod method = [] {
        TVorantConvertToBinaryMethod made;
        made.Override(&TVorantCollectionItem::staticMetaObject,
                      [](TClass, TVorantTextToBinaryConverter &converter) { converter.ConvertProperties(); });
        return made;
    }();
    return method;
}

TVorantConvertToTextMethod &VorantConvertToText()
{
    static TVorantConvertToTextMethod method = [] {
        TVorantConvertToTextMethod made;
        made.Override(&TVorantCollectionItem::staticMetaObject,
                      [](TClass, TVorantBinaryToTextConverter &converter) { converter.ConvertProperties(); });
        return made;
    }();
    return method;
}

void VorantRegisterStreamClasses()
{
    // The initialiser runs once per process, so later calls do not register the classes again.
    static const bool registered = [] {
        RegisterClass<TVorantCollection>();
        RegisterClass<TVorantCollectionItem>();
        return true;
    }();
    Q_UNUSED(registered);
}

bool VorantIsStreamable(TClass aClass)
{
    return InheritsFrom(aClass, &TVorantStreamable::staticMetaObject);
}

bool VorantIsCollection(TClass aClass)
{
    return InheritsFrom(aClass, &TVorantCollection::staticMetaObject);
}

bool VorantIsCollectionItem(TClass aClass)
{
    return InheritsFrom(aClass, &TVorantCollectionItem::staticMetaObject);
}

// ---------------------------------------------------------------------------------------
// TVorantStreamable

void TVorantStreamable::Assign(const TPersistent *source)
{
    if (!qobject_cast<const TVorantStreamable *>(source))
        TPersistent::Assign(source);
}

void TVorantStreamable::ReadObject(TVorantReader &) {}

void TVorantStreamable::WriteObject(TVorantWriter &) {}

void TVorantStreamable::LoadFromStream(TStream *stream, const TVorantProcessObjectEvent &processEvent)
{
    // Passing this as the target makes the record fill the present object instead of a new
    // instance, which is why the answer can be ignored.
    if (stream)
        VorantReadObjectFromStream(stream, this, TInstanceArg(), processEvent);
}

void TVorantStreamable::SaveToStream(TStream *stream, const TVorantProcessObjectEvent &processEvent)
{
    if (stream)
        VorantWriteObjectToStream(stream, this, processEvent);
}

// ---------------------------------------------------------------------------------------
// TVorantCollectionItem

TVorantCollectionItem::TVorantCollectionItem(TCollection *collection) : TCollectionItem(collection) {}

void TVorantCollectionItem::SetName(const QString &name)
{
    m_name = name;
}

void TVorantCollectionItem::SetDisplayName(const QString &value)
{
    // The name is set before the base class acts because GetDisplayName answers Name(): anything
    // the base does with the display name then sees the new one.
    SetName(value);
    TCollectionItem::SetDisplayName(value);
}

void TVorantCollectionItem::Assign(const TPersistent *source)
{
    if (const auto *other = qobject_cast<const TVorantCollectionItem *>(source)) {
        // Goes through the virtual Name and SetName, so a descendant that keeps its name elsewhere
        // still takes part. No other property is copied here; a descendant with more state has to
        // copy it in its own Assign.
        SetName(other->Name());
        return;
    }
    TCollectionItem::Assign(source);
}

void TVorantCollectionItem::ReadObject(TVorantReader &reader)
{
    reader.ReadProperties(this);
}

void TVorantCollectionItem::WriteObject(TVorantWriter &writer)
{
    writer.WriteProperties(this);
}

// ---------------------------------------------------------------------------------------
// TVorantCollection

TVorantCollection::TVorantCollection(TClass itemClass)
    : TCollection(itemClass ? itemClass : &TVorantCollectionItem::staticMetaObject)
{
}

TVorantCollectionItem *TVorantCollection::Find(const QString &name) const
{
    const int index = IndexOf(name);
    return index >= 0 ? qobject_cast<TVorantCollectionItem *>(Items(index)) : nullptr;
}

// A linear search from the front. Names are not kept unique here, so with duplicates the lowest
// index wins, and Find answers that same item.
int TVorantCollection::IndexOf(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        const auto *item = qobject_cast<const TVorantCollectionItem *>(Items(i));
        if (item && SameText(item->Name(), name))
            return i;
    }
    return -1;
}

int TVorantCollection::IndexOf(const TCollectionItem *item) const
{
    // An index says something only within its own collection. An item of another collection could
    // have index 2 there and would otherwise be taken for the third item here.
    return item && item->Collection() == this ? item->Index() : -1;
}

int TVorantCollection::Remove(TCollectionItem *item)
{
    // The index is taken before the deletion, as the item must not be asked for it afterwards. The
    // overload for items also turns null and foreign items into -1, so nothing is deleted for
    // them.
    const int index = IndexOf(item);
    if (index >= 0)
        Delete(index);
    return index;
}

void TVorantCollection::GetItemNames(TStrings &list) const
{
    TStringsUpdateGuard guard(list);
    list.Clear();
    for (int i = 0; i < Count(); ++i) {
        const auto *item = qobject_cast<const TVorantCollectionItem *>(Items(i));
        // Unnamed items are skipped, so positions in the list can differ from collection indexes:
        // items named "A", "" and "B" give a list where "B" is at 1 while its index here is 2.
        if (item && !item->Name().isEmpty())
            list.Add(item->Name());
    }
}

// Reads item records until the end marker. Each record is created with this collection as its
// argument, so a good item is already in place when the reader answers it and needs no adding. If
// a record is refused, the items read before it stay in the collection.
void TVorantCollection::ReadObject(TVorantReader &reader)
{
    TCollectionUpdateGuard guard(*this);
    Clear();
    while (!reader.EndOfList()) {
        TPersistent *read = reader.ReadObject(nullptr, TInstanceArg(this));
        auto *item = qobject_cast<TCollectionItem *>(read);
        // The object must be a collection item, must have joined this very collection and must be
        // of its item class or a descendant. The order matters: the later tests use item, which is
        // null when the first one fails.
        if (!item || item->Collection() != this || !item->InheritsFrom(ItemClass())) {
            // The class name is copied out before the delete, because the message needs it once
            // the object is gone.
            const QString readName = read ? read->ClassName() : QString();
            delete read;
            throw EVorantStreamError(SVorantUnexpectedClass().arg(readName, ::ClassName(ItemClass())));
        }
    }
    // Takes the marker that ended the loop, leaving the stream at whatever follows the collection.
    reader.ReadListEnd();
}

// No count is written: the end marker alone tells ReadObject where the items stop, so it must
// follow even an empty collection.
void TVorantCollection::WriteObject(TVorantWriter &writer)
{
    for (int i = 0; i < Count(); ++i)
        writer.WriteObject(Items(i));
    writer.WriteListEnd();
}

// ---------------------------------------------------------------------------------------
// TVorantOwnedCollection

TVorantOwnedCollection::TVorantOwnedCollection(TPersistent *owner, TClass itemClass)
    : TVorantCollection(itemClass), m_owner(owner)
{
}

void TVorantOwnedCollection::Assign(const TPersistent *source)
{
    TVorantCollection::Assign(source);
    if (const auto *other = qobject_cast<const TVorantOwnedCollection *>(source))
        m_owner = other->m_owner;
}

// ---------------------------------------------------------------------------------------
// Entry points

void VorantWriteObject(TStream *stream, TVorantStreamFormat format, TPersistent *object)
{
    if (!stream)
        return;
    // Only sfBinary is singled out, so a format other than that is written as XML text.
    // VorantReadObject is stricter and answers nullptr for a format that is neither.
    if (format == sfBinary) {
        VorantWriteObjectToStream(stream, object);
        return;
    }
    // The whole record is built in memory before the target gets a byte, so an error raised while
    // the object is being written leaves the target stream untouched.
    TMemoryStream binary;
    VorantWriteObjectToStream(&binary, object);
    // Writing left the position at the end; without the rewind the converter would find nothing to
    // read.
    binary.SetPosition(0);
    VorantObjectBinaryToText(binary, *stream);
}

namespace {

// The rest of the stream, its position then at the end; a memory stream read from its
// start lends its bytes instead of copying them.
QByteArray RemainingBytes(TStream &stream)
{
    auto *memory = dynamic_cast<TMemoryStream *>(&stream);
    if (!memory || memory->Position() != 0)
        return stream.ReadAll();
    // Moves to the end because ReadAll would have left the position there, so callers see the same
    // state on both ways.
    memory->SetPosition(memory->Size());
    return memory->Bytes();
}

// The value list of one read. A stored object makes thousands of values: the list's memory
// is kept for the next read on the thread instead of being taken afresh from the system
// each time. A read nested in another (or one after a very large list) makes its own.
class TReadValues
{
public:
    // Moving the spare out leaves it empty while this list is in use. A nested read on the same
    // thread therefore starts with its own memory and cannot disturb the values of the outer one.
    TReadValues() : m_values(std::move(Spare())) { m_values.clear(); }
    ~TReadValues()
    {
        // The values are destroyed before the list is put aside, so that only its memory waits for
        // the next read. The larger list wins: if a nested read ends with capacity 64 it becomes
        // the spare, an outer one with 5000 then replaces it, and one with 70000 is over the limit
        // of 65536 and is freed.
        m_values.clear();
        if (m_values.capacity() <= KeptCapacity && Spare().capacity() < m_values.capacity())
            Spare() = std::move(m_values);
    }
    TReadValues(const TReadValues &) = delete;
    TReadValues &operator=(const TReadValues &) = delete;

    TVorantStreamValues &Values() { return m_values; }

private:
    // Counted in values, not in bytes: 65536 of them.
    static constexpr std::size_t KeptCapacity = 1 << 16;
    static TVorantStreamValues &Spare()
    {
        thread_local TVorantStreamValues spare;
        return spare;
    }

    TVorantStreamValues m_values;
};

} // namespace

TPersistent *VorantReadObject(TStream *stream, TVorantStreamFormat format, TPersistent *object)
{
    if (!stream)
        return nullptr;
    if (format == sfBinary)
        return VorantReadObjectFromStream(stream, object);
    if (format != sfXML)
        return nullptr;
    return VorantReadObjectFromXMLText(VorantDecodeXMLText(RemainingBytes(*stream)), object);
}

namespace {

QString SEmptyDocument() { return QStringLiteral("Il documento \u00E8 vuoto"); }
QString SDocumentEndsEarly()
{
    return QStringLiteral("Il documento finisce prima che il suo elemento radice si chiuda");
}

// Nothing but blanks, after the XML declaration when there is one.
bool HoldsNoElement(const QString &decoded)
{
    QStringView rest = QStringView(decoded).trimmed();
    if (rest.startsWith(u"<?")) {
        // For a declaration followed only by blanks, the rest after "?>" trims to nothing and the
        // text counts as empty. A declaration that is never closed counts as empty too. A comment
        // is not skipped, so text holding just a comment is not reported as empty.
        const qsizetype end = rest.indexOf(u"?>");
        rest = end < 0 ? QStringView() : rest.mid(end + 2).trimmed();
    }
    return rest.isEmpty();
}

// One record's text to values, through the plan when one is given, else noting in notes
// when they are given.
void ConvertXMLText(const QString &decoded, TVorantStreamValues &values, const TVorantConversionPlan *plan,
                    std::vector<std::shared_ptr<const TVorantPlannedRecord>> *used, TVorantConversionPlan *notes,
                    TVorantSharedTexts *texts = nullptr)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // The string's own characters are the little-endian text the converter reads.
    TMemoryStream text(QByteArray::fromRawData(reinterpret_cast<const char *>(decoded.utf16()), decoded.size() * 2));
#else
    // On a big-endian machine the string's memory has the wrong byte order for the converter, so
    // it cannot be lent as above.
    TVorantStringStream text(decoded);
#endif
    // A small start for a fresh list; a list reused with more capacity keeps what it has.
    values.reserve(64);
    TVorantValueListWriter writer(values, texts);
    TVorantTextToBinaryConverter converter(text, writer);
    // The plan and the used records go together: the caller needs used later to ask whether the
    // plan's records still hold.
    if (plan)
        converter.SetPlan(plan, used);
    converter.SetPlanNotes(notes);
    try {
        // Has to come before Convert, which starts at the root element.
        converter.Processor().SkipProcessingInstruction();
        converter.Convert();
    } catch (const EReadError &) {
        // The text ran out: "Stream read error" would tell the reader nothing of why.
        if (HoldsNoElement(decoded))
            throw EVorantStreamError(SEmptyDocument());
        // Something other than a declaration was there, such as a root element without its closing
        // part, so the text is reported as cut short and not as empty.
        throw EVorantStreamError(SDocumentEndsEarly());
    }
    // Convert stops after one record, so a second root element would pass unnoticed without this
    // test. It runs before any object is read, so text refused here has not changed the target
    // object.
    if (!converter.Processor().OnlyBlanksLeft())
        throw EVorantStreamError(SVorantExtraRootElement());
}

TPersistent *ReadObjectFromValues(const TVorantStreamValues &values, TPersistent *object)
{
    // No wrapper is there to tell about the objects read, as with the binary form's bytes.
    TVorantValueListReader reader(values);
    return reader.ReadObject(object);
}

TPersistent *ReadObjectFromXMLText(const QString &decoded, TPersistent *object, TVorantConversionPlan *notes)
{
    // The values go from the text to the objects as a list: the binary form's bytes would
    // only be written to be read again.
    TReadValues read;
    // Without a plan there are no used records to collect; notes may be null when the caller wants
    // none.
    ConvertXMLText(decoded, read.Values(), nullptr, nullptr, notes);
    return ReadObjectFromValues(read.Values(), object);
}

} // namespace

TPersistent *VorantReadObjectFromXMLText(const QString &decoded, TPersistent *object)
{
    return ReadObjectFromXMLText(decoded, object, nullptr);
}

TPersistent *VorantReadObjectFromXMLText(const QString &decoded, TPersistent *object, TVorantConversionPlan &notes)
{
    return ReadObjectFromXMLText(decoded, object, &notes);
}

// The first half of a read in two steps: it fills values and used and touches no persistent
// object. VorantReadObjectFromPlannedValues does the second half and needs both lists from the
// same call.
void VorantConvertXMLTextThroughPlan(const QString &decoded, const TVorantConversionPlan &plan,
                                     TVorantStreamValues &values,
                                     std::vector<std::shared_ptr<const TVorantPlannedRecord>> &used,
                                     TVorantSharedTexts *texts)
{
    // Both lists may come from an earlier record; leftovers would be read as part of this one or
    // checked on its behalf.
    values.clear();
    used.clear();
    ConvertXMLText(decoded, values, &plan, &used, nullptr, texts);
}

bool VorantReadObjectFromPlannedValues(const TVorantStreamValues &values,
                                       const std::vector<std::shared_ptr<const TVorantPlannedRecord>> &used,
                                       TPersistent *object)
{
    // Each used record is checked before the object is touched, so an answer of false leaves it as
    // it was and the caller can still read the text in full. A record without a StillHolds
    // function counts as no longer holding. With no used records the read goes ahead. The object
    // should be given, since the answer here is only a bool.
    for (const std::shared_ptr<const TVorantPlannedRecord> &record : used) {
        if (!record->StillHolds || !record->StillHolds())
            return false;
    }
    ReadObjectFromValues(values, object);
    return true;
}

TPersistent *VorantReadObjectFromStream(TStream *stream, TPersistent *object, const TInstanceArg &arg,
                                        const TVorantProcessObjectEvent &onProcessObject)
{
    if (!stream)
        return nullptr;
    if (auto *vorantStream = dynamic_cast<TVorantStream *>(stream)) {
        // A given event replaces the stream's own and stays there after the call. Without one, the
        // handler already set is kept, which matters when an object is read from inside another
        // record.
        if (onProcessObject)
            vorantStream->OnProcessObject = onProcessObject;
        return vorantStream->ReadObject(object, arg);
    }
    TVorantStream wrapper(stream, false);
    wrapper.OnProcessObject = onProcessObject;
    return wrapper.ReadObject(object, arg);
}

void VorantWriteObjectToStream(TStream *stream, TPersistent *object, const TVorantProcessObjectEvent &onProcessObject)
{
    if (!stream)
        return;
    if (auto *vorantStream = dynamic_cast<TVorantStream *>(stream)) {
        // As in reading: an empty event must not wipe out the handler of a stream that is already
        // in the middle of its work.
        if (onProcessObject)
            vorantStream->OnProcessObject = onProcessObject;
        vorantStream->WriteObject(object);
        return;
    }
    TVorantStream wrapper(stream, false);
    wrapper.OnProcessObject = onProcessObject;
    wrapper.WriteObject(object);
}

void VorantObjectBinaryToText(TStream &input, TStream &output)
{
    TVorantBinaryToTextConverter converter(input, output);
    converter.Convert();
}

// Converts a single record and does not look at what follows the root element. Errors of the
// converter reach the caller as they are, without the clearer messages ConvertXMLText gives for
// text that runs out.
void VorantObjectTextToBinary(TStream &input, TStream &output)
{
    TVorantTextToBinaryConverter converter(input, output);
    converter.Processor().SkipProcessingInstruction();
    converter.Convert();
}

void VorantCheckClass(TClass aClass, TClass baseClass)
{
    // With either class null there is nothing to compare, and the check passes.
    if (aClass && baseClass && !InheritsFrom(aClass, baseClass))
        throw EVorantError(SInvalidClass().arg(::ClassName(aClass), ::ClassName(baseClass)));
}

// ---------------------------------------------------------------------------------------
// TVorantAbstractAttribute

TVorantAbstractAttribute::TVorantAbstractAttribute(const TInstanceArg &arg)
    : m_ownerAndBits(OwnerWord(VorantOwnerCast<TVorantAbstractObject>(arg.Object)))
{
}

// Called by OwnerWord when an address has bits above OwnerMask. Ending the process is the only way
// out, since masking the address would leave Owner() pointing at some other place.
void TVorantAbstractAttribute::FailOwnerAddress()
{
    // No supported system gives a process such an address: the extra bits would overwrite it.
    qFatal("An attribute's owner lies above the 48-bit addresses its word keeps");
}

TVorantAbstractAttribute::~TVorantAbstractAttribute() = default;

void *TVorantAbstractAttribute::operator new(std::size_t size)
{
    return VorantAttributePool::Allocate(size);
}

void TVorantAbstractAttribute::operator delete(void *block, std::size_t size) noexcept
{
    // The size must be the one operator new was given, because the pool is told no more about the
    // block than its address and size.
    VorantAttributePool::Release(block, size);
}

void TVorantAbstractAttribute::Assign(const TVorantAbstractAttribute *source)
{
    if (!source)
        throw EConvertError(SAssignError().arg(QStringLiteral("nil"), ClassName()));
}

void TVorantAbstractAttribute::ReadObject(TVorantReader &) {}

void TVorantAbstractAttribute::WriteObject(TVorantWriter &) {}

void TVorantAbstractAttribute::SetMetadata(TVorantCollectionItem *metadata)
{
    InitializeMetadata(metadata);
}

// A step apart from construction because Initialize is pure virtual: it can run only once the
// descendant is fully built. It runs again each time metadata is attached, so implementations must
// bear being called repeatedly.
void TVorantAbstractAttribute::InitializeMetadata(TVorantCollectionItem *metadata)
{
    // The lowest bit is where the kind's flag lives, so a metadata address must leave it clear.
    // Null is fine.
    Q_ASSERT((reinterpret_cast<std::uintptr_t>(metadata) & FlagBit) == 0);
    // Replaces the address and keeps the flag: with the flag set, metadata at 0x1000 is stored as
    // 0x1001, and Metadata() masks the bit off again.
    m_metadataAndFlag = reinterpret_cast<std::uintptr_t>(metadata) | (m_metadataAndFlag & FlagBit);
    // Comes last so that Initialize already finds the new metadata through Metadata().
    Initialize();
}

TVorantAbstractObjectData::~TVorantAbstractObjectData() = default;

TVorantCreateAttributeMethod &VorantCreateAttribute()
{
    static TVorantCreateAttributeMethod method = [] {
        TVorantCreateAttributeMethod made;
        made.Override(&TVorantAbstractAttribute::staticMetaObject,
                      [](TClass aClass, TVorantAbstractObject *owner,
                         TVorantCollectionItem *metadata) -> TVorantAbstractAttribute * {
                          // Only attribute classes have gadget constructors that answer
                          // attributes.
                          if (!InheritsFrom(aClass, &TVorantAbstractAttribute::staticMetaObject)
                              || !IsGadgetClass(aClass))
                              return nullptr;
                          // The cast relies on the class test above. The unique_ptr holds the
                          // attribute until it is complete, so it is freed if Initialize throws.
                          std::unique_ptr<TVorantAbstractAttribute> made(
                              static_cast<TVorantAbstractAttribute *>(ConstructGadget(aClass, TInstanceArg(owner))));
                          // Calls InitializeMetadata and not the virtual SetMetadata, so a
                          // descendant's refusal of metadata does not apply to attributes made
                          // here.
                          made->InitializeMetadata(metadata);
                          // From here on the caller owns the attribute.
                          return made.release();
                      });
        return made;
    }();
    return method;
}
