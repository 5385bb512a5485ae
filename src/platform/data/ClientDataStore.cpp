/*
 * Owns the records in a map by id, while the natural order and the indexes hold plain pointers
 * into it, so no list may be searched while it holds a freed record. Positions are found by
 * bisection: in the natural order by Sequence, in an index by key and then Sequence. Insert and
 * Modify check unique keys first, log second and touch the lists last, so a refused edit leaves no
 * trace and the first logged edit can copy the rows still unchanged. CancelUpdates rebuilds the
 * lists from that copy, and MergeChangeLog drops it.
 */
#include "ClientDataStore.h"

#include "Currency.h"
#include "DBConsts.h"
#include "DateUtils.h"
#include "FmtBcd.h"

#include <algorithm>

namespace {

// The room between the sequence numbers of neighbours in the natural order: records
// inserted between two neighbours halve it, and it is made again when it runs out.
constexpr qint64 SequenceSpacing = qint64(1) << 24;

// Needs only operator<, and gives 1, 0 or -1: for 2 and 5 it is 0 - 1 = -1.
template <typename T>
int Compare3(const T &a, const T &b)
{
    return (b < a) - (a < b);
}

// FMT BCD values compare exactly as their (normal) decimal texts; a number given to compare
// with one (a filter's literal) takes its decimal text.
int CompareDecimals(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return CompareBcdTexts(a.toString(), b.toString());
    QString textA;
    QString textB;
    // When either side has no decimal text both are compared as doubles, which can lose digits
    // beyond a double's precision.
    if (!TryBcdTextOf(a, textA) || !TryBcdTextOf(b, textB))
        return Compare3(a.toDouble(), b.toDouble());
    return CompareBcdTexts(textA, textB);
}

} // namespace

int CompareStoredValues(const QVariant &a, const QVariant &b, TFieldType type, bool caseInsensitive)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    // A result of 0 also means "duplicate" to a unique index, so two records with no value in its
    // only field collide.
    if (aNull || bNull)
        return aNull && bNull ? 0 : (aNull ? -1 : 1);
    switch (FieldStorage(type)) {
    case TFieldStorage::Text: case TFieldStorage::Memo:
        // QString::compare promises only the sign of its result; comparing that with 0 brings it
        // to 1, 0 or -1.
        return Compare3(a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive), 0);
    case TFieldStorage::Int32: case TFieldStorage::Int64:
        return Compare3(a.toLongLong(), b.toLongLong());
    case TFieldStorage::Boolean:
        return Compare3(int(a.toBool()), int(b.toBool()));
    case TFieldStorage::Bcd:
        return Compare3(a.value<Currency>(), b.value<Currency>());
    case TFieldStorage::FmtBcd:
        return CompareDecimals(a, b);
    case TFieldStorage::Date: case TFieldStorage::Time: case TFieldStorage::DateTime:
        return Compare3(a.value<TDateTime>().Value, b.value<TDateTime>().Value);
    case TFieldStorage::Float:
        return Compare3(a.toDouble(), b.toDouble());
    case TFieldStorage::Bytes:
        return Compare3(a.toByteArray(), b.toByteArray());
    case TFieldStorage::None:
        break;
    }
    return Compare3(a.toString(), b.toString());
}

// --- TCdsIndex

TCdsIndex::TCdsIndex(const QString &name, std::vector<TKeyPart> parts, bool unique)
    : m_name(name), m_parts(std::move(parts)), m_unique(unique)
{
}

// Both lists are indexed by slot, and the first part that differs decides. A descending part flips
// the sign, which also puts records without a value last.
int TCdsIndex::CompareValues(const QVector<QVariant> &a, const QVector<QVariant> &b, int partCount) const
{
    const int count = partCount < 0 ? int(m_parts.size()) : std::min<int>(partCount, int(m_parts.size()));
    for (int i = 0; i < count; ++i) {
        const TKeyPart &part = m_parts[std::size_t(i)];
        const int result = CompareStoredValues(a[part.Slot], b[part.Slot], part.DataType, part.CaseInsensitive);
        if (result != 0)
            return part.Descending ? -result : result;
    }
    return 0;
}

// For parts on slots 4 and 1, key[0] is compared with Values[4] and key[1] with Values[1]. A key
// shorter than the parts compares only its leading parts, so 0 can mean a prefix match.
int TCdsIndex::CompareKey(const TCdsRecord *record, const QVector<QVariant> &key, int partCount) const
{
    const int count = std::min<int>({partCount, int(m_parts.size()), int(key.size())});
    for (int i = 0; i < count; ++i) {
        const TKeyPart &part = m_parts[std::size_t(i)];
        const int result = CompareStoredValues(record->Values[part.Slot], key[i], part.DataType, part.CaseInsensitive);
        if (result != 0)
            return part.Descending ? -result : result;
    }
    return 0;
}

// Records in the natural order have distinct sequence numbers, so two of them never tie and a
// bisection lands on one exact record.
bool TCdsIndex::Precedes(const TCdsRecord *a, const TCdsRecord *b) const
{
    const int result = CompareValues(a->Values, b->Values);
    return result != 0 ? result < 0 : a->Sequence < b->Sequence;
}

void TCdsIndex::Build(const std::vector<TCdsRecord *> &natural)
{
    m_order = natural;
    // The stable sort leaves equal keys in natural order, the same order Precedes gives; Insert
    // and PositionOf bisect with Precedes and depend on it.
    std::stable_sort(m_order.begin(), m_order.end(), [this](const TCdsRecord *a, const TCdsRecord *b) {
        return CompareValues(a->Values, b->Values) < 0;
    });
}

// The record's Values and Sequence must be set before this call, since both decide its place.
void TCdsIndex::Insert(TCdsRecord *record)
{
    const auto position = std::lower_bound(m_order.begin(), m_order.end(), record,
                                           [this](const TCdsRecord *a, const TCdsRecord *b) { return Precedes(a, b); });
    m_order.insert(position, record);
}

// Finds the record only while it has the key it was filed under; after a change of Values the
// bisection would look in the wrong place and give -1.
int TCdsIndex::PositionOf(const TCdsRecord *record) const
{
    const auto it = std::lower_bound(m_order.begin(), m_order.end(), record,
                                     [this](const TCdsRecord *a, const TCdsRecord *b) { return Precedes(a, b); });
    return it != m_order.end() && *it == record ? int(it - m_order.begin()) : -1;
}

void TCdsIndex::Remove(const TCdsRecord *record)
{
    const int position = PositionOf(record);
    if (position >= 0)
        m_order.erase(m_order.begin() + position);
}

TCdsRecord *TCdsIndex::FindDuplicate(const QVector<QVariant> &values, const TCdsRecord *except) const
{
    auto it = std::lower_bound(m_order.begin(), m_order.end(), values, [this](const TCdsRecord *a, const QVector<QVariant> &key) {
        return CompareValues(a->Values, key) < 0;
    });
    // Equal keys stand side by side, so the scan ends at the first different key, stepping over
    // the record being modified.
    for (; it != m_order.end() && CompareValues((*it)->Values, values) == 0; ++it) {
        if (*it != except)
            return *it;
    }
    return nullptr;
}

// An order sorted by the whole key is also sorted by its leading parts. With keys 10, 20, 20, 30,
// ascending, key 20 gives 1 and key 35 gives 4, the end.
int TCdsIndex::LowerBound(const QVector<QVariant> &key, int partCount) const
{
    const auto it = std::lower_bound(m_order.begin(), m_order.end(), key, [this, partCount](const TCdsRecord *a, const QVector<QVariant> &k) {
        return CompareKey(a, k, partCount) < 0;
    });
    return int(it - m_order.begin());
}

// --- TClientDataStore

TClientDataStore::TClientDataStore(std::vector<TCdsFieldInfo> fields) : m_fields(std::move(fields))
{
}

TClientDataStore::~TClientDataStore() = default;

int TClientDataStore::SlotOf(const QString &name) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

TCdsRecord *TClientDataStore::Find(qint32 id) const
{
    const auto it = m_records.find(id);
    return it == m_records.end() ? nullptr : it->second.get();
}

TCdsRecord *TClientDataStore::NewRecord(QVector<QVariant> values)
{
    // Missing trailing values become invalid variants, which compare as null, and surplus ones are
    // cut; comparisons can then index any slot unchecked.
    values.resize(FieldCount());
    auto record = std::make_unique<TCdsRecord>();
    record->Values = std::move(values);
    record->Id = m_nextId++;
    // The pointer stays good after the move: the map owns the record on the heap, and rehashing
    // does not move it.
    TCdsRecord *result = record.get();
    m_records.emplace(result->Id, std::move(record));
    return result;
}

TCdsRecord *TClientDataStore::Load(QVector<QVariant> values)
{
    TCdsRecord *record = NewRecord(std::move(values));
    // The new record is not in the natural order yet, so RecordCount() is the end position.
    record->Sequence = SequenceBefore(RecordCount());
    m_natural.push_back(record);
    return record;
}

int TClientDataStore::NaturalPosition(const TCdsRecord *record) const
{
    if (!record)
        return -1;
    const auto it = std::lower_bound(m_natural.begin(), m_natural.end(), record,
                                     [](const TCdsRecord *a, const TCdsRecord *b) { return a->Sequence < b->Sequence; });
    // The bisection may stop at another record, so only the same pointer counts as found.
    return it != m_natural.end() && *it == record ? int(it - m_natural.begin()) : -1;
}

// Numbering starts at one spacing, not at 0, to leave room before the first record. The relative
// order stays the same, so the indexes remain sorted.
void TClientDataStore::Renumber()
{
    qint64 sequence = 0;
    for (TCdsRecord *record : m_natural)
        record->Sequence = sequence += SequenceSpacing;
}

// Takes the middle of the gap. With the first record at 16777216, inserting before it gives
// 8388608, then 4194304, and after 24 such inserts the number is 1.
qint64 TClientDataStore::SequenceBefore(int position)
{
    const qint64 previous = position > 0 ? m_natural[std::size_t(position - 1)]->Sequence : 0;
    if (position >= RecordCount())
        return previous + SequenceSpacing;
    // A gap of 1 has no whole number inside. After renumbering the gap is a full spacing, so the
    // call repeats just once.
    if (m_natural[std::size_t(position)]->Sequence - previous < 2) {
        Renumber();
        return SequenceBefore(position);
    }
    return previous + (m_natural[std::size_t(position)]->Sequence - previous) / 2;
}

void TClientDataStore::CheckUnique(const QVector<QVariant> &values, const TCdsRecord *except) const
{
    for (const auto &index : m_indexes) {
        if (index->Unique() && index->FindDuplicate(values, except))
            DatabaseError(SKeyViolation());
    }
}

// Has to run before the change it logs: the first call copies the rows as they are. The copied
// value lists share their data with the records until one side is written, as Qt containers do.
void TClientDataStore::LogChange()
{
    if (!m_snapshot) {
        std::vector<TSnapshotRow> rows;
        rows.reserve(m_natural.size());
        for (const TCdsRecord *record : m_natural)
            rows.push_back({record->Id, record->Values});
        m_snapshot = std::move(rows);
    }
    ++m_changeCount;
}

TCdsRecord *TClientDataStore::Insert(QVector<QVariant> values, const TCdsRecord *before, bool log)
{
    values.resize(FieldCount());
    CheckUnique(values, nullptr);
    if (log)
        LogChange();
    TCdsRecord *record = NewRecord(std::move(values));
    const int beforePosition = NaturalPosition(before);
    // A record that is not in the store counts as nullptr here and puts the new one at the end.
    const int position = beforePosition >= 0 ? beforePosition : RecordCount();
    // The number is needed before the indexes take the record, because it orders equal keys.
    record->Sequence = SequenceBefore(position);
    m_natural.insert(m_natural.begin() + position, record);
    for (const auto &index : m_indexes)
        index->Insert(record);
    if (log)
        record->Status = usInserted;
    m_dataChanged = true;
    return record;
}

void TClientDataStore::Modify(TCdsRecord *record, QVector<QVariant> values, bool log)
{
    values.resize(FieldCount());
    CheckUnique(values, record);
    if (log)
        LogChange();
    // Taken out under the old key and filed again under the new one; changing the values first
    // would leave the old entries unfindable.
    for (const auto &index : m_indexes)
        index->Remove(record);
    record->Values = std::move(values);
    for (const auto &index : m_indexes)
        index->Insert(record);
    // An inserted record stays inserted when edited, as it has no earlier state in the snapshot.
    if (log && record->Status == usUnmodified)
        record->Status = usModified;
    m_dataChanged = true;
}

void TClientDataStore::Remove(TCdsRecord *record, bool log)
{
    if (log)
        LogChange();
    // Indexes and natural order let go of the record while it still exists, since their searches
    // read its values and sequence; freeing it comes last.
    for (const auto &index : m_indexes)
        index->Remove(record);
    const int position = NaturalPosition(record);
    if (position >= 0)
        m_natural.erase(m_natural.begin() + position);
    m_records.erase(record->Id);
    m_dataChanged = true;
}

void TClientDataStore::Clear()
{
    m_natural.clear();
    m_records.clear();
    m_snapshot.reset();
    m_changeCount = 0;
    m_dataChanged = true;
    // The indexes still hold pointers to freed records here; building from the empty order
    // replaces them without reading them.
    RebuildIndexes();
}

void TClientDataStore::RebuildIndexes()
{
    for (const auto &index : m_indexes)
        index->Build(m_natural);
}

TCdsIndex *TClientDataStore::AddIndex(const TIndexDef &def)
{
    std::vector<TCdsIndex::TKeyPart> parts;
    for (const QString &name : def.FieldNames()) {
        const int slot = SlotOf(name);
        if (slot < 0)
            DatabaseError(SFieldNotFound().arg(name));
        parts.push_back({slot, m_fields[std::size_t(slot)].DataType, def.IsDescendingField(name), def.IsCaseInsensitiveField(name)});
    }
    auto index = std::make_unique<TCdsIndex>(def.Name(), std::move(parts), def.IsUnique());
    index->Build(m_natural);
    if (index->Unique()) {
        const auto &order = index->Order();
        // After sorting, equal keys are neighbours, so comparing each record with the one before
        // finds any duplicate.
        for (std::size_t i = 1; i < order.size(); ++i) {
            if (index->CompareValues(order[i - 1]->Values, order[i]->Values) == 0)
                DatabaseError(SKeyViolation());
        }
    }
    // An index of the same name is replaced only now, so a failed build keeps the old one.
    // Pointers to the replaced index are no longer valid.
    RemoveIndex(def.Name());
    m_indexes.push_back(std::move(index));
    return m_indexes.back().get();
}

void TClientDataStore::RemoveIndex(const QString &name)
{
    m_indexes.erase(std::remove_if(m_indexes.begin(), m_indexes.end(),
                                   [&name](const auto &index) { return index->Name().compare(name, Qt::CaseInsensitive) == 0; }),
                    m_indexes.end());
}

TCdsIndex *TClientDataStore::FindIndex(const QString &name) const
{
    for (const auto &index : m_indexes) {
        if (index->Name().compare(name, Qt::CaseInsensitive) == 0)
            return index.get();
    }
    return nullptr;
}

// The current records become the new base for CancelUpdates. The data-changed flag stays as it is.
void TClientDataStore::MergeChangeLog()
{
    m_snapshot.reset();
    m_changeCount = 0;
    for (TCdsRecord *record : m_natural)
        record->Status = usUnmodified;
}

void TClientDataStore::CancelUpdates()
{
    if (!m_snapshot)
        return;
    std::unordered_map<qint32, std::unique_ptr<TCdsRecord>> records;
    std::vector<TCdsRecord *> natural;
    natural.reserve(m_snapshot->size());
    for (TSnapshotRow &row : *m_snapshot) {
        auto it = m_records.find(row.Id);
        std::unique_ptr<TCdsRecord> record;
        // Records still in the store keep their object, so pointers to them stay valid; removed
        // ones are made anew under their old id.
        if (it != m_records.end()) {
            record = std::move(it->second);
        } else {
            record = std::make_unique<TCdsRecord>();
            record->Id = row.Id;
        }
        record->Values = std::move(row.Values);
        record->Status = usUnmodified;
        record->InView = true;
        natural.push_back(record.get());
        records.emplace(row.Id, std::move(record));
    }
    // Frees the records that were not in the snapshot, such as inserted ones.
    m_records = std::move(records);
    m_natural = std::move(natural);
    // Sequence numbers must rise along the restored order before anything bisects it; remade
    // records still have 0.
    Renumber();
    m_snapshot.reset();
    m_changeCount = 0;
    m_dataChanged = true;
    RebuildIndexes();
}

// The first call for a slot scans the records, later ones count on from the kept number: values 3
// and 7 give 8, then 9. With no records, or none above 0, it starts at 1.
qint64 TClientDataStore::NextAutoIncValue(int slot)
{
    auto it = m_autoIncValues.find(slot);
    if (it == m_autoIncValues.end()) {
        qint64 highest = 0;
        for (const TCdsRecord *record : m_natural)
            highest = std::max(highest, record->Values[slot].toLongLong());
        it = m_autoIncValues.insert(slot, highest);
    }
    return ++it.value();
}
