/*
 * Wires the main window's navigation commands to handlers that work on the data sets of the
 * central data module. ConnectNavigationCommands sets them up group by group, and
 * RequireDataModule must come last because it wraps the update handlers the groups have installed.
 * Execute handlers change the data module's position, filters or current row, while update
 * handlers read its state back to enable or check the actions. Jumps between classes share one
 * history in the window, JumpList with JumpPosition as the current index, from which the two jump
 * menus are rebuilt. The pickers write a chosen field list into the current index or relation and
 * show it in the page's list box.
 */
#include "FParvixEntNavigation.h"

#include "FDefIndiceEnt.h"
#include "FElencoCampiEnt.h"
#include "FElencoModelliEnt.h"
#include "FElencoTabelleEnt.h"
#include "FParvixEnt.h"

#include "ActnList.h"
#include "DBActns.h"
#include "DHVWorkbench.h"
#include "DataSet.h"
#include "DataSource.h"
#include "DictFieldTypes.h"
#include "Menus.h"
#include "PageControl.h"
#include "PvxGlobal.h"
#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictTable.h"
#include "TDictView.h"
#include "VorantXML.h"
#include "ZBVorantPresentation.h"
#include "ZBXActnList.h"
#include "ZBXButtonEdit.h"
#include "ZBXComCtrls.h"
#include "ZBXDBEdits.h"

#include <QListWidget>

namespace {

// Handlers such as those in ConnectFilters use the result at once, so a name passed here has to be
// one of the window's actions.
TCustomAction *Named(TfmParvixEnt *window, const char *name)
{
    return window->Action(QLatin1String(name));
}

// Reads the current row of the tables list, so it has a meaning only where HasCurrentTable holds.
QString TablesText(const char *field)
{
    return dmHVWorkbench->tbTables->FieldByName(QLatin1String(field))->AsString();
}

bool HasCurrentTable()
{
    return dmHVWorkbench->tbTables->Active() && !dmHVWorkbench->tbTables->IsEmpty();
}

bool Browsing(const TDataSet *dataSet)
{
    return dataSet->Active() && dataSet->State() == dsBrowse;
}

Vcl::TPopupMenu *JumpMenu(TfmParvixEnt *window, const char *name)
{
    TComponentCore *component = window->FindComponent(QLatin1String(name));
    return component ? qobject_cast<Vcl::TPopupMenu *>(component->ComponentObject()) : nullptr;
}

// The dataset a record move works on: the tables list on the tables page, the fields on
// the fields page, none elsewhere.
TDataSet *RecordMoveDataSet(TfmParvixEnt *window)
{
    // With no active page both comparisons are skipped and the result is nullptr, which callers
    // take as "no record to move".
    TTabSheet *active = window->pcMain->ActivePage();
    if (active && active == window->Page(QStringLiteral("tsTables")))
        return dmHVWorkbench->tbTables;
    if (active && active == window->Page(QStringLiteral("tsFields")))
        return dmHVWorkbench->tbFields;
    return nullptr;
}

// The module whose writability the data-set actions check: the current table's in the
// tables view, the current module in the modules view; empty elsewhere.
QString GuardedModule(TfmParvixEnt *window)
{
    // The empty result for the other views makes CheckWritable do nothing there, and so does an
    // empty or closed list.
    switch (window->SelectedView()) {
    case TfmParvixEnt::vwTables:
        return HasCurrentTable() ? TablesText("MODULENAME") : QString();
    case TfmParvixEnt::vwModules:
        return dmHVWorkbench->tbModels->Active() && !dmHVWorkbench->tbModels->IsEmpty()
                   ? dmHVWorkbench->tbModels->FieldByName(QStringLiteral("MODNAME"))->AsString()
                   : QString();
    default:
        return QString();
    }
}

void CheckWritable(TfmParvixEnt *window)
{
    if (!dmHVWorkbench)
        return;
    const QString module = GuardedModule(window);
    if (!module.isEmpty())
        CheckModuleWritable(module);
}

void ConnectReadOnlyGuard(TfmParvixEnt *window)
{
    for (const char *name : {"ZBDataSetEdit", "ZBDataSetDelete"}) {
        // The action's class decides which guard it gets, and the edit and delete actions share
        // the same one. These actions are not in NavigationCommands, so CheckWritable tests for
        // the data module itself.
        TCustomAction *action = Named(window, name);
        const auto guard = [window](QObject *, QObject *) { CheckWritable(window); };
        if (auto *edit = qobject_cast<TZBDataSetEdit *>(action))
            edit->BeforeExecute = guard;
        else if (auto *remove = qobject_cast<TZBDataSetDelete *>(action))
            remove->BeforeExecute = guard;
    }
    if (auto *insert = qobject_cast<TZBDataSetInsert *>(Named(window, "ZBDataSetInsert"))) {
        // Only an insert into the fields list is checked, because a new field changes the current
        // class and with it that class's module. For other data sets the current row says nothing
        // about where the new one will belong.
        insert->BeforeExecute = [window](QObject *, QObject *target) {
            if (dmHVWorkbench && TDataSetAction::GetDataSet(target) == dmHVWorkbench->tbFields)
                CheckWritable(window);
        };
    }
}

// Both filters work alike: executing flips the check mark and passes the new state on, and
// updating reads the state back from the data module. The data module therefore has the last word,
// and a filter changed elsewhere shows up in the action.
void ConnectFilters(TfmParvixEnt *window)
{
    TCustomAction *moduleFilter = Named(window, "acFiltraOggetti");
    moduleFilter->OnExecute = [moduleFilter](QObject *) {
        moduleFilter->SetChecked(!moduleFilter->Checked());
        dmHVWorkbench->SetModuleFilterEnabled(moduleFilter->Checked());
    };
    moduleFilter->OnUpdate = [window, moduleFilter](QObject *) {
        moduleFilter->SetEnabled(window->SelectedView() != TfmParvixEnt::vwModules);
        moduleFilter->SetChecked(dmHVWorkbench->ModuleFilterEnabled());
    };
    TCustomAction *tableFilter = Named(window, "acFilterTable");
    tableFilter->OnExecute = [tableFilter](QObject *) {
        tableFilter->SetChecked(!tableFilter->Checked());
        // An empty name means no filter. Checked on table "ORDERS", the action filters by
        // "ORDERS"; with no current table it passes an empty name, and the next update unchecks it
        // again.
        dmHVWorkbench->SetTableFilter(tableFilter->Checked() && HasCurrentTable() ? TablesText("TABPHNAME")
                                                                                 : QString());
    };
    tableFilter->OnUpdate = [window, tableFilter](QObject *) {
        tableFilter->SetEnabled(window->SelectedView() == TfmParvixEnt::vwTables);
        tableFilter->SetChecked(!dmHVWorkbench->TableFilter().isEmpty());
    };
}

bool CanStep(TfmParvixEnt *window, bool forward)
{
    // A closed data set counts as being at the edge, and the short circuit keeps it from being
    // asked for its position. Record numbers start at 1: on record 3 of 3 a forward step is
    // refused and a backward one allowed.
    const auto atEdge = [forward](TDataSet *dataSet) {
        return !dataSet->Active() || (forward ? dataSet->Eof() || dataSet->RecNo() >= dataSet->RecordCount()
                                              : dataSet->Bof() || dataSet->RecNo() <= 1);
    };
    // While the module filter is on, a step goes to the neighbouring module; otherwise it goes to
    // the neighbouring table. Step makes the same choice and the two must stay in agreement.
    if (dmHVWorkbench->ModuleFilterEnabled())
        return window->SelectedView() != TfmParvixEnt::vwModules && !atEdge(dmHVWorkbench->tbModels);
    return window->SelectedView() == TfmParvixEnt::vwTables && !atEdge(dmHVWorkbench->tbTables);
}

void Step(TfmParvixEnt *window, bool forward)
{
    if (dmHVWorkbench->ModuleFilterEnabled()) {
        forward ? dmHVWorkbench->tbModels->Next() : dmHVWorkbench->tbModels->Prior();
        // The pages are shown again only after the move, so that they reflect the module just
        // reached.
        window->ShowViewPages();
        return;
    }
    if (window->SelectedView() != TfmParvixEnt::vwTables)
        return;
    forward ? dmHVWorkbench->tbTables->Next() : dmHVWorkbench->tbTables->Prior();
    if (dmHVWorkbench->tbFields->Active())
        dmHVWorkbench->tbFields->Next();
}

void ConnectSteps(TfmParvixEnt *window)
{
    for (const auto &[name, forward] : {std::pair{"actnModuloPrec", false}, std::pair{"actnModuloSucc", true}}) {
        TCustomAction *action = Named(window, name);
        // The handlers run long after this loop, so they capture a copy; forward itself refers
        // into the temporary list being iterated.
        const bool next = forward;
        action->OnExecute = [window, next](QObject *) { Step(window, next); };
        action->OnUpdate = [window, action, next](QObject *) { action->SetEnabled(CanStep(window, next)); };
    }
    for (const auto &[name, up] : {std::pair{"RecordUp", true}, std::pair{"RecordDown", false}}) {
        TCustomAction *action = Named(window, name);
        const bool upwards = up;
        action->OnExecute = [window, upwards](QObject *) {
            // The data set is looked up when the command runs, not when it is connected, so the
            // move follows whichever page is active then.
            if (TDataSet *dataSet = RecordMoveDataSet(window))
                dmHVWorkbench->RecordMove(upwards, dataSet);
        };
        action->OnUpdate = [window, action, upwards](QObject *) {
            action->SetEnabled(CheckRecordMove(window, upwards));
        };
    }
}

void ConnectJumps(TfmParvixEnt *window)
{
    TCustomAction *reference = Named(window, "JumpToReference");
    reference->OnExecute = [window](QObject *) {
        // The target class is read from the current field at the moment of the jump. The update
        // handler below enables the command only on the fields page, while browsing, on a field
        // that names a look-up class.
        JumpFromCurrentTable(window, dmHVWorkbench->tbFields->FieldByName(QStringLiteral("FLDLKCLASS"))->AsString());
    };
    reference->OnUpdate = [window, reference](QObject *) {
        TDataSet *fields = dmHVWorkbench->tbFields;
        reference->SetEnabled(window->pcMain->ActivePage() == window->Page(QStringLiteral("tsFields")) &&
                              fields->Active() && !fields->IsEmpty() && fields->State() == dsBrowse &&
                              !fields->FieldByName(QStringLiteral("FLDLKCLASS"))->AsString().isEmpty());
    };
    TCustomAction *inherited = Named(window, "ActnGotoInherited");
    inherited->OnExecute = [window](QObject *) { JumpFromCurrentTable(window, TablesText("PARENTCLASSNAME")); };
    inherited->OnUpdate = [window, inherited](QObject *) {
        inherited->SetEnabled(HasCurrentTable() && window->SelectedView() == TfmParvixEnt::vwTables);
    };
    TCustomAction *prior = Named(window, "JumpPrior");
    // The handlers pass a neighbouring index and leave the bounds to JumpToHistoryEntry. With
    // three entries and position 1, both commands are enabled (1 > 0 and 1 < 2); at position 2
    // only the prior one is.
    prior->OnExecute = [window](QObject *) { JumpToHistoryEntry(window, window->JumpPosition - 1); };
    prior->OnUpdate = [window, prior](QObject *) { prior->SetEnabled(window->JumpPosition > 0); };
    TCustomAction *next = Named(window, "JumpNext");
    next->OnExecute = [window](QObject *) { JumpToHistoryEntry(window, window->JumpPosition + 1); };
    next->OnUpdate = [window, next](QObject *) {
        next->SetEnabled(window->JumpPosition < window->JumpList.size() - 1);
    };
    TCustomAction *jump = Named(window, "ActnJump");
    // Executing this action does nothing by itself; its update handler only keeps it enabled.
    jump->OnExecute = [](QObject *) {};
    jump->OnUpdate = [jump](QObject *) { jump->SetEnabled(true); };
}

void ConnectClassCommands(TfmParvixEnt *window)
{
    TCustomAction *move = Named(window, "actnMoveClass");
    move->OnExecute = [window](QObject *) { MoveCurrentObjectToModule(window); };
    move->OnUpdate = [window, move](QObject *) {
        // The modules view is excluded because MoveCurrentObjectToModule has no object to move
        // there.
        move->SetEnabled(HasCurrentTable() && window->SelectedView() != TfmParvixEnt::vwModules);
    };
    TCustomAction *clone = Named(window, "actnClone");
    clone->OnExecute = [](QObject *) { dmHVWorkbench->CloneEditCurrentTable(); };
    clone->OnUpdate = [window, clone](QObject *) {
        clone->SetEnabled(HasCurrentTable() && window->SelectedView() == TfmParvixEnt::vwTables);
    };
    TCustomAction *refresh = Named(window, "acRefresh");
    refresh->OnExecute = [](QObject *) { dmHVWorkbench->RefreshData(); };
    refresh->OnUpdate = [refresh](QObject *) { refresh->SetEnabled(true); };
}

void ConnectFieldPickers(TfmParvixEnt *window)
{
    TCustomAction *index = Named(window, "Defindice");
    index->OnExecute = [window](QObject *) { DefineIndexFields(window); };
    index->OnUpdate = [index](QObject *) {
        const TDataSetState state = dmHVWorkbench->tbIndex->State();
        // The index picker is available only while an index is being edited or inserted. The
        // relation pickers below have no such condition and rely on WriteField to open the edit.
        index->SetEnabled(state == dsEdit || state == dsInsert);
    };
    for (const auto &[name, lookup] :
         {std::pair{"DefCampiSorgenti", false}, std::pair{"DefCampiLookup", true}}) {
        TCustomAction *action = Named(window, name);
        const bool lookupFields = lookup;
        action->OnExecute = [window, lookupFields](QObject *) { DefineRelationFields(window, lookupFields); };
        action->OnUpdate = [action](QObject *) { action->SetEnabled(true); };
    }
}

// The list box of the page that shows a field list, when the page has one.
void ShowFieldList(TfmParvixEnt *window, const char *listName, const QString &fields)
{
    TComponentCore *component = window->FindComponent(QLatin1String(listName));
    auto *list = component ? qobject_cast<QListWidget *>(component->ComponentObject()) : nullptr;
    if (!list)
        return;
    list->clear();
    // Field lists are separated by semicolons and empty parts are dropped, so "CODE;;YEAR;" shows
    // two entries.
    list->addItems(fields.split(QLatin1Char(';'), Qt::SkipEmptyParts));
}

void WriteField(TDataSet *dataSet, const char *field, const QString &value)
{
    // A browsing data set is put into edit first, since a value can be set only in an edit state.
    // An edit or insert already under way is continued, and posting is left to the user.
    if (dataSet->State() == dsBrowse)
        dataSet->Edit();
    dataSet->FieldByName(QLatin1String(field))->SetAsString(value);
}

// The pages' button edits and the picker each opens.
struct TButtonEditPicker
{
    const char *Edit;
    // Returns whether a value was chosen; the click handler in ConnectButtonEdits does not use the
    // answer.
    bool (*Pick)(TZBXDBEdit *);
};

constexpr TButtonEditPicker ButtonEditPickers[] = {
    {"deParentClass", PickParentClass},     {"deFldLkClass", PickParentClass},
    {"deRelLookTab", PickReferencedTable}, {"deScriptObject", PickReferencedTable},
    {"deFldLkTable", PickReferencedTable}, {"deFldContainer", PickContainerField},
};

void ConnectButtonEdits(TfmParvixEnt *window)
{
    for (const TButtonEditPicker &def : ButtonEditPickers) {
        TComponentCore *component = window->FindComponent(QLatin1String(def.Edit));
        auto *edit = component ? qobject_cast<TZBXDBButtonEdit *>(component->ComponentObject()) : nullptr;
        // An edit the window does not have, or that is not a button edit, is passed over without
        // affecting the others.
        if (!edit)
            continue;
        const auto pick = def.Pick;
        edit->OnButtonEditClick = [edit, pick](QObject *) { pick(edit); };
    }
}

// The index name edit takes the focus with its text selected, when it can.
void FocusIndexName(TfmParvixEnt *window)
{
    TComponentCore *component = window->FindComponent(QStringLiteral("deKeyLgName"));
    auto *edit = component ? qobject_cast<TCustomEdit *>(component->ComponentObject()) : nullptr;
    if (!edit || !edit->CanFocus())
        return;
    edit->SetFocus();
    edit->selectAll();
}

// The commands connected here; without the central data module they stay disabled.
constexpr const char *NavigationCommands[] = {
    "acFiltraOggetti", "acFilterTable", "actnModuloPrec", "actnModuloSucc",   "RecordUp",
    "RecordDown",      "JumpToReference", "ActnGotoInherited", "JumpPrior", "JumpNext",
    "ActnJump",        "actnMoveClass", "actnClone",         "acRefresh", "Defindice",
    "DefCampiSorgenti", "DefCampiLookup",
};

void RequireDataModule(TfmParvixEnt *window)
{
    for (const char *name : NavigationCommands) {
        TCustomAction *action = Named(window, name);
        // The handler already installed is copied and called from inside the new one, so this has
        // to run after the groups have set theirs. An OnUpdate assigned later would replace the
        // wrapper along with its test.
        const TNotifyEvent update = action->OnUpdate;
        action->OnUpdate = [action, update](QObject *sender) {
            // The test is repeated on every update, so the commands follow the data module as it
            // comes and goes. The execute handlers use dmHVWorkbench directly and depend on their
            // action being disabled without it.
            if (dmHVWorkbench)
                update(sender);
            else
                action->SetEnabled(false);
        };
    }
}

} // namespace

void ConnectNavigationCommands(TfmParvixEnt *window)
{
    FElencoModelliEnt::InstallSelectModuleDialog();
    ConnectReadOnlyGuard(window);
    ConnectFilters(window);
    ConnectSteps(window);
    ConnectJumps(window);
    ConnectClassCommands(window);
    ConnectFieldPickers(window);
    ConnectButtonEdits(window);
    // A new command also needs its name in NavigationCommands, or it misses this step.
    RequireDataModule(window);
}

bool JumpToClass(TfmParvixEnt *window, const QString &ClassName)
{
    // The history changes only after the jump has succeeded. From [A, B] at position 1, a jump to
    // C gives [A, B, C] at position 2. Later entries are not removed here; JumpFromCurrentTable
    // does that before it calls this.
    if (!dmHVWorkbench->JumpToClass(ClassName))
        return false;
    window->JumpList.append(ClassName);
    window->JumpPosition = int(window->JumpList.size()) - 1;
    RebuildJumpMenus(window);
    return true;
}

bool JumpFromCurrentTable(TfmParvixEnt *window, const QString &ClassName)
{
    // The first jump also records the class it starts from, so that the prior command has
    // somewhere to return to. Without a current table there is no starting point and the jump is
    // refused.
    if (window->JumpList.isEmpty()) {
        if (!HasCurrentTable())
            return false;
        window->JumpList.append(TablesText("TABLGNAME"));
        window->JumpPosition = 0;
    } else {
        // A new jump from the middle of the history replaces what lay ahead, as in a browser. From
        // [A, B, C] at position 0, a jump to D removes C and B and ends as [A, D] at position 1.
        while (window->JumpList.size() > window->JumpPosition + 1)
            window->JumpList.removeLast();
    }
    return JumpToClass(window, ClassName);
}

bool JumpToHistoryEntry(TfmParvixEnt *window, int position)
{
    // Moves within the history without adding to it. Positions off either end return false, and
    // JumpPosition changes only once the data module has made the jump.
    if (position < 0 || position >= window->JumpList.size())
        return false;
    if (!dmHVWorkbench->JumpToClass(window->JumpList.at(position)))
        return false;
    window->JumpPosition = position;
    RebuildJumpMenus(window);
    return true;
}

void RebuildJumpMenus(TfmParvixEnt *window)
{
    Vcl::TPopupMenu *prior = JumpMenu(window, "pmJumpPrior");
    Vcl::TPopupMenu *next = JumpMenu(window, "pmJumpNext");
    // Either menu missing leaves both untouched, so they never show different states of the
    // history.
    if (!prior || !next)
        return;
    prior->Items()->Clear();
    next->Items()->Clear();
    const auto add = [window](Vcl::TPopupMenu *menu, int position) {
        auto *item = new Vcl::TMenuItem(menu);
        item->SetCaption(window->JumpList.at(position));
        item->SetTag(position);
        item->OnClick = [window, position](QObject *) { JumpToHistoryEntry(window, position); };
        menu->Items()->Add(item);
    };
    // Both menus list the nearest entry first. With [A, B, C, D] at position 2, the prior menu
    // shows B then A, and the next menu shows D. The current entry appears in neither.
    for (int position = window->JumpPosition - 1; position >= 0; --position)
        add(prior, position);
    for (int position = window->JumpPosition + 1; position < window->JumpList.size(); ++position)
        add(next, position);
}

bool CheckRecordMove(TfmParvixEnt *window, bool Up)
{
    TDataSet *dataSet = RecordMoveDataSet(window);
    if (!dataSet || !Browsing(dataSet) || dataSet->IsEmpty())
        return false;
    // Moving up is refused on record 1 and moving down on the last one, so a list with a single
    // record allows neither. The test above also refuses while the row is being edited.
    return Up ? dataSet->RecNo() != 1 : dataSet->RecNo() != dataSet->RecordCount();
}

void MoveCurrentObjectToModule(TfmParvixEnt *window)
{
    QString module;
    if (!FElencoModelliEnt::SelectModuleDialog(module))
        return;
    // Pairs the current object's module with the data module method that changes it, so the view
    // is examined once and the comparison at the end serves all four kinds.
    struct TMove
    {
        QString Current;
        void (TdmHVWorkbench::*Change)(const QString &);
    };
    TMove move;
    switch (window->SelectedView()) {
    case TfmParvixEnt::vwTables:
        move = {dmHVWorkbench->CurrentTable() ? dmHVWorkbench->CurrentTable()->ModuleName() : QString(),
                &TdmHVWorkbench::ChangeModuleOfCurrentTable};
        break;
    case TfmParvixEnt::vwProcedures:
        move = {dmHVWorkbench->CurrentProc() ? dmHVWorkbench->CurrentProc()->ModuleName() : QString(),
                &TdmHVWorkbench::ChangeModuleOfCurrentProcedure};
        break;
    case TfmParvixEnt::vwViews:
        move = {dmHVWorkbench->CurrentView() ? dmHVWorkbench->CurrentView()->ModuleName() : QString(),
                &TdmHVWorkbench::ChangeModuleOfCurrentViste};
        break;
    case TfmParvixEnt::vwScripts:
        move = {dmHVWorkbench->CurrentScripts() ? dmHVWorkbench->CurrentScripts()->ModuleName() : QString(),
                &TdmHVWorkbench::ChangeModuleOfCurrentScripts};
        break;
    default:
        return;
    }
    // Choosing the module the object is already in changes nothing, and case is ignored: "sales"
    // against "SALES" counts as the same module.
    if (module.compare(move.Current, Qt::CaseInsensitive) != 0)
        (dmHVWorkbench->*move.Change)(module);
}

bool PickParentClass(TZBXDBEdit *Edit)
{
    return SelectClassIntoEdit(Edit);
}

bool PickReferencedTable(TZBXDBEdit *Edit)
{
    return SelectTableIntoEdit(Edit);
}

bool PickContainerField(TZBXDBEdit *Edit)
{
    if (!dmHVWorkbench || !dmHVWorkbench->tbFields->Active())
        return false;
    // The container is chosen among the fields of the current field's look-up class, and the code
    // set passed to the picker holds ftDataSet alone.
    const QString className = dmHVWorkbench->tbFields->FieldByName(QStringLiteral("FLDLKCLASS"))->AsString();
    return SelectFieldIntoEdit(dmHVWorkbench->vcDictXML, className, Edit, DictCodeSet({int(ftDataSet)}));
}

bool DefineIndexFields(TfmParvixEnt *window)
{
    TDataSet *index = dmHVWorkbench->tbIndex;
    QString fields;
    // The picker starts from the index's present fields. When it returns false nothing has been
    // written, so the index and its list box stay as they were.
    if (!SelectIndexFields(dmHVWorkbench->vcDictXML, TablesText("TABPHNAME"), TablesText("TABLGNAME"), fields,
                           index->FieldByName(QStringLiteral("KEYFLDS"))->AsString()))
        return false;
    WriteField(index, "KEYFLDS", fields);
    // The list box is filled directly from the chosen fields, and the focus then goes to the index
    // name, the next thing to enter.
    ShowFieldList(window, "lbDefIndice", fields);
    FocusIndexName(window);
    return true;
}

bool DefineRelationFields(TfmParvixEnt *window, bool Lookup)
{
    TDataSet *relations = dmHVWorkbench->tbRelations;
    const char *field = Lookup ? "RELLKTFLDS" : "RELLGTFLDS";
    // Look-up fields come from the table the relation points to, source fields from the current
    // table. The same flag selects the field written and the list box filled, so the three choices
    // must change together.
    const QString table = Lookup ? relations->FieldByName(QStringLiteral("RELLOOKTAB"))->AsString()
                                 : TablesText("TABPHNAME");
    QString fields;
    if (!SelectIndexFields(dmHVWorkbench->vcDictXML, table, QString(), fields,
                           relations->FieldByName(QLatin1String(field))->AsString()))
        return false;
    WriteField(relations, field, fields);
    ShowFieldList(window, Lookup ? "lbRellktFlds" : "lbRellgtFlds", fields);
    return true;
}
