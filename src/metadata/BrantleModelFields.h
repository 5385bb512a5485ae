#pragma once

// The nodes inside a model: its fields (each valued with its definition text, such as
// "String(40) not null primary key" or "Reference(Customer)", with its settings as children
// and, for a reference field, the sub-fields of its key), its detail references (each valued
// with the detail model's name) and its rules; and the data type of reference fields.

#include "BrantleMetadata.h"

#include "QFDataTypes.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class TBModel;
class TBModelField;
class TBRules;

using TBModelFieldPredicate = std::function<bool(TBModelField *field)>;

// The "Fields" node of a model or of a reference field.
class TBModelFields : public TBMetadataItem
{
    QF_CLASS(TBModelFields, TBMetadataItem)

public:
    using TBMetadataItem::TBMetadataItem;

    TQFClass GetChildClass(const QString &name) const override;

    // Raises EBError "Field %s not found.".
    TBModelField *FieldByName(const QString &name);
    // A direct field first (letter case ignored), then each field's own sub-fields in order.
    TBModelField *FindField(const QString &name);
    TBModelField *FindFieldByPhysicalName(const QString &physicalName);
    TBModelField *FindFieldByPredicate(const TBModelFieldPredicate &predicate);
    QStringList GetFieldNames();
    QStringList GetDBColumnNames();
    TBModelField *GetField(int index) const;
    int FieldCount() const { return ChildCount(); }
    // The reference field these are the sub-fields of, if any.
    TBModelField *ParentField() const;
};

// One field: its name is the field's, its value the definition text.
class TBModelField : public TBMetadataItem
{
    QF_CLASS(TBModelField, TBMetadataItem)

public:
    using TBMetadataItem::TBMetadataItem;

    TQFClass GetChildClass(const QString &name) const override;
    // Drops an empty "Fields" and an "AllowedValues" without pairs.
    void BeforeSave() override;
    // In a model of a catalog: the type the definition names; for a sub-field of a
    // reference, the actual type of the referenced model's key field at its position.
    // Elsewhere the value's own.
    TQFDataType *GetDataType() const override;
    bool GetEmptyAsNull() const override;
    // The model's URI + "/" + the field name; empty when the model's is.
    QString GetResourceURI() override;
    virtual QString DisplayLabelFromName(const QString &name) const;

    // The definition's data type name ("String" for the empty one), size, decimals (-1 for a
    // reference), required and key flags, and referenced model. " not null" and
    // " primary key" may end it in either order.
    void ParseFieldDefinition(QString &dataTypeName, int &size, int &decimals, bool &isRequired, bool &isKey,
                              QString &referencedModelName) const;

    // Names
    QString FieldName() const { return Name(); }
    QString PhysicalName();
    QString DBColumnName();
    QString DBColumnNameOrExpression();
    QString AliasedDBColumnName();
    QString AliasedDBColumnNameOrExpression();
    QString FieldNameOrExpression();
    QString QualifiedDBColumnName();
    QString QualifiedDBColumnNameOrExpression();

    // Type
    int Size();
    // The decimals, 2 for none; -1 for a reference.
    int DecimalPrecision();
    QString EditFormat();
    QString DisplayFormat();

    // Structure
    TBModel *Model() const;
    TBModelField *ParentField() const;
    // A sub-field: its key and required flags are its parent's.
    bool IsContained() const;
    int FieldCount();

    // References
    bool IsReference();
    QString ReferencedModelName();
    // The model named by the definition, in this field's catalog; raises when absent.
    TBModel *ReferencedModel();
    QStringList ReferenceFieldNames();
    std::vector<TBModelField *> GetReferenceFields();

    // Flags
    bool IsKey();
    bool IsRequired();
    bool IsVisible();
    bool IsReadOnly();
    bool IsComputed();
    bool IsGenerated();
    bool CanInsert();
    bool CanUpdate();
    bool EmptyAsNull();
    bool DefaultEmptyAsNull();
    bool BlankValue();

    // Labels; they make sure the process-wide configuration exists.
    QString DisplayLabel();
    QString DefaultDisplayLabel() const;
    QString DisplayLabel_Form();
    QString DisplayLabel_Grid();
    QString Hint();
    int DisplayWidth();
    int DefaultDisplayWidth();
    QString DisplayTemplate();

    // Other settings
    QString Expression();
    TQFPairs AllowedValues();
    int AutoCompleteMinChars();
    // Date and time defaults expanded; a text default expanded with the configuration's
    // macros.
    QVariant DefaultValue();
    QString DefaultFilter();
    QString DefaultFilterConnector();
    QString LookupFilter();
    QString FileNameField();
    TBRules *Rules();

    // Sub-fields: the "Fields" node, made empty when missing.
    TBModelFields *GetFields();
    TBModelField *GetField(int index);
    TBModelField *FieldByName(const QString &name);
    TBModelField *FindField(const QString &name);
    TBModelField *FindFieldByPhysicalName(const QString &physicalName);
    TBModelField *FindFieldByPredicate(const TBModelFieldPredicate &predicate);
    QStringList GetFieldNames();
    QStringList GetDBColumnNames();

    // Each "FilterBy" child as the sub-field it names and its value.
    QList<QPair<TBModelField *, QString>> GetFilterByFields();
    // A reference's type is that of the referenced model's first key field.
    TQFDataType *GetActualDataType();
    bool CanActuallyModify();

private:
    struct TDefinition
    {
        QString DataTypeName;
        int Size = 0;
        int Decimals = 0;
        bool IsRequired = false;
        bool IsKey = false;
        QString ReferencedModelName;
    };
    TDefinition Definition() const;
    // For a sub-field of a reference field, the referenced model's key field at its place.
    TBModelField *ReferencedKeyField();
    TBModelField *ReferenceParent() const;
    bool InCatalogModel() const;
};

// A node of a model with a model of its own: the first ancestor that is no node.
class TBModelSubobject : public TBMetadataItem
{
    QF_CLASS(TBModelSubobject, TBMetadataItem)

public:
    using TBMetadataItem::TBMetadataItem;

    TBModel *Model() const;
};

// A one-to-many relation: its name is the reference's, its value the detail model's name.
class TBModelDetailReference : public TBModelSubobject
{
    QF_CLASS(TBModelDetailReference, TBModelSubobject)

public:
    using TBModelSubobject::TBModelSubobject;

    virtual QString DisplayLabelFromName(const QString &name) const;

    QString DetailReferenceName() const { return Name(); }
    QString DetailModelName() const { return AsString(); }
    // Raises "Object %s not found." when the model is absent.
    TBModel *DetailModel();
    QString PhysicalName();
    QString DBForeignKeyName() { return PhysicalName(); }
    // "DisplayLabel", else the detail model's label, else the reference name made a label.
    QString DisplayLabel();
    QString ReferenceFieldName();
    // The detail model's one reference field back to this model, else the one
    // "ReferenceField" names when it references this model. Raises EBError otherwise.
    TBModelField *ReferenceField();
};

class TBModelDetailReferences : public TBMetadataItem
{
    QF_CLASS(TBModelDetailReferences, TBMetadataItem)

public:
    using TBMetadataItem::TBMetadataItem;

    TQFClass GetChildClass(const QString &name) const override;

    // Raises the tree's "Node %s not found.".
    TBModelDetailReference *DetailReferenceByName(const QString &name);
    TBModelDetailReference *FindDetailReference(const QString &name);
    TBModelDetailReference *FindDetailReferenceByPhysicalName(const QString &physicalName);
    // Resolves each reference field in order; one that cannot be resolved raises.
    TBModelDetailReference *FindDetailReferenceToField(TBModelField *field);
    // Only when exactly one detail reference points to the model.
    TBModelDetailReference *FindDetailReferenceToModel(const QString &modelName);
    TBModelDetailReference *FindDetailReferenceToModel(TBModel *model);
    TBModelDetailReference *GetDetailReference(int index) const;
    int DetailReferenceCount() const { return ChildCount(); }
};

// One rule: its name is the id of a rule implementation, its children the parameters.
class TBRule : public TBMetadataItem
{
    QF_CLASS(TBRule, TBMetadataItem)

public:
    using TBMetadataItem::TBMetadataItem;
};

class TBRules : public TBMetadataItem
{
    QF_CLASS(TBRules, TBMetadataItem)

public:
    using TBMetadataItem::TBMetadataItem;

    TQFClass GetChildClass(const QString &name) const override;

    TBRule *GetRule(int index) const;
    int RuleCount() const { return ChildCount(); }
    // A rule of the same name (letter case ignored); false for none.
    bool HasRule(const TBRule *rule);
};

// The type of reference fields, registered as "Reference".
class TBReferenceDataType : public TQFDataType
{
    QF_CLASS(TBReferenceDataType, TQFDataType)

public:
    QString GetTypeName() const override;
    bool SupportsEmptyAsNull() const override { return true; }
    bool GetDefaultEmptyAsNull() const override { return true; }

protected:
    void InternalFieldValueToNode(TField *field, TQFNode *node) override;
};

// Registers "Reference" with the data types; the end unregisters it.
void BrantleModelFieldsInitialize();
void BrantleModelFieldsFinalize();
