/*
 * Walks the dictionary's modules twice and writes the model files their tables call for.
 * GeneraModelsBrantle checks the project folder, empties the log, opens the configuration on that
 * folder and calls RunPass once for models and fields and once for details. Both passes work on
 * the same TBModels and the same set of saved names, so the second one finds in memory what the
 * first added. Within a pass the touched models are only gathered; they are saved after the last
 * module.
 */
#include "BrantleModelsDriver.h"

#include "BrantleConfig.h"
#include "BrantleModels.h"
#include "DictModel.h"
#include "PvxGlobalMessages.h"
#include "TDictModule.h"
#include "TDictTable.h"
#include "VorantConnector.h"
#include "VorantRef.h"

#include "Format.h"
#include "StringList.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// The modules of the dictionary in the repository's order.
class TModuleQuery
{
public:
    explicit TModuleQuery(TVorantConnector *connector) : m_query(connector->CreateQuery())
    {
        m_query->SetCommand(QStringLiteral("SELECT * FROM TDictModule"));
        m_query->Open();
    }
    int Count() { return m_query->ObjectCount(); }
    // The cast gives nullptr for an object of another class, which RunPass skips.
    TDictModule *At(int index) { return qobject_cast<TDictModule *>(m_query->Objects(index)); }

private:
    std::unique_ptr<TVorantQuery> m_query;
};

// A folder the models could be written to: on this system "\" separates folders as "/".
QString CheckedProjectFolder(const QString &folder)
{
    QString path = folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Trimming serves the emptiness test alone; the path goes back with its blanks. The test sees
    // the converted path, while the message shows the folder as given.
    if (path.trimmed().isEmpty() || !QDir::isAbsolutePath(path))
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_HOMEFOLDER_NON_VALIDO(), {folder});
    return path;
}

// One pass over every module; the models the pass added or acted on are saved, each
// through the catalog, so untouched files keep their bytes, and their files join the saved
// ones. False when stopped.
bool RunPass(TModelCreator &creator, TVorantConnector *connector, TBModels *models, bool secondPass,
             const TZBProgressEvent &progress, const TModelLogEvent &log, QSet<QString> &saved)
{
    const TModelUpdateOptions options = InitModelUpdateOptions(connector, secondPass);
    const QString message = secondPass ? PvxGlobal::MSG_PROGRESS_DETTAGLI() : PvxGlobal::MSG_PROGRESS_CREAZIONE();
    // Kept in the order the models were first touched. Several actions may name one model, so the
    // search below keeps it from being saved twice in a pass.
    std::vector<TBModel *> changed;
    TModuleQuery modules(connector);
    for (int i = 0; i < modules.Count(); ++i) {
        TDictModule *module = modules.At(i);
        if (!module)
            continue;
        // Asked before the module's work starts. Returning here skips the save loop, so the
        // changes of this pass stay unsaved.
        if (progress && !progress(Format(message, {module->GetDescription()}), 1))
            return false;
        const std::unique_ptr<TModelUpdateList> list =
            creator.CreateModelUpdateList(connector, models, options, module);
        list->OnLog = log;
        list->Execute();
        for (int a = 0; a < list->Count(); ++a) {
            TBModel *model = list->Items(a)->Model();
            if (model && std::find(changed.begin(), changed.end(), model) == changed.end())
                changed.push_back(model);
        }
    }
    for (TBModel *model : changed) {
        models->SaveObject(model);
        // The set holds full names: three models saved first and two of them saved again later
        // count as 3.
        saved.insert(models->GetFullFileName(model->PersistentName()));
    }
    return true;
}

} // namespace

TModelUpdateOptions InitModelUpdateOptions(TVorantConnector *connector, bool secondPass)
{
    TModelUpdateOptions options;
    options.AddModels = !secondPass;
    options.ModelNameFilter = QStringLiteral("*");
    options.UpdateModels = true;
    options.DeleteModels = false;
    options.DeleteFields = false;
    options.DeleteReferences = false;
    options.AddDetails = secondPass;
    options.DetailNameFilter = QStringLiteral("*");
    options.DeleteDetails = false;
    options.UseViews = true;
    options.AutoClassDefine = true;
    options.PreservePhisicalNames = true;
    // The callback keeps the bare connector pointer, so the connector must outlive the options and
    // their copies.
    options.FOnAllowedModel = [connector](const QString &tableName, bool &allow) {
        AllowModelForTable(connector, tableName, allow);
    };
    options.FConnector = connector;
    return options;
}

void AllowModelForTable(TVorantConnector *connector, const QString &ATableName, bool &AAllow)
{
    const auto table = VorantRetrieve<TDictTable>(ATableName, false, false, connector);
    // The null test comes first because an unknown name gives no table to ask.
    AAllow = !table || (!table->TabCache() && !table->TabInMem());
}

bool GeneraModelsBrantle(TVorantConnector *connector, const TZBProgressEvent &ProgressEvent,
                         const QString &LBrantleDirectory, const TModelsLogResult &logResult)
{
    const QString folder = CheckedProjectFolder(LBrantleDirectory);
    logResult.Lines.Clear();
    logResult.Errors = 0;
    logResult.Warnings = 0;
    logResult.FilesWritten = 0;
    const TModelLogEvent log = [&logResult](const QString &text, bool isWarning) {
        logResult.Lines.Add(text);
        if (isWarning)
            ++logResult.Warnings;
    };
    // Set before Create, so that the configuration opens with the project's folder in place.
    TBConfig::SetAppHomePath(folder);
    const std::unique_ptr<TBConfig> config = TBConfig::Create();
    TModelCreator creator;
    TBModels *models = config->Models();
    QSet<QString> saved;
    // The && keeps the second pass from starting after a stop in the first. The count below is
    // taken either way.
    const bool done = RunPass(creator, connector, models, false, ProgressEvent, log, saved)
                      && RunPass(creator, connector, models, true, ProgressEvent, log, saved);
    logResult.FilesWritten = int(saved.size());
    return done;
}
