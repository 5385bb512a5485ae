/*
 * Answers questions about a data model by reading its metadata tree: many settings are named child
 * nodes with a computed fallback, while fields, rules and detail references live in container
 * nodes that are made on first use. Key names, key columns and the default sorting all build on
 * KeyFields, and the caption and reference searches walk the direct fields in order. The catalog
 * methods wrap generic object lookups and insist that whatever comes back is a model. The registry
 * and the default model class are process-wide slots, filled on demand or by
 * BrantleModelsInitialize and emptied by BrantleModelsFinalize. The naming functions at the end
 * supply the labels and plurals used as fallbacks.
 */
#include "BrantleModels.h"

#include "BrantleAuth.h"
#include "BrantleConfig.h"
#include "BrantleModelFields.h"

#include "QFUtils.h"

#include "DateUtils.h"
#include "Format.h"
#include "Variants.h"

#include <algorithm>
#include <memory>

namespace {

QString SNoPrimaryKey() { return QStringLiteral("Model %s has no primary key."); }
QString SFieldNotFound() { return QStringLiteral("Field %s not found."); }
QString SNoForeignKeyName() { return QStringLiteral("A foreign key name must be given"); }
QString SNoModelName() { return QStringLiteral("A model name must be given"); }
QString SNoFieldNames() { return QStringLiteral("At least one field name must be given"); }
QString SNoModel() { return QStringLiteral("A model must be given"); }
QString SNoCaptionField() { return QStringLiteral("The model has no field to caption it"); }
QString SKeyIndex() { return QStringLiteral("Key field index out of range"); }
QString SNotAModel() { return QStringLiteral("The catalog holds an object that is no model"); }
QString SWrongNodeClass() { return QStringLiteral("The node %1 is not of its class"); }

struct TChildClass
{
    const char16_t *Name;
    // A function pointer rather than a class value, so StaticClass runs when a child is looked up
    // and not while this table is being initialised.
    TQFClass (*Class)();
};

const TChildClass ModelChildClasses[] = {
    {u"Fields", &TBModelFields::StaticClass},
    {u"DetailReferences", &TBModelDetailReferences::StaticClass},
    {u"Rules", &TBRules::StaticClass},
};

// The class-level default class of new and loaded models.
TQFClass &DefaultModelClassSlot()
{
    static TQFClass modelClass = nullptr;
    return modelClass;
}

// Returns the owning pointer by reference so that ModelRegistry can fill it and
// BrantleModelsFinalize can reset it.
std::unique_ptr<TBModelRegistry> &RegistrySlot()
{
    static std::unique_ptr<TBModelRegistry> registry;
    return registry;
}

bool SameName(const QString &a, const QString &b)
{
    return TCaseInsEqualityComparer::Equals(a, b);
}

// Changes a to z only, so a text keeps its length and each position still matches the original.
// NameToDisplayLabel compares a name with its upper-case form index by index and depends on this;
// full Unicode upper-casing may turn one character into two.
QChar AsciiUpper(QChar ch)
{
    return (ch >= u'a' && ch <= u'z') ? QChar(ch.unicode() - (u'a' - u'A')) : ch;
}

QChar AsciiLower(QChar ch)
{
    return (ch >= u'A' && ch <= u'Z') ? QChar(ch.unicode() + (u'a' - u'A')) : ch;
}

QString AsciiUpperText(const QString &text)
{
    QString result = text;
    for (QChar &ch : result)
        ch = AsciiUpper(ch);
    return result;
}

bool EndsWithText(const QString &text, const QString &suffix)
{
    return text.size() >= suffix.size() && SameName(text.right(suffix.size()), suffix);
}

// Null passes through, so a lookup can still report no match. A non-null object of another class
// trips the assertion instead of being mistaken for a missing one.
TBModel *AsModel(TBMetadata *object)
{
    if (!object)
        return nullptr;
    auto *model = dynamic_cast<TBModel *>(object);
    Assert(model != nullptr, SNotAModel());
    return model;
}

// A child node known by name, made as its class when missing.
template <typename T>
T *ChildOfClass(TQFTree *tree, const QString &name)
{
    // The result is never null for callers: a child that has the name but another class trips the
    // assertion. The lookup can add a node to the tree, so even a plain read through this helper
    // may change the model.
    auto *node = dynamic_cast<T *>(tree->FindChild(name, true));
    Assert(node != nullptr, QString(SWrongNodeClass()).arg(name));
    return node;
}

[[noreturn]] void RaiseFieldNotFound(const QString &name)
{
    throw EBError(Format(SFieldNotFound(), {name}));
}

} // namespace

// ---------------------------------------------------------------------------------------
// TBModel: node classes and hooks

TQFClass TBModel::GetChildClass(const QString &name) const
{
    // Names are matched without regard to letter case; one that is not in the table gets the class
    // the base chooses.
    for (const TChildClass &child : ModelChildClasses) {
        if (TCaseInsEqualityComparer::Equals(QStringView(name), QStringView(child.Name)))
            return child.Class();
    }
    return TBMetadata::GetChildClass(name);
}

void TBModel::BeforeSave()
{
    TBMetadata::BeforeSave();
    // Asking for detail references, even just their count, creates the container node. An empty
    // one is dropped here so that such a read leaves no trace in the saved model.
    TQFNode *details = FindChild(QStringLiteral("DetailReferences"));
    if (details && details->ChildCount() == 0)
        details->Delete();
}

QString TBModel::KindName() const
{
    return QStringLiteral("Model");
}

QString TBModel::DisplayLabelFromName(const QString &name) const
{
    return NameToDisplayLabel(name);
}

// The base model supplies no records: the callback is not called and the result is 0.
int TBModel::LoadRecords(TBStore *, const QString &, const QString &, int, int, const TBRecordProc &)
{
    return 0;
}

void TBModel::SaveRecords(TBStore *, const TBRecordProc &, const TBRecordProc &, bool) {}
void TBModel::SaveRecord(TBRecord *, const TBRecordProc &, const TBRecordProc &, bool) {}
void TBModel::BeforeNewRecord(TBRecord *, bool) {}
void TBModel::AfterNewRecord(TBRecord *) {}

TBModels *TBModel::Catalog() const
{
    // Gives null both when the model has no catalog and when its catalog is not a TBModels, so
    // callers must test the result.
    return dynamic_cast<TBModels *>(TBMetadata::Catalog());
}

// ---------------------------------------------------------------------------------------
// TBModel: names and settings

QString TBModel::PhysicalName()
{
    return GetString(QStringLiteral("PhysicalName"));
}

QString TBModel::DBTableName()
{
    // PhysicalName returns the bare setting, which may be empty; use this method where a table
    // name is needed.
    const QString physicalName = PhysicalName();
    return physicalName.isEmpty() ? DefaultPhysicalName() : physicalName;
}

QString TBModel::DisplayLabel()
{
    // Called only for its effect: the configuration must exist before the label is worked out.
    ConfigInstance();
    const QString label = GetString(QStringLiteral("DisplayLabel"));
    return label.isEmpty() ? DefaultDisplayLabel() : label;
}

QString TBModel::DefaultDisplayLabel() const
{
    return DisplayLabelFromName(ModelName());
}

QString TBModel::PluralDisplayLabel()
{
    ConfigInstance();
    const QString label = GetString(QStringLiteral("PluralDisplayLabel"));
    return label.isEmpty() ? DefaultPluralDisplayLabel() : label;
}

QString TBModel::DefaultPluralDisplayLabel()
{
    // Starts from DisplayLabel, not from the default label, so a label set by hand carries over:
    // "Staff entry" gives "Staff entries".
    return PluralizeName(DisplayLabel());
}

QString TBModel::PluralModelName()
{
    const QString name = GetString(QStringLiteral("PluralModelName"));
    return name.isEmpty() ? DefaultPluralModelName() : name;
}

QString TBModel::DefaultPluralModelName() const
{
    return PluralizeName(ModelName());
}

QString TBModel::ImageName()
{
    const QString name = GetString(QStringLiteral("ImageName"));
    return name.isEmpty() ? DefaultImageName() : name;
}

QString TBModel::DefaultImageName() const
{
    return QStringLiteral("default_model");
}

bool TBModel::IsLarge()
{
    return GetBoolean(QStringLiteral("IsLarge"), false);
}

bool TBModel::IsReadOnly()
{
    return GetBoolean(QStringLiteral("IsReadOnly"), false);
}

QString TBModel::DefaultFilter()
{
    return GetString(QStringLiteral("DefaultFilter"));
}

QString TBModel::DefaultSorting()
{
    const QString sorting = GetString(QStringLiteral("DefaultSorting"));
    return sorting.isEmpty() ? DefaultDefaultSorting() : sorting;
}

QString TBModel::DefaultDefaultSorting()
{
    // Qualified columns without aliases, in key order. A model without a key gives an empty text
    // here, because GetKeyDBColumnNames does not raise.
    return GetKeyDBColumnNames(true, false).join(QStringLiteral(", "));
}

QString TBModel::LookupSorting()
{
    const QString sorting = GetString(QStringLiteral("LookupSorting"));
    // The caption field is looked up only when no sorting is set; a model with neither a sorting
    // nor any field trips the assertion in CaptionField.
    return sorting.isEmpty() ? CaptionField()->DBColumnNameOrExpression() : sorting;
}

QString TBModel::CaptionFieldName()
{
    return GetString(QStringLiteral("CaptionField"));
}

TBModelField *TBModel::CaptionField()
{
    TBModelField *field = FindCaptionField();
    Assert(field != nullptr, SNoCaptionField());
    return field;
}

TBModelField *TBModel::DefaultCaptionField()
{
    return FindDefaultCaptionField();
}

int TBModel::FieldCount()
{
    return GetFields()->FieldCount();
}

int TBModel::KeyFieldCount()
{
    // Never returns 0: a model without a key raises in GetKeyFieldNames.
    return int(GetKeyFieldNames().size());
}

int TBModel::DetailReferenceCount()
{
    return GetDetailReferences()->DetailReferenceCount();
}

TBRules *TBModel::Rules()
{
    return ChildOfClass<TBRules>(this, QStringLiteral("Rules"));
}

QString TBModel::DatabaseName()
{
    // With a "DatabaseRouter" child the router factory decides, given the node's value, this model
    // and the node itself; otherwise the configured database name applies. Nothing is cached here,
    // so each call asks again.
    if (TQFNode *router = FindChild(QStringLiteral("DatabaseRouter")))
        return SharedDatabaseRouterFactory()->GetDatabaseName(router->AsString(), this, router);
    return ConfigInstance()->DatabaseName();
}

// ---------------------------------------------------------------------------------------
// TBModel: fields and keys

TBModelFields *TBModel::GetFields()
{
    return ChildOfClass<TBModelFields>(this, QStringLiteral("Fields"));
}

TBModelField *TBModel::GetField(int index)
{
    return GetFields()->GetField(index);
}

TBModelField *TBModel::FieldByName(const QString &name)
{
    TBModelField *field = FindField(name);
    if (!field)
        RaiseFieldNotFound(name);
    return field;
}

TBModelField *TBModel::FindField(const QString &name)
{
    return GetFields()->FindField(name);
}

TBModelField *TBModel::FindFieldByPhysicalName(const QString &physicalName)
{
    return GetFields()->FindFieldByPhysicalName(physicalName);
}

void TBModel::EnumFields(const TFieldProc &proc)
{
    TBModelFields *fields = GetFields();
    for (int i = 0; i < fields->FieldCount(); ++i)
        proc(fields->GetField(i));
}

void TBModel::EnumPhysicalFields(const TFieldProc &proc)
{
    // A field with sub-fields is replaced by them, one level deep. With "Id" and a reference
    // "Order" holding "OrderId" and "LineNo", the callback gets Id, OrderId and LineNo, but not
    // Order.
    EnumFields([&](TBModelField *field) {
        if (field->FieldCount() == 0) {
            proc(field);
            return;
        }
        for (int i = 0; i < field->FieldCount(); ++i)
            proc(field->GetField(i));
    });
}

std::vector<TBModelField *> TBModel::KeyFields()
{
    std::vector<TBModelField *> keys;
    // A reference field is never in the result itself; its key sub-fields stand in for it at its
    // position, and they take their key flag from the reference. A reference without sub-fields
    // adds nothing.
    EnumFields([&](TBModelField *field) {
        if (!field->IsReference()) {
            if (field->IsKey())
                keys.push_back(field);
            return;
        }
        for (int i = 0; i < field->FieldCount(); ++i) {
            TBModelField *part = field->GetField(i);
            if (part->IsKey())
                keys.push_back(part);
        }
    });
    return keys;
}

QStringList TBModel::GetKeyFieldNames()
{
    QStringList names;
    for (TBModelField *field : KeyFields())
        names << field->FieldName();
    if (names.isEmpty())
        throw Exception(Format(TranslateText(SNoPrimaryKey()), {ModelName()}));
    return names;
}

QStringList TBModel::GetKeyDBColumnNames(bool qualify, bool alias)
{
    QStringList names;
    for (TBModelField *field : KeyFields()) {
        QString name = qualify ? field->QualifiedDBColumnName() : field->DBColumnName();
        // The alias follows the column after a space, and only when the two differ by more than
        // letter case: column "CUST_ID" of field "CustomerId" becomes "CUST_ID CustomerId", while
        // column "CUSTOMERID" stays as it is.
        if (alias && !SameName(field->DBColumnName(), field->FieldName()))
            name += QLatin1Char(' ') + field->FieldName();
        names << name;
    }
    return names;
}

TBModelField *TBModel::GetKeyField(int index)
{
    const QStringList names = GetKeyFieldNames();
    Assert(index >= 0 && index < names.size(), SKeyIndex());
    // The name may belong to a sub-field of a reference; FieldByName searches those too, so a key
    // part inside a reference is still found.
    return FieldByName(names.at(index));
}

// ---------------------------------------------------------------------------------------
// TBModel: captions and references

TBModelField *TBModel::FirstDirectField(const TFieldTest &test)
{
    // Goes through the fields in tree order and stops at the first match. Sub-fields of references
    // are not tested.
    TBModelFields *fields = GetFields();
    for (int i = 0; i < fields->FieldCount(); ++i) {
        TBModelField *field = fields->GetField(i);
        if (test(field))
            return field;
    }
    return nullptr;
}

TBModelField *TBModel::FindCaptionField()
{
    const QString name = CaptionFieldName();
    if (!name.isEmpty()) {
        // A configured name that matches no field is not an error; the default choice takes over.
        if (TBModelField *field = FindField(name))
            return field;
    }
    return FindDefaultCaptionField();
}

TBModelField *TBModel::FindDefaultCaptionField()
{
    // Three passes, each less strict: a visible field that is neither reference nor key, then a
    // visible one that is no reference, then simply the first field. "Id" (key) and "Name" give
    // Name; "Id" (key) and a reference "Customer" give Id, if visible. Null is left only for a
    // model without fields.
    if (TBModelField *field = FirstDirectField([](TBModelField *candidate) {
            return candidate->IsVisible() && !candidate->IsReference() && !candidate->IsKey();
        }))
        return field;
    if (TBModelField *field = FirstDirectField(
            [](TBModelField *candidate) { return candidate->IsVisible() && !candidate->IsReference(); }))
        return field;
    return FirstDirectField([](TBModelField *) { return true; });
}

TBModelField *TBModel::FindReferenceField(const QString &foreignKeyName)
{
    Assert(!foreignKeyName.isEmpty(), SNoForeignKeyName());
    return FirstDirectField([&](TBModelField *field) {
        return field->IsReference() && SameName(field->PhysicalName(), foreignKeyName);
    });
}

TBModelField *TBModel::FindReferenceField(const QString &modelName, const QStringList &fieldNames)
{
    Assert(!modelName.isEmpty(), SNoModelName());
    Assert(!fieldNames.isEmpty(), SNoFieldNames());
    return FirstDirectField([&](TBModelField *field) {
        if (!field->IsReference() || !SameName(field->ReferencedModelName(), modelName))
            return false;
        // A single name is compared with the reference field itself. Several names are taken as
        // its sub-fields: the counts must agree and each name must be found, in whatever order
        // they are given.
        if (fieldNames.size() == 1)
            return SameName(fieldNames.first(), field->FieldName());
        if (field->FieldCount() != fieldNames.size())
            return false;
        return std::all_of(fieldNames.cbegin(), fieldNames.cend(),
                           [&](const QString &name) { return field->FindField(name) != nullptr; });
    });
}

TBModelField *TBModel::FindReferenceField(TBModel *model)
{
    Assert(model != nullptr, SNoModel());
    TBModelField *found = nullptr;
    int count = 0;
    EnumFields([&](TBModelField *field) {
        // Compares the resolved model objects, not their names. ReferencedModel raises when a
        // named model is absent, so one unresolvable reference stops the whole search, even if
        // another field would match.
        if (field->IsReference() && field->ReferencedModel() == model) {
            found = field;
            ++count;
        }
    });
    // Two references to the same model, such as billing and shipping customer, are ambiguous and
    // give null, just like none.
    return count == 1 ? found : nullptr;
}

// ---------------------------------------------------------------------------------------
// TBModel: detail references

TBModelDetailReferences *TBModel::GetDetailReferences()
{
    return ChildOfClass<TBModelDetailReferences>(this, QStringLiteral("DetailReferences"));
}

TBModelDetailReference *TBModel::GetDetailReference(int index)
{
    return GetDetailReferences()->GetDetailReference(index);
}

TBModelDetailReference *TBModel::DetailReferenceByName(const QString &name)
{
    return GetDetailReferences()->DetailReferenceByName(name);
}

TBModelDetailReference *TBModel::FindDetailReference(const QString &name)
{
    return GetDetailReferences()->FindDetailReference(name);
}

TBModelDetailReference *TBModel::FindDetailReferenceByPhysicalName(const QString &physicalName)
{
    return GetDetailReferences()->FindDetailReferenceByPhysicalName(physicalName);
}

TBModelDetailReference *TBModel::FindDetailReferenceByModel(TBModel *model)
{
    return GetDetailReferences()->FindDetailReferenceToModel(model);
}

TBModelDetailReference *TBModel::FindDetailReferenceByModelName(const QString &modelName)
{
    return GetDetailReferences()->FindDetailReferenceToModel(modelName);
}

TBModelDetailReference *TBModel::FindDetailReferenceByField(TBModelField *field)
{
    return GetDetailReferences()->FindDetailReferenceToField(field);
}

// ---------------------------------------------------------------------------------------
// Registry and catalog

TQFClass TBModelRegistry::RequiredClass() const
{
    return TBModel::StaticClass();
}

TBModel *TBModels::FindModel(const QString &name)
{
    return AsModel(FindObject(name));
}

TBModel *TBModels::ModelByName(const QString &name)
{
    return AsModel(ObjectByName(name));
}

TBModel *TBModels::FindModelByNode(TQFNode *node)
{
    return AsModel(FindObjectByNode(node));
}

TBModel *TBModels::ModelByNode(TQFNode *node)
{
    return AsModel(ObjectByNode(node));
}

TBModel *TBModels::FindModelByPhysicalName(const QString &physicalName)
{
    return AsModel(FindObjectByPredicate([&](TBMetadata *object) {
        TBModel *model = AsModel(object);
        // A model without the setting is matched by its model name, so "CUSTOMER" finds a model
        // "Customer" that has no physical name.
        const QString name = model->PhysicalName();
        return SameName(name.isEmpty() ? model->ModelName() : name, physicalName);
    }));
}

TBModel *TBModels::GetModel(int index)
{
    return AsModel(GetObject(index));
}

TQFClass TBModels::DefaultModelClassType()
{
    TQFClass modelClass = DefaultModelClassSlot();
    // Covers the time before initialisation and after finalisation, when the slot is null.
    return modelClass ? modelClass : TBModel::StaticClass();
}

void TBModels::ResetDefaultModelClassType()
{
    DefaultModelClassSlot() = TBModel::StaticClass();
}

TQFClass TBModels::ObjectClassType() const
{
    return DefaultModelClassType();
}

TBMetadataRegistry *TBModels::ObjectRegistry() const
{
    return ModelRegistry();
}

TBModelRegistry *ModelRegistry()
{
    // Made on the first call, and made anew on the first call after BrantleModelsFinalize. The
    // slot keeps ownership, so a pointer obtained earlier is dangling once the slot is reset.
    std::unique_ptr<TBModelRegistry> &registry = RegistrySlot();
    if (!registry)
        registry = std::make_unique<TBModelRegistry>();
    return registry.get();
}

// ---------------------------------------------------------------------------------------
// Naming functions

QString NameToDisplayLabel(const QString &name)
{
    const QString upper = AsciiUpperText(name);
    // Mixed-case names without underscores are split; names with underscores or without lower-case
    // letters, the empty name included, take the path below.
    if (!name.contains(u'_') && name != upper) {
        QString label;
        label.reserve(name.size() + 8);
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (i > 0 && name.at(i) == upper.at(i))
                label += QLatin1Char(' ');
            label += name.at(i);
        }
        return label;
    }
    QString label = name;
    label.replace(u'_', u' ');
    bool wordStart = true;
    for (QChar &ch : label) {
        // Capitalises each word and lowers the rest: both "ORDER_DATE" and "order_date" give
        // "Order Date".
        ch = wordStart ? AsciiUpper(ch) : AsciiLower(ch);
        wordStart = ch == u' ';
    }
    return label;
}

QString PluralizeName(const QString &name)
{
    // The wrapper is removed before the ending is examined, and it is not put back. "Category"
    // gives "Categories", "Order" gives "Orders", and a name ending in s stays unchanged.
    QString plural = RemovePrefixAndSuffix(name, QStringLiteral("_("), QStringLiteral(")"));
    if (!plural.isEmpty()) {
        if (EndsWithText(plural, QStringLiteral("y")))
            plural = plural.left(plural.size() - 1) + QStringLiteral("ies");
        else if (!EndsWithText(plural, QStringLiteral("s")))
            plural += QLatin1Char('s');
    }
    // The endings are added in lower case, so a name without lower-case letters is raised again at
    // the end: "CATEGORY" becomes "CATEGORies" and then "CATEGORIES".
    return name == AsciiUpperText(name) ? AsciiUpperText(plural) : plural;
}

QVariant ExpandDateTimeDefault(const QVariant &value)
{
    // The text serves only for comparison. A macro must be the whole value, in any letter case;
    // anything else, such as "{date} 10", comes back as the original variant with its type intact.
    const QString text = VariantToText(value);
    if (SameName(text, QStringLiteral("{date}")))
        return VarFromDateTime(FrameworkToday());
    if (SameName(text, QStringLiteral("{time}")))
        return VarFromDateTime(TimeOf(FrameworkNow()));
    if (SameName(text, QStringLiteral("{datetime}")) || SameName(text, QStringLiteral("{now}")))
        return VarFromDateTime(FrameworkNow());
    return value;
}

void BrantleModelsInitialize()
{
    // Finalising first drops a registry left from an earlier run. It also clears the class slot,
    // so the default class has to be set after it.
    BrantleModelsFinalize();
    TBModels::ResetDefaultModelClassType();
}

void BrantleModelsFinalize()
{
    RegistrySlot().reset();
    DefaultModelClassSlot() = nullptr;
}
