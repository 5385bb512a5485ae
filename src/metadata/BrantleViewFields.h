#pragma once

// View fields: the columns of a view table. A field names a field of the table's model, or
// "Reference.Field" a field of the model a reference points to, and may override any setting
// of that model field. It answers the names under which the SQL builder selects and updates
// its column, and builds the small stores that fill a reference's caption and derived fields.

#include "BrantleMetadataDataView.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class TBStore;

class TBViewField : public TBMetadataItem
{
    QF_CLASS(TBViewField, TBMetadataItem)

public:
    using TBMetadataItem::TBMetadataItem;

    TQFClass GetChildClass(const QString &name) const override;
    // The own tree first, then the model field's at the same path.
    TQFNode *FindNode(const QString &path, bool createMissingNodes = false) override;
    using TBMetadataItem::FindNode;
    TQFDataType *GetDataType() const override;
    bool GetEmptyAsNull() const override;
    // The table's URI, "/" and the aliased name.
    QString GetResourceURI() override;
    QString GetACURI() override { return GetResourceURI(); }
    bool IsAccessGranted(const QString &mode) override;

    // Place
    TBViewTable *Table() const;
    TBModel *Model();
    QString ModelName();
    TBModelField *ModelField();
    TBModelField *FindModelField();
    bool HasModelField() { return FindModelField() != nullptr; }
    QString ReferenceName();
    TBModelField *ReferenceField();

    // Names
    QString FieldName();
    QString Alias() const { return AsString(); }
    QString AliasedName();
    // A field of a referenced model, named "Reference.Field" in the table.
    bool IsAddedFromReference();
    QString DBName();
    QString AliasedDBName();
    QString QualifiedDBName();
    QString QualifiedAliasedDBName();
    QString DBNameOrExpression();
    QString QualifiedDBNameOrExpression();
    QString QualifiedAliasedDBNameOrExpression();
    QString FieldNamesForUpdate();
    QString GetURLFieldName();
    static bool IsURLFieldName(const QString &fieldName);

    // Types
    TQFDataType *DataType();
    TQFDataType *ActualDataType();
    TFieldType FieldType();
    bool IsBlob();

    // Flags
    bool IsReference();
    bool IsKey();
    bool IsAutoAddField() const;
    bool IsDetailReference();
    bool IsVisible();
    bool IsReadOnly();
    bool IsRequired();
    bool IsPassword();
    bool IsPicture();
    bool EmptyAsNull();
    bool CanInsert();
    bool CanUpdate();
    bool CanEditField(bool insertOperation);

    // Keys that fall back to the model field
    QString DisplayLabel();
    QString DisplayLabel_Form();
    QString DisplayLabel_Grid();
    QString Hint();
    int DisplayWidth();
    int DecimalPrecision();
    int Size();
    QString EditFormat();
    QString DisplayFormat();
    QString DisplayTemplate();
    QString DefaultFilter();
    QString DefaultFilterConnector();
    QString LookupFilter();
    QString FileNameField();
    QString Expression();
    TQFPairs AllowedValues();
    TQFPairs GetColorsAsPairs();
    bool BlankValue();
    int AutoCompleteMinChars();

    QVariant DefaultValue();
    void AppendDefaultValues(TQFNode *node);
    TBRules *Rules();
    bool HasRules();
    void ApplyRules(const TBRuleImplProc &applyProc);

    std::vector<TBViewField *> GetDerivedFields();
    bool DerivedFieldsExist();
    std::vector<TBFilterByViewField> GetFilterByFields();

    // Stores of the referenced model; the caller owns each.
    std::unique_ptr<TBStore> CreateReferenceStore();
    std::unique_ptr<TBStore> CreateReferencedModelStore(const QVariant &keyValues);
    std::unique_ptr<TBStore> CreateDerivedFieldsStore(const QString &keyValues);

    QString BuildSortClause(bool isDescending);

private:
    QStringList NameParts() const;
    bool HasOwnNode(const QString &path);
    // The key's value, else the model field's setting.
    QString TextKey(const QString &key, QString (TBModelField::*fallback)());
    int IntegerKey(const QString &key, int (TBModelField::*fallback)());
};

// A field whose value filters the choices of another field, a reference.
struct TBFilterByViewField
{
    TBViewField *DestinationField = nullptr;
    TBViewField *SourceField = nullptr;
    QString ForeignFieldName;
};
