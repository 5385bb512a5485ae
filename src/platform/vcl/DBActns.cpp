/*
 * Each action here pairs an enabling rule (UpdateTarget) with one dataset call (ExecuteTarget),
 * and the base class decides which data source both are given. Update and Execute offer the action
 * to its list and to its own handlers before TargetDataSource is asked, and the first taker ends
 * the chain. Execute runs Update first, so the enabling rule is checked against the dataset as it
 * is at that moment. The actions keep no state but the optional data source; without one the
 * focused control supplies it at each call.
 */
#include "DBActns.h"

#include "ComponentReference.h"
#include "Confirmation.h"
#include "DataSet.h"
#include "DataSource.h"

#include <QApplication>
#include <QWidget>

namespace {

// Dereferences the dataset, so callers check for null first. Inserting counts as editing, since a
// new record can be posted or cancelled just like a changed one.
bool IsEditing(const TDataSet *dataSet)
{
    return dataSet->State() == dsEdit || dataSet->State() == dsInsert;
}

// The DataSource property of the focused control, when it has one.
TDataSource *FocusedDataSource()
{
    // Focus may sit on an inner widget of a control, such as the line edit within a combo box, so
    // the walk goes up the parents until it meets a control.
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        // The first control met decides, even when it has no DataSource: property() then gives an
        // invalid variant, the cast yields nullptr, and no outer parent is tried.
        if (TControl::ControlOf(widget))
            return qobject_cast<TDataSource *>(widget->property("DataSource").value<QObject *>());
    }
    return nullptr;
}

} // namespace

QString SDeleteRecordQuestion() { return QStringLiteral("Delete record?"); }

// ---------------------------------------------------------------------------------------
// TDataSetAction

TDataSetAction::TDataSetAction(TComponentCore *owner) : TCustomAction(owner) {}

TDataSetAction::~TDataSetAction()
{
    SetDataSource(nullptr);
}

void TDataSetAction::SetDataSource(TDataSource *dataSource)
{
    SetComponentReference(this, m_dataSource, dataSource);
}

void TDataSetAction::Notification(TComponentCore *component, TOperation operation)
{
    TCustomAction::Notification(component, operation);
    // The data source may be destroyed before the action. Once the pointer is cleared,
    // TargetDataSource goes by the focus again.
    if (operation == opRemove && component == m_dataSource)
        m_dataSource = nullptr;
}

TDataSet *TDataSetAction::GetDataSet(QObject *target)
{
    // The cast gives nullptr for a null target as well as for an object of another type, so the
    // actions can pass on whatever they are handed.
    const auto *source = qobject_cast<TDataSource *>(target);
    return source ? source->DataSet() : nullptr;
}

TDataSource *TDataSetAction::TargetDataSource() const
{
    // The focus counts only when no data source is set. A set one without a dataset yields nullptr
    // and does not fall back to the focused control.
    TDataSource *source = m_dataSource ? m_dataSource : FocusedDataSource();
    return source && source->DataSet() ? source : nullptr;
}

bool TDataSetAction::HandlesTarget(QObject *target)
{
    // An action with its own data source takes that one alone; without one it takes any data
    // source that has a dataset.
    return GetDataSet(target) != nullptr && (!m_dataSource || target == m_dataSource);
}

bool TDataSetAction::Update()
{
    // A handler that answers true has settled the enabling, so UpdateTarget is not called after
    // it.
    if (ActionList() && ActionList()->UpdateAction(this))
        return true;
    if (TBasicAction::Update())
        return true;
    if (TDataSource *source = TargetDataSource()) {
        UpdateTarget(source);
        return true;
    }
    SetEnabled(false);
    return false;
}

bool TDataSetAction::Execute()
{
    // Focus or dataset state may have changed since the last update, so Enabled is worked out
    // again before it is trusted.
    Update();
    if (!Enabled())
        return false;
    if (ActionList() && ActionList()->ExecuteAction(this))
        return true;
    if (TBasicAction::Execute())
        return true;
    // Looked up only now, as the handlers above may have moved the focus or set another data
    // source.
    TDataSource *source = TargetDataSource();
    if (!source)
        return false;
    ExecuteTarget(source);
    return true;
}

// ---------------------------------------------------------------------------------------
// TDataSetFirst

void TDataSetFirst::UpdateTarget(QObject *target)
{
    const TDataSet *dataSet = GetDataSet(target);
    // Bof is asked only of an active dataset, the order in which the other navigation actions test
    // too.
    SetEnabled(dataSet && dataSet->Active() && !dataSet->Bof());
}

void TDataSetFirst::ExecuteTarget(QObject *target)
{
    if (TDataSet *dataSet = GetDataSet(target))
        dataSet->First();
}

// ---------------------------------------------------------------------------------------
// TDataSetPrior

void TDataSetPrior::UpdateTarget(QObject *target)
{
    const TDataSet *dataSet = GetDataSet(target);
    SetEnabled(dataSet && dataSet->Active() && !dataSet->Bof());
}

void TDataSetPrior::ExecuteTarget(QObject *target)
{
    if (TDataSet *dataSet = GetDataSet(target))
        dataSet->Prior();
}

// ---------------------------------------------------------------------------------------
// TDataSetNext

void TDataSetNext::UpdateTarget(QObject *target)
{
    const TDataSet *dataSet = GetDataSet(target);
    SetEnabled(dataSet && dataSet->Active() && !dataSet->Eof());
}

void TDataSetNext::ExecuteTarget(QObject *target)
{
    if (TDataSet *dataSet = GetDataSet(target))
        dataSet->Next();
}

// ---------------------------------------------------------------------------------------
// TDataSetLast

void TDataSetLast::UpdateTarget(QObject *target)
{
    const TDataSet *dataSet = GetDataSet(target);
    SetEnabled(dataSet && dataSet->Active() && !dataSet->Eof());
}

void TDataSetLast::ExecuteTarget(QObject *target)
{
    if (TDataSet *dataSet = GetDataSet(target))
        dataSet->Last();
}

// ---------------------------------------------------------------------------------------
// TDataSetInsert

void TDataSetInsert::UpdateTarget(QObject *target)
{
    const TDataSet *dataSet = GetDataSet(target);
    // Unlike delete, insert needs no existing record, so an empty dataset keeps it enabled.
    SetEnabled(dataSet && dataSet->Active() && dataSet->CanModify());
}

void TDataSetInsert::ExecuteTarget(QObject *target)
{
    if (TDataSet *dataSet = GetDataSet(target))
        dataSet->Insert();
}

// ---------------------------------------------------------------------------------------
// TDataSetDelete

void TDataSetDelete::UpdateTarget(QObject *target)
{
    const TDataSet *dataSet = GetDataSet(target);
    // Bof and Eof both true mean that there is no record to delete. With only one of them true the
    // cursor stands at an end of existing records, and the action stays enabled.
    SetEnabled(dataSet && dataSet->Active() && dataSet->CanModify() && !(dataSet->Bof() && dataSet->Eof()));
}

void TDataSetDelete::ExecuteTarget(QObject *target)
{
    TDataSet *dataSet = GetDataSet(target);
    // Without a dataset the question is not asked, and a refusal leaves the record alone.
    if (dataSet && AskConfirmation(SDeleteRecordQuestion()))
        dataSet->Delete();
}

// ---------------------------------------------------------------------------------------
// TDataSetEdit

void TDataSetEdit::UpdateTarget(QObject *target)
{
    const TDataSet *dataSet = GetDataSet(target);
    // Requiring dsBrowse disables the action while an edit or insert is already under way.
    SetEnabled(dataSet && dataSet->Active() && dataSet->CanModify() && dataSet->State() == dsBrowse);
}

void TDataSetEdit::ExecuteTarget(QObject *target)
{
    if (TDataSet *dataSet = GetDataSet(target))
        dataSet->Edit();
}

// ---------------------------------------------------------------------------------------
// TDataSetPost

void TDataSetPost::UpdateTarget(QObject *target)
{
    const TDataSet *dataSet = GetDataSet(target);
    // The state alone decides here; Active and CanModify are not asked.
    SetEnabled(dataSet && IsEditing(dataSet));
}

void TDataSetPost::ExecuteTarget(QObject *target)
{
    if (TDataSet *dataSet = GetDataSet(target))
        dataSet->Post();
}

// ---------------------------------------------------------------------------------------
// TDataSetCancel

void TDataSetCancel::UpdateTarget(QObject *target)
{
    const TDataSet *dataSet = GetDataSet(target);
    SetEnabled(dataSet && IsEditing(dataSet));
}

void TDataSetCancel::ExecuteTarget(QObject *target)
{
    if (TDataSet *dataSet = GetDataSet(target))
        dataSet->Cancel();
}

// ---------------------------------------------------------------------------------------
// TDataSetRefresh

void TDataSetRefresh::UpdateTarget(QObject *target)
{
    const TDataSet *dataSet = GetDataSet(target);
    SetEnabled(dataSet && dataSet->Active());
}

void TDataSetRefresh::ExecuteTarget(QObject *target)
{
    if (TDataSet *dataSet = GetDataSet(target))
        dataSet->Refresh();
}
