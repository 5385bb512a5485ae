/*
 * Works out what a view field means from its name, which is either "Field" on the table's own
 * model or "Reference.Field" on a model that a reference leads to. The name is split, the model
 * and model field are found from the parts, and names, types, flags and defaults are answered from
 * the view's own nodes first and the model field after that. FindModelField is the tolerant lookup
 * used where a model field may be absent, while ModelField and Model let errors through. The SQL
 * names, default values and stores build on these answers, and the stores are filled through
 * TBSQLBuilder. Resolving a name needs the parent table, so a field has to sit in a TBViewFields
 * first.
 */
#include "BrantleViewFields.h"

#include "BrantleConfig.h"
#include "BrantleModelFields.h"
#include "BrantleModels.h"
#include "BrantleSQLBuilder.h"
#include "BrantleStore.h"

#include "QFDB.h"
#include "QFMacros.h"
#include "QFUtils.h"

#include "Format.h"
#include "Variants.h"

namespace {

QString SNoFieldName() { return QStringLiteral("Couldn't determine field name for field %s."); }
QString SNoReferencedModel() { return QStringLiteral("Couldn't determine referenced model name for field %s."); }
QString SNoModelName() { return QStringLiteral("Couldn't determine model name for field %s."); }
QString SNeedsAlias() { return QStringLiteral("ViewField %s must have an alias."); }
QString SMissingFieldName() { return QStringLiteral("Missing field name."); }
QString SNotAReference() { return QStringLiteral("The view field %s is no reference"); }
QString SNoDerivedFields() { return QStringLiteral("The reference %s has no derived fields"); }
QString SMissingArgument() { return QStringLiteral("Missing argument"); }

const QString URLPrefix = QStringLiteral("_URL_");

// Turns "Customer.Name" into "Customer_Name", so that a dotted name can serve as a single
// identifier.
QString Dotless(const QString &name)
{
    // replace works in place, hence the copy of the const argument.
    QString result = name;
    return result.replace(QLatin1Char('.'), QLatin1Char('_'));
}

// A name that is already a column is left alone, so the first call for a name decides its type and
// whether it belongs to the key. Callers therefore add key columns before others. A key column
// goes into both the header and the key.
void AddColumn(TBStore *store, const QString &name, TQFDataType *dataType, bool isKey)
{
    if (store->Header()->FindField(name))
        return;
    store->Header()->AddField(name)->SetDataType(dataType);
    if (isKey)
        store->Key()->AddChild(name)->SetDataType(dataType);
}

TQFDataType *StringType()
{
    return SharedDataTypeFactory()->GetDataType(QStringLiteral("String"));
}

} // namespace

// ApplyRules passes null for either set that is absent.
void ApplyRulesOf(TBRules *own, TBRules *inherited, const TBRuleImplProc &applyProc);

// ---------------------------------------------------------------------------------------
// Place and names

TQFClass TBViewField::GetChildClass(const QString &name) const
{
    // Rules() casts this child to TBRules and would give null if the child were made as a plain
    // node.
    if (TCaseInsEqualityComparer::Equals(name, QLatin1String("Rules")))
        return TBRules::StaticClass();
    return TBMetadataItem::GetChildClass(name);
}

// A key missing from the view field is looked up on the model field, so a hit doesn't tell which
// of the two defines it; HasOwnNode does. The model lookup passes false even when creation is
// asked for, so that reading through a view adds no node to the model.
TQFNode *TBViewField::FindNode(const QString &path, bool createMissingNodes)
{
    TQFNode *node = TBMetadataItem::FindNode(path, createMissingNodes);
    if (node)
        return node;
    TBModelField *modelField = FindModelField();
    return modelField ? modelField->FindNode(path, false) : nullptr;
}

// Calls the base lookup directly, because the override would also accept a node of the model
// field.
bool TBViewField::HasOwnNode(const QString &path)
{
    return TBMetadataItem::FindNode(path, false) != nullptr;
}

TQFDataType *TBViewField::GetDataType() const
{
    // The lookups below are non-const members, so const is cast away to reach them.
    auto *self = const_cast<TBViewField *>(this);
    // While the view is being read the field has no table yet: the value's own type.
    if (!Table())
        return TBMetadataItem::GetDataType();
    return self->DataType();
}

bool TBViewField::GetEmptyAsNull() const
{
    return const_cast<TBViewField *>(this)->EmptyAsNull();
}

// Null while the field has no TBViewFields parent. Most name lookups dereference the result
// unchecked; FindModelField and GetDataType test it first.
TBViewTable *TBViewField::Table() const
{
    auto *fields = dynamic_cast<TBViewFields *>(Parent());
    return fields ? fields->Table() : nullptr;
}

QStringList TBViewField::NameParts() const
{
    return Name().split(QLatin1Char('.'));
}

// "Customer.Name" gives "Name" and "Name" gives itself. Three parts or more raise EBError, since
// only one reference step is supported.
QString TBViewField::FieldName()
{
    const QStringList parts = NameParts();
    if (parts.size() > 2)
        throw EBError(Format(SNoFieldName(), {Name()}));
    return parts.last();
}

// "Customer.Name" gives "Customer"; an undotted name gives an empty string, which is no error.
QString TBViewField::ReferenceName()
{
    const QStringList parts = NameParts();
    if (parts.size() > 2)
        throw EBError(Format(SNoReferencedModel(), {Name()}));
    return parts.size() == 2 ? parts.first() : QString();
}

// An undotted name belongs to the table's model. For "Customer.Name" the field Customer of that
// model must be a reference, and its referenced model is the answer. If it is an ordinary field,
// or the name has more than two parts, the name stays empty and EBError is raised.
QString TBViewField::ModelName()
{
    const QStringList parts = NameParts();
    QString name;
    if (parts.size() == 1) {
        name = Table()->ModelName();
    } else if (parts.size() == 2) {
        TBModelField *reference = Table()->Model()->FieldByName(parts.first());
        if (reference->IsReference())
            name = reference->ReferencedModelName();
    }
    if (name.isEmpty())
        throw EBError(Format(SNoModelName(), {Name()}));
    return name;
}

TBModel *TBViewField::Model()
{
    TBModel *tableModel = Table()->Model();
    // The catalog that holds the table's model is preferred, so that both models come from the
    // same set; the configuration's models serve only when there is none.
    TBModels *catalog = tableModel->Catalog();
    return (catalog ? catalog : ConfigInstance()->Models())->ModelByName(ModelName());
}

TBModelField *TBViewField::ModelField()
{
    return Model()->FieldByName(FieldName());
}

// Gives null instead of an error when there is no table, the name has too many parts, or a step on
// the way raises EBError. The getters with a fallback rely on this to answer for fields that match
// nothing in the model. Exceptions of other kinds still pass through.
TBModelField *TBViewField::FindModelField()
{
    if (!Table() || NameParts().size() > 2)
        return nullptr;
    try {
        return Model()->FindField(FieldName());
    } catch (const EBError &) {
        return nullptr;
    }
}

// Null for a field of the table's own model; otherwise the reference field of that model which
// leads to this field's model.
TBModelField *TBViewField::ReferenceField()
{
    TBModel *model = Model();
    TBModel *tableModel = Table()->Model();
    return model == tableModel ? nullptr : tableModel->FindReferenceField(model);
}

// The alias wins. Without one, "Customer.Name" becomes "Customer_Name". Store columns, the
// resource URI and the URL field name are built from this.
QString TBViewField::AliasedName()
{
    const QString name = Alias().isEmpty() ? Dotless(Name()) : Alias();
    if (name.isEmpty())
        throw EBError(Format(SNeedsAlias(), {Name()}));
    return name;
}

// Stricter than IsAutoAddField: the part before the dot must also name a field of this view table,
// and that field must be a reference. "Customer.Name" qualifies only if the view has Customer
// itself.
bool TBViewField::IsAddedFromReference()
{
    if (!Name().contains(QLatin1Char('.')) || IsReference())
        return false;
    TBViewField *reference = Table()->FindField(NameParts().first());
    return reference && reference->IsReference();
}

// A dotted name gives its last part as written, with no model lookup; an undotted one gives the
// model field's column name.
QString TBViewField::DBName()
{
    if (Name().contains(QLatin1Char('.')))
        return NameParts().last();
    return ModelField()->DBColumnName();
}

// With no alias, "Customer.Name" gives "Customer_Name" if Customer is a reference in the view, and
// plain "Name" if it is not.
QString TBViewField::AliasedDBName()
{
    // A field added from a referenced model is read under its own name: its bare column may
    // also be one of the main table's.
    if (Alias().isEmpty() && IsAddedFromReference())
        return AliasedName();
    const QString name = Alias().isEmpty() ? Dotless(DBName()) : Alias();
    if (name.isEmpty())
        throw EBError(Format(SNeedsAlias(), {Name()}));
    return name;
}

// An undotted field is qualified by its model's table name. A field behind a reference is
// qualified by the reference's column name instead, so a query that uses it has to know the joined
// table by that name. This keeps two references to the same table apart.
QString TBViewField::QualifiedDBName()
{
    if (!Name().contains(QLatin1Char('.')))
        return Model()->DBTableName() + QLatin1Char('.') + ModelField()->DBColumnName();
    TBViewField *reference = Table()->FieldByName(NameParts().first());
    if (reference->IsReference())
        return reference->ModelField()->DBColumnName() + QLatin1Char('.') + ModelField()->DBColumnName();
    return Name();
}

QString TBViewField::QualifiedAliasedDBName()
{
    const QString name = Alias().isEmpty() ? Dotless(QualifiedDBName()) : Alias();
    if (name.isEmpty())
        throw EBError(Format(SNeedsAlias(), {Name()}));
    return name;
}

// For a reference the caption field of the referenced model takes the place of the field's own
// column, and an Expression on the view field is not consulted.
QString TBViewField::DBNameOrExpression()
{
    if (IsReference())
        return ModelField()->ReferencedModel()->CaptionField()->DBColumnNameOrExpression();
    const QString expression = Expression();
    return expression.isEmpty() ? DBName() : expression;
}

// The prefix for a reference is its own column name, the same qualifier that QualifiedDBName gives
// to the fields behind it, so both point at one join.
QString TBViewField::QualifiedDBNameOrExpression()
{
    if (IsReference())
        return DBName() + QLatin1Char('.') +
               ModelField()->ReferencedModel()->CaptionField()->DBColumnNameOrExpression();
    const QString expression = Expression();
    return expression.isEmpty() ? QualifiedDBName() : expression;
}

// Produces one item of a select list. An expression is followed by the field name, as it has no
// column name of its own. A field behind a reference gets its underscored name even without an
// alias, in step with AliasedDBName. Other fields get a second word only when an alias is set.
QString TBViewField::QualifiedAliasedDBNameOrExpression()
{
    if (Name().isEmpty())
        throw EBError(SMissingFieldName());
    const QString expression = Expression();
    if (!expression.isEmpty())
        return expression + QLatin1Char(' ') + FieldName();
    const QString alias = Alias().isEmpty() && IsAddedFromReference() ? AliasedName() : Alias();
    return alias.isEmpty() ? QualifiedDBName() : QualifiedDBName() + QLatin1Char(' ') + alias;
}

// A reference is stored in the fields that make it up, so their names are joined: fields A and B
// with separator "~" give "A~B". AppendDefaultValues forms the same name for a reference of
// several fields.
QString TBViewField::FieldNamesForUpdate()
{
    if (IsReference())
        return JoinTexts(ModelField()->GetFieldNames(), ConfigInstance()->MultiFieldSeparator());
    return FieldName();
}

QString TBViewField::GetURLFieldName()
{
    return URLPrefix + AliasedName();
}

bool TBViewField::IsURLFieldName(const QString &fieldName)
{
    return fieldName.startsWith(URLPrefix);
}

// ---------------------------------------------------------------------------------------
// Types and flags

TQFDataType *TBViewField::DataType()
{
    // A DataType counts only if it is set on the view field itself and is not empty. Otherwise the
    // model field's type applies, then the base class's.
    const QString typeName = GetString(QStringLiteral("DataType"));
    if (HasOwnNode(QStringLiteral("DataType")) && !typeName.isEmpty())
        return SharedDataTypeFactory()->GetDataType(typeName);
    TBModelField *modelField = FindModelField();
    return modelField ? modelField->DataType() : TBMetadataItem::GetDataType();
}

// A reference type says nothing about the text shown, so the type of the referenced model's
// caption field is given in its place.
TQFDataType *TBViewField::ActualDataType()
{
    TQFDataType *dataType = DataType();
    if (dataType->InheritsFrom(TBReferenceDataType::StaticClass()))
        return ModelField()->ReferencedModel()->CaptionField()->DataType();
    return dataType;
}

TFieldType TBViewField::FieldType()
{
    if (IsReference())
        return ModelField()->ReferencedModel()->CaptionField()->DataType()->GetFieldType();
    return DataType()->GetFieldType();
}

bool TBViewField::IsBlob()
{
    return DataType()->IsBlob(Size());
}

// The model comparison matters: for "Customer.Country", Country may be a reference within
// Customer's model, but it is not one of this table's and the answer is false.
bool TBViewField::IsReference()
{
    TBModelField *modelField = FindModelField();
    return modelField && Model() == Table()->Model() && modelField->IsReference();
}

// A key field of a referenced model is not a key of this view, hence the comparison of model
// names.
bool TBViewField::IsKey()
{
    TBModelField *modelField = FindModelField();
    return modelField && ModelName() == Table()->ModelName() && modelField->IsKey();
}

// Looks only at the dot; whether the reference itself is in the view is not checked, unlike in
// IsAddedFromReference.
bool TBViewField::IsAutoAddField() const
{
    return Name().contains(QLatin1Char('.'));
}

bool TBViewField::IsDetailReference()
{
    TBViewTable *table = Table();
    // IsDetail is tested first because the detail reference is dereferenced right after it.
    return table->IsDetail() && table->ModelDetailReference()->ReferenceField() == FindModelField();
}

bool TBViewField::IsVisible()
{
    return GetBoolean(QStringLiteral("IsVisible"), true);
}

bool TBViewField::IsReadOnly()
{
    return GetBoolean(QStringLiteral("IsReadOnly"), false);
}

// The view can tighten the model but not relax it: IsRequired false on the view field still gives
// true when the model field is required.
bool TBViewField::IsRequired()
{
    TBModelField *modelField = FindModelField();
    const bool modelRequired = modelField && modelField->IsRequired();
    if (HasOwnNode(QStringLiteral("IsRequired")))
        return GetBoolean(QStringLiteral("IsRequired")) || modelRequired;
    return modelRequired;
}

bool TBViewField::IsPassword()
{
    return GetBoolean(QStringLiteral("IsPassword"), false);
}

bool TBViewField::IsPicture()
{
    return GetBoolean(QStringLiteral("IsPicture"), false);
}

// The view's own setting wins in both directions, so an explicit false overrides a model field
// that says true.
bool TBViewField::EmptyAsNull()
{
    if (HasOwnNode(QStringLiteral("EmptyAsNull")))
        return GetBoolean(QStringLiteral("EmptyAsNull"));
    TBModelField *modelField = FindModelField();
    return modelField ? modelField->EmptyAsNull() : false;
}

bool TBViewField::CanInsert()
{
    TBModelField *modelField = FindModelField();
    // FindNode also reaches the model field, so the setting may come from either side. Even when
    // it says true, the model field must exist and be modifiable. With no setting, a dotted field
    // can't be inserted, as its value belongs to another model.
    if (FindNode(QStringLiteral("CanInsert")))
        return GetBoolean(QStringLiteral("CanInsert")) && modelField && modelField->CanActuallyModify();
    return !IsAutoAddField() && modelField && modelField->CanInsert();
}

// Follows the same steps as CanInsert, with the update setting.
bool TBViewField::CanUpdate()
{
    TBModelField *modelField = FindModelField();
    if (FindNode(QStringLiteral("CanUpdate")))
        return GetBoolean(QStringLiteral("CanUpdate")) && modelField && modelField->CanActuallyModify();
    return !IsAutoAddField() && modelField && modelField->CanUpdate();
}

// Each condition can veto the edit: the field's read-only flag, the MODIFY right, the insert or
// update setting, a read-only table, and a field that belongs to another model than the table's.
bool TBViewField::CanEditField(bool insertOperation)
{
    if (IsReadOnly())
        return false;
    return IsAccessGranted(QStringLiteral("MODIFY")) && (insertOperation ? CanInsert() : CanUpdate()) &&
           !Table()->IsReadOnly() && Model() == Table()->Model();
}

QString TBViewField::GetResourceURI()
{
    const QString tableURI = Table()->GetResourceURI();
    // A table without a URI gives an empty one here too, rather than a URI that starts with a
    // slash.
    return tableURI.isEmpty() ? tableURI : tableURI + QLatin1Char('/') + AliasedName();
}

// The view field and its model field must both grant the mode; a view can't open what the model
// closes. Without a model field the view field's answer stands alone.
bool TBViewField::IsAccessGranted(const QString &mode)
{
    TBConfig *config = ConfigInstance();
    TBModelField *modelField = FindModelField();
    return config->IsAccessGranted(GetResourceURI(), mode) &&
           (!modelField || config->IsAccessGranted(modelField->GetResourceURI(), mode));
}

// ---------------------------------------------------------------------------------------
// Keys that fall back to the model field

QString TBViewField::DisplayLabel()
{
    ConfigInstance();
    const QString text = GetString(QStringLiteral("DisplayLabel"));
    TBModelField *modelField = text.isEmpty() ? FindModelField() : nullptr;
    return modelField ? modelField->DisplayLabel() : text;
}

// Empty text counts as not set, so a view can't blank out a text of the model. The fallback is a
// pointer to the model field's getter and is called only when needed. With no model field the
// empty text is returned.
QString TBViewField::TextKey(const QString &key, QString (TBModelField::*fallback)())
{
    const QString text = GetString(key);
    TBModelField *modelField = text.isEmpty() ? FindModelField() : nullptr;
    return modelField ? (modelField->*fallback)() : text;
}

// A DisplayWidth of 12 on the view gives 12, while 0 or none gives the model field's width, or 0
// if there is no model field.
int TBViewField::IntegerKey(const QString &key, int (TBModelField::*fallback)())
{
    // 0 counts as missing.
    const int value = GetInteger(key);
    TBModelField *modelField = value == 0 ? FindModelField() : nullptr;
    return modelField ? (modelField->*fallback)() : value;
}

QString TBViewField::DisplayLabel_Form() { return TextKey(QStringLiteral("DisplayLabel_Form"), &TBModelField::DisplayLabel_Form); }
QString TBViewField::DisplayLabel_Grid() { return TextKey(QStringLiteral("DisplayLabel_Grid"), &TBModelField::DisplayLabel_Grid); }
QString TBViewField::Hint() { return TextKey(QStringLiteral("Hint"), &TBModelField::Hint); }
int TBViewField::DisplayWidth() { return IntegerKey(QStringLiteral("DisplayWidth"), &TBModelField::DisplayWidth); }
int TBViewField::DecimalPrecision() { return IntegerKey(QStringLiteral("DecimalPrecision"), &TBModelField::DecimalPrecision); }
int TBViewField::Size() { return IntegerKey(QStringLiteral("Size"), &TBModelField::Size); }
QString TBViewField::EditFormat() { return TextKey(QStringLiteral("EditFormat"), &TBModelField::EditFormat); }
QString TBViewField::DefaultFilter() { return TextKey(QStringLiteral("DefaultFilter"), &TBModelField::DefaultFilter); }
QString TBViewField::DefaultFilterConnector()
{
    return TextKey(QStringLiteral("DefaultFilterConnector"), &TBModelField::DefaultFilterConnector);
}
QString TBViewField::LookupFilter() { return TextKey(QStringLiteral("LookupFilter"), &TBModelField::LookupFilter); }
QString TBViewField::FileNameField() { return TextKey(QStringLiteral("FileNameField"), &TBModelField::FileNameField); }

// Tries the view's format, then the model field's, and last EditFormat, which goes through the
// same two levels.
QString TBViewField::DisplayFormat()
{
    QString text = GetString(QStringLiteral("DisplayFormat"));
    if (text.isEmpty()) {
        if (TBModelField *modelField = FindModelField())
            text = modelField->DisplayFormat();
    }
    return text.isEmpty() ? EditFormat() : text;
}

QString TBViewField::DisplayTemplate()
{
    // The presence of the node decides, not its text, so an empty DisplayTemplate is returned as
    // it is and the model field's getter is not asked.
    if (TQFNode *node = FindNode(QStringLiteral("DisplayTemplate")))
        return node->AsString();
    TBModelField *modelField = FindModelField();
    return modelField ? modelField->DisplayTemplate() : QString();
}

QString TBViewField::Expression()
{
    return GetString(QStringLiteral("Expression"));
}

TQFPairs TBViewField::AllowedValues()
{
    // The view's list replaces the model's as a whole; the two are not merged. The base lookup can
    // be dereferenced because HasOwnNode has just found the same node.
    if (HasOwnNode(QStringLiteral("AllowedValues")))
        return TBMetadataItem::FindNode(QStringLiteral("AllowedValues"), false)->GetChildPairs(false);
    TBModelField *modelField = FindModelField();
    return modelField ? modelField->AllowedValues() : TQFPairs();
}

TQFPairs TBViewField::GetColorsAsPairs()
{
    return GetChildrenAsPairs(QStringLiteral("Colors"), true);
}

bool TBViewField::BlankValue()
{
    if (FindNode(QStringLiteral("BlankValue")))
        return GetBoolean(QStringLiteral("BlankValue"));
    TBModelField *modelField = FindModelField();
    return modelField && modelField->BlankValue();
}

// Tests for the node rather than the value, so an explicit 0 is kept, unlike in IntegerKey.
int TBViewField::AutoCompleteMinChars()
{
    if (FindNode(QStringLiteral("AutoCompleteMinChars")))
        return GetInteger(QStringLiteral("AutoCompleteMinChars"));
    TBModelField *modelField = FindModelField();
    return modelField ? modelField->AutoCompleteMinChars() : 0;
}

// ---------------------------------------------------------------------------------------
// Defaults and rules

QVariant TBViewField::DefaultValue()
{
    // Null as the default tells "not set" apart from a set value; only then is the model field's
    // default taken.
    QVariant value = ExpandDateTimeDefault(GetValue(QStringLiteral("DefaultValue"), Null()));
    if (VarIsNull(value)) {
        if (TBModelField *modelField = FindModelField())
            value = modelField->DefaultValue();
    }
    // Macros are expanded in string fields only, and in a default from the model field as well.
    // The result is then text even when there was no default, which is why AppendDefaultValues
    // tests for both null and empty.
    if (DataType()->InheritsFrom(TQFStringDataType::StaticClass())) {
        QString text = VariantToText(value);
        DefaultMacroEngine()->Expand(text);
        return text;
    }
    return value;
}

// Adds the field's default to the node. A single non-empty value goes in under the field name and
// ends the work. A reference without one gathers defaults for the fields that make it up, and if
// there are several, folds them into one composite value.
void TBViewField::AppendDefaultValues(TQFNode *node)
{
    Assert(node != nullptr, SMissingArgument());
    const QVariant value = DefaultValue();
    if (!VarIsNull(value) && !VariantToText(value).isEmpty()) {
        node->AddChild(FieldName(), value);
        return;
    }
    if (!IsReference())
        return;
    TBModelField *modelField = ModelField();
    const QStringList subFieldNames = modelField->GetFieldNames();
    for (int i = 0; i < modelField->FieldCount(); ++i) {
        TBModelField *subField = modelField->GetField(i);
        const QVariant subValue = subField->DefaultValue();
        if (!VarIsNull(subValue) && !VariantToText(subValue).isEmpty())
            node->AddChild(subField->FieldName(), subValue);
    }
    // The children of the view's own DefaultValue are set after the model's defaults, so they win
    // for the same name.
    if (TQFNode *own = TBMetadataItem::FindNode(QStringLiteral("DefaultValue"), false)) {
        for (int i = 0; i < own->ChildCount(); ++i)
            node->SetValue(own->GetChild(i)->Name(), own->GetChild(i)->Value());
    }
    // Take fields A and B with separator "~" and a default "y" for B only: the texts are ("",
    // "y"), B's node is deleted, and the node ends up with "A~B" set to "~y". A reference of one
    // field keeps its value under that field's name.
    if (subFieldNames.size() > 1) {
        QStringList texts;
        for (const QString &name : subFieldNames) {
            TQFNode *part = node->FindNode(name);
            // A missing part still adds an empty text, so that the later parts keep their
            // positions.
            texts.append(part ? part->AsString() : QString());
            // The text has to be read before this, since the node is gone afterwards.
            if (part)
                part->Delete();
        }
        const QString separator = ConfigInstance()->MultiFieldSeparator();
        node->SetString(subFieldNames.join(separator), JoinCompositeParts(texts, separator));
    }
}

// Only the view field's own rules, null if it has none; the model field's are fetched separately
// by HasRules and ApplyRules.
TBRules *TBViewField::Rules()
{
    return dynamic_cast<TBRules *>(FindChild(QStringLiteral("Rules")));
}

bool TBViewField::HasRules()
{
    if (Rules())
        return true;
    TBModelField *modelField = FindModelField();
    return !IsAutoAddField() && modelField && modelField->Rules() && modelField->Rules()->RuleCount() > 0;
}

// A dotted field takes no rules from its model field, which belongs to another model; HasRules
// makes the same exception.
void TBViewField::ApplyRules(const TBRuleImplProc &applyProc)
{
    TBModelField *modelField = IsAutoAddField() ? nullptr : FindModelField();
    ApplyRulesOf(Rules(), modelField ? modelField->Rules() : nullptr, applyProc);
}

// ---------------------------------------------------------------------------------------
// Related fields

std::vector<TBViewField *> TBViewField::GetDerivedFields()
{
    Assert(IsReference(), Format(SNotAReference(), {Name()}));
    std::vector<TBViewField *> fields;
    const QString fieldName = FieldName();
    TBViewTable *table = Table();
    for (int i = 0; i < table->FieldCount(); ++i) {
        TBViewField *field = table->Fields(i);
        if (field == this || field->ReferenceName() == fieldName)
            fields.push_back(field);
    }
    return fields;
}

// Only dotted fields count here; the reference itself doesn't, though GetDerivedFields includes
// it.
bool TBViewField::DerivedFieldsExist()
{
    TBModelField *modelField = FindModelField();
    TBViewTable *table = Table();
    for (int i = 0; i < table->FieldCount(); ++i) {
        if (table->Fields(i)->IsAutoAddField() && table->Fields(i)->ReferenceField() == modelField)
            return true;
    }
    return false;
}

std::vector<TBFilterByViewField> TBViewField::GetFilterByFields()
{
    std::vector<TBFilterByViewField> entries;
    TBViewTable *table = Table();
    // A FilterBy on the view field replaces the model's entries. Each child's name is a field of
    // this view table and its text is the foreign name. The model's entries name model fields
    // instead, so their sources are mapped to view fields below.
    if (TQFNode *filterBy = TBMetadataItem::FindNode(QStringLiteral("FilterBy"), false)) {
        for (int i = 0; i < filterBy->ChildCount(); ++i) {
            TQFNode *child = filterBy->GetChild(i);
            entries.push_back({this, table->FieldByName(child->Name()), child->AsString()});
        }
        return entries;
    }
    TBModelField *modelField = FindModelField();
    if (!modelField)
        return entries;
    for (const auto &[source, foreignName] : modelField->GetFilterByFields())
        entries.push_back({this, table->FieldByModelField(source), foreignName});
    return entries;
}

// ---------------------------------------------------------------------------------------
// Stores

std::unique_ptr<TBStore> TBViewField::CreateReferenceStore()
{
    Assert(IsReference(), Format(SNotAReference(), {Name()}));
    auto store = std::make_unique<TBStore>();
    TBModel *referenced = ModelField()->ReferencedModel();
    QStringList keyNames;
    for (int i = 0; i < referenced->KeyFieldCount(); ++i) {
        TBModelField *key = referenced->GetKeyField(i);
        keyNames.append(key->FieldName());
        AddColumn(store.get(), key->FieldName(), key->DataType(), true);
    }
    // A caption that is also a key field is not added again and stays part of the key, because the
    // keys were added first.
    TBModelField *caption = referenced->CaptionField();
    AddColumn(store.get(), caption->FieldName(), caption->DataType(), false);
    if (keyNames.size() > 1)
        AddColumn(store.get(), keyNames.join(ConfigInstance()->MultiFieldSeparator()), StringType(), false);
    return store;
}

// Loads the referenced model's record for the given key values, with a column for each of its
// physical fields.
std::unique_ptr<TBStore> TBViewField::CreateReferencedModelStore(const QVariant &keyValues)
{
    Assert(IsReference(), Format(SNotAReference(), {Name()}));
    auto store = std::make_unique<TBStore>();
    TBModel *referenced = ModelField()->ReferencedModel();
    referenced->EnumPhysicalFields(
        [&](TBModelField *field) { AddColumn(store.get(), field->FieldName(), field->DataType(), field->IsKey()); });
    std::unique_ptr<TQFDBQuery> query =
        ConfigInstance()->GetDBConnection(Table()->DatabaseName())->CreateDBQuery();
    TBSQLBuilder::CreateAndExecute(
        [&](TBSQLBuilder *builder) { builder->BuildSingletonSelectQuery(referenced, query.get(), keyValues); });
    // Fields are read by index, so the columns added above must stand in the order in which the
    // query selects them.
    store->Load(query.get(), false, true);
    return store;
}

std::unique_ptr<TBStore> TBViewField::CreateDerivedFieldsStore(const QString &keyValues)
{
    Assert(IsReference(), Format(SNotAReference(), {Name()}));
    auto store = std::make_unique<TBStore>();
    {
        // The inner block ends the guard before loading starts, and in any case before the store
        // it points to is destroyed.
        TBChangeNotificationsOff off(store.get());
        const std::vector<TBViewField *> derived = GetDerivedFields();
        Assert(!derived.empty(), Format(SNoDerivedFields(), {Name()}));
        for (TBViewField *field : derived)
            store->Header()->AddField(field->AliasedName())->SetDataType(field->DataType());
    }
    std::unique_ptr<TQFDBQuery> query =
        ConfigInstance()->GetDBConnection(Table()->DatabaseName())->CreateDBQuery();
    // The builder reports whether there is a query to run. If not, Load is skipped and the caller
    // gets the columns without records.
    bool anything = false;
    TBSQLBuilder::CreateAndExecute(
        [&](TBSQLBuilder *builder) { anything = builder->BuildDerivedSelectQuery(this, query.get(), keyValues); });
    // Loading goes by position, so the order from GetDerivedFields must match the select list; the
    // aliased names play no part in the matching.
    if (anything)
        store->Load(query.get(), false, true);
    return store;
}

QString TBViewField::BuildSortClause(bool isDescending)
{
    QString clause;
    // The builder is available only inside the callback, so the clause is carried out through the
    // captured variable.
    TBSQLBuilder::CreateAndExecute([&](TBSQLBuilder *builder) { clause = builder->GetSortClause(this, isDescending); });
    return clause;
}
