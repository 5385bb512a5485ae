/*
 * Reads the definition of a model field from the text of its node and derives types, column names,
 * labels and flags from it, along with the detail references and rules of a model. Nothing parsed
 * is cached: each question about size, key or type reads the text again. A field inside a
 * reference field takes its type and size from the key field at the same position in the
 * referenced model, so those answers need a model that belongs to a catalog. Searches cover the
 * sub-fields as well, and they create empty Fields nodes on the way, which are dropped before
 * saving.
 */
#include "BrantleModelFields.h"

#include "BrantleConfig.h"
#include "BrantleModels.h"

#include "QFUtils.h"

#include "Fields.h"
#include "Format.h"
#include "SysUtils.h"
#include "Variants.h"

#include <algorithm>

namespace {

QString SFieldNotFound() { return QStringLiteral("Field %s not found."); }
QString SNoReferenceField()
{
    return QStringLiteral("No reference field in detail model %s to detail reference %s in master model %s.");
}
// These messages carry %1 and are filled by QString::arg, while those with %s go through Format. A
// message that moves from one to the other needs its placeholder changed.
QString SNotAField() { return QStringLiteral("The node %1 is not a model field"); }
QString SNotADetailReference() { return QStringLiteral("The node %1 is not a detail reference"); }
QString SNotARule() { return QStringLiteral("The node %1 is not a rule"); }
QString SNoOwningModel() { return QStringLiteral("The node belongs to no model"); }
QString SNoCatalog() { return QStringLiteral("The model belongs to no catalog"); }
QString SNoPredicate() { return QStringLiteral("A predicate must be given"); }

// The leading space belongs to the clause: it is part of what is searched for and gets cut off
// along with the words.
const QString NotNullClause = QStringLiteral(" not null");
const QString PrimaryKeyClause = QStringLiteral(" primary key");
const QString FieldsName = QStringLiteral("Fields");

bool SameName(const QString &a, const QString &b)
{
    return TCaseInsEqualityComparer::Equals(a, b);
}

// Letter case of "a" to "z" ignored.
bool HasClause(const QString &text, const QString &part)
{
    // A clause longer than the text makes this negative, so the loop does not run and the answer
    // is false.
    const qsizetype last = text.size() - part.size();
    for (qsizetype i = 0; i <= last; ++i) {
        if (TCaseInsEqualityComparer::Equals(QStringView(text).mid(i, part.size()), QStringView(part)))
            return true;
    }
    return false;
}

// Removes the clause when the text ends with it.
bool ChopClause(QString &text, const QString &clause)
{
    if (text.size() < clause.size()
        || !TCaseInsEqualityComparer::Equals(QStringView(text).right(clause.size()), QStringView(clause)))
        return false;
    text.chop(clause.size());
    return true;
}

TBModel *OwningModelOf(const TQFNode *node)
{
    TQFTree *ancestor = node->Parent();
    // A model is a tree but not a node, so the climb ends at the first ancestor that is no node.
    // It passes through any number of nested fields, and the result is null when the root is
    // something other than a model.
    while (auto *ancestorNode = dynamic_cast<TQFNode *>(ancestor))
        ancestor = ancestorNode->Parent();
    return dynamic_cast<TBModel *>(ancestor);
}

TBModel *ModelInCatalog(TBMetadataCatalog *catalog, const QString &name)
{
    Assert(catalog != nullptr, SNoCatalog());
    // The catalog may return an object of another class under this name, so the type is checked
    // before the model is handed out.
    auto *model = dynamic_cast<TBModel *>(catalog->ObjectByName(name));
    Assert(model != nullptr, SNoOwningModel());
    return model;
}

template <typename T>
T *ChildAs(const TQFTree *tree, int index, const QString &message)
{
    TQFNode *child = tree->GetChild(index);
    auto *typed = dynamic_cast<T *>(child);
    // The message must contain %1 for the name of the child. The check catches a node of the wrong
    // class here rather than at its first use.
    Assert(typed != nullptr, message.arg(child->Name()));
    return typed;
}

bool IsReferenceType(TQFDataType *dataType)
{
    // Types derived from the reference type count as references too.
    return dataType->InheritsFrom(TBReferenceDataType::StaticClass());
}

} // namespace

// ---------------------------------------------------------------------------------------
// TBModelFields

TQFClass TBModelFields::GetChildClass(const QString &) const
{
    return TBModelField::StaticClass();
}

TBModelField *TBModelFields::FieldByName(const QString &name)
{
    TBModelField *field = FindField(name);
    if (!field)
        throw EBError(Format(SFieldNotFound(), {name}));
    return field;
}

TBModelField *TBModelFields::FindField(const QString &name)
{
    // Goes through the predicate search, so it finds sub-fields as well, with fields of this level
    // taking precedence over nested ones of the same name.
    return FindFieldByPredicate([&](TBModelField *field) { return SameName(field->FieldName(), name); });
}

TBModelField *TBModelFields::FindFieldByPhysicalName(const QString &physicalName)
{
    return FindFieldByPredicate([&](TBModelField *field) { return SameName(field->PhysicalName(), physicalName); });
}

TBModelField *TBModelFields::FindFieldByPredicate(const TBModelFieldPredicate &predicate)
{
    Assert(bool(predicate), SNoPredicate());
    // All fields of this level are tested before any sub-field. With fields A and B the order is
    // A, B, everything below A, then everything below B, so a match deep inside A comes before one
    // directly below B.
    for (int i = 0; i < FieldCount(); ++i) {
        TBModelField *field = GetField(i);
        if (predicate(field))
            return field;
    }
    for (int i = 0; i < FieldCount(); ++i) {
        if (TBModelField *found = GetField(i)->FindFieldByPredicate(predicate))
            return found;
    }
    return nullptr;
}

QStringList TBModelFields::GetFieldNames()
{
    return GetChildNames();
}

QStringList TBModelFields::GetDBColumnNames()
{
    // Unlike the searches, this list and GetFieldNames cover this level only, without sub-fields.
    QStringList names;
    for (int i = 0; i < FieldCount(); ++i)
        names << GetField(i)->DBColumnName();
    return names;
}

TBModelField *TBModelFields::GetField(int index) const
{
    return ChildAs<TBModelField>(this, index, SNotAField());
}

TBModelField *TBModelFields::ParentField() const
{
    // Null for the list that belongs to the model itself, which is how a top-level field is told
    // from a contained one.
    return dynamic_cast<TBModelField *>(Parent());
}

// ---------------------------------------------------------------------------------------
// TBModelField: definition and type

TQFClass TBModelField::GetChildClass(const QString &name) const
{
    if (SameName(name, QStringLiteral("Rules")))
        return TBRules::StaticClass();
    if (SameName(name, FieldsName))
        return TBModelFields::StaticClass();
    return TBMetadataItem::GetChildClass(name);
}

void TBModelField::BeforeSave()
{
    TBMetadataItem::BeforeSave();
    // GetFields creates the Fields node whenever it is asked, even by a mere search, so empty ones
    // gather in the tree and would otherwise be written to the file.
    TQFNode *fields = FindChild(FieldsName);
    if (fields && fields->ChildCount() == 0)
        fields->Delete();
    TQFNode *allowed = FindChild(QStringLiteral("AllowedValues"));
    if (allowed && allowed->GetChildPairs(false).isEmpty())
        allowed->Delete();
}

void TBModelField::ParseFieldDefinition(QString &dataTypeName, int &size, int &decimals, bool &isRequired,
                                        bool &isKey, QString &referencedModelName) const
{
    QString rest = VariantToText(Value());
    // Both flags are read from the whole text before anything is cut off. "Decimal(10,4) not null
    // primary key" sets both and leaves "Decimal(10,4)" for the split, which gives the type
    // Decimal, size 10 and 4 decimals.
    isRequired = HasClause(rest, NotNullClause);
    isKey = HasClause(rest, PrimaryKeyClause);
    // Hand-edited files put the two clauses in either order.
    bool keyChopped = false;
    bool requiredChopped = false;
    // Each pass can remove only what stands at the end. For " primary key not null" the first pass
    // cuts " not null", which brings " primary key" to the end for the second pass. The flags stop
    // a clause from being cut twice.
    for (int pass = 0; pass < 2; ++pass) {
        keyChopped = keyChopped || ChopClause(rest, PrimaryKeyClause);
        requiredChopped = requiredChopped || ChopClause(rest, NotNullClause);
    }
    QStringList segments = SplitText(rest, QStringLiteral("(,)"));
    // The closing parenthesis can leave blank segments at the end, which would otherwise count as
    // a size or as decimals.
    while (!segments.isEmpty() && Trim(segments.last()).isEmpty())
        segments.removeLast();
    // A definition without a type, such as an empty value, is a String.
    dataTypeName = segments.isEmpty() ? QStringLiteral("String") : segments.first();
    size = 0;
    decimals = 0;
    referencedModelName.clear();
    // A bare type name ends here with size and decimals 0 and no referenced model.
    if (segments.size() < 2)
        return;
    if (IsReferenceType(SharedDataTypeFactory()->GetDataType(dataTypeName))) {
        // For a reference the parentheses hold a model name, not a size: "Reference(Customer)"
        // gives Customer and size 0. The -1 keeps DecimalPrecision from putting its default of 2
        // in place of a 0.
        decimals = -1;
        referencedModelName = segments.at(1);
        return;
    }
    size = StrToInt(Trim(segments.at(1)));
    decimals = segments.size() >= 3 ? StrToInt(Trim(segments.at(2))) : 0;
}

TBModelField::TDefinition TBModelField::Definition() const
{
    TDefinition definition;
    ParseFieldDefinition(definition.DataTypeName, definition.Size, definition.Decimals, definition.IsRequired,
                         definition.IsKey, definition.ReferencedModelName);
    return definition;
}

bool TBModelField::InCatalogModel() const
{
    const TBModel *model = Model();
    // References are resolved by looking models up in the catalog, so without one the type of a
    // sub-field cannot be found out.
    return model && model->TBMetadata::Catalog();
}

TBModelField *TBModelField::ReferenceParent() const
{
    TBModelField *parent = ParentField();
    return parent && parent->IsReference() ? parent : nullptr;
}

TBModelField *TBModelField::ReferencedKeyField()
{
    TBModelField *parent = ReferenceParent();
    // Sub-fields match the key of the referenced model by position, not by name: the second
    // sub-field stands for the second key field. Reordering either side changes types and sizes.
    return parent ? parent->ReferencedModel()->GetKeyField(Index()) : nullptr;
}

TQFDataType *TBModelField::GetDataType() const
{
    // Outside a catalog the base class decides, because following a reference would fail there.
    if (!InCatalogModel())
        return TBMetadataItem::GetDataType();
    auto *self = const_cast<TBModelField *>(this);
    // A sub-field of a reference has the type of the key it stands for, and a type written in its
    // own definition is not read. The actual type is asked for, so a key that is itself a
    // reference is followed to a plain type.
    if (TBModelField *key = self->ReferencedKeyField())
        return key->GetActualDataType();
    return SharedDataTypeFactory()->GetDataType(Definition().DataTypeName);
}

TQFDataType *TBModelField::GetActualDataType()
{
    // Follows references from key to key until a type is reached that is no reference. If Order
    // refers to Customer and the key of Customer is an integer, the answer is the integer type.
    // Only the first key field is followed.
    if (IsReference())
        return ReferencedModel()->GetKeyField(0)->GetActualDataType();
    return DataType();
}

bool TBModelField::IsReference()
{
    return IsReferenceType(DataType());
}

int TBModelField::Size()
{
    if (TBModelField *key = ReferencedKeyField())
        return key->Size();
    return Definition().Size;
}

int TBModelField::DecimalPrecision()
{
    TBModelField *key = ReferencedKeyField();
    const int decimals = key ? key->DecimalPrecision() : Definition().Decimals;
    // A 0, whether written or left out, is read as 2, while other values stay: Decimal(10) gives 2
    // and Decimal(10,4) gives 4.
    return decimals == 0 ? 2 : decimals;
}

QString TBModelField::EditFormat()
{
    return GetString(QStringLiteral("EditFormat"));
}

QString TBModelField::DisplayFormat()
{
    const QString format = GetString(QStringLiteral("DisplayFormat"));
    if (!format.isEmpty() || !DataType()->HasScale())
        return format;
    // Only types with a scale get a derived format. A precision of 2 gives ",0.00" and one of 4
    // gives ",0.0000". The lower bound of 0 guards against a negative precision, which would be no
    // valid number of digits.
    return QStringLiteral(",0.") + QString(std::max(DecimalPrecision(), 0), QLatin1Char('0'));
}

// ---------------------------------------------------------------------------------------
// TBModelField: names and structure

QString TBModelField::PhysicalName()
{
    return GetString(QStringLiteral("PhysicalName"), FieldName());
}

QString TBModelField::DBColumnName()
{
    const QString physicalName = PhysicalName();
    // PhysicalName already defaults to the field name; this check also covers a setting that is
    // present but empty.
    return physicalName.isEmpty() ? FieldName() : physicalName;
}

QString TBModelField::DBColumnNameOrExpression()
{
    const QString expression = Expression();
    // An expression takes the place of the column wherever both are possible. The other methods
    // ending in OrExpression follow the same rule.
    return expression.isEmpty() ? DBColumnName() : expression;
}

QString TBModelField::AliasedDBColumnName()
{
    const QString column = DBColumnName();
    // The column is followed by the field name as its alias in a select list: the column CUST_NO
    // of the field Number gives "CUST_NO Number". When the names differ in case only, no alias is
    // added.
    return SameName(column, FieldName()) ? column : column + QLatin1Char(' ') + FieldName();
}

QString TBModelField::AliasedDBColumnNameOrExpression()
{
    const QString column = DBColumnNameOrExpression();
    return SameName(column, FieldName()) ? column : column + QLatin1Char(' ') + FieldName();
}

QString TBModelField::FieldNameOrExpression()
{
    const QString expression = Expression();
    return expression.isEmpty() ? FieldName() : expression;
}

QString TBModelField::QualifiedDBColumnName()
{
    TBModel *model = Model();
    Assert(model != nullptr, SNoOwningModel());
    return model->DBTableName() + QLatin1Char('.') + DBColumnName();
}

QString TBModelField::QualifiedDBColumnNameOrExpression()
{
    const QString expression = Expression();
    // The expression is returned as written, without a table name in front, so it has to qualify
    // its own columns where that matters.
    return expression.isEmpty() ? QualifiedDBColumnName() : expression;
}

TBModel *TBModelField::Model() const
{
    // Null for a field outside any model, which callers must expect. TBModelSubobject::Model
    // asserts instead.
    return OwningModelOf(this);
}

TBModelField *TBModelField::ParentField() const
{
    // The direct parent is the list of fields, and the enclosing field is one level above it.
    auto *fields = dynamic_cast<TBModelFields *>(Parent());
    return fields ? fields->ParentField() : nullptr;
}

bool TBModelField::IsContained() const
{
    return ParentField() != nullptr;
}

int TBModelField::FieldCount()
{
    return GetFields()->FieldCount();
}

QString TBModelField::GetResourceURI()
{
    TBModel *model = Model();
    const QString modelURI = model ? model->GetResourceURI() : QString();
    // Without a model, or with a model that has no URI, the result is empty rather than a lone
    // slash and name. A sub-field is placed directly below the model's URI, without the name of
    // its parent.
    return modelURI.isEmpty() ? QString() : modelURI + QLatin1Char('/') + FieldName();
}

// ---------------------------------------------------------------------------------------
// TBModelField: references and flags

QString TBModelField::ReferencedModelName()
{
    // A sub-field answers with the model its parent refers to, although its own definition names
    // none.
    if (TBModelField *parent = ReferenceParent())
        return parent->ReferencedModelName();
    return Definition().ReferencedModelName;
}

TBModel *TBModelField::ReferencedModel()
{
    // Within a catalog a sub-field of a reference has the plain type of the key, so it gives null
    // here even though ReferencedModelName still returns a name.
    if (!IsReference())
        return nullptr;
    TBModel *model = Model();
    Assert(model != nullptr, SNoOwningModel());
    return ModelInCatalog(model->TBMetadata::Catalog(), ReferencedModelName());
}

QStringList TBModelField::ReferenceFieldNames()
{
    if (!IsReference())
        return QStringList();
    return GetNode(FieldsName)->GetChildNames();
}

std::vector<TBModelField *> TBModelField::GetReferenceFields()
{
    std::vector<TBModelField *> fields;
    if (!IsReference())
        return fields;
    TQFNode *node = GetNode(FieldsName);
    for (int i = 0; i < node->ChildCount(); ++i)
        fields.push_back(ChildAs<TBModelField>(node, i, SNotAField()));
    return fields;
}

bool TBModelField::IsKey()
{
    // The key flag of a contained field comes from the outermost field, and a clause in its own
    // definition has no effect. IsRequired works the same way, so the parts of a reference are key
    // or required together.
    if (TBModelField *parent = ParentField())
        return parent->IsKey();
    return Definition().IsKey;
}

bool TBModelField::IsRequired()
{
    if (TBModelField *parent = ParentField())
        return parent->IsRequired();
    return Definition().IsRequired;
}

bool TBModelField::IsVisible()
{
    return GetBoolean(QStringLiteral("IsVisible"), true);
}

bool TBModelField::IsReadOnly()
{
    return GetBoolean(QStringLiteral("IsReadOnly"), false);
}

bool TBModelField::IsComputed()
{
    return GetBoolean(QStringLiteral("IsComputed"), false);
}

bool TBModelField::IsGenerated()
{
    return GetBoolean(QStringLiteral("IsGenerated"), false);
}

bool TBModelField::CanActuallyModify()
{
    // A value that comes from an expression or a computation has no column to be written to.
    return Expression().isEmpty() && !IsComputed();
}

bool TBModelField::CanInsert()
{
    const bool canModify = CanActuallyModify();
    TQFNode *node = FindChild(QStringLiteral("CanInsert"));
    // The setting can only take the right away. A CanInsert of true on a computed field still
    // gives false, and without the setting the field's nature decides. CanUpdate does the same
    // with its own node.
    return node ? node->AsBoolean() && canModify : canModify;
}

bool TBModelField::CanUpdate()
{
    const bool canModify = CanActuallyModify();
    TQFNode *node = FindChild(QStringLiteral("CanUpdate"));
    return node ? node->AsBoolean() && canModify : canModify;
}

bool TBModelField::GetEmptyAsNull() const
{
    auto *self = const_cast<TBModelField *>(this);
    return self->EmptyAsNull();
}

bool TBModelField::EmptyAsNull()
{
    // Types that support the setting go through the field's own rules, and all others keep the
    // answer of the base class.
    if (DataType()->SupportsEmptyAsNull())
        return DefaultEmptyAsNull();
    return TBMetadataItem::GetEmptyAsNull();
}

bool TBModelField::DefaultEmptyAsNull()
{
    if (!DataType()->SupportsEmptyAsNull())
        return false;
    // A sub-field follows its parent before its own node is looked at, so the parts of one field
    // treat empty values alike.
    if (TBModelField *parent = ParentField())
        return parent->EmptyAsNull();
    if (TQFNode *node = FindChild(QStringLiteral("EmptyAsNull")))
        return node->AsBoolean();
    // The call names the base class because GetEmptyAsNull is overridden here and leads back to
    // this method, which would never end.
    return TBMetadataItem::GetEmptyAsNull();
}

bool TBModelField::BlankValue()
{
    return GetBoolean(QStringLiteral("BlankValue"), false);
}

// ---------------------------------------------------------------------------------------
// TBModelField: labels and settings

QString TBModelField::DisplayLabelFromName(const QString &name) const
{
    return NameToDisplayLabel(name);
}

QString TBModelField::DisplayLabel()
{
    ConfigInstance();
    const QString label = GetString(QStringLiteral("DisplayLabel"));
    // An empty label counts as not set. The labels for forms and grids fall back to this one, so
    // the chain runs from the special label to the general one and then to one made from the field
    // name.
    return label.isEmpty() ? DefaultDisplayLabel() : label;
}

QString TBModelField::DefaultDisplayLabel() const
{
    return DisplayLabelFromName(FieldName());
}

QString TBModelField::DisplayLabel_Form()
{
    ConfigInstance();
    const QString label = GetString(QStringLiteral("DisplayLabel_Form"));
    return label.isEmpty() ? DisplayLabel() : label;
}

QString TBModelField::DisplayLabel_Grid()
{
    ConfigInstance();
    const QString label = GetString(QStringLiteral("DisplayLabel_Grid"));
    return label.isEmpty() ? DisplayLabel() : label;
}

QString TBModelField::Hint()
{
    ConfigInstance();
    return GetString(QStringLiteral("Hint"));
}

int TBModelField::DisplayWidth()
{
    const int width = GetInteger(QStringLiteral("DisplayWidth"), 0);
    // A width of 0 stands for not set, and the data type then works out a width from the size.
    return width != 0 ? width : DefaultDisplayWidth();
}

int TBModelField::DefaultDisplayWidth()
{
    return DataType()->GetDefaultDisplayWidth(Size());
}

QString TBModelField::DisplayTemplate()
{
    return GetString(QStringLiteral("DisplayTemplate"));
}

QString TBModelField::Expression()
{
    return GetString(QStringLiteral("Expression"));
}

TQFPairs TBModelField::AllowedValues()
{
    return GetChildrenAsPairs(QStringLiteral("AllowedValues"), false);
}

int TBModelField::AutoCompleteMinChars()
{
    return GetInteger(QStringLiteral("AutoCompleteMinChars"), 4);
}

QVariant TBModelField::DefaultValue()
{
    // Date and time defaults are expanded for every type, before the type is looked at. Macros are
    // expanded for string types only, whose result is text even when the stored value is not.
    const QVariant value = ExpandDateTimeDefault(GetValue(QStringLiteral("DefaultValue")));
    if (!DataType()->InheritsFrom(TQFStringDataType::StaticClass()))
        return value;
    QString text = VariantToText(value);
    ConfigInstance()->MacroExpansionEngine()->Expand(text);
    return text;
}

QString TBModelField::DefaultFilter()
{
    return GetString(QStringLiteral("DefaultFilter"));
}

QString TBModelField::DefaultFilterConnector()
{
    return GetString(QStringLiteral("DefaultFilterConnector"), QStringLiteral("and"));
}

QString TBModelField::LookupFilter()
{
    return GetString(QStringLiteral("LookupFilter"));
}

QString TBModelField::FileNameField()
{
    return GetString(QStringLiteral("FileNameField"));
}

TBRules *TBModelField::Rules()
{
    // The node is created when it is missing, so callers always get a list, even if an empty one.
    auto *rules = dynamic_cast<TBRules *>(FindChild(QStringLiteral("Rules"), true));
    Assert(rules != nullptr, QString(SNotARule()).arg(QStringLiteral("Rules")));
    return rules;
}

// ---------------------------------------------------------------------------------------
// TBModelField: sub-fields

TBModelFields *TBModelField::GetFields()
{
    // Creates the list on demand, so counting or searching the sub-fields of a plain field changes
    // the tree. BeforeSave removes the node again if it stayed empty.
    auto *fields = dynamic_cast<TBModelFields *>(FindChild(FieldsName, true));
    Assert(fields != nullptr, QString(SNotAField()).arg(FieldsName));
    return fields;
}

TBModelField *TBModelField::GetField(int index)
{
    return GetFields()->GetField(index);
}

TBModelField *TBModelField::FieldByName(const QString &name)
{
    return GetFields()->FieldByName(name);
}

TBModelField *TBModelField::FindField(const QString &name)
{
    return GetFields()->FindField(name);
}

TBModelField *TBModelField::FindFieldByPhysicalName(const QString &physicalName)
{
    return GetFields()->FindFieldByPhysicalName(physicalName);
}

TBModelField *TBModelField::FindFieldByPredicate(const TBModelFieldPredicate &predicate)
{
    return GetFields()->FindFieldByPredicate(predicate);
}

QStringList TBModelField::GetFieldNames()
{
    return GetFields()->GetFieldNames();
}

QStringList TBModelField::GetDBColumnNames()
{
    return GetFields()->GetDBColumnNames();
}

QList<QPair<TBModelField *, QString>> TBModelField::GetFilterByFields()
{
    QList<QPair<TBModelField *, QString>> pairs;
    TQFNode *filterBy = FindChild(QStringLiteral("FilterBy"));
    if (!filterBy)
        return pairs;
    for (int i = 0; i < filterBy->ChildCount(); ++i) {
        TQFNode *child = filterBy->GetChild(i);
        // The name of each entry must be that of a field below this one, as FieldByName throws
        // otherwise. The text of the entry is passed on unchanged.
        pairs.append({FieldByName(child->Name()), child->AsString()});
    }
    return pairs;
}

// ---------------------------------------------------------------------------------------
// Detail references

TBModel *TBModelSubobject::Model() const
{
    TBModel *model = OwningModelOf(this);
    Assert(model != nullptr, SNoOwningModel());
    return model;
}

QString TBModelDetailReference::DisplayLabelFromName(const QString &name) const
{
    return NameToDisplayLabel(name);
}

TBModel *TBModelDetailReference::DetailModel()
{
    return ModelInCatalog(Model()->TBMetadata::Catalog(), DetailModelName());
}

QString TBModelDetailReference::PhysicalName()
{
    return GetString(QStringLiteral("PhysicalName"));
}

QString TBModelDetailReference::DisplayLabel()
{
    ConfigInstance();
    QString label = GetString(QStringLiteral("DisplayLabel"));
    // The detail model is looked up only when the reference has no label of its own, so a labelled
    // reference can be shown without its catalog. The name of the reference is the last resort.
    if (label.isEmpty())
        label = DetailModel()->DisplayLabel();
    return label.isEmpty() ? DisplayLabelFromName(DetailReferenceName()) : label;
}

QString TBModelDetailReference::ReferenceFieldName()
{
    return GetString(QStringLiteral("ReferenceField"));
}

TBModelField *TBModelDetailReference::ReferenceField()
{
    TBModel *master = Model();
    TBModel *detail = DetailModel();
    // The detail model is first asked for its reference to the master. The ReferenceField setting
    // is used only when that gives nothing, for instance to name the field explicitly.
    if (TBModelField *field = detail->FindReferenceField(master))
        return field;
    const QString name = ReferenceFieldName();
    if (!name.isEmpty()) {
        TBModelField *field = detail->FieldByName(name);
        // The named field is accepted only if it refers to this very master model. A field that
        // exists but leads elsewhere ends in the error below, while an unknown name already throws
        // in FieldByName.
        if (field->IsReference() && field->ReferencedModel() == master)
            return field;
    }
    throw EBError(Format(TranslateText(SNoReferenceField()),
                         {detail->ModelName(), DetailReferenceName(), master->ModelName()}));
}

TQFClass TBModelDetailReferences::GetChildClass(const QString &) const
{
    return TBModelDetailReference::StaticClass();
}

TBModelDetailReference *TBModelDetailReferences::DetailReferenceByName(const QString &name)
{
    TQFNode *node = ChildByName(name);
    auto *reference = dynamic_cast<TBModelDetailReference *>(node);
    // This variant demands a detail reference of that name, whereas FindDetailReference returns
    // null and leaves the decision to the caller.
    Assert(reference != nullptr, QString(SNotADetailReference()).arg(name));
    return reference;
}

TBModelDetailReference *TBModelDetailReferences::FindDetailReference(const QString &name)
{
    return dynamic_cast<TBModelDetailReference *>(FindChild(name));
}

TBModelDetailReference *TBModelDetailReferences::FindDetailReferenceByPhysicalName(const QString &physicalName)
{
    for (int i = 0; i < DetailReferenceCount(); ++i) {
        TBModelDetailReference *reference = GetDetailReference(i);
        if (SameName(reference->PhysicalName(), physicalName))
            return reference;
    }
    return nullptr;
}

TBModelDetailReference *TBModelDetailReferences::FindDetailReferenceToField(TBModelField *field)
{
    for (int i = 0; i < DetailReferenceCount(); ++i) {
        TBModelDetailReference *reference = GetDetailReference(i);
        // Every reference tested on the way must be resolvable, because ReferenceField throws when
        // it finds no field.
        if (reference->ReferenceField() == field)
            return reference;
    }
    return nullptr;
}

TBModelDetailReference *TBModelDetailReferences::FindDetailReferenceToModel(const QString &modelName)
{
    TBModelDetailReference *found = nullptr;
    int count = 0;
    for (int i = 0; i < DetailReferenceCount(); ++i) {
        TBModelDetailReference *reference = GetDetailReference(i);
        if (SameName(reference->DetailModelName(), modelName)) {
            found = reference;
            ++count;
        }
    }
    // Only a single match counts. If a master has two references to Address, for billing and for
    // delivery, the result is null, because the model alone does not tell which one is meant.
    return count == 1 ? found : nullptr;
}

TBModelDetailReference *TBModelDetailReferences::FindDetailReferenceToModel(TBModel *model)
{
    TBModelDetailReference *found = nullptr;
    int count = 0;
    for (int i = 0; i < DetailReferenceCount(); ++i) {
        TBModelDetailReference *reference = GetDetailReference(i);
        // Here the models themselves are compared, which looks up each detail model in the
        // catalog. The variant above compares names only and needs no lookup. An ambiguous result
        // is null here as well.
        if (reference->DetailModel() == model) {
            found = reference;
            ++count;
        }
    }
    return count == 1 ? found : nullptr;
}

TBModelDetailReference *TBModelDetailReferences::GetDetailReference(int index) const
{
    return ChildAs<TBModelDetailReference>(this, index, SNotADetailReference());
}

// ---------------------------------------------------------------------------------------
// Rules and the reference type

TQFClass TBRules::GetChildClass(const QString &) const
{
    return TBRule::StaticClass();
}

TBRule *TBRules::GetRule(int index) const
{
    return ChildAs<TBRule>(this, index, SNotARule());
}

bool TBRules::HasRule(const TBRule *rule)
{
    // The name alone decides, so a rule counts as present even if its settings differ. A null rule
    // is never present.
    return rule && FindChild(rule->Name()) != nullptr;
}

QString TBReferenceDataType::GetTypeName() const
{
    return QStringLiteral("Reference");
}

void TBReferenceDataType::InternalFieldValueToNode(TField *field, TQFNode *node)
{
    node->SetValue(field->Value());
}

void BrantleModelFieldsInitialize()
{
    // Removing first keeps a repeated call from registering the type twice.
    BrantleModelFieldsFinalize();
    // The id must stay the word used in field definitions, since the type name in
    // "Reference(Customer)" is looked up under it.
    SharedDataTypeRegistry()->RegisterClass(QStringLiteral("Reference"), TBReferenceDataType::StaticClass());
}

void BrantleModelFieldsFinalize()
{
    SharedDataTypeRegistry()->UnregisterClass(QStringLiteral("Reference"));
}
