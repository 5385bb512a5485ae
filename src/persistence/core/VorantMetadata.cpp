/*
 * Describes a persistent model, its classes and their attributes, and moves that description to
 * and from streams and files. Classes name their parents and resolve them lazily through the
 * collection. From the parent chain each class builds maps of its inherited attributes and of the
 * tables that store them, and keeps them until the model changes. Changes reach the collections
 * through Notify, which drops the name index and the cached maps, so a pointer to a map holds only
 * until the next change. Loading reads into a temporary collection first and then moves the
 * classes into the model, where parents are found again by name.
 */
#include "VorantMetadata.h"

#include "VorantConverters.h"
#include "VorantPersistence.h"
#include "VorantStreams.h"
#include "VorantValidation.h"

#include "SysUtils.h"
#include "TextFiles.h"

#include <QMetaEnum>
#include <QSet>

#include <array>

namespace {

// Used both for a type name that matches no attribute type and for an attribute that could not be
// created.
QString SUnsupportedType() { return QStringLiteral("Tipo non supportato: %1"); }
QString SNotAssigned() { return QStringLiteral("[Non assegnato]"); }
// Filled by CheckAttributeClass: the attribute's class, its name, the class it belongs to, and the
// class that was expected.
QString SUnexpectedAttributeClass()
{
    return QStringLiteral("Classe inaspettata per l'attributo %1('%2') nella classe %3. Avrebbe dovuto essere %4");
}
// Filled by CheckCategory: the category found, the attribute's class and name, its owner class,
// and the category expected.
QString SUnexpectedCategory()
{
    return QStringLiteral(
        "Categoria dell'attributo %1 inaspettata per %2('%3') nella classe %4. Avrebbe dovuto essere %5");
}
QString SNotIndexed() { return QStringLiteral("L'attributo %1('%2') nella classe %3 non \u00E8 indicizzato"); }
QString SUnexpectedElement() { return QStringLiteral("Elemento '%1' inatteso. Previsto '%2'"); }

// Shared by both converters, so that what one writes the other recognises; the comparison on
// reading ignores case.
const QString AttributeMetadatasTag = QStringLiteral("AttributeMetadatas");

// The attribute class of each attribute type, by name: the classes register themselves
// when they are built, and the category is known before they do.
struct TAttributeClassEntry
{
    const char *ClassName;
    TVorantAttributeCategory Category;
};

// The position in the table is the value of the type, so an entry must stand exactly where its
// type stands in the enumeration. The name of entry 0 is empty, which makes AttributeClass answer
// nil for an unknown type.
constexpr std::array<TAttributeClassEntry, 17> AttributeClassTable{{
    {"", acUnknown},                      // atUnknown
    {"TVorantInteger", acSimple},         // atInteger
    {"TVorantFloat", acSimple},           // atFloat
    {"TVorantCurrency", acSimple},        // atCurrency
    {"TVorantBoolean", acSimple},         // atBoolean
    {"TVorantString", acSimple},          // atString
    {"TVorantDateTime", acSimple},        // atDateTime
    {"TVorantBlob", acSimple},            // atBlob
    {"TVorantMemo", acSimple},            // atMemo
    {"TVorantGraphic", acSimple},         // atGraphic
    {"TVorantPart", acElement},           // atPart
    {"TVorantReference", acElement},      // atReference
    {"TVorantParts", acContainer},        // atParts
    {"TVorantReferences", acContainer},   // atReferences
    {"TVorantDate", acSimple},            // atDate
    {"TVorantTime", acSimple},            // atTime
    {"TVorantEnum", acSimple},            // atEnum
}};

// This checks the number of entries against the last type, not their order: two entries exchanged
// would still compile, and each type would then answer the other's class.
static_assert(AttributeClassTable.size() == std::size_t(atEnum) + 1, "one entry per attribute type");

// A value outside the table is answered as unknown. A negative one turns into a huge index in the
// conversion and ends the same way.
const TAttributeClassEntry &AttributeClassEntry(TVorantAttributeType type)
{
    const auto index = std::size_t(type);
    return index < AttributeClassTable.size() ? AttributeClassTable[index] : AttributeClassTable[0];
}

// A value the enumeration does not declare has no key, and gives an empty string.
template <typename Enum>
QString EnumValueName(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(value)));
}

// Walks a class and its ancestors, each at most once: a model whose parents form a
// cycle ends the walk instead of looping.
template <typename Visit>
void ForEachAncestor(const TVorantClassMetadata *start, Visit visit)
{
    QSet<const TVorantClassMetadata *> visited;
    // The start comes first and the parents after it, nearest first; the maps rely on this order
    // to let a class hide its ancestors' attributes. With A under B and B under A, the walk visits
    // A and B, and stops as it meets A again.
    for (const TVorantClassMetadata *current = start; current && !visited.contains(current);
         current = current->Parent()) {
        visited.insert(current);
        // The visitor answers false to end the walk early, as StorageMap does at the next stored
        // ancestor.
        if (!visit(current))
            return;
    }
}

// The names a map holds, folded as the look-ups compare them: building a map checks each
// name in constant time instead of walking the map.
QString NameKey(const TVorantAttributeMetadata *item)
{
    return UpperCase(item->Name());
}

// The map must hold no nil item, as the name of each one is read.
QSet<QString> NameKeysOf(const TVorantAttributeMap &map)
{
    QSet<QString> keys;
    for (int i = 0; i < map.Count(); ++i)
        keys.insert(NameKey(map.Items(i)));
    return keys;
}

// The keys must describe the map's present content, so map and set grow together here. The first
// item of a name wins: adding "Code" and later "CODE" keeps only the first.
void AddIfNew(TVorantAttributeMap &map, QSet<QString> &keys, TVorantAttributeMetadata *item)
{
    if (!item)
        return;
    const QString key = NameKey(item);
    if (keys.contains(key))
        return;
    keys.insert(key);
    map.Add(item);
}

void AddOwnAttributes(TVorantAttributeMap &map, QSet<QString> &keys, const TVorantClassMetadata &classMetadata)
{
    // The count is asked first because AttributeMetadatas() would create an empty collection for a
    // class that has none.
    if (classMetadata.AttributeMetadataCount() == 0)
        return;
    const TVorantAttributeMetadatas *attributes = classMetadata.AttributeMetadatas();
    for (int i = 0; i < attributes->Count(); ++i)
        AddIfNew(map, keys, attributes->Items(i));
}

// The class metadata's stream form: the properties, then an "AttributeMetadatas"
// element holding the attribute collection's element when the binary form has one.
void ConvertClassMetadataToText(TVorantBinaryToTextConverter &converter)
{
    converter.ConvertProperties();
    // The tag pair is written for a class without attributes too, since the way back demands it.
    converter.Producer().WriteStartTag(AttributeMetadatasTag);
    // WriteObject leaves the collection out when it is empty, so the list may already end here.
    if (!converter.Reader().EndOfList())
        converter.Convert();
    converter.Producer().WriteEndTag();
}

// Reads one tag and demands that it closes the given name; anything else there, such as a second
// element, is an error.
void ConsumeEndTagOf(TVorantXMLProcessor &processor, const QString &name)
{
    const QString tag = processor.ReadTagName();
    if (!SameText(tag, QLatin1Char('/') + name))
        throw EVorantStreamError(SUnexpectedElement().arg(tag, QLatin1Char('/') + name));
}

// The way back from ConvertClassMetadataToText. The tag that ends the leading properties has to
// open the attribute element; an unexpected one is reported together with the tag that was due.
void ConvertClassMetadataToBinary(TVorantTextToBinaryConverter &converter)
{
    const QString tag = converter.ConvertLeadingProperties();
    if (!SameText(tag, AttributeMetadatasTag))
        throw EVorantStreamError(SUnexpectedElement().arg(tag, AttributeMetadatasTag));
    TVorantXMLProcessor &processor = converter.Processor();
    processor.ReadTag();
    // The next tag is only looked at: a closing one means no attributes, and is left for
    // ConsumeEndTagOf, while any other opens the collection that Convert has to read itself.
    if (!SameText(processor.PeekTagName(), QLatin1Char('/') + AttributeMetadatasTag))
        converter.Convert();
    ConsumeEndTagOf(processor, AttributeMetadatasTag);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantValidator

TVorantValidator::TVorantValidator(const TInstanceArg &arg)
    : m_metadata(qobject_cast<TVorantAttributeMetadata *>(arg.Object))
{
}

// The text that IsValid leaves in errorText becomes the message of the exception.
void TVorantValidator::Validate(TVorantAbstractAttribute *attribute, const QString &value)
{
    QString errorText;
    if (!IsValid(attribute, value, errorText))
        throw EVorantValidationError(errorText);
}

// Answers a reference to one process-wide method table, built at the first call with the general
// way of making a validator, so that overrides for other classes can be added to the same table.
TVorantCreateValidatorMethod &VorantCreateValidator()
{
    static TVorantCreateValidatorMethod method = [] {
        TVorantCreateValidatorMethod made;
        made.Override(&TVorantValidator::staticMetaObject,
                      [](TClass aClass, TVorantAttributeMetadata *metadata) -> TVorantValidator * {
                          // A class that cannot be constructed gives nil instead of an error.
                          if (!HasConstructor(aClass))
                              return nullptr;
                          // The new object stays owned here until it proves to be a validator. One
                          // of another class is freed on return, and the caller gets nil.
                          std::unique_ptr<QObject> validator(ConstructClass(aClass, TInstanceArg(metadata)));
                          auto *made = qobject_cast<TVorantValidator *>(validator.get());
                          if (made)
                              validator.release();
                          return made;
                      });
        return made;
    }();
    return method;
}

// ---------------------------------------------------------------------------------------
// TVorantMetadata, TVorantMetadatas

TVorantMetadatas *TVorantMetadata::Collection() const
{
    return qobject_cast<TVorantMetadatas *>(TVorantCollectionItem::Collection());
}

// Only the names count, without regard to case: two metadata of one name are equal even when
// everything else differs.
bool TVorantMetadata::Equals(const TVorantMetadata *other) const
{
    return other && SameText(Name(), other->Name());
}

TVorantMetadatas::TVorantMetadatas(TPersistent *owner, TClass itemClass) : TVorantOwnedCollection(owner, itemClass) {}

TVorantMetadata *TVorantMetadatas::Find(const QString &name) const
{
    return qobject_cast<TVorantMetadata *>(TVorantCollection::Find(name));
}

TVorantMetadata *TVorantMetadatas::Items(int index) const
{
    return qobject_cast<TVorantMetadata *>(TVorantOwnedCollection::Items(index));
}

// ---------------------------------------------------------------------------------------
// TVorantClassMetadata

TVorantClassMetadata::TVorantClassMetadata(TCollection *collection) : TVorantMetadata(collection) {}

TVorantClassMetadata::~TVorantClassMetadata()
{
    // The maps of descendants hold pointers to this class's attributes, so every class of the
    // collection drops its maps before those attributes are freed.
    if (TVorantClassMetadatas *classes = Collection())
        classes->FreeMaps();
    // Needed besides the call above for a class outside any collection, whose maps no collection
    // would free.
    FreeMaps();
    if (m_attributeMetadatas) {
        // The owner is taken away first, so that the attributes leaving during destruction find no
        // owner in Notify and do not reach back into this half-destroyed class.
        m_attributeMetadatas->SetOwner(nullptr);
        m_attributeMetadatas.reset();
    }
}

// Copies everything but the place in a collection. A source of another kind is left to the base
// class, and assigning a class to itself changes nothing.
void TVorantClassMetadata::Assign(const TPersistent *source)
{
    const auto *other = qobject_cast<const TVorantClassMetadata *>(source);
    if (!other) {
        TVorantMetadata::Assign(source);
        return;
    }
    if (other == this)
        return;
    SetName(other->Name());
    m_defaultContainerName = other->m_defaultContainerName;
    m_storageName = other->m_storageName;
    m_persistence = other->m_persistence;
    // The parent is copied by name, not by pointer, so that it is looked up in this class's own
    // collection, where it may be a different object from the source's parent.
    SetParentName(other->ParentName());
    // With no attributes on either side, nothing is created. When only this class has some, the
    // assignment still has to run, or they would outlive the copy.
    if (other->AttributeMetadataCount() > 0 || AttributeMetadataCount() > 0)
        AttributeMetadatas()->Assign(other->AttributeMetadatas());
}

void TVorantClassMetadata::SetCollection(TCollection *collection)
{
    if (collection == TVorantMetadata::Collection())
        return;
    // The name has to be taken while the pointer still stands, since ParentName reads it from the
    // parent. After the move the parent is looked up by that name in the new collection, and the
    // maps built along the old parents go.
    m_parentName = ParentName();
    m_parent = nullptr;
    FreeMaps();
    TVorantMetadata::SetCollection(collection);
}

// The collection's index is keyed by name, so it must go with each renaming, or Find would miss
// the new name.
void TVorantClassMetadata::SetName(const QString &name)
{
    TVorantMetadata::SetName(name);
    if (TVorantClassMetadatas *classes = Collection())
        classes->DropNameIndex();
}

void TVorantClassMetadata::ReadObject(TVorantReader &reader)
{
    reader.ReadProperties(this);
    // The attribute collection is optional in the stream: a class written without attributes ends
    // right after its properties. The order here mirrors WriteObject.
    if (!reader.EndOfList())
        reader.ReadObject(AttributeMetadatas());
}

void TVorantClassMetadata::WriteObject(TVorantWriter &writer)
{
    writer.WriteProperties(this);
    if (AttributeMetadataCount() > 0)
        writer.WriteObject(m_attributeMetadatas.get());
}

TVorantClassMetadatas *TVorantClassMetadata::Collection() const
{
    return qobject_cast<TVorantClassMetadatas *>(TVorantMetadata::Collection());
}

// Creates the collection at first use, even from a const method, and makes this class its owner.
// AttributeMetadataCount tells whether there is anything to see without creating it.
TVorantAttributeMetadatas *TVorantClassMetadata::AttributeMetadatas() const
{
    if (!m_attributeMetadatas)
        m_attributeMetadatas = std::make_unique<TVorantAttributeMetadatas>(const_cast<TVorantClassMetadata *>(this));
    return m_attributeMetadatas.get();
}

int TVorantClassMetadata::AttributeMetadataCount() const
{
    return m_attributeMetadatas ? m_attributeMetadatas->Count() : 0;
}

// The parent is looked up when first asked for. A name that is not found is kept and tried again
// at the next call, so a class may be read before its parent.
TVorantClassMetadata *TVorantClassMetadata::Parent() const
{
    if (!m_parent && !m_parentName.isEmpty()) {
        if (const TVorantClassMetadatas *classes = Collection())
            m_parent = classes->Find(m_parentName);
    }
    return ResolvedParent();
}

void TVorantClassMetadata::SetParent(TVorantClassMetadata *parent)
{
    if (parent == ResolvedParent())
        return;
    m_parent = parent;
    // The name is kept as well, so that the class still names its parent when the parent
    // is freed or moves to another collection.
    m_parentName = parent ? parent->Name() : QString();
}

// A resolved parent answers with its present name, so renaming the parent is followed; the stored
// name serves only until it is resolved.
QString TVorantClassMetadata::ParentName() const
{
    return m_parent ? ResolvedParent()->Name() : m_parentName;
}

void TVorantClassMetadata::SetParentName(const QString &value)
{
    if (value == ParentName())
        return;
    // The old pointer has to go, or ParentName would go on answering the former parent's name;
    // Parent() resolves the new one when asked.
    m_parent = nullptr;
    m_parentName = value;
}

// Nothing in it is worth keeping: embedded, without attributes of its own and without a table name
// of its own. The parent is not looked at.
bool TVorantClassMetadata::IsEmpty() const
{
    return m_persistence == peEmbedded && AttributeMetadataCount() == 0 && m_storageName.isEmpty();
}

QString TVorantClassMetadata::TableName() const
{
    return m_storageName.isEmpty() ? VorantRemoveClassPrefix(Name()) : m_storageName;
}

// A name that the class name would give anyway is stored as empty, so that the table goes on
// following the class when it is renamed; any other name is fixed.
void TVorantClassMetadata::SetTableName(const QString &value)
{
    m_storageName = VorantAddClassPrefix(value) == Name() ? QString() : value;
}

// Every map must be stored through here: the mark on the collection is what makes its FreeMaps
// walk the classes at all, and a map cached without it would outlive the change that made it
// stale.
template <typename Map>
Map *TVorantClassMetadata::KeepMap(std::unique_ptr<Map> &cache, std::unique_ptr<Map> built) const
{
    if (TVorantClassMetadatas *classes = Collection())
        classes->m_mapsCached = true;
    cache = std::move(built);
    return cache.get();
}

// Gathers the class's own attributes and then those of all its ancestors. As the walk starts at
// the class itself, an attribute redeclared there hides the inherited one of the same name.
TVorantAttributeMap *TVorantClassMetadata::MemberMap() const
{
    if (!m_memberMap) {
        auto map = std::make_unique<TVorantAttributeMap>(this, Name());
        QSet<QString> keys;
        ForEachAncestor(this, [&map, &keys](const TVorantClassMetadata *current) {
            AddOwnAttributes(*map, keys, *current);
            return true;
        });
        KeepMap(m_memberMap, std::move(map));
    }
    return m_memberMap.get();
}

// The attributes kept in this class's own table; nil for a class that is not stored. Ancestors
// that are not stored have no table, so theirs are added here. With Employee stored, its parent
// Person not stored and Person's parent Entity stored, the map of Employee gathers Employee and
// Person and stops at Entity.
TVorantAttributeMap *TVorantClassMetadata::StorageMap() const
{
    if (!IsStored())
        return nullptr;
    if (!m_storageMap) {
        auto map = std::make_unique<TVorantAttributeMap>(this, TableName());
        QSet<QString> keys;
        ForEachAncestor(this, [this, &map, &keys](const TVorantClassMetadata *current) {
            // The class itself is stored as well, and without the first test the walk would end
            // before adding anything.
            if (current != this && current->IsStored())
                return false;
            AddOwnAttributes(*map, keys, *current);
            return true;
        });
        KeepMap(m_storageMap, std::move(map));
    }
    return m_storageMap.get();
}

// One map for each table an object of this class is spread over, the class's own first. For a
// stored Employee under an unstored Person under a stored Entity there are two: Employee's, which
// already holds Person's attributes, and Entity's.
TVorantAttributeMaps *TVorantClassMetadata::StorageMaps() const
{
    if (!IsStored())
        return nullptr;
    if (!m_storageMaps) {
        auto maps = std::make_unique<TVorantAttributeMaps>(this);
        ForEachAncestor(this, [&maps](const TVorantClassMetadata *current) {
            // Unstored ancestors are passed over, as the map of the nearest stored class below has
            // taken their attributes. Classes that share a table name share one map, where the
            // attribute of the class nearest to this one wins.
            if (current->IsStored())
                maps->EnsureMap(current->TableName())->AddUniqueFrom(*current->StorageMap());
            return true;
        });
        KeepMap(m_storageMaps, std::move(maps));
    }
    return m_storageMaps.get();
}

// Frees the maps of this class alone; pointers got earlier from MemberMap, StorageMap or
// StorageMaps are dead afterwards.
void TVorantClassMetadata::FreeMaps()
{
    m_memberMap.reset();
    m_storageMap.reset();
    m_storageMaps.reset();
}

// ---------------------------------------------------------------------------------------
// TVorantAttributeMetadata

TVorantAttributeMetadata::TVorantAttributeMetadata(TCollection *collection) : TVorantMetadata(collection) {}

namespace {

// One counter for all attributes of the process, without a lock.
unsigned &AttributeNameGeneration()
{
    static unsigned generation = 0;
    return generation;
}

} // namespace

// Whoever caches something by attribute name can keep this number with it: a different number
// later means that some attribute was named in between.
unsigned VorantAttributeNameGeneration()
{
    return AttributeNameGeneration();
}

void TVorantAttributeMetadata::SetName(const QString &name)
{
    // Counts every call, even one that sets the same name, so a change of the number may be a
    // false alarm but a renaming is not missed.
    ++AttributeNameGeneration();
    TVorantMetadata::SetName(name);
}

TVorantAttributeMetadata::~TVorantAttributeMetadata() = default;

void TVorantAttributeMetadata::Assign(const TPersistent *source)
{
    const auto *other = qobject_cast<const TVorantAttributeMetadata *>(source);
    if (!other) {
        TVorantMetadata::Assign(source);
        return;
    }
    if (other == this)
        return;
    SetName(other->Name());
    // The class found earlier for the old type may stay cached: AttributeClass compares the type
    // it was found for before using it.
    m_attributeType = other->m_attributeType;
    m_defaultValue = other->m_defaultValue;
    m_useNull = other->m_useNull;
    m_displayWidth = other->m_displayWidth;
    m_displayLabel = other->m_displayLabel;
    m_editMask = other->m_editMask;
    m_isIndexed = other->m_isIndexed;
    m_isRequired = other->m_isRequired;
    m_isLocalized = other->m_isLocalized;
    m_isUnique = other->m_isUnique;
    m_indexName = other->m_indexName;
    m_objectClassName = other->m_objectClassName;
    m_size = other->m_size;
    m_storageName = other->m_storageName;
    // Goes through the setter, unlike the fields around it, because a changed string must also
    // drop the validator.
    SetValidCharsString(other->m_validCharsString);
    m_storageKind = other->m_storageKind;
    m_externalStorageName = other->m_externalStorageName;
    m_enumName = other->m_enumName;
}

TVorantAttributeMetadatas *TVorantAttributeMetadata::Collection() const
{
    return qobject_cast<TVorantAttributeMetadatas *>(TVorantMetadata::Collection());
}

// Nil for an attribute in no collection, and for one whose collection has no owner.
TVorantClassMetadata *TVorantAttributeMetadata::ClassMetadata() const
{
    const TVorantAttributeMetadatas *attributes = Collection();
    return attributes ? attributes->Owner() : nullptr;
}

QString TVorantAttributeMetadata::ClassMetadataName() const
{
    const TVorantClassMetadata *classMetadata = ClassMetadata();
    return classMetadata ? classMetadata->Name() : SNotAssigned();
}

// Cuts the two letters "at" from the enumeration's key: atString gives "String".
QString TVorantAttributeMetadata::AttributeTypeName() const
{
    return EnumValueName(m_attributeType).mid(2);
}

// Puts "at" before the value and compares it with each key, ignoring case: "string" finds
// atString. An empty value leaves the type as it is, and so does an unknown one, which throws.
void TVorantAttributeMetadata::SetAttributeTypeName(const QString &value)
{
    if (value.isEmpty())
        return;
    const QMetaEnum types = QMetaEnum::fromType<TVorantAttributeType>();
    const QString wanted = QStringLiteral("at") + value;
    for (int i = 0; i < types.keyCount(); ++i) {
        if (SameText(QString::fromLatin1(types.key(i)), wanted)) {
            m_attributeType = TVorantAttributeType(types.value(i));
            return;
        }
    }
    throw EVorantError(SUnsupportedType().arg(value));
}

TClass TVorantAttributeMetadata::AttributeClass() const
{
    // A class found by its name stays the answer while it is registered: the registry holds
    // one class per name, so another of that name would have replaced it.
    if (m_foundClass && m_foundClassType == m_attributeType && IsClassRegistered(m_foundClass))
        return m_foundClass;
    const QString className = AttributeClassName();
    if (className.isEmpty())
        return nullptr;
    const TClass found = FindClass(className);
    // A registered class that bears the name but is no attribute class is not accepted.
    if (!::InheritsFrom(found, &TVorantAbstractAttribute::staticMetaObject))
        return nullptr;
    // Only a class that was found is remembered; a nil answer is worked out again at each call, so
    // a class registered later is still found.
    m_foundClass = found;
    // The setters change the type without touching the remembered class, so the type it belongs to
    // is kept beside it.
    m_foundClassType = m_attributeType;
    return found;
}

// Only the exact class names of the table are known: nil, or a class derived from one of them,
// gives atUnknown. The search starts at 1, past the empty name of the unknown type.
void TVorantAttributeMetadata::SetAttributeClass(TClass value)
{
    const QString className = value ? ::ClassName(value) : QString();
    m_attributeType = atUnknown;
    for (std::size_t i = 1; i < AttributeClassTable.size(); ++i) {
        if (className == QLatin1String(AttributeClassTable[i].ClassName))
            m_attributeType = TVorantAttributeType(i);
    }
}

QString TVorantAttributeMetadata::AttributeClassName() const
{
    return QString::fromLatin1(AttributeClassEntry(m_attributeType).ClassName);
}

// As SetAttributeClass, but ignoring case; a name not in the table gives atUnknown and no error.
void TVorantAttributeMetadata::SetAttributeClassName(const QString &value)
{
    m_attributeType = atUnknown;
    for (std::size_t i = 1; i < AttributeClassTable.size(); ++i) {
        if (SameText(value, QLatin1String(AttributeClassTable[i].ClassName)))
            m_attributeType = TVorantAttributeType(i);
    }
}

TVorantAttributeCategory TVorantAttributeMetadata::Category() const
{
    return AttributeClassEntry(m_attributeType).Category;
}

void TVorantAttributeMetadata::SetValidCharsString(const QString &value)
{
    if (value == m_validCharsString)
        return;
    // The validator may have been made from the old characters; ValidateAttribute makes another at
    // its next call.
    m_validator.reset();
    m_validCharsString = value;
}

QString TVorantAttributeMetadata::FieldName() const
{
    return m_storageName.isEmpty() ? Name() : m_storageName;
}

// A field name equal to the attribute's is stored as empty and so follows later renaming: with the
// name "Code", setting "Code" and then renaming to "Number" gives the field "Number", while a
// field set to "COD" stays "COD".
void TVorantAttributeMetadata::SetFieldName(const QString &value)
{
    m_storageName = value == Name() ? QString() : value;
}

// The class holds the name of its one default container, so at most one name in it can be the
// default. The empty name is ruled out, or an unnamed attribute would pass as default in a class
// that has none.
bool TVorantAttributeMetadata::IsDefault() const
{
    const TVorantClassMetadata *classMetadata = ClassMetadata();
    return classMetadata && !classMetadata->DefaultContainerName().isEmpty()
        && classMetadata->DefaultContainerName() == Name();
}

// Setting true replaces whichever attribute was the default before. Setting false clears the
// class's choice only when it was this attribute, since otherwise nothing changes; without a class
// the call does nothing.
void TVorantAttributeMetadata::SetIsDefault(bool value)
{
    TVorantClassMetadata *classMetadata = ClassMetadata();
    if (value == IsDefault() || !classMetadata)
        return;
    classMetadata->SetDefaultContainerName(value ? Name() : QString());
}

// Without a class name, any persistent object is accepted, hence the base class.
TClass TVorantAttributeMetadata::ObjectClass() const
{
    return m_objectClassName.isEmpty() ? &TVorantObject::staticMetaObject : VorantGetClass(m_objectClassName);
}

TVorantClassMetadata *TVorantAttributeMetadata::ObjectClassMetadata() const
{
    return VorantFindClassMetadata(m_objectClassName);
}

QString TVorantAttributeMetadata::TableName() const
{
    const TVorantClassMetadata *classMetadata = ClassMetadata();
    return classMetadata ? classMetadata->TableName() : QString();
}

// Never answers nil: a type without a registered class and a creator that made nothing both end in
// the same error, which names the type.
TVorantAbstractAttribute *TVorantAttributeMetadata::CreateAttribute(TVorantAbstractObject *object)
{
    const TClass attributeClass = AttributeClass();
    TVorantAbstractAttribute *attribute = attributeClass ? VorantCreateAttribute()(attributeClass, object, this) : nullptr;
    if (!attribute)
        throw EVorantError(SUnsupportedType().arg(AttributeTypeName()));
    return attribute;
}

// The validator is made at the first validation and reused until the valid characters change.
void TVorantAttributeMetadata::ValidateAttribute(TVorantAbstractAttribute *attribute, const QString &value)
{
    if (!m_validator)
        m_validator = VorantValidatorFactory().CreateValidator(this);
    m_validator->Validate(attribute, value);
}

// True for the class itself and for its ancestors; false while the attribute's class is not
// registered.
bool TVorantAttributeMetadata::IsAttributeClass(TClass aClass) const
{
    const TClass attributeClass = AttributeClass();
    return attributeClass && ::InheritsFrom(attributeClass, aClass);
}

void TVorantAttributeMetadata::CheckAttributeClass(TClass aClass) const
{
    // A nil class means that the caller expects nothing in particular.
    if (!aClass || IsAttributeClass(aClass))
        return;
    throw EVorantError(
        SUnexpectedAttributeClass().arg(AttributeClassName(), Name(), ClassMetadataName(), ::ClassName(aClass)));
}

void TVorantAttributeMetadata::CheckCategory(TVorantAttributeCategory category) const
{
    if (Category() == category)
        return;
    throw EVorantError(SUnexpectedCategory().arg(EnumValueName(Category()), AttributeClassName(), Name(),
                                                 ClassMetadataName(), EnumValueName(category)));
}

void TVorantAttributeMetadata::CheckIsIndexed() const
{
    if (!m_isIndexed)
        throw EVorantError(SNotIndexed().arg(AttributeClassName(), Name(), ClassMetadataName()));
}

// ---------------------------------------------------------------------------------------
// TVorantClassMetadatas

TVorantClassMetadatas::TVorantClassMetadatas(TPersistent *owner)
    : TVorantMetadatas(owner, &TVorantClassMetadata::staticMetaObject)
{
}

TVorantClassMetadata *TVorantClassMetadatas::Add()
{
    return qobject_cast<TVorantClassMetadata *>(TCollection::Add());
}

// The index is in one of three states: stale, and built here; ready, and asked first; or
// ambiguous, when two items share a name and only the ordered list can tell which comes first.
TVorantClassMetadata *TVorantClassMetadatas::Find(const QString &name) const
{
    // Every object made or read looks its class up: a model of hundreds of classes must
    // not be walked each time.
    if (m_nameIndexState == TNameIndexState::Stale)
        BuildNameIndex();
    if (m_nameIndexState == TNameIndexState::Ready) {
        const auto found = m_nameIndex.constFind(UpperCase(name));
        // A ready index covers every named item, so a name missing from it is answered without
        // walking the list.
        if (found == m_nameIndex.cend())
            return nullptr;
        // The entry is checked: a class looked up while the list was telling of its leaving
        // may have gone meanwhile. Anything doubtful is asked of the list in order.
        TVorantClassMetadata *classMetadata = found->data();
        if (classMetadata && classMetadata->Collection() == this && SameText(classMetadata->Name(), name))
            return classMetadata;
        // A living class that fails the check shows that the index is out of step, so it is
        // dropped. An entry that is nil leaves the index standing, and only this look-up goes to
        // the list.
        if (classMetadata)
            DropNameIndex();
    }
    return qobject_cast<TVorantClassMetadata *>(TVorantMetadatas::Find(name));
}

// Spares making and folding the class name on repeated look-ups, by keeping each class found under
// its meta-object.
TVorantClassMetadata *TVorantClassMetadatas::FindByClass(TClass aClass) const
{
    if (m_nameIndexState == TNameIndexState::Stale)
        BuildNameIndex();
    const bool keep = m_nameIndexState == TNameIndexState::Ready;
    if (keep) {
        // Valid while the index stands: any change of the list or of a name drops both.
        const auto found = m_classIndex.constFind(aClass);
        if (found != m_classIndex.cend()) {
            TVorantClassMetadata *classMetadata = found->data();
            if (classMetadata && classMetadata->Collection() == this)
                return classMetadata;
        }
    }
    TVorantClassMetadata *classMetadata = Find(::ClassName(aClass));
    // Find may have dropped the index in the meantime, so the state is asked again before adding
    // to it. A class that was not found is not kept.
    if (keep && classMetadata && m_nameIndexState == TNameIndexState::Ready)
        m_classIndex.insert(aClass, classMetadata);
    return classMetadata;
}

void TVorantClassMetadatas::BuildNameIndex() const
{
    m_nameIndex.clear();
    m_classIndex.clear();
    m_nameIndex.reserve(Count());
    m_nameIndexState = TNameIndexState::Ready;
    for (int i = 0; i < Count(); ++i) {
        // As the ordered look-up: only named items count, and the first of a name answers
        // (nil when it is no class metadata).
        TCollectionItem *item = TCollection::Items(i);
        const auto *named = qobject_cast<const TVorantCollectionItem *>(item);
        if (!named)
            continue;
        const QString key = UpperCase(named->Name());
        // "Customer" and "CUSTOMER" fold to one key. The index is then given up as ambiguous
        // rather than left stale, so that Find does not build it in vain at each call; the state
        // lasts until the index is next dropped.
        if (m_nameIndex.contains(key)) {
            m_nameIndex.clear();
            m_nameIndexState = TNameIndexState::Ambiguous;
            return;
        }
        m_nameIndex.insert(key, qobject_cast<TVorantClassMetadata *>(item));
    }
}

TVorantClassMetadata *TVorantClassMetadatas::Items(int index) const
{
    return ItemsAs<TVorantClassMetadata>(index);
}

// Notify calls this at every change of a class or an attribute, so without the mark, loading a
// model would walk all its classes once for each item added.
void TVorantClassMetadatas::FreeMaps()
{
    if (!m_mapsCached)
        return;
    m_mapsCached = false;
    for (int i = 0; i < Count(); ++i) {
        // An item being destroyed is no class metadata any more and is passed over.
        if (TVorantClassMetadata *classMetadata = Items(i))
            classMetadata->FreeMaps();
    }
}

void TVorantClassMetadatas::Notify(TCollectionItem *item, TCollectionNotification action)
{
    // Dropped before the base class spreads the news, so that a look-up made in answer to it does
    // not rely on the old index.
    DropNameIndex();
    TVorantMetadatas::Notify(item, action);
    // A class that leaves is no parent here any more; the others find theirs again by
    // name. Any change may alter what the maps gather along the parents.
    if (action != cnAdded) {
        // An item being destroyed is no class metadata any more: its name is gone.
        const auto *leaving = qobject_cast<const TVorantClassMetadata *>(item);
        for (int i = 0; i < Count(); ++i) {
            TVorantClassMetadata *classMetadata = Items(i);
            // The comparison is made on plain object pointers, because the leaving item may no
            // longer count as a class metadata.
            if (!classMetadata || classMetadata == item || classMetadata->m_parent.data() != static_cast<QObject *>(item))
                continue;
            // The parent may have been renamed since its name was stored, so the present one is
            // saved while it can still be read. When it cannot, the stored name stands.
            if (leaving)
                classMetadata->m_parentName = leaving->Name();
            classMetadata->m_parent = nullptr;
        }
    }
    FreeMaps();
}

// ---------------------------------------------------------------------------------------
// TVorantAttributeMetadatas

TVorantAttributeMetadatas::TVorantAttributeMetadatas(TVorantClassMetadata *owner)
    : TVorantMetadatas(owner, &TVorantAttributeMetadata::staticMetaObject)
{
}

TVorantAttributeMetadata *TVorantAttributeMetadatas::Add()
{
    return qobject_cast<TVorantAttributeMetadata *>(TCollection::Add());
}

TVorantAttributeMetadata *TVorantAttributeMetadatas::Find(const QString &name) const
{
    return qobject_cast<TVorantAttributeMetadata *>(TVorantMetadatas::Find(name));
}

TVorantAttributeMetadata *TVorantAttributeMetadatas::Items(int index) const
{
    return ItemsAs<TVorantAttributeMetadata>(index);
}

TVorantClassMetadata *TVorantAttributeMetadatas::Owner() const
{
    return qobject_cast<TVorantClassMetadata *>(TCollection::Owner());
}

void TVorantAttributeMetadatas::Assign(const TPersistent *source)
{
    if (source != this)
        TCollection::Assign(source);
}

// An attribute also sits in the maps of the classes derived from its own, so all the classes of
// the collection drop their maps; a class outside any collection has just its own to drop.
void TVorantAttributeMetadatas::Notify(TCollectionItem *item, TCollectionNotification action)
{
    TVorantMetadatas::Notify(item, action);
    TVorantClassMetadata *owner = Owner();
    if (!owner)
        return;
    if (TVorantClassMetadatas *classes = owner->Collection())
        classes->FreeMaps();
    else
        owner->FreeMaps();
}

// ---------------------------------------------------------------------------------------
// TVorantAttributeMap

TVorantAttributeMap::TVorantAttributeMap(const TVorantClassMetadata *classMetadata, const QString &name)
    : m_name(name), m_classMetadata(classMetadata)
{
}

TVorantAttributeMetadata *TVorantAttributeMap::Items(int index) const
{
    return static_cast<TVorantAttributeMetadata *>(TVorantNamedList::Items(index));
}

int TVorantAttributeMap::Add(TVorantAttributeMetadata *item)
{
    return TVorantNamedList::Add(item);
}

// Answers the new index, or -1 both for nil and for a name already there.
int TVorantAttributeMap::AddUnique(TVorantAttributeMetadata *item)
{
    if (!item || Find(item->Name()))
        return -1;
    return Add(item);
}

// The names present are gathered once, so the cost grows with the sum of both sizes, not with
// their product as repeated AddUnique calls would cost.
void TVorantAttributeMap::AddUniqueFrom(const TVorantAttributeMap &source)
{
    QSet<QString> keys = NameKeysOf(*this);
    for (int i = 0; i < source.Count(); ++i)
        AddIfNew(*this, keys, source.Items(i));
}

// Walks the list and answers the first item of that name, ignoring case; nil items are passed
// over.
TVorantAttributeMetadata *TVorantAttributeMap::Find(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        TVorantAttributeMetadata *item = Items(i);
        if (item && SameText(item->Name(), name))
            return item;
    }
    return nullptr;
}

int TVorantAttributeMap::IndexOf(const TVorantAttributeMetadata *item) const
{
    return TVorantNamedList::IndexOf(item);
}

void TVorantAttributeMap::Insert(int index, TVorantAttributeMetadata *item)
{
    TVorantNamedList::Insert(index, item);
}

int TVorantAttributeMap::Remove(TVorantAttributeMetadata *item)
{
    return TVorantNamedList::Remove(item);
}

// Tells whether the map is the one for the class's own table, and not for the table of an
// ancestor.
bool TVorantAttributeMap::IsRootMap() const
{
    return m_classMetadata && m_name == m_classMetadata->TableName();
}

// ---------------------------------------------------------------------------------------
// TVorantAttributeMaps

TVorantAttributeMaps::TVorantAttributeMaps(const TVorantClassMetadata *classMetadata) : m_classMetadata(classMetadata)
{
}

TVorantAttributeMaps::~TVorantAttributeMaps() = default;

TVorantAttributeMap *TVorantAttributeMaps::Items(int index) const
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    return m_maps[std::size_t(index)].get();
}

// The new map has no name yet; EnsureMap gives it one right after.
TVorantAttributeMap *TVorantAttributeMaps::Add()
{
    m_maps.push_back(std::make_unique<TVorantAttributeMap>(m_classMetadata));
    return m_maps.back().get();
}

int TVorantAttributeMaps::Add(std::unique_ptr<TVorantAttributeMap> map)
{
    m_maps.push_back(std::move(map));
    return Count() - 1;
}

TVorantAttributeMap *TVorantAttributeMaps::EnsureMap(const QString &name)
{
    if (TVorantAttributeMap *found = Find(name))
        return found;
    TVorantAttributeMap *map = Add();
    map->SetName(name);
    return map;
}

TVorantAttributeMap *TVorantAttributeMaps::Find(const QString &name) const
{
    for (const auto &map : m_maps) {
        if (SameText(map->Name(), name))
            return map.get();
    }
    return nullptr;
}

// The first map holding the attribute answers. In the maps made by StorageMaps this is the table
// nearest to the class, even when an ancestor's table has an attribute of the same name.
TVorantAttributeMap *TVorantAttributeMaps::FindMap(const QString &attributeName) const
{
    for (const auto &map : m_maps) {
        if (map->Find(attributeName))
            return map.get();
    }
    return nullptr;
}

int TVorantAttributeMaps::IndexOf(const TVorantAttributeMap *map) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_maps[std::size_t(i)].get() == map)
            return i;
    }
    return -1;
}

void TVorantAttributeMaps::Insert(int index, std::unique_ptr<TVorantAttributeMap> map)
{
    // An index equal to the count is allowed and appends the map.
    if (index < 0 || index > Count())
        ListIndexError(index);
    m_maps.insert(m_maps.begin() + index, std::move(map));
}

// The map is owned here, so removing it also frees it and the caller's pointer is dead. Answers
// the index it had, or -1 when it is not in the list.
int TVorantAttributeMaps::Remove(TVorantAttributeMap *map)
{
    const int index = IndexOf(map);
    if (index >= 0)
        m_maps.erase(m_maps.begin() + index);
    return index;
}

// The map of the class's own table; nil without a class, or when no map bears that table's name.
TVorantAttributeMap *TVorantAttributeMaps::RootMap() const
{
    if (!m_classMetadata)
        return nullptr;
    const QString tableName = m_classMetadata->TableName();
    for (const auto &map : m_maps) {
        if (map->Name() == tableName)
            return map.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// TVorantModel

TVorantModel::TVorantModel(QObject *parent) : TPersistent(parent) {}

TVorantModel::~TVorantModel() = default;

// Made at first use, even from a const method, so that an empty model can be saved or searched
// without special care.
TVorantClassMetadatas *TVorantModel::ClassMetadatas() const
{
    if (!m_classMetadatas)
        m_classMetadatas = std::make_unique<TVorantClassMetadatas>();
    return m_classMetadatas.get();
}

// Moves the classes themselves instead of copying them, and keeps the collection object, so
// pointers to the collection stay good while those to the former classes do not. Taking over from
// itself is ruled out, as clearing the target would empty the source.
void TVorantModel::TakeOver(TVorantClassMetadatas &source)
{
    TVorantClassMetadatas *target = ClassMetadatas();
    if (&source == target)
        return;
    TCollectionUpdateGuard guard(*target);
    target->Clear();
    // Each move takes the item out of the source, so the next one is at index 0 again and the
    // order is kept. SetCollection turns each parent into a name, which is then resolved among the
    // classes moved here.
    while (source.Count() > 0)
        source.Items(0)->SetCollection(target);
}

void TVorantModel::LoadFromStream(TStream &stream, TVorantStreamFormat format)
{
    VorantRegisterMetadataClasses();
    // The model is touched only once the whole stream has been read: an exception while reading
    // leaves its present classes as they were.
    TVorantClassMetadatas read;
    VorantReadObject(&stream, format, &read);
    TakeOver(read);
}

void TVorantModel::SaveToStream(TStream &stream, TVorantStreamFormat format) const
{
    VorantRegisterMetadataClasses();
    VorantWriteObject(&stream, format, ClassMetadatas());
}

void TVorantModel::LoadFromFile(const QString &fileName, TVorantStreamFormat format)
{
    TMemoryStream stream(ReadFileBytes(fileName));
    LoadFromStream(stream, format);
}

void TVorantModel::SaveToFile(const QString &fileName, TVorantStreamFormat format) const
{
    TMemoryStream stream;
    // The content is complete in memory before the file is written, so an error while streaming
    // leaves an existing file alone.
    SaveToStream(stream, format);
    WriteFileBytes(fileName, stream.Bytes());
}

void TVorantModel::LoadFromResFile(const QString &fileName)
{
    VorantRegisterMetadataClasses();
    TMemoryStream file(ReadFileBytes(fileName));
    TVorantStream stream(&file);
    // The header stands before the object and must be read first, in the order in which
    // SaveToResFile writes them.
    stream.ReadResourceFileHeader();
    TVorantClassMetadatas read;
    stream.ReadObjectRes(&read);
    TakeOver(read);
}

void TVorantModel::SaveToResFile(const QString &fileName) const
{
    VorantRegisterMetadataClasses();
    TMemoryStream file;
    TVorantStream stream(&file);
    stream.WriteResourceFileHeader();
    stream.WriteObjectRes(VorantModelResourceName(), ClassMetadatas());
    WriteFileBytes(fileName, file.Bytes());
}

// Classes of the same name take over the file's values, new ones are added, and the rest stay: a
// model with A and B merged with a file of B and C ends with A, the file's B, and C.
void TVorantModel::MergeFromResFile(const QString &fileName)
{
    TVorantModel merged;
    merged.LoadFromResFile(fileName);
    TVorantClassMetadatas *classes = ClassMetadatas();
    const TVorantClassMetadatas *mergedClasses = merged.ClassMetadatas();
    for (int i = 0; i < mergedClasses->Count(); ++i) {
        const TVorantClassMetadata *source = mergedClasses->Items(i);
        TVorantClassMetadata *target = classes->Find(source->Name());
        if (!target)
            target = classes->Add();
        // Gives an added class its name as well. Parents are copied by name, so a class may come
        // before its parent in the file.
        target->Assign(source);
    }
}

QString VorantModelResourceName()
{
    return QStringLiteral("VorantObjects.Model");
}

// Runs its body once, at the first call, and costs almost nothing later, so each load and save
// calls it first: the stream finds classes by their registered names.
void VorantRegisterMetadataClasses()
{
    static const bool registered = [] {
        VorantRegisterStreamClasses();
        // The two collections are given makers of their own, which create them without an owner.
        RegisterClass(&TVorantClassMetadatas::staticMetaObject,
                      [](const TInstanceArg &) -> QObject * { return new TVorantClassMetadatas(); });
        RegisterClass<TVorantClassMetadata>();
        RegisterClass(&TVorantAttributeMetadatas::staticMetaObject,
                      [](const TInstanceArg &) -> QObject * { return new TVorantAttributeMetadatas(); });
        RegisterClass<TVorantAttributeMetadata>();
        // Class metadata needs converters of its own in both directions, because an attribute
        // collection follows its properties; they must be replaced as a pair, or one would not
        // read what the other writes.
        VorantConvertToText().Override(&TVorantClassMetadata::staticMetaObject,
                                       [](TClass, TVorantBinaryToTextConverter &converter) {
                                           ConvertClassMetadataToText(converter);
                                       });
        VorantConvertToBinary().Override(&TVorantClassMetadata::staticMetaObject,
                                         [](TClass, TVorantTextToBinaryConverter &converter) {
                                             ConvertClassMetadataToBinary(converter);
                                         });
        return true;
    }();
    Q_UNUSED(registered);
}
