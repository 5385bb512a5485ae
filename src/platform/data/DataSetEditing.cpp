// TDataSet: editing (edit, insert, append, post, cancel, delete) and searching.

#include "DataSet.h"

#include "DBConsts.h"
#include "DataSource.h"
#include "FmtBcd.h"
#include "IndexDefs.h"
#include "Variants.h"

// --- editing

void TDataSet::Edit()
{
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    CheckActive();
    // An empty dataset has no record to edit, so editing it starts a new one.
    if (m_recordCount == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    DoBeforeEdit();
    // InternalEdit works on the cursor's record, so the cursor is moved to the active one first.
    // The state changes only after it succeeds, so a failure leaves the dataset browsing.
    UpdateCursorPos();
    CheckOperation([this] { InternalEdit(); }, OnEditError);
    GetCalcFields(ActiveBuffer());
    SetState(dsEdit);
    DataEvent(deRecordChange, 0);
    DoAfterEdit();
}

// Common start of the inserting methods. It runs before they touch the window, so an exception
// from a check or an event stops the insert while the window is still whole.
void TDataSet::BeginInsertAppend()
{
    CheckBrowseMode();
    CheckCanModify();
    DoBeforeInsert();
    DoBeforeScroll();
}

void TDataSet::EndInsertAppend()
{
    SetState(dsInsert);
    try {
        DoOnNewRecord();
    } catch (...) {
        // If setting up the new record fails, the dataset returns to browsing and the window is
        // rebuilt from the cursor, which removes the unfinished record.
        UpdateCursorPos();
        SetState(dsBrowse);
        Resync(TResyncMode());
        throw;
    }
    // Values set while the record was being initialised do not count as changes. CheckBrowseMode
    // therefore cancels a new record that nobody has touched instead of posting it.
    m_modified = false;
    DataEvent(deDataSetChange, 0);
    DoAfterInsert();
    DoAfterScroll();
}

void TDataSet::Insert()
{
    BeginInsertAppend();
    // The bookmark is read before the buffer is inserted, because afterwards the active buffer is
    // the new record.
    const TBookmark oldCurrent = GetBookmark();
    const bool wasEmpty = m_recordCount == 0;
    UpdateCursorPos();
    InsertBufferAtActive();
    const TRecordBuffer buffer = ActiveBuffer();
    InitRecord(buffer);
    // The new buffer carries the bookmark of the record it was put in front of, which gives the
    // cursor a place to return to. In an empty dataset there is no such record, so the buffer
    // stands for the beginning.
    if (wasEmpty)
        SetBookmarkFlag(buffer, bfBOF);
    else
        SetBookmarkData(buffer, oldCurrent);
    m_bof = false;
    m_eof = false;
    InternalInsert();
    EndInsertAppend();
}

void TDataSet::Append()
{
    BeginInsertAppend();
    ClearBuffers();
    const TRecordBuffer buffer = m_buffers.front();
    InitRecord(buffer);
    // The flag also steers the refill below: GetPriorRecords first sets the cursor to this buffer,
    // and bfEOF makes SetCurrentRecord call InternalLast, so reading runs backwards from the end.
    // In a window of four, up to three existing records end up above the new one.
    SetBookmarkFlag(buffer, bfEOF);
    m_recordCount = 1;
    m_bof = false;
    GetPriorRecords();
    m_activeRecord = m_recordCount - 1;
    m_eof = false;
    InternalInsert();
    EndInsertAppend();
}

// Tells an appended record from one put in by Insert, by the bfEOF flag that Append sets.
bool TDataSet::InsertingAtEnd() const
{
    return m_state == dsInsert && GetBookmarkFlag(ActiveBuffer()) == bfEOF;
}

void TDataSet::Post()
{
    if (m_state == dsEdit || m_state == dsInsert) {
        // Pending input is written to the record before the before-post event, so its handlers see
        // the final values.
        UpdateRecord();
        DataEvent(deCheckBrowseMode, 0);
        DoBeforePost();
        // If this throws, the state is still edit or insert, so the record stays open for
        // correction.
        CheckOperation([this] { InternalPost(); }, OnPostError);
        SetState(dsBrowse);
        Resync(TResyncMode());
        DoAfterPost();
    } else if (m_state == dsSetKey) {
        SetState(dsBrowse);
        DataEvent(deDataSetChange, 0);
    }
}

void TDataSet::Cancel()
{
    if (m_state == dsEdit || m_state == dsInsert) {
        DataEvent(deCheckBrowseMode, 0);
        DoBeforeCancel();
        // Remembered here because the state is already dsBrowse when the scroll event after the
        // cancel is due.
        const bool wasInsert = m_state == dsInsert;
        if (wasInsert)
            DoBeforeScroll();
        UpdateCursorPos();
        InternalCancel();
        SetState(dsBrowse);
        Resync(TResyncMode());
        DoAfterCancel();
        if (wasInsert)
            DoAfterScroll();
    } else if (m_state == dsSetKey) {
        SetState(dsBrowse);
        DataEvent(deDataSetChange, 0);
    }
}

void TDataSet::Delete()
{
    CheckActive();
    // A record not yet posted has nothing stored to delete, so it is simply cancelled. In edit
    // state the stored record is deleted, and this method does not post the edit first.
    if (m_state == dsInsert || m_state == dsSetKey) {
        Cancel();
        return;
    }
    if (m_recordCount == 0)
        DatabaseError(SDataSetEmpty(), this);
    CheckCanModify();
    DataEvent(deCheckBrowseMode, 0);
    DoBeforeDelete();
    DoBeforeScroll();
    UpdateCursorPos();
    CheckOperation([this] { InternalDelete(); }, OnDeleteError);
    SetState(dsBrowse);
    // The deleted record can no longer be read, so Resync moves on to the next one, or to the
    // prior one at the end.
    Resync(TResyncMode());
    DoAfterDelete();
    DoAfterScroll();
}

// Adds and stores a record in one step. Controls are disabled so that they do not follow the
// temporary window, and enabled again on both the normal and the failing path.
void TDataSet::AddRecordWithValues(const QVariantList &values, bool append)
{
    BeginInsertAppend();
    if (!append)
        UpdateCursorPos();
    DisableControls();
    try {
        if (append) {
            // When appending, the window holds only the new record, and the final Resync loads its
            // neighbours.
            ClearBuffers();
            InitRecord(m_buffers.front());
            SetBookmarkFlag(m_buffers.front(), bfEOF);
            m_recordCount = 1;
        } else {
            const TBookmark oldCurrent = GetBookmark();
            const bool wasEmpty = m_recordCount == 0;
            InsertBufferAtActive();
            InitRecord(ActiveBuffer());
            if (wasEmpty)
                SetBookmarkFlag(ActiveBuffer(), bfBOF);
            else
                SetBookmarkData(ActiveBuffer(), oldCurrent);
        }
        SetState(dsInsert);
        try {
            SetFields(values);
            DoBeforePost();
            // The check is made here because the record is stored through InternalAddRecord and
            // not through InternalPost, which would make it.
            CheckRequiredFields();
            CheckOperation([this, append] { InternalAddRecord(ActiveBuffer(), append); }, OnPostError);
        } catch (...) {
            // The inner handler restores browsing and the window while controls are still
            // disabled, so they are enabled only once the window is consistent.
            SetState(dsBrowse);
            Resync(TResyncMode());
            throw;
        }
        SetState(dsBrowse);
        Resync(TResyncMode());
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    DoAfterPost();
    DoAfterScroll();
}

void TDataSet::SetFields(const QVariantList &values)
{
    // Surplus values are ignored and fields without a value keep what they have. An invalid
    // variant likewise skips its field, so later ones can be set alone.
    const int count = std::min<int>(values.size(), m_fields.Count());
    for (int i = 0; i < count; ++i) {
        if (values[i].isValid())
            m_fields[i]->SetAsVariant(values[i]);
    }
}

void TDataSet::ClearFields()
{
    if (m_state != dsEdit && m_state != dsInsert && m_state != dsSetKey)
        DatabaseError(SNotEditing(), this);
    for (TField *field : m_fields) {
        if (field->IsDataField() && !field->ReadOnly())
            field->Clear();
    }
}

void TDataSet::UpdateRecord()
{
    if (m_state != dsEdit && m_state != dsInsert && m_state != dsSetKey)
        DatabaseError(SNotEditing(), this);
    DataEvent(deUpdateRecord, 0);
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode, 0);
    switch (m_state) {
    case dsEdit: case dsInsert:
        // Pending input is collected first, as it can still mark the record modified. A modified
        // record is then posted and an untouched one cancelled, so callers go on only once the
        // edit is closed. An exception from Post stops them.
        UpdateRecord();
        if (m_modified)
            Post();
        else
            Cancel();
        break;
    case dsSetKey:
        Post();
        break;
    default:
        break;
    }
}

// Runs a storage step and lets the error event decide what follows a database error. The action
// starts as daFail, so a handler that leaves it alone lets the error through. An action other than
// daFail or daAbort runs the operation again, so it must be repeatable.
void TDataSet::CheckOperation(const std::function<void()> &operation, const TDataSetErrorEvent &errorEvent)
{
    for (;;) {
        try {
            operation();
            return;
        } catch (EDatabaseError &error) {
            if (!errorEvent)
                throw;
            TDataAction action = daFail;
            errorEvent(this, error, action);
            if (action == daFail)
                throw;
            if (action == daAbort)
                Abort();
        }
    }
}

void TDataSet::CheckRequiredFields()
{
    for (TField *field : m_fields) {
        if (field->Required() && !field->ReadOnly() && field->FieldKind() == fkData && field->IsNull()) {
            // The first required field without a value gets the focus before the error is raised,
            // and later fields are not examined.
            field->FocusControl();
            DatabaseError(SFieldRequired().arg(field->DisplayName()));
        }
    }
}

void TDataSet::InternalPost()
{
    CheckRequiredFields();
}

void TDataSet::InternalAddRecord(TRecordBuffer buffer, bool append)
{
    Q_UNUSED(buffer);
    Q_UNUSED(append);
    DatabaseError(SDataSetReadOnly(), this);
}

void TDataSet::InternalDelete()
{
    DatabaseError(SDataSetReadOnly(), this);
}

// --- searching

bool ValueMatchesKey(const QVariant &value, const QVariant &key, TFieldType type, TLocateOptions options)
{
    // Nulls are settled before any conversion: a null key matches only a null value, even when
    // partial keys are allowed.
    const bool valueIsNull = VarIsNullOrEmpty(value);
    if (VarIsNullOrEmpty(key))
        return valueIsNull;
    if (valueIsNull)
        return false;
    if (IsStringFieldType(type) || IsMemoFieldType(type) || type == ftOraInterval) {
        // A text stands as it is: searching a long list compares many of them.
        const QString text = value.typeId() == QMetaType::QString ? value.toString() : VarToStr(value);
        const QString keyText = key.typeId() == QMetaType::QString ? key.toString() : VarToStr(key);
        const Qt::CaseSensitivity sensitivity = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // With a partial key, Smi finds Smith, and with the case option smi does too. Without the
        // partial option the whole text must agree.
        if (options.testFlag(loPartialKey))
            return text.startsWith(keyText, sensitivity);
        return text.compare(keyText, sensitivity) == 0;
    }
    if (IsDateTimeFieldType(type)) {
        try {
            return DateTimeToMSecs(VarToDateTime(value)) == DateTimeToMSecs(VarToDateTime(key));
        } catch (const Exception &) {
            // A value or key that cannot be read as a date counts as no match, so one bad value
            // does not end a search.
            return false;
        }
    }
    QString decimal;
    QString keyDecimal;
    // The storage kind is tested first, so other types skip the decimal conversion. If either side
    // has no decimal text, the general comparison below decides.
    if (FieldStorage(type) == TFieldStorage::FmtBcd && TryBcdTextOf(value, decimal) && TryBcdTextOf(key, keyDecimal))
        return CompareBcdTexts(decimal, keyDecimal) == 0;
    return VarCompareValue(value, key) == vrEqual;
}

namespace {

// Brings the key values into a list with one entry for each field, which FieldsMatch relies on
// when it indexes both together.
QVariantList KeyValueList(const QVariant &keyValues, int fieldCount)
{
    if (fieldCount == 1 && keyValues.typeId() != QMetaType::QVariantList)
        return {keyValues};
    QVariantList list = keyValues.toList();
    // For one field, a list of one is unwrapped to its element, while a list of any other length
    // is itself the key value. With two fields, a list of three values raises the error below.
    if (fieldCount == 1 && list.size() != 1)
        list = {keyValues};
    if (list.size() != fieldCount)
        DatabaseError(QStringLiteral("The number of key values (%1) differs from the number of key fields (%2)")
                          .arg(list.size())
                          .arg(fieldCount));
    return list;
}

bool FieldsMatch(const QList<TField *> &fields, const QVariantList &keys, TLocateOptions options)
{
    for (int i = 0; i < fields.size(); ++i) {
        QVariant value;
        fields[i]->GetData(value);
        if (!ValueMatchesKey(value, keys[i], fields[i]->DataType(), options))
            return false;
    }
    return true;
}

} // namespace

// Scans from the first record and stops on the first match, which becomes the active record.
// Without a match it returns to the starting record, if that had a bookmark.
bool TDataSet::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    CheckBrowseMode();
    const QList<TField *> fields = GetFieldList(keyFields);
    const QVariantList keys = KeyValueList(keyValues, int(fields.size()));
    // The starting place has to be saved before First moves away from it.
    const TBookmark saved = GetBookmark();
    bool found = false;
    DisableControls();
    try {
        First();
        while (!Eof() && !found) {
            found = FieldsMatch(fields, keys, options);
            if (!found)
                Next();
        }
        if (!found && !saved.isEmpty())
            GotoBookmark(saved);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    return found;
}

QVariant TDataSet::Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields)
{
    CheckBrowseMode();
    const QList<TField *> fields = GetFieldList(keyFields);
    const QVariantList keys = KeyValueList(keyValues, int(fields.size()));
    QVariant result = Null();
    bool found = false;
    // The result fields are read inside the callback, since the fields point at the peeked record
    // only while it runs. Once found is set the loop ends before another record is read, and if
    // nothing matches the result stays Null.
    for (int recNo = 1; !found && ReadRecordAt(recNo, [&] {
             found = FieldsMatch(fields, keys, TLocateOptions());
             if (found)
                 result = FieldValues(resultFields);
         });
         ++recNo) {
    }
    // The reads moved the cursor but not the window, so the remembered position is given up and
    // the active record stays where it was.
    CursorPosChanged();
    return result;
}
