#pragma once

// The exposer: a dataset whose records are objects, so that data-aware controls and grids
// show and edit persistent objects. Each record stands for one object its accessor
// delivers; each data field for one published property of the object's class, reached by
// a dotted path through nested objects; each container attribute may appear as a nested
// dataset field.
//
// Record buffers hold one value per field: texts whole (a field's Size limits typing
// only), numbers, currency and date-times as their own variants, and the object itself
// for "Self" and object-valued fields, as the property reads give it. The bookmark of a
// record is {RecNo, Instance}: Instance identifies the record, RecNo is a hint.

#include "VorantExposerFields.h"
#include "VorantPresentation.h"
#include "VorantRtti.h"

#include "ApplicationErrors.h"
#include "DataSet.h"
#include "TypInfo.h"

#include <QFlags>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TStrings;
class TVorantAttributeMetadata;
class TVorantContentBuffer;
class TVorantObject;
class TVorantObjectNotifier;
class TVorantRecordBuffer;

// Which properties get fields: object-valued ones (foObjects), the properties of those
// (foThorough), containers of a nested exposer (foRecurseNesting). Named apart from the
// model's options of a stored field, which are another thing.
enum TVorantExposerFieldOption { foObjects = 0x1, foThorough = 0x2, foRecurseNesting = 0x4 };
Q_DECLARE_FLAGS(TVorantExposerFieldOptions, TVorantExposerFieldOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TVorantExposerFieldOptions)

enum TVorantExposerOption {
    eoAutoApply = 0x1,
    eoAutoRemember = 0x2,
    eoNotDisposeReferences = 0x4,
    eoDeferInsert = 0x8,
    eoSyncEdit = 0x10
};
Q_DECLARE_FLAGS(TVorantExposerOptions, TVorantExposerOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TVorantExposerOptions)

struct TVorantBookmark
{
    qint32 RecNo = 0;
    QObject *Instance = nullptr;

    TBookmark ToBytes() const;
    // A zero bookmark unless the bytes have exactly the bookmark's size.
    static TVorantBookmark FromBytes(const TBookmark &bytes);
};

using TVorantFieldEvent = std::function<void(QObject *sender, TField *field)>;
using TVorantCreateObjectEvent = std::function<void(QObject *sender, QObject *&object)>;
using TVorantAfterCreateObjectEvent = std::function<void(QObject *sender, QObject *object)>;
using TVorantFieldErrorEvent = std::function<void(QObject *sender, const Exception &error, TField *field,
                                                  const QVariant &value, bool write, bool &handled)>;
using TVorantIncludeFieldEvent = std::function<void(QObject *sender, const QString &fieldName, bool &include)>;
using TVorantFieldDefEvent = std::function<void(QObject *sender, TFieldDef *fieldDef)>;
using TVorantFieldTranslateEvent = std::function<void(QObject *sender, TField *field, QVariant &value, bool write)>;
using TVorantAddClassFieldDefEvent = std::function<void(const QString &fieldName, bool &breakProcess)>;
using TVorantFilterObjectEvent = std::function<void(TDataSet *dataSet, QObject *object, bool &accept)>;

class TVorantCustomExposer : public TDataSet
{
    Q_OBJECT

public:
    explicit TVorantCustomExposer(TComponent *owner = nullptr);
    ~TVorantCustomExposer() override;

    // ---- Settings
    TVorantExposerFieldOptions FieldOptions() const { return m_fieldOptions; }
    void SetFieldOptions(TVorantExposerFieldOptions value);
    TVorantExposerOptions Options() const { return m_options; }
    // EVorantError "Non è possibile effettuare questa operazione su un Exposer cambiato"
    // for another value while changes are kept or an insert made an object.
    void SetOptions(TVorantExposerOptions value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    bool Limited();
    void SetLimited(bool value);
    bool Sorted() const;
    void SetSorted(bool value);
    TClass ObjectClass();
    void SetObjectClass(TClass value);
    QString ObjectClassName();
    void SetObjectClassName(const QString &value);
    TVorantAccessMode Mode();
    void SetMode(TVorantAccessMode value);
    QString ContainerName() const { return m_containerName; }
    void SetContainerName(const QString &value);
    // The connector's setting (the accessor's, else the default connector's), remembered.
    bool UseUnicode();
    // EVorantError "Errore: Unicode dell'exposer non corrisponde a Unicode del connector in
    // uso." when it differs from the connector's.
    void SetUseUnicode(bool value);

    const TVorantCompareObjectsEvent &OnCompare() const;
    void SetOnCompare(const TVorantCompareObjectsEvent &value);
    const TVorantLimitObjectsEvent &OnLimit() const;
    void SetOnLimit(const TVorantLimitObjectsEvent &value);
    const TVorantProgressEvent &OnProgress() const;
    void SetOnProgress(const TVorantProgressEvent &value);

    // ---- Objects
    virtual QObject *Subject() const = 0;
    bool HasSubject() const { return Subject() != nullptr; }
    QObject *CurrentObject() const { return GetCurrentObject(); }
    int ObjectCount();
    int TotalCount() { return Accessor()->TotalCount(); }
    QObject *GetObjects(int index) { return Accessor()->GetObjects(index); }
    QObject *Objects(int index) { return GetObjects(index); }
    int IndexOfObject(QObject *object) { return Accessor()->IndexOfObject(object); }
    bool IsSubjectChanged() { return Accessor()->IsChanged(); }
    bool IsDefaultFields() const;
    // The accessor, made by MakeAccessor on first use.
    virtual TVorantAccessor *Accessor();
    // Whether a remembered state is being kept (eoAutoRemember at each open).
    bool Remembered() const { return m_remembered; }

    // The attribute of a field's dotted path, from the class up its persistent ancestors.
    TVorantAttributeMetadata *FindAttributeMetadata(TClass aClass, const QString &fieldName) const;

    // ---- Navigation
    // Moves to the object's record (true), else before the first record (false); an
    // active dataset is then refreshed.
    bool GotoObject(QObject *object);
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options) override;
    // Moves to the record found, where the cursor stays.
    QVariant Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields) override;
    // Brings the record number up to date with where the instance is now: {-1, nil}
    // without records or for the object being removed, record 0 when it left the list.
    void UpdateBookmark(TVorantBookmark &bookmark);
    bool BookmarkValid(const TBookmark &bookmark) const override;
    int CompareBookmarks(const TBookmark &bookmark1, const TBookmark &bookmark2) const override;
    // The new object sits in the list from the insert on, unless its placing is deferred.
    bool IsBeingInserted(const TBookmark &bookmark) const override;
    void SetRecNo(int value) override;
    void SetFiltered(bool value) override;
    // Turning an active exposer off undoes the field changes of an edit first.
    void SetActive(bool value) override;
    void RefreshData() { Accessor()->Refresh(); }
    void RefreshDataView() { Accessor()->RefreshView(); }
    void RefreshCurrentObject();
    // Rebuilds the fields and the view with the controls held.
    void Reset();
    void DisableChanges();
    void EnableChanges();
    bool ChangesDisabled() const;

    // ---- Editing
    // OnCreateObject's object, else the accessor's new object; then AfterCreateObject.
    virtual QObject *CreateObject();
    int AddObject(QObject *object);
    // Before the current record.
    void InsertObject(QObject *object);
    // Takes the object out of the list, never out of the storage; its former index or -1.
    int RemoveObject(QObject *object);
    void DeleteObject(int index) { RemoveObject(GetObjects(index)); }
    // Over a references container only the reference goes; otherwise Delete.
    void Remove();
    void ReleaseObject(QObject *object) { Accessor()->ReleaseObject(object); }
    void Clear();
    void PostChanges(bool forceStore);
    void ApplyChanges();
    // From now on every insert, edit and delete is kept, for Revert (details first).
    void Remember();
    void Revert();
    bool IsChanged();
    // Puts back what the current edit wrote into the object (details first).
    void UndoFieldChanges();

    // ---- Record data
    // Writes every data field of the record into the object. EDatabaseError... and the
    // framework's conversion errors as HandleFieldError decides.
    void SaveRecord(TRecordBuffer buffer, QObject *object);
    // The enumeration names of the field's property, each through OnTranslate, and the
    // index of the field's current value; -1 (Strings cleared) for no enumeration.
    int GetFieldStrings(TField *field, TStrings &strings);
    // Writes the value into the current object, then reloads every field.
    void AssignFieldValue(TField *field, const QVariant &value);
    void LoadFields();

    std::unique_ptr<TStream> CreateBlobStream(TField *field, TBlobStreamMode mode) override;

    QString PSGetTableName() const override;
    void PSReset() override { Reset(); }

    TVorantFieldEvent AfterPostField, BeforePostField, OnInitField;
    TVorantCreateObjectEvent OnCreateObject;
    TVorantAfterCreateObjectEvent AfterCreateObject;
    TVorantFieldErrorEvent OnFieldError;
    TVorantIncludeFieldEvent OnIncludeField;
    TVorantFieldDefEvent OnInitFieldDef;
    TVorantFieldTranslateEvent OnTranslate;
    TVorantAddClassFieldDefEvent OnAddClassFieldDef;
    // Asked before a filtered dataset reads a record: an object it refuses is passed over
    // without its record being read. It may only refuse objects OnFilterRecord would
    // refuse; OnFilterRecord still decides for the records read.
    TVorantFilterObjectEvent OnFilterObject;

protected:
    // ---- The exposer's own steps
    virtual TGetResult ReadRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck);
    virtual TVorantAccessor *MakeAccessor();
    virtual void DoIncludeField(const QString &fieldName, bool &include);
    virtual QObject *GetCurrentObject() const;
    // Whether a conversion error is handled; raises the framework's error when there is
    // no handler. The silent abort is never handled.
    virtual bool HandleFieldError(const Exception &error, TField *field, bool write, const QVariant &value);
    virtual void InitField(TField *field);
    virtual void InitFieldDef(TFieldDef *fieldDef);
    virtual void ReloadField(QObject *object, TField *field);
    virtual void ApplyFieldMetadata(QObject *object, TField *field);
    virtual void ReadPropertyValue(TField *field, QObject *object, QVariant &value);
    virtual void WritePropertyValue(TField *field, QObject *object, const QVariant &value);
    virtual bool DoAddClassFieldDef(const QString &fieldName);
    // Closes, clears the definitions and the accessor's view, and opens again when it was
    // open with a subject.
    virtual void Rebuild();
    // Runs the work with the controls held, releasing them also on failure.
    void WhileControlsDisabled(const std::function<void()> &work);
    // Frees the accessor; the next use makes one for the current subject.
    void FreeAccessor();
    // Fills the buffer with the object at a record number (an empty record outside).
    void LoadRecord(int recNo, TRecordBuffer buffer);
    // Whether anything would be lost or stay behind when the records are read afresh in
    // place: kept changes, an object waiting for its post, an edit, details.
    bool HoldsChanges() const;
    // Reads the records again from the first, as an open does (remembering as an open does),
    // keeping the fields: one data change for the controls, then AfterScroll when there is
    // a record.
    void ReadFromFirst();
    int CurrentRecNo() const { return m_recNo; }

    // ---- Editing steps
    // Before the record number (>= 1): the accessor's insert; -1 before the first.
    int InsertObjectAt(int recNo, QObject *object);
    // Takes the object out of the accessor with its change notices held.
    int RemoveFromAccessor(QObject *object);
    // Puts a deleted object back at its record number, or at the end past the last.
    void RestoreObject(QObject *object, int recNo);
    // Whether reverting an insert also disposes the new object (a selector's objects).
    virtual bool RevertDisposesInserts() const { return false; }
    // Whether each record passed must be read (OnFilterObject then passes over none).
    virtual bool ReadsEveryRecord() const { return false; }
    // Reloads the records that show an object changed elsewhere.
    virtual void ObjectChanged(TVorantObject *object);
    // Made on first need with automatic apply as the options say then.
    TVorantContentBuffer *ContentBuffer();
    // Writes a changed field into the current object, reloads the fields and ends with
    // DoAfterPostField.
    virtual void ApplyFieldChange(TField *field);
    virtual void DoAfterPostField(TField *field);
    // Puts back what the current edit's record buffer kept.
    virtual void UndoRecordBuffer(TVorantRecordBuffer &buffer);

    void DoBeforeInsert() override;
    void InternalInitRecord(TRecordBuffer buffer) override;
    void InternalInsert() override;
    void InternalAddRecord(TRecordBuffer buffer, bool append) override;
    void InternalPost() override;
    void DoBeforeCancel() override;
    void InternalCancel() override;
    void InternalDelete() override;
    void DoAfterDelete() override;
    void DoBeforeRefresh() override;
    void InternalRefresh() override;
    void SetFieldData(TField *field, const QVariant &value) override;
    void DataEvent(TDataEvent event, qintptr info) override;

    // ---- The dataset's steps
    TGetResult GetRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck) override;
    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() const override { return m_open; }
    void InternalInitFieldDefs() override;
    void InternalFirst() override { m_recNo = 0; }
    void InternalLast() override;
    void InternalGotoBookmark(const TBookmark &bookmark) override;
    int GetRecordCount() const override;
    int GetRecNo() const override;
    bool GetCanModify() const override;
    bool GetFieldData(TField *field, QVariant &value) const override;
    TFieldClass GetFieldClass(TFieldType fieldType) const override;

private:
    friend class TVorantBlobStream;
    friend class TVorantContentBuffer;

    // Stores a changed setting and passes it on to the accessor when there is one.
    template <typename T, typename Apply>
    void PassSetting(T &stored, const T &value, Apply apply)
    {
        if (value == stored)
            return;
        stored = value;
        if (m_accessor)
            apply(m_accessor.get());
    }

    // ---- Field definitions
    void BuildFieldDefs();
    void AddClassFieldDefs(TClass aClass, const QString &prefix);
    void AddObjectPropertyFieldDef(TClass aClass, const QString &prefix, const TPropInfo &prop);
    void AddPropertyFieldDef(const QString &prefix, const TPropInfo &prop);
    void AddFieldDef(const QString &name, TFieldType type, TFieldAttributes attributes);
    bool IncludeField(const QString &name, bool defaultValue);
    void SortFieldDefsByName();
    void InitFields();
    TFieldType StringType() { return UseUnicode() ? ftWideString : ftString; }

    // ---- Record data
    // What a field reads from objects of one class: the attribute metadata that dresses it
    // and the property path of its value, found at its first record rather than by name at
    // every record. A metadata renamed or freed meanwhile has it found again; one not
    // found is looked for again at each open (a model may have gained it).
    struct TFieldReading
    {
        TClass Class = nullptr;
        unsigned NameGeneration = 0;
        // Shares the field's name while the field keeps it, so that checking the name at
        // every record compares no characters.
        QString FieldName;
        // Held by the read too: a property's reader may close the dataset.
        std::shared_ptr<const TVorantPropertyPath> Path;
        bool HasMetadata = false;
        QPointer<TVorantAttributeMetadata> Metadata;
        // The metadata's valid characters as last applied, with their ranges.
        QString ValidChars;
        std::shared_ptr<const TVorantCharRanges> Ranges;
    };
    TFieldReading &FieldReading(TField *field, QObject *object);
    TFieldReading &FieldReadingSlot(const TField *field);
    // Keeps the readings whose metadata was found: a class's properties never change and
    // its metadata stays until renamed or freed, which the readings notice.
    void ForgetUnfoundReadings();
    void CheckObjectClass(QObject *object);
    void ReadRecordData(QObject *object, TRecordBuffer buffer);
    // ApplyFieldMetadata for an object known to be persistent: a record read checks that
    // once, not at each of its fields.
    void ApplyAttributeMetadata(QObject *object, TField *field);
    // The same for a reading already found; answers the reading's path, held.
    std::shared_ptr<const TVorantPropertyPath> ApplyReadingMetadata(TFieldReading &reading, TField *field);
    // The field's value in the record; through ReadPropertyValue without a path found.
    QVariant RecordValue(TField *field, QObject *object, const TVorantPropertyPath *path = nullptr);
    // The value as the property gives it, before the record's conversion; a read error
    // the handler takes reads as unassigned.
    QVariant FieldValue(TField *field, QObject *object, const TVorantPropertyPath *path);
    // ReadPropertyValue's step once the path is found; unassigned without path.
    QVariant ReadPathValue(TField *field, QObject *object, const TVorantPropertyPath *path);
    // Takes the value read, so that a text passes on without a copy.
    QVariant StoredValue(TField *field, QObject *object, QVariant value) const;
    QVariant PropertyValue(TField *field, const QVariant &stored) const;
    void NotifyFieldChange(TField *field);
    void SaveField(TRecordBuffer buffer, QObject *object, TField *field);

    // ---- Cursor and editing helpers
    // What an open and a reading from the first share: remembering as the options say,
    // the first record, and another look for the metadata not found before.
    void StartReading();
    TGetResult FilteredRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck);
    bool PassesOverRefusedObject(TGetMode getMode);
    void GotoRecNo(int recNo);
    // LoadRecord with the record count just asked: a read counts the records once.
    void LoadRecordOf(int recNo, int count, TRecordBuffer buffer);
    void FillBuffer(TRecordBuffer buffer, QObject *object, int recNo);
    void MakeEmptyRecord(TRecordBuffer buffer);
    QObject *NewObjectStep(TRecordBuffer buffer, bool append);
    void PlaceObject(TRecordBuffer buffer, QObject *object, bool append);
    void StoreStep(bool force);
    bool DisposeRule();
    void UndoEditBuffer();
    void RegisterEditField(TField *field);
    QList<TVorantCustomExposer *> DetailExposers() const;

    std::unique_ptr<TVorantAccessor> m_accessor;
    QString m_containerName;
    TVorantExposerFieldOptions m_fieldOptions = foThorough;
    bool m_open = false;
    bool m_limited = false;
    TVorantAccessMode m_mode = amObject;
    TClass m_objectClass = nullptr;
    QString m_objectClassName;
    // A deleted reference leaves its target alone unless a caller asks otherwise: other
    // objects share the target.
    TVorantExposerOptions m_options = TVorantExposerOptions(eoAutoApply | eoAutoRemember | eoNotDisposeReferences);
    bool m_readOnly = false;
    int m_recNo = 0;
    bool m_remembered = false;
    bool m_sorted = false;
    bool m_useUnicode = false;
    bool m_deletingCurrent = false;
    // The class properties being walked while the definitions are built (a class that
    // recurs adds no definitions unless asked).
    QStringList m_classGuard;
    TVorantCompareObjectsEvent m_onCompare;
    TVorantLimitObjectsEvent m_onLimit;
    TVorantProgressEvent m_onProgress;
    // Outlives the accessors: each open makes a new one.
    std::shared_ptr<TVorantAccessor::TSortedOrder> m_sortedOrder = std::make_shared<TVorantAccessor::TSortedOrder>();
    std::unique_ptr<TVorantContentBuffer> m_contentBuffer;
    std::unique_ptr<TVorantRecordBuffer> m_editBuffer;
    std::unique_ptr<TVorantObjectNotifier> m_notifier;
    bool m_contentChanged = false;
    bool m_inSetFieldData = false;
    // A record is being read from its object (see ReadRecordData).
    bool m_readingRecord = false;
    // One per data field, at its number; fields without a number apart.
    std::vector<TFieldReading> m_fieldReadings;
    std::unordered_map<const TField *, TFieldReading> m_otherFieldReadings;
    TField *m_pendingField = nullptr;
    QObject *m_newObject = nullptr;
    QObject *m_removedObject = nullptr;
};
