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
#include "TDictModule.h"
#include "ZBVorantPresentation.h"
#include "ZBXComCtrls.h"
#include "ZBXCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXForms.h"
#include "ZBVorantExplorer.h"
#include "ActnList.h"
#include "PageControl.h"
#include "DHVWorkbench.h"
#include "ZBXMessage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

#include <span>

namespace {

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

// A name the window does not have, or one whose component is not a T, gives nullptr. The callers
// then leave that control out and go on with the next one.
template <typename T>
T *LiteralComponent(const TfmParvixEnt *window, const char *name)
{
    TComponentCore *component = window->NamedLiteral(name);
    return component ? qobject_cast<T *>(component->ComponentObject()) : nullptr;
}

// The module of the object a data set edits: a class and what belongs to it (fields,
// indexes, relations, triggers, layouts) are the module's the class names, whatever row the
// modules page shows; a new class has none until it is posted.
QString ModuleOfEditedObject(const TDataSet *dataSet)
{
    // Everything but the modules list is judged by the tables list, because a field or an index
    // has a module only through its class. The exception for dsInsert lets the first class added
    // to an empty list be read like any other row.
    TDataSet *const owner = dataSet == dmHVWorkbench->tbModels ? dmHVWorkbench->tbModels : dmHVWorkbench->tbTables;
    if (!owner->Active() || (owner->IsEmpty() && owner->State() != dsInsert))
        return QString();
    const QString name =
        owner->FieldByName(QLatin1String(owner == dmHVWorkbench->tbModels ? "MODNAME" : "MODULENAME"))->AsString();
    // A class keeps its module's name in capitals: the refusal names the module as the
    // modules page shows it.
    for (TVorantObject *object : dmHVWorkbench->DictCacheList()) {
        // The cast skips cached objects that are not modules. The comparison ignores case, so a
        // class that stores "SALES" finds the module shown as "Sales" and returns that spelling.
        const auto *module = qobject_cast<TDictModule *>(object);
        if (module && module->ModName().compare(name, Qt::CaseInsensitive) == 0)
            return module->ModName();
    }
    // With no matching module in the cache, the name is returned exactly as the edited row stores
    // it.
    return name;
}

} // namespace

TDictField *CurrentDictField()
{
    if (!dmHVWorkbench || !dmHVWorkbench->tbFields->Active())
        return nullptr;
    return qobject_cast<TDictField *>(dmHVWorkbench->tbFields->CurrentObject());
}

void TfmParvixEnt::dsStateChange(QObject *Sender)
{
    // State changes made while the data module is computing are ignored, so they lock no grid and
    // move no focus.
    if (!dmHVWorkbench || dmHVWorkbench->Computing)
        return;
    auto *source = qobject_cast<TDataSource *>(Sender);
    TDataSet *dataSet = source ? source->DataSet() : nullptr;
    if (!dataSet)
        return;
    const bool editing = Editing(dataSet);
    // Disabling the grid that has the focus moves the focus on: where it was decides.
    QWidget *focusedBefore = QApplication::focusWidget();
    // The modules list is checked only in dsEdit: a module still being inserted does not exist
    // yet, so it cannot be read-only. Class data is checked both when edited and when inserted,
    // since either one changes an existing module.
    if ((dmHVWorkbench->isTableGroupDataSet(dataSet) && editing) ||
        (dataSet == dmHVWorkbench->tbModels && dataSet->State() == dsEdit)) {
        const QString moduleName = ModuleOfEditedObject(dataSet);
        if (IsReadOnlyModule(moduleName)) {
            // Cancel comes before the check, so the data set has already left its edit state when
            // CheckModuleWritable refuses the change.
            dataSet->Cancel();
            CheckModuleWritable(moduleName);
        }
    }
    // This loop must stay ahead of the early return below: the same pass locks the grids when
    // editing starts and gives them back when the data set returns to browsing.
    for (const char *name : LockedGrids) {
        if (auto *grid = LiteralComponent<TZBXDbGrid>(this, name))
            grid->SetEnabled(!editing);
    }
    IconView->SetEnabled(!editing && !DictionaryDir().isEmpty());
    if (!editing)
        return;
    // The controls are brought in line with the current field before the focus moves, because
    // FocusFirstEditor accepts only an editor that can take the focus at that moment.
    CheckControls(dataSet);
    FocusFirstEditor(this, dataSet->State() == dsInsert, focusedBefore);
}

void FocusFirstEditor(TfmParvixEnt *window, bool inserting, QWidget *focused)
{
    // When an existing row is edited, a focus already on an editor stays there, since the user
    // started typing in it. A focus on a grid, button, side bar or page control counts as browsing
    // and is moved. An insert skips this test and always looks for the first editor.
    if (!inserting) {
        TControl *control = TControl::ControlOf(focused);
        const bool fromBrowsing = !focused || focused == window->IconView || qobject_cast<TDBGrid *>(focused) ||
                                  focused == window->pcMain || qobject_cast<QAbstractButton *>(focused);
        if (!fromBrowsing && control)
            return;
    }
    // The order of the table decides. Editors on pages that are not showing fail CanFocus, so the
    // loop ends at the first one usable on the visible page, or leaves the focus alone when there
    // is none.
    for (const char *name : FirstEditors) {
        TControl *editor = NamedControl(window, QLatin1String(name));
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
    // The class tree follows the modules list only. Scrolling through classes or fields leaves its
    // root as it was.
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
    // The inherited-field test runs before the question, so the user is never asked to confirm a
    // delete that is then refused. CurrentDictField is consulted only for the fields list; for
    // other data sets field stays null.
    TDictField *field = DataSet == dmHVWorkbench->tbFields ? CurrentDictField() : nullptr;
    if (field && field->FldInherited())
        DatabaseError(PvxGlobal::ERR_DELETE_INHERITED_FIELD());
    // A delete that the data module runs itself, with Deleting set, goes ahead without a question.
    if (!dmHVWorkbench->Deleting)
        ConfirmOrAbort(PvxGlobal::CONFERMA_CANC());
    // The field number, and the layout name below, are read here because the row is gone once the
    // delete has run. They come after the confirmation, so a refused delete leaves the previous
    // values in place.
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
        // A page name added to this loop must also be known to FindParvixPage, whose entry names
        // the exposer to refresh. A closed exposer is left closed.
        const TParvixPageDef *def = FindParvixPage(QLatin1String(name));
        if (auto *exposer = NamedComponent<TZBVorantExposer>(dmHVWorkbench, QLatin1String(def->DataSet));
            exposer && exposer->Active())
            exposer->RefreshData();
    }
}

void TfmParvixEnt::AttachModuleTree()
{
    auto *tree = NamedComponent<TZBVorantExplorer>(this, QStringLiteral("veDictClassList"));
    if (!tree || !dmHVWorkbench)
        return;
    TDataSet *modules = dmHVWorkbench->tbModels;
    // A module is taken only while the modules list is browsing. During an insert or an edit the
    // method returns early and the tree keeps its current root.
    TDictModule *module = modules->Active() && modules->State() == dsBrowse ? dmHVWorkbench->CurrentModule() : nullptr;
    if (!module)
        return;
    tree->SetRootObject(nullptr);
    // The explorer roots at objects: the module is the root, and only its class list shows.
    tree->SetRootObject(module);
}

void TfmParvixEnt::DetachModuleTree()
{
    if (auto *tree = NamedComponent<TZBVorantExplorer>(this, QStringLiteral("veDictClassList")))
        tree->Clear();
}

void TfmParvixEnt::btRiparaModuloClick(QObject *)
{
    TDictModule *module = dmHVWorkbench ? dmHVWorkbench->CurrentModule() : nullptr;
    // The module is stored only when the cleaning returns true, so a module with nothing to clean
    // is not written.
    if (module && module->CleanDictClassList())
        module->Store(caFail);
}

namespace {

using TFieldPredicate = bool (TDictField::*)();

// The field-page controls that the current field's type allows, each enabled only for a
// field that is not inherited and whose type has the predicate.
struct TTypeRule
{
    const char *Control;
    TFieldPredicate Allowed;
};

// Each row pairs a control with a question put to the current field, and CheckControls asks it on
// every pass. For a field of its own class that has a length but no decimals, deFldLen is enabled
// and deFldDec disabled; for an inherited field all the rows come out disabled, whatever the type.
constexpr TTypeRule TypeRules[] = {
    {"deFldMinVal", &TDictField::IsNumericType},   {"deFldMaxVal", &TDictField::IsNumericType},
    {"deFldLkClass", &TDictField::HasLookupClass}, {"deFldContainer", &TDictField::IsObjectType},
    {"deFldLen", &TDictField::HasLength},          {"deFldDspFmt", &TDictField::HasDisplayFormat},
    {"deFldEdtMask", &TDictField::HasEditMask},    {"deFldPrcsn", &TDictField::HasPrecision},
    {"deFldDec", &TDictField::HasDecimals},
};

// What an inherited field keeps from its parent class.
constexpr const char *InheritedLocked[] = {"deFldNumFld", "deFldPhName", "deFldLgName",
                                           "cbFldType",   "deFldDflVal", "cbFldKind"};

// Unlike LiteralComponent, this needs no concrete type: any component whose object is a control
// will do, so one table can mix edits, combo boxes and check boxes.
TControl *ControlNamed(const TfmParvixEnt *owner, const char *name)
{
    TComponentCore *component = owner->NamedLiteral(name);
    return component ? TControl::ControlOf(component->ComponentObject()) : nullptr;
}

void SetEnabledNamed(const TfmParvixEnt *owner, const char *name, bool enabled)
{
    if (TControl *control = ControlNamed(owner, name))
        SetControlEnabledKeepFocus(enabled, control);
}

void SetVisibleNamed(const TfmParvixEnt *owner, const char *name, bool visible)
{
    if (TControl *control = ControlNamed(owner, name))
        SetControlVisibleKeepFocus(visible, control);
}

} // namespace

// Works for three senders: the tables list, the fields list and the field type look-up. The
// look-up is included so that choosing another type adjusts the controls at once, before the row
// is posted. Other senders return without touching the field controls.
void TfmParvixEnt::CheckControls(QObject *Sender)
{
    if (!dmHVWorkbench)
        return;
    if (Sender == dmHVWorkbench->tbTables)
        SetVisibleNamed(this, "paLanguageTables", true);
    TComponentCore *typeLookup = Named(QStringLiteral("cbFldType"));
    if (Sender != dmHVWorkbench->tbFields && (!typeLookup || Sender != typeLookup->ComponentObject()))
        return;
    for (const char *name : {"paLanguageFields", "im1", "cbFldLocalized"})
        SetVisibleNamed(this, name, true);
    SetVisibleNamed(this, "cbFldNoSerialize", PvxGlobals().NeonSupport);
    TDictField *field = CurrentDictField();
    // The visibility set above applies even with no current field. The rules below need a field to
    // ask, so they stop here and the controls keep their last state.
    if (!field)
        return;
    const bool own = !field->FldInherited();
    for (const char *name : InheritedLocked)
        SetEnabledNamed(this, name, own);
    for (const TTypeRule &rule : TypeRules)
        SetEnabledNamed(this, rule.Control, own && (field->*rule.Allowed)());
    // Localization needs a text type and a logical name other than "Id". The comparison is
    // case-sensitive, and inheritance plays no part here.
    SetEnabledNamed(this, "cbFldLocalized",
                    field->IsTextType() && field->FldLgName().compare(QLatin1String("Id")) != 0);
    SetVisibleNamed(this, "rgFldContentType", own && field->IsMultiValue());
    SetVisibleNamed(this, "rgFldCharCase", field->HasCharCase());
    SetEnabledNamed(this, "deFldDispWidth", field->HasDisplayWidth());
}

void TfmParvixEnt::UpdateControlsState()
{
    if (!dmHVWorkbench)
        return;
    TDataSet *modules = dmHVWorkbench->tbModels;
    const bool modulesBrowsing = modules->Active() && modules->State() == dsBrowse;
    if (TControl *tree = ControlNamed(this, "veDictClassList"))
        tree->SetVisible(modulesBrowsing);
    TTabSheet *active = pcMain->ActivePage();
    bool titled = false;
    // The current table's title is shown only on the pages whose content belongs to one class.
    for (const char *name : {"tsTables", "tsFields", "tsIndex", "tsRelations", "tsLayouts"})
        titled = titled || active == Page(QLatin1String(name));
    dtTabella->SetVisible(titled);
    // Active is tested first, so a closed modules list counts as not editing and both path edits
    // are disabled.
    const bool modulesEditing = modules->Active() && Editing(modules);
    for (const char *name : {"deSourcePath", "deRepositoryPath"})
        SetEnabledNamed(this, name, modulesEditing);
    SetEnabledNamed(this, "btRiparaModulo", dmHVWorkbench->Connected());
    Action(QStringLiteral("Esci"))->SetEnabled(true);
}

void UpdateFieldListBoxes(TfmParvixEnt *window, TDataSet *dataSet)
{
    if (!dmHVWorkbench || !dataSet || !dataSet->Active())
        return;
    struct TListBoxField
    {
        const char *ListBox;
        const char *Field;
    };
    static const TListBoxField indexLists[] = {{"lbDefIndice", "KeyFlds"}};
    static const TListBoxField relationLists[] = {{"lbRellgtFlds", "RelLgTFlds"}, {"lbRellktFlds", "RelLkTFlds"}};
    // For any other data set the span stays empty and the loop does nothing. The arrays are
    // static, so the span can refer to them after the branch that chose them.
    std::span<const TListBoxField> lists;
    if (dataSet == dmHVWorkbench->tbIndex)
        lists = indexLists;
    else if (dataSet == dmHVWorkbench->tbRelations)
        lists = relationLists;
    for (const TListBoxField &list : lists) {
        if (auto *listBox = LiteralComponent<TZBXListBox>(window, list.ListBox))
            listBox->SetTextDelimited(dataSet->FieldByName(QLatin1String(list.Field))->AsString());
    }
}

// Returning true swallows the key and false lets the edit handle it. Only key presses are
// examined, so text set from code does not pass through here.
bool TNameKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    if (text == QLatin1String(" ")) {
        QApplication::beep();
        return true;
    }
    // Keys without text, such as the arrows, and characters already in capitals are equal to their
    // upper-case form and go through unchanged.
    if (!watched->property(UpperCaseProperty).toBool() || text.toUpper() == text)
        return false;
    // The replacement keeps key, modifiers, repeat flag and count, and changes only the text.
    // Typing "a" swallows that event and sends "A", which meets this filter again; being equal to
    // its upper-case form it passes, so the resend cannot loop.
    QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), text.toUpper(), key->isAutoRepeat(),
                    ushort(key->count()));
    QCoreApplication::sendEvent(watched, &upper);
    return true;
}
