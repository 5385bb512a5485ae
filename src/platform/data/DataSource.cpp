/*
 * Passes dataset events on to data links and tracks for each link whether it is active, whether it
 * is editing and which buffered records its window covers. An event enters through the source's
 * DataEvent, goes to the links first and then to the source's own handlers; each link adjusts its
 * window before calling its virtual operation. State changes go through UpdateState instead, which
 * derives the state anew and reports only differences. Master links turn events into notices for a
 * detail dataset, while field links narrow them to one field.
 */
#include "DataSource.h"

#include "DBConsts.h"
#include "DataSet.h"

#include <algorithm>

// --- TDataSource

TDataSource::TDataSource(TComponent *owner) : TComponent(owner)
{
}

TDataSource::~TDataSource()
{
    // Detaching first lets the links go inactive while they still have their source.
    SetDataSet(nullptr);
    const QList<TDataLink *> links = m_links;
    m_links.clear();
    for (TDataLink *link : links) {
        // Cleared by hand so that a link destroyed later does not call RemoveDataLink on this
        // source.
        link->m_dataSource = nullptr;
        link->UpdateState();
    }
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (dataSet && IsLinkedTo(dataSet) && dataSet != m_dataSet)
        DatabaseError(SCircularDataLink(), this);
    if (m_dataSet)
        m_dataSet->RemoveDataSource(this);
    m_dataSet = dataSet;
    if (dataSet)
        dataSet->AddDataSource(this);
    UpdateState();
}

void TDataSource::SetEnabled(bool value)
{
    m_enabled = value;
    UpdateState();
}

// Walks from source to dataset to that dataset's own master source, and answers true for the
// directly attached dataset too. The limit of 64 steps ends the walk if the chain forms a ring.
bool TDataSource::IsLinkedTo(const TDataSet *dataSet) const
{
    const TDataSource *source = this;
    for (int depth = 0; source && depth < 64; ++depth) {
        const TDataSet *current = source->DataSet();
        if (!current)
            return false;
        if (current == dataSet)
            return true;
        source = current->GetDataSource();
    }
    return false;
}

void TDataSource::Edit()
{
    if (m_autoEdit && m_dataSet && m_state == dsBrowse)
        m_dataSet->Edit();
}

void TDataSource::UpdateState()
{
    // A disabled source reports dsInactive even while its dataset is open, which also makes
    // DataEvent hold back the other events.
    TDataSetState state = dsInactive;
    if (m_enabled && m_dataSet && m_dataSet->Active())
        state = m_dataSet->State();
    if (state == m_state)
        return;
    // Stored before the links are told, because they read State() to work out their own flags.
    m_state = state;
    NotifyDataLinks(deUpdateState, 0);
    if (OnStateChange)
        OnStateChange(this);
}

void TDataSource::DataEvent(TDataEvent event, qintptr info)
{
    // Handled ahead of the inactive test, since this event is what brings the source out of
    // dsInactive.
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    if (m_state == dsInactive)
        return;
    NotifyDataLinks(event, info);
    switch (event) {
    case deFieldChange: case deRecordChange:
        if (OnDataChange)
            OnDataChange(this, reinterpret_cast<TField *>(info));
        break;
    case deDataSetChange: case deDataSetScroll: case deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

void TDataSource::NotifyDataLinks(TDataEvent event, qintptr info)
{
    // A callback may remove other links, so the loop runs over a copy and skips those no longer
    // registered. A link added meanwhile does not get this event.
    const QList<TDataLink *> links = m_links;
    for (TDataLink *link : links) {
        if (m_links.contains(link))
            link->DataEvent(event, info);
    }
}

void TDataSource::AddDataLink(TDataLink *link)
{
    m_links.append(link);
    // The dataset is told because the set of window sizes asked of it has changed.
    if (m_dataSet)
        m_dataSet->UpdateBufferCount();
}

void TDataSource::RemoveDataLink(TDataLink *link)
{
    m_links.removeOne(link);
    if (m_dataSet)
        m_dataSet->UpdateBufferCount();
}

// --- TDataLink

TDataLink::TDataLink() = default;

// Only unregisters; no callback runs, as the derived part is already gone.
TDataLink::~TDataLink()
{
    if (m_dataSource)
        m_dataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource *dataSource)
{
    if (dataSource == m_dataSource)
        return;
    if (m_dataSource)
        m_dataSource->RemoveDataLink(this);
    m_dataSource = dataSource;
    if (dataSource)
        dataSource->AddDataLink(this);
    UpdateState();
}

TDataSet *TDataLink::DataSet() const
{
    return m_dataSource ? m_dataSource->DataSet() : nullptr;
}

// Turning this on during an edit ends the link's editing flag and fires EditingChanged, though the
// dataset stays in its state.
void TDataLink::SetReadOnly(bool value)
{
    if (value == m_readOnly)
        return;
    m_readOnly = value;
    UpdateState();
}

void TDataLink::UpdateState()
{
    const TDataSetState state = m_dataSource ? m_dataSource->State() : dsInactive;
    const bool active = state != dsInactive;
    if (active != m_active) {
        m_active = active;
        // The window is placed before ActiveChanged, so an override can already use ActiveRecord
        // and RecordCount. UpdateRange does nothing unless m_active is set first.
        if (active)
            UpdateRange(0);
        ActiveChanged();
    }
    const bool editing = active && !m_readOnly && (state == dsEdit || state == dsInsert || state == dsSetKey);
    if (editing != m_editing) {
        m_editing = editing;
        EditingChanged();
    }
}

// With 20 buffered records, a window of 5 starting at 4 and the current record at 10, the start
// becomes 10 - 5 + 1 = 6, covering 6 to 10. With 3 records and a window of 5 the start would be
// -2, which the last line raises to 0.
void TDataLink::UpdateRange(int shift)
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || !m_active)
        return;
    const int active = dataSet->ActiveRecordIndex();
    const int count = dataSet->BufferRecordCount();
    m_firstRecord -= shift;
    if (m_firstRecord + m_bufferCount > count)
        m_firstRecord = count - m_bufferCount;
    if (active < m_firstRecord)
        m_firstRecord = active;
    if (active >= m_firstRecord + m_bufferCount)
        m_firstRecord = active - m_bufferCount + 1;
    m_firstRecord = std::max(0, m_firstRecord);
}

// Converts a dataset buffer index into a window position: index 10 with the window starting at 6
// gives 4. SetActiveRecord does the reverse.
int TDataLink::ActiveRecord() const
{
    TDataSet *dataSet = DataSet();
    return dataSet && m_active ? dataSet->ActiveRecordIndex() - m_firstRecord : 0;
}

void TDataLink::SetActiveRecord(int value)
{
    if (TDataSet *dataSet = DataSet(); dataSet && m_active)
        dataSet->SetActiveRecordIndex(value + m_firstRecord);
}

void TDataLink::SetBufferCount(int value)
{
    if (value < 1 || value == m_bufferCount)
        return;
    // Stored first so the dataset can see the new size; the window is fitted afterwards to
    // whatever it then buffers.
    m_bufferCount = value;
    if (TDataSet *dataSet = DataSet())
        dataSet->UpdateBufferCount();
    UpdateRange(0);
}

int TDataLink::RecordCount() const
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || !m_active)
        return 0;
    const int count = dataSet->BufferRecordCount() - m_firstRecord;
    // With 20 buffered and a start of 6, 14 remain and the window of 5 caps the answer at 5; with
    // 3 buffered and a start of 0 it is 3.
    return std::clamp(count, 0, m_bufferCount);
}

bool TDataLink::Bof() const
{
    TDataSet *dataSet = DataSet();
    // Without a dataset both Bof and Eof are true, so loops in either direction end at once.
    return !dataSet || dataSet->Bof();
}

bool TDataLink::Eof() const
{
    TDataSet *dataSet = DataSet();
    return !dataSet || dataSet->Eof();
}

bool TDataLink::Edit()
{
    if (!m_readOnly && m_dataSource)
        m_dataSource->Edit();
    // The flag is set by UpdateState, not here, so the answer reflects the state change that
    // reached the link during the call.
    return m_editing;
}

void TDataLink::UpdateRecord()
{
    // While set, field and record events do not reach RecordChanged, so the link's own writes do
    // not make it show the field again halfway. It is cleared on an exception too, or the link
    // would stay deaf to later changes.
    m_updating = true;
    try {
        UpdateData();
    } catch (...) {
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void TDataLink::DataSetScrolled(int distance)
{
    Q_UNUSED(distance);
    DataSetChanged();
}

void TDataLink::DataEvent(TDataEvent event, qintptr info)
{
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    if (!m_active)
        return;
    switch (event) {
    case deFieldChange: case deRecordChange:
        if (!m_updating)
            RecordChanged(reinterpret_cast<TField *>(info));
        break;
    case deDataSetChange:
        UpdateRange(0);
        DataSetChanged();
        break;
    case deDataSetScroll: {
        const int firstBefore = m_firstRecord;
        UpdateRange(int(info));
        // The distance is how far the shown records moved. With a start of 6 and a shift of 1, a
        // start that can follow to 5 gives 5 - 6 + 1 = 0; if the current record holds it at 6, the
        // result is 1.
        DataSetScrolled(m_firstRecord - firstBefore + int(info));
        break;
    }
    case deLayoutChange:
        UpdateRange(0);
        LayoutChanged();
        break;
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        FocusControl(reinterpret_cast<TField **>(info));
        break;
    default:
        break;
    }
}

// --- TMasterDataLink

void TMasterDataLink::SetFieldNames(const QString &names)
{
    if (names == m_fieldNames)
        return;
    m_fieldNames = names;
    ActiveChanged();
}

// Also serves new field names and layout changes, since each calls for looking the fields up
// again. While inactive, even a change of names fires OnMasterDisable.
void TMasterDataLink::ActiveChanged()
{
    m_fields.clear();
    if (Active()) {
        m_fields = DataSet()->GetFieldList(m_fieldNames);
        FireMasterChange();
    } else if (OnMasterDisable) {
        OnMasterDisable(this);
    }
}

void TMasterDataLink::FireMasterChange()
{
    if (OnMasterChange)
        OnMasterChange(this);
}

void TMasterDataLink::CheckBrowseMode()
{
    if (m_detail && m_detail->Active())
        m_detail->CheckBrowseMode();
}

void TMasterDataLink::LayoutChanged()
{
    ActiveChanged();
}

// Scrolls and dataset changes arrive here as a null field through the base class defaults, so they
// always count as a master change. An edit of a field outside the list does not.
void TMasterDataLink::RecordChanged(TField *field)
{
    if (!DataSource() || DataSource()->State() == dsSetKey || !DataSet()->Active())
        return;
    if (field == nullptr || m_fields.contains(field))
        FireMasterChange();
}

// --- TFieldDataLink

void TFieldDataLink::SetFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    UpdateField();
}

bool TFieldDataLink::CanModify() const
{
    return !ReadOnly() && m_field && m_field->CanModify();
}

// Hides the base Edit, which is not virtual: a call through a TDataLink pointer skips the field
// check.
bool TFieldDataLink::Edit()
{
    if (CanModify())
        TDataLink::Edit();
    return Editing();
}

// The field stays null while the link is inactive or has no name. A pending change of the control
// is dropped, as it belonged to the earlier field.
void TFieldDataLink::UpdateField()
{
    m_field = nullptr;
    if (Active() && !m_fieldName.isEmpty())
        m_field = DataSet()->FieldByName(m_fieldName);
    m_modified = false;
    if (OnDataChange)
        OnDataChange(this);
}

void TFieldDataLink::ActiveChanged()
{
    UpdateField();
    if (OnActiveChange)
        OnActiveChange(this);
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange(this);
}

void TFieldDataLink::FocusControl(TField **field)
{
    // Setting the caller's pointer to null claims the request, so links asked later find no field
    // to match.
    if (field && *field && *field == m_field && m_control)
        *field = nullptr;
}

void TFieldDataLink::LayoutChanged()
{
    UpdateField();
}

void TFieldDataLink::RecordChanged(TField *field)
{
    if (field && field != m_field)
        return;
    // The control is about to show the field's value again, so its unwritten change is dropped.
    m_modified = false;
    if (OnDataChange)
        OnDataChange(this);
}

void TFieldDataLink::UpdateData()
{
    if (!m_modified)
        return;
    if (m_field && OnUpdateData)
        OnUpdateData(this);
    // Cleared only after the handler returns, so a change whose write throws stays pending.
    m_modified = false;
}
