/*
 * Keeps a list of index definitions and answers questions about their fields by splitting the
 * stored field lists anew at each call. TIndexDefs owns its definitions and hands out plain
 * pointers, which stay valid while the list grows but not after Delete or Clear. Each definition
 * points back to its list, set by AddIndexDef and preserved by TIndexDef::Assign. Adding, deleting
 * and clearing reset the updated flag, which SetUpdated has to set again.
 */
#include "IndexDefs.h"

#include "DBConsts.h"

// Order and repeated names are kept: " A; ;B" gives A and B, and an empty text gives an empty
// list.
QStringList SplitFieldNames(const QString &fieldNames)
{
    QStringList names;
    for (const QString &part : fieldNames.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

namespace {

bool ListHasName(const QString &list, const QString &name)
{
    for (const QString &item : SplitFieldNames(list)) {
        if (item.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

TIndexDef::TIndexDef(const QString &name, const QString &fields, TIndexOptions options)
    : m_name(name), m_fields(fields), m_options(options)
{
}

QStringList TIndexDef::FieldNames() const
{
    return SplitFieldNames(m_fields);
}

// The option covers the whole index and makes the per-field list irrelevant. The name is not
// checked against the fields of the index.
bool TIndexDef::IsDescendingField(const QString &fieldName) const
{
    return m_options.testFlag(ixDescending) || ListHasName(m_descFields, fieldName);
}

bool TIndexDef::IsCaseInsensitiveField(const QString &fieldName) const
{
    return m_options.testFlag(ixCaseInsensitive) || ListHasName(m_caseInsFields, fieldName);
}

int TIndexDef::Index() const
{
    return PositionInCollection(m_collection, this);
}

// The plain copy also takes over the owner of the source, so the own one is saved before and put
// back after; otherwise Index would search the wrong list.
void TIndexDef::Assign(const TIndexDef &source)
{
    TIndexDefs *const collection = m_collection;
    *this = source;
    m_collection = collection;
}

TIndexDef *TIndexDefs::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(SFieldIndexError());
    return m_items[std::size_t(index)].get();
}

TIndexDef *TIndexDefs::AddIndexDef()
{
    m_items.push_back(std::make_unique<TIndexDef>(QString(), QString(), TIndexOptions()));
    m_items.back()->m_collection = this;
    m_updated = false;
    return m_items.back().get();
}

// The name is checked before anything is added, so a duplicate leaves the list as it was.
// Definitions without a name may repeat.
TIndexDef *TIndexDefs::Add(const QString &name, const QString &fields, TIndexOptions options)
{
    if (!name.isEmpty() && IndexOf(name) >= 0)
        DatabaseError(SDuplicateIndexName().arg(name));
    TIndexDef *def = AddIndexDef();
    def->SetName(name);
    def->SetFields(fields);
    def->SetOptions(options);
    return def;
}

void TIndexDefs::Delete(int index)
{
    // Called for its range check alone: it throws before erase could get an invalid iterator.
    Items(index);
    m_items.erase(m_items.begin() + index);
    m_updated = false;
}

void TIndexDefs::Clear()
{
    m_items.clear();
    m_updated = false;
}

int TIndexDefs::IndexOf(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_items[std::size_t(i)]->Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TIndexDef *TIndexDefs::Find(const QString &name) const
{
    const int index = IndexOf(name);
    if (index < 0)
        DatabaseError(SIndexNotFound().arg(name));
    return Items(index);
}

// The wanted fields must lead the index in the same order: "A;B" fits an index on "a;B;C" but not
// one on "B;A". The case option must agree exactly, and per-field case lists are not consulted. An
// empty list fits the first index with the right case option.
TIndexDef *TIndexDefs::GetIndexForFields(const QString &fields, bool caseInsensitive) const
{
    const QStringList wanted = SplitFieldNames(fields);
    for (const auto &item : m_items) {
        const QStringList names = item->FieldNames();
        if (names.size() < wanted.size())
            continue;
        if (caseInsensitive != item->Options().testFlag(ixCaseInsensitive))
            continue;
        bool matches = true;
        for (int i = 0; i < wanted.size() && matches; ++i)
            matches = names[i].compare(wanted[i], Qt::CaseInsensitive) == 0;
        if (matches)
            return item.get();
    }
    return nullptr;
}

QStringList TIndexDefs::Names() const
{
    QStringList names;
    for (const auto &item : m_items)
        names << item->Name();
    return names;
}

void TIndexDefs::Assign(const TIndexDefs &source)
{
    // Clearing first would destroy the very items to be copied.
    if (&source == this)
        return;
    Clear();
    // AddIndexDef sets the owner and Assign keeps it. The updated flag stays false whatever the
    // source has.
    for (const auto &item : source.m_items)
        AddIndexDef()->Assign(*item);
}
