// The exposer's cursor: opening over the subject, records in the accessor's order,
// bookmarks that follow the objects, searching, filtering, and the records that follow
// changes made to their objects anywhere in the program.

#include "VorantCustomExposer.h"

#include "VorantEditBuffers.h"
#include "VorantExposerFields.h"
#include "VorantObject.h"
#include "VorantObjectNotifier.h"

#include "DBConsts.h"
#include "Variants.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------
// Bookmarks

TBookmark TVorantBookmark::ToBytes() const
{
    // The array starts zero-filled, so padding between the two members has fixed content and equal
    // bookmarks give equal bytes.
    TBookmark bytes(int(sizeof(TVorantBookmark)), '\0');
    std::memcpy(bytes.data(), &RecNo, sizeof RecNo);
    std::memcpy(bytes.data() + offsetof(TVorantBookmark, Instance), &Instance, sizeof Instance);
    return bytes;
}

// Bytes of any other size, such as an empty bookmark, give a default bookmark instead of a read
// past their end.
TVorantBookmark TVorantBookmark::FromBytes(const TBookmark &bytes)
{
    TVorantBookmark bookmark;
    if (bytes.size() != int(sizeof(TVorantBookmark)))
        return bookmark;
    std::memcpy(&bookmark.RecNo, bytes.constData(), sizeof bookmark.RecNo);
    std::memcpy(&bookmark.Instance, bytes.constData() + offsetof(TVorantBookmark, Instance), sizeof bookmark.Instance);
    return bookmark;
}

// ---------------------------------------------------------------------------------------
// The cursor

void TVorantCustomExposer::StartReading()
{
    // Remembering starts before the first record is read, so that every change registered
    // afterwards can be reverted.
    if (m_options.testFlag(eoAutoRemember))
        Remember();
    // Zero stands before the first record: a gmNext read raises it to 1 and loads object 0.
    m_recNo = 0;
    ForgetUnfoundReadings();
}

// The order matters: fields are made from the definitions and can be bound only once they exist.
// m_open is set last, so an exception in an earlier step never marks the exposer open.
void TVorantCustomExposer::InternalOpen()
{
    StartReading();
    BuildFieldDefs();
    if (DefaultFields()) {
        CreateFields();
        InitFields();
    }
    BindFields(true);
    m_open = true;
}

// Both buffers are dropped here without undoing anything. Field changes still being edited must be
// undone earlier, which SetActive does; posted changes stay in the objects and can no longer be
// reverted.
void TVorantCustomExposer::InternalClose()
{
    m_open = false;
    ForgetUnfoundReadings();
    if (DefaultFields())
        DestroyFields();
    m_contentChanged = false;
    m_contentBuffer.reset();
    m_editBuffer.reset();
}

// A detail exposer counts by its mere presence, even when it has no changes of its own.
bool TVorantCustomExposer::HoldsChanges() const
{
    return m_contentBuffer || m_contentChanged || m_newObject || m_editBuffer || !DetailExposers().isEmpty();
}

// Does the record part of an open while the fields stay bound. The Bof and Eof flags are set
// before the data event so that listeners find them right. With no objects both flags are true and
// AfterScroll does not fire.
void TVorantCustomExposer::ReadFromFirst()
{
    StartReading();
    ClearBuffers();
    InternalFirst();
    GetNextRecords();
    SetBof(true);
    SetEof(BufferRecordCount() == 0);
    DataEvent(deDataSetChange, 0);
    if (!IsEmpty())
        DoAfterScroll();
}

void TVorantCustomExposer::InternalInitFieldDefs()
{
    BuildFieldDefs();
}

// The old definitions are cleared and marked as not updated so that the next open builds them
// anew. The active state has to be read before Close. A closed exposer stays closed, and so does
// one left with neither subject nor dataset field.
void TVorantCustomExposer::Rebuild()
{
    const bool wasActive = Active();
    Close();
    FieldDefs().Clear();
    FieldDefs().SetUpdated(false);
    if (m_accessor)
        m_accessor->Reset();
    if (wasActive && (HasSubject() || DataSetField()))
        Open();
}

// One past the end, so that a gmPrior read lands on the last record: with 5 objects the cursor
// goes to 6 and the read brings it to 5.
void TVorantCustomExposer::InternalLast()
{
    m_recNo = GetRecordCount() + 1;
}

TFieldClass TVorantCustomExposer::GetFieldClass(TFieldType fieldType) const
{
    return VorantExposerFieldClass(fieldType);
}

int TVorantCustomExposer::GetRecordCount() const
{
    return const_cast<TVorantCustomExposer *>(this)->ObjectCount();
}

int TVorantCustomExposer::GetRecNo() const
{
    const TRecordBuffer buffer = ActiveRecordBuffer();
    if (!buffer)
        return 0;
    // During a filter the buffer being tested need not belong to the filled window, so the index
    // check applies only outside dsFilter.
    if (State() != dsFilter && ActiveRecordIndex() >= BufferRecordCount())
        return 0;
    // Empty and deferred records carry -1, which callers see as 0.
    return std::max(buffer->RecordNumber, 0);
}

bool TVorantCustomExposer::GetCanModify() const
{
    return TDataSet::GetCanModify() && HasSubject() && !m_readOnly;
}

TGetResult TVorantCustomExposer::GetRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck)
{
    // Only an OnFilterRecord handler sends a read down the filtering path; OnFilterObject alone
    // does not, as it is asked from inside that path.
    if (Filtered() && OnFilterRecord)
        return FilteredRecord(buffer, getMode, doCheck);
    return ReadRecord(buffer, getMode, doCheck);
}

// Reads on in the wanted direction until a record is accepted or an end is reached. The temporary
// state and the filter buffer let the handler see the candidate record through the fields; both
// are restored on return and on exceptions.
TGetResult TVorantCustomExposer::FilteredRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck)
{
    const TDataSetState saved = SetTempState(dsFilter);
    const TRecordBuffer savedFilterBuffer = FilterBuffer();
    const auto restore = [&] {
        SetFilterBuffer(savedFilterBuffer);
        RestoreState(saved);
    };
    TGetResult result = grOK;
    try {
        for (;;) {
            // The object filter is asked first because a refusal there saves filling the buffer.
            // With the cursor at 2 and a gmNext read, a refused object 3 moves the cursor to 3 and
            // the next pass tests 4. A refused gmCurrent goes on as gmNext, since asking for the
            // same record again would never end.
            if (PassesOverRefusedObject(getMode)) {
                if (getMode == gmCurrent)
                    getMode = gmNext;
                continue;
            }
            result = ReadRecord(buffer, getMode, doCheck);
            if (result != grOK)
                break;
            SetFilterBuffer(buffer);
            bool accept = true;
            OnFilterRecord(this, accept);
            if (accept)
                break;
            if (getMode == gmCurrent)
                getMode = gmNext;
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return result;
}

// Moves onto the record ReadRecord would read next when OnFilterObject refuses its object;
// False, with nothing moved, for any other record.
bool TVorantCustomExposer::PassesOverRefusedObject(TGetMode getMode)
{
    if (!OnFilterObject || ReadsEveryRecord() || State() == dsInsert)
        return false;
    // This must make the same step as ReadRecord. Numbers out of range and missing objects are
    // left to ReadRecord, which reports the end or raises the error.
    const int recNo = m_recNo + (getMode == gmNext ? 1 : (getMode == gmPrior ? -1 : 0));
    if (recNo < 1 || recNo > GetRecordCount())
        return false;
    QObject *object = GetObjects(recNo - 1);
    if (!object)
        return false;
    bool accept = true;
    OnFilterObject(this, object, accept);
    if (accept)
        return false;
    m_recNo = recNo;
    return true;
}

TGetResult TVorantCustomExposer::ReadRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck)
{
    Q_UNUSED(doCheck);
    if (getMode == gmNext)
        ++m_recNo;
    else if (getMode == gmPrior)
        --m_recNo;
    const int count = GetRecordCount();
    TGetResult result = grOK;
    // The cursor is held at most one step outside the list, so that a read in the other direction
    // finds the nearest record. With 3 objects, gmNext from 3 gives 4 and grEOF, another gmNext
    // still leaves 4, and gmPrior then gives 3. In an empty list the cursor rests at 0 for both
    // ends.
    if (m_recNo <= 0) {
        m_recNo = 0;
        result = grBOF;
    } else if (m_recNo > count) {
        m_recNo = count > 0 ? count + 1 : 0;
        result = grEOF;
    } else if (State() == dsInsert && count == 1) {
        if (getMode == gmNext)
            result = grEOF;
        else if (getMode == gmPrior)
            result = grBOF;
    }
    // The buffer is loaded at the ends too: 0 and count + 1 are out of range and give an empty
    // record.
    LoadRecordOf(m_recNo, count, buffer);
    return result;
}

void TVorantCustomExposer::LoadRecord(int recNo, TRecordBuffer buffer)
{
    LoadRecordOf(recNo, GetRecordCount(), buffer);
}

void TVorantCustomExposer::LoadRecordOf(int recNo, int count, TRecordBuffer buffer)
{
    if (recNo < 1 || recNo > count) {
        MakeEmptyRecord(buffer);
        return;
    }
    QObject *object = GetObjects(recNo - 1);
    if (!object)
        throw Exception(QStringLiteral("Critical error: object not found at record n.%1!").arg(recNo));
    FillBuffer(buffer, object, recNo);
    buffer->UpdateStatus = usUnmodified;
    buffer->BookmarkFlag = bfCurrent;
}

void TVorantCustomExposer::MakeEmptyRecord(TRecordBuffer buffer)
{
    std::fill(buffer->Values.begin(), buffer->Values.end(), QVariant());
    std::fill(buffer->CalcValues.begin(), buffer->CalcValues.end(), QVariant());
    // GetRecNo turns this -1 into 0, so an empty record has no number.
    buffer->RecordNumber = -1;
    buffer->UpdateStatus = usDeleted;
    buffer->BookmarkFlag = bfCurrent;
    buffer->Bookmark = TVorantBookmark().ToBytes();
}

void TVorantCustomExposer::FillBuffer(TRecordBuffer buffer, QObject *object, int recNo)
{
    ReadRecordData(object, buffer);
    // A negative number keeps the bookmark's: a new object waiting for its post stays
    // before the record that was current.
    TVorantBookmark bookmark = TVorantBookmark::FromBytes(buffer->Bookmark);
    if (recNo >= 0)
        bookmark.RecNo = recNo;
    bookmark.Instance = object;
    buffer->Bookmark = bookmark.ToBytes();
    GetCalcFields(buffer);
    // Unlike the bookmark, the record number takes a negative value as it is.
    buffer->RecordNumber = recNo;
}

// Brings a bookmark up to date with the list, trusting the object rather than the number. If the
// numbered place still holds the object nothing changes; otherwise the object is searched. A
// bookmark {4, X} becomes {3, X} once record 2 is gone. An empty list, or an object just being
// removed, gives -1.
void TVorantCustomExposer::UpdateBookmark(TVorantBookmark &bookmark)
{
    const int count = GetRecordCount();
    if (count == 0 || (m_removedObject && bookmark.Instance == m_removedObject)) {
        bookmark = TVorantBookmark{-1, nullptr};
        return;
    }
    if (bookmark.RecNo >= 1 && bookmark.RecNo <= count && GetObjects(bookmark.RecNo - 1) == bookmark.Instance)
        return;
    bookmark.RecNo = Accessor()->IndexOfInstance(bookmark.Instance) + 1;
}

// A bookmark that no longer leads to a record leaves the cursor where it was and raises nothing.
void TVorantCustomExposer::InternalGotoBookmark(const TBookmark &bytes)
{
    TVorantBookmark bookmark = TVorantBookmark::FromBytes(bytes);
    UpdateBookmark(bookmark);
    if (bookmark.RecNo >= 1 && bookmark.RecNo <= GetRecordCount())
        m_recNo = bookmark.RecNo;
}

// During an insert the object comes from the bookmark, because a deferred object is not in the
// list yet. An accessor that is not in content shows the subject itself as its record. While
// InternalDelete disposes and removes the object the answer is null, so that nobody reached by
// those steps works on it.
QObject *TVorantCustomExposer::GetCurrentObject() const
{
    auto *self = const_cast<TVorantCustomExposer *>(this);
    if (!Active() || m_deletingCurrent)
        return nullptr;
    if (State() == dsInsert)
        return TVorantBookmark::FromBytes(ActiveBuffer()->Bookmark).Instance;
    if (!self->Accessor()->InContent())
        return Subject();
    const int recNo = GetRecNo();
    if (recNo > 0 && GetRecordCount() > 0)
        return self->GetObjects(recNo - 1);
    return nullptr;
}


bool TVorantCustomExposer::BookmarkValid(const TBookmark &bytes) const
{
    TVorantBookmark bookmark = TVorantBookmark::FromBytes(bytes);
    const_cast<TVorantCustomExposer *>(this)->UpdateBookmark(bookmark);
    return bookmark.RecNo > 0;
}

// Both bookmarks are brought up to date first, so the comparison follows the list's present order
// and not the one at the time they were taken. An empty bookmark compares equal to any other.
int TVorantCustomExposer::CompareBookmarks(const TBookmark &bytes1, const TBookmark &bytes2) const
{
    if (bytes1.isEmpty() || bytes2.isEmpty())
        return 0;
    auto *self = const_cast<TVorantCustomExposer *>(this);
    TVorantBookmark first = TVorantBookmark::FromBytes(bytes1);
    TVorantBookmark second = TVorantBookmark::FromBytes(bytes2);
    self->UpdateBookmark(first);
    self->UpdateBookmark(second);
    if (first.RecNo < second.RecNo)
        return -1;
    return first.RecNo > second.RecNo ? 1 : 0;
}

bool TVorantCustomExposer::IsBeingInserted(const TBookmark &bytes) const
{
    return State() == dsInsert && m_newObject && TVorantBookmark::FromBytes(bytes).Instance == m_newObject;
}

// ---------------------------------------------------------------------------------------
// Moving and searching

void TVorantCustomExposer::SetRecNo(int value)
{
    // The cursor stands where the last buffer read left it, which is not the current record
    // once a window of several records is filled: only the current record says "no move".
    CheckBrowseMode();
    // The test comes after CheckBrowseMode because a pending edit may be posted there, and
    // InternalPost can move the record to another number.
    if (value == RecNo())
        return;
    DoBeforeScroll();
    m_recNo = value;
    Resync(rmCenter);
    DoAfterScroll();
}

// The active buffer is stamped with the new number and object before the resync, so that any step
// returning the cursor to the active record goes to the new place and not back to the old one.
// rmExact asks for this very record and not a neighbour.
void TVorantCustomExposer::GotoRecNo(int recNo)
{
    if (recNo < 1)
        return;
    m_recNo = recNo;
    if (TRecordBuffer buffer = ActiveBuffer()) {
        buffer->Bookmark = TVorantBookmark{recNo, GetObjects(recNo - 1)}.ToBytes();
        buffer->RecordNumber = recNo;
    }
    Resync(rmExact | rmCenter);
    DoAfterScroll();
}

// An open exposer is refreshed whether or not the object was found. A closed one is not searched:
// the cursor goes to 0 and the answer is False.
bool TVorantCustomExposer::GotoObject(QObject *object)
{
    const int index = Active() ? IndexOfObject(object) : -1;
    if (index >= 0)
        GotoRecNo(index + 1);
    else
        m_recNo = 0;
    if (Active())
        Refresh();
    return index >= 0;
}

namespace {

TVorantCompareOptions CompareOptionsOf(TLocateOptions options)
{
    TVorantCompareOptions result;
    if (options.testFlag(loCaseInsensitive))
        result |= coCaseInsensitive;
    if (options.testFlag(loPartialKey))
        result |= coPartial;
    return result;
}

} // namespace

// BeforeScroll fires before the search, so also when nothing is found; AfterScroll comes from
// GotoRecNo and needs a hit.
bool TVorantCustomExposer::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    DoBeforeScroll();
    if (!HasSubject())
        return false;
    const int index = Accessor()->FindObject(keyFields, keyValues, CompareOptionsOf(options));
    if (index < 0)
        return false;
    GotoRecNo(index + 1);
    return true;
}

// The results are read through the current record's fields, so a hit moves the exposer to the
// found record and leaves it there. A miss moves nothing and gives Null.
QVariant TVorantCustomExposer::Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields)
{
    if (!HasSubject())
        return Null();
    const int index = Accessor()->FindObject(keyFields, keyValues, TVorantCompareOptions());
    if (index < 0)
        return Null();
    GotoRecNo(index + 1);
    return FieldValues(resultFields);
}

// On a closed exposer only the flag is stored. On an open one, turning the filter on goes to the
// first accepted record, as the current one may be refused; turning it off only refreshes.
void TVorantCustomExposer::SetFiltered(bool value)
{
    if (!Active()) {
        TDataSet::SetFiltered(value);
        return;
    }
    CheckBrowseMode();
    if (value == Filtered())
        return;
    TDataSet::SetFiltered(value);
    if (value)
        First();
    else
        Refresh();
}

void TVorantCustomExposer::SetActive(bool value)
{
    // Edited values are already in the object, so they must be taken back before the close drops
    // the edit buffer that holds the old ones.
    if (!value && Active())
        UndoFieldChanges();
    TDataSet::SetActive(value);
}

// ---------------------------------------------------------------------------------------
// Refreshing and following the objects

void TVorantCustomExposer::RefreshCurrentObject()
{
    if (auto *object = qobject_cast<TVorantObject *>(CurrentObject()))
        object->Refresh();
}

void TVorantCustomExposer::Reset()
{
    // The controls are held over both the close and the reopen, so that they do not follow the
    // closed state in between.
    WhileControlsDisabled([this] { Rebuild(); });
}

void TVorantCustomExposer::WhileControlsDisabled(const std::function<void()> &work)
{
    DisableControls();
    try {
        work();
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

// Notices come from two sources, the accessor and the notifier, and both must be stopped. Each
// call needs its EnableChanges, also on failure.
void TVorantCustomExposer::DisableChanges()
{
    Accessor()->DisableChanges();
    m_notifier->Disable();
}

void TVorantCustomExposer::EnableChanges()
{
    Accessor()->EnableChanges();
    m_notifier->Enable();
}

bool TVorantCustomExposer::ChangesDisabled() const
{
    return m_accessor && m_accessor->ChangesDisabled() && m_notifier->Disabled();
}

void TVorantCustomExposer::DoBeforeRefresh()
{
    if (TRecordBuffer buffer = ActiveBuffer(); buffer && BufferRecordCount() > 0)
        LoadRecord(m_recNo, buffer);
    TDataSet::DoBeforeRefresh();
}

void TVorantCustomExposer::InternalRefresh()
{
    // With no objects left there is no record to overwrite the first buffer, which would go on
    // showing the old values.
    if (ObjectCount() == 0 && BufferCount() > 0)
        MakeEmptyRecord(Buffers(0));
}

void TVorantCustomExposer::ObjectChanged(TVorantObject *object)
{
    // Changes made by reading a record are the record's own: it shows them once read.
    if (!Active() || m_readingRecord)
        return;
    // A change of the subject may concern the container itself, so the records are read again, but
    // only in browse mode, where no edit is under way.
    if (Accessor()->InContent() && object == Subject()) {
        if (State() == dsBrowse)
            RefreshData();
        return;
    }
    // Only records in the window are looked for; one outside it reads its object when it is
    // scrolled in.
    for (int i = 0; i < BufferRecordCount(); ++i) {
        TRecordBuffer buffer = Buffers(i);
        if (TVorantBookmark::FromBytes(buffer->Bookmark).Instance != object)
            continue;
        const bool editing = buffer == ActiveBuffer()
            && (State() == dsEdit || State() == dsInsert || State() == dsSetKey);
        const bool browsing = State() == dsBrowse && object->metaObject()->inherits(ObjectClass());
        // The record under edit takes outside changes only with eoSyncEdit, and other records only
        // in browse mode.
        if (!browsing && !(editing && m_options.testFlag(eoSyncEdit)))
            return;
        ReadRecordData(object, buffer);
        // Marks the edit as modified, so that leaving the record posts it.
        if (editing)
            SetModified(true);
        DataEvent(deDataSetChange, 0);
        return;
    }
}

void TVorantCustomExposer::DataEvent(TDataEvent event, qintptr info)
{
    // The event raised by SetFieldData is where the new value goes into the object, before the
    // base passes the event on to the controls. The mark is cleared first so that further events
    // for the same field do not apply it twice.
    if (event == deFieldChange && m_pendingField && reinterpret_cast<TField *>(info) == m_pendingField) {
        m_pendingField = nullptr;
        ApplyFieldChange(reinterpret_cast<TField *>(info));
    }
    TDataSet::DataEvent(event, info);
    if (event != deDataSetChange && event != deDataSetScroll)
        return;
    const QList<TDataSet *> nested = NestedDataSets();
    // Nested exposers that are closed are told of the parent's move here, so that they can react
    // to the new record.
    for (TDataSet *dataSet : nested) {
        auto *exposer = qobject_cast<TVorantCustomExposer *>(dataSet);
        if (exposer && !exposer->Active())
            exposer->DataEvent(deParentScroll, 0);
    }
}

QString TVorantCustomExposer::PSGetTableName() const
{
    return const_cast<TVorantCustomExposer *>(this)->ObjectClassName();
}
