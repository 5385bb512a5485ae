#pragma once

// View-table stores: record stores whose columns come from a view table (one per readable
// view field, plus the key parts and the joined key of references and the URL of pictures),
// loaded through the SQL builder, page by page and under a master record when asked. Their
// records keep references, derived and dependent fields consistent when a value changes,
// fill their detail stores, apply the rules of the table and its fields, and show values
// with display templates and password masks.

#include "BrantleStore.h"

#include <QString>

#include <memory>

class TBModelField;
class TBViewField;
class TBViewTable;
class TBViewTableField;
class TBViewTableRecord;
class TBViewTableStore;

using TBViewTableRecordProc = std::function<void(TBViewTableRecord *record)>;

class TBViewTableHeaderField : public TBHeaderField
{
    QF_CLASS(TBViewTableHeaderField, TBHeaderField)

public:
    // The view field's password flag and template are copied now; the column's type is the
    // override, else the view field's.
    TBViewTableHeaderField *SetViewField(TBViewField *value, TQFDataType *overrideDataType = nullptr);
    TBViewTableHeaderField *SetModelField(TBModelField *value);

    TBViewField *ViewField() const { return m_viewField; }
    bool ViewFieldIsPassword() const { return m_viewFieldIsPassword; }
    QString ViewFieldDisplayTemplate() const { return m_viewFieldDisplayTemplate; }
    TBModelField *ModelField() const { return m_modelField; }
    // The view field's decimals and empty-as-null setting, also taken when it is set: every
    // value of the column asks for them.
    int ViewFieldDecimalPrecision() const { return m_viewFieldDecimalPrecision; }
    bool ViewFieldEmptyAsNull() const { return m_viewFieldEmptyAsNull; }
    // The dataset column the records read this column from, worked out once.
    QString DatasetFieldName();

private:
    TBViewField *m_viewField = nullptr;
    bool m_viewFieldIsPassword = false;
    QString m_viewFieldDisplayTemplate;
    int m_viewFieldDecimalPrecision = 2;
    bool m_viewFieldEmptyAsNull = false;
    TBModelField *m_modelField = nullptr;
    QString m_datasetFieldName;
    bool m_hasDatasetFieldName = false;
};

class TBViewTableHeader : public TBHeader
{
    QF_CLASS(TBViewTableHeader, TBHeader)

public:
    TQFClass GetChildClass(const QString &name) const override;
    TBViewTableHeaderField *AddField(const QString &fieldName);
    TBViewTableHeaderField *FindField(const QString &fieldName) const;
    TBViewTableHeaderField *FieldByName(const QString &fieldName) const;
    TBViewTableHeaderField *Fields(int index) const;
};

class TBViewTableField : public TBField
{
    QF_CLASS(TBViewTableField, TBField)

public:
    bool GetEmptyAsNull() const override;
    int ValueDecimalPrecision() const override;
    // A password is left out of the data texts; it shows only masked.
    QString GetAsJSON(bool forDisplay) override;
    QString GetAsJSONValue(bool forDisplay, bool quote, bool emptyNulls) override;
    QString GetAsXML(bool forDisplay) override;

    TBViewTableRecord *ParentRecord() const;
    TBViewTableHeaderField *HeaderField() const;
    TBViewField *ViewField() const;
    TBModelField *ModelField() const;
    bool IsPhysicalPartOfReference() const;
    bool IsPassword() const;
    // "*" as many times as the display width, at most eight.
    QString PasswordMask() const;
};

class TBViewTableRecord : public TBRecord
{
    QF_CLASS(TBViewTableRecord, TBRecord)

public:
    TQFClass GetChildClass(const QString &name) const override;

    TBViewTableStore *Store() const;
    TBViewTable *ViewTable() const;
    TBViewTableField *Fields(int index) const;
    TBViewTableField *FindField(const QString &fieldName) const;
    TBViewTableField *FieldByName(const QString &fieldName) const;
    TBViewTableStore *DetailStores(int index) const;

    void EnsureDetailStores();
    void LoadDetailStores();
    TBViewTableStore *AddDetailStore(std::unique_ptr<TBViewTableStore> store);
    TBViewTableStore *FindDetailStoreByModelName(const QString &modelName, bool forceLoad);
    // Raises EBError "DetailStore %s not found.".
    TBViewTableStore *GetDetailStoreByModelName(const QString &modelName, bool forceLoad);

    // Reads the record again by its key. Without a row a strict refresh raises "Record not
    // found"; a lax one leaves values and state as they are.
    void Refresh(bool strict);
    void SetDetailFieldValues(TBViewTableRecord *masterRecord);
    // Deletes the files of emptied file references, only inside the upload folder. A name
    // outside it raises before any file is deleted; a file that cannot be deleted raises
    // EBError naming it.
    void HandleDeleteFileInstructions();

    void ApplyNewRecordRules();
    void ApplyEditRecordRules();
    void ApplyAfterShowEditWindowRules();
    void ApplyDuplicateRecordRules();
    // Both give the values back when a rule fails.
    void ApplyBeforeRules();
    void ApplyAfterRules();

    void ExpandFieldJSONValues(QString &text, TBViewField *sender);

    void AfterReadFromNode() override;
    QString TranslateFieldName(const QString &fieldName) override;
    QString GetXMLTagName() override;
    void FieldChanging(TBField *field, const QVariant &oldValue, QVariant &newValue, bool &doIt) override;
    void FieldChanged(TBField *field, const QVariant &oldValue, const QVariant &newValue) override;
    void ExpandExpression(QString &expression) override;

private:
    // False when the change stopped because the reference's refresh is already running.
    bool PropagateReferenceChange(TBViewTableField *field, const QVariant &newValue);
    void RefreshDerivedFields(TBViewTableField *field, TBViewField *reference, const QVariant &newValue);
    void ClearDependentFields(TBViewField *source);
    // The files HandleDeleteFileInstructions deletes, each checked.
    QStringList FilesToDelete();
    void SplitCompositeValue(TBViewTableField *field, const QVariant &newValue);
    void ApplyStateRules(bool before);

    TBViewField *m_referenceViewFieldBeingChanged = nullptr;
};

class TBViewTableRecords : public TBRecords
{
    QF_CLASS(TBViewTableRecords, TBRecords)

public:
    TQFClass GetChildClass(const QString &name) const override;
    QString GetXMLTagName() override;

    TBViewTableStore *Store() const;
    TBViewTableRecord *Records(int index) const;
    TBViewTableRecord *Append();
    TBViewTableRecord *AppendAndInitialize();
    TBViewTableRecord *FindRecord(TQFNode *values);
    TBViewTableRecord *GetRecord(TQFNode *values);
};

class TBViewTableStore : public TBStore
{
    QF_CLASS(TBViewTableStore, TBStore)

public:
    explicit TBViewTableStore(TBViewTable *viewTable);

    TQFClass GetChildClass(const QString &name) const override;

    TBViewTableHeader *Header();
    TBViewTableRecords *Records();
    TBViewTable *ViewTable() const { return m_viewTable; }
    TBViewTableRecord *MasterRecord() const { return m_masterRecord; }
    void SetMasterRecord(TBViewTableRecord *record) { m_masterRecord = record; }

    // Replaces the records; answers the matching total when a page is asked for, else the
    // records loaded. Filter and sort are trusted SQL: they go into the statement as they
    // stand (no macro is expanded in them), so they must never come from a request. A
    // client's sort goes through LoadSortedBy, a client's values through parameters.
    int Load(const QString &filter, const QString &sort, int from, int forCount,
             const TBViewTableRecordProc &forEachRecord = {});
    // Load sorted by the view fields of the aliased names, all one way; a name that is no
    // field of the view raises EBError before any statement runs.
    int LoadSortedBy(const QString &filter, const QStringList &fieldNames, bool isDescending, int from, int forCount,
                     const TBViewTableRecordProc &forEachRecord = {});
    TBViewTableRecord *AppendRecord(TQFNode *values = nullptr);
    // The key values under the fields' aliased names.
    TBViewTableRecord *GetRecord(const QJsonObject &key, const TFormatSettings &formatSettings, int valueIndex = -1);
    TBViewTableRecord *FindRecord(const QJsonObject &key, const TFormatSettings &formatSettings, int valueIndex = -1);

private:
    void BuildColumns();
    void AddColumn(const QString &name, TQFDataType *dataType, TBModelField *modelField, TBViewField *viewField,
                   bool readable, bool isKey);
    TNameTranslator KeyTranslator() const;

    TBViewTableRecord *m_masterRecord = nullptr;
    TBViewTable *m_viewTable;
};
