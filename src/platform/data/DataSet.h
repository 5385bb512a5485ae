#pragma once

// The dataset: a cursor over records with typed fields, edit states, bookmarks, filters and
// events, and the protocol of virtual steps that every kind of dataset implements (the
// in-memory client dataset, the exposers over objects, the database queries).
//
// The dataset keeps a window of record buffers around the current record (one buffer
// unless a data link asks for more, as a grid does). Descendants fill buffers from their
// store in GetRecord, tell where a buffer's record lies through bookmarks, and carry out
// posts, deletes and inserts in the Internal... steps. Navigation, states, events, the
// buffer window and the notification of data sources are this class's work.

#include "DataTypes.h"
#include "FieldDefs.h"
#include "Fields.h"
#include "FieldsObject.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TDataSource;
class TDataSetField;
class TParams;
class TStream;

using TBookmark = QByteArray;

// One record in the dataset's buffer window. Descendants may derive from it to keep more
// per record (AllocRecordBuffer makes the buffers).
class TRecBuf
{
public:
    virtual ~TRecBuf();
    // Values of the data fields, by slot (FieldNo - 1); an invalid QVariant is no value.
    QVector<QVariant> Values;
    // Values of the calculated and lookup fields, by their Offset.
    QVector<QVariant> CalcValues;
    int RecordNumber = -1;
    TUpdateStatus UpdateStatus = usUnmodified;
    TBookmarkFlag BookmarkFlag = bfCurrent;
    TBookmark Bookmark;
};
using TRecordBuffer = TRecBuf *;

using TDataSetNotifyEvent = std::function<void(TDataSet *DataSet)>;
using TDataSetErrorEvent = std::function<void(TDataSet *DataSet, EDatabaseError &E, TDataAction &Action)>;
using TFilterRecordEvent = std::function<void(TDataSet *DataSet, bool &Accept)>;

// Whether a field value matches a search key under the locate options: texts compare with
// or without case and as prefixes with loPartialKey; other values compare as values. A
// null key matches a field without value.
bool ValueMatchesKey(const QVariant &value, const QVariant &key, TFieldType type, TLocateOptions options);

class TDataSet : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilterText)
    Q_PROPERTY(bool Filtered READ Filtered WRITE SetFiltered)
    Q_PROPERTY(bool AutoCalcFields READ AutoCalcFields WRITE SetAutoCalcFields)

public:
    explicit TDataSet(TComponent *owner = nullptr);
    ~TDataSet() override;

    // --- opening and closing
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    bool Active() const { return m_state != dsInactive && m_state != dsOpening; }
    virtual void SetActive(bool value);
    TDataSetState State() const { return m_state; }
    bool Modified() const { return m_modified; }

    // --- fields and definitions
    TFields &Fields() { return m_fields; }
    const TFields &Fields() const { return m_fields; }
    int FieldCount() const { return m_fields.Count(); }
    TFieldDefs &FieldDefs() { return *m_fieldDefs; }
    const TFieldDefs &FieldDefs() const { return *m_fieldDefs; }
    TField *FindField(const QString &name) const { return m_fields.FindField(name); }
    TField *FieldByName(const QString &name) const;
    TField *FieldByNumber(int fieldNo) const { return m_fields.FieldByNumber(fieldNo); }
    QStringList GetFieldNames() const;
    // The fields named in a ";"-separated list; raises for an unknown name.
    QList<TField *> GetFieldList(const QString &fieldNames) const;
    // The value of a field, or a variant list for several names separated by ";".
    QVariant FieldValues(const QString &fieldNames) const;
    void SetFieldValues(const QString &fieldNames, const QVariant &value);
    // The fields were made from the definitions when the dataset opened (none declared).
    bool DefaultFields() const { return m_defaultFields; }
    bool AutoCalcFields() const { return m_autoCalcFields; }
    void SetAutoCalcFields(bool value) { m_autoCalcFields = value; }
    bool ObjectView() const { return m_objectView; }
    void SetObjectView(bool value) { m_objectView = value; }

    // --- navigation
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    virtual int MoveBy(int distance);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const;
    int RecordCount() const { return GetRecordCount(); }
    int RecNo() const { return GetRecNo(); }
    virtual void SetRecNo(int value);
    virtual bool IsSequenced() const { return true; }
    void Refresh();
    virtual void Resync(TResyncMode mode);
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // --- editing
    void Edit();
    void Insert();
    void Append();
    virtual void Post();
    virtual void Cancel();
    void Delete();
    void InsertRecord(const QVariantList &values) { AddRecordWithValues(values, false); }
    void AppendRecord(const QVariantList &values) { AddRecordWithValues(values, true); }
    // Writes the values into the fields in order; an unassigned value leaves a field alone.
    void SetFields(const QVariantList &values);
    void ClearFields();
    void UpdateRecord();
    void CheckBrowseMode();
    bool CanModify() const { return GetCanModify(); }
    virtual TUpdateStatus UpdateStatus() const { return usUnmodified; }
    // While inserting: whether the new record goes after the last one (Append).
    bool InsertingAtEnd() const;

    // --- bookmarks
    TBookmark Bookmark() const { return GetBookmark(); }
    void SetBookmark(const TBookmark &bookmark) { GotoBookmark(bookmark); }
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark &bookmark);
    void FreeBookmark(TBookmark &bookmark) { bookmark.clear(); }
    bool BookmarkAvailable() const;
    virtual bool BookmarkValid(const TBookmark &bookmark) const;
    virtual int CompareBookmarks(const TBookmark &bookmark1, const TBookmark &bookmark2) const;

    // --- searching and filtering
    virtual bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options);
    virtual QVariant Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields);
    QString Filter() const { return m_filterText; }
    virtual void SetFilterText(const QString &text);
    bool Filtered() const { return m_filtered; }
    virtual void SetFiltered(bool value);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    virtual void SetFilterOptions(TFilterOptions options);

    // --- blobs, nested datasets, detail datasets
    virtual std::unique_ptr<TStream> CreateBlobStream(TField *field, TBlobStreamMode mode);
    TDataSetField *DataSetField() const { return m_dataSetField; }
    virtual void SetDataSetField(TDataSetField *field);
    const QList<TDataSet *> &NestedDataSets() const { return m_nestedDataSets; }
    // The datasets bound to this one through detail data links (master/detail) and nested
    // dataset fields.
    virtual void GetDetailDataSets(QList<TDataSet *> &list) const;
    bool IsLinkedTo(const TDataSource *dataSource) const;
    // The data source this dataset follows (its master source), or nullptr.
    virtual TDataSource *GetDataSource() const { return nullptr; }

    // --- the provider interface: what a provider asks of the dataset it reads and updates
    virtual QString PSGetTableName() const { return QString(); }
    virtual void PSReset() {}
    virtual void PSSetCommandText(const QString &commandText) { Q_UNUSED(commandText); }
    // The dataset's parameters, when it has any.
    virtual TParams *PSGetParams() { return nullptr; }
    virtual void PSSetParams(const TParams &params) { Q_UNUSED(params); }
    virtual void PSStartTransaction() {}
    virtual void PSEndTransaction(bool commit) { Q_UNUSED(commit); }
    virtual bool PSInTransaction() const { return false; }

    // Reads the record at a position into a spare buffer and runs reader with the fields
    // showing that record; the cursor and the current record stay. Answers false when no
    // record is there. Views that show many rows at once use it.
    bool ReadRecordAt(int recNo, const std::function<void()> &reader);
    // Runs reader with the bookmark of each record the dataset yields, in order, read into
    // the same spare buffer; the cursor and the current record stay. A view of the whole set
    // takes its rows from one such pass instead of from RecordCount, which a dataset may
    // count before its filter.
    void ReadBookmarks(const std::function<void(const TBookmark &bookmark)> &reader);
    // As ReadRecordAt, for the record of a bookmark; false when it names no record now.
    bool ReadRecordOf(const TBookmark &bookmark, const std::function<void()> &reader);
    // Whether a bookmark read while inserting names the record being inserted: a dataset
    // that places the new record among its others before the post yields it with them.
    virtual bool IsBeingInserted(const TBookmark &bookmark) const
    {
        Q_UNUSED(bookmark);
        return false;
    }

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnCalcFields, OnNewRecord;
    TDataSetErrorEvent OnEditError, OnPostError, OnDeleteError;
    TFilterRecordEvent OnFilterRecord;

protected:
    // --- record buffers
    virtual TRecordBuffer AllocRecordBuffer();
    virtual void FreeRecordBuffer(TRecordBuffer &buffer);
    virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck) = 0;
    // Fills the buffer with the record at a position without regard to the buffer window;
    // the default walks from the first record. Descendants with direct access override it.
    virtual bool GetRecordAt(int recNo, TRecordBuffer buffer);
    virtual int GetRecordSize() const { return 0; }
    virtual void InitRecord(TRecordBuffer buffer);
    virtual void InternalInitRecord(TRecordBuffer buffer);
    virtual void ClearCalcFields(TRecordBuffer buffer);
    // Computes the calculated and lookup fields of a buffer (OnCalcFields included).
    virtual void GetCalcFields(TRecordBuffer buffer);
    virtual void CalculateFields(TRecordBuffer buffer);
    // Runs work with the dataset in the calculation state on the buffer.
    void WithCalcBuffer(TRecordBuffer buffer, const std::function<void()> &work);
    // The buffer the current state reads and writes: the active record, the calculation
    // buffer while calculating, the filter buffer while filtering.
    virtual TRecordBuffer ActiveRecordBuffer() const;

    // --- the cursor
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual bool IsCursorOpen() const = 0;
    virtual void InternalInitFieldDefs() {}
    virtual void InternalHandleException() {}
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual void InternalGotoBookmark(const TBookmark &bookmark);
    virtual void InternalSetToRecord(TRecordBuffer buffer);
    virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const;
    virtual void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag);
    virtual void GetBookmarkData(TRecordBuffer buffer, TBookmark &data) const;
    virtual void SetBookmarkData(TRecordBuffer buffer, const TBookmark &data);
    virtual int GetRecordCount() const { return -1; }
    virtual int GetRecNo() const { return -1; }
    virtual bool GetCanModify() const { return true; }
    virtual void OpenCursor(bool infoQuery);
    virtual void CloseCursor();

    // --- editing steps
    virtual void InternalAddRecord(TRecordBuffer buffer, bool append);
    virtual void InternalDelete();
    // Checks the required fields; descendants then store the record.
    virtual void InternalPost();
    virtual void InternalCancel() {}
    virtual void InternalEdit() {}
    virtual void InternalInsert() {}
    virtual void InternalRefresh() {}

    // --- field data
    // The value of a field in the buffer of the current state; false when it has none.
    // This class answers the calculated and lookup fields; descendants the data fields.
    virtual bool GetFieldData(TField *field, QVariant &value) const;
    // Writes a value that the field already converted and validated, then reports the
    // change (deFieldChange) unless the dataset is calculating or filtering.
    virtual void SetFieldData(TField *field, const QVariant &value);
    // The field class for a field type; descendants may choose their own classes.
    virtual TFieldClass GetFieldClass(TFieldType fieldType) const;
    virtual void CreateFields();
    virtual void DestroyFields();
    // Numbers the data fields after their definitions and places the calculated ones.
    virtual void BindFields(bool binding);
    void InitFieldDefs();
    void InitFieldDefsFromFields();
    int CalcFieldsCount() const { return m_calcFieldsCount; }
    int DataFieldSlots() const;
    // Nested datasets: made for dataset fields of this dataset's records.
    virtual TDataSet *CreateNestedDataSet(TDataSetField *field);

    // --- events
    virtual void DataEvent(TDataEvent event, qintptr info);
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoBeforeRefresh();
    virtual void DoAfterRefresh();
    virtual void DoOnCalcFields();
    virtual void DoOnNewRecord();

    // --- states and checks
    void SetState(TDataSetState state);
    TDataSetState SetTempState(TDataSetState state);
    void RestoreState(TDataSetState state);
    void SetModified(bool value) { m_modified = value; }
    void CheckActive() const;
    void CheckInactive() const;
    void CheckCanModify() const;
    void CheckRequiredFields();
    // Runs an editing step; OnEditError/OnPostError/OnDeleteError may retry or abort it.
    void CheckOperation(const std::function<void()> &operation, const TDataSetErrorEvent &errorEvent);

    // --- the buffer window
    TRecordBuffer ActiveBuffer() const;
    TRecordBuffer CalcBuffer() const { return m_calcBuffer; }
    void SetCalcBuffer(TRecordBuffer buffer) { m_calcBuffer = buffer; }
    TRecordBuffer FilterBuffer() const { return m_filterBuffer; }
    void SetFilterBuffer(TRecordBuffer buffer) { m_filterBuffer = buffer; }
    // The spare buffer, free for a descendant's own use between two steps.
    TRecordBuffer TempBuffer() const { return m_spareBuffer; }
    TRecordBuffer Buffers(int index) const { return m_buffers[std::size_t(index)]; }
    int BufferCount() const { return m_bufferCount; }
    int BufferRecordCount() const { return m_recordCount; }
    int ActiveRecordIndex() const { return m_activeRecord; }
    void SetActiveRecordIndex(int index);
    void UpdateCursorPos();
    void CursorPosChanged() { m_currentRecord = -1; }
    void SetCurrentRecord(int index);
    // Runs a read that moves the cursor through the spare buffer, then puts the cursor back
    // on the record it stood on: a descendant may read its cursor without placing it first.
    void ReadKeepingCursor(const std::function<void()> &read);
    void ClearBuffers();
    bool GetNextRecord();
    bool GetPriorRecord();
    int GetNextRecords();
    int GetPriorRecords();
    void SetBufferCount(int count);
    void UpdateBufferCount();
    void SetBof(bool value) { m_bof = value; }
    void SetEof(bool value) { m_eof = value; }

    int BookmarkSize = 0;

private:
    friend class TField;
    friend class TDataSource;
    friend class TDataLink;
    friend class TDataSetField;
    friend class TFieldDefs;
    friend class TFields;
    friend class TFieldDef;

    void OpenDataSet();
    void CloseDataSet();
    void BeginInsertAppend();
    void EndInsertAppend();
    void InsertBufferAtActive();
    void AddRecordWithValues(const QVariantList &values, bool append);
    void NotifyDataSources(TDataEvent event, qintptr info);
    void CalculateLookupFields(TRecordBuffer buffer);
    void AddDataSource(TDataSource *dataSource);
    void RemoveDataSource(TDataSource *dataSource);
    void FreeAllBuffers();
    void FieldDefsUpdate();
    void SetLinkedActiveRecord(int index) { m_activeRecord = index; }
    int LinkBufferCount() const;

    TFields m_fields{this};
    std::unique_ptr<TFieldDefs> m_fieldDefs;
    TDataSetState m_state = dsInactive;
    bool m_modified = false;
    bool m_bof = true;
    bool m_eof = true;
    bool m_defaultFields = false;
    bool m_autoCalcFields = true;
    bool m_objectView = false;
    bool m_filtered = false;
    QString m_filterText;
    TFilterOptions m_filterOptions;
    int m_disableCount = 0;
    TDataSetState m_disableState = dsInactive;
    bool m_pendingDataSetChange = false;
    bool m_pendingLayoutChange = false;
    int m_calcFieldsCount = 0;

    std::vector<TRecordBuffer> m_buffers;
    int m_bufferCount = 0;
    int m_recordCount = 0;
    int m_activeRecord = 0;
    int m_currentRecord = -1;
    TRecordBuffer m_calcBuffer = nullptr;
    TRecordBuffer m_filterBuffer = nullptr;
    TRecordBuffer m_peekBuffer = nullptr;
    TRecordBuffer m_spareBuffer = nullptr;
    // How far the buffer window moved while fetching, for the data links' windows.
    int m_bufferShift = 0;

    QList<TDataSource *> m_dataSources;
    QPointer<TDataSetField> m_dataSetField;
    QList<TDataSet *> m_nestedDataSets;
};
