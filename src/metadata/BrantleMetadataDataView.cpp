/*
 * Answers questions about the tables of a data view from its metadata nodes: which model a table
 * shows, and with which fields, labels, database, rules and rights. Many settings are read from
 * the table first, and the model fills the gap, so those methods need a model that can be
 * resolved. A detail table can get its model through its master, and the view is found by climbing
 * the parents, so a table must hang in the tree before it is asked. The field list is filled from
 * the model on first use and kept as nodes, which the lookups by alias, column and model field
 * then walk.
 */
#include "BrantleMetadataDataView.h"

#include "BrantleAuth.h"
#include "BrantleConfig.h"
#include "BrantleModelFields.h"
#include "BrantleModels.h"
#include "BrantleRules.h"
#include "BrantleViewFields.h"
#include "BrantleViewTableStore.h"

#include "QFUtils.h"

#include "Format.h"

namespace {

QString SViewFieldNotFound() { return QStringLiteral("ViewField %s not found."); }
QString SNoFieldWithColumn() { return QStringLiteral("Couldn't find a field with DB column name %s."); }
QString SNoFieldForModelField() { return QStringLiteral("ViewField not found for model field %s."); }
QString SNoDetailReference() { return QStringLiteral("Couldn't find detail reference from %s to %s."); }
QString SNoViewForTable() { return QStringLiteral("Structure error. View not found for TBViewTable."); }
QString SNoViewForTables() { return QStringLiteral("Structure error. View not found for TBViewTables."); }
QString SNoMaster() { return QStringLiteral("The view table is no detail table"); }
QString SMissingArgument() { return QStringLiteral("Missing argument"); }

// Both registration functions use these constants, so an id changed here stays the same for
// registering and for removing.
const QString DataViewId = QStringLiteral("Sys$Data");
const QString FileReferenceId = QStringLiteral("FileReference");
const QString HTMLMemoId = QStringLiteral("HTMLMemo");
// A data view with this image name counts as having no image of its own, and ImageName turns to
// the main table.
const QString DefaultViewImage = QStringLiteral("default_view");

bool Named(const QString &name, const char *expected)
{
    return TCaseInsEqualityComparer::Equals(name, QLatin1String(expected));
}

// Creates each rule's implementation, hands it the rule and the procedure, and frees it.
void ApplyRuleNode(TBRule *rule, const TBRuleImplProc &applyProc)
{
    std::unique_ptr<TBRuleImpl> impl = SharedRuleImplFactory()->CreateObject(rule->Name());
    impl->SetRule(rule);
    // The implementation is destroyed when this function returns, so the procedure may use the
    // pointer during the call but must not keep it.
    applyProc(impl.get());
}

} // namespace

// Shared by view tables and view fields: the own rules, then the others' rules the own
// ones do not repeat.
void ApplyRulesOf(TBRules *own, TBRules *inherited, const TBRuleImplProc &applyProc)
{
    Assert(bool(applyProc), SMissingArgument());
    // Either list may be null and is then skipped. Without an own list, every inherited rule is
    // applied.
    if (own) {
        for (int i = 0; i < own->RuleCount(); ++i)
            ApplyRuleNode(own->GetRule(i), applyProc);
    }
    if (inherited) {
        for (int i = 0; i < inherited->RuleCount(); ++i) {
            TBRule *rule = inherited->GetRule(i);
            // Rules are matched by name alone, whatever their settings. With own rules A and B and
            // inherited rules B and C, the procedure sees A, B, C, and the inherited B is left
            // out.
            if (!own || !own->HasRule(rule))
                ApplyRuleNode(rule, applyProc);
        }
    }
}

// ---------------------------------------------------------------------------------------
// TBViewTable: position and model

TQFClass TBViewTable::GetChildClass(const QString &name) const
{
    // GetFields, GetDetailTables and Rules cast their child nodes statically, which holds only
    // while these names yield these classes.
    if (Named(name, "Fields"))
        return TBViewFields::StaticClass();
    if (Named(name, "DetailTables"))
        return TBViewTables::StaticClass();
    if (Named(name, "Rules"))
        return TBRules::StaticClass();
    return TBMetadataItem::GetChildClass(name);
}

TQFNode *TBViewTable::FindNode(const QString &path, bool createMissingNodes)
{
    // Missing nodes are created in the own tree at most: the search in the model below passes
    // false, so that asking a view table for a path does not extend the model's definition.
    TQFNode *node = TBMetadataItem::FindNode(path, createMissingNodes);
    if (node || m_findingNode)
        return node;
    // While the flag is set, lookups on this same table that happen during the search in the model
    // stay in the own tree, so the fallback cannot call itself. It has to be cleared on an
    // exception as well, or the table would never fall back to its model again.
    m_findingNode = true;
    try {
        if (HasModelName())
            node = Model()->FindNode(path, false);
    } catch (...) {
        m_findingNode = false;
        throw;
    }
    m_findingNode = false;
    return node;
}

QString TBViewTable::ModelName()
{
    // The base version is called on purpose: the override of FindNode needs the model name for its
    // fallback, and it could also return a node that belongs to the model instead of the table.
    TQFNode *own = TBMetadataItem::FindNode(QStringLiteral("Model"), false);
    const QString name = own ? own->AsExpandedString() : QString();
    if (!name.isEmpty())
        return name;
    // A detail table may leave out the Model node and name a detail reference instead; the
    // master's model then tells which model that reference leads to. With neither, the name stays
    // empty, which is what HasModelName tests.
    const QString reference = ModelDetailReferenceName();
    if (IsDetail() && !reference.isEmpty())
        return MasterTable()->Model()->DetailReferenceByName(reference)->DetailModelName();
    return QString();
}

TBModel *TBViewTable::Model()
{
    TBViews *views = View()->Catalog();
    // The catalog holding the view supplies the models. The configuration steps in when the view
    // has no catalog or the catalog has no models.
    TBModels *models = views && views->Models() ? views->Models() : ConfigInstance()->Models();
    return models->ModelByName(ModelName());
}

QString TBViewTable::ModelDetailReferenceName()
{
    TQFNode *own = TBMetadataItem::FindNode(QStringLiteral("DetailReference"), false);
    return own ? own->AsString() : QString();
}

TBModelDetailReference *TBViewTable::ModelDetailReference()
{
    TBViewTable *master = MasterTable();
    Assert(master != nullptr, SNoMaster());
    TBModel *masterModel = master->Model();
    // The search by model comes first, and the DetailReference name of the table counts only when
    // that search finds nothing. If both fail, the error names the master's model and this table's
    // model.
    TBModelDetailReference *reference = masterModel->FindDetailReferenceByModel(Model());
    const QString name = ModelDetailReferenceName();
    if (!reference && !name.isEmpty())
        reference = masterModel->FindDetailReference(name);
    if (!reference)
        throw EBError(Format(SNoDetailReference(), {master->ModelName(), ModelName()}));
    return reference;
}

bool TBViewTable::IsDetail() const
{
    return dynamic_cast<TBViewTables *>(Parent()) != nullptr;
}

TBViewTable *TBViewTable::MasterTable() const
{
    auto *tables = dynamic_cast<TBViewTables *>(Parent());
    return tables ? tables->Table() : nullptr;
}

TBDataView *TBViewTable::View() const
{
    // The main table has the view as its parent. A detail table asks its master, which climbs one
    // level further on each call until it reaches the view. The last case covers a list of tables
    // that hangs directly below a view and so has no master.
    if (auto *view = dynamic_cast<TBDataView *>(Parent()))
        return view;
    if (TBViewTable *master = MasterTable())
        return master->View();
    if (auto *tables = dynamic_cast<TBViewTables *>(Parent()))
        return tables->View();
    throw EBError(SNoViewForTable());
}

// ---------------------------------------------------------------------------------------
// TBViewTable: keys

QString TBViewTable::DisplayLabel()
{
    ConfigInstance();
    const QString label = GetString(QStringLiteral("DisplayLabel"));
    return label.isEmpty() ? GetDefaultDisplayLabel() : label;
}

QString TBViewTable::GetDefaultDisplayLabel()
{
    // A detail table is labelled by its detail reference, so two detail tables that show the same
    // model can still carry different labels.
    return IsDetail() ? ModelDetailReference()->DisplayLabel() : Model()->DisplayLabel();
}

QString TBViewTable::PluralDisplayLabel()
{
    ConfigInstance();
    const QString label = GetString(QStringLiteral("PluralDisplayLabel"));
    return label.isEmpty() ? Model()->PluralDisplayLabel() : label;
}

QString TBViewTable::DefaultSorting()
{
    const QString sorting = GetString(QStringLiteral("DefaultSorting"));
    return sorting.isEmpty() ? Model()->DefaultSorting() : sorting;
}

QString TBViewTable::DefaultFilter()
{
    const QString filter = GetString(QStringLiteral("DefaultFilter"));
    // The parentheses keep an "or" inside the filter together when further conditions are joined
    // to it: "A = 1 or B = 2" becomes "(A = 1 or B = 2)". An empty filter stays empty, since "()"
    // would be no valid condition.
    return filter.isEmpty() ? QString() : QLatin1Char('(') + filter + QLatin1Char(')');
}

QString TBViewTable::ImageName()
{
    const QString name = GetString(QStringLiteral("ImageName"));
    return name.isEmpty() ? Model()->ImageName() : name;
}

bool TBViewTable::IsLarge()
{
    // The node is looked for before its value is read, because a plain GetBoolean could not tell
    // an explicit false from a setting that is absent. IsReadOnly works the same way.
    return FindNode(QStringLiteral("IsLarge")) ? GetBoolean(QStringLiteral("IsLarge")) : Model()->IsLarge();
}

bool TBViewTable::IsReadOnly()
{
    return FindNode(QStringLiteral("IsReadOnly")) ? GetBoolean(QStringLiteral("IsReadOnly")) : Model()->IsReadOnly();
}

QString TBViewTable::DatabaseName()
{
    // The table's own router decides first, then the view, then the model. The router is looked up
    // with the base FindNode, so that a router in the model's tree is not mistaken for one of the
    // table.
    if (TQFNode *router = TBMetadataItem::FindNode(QStringLiteral("DatabaseRouter"), false))
        return SharedDatabaseRouterFactory()->GetDatabaseName(router->AsString(), this, router);
    const QString name = View()->DatabaseName();
    return name.isEmpty() ? Model()->DatabaseName() : name;
}

TBRules *TBViewTable::Rules()
{
    return static_cast<TBRules *>(FindChild(QStringLiteral("Rules"), true));
}

// ---------------------------------------------------------------------------------------
// TBViewTable: fields

TBViewFields *TBViewTable::GetFields()
{
    auto *fields = static_cast<TBViewFields *>(FindChild(QStringLiteral("Fields"), true));
    // Fields that are already there are taken as they stand, so one explicit field is enough to
    // keep the model's fields from being added. Without a model name there is nothing to add, and
    // the list is returned empty.
    if (fields->ChildCount() > 0 || !HasModelName())
        return fields;
    TBModel *model = Model();
    // The nodes added here stay in the tree, so later calls return at the check above, and fields
    // added to the model afterwards do not show up in this table.
    for (int i = 0; i < model->FieldCount(); ++i) {
        TBModelField *modelField = model->GetField(i);
        fields->AddChild(modelField->FieldName());
        TQFNode *autoAdd = modelField->FindNode(QStringLiteral("AutoAddFields"));
        if (!autoAdd)
            continue;
        for (int j = 0; j < autoAdd->ChildCount(); ++j) {
            TQFNode *child = autoAdd->GetChild(j);
            // Each AutoAddFields entry becomes a further view field right after the one it belongs
            // to, with a dotted name: an entry City below the model field Customer gives
            // Customer.City. The entry's expanded text becomes the value of the new node.
            TQFNode *added = fields->AddChild(modelField->FieldName() + QLatin1Char('.') + child->Name(),
                                              child->AsExpandedString());
            for (int k = 0; k < child->ChildCount(); ++k) {
                TQFNode *setting = child->GetChild(k);
                // The settings below the entry are copied into new nodes, so changing them in the
                // view leaves the model's entry alone.
                added->AddChild(setting->Name())->Assign(setting);
            }
        }
    }
    return fields;
}

int TBViewTable::FieldCount()
{
    return GetFields()->FieldCount();
}

TBViewField *TBViewTable::Fields(int index)
{
    return GetFields()->Fields(index);
}

TBViewField *TBViewTable::FindField(const QString &name)
{
    return static_cast<TBViewField *>(GetFields()->FindChild(name));
}

TBViewField *TBViewTable::FieldByName(const QString &name)
{
    return static_cast<TBViewField *>(GetFields()->ChildByName(name));
}

TBViewField *TBViewTable::FindFieldByAliasedName(const QString &aliasedName)
{
    for (int i = 0; i < FieldCount(); ++i) {
        // Aliases are compared without regard to case, and the first match in field order wins
        // when two fields share one.
        if (TCaseInsEqualityComparer::Equals(Fields(i)->AliasedName(), aliasedName))
            return Fields(i);
    }
    return nullptr;
}

TBViewField *TBViewTable::FieldByAliasedName(const QString &aliasedName)
{
    TBViewField *field = FindFieldByAliasedName(aliasedName);
    if (!field)
        throw EBError(Format(SViewFieldNotFound(), {aliasedName}));
    return field;
}

TBViewField *TBViewTable::FindFieldByDBColumnName(const QString &dbColumnName)
{
    for (int i = 0; i < FieldCount(); ++i) {
        // A view field may have no model field behind it; it is passed over, because it has no
        // column name to compare.
        TBModelField *modelField = Fields(i)->FindModelField();
        if (modelField && TCaseInsEqualityComparer::Equals(modelField->DBColumnName(), dbColumnName))
            return Fields(i);
    }
    return nullptr;
}

TBViewField *TBViewTable::FieldByDBColumnName(const QString &dbColumnName)
{
    TBViewField *field = FindFieldByDBColumnName(dbColumnName);
    if (!field)
        throw EBError(Format(SNoFieldWithColumn(), {dbColumnName}));
    return field;
}

TBViewField *TBViewTable::FindFieldByModelField(TBModelField *modelField)
{
    for (int i = 0; i < FieldCount(); ++i) {
        // Model fields are compared by address, so the argument must come from the model this
        // table resolves to. A field of the same name in another model does not match.
        if (Fields(i)->FindModelField() == modelField)
            return Fields(i);
    }
    return nullptr;
}

TBViewField *TBViewTable::FieldByModelField(TBModelField *modelField)
{
    TBViewField *field = FindFieldByModelField(modelField);
    if (!field)
        throw EBError(Format(SNoFieldForModelField(), {modelField ? modelField->Name() : QString()}));
    return field;
}

std::vector<TBViewField *> TBViewTable::FieldsByModelFields(const std::vector<TBModelField *> &modelFields)
{
    std::vector<TBViewField *> fields;
    // The result has the order and length of the argument, because a model field without a view
    // field throws instead of being skipped.
    for (TBModelField *modelField : modelFields)
        fields.push_back(FieldByModelField(modelField));
    return fields;
}

TBViewField *TBViewTable::FindParentField(const QString &fieldName)
{
    const QString separator = ConfigInstance()->MultiFieldSeparator();
    // Only the first part of a combined name is used: with ";" as the separator, "Street;City" is
    // looked up as "Street".
    const QString name = fieldName.contains(separator) ? fieldName.section(separator, 0, 0) : fieldName;
    TBModelField *modelField = Model()->FindField(name);
    // A field at the top level of the model has no parent, so the answer is null, just as for an
    // unknown name.
    if (!modelField || !modelField->ParentField())
        return nullptr;
    return FindFieldByModelField(modelField->ParentField());
}

std::vector<TBViewField *> TBViewTable::GetFieldArray(const TBViewFieldPredicate &filter)
{
    // A filter is required here, whereas GetFilterByFields takes a missing predicate to mean that
    // every entry is wanted.
    Assert(bool(filter), SMissingArgument());
    std::vector<TBViewField *> fields;
    for (int i = 0; i < FieldCount(); ++i) {
        if (filter(Fields(i)))
            fields.push_back(Fields(i));
    }
    return fields;
}

QStringList TBViewTable::GetFieldNames()
{
    if (FieldCount() == 0)
        return Model()->GetFields()->GetFieldNames();
    QStringList names;
    for (int i = 0; i < FieldCount(); ++i)
        names.append(Fields(i)->FieldName());
    return names;
}

QStringList TBViewTable::GetKeyFieldAliasedNames()
{
    QStringList names;
    // The model decides which fields form the key and in which order; the view only renames them.
    // A key field that the view does not show keeps its model name.
    for (const QString &name : Model()->GetKeyFieldNames())
        names.append(ApplyFieldAliasedName(name));
    return names;
}

QString TBViewTable::ApplyFieldAliasedName(const QString &fieldName)
{
    TBViewField *field = FindField(fieldName);
    return field ? field->AliasedName() : fieldName;
}

bool TBViewTable::IsFieldVisible(TBViewField *field)
{
    Assert(field != nullptr, SMissingArgument());
    if (field->IsVisible())
        return true;
    // The controller's list can show a field that is hidden by its own setting, but it cannot hide
    // a visible one, as that case has already returned.
    const QStringList visible = GetStringArray(QStringLiteral("Controller/VisibleFields"));
    return visible.contains(field->AliasedName(), Qt::CaseInsensitive);
}

std::vector<TBFilterByViewField> TBViewTable::GetFilterByFields(const TBFilterByPredicate &predicate)
{
    std::vector<TBFilterByViewField> entries;
    for (int i = 0; i < FieldCount(); ++i) {
        for (const TBFilterByViewField &entry : Fields(i)->GetFilterByFields()) {
            if (!predicate || predicate(entry))
                entries.push_back(entry);
        }
    }
    return entries;
}

// ---------------------------------------------------------------------------------------
// TBViewTable: detail tables, names, layouts, stores, defaults, rules

TBViewTables *TBViewTable::GetDetailTables()
{
    return static_cast<TBViewTables *>(FindChild(QStringLiteral("DetailTables"), true));
}

int TBViewTable::DetailTableCount()
{
    TBViewTables *tables = GetDetailTables();
    int count = 0;
    for (int i = 0; i < tables->ChildCount(); ++i) {
        // The list can also hold nodes of other classes, because only the child name Table yields
        // a view table. DetailTables skips the same nodes, so the count and the index agree.
        if (dynamic_cast<TBViewTable *>(tables->GetChild(i)))
            ++count;
    }
    return count;
}

TBViewTable *TBViewTable::DetailTables(int index)
{
    TBViewTables *tables = GetDetailTables();
    int position = 0;
    for (int i = 0; i < tables->ChildCount(); ++i) {
        if (auto *table = dynamic_cast<TBViewTable *>(tables->GetChild(i))) {
            // The position moves on only at view tables. If the children are a table, another node
            // and a table, index 1 gives the third child. An index out of range gives null.
            if (position++ == index)
                return table;
        }
    }
    return nullptr;
}

int TBViewTable::GetDetailTableIndex(TBViewTable *viewTable)
{
    for (int i = 0; i < DetailTableCount(); ++i) {
        if (DetailTables(i) == viewTable)
            return i;
    }
    return -1;
}

TBViewTable *TBViewTable::DetailTableByName(const QString &name)
{
    return static_cast<TBViewTable *>(GetDetailTables()->ChildByName(name));
}

TBViewTable *TBViewTable::AddDetailTable(std::unique_ptr<TBViewTable> viewTable)
{
    Assert(viewTable != nullptr, SMissingArgument());
    // The tree takes ownership of the table, and the returned pointer is only borrowed from it.
    return static_cast<TBViewTable *>(GetDetailTables()->AddChild(std::move(viewTable)));
}

QStringList TBViewTable::GetNamePath()
{
    TBViewTable *master = MasterTable();
    if (!master)
        return QStringList();
    const QString reference = ModelDetailReferenceName();
    // The path grows from the top down, and a table without a master adds nothing. A detail Items
    // below a detail Orders gives Orders, Items. The reference name is preferred because two
    // details of one master can share a model.
    return master->GetNamePath() << (reference.isEmpty() ? ModelName() : reference);
}

QString TBViewTable::GetResourceURI()
{
    const QString viewURI = View()->GetResourceURI();
    // A view without a URI gives its tables none either, instead of a path that begins with a
    // slash.
    if (viewURI.isEmpty())
        return viewURI;
    return viewURI + QLatin1Char('/') + JoinTexts(GetNamePath(), QStringLiteral("/"));
}

bool TBViewTable::IsAccessGranted(const QString &mode)
{
    TBConfig *config = ConfigInstance();
    // Both the table's URI and the model's must grant the mode, so a view can narrow the rights on
    // a model but not widen them.
    return config->IsAccessGranted(GetResourceURI(), mode) && config->IsAccessGranted(Model()->GetResourceURI(), mode);
}

TBLayout *TBViewTable::FindLayout(const QString &kind)
{
    // The layout name joins the view's name, the name path and the kind. For a view Sales, the
    // detail path Orders, Items and the kind Grid, it is Sales.Orders.Items_Grid.
    const QString name = ConcatWithSeparator(View()->PersistentName(), QStringLiteral("."),
                                             JoinTexts(GetNamePath(), QStringLiteral(".")));
    TBViews *views = View()->Catalog();
    return views ? views->Layouts()->FindLayout(name + QLatin1Char('_') + kind) : nullptr;
}

std::unique_ptr<TBViewTableStore> TBViewTable::CreateStore()
{
    return std::make_unique<TBViewTableStore>(this);
}

std::unique_ptr<TQFNode> TBViewTable::GetDefaultValues(bool keyOnly)
{
    auto node = std::make_unique<TQFNode>();
    for (int i = 0; i < FieldCount(); ++i) {
        TBViewField *field = Fields(i);
        if (!keyOnly || field->IsKey())
            field->AppendDefaultValues(node.get());
    }
    return node;
}

void TBViewTable::ApplyRules(const TBRuleImplProc &applyProc)
{
    // The own rules go first, so a rule of the table takes the place of the model's rule of the
    // same name.
    ApplyRulesOf(Rules(), Model()->Rules(), applyProc);
}

// ---------------------------------------------------------------------------------------
// TBViewTables, TBViewFields

TQFClass TBViewTables::GetChildClass(const QString &name) const
{
    return Named(name, "Table") ? TBViewTable::StaticClass() : TBMetadataItem::GetChildClass(name);
}

TBViewTable *TBViewTables::Table() const
{
    return dynamic_cast<TBViewTable *>(Parent());
}

TBDataView *TBViewTables::View() const
{
    // Together with TBViewTable::View this climbs the tree by turns, one parent at a time, until
    // the data view is reached or a parent of another class ends in the error.
    if (TBViewTable *table = Table())
        return table->View();
    if (auto *view = dynamic_cast<TBDataView *>(Parent()))
        return view;
    throw EBError(SNoViewForTables());
}

TQFClass TBViewFields::GetChildClass(const QString &) const
{
    return TBViewField::StaticClass();
}

TBViewTable *TBViewFields::Table() const
{
    return dynamic_cast<TBViewTable *>(Parent());
}

TBViewField *TBViewFields::Fields(int index) const
{
    return static_cast<TBViewField *>(GetChild(index));
}

// ---------------------------------------------------------------------------------------
// TBDataView

TQFClass TBDataView::GetChildClass(const QString &name) const
{
    return Named(name, "MainTable") ? TBViewTable::StaticClass() : TBView::GetChildClass(name);
}

TBViewTable *TBDataView::MainTable()
{
    return static_cast<TBViewTable *>(FindChild(QStringLiteral("MainTable"), true));
}

QString TBDataView::DisplayLabel()
{
    const QString label = TBView::DisplayLabel();
    // A view shows many records, hence the plural label of the main table.
    return label.isEmpty() ? MainTable()->PluralDisplayLabel() : label;
}

QString TBDataView::ImageName()
{
    const QString name = TBView::ImageName();
    return name == DefaultViewImage ? DefaultImageName() : name;
}

QString TBDataView::DefaultImageName()
{
    return MainTable()->ImageName();
}

QString TBDataView::DatabaseName()
{
    if (TQFNode *router = FindChild(QStringLiteral("DatabaseRouter")))
        return SharedDatabaseRouterFactory()->GetDatabaseName(router->AsString(), this, router);
    // The empty result tells TBViewTable::DatabaseName that the view has no say, so that it goes
    // on to the model.
    return QString();
}

// ---------------------------------------------------------------------------------------
// Registration

void BrantleMetadataDataViewInitialize()
{
    // Removing first makes a repeated call harmless, as no id is registered twice.
    BrantleMetadataDataViewFinalize();
    ViewRegistry()->RegisterClass(DataViewId, TBDataView::StaticClass());
    SharedDataTypeRegistry()->RegisterClass(FileReferenceId, TBFileReferenceDataType::StaticClass());
    SharedDataTypeRegistry()->RegisterClass(HTMLMemoId, TBHTMLMemoDataType::StaticClass());
}

void BrantleMetadataDataViewFinalize()
{
    // HasInstance is asked before ViewRegistry is used, and each id is checked before it is
    // removed, so this can run before any registration and more than once.
    if (TBViewRegistry::HasInstance() && ViewRegistry()->HasClass(DataViewId))
        ViewRegistry()->UnregisterClass(DataViewId);
    for (const QString &id : {FileReferenceId, HTMLMemoId}) {
        if (SharedDataTypeRegistry()->HasClass(id))
            SharedDataTypeRegistry()->UnregisterClass(id);
    }
}
