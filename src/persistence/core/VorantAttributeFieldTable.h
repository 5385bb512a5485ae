#pragma once

// Where a persistent class's objects keep their attributes: for each item of a member map,
// the published field that holds it, and once an object has shown them, the fields' places
// in the object's bytes, so that an object's fields alone answer for its attributes. Used
// by the persistent object's own units only.

#include "VorantAttribute.h"
#include "VorantObject.h"

#include <QMetaObject>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Where an object keeps a slot's attribute: in bytes from the object (as a TVorantObject),
// and whether the field is a narrow one (a TVorantAttributeHandle) or a plain pointer.
struct TVorantFieldPlace
{
    std::ptrdiff_t Offset;
    bool Narrow;

    std::uintptr_t Word(const TVorantObject *object) const
    {
        const char *at = reinterpret_cast<const char *>(object) + Offset;
        if (Narrow)
            return reinterpret_cast<const TVorantAttributeHandleBase *>(at)->Word();
        std::uintptr_t word = 0;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    void SetWord(TVorantObject *object, std::uintptr_t word) const
    {
        char *at = reinterpret_cast<char *>(object) + Offset;
        if (Narrow)
            reinterpret_cast<TVorantAttributeHandleBase *>(at)->SetWord(word);
        else
            std::memcpy(at, &word, sizeof word);
    }
};

// For each item of a member map, the field of the class that holds it (index -1 when the
// class has none). Made for the class that asks and checked against the items at each use,
// since attribute names may change without the map being rebuilt; a table that no longer
// fits is replaced, never changed, as the objects made from it keep it.
//
// It also finds an object's attributes by name: the objects made from it hold one
// attribute per item with a field, in order (their slots), and the table keeps where the
// first of each name is, ASCII case ignored, as FindAttribute's walk would find it. The
// answer holds while no attribute metadata has been named since the table was made.
class TVorantAttributeFieldTable
{
public:
    struct TEntry
    {
        const TVorantAttributeMetadata *Metadata;
        QString Name;
        int PropertyIndex;
        TClass FieldClass;
        // The meta-call of the class that declares the field, with the field's index
        // there: the field is read straight from it at every object made, without the
        // walk down the class chain's meta-calls. Nil when the class has none.
        QMetaObject::Data::StaticMetacallFunction DeclaringCall = nullptr;
        int LocalIndex = -1;

        // The attribute the object's field holds. The object is of the table's class.
        TVorantAttribute *HeldBy(QObject *object) const
        {
            if (!DeclaringCall)
                return TVorantAttributeField(object, PropertyIndex, FieldClass).Get();
            void *value = nullptr;
            void *arguments[] = {&value};
            DeclaringCall(object, QMetaObject::ReadProperty, LocalIndex, arguments);
            return static_cast<TVorantAttribute *>(static_cast<TVorantAbstractAttribute *>(value));
        }
    };

    ~TVorantAttributeFieldTable();

    // Asked at every object made: the names are compared only when some attribute
    // metadata has been named since they last were.
    bool Fits(const TVorantAttributeMap &members, const QMetaObject *meta) const;
    void Build(const TVorantAttributeMap &members, const QMetaObject *meta);

    const TEntry &Entry(int index) const { return m_entries[std::size_t(index)]; }

    // Where the objects of the table's class keep each slot's field; nil when that cannot
    // be told. Found once, from the first object asked for whose fields hold its attributes
    // in slot order: each attribute shows exactly once in the object, as its address or
    // (in a narrow field) its code or number apart, at its field, outside the object's own
    // list of them (list, in bytes from the object), whose end may be the address of the
    // attribute made next.
    const std::vector<TVorantFieldPlace> *FieldPlaces(const TVorantObject *object,
                                                      const TVorantAttribute *const *attributes, std::size_t count,
                                                      std::pair<std::ptrdiff_t, std::ptrdiff_t> list) const;
    // What FieldPlaces answered for an object, once it has.
    const std::vector<TVorantFieldPlace> &KnownFieldPlaces() const { return m_fieldPlaces; }
    // The places once an object has shown them; nil before, or when it could not.
    const std::vector<TVorantFieldPlace> *FoundFieldPlaces() const
    {
        return m_fieldPlacesKnown.load(std::memory_order_acquire) ? &m_fieldPlaces : nullptr;
    }

    // The slot's metadata and attribute class (the class the first object held there).
    // Only once the places are found.
    TVorantAttributeMetadata *SlotMetadata(std::size_t slot) const
    {
        return const_cast<TVorantAttributeMetadata *>(m_entries[m_slotEntries[slot]].Metadata);
    }
    TClass SlotClass(std::size_t slot) const { return m_slotClasses[slot]; }
    // An attribute of the slot's class and metadata that nothing has touched: what a slot
    // not made yet answers to reads. Made at the first such read, kept with the table.
    // Only once the places are found.
    const TVorantAttribute *Untouched(std::size_t slot) const
    {
        if (const TVorantAttribute *made = m_untouched[slot].load(std::memory_order_acquire))
            return made;
        return MakeUntouched(slot);
    }
    // The shared owners (the member map, the readers' hints) hold one use between them;
    // each object made by the table holds one of its own.
    void AddUse() const { m_uses.fetch_add(1, std::memory_order_relaxed); }
    void ReleaseUse() const
    {
        if (m_uses.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    // Whether the name index still answers for the map's items and the objects made.
    bool NamesHold() const { return m_generation == VorantAttributeNameGeneration(); }
    // The entry of the first item of that name, as the map's Find answers; nil when none.
    // Only while NamesHold.
    const TEntry *EntryOf(const QString &name) const
    {
        const int entry = EntryNamed(name);
        return entry < 0 ? nullptr : &m_entries[std::size_t(entry)];
    }
    // What SlotNamed(name) answers, told from an entry EntryOf answered for that name
    // (hint), by any table; -3 when the hint does not tell (an entry of another table, or
    // of another name), and the name is to be searched. Only while NamesHold.
    int SlotOfHint(const void *hint, const QString &name) const;
    // The slot of the first attribute of that name: -1 when none, -2 when the first item
    // of the name has no field (then a later one of the same name might). Only while
    // NamesHold.
    int SlotNamed(const QString &name) const
    {
        const int entry = EntryNamed(name);
        return entry < 0 ? -1 : (m_slots[std::size_t(entry)] < 0 ? -2 : m_slots[std::size_t(entry)]);
    }

private:
    // The byte scan behind FieldPlaces (VorantFieldScan.cpp).
    void FindFieldPlaces(const TVorantObject *object, const TVorantAttribute *const *attributes, std::size_t count,
                         std::pair<std::ptrdiff_t, std::ptrdiff_t> list) const;
    const TVorantAttribute *MakeUntouched(std::size_t slot) const;

    // A moc-made class reads its own properties in its static meta-call, by their index
    // among the properties it declares; a class without one is read through the object.
    static void FindDeclaringCall(const QMetaObject *meta, TEntry &entry);

    struct TNamedEntry
    {
        const QString *Name = nullptr;
        int Entry = -1;
    };

    int EntryNamed(const QString &name) const;
    // A hash that ignores ASCII case as SameText does.
    static std::size_t NameHash(const QString &name);
    void BuildNameIndex();

    const QMetaObject *m_class = nullptr;
    // The naming generation the entries' names were last seen to hold at.
    mutable unsigned m_generation = 0;
    std::vector<TEntry> m_entries;
    // The map's items at Build, when none was nil.
    std::vector<const void *> m_metadatas;
    // Per entry, its attribute's slot in the objects made; -1 for an item without field.
    std::vector<int> m_slots;
    // Per entry, whether it is the first of its name (ASCII case ignored).
    std::vector<bool> m_firstOfName;
    std::vector<TNamedEntry> m_nameIndex;
    // Per slot, its entry.
    std::vector<std::size_t> m_slotEntries;
    mutable std::once_flag m_fieldPlacesFound;
    mutable std::atomic<bool> m_fieldPlacesKnown{false};
    mutable std::vector<TVorantFieldPlace> m_fieldPlaces;
    mutable std::vector<TClass> m_slotClasses;
    mutable std::unique_ptr<std::atomic<const TVorantAttribute *>[]> m_untouched;
    mutable std::mutex m_untouchedLock;
    mutable std::atomic<long> m_uses{1};
};

// The member map's field table for the class, made anew when it does not fit.
std::shared_ptr<const TVorantAttributeFieldTable> VorantFieldTableOf(const TVorantAttributeMap &members,
                                                                     const QMetaObject *meta);

// The field "_" + name of the class, ASCII case ignored; -1 when none.
int VorantFindFieldIndex(const QMetaObject *meta, const QString &name);
// The attribute class a property holds; nil for a property that holds no attribute.
TClass VorantAttributeFieldClass(const QMetaObject *meta, int index);
