#pragma once

// The record store of the client dataset: records in their natural order, the maintained
// indexes (sorted orders that also guard unique keys), record ids for bookmarks, and the
// change log (a snapshot of the records as they were at the last merge, the statuses of
// the changed records and the number of logged changes).

#include "DataTypes.h"
#include "IndexDefs.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// One record of the store.
struct TCdsRecord
{
    QVector<QVariant> Values;
    qint32 Id = 0;
    // Rises along the natural order: where a record stands there is found by bisection.
    qint64 Sequence = 0;
    TUpdateStatus Status = usUnmodified;
    // Whether the record passes the dataset's filter and master range (its current view).
    bool InView = true;
};

struct TCdsFieldInfo
{
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int Precision = 0;
    TFieldAttributes Attributes;
};

// Compares two stored values of a field type: no value sorts first.
int CompareStoredValues(const QVariant &a, const QVariant &b, TFieldType type, bool caseInsensitive);

// A sorted order of the store's records over some of its fields.
class TCdsIndex
{
public:
    struct TKeyPart
    {
        int Slot;
        TFieldType DataType;
        bool Descending;
        bool CaseInsensitive;
    };

    TCdsIndex(const QString &name, std::vector<TKeyPart> parts, bool unique);

    QString Name() const { return m_name; }
    bool Unique() const { return m_unique; }
    const std::vector<TKeyPart> &Parts() const { return m_parts; }
    const std::vector<TCdsRecord *> &Order() const { return m_order; }

    // Orders of two value lists over the first partCount parts (all when -1).
    int CompareValues(const QVector<QVariant> &a, const QVector<QVariant> &b, int partCount = -1) const;
    // The index's order of records: by key, records of equal keys in their natural order.
    bool Precedes(const TCdsRecord *a, const TCdsRecord *b) const;
    // Compares a record with key values given per part (not per slot).
    int CompareKey(const TCdsRecord *record, const QVector<QVariant> &key, int partCount) const;
    // Sorts the records of the natural order.
    void Build(const std::vector<TCdsRecord *> &natural);
    void Insert(TCdsRecord *record);
    void Remove(const TCdsRecord *record);
    // A record other than except whose key equals the values' key.
    TCdsRecord *FindDuplicate(const QVector<QVariant> &values, const TCdsRecord *except) const;
    // The first position whose key is not less than the key.
    int LowerBound(const QVector<QVariant> &key, int partCount) const;
    int PositionOf(const TCdsRecord *record) const;

private:
    QString m_name;
    std::vector<TKeyPart> m_parts;
    bool m_unique;
    std::vector<TCdsRecord *> m_order;
};

class TClientDataStore
{
public:
    explicit TClientDataStore(std::vector<TCdsFieldInfo> fields);
    ~TClientDataStore();
    TClientDataStore(const TClientDataStore &) = delete;
    TClientDataStore &operator=(const TClientDataStore &) = delete;

    const std::vector<TCdsFieldInfo> &Fields() const { return m_fields; }
    int FieldCount() const { return int(m_fields.size()); }
    // The slot of a field name (ignoring case), -1 when absent.
    int SlotOf(const QString &name) const;

    const std::vector<TCdsRecord *> &Natural() const { return m_natural; }
    int RecordCount() const { return int(m_natural.size()); }
    // The position of a record in the natural order, -1 when it is not in the store.
    int NaturalPosition(const TCdsRecord *record) const;
    TCdsRecord *Find(qint32 id) const;

    // Adds a loaded record at the end: no log, no key check (indexes are built after).
    TCdsRecord *Load(QVector<QVariant> values);
    // Adds a record before another one (at the end for nullptr). Raises "Key violation."
    // for a duplicate unique key, changing nothing.
    TCdsRecord *Insert(QVector<QVariant> values, const TCdsRecord *before, bool log);
    void Modify(TCdsRecord *record, QVector<QVariant> values, bool log);
    void Remove(TCdsRecord *record, bool log);
    // Drops every record and the change log.
    void Clear();

    // Indexes: AddIndex builds one (raising "Key violation." when a unique one meets
    // duplicates, adding nothing).
    TCdsIndex *AddIndex(const TIndexDef &def);
    void RemoveIndex(const QString &name);
    TCdsIndex *FindIndex(const QString &name) const;

    // The change log.
    int ChangeCount() const { return m_changeCount; }
    bool HasChanges() const { return m_changeCount > 0; }
    void MergeChangeLog();
    // Puts every record back as it was at the last merge.
    void CancelUpdates();
    // The records as they were at the last merge, in their order, with the ids they keep.
    struct TSnapshotRow
    {
        qint32 Id;
        QVector<QVariant> Values;
    };
    const std::vector<TSnapshotRow> *Snapshot() const { return m_snapshot ? &*m_snapshot : nullptr; }
    // Whether anything changed since the data was loaded or last saved (logged or not).
    bool DataChanged() const { return m_dataChanged; }
    void SetDataChanged(bool value) { m_dataChanged = value; }
    // The highest value an auto-increment field holds, for the next one.
    qint64 NextAutoIncValue(int slot);

private:
    void LogChange();
    void CheckUnique(const QVector<QVariant> &values, const TCdsRecord *except) const;
    void RebuildIndexes();
    TCdsRecord *NewRecord(QVector<QVariant> values);
    // Gives the records of the natural order evenly spaced sequence numbers.
    void Renumber();
    // The sequence number of a record placed before the natural position (at the end for
    // the record count).
    qint64 SequenceBefore(int position);

    std::vector<TCdsFieldInfo> m_fields;
    std::unordered_map<qint32, std::unique_ptr<TCdsRecord>> m_records;
    std::vector<TCdsRecord *> m_natural;
    std::vector<std::unique_ptr<TCdsIndex>> m_indexes;
    std::optional<std::vector<TSnapshotRow>> m_snapshot;
    qint32 m_nextId = 1;
    int m_changeCount = 0;
    bool m_dataChanged = false;
    QHash<int, qint64> m_autoIncValues;
};
