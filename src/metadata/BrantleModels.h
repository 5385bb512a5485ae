#pragma once

// Models: one entity of an application (a table or view with its fields, detail references
// and rules), one YAML file each in the models catalog; the catalog itself, the registry of
// model classes, and the naming functions that give labels and plurals their defaults.

#include "BrantleMetadata.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class TBModelDetailReference;
class TBModelDetailReferences;
class TBModelField;
class TBModelFields;
class TBModels;
class TBRecord;
class TBRules;
class TBStore;

using TBRecordProc = std::function<void(TBRecord *record)>;

class TBModel : public TBMetadata
{
    QF_CLASS(TBModel, TBMetadata)

public:
    using TFieldProc = std::function<void(TBModelField *field)>;

    // "Fields", "DetailReferences" and "Rules" are made as their node classes.
    TQFClass GetChildClass(const QString &name) const override;
    // Drops an empty "DetailReferences"; an empty "Fields" stays.
    void BeforeSave() override;
    QString KindName() const override;
    virtual QString DisplayLabelFromName(const QString &name) const;

    // Hooks for models that handle their records themselves; the base does nothing.
    virtual int LoadRecords(TBStore *store, const QString &filterExpression, const QString &sortExpression,
                            int start, int limit, const TBRecordProc &forEachRecord);
    virtual void SaveRecords(TBStore *store, const TBRecordProc &persist, const TBRecordProc &afterPersist,
                             bool useTransaction);
    virtual void SaveRecord(TBRecord *record, const TBRecordProc &persist, const TBRecordProc &afterPersist,
                            bool useTransaction);
    virtual void BeforeNewRecord(TBRecord *record, bool isCloned);
    virtual void AfterNewRecord(TBRecord *record);

    // The models catalog that holds the model, if any.
    TBModels *Catalog() const;

    // Names and labels; the labels make sure the process-wide configuration exists.
    QString ModelName() const { return PersistentName(); }
    QString PhysicalName();
    QString DefaultPhysicalName() const { return ModelName(); }
    QString DBTableName();
    QString DisplayLabel();
    QString DefaultDisplayLabel() const;
    QString PluralDisplayLabel();
    QString DefaultPluralDisplayLabel();
    QString PluralModelName();
    QString DefaultPluralModelName() const;
    QString ImageName();
    QString DefaultImageName() const;

    bool IsLarge();
    bool IsReadOnly();
    QString DefaultFilter();
    // "DefaultSorting", else the qualified key columns joined with ", ".
    QString DefaultSorting();
    QString DefaultDefaultSorting();
    QString LookupSorting();

    QString CaptionFieldName();
    TBModelField *CaptionField();
    TBModelField *DefaultCaptionField();

    int FieldCount();
    // Raises "Model %s has no primary key." for a model without key.
    int KeyFieldCount();
    int DetailReferenceCount();
    TBRules *Rules();
    // The model's router when it has one, else the configuration's database.
    QString DatabaseName();

    // Fields: the "Fields" node, made empty when missing.
    TBModelFields *GetFields();
    TBModelField *GetField(int index);
    // Raises EBError "Field %s not found.".
    TBModelField *FieldByName(const QString &name);
    // Direct fields first, then the sub-fields of each, depth first.
    TBModelField *FindField(const QString &name);
    TBModelField *FindFieldByPhysicalName(const QString &physicalName);
    void EnumFields(const TFieldProc &proc);
    // The direct fields without sub-fields, and the sub-fields of the others.
    void EnumPhysicalFields(const TFieldProc &proc);

    // Keys: a reference field gives its key sub-fields.
    QStringList GetKeyFieldNames();
    // Never raises; with alias, a column named apart from its field is followed by the name.
    QStringList GetKeyDBColumnNames(bool qualify, bool alias);
    TBModelField *GetKeyField(int index);

    // The field "CaptionField" names, else the default one.
    TBModelField *FindCaptionField();
    // The first visible field that is neither reference nor key, else the first visible one
    // that is no reference, else the first.
    TBModelField *FindDefaultCaptionField();

    // Direct reference fields: by foreign key name; by referenced model and field names; the
    // one field (when exactly one) that references the model.
    TBModelField *FindReferenceField(const QString &foreignKeyName);
    TBModelField *FindReferenceField(const QString &modelName, const QStringList &fieldNames);
    TBModelField *FindReferenceField(TBModel *model);

    // Detail references: the "DetailReferences" node, made empty when missing.
    TBModelDetailReferences *GetDetailReferences();
    TBModelDetailReference *GetDetailReference(int index);
    TBModelDetailReference *DetailReferenceByName(const QString &name);
    TBModelDetailReference *FindDetailReference(const QString &name);
    TBModelDetailReference *FindDetailReferenceByPhysicalName(const QString &physicalName);
    // Only when exactly one detail reference points to the model.
    TBModelDetailReference *FindDetailReferenceByModel(TBModel *model);
    TBModelDetailReference *FindDetailReferenceByModelName(const QString &modelName);
    TBModelDetailReference *FindDetailReferenceByField(TBModelField *field);

private:
    using TFieldTest = std::function<bool(TBModelField *field)>;
    TBModelField *FirstDirectField(const TFieldTest &test);
    // Each key field, the key sub-fields of reference fields in their place.
    std::vector<TBModelField *> KeyFields();
};

// Model classes by id; registering any other class raises EBError.
class TBModelRegistry : public TBMetadataRegistry
{
    QF_CLASS(TBModelRegistry, TBMetadataRegistry)

protected:
    TQFClass RequiredClass() const override;
};

// The catalog of the models of the folder "Models".
class TBModels : public TBMetadataCatalog
{
    QF_CLASS(TBModels, TBMetadataCatalog)

public:
    TBModel *FindModel(const QString &name);
    TBModel *ModelByName(const QString &name);
    TBModel *FindModelByNode(TQFNode *node);
    TBModel *ModelByNode(TQFNode *node);
    // Visits the index in order, loading as it goes: the first model whose "PhysicalName",
    // or name when that is empty, equals the argument, letter case ignored.
    TBModel *FindModelByPhysicalName(const QString &physicalName);
    TBModel *GetModel(int index);
    int ModelCount() const { return ObjectCount(); }

    static TQFClass DefaultModelClassType();
    static void ResetDefaultModelClassType();

protected:
    TQFClass ObjectClassType() const override;
    TBMetadataRegistry *ObjectRegistry() const override;
};

// The process-wide registry of model classes, made at first use.
TBModelRegistry *ModelRegistry();

// "CustomerName" gives "Customer Name" and "Address2" "Address 2"; a name with "_" or all in
// capitals gives capitalised words: "CUSTOMER_NAME" gives "Customer Name". Only "a" to "z"
// have another case.
QString NameToDisplayLabel(const QString &name);
// "Category" gives "Categories", "Order" "Orders", "Address" stays; a name in capitals gives
// a plural in capitals; "_(Customer)" gives "Customers".
QString PluralizeName(const QString &name);
// "{date}", "{time}", "{datetime}" and "{now}" (any case) give the framework clock's date,
// time or moment; any other value comes back as it is.
QVariant ExpandDateTimeDefault(const QVariant &value);

void BrantleModelsInitialize();
void BrantleModelsFinalize();
