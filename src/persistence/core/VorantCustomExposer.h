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

#include "VorantPresentation.h"

#include "ApplicationErrors.h"
#include "DataSet.h"
#include "TypInfo.h"

#include <QFlags>
#include <QStringList>

#include <functional>
#include <memory>

class TStrings;
class TVorantAttributeMetadata;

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
    void SetOptions(TVorantExposerOptions value) { m_options = value; }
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
    // Sets the remember flag; keeping the objects' state comes with editing.
    void Remember() { m_remembered = true; }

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

    TVorantFieldEvent AfterPostField, BeforePostField, OnInitField;
    TVorantCreateObjectEvent OnCreateObject;
    TVorantAfterCreateObjectEvent AfterCreateObject;
    TVorantFieldErrorEvent OnFieldError;
    TVorantIncludeFieldEvent OnIncludeField;
    TVorantFieldDefEvent OnInitFieldDef;
    TVorantFieldTranslateEvent OnTranslate;
    TVorantAddClassFieldDefEvent OnAddClassFieldDef;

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
    // Frees the accessor; the next use makes one for the current subject.
    void FreeAccessor();
    // Fills the buffer with the object at a record number (an empty record outside).
    void LoadRecord(int recNo, TRecordBuffer buffer);
    // The attribute of a field's dotted path, from the class up its persistent ancestors.
    TVorantAttributeMetadata *FindAttributeMetadata(TClass aClass, const QString &fieldName) const;
    int CurrentRecNo() const { return m_recNo; }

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
    void CheckObjectClass(QObject *object);
    void ReadRecordData(QObject *object, TRecordBuffer buffer);
    QVariant RecordValue(TField *field, QObject *object);
    QVariant StoredValue(TField *field, QObject *object, const QVariant &value) const;
    QVariant PropertyValue(TField *field, const QVariant &stored) const;
    void NotifyFieldChange(TField *field);
    void UpdateBookmark(TVorantBookmark &bookmark);

    std::unique_ptr<TVorantAccessor> m_accessor;
    QString m_containerName;
    TVorantExposerFieldOptions m_fieldOptions = foThorough;
    bool m_open = false;
    bool m_limited = false;
    TVorantAccessMode m_mode = amObject;
    TClass m_objectClass = nullptr;
    QString m_objectClassName;
    TVorantExposerOptions m_options = TVorantExposerOptions(eoAutoApply | eoAutoRemember);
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
};
