#pragma once

// The persistent object: the base class of every persistent class. An object has a text
// id, typed attributes made from its class metadata, a reference count, change tracking
// and a connector through which it is stored, retrieved, refreshed and disposed.
//
// Objects are made in two phases: the C++ constructor only sets fields; Create, Retrieve,
// Clone and the stream reader make the instance through the class reference (a
// Q_INVOKABLE constructor taking the connector) and then run the framework's steps, so
// that the hooks reach the model class's overrides. A constructor and a retrieval each
// hand the caller one reference; Free gives it back and destroys the object at the last
// one. Hold objects through TVorantRef (VorantRef.h) wherever a reference outlives a scope.
//
// A model class declares each attribute as a member "_" + name published as a MEMBER
// property, for example
//     Q_PROPERTY(TVorantString *_Description MEMBER _Description)
// Creation fills each field the class metadata's member map names with a new attribute. A
// class whose objects come by the hundred thousand declares its fields as attribute handles
// instead (VorantAttributeHandle.h): a value attribute is then made when first needed.
//
// Store and Dispose run inside a transaction of the connector, their own when none is
// open, around a snapshot of the object's identity state (TVorantObjectState) that is
// restored when the operation fails; an error handler then decides whether the operation
// runs again, is reverted, dropped or raised.

#include "VorantAttributeHandle.h"
#include "VorantAttributePool.h"
#include "VorantClasses.h"
#include "VorantConnector.h"
#include "VorantMetadata.h"
#include "VorantObjectNotifier.h"
#include "VorantPackedText.h"
#include "VorantTypes.h"

#include <QList>
#include <QMetaProperty>
#include <QString>

#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class TParams;
class TVorantAttribute;
class TVorantComplex;
class TVorantContainer;
class TVorantObjectStore;
struct TVorantObjectExtras;

class TVorantAttributeFieldTable;

// The table an object's attributes were made by, held through a count of the table's own:
// one word where a shared pointer takes two, for each of hundreds of thousands of objects.
class TVorantFieldTableUse
{
public:
    TVorantFieldTableUse() = default;
    ~TVorantFieldTableUse() { Reset(); }
    TVorantFieldTableUse(const TVorantFieldTableUse &) = delete;
    TVorantFieldTableUse &operator=(const TVorantFieldTableUse &) = delete;

    // Holds that table instead (nil holds none).
    void Reset(const TVorantAttributeFieldTable *table = nullptr);
    const TVorantAttributeFieldTable *operator->() const { return m_table; }
    explicit operator bool() const { return m_table != nullptr; }

private:
    const TVorantAttributeFieldTable *m_table = nullptr;
};

// An object's attributes in member-map order, while its fields do not hold them.
using TVorantAttributeList = std::vector<TVorantAttribute *, TVorantPoolAllocator<TVorantAttribute *>>;

// One place in an object's list of holders: a reference that counts the object on behalf of
// its owner attribute keeps its place inside itself, so that a holder leaves in constant
// time however long the list (a look-up is held by every field of a dictionary).
struct TVorantHolderLink
{
    TVorantComplex *Holder = nullptr;
    // The object whose list holds the place; nil while it is in none.
    TVorantObject *Object = nullptr;
    TVorantHolderLink *Previous = nullptr;
    TVorantHolderLink *Next = nullptr;
};

using TVorantAttributeChangeEvent = std::function<void(TVorantObject *sender, TVorantAttribute *attribute)>;
using TVorantIdChangeEvent = std::function<void(TVorantObject *sender, const QString &idValue)>;
using TVorantStoreActionEvent = std::function<void(TVorantObject *sender, bool before)>;
using TVorantContentChangeEvent = std::function<void(TVorantObject *sender, TVorantContainer *container,
                                                     TVorantContentChangeType changeType, int index,
                                                     TVorantObject *object)>;
using TVorantErrorEvent = std::function<void(TVorantObject *sender, TVorantOperationType operationType,
                                             const Exception &error, TVorantErrorAction &action)>;
// Progress of a walk over objects; setting continueWalk False stops it.
using TVorantProgressEvent = std::function<void(QObject *sender, int count, bool &continueWalk)>;
using TVorantAttributeProc = std::function<void(TVorantAttribute *attribute, TVorantContainer *container, int index)>;

// The verdict on an operation, from CheckOperation.
enum TVorantOperationVerdict { ovProceed, ovSkip, ovAbort, ovFail };

// The class-level ReformatID(Id): the stored form of a requested id; unchanged here.
using TVorantReformatIDMethod = TClassMethod<QString(TClass, const QString &)>;
TVorantReformatIDMethod &VorantReformatID();

// The part of an object's condition that a failed operation must be able to undo.
class TVorantObjectState : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(bool IsChanged MEMBER IsChanged)
    Q_PROPERTY(QString PersistentId MEMBER PersistentId)
    Q_PROPERTY(int UpdateCount MEMBER UpdateCount)

public:
    using TPersistent::TPersistent;

    // From another state: all three values; anything else as by TPersistent.
    void Assign(const TPersistent *source) override;

    bool IsChanged = false;
    QString PersistentId;
    int UpdateCount = 0;
};

// An object's identity state as a snapshot keeps it: the same values as TVorantObjectState,
// without an object of their own.
struct TVorantObjectStateValues
{
    QString PersistentId;
    int UpdateCount = 0;
    bool IsChanged = false;
};

// The handlers of an object's events. Objects come by the hundred thousand and hardly any
// has a handler, so an object makes this block when the first is set (see Events).
struct TVorantObjectEvents
{
    TVorantAttributeChangeEvent OnAttributeChanged;
    TVorantContentChangeEvent OnAfterContentChange;
    TVorantContentChangeEvent OnBeforeContentChange;
    TVorantNotifyEvent OnBeforeDispose;
    TVorantNotifyEvent OnChange;
    TVorantErrorEvent OnError;
    TVorantIdChangeEvent OnIdChanged;
    TVorantStoreActionEvent OnStoreAction;
};

// The published field of an object that holds one attribute: the property's index in the
// object's class and the attribute class the field is declared with.
class TVorantAttributeField
{
public:
    TVorantAttributeField() = default;
    TVorantAttributeField(QObject *object, int propertyIndex, TClass fieldClass);

    bool IsValid() const { return m_object != nullptr; }
    TVorantAttribute *Get() const;
    // EVorantError "Classe %s non valida. Attesa %s" for an attribute the field cannot hold.
    void Set(TVorantAttribute *attribute) const;

private:
    QObject *m_object = nullptr;
    int m_propertyIndex = -1;
    TClass m_fieldClass = nullptr;
};

class TVorantObject : public TVorantAbstractObject
{
    Q_OBJECT
    Q_PROPERTY(QString Id READ Id WRITE SetId)

public:
    Q_INVOKABLE explicit TVorantObject(TVorantConnector *connector = nullptr);
    // Frees the attributes the object owns and takes it out of its connector's
    // transacted list and its store's cache; Free runs the destruction hooks first. delete
    // does so before the object's own class is destroyed (see operator delete).
    ~TVorantObject() override;

    // Objects live in the attribute pool with their attributes (VorantAttributePool.h): an
    // open dictionary makes them by the ten thousand. The virtual destructor makes the size
    // given back the size of the object's own class. The pool's blocks are aligned for a
    // pointer, as persistent classes are (their members are pointers, numbers and Qt
    // values); a class declared over-aligned takes the general heap.
    static void *operator new(std::size_t size);
    // For a constructor that fails only: delete frees the attributes first, while the fields
    // of the object's own class still hold them, then destroys the object.
    static void operator delete(void *block, std::size_t size) noexcept;
    static void operator delete(TVorantObject *object, std::destroying_delete_t, std::size_t size) noexcept;
    static void operator delete(TVorantObject *object, std::destroying_delete_t, std::size_t size,
                                std::align_val_t alignment) noexcept;
    static void *operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
    static void operator delete(void *block, std::size_t size, std::align_val_t alignment) noexcept
    {
        // The unsized form: clang before 19 offers the sized one only under -fsized-deallocation.
        static_cast<void>(size);
        ::operator delete(block, alignment);
    }
    // Construction in place stays available.
    static void *operator new(std::size_t, void *place) noexcept { return place; }
    static void operator delete(void *, void *) noexcept {}

    // ---- Construction (a nil connector means the default one; EVorantError
    // "Connettore non assegnato" when there is none). Each answer holds one reference.

    // A new, unstored object of the class.
    static TVorantObject *Create(TClass aClass, TVorantConnector *connector = nullptr);
    // The object with that id: the cached one (refreshed when asked), or read from storage,
    // or with createIfMissing a new one with that id; nil otherwise.
    static TVorantObject *Retrieve(TClass aClass, const QString &objectId, bool createIfMissing = false,
                                   bool refresh = false, TVorantConnector *connector = nullptr,
                                   TVorantAbstractObjectData *objectData = nullptr);
    // Create, then Assign(source) and, unless the source is owned, its id.
    static TVorantObject *Clone(TClass aClass, TVorantObject *source, TVorantConnector *connector = nullptr);
    // A clone of this object, in its own connector when none is given.
    TVorantObject *Clone(TVorantConnector *connector = nullptr);
    // The class-level stream constructor: argument nil or a connector. The object is made
    // to receive a stored record (see IsCreatedForReading).
    static TVorantObject *CreateInstance(TClass aClass, const TInstanceArg &arg);

    // The class metadata named after the class; an empty one is added to the model when
    // it has none.
    static TVorantClassMetadata *Metadata(TClass aClass);
    TVorantClassMetadata *Metadata() const { return Metadata(ClassType()); }

    // Refreshes each object of the class cached in the connector, in id order. Progress
    // gets the object store, the percentage done of the objects cached at the start, and
    // may stop the walk.
    static void RefreshAll(TClass aClass, TVorantConnector *connector = nullptr,
                           const TVorantProgressEvent &progress = {});

    // ---- Reference counting

    int AddRef();
    // Lowers the count while above 0; never destroys.
    int Release();
    // Releases one reference and destroys the object at 0. A failing Finalize is raised
    // after the object is gone: as EVorantError "Finalizzazione fallita per l'oggetto
    // %s('%s'): \"%s\"" unless it is the framework's error or the silent abort.
    void Free();
    int RefCount() const { return m_refCount; }

    // ---- Operations

    void Store(TVorantConflictAction conflictAction = caFail);
    void Dispose(TVorantConflictAction conflictAction = caFail);
    // A part refreshes its independent owner instead.
    void Refresh();

    // ---- Identity

    QString Id() const { return GetId(); }
    virtual void SetId(const QString &value);
    QString PersistentId() const { return m_persistentId.ToString(); }
    int UpdateCount() const { return m_updateCount; }
    bool IsPersistent() const { return !m_persistentId.View().isEmpty(); }
    bool IsIdChanged() const { return Id() != PersistentId(); }
    // Makes sure the object has a usable id: an empty one is generated, a blank one refused.
    void CheckId();
    QString Caption() const { return GetCaption(); }
    QString ClassId() const { return ClassName(); }
    bool EqualsSignature(const QString &objectClassName, const QString &objectId) const;
    bool EqualsPersistentSignature(const QString &objectClassName, const QString &objectId) const;
    QString GetNamePath() const override;

    // ---- Change tracking

    virtual void Changed();
    void Unchanged();
    void DisableChanges() { ++m_changesDisabledCount; }
    void EnableChanges();
    bool ChangesDisabled() const { return m_changesDisabledCount > 0; }
    bool IsChanged() const { return m_isChanged; }
    void SetIsChanged(bool value);
    int ChangeCount() const { return m_changeCount; }

    // ---- Attributes

    TVorantAttribute *FindAttribute(const QString &attributeName) const;
    // EVorantError "Attributo '%s' non trovato per la classe %s " when there is none.
    TVorantAttribute *AttributeByName(const QString &attributeName) const;
    void ResetAttributes();
    // Each attribute the class itself declares, in order: a container with (container, 0)
    // and then the attributes of each item J in memory with (container, J + 1); any other
    // attribute with (nil, 0), followed by the attributes of the object it holds. An
    // object already being walked (a cycle of references) is not walked again.
    void ForEachAttribute(const TVorantAttributeProc &proc);
    // The id is empty and every attribute is at its default.
    bool IsDefault() const;

    // ---- Containers

    // The attribute of that name as a container; the default container for an empty name.
    // Nil when there is none; EVorantError "Classe %s non valida. Attesa TVorantContainer"
    // for an attribute of another kind.
    TVorantContainer *FindContainer(const QString &containerName = QString());
    // FindContainer; EVorantError "Contenitore: '%s' non trovato per la classe %s", or for
    // the empty name "Contenitore di default non trovato per la classe %s", when nil.
    TVorantContainer *ContainerByName(const QString &containerName = QString());
    // The container named by the first class of the object's class chain (up to
    // TVorantObject, excluded) whose metadata names a default container.
    bool HasDefaultContainer();

    // The default container's operations. Without one: EVorantError "Contenitore di
    // default non specificato per la classe %s".
    int AddObject(TVorantObject *object);
    void InsertObject(int index, TVorantObject *object);
    void DeleteObject(int index);
    int RemoveObject(TVorantObject *object);
    int IndexOfObject(TVorantObject *object);
    void ClearObjects();
    TVorantObject *Objects(int index);
    void SetObjects(int index, TVorantObject *object);
    int ObjectCount();
    int ObjectChangeCount();
    // The default container's required class.
    TClass ObjectClass();

    // ---- Condition

    TVorantConnector *Connector() const;
    bool IsAbandoned() const { return Connector() == nullptr; }
    TVorantObject *Owner() const { return m_owner; }
    TVorantComplex *OwnerAttribute() const { return m_ownerAttribute; }
    bool IsOwned() const { return m_owner != nullptr; }
    bool InUpdate() const { return m_inUpdate; }
    // True while AfterCreate runs for an object a stream reader made to receive a stored
    // record: every value it stores is about to be read, so a default that costs a
    // look-up may be left out. False for objects made any other way.
    bool IsCreatedForReading() const { return m_createdForReading; }
    void SetInUpdate(bool value) { m_inUpdate = value; }
    bool IsOperationAllowed(TVorantOperationType operationType) { return CheckOperation(operationType) == ovProceed; }
    bool CanStore() const { return true; }
    bool CanDispose() const;
    TVorantComplex *RefBy(int index) const;
    int RefByCount() const;

    // Calls the object's Q_INVOKABLE method "QString Name(TParams *)" and answers its text;
    // without one, the text "Metodo '%s' non trovato per la classe %s".
    QString Invoke(const QString &methodName, TParams *params);

    void Assign(const TPersistent *source) override;
    void ReadObject(TVorantReader &reader) override;
    void WriteObject(TVorantWriter &writer) override;

    // The relational brokers' statement values: "UpdateCount" as sequence field and order.
    virtual void GetDetailsStatementValues(QString &fromClause, QString &sequenceNoFieldName, QString &orderByClause);

    // ---- For the framework's attributes, containers, stores and brokers

    // Stores both and runs OwnerChanged when either differs.
    void SetOwnerInfo(TVorantObject *owner, TVorantComplex *ownerAttribute);
    void NotifyBeforeContentChange(TVorantContainer *container, TVorantContentChangeType changeType, int index,
                                   TVorantObject *object);
    void NotifyAfterContentChange(TVorantContainer *container, TVorantContentChangeType changeType, int index,
                                  TVorantObject *object);
    // A non-empty persistent id becomes the id too, with changes disabled.
    void SetPersistentId(const QString &value);
    void SetUpdateCount(int value) { m_updateCount = value; }
    // The reference attributes that point at this object, in the order they came: the
    // link's holder joins at the end, and leaves from wherever it is.
    void AddHolder(TVorantHolderLink &link);
    void RemoveHolder(TVorantHolderLink &link);
    // Leaves the connector: the object store forgets it and it forgets the store.
    void Abandon() { SetConnector(nullptr); }
    void NotifyAttributeChange(TVorantAttribute *attribute);
    // The snapshot of the identity state around an operation (see the class comment).
    virtual void SaveState();
    virtual void CommitState();
    virtual void RestoreState();

    // The object's event handlers, to set or take away; made on first use.
    TVorantObjectEvents &Events();

protected:
    virtual void AfterAddRef() {}
    virtual void AfterAssign() {}
    virtual void AfterContentChange(TVorantContainer *, TVorantContentChangeType, int, TVorantObject *) {}
    virtual void AfterCreate() {}
    virtual void AfterCreateAttributes() {}
    virtual void AfterDispose() {}
    virtual void AfterRefresh() {}
    virtual void AfterRetrieve() {}
    virtual void AfterStore() {}
    virtual void AfterAttributeChange(TVorantAttribute *) {}
    virtual void BeforeAssign() {}
    virtual void BeforeContentChange(TVorantContainer *, TVorantContentChangeType, int, TVorantObject *) {}
    virtual void BeforeCreateAttributes() {}
    virtual void BeforeDispose() {}
    virtual void BeforeRelease() {}
    virtual void BeforeRefresh() {}
    virtual void BeforeStore() {}
    virtual void FinalizeNonPersistent() {}
    virtual void Finalize() {}
    virtual void Initialize() {}
    virtual void PartChanged(TVorantObject *) {}
    virtual void OwnerChanged(TVorantObject *, TVorantComplex *) {}

    // The published field "_" + name (ASCII case ignored); invalid when the class has none.
    // Attribute creation finds the same fields through a table kept with the member map.
    TVorantAttributeField AttributeAddress(const QString &name) const;
    virtual QString NewObjectId();
    virtual QString GetCaption() const { return Id(); }
    virtual QString GetId() const { return m_id.ToString(); }
    // Leaves the action as it is.
    virtual void HandleOperationError(TVorantOperationType operationType, const Exception &error,
                                      TVorantErrorAction &action);
    virtual TVorantOperationVerdict CheckOperation(TVorantOperationType) { return ovProceed; }
    // Sets the connector and forgets the object store.
    virtual void SetConnector(TVorantConnector *connector);

private:
    // Makes and reads the attributes its fields wait to make.
    friend class TVorantAttributeHandleBase;

    TVorantObjectStore *ObjectStore();
    TVorantContainer *LookUpDefaultContainer() const;
    // The default container, kept once found; the error when the class has none.
    TVorantContainer *DefaultContainer();
    void WalkAttributes(const TVorantAttributeProc &proc, std::vector<const TVorantObject *> &path);
    // Create, the stream constructor's form when forReading.
    static TVorantObject *MakeNew(TClass aClass, TVorantConnector *connector, bool forReading);
    // Reference count 1, the attributes, Initialize with changes disabled.
    void InitializeObject();
    void CreateAttributes();
    // Once the class's fields are known to hold its attributes, in slot order: adopts what
    // they hold, leaves waiting what waits and makes the rest, without any list. False,
    // with the fields kept as they are, when the object is to be made with its list.
    bool CreateAttributesInFields(const TVorantAttributeMap &members,
                                  const std::shared_ptr<const TVorantAttributeFieldTable> &fields);
    // Gives a field's attribute the item's metadata unless it has its own, and this owner
    // unless it has one; answers the metadata it ends with.
    const TVorantAttributeMetadata *AdoptAttribute(TVorantAttribute *attribute, TVorantAttributeMetadata *metadata);
    // The same, kept in the list.
    const TVorantAttributeMetadata *AdoptListedAttribute(TVorantAttribute *attribute, TVorantAttributeMetadata *metadata);
    // FindAttribute, told first from the hint the read values carry with the name.
    TVorantAttribute *FindAttribute(const QString &attributeName, const void *hint) const;
    // The attributes in member-map order, from the list or from the fields.
    std::size_t AttributeCount() const;
    // The slot's attribute, made now when it waits.
    TVorantAttribute *AttributeAt(std::size_t slot) const;
    bool IsMadeAt(std::size_t slot) const;
    // The slot's attribute, or for one that waits the class's untouched one.
    const TVorantAttribute *PeekAttributeAt(std::size_t slot) const;
    // The word a field holds, while the fields hold the attributes.
    std::uintptr_t FieldWord(std::size_t slot) const;
    void SetFieldWord(std::size_t slot, std::uintptr_t word);
    // Makes the attribute a field waits to make, with construct when the slot is not known
    // yet (the framework then adopts it with the others); word is the field's.
    TVorantAbstractAttribute *MakeWaitingAttribute(std::uintptr_t &word, TVorantAbstractAttribute *(*construct)(TVorantObject *));
    const TVorantAbstractAttribute *WaitingAttribute(std::uintptr_t word) const;
    // Once the class's fields are known to hold the made attributes, in slot order, the
    // list goes: the fields answer.
    void KeepAttributesInFields();
    // Finalize, then the object is deleted; a failure is raised afterwards.
    void DestroyObject();
    // Out of the transacted list and the cache, attributes freed: safe to call twice.
    void ReleaseResources();
    void ForgetHolders();
    void RunOperation(TVorantOperationType operationType, TVorantConflictAction conflictAction);
    void StoreBody(TVorantConflictAction conflictAction);
    void DisposeBody(TVorantConflictAction conflictAction);
    void RefreshBody();
    // Proceeds or stops as the verdict says; ovFail raises the message with class and id.
    bool ProceedWith(TVorantOperationType operationType, const QString &failMessage, const QString &id);
    TVorantErrorAction DecideErrorAction(TVorantOperationType operationType, const Exception &error);
    TVorantObjectStateValues &SavedState();
    TVorantObjectStateValues State() const;
    void SetState(const TVorantObjectStateValues &state);
    TVorantAttributeList &AttributeList();
    // Calls the handler of that event when the object has one.
    template <typename Event, typename... Arguments>
    void Fire(Event TVorantObjectEvents::*event, Arguments &&...arguments);

    // Words first, then the counts and flags together: a dictionary holds hundreds of
    // thousands of objects, and each hole between them costs that many times over. What
    // hardly any object has (event handlers, a saved state, a list of attributes its
    // fields do not hold) is reached through one word each.
    TVorantContainer *m_defaultContainer = nullptr;
    TVorantObjectStore *m_objectStore = nullptr;
    TVorantObject *m_owner = nullptr;
    TVorantComplex *m_ownerAttribute = nullptr;
    // The holders in a ring: the first's Previous is the last.
    TVorantHolderLink *m_firstHolder = nullptr;
    std::unique_ptr<TVorantObjectExtras> m_extras;
    // The attributes the object holds, in member-map order; none while the fields hold
    // them (m_attributesInFields).
    std::unique_ptr<TVorantAttributeList> m_attributes;
    // The table they were made by, while it describes them (names by slot).
    TVorantFieldTableUse m_fieldTable;
    TVorantPackedText m_id;
    TVorantPackedText m_persistentId;
    int m_updateCount = 0;
    int m_changeCount = 0;
    int m_changesDisabledCount = 0;
    int m_holderCount = 0;
    int m_refCount = 0;
    int m_saveStateLevel = 0;
    // Last, so that a derived class's own flags fill the object's tail.
    bool m_isChanged = false;
    bool m_createdForReading = false;
    bool m_inUpdate = false;
    bool m_attributesInFields = false;
};

// Disables an object's changes while it lives.
class TVorantDisabledChanges
{
public:
    explicit TVorantDisabledChanges(TVorantObject *object) : m_object(object) { m_object->DisableChanges(); }
    ~TVorantDisabledChanges() { m_object->EnableChanges(); }
    TVorantDisabledChanges(const TVorantDisabledChanges &) = delete;
    TVorantDisabledChanges &operator=(const TVorantDisabledChanges &) = delete;

private:
    TVorantObject *m_object;
};

// Frees one reference of the object; a failure of its destruction is reported as a
// critical message instead of raised (for destructors). Nothing for nil.
void VorantFreeQuietly(TVorantObject *object) noexcept;

// Runs steps that must all run even when one fails (freeing each object of a list), and
// raises the first failure once they have.
class TVorantFirstFailure
{
public:
    template <typename Step>
    void Run(Step step)
    {
        try {
            step();
        } catch (const Exception &error) {
            if (!m_failure)
                m_failure = error.Clone();
        }
    }
    void RaiseIfAny() const
    {
        if (m_failure)
            m_failure->Raise();
    }

private:
    std::shared_ptr<Exception> m_failure;
};

// The attribute a dotted path names, walked from the object: each element is looked up
// on the current object (with AttributeByName when raiseIfMissing, else FindAttribute);
// after a single-object attribute the next element is looked up on the object it holds,
// after any other on the same object. Nil for an empty path, no object or an element not
// found; when a single-object attribute holds nothing the walk ends with it.
TVorantAttribute *VorantFindAttributePath(const QString &path, TVorantObject *object, bool raiseIfMissing = false);

// Registers the persistent object's class-level operations: its stream constructor and
// the conversion of its content between the binary and XML forms.
void VorantRegisterObjectClasses();
