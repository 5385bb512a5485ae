// The main window's guards and data reactions: the state-change guard of read-only
// modules, the controls that follow the current field, the field-list boxes, the delete
// guard, the name edits' key filter and the grids' reactions.

#include "FParvixEnt.h"

#include "FParvixEntEditing.h"
#include "FParvixEntPages.h"

#include "DHVWorkbench.h"
#include "DataSet.h"
#include "DataSource.h"
#include "DataTypes.h"
#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"
#include "TDictField.h"
#include "TDictLayout.h"
#include "ZBVorantPresentation.h"
#include "ZBXComCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXForms.h"
#include "ZBXMessage.h"

#include <QAbstractButton>
#include <QApplication>

namespace {

template <typename T>
T *Named(const TComponentCore *owner, const QString &name)
{
    TComponentCore *component = owner->FindComponent(name);
    return component ? qobject_cast<T *>(component->ComponentObject()) : nullptr;
}

bool Editing(const TDataSet *dataSet)
{
    return dataSet->State() == dsEdit || dataSet->State() == dsInsert;
}

// The grids that editing locks: every grid but the modules grid.
constexpr const char *LockedGrids[] = {"dgTables", "dgFields",     "dgIndex", "dgLayouts", "dgRelations",
                                       "dgTriggers", "dgStoredProc", "dgViews", "dgScripts"};

// The editors that take the focus when editing starts, the first that can.
constexpr const char *FirstEditors[] = {"deIDHelp", "deFldLgName", "edHint",     "cbPrimary", "deRelDesc",
                                        "cbTrigger", "deProcName", "deViewName", "cbScriptType", "rgLayObject"};

} // namespace

TDictField *CurrentDictField()
{
    if (!dmHVWorkbench || !dmHVWorkbench->tbFields->Active())
        return nullptr;
    return qobject_cast<TDictField *>(dmHVWorkbench->tbFields->CurrentObject());
}

void TfmParvixEnt::dsStateChange(QObject *Sender)
{
    if (!dmHVWorkbench || dmHVWorkbench->Computing)
        return;
    auto *source = qobject_cast<TDataSource *>(Sender);
    TDataSet *dataSet = source ? source->DataSet() : nullptr;
    if (!dataSet)
        return;
    const bool editing = Editing(dataSet);
    if ((dmHVWorkbench->isTableGroupDataSet(dataSet) && editing) ||
        (dataSet == dmHVWorkbench->tbModels && dataSet->State() == dsEdit)) {
        const QString moduleName = dmHVWorkbench->tbModels->FieldByName(QStringLiteral("MODNAME"))->AsString();
        if (IsReadOnlyModule(moduleName)) {
            dataSet->Cancel();
            CheckModuleWritable(moduleName);
        }
    }
    for (const char *name : LockedGrids) {
        if (TZBXDbGrid *grid = Grid(QLatin1String(name)))
            grid->SetEnabled(!editing);
    }
    IconView->SetEnabled(!editing && !DictionaryDir().isEmpty());
    if (!editing)
        return;
    CheckControls(dataSet);
    FocusFirstEditor(this, dataSet->State() == dsInsert);
}

void FocusFirstEditor(TfmParvixEnt *window, bool inserting)
{
    if (!inserting) {
        QWidget *focused = QApplication::focusWidget();
        TControl *control = TControl::ControlOf(focused);
        const bool fromBrowsing = !focused || focused == window->IconView || qobject_cast<TDBGrid *>(focused) ||
                                  focused == window->pcMain || qobject_cast<QAbstractButton *>(focused);
        if (!fromBrowsing && control)
            return;
    }
    for (const char *name : FirstEditors) {
        TComponentCore *component = window->FindComponent(QLatin1String(name));
        TControl *editor = component ? TControl::ControlOf(component->ComponentObject()) : nullptr;
        if (editor && editor->CanFocus()) {
            editor->SetFocus();
            return;
        }
    }
}

void TfmParvixEnt::DataSetAfterScroll(TDataSet *DataSet)
{
    if (!dmHVWorkbench || dmHVWorkbench->Computing)
        return;
    CheckControls(DataSet);
    if (DataSet == dmHVWorkbench->tbModels)
        AttachModuleTree();
    SetPageTitle();
    AggiornaListBoxes(DataSet);
}

void TfmParvixEnt::DataSetAfterPost(TDataSet *DataSet)
{
    if (DataSet == dmHVWorkbench->tbTables && pcMain->ActivePage() == Page(QStringLiteral("tsTables")))
        ShowViewPages();
}

void TfmParvixEnt::DataSetAfterDelete(TDataSet *DataSet)
{
    DataSetAfterPost(DataSet);
}

void TfmParvixEnt::DataSetAfterCancel(TDataSet *DataSet)
{
    AggiornaListBoxes(DataSet);
}

void TfmParvixEnt::DataSetBeforeDelete(TDataSet *DataSet)
{
    TDictField *field = DataSet == dmHVWorkbench->tbFields ? CurrentDictField() : nullptr;
    if (field && field->FldInherited())
        DatabaseError(PvxGlobal::ERR_DELETE_INHERITED_FIELD());
    if (!dmHVWorkbench->Deleting)
        ConfirmOrAbort(PvxGlobal::CONFERMA_CANC());
    if (field)
        dmHVWorkbench->LastFldNumFld = field->FldNumFld();
    if (DataSet == dmHVWorkbench->tbLayouts) {
        if (auto *layout = qobject_cast<TDictLayout *>(dmHVWorkbench->tbLayouts->CurrentObject()))
            dmHVWorkbench->LastLayLgName = layout->LayLgName();
    }
}

void TfmParvixEnt::AggiornaListBoxes(TDataSet *DataSet)
{
    UpdateFieldListBoxes(this, DataSet);
}

void TfmParvixEnt::pcMainChange(QObject *)
{
    TTabSheet *active = pcMain->ActivePage();
    if (!active || !dmHVWorkbench)
        return;
    if (active == Page(QStringLiteral("tsModels"))) {
        AttachModuleTree();
        return;
    }
    for (const char *name : {"tsFields", "tsIndex", "tsLayouts", "tsRelations", "tsTriggers"}) {
        if (active != Page(QLatin1String(name)))
            continue;
        const TParvixPageDef *def = FindParvixPage(QLatin1String(name));
        if (auto *exposer = Named<TZBVorantExposer>(dmHVWorkbench, QLatin1String(def->DataSet));
            exposer && exposer->Active())
            exposer->RefreshData();
    }
}

void TfmParvixEnt::AttachModuleTree()
{
    // The module object tree comes with the module page's explorer.
}

void TfmParvixEnt::btRiparaModuloClick(QObject *)
{
}

void TfmParvixEnt::CheckControls(QObject *)
{
}

void TfmParvixEnt::UpdateControlsState()
{
}

void UpdateFieldListBoxes(TfmParvixEnt *, TDataSet *)
{
}
