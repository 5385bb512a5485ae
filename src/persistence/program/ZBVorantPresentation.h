#pragma once

// The datasets over model objects that the program's data modules and windows bind.
// TZBVorantExposer (over a subject object or its container) and TZBVorantSelector (over
// the answer of a VQL command) take each field's settings and captions from the attribute
// objects and class texts of the current model object, keep "Id" read-only once the object
// is stored, show a reference as the id the user types, validate the object before each
// post and decide which nested reference fields appear. The selector also builds its
// command from a class, a condition and an order, follows a master dataset's fields as
// parameters and can run forward only. TZBVorantBlobStream routes a multi-language memo to
// the translation of the interface language.
//
// Both datasets derive from different framework classes; what they share lives once in
// TZBPresentationSteps, which each of them owns and calls from its overrides.

#include "VorantBlobStream.h"
#include "VorantExposer.h"

#include "Classes.h"

#include <QString>

#include <functional>
#include <memory>

class TDataSetField;
class TDataSource;
class TField;
class TVorantAttribute;
class TVorantRecordBuffer;
class TZBVorantMemo;
class TZBVorantObject;

// ---------------------------------------------------------------------------------------
// Process-wide procedures an application may set (nothing in this system sets them)

// Applied to the fields of a dataset over a model class, and to a field whose visibility
// or read-only state has just followed its attribute.
using TZBFieldSecurityProc = std::function<void(TClass modelClass, TField *field)>;
void SetZBFieldSecurityProc(TZBFieldSecurityProc proc);
const TZBFieldSecurityProc &ZBFieldSecurityProc();
// Called with True before a selector activates and with False afterwards, also on failure.
using TZBSelectorActivationProc = std::function<void(bool starting)>;
void SetZBSelectorActivationProc(TZBSelectorActivationProc proc);
const TZBSelectorActivationProc &ZBSelectorActivationProc();

using TZBDataSetEvent = std::function<void(TDataSet *dataSet)>;
using TZBSubjectChangeEvent = std::function<void(TVorantExposer *sender, QObject *subject)>;

// ---------------------------------------------------------------------------------------
// Which nested reference and detail fields a dataset shows

class TZBIncludeFieldOptions : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool AllDetailFields READ AllDetailFields WRITE SetAllDetailFields)
    Q_PROPERTY(int ReferenceStopLevel READ ReferenceStopLevel WRITE SetReferenceStopLevel)

public:
    explicit TZBIncludeFieldOptions(TVorantCustomExposer *ownerExposer);

    TVorantCustomExposer *OwnerExposer() const { return m_ownerExposer; }
    // Every field of referenced objects, not only their id and description.
    bool AllDetailFields() const { return m_allDetailFields; }
    void SetAllDetailFields(bool value);
    // How many "." levels of nested reference fields appear.
    int ReferenceStopLevel() const { return m_referenceStopLevel; }
    void SetReferenceStopLevel(int value);
    void Assign(const TPersistent *source) override;

private:
    // A change rebuilds the owner's field definitions.
    void OwnerChanged();

    TVorantCustomExposer *m_ownerExposer;
    bool m_allDetailFields = false;
    int m_referenceStopLevel = 1;
};

// ---------------------------------------------------------------------------------------
// The steps both datasets share

class TZBPresentationSteps
{
public:
    // layoutChanged sends the dataset a layout-change data event; exposedClass answers the
    // class whose dictionary entries and texts the fields take.
    TZBPresentationSteps(TVorantCustomExposer &dataSet, std::function<void()> layoutChanged,
                         std::function<TClass()> exposedClass);

    // ---- Settings
    bool GetDictionaryAttributes = true;
    bool DictionaryAttrUpdated = false;
    QString RefreshLayoutFields;
    bool UndoInProgress = false;
    QString ContentDescription;
    bool ApplyFieldSecurityAttributes = true;
    bool UpdatingFieldsAttributes = false;
    TZBDataSetEvent OnCreateNestedDataSet;
    TZBDataSetEvent AfterCreateFields;
    TZBIncludeFieldOptions *IncludeFieldOptions() const { return m_includeFieldOptions; }
    // ContentDescription with every CR LF shown as " - ".
    QString DisplayedContentDescription() const;

    // ---- Steps called from the datasets' overrides
    // The nested-field settings of a new dataset and the default options.
    void Construct(TComponent *owner, bool copyIncludeHandler);
    // The settings of a dataset shown in a dataset field of another.
    void NestedUnder(TDataSetField *field, bool copyIncludeHandler);
    // After the inherited field creation (hadFields: fields existed before it).
    void FieldsCreated(bool hadFields);
    void BeforeOpen();
    // After the inherited cancel.
    void AfterCancel();
    void AfterScroll();
    void BeforePost();
    void AfterPostField(TField *field);
    void DoIncludeField(const QString &fieldName, bool &include) const;
    void InitField(TField *field);
    // The inherited write of a changed field, then the reference a typed id names. The
    // field keeps the typed text until the reference is set, also when that fails.
    void ApplyFieldChange(TField *field, const std::function<void()> &inherited, TVorantConnector *connector);
    bool IsHeldField(const TField *field) const { return field == m_heldField; }
    // References back from their old ids, then the inherited undo.
    void UndoRecordBuffer(TVorantRecordBuffer &buffer, const std::function<void()> &inherited);
    bool SkipPropertyWrite(TField *field) const;
    bool StopClassFieldDef(const QString &fieldName) const;
    void NestedDataSetCreated(TDataSet *dataSet);
    // Passes GetDictionaryAttributes and the inclusion settings down to nested datasets.
    void PassSettingsDown();

    // ---- Public operations of both datasets
    int ChangeCount() const;
    bool UpdatesPending() const;
    void UpdateFieldsDescriptions();
    void LoadDictionaryAttributes();
    void SetFieldSecurityAttributes();
    void ExposerFieldsUpdate();
    void ApplyAllChanges();

    // The current object when it is a model object.
    TZBVorantObject *CurrentModelObject() const;
    // RefreshLayoutFields and the class's own list.
    QString RefreshList() const;

private:
    // The dataset's ObjectClassName, else the name of the class it shows.
    QString ExposedClassName() const;
    // The model class a typed id refers to; empty for other fields.
    QString ReferenceClassOf(TField *field) const;
    void RestoreReferences(TVorantRecordBuffer &buffer);
    // Whether any required, width, format, visible or read-only setting changed.
    bool ApplyAttributeSettings(TZBVorantObject *object);
    bool ApplyAttribute(TVorantAttribute *attribute, TField *field);
    void ApplyClassTexts(TField *field, TClass aClass, const QString &name);
    void ApplyFieldTexts(TField *field, TClass aClass, const QString &name);
    void DictionaryStep(TClass aClass);
    void FillFieldChoices(TClass aClass);

    TVorantCustomExposer &m_dataSet;
    std::function<void()> m_layoutChanged;
    std::function<TClass()> m_exposedClass;
    TZBIncludeFieldOptions *m_includeFieldOptions;
    TField *m_heldField = nullptr;
};

// Whether the name is a code of an enabled data language followed by "_Description".
bool IsTranslatedDescriptionName(const QString &name);

// ---------------------------------------------------------------------------------------
// The overrides both datasets share, over either framework dataset (instantiated for
// TVorantExposer and TVorantSelector only)

template <class Base>
class TZBPresentationDataSet : public Base
{
public:
    explicit TZBPresentationDataSet(TComponent *owner, bool copyIncludeHandler);

    TZBPresentationSteps &Steps() { return m_steps; }
    bool GetDictionaryAttributes() const { return m_steps.GetDictionaryAttributes; }
    // A change is passed down to the nested datasets.
    void SetGetDictionaryAttributes(bool value);
    QString RefreshLayoutFields() const { return m_steps.RefreshLayoutFields; }
    void SetRefreshLayoutFields(const QString &value) { m_steps.RefreshLayoutFields = value; }
    QString ContentDescription() const { return m_steps.DisplayedContentDescription(); }
    void SetContentDescription(const QString &value) { m_steps.ContentDescription = value; }
    bool ApplyFieldSecurityAttributes() const { return m_steps.ApplyFieldSecurityAttributes; }
    void SetApplyFieldSecurityAttributes(bool value) { m_steps.ApplyFieldSecurityAttributes = value; }
    TZBIncludeFieldOptions *IncludeFieldOptions() const { return m_steps.IncludeFieldOptions(); }
    int ThoroughLevels() const { return IncludeFieldOptions()->ReferenceStopLevel(); }
    QString ZBClassName() { return this->ObjectClassName(); }
    TZBDataSetEvent &OnCreateNestedDataSet() { return m_steps.OnCreateNestedDataSet; }
    TZBDataSetEvent &AfterCreateFields() { return m_steps.AfterCreateFields; }

    int ChangeCount() const { return m_steps.ChangeCount(); }
    bool UpdatesPending() const { return m_steps.UpdatesPending(); }
    void UpdateFieldsDescriptions() { m_steps.UpdateFieldsDescriptions(); }
    void LoadDictionaryAttributes() { m_steps.LoadDictionaryAttributes(); }
    void SetFieldSecurityAttributes() { m_steps.SetFieldSecurityAttributes(); }
    void ExposerFieldsUpdate() { m_steps.ExposerFieldsUpdate(); }
    void ApplyAllChanges() { m_steps.ApplyAllChanges(); }
    // The field definitions again (a changed inclusion setting).
    void RebuildFieldDefs() { this->Rebuild(); }

    std::unique_ptr<TStream> CreateBlobStream(TField *field, TBlobStreamMode mode) override;

protected:
    // The class whose dictionary entries and texts the fields take.
    virtual TClass ExposedClass() = 0;
    // Where a typed reference id is looked up.
    virtual TVorantConnector *ReferenceConnector() = 0;

    void CreateFields() override;
    TDataSet *CreateNestedDataSet(TDataSetField *field) override;
    void DataEvent(TDataEvent event, qintptr info) override;
    void DoAfterCancel() override;
    void DoAfterScroll() override;
    void DoBeforeOpen() override;
    void DoBeforePost() override;
    TFieldClass GetFieldClass(TFieldType fieldType) const override;
    void DoAfterPostField(TField *field) override;
    void DoIncludeField(const QString &fieldName, bool &include) override;
    void InitField(TField *field) override;
    void InitFieldDef(TFieldDef *fieldDef) override;
    void ApplyFieldChange(TField *field) override;
    void ReloadField(QObject *object, TField *field) override;
    void UndoRecordBuffer(TVorantRecordBuffer &buffer) override;
    void WritePropertyValue(TField *field, QObject *object, const QVariant &value) override;
    bool DoAddClassFieldDef(const QString &fieldName) override;

private:
    TZBPresentationSteps m_steps;
};

// ---------------------------------------------------------------------------------------
// TZBVorantExposer

class TZBVorantExposer : public TZBPresentationDataSet<TVorantExposer>
{
    Q_OBJECT
    Q_PROPERTY(bool GetDictionaryAttributes READ GetDictionaryAttributes WRITE SetGetDictionaryAttributes)
    Q_PROPERTY(QString RefreshLayoutFields READ RefreshLayoutFields WRITE SetRefreshLayoutFields)
    Q_PROPERTY(QString ContentDescription READ ContentDescription WRITE SetContentDescription)
    Q_PROPERTY(bool ApplyFieldSecurityAttributes READ ApplyFieldSecurityAttributes WRITE SetApplyFieldSecurityAttributes)
    Q_PROPERTY(int ThoroughLevels READ ThoroughLevels)
    Q_PROPERTY(QString ZBClassName READ ZBClassName)

public:
    Q_INVOKABLE explicit TZBVorantExposer(TComponent *owner = nullptr);
    ~TZBVorantExposer() override;

    TZBSubjectChangeEvent OnChangingSubject;
    void SetSubject(QObject *value) override;
    void ReshowSubject(QObject *value) override;
    // The connector of the subject, else of the master link's subject.
    TVorantConnector *SubjectConnector() const;

protected:
    TClass ExposedClass() override;
    TVorantConnector *ReferenceConnector() override { return SubjectConnector(); }
    void CreateFields() override;
    void DoAfterOpen() override;

private:
    // The master's dictionary and inclusion settings, for a nested dataset.
    void TakeMasterSettings();
};

// ---------------------------------------------------------------------------------------
// TZBVorantSelector

class TZBVorantSelector : public TZBPresentationDataSet<TVorantSelector>
{
    Q_OBJECT
    Q_PROPERTY(bool GetDictionaryAttributes READ GetDictionaryAttributes WRITE SetGetDictionaryAttributes)
    Q_PROPERTY(QString RefreshLayoutFields READ RefreshLayoutFields WRITE SetRefreshLayoutFields)
    Q_PROPERTY(bool UniDirectional READ UniDirectional WRITE SetUniDirectional)
    Q_PROPERTY(QString WhereCondition READ WhereCondition WRITE SetWhereCondition)
    Q_PROPERTY(QString OrderByClause READ OrderByClause WRITE SetOrderByClause)
    Q_PROPERTY(QString ContentDescription READ ContentDescription WRITE SetContentDescription)
    Q_PROPERTY(bool ApplyFieldSecurityAttributes READ ApplyFieldSecurityAttributes WRITE SetApplyFieldSecurityAttributes)
    Q_PROPERTY(int ThoroughLevels READ ThoroughLevels)
    Q_PROPERTY(QString ZBClassName READ ZBClassName)

public:
    Q_INVOKABLE explicit TZBVorantSelector(TComponent *owner = nullptr);
    ~TZBVorantSelector() override;

    TZBDataSetEvent OnGetParamValues;
    QString HiddenParams() const { return m_hiddenParams; }

    // ---- Command
    QString WhereCondition() const { return m_whereCondition; }
    void SetWhereCondition(const QString &value);
    QString OrderByClause() const { return m_orderByClause; }
    void SetOrderByClause(const QString &value);
    void SetAutoCommand(const QString &whereCond, const QString &orderBy, const QString &contentDesc);
    void UpdateParamsFromClass();
    // The ordering property (without " DESC") when the class publishes it; else empty.
    QString OrderPropName();
    bool IsOrderDescending() const;
    void UpdateParams() { RebuildParams(); }

    // ---- Master
    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *value);
    TDataSource *GetDataSource() const override { return DataSource(); }

    // ---- Forward only
    bool UniDirectional() const { return m_uniDirectional; }
    void SetUniDirectional(bool value);
    int MoveBy(int distance) override;

    // Stores every exposed object in one transaction. A connector that holds no
    // transaction cannot undo a partial store: it stops at the first failure and reports
    // how many objects were stored.
    void StoreAllObjects();

    void SetActive(bool value) override;

protected:
    TClass ExposedClass() override;
    TVorantConnector *ReferenceConnector() override { return Connector(); }
    void DoBeforeOpen() override;
    TGetResult ReadRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck) override;
    // A uni-directional selector lets each object go as its record is passed.
    bool ReadsEveryRecord() const override { return m_uniDirectional; }

private:
    TVorantExposerLink *MasterLink();
    void MasterChanged();
    // The command from the class, the condition and the order; reopens when it was open.
    void RebuildCommand(bool anyClass);
    void StoreWithoutTransaction(const QList<TVorantObject *> &objects);

    std::unique_ptr<TVorantExposerLink> m_masterLink;
    bool m_uniDirectional = false;
    QString m_whereCondition;
    QString m_orderByClause;
    QString m_hiddenParams;
};

extern template class TZBPresentationDataSet<TVorantExposer>;
extern template class TZBPresentationDataSet<TVorantSelector>;

// ---------------------------------------------------------------------------------------
// TZBVorantBlobStream

class TZBVorantBlobStream : public TVorantBlobStream
{
public:
    TZBVorantBlobStream(TField *field, TBlobStreamMode mode);

    qint64 Write(const void *buffer, qint64 count) override;
    TZBVorantMemo *TranslationAttr() const { return m_translationAttr; }

private:
    // The translation of the interface language in place of a multi-language memo.
    static TVorantBlob *ChooseBlob(TVorantBlob *found, TVorantCustomExposer *exposer);
    // Keeps a multi-language memo and its stored-language translation alike.
    void SyncTranslation();

    TZBVorantMemo *m_translationAttr = nullptr;
};
