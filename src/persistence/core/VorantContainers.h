#pragma once

// The attributes that hold ordered lists of persistent objects: a parts container
// (TVorantParts) owns its items, which live inside its owner; a references container
// (TVorantReferences) names independent objects by class name and id and retrieves each
// on first read.
//
// Every change of the content is announced to the owner: NotifyBeforeContentChange with
// the container, the change type, the index and the object, then the change, then the
// attribute is marked changed and NotifyAfterContentChange follows with the same values.
// Exchange and Move only mark the attribute changed.
//
// Counted references: an object handed to a parts container's Add or Insert, or to its
// Items write with embedded storage, is taken over (the caller's reference becomes the
// container's); a references container, and a parts container's Items write with
// external storage, take a reference of their own and the caller keeps its own.
//
// The metadata's storage kind decides, at each call, how a parts container keeps its
// items: with skEmbedded the objects themselves, with skExternal or skVirtual one
// reference per item (owning the loaded object). Embedded storage refuses objects stored
// on their own and references by name; a virtual container's changes do not mark its
// owner changed.

#include "VorantElements.h"
#include "VorantObjectReferenceList.h"

#include <QList>

#include <functional>
#include <memory>

class TStream;

// Orders two objects of a container: negative, zero or positive. Holder is the
// container's owner.
using TVorantSortCompare = std::function<int(TVorantObject *holder, TVorantObject *obj1, TVorantObject *obj2)>;

class TVorantContainer : public TVorantComplex
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    using TVorantComplex::TVorantComplex;

    virtual int Count() const = 0;
    // The item at the index when it is in memory; nil when it is not loaded.
    virtual TVorantObject *GetInstance(int index) const = 0;

    // Indexes are checked first: EVorantRangeError "Indice fuori dai limiti (%d)".
    // Validated, then appended; its index.
    int Add(TVorantObject *object);
    // Appends an unloaded reference to the object of that class and id; its index, -1 when
    // the container keeps no references. EVorantError "Operazione (AddReference) non
    // supportata per l'attributo %s('%s'). Ragione: StorageKind = skEmbedded." with
    // embedded storage, "Classe %s non registrata" for a class not registered.
    int AddReference(const QString &objectClassName, const QString &objectId);
    // Index 0 is allowed on an empty container.
    void Insert(int index, TVorantObject *object);
    // The object deleted stays alive until the after-notification has run.
    void Delete(int index);
    // Deletes IndexOf(object); its former index, -1 when absent.
    int Remove(TVorantObject *object);
    void Clear();
    // The item, retrieved when it is not loaded; nil for one whose object is gone.
    TVorantObject *Items(int index);
    void SetItems(int index, TVorantObject *value);
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    int IndexOf(TVorantObject *object);
    int IndexOfInstance(TVorantObject *instance);
    // The item is in memory (no range check of its own).
    bool HasItem(int index) const { return GetInstance(index) != nullptr; }
    // The number of items, read through Items, that are changed.
    int ChangeCount();

    // Add(object) is not -1; Remove(object) is not -1.
    bool AttachObject(TVorantObject *object) override;
    bool DetachObject(TVorantObject *object) override;
    // The complex checks; nil raises EVorantError "Oggetto non assegnato nell'attributo
    // %s('%s')".
    void ValidateObject(TVorantObject *object) override;
    // Empty.
    bool IsDefault() const override { return Count() == 0; }
    void Reset() override { Clear(); }

    // The metadata is present and names skEmbedded ("isExmbedded" keeps its spelling).
    bool isExmbedded() const { return HasStorageKind(skEmbedded); }
    bool isExternal() const { return HasStorageKind(skExternal); }
    bool isVirtual() const { return HasStorageKind(skVirtual); }

    // Quicksort of the items; every swap goes through Exchange.
    void Sort(const TVorantSortCompare &compare);

    // Replaces the items with the objects of the stream (in the connector's
    // BlobStreamFormat), each made in Connector and added; nothing for nil.
    virtual void LoadObjectsFromStream(TStream *stream);
    // Every item, read through Items, in the connector's BlobStreamFormat.
    void SaveObjectsToStream(TStream *stream);

protected:
    virtual int InternalAdd(TVorantObject *item) = 0;
    virtual int InternalAddReference(const QString &objectClassName, const QString &objectId) = 0;
    virtual void InternalClear() = 0;
    virtual void InternalDelete(int index) = 0;
    virtual TVorantObject *InternalGetItems(int index) = 0;
    virtual int InternalIndexOf(TVorantObject *item) = 0;
    virtual int InternalIndexOfInstance(TVorantObject *item) = 0;
    virtual void InternalExchange(int index1, int index2) = 0;
    virtual void InternalInsert(int index, TVorantObject *item) = 0;
    virtual void InternalMove(int curIndex, int newIndex) = 0;
    virtual void InternalSetItems(int index, TVorantObject *item) = 0;
    // Whether Add and Insert take over the caller's reference.
    virtual bool TakesOverItems() const = 0;

    void CheckIndex(int index) const;
    // The content-change notifications around one change; without owner only Changed.
    void NotifyBefore(TVorantContentChangeType changeType, int index, TVorantObject *object);
    void NotifyAfter(TVorantContentChangeType changeType, int index, TVorantObject *object);

private:
    void QuickSort(const TVorantSortCompare &compare, int left, int right);
};

class TVorantParts : public TVorantContainer
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    using TVorantContainer::TVorantContainer;
    // Frees the items of both storages.
    ~TVorantParts() override;

    TVorantAttributeType AttributeType() const override { return atParts; }
    bool AllowOwned() const override { return m_allowOwned; }
    virtual void SetAllowOwned(bool value) { m_allowOwned = value; }

    int Count() const override;
    TVorantObject *GetInstance(int index) const override;
    // The container's checks; then EVorantValidationError "Oggetto persistente %s('%s')
    // non permesso." for an object stored on its own with embedded storage, and
    // EVorantError "Ricorsione del proprietario dell'oggetto %s('%s')" for the owner.
    void ValidateObject(TVorantObject *object) override;
    // Its own flag, or any item's.
    bool IsChanged() const override;
    void Unchanged() override;
    // Lets the loaded object of an item go (not with embedded storage, where it answers
    // False); the one for an object answers whether it found the item.
    void DestroyObject(int index);
    bool DestroyObject(TVorantObject *object);
    // From another parts container: its items cloned into this container's connector.
    void Assign(const TVorantAbstractAttribute *source) override;

    // The collection marker, each item as an object record, the end marker. Reading
    // replaces the items.
    void ReadValue(TVorantReader &reader) override;
    void WriteValue(TVorantWriter &writer) const override;

protected:
    int InternalAdd(TVorantObject *item) override;
    int InternalAddReference(const QString &objectClassName, const QString &objectId) override;
    void InternalClear() override;
    void InternalDelete(int index) override;
    TVorantObject *InternalGetItems(int index) override;
    int InternalIndexOf(TVorantObject *item) override;
    int InternalIndexOfInstance(TVorantObject *item) override;
    void InternalExchange(int index1, int index2) override;
    void InternalInsert(int index, TVorantObject *item) override;
    void InternalMove(int curIndex, int newIndex) override;
    void InternalSetItems(int index, TVorantObject *item) override;
    bool TakesOverItems() const override { return true; }

private:
    // Made on first use.
    QList<TVorantObject *> &Objects();
    TVorantObjectReferenceList &References();
    void Attach(TVorantObject *item);
    // A reference owning the item takes the caller's count over.
    void PutReference(int index, TVorantObject *item);

    bool m_allowOwned = false;
    // Embedded storage: each object with the one count the container holds.
    std::unique_ptr<QList<TVorantObject *>> m_objectList;
    // External and virtual storage.
    std::unique_ptr<TVorantObjectReferenceList> m_objectReferenceList;
};

class TVorantReferences : public TVorantContainer
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    using TVorantContainer::TVorantContainer;
    ~TVorantReferences() override;

    TVorantAttributeType AttributeType() const override { return atReferences; }
    bool AllowOwned() const override { return m_allowOwned; }
    virtual void SetAllowOwned(bool value) { m_allowOwned = value; }
    // Its own connector when set, else the complex's.
    TVorantConnector *Connector() const override;
    // A reference list made earlier keeps the connector it was made with.
    void SetConnector(TVorantConnector *connector) { m_connector = connector; }

    int Count() const override;
    TVorantObject *GetInstance(int index) const override;
    TVorantObjectReference *GetRefItems(int index) const;
    // The container's checks, then the object's CheckId.
    void ValidateObject(TVorantObject *object) override;
    // Lets the loaded object of an item go; the one for an object answers whether an item
    // held it.
    void DestroyObject(int index);
    bool DestroyObject(TVorantObject *object);
    // From another references container: the same objects when both use the same
    // connector, else clones in this container's connector.
    void Assign(const TVorantAbstractAttribute *source) override;

    // The class names and ids alone: sfBinary as a streamed object reference each, sfXML
    // (only when there are items) as an element named after this class holding one
    // element per item, named after its class and holding its id. Loading replaces the
    // items; XML text whose first element has another name leaves the container empty.
    void SaveReferencesToStream(TStream *stream);
    void LoadReferencesFromStream(TStream *stream);

    // The collection marker, each reference as class name, id and two end markers, the end
    // marker. Reading replaces the items.
    void ReadValue(TVorantReader &reader) override;
    void WriteValue(TVorantWriter &writer) const override;

protected:
    int InternalAdd(TVorantObject *item) override;
    int InternalAddReference(const QString &objectClassName, const QString &objectId) override;
    void InternalClear() override;
    void InternalDelete(int index) override;
    TVorantObject *InternalGetItems(int index) override;
    int InternalIndexOf(TVorantObject *item) override;
    int InternalIndexOfInstance(TVorantObject *item) override;
    void InternalExchange(int index1, int index2) override;
    void InternalInsert(int index, TVorantObject *item) override;
    void InternalMove(int curIndex, int newIndex) override;
    void InternalSetItems(int index, TVorantObject *item) override;
    bool TakesOverItems() const override { return false; }

private:
    // Made on first use, owning the instances, with the connector of that moment.
    TVorantObjectReferenceList &References() const;
    void LoadReferencesFromXML(TStream &stream);

    bool m_allowOwned = false;
    QPointer<TVorantConnector> m_connector;
    mutable std::unique_ptr<TVorantObjectReferenceList> m_objectReferenceList;
};

// Registers the container attribute classes by name with the streaming registry (safe to
// call more than once).
void VorantRegisterContainerClasses();
