#pragma once

// The in-memory client dataset: records made from field definitions (CreateDataSet) or
// loaded from an XML data packet (file, stream or text), kept in the order of the current
// index, with unique keys guarded, filters, a master range, key searches and a change log.
// A dataset with a FileName loads it when opened and writes it when closed after changes.

#include "ClientDataStore.h"
#include "DataPacket.h"
#include "DataSet.h"
#include "IndexDefs.h"

#include <QPointer>

#include <memory>
#include <optional>

class TDataSource;
class TFilterExpression;
class TMasterDataLink;

// The data fields of a dataset as a packet describes them, with the record slot each
// field's value comes from.
struct TDataFieldSlots
{
    std::vector<TPacketField> Fields;
    std::vector<int> Slots;
    // The fields take the record's values in their own order.
    bool InRecordOrder = true;
    // A record's values (by slot) in the order of Fields: values itself when they agree,
    // otherwise picked into picked.
    const QVector<QVariant> &Pick(const QVector<QVariant> &values, QVector<QVariant> &picked) const;
};
TDataFieldSlots PacketFieldsOf(const TDataSet &source);

class TClientDataSet : public TDataSet
{
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString IndexName READ IndexName WRITE SetIndexName)
    Q_PROPERTY(QString IndexFieldNames READ IndexFieldNames WRITE SetIndexFieldNames)
    Q_PROPERTY(QString MasterFields READ MasterFields WRITE SetMasterFields)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool LogChanges READ LogChanges WRITE SetLogChanges)
    Q_PROPERTY(QString ProviderName READ ProviderName WRITE SetProviderName)
    Q_PROPERTY(int ChangeCount READ ChangeCount)

public:
    Q_INVOKABLE explicit TClientDataSet(TComponent *owner = nullptr);
    ~TClientDataSet() override;

    // --- data
    // Makes an empty store from the field definitions (or the declared fields) and opens.
    void CreateDataSet();
    // Removes every record; the change log is dropped with them.
    void EmptyDataSet();
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }
    // Loads a packet (FileName when no name is given) and opens the dataset on it.
    void LoadFromFile(const QString &fileName = QString());
    void LoadFromStream(TStream &stream);
    // dfBinary picks the XML form for a ".xml" file name and is refused otherwise.
    void SaveToFile(const QString &fileName = QString(), TDataPacketFormat format = dfBinary);
    void SaveToStream(TStream &stream, TDataPacketFormat format = dfXMLUTF8);
    // The packet as text (the UTF-8 form); writing it loads the text.
    QString XMLData() const;
    void SetXMLData(const QString &xml);
    // Copies the definitions and records of another open dataset (all of them, from the
    // first) and opens on them.
    void LoadFromDataSet(TDataSet &source);
    // Opens on a packet already read (a packet read a part at a time: its fields, and
    // rows to come through ReplaceRecords).
    void LoadFromPacket(TDataPacket packet);
    // Puts the rows in place of every record, the fields kept and nothing logged, with the
    // cursor on the first: a window that moves along a packet read a part at a time.
    // Raises "Key violation." when the rows break a unique index, leaving no record.
    void ReplaceRecords(std::vector<QVector<QVariant>> rows);
    // Dataset properties of the last packet read (DEFAULT_ORDER, LCID...), written back.
    const QList<QPair<QString, QString>> &PacketParams() const { return m_packetParams; }
    // Write pending changes as a change log instead of the merged records.
    bool SaveChangeLog() const { return m_saveChangeLog; }
    void SetSaveChangeLog(bool value) { m_saveChangeLog = value; }
    // The records were changed since they were loaded or last saved to FileName; a
    // descendant that writes the file itself clears the flag.
    bool DataChanged() const;
    void SetDataChanged(bool value);
    // Records are held (the dataset is open, or a packet waits to be opened).
    bool HasDataStore() const { return m_store != nullptr; }

    // --- change log
    int ChangeCount() const;
    bool LogChanges() const { return m_logChanges; }
    void SetLogChanges(bool value) { m_logChanges = value; }
    virtual void MergeChangeLog();
    virtual void CancelUpdates();
    TUpdateStatus UpdateStatus() const override;
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    QString ProviderName() const { return m_providerName; }
    void SetProviderName(const QString &name) { m_providerName = name; }
    // Sends the changes to the provider; without one raises "No provider available".
    virtual int ApplyUpdates(int maxErrors);

    // --- indexes
    TIndexDefs &IndexDefs() { return m_indexDefs; }
    QString IndexName() const { return m_indexName; }
    void SetIndexName(const QString &name);
    QString IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString &names);
    void AddIndex(const QString &name, const QString &fields, TIndexOptions options,
                  const QString &descFields = QString(), const QString &caseInsFields = QString(),
                  int groupingLevel = 0);
    void DeleteIndex(const QString &name);
    QStringList GetIndexNames() const;
    int IndexFieldCount() const;
    TField *IndexFields(int index) const;

    // --- key searches over the current index
    void SetKey();
    void EditKey();
    bool GotoKey();
    void GotoNearest();
    bool FindKey(const QVariantList &keyValues);
    void FindNearest(const QVariantList &keyValues);

    // --- master and detail
    TDataSource *MasterSource() const;
    void SetMasterSource(TDataSource *source);
    QString MasterFields() const;
    void SetMasterFields(const QString &names);
    TDataSource *GetDataSource() const override { return MasterSource(); }

    // --- overrides of the dataset's public operations
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options) override;
    QVariant Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields) override;
    void SetRecNo(int value) override;
    bool BookmarkValid(const TBookmark &bookmark) const override;
    int CompareBookmarks(const TBookmark &bookmark1, const TBookmark &bookmark2) const override;
    void SetFilterText(const QString &text) override;
    void SetFiltered(bool value) override;
    void SetFilterOptions(TFilterOptions options) override;

protected:
    // For descendants that fetch their records themselves (the database datasets): the
    // store the next open shows, and the store of the open dataset.
    void SetStore(std::unique_ptr<TClientDataStore> store);
    TClientDataStore *Store() const { return m_store.get(); }
    // Shows the store's records again after the descendant changed their statuses.
    void StoreChanged();

    TGetResult GetRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck) override;
    bool GetRecordAt(int recNo, TRecordBuffer buffer) override;
    TRecordBuffer ActiveRecordBuffer() const override;
    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() const override { return m_store != nullptr && m_open; }
    void InternalInitFieldDefs() override;
    void InternalFirst() override;
    void InternalLast() override;
    void InternalGotoBookmark(const TBookmark &bookmark) override;
    void InternalSetToRecord(TRecordBuffer buffer) override;
    void InternalAddRecord(TRecordBuffer buffer, bool append) override;
    void InternalDelete() override;
    void InternalPost() override;
    void InternalRefresh() override;
    int GetRecordCount() const override;
    int GetRecNo() const override;
    bool GetCanModify() const override { return !m_readOnly; }
    void CloseCursor() override;
    void DoOnNewRecord() override;

private:
    const std::vector<TCdsRecord *> &Order() const;
    const std::vector<TCdsRecord *> &View() const;
    int PositionInView(const TCdsRecord *record) const;
    // Where a record stands, or would stand, in the view (which follows the current order).
    int ViewPlaceOf(const TCdsRecord *record) const;
    bool PrecedesInOrder(const TCdsRecord *a, const TCdsRecord *b) const;
    TCdsRecord *RecordOfBuffer(TRecordBuffer buffer) const;
    void FillBuffer(TRecordBuffer buffer, TCdsRecord *record, int recNo);
    void PlaceCursorOn(const TCdsRecord *record);
    // The current index: IndexFieldNames, else IndexName, else the natural order.
    void UpdateActiveIndex();
    void BuildDeclaredIndexes();
    bool RecordPassesFilter(TCdsRecord *record);
    bool RecordInRange(const TCdsRecord *record) const;
    // Re-evaluates every record's membership of the view (evaluate) or only rebuilds the
    // view from the memberships known.
    void RebuildView(bool evaluate);
    // Keep a filtered view up to date one record at a time: a new or changed record is
    // evaluated and put at its place; a record leaves from its position.
    void AddToView(TCdsRecord *record);
    void RemoveFromView(int position);
    void ReopenView();
    // Shows the store's records again, the cursor before the first.
    void ShowRecordsFromStart();
    std::unique_ptr<TFilterExpression> ParseFilter(const QString &text) const;
    bool Filtering() const;
    void UpdateRange();
    void LoadPacketAndOpen(TDataPacket packet);
    void MasterChanged();
    void MasterDisabled();
    void ApplyPacket(TDataPacket packet);
    TDataPacket MakePacket() const;
    void CheckIndexActive() const;
    QVector<QVariant> KeyOfBuffer(TRecordBuffer buffer, int &partCount) const;
    bool GotoKeyPosition(bool exact);
    // Enters key mode and writes the values into the current index's fields.
    void SetKeyValues(const QVariantList &keyValues);

    std::unique_ptr<TClientDataStore> m_store;
    bool m_open = false;
    QString m_fileName;
    QString m_providerName;
    bool m_readOnly = false;
    bool m_logChanges = true;
    bool m_saveChangeLog = false;
    QList<QPair<QString, QString>> m_packetParams;

    TIndexDefs m_indexDefs;
    QString m_indexName;
    QString m_indexFieldNames;
    TCdsIndex *m_activeIndex = nullptr;

    // Position of the cursor in the view: -1 before the first record, the view's size
    // after the last.
    int m_cursor = -1;
    std::vector<TCdsRecord *> m_filteredView;
    bool m_viewFiltered = false;
    std::unique_ptr<TFilterExpression> m_filterExpression;
    TRecordBuffer m_filterRecordBuffer = nullptr;
    TRecordBuffer m_keyBuffer = nullptr;
    mutable TRecordBuffer m_oldValueBuffer = nullptr;

    std::unique_ptr<TMasterDataLink> m_masterLink;
    QVector<QVariant> m_rangeValues;
    std::vector<TCdsIndex::TKeyPart> m_rangeParts;
};
