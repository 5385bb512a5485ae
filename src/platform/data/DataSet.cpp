/*
 * Opens and closes a dataset, binds its fields to places in the record buffers, and passes field
 * values and events between fields, buffers and data sources. Opening goes from BeforeOpen through
 * InternalOpen to the first fetch of records, and only then to dsBrowse. The state is the central
 * switch: ActiveRecordBuffer picks by m_state the buffer that GetFieldData and SetFieldData work
 * on, so a calculation is pointed at another record by changing the state for a while. A written
 * value comes back as deFieldChange through DataEvent, which recalculates, tells the field and
 * then tells the data sources. Buffers take their size from the field definitions and from
 * BindFields, so binding has to come before allocation.
 */
#include "DataSet.h"

#include "DBConsts.h"
#include "DataSource.h"
#include "FieldClasses.h"
#include "FieldsBlob.h"
#include "FieldsObject.h"
#include "IndexDefs.h"
#include "Variants.h"

#include <algorithm>
#include <array>

namespace {

// A declared field of one type may show another type of its family: a field class can
// serve each type of its family.
bool FieldTypesCompatible(TFieldType fieldType, TFieldType defType)
{
    // Own marks a type without relatives: two different types that both report Own do not match,
    // so such a type is accepted only for itself.
    const TFieldFamily family = FieldTypeInfo(fieldType).Family;
    return fieldType == defType || (family != TFieldFamily::Own && family == FieldTypeInfo(defType).Family);
}

} // namespace

TRecBuf::~TRecBuf() = default;

TDataSet::TDataSet(TComponent *owner) : TComponent(owner), m_fieldDefs(std::make_unique<TFieldDefs>(this))
{
}

TDataSet::~TDataSet()
{
    // Descendants close the dataset in their own destructors: their steps are gone here.
    for (TRecordBuffer buffer : m_buffers)
        delete buffer;
    m_buffers.clear();
    delete m_spareBuffer;
    delete m_peekBuffer;
    // The loop runs over a copy, so it holds even if a source takes itself off m_dataSources while
    // it is being detached.
    const QList<TDataSource *> dataSources = m_dataSources;
    for (TDataSource *dataSource : dataSources)
        dataSource->SetDataSet(nullptr);
    for (TDataSet *nested : std::as_const(m_nestedDataSets))
        nested->m_dataSetField = nullptr;
    if (m_dataSetField) {
        m_dataSetField->SetNestedDataSet(nullptr);
        if (m_dataSetField->DataSet())
            m_dataSetField->DataSet()->m_nestedDataSets.removeOne(this);
    }
    // Fields owned by the dataset are deleted later, by the QObject base destructor, when the
    // TDataSet part is already gone. Clearing m_dataSet first keeps them from reaching back into
    // it.
    const QList<TField *> fields = m_fields.TakeAll();
    for (TField *field : fields)
        field->m_dataSet = nullptr;
}

// --- opening and closing

void TDataSet::SetActive(bool value)
{
    // Active() is still false during dsOpening, so without the first test a call to Open from
    // within the opening steps would start a second opening.
    if (m_state == dsOpening || value == Active())
        return;
    if (value)
        OpenDataSet();
    else
        CloseDataSet();
}

// m_state is assigned directly here, so no deUpdateState goes out for dsOpening; listeners first
// hear of the change when SetState reports dsBrowse. DoBeforeOpen stands before the try block: a
// handler that raises there stops the opening with nothing to undo.
void TDataSet::OpenDataSet()
{
    DoBeforeOpen();
    m_state = dsOpening;
    try {
        OpenCursor(false);
    } catch (...) {
        m_state = dsInactive;
        // A failed opening may have left the cursor half open. A second error while closing it is
        // dropped so that the caller gets the first one, which tells the cause.
        try {
            CloseCursor();
        } catch (...) {
        }
        throw;
    }
    SetState(dsBrowse);
    DoAfterOpen();
    if (!IsEmpty())
        DoAfterScroll();
}

// The state changes before the cursor closes, so listeners told of dsInactive run while the
// buffers still exist, and fields already answer no value because ActiveRecordBuffer gives
// nullptr.
void TDataSet::CloseDataSet()
{
    DoBeforeClose();
    SetState(dsInactive);
    CloseCursor();
    DoAfterClose();
}

void TDataSet::OpenCursor(bool infoQuery)
{
    if (infoQuery) {
        InternalInitFieldDefs();
        return;
    }
    // Taken before InternalOpen, because once fields have been made there the count no longer
    // tells declared fields from default ones.
    m_defaultFields = m_fields.Count() == 0;
    InternalOpen();
    m_fieldDefs->SetUpdated(true);
    m_bof = true;
    // With no link asking for rows the window still needs one buffer, for the current record.
    SetBufferCount(std::max(1, LinkBufferCount()));
    ClearBuffers();
    InternalFirst();
    GetNextRecords();
    // After opening, Bof is true in any case and Eof only when the first fetch brought no record;
    // both true together mean an empty set.
    m_eof = m_recordCount == 0;
}

void TDataSet::CloseCursor()
{
    for (TDataSet *nested : std::as_const(m_nestedDataSets))
        nested->Close();
    FreeAllBuffers();
    InternalClose();
    m_bof = true;
    m_eof = true;
}

void TDataSet::FieldDefsUpdate()
{
    // An open cursor can be asked for its definitions directly. A closed one goes through the
    // virtual OpenCursor, so a descendant can prepare its source before the definitions are read.
    if (IsCursorOpen())
        InternalInitFieldDefs();
    else
        OpenCursor(true);
}

void TDataSet::InitFieldDefs()
{
    FieldDefsUpdate();
    m_fieldDefs->SetUpdated(true);
}

void TDataSet::InitFieldDefsFromFields()
{
    m_fieldDefs->Clear();
    for (TField *field : m_fields) {
        // Calculated and lookup fields live in CalcValues and have no slot in the stored record,
        // so they get no definition.
        if (!field->IsDataField())
            continue;
        TFieldDef *def = m_fieldDefs->AddFieldDef();
        def->SetName(field->FieldName());
        def->SetDataType(field->DataType());
        def->SetSize(field->Size());
        def->SetRequired(field->Required());
        if (field->ReadOnly())
            def->SetAttributes(def->Attributes() | faReadonly);
        def->SetInternalCalcField(field->FieldKind() == fkInternalCalc);
    }
    m_fieldDefs->SetUpdated(true);
}

// --- fields

TField *TDataSet::FieldByName(const QString &name) const
{
    return m_fields.FieldByName(name);
}

QStringList TDataSet::GetFieldNames() const
{
    QStringList names;
    for (TField *field : m_fields)
        names << field->FieldName();
    return names;
}

QList<TField *> TDataSet::GetFieldList(const QString &fieldNames) const
{
    QList<TField *> list;
    for (const QString &name : SplitFieldNames(fieldNames))
        list << FieldByName(name);
    return list;
}

// The shape of the result follows the number of names: "ID" gives 7, while "ID;Name" gives the
// list [7, "Ann"]. Callers that pass the result on as key values depend on this.
QVariant TDataSet::FieldValues(const QString &fieldNames) const
{
    const QList<TField *> fields = GetFieldList(fieldNames);
    if (fields.size() == 1)
        return fields.first()->AsVariant();
    QVariantList values;
    for (TField *field : fields)
        values << field->AsVariant();
    return values;
}

void TDataSet::SetFieldValues(const QString &fieldNames, const QVariant &value)
{
    const QList<TField *> fields = GetFieldList(fieldNames);
    if (fields.size() == 1) {
        fields.first()->SetAsVariant(value);
        return;
    }
    // Missing values become Null and surplus ones are ignored: "A;B;C" with [1, 2] writes 1, 2 and
    // Null. A plain number given for several names converts to an empty list, so each of the
    // fields is set to Null.
    const QVariantList values = value.toList();
    for (int i = 0; i < fields.size(); ++i)
        fields[i]->SetAsVariant(i < values.size() ? values[i] : Null());
}

TFieldClass TDataSet::GetFieldClass(TFieldType fieldType) const
{
    return DefaultFieldClass(fieldType);
}

void TDataSet::CreateFields()
{
    for (int i = 0; i < m_fieldDefs->Count(); ++i) {
        const TFieldDef *def = m_fieldDefs->Items(i);
        if (def->DataType() == ftUnknown)
            continue;
        def->CreateField(this);
    }
}

void TDataSet::DestroyFields()
{
    // The list is emptied and the back pointers are cleared before the first delete, so a dying
    // field finds no dataset to unregister from. Fields with another parent are only detached, and
    // their owner stays responsible for them.
    const QList<TField *> fields = m_fields.TakeAll();
    for (TField *field : fields)
        field->m_dataSet = nullptr;
    // From the last: each leaves the owner's list at its end (a sheet may have 16,384 fields).
    for (auto field = fields.crbegin(); field != fields.crend(); ++field) {
        if ((*field)->parent() == this)
            delete *field;
    }
    DataEvent(deFieldListChange, 0);
}

// Data fields are matched to definitions by name, the others are numbered from 0 in field order.
// With fields ID, Total (calculated), Name and City (lookup), Total gets offset 0 and City offset
// 1, and m_calcFieldsCount ends at 2, the length of CalcValues. Unbinding sets FieldNo 0 and
// offset -1, which GetFieldData and SetFieldData both reject as out of range.
void TDataSet::BindFields(bool binding)
{
    m_calcFieldsCount = 0;
    for (TField *field : m_fields) {
        if (!binding) {
            field->m_fieldNo = 0;
            field->m_offset = -1;
            continue;
        }
        if (field->IsDataField()) {
            const int index = m_fieldDefs->IndexOf(field->FieldName());
            if (index < 0)
                DatabaseError(SFieldNotFound().arg(field->DisplayName()), this);
            const TFieldDef *def = m_fieldDefs->Items(index);
            if (!FieldTypesCompatible(field->DataType(), def->DataType()))
                DatabaseError(SFieldTypeMismatch().arg(field->DisplayName(), FieldTypeDescription(field->DataType()),
                                                       FieldTypeDescription(def->DataType())), this);
            field->m_fieldNo = def->FieldNo();
            field->m_offset = -1;
        } else {
            // A lookup needs its dataset, its own key fields, the key fields on the other side and
            // the result field. Checking here reports an incomplete one at binding instead of
            // during a calculation.
            if (field->FieldKind() == fkLookup
                && (!field->LookupDataSet() || field->KeyFields().isEmpty() || field->LookupKeyFields().isEmpty()
                    || field->LookupResultField().isEmpty()))
                DatabaseError(SLookupInfoError().arg(field->DisplayName()), this);
            field->m_fieldNo = -1;
            field->m_offset = m_calcFieldsCount++;
        }
    }
}

// Takes the highest FieldNo and not the number of definitions, because slots are addressed as
// FieldNo - 1: numbers 1, 2 and 5 need five slots.
int TDataSet::DataFieldSlots() const
{
    int slotCount = 0;
    for (int i = 0; i < m_fieldDefs->Count(); ++i)
        slotCount = std::max(slotCount, m_fieldDefs->Items(i)->FieldNo());
    return slotCount;
}

// Makes a dataset of the same class as this one through Qt's meta-object. That works only for a
// class whose constructor taking a TComponent pointer is marked Q_INVOKABLE; otherwise newInstance
// gives null and so does this method.
TDataSet *TDataSet::CreateNestedDataSet(TDataSetField *field)
{
    Q_UNUSED(field);
    QObject *object = metaObject()->newInstance(Q_ARG(TComponent *, this));
    TDataSet *dataSet = qobject_cast<TDataSet *>(object);
    if (!dataSet)
        delete object;
    return dataSet;
}

// The link is kept in three places: the field's nested dataset, m_dataSetField here, and the
// m_nestedDataSets list of the dataset that holds the field. They must change together; the
// destructor undoes the same three. A null field only detaches.
void TDataSet::SetDataSetField(TDataSetField *field)
{
    if (field == m_dataSetField)
        return;
    if (m_dataSetField) {
        m_dataSetField->SetNestedDataSet(nullptr);
        if (m_dataSetField->DataSet())
            m_dataSetField->DataSet()->m_nestedDataSets.removeOne(this);
    }
    m_dataSetField = field;
    if (field) {
        field->SetNestedDataSet(this);
        if (field->DataSet())
            field->DataSet()->m_nestedDataSets.append(this);
    }
}

// Adds to the list without clearing it, and skips datasets already there, so one reached through
// several links, or both as detail and as nested, appears once.
void TDataSet::GetDetailDataSets(QList<TDataSet *> &list) const
{
    for (TDataSource *dataSource : m_dataSources) {
        for (TDataLink *link : dataSource->DataLinks()) {
            auto *detailLink = dynamic_cast<TDetailDataLink *>(link);
            TDataSet *detail = detailLink ? detailLink->DetailDataSet() : nullptr;
            if (detail && !list.contains(detail))
                list << detail;
        }
    }
    for (TDataSet *nested : m_nestedDataSets) {
        if (!list.contains(nested))
            list << nested;
    }
}

// Climbs from the source's dataset through the datasets that contain it. If Items is nested in
// Orders, a source on Items is linked to Orders: the first step compares Items, the second Orders.
// Master sources are not followed.
bool TDataSet::IsLinkedTo(const TDataSource *dataSource) const
{
    TDataSet *dataSet = dataSource ? dataSource->DataSet() : nullptr;
    while (dataSet) {
        if (dataSet == this)
            return true;
        dataSet = dataSet->DataSetField() ? dataSet->DataSetField()->DataSet() : nullptr;
    }
    return false;
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField *field, TBlobStreamMode mode)
{
    if (!field || !(field->IsBlob() || qobject_cast<TBinaryField *>(field)))
        DatabaseError(SNotABlobField().arg(field ? field->DisplayName() : QString()), this);
    return std::make_unique<TFieldBlobStream>(field, mode);
}

// --- record buffers and field data

TRecordBuffer TDataSet::AllocRecordBuffer()
{
    auto *buffer = new TRecBuf;
    // The sizes are those of this moment; a buffer made before BindFields has no room for the
    // calculated fields.
    buffer->Values.resize(DataFieldSlots());
    buffer->CalcValues.resize(m_calcFieldsCount);
    return buffer;
}

void TDataSet::FreeRecordBuffer(TRecordBuffer &buffer)
{
    delete buffer;
    buffer = nullptr;
}

void TDataSet::InitRecord(TRecordBuffer buffer)
{
    InternalInitRecord(buffer);
    ClearCalcFields(buffer);
    SetBookmarkFlag(buffer, bfInserted);
}

void TDataSet::InternalInitRecord(TRecordBuffer buffer)
{
    // The fill also resizes, so a reused buffer fits the present definitions again.
    buffer->Values.fill(QVariant(), DataFieldSlots());
    buffer->RecordNumber = -1;
    buffer->UpdateStatus = usInserted;
    buffer->Bookmark.clear();
}

void TDataSet::ClearCalcFields(TRecordBuffer buffer)
{
    buffer->CalcValues.fill(QVariant(), m_calcFieldsCount);
}

void TDataSet::GetCalcFields(TRecordBuffer buffer)
{
    if (m_calcFieldsCount == 0 || !buffer)
        return;
    WithCalcBuffer(buffer, [this, buffer] { CalculateFields(buffer); });
}

// While work runs, dsCalcFields makes ActiveRecordBuffer return the given buffer, so ordinary
// field reads and writes land there. Both the state and the previous calculation buffer are saved,
// which lets calculations nest, and both are put back when work raises; otherwise the dataset
// would stay in dsCalcFields.
void TDataSet::WithCalcBuffer(TRecordBuffer buffer, const std::function<void()> &work)
{
    const TDataSetState savedState = SetTempState(dsCalcFields);
    const TRecordBuffer savedBuffer = m_calcBuffer;
    m_calcBuffer = buffer;
    try {
        work();
    } catch (...) {
        m_calcBuffer = savedBuffer;
        RestoreState(savedState);
        throw;
    }
    m_calcBuffer = savedBuffer;
    RestoreState(savedState);
}

// Clearing comes first so that no result of an earlier calculation survives, and lookups come
// before OnCalcFields so that the handler can use their values.
void TDataSet::CalculateFields(TRecordBuffer buffer)
{
    ClearCalcFields(buffer);
    CalculateLookupFields(buffer);
    DoOnCalcFields();
}

void TDataSet::CalculateLookupFields(TRecordBuffer buffer)
{
    for (TField *field : m_fields) {
        if (field->FieldKind() != fkLookup || field->m_offset < 0)
            continue;
        TDataSet *lookupDataSet = field->LookupDataSet();
        if (!lookupDataSet || !lookupDataSet->Active())
            continue;
        // The key is read through the calculation buffer, so this must run inside WithCalcBuffer.
        // Lookups are filled in field order: one whose key is itself a lookup field sees a value
        // only if that field comes earlier.
        const QVariant keyValues = FieldValues(field->KeyFields());
        const QVariant value = lookupDataSet->Lookup(field->LookupKeyFields(), keyValues, field->LookupResultField());
        // Null is stored as an invalid QVariant, the buffers' mark for no value, since
        // GetFieldData judges by isValid. Writing straight to the buffer also avoids a field
        // change event.
        buffer->CalcValues[field->m_offset] = VarIsNull(value) ? QVariant() : value;
    }
}

// An empty set has no record to show while browsing, but an insert into it does have a buffer,
// hence the emptiness test in the browsing states alone. In states not named here, reads answer no
// value and SetFieldData raises.
TRecordBuffer TDataSet::ActiveRecordBuffer() const
{
    switch (m_state) {
    case dsBrowse: case dsBlockRead:
        return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit: case dsInsert: case dsNewValue: case dsOldValue: case dsCurValue:
        return ActiveBuffer();
    case dsCalcFields: case dsInternalCalc:
        return m_calcBuffer;
    case dsFilter:
        return m_filterBuffer;
    default:
        return nullptr;
    }
}

bool TDataSet::GetFieldData(TField *field, QVariant &value) const
{
    const TRecordBuffer buffer = ActiveRecordBuffer();
    if (!buffer)
        return false;
    if (field->IsDataField()) {
        // FieldNo counts from 1 and slots from 0: field 3 reads Values[2]. An unbound field, with
        // FieldNo 0, gives -1 and answers no value.
        const int slot = field->FieldNo() - 1;
        if (slot < 0 || slot >= buffer->Values.size())
            return false;
        value = buffer->Values[slot];
    } else {
        const int offset = field->Offset();
        if (offset < 0 || offset >= buffer->CalcValues.size())
            return false;
        value = buffer->CalcValues[offset];
    }
    return value.isValid();
}

void TDataSet::SetFieldData(TField *field, const QVariant &value)
{
    const TRecordBuffer buffer = ActiveRecordBuffer();
    if (!buffer)
        DatabaseError(SNotEditing(), this);
    if (field->IsDataField()) {
        const int slot = field->FieldNo() - 1;
        if (slot < 0 || slot >= buffer->Values.size())
            DatabaseError(SFieldNotFound().arg(field->DisplayName()), this);
        buffer->Values[slot] = value;
    } else {
        const int offset = field->Offset();
        if (offset < 0 || offset >= buffer->CalcValues.size())
            DatabaseError(SFieldNotFound().arg(field->DisplayName()), this);
        buffer->CalcValues[offset] = value;
    }
    // Writes in these states stay quiet. If they were reported, a data field set in OnCalcFields
    // would start the calculation again from within itself.
    switch (m_state) {
    case dsCalcFields: case dsInternalCalc: case dsFilter: case dsNewValue:
        break;
    default:
        DataEvent(deFieldChange, reinterpret_cast<qintptr>(field));
    }
}

// --- events

void TDataSet::DataEvent(TDataEvent event, qintptr info)
{
    if (event == deFieldChange) {
        auto *field = reinterpret_cast<TField *>(info);
        if (field->IsDataField())
            m_modified = true;
        if (m_state != dsSetKey) {
            // Recalculation comes before field->Change() and before the data sources are told, so
            // handlers and controls already see the new calculated values. Only fkData fields
            // start it.
            if (field->FieldKind() == fkData && m_autoCalcFields && m_calcFieldsCount > 0)
                GetCalcFields(ActiveBuffer());
            field->Change();
        }
    }
    // With controls disabled, events that ask for an action still pass, since they cannot wait.
    // Layout changes and data changes are each reduced to one flag, however many occur, and state
    // changes leave no trace. The early returns also keep nested datasets from hearing of a
    // scroll.
    if (ControlsDisabled()) {
        switch (event) {
        case deUpdateRecord: case deCheckBrowseMode: case deFocusControl:
            break;
        case deLayoutChange: case deFieldListChange:
            m_pendingLayoutChange = true;
            return;
        case deUpdateState:
            return;
        default:
            m_pendingDataSetChange = true;
            return;
        }
    }
    NotifyDataSources(event, info);
    if (event == deDataSetChange || event == deDataSetScroll) {
        // A move or change in this dataset gives the nested ones another parent record, so the
        // open ones are told. The copy guards the loop against handlers that attach or detach a
        // nested dataset.
        const QList<TDataSet *> nested = m_nestedDataSets;
        for (TDataSet *dataSet : nested) {
            if (dataSet->Active())
                dataSet->DataEvent(deParentScroll, 0);
        }
    }
}

void TDataSet::NotifyDataSources(TDataEvent event, qintptr info)
{
    // A handler may add or remove data sources, so the loop runs over a copy.
    const QList<TDataSource *> dataSources = m_dataSources;
    for (TDataSource *dataSource : dataSources)
        dataSource->DataEvent(event, info);
}

void TDataSet::AddDataSource(TDataSource *dataSource)
{
    if (!m_dataSources.contains(dataSource))
        m_dataSources.append(dataSource);
    // The window must be as large as the links ask for, so its size is worked out again whenever a
    // source comes or goes.
    UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource *dataSource)
{
    m_dataSources.removeOne(dataSource);
    UpdateBufferCount();
}

namespace {

void Fire(const TDataSetNotifyEvent &event, TDataSet *dataSet)
{
    // Calling an empty std::function throws std::bad_function_call, so an event without a handler
    // is skipped.
    if (event)
        event(dataSet);
}

} // namespace

// Each of these virtual steps only fires its event. A descendant that overrides one has to call
// the inherited step, or the handler no longer runs.
void TDataSet::DoBeforeOpen() { Fire(BeforeOpen, this); }
void TDataSet::DoAfterOpen() { Fire(AfterOpen, this); }
void TDataSet::DoBeforeClose() { Fire(BeforeClose, this); }
void TDataSet::DoAfterClose() { Fire(AfterClose, this); }
void TDataSet::DoBeforeInsert() { Fire(BeforeInsert, this); }
void TDataSet::DoAfterInsert() { Fire(AfterInsert, this); }
void TDataSet::DoBeforeEdit() { Fire(BeforeEdit, this); }
void TDataSet::DoAfterEdit() { Fire(AfterEdit, this); }
void TDataSet::DoBeforePost() { Fire(BeforePost, this); }
void TDataSet::DoAfterPost() { Fire(AfterPost, this); }
void TDataSet::DoBeforeCancel() { Fire(BeforeCancel, this); }
void TDataSet::DoAfterCancel() { Fire(AfterCancel, this); }
void TDataSet::DoBeforeDelete() { Fire(BeforeDelete, this); }
void TDataSet::DoAfterDelete() { Fire(AfterDelete, this); }
void TDataSet::DoBeforeScroll() { Fire(BeforeScroll, this); }
void TDataSet::DoAfterScroll() { Fire(AfterScroll, this); }
void TDataSet::DoBeforeRefresh() { Fire(BeforeRefresh, this); }
void TDataSet::DoAfterRefresh() { Fire(AfterRefresh, this); }
void TDataSet::DoOnCalcFields() { Fire(OnCalcFields, this); }
void TDataSet::DoOnNewRecord() { Fire(OnNewRecord, this); }

// --- states and checks

void TDataSet::SetState(TDataSetState state)
{
    if (state == m_state)
        return;
    m_state = state;
    m_modified = false;
    DataEvent(deUpdateState, 0);
}

// Unlike SetState this sends no event and keeps Modified, as the detour must not show outside. The
// caller has to hand the result to RestoreState on every way out, exceptions included, as
// WithCalcBuffer does.
TDataSetState TDataSet::SetTempState(TDataSetState state)
{
    const TDataSetState saved = m_state;
    m_state = state;
    return saved;
}

void TDataSet::RestoreState(TDataSetState state)
{
    m_state = state;
}

// Passes during dsOpening, although Active() is still false then, so opening steps may use methods
// that check this. CheckInactive raises in that same state.
void TDataSet::CheckActive() const
{
    if (m_state == dsInactive)
        DatabaseError(SDataSetClosed(), this);
}

void TDataSet::CheckInactive() const
{
    if (m_state != dsInactive)
        DatabaseError(SDataSetOpen(), this);
}

void TDataSet::CheckCanModify() const
{
    if (!CanModify())
        DatabaseError(SDataSetReadOnly(), this);
}

// The three filter setters only store their value and read no records again; a descendant that
// filters overrides them to apply the change.
void TDataSet::SetFilterText(const QString &text)
{
    m_filterText = text;
}

void TDataSet::SetFiltered(bool value)
{
    m_filtered = value;
}

void TDataSet::SetFilterOptions(TFilterOptions options)
{
    m_filterOptions = options;
}
