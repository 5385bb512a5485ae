// The whole-database operations of the structure window: each confirmed when its table
// says so, run under the progress window and ended in the log or the script viewer.

#include "FDBStructureEnt.h"

#include "FLogResult.h"
#include "FProgressForm.h"
#include "PvxGlobalMessages.h"
#include "StringList.h"
#include "ZBXExtCtrls.h"
#include "ZBXMessage.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"

#include <initializer_list>
#include <vector>

namespace {

// The grids stay still while an operation walks the lists under them: repainted at every
// progress step, they made a verification through the window several times slower than
// the verification itself.
class TListsStill
{
public:
    explicit TListsStill(std::initializer_list<TDataSet *> lists) : FLists(lists)
    {
        for (TDataSet *list : FLists)
            list->DisableControls();
    }
    ~TListsStill()
    {
        for (TDataSet *list : FLists)
            list->EnableControls();
    }
    TListsStill(const TListsStill &) = delete;
    TListsStill &operator=(const TListsStill &) = delete;

private:
    std::vector<TDataSet *> FLists;
};

} // namespace

void TfmDBStructureEnt::RunOperation(TDBOperation Operation)
{
    const TDBOperationDef &def = DBOperation(Operation);
    TDBOperationArgs args = OperationArgs();
    if (Operation == TDBOperation::ImportXML && !ChooseImportMode(args.ImportMode))
        return;
    const QString text = FormatOperationText(def.Message(), Alias());
    if (def.Confirm)
        ConfirmWarningOrAbortFmt(PvxGlobal::CONFERMA_OP(), {text});
    const int maximum = DBOperationMaximum(Operation, ObjectCounts(), args);
    {
        const TListsStill still{dmHVDbManager->tbTabelle, dmHVDbManager->tbCampiTabella,
                                dmHVDbManager->tbIndiciTabella, dmHVDbManager->tbIndiciTabellaCampi,
                                dmHVDbManager->tbDati};
        RunWithProgress(
            text, maximum,
            [this, &def, &args](const TZBProgressEvent &progress) {
                dmHVDbManager->ClearResults();
                return def.Call(*dmHVDbManager, args, progress);
            },
            PvxGlobal::ERR_OP_INTERROTTA());
    }
    // The whole-database loops close the data table while they run.
    ShowCurrentTableData();
    if (def.ShowsResult)
        ShowResults(text);
    else if (dmHVDbManager->Errors() > 0)
        // The fetch of the read-only rows otherwise ends in silence: a table it could not
        // read must not look like success.
        ShowLogResult(Alias(), dmHVDbManager->DictionaryDir(), text, &dmHVDbManager->LogResult());
}

void TfmDBStructureEnt::ShowResults(const QString &Operation)
{
    if (OptionBox(QStringLiteral("cbScript"))->Checked())
        ShowScript();
    else
        ShowLogResult(Alias(), dmHVDbManager->DictionaryDir(), Operation, &dmHVDbManager->LogResult());
}

void TfmDBStructureEnt::ShowScript()
{
    ShowLogResult(QString(), dmHVDbManager->DictionaryDir(), PvxGlobal::GENERAZIONE_SCRIPT_SQL(),
                  &dmHVDbManager->SQLScript());
}

void TfmDBStructureEnt::ViewLogExecute(QObject *)
{
    ShowLogResult(Alias(), dmHVDbManager->DictionaryDir(), QString(), &dmHVDbManager->LogResult());
}

void TfmDBStructureEnt::ViewScriptExecute(QObject *)
{
    ShowScript();
}
