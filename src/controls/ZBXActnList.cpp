/*
 * Decides when the dataset actions are enabled and what they do to the dataset behind their
 * target. UpdateTarget sets the enabled state and ExecuteTarget does the work, each looking the
 * dataset up from the target anew. The client dataset actions for applying and cancelling share
 * one path: DataSetsOf picks the datasets and PendingDataSetsOf keeps those with changes to send,
 * both for the enabled state and for the command itself. Saving to a file has its own tests and
 * works on the target's dataset alone.
 */
#include "ZBXActnList.h"

#include "ClientDataSet.h"
#include "DataSource.h"
#include "FZBXRicercaVCL.h"
#include "ZBDbLib.h"
#include "ZBLibMessages.h"
#include "ZBXMessage.h"

#include <memory>

// ---------------------------------------------------------------------------------------
// TZBActionAccessControlOptions

void TZBActionAccessControlOptions::Assign(const TPersistent *source)
{
    // A null source or one of another class gives a null cast and is left to the base class.
    const auto *options = qobject_cast<const TZBActionAccessControlOptions *>(source);
    if (!options) {
        TPersistent::Assign(source);
        return;
    }
    m_manageVisible = options->m_manageVisible;
    m_manageEnabled = options->m_manageEnabled;
}

// ---------------------------------------------------------------------------------------
// TZBAction

TZBAction::TZBAction(TComponentCore *owner)
    : TAction(owner), m_accessControlOptions(new TZBActionAccessControlOptions(this))
{
}

void TZBAction::SetDescription(const QString &description)
{
    // Setting the same text again returns early and spares a needless Change.
    if (description == m_description)
        return;
    m_description = description;
    // A hint made from the description changes with it.
    Change();
}

QString TZBAction::Hint() const
{
    const QString stored = TAction::Hint();
    if (!stored.isEmpty())
        return stored;
    // Made on each call and not stored: the caption "Save" with the description "the record" gives
    // "Save the record".
    return m_description.isEmpty() ? Caption() : Caption() + QLatin1Char(' ') + m_description;
}

void TZBAction::SetAccessControlOptions(const TZBActionAccessControlOptions *options)
{
    // The values go into the object made in the constructor, so a pointer got from
    // AccessControlOptions stays valid.
    m_accessControlOptions->Assign(options);
}

// ---------------------------------------------------------------------------------------
// TZBDataSetSearch

void TZBDataSetSearch::UpdateTarget(QObject *target)
{
    const TDataSet *dataSet = GetDataSet(target);
    SetEnabled(dataSet && dataSet->Active() && dataSet->State() == dsBrowse);
}

bool TZBDataSetSearch::AskSearchParameters(TDataSet *dataSet)
{
    // The unique_ptr frees the dialog on both returns, so the choices have to be copied out before
    // the method ends.
    const std::unique_ptr<TfmRicerca> dialog(CreateForm<TfmRicerca>(nullptr));
    dialog->DataSet = dataSet;
    dialog->ZBDataSetSearch = this;
    if (dialog->ShowModal() != mrOk)
        return false;
    KeyFields = dialog->SearchField;
    KeyValues = dialog->SearchValue;
    Options = dialog->SearchOptions;
    return true;
}

void TZBDataSetSearch::ExecuteTarget(QObject *target)
{
    TDataSet *dataSet = GetDataSet(target);
    if (!dataSet)
        return;
    if (!m_showParamDialog) {
        Found = dataSet->Locate(KeyFields, KeyValues, Options);
        return;
    }
    // After a cancel Found still holds the result of the previous search.
    if (!AskSearchParameters(dataSet))
        return;
    Found = dataSet->Locate(KeyFields, KeyValues, Options);
    if (!Found)
        DatabaseError(ZBDbLib::ERR_RICERCA_FALLITA());
}

// ---------------------------------------------------------------------------------------
// TZBDataSetInsert

void TZBDataSetInsert::ExecuteTarget(QObject *target)
{
    TDataSet *dataSet = GetDataSet(target);
    if (!dataSet)
        return;
    // Runs before the dataset enters its insert state, so an exception from the handler stops the
    // insert.
    if (BeforeExecute)
        BeforeExecute(this, target);
    if (m_appendRecord)
        dataSet->Append();
    else
        dataSet->Insert();
}

// ---------------------------------------------------------------------------------------
// TZBClientDataSetAction

TClientDataSet *TZBClientDataSetAction::GetClientDataSet(QObject *target) const
{
    return qobject_cast<TClientDataSet *>(GetDataSet(target));
}

bool TZBClientDataSetAction::HandlesTarget(QObject *target)
{
    return TDataSetAction::HandlesTarget(target) && GetClientDataSet(target) != nullptr;
}

// The dataset is not tested for null; the lists from DataSetsOf hold no null entry. Three logged
// changes with neither a provider nor a file name still give false, and so does a dataset with an
// edit not yet posted.
bool TZBClientDataSetAction::HasPendingChanges(const TClientDataSet *dataSet)
{
    return dataSet->State() == dsBrowse && dataSet->ChangeCount() > 0
        && (!dataSet->ProviderName().isEmpty() || !dataSet->FileName().isEmpty());
}

std::vector<TClientDataSet *> TZBClientDataSetAction::DataSetsOf(QObject *target) const
{
    TClientDataSet *dataSet = GetClientDataSet(target);
    if (!dataSet)
        return {};
    // A dataset without an owner has no siblings to look for, so it stands alone even with
    // AllDataSets on.
    const TComponentCore *owner = dataSet->Owner();
    if (!m_allDataSets || !owner)
        return {dataSet};
    std::vector<TClientDataSet *> dataSets;
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        // qobject_cast needs a QObject, which ComponentObject supplies. An owner holding a data
        // source and two client datasets gives those two, in component order.
        if (auto *owned = qobject_cast<TClientDataSet *>(owner->Components(i)->ComponentObject()))
            dataSets.push_back(owned);
    }
    return dataSets;
}

std::vector<TClientDataSet *> TZBClientDataSetAction::PendingDataSetsOf(QObject *target) const
{
    // The list is complete before a caller applies or cancels anything, so its loop does not
    // depend on states that change while it runs.
    std::vector<TClientDataSet *> pending;
    for (TClientDataSet *dataSet : DataSetsOf(target)) {
        if (HasPendingChanges(dataSet))
            pending.push_back(dataSet);
    }
    return pending;
}

void TZBClientDataSetAction::UpdateTarget(QObject *target)
{
    SetEnabled(!PendingDataSetsOf(target).empty());
}

// ---------------------------------------------------------------------------------------
// TZBClientDataSetApplyUpdates

void TZBClientDataSetApplyUpdates::ExecuteTarget(QObject *target)
{
    for (TClientDataSet *dataSet : PendingDataSetsOf(target))
        dataSet->ApplyUpdates(-1);
}

// ---------------------------------------------------------------------------------------
// TZBClientDataSetCancelUpdates

void TZBClientDataSetCancelUpdates::ExecuteTarget(QObject *target)
{
    // One question covers the whole set. The list is taken after the answer, so it reflects the
    // datasets as they are then.
    if (!ConfirmYesNo(ZBLibMessages::WARNING_CANCEL_UPDATES()))
        return;
    for (TClientDataSet *dataSet : PendingDataSetsOf(target))
        dataSet->CancelUpdates();
}

// ---------------------------------------------------------------------------------------
// TZBClientDataSetSaveToFile

void TZBClientDataSetSaveToFile::UpdateTarget(QObject *target)
{
    const TClientDataSet *dataSet = GetClientDataSet(target);
    // Unlike in HasPendingChanges, a provider alone is not enough: there must be a file name.
    SetEnabled(dataSet && dataSet->State() == dsBrowse && dataSet->ChangeCount() > 0
               && !dataSet->FileName().isEmpty());
}

void TZBClientDataSetSaveToFile::ExecuteTarget(QObject *target)
{
    TClientDataSet *dataSet = GetClientDataSet(target);
    if (!dataSet)
        return;
    if (BeforeExecute)
        BeforeExecute(this, target);
    // Read after BeforeExecute, so a handler can still set or change the file name.
    const QString fileName = dataSet->FileName();
    if (fileName.isEmpty())
        DatabaseError(ZBLibMessages::ERR_SAVETOFILE_CDS());
    // A folder name counts too: both data.xml and xml/data.cds choose dfXMLUTF8.
    const bool xml = fileName.toUpper().contains(QLatin1String("XML"));
    dataSet->SaveToFile(fileName, xml ? dfXMLUTF8 : dfBinary);
}
