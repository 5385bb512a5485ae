/*
 * Plans the changes a dictionary module calls for and runs them later as a separate step. The
 * creator indexes the catalog's models, then looks up each retrieved table and puts an add or a
 * modify action into an owning list, which it returns. Executing that list hands its log handler
 * to each top-level action, which runs itself and then its sub-actions, their messages passing
 * back up through the parents. The index and the set of handled names belong to one planning call
 * and are cleared at the start of the next.
 */
#include "BrantleModelCreator.h"

#include "BrantleMetadataHelpers.h"
#include "BrantleModelActions.h"
#include "BrantleModels.h"
#include "QFTree.h"
#include "QFTypes.h"
#include "TDictModule.h"
#include "TDictTable.h"
#include "VorantRef.h"

#include "Exceptions.h"
#include "Format.h"
#include "SysUtils.h"

namespace {

QString SNoAction() { return QStringLiteral("No action"); }
QString SNoCatalog() { return QStringLiteral("No models catalog"); }
QString SNoConnector() { return QStringLiteral("No connector"); }
QString SNoModule() { return QStringLiteral("No module"); }
QString SNoContainer() { return QStringLiteral("No container"); }

// The answer is passed in as false, so without a handler, or with one that leaves it alone,
// nothing is allowed.
bool AskAllowed(const TAllowModelEvent &handler, const QString &name)
{
    bool allow = false;
    if (handler)
        handler(name, allow);
    return allow;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TModelUpdateOptions

bool TModelUpdateOptions::IsNewModelAllowed(const QString &AName) const
{
    // This is the options' own FConnector. CreateModelUpdateList does not fill it from AConnector,
    // so the caller has to set it.
    return MatchesNameFilter(FConnector, AName, ModelNameFilter);
}

bool TModelUpdateOptions::IsUpdateModelAllowed(const QString &AName) const
{
    return AskAllowed(FOnAllowedModel, AName);
}

bool TModelUpdateOptions::IsDeleteModelAllowed(const QString &AName) const
{
    // The same handler answers for updates and deletions and gets only the name, so it cannot tell
    // which is being asked.
    return AskAllowed(FOnAllowedModel, AName);
}

bool TModelUpdateOptions::IsDetailForeignKey(const QString &AForeignKeyName) const
{
    return MatchesNameFilter(FConnector, AForeignKeyName, DetailNameFilter);
}

bool TModelUpdateOptions::SamePhisicalName(const QString &AName, const QString &APhisicalName) const
{
    return !PreservePhisicalNames && SameText(AName, APhisicalName);
}

// ---------------------------------------------------------------------------------------
// TModelUpdateList

TModelUpdateList::TModelUpdateList() = default;
TModelUpdateList::~TModelUpdateList() = default;

// The returned pointer is borrowed. It stays valid when the vector grows, because only the owning
// pointers move, not the actions.
TModelUpdateAction *TModelUpdateList::Add(std::unique_ptr<TModelUpdateAction> action)
{
    Assert(action != nullptr, SNoAction());
    m_actions.push_back(std::move(action));
    return m_actions.back().get();
}

void TModelUpdateList::Execute()
{
    // An action may add to the list while it runs; only the planned ones run.
    std::vector<TModelUpdateAction *> snapshot;
    snapshot.reserve(m_actions.size());
    for (const auto &action : m_actions)
        snapshot.push_back(action.get());
    // Looping over m_actions itself would break if an action's Add made the vector reallocate; the
    // copied pointers are unaffected.
    for (TModelUpdateAction *action : snapshot) {
        // Replaces any handler set on the action before, even when the list's own is empty.
        action->OnLog = OnLog;
        action->Execute();
    }
}

// ---------------------------------------------------------------------------------------
// TModelUpdateAction

TModelUpdateAction::TModelUpdateAction(TBModels *models) : m_models(models)
{
    Assert(models != nullptr, SNoCatalog());
}

// Defined here because deleting m_metadata needs the complete TQFTree, which the header only
// declares.
TModelUpdateAction::~TModelUpdateAction() = default;

TQFTree *TModelUpdateAction::Metadata()
{
    if (!m_metadata)
        m_metadata = std::make_unique<TQFTree>();
    return m_metadata.get();
}

void TModelUpdateAction::DisplayPropertyFrame(QObject *AContainer)
{
    Assert(AContainer != nullptr, SNoContainer());
}

TModelUpdateAction *TModelUpdateAction::AddSubAction(std::unique_ptr<TModelUpdateAction> action)
{
    Assert(action != nullptr, SNoAction());
    // Reads OnLog when a message arrives, so a handler set after planning is still used. Each
    // level adds its own two blanks: a message from two levels down arrives with four. Capturing
    // this is sound because the parent owns the sub-action and cannot be copied.
    action->OnLog = [this](const QString &text, bool isWarning) {
        if (OnLog)
            OnLog(QStringLiteral("  ") + text, isWarning);
    };
    return m_subActions.Add(std::move(action));
}

void TModelUpdateAction::Execute()
{
    // The early return leaves out the sub-actions as well, even those that are active themselves.
    if (!IsActive) {
        Log("Skipping action");
        return;
    }
    InternalExecute();
    // Calling m_subActions.Execute() instead would overwrite the forwarding handlers with that
    // list's own OnLog. Count() is read on every turn, so sub-actions added meanwhile run too: if
    // the first of two adds a third, it runs at i = 2.
    for (int i = 0; i < m_subActions.Count(); ++i)
        m_subActions.Items(i)->Execute();
}

void TModelUpdateAction::InternalExecute() {}

QString TModelUpdateAction::GetAsString()
{
    return TranslateText(QStringLiteral("<unknown>"));
}

int TModelUpdateAction::GetImageIndex()
{
    return 4;
}

void TModelUpdateAction::PlanMetadata() {}

void TModelUpdateAction::Log(const char *format, const QStringList &args, bool isWarning)
{
    if (!OnLog)
        return;
    QVariantList values;
    for (const QString &arg : args)
        values << arg;
    OnLog(Format(TranslateText(QString::fromLatin1(format)), values), isWarning);
}

// ---------------------------------------------------------------------------------------
// TModelCreator

TModelCreator::TModelCreator() = default;

TModelCreator::~TModelCreator() = default;

std::unique_ptr<TModelUpdateList> TModelCreator::CreateModelUpdateList(TVorantConnector *AConnector,
                                                                       TBModels *AModels,
                                                                       const TModelUpdateOptions &AOptions,
                                                                       TDictModule *ADictModule)
{
    Assert(AConnector != nullptr, SNoConnector());
    Assert(AModels != nullptr, SNoCatalog());
    Assert(ADictModule != nullptr, SNoModule());
    FConnector = AConnector;
    FModels = AModels;
    FOptions = AOptions;
    FDictModule = ADictModule;
    auto list = std::make_unique<TModelUpdateList>();
    FProcessedTableNames.clear();
    FModelsByPhysicalName.clear();
    // With both flags off the result is an empty list, not null.
    if (FOptions.AddModels || FOptions.UpdateModels) {
        IndexModels();
        for (int i = 0; i < FDictModule->DictClassListCount(); ++i) {
            const QString id = FDictModule->GetDictClassList(i)->Id();
            // An entry that yields no table is passed over without a message.
            if (const auto table = VorantRetrieve<TDictTable>(id, false, false, FConnector))
                PlanTable(*list, table.Get());
        }
    }
    return list;
}

void TModelCreator::IndexModels()
{
    for (int i = 0; i < FModels->ModelCount(); ++i) {
        TBModel *model = FModels->GetModel(i);
        const QString name = model->PhysicalName();
        // emplace leaves an existing key alone, so the first model of a name wins; assigning
        // through the index operator would keep the last.
        FModelsByPhysicalName.emplace(name.isEmpty() ? model->ModelName() : name, model);
    }
}

void TModelCreator::PlanTable(TModelUpdateList &list, TDictTable *table)
{
    const QString modelName = ClassNameToModelName(table->TabLgName());
    const QString folded = modelName.toCaseFolded();
    if (FProcessedTableNames.contains(folded))
        return;
    // The name is taken before the filter or handler is asked, so a later table with the same
    // model name is skipped even if this one is refused.
    FProcessedTableNames.insert(folded);
    const auto indexed = FModelsByPhysicalName.find(table->TabPhName());
    TBModel *model = indexed == FModelsByPhysicalName.end() ? nullptr : indexed->second;
    if (!model && FOptions.AddModels) {
        if (FOptions.IsNewModelAllowed(table->TabLgName()))
            list.Add(std::make_unique<TAddModel>(FModels, table, FConnector, FOptions));
    } else if (model && FOptions.UpdateModels && FOptions.IsUpdateModelAllowed(table->TabLgName())) {
        // Construction does the planning, and an ineffective action is destroyed again at the end
        // of this block, so planning must leave the model untouched.
        auto action = std::make_unique<TModifyModel>(FModels, table, model, FConnector, FOptions);
        if (action->IsEffective())
            list.Add(std::move(action));
    }
}
