/*
 * Matches the attribute metadata of a map with the properties of a class that hold pointers to
 * attributes, so that the search by name is done once per table rather than per object.
 * VorantFieldTableOf is the way in: it returns the table kept on the map while Fits accepts it,
 * and otherwise builds and keeps a new one. Entries follow the order of the map; those with a
 * usable field also get a consecutive slot number. Names are found through a hash index, or
 * directly when the caller brings a hint that points at an entry. Tables are counted by use, so
 * one that was replaced can live on with its users.
 */
#include "VorantAttributeFieldTable.h"

#include "VorantAttribute.h"
#include "VorantMetadata.h"
#include "VorantPersistence.h"

#include "ClassRegistry.h"
#include "SysUtils.h"

#include <QMetaProperty>
#include <QVarLengthArray>

#include <algorithm>

// The field "_" + name of the class, ASCII case ignored; -1 when none. Every attribute of
// every object made asks, so the exact name is looked up first without building strings.
int VorantFindFieldIndex(const QMetaObject *meta, const QString &name)
{
    // The exact name is put together in a stack buffer as Latin-1 bytes. A character beyond
    // Latin-1 becomes '?', which no identifier contains, so such a name cannot match by accident.
    const QString prefix = VorantAttributeFieldPrefix();
    QVarLengthArray<char, 64> exactName;
    for (const QString *part : {&prefix, &name}) {
        for (const QChar c : *part)
            exactName.append(c.unicode() < 0x100 ? char(c.unicode()) : '?');
    }
    exactName.append('\0');
    const int exact = meta->indexOfProperty(exactName.constData());
    if (exact >= 0)
        return exact;
    const QString fieldName = prefix + name;
    // Runs from the highest index down, so a property of the derived class is found before one of
    // its base with the same name.
    for (int i = meta->propertyCount() - 1; i >= 0; --i) {
        if (SameText(QString::fromLatin1(meta->property(i).name()), fieldName))
            return i;
    }
    return -1;
}

TClass VorantAttributeFieldClass(const QMetaObject *meta, int index)
{
    // A property with the right name but another type yields null, and Build then treats the
    // attribute as having no field.
    const QMetaType type = meta->property(index).metaType();
    if (!(type.flags() & QMetaType::PointerToGadget)
        || !::InheritsFrom(type.metaObject(), &TVorantAttribute::staticMetaObject))
        return nullptr;
    return type.metaObject();
}

TVorantAttributeFieldTable::~TVorantAttributeFieldTable()
{
    // Nothing may be using the table any more, so relaxed loads are enough. Deleting a slot that
    // holds null does nothing.
    for (std::size_t slot = 0; slot < m_slotClasses.size(); ++slot)
        delete m_untouched[slot].load(std::memory_order_relaxed);
}

bool TVorantAttributeFieldTable::Fits(const TVorantAttributeMap &members, const QMetaObject *meta) const
{
    if (meta != m_class || std::size_t(members.Count()) != m_entries.size())
        return false;
    // The items as one block against the block kept at Build: a map of forty items is
    // compared in a few instructions.
    const QList<void *> &items = members.List();
    // The sizes differ when Build met a nil item and left the block empty; the test also keeps
    // memcmp within the block.
    if (m_metadatas.size() != m_entries.size()
        || (!m_metadatas.empty()
            && std::memcmp(items.constData(), m_metadatas.data(), m_metadatas.size() * sizeof(void *)) != 0))
        return false;
    // A rename leaves the metadata pointers equal, so only the generation reveals it. If it moved
    // from 5 to 6 because of a name elsewhere, the names are compared once, 6 is stored, and the
    // next call skips the loop. The items are not nil here, since they equal a block that holds
    // none.
    const unsigned generation = VorantAttributeNameGeneration();
    if (generation != m_generation) {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (members.Item(int(i))->Name() != m_entries[i].Name)
                return false;
        }
    }
    // The names are still those the index was made with.
    m_generation = generation;
    return true;
}

void TVorantAttributeFieldTable::Build(const TVorantAttributeMap &members, const QMetaObject *meta)
{
    m_class = meta;
    // Read before the names, so a rename that comes later shows as a newer generation in Fits.
    // Build must run once on a fresh table, because entries and slots are appended.
    m_generation = VorantAttributeNameGeneration();
    m_entries.reserve(std::size_t(members.Count()));
    for (int i = 0; i < members.Count(); ++i) {
        const TVorantAttributeMetadata *metadata = members.Items(i);
        TEntry entry{metadata, metadata ? metadata->Name() : QString(), -1, nullptr};
        const int index = metadata ? VorantFindFieldIndex(meta, entry.Name) : -1;
        // The property index is stored only when the property also has an attribute class;
        // otherwise it stays -1, which marks an entry without a field.
        if (index >= 0 && (entry.FieldClass = VorantAttributeFieldClass(meta, index))) {
            entry.PropertyIndex = index;
            FindDeclaringCall(meta, entry);
        }
        m_entries.push_back(std::move(entry));
    }
    // A map holding a nil item never fits (the block is left short): the table is made
    // anew at each use.
    if (std::none_of(m_entries.begin(), m_entries.end(), [](const TEntry &entry) { return !entry.Metadata; }))
        m_metadatas.assign(members.List().cbegin(), members.List().cend());
    // Has to come last: the index keeps pointers to the names inside m_entries, so the entries
    // must not move or grow afterwards.
    BuildNameIndex();
}

const TVorantAttribute *TVorantAttributeFieldTable::MakeUntouched(std::size_t slot) const
{
    const std::lock_guard<std::mutex> lock(m_untouchedLock);
    // Looked at again under the lock, since another thread may have made the attribute while this
    // one waited.
    if (const TVorantAttribute *made = m_untouched[slot].load(std::memory_order_relaxed))
        return made;
    // The owning pointer frees the attribute if SetMetadata raises. The release store comes only
    // after the metadata is set, so a thread that loads the pointer with acquire sees a finished
    // attribute.
    std::unique_ptr<TVorantAbstractAttribute> made(static_cast<TVorantAbstractAttribute *>(ConstructGadget(SlotClass(slot))));
    made->SetMetadata(SlotMetadata(slot));
    auto *attribute = static_cast<TVorantAttribute *>(made.release());
    m_untouched[slot].store(attribute, std::memory_order_release);
    return attribute;
}

int TVorantAttributeFieldTable::SlotOfHint(const void *hint, const QString &name) const
{
    if (m_entries.empty())
        return -3;
    // Compared as addresses: a hint from another table lies outside this one's entries.
    const auto at = reinterpret_cast<std::uintptr_t>(hint);
    const auto first = reinterpret_cast<std::uintptr_t>(m_entries.data());
    const auto last = reinterpret_cast<std::uintptr_t>(&m_entries.back());
    // An address inside an entry, not at its start, is refused by the remainder. An offset of
    // twice sizeof(TEntry) gives index 2.
    if (at < first || at > last || (at - first) % sizeof(TEntry) != 0)
        return -3;
    const std::size_t index = (at - first) / sizeof(TEntry);
    // The entry stands for the name only when it is the first of its name and the name
    // is its own, letter for letter.
    const QString &entryName = m_entries[index].Name;
    if (!m_firstOfName[index] || entryName.size() != name.size()
        || std::memcmp(entryName.constData(), name.constData(), std::size_t(name.size()) * sizeof(QChar)) != 0)
        return -3;
    // Three outcomes: a slot number, -2 when the entry is known to have no field, and -3 above
    // when the hint settles nothing.
    return m_slots[index] < 0 ? -2 : m_slots[index];
}

void TVorantAttributeFieldTable::FindDeclaringCall(const QMetaObject *meta, TEntry &entry)
{
    const QMetaObject *declaring = meta;
    // Property indexes count through the whole class chain, while static_metacall expects one
    // local to the declaring class. With an offset of 7, index 9 becomes local 2, and index 5
    // belongs to a superclass.
    while (declaring && entry.PropertyIndex < declaring->propertyOffset())
        declaring = declaring->superClass();
    if (!declaring || !declaring->d.static_metacall)
        return;
    entry.DeclaringCall = declaring->d.static_metacall;
    entry.LocalIndex = entry.PropertyIndex - declaring->propertyOffset();
}

int TVorantAttributeFieldTable::EntryNamed(const QString &name) const
{
    // The index size is a power of two, so the mask replaces a remainder. Probing ends because at
    // least half of the cells are empty.
    const std::size_t mask = m_nameIndex.size() - 1;
    for (std::size_t at = NameHash(name) & mask;; at = (at + 1) & mask) {
        const TNamedEntry &candidate = m_nameIndex[at];
        if (candidate.Entry < 0)
            return -1;
        // Files name attributes as the model does: the exact comparison answers first.
        if (*candidate.Name == name || SameText(*candidate.Name, name))
            return candidate.Entry;
    }
}

std::size_t TVorantAttributeFieldTable::NameHash(const QString &name)
{
    std::size_t hash = 0;
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        // Folds ASCII letters to upper case so that names differing only in that case start at the
        // same cell: "Ab" and "ab" both give 65 * 31 + 66 = 2081, cell 1 of 8. Overflow merely
        // wraps.
        hash = hash * 31 + (unit >= u'a' && unit <= u'z' ? unit - (u'a' - u'A') : unit);
    }
    return hash;
}

void TVorantAttributeFieldTable::BuildNameIndex()
{
    std::size_t size = 8;
    // Keeps the index at most half full: 4 entries take 8 cells, 5 take 16 and 40 take 128.
    while (size < m_entries.size() * 2)
        size *= 2;
    m_nameIndex.assign(size, TNamedEntry());
    m_slots.assign(m_entries.size(), -1);
    m_firstOfName.assign(m_entries.size(), false);
    int slot = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const TEntry &entry = m_entries[i];
        // With fields on entries 0 and 2 of three, m_slots becomes 0, -1, 1 and m_slotEntries 0,
        // 2.
        if (entry.PropertyIndex >= 0) {
            m_slotEntries.push_back(i);
            m_slots[i] = slot++;
        }
        if (!entry.Metadata)
            continue;
        const std::size_t mask = size - 1;
        std::size_t at = NameHash(entry.Name) & mask;
        // Stops at a free cell or at the same name. The first entry of a name wins; a later
        // duplicate keeps its slot but is not found by name.
        while (m_nameIndex[at].Entry >= 0 && !SameText(*m_nameIndex[at].Name, entry.Name))
            at = (at + 1) & mask;
        if (m_nameIndex[at].Entry < 0) {
            m_nameIndex[at] = TNamedEntry{&entry.Name, int(i)};
            m_firstOfName[i] = true;
        }
    }
}

void TVorantFieldTableUse::Reset(const TVorantAttributeFieldTable *table)
{
    // The new use is added before the old one is released, so setting the same table again cannot
    // drop its last use.
    if (table)
        table->AddUse();
    if (m_table)
        m_table->ReleaseUse();
    m_table = table;
}

std::shared_ptr<const TVorantAttributeFieldTable> VorantFieldTableOf(const TVorantAttributeMap &members,
                                                                     const QMetaObject *meta)
{
    const std::shared_ptr<TVorantAttributeFieldTable> &kept = members.FieldTable();
    if (kept && kept->Fits(members, meta))
        return kept;
    // The deleter gives up a use instead of deleting, so a TVorantFieldTableUse can keep the table
    // after the last shared pointer is gone.
    std::shared_ptr<TVorantAttributeFieldTable> made(new TVorantAttributeFieldTable,
                                                     [](TVorantAttributeFieldTable *table) { table->ReleaseUse(); });
    made->Build(members, meta);
    // Kept on the map only once built, so a Build that raises leaves the former table in place.
    members.SetFieldTable(made);
    return made;
}
