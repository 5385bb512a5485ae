#pragma once

// The base classes of streamable objects: TPersistent (assignment, name paths, owner),
// collections of owned items, components owned by their owner, and the pointer list.

#include "ClassRegistry.h"
#include "Exceptions.h"

#include <QList>
#include <QObject>
#include <QString>

#include <type_traits>
#include <vector>

// "Cannot assign a %s to a %s": the source's class, then the target's.
QString SAssignError();

// An object that can copy itself from another (Assign) and names its place in an owner
// tree (GetNamePath).
class TPersistent : public QObject
{
    Q_OBJECT

public:
    explicit TPersistent(QObject *parent = nullptr);
    ~TPersistent() override;

    // Copies source into this object. The base asks the source to do it (AssignTo), whose
    // base raises EConvertError "Cannot assign a %s to a %s".
    virtual void Assign(const TPersistent *source);
    // "Owner path.Name" of the object in its owner tree; the class name at the top.
    virtual QString GetNamePath() const;

    QString ClassName() const { return ::ClassName(metaObject()); }
    TClass ClassType() const { return metaObject(); }
    bool InheritsFrom(TClass aClass) const { return metaObject()->inherits(aClass); }

protected:
    // Copies this object into dest; the base raises the assignment error.
    virtual void AssignTo(TPersistent *dest) const;
    // The object above this one in its owner tree; none here.
    virtual TPersistent *GetOwner() const;
    [[noreturn]] void AssignError(const TPersistent *source) const;
};

class TCollection;

// An item of a TCollection, owned by it.
class TCollectionItem : public TPersistent
{
    Q_OBJECT

public:
    // Adds itself to the collection when one is given.
    explicit TCollectionItem(TCollection *collection = nullptr);
    // Takes itself out of its collection.
    ~TCollectionItem() override;

    TCollection *Collection() const { return m_collection; }
    // Moves the item to another collection (nullptr: to none; the caller then owns it).
    virtual void SetCollection(TCollection *collection);
    // A number unique within the collection, kept when the item moves in it.
    int ID() const { return m_id; }
    // The position in the collection; -1 without one.
    int Index() const;
    void SetIndex(int index);
    QString DisplayName() const { return GetDisplayName(); }
    virtual void SetDisplayName(const QString &value);

    QString GetNamePath() const override;

protected:
    // The class name, unless a descendant names its items otherwise.
    virtual QString GetDisplayName() const;
    // Tells the collection that this item (or, with allItems, every item) changed.
    void Changed(bool allItems);
    TPersistent *GetOwner() const override;

private:
    friend class TCollection;
    TCollection *m_collection = nullptr;
    int m_id = 0;
};

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

// An ordered list of items of one class, which it owns and frees. New items are made by
// the item class's registered constructor.
class TCollection : public TPersistent
{
    Q_OBJECT

public:
    explicit TCollection(TClass itemClass, QObject *parent = nullptr);
    ~TCollection() override;

    TClass ItemClass() const { return m_itemClass; }
    int Count() const { return int(m_items.size()); }
    // EListError "List index out of bounds (%d)" outside 0..Count - 1.
    TCollectionItem *Items(int index) const;
    template <typename T>
    T *ItemsAs(int index) const { return qobject_cast<T *>(Items(index)); }

    TCollectionItem *Add();
    TCollectionItem *Insert(int index);
    void Delete(int index);
    void Clear();
    TCollectionItem *FindItemID(int id) const;
    int IndexOfItem(const TCollectionItem *item) const;

    // Changes inside BeginUpdate/EndUpdate call Update once, at the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

    // From another collection: its items copied, each by the item's Assign.
    void Assign(const TPersistent *source) override;
    QString GetNamePath() const override;
    TPersistent *Owner() const { return GetOwner(); }

protected:
    // Called after changes (item is nullptr when several or all changed).
    virtual void Update(TCollectionItem *item);
    virtual void Notify(TCollectionItem *item, TCollectionNotification action);
    void Changed();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem *item);
    void RemoveItem(TCollectionItem *item);
    void MoveItem(TCollectionItem *item, int index);

    TClass m_itemClass = nullptr;
    std::vector<TCollectionItem *> m_items;
    int m_nextId = 0;
    int m_updateCount = 0;
};

// Brackets a collection's changes: BeginUpdate now, EndUpdate when it leaves scope.
class TCollectionUpdateGuard
{
public:
    explicit TCollectionUpdateGuard(TCollection &collection) : m_collection(collection) { m_collection.BeginUpdate(); }
    ~TCollectionUpdateGuard() { m_collection.EndUpdate(); }
    TCollectionUpdateGuard(const TCollectionUpdateGuard &) = delete;
    TCollectionUpdateGuard &operator=(const TCollectionUpdateGuard &) = delete;

private:
    TCollection &m_collection;
};

// A collection that knows the object holding it (not owned), for name paths.
class TOwnedCollection : public TCollection
{
    Q_OBJECT

public:
    TOwnedCollection(TPersistent *owner, TClass itemClass);

    void SetOwner(TPersistent *owner) { m_owner = owner; }

protected:
    TPersistent *GetOwner() const override { return m_owner; }

private:
    TPersistent *m_owner = nullptr;
};

// What Notification tells: a component came or is going.
enum TOperation { opInsert, opRemove };

// What a component is going through. A window's components are csLoading from their
// construction until Loaded; csDestroying while their owner frees them.
enum TComponentStateFlag : unsigned { csLoading = 0x1, csReading = 0x2, csWriting = 0x4, csDestroying = 0x8,
                                      csUpdating = 0x10 };
Q_DECLARE_FLAGS(TComponentState, TComponentStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TComponentState)

// The component side of an object: its owner, which frees it and may be another object
// than its QObject parent (a control's parent is the widget it sits on, its owner the
// window), the components it owns in the order they came, its Tag, its state and the
// notifications between components. TComponent joins it to a plain QObject; a control joins
// it to the Qt widget it is. The name is the objectName, unique under the owner (ASCII case
// ignored).
class TComponentCore
{
public:
    TComponentCore(const TComponentCore &) = delete;
    TComponentCore &operator=(const TComponentCore &) = delete;
    // Tells the components that asked, frees the owned components and leaves the owner.
    virtual ~TComponentCore();

    QObject *ComponentObject() const { return m_self; }
    TComponentCore *Owner() const { return m_owner; }
    // The owner as a class of its own; nullptr without an owner or of another class.
    template <typename T>
    T *OwnerAs() const { return m_owner ? qobject_cast<T *>(m_owner->m_self) : nullptr; }

    QString Name() const { return m_self->objectName(); }
    // EComponentError for a name that is no identifier or is taken under the owner.
    virtual void SetName(const QString &name);
    qintptr Tag() const { return m_tag; }
    void SetTag(qintptr tag) { m_tag = tag; }
    TComponentState ComponentState() const { return m_state; }

    int ComponentCount() const { return int(m_components.size()); }
    // EListError "List index out of bounds (%d)" outside 0..ComponentCount - 1.
    TComponentCore *Components(int index) const;
    // The owned component of that name (ASCII case ignored), nullptr when none.
    TComponentCore *FindComponent(const QString &name) const;
    // Takes the component over from its current owner.
    void InsertComponent(TComponentCore *component);
    // Gives up ownership; the caller then owns the component.
    void RemoveComponent(TComponentCore *component);

    // The receiver gets Notification(this, opRemove) when this component is destroyed,
    // until it asks no more or is destroyed itself.
    void FreeNotification(TComponentCore *receiver);
    void RemoveFreeNotification(TComponentCore *receiver);

    // The component and every component it owns, depth first, enter or leave csLoading.
    void SetLoadingTree(bool loading);
    // Called once the component's properties are all set: leaves csLoading.
    virtual void Loaded();
    // Calls Loaded on the owned components, depth first, then on this one.
    void LoadedTree();

protected:
    // self is the object this part belongs to; a component made while its owner is
    // loading is loading too.
    TComponentCore(QObject *self, TComponentCore *owner);
    // An owned component came or went, or one that asked for FreeNotification is going.
    virtual void Notification(TComponentCore *component, TOperation operation);
    // Whether the QObject parent follows the owner when another one takes the component
    // over: true for plain components, never for a control (its parent is its widget).
    virtual bool ParentIsOwner() const { return false; }
    void IncludeState(TComponentStateFlag flag) { m_state |= flag; }
    void ExcludeState(TComponentStateFlag flag) { m_state &= ~TComponentState(flag); }

private:
    void ValidateRename(const TComponentCore *component, const QString &name) const;
    void Insert(TComponentCore *component);
    void Remove(TComponentCore *component);

    QObject *m_self = nullptr;
    TComponentCore *m_owner = nullptr;
    std::vector<TComponentCore *> m_components;
    // Who is told when this component goes, and whom this one asked: either end may go
    // first and takes itself off the other's list.
    std::vector<TComponentCore *> m_notifyReceivers;
    std::vector<TComponentCore *> m_notifySenders;
    qintptr m_tag = 0;
    TComponentState m_state;
};

// A component that is no control: a plain QObject whose parent is its owner.
class TComponent : public TPersistent, public TComponentCore
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(qintptr Tag READ Tag WRITE SetTag)
    Q_CLASSINFO("Default:Tag", "0")

public:
    explicit TComponent(TComponentCore *owner = nullptr);
    ~TComponent() override;

    QString GetNamePath() const override { return Name(); }

protected:
    TPersistent *GetOwner() const override;
    bool ParentIsOwner() const override { return true; }
};

// The component part of an object, nullptr when it has none.
TComponentCore *ComponentOf(QObject *object);
const TComponentCore *ComponentOf(const QObject *object);

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// An ordered list of pointers it does not own; descendants that own their items free
// them in Notify (lnDeleted).
class TList
{
public:
    TList() = default;
    virtual ~TList();
    TList(const TList &) = delete;
    TList &operator=(const TList &) = delete;

    int Count() const { return int(m_items.size()); }
    // EListError "List index out of bounds (%d)" outside 0..Count - 1.
    void *Items(int index) const;
    void *operator[](int index) const { return Items(index); }
    // The items themselves, for a loop that reads every one without a call per item.
    const QList<void *> &List() const { return m_items; }
    void SetItems(int index, void *item);
    int Add(void *item);
    void Insert(int index, void *item);
    void Delete(int index);
    // Deletes the first occurrence; its former index, -1 when absent.
    int Remove(void *item);
    // Takes the first occurrence out without deleting it; nullptr when absent.
    void *Extract(void *item);
    int IndexOf(const void *item) const;
    void Clear();
    void Exchange(int index1, int index2);
    void Move(int currentIndex, int newIndex);
    void *First() const { return Items(0); }
    void *Last() const { return Items(Count() - 1); }
    // Drops the nullptr items.
    void Pack();
    void Assign(const TList &source);

protected:
    virtual void Notify(void *item, TListNotification action);

private:
    void CheckIndex(int index) const;
    QList<void *> m_items;
};

// Raises EListError "List index out of bounds (%d)".
[[noreturn]] void ListIndexError(int index);

// The constructor that RegisterClass<T> registers: T(const TInstanceArg &) when T has it;
// an item class's T(TCollection *) with the argument's object as the collection; a
// collection class's T(TClass) with the argument's class as item class; else T().
template <typename T>
TClassConstructor ClassConstructorOf()
{
    if constexpr (std::is_constructible_v<T, const TInstanceArg &>) {
        return [](const TInstanceArg &arg) -> QObject * { return new T(arg); };
    } else if constexpr (std::is_base_of_v<TCollectionItem, T> && std::is_constructible_v<T, TCollection *>) {
        return [](const TInstanceArg &arg) -> QObject * { return new T(qobject_cast<TCollection *>(arg.Object)); };
    } else if constexpr (std::is_base_of_v<TCollection, T> && std::is_constructible_v<T, TClass>) {
        return [](const TInstanceArg &arg) -> QObject * { return new T(arg.Class); };
    } else {
        static_assert(std::is_default_constructible_v<T>,
                      "RegisterClass<T>: give the class a constructor or pass one explicitly");
        return [](const TInstanceArg &) -> QObject * { return new T(); };
    }
}

// The constructor of a gadget class: T(const TInstanceArg &), answered as a pointer to
// T::TGadgetRoot, the root class of T's family.
template <typename T>
TGadgetConstructor GadgetConstructorOf()
{
    // A class without its own Q_GADGET would be registered under its base class's name.
    static_assert(std::is_same_v<decltype(&T::qt_check_for_QGADGET_macro), void (T::*)()>,
                  "RegisterClass<T>: a gadget class declares Q_GADGET itself");
    // A gadget has no metaObject(): each class of the family answers its own class.
    static_assert(std::is_same_v<decltype(&T::ClassType), TClass (T::*)() const>,
                  "RegisterClass<T>: a gadget class answers its own ClassType");
    return [](const TInstanceArg &arg) -> void * {
        T *made = new T(arg);
        auto *root = static_cast<typename T::TGadgetRoot *>(made);
        // Fields typed with the class are read back as root pointers: the root comes first.
        Q_ASSERT(static_cast<void *>(root) == static_cast<void *>(made));
        return root;
    };
}

template <typename T>
void RegisterClass()
{
    if constexpr (std::is_base_of_v<QObject, T>)
        RegisterClass(&T::staticMetaObject, ClassConstructorOf<T>());
    else
        RegisterGadgetClass(&T::staticMetaObject, GadgetConstructorOf<T>());
}
