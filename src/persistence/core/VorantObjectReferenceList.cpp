/*
 * Keeps an ordered vector of heap-held references and turns objects into entries and back. Objects
 * come in through MakeReference, which either counts the object or records just its names, and go
 * out through Items, which loads an entry's object on demand. Searches compare instances or names
 * and never load anything. Removal takes entries out of the vector first and only then destroys
 * their instances, so a raised failure, or code run by a destructor, meets a consistent list.
 */
#include "VorantObjectReferenceList.h"

#include "VorantObject.h"

#include "Classes.h"

namespace {

using TReferences = std::vector<std::unique_ptr<TVorantObjectReference>>;

// Frees the references; every instance they own is freed even when one fails, and the
// first failure is raised afterwards.
void FreeReferences(TReferences references)
{
    TVorantFirstFailure failure;
    for (std::unique_ptr<TVorantObjectReference> &reference : references)
        failure.Run([&reference] { reference->DestroyInstance(); });
    // DestroyInstance has already detached each instance, so this frees just the references,
    // before any failure is raised.
    references.clear();
    failure.RaiseIfAny();
}

// Frees a reference taken out of the list; a failing destruction of its instance is
// raised (the reference is gone all the same).
void FreeReference(std::unique_ptr<TVorantObjectReference> reference)
{
    // Called explicitly because the reference's own destructor frees its instance quietly, which
    // would hide a failure from the caller.
    reference->DestroyInstance();
}

// The reference names the object: its loaded instance is the object, or, unloaded, it
// names the class (ASCII case ignored) and id under which the object is stored.
bool Names(const TVorantObjectReference &reference, const TVorantObject *item)
{
    // A nil item matches an entry that names nothing, so IndexOf(nullptr) finds the first empty
    // reference.
    if (!item || reference.HasInstance())
        return reference.Equals(item);
    return item->IsPersistent() && reference.Equals(item->ClassName(), item->PersistentId());
}

} // namespace

TVorantObjectReferenceList::TVorantObjectReferenceList(bool refOwnsInstance, TVorantConnector *connector,
                                                       TVorantComplex *refOwner)
    : m_connector(connector), m_refOwner(refOwner), m_refOwnsInstance(refOwnsInstance)
{
}

TVorantObjectReferenceList::~TVorantObjectReferenceList() = default;

void TVorantObjectReferenceList::SetCapacity(int value)
{
    if (value > Capacity())
        m_list.reserve(std::size_t(value));
}

std::unique_ptr<TVorantObjectReference> TVorantObjectReferenceList::MakeReference(TVorantObject *item) const
{
    auto made = std::make_unique<TVorantObjectReference>(nullptr, m_refOwnsInstance, m_refOwner);
    if (!item)
        return made;
    // SetInstance keeps the flag given to the constructor, so an owning reference adds its own
    // count here and the caller's count is untouched.
    if (m_refOwnsInstance)
        made->SetInstance(item);
    else
        made->ReferenceObject(item->ClassName(), item->Id());
    return made;
}

void TVorantObjectReferenceList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
}

TVorantObjectReference *TVorantObjectReferenceList::Add()
{
    m_list.push_back(MakeReference(nullptr));
    // The pointer survives growth of the vector, which moves the unique_ptrs and not the
    // references; it ends with the entry.
    return m_list.back().get();
}

int TVorantObjectReferenceList::Add(TVorantObject *item)
{
    m_list.push_back(MakeReference(item));
    return Count() - 1;
}

void TVorantObjectReferenceList::Insert(int index, TVorantObject *item)
{
    // Unlike CheckIndex this accepts Count(), which appends.
    if (index < 0 || index > Count())
        ListIndexError(index);
    std::unique_ptr<TVorantObjectReference> made = MakeReference(item);
    m_list.insert(m_list.begin() + index, std::move(made));
}

TVorantObject *TVorantObjectReferenceList::Items(int index)
{
    CheckIndex(index);
    // An entry whose object was not found is retrieved again at each call.
    return m_list[std::size_t(index)]->Dereference(m_connector, m_refOwnsInstance, false);
}

void TVorantObjectReferenceList::SetItems(int index, TVorantObject *item)
{
    CheckIndex(index);
    std::unique_ptr<TVorantObjectReference> made = MakeReference(item);
    // The new reference is counted before the old one is freed: putting the same object back takes
    // its count from 1 to 2 and back to 1, so it survives.
    FreeReference(std::exchange(m_list[std::size_t(index)], std::move(made)));
}

TVorantObjectReference *TVorantObjectReferenceList::RefItems(int index) const
{
    CheckIndex(index);
    return m_list[std::size_t(index)].get();
}

int TVorantObjectReferenceList::IndexOf(const TVorantObject *item, bool needInstance) const
{
    for (int i = 0; i < Count(); ++i) {
        const TVorantObjectReference *reference = m_list[std::size_t(i)].get();
        if (Names(*reference, item) && (!needInstance || reference->HasInstance()))
            return i;
    }
    return -1;
}

int TVorantObjectReferenceList::IndexOfReference(const TVorantObjectReference *reference) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_list[std::size_t(i)].get() == reference)
            return i;
    }
    return -1;
}

int TVorantObjectReferenceList::Remove(const TVorantObject *item)
{
    // Only the first match goes: removing A from A, B, A returns 0 and leaves B, A.
    const int index = IndexOf(item, false);
    if (index >= 0)
        Delete(index);
    return index;
}

void TVorantObjectReferenceList::Delete(int index)
{
    CheckIndex(index);
    std::unique_ptr<TVorantObjectReference> deleted = std::move(m_list[std::size_t(index)]);
    m_list.erase(m_list.begin() + index);
    FreeReference(std::move(deleted));
}

void TVorantObjectReferenceList::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(m_list[std::size_t(index1)], m_list[std::size_t(index2)]);
}

void TVorantObjectReferenceList::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    std::unique_ptr<TVorantObjectReference> moved = std::move(m_list[std::size_t(curIndex)]);
    m_list.erase(m_list.begin() + curIndex);
    // newIndex is the final position, counted after the erase: moving 0 to 2 in A, B, C gives B,
    // C, A.
    m_list.insert(m_list.begin() + newIndex, std::move(moved));
}

void TVorantObjectReferenceList::Clear()
{
    FreeReferences(std::exchange(m_list, {}));
}
