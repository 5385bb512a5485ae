/*
 * Brings a model collection into line with a table dictionary in two phases. While an action is
 * constructed it compares dictionary and model, records the wanted values in its Metadata() tree
 * and queues sub actions for fields, reference fields and detail references; InternalExecute later
 * writes them into the model nodes. TAddModel and TModifyModel stand at the top and share the
 * planning methods of TDictTableModelUpdateAction, which take a null model to mean that nothing
 * exists yet. Sub actions planned for a new model therefore start without a model and must receive
 * it before they execute. An element that already matches the dictionary gets no add or modify
 * action.
 */
#include "BrantleModelActions.h"

#include "BrantleModelFields.h"
#include "BrantleModels.h"
#include "BrantleTypes.h"
#include "QFTree.h"
#include "QFTypes.h"

#include "Exceptions.h"
#include "Format.h"
#include "SysUtils.h"

namespace {

// Texts for the assertions below. They are functions, so no QString has to be built during static
// initialization.
QString SNoTable() { return QStringLiteral("No table"); }
QString SNoModel() { return QStringLiteral("No model"); }
QString SNoField() { return QStringLiteral("No field"); }
QString SNoDetailReference() { return QStringLiteral("No detail reference"); }

// The keys are plain ASCII literals, so reading them as Latin-1 loses nothing.
QString Key(const char *key) { return QString::fromLatin1(key); }

// Model labels in the order they are written; a new model also takes its router.
constexpr const char *ModelLabelKeys[] = {"PluralDisplayLabel", "PluralModelName", "DisplayLabel",
                                          "PluralDisplayLabel2", "PluralModelName2", "DisplayLabel2"};

// Creates a detached node of class T, owned by the caller until it is handed to one of the Add
// functions. T must be a TQFNode class with a StaticClass, and without a value the node holds
// Null().
template <typename T>
std::unique_ptr<T> NewNode(const QString &name, const QVariant &value = Null())
{
    // CreateNode returns a pointer to the base class. The static_cast is valid because the class
    // asked for is T's own; release and the new unique_ptr pass ownership on without a gap.
    return std::unique_ptr<T>(static_cast<T *>(TQFNode::CreateNode(T::StaticClass(), name, value).release()));
}

// The dictionary's fields in their order, with their values.
template <typename Proc>
void ForEachDictField(TDictTable *table, Proc proc)
{
    for (int i = 0; i < table->DictFieldCount(); ++i)
        proc(table->GetDictFields(i));
}

// A reference to a class without storage: no model stands behind it, so the framework could
// not load it; the model leaves it out.
bool IsVirtualReference(TDictField *field)
{
    // Both conditions count: a field of type 28 that is stored gives False here and is planned by
    // PlanReferenceFields. PlanFields uses this test to leave the field out, and TAddModel uses it
    // to log what was left out.
    return field->FieldTypeOrdinal() == 28 && !field->IsStoredReference();
}

// Compares without regard to case, so a model column "Customer" is covered by the dictionary
// column "CUSTOMER". The deletion planners take False as the reason to remove a field.
bool HasDictColumn(TDictTable *table, const QString &columnName)
{
    for (int i = 0; i < table->DictFieldCount(); ++i) {
        if (SameText(table->GetDictFields(i)->FldPhName(), columnName))
            return true;
    }
    return false;
}

// The first direct reference field of the model stored under the foreign key.
TBModelField *FindReferenceByForeignKey(TBModel *model, const QString &foreignKeyName)
{
    // A plain field stored under the same name is passed over here, while PlanReferenceFields
    // raises an error for it. Null means that no reference field carries the foreign key.
    for (int i = 0; i < model->FieldCount(); ++i) {
        TBModelField *field = model->GetField(i);
        if (IsReferenceDefinition(field) && SameText(field->PhysicalName(), foreignKeyName))
            return field;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Models

TDictTableModelUpdateAction::TDictTableModelUpdateAction(TBModels *models, TDictTable *table,
                                                         TVorantConnector *connector,
                                                         const TModelUpdateOptions &options)
    : TModelUpdateAction(models), m_table(table), m_connector(connector), m_options(options)
{
    // The planning methods dereference the table without another check. The pointer is kept, not
    // owned, and TAddModel reads the table again when it executes, so the table must live until
    // then.
    Assert(table != nullptr, SNoTable());
}

QString TDictTableModelUpdateAction::GetAsString()
{
    return Metadata()->GetString(QStringLiteral("ModelName"));
}

// Fills the plan with the names and labels that execution writes. Only languages with a
// description get label keys, and WriteModelLabels skips keys the plan lacks, so a missing
// description leaves an existing label alone.
void TDictTableModelUpdateAction::PlanMetadata()
{
    TQFTree *plan = Metadata();
    plan->SetString(QStringLiteral("ModelName"), ClassNameToModelName(Table()->TabLgName()));
    plan->SetString(QStringLiteral("PhysicalName"), Table()->TabPhName());
    // An empty description would blank the label the framework makes from the name.
    const QString labels[] = {Table()->GetDescription(), Table()->Description2()};
    for (int language = 0; language < 2; ++language) {
        if (labels[language].isEmpty())
            continue;
        // The first language uses the bare keys, the second the same keys with "2": a Description2
        // of "Orders" is planned as DisplayLabel2, PluralDisplayLabel2 and PluralModelName2.
        const QString suffix = language == 0 ? QString() : QStringLiteral("2");
        for (const char *key : {"DisplayLabel", "PluralDisplayLabel", "PluralModelName"})
            plan->SetString(Key(key) + suffix, labels[language]);
    }
}

// Decides for plain columns between adding, modifying and doing nothing. Fields are looked up by
// column, not by name, so a field renamed in the dictionary is modified instead of being added a
// second time.
void TDictTableModelUpdateAction::PlanFields()
{
    TBModel *model = Model();
    auto planField = [&](const TDictFieldValues &values) {
        // Without a model there is nothing to look up, so the field is planned as an addition with
        // a null model; TAddModel supplies the model when it executes.
        TBModelField *field = model ? model->FindFieldByPhysicalName(values.ColumnName) : nullptr;
        if (!field)
            AddSubAction(std::make_unique<TAddField>(Models(), model, values, m_options));
        else if (!field->IsContained() && !ModelFieldMatches(field, values))
            AddSubAction(std::make_unique<TModifyField>(Models(), model, field, values, m_options));
    };
    // The class field need not be in the dictionary, so it is planned from generated values, ahead
    // of the dictionary's own fields.
    if (m_options.AutoClassDefine)
        planField(AutoClassFieldValues(Table()->TabLgName(), Table()->TabPhName()));
    ForEachDictField(Table(), [&](TDictField *field) {
        // Stored references go to PlanReferenceFields and containers to PlanDetailReferences.
        // Planning them here as well would give one dictionary field two competing actions.
        if (!field->IsStoredReference() && !field->IsContainer() && !IsVirtualReference(field))
            planField(DictFieldValues(field));
    });
}

// Queues the removal of fields whose column the dictionary does not have. It dereferences the
// model at once, so it can be used only after SetModel; the model itself is not changed while
// planning.
void TDictTableModelUpdateAction::PlanFieldDeletions()
{
    TBModel *model = Model();
    for (int i = model->FieldCount() - 1; i >= 0; --i) {
        TBModelField *field = model->GetField(i);
        if (!HasDictColumn(Table(), field->DBColumnName()))
            AddSubAction(std::make_unique<TDeleteField>(Models(), model, field));
    }
}

// Matches references by foreign-key name, not by column. With the default format "%s_%s", table
// ORDERS and column CUSTOMER give ORDERS_CUSTOMER, and the model is searched for a field stored
// under that name.
void TDictTableModelUpdateAction::PlanReferenceFields()
{
    TBModel *model = Model();
    ForEachDictField(Table(), [&](TDictField *dictField) {
        if (!dictField->IsStoredReference())
            return;
        const TDictFieldValues values = DictFieldValues(dictField);
        TBModelField *field = model ? model->FindFieldByPhysicalName(ForeignKeyPhysicalName(values)) : nullptr;
        // A plain field already stored under the foreign-key name cannot be turned into a
        // reference. The error is raised during planning, that is inside the constructor of the
        // model action, before that action has written anything.
        if (field && !IsReferenceDefinition(field))
            throw EBError(Format(TranslateText(QStringLiteral("Field %s (%s) is not a reference field.")),
                                 {field->FieldName(), field->QualifiedDBColumnName()}));
        if (!field)
            AddSubAction(std::make_unique<TAddReferenceField>(Models(), model, values, m_options));
        else if (!ReferenceFieldMatches(field, dictField))
            AddSubAction(std::make_unique<TModifyReferenceField>(Models(), model, field, values, m_options));
    });
}

// Works like PlanFieldDeletions but looks at reference definitions alone. It too needs a model
// that is already set.
void TDictTableModelUpdateAction::PlanReferenceDeletions()
{
    TBModel *model = Model();
    for (int i = model->FieldCount() - 1; i >= 0; --i) {
        TBModelField *field = model->GetField(i);
        if (IsReferenceDefinition(field) && !HasDictColumn(Table(), field->DBColumnName()))
            AddSubAction(std::make_unique<TDeleteReferenceField>(Models(), model, field));
    }
}

// Handles the containers that PlanFields leaves out, and of these just the ones whose physical
// name the IsDetailForeignKey option accepts. An existing detail is found by the foreign key that
// leads from the detail table back to this container.
void TDictTableModelUpdateAction::PlanDetailReferences()
{
    TBModel *model = Model();
    ForEachDictField(Table(), [&](TDictField *container) {
        if (!container->IsContainer() || !m_options.IsDetailForeignKey(container->FldPhName()))
            return;
        TBModelDetailReference *reference =
            model ? model->FindDetailReferenceByPhysicalName(DetailForeignKeyPhysicalName(container)) : nullptr;
        if (!reference)
            AddSubAction(std::make_unique<TAddDetailReference>(Models(), model, container, m_connector));
        else if (!DetailReferenceMatches(reference, container))
            AddSubAction(
                std::make_unique<TModifyDetailReference>(Models(), model, reference, container, m_connector));
    });
}

void TDictTableModelUpdateAction::PlanDetailDeletions()
{
    TBModel *model = Model();
    for (int i = model->DetailReferenceCount() - 1; i >= 0; --i)
        AddSubAction(std::make_unique<TDeleteDetailReference>(Models(), model, model->GetDetailReference(i)));
}

// Copies labels from the plan to the model in the order of ModelLabelKeys. A key missing from the
// plan is skipped, not cleared. TAddModel passes True for the router; TModifyModel passes False,
// so the router of an existing model is not overwritten.
void TDictTableModelUpdateAction::WriteModelLabels(TBModel *model, bool withRouter)
{
    TQFTree *plan = Metadata();
    if (withRouter) {
        if (TQFNode *router = plan->FindNode(QStringLiteral("DatabaseRouter")))
            model->SetString(router->Name(), router->AsString());
    }
    for (const char *key : ModelLabelKeys) {
        if (TQFNode *node = plan->FindNode(Key(key)))
            model->SetString(Key(key), node->AsString());
    }
}

// Makes the fields named "class" and "id", in any case, the key and takes the key flag from the
// model's other fields. A model with both gets a two-part key. Since it sets the flag in both
// directions, running it again gives the same result.
void TDictTableModelUpdateAction::SetKeyFields(TBModel *model)
{
    for (int i = 0; i < model->FieldCount(); ++i) {
        TBModelField *field = model->GetField(i);
        SetFieldIsKey(field, SameText(field->FieldName(), QStringLiteral("class"))
                                 || SameText(field->FieldName(), QStringLiteral("id")));
    }
}

// A new model has nothing to delete: the deletion steps are left out.
TAddModel::TAddModel(TBModels *models, TDictTable *table, TVorantConnector *connector,
                     const TModelUpdateOptions &options)
    : TDictTableModelUpdateAction(models, table, connector, options)
{
    // Planning runs with a null model here, so the lookups find nothing and the queued actions are
    // additions. Plain fields are queued before the references, whose AddKeyField may take over a
    // plain field's column.
    PlanMetadata();
    PlanFields();
    PlanReferenceFields();
    if (options.AddDetails)
        PlanDetailReferences();
}

void TAddModel::InternalExecute()
{
    TQFTree *plan = Metadata();
    const QString modelName = plan->GetString(QStringLiteral("ModelName"));
    const QString physicalName = plan->GetString(QStringLiteral("PhysicalName"));
    Log("Adding model %s.", {modelName});
    // Planning drops these references silently; they are reported here, when the model is really
    // added.
    ForEachDictField(Table(), [&](TDictField *field) {
        if (IsVirtualReference(field))
            Log("Reference field %s refers to class %s, which has no model. Skipping...",
                {field->FldLgName(), field->FldLkClass()}, true);
    });
    std::unique_ptr<TBModel> model(
        static_cast<TBModel *>(TBModels::DefaultModelClassType()->CreateInstance().release()));
    SetModelName(model.get(), modelName);
    // The physical name is stored only when SamePhisicalName says that the model name does not
    // already stand for it.
    if (!Options().SamePhisicalName(modelName, physicalName))
        model->SetString(QStringLiteral("PhysicalName"), physicalName);
    WriteModelLabels(model.get(), true);
    // The sub actions were built while no model existed, and their InternalExecute asserts one, so
    // they must be given the new model first.
    for (int i = 0; i < SubActions().Count(); ++i)
        SubActions().Items(i)->SetModel(model.get());
    SetKeyFields(model.get());
    // The plain pointer is taken before the move because the unique_ptr is empty afterwards. From
    // AddObject on the collection holds the model, and this action just refers to it.
    TBModel *added = model.get();
    Models()->AddObject(std::move(model));
    SetModel(added);
}

TModifyModel::TModifyModel(TBModels *models, TDictTable *table, TBModel *model, TVorantConnector *connector,
                           const TModelUpdateOptions &options)
    : TDictTableModelUpdateAction(models, table, connector, options)
{
    Assert(model != nullptr, SNoModel());
    // Must come before planning: with Model() still null, PlanFields and the other planners would
    // find nothing and plan additions for elements the model already has, and the deletion
    // planners would dereference null.
    SetModel(model);
    PlanMetadata();
    PlanFields();
    if (options.DeleteFields)
        PlanFieldDeletions();
    PlanReferenceFields();
    if (options.DeleteReferences)
        PlanReferenceDeletions();
    if (options.AddDetails)
        PlanDetailReferences();
    if (options.DeleteDetails)
        PlanDetailDeletions();
    // Counts queued sub actions only. A difference in the model's labels alone does not make the
    // action effective, although InternalExecute writes the labels.
    m_isEffective = SubActions().Count() > 0;
}

void TModifyModel::InternalExecute()
{
    Assert(Model() != nullptr, SNoModel());
    Log("Modifying model %s.", {Metadata()->GetString(QStringLiteral("ModelName"))});
    // Labels and key flags are rewritten here; the model's name and physical name are left as they
    // are.
    WriteModelLabels(Model(), false);
    SetKeyFields(Model());
}

// ---------------------------------------------------------------------------------------
// Fields

TModelFieldUpdateAction::TModelFieldUpdateAction(TBModels *models, TBModel *model, TBModelField *field)
    : TModelUpdateAction(models), m_field(field)
{
    // The model may be null while a new model is being planned; TAddModel sets it later, before
    // the sub action needs it.
    SetModel(model);
}

TFieldValuesAction::TFieldValuesAction(TBModels *models, TBModel *model, TBModelField *field,
                                       const TDictFieldValues &values, const TModelUpdateOptions &options)
    : TModelFieldUpdateAction(models, model, field), m_values(values), m_options(options)
{
}

QString TFieldValuesAction::GetAsString()
{
    return Metadata()->GetString(QStringLiteral("FieldName"));
}

void TFieldValuesAction::PlanMetadata()
{
    PlanFieldValues(Metadata(), m_values);
}

// Shared by adding and modifying, so it takes a field node that exists and writes from the plan
// alone. Captions and extras that the plan leaves empty keep what the node already has.
void TFieldValuesAction::WriteField(TBModelField *field)
{
    TQFTree *plan = Metadata();
    const QString physicalName = plan->GetString(QStringLiteral("PhysicalName"));
    if (!m_options.SamePhisicalName(plan->GetString(QStringLiteral("FieldName")), physicalName))
        field->SetString(QStringLiteral("PhysicalName"), physicalName);
    // The empty QString says that no model is referenced. A plan with DataType "String", Size 32,
    // IsRequired True and IsKey False gives "String(32) not null"; with IsKey True, " primary key"
    // follows.
    SetFieldDefinition(field, plan->GetString(QStringLiteral("DataType")), plan->GetInteger(QStringLiteral("Size")),
                       QString(), plan->GetBoolean(QStringLiteral("IsKey")),
                       plan->GetBoolean(QStringLiteral("IsRequired")), plan->GetInteger(QStringLiteral("Scale")));
    ApplyCaptionValues(field, plan);
    ApplyFieldExtras(field, plan);
}

TAddField::TAddField(TBModels *models, TBModel *model, const TDictFieldValues &values,
                     const TModelUpdateOptions &options)
    : TFieldValuesAction(models, model, nullptr, values, options)
{
    Setup();
}

void TAddField::InternalExecute()
{
    Assert(Model() != nullptr, SNoModel());
    const QString fieldName = Metadata()->GetString(QStringLiteral("FieldName"));
    Log("Adding field %s to Model %s.", {fieldName, Model()->ModelName()});
    // The model takes ownership of the new node and the returned pointer is used from here on. The
    // node is created with its name alone; WriteField supplies the definition and captions.
    TBModelField *field = AddModelField(Model(), NewNode<TBModelField>(fieldName));
    SetField(field);
    WriteField(field);
}

TModifyField::TModifyField(TBModels *models, TBModel *model, TBModelField *field, const TDictFieldValues &values,
                           const TModelUpdateOptions &options)
    : TFieldValuesAction(models, model, field, values, options)
{
    // Checked before Setup so that a missing field shows up when the action is built, not when it
    // runs.
    Assert(field != nullptr, SNoField());
    Setup();
}

void TModifyField::InternalExecute()
{
    Assert(Model() != nullptr, SNoModel());
    Log("Modifying field %s.%s.", {Model()->ModelName(), Field()->FieldName()});
    // The field was found by its column, so its name may differ from the dictionary's. The log
    // line above still shows the old name.
    Field()->Rename(Metadata()->GetString(QStringLiteral("FieldName")));
    WriteField(Field());
}

TDeleteField::TDeleteField(TBModels *models, TBModel *model, TBModelField *field)
    : TModelFieldUpdateAction(models, model, field)
{
    Assert(field != nullptr, SNoField());
    Setup();
}

void TDeleteField::InternalExecute()
{
    RemoveModelField(Model(), Field());
}

QString TDeleteField::GetAsString()
{
    // Reads the name from the field itself, not from the plan, so the field must still exist when
    // this is called.
    return Field()->FieldName();
}

// ---------------------------------------------------------------------------------------
// Reference fields

TReferenceValuesAction::TReferenceValuesAction(TBModels *models, TBModel *model, TBModelField *field,
                                               const TDictFieldValues &values, const TModelUpdateOptions &options)
    : TReferenceFieldUpdateAction(models, model, field), m_values(values), m_options(options)
{
}

void TReferenceValuesAction::PlanMetadata()
{
    PlanReferenceValues(Metadata(), m_values);
}

// Writes the definition and captions common to new and existing references. Unlike WriteField it
// also reads m_values, not just the plan. ReferencedClass "TCustomer" with IsRequired True gives
// "Reference(Customer) not null".
void TReferenceValuesAction::WriteReference(TBModelField *field)
{
    TQFTree *plan = Metadata();
    SetFieldDefinition(field, QStringLiteral("Reference"), 0, ClassNameToModelName(m_values.ReferencedClass), false,
                       plan->GetBoolean(QStringLiteral("IsRequired")), 0);
    ApplyCaptionValues(field, plan);
    // ReferenceName "Customer" gives the value "Customer_Id".
    field->SetString(QStringLiteral("AutoAddFields/Id"),
                     plan->GetString(QStringLiteral("ReferenceName")) + QStringLiteral("_Id"));
}

// A reference holds its stored columns as sub fields: the class part only when AutoClassDefine is
// on, the id part in either case.
void TReferenceValuesAction::AddKeyFields(TBModelField *field)
{
    if (m_options.AutoClassDefine)
        AddKeyField(field, QStringLiteral("CLASS"));
    AddKeyField(field, QStringLiteral("ID"));
}

// A field the model already has under the part's column moves into the reference.
void TReferenceValuesAction::AddKeyField(TBModelField *field, const QString &part)
{
    // The part is appended without a separator: ColumnName "CUSTOMER_" and part "ID" give
    // "CUSTOMER_ID", while AttributeName "Customer" gives the field name "CustomerID".
    const QString physicalName = m_values.ColumnName + part;
    const QString name = m_values.AttributeName + part;
    TBModelField *existing = Model()->FindFieldByPhysicalName(physicalName);
    // The part is already in this reference, so adding it again would duplicate the column.
    if (existing && existing->ParentField() == field)
        return;
    TBModelField *subField = nullptr;
    if (existing) {
        // The field is copied first and its original removed last, because the copy needs the
        // original intact. The copy keeps its own name and settings, so "name" is not used in this
        // case. After RemoveChild the old pointer must not be used again.
        std::unique_ptr<TQFTree> copy = TQFTree::Clone(existing->ClassType(), existing);
        subField = AddSubField(field, std::unique_ptr<TBModelField>(static_cast<TBModelField *>(copy.release())));
        existing->Parent()->RemoveChild(existing);
    } else {
        subField = AddSubField(field, NewNode<TBModelField>(name));
    }
    // Compares the sub field's actual name, since a moved field may be called something other than
    // "name".
    if (!m_options.SamePhisicalName(subField->FieldName(), physicalName))
        subField->SetString(QStringLiteral("PhysicalName"), physicalName);
}

TAddReferenceField::TAddReferenceField(TBModels *models, TBModel *model, const TDictFieldValues &values,
                                       const TModelUpdateOptions &options)
    : TReferenceValuesAction(models, model, nullptr, values, options)
{
    Setup();
}

// The reference is put into the model before its key fields are made, because AddKeyField searches
// the model for columns to move and compares their parent with this field.
void TAddReferenceField::InternalExecute()
{
    Assert(Model() != nullptr, SNoModel());
    TQFTree *plan = Metadata();
    const QString referenceName = plan->GetString(QStringLiteral("ReferenceName"));
    Log("Adding reference field %s to Model %s.", {referenceName, Model()->ModelName()});
    TBModelField *field = AddModelField(Model(), NewNode<TBModelField>(referenceName));
    SetField(field);
    const QString foreignKeyName = plan->GetString(QStringLiteral("ForeignKeyName"));
    // As for plain fields, the foreign-key name is written only when the reference name does not
    // already imply it.
    if (!Options().SamePhisicalName(referenceName, foreignKeyName))
        field->SetString(QStringLiteral("PhysicalName"), foreignKeyName);
    WriteReference(field);
    AddKeyFields(field);
}

// Takes the name from the plan, since no field exists before execution.
QString TAddReferenceField::GetAsString()
{
    return Metadata()->GetString(QStringLiteral("ReferenceName"));
}

TModifyReferenceField::TModifyReferenceField(TBModels *models, TBModel *model, TBModelField *field,
                                             const TDictFieldValues &values, const TModelUpdateOptions &options)
    : TReferenceValuesAction(models, model, field, values, options)
{
    Assert(field != nullptr, SNoField());
    Setup();
}

// Key fields and the physical name stay as they are.
void TModifyReferenceField::InternalExecute()
{
    Field()->Rename(Metadata()->GetString(QStringLiteral("ReferenceName")));
    WriteReference(Field());
}

// Shows the field's current name, which is the old one until InternalExecute has renamed it.
QString TModifyReferenceField::GetAsString()
{
    return Field()->FieldName();
}

TDeleteReferenceField::TDeleteReferenceField(TBModels *models, TBModel *model, TBModelField *field)
    : TReferenceFieldUpdateAction(models, model, field)
{
    Assert(field != nullptr, SNoField());
    Setup();
}

// Logs nothing itself, and relies on RemoveModelField to assert the model and the field.
void TDeleteReferenceField::InternalExecute()
{
    RemoveModelField(Model(), Field());
}

QString TDeleteReferenceField::GetAsString()
{
    return Field()->FieldName();
}

// ---------------------------------------------------------------------------------------
// Detail references

TDetailReferenceUpdateAction::TDetailReferenceUpdateAction(TBModels *models, TBModel *model,
                                                           TBModelDetailReference *detailReference,
                                                           TVorantConnector *connector)
    : TModelUpdateAction(models), m_detailReference(detailReference), m_connector(connector)
{
    SetModel(model);
}

// Describes an existing detail reference in the plan. It dereferences DetailReference() unchecked,
// so it does not suit TAddDetailReference, which starts with a null one.
void TDetailReferenceUpdateAction::PlanCurrentValues()
{
    TQFTree *plan = Metadata();
    plan->SetString(QStringLiteral("DetailReferenceName"), DetailReference()->DetailReferenceName());
    plan->SetString(QStringLiteral("DetailModelName"), DetailReference()->DetailModelName());
    plan->SetString(QStringLiteral("ForeignKeyName"), DetailReference()->DBForeignKeyName());
}

TAddDetailReference::TAddDetailReference(TBModels *models, TBModel *model, TDictField *container,
                                         TVorantConnector *connector)
    : TDetailReferenceUpdateAction(models, model, nullptr, connector), m_container(container)
{
    // Needed before Setup, as PlanMetadata reads the container without a check.
    Assert(container != nullptr, SNoField());
    Setup();
}

// Beside the values it shows, the plan keeps what execution looks up, so that it needs the
// dictionary no more.
void TAddDetailReference::PlanMetadata()
{
    TQFTree *plan = Metadata();
    QString modelName = ClassNameToModelName(m_container->FldLkClass());
    // An existing model for the detail table decides the name, which may differ from the one
    // derived from the class. Otherwise the class name is used: "TOrderItem" gives "OrderItem".
    if (TBModel *detailModel = Models()->FindModelByPhysicalName(m_container->FldLkTable()))
        modelName = detailModel->ModelName();
    plan->SetString(QStringLiteral("DetailReferenceName"), PluralizeName(modelName));
    plan->SetString(QStringLiteral("DetailModelName"), modelName);
    // ForeignKeyName holds the container's own physical name. Execution searches by
    // DetailForeignKeyName, the key that leads from the detail back to the container.
    plan->SetString(QStringLiteral("ForeignKeyName"), m_container->FldPhName());
    plan->SetString(QStringLiteral("DetailTableName"), m_container->FldLkTable());
    plan->SetString(QStringLiteral("DetailClassName"), m_container->FldLkClass());
    plan->SetString(QStringLiteral("ContainerName"), m_container->FldLgName());
    plan->SetString(QStringLiteral("DetailForeignKeyName"), DetailForeignKeyPhysicalName(m_container));
}

// Builds the detail reference detached and attaches it as the last step. Both early returns log a
// message and leave the model unchanged, and the unfinished node is freed with its unique_ptr.
void TAddDetailReference::InternalExecute()
{
    Assert(Model() != nullptr, SNoModel());
    TQFTree *plan = Metadata();
    const QString referenceName = plan->GetString(QStringLiteral("DetailReferenceName"));
    Log("Adding detail reference %s to Model %s.", {referenceName, Model()->ModelName()});
    // Looked up again by table name, because the detail model may have been added since planning.
    TBModel *detailModel = Models()->FindModelByPhysicalName(plan->GetString(QStringLiteral("DetailTableName")));
    if (!detailModel) {
        Log("Couldn't find model for table %s. Skipping...", {plan->GetString(QStringLiteral("DetailClassName"))},
            true);
        return;
    }
    auto reference = NewNode<TBModelDetailReference>(referenceName, detailModel->ModelName());
    const QString foreignKeyName = plan->GetString(QStringLiteral("DetailForeignKeyName"));
    reference->SetString(QStringLiteral("PhysicalName"), foreignKeyName);
    // An empty name is not searched for: it would match a reference field that has no physical
    // name of its own and tie the detail to the wrong field.
    TBModelField *referenceField =
        foreignKeyName.isEmpty() ? nullptr : FindReferenceByForeignKey(detailModel, foreignKeyName);
    // Without its reference field the framework cannot fill the detail: it is left out.
    if (!referenceField) {
        Log("Couldn't find a reference field in detail model %s for foreign key %s. Skipping...",
            {detailModel->ModelName(), plan->GetString(QStringLiteral("ContainerName"))}, true);
        return;
    }
    // The framework is given the name of the field in the detail model, which may differ from the
    // foreign key it was found by.
    reference->SetString(QStringLiteral("ReferenceField"), referenceField->FieldName());
    AddModelDetailReference(Model(), std::move(reference));
}

QString TAddDetailReference::GetAsString()
{
    return Metadata()->GetString(QStringLiteral("DetailReferenceName"));
}

TModifyDetailReference::TModifyDetailReference(TBModels *models, TBModel *model,
                                               TBModelDetailReference *detailReference, TDictField *container,
                                               TVorantConnector *connector)
    : TDetailReferenceUpdateAction(models, model, detailReference, connector)
{
    // Both the container and the detail reference must exist; TAddDetailReference can check the
    // container alone.
    Assert(container != nullptr, SNoField());
    Assert(detailReference != nullptr, SNoDetailReference());
    Setup();
}

void TModifyDetailReference::InternalExecute()
{
    Log("Modifying detail reference %s.", {DetailReference()->DetailReferenceName()});
    DetailReference()->Rename(Metadata()->GetString(QStringLiteral("DetailReferenceName")));
}

QString TModifyDetailReference::GetAsString()
{
    // Gives the name the reference has now, so the text changes once InternalExecute has renamed
    // it.
    return DetailReference()->DetailReferenceName();
}

TDeleteDetailReference::TDeleteDetailReference(TBModels *models, TBModel *model,
                                               TBModelDetailReference *detailReference)
    : TDetailReferenceUpdateAction(models, model, detailReference, nullptr)
{
    // Deleting needs just the existing reference, so neither a container nor a connector is passed
    // on.
    Assert(detailReference != nullptr, SNoDetailReference());
    Setup();
}

void TDeleteDetailReference::InternalExecute()
{
    // Logged before the removal, because the name is read from the reference that is about to go.
    Log("Deleting detail reference %s.", {DetailReference()->DetailReferenceName()});
    RemoveModelDetailReference(Model(), DetailReference());
}

QString TDeleteDetailReference::GetAsString()
{
    return DetailReference()->DetailReferenceName();
}
