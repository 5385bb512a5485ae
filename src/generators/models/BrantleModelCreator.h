#pragma once

// The model generator's planner: for one dictionary module it compares every table with the
// model of the same physical name in a models catalog and plans a tree of update actions
// (add or modify a model; add, modify or delete a field, a reference field or a detail
// reference). Executing the plan changes the catalog's models in memory only; writing the
// files is the caller's.

#include "QFTypes.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QObject;
class TBModel;
class TBModels;
class TDictModule;
class TDictTable;
class TModelUpdateAction;
class TQFTree;
class TVorantConnector;

// Asked whether an existing model of the table may be updated; the answer starts False.
using TAllowModelEvent = std::function<void(const QString &ATableName, bool &AAllow)>;
// An action's text for the log; a warning is a step that was skipped.
using TModelLogEvent = std::function<void(const QString &text, bool isWarning)>;

struct TModelUpdateOptions
{
    TAllowModelEvent FOnAllowedModel;
    TVorantConnector *FConnector = nullptr;
    bool AddModels = false;
    QString ModelNameFilter;
    bool UpdateModels = false;
    bool DeleteModels = false;
    bool DeleteFields = false;
    bool DeleteReferences = false;
    bool AddDetails = false;
    QString DetailNameFilter;
    bool DeleteDetails = false;
    bool UseViews = false;
    bool AutoClassDefine = false;
    bool PreservePhisicalNames = false;

    bool IsNewModelAllowed(const QString &AName) const;
    bool IsUpdateModelAllowed(const QString &AName) const;
    bool IsDeleteModelAllowed(const QString &AName) const;
    bool IsDetailForeignKey(const QString &AForeignKeyName) const;
    // Never the same while physical names are preserved; otherwise equal without case.
    bool SamePhisicalName(const QString &AName, const QString &APhisicalName) const;
};

// An owning list of actions.
class TModelUpdateList
{
public:
    TModelUpdateList();
    ~TModelUpdateList();
    TModelUpdateList(const TModelUpdateList &) = delete;
    TModelUpdateList &operator=(const TModelUpdateList &) = delete;

    TModelUpdateAction *Add(std::unique_ptr<TModelUpdateAction> action);
    int Count() const { return int(m_actions.size()); }
    TModelUpdateAction *Items(int index) const { return m_actions.at(index).get(); }
    // Runs the actions of a snapshot of the list, in order, each logging to OnLog.
    void Execute();

    TModelLogEvent OnLog;

private:
    std::vector<std::unique_ptr<TModelUpdateAction>> m_actions;
};

// The base of every action: the catalog, the model acted on, the owned sub-actions and the
// planned values.
class TModelUpdateAction
{
public:
    explicit TModelUpdateAction(TBModels *models);
    virtual ~TModelUpdateAction();
    TModelUpdateAction(const TModelUpdateAction &) = delete;
    TModelUpdateAction &operator=(const TModelUpdateAction &) = delete;

    TBModels *Models() const { return m_models; }
    TBModel *Model() const { return m_model; }
    void SetModel(TBModel *model) { m_model = model; }
    TModelUpdateList &SubActions() { return m_subActions; }
    bool IsActive = true;
    TModelLogEvent OnLog;
    // The planned values, made at first use.
    TQFTree *Metadata();

    QString AsString() { return GetAsString(); }
    int ImageIndex() { return GetImageIndex(); }
    void DisplayPropertyFrame(QObject *AContainer);
    // The sub-action logs through this action, two blanks further in.
    TModelUpdateAction *AddSubAction(std::unique_ptr<TModelUpdateAction> action);
    // When active: this action, then each sub-action; otherwise logs "Skipping action".
    void Execute();

protected:
    virtual void InternalExecute();
    virtual QString GetAsString();
    virtual int GetImageIndex();
    virtual void PlanMetadata();
    // The text passes through the framework's translation hook before the arguments enter.
    void Log(const char *format, const QStringList &args = {}, bool isWarning = false);

private:
    TBModels *m_models;
    TBModel *m_model = nullptr;
    TModelUpdateList m_subActions;
    std::unique_ptr<TQFTree> m_metadata;
};

class TModelCreator
{
public:
    TModelCreator();
    ~TModelCreator();
    TModelCreator(const TModelCreator &) = delete;
    TModelCreator &operator=(const TModelCreator &) = delete;

    // The plan of the module; the caller owns it.
    std::unique_ptr<TModelUpdateList> CreateModelUpdateList(TVorantConnector *AConnector, TBModels *AModels,
                                                            const TModelUpdateOptions &AOptions,
                                                            TDictModule *ADictModule);

private:
    void PlanTable(TModelUpdateList &list, TDictTable *table);
    // Lists the catalog's models by physical name, as FindModelByPhysicalName finds them.
    void IndexModels();

    TBModels *FModels = nullptr;
    TDictModule *FDictModule = nullptr;
    TModelUpdateOptions FOptions;
    TVorantConnector *FConnector = nullptr;
    // Model names planned in the current call, case-folded: a module may list thousands of
    // tables.
    QSet<QString> FProcessedTableNames;
    // The catalog's models by physical name (the model name without one), the first of a name
    // as the catalog lists them. Planning looks up every table and never changes the
    // catalog: one pass over it serves the whole plan.
    std::unordered_map<QString, TBModel *, TCaseInsEqualityComparer, TCaseInsEqualityComparer> FModelsByPhysicalName;
};
