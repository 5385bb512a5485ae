/*
 * Implements assignment, ownership and change notification for streamable objects. Assign asks the
 * target first and then the source, and ends in an error when neither knows the other. Items and
 * collections join and part through InsertItem and RemoveItem, whichever side starts, so the list
 * and the item's back pointer change together. Components keep owner and notification links at
 * both ends, and the destructor undoes them in a fixed order. The pointer list reports what enters
 * and leaves it through Notify.
 */
#include "Classes.h"

#include "SysUtils.h"
#include "TypInfo.h"

#include <algorithm>
#include <iterator>

QString SAssignError() { return QStringLiteral("Cannot assign a %1 to a %2"); }

namespace {

QString SListIndexError() { return QStringLiteral("List index out of bounds (%1)"); }
QString SInvalidComponentName() { return QStringLiteral("'%1' is not a valid component name"); }
QString SDuplicateComponentName() { return QStringLiteral("A component named %1 already exists"); }
QString SNotAnItemClass() { return QStringLiteral("Class %1 is no collection item class"); }

// The name of the owner's published property that holds value, empty when none does.
QString PropertyNameHolding(const TPersistent *owner, const QObject *value)
{
    // Compares object pointers, not contents; the first matching property wins.
    for (const TPropInfo &prop : GetPropInfos(owner->metaObject())) {
        if (prop.Kind() == tkClass && prop.IsReadable() && GetObjectProp(owner, prop) == value)
            return prop.Name();
    }
    return QString();
}

} // namespace

// ---------------------------------------------------------------------------------------
// TPersistent

TPersistent::TPersistent(QObject *parent) : QObject(parent) {}

TPersistent::~TPersistent() = default;

void TPersistent::Assign(const TPersistent *source)
{
    // AssignError does not return, so source is not dereferenced when null; the message then names
    // the source class as nil.
    if (!source)
        AssignError(nullptr);
    source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent *dest) const
{
    // Raised on dest so that the message names this object's class as the source and dest's as the
    // target.
    dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent *source) const
{
    const QString sourceName = source ? source->ClassName() : QStringLiteral("nil");
    throw EConvertError(SAssignError().arg(sourceName, ClassName()));
}

TPersistent *TPersistent::GetOwner() const
{
    return nullptr;
}

QString TPersistent::GetNamePath() const
{
    const TPersistent *owner = GetOwner();
    if (!owner)
        return ClassName();
    // An owner path of Form1 and a class TFont give Form1.TFont.
    const QString ownerPath = owner->GetNamePath();
    return ownerPath.isEmpty() ? ClassName() : ownerPath + QLatin1Char('.') + ClassName();
}

// ---------------------------------------------------------------------------------------
// TCollectionItem

TCollectionItem::TCollectionItem(TCollection *collection)
{
    // During construction this runs TCollectionItem's own SetCollection, not an override. The
    // collection's Notify and Update are called before the descendant part of the item exists.
    SetCollection(collection);
}

TCollectionItem::~TCollectionItem()
{
    if (m_collection)
        m_collection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection *collection)
{
    if (collection == m_collection)
        return;
    // RemoveItem clears m_collection, and InsertItem sets it again with a new ID from the target,
    // so an ID does not survive a change of collection.
    if (m_collection)
        m_collection->RemoveItem(this);
    if (collection)
        collection->InsertItem(this);
}

int TCollectionItem::Index() const
{
    return m_collection ? m_collection->IndexOfItem(this) : -1;
}

void TCollectionItem::SetIndex(int index)
{
    if (m_collection && index != Index())
        m_collection->MoveItem(this, index);
}

// The base has nowhere to keep a name: it drops the value and only reports a change.
void TCollectionItem::SetDisplayName(const QString &)
{
    Changed(false);
}

QString TCollectionItem::GetDisplayName() const
{
    return ClassName();
}

void TCollectionItem::Changed(bool allItems)
{
    // Inside an update the single change is not recorded; the last EndUpdate reports a general
    // change instead.
    if (m_collection && m_collection->UpdateCount() == 0)
        m_collection->Update(allItems ? nullptr : this);
}

TPersistent *TCollectionItem::GetOwner() const
{
    return m_collection;
}

QString TCollectionItem::GetNamePath() const
{
    if (!m_collection)
        return ClassName();
    // The third item of a collection with the path Grid1.Columns gets Grid1.Columns[2].
    return QStringLiteral("%1[%2]").arg(m_collection->GetNamePath()).arg(Index());
}

// ---------------------------------------------------------------------------------------
// TCollection

TCollection::TCollection(TClass itemClass, QObject *parent) : TPersistent(parent), m_itemClass(itemClass) {}

TCollection::~TCollection()
{
    // Holds the count above zero so that the removals below do not call Update.
    m_updateCount = 1;
    // Each item's destructor calls RemoveItem, which shortens m_items; that is what ends this
    // loop.
    while (!m_items.empty())
        delete m_items.back();
}

TCollectionItem *TCollection::Items(int index) const
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    return m_items[size_t(index)];
}

TCollectionItem *TCollection::Add()
{
    QObject *made = ConstructClass(m_itemClass, TInstanceArg(this));
    auto *item = qobject_cast<TCollectionItem *>(made);
    if (!item) {
        // Freed before the throw, since nobody else holds the object yet.
        delete made;
        throw EInvalidOperation(SNotAnItemClass().arg(::ClassName(m_itemClass)));
    }
    // Does nothing when the item's constructor has already joined this collection; it serves item
    // classes whose constructor ignores the argument.
    item->SetCollection(this);
    return item;
}

TCollectionItem *TCollection::Insert(int index)
{
    // The item is appended first and then moved, so cnAdded finds it at the end. SetIndex clamps:
    // Insert(10) into three items leaves the new one at index 3.
    TCollectionItem *item = Add();
    item->SetIndex(index);
    return item;
}

void TCollection::Delete(int index)
{
    TCollectionItem *item = Items(index);
    // Sent while the item is still whole. Its destructor then causes cnExtracting, so a deletion
    // gives both notifications, in this order.
    Notify(item, cnDeleting);
    delete item;
}

void TCollection::Clear()
{
    // Clearing an empty collection must not cause an Update.
    if (m_items.empty())
        return;
    TCollectionUpdateGuard guard(*this);
    while (!m_items.empty())
        Delete(Count() - 1);
}

TCollectionItem *TCollection::FindItemID(int id) const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [id](const TCollectionItem *item) { return item->ID() == id; });
    return found != m_items.end() ? *found : nullptr;
}

int TCollection::IndexOfItem(const TCollectionItem *item) const
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    return found != m_items.end() ? int(found - m_items.begin()) : -1;
}

void TCollection::BeginUpdate()
{
    ++m_updateCount;
}

void TCollection::EndUpdate()
{
    // A surplus EndUpdate is ignored, so the count cannot go below zero. Nested updates report
    // only when the outermost one ends.
    if (m_updateCount > 0 && --m_updateCount == 0)
        Changed();
}

void TCollection::Assign(const TPersistent *source)
{
    const auto *other = qobject_cast<const TCollection *>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Clear and the additions share one Update, and the guard ends the update even when an item's
    // Assign throws.
    TCollectionUpdateGuard guard(*this);
    Clear();
    for (const TCollectionItem *item : other->m_items)
        Add()->Assign(item);
}

QString TCollection::GetNamePath() const
{
    const TPersistent *owner = GetOwner();
    if (!owner)
        return ClassName();
    const QString ownerPath = owner->GetNamePath();
    // The collection is named by the property that holds it: Grid1 with a property Columns gives
    // Grid1.Columns. Without such a property only the class name is left.
    const QString propertyName = PropertyNameHolding(owner, this);
    if (ownerPath.isEmpty() || propertyName.isEmpty())
        return ClassName();
    return ownerPath + QLatin1Char('.') + propertyName;
}

void TCollection::Update(TCollectionItem *) {}

void TCollection::Notify(TCollectionItem *, TCollectionNotification) {}

void TCollection::Changed()
{
    if (m_updateCount == 0)
        Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem *item)
{
    m_items.push_back(item);
    // The link and ID are set before Notify, so that a handler can already ask the item for its
    // Index and ID. IDs count up and are not reused: after removing ID 2 from 0, 1, 2, the next
    // item gets 3.
    item->m_collection = this;
    item->m_id = m_nextId++;
    Notify(item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem *item)
{
    // Sent before the removal, while the item still has its index and collection.
    Notify(item, cnExtracting);
    // From the back: clearing a collection removes its last item first.
    const auto found = std::find(m_items.rbegin(), m_items.rend(), item);
    // A reverse iterator's base lies one element after the one it refers to; stepping on first
    // makes base point at the found item itself.
    if (found != m_items.rend())
        m_items.erase(std::next(found).base());
    item->m_collection = nullptr;
    Changed();
}

void TCollection::MoveItem(TCollectionItem *item, int index)
{
    const int current = IndexOfItem(item);
    if (current < 0)
        return;
    // The target is the position after the item has been taken out. Moving A to 2 in A B C D
    // leaves B C D and then gives B C A D. The old count minus one is thus the end of the
    // shortened list.
    const int target = std::clamp(index, 0, Count() - 1);
    m_items.erase(m_items.begin() + current);
    m_items.insert(m_items.begin() + target, item);
    // Other items shift too, so the whole collection is reported as changed.
    item->Changed(true);
}

// ---------------------------------------------------------------------------------------
// TOwnedCollection

TOwnedCollection::TOwnedCollection(TPersistent *owner, TClass itemClass)
    : TCollection(itemClass), m_owner(owner)
{
}

// ---------------------------------------------------------------------------------------
// TComponentCore

namespace {

// An item is in a list at most once. Looked for from the end: components and receivers
// mostly go in the reverse order of their coming, so that freeing a thousand of them does
// not search a thousand times through the ones still there.
void Erase(std::vector<TComponentCore *> &list, const TComponentCore *item)
{
    const auto found = std::find(list.rbegin(), list.rend(), item);
    if (found != list.rend())
        list.erase(std::next(found).base());
}

bool Contains(const std::vector<TComponentCore *> &list, const TComponentCore *item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

TComponentCore::TComponentCore(QObject *self, TComponentCore *owner) : m_self(self)
{
    if (owner) {
        // Taken over before Insert, so that the owner's Notification already sees the new
        // component as loading.
        if (owner->m_state.testFlag(csLoading))
            m_state |= csLoading;
        owner->Insert(this);
    }
}

TComponentCore::~TComponentCore()
{
    m_state |= csDestroying;
    // The components this one asked to hear from forget it first, so none of them can notify it
    // half destroyed.
    for (TComponentCore *sender : m_notifySenders)
        Erase(sender->m_notifyReceivers, this);
    m_notifySenders.clear();
    // A receiver may free further components from its Notification: take each off first.
    while (!m_notifyReceivers.empty()) {
        TComponentCore *receiver = m_notifyReceivers.back();
        m_notifyReceivers.pop_back();
        Erase(receiver->m_notifySenders, this);
        // An owner that also asked for FreeNotification hears opRemove here and again from Remove
        // below, so its handler must bear a second call.
        receiver->Notification(this, opRemove);
    }
    // Freeing one component may free others with it (a widget's children): each leaves
    // the list from its own destructor.
    while (!m_components.empty())
        delete m_components.back()->m_self;
    // Comes last, so the owner is told after the owned components are gone.
    if (m_owner)
        m_owner->Remove(this);
}

void TComponentCore::Insert(TComponentCore *component)
{
    // The owner is set before Notification runs. Nothing is checked here: callers see to it that
    // the component has no other owner.
    component->m_owner = this;
    m_components.push_back(component);
    Notification(component, opInsert);
}

void TComponentCore::Remove(TComponentCore *component)
{
    Erase(m_components, component);
    component->m_owner = nullptr;
    Notification(component, opRemove);
}

void TComponentCore::FreeNotification(TComponentCore *receiver)
{
    // Repeated requests leave one entry, so a single RemoveFreeNotification cancels them all.
    if (!receiver || receiver == this || Contains(m_notifyReceivers, receiver))
        return;
    m_notifyReceivers.push_back(receiver);
    receiver->m_notifySenders.push_back(this);
}

void TComponentCore::RemoveFreeNotification(TComponentCore *receiver)
{
    if (!receiver)
        return;
    Erase(m_notifyReceivers, receiver);
    Erase(receiver->m_notifySenders, this);
}

void TComponentCore::Notification(TComponentCore *, TOperation) {}

void TComponentCore::SetName(const QString &name)
{
    // This comparison heeds letter case, so Button1 can become button1; ValidateRename then finds
    // the component itself and lets it pass.
    if (name == Name())
        return;
    if (!name.isEmpty() && !IsValidIdent(name))
        throw EComponentError(SInvalidComponentName().arg(name));
    if (m_owner)
        m_owner->ValidateRename(this, name);
    m_self->setObjectName(name);
}

void TComponentCore::ValidateRename(const TComponentCore *component, const QString &name) const
{
    // Any number of components may be unnamed under one owner.
    if (name.isEmpty())
        return;
    const TComponentCore *existing = FindComponent(name);
    if (existing && existing != component)
        throw EComponentError(SDuplicateComponentName().arg(name));
}

TComponentCore *TComponentCore::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        ListIndexError(index);
    return m_components[std::size_t(index)];
}

TComponentCore *TComponentCore::FindComponent(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (TComponentCore *component : m_components) {
        if (SameText(component->Name(), name))
            return component;
    }
    return nullptr;
}

void TComponentCore::InsertComponent(TComponentCore *component)
{
    if (!component || component->m_owner == this)
        return;
    // Checked before the old owner lets go, so a name clash throws with nothing changed.
    ValidateRename(component, component->Name());
    if (component->m_owner)
        component->m_owner->Remove(component);
    if (component->ParentIsOwner())
        component->m_self->setParent(m_self);
    Insert(component);
}

void TComponentCore::RemoveComponent(TComponentCore *component)
{
    if (!component || component->m_owner != this)
        return;
    Remove(component);
    // Otherwise the former owner's QObject would still delete the component as its child.
    if (component->ParentIsOwner())
        component->m_self->setParent(nullptr);
}

void TComponentCore::SetLoadingTree(bool loading)
{
    if (loading)
        m_state |= csLoading;
    else
        m_state &= ~TComponentState(csLoading);
    for (TComponentCore *component : m_components)
        component->SetLoadingTree(loading);
}

void TComponentCore::Loaded()
{
    m_state &= ~TComponentState(csLoading);
}

void TComponentCore::LoadedTree()
{
    // A Loaded may add components: those made then are not loading, so a copy serves.
    const std::vector<TComponentCore *> components = m_components;
    // Owned components finish first, so a Loaded can rely on those below it having left csLoading.
    for (TComponentCore *component : components)
        component->LoadedTree();
    Loaded();
}

TComponentCore *ComponentOf(QObject *object)
{
    // TComponentCore is no QObject, so qobject_cast cannot reach it; dynamic_cast crosses over
    // from the object's other base.
    return dynamic_cast<TComponentCore *>(object);
}

const TComponentCore *ComponentOf(const QObject *object)
{
    return dynamic_cast<const TComponentCore *>(object);
}

// ---------------------------------------------------------------------------------------
// TComponent

TComponent::TComponent(TComponentCore *owner)
    : TPersistent(owner ? owner->ComponentObject() : nullptr), TComponentCore(this, owner)
{
}

// Bases are destroyed in reverse order: the TComponentCore part frees the owned components while
// the QObject part still stands, before QObject would delete its children.
TComponent::~TComponent() = default;

TPersistent *TComponent::GetOwner() const
{
    // An owner that is no TPersistent, such as a widget, ends the name path here.
    return Owner() ? qobject_cast<TPersistent *>(Owner()->ComponentObject()) : nullptr;
}

// ---------------------------------------------------------------------------------------
// TList

void ListIndexError(int index)
{
    throw EListError(SListIndexError().arg(index));
}

// Sends no lnDeleted: a descendant's Notify is out of reach by now, so a list that owns its items
// must call Clear in its own destructor.
TList::~TList() = default;

void TList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
}

void *TList::Items(int index) const
{
    CheckIndex(index);
    return m_items.at(index);
}

void TList::SetItems(int index, void *item)
{
    CheckIndex(index);
    void *old = m_items.at(index);
    // Storing the same pointer again must not send lnDeleted, or an owning list would free an item
    // it still holds.
    if (old == item)
        return;
    // The new item is in place before the old one is reported, so Notify sees the final list.
    m_items[index] = item;
    if (old)
        Notify(old, lnDeleted);
    if (item)
        Notify(item, lnAdded);
}

int TList::Add(void *item)
{
    m_items.append(item);
    if (item)
        Notify(item, lnAdded);
    return Count() - 1;
}

void TList::Insert(int index, void *item)
{
    // Unlike CheckIndex this admits Count itself, which appends.
    if (index < 0 || index > Count())
        ListIndexError(index);
    m_items.insert(index, item);
    if (item)
        Notify(item, lnAdded);
}

void TList::Delete(int index)
{
    CheckIndex(index);
    // Taken out before Notify, which may free it, so the list does not hold a dangling pointer.
    void *item = m_items.takeAt(index);
    if (item)
        Notify(item, lnDeleted);
}

int TList::Remove(void *item)
{
    const int index = IndexOf(item);
    if (index >= 0)
        Delete(index);
    return index;
}

void *TList::Extract(void *item)
{
    const int index = IndexOf(item);
    if (index < 0)
        return nullptr;
    m_items.removeAt(index);
    // Reported as lnExtracted rather than lnDeleted, so a list that frees on lnDeleted leaves the
    // item to the caller.
    Notify(item, lnExtracted);
    return item;
}

int TList::IndexOf(const void *item) const
{
    return int(m_items.indexOf(const_cast<void *>(item)));
}

void TList::Clear()
{
    // Taking the last item each time moves no others; nullptr entries go without a notification.
    while (!m_items.isEmpty())
        Delete(Count() - 1);
}

void TList::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    m_items.swapItemsAt(index1, index2);
}

void TList::Move(int currentIndex, int newIndex)
{
    CheckIndex(currentIndex);
    CheckIndex(newIndex);
    // The new index counts after the removal: Move(0, 2) turns A B C into B C A. The same items
    // stay, so Notify is not called.
    m_items.move(currentIndex, newIndex);
}

void TList::Pack()
{
    m_items.removeAll(nullptr);
}

void TList::Assign(const TList &source)
{
    // Clear would empty the source before it is copied.
    if (&source == this)
        return;
    Clear();
    // Copies the pointers only, nullptr entries included; both lists then refer to the same
    // objects.
    for (void *item : source.m_items)
        Add(item);
}

void TList::Notify(void *, TListNotification) {}
