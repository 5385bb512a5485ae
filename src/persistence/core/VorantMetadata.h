#pragma once

// The model: which persistent classes exist, from which class each derives, whether and
// where its objects are stored, and which typed attributes each declares. Class and
// attribute metadata are named collection items, so the model streams in the binary
// object stream and its XML text form like any named collection; the attribute maps are
// lists of a class's attribute metadata gathered along its ancestors.
//
// Name look-ups ignore the case of the ASCII letters a-z and fold no other letter.

#include "VorantClasses.h"
#include "VorantTypes.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class TVorantAttributeFieldTable;
class TVorantAttributeMap;
class TVorantAttributeMaps;
class TVorantAttributeMetadata;
class TVorantAttributeMetadatas;
class TVorantClassMetadatas;
class TVorantMetadatas;

// The base of the attribute validators: checks the text an attribute is about to take.
// A validator refers to the metadata it checks without owning it.
class TVorantValidator : public QObject
{
    Q_OBJECT

public:
    // The argument's object is the metadata checked.
    explicit TVorantValidator(const TInstanceArg &arg = {});

    TVorantAttributeMetadata *Metadata() const { return m_metadata; }
    void SetMetadata(TVorantAttributeMetadata *metadata) { m_metadata = metadata; }

    // Whether the attribute may take the value; when not, why.
    virtual bool IsValid(TVorantAbstractAttribute *attribute, const QString &value, QString &validationErrorText) = 0;
    // EVorantValidationError with the error text when IsValid answers False.
    void Validate(TVorantAbstractAttribute *attribute, const QString &value);

private:
    TVorantAttributeMetadata *m_metadata = nullptr;
};

// The class-level constructor of validators, CreateValidator(Metadata): here a new
// validator of the class (by its registered constructor) checking the metadata.
using TVorantCreateValidatorMethod = TClassMethod<TVorantValidator *(TClass, TVorantAttributeMetadata *)>;
TVorantCreateValidatorMethod &VorantCreateValidator();

// The base of every metadata item: a named item of a metadata collection.
class TVorantMetadata : public TVorantCollectionItem
{
    Q_OBJECT

public:
    using TVorantCollectionItem::TVorantCollectionItem;

    TVorantMetadatas *Collection() const;
    // Both names are equal ignoring ASCII case.
    virtual bool Equals(const TVorantMetadata *other) const;
};

// A collection of metadata items, found by name ignoring ASCII case.
class TVorantMetadatas : public TVorantOwnedCollection
{
    Q_OBJECT

public:
    TVorantMetadatas(TPersistent *owner, TClass itemClass);

    TVorantMetadata *Find(const QString &name) const;
    TVorantMetadata *Items(int index) const;
};

// One persistent class of the model.
class TVorantClassMetadata : public TVorantMetadata
{
    Q_OBJECT
    Q_PROPERTY(QString DefaultContainerName READ DefaultContainerName WRITE SetDefaultContainerName)
    Q_PROPERTY(QString ParentName READ ParentName WRITE SetParentName)
    Q_PROPERTY(VorantTypes::TVorantPersistence Persistence READ Persistence WRITE SetPersistence)
    Q_PROPERTY(QString StorageName READ StorageName WRITE SetStorageName)

public:
    explicit TVorantClassMetadata(TCollection *collection = nullptr);
    ~TVorantClassMetadata() override;

    // From another class metadata: name, default container, storage name, persistence,
    // the parent's name and a copy of the attribute collection.
    void Assign(const TPersistent *source) override;
    // A class that moves to another collection finds its parent there again.
    void SetCollection(TCollection *collection) override;
    // The collection then finds the class under its new name.
    void SetName(const QString &name) override;

    // The properties, then the attribute collection as a nested object when it has items.
    void ReadObject(TVorantReader &reader) override;
    void WriteObject(TVorantWriter &writer) override;

    TVorantClassMetadatas *Collection() const;
    // The attributes the class itself declares; made on first use.
    TVorantAttributeMetadatas *AttributeMetadatas() const;
    int AttributeMetadataCount() const;

    QString DefaultContainerName() const { return m_defaultContainerName; }
    void SetDefaultContainerName(const QString &value) { m_defaultContainerName = value; }
    // Resolved from ParentName in the class's own collection on first read and kept; nil
    // when absent or when the class is in no collection (a later read tries again).
    TVorantClassMetadata *Parent() const;
    // Keeps a different parent; ParentName then reads the parent's name.
    void SetParent(TVorantClassMetadata *parent);
    QString ParentName() const;
    // A different name drops the resolved parent.
    void SetParentName(const QString &value);
    TVorantPersistence Persistence() const { return m_persistence; }
    void SetPersistence(TVorantPersistence value) { m_persistence = value; }
    QString StorageName() const { return m_storageName; }
    void SetStorageName(const QString &value) { m_storageName = value; }

    bool IsStored() const { return m_persistence == peStored; }
    // Embedded, without attributes and without storage name.
    bool IsEmpty() const;
    // StorageName, else Name without the class prefix.
    QString TableName() const;
    // A value that with the class prefix gives Name clears StorageName; any other becomes it.
    void SetTableName(const QString &value);

    // The class's own attributes, then each ancestor's that no nearer class declares.
    TVorantAttributeMap *MemberMap() const;
    // For a stored class, the attributes kept in its own table: its own and those of its
    // ancestors up to the first stored one; nil for a class that is not stored.
    TVorantAttributeMap *StorageMap() const;
    // For a stored class, one map per table of its chain of stored classes; nil for a
    // class that is not stored.
    TVorantAttributeMaps *StorageMaps() const;
    // Drops the three cached maps; they are rebuilt on the next read.
    void FreeMaps();

private:
    friend class TVorantClassMetadatas;

    TVorantClassMetadata *ResolvedParent() const { return static_cast<TVorantClassMetadata *>(m_parent.data()); }
    // Keeps a newly built map and tells the collection that maps are cached.
    template <typename Map>
    Map *KeepMap(std::unique_ptr<Map> &cache, std::unique_ptr<Map> built) const;

    QString m_defaultContainerName;
    QString m_parentName;
    QString m_storageName;
    TVorantPersistence m_persistence = peEmbedded;
    // The resolved parent; a guarded plain object pointer, so that comparing it with a
    // class under destruction casts nothing.
    mutable QPointer<QObject> m_parent;
    mutable std::unique_ptr<TVorantAttributeMetadatas> m_attributeMetadatas;
    mutable std::unique_ptr<TVorantAttributeMap> m_memberMap;
    mutable std::unique_ptr<TVorantAttributeMap> m_storageMap;
    mutable std::unique_ptr<TVorantAttributeMaps> m_storageMaps;
};

// One attribute of a persistent class. The published properties are the stream form:
// texts are written when not empty, AttributeType, UseNull, DisplayWidth, StorageKind,
// IsLocalized and Size when they differ from their defaults, IsIndexed, IsRequired and
// IsUnique always.
class TVorantAttributeMetadata : public TVorantMetadata
{
    Q_OBJECT
    Q_PROPERTY(VorantTypes::TVorantAttributeType AttributeType READ AttributeType WRITE SetAttributeType)
    Q_PROPERTY(QString AttributeTypeName READ AttributeTypeName WRITE SetAttributeTypeName STORED false)
    Q_PROPERTY(TVorantClassMetadata *ClassMetadata READ ClassMetadata STORED false)
    Q_PROPERTY(QString DefaultValue READ DefaultValue WRITE SetDefaultValue)
    Q_PROPERTY(bool UseNull READ UseNull WRITE SetUseNull)
    Q_PROPERTY(int DisplayWidth READ DisplayWidth WRITE SetDisplayWidth)
    Q_PROPERTY(QString DisplayLabel READ DisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(QString ExternalStorageName READ ExternalStorageName WRITE SetExternalStorageName)
    Q_PROPERTY(VorantTypes::TVorantStorageKind StorageKind READ StorageKind WRITE SetStorageKind)
    Q_PROPERTY(bool IsIndexed READ IsIndexed WRITE SetIsIndexed)
    Q_PROPERTY(bool IsRequired READ IsRequired WRITE SetIsRequired)
    Q_PROPERTY(bool IsLocalized READ IsLocalized WRITE SetIsLocalized)
    Q_PROPERTY(bool IsUnique READ IsUnique WRITE SetIsUnique)
    Q_PROPERTY(QString IndexName READ IndexName WRITE SetIndexName)
    Q_PROPERTY(QString ObjectClassName READ ObjectClassName WRITE SetObjectClassName)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(QString StorageName READ StorageName WRITE SetStorageName)
    Q_PROPERTY(QString ValidCharsString READ ValidCharsString WRITE SetValidCharsString)
    Q_PROPERTY(QString EnumName READ EnumName WRITE SetEnumName)
    Q_CLASSINFO("Default:AttributeType", "atUnknown")
    Q_CLASSINFO("Default:UseNull", "False")
    Q_CLASSINFO("Default:DisplayWidth", "0")
    Q_CLASSINFO("Default:StorageKind", "skEmbedded")
    Q_CLASSINFO("Default:IsLocalized", "False")
    Q_CLASSINFO("Default:Size", "0")

public:
    explicit TVorantAttributeMetadata(TCollection *collection = nullptr);
    ~TVorantAttributeMetadata() override;

    // From another attribute metadata: every value but the validator.
    void Assign(const TPersistent *source) override;
    // Also moves VorantAttributeNameGeneration on.
    void SetName(const QString &name) override;

    TVorantAttributeMetadatas *Collection() const;
    // The class whose collection holds the attribute; nil in no collection.
    TVorantClassMetadata *ClassMetadata() const;
    // Its Name, or "[Non assegnato]".
    QString ClassMetadataName() const;

    TVorantAttributeType AttributeType() const { return m_attributeType; }
    void SetAttributeType(TVorantAttributeType value) { m_attributeType = value; }
    // The type's name without "at" ("String"). Writing: nothing for an empty text,
    // EVorantError "Tipo non supportato: %s" for a text that names no type.
    QString AttributeTypeName() const;
    void SetAttributeTypeName(const QString &value);
    // The registered class of the type's attribute class; nil for atUnknown or while the
    // class is not registered. Writing: the type whose class it is, else atUnknown.
    TClass AttributeClass() const;
    void SetAttributeClass(TClass value);
    // The type's attribute class name, empty for atUnknown. Writing: the type whose class
    // name it is (ASCII case ignored), else atUnknown.
    QString AttributeClassName() const;
    void SetAttributeClassName(const QString &value);
    // Simple value, single object or container: from the type's attribute class.
    TVorantAttributeCategory Category() const;

    QString DefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const QString &value) { m_defaultValue = value; }
    bool UseNull() const { return m_useNull; }
    void SetUseNull(bool value) { m_useNull = value; }
    int DisplayWidth() const { return m_displayWidth; }
    void SetDisplayWidth(int value) { m_displayWidth = value; }
    QString DisplayLabel() const { return m_displayLabel; }
    void SetDisplayLabel(const QString &value) { m_displayLabel = value; }
    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &value) { m_editMask = value; }
    QString ExternalStorageName() const { return m_externalStorageName; }
    void SetExternalStorageName(const QString &value) { m_externalStorageName = value; }
    TVorantStorageKind StorageKind() const { return m_storageKind; }
    void SetStorageKind(TVorantStorageKind value) { m_storageKind = value; }
    bool IsIndexed() const { return m_isIndexed; }
    void SetIsIndexed(bool value) { m_isIndexed = value; }
    bool IsRequired() const { return m_isRequired; }
    void SetIsRequired(bool value) { m_isRequired = value; }
    bool IsLocalized() const { return m_isLocalized; }
    void SetIsLocalized(bool value) { m_isLocalized = value; }
    bool IsUnique() const { return m_isUnique; }
    void SetIsUnique(bool value) { m_isUnique = value; }
    QString IndexName() const { return m_indexName; }
    void SetIndexName(const QString &value) { m_indexName = value; }
    QString ObjectClassName() const { return m_objectClassName; }
    void SetObjectClassName(const QString &value) { m_objectClassName = value; }
    int Size() const { return m_size; }
    void SetSize(int value) { m_size = value; }
    QString StorageName() const { return m_storageName; }
    void SetStorageName(const QString &value) { m_storageName = value; }
    QString ValidCharsString() const { return m_validCharsString; }
    // A different text drops the validator built for the old one.
    void SetValidCharsString(const QString &value);
    QString EnumName() const { return m_enumName; }
    void SetEnumName(const QString &value) { m_enumName = value; }

    // StorageName, else Name. Writing Name clears StorageName; anything else becomes it.
    QString FieldName() const;
    void SetFieldName(const QString &value);
    // The attribute is its class's default container. Writing changes the class's
    // DefaultContainerName; without class metadata nothing happens.
    bool IsDefault() const;
    void SetIsDefault(bool value);
    // The registered persistent class named ObjectClassName ("Classe %s non registrata"
    // when absent); TVorantObject when the name is empty.
    TClass ObjectClass() const;
    // The model's class metadata named ObjectClassName; nil when absent.
    TVorantClassMetadata *ObjectClassMetadata() const;
    // The class metadata's TableName; empty without class metadata.
    QString TableName() const;
    bool HasDisplayLabel() const { return !m_displayLabel.isEmpty(); }
    bool HasIndexName() const { return !m_indexName.isEmpty(); }
    bool HasValidChars() const { return !m_validCharsString.isEmpty(); }

    // A new attribute of the attribute class for the object; EVorantError "Tipo non
    // supportato: %s" when the type has no registered class.
    TVorantAbstractAttribute *CreateAttribute(TVorantAbstractObject *object);
    // Checks the value with the validator the factory builds for this metadata on first use.
    void ValidateAttribute(TVorantAbstractAttribute *attribute, const QString &value);
    TVorantValidator *Validator() const { return m_validator.get(); }

    // The attribute class exists and derives from aClass.
    bool IsAttributeClass(TClass aClass) const;
    // EVorantError unless aClass is nil or IsAttributeClass(aClass).
    void CheckAttributeClass(TClass aClass) const;
    // EVorantError unless Category is the one given.
    void CheckCategory(TVorantAttributeCategory category) const;
    // EVorantError unless IsIndexed.
    void CheckIsIndexed() const;

private:
    TVorantAttributeType m_attributeType = atUnknown;
    // AttributeClass as last found for that type (asked once per attribute of every object
    // made); it holds while that class stays registered.
    mutable TClass m_foundClass = nullptr;
    mutable TVorantAttributeType m_foundClassType = atUnknown;
    QString m_defaultValue;
    bool m_useNull = false;
    int m_displayWidth = 0;
    QString m_displayLabel;
    QString m_editMask;
    bool m_isIndexed = false;
    bool m_isRequired = false;
    bool m_isLocalized = false;
    bool m_isUnique = false;
    QString m_indexName;
    QString m_objectClassName;
    int m_size = 0;
    QString m_storageName;
    QString m_validCharsString;
    TVorantStorageKind m_storageKind = skEmbedded;
    QString m_externalStorageName;
    std::unique_ptr<TVorantValidator> m_validator;
    QString m_enumName;
};

// The class metadata of a model. Taking a class out drops the resolved parents that
// point at it and every class's cached maps.
class TVorantClassMetadatas : public TVorantMetadatas
{
    Q_OBJECT

public:
    explicit TVorantClassMetadatas(TPersistent *owner = nullptr);

    TVorantClassMetadata *Add();
    TVorantClassMetadata *Find(const QString &name) const;
    // Find of the class's name, kept per class until the list or a name changes.
    TVorantClassMetadata *FindByClass(TClass aClass) const;
    TVorantClassMetadata *Items(int index) const;
    // Drops the cached maps of every class.
    void FreeMaps();

protected:
    void Notify(TCollectionItem *item, TCollectionNotification action) override;

private:
    friend class TVorantClassMetadata;

    enum class TNameIndexState { Stale, Ready, Ambiguous };
    void BuildNameIndex() const;
    void DropNameIndex() const { m_nameIndexState = TNameIndexState::Stale; }

    // Some class of the collection holds cached maps: until then, dropping them is free.
    bool m_mapsCached = false;
    // The classes by name (ASCII letters upper-cased), made at the first look-up after the
    // list or a name changed. While a name is held twice, look-ups go through the list in
    // order, so that the first holder answers.
    mutable QHash<QString, QPointer<TVorantClassMetadata>> m_nameIndex;
    mutable TNameIndexState m_nameIndexState = TNameIndexState::Stale;
    // What FindByClass answered, emptied whenever the name index is rebuilt.
    mutable QHash<TClass, QPointer<TVorantClassMetadata>> m_classIndex;
};

// The attributes a class declares. Any change drops the cached maps of the owner and of
// every class of the owner's collection, whose maps may list them.
class TVorantAttributeMetadatas : public TVorantMetadatas
{
    Q_OBJECT

public:
    explicit TVorantAttributeMetadatas(TVorantClassMetadata *owner = nullptr);

    TVorantAttributeMetadata *Add();
    TVorantAttributeMetadata *Find(const QString &name) const;
    TVorantAttributeMetadata *Items(int index) const;
    TVorantClassMetadata *Owner() const;
    // Clears the collection and appends a copy of each of the source's items; the owner stays.
    void Assign(const TPersistent *source) override;

protected:
    void Notify(TCollectionItem *item, TCollectionNotification action) override;
};

// An ordered list of attribute metadata it does not own, with a name (a table's name for
// the storage maps) and the class metadata that built it.
class TVorantAttributeMap : public TVorantNamedList
{
public:
    explicit TVorantAttributeMap(const TVorantClassMetadata *classMetadata = nullptr, const QString &name = QString());

    // The item at index, unchecked: for loops over 0..Count - 1 of a map that does not
    // change meanwhile.
    TVorantAttributeMetadata *Item(int index) const
    {
        return static_cast<TVorantAttributeMetadata *>(List()[index]);
    }

    QString Name() const override { return m_name; }
    void SetName(const QString &name) override { m_name = name; }
    TVorantClassMetadata *ClassMetadata() const { return const_cast<TVorantClassMetadata *>(m_classMetadata); }

    TVorantAttributeMetadata *Items(int index) const;
    int Add(TVorantAttributeMetadata *item);
    // Appends unless an item of that name is present; -1 then.
    int AddUnique(TVorantAttributeMetadata *item);
    // AddUnique of each of the source's items, in order.
    void AddUniqueFrom(const TVorantAttributeMap &source);
    TVorantAttributeMetadata *Find(const QString &name) const;
    int IndexOf(const TVorantAttributeMetadata *item) const;
    void Insert(int index, TVorantAttributeMetadata *item);
    int Remove(TVorantAttributeMetadata *item);
    // The name is the class metadata's TableName (exactly); False without class metadata.
    bool IsRootMap() const;

    // The object layer's table of the published fields that hold the items, kept with
    // the map so that it goes when the map is rebuilt; nil until set.
    const std::shared_ptr<TVorantAttributeFieldTable> &FieldTable() const { return m_fieldTable; }
    void SetFieldTable(std::shared_ptr<TVorantAttributeFieldTable> table) const { m_fieldTable = std::move(table); }

private:
    QString m_name;
    const TVorantClassMetadata *m_classMetadata = nullptr;
    mutable std::shared_ptr<TVorantAttributeFieldTable> m_fieldTable;
};

// A number that changes whenever any attribute metadata is named: what was found by
// attribute name before stays valid while it is unchanged.
unsigned VorantAttributeNameGeneration();

// An ordered list of attribute maps, which it owns.
class TVorantAttributeMaps
{
public:
    explicit TVorantAttributeMaps(const TVorantClassMetadata *classMetadata = nullptr);
    ~TVorantAttributeMaps();
    TVorantAttributeMaps(const TVorantAttributeMaps &) = delete;
    TVorantAttributeMaps &operator=(const TVorantAttributeMaps &) = delete;

    TVorantClassMetadata *ClassMetadata() const { return const_cast<TVorantClassMetadata *>(m_classMetadata); }
    int Count() const { return int(m_maps.size()); }
    // EListError outside 0..Count - 1.
    TVorantAttributeMap *Items(int index) const;

    // A new empty map for the same class metadata, appended.
    TVorantAttributeMap *Add();
    // Takes the map over; its index.
    int Add(std::unique_ptr<TVorantAttributeMap> map);
    // The map of that name, appended when missing.
    TVorantAttributeMap *EnsureMap(const QString &name);
    TVorantAttributeMap *Find(const QString &name) const;
    // The first map that holds an attribute of that name.
    TVorantAttributeMap *FindMap(const QString &attributeName) const;
    int IndexOf(const TVorantAttributeMap *map) const;
    void Insert(int index, std::unique_ptr<TVorantAttributeMap> map);
    // Frees the map; its former index, -1 when absent.
    int Remove(TVorantAttributeMap *map);
    // The first map named as the class metadata's TableName; nil without class metadata.
    TVorantAttributeMap *RootMap() const;

private:
    const TVorantClassMetadata *m_classMetadata = nullptr;
    std::vector<std::unique_ptr<TVorantAttributeMap>> m_maps;
};

// A model: a collection of class metadata, loaded and saved in either stream form or as a
// resource file. Every load is all or nothing: the collection read is taken over only
// when it was read completely. Every save goes through a temporary file.
class TVorantModel : public TPersistent
{
    Q_OBJECT

public:
    explicit TVorantModel(QObject *parent = nullptr);
    ~TVorantModel() override;

    // Made on first use.
    TVorantClassMetadatas *ClassMetadatas() const;

    void LoadFromStream(TStream &stream, TVorantStreamFormat format);
    void SaveToStream(TStream &stream, TVorantStreamFormat format) const;
    void LoadFromFile(const QString &fileName, TVorantStreamFormat format);
    void SaveToFile(const QString &fileName, TVorantStreamFormat format) const;
    // A resource file holding the collection as its one entry "VORANTOBJECTS.MODEL".
    void LoadFromResFile(const QString &fileName);
    void SaveToResFile(const QString &fileName) const;
    // Each class of the file's model in order: a class of the same name takes over its
    // values, any other is appended.
    void MergeFromResFile(const QString &fileName);
    // Empties the model and takes the classes of source over, in order.
    void TakeOver(TVorantClassMetadatas &source);

private:
    mutable std::unique_ptr<TVorantClassMetadatas> m_classMetadatas;
};

// The resource name of a model ("VorantObjects.Model").
QString VorantModelResourceName();

// Registers the model's classes by name with the streaming registry, with their stream
// forms (safe to call more than once).
void VorantRegisterMetadataClasses();
