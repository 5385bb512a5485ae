// Browsing and editing through the central data module: the parts follow the current
// table, the lists follow the current module and the two filters, the table list sorts by
// a property of the user's choice, new records get their defaults, an object without a
// module gets one before it is posted, and a posted or deleted part stores its table.

#include "DHVWorkbench.h"

#include "TDictModule.h"
#include "TDictRelation.h"
#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictTable.h"
#include "TDictView.h"

#include "SysUtils.h"
#include "ZBCommonMessages.h"
#include "ZBDbLib.h"
#include "ZBVorantPresentation.h"

#include <QMetaProperty>

#include <algorithm>

namespace {

// Gives the list's current object as a T. The answer is nullptr when the list is closed, when it
// is empty, or when the object is of another class. The Current methods below all return this
// result, so their callers have to test for nullptr.
template <typename T>
T *CurrentOf(const TZBVorantSelector *List)
{
    if (!List->Active() || List->IsEmpty())
        return nullptr;
    return qobject_cast<T *>(List->CurrentObject());
}

QString FieldText(const TDataSet *DataSet, const char *FieldName)
{
    return DataSet->FieldByName(QString::fromLatin1(FieldName))->AsString();
}

// The sort types of the table list.
bool IsSortableType(TFieldType Type)
{
    // A field whose type is not named here, such as ftFloat, makes SetCurrentTableIndexField
    // switch sorting off.
    switch (Type) {
    case ftString:
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
        return true;
    default:
        return false;
    }
}

// The index of the published property of that name, letter case ignored; -1 for none.
int PublishedPropertyIndex(const QMetaObject *Meta, const QString &Name)
{
    // propertyCount includes inherited properties, with those of the base classes first, so a
    // property declared in a base class is found too. Qt's own indexOfProperty needs the exact
    // spelling, hence the loop.
    for (int Index = 0; Index < Meta->propertyCount(); ++Index) {
        if (QString::fromLatin1(Meta->property(Index).name()).compare(Name, Qt::CaseInsensitive) == 0)
            return Index;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Current objects

TDictTable *TdmHVWorkbench::CurrentTable() const
{
    return CurrentOf<TDictTable>(tbTables);
}

TDictModule *TdmHVWorkbench::CurrentModule() const
{
    return CurrentOf<TDictModule>(tbModels);
}

TDictStoredProc *TdmHVWorkbench::CurrentProc() const
{
    return CurrentOf<TDictStoredProc>(tbStoredProc);
}

TDictView *TdmHVWorkbench::CurrentView() const
{
    return CurrentOf<TDictView>(tbViews);
}

TDictScript *TdmHVWorkbench::CurrentScripts() const
{
    return CurrentOf<TDictScript>(tbScripts);
}

// ---------------------------------------------------------------------------------------
// Lists and state

int TdmHVWorkbench::LastTableNumber() const
{
    // Starting from 0 lets a closed or empty list answer 0, and the first table then gets number
    // 1. With the numbers 3, 7 and 5 the answer is 7, wherever the 7 stands in the list.
    int Highest = 0;
    const int Count = tbTables->Active() ? tbTables->ObjectCount() : 0;
    for (int Index = 0; Index < Count; ++Index)
        if (const auto *Table = qobject_cast<const TDictTable *>(tbTables->Objects(Index)))
            Highest = std::max(Highest, Table->Id_help());
    return Highest;
}

void TdmHVWorkbench::RefreshData()
{
    // Closed lists are skipped. In each open list just the current object is refreshed, not the
    // whole list.
    for (TZBVorantSelector *List : {tbTables, tbStoredProc, tbViews, tbScripts, tbModels})
        if (List->Active())
            List->RefreshCurrentObject();
}

bool TdmHVWorkbench::isUpdatesPending() const
{
    // Asks the five top-level lists and stops at the first with changes. The parts of a table are
    // not asked: AfterDetailPost and AfterDetailDelete store the table they belong to.
    for (const TZBVorantSelector *List : {tbModels, tbTables, tbStoredProc, tbViews, tbScripts})
        if (List->ChangeCount() > 0)
            return true;
    return false;
}

bool TdmHVWorkbench::isTableGroupDataSet(const TDataSet *DataSet) const
{
    // A null pointer belongs to no group and gives false. The group is the table list together
    // with the same five parts that ShowTableParts moves.
    return DataSet && (DataSet == tbTables || DataSet == tbFields || DataSet == tbIndex || DataSet == tbRelations
                       || DataSet == tbTriggers || DataSet == tbLayouts);
}

namespace {

// The lists whose controls a long operation disables, in that order.
template <typename Function>
void ForEachControlledList(const TdmHVWorkbench &Module, Function Apply)
{
    // The casts give the elements one common pointer type, without which the compiler could not
    // deduce the type of the braced list.
    for (TDataSet *DataSet :
         {static_cast<TDataSet *>(Module.tbFields), static_cast<TDataSet *>(Module.tbIndex),
          static_cast<TDataSet *>(Module.tbRelations), static_cast<TDataSet *>(Module.tbTriggers),
          static_cast<TDataSet *>(Module.tbStoredProc), static_cast<TDataSet *>(Module.tbViews),
          static_cast<TDataSet *>(Module.tbScripts), static_cast<TDataSet *>(Module.tbModels),
          static_cast<TDataSet *>(Module.tbTables)})
        Apply(DataSet);
}

} // namespace

// Pair it with FullEnableControls, which walks the same lists in the same order. An operation that
// can throw has to make sure the second call still happens.
void TdmHVWorkbench::FullDisableControls()
{
    ForEachControlledList(*this, [](TDataSet *DataSet) { DataSet->DisableControls(); });
}

void TdmHVWorkbench::FullEnableControls()
{
    ForEachControlledList(*this, [](TDataSet *DataSet) { DataSet->EnableControls(); });
}

// ---------------------------------------------------------------------------------------
// Filters

void TdmHVWorkbench::SetModuleFilterEnabled(bool Value)
{
    // An unchanged value returns early, because applying a filter closes and reopens the lists.
    if (Value == FModuleFilterEnabled)
        return;
    // Has to be stored before the loop: ApplyListFilter asks ListFiltered, which reads this
    // member.
    FModuleFilterEnabled = Value;
    for (TDataSet *List : {static_cast<TDataSet *>(tbTables), static_cast<TDataSet *>(tbStoredProc),
                           static_cast<TDataSet *>(tbViews), static_cast<TDataSet *>(tbScripts)})
        ApplyListFilter(List);
}

void TdmHVWorkbench::SetTableFilter(const QString &Value)
{
    if (Value == FTableFilter)
        return;
    // Stored before the list is reopened, because both ListFiltered and the filter handler read
    // it. Only the table list depends on this text.
    FTableFilter = Value;
    ApplyListFilter(tbTables);
}

// The table list is filtered as soon as one of the two filters is in use, the other lists by the
// module filter alone. The filter handlers count on this: with an empty table filter, a filtered
// table list means that the module filter is on.
bool TdmHVWorkbench::ListFiltered(const TDataSet *DataSet) const
{
    if (DataSet == tbTables)
        return FModuleFilterEnabled || !FTableFilter.isEmpty();
    return FModuleFilterEnabled;
}

void TdmHVWorkbench::ApplyListFilter(TDataSet *DataSet)
{
    // A closed list stays closed, and its filtered flag is not touched.
    if (!DataSet->Active())
        return;
    // The flag is set before the list is closed and opened, so that the reopened list is read
    // under the new setting.
    DataSet->SetFiltered(ListFiltered(DataSet));
    DataSet->Close();
    DataSet->Open();
}

bool TdmHVWorkbench::RecordOfCurrentModule(TDataSet *DataSet) const
{
    return OfCurrentModule(FieldText(DataSet, "ModuleName"));
}

// Without a current module the comparison is made with an empty name, so what matches then is an
// object that has no module.
bool TdmHVWorkbench::OfCurrentModule(const QString &ModuleName) const
{
    const TDictModule *Module = CurrentModule();
    return SameText(ModuleName, Module ? Module->ModName() : QString());
}

void TdmHVWorkbench::tbTablesFilterRecord(TDataSet *DataSet, bool &Accept)
{
    // With no table name to look for, the module alone decides. FModuleFilterEnabled is not tested
    // here, because ListFiltered turns filtering on in this case only when that flag is set.
    if (FTableFilter.isEmpty()) {
        Accept = RecordOfCurrentModule(DataSet);
        return;
    }
    // The physical name has to equal the whole filter text, not just contain it. With the filter
    // ORDERS and the module filter off, a table ORDERS of any module passes and ORDERS2 does not.
    // With the module filter on, ORDERS must also belong to the current module.
    Accept = SameText(FieldText(DataSet, "TabPhName"), FTableFilter)
             && (!FModuleFilterEnabled || RecordOfCurrentModule(DataSet));
}

// The rule of tbTablesFilterRecord, applied to an object's properties instead of a record's
// fields. Change the two together, or the list will depend on which of them was asked.
void TdmHVWorkbench::tbTablesFilterObject(QObject *Object, bool &Accept) const
{
    const auto *Table = qobject_cast<const TDictTable *>(Object);
    // An object of another class leaves Accept as the caller set it.
    if (!Table)
        return;
    if (FTableFilter.isEmpty()) {
        Accept = OfCurrentModule(Table->ModuleName());
        return;
    }
    Accept = SameText(Table->TabPhName(), FTableFilter) && (!FModuleFilterEnabled || OfCurrentModule(Table->ModuleName()));
}

// The test for an open module list matters: with that list closed there is no current module, and
// RecordOfCurrentModule would accept the records whose module name is empty. With the test,
// nothing is accepted. The handlers for views and scripts follow the same rule.
void TdmHVWorkbench::tbStoredProcFilterRecord(TDataSet *DataSet, bool &Accept)
{
    Accept = tbModels->Active() && RecordOfCurrentModule(DataSet);
}

void TdmHVWorkbench::tbViewsFilterRecord(TDataSet *DataSet, bool &Accept)
{
    Accept = tbModels->Active() && RecordOfCurrentModule(DataSet);
}

void TdmHVWorkbench::tbScriptsFilterRecord(TDataSet *DataSet, bool &Accept)
{
    Accept = tbModels->Active() && RecordOfCurrentModule(DataSet);
}

// ---------------------------------------------------------------------------------------
// Sorting the table list

void TdmHVWorkbench::SetCurrentTableIndexField(const QString &Value)
{
    if (Value == FCurrentTableIndexField)
        return;
    FCurrentTableIndexField = Value;
    // The cached property index belongs to the old sort field. Clearing the class forces
    // CompareValue to look the property up again, even for objects of the same class.
    FCompareClass = nullptr;
    // Remembered before the close, so that a list that was closed is not opened by a change of
    // sort field.
    const bool WasOpen = tbTables->Active();
    tbTables->Close();
    const TField *Field = tbTables->FindField(Value);
    // An unknown field name and a field of an unsortable type end the same way: the list is
    // unsorted and the type is ftUnknown, for which vsTablesCompare decides nothing.
    if (Field && IsSortableType(Field->DataType())) {
        FCompareDataType = Field->DataType();
        tbTables->SetSorted(true);
    } else {
        FCompareDataType = ftUnknown;
        tbTables->SetSorted(false);
    }
    if (WasOpen)
        tbTables->Open();
}

// The published property of the sort field's name, letter case ignored; null for none.
QVariant TdmHVWorkbench::CompareValue(const QObject *Object)
{
    // A sort calls this twice for each comparison, so the search by name runs again only when the
    // class differs from that of the last object. An index of -1 is cached as well, so a missing
    // property is not searched for each time.
    const QMetaObject *Meta = Object->metaObject();
    if (Meta != FCompareClass) {
        FCompareProperty = PublishedPropertyIndex(Meta, FCurrentTableIndexField);
        FCompareClass = Meta;
    }
    return FCompareProperty < 0 ? QVariant() : Meta->property(FCompareProperty).read(Object);
}

// Compares by the type that SetCurrentTableIndexField stored, not by the type of the values read.
// For a type without a case, Compare keeps the value the caller gave it.
void TdmHVWorkbench::vsTablesCompare(QObject *, QObject *AObject1, QObject *AObject2, int &Compare)
{
    const QVariant Value1 = CompareValue(AObject1);
    const QVariant Value2 = CompareValue(AObject2);
    switch (FCompareDataType) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideMemo:
        Compare = CompareStr(Value1.toString(), Value2.toString());
        break;
    case ftSmallint:
    case ftInteger:
    case ftWord:
        Compare = int(Value1.toLongLong() - Value2.toLongLong());
        break;
    case ftDate:
    case ftTime:
    case ftDateTime: {
        // Values that QVariant cannot order against each other come out as 0, the same as equal
        // ones.
        const QPartialOrdering Order = QVariant::compare(Value1, Value2);
        Compare = Order == QPartialOrdering::Less ? -1 : (Order == QPartialOrdering::Greater ? 1 : 0);
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Scrolling

void TdmHVWorkbench::NotifyScroll(TDataSet *DataSet)
{
    if (FNotifyDataSetScroll)
        FNotifyDataSetScroll(DataSet);
}

void TdmHVWorkbench::tbModelsAfterScroll(TDataSet *DataSet)
{
    // The listener hears of the new module before the dependent lists are reopened, so during this
    // call they still show the previous state.
    NotifyScroll(DataSet);
    // The filters of these lists compare with the current module.
    for (TDataSet *List : {static_cast<TDataSet *>(tbTables), static_cast<TDataSet *>(tbStoredProc),
                           static_cast<TDataSet *>(tbViews), static_cast<TDataSet *>(tbScripts)}) {
        // Unlike ApplyListFilter, this does not ask whether the list was open: after a module
        // scroll all four are opened.
        List->Close();
        List->Open();
    }
}

void TdmHVWorkbench::tbTablesAfterScroll(TDataSet *DataSet)
{
    // The parts move first, so that a listener reading them in its scroll notice finds those of
    // the new table.
    ShowTableParts(CurrentTable());
    NotifyScroll(DataSet);
}

// Points the five part lists at the given table. A null Table, as CurrentTable returns for an
// empty list, never counts as in place and goes through DetachParts and SetSubject with nullptr.
void TdmHVWorkbench::ShowTableParts(TDictTable *Table)
{
    const std::initializer_list<TZBVorantExposer *> Parts{tbFields, tbIndex, tbRelations, tbTriggers, tbLayouts};
    // A step from table to table keeps the open lists and their fields: closing and opening
    // them at every step costs the fields and every bound control's refill. Either all
    // lists move in place or all are closed and opened, so their notices keep one order.
    const bool InPlace = Table && std::all_of(Parts.begin(), Parts.end(), [Table](const TZBVorantExposer *Part) {
        return Part->CanReshowInPlace(Table);
    });
    if (InPlace) {
        for (TZBVorantExposer *Part : Parts)
            Part->ReshowSubject(Table);
        return;
    }
    // All parts are detached before the first gets its new subject, so no list still belongs to
    // the old table while another already shows the new one.
    DetachParts();
    for (TZBVorantExposer *Part : Parts)
        Part->SetSubject(Table);
}

// A scroll in a part, or in the lists of procedures, views and scripts, is only passed on: nothing
// in this module follows their current record.
void TdmHVWorkbench::tbFieldsAfterScroll(TDataSet *DataSet)
{
    NotifyScroll(DataSet);
}

void TdmHVWorkbench::tbIndexAfterScroll(TDataSet *DataSet)
{
    NotifyScroll(DataSet);
}

void TdmHVWorkbench::tbTriggersAfterScroll(TDataSet *DataSet)
{
    NotifyScroll(DataSet);
}

void TdmHVWorkbench::tbRelationsAfterScroll(TDataSet *DataSet)
{
    NotifyScroll(DataSet);
}

void TdmHVWorkbench::tbLayoutsAfterScroll(TDataSet *DataSet)
{
    NotifyScroll(DataSet);
}

void TdmHVWorkbench::tbStoredProcAfterScroll(TDataSet *DataSet)
{
    NotifyScroll(DataSet);
}

void TdmHVWorkbench::tbViewsAfterScroll(TDataSet *DataSet)
{
    NotifyScroll(DataSet);
}

void TdmHVWorkbench::tbScriptsAfterScroll(TDataSet *DataSet)
{
    NotifyScroll(DataSet);
}

// ---------------------------------------------------------------------------------------
// New records

void TdmHVWorkbench::tbTablesBeforeInsert(TDataSet *)
{
    // The highest number is taken before the insert and handed to tbTablesAfterInsert through
    // FLastTableNumber. While Inserting is set the search is skipped, the member stays 0 and the
    // record is given number 1.
    FLastTableNumber = 0;
    if (!Inserting)
        FLastTableNumber = LastTableNumber();
}

// One more than the highest number found before the insert: after 3, 7 and 5 the new table gets 8.
// Gaps are not filled.
void TdmHVWorkbench::tbTablesAfterInsert(TDataSet *DataSet)
{
    DataSet->FieldByName(QStringLiteral("Id_help"))->SetAsInteger(FLastTableNumber + 1);
}

// Moves to the last relation to read its help id, and so leaves the record the user stood on. It
// has to happen before the insert, since afterwards the current record is the new one. IDHelpRel
// carries the number to tbRelationsAfterInsert.
void TdmHVWorkbench::tbRelationsBeforeInsert(TDataSet *DataSet)
{
    DataSet->Last();
    IDHelpRel = DataSet->FieldByName(QStringLiteral("Id_Help"))->AsInteger();
}

void TdmHVWorkbench::tbRelationsAfterInsert(TDataSet *DataSet)
{
    // The same help id as the last relation, not one more.
    DataSet->FieldByName(QStringLiteral("Id_Help"))->SetAsInteger(IDHelpRel);
}

// With this default for LayObject, isLayoutObjectMappa is true for a new layout until the user
// picks another value.
void TdmHVWorkbench::tbLayoutsAfterInsert(TDataSet *DataSet)
{
    DataSet->FieldByName(QStringLiteral("LayStdType"))->SetAsString(QStringLiteral("L"));
    DataSet->FieldByName(QStringLiteral("LayObject"))->SetAsString(QStringLiteral("M"));
}

// ---------------------------------------------------------------------------------------
// Module assignment before a post

void TdmHVWorkbench::AssignModuleOnPost(TField *ModuleField)
{
    // A module that is already set is never replaced, so editing an existing object leaves it
    // where it is.
    if (!ModuleField->AsString().isEmpty())
        return;
    const TDictModule *Module = CurrentModule();
    QString ModuleName = Module ? Module->ModName() : QString();
    // With the module filter on, the list shows just the current module, so the new object takes
    // that module without a question. Otherwise it could vanish from the list once posted. With
    // the filter off the user is asked, and the dialog receives the current module's name as its
    // starting value.
    if (FModuleFilterEnabled) {
        ModuleField->SetAsString(ModuleName);
        return;
    }
    // A cancel leaves the module empty: the object's own validation decides.
    if (SelectModuleDialog(ModuleName))
        ModuleField->SetAsString(ModuleName);
}

// Runs before the post so that the module name is written along with the rest of the record. The
// other three lists with a ModuleName field do the same.
void TdmHVWorkbench::tbTablesBeforePost(TDataSet *DataSet)
{
    AssignModuleOnPost(DataSet->FieldByName(QStringLiteral("ModuleName")));
}

void TdmHVWorkbench::tbStoredProcBeforePost(TDataSet *DataSet)
{
    AssignModuleOnPost(DataSet->FieldByName(QStringLiteral("ModuleName")));
}

void TdmHVWorkbench::tbViewsBeforePost(TDataSet *DataSet)
{
    AssignModuleOnPost(DataSet->FieldByName(QStringLiteral("ModuleName")));
}

void TdmHVWorkbench::tbScriptsBeforePost(TDataSet *DataSet)
{
    AssignModuleOnPost(DataSet->FieldByName(QStringLiteral("ModuleName")));
}

// ---------------------------------------------------------------------------------------
// Posting and deleting

void TdmHVWorkbench::tbTablesAfterPost(TDataSet *DataSet)
{
    if (FNotifyDataSetPost)
        FNotifyDataSetPost(DataSet);
}

void TdmHVWorkbench::tbTablesAfterDelete(TDataSet *DataSet)
{
    if (FNotifyDataSetDelete)
        FNotifyDataSetDelete(DataSet);
}

void TdmHVWorkbench::tbScriptsAfterDelete(TDataSet *DataSet)
{
    if (FNotifyDataSetDelete)
        FNotifyDataSetDelete(DataSet);
}

// Does nothing without a current table. The parts are held by the table, so storing it is what
// saves a change made in one of them.
void TdmHVWorkbench::StoreCurrentTable()
{
    if (TDictTable *Table = CurrentTable())
        Table->Store(caFail);
}

void TdmHVWorkbench::AfterDetailPost(TDataSet *)
{
    StoreCurrentTable();
}

void TdmHVWorkbench::AfterDetailDelete(TDataSet *DataSet)
{
    // The table is stored first and the cursor moved afterwards. LastFldNumFld and LastLayLgName
    // name the record to return to, with 0 and an empty string meaning none. Each is cleared once
    // used, so that a later delete does not jump to an outdated place.
    StoreCurrentTable();
    if (DataSet == tbFields && LastFldNumFld != 0) {
        tbFields->Locate(QStringLiteral("FldNumFld"), LastFldNumFld, {});
        LastFldNumFld = 0;
    } else if (DataSet == tbLayouts && !LastLayLgName.isEmpty()) {
        tbLayouts->Locate(QStringLiteral("LayLgName"), LastLayLgName, {});
        LastLayLgName.clear();
    }
}

// ---------------------------------------------------------------------------------------
// Further operations

QString TdmHVWorkbench::DecodeTrueFalse(bool TrueFalse)
{
    // Fixed Italian words, whereas FLAGGetText takes its words from ZBCommonMessages.
    return TrueFalse ? QStringLiteral("Sì") : QStringLiteral("No");
}

void TdmHVWorkbench::FLAGGetText(TField *Sender, QString &Text, bool DisplayText)
{
    // When the text is wanted for editing, the raw value is returned, so that the editor works
    // with T or F and not with the translated word.
    if (!DisplayText) {
        Text = GetFieldTextRaw(Sender);
        return;
    }
    // The plain display text is the fallback: a value other than T or F, an empty one included, is
    // shown unchanged.
    Text = GetFieldDisplayTextRaw(Sender);
    const QString Value = Sender->AsString();
    if (Value == QLatin1String("T"))
        Text = ZBCommonMessages::STR_YES();
    else if (Value == QLatin1String("F"))
        Text = ZBCommonMessages::STR_NO();
}

void TdmHVWorkbench::tbTriggersFldChange(TField *Sender)
{
    // Only a change of the trigger type clears the two fields below. This also ends the call at
    // once for any other field that shares the handler.
    if (Sender->FieldName() != QLatin1String("TrgAuto.Id"))
        return;
    TField *Table = tbTriggers->FieldByName(QStringLiteral("TrgStLgTab"));
    TField *Field = tbTriggers->FieldByName(QStringLiteral("TrgStFld"));
    // Writing one re-reads the other from the trigger: both handlers stay off until both
    // are written.
    const TFieldNotifyEvent TableChange = std::exchange(Table->OnChange, nullptr);
    const TFieldNotifyEvent FieldChange = std::exchange(Field->OnChange, nullptr);
    // Called on both ways out, after the writes and before an exception is passed on. Without the
    // second call, a failed write would leave both fields without their handlers from then on.
    const auto Restore = [&] {
        Table->OnChange = TableChange;
        Field->OnChange = FieldChange;
    };
    try {
        SetFieldValueSilently(Table, QString());
        SetFieldValueSilently(Field, QString());
    } catch (...) {
        Restore();
        throw;
    }
    Restore();
}

// Any type other than GEN counts as automatic, and so does an empty one.
bool TdmHVWorkbench::isTriggerAuto() const
{
    return FieldText(tbTriggers, "TrgAuto.Id") != QLatin1String("GEN");
}

bool TdmHVWorkbench::isLayoutObjectElenco() const
{
    return FieldText(tbLayouts, "LayObject") == QLatin1String("E");
}

bool TdmHVWorkbench::isLayoutObjectMappa() const
{
    return FieldText(tbLayouts, "LayObject") == QLatin1String("M");
}

// A closed table list counts as empty too. Active is tested first, so IsEmpty is asked of an open
// list only.
bool TdmHVWorkbench::isXMLRepositoryEmpty() const
{
    return !(tbTables->Active() && !tbTables->IsEmpty());
}
