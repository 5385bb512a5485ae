// The exposer's editing: values go live into the object while the edit record buffer
// keeps what they replaced; posting stores, cancelling restores, deleting disposes; new
// objects join the list at once or on post; and from Remember on the content buffer keeps
// every change so that Revert undoes them all.

#include "VorantCustomExposer.h"

#include "VorantClasses.h"
#include "VorantContainers.h"
#include "VorantEditBuffers.h"
#include "VorantObject.h"
#include "VorantObjectNotifier.h"
#include "VorantRef.h"

#include "DBConsts.h"

namespace {

// Holds an object's own counted reference for a scope (nothing for other objects).
TVorantRef<TVorantObject> Held(QObject *object)
{
    return TVorantRef<TVorantObject>(qobject_cast<TVorantObject *>(object));
}

// Restores a flag when the scope ends, also on failure.
class TFlagScope
{
public:
    // The former value is kept, not assumed false, so that an inner scope does not end an outer
    // one.
    TFlagScope(bool &flag, bool value) : m_flag(flag), m_saved(flag) { m_flag = value; }
    ~TFlagScope() { m_flag = m_saved; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

private:
    bool &m_flag;
    bool m_saved;
};

// Holds the exposer's change notices (accessor and notifier) for a scope.
class TChangesHeld
{
public:
    explicit TChangesHeld(TVorantCustomExposer &exposer) : m_exposer(exposer) { m_exposer.DisableChanges(); }
    ~TChangesHeld() { m_exposer.EnableChanges(); }
    TChangesHeld(const TChangesHeld &) = delete;
    TChangesHeld &operator=(const TChangesHeld &) = delete;

private:
    TVorantCustomExposer &m_exposer;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Options and state

void TVorantCustomExposer::SetOptions(TVorantExposerOptions value)
{
    if (value == m_options)
        return;
    // The content buffer took eoAutoApply when it was made, and a new object was placed or held
    // back according to eoDeferInsert. Changing the options in between would post or cancel by
    // other rules than those the work began with.
    if (m_contentBuffer || m_newObject)
        throw EVorantError(QStringLiteral("Non è possibile effettuare questa operazione su un Exposer cambiato"));
    m_options = value;
}

TVorantContentBuffer *TVorantCustomExposer::ContentBuffer()
{
    // Made at the first registered change and not by Remember, so a null m_contentBuffer means
    // that there is nothing to revert.
    if (!m_contentBuffer)
        m_contentBuffer = std::make_unique<TVorantContentBuffer>(m_options.testFlag(eoAutoApply));
    return m_contentBuffer.get();
}

QList<TVorantCustomExposer *> TVorantCustomExposer::DetailExposers() const
{
    QList<TDataSet *> details;
    GetDetailDataSets(details);
    QList<TVorantCustomExposer *> exposers;
    for (TDataSet *detail : details) {
        if (auto *exposer = qobject_cast<TVorantCustomExposer *>(detail))
            exposers << exposer;
    }
    return exposers;
}

void TVorantCustomExposer::Remember()
{
    for (TVorantCustomExposer *detail : DetailExposers())
        detail->Remember();
    // Only a flag: changes made before this call are not recorded.
    m_remembered = true;
}

// m_contentChanged is set by posts and additions even when nothing is remembered, so True does not
// promise that Revert can undo the change.
bool TVorantCustomExposer::IsChanged()
{
    if (m_contentChanged || (m_editBuffer && m_editBuffer->IsChanged()))
        return true;
    for (TVorantCustomExposer *detail : DetailExposers()) {
        if (detail->IsChanged())
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Objects in and out of the list

QObject *TVorantCustomExposer::CreateObject()
{
    QObject *object = nullptr;
    if (OnCreateObject)
        OnCreateObject(this, object);
    if (!object)
        object = Accessor()->CreateObject();
    if (AfterCreateObject)
        AfterCreateObject(this, object);
    return object;
}

// When the accessor refuses the object the result is -1, and cursor, content buffer and changed
// flag stay as they were.
int TVorantCustomExposer::AddObject(QObject *object)
{
    const int index = Accessor()->AddObject(object);
    if (index < 0)
        return -1;
    m_recNo = index + 1;
    GotoObject(object);
    if (m_remembered)
        ContentBuffer()->RegisterAsInserted(object);
    m_contentChanged = true;
    return index;
}

// recNo counts from 1 and the accessor from 0. A number below 1, such as the cursor's before the
// first record, inserts nothing and gives -1.
int TVorantCustomExposer::InsertObjectAt(int recNo, QObject *object)
{
    if (recNo < 1)
        return -1;
    const int index = Accessor()->InsertObject(recNo - 1, object);
    if (index >= 0)
        m_recNo = index + 1;
    return index;
}

void TVorantCustomExposer::InsertObject(QObject *object)
{
    if (InsertObjectAt(m_recNo, object) < 0)
        return;
    GotoObject(object);
    if (m_remembered)
        ContentBuffer()->RegisterAsInserted(object);
    m_contentChanged = true;
}

// Marks the object as removed before taking it out, so that UpdateBookmark gives -1 for bookmarks
// still pointing to it. The mark outlives this call and the caller's path must clear it:
// RemoveObject and InternalCancel do so themselves, a delete in DoAfterDelete.
int TVorantCustomExposer::RemoveFromAccessor(QObject *object)
{
    Accessor()->DisableChanges();
    const struct TEnable
    {
        TVorantAccessor *Accessor;
        ~TEnable() { Accessor->EnableChanges(); }
    } enable{Accessor()};
    m_removedObject = object;
    return Accessor()->RemoveObject(object);
}

// Puts the object back at its old number if the list still reaches that far, else at the end. With
// recNo 5, a list of 3 gets it as record 4, and a list of 6 gets it before the present record 5.
void TVorantCustomExposer::RestoreObject(QObject *object, int recNo)
{
    if (ObjectCount() < recNo) {
        const int index = Accessor()->AddObject(object);
        if (index >= 0)
            m_recNo = index + 1;
    } else {
        InsertObjectAt(recNo, object);
    }
}

int TVorantCustomExposer::RemoveObject(QObject *object)
{
    // The list may own the last reference, and the object is still needed after the removal to be
    // registered.
    const TVorantRef<TVorantObject> hold = Held(object);
    int index = -1;
    try {
        index = RemoveFromAccessor(object);
        if (index >= 0) {
            if (Accessor()->InContent() && m_remembered) {
                // The record number tells where to put the object back, and False records that it
                // is only taken out of the list, not disposed.
                ContentBuffer()->RegisterAsDeleted(object, index + 1, false);
                m_contentChanged = true;
            }
            if (Active())
                Refresh();
        }
    } catch (...) {
        m_removedObject = nullptr;
        throw;
    }
    m_removedObject = nullptr;
    return index;
}

// In a container of references the object only leaves the list. Anywhere else this is a Delete,
// which may dispose the object.
void TVorantCustomExposer::Remove()
{
    auto *subject = qobject_cast<TVorantObject *>(Subject());
    if (Accessor()->InContent() && subject
        && VorantAttributeCast<TVorantReferences>(subject->ContainerByName(ContainerName())))
        RemoveObject(CurrentObject());
    else
        Delete();
}

void TVorantCustomExposer::Clear()
{
    // A pending edit is undone while its object is still in the list.
    Cancel();
    Accessor()->Clear();
    Refresh();
}

// ---------------------------------------------------------------------------------------
// Field changes

void TVorantCustomExposer::SetFieldData(TField *field, const QVariant &value)
{
    const TDataSetState state = State();
    // Only data fields that are not blobs go live, and not while calculating, filtering or reading
    // new values. Fields set by handlers during ApplyFieldChange are excluded by m_inSetFieldData,
    // so one change does not start another inside itself.
    const bool live = !m_inSetFieldData && field->FieldKind() == fkData && !field->IsBlob()
        && state != dsCalcFields && state != dsFilter && state != dsNewValue && state != dsInternalCalc;
    // The base call raises deFieldChange, and DataEvent applies the change when it meets this
    // field. The mark is cleared afterwards on both paths, in case no event consumed it.
    m_pendingField = live ? field : nullptr;
    try {
        TDataSet::SetFieldData(field, value);
    } catch (...) {
        m_pendingField = nullptr;
        throw;
    }
    m_pendingField = nullptr;
}

void TVorantCustomExposer::RegisterEditField(TField *field)
{
    if (!m_editBuffer)
        m_editBuffer = std::make_unique<TVorantRecordBuffer>(CurrentObject(), nullptr);
    m_editBuffer->RegisterField(field);
}

void TVorantCustomExposer::ApplyFieldChange(TField *field)
{
    const TFlagScope guard(m_inSetFieldData, true);
    if (BeforePostField)
        BeforePostField(this, field);
    if (QObject *object = CurrentObject()) {
        // The field is registered before SaveField writes to the object, because the edit buffer
        // has to keep the value being replaced.
        RegisterEditField(field);
        SaveField(ActiveBuffer(), object, field);
    }
    // Writing one property can change others, so the fields are loaded again before the after-post
    // handler sees them.
    LoadFields();
    DoAfterPostField(field);
}

void TVorantCustomExposer::DoAfterPostField(TField *field)
{
    if (AfterPostField)
        AfterPostField(this, field);
}

void TVorantCustomExposer::UndoRecordBuffer(TVorantRecordBuffer &buffer)
{
    buffer.UndoChanges();
}

void TVorantCustomExposer::UndoEditBuffer()
{
    if (!m_editBuffer)
        return;
    // The buffer leaves the member first, so that code reached during the undo finds no edit
    // buffer, and it is destroyed even if the undo fails.
    std::unique_ptr<TVorantRecordBuffer> buffer = std::move(m_editBuffer);
    UndoRecordBuffer(*buffer);
}

void TVorantCustomExposer::UndoFieldChanges()
{
    for (TVorantCustomExposer *detail : DetailExposers())
        detail->UndoFieldChanges();
    UndoEditBuffer();
}

// ---------------------------------------------------------------------------------------
// New records

void TVorantCustomExposer::DoBeforeInsert()
{
    // Only a container or a query takes new objects.
    if (!Accessor()->InContent())
        Abort();
    TDataSet::DoBeforeInsert();
}

void TVorantCustomExposer::InternalInitRecord(TRecordBuffer buffer)
{
    TDataSet::InternalInitRecord(buffer);
    std::fill(buffer->Values.begin(), buffer->Values.end(), QVariant());
    buffer->RecordNumber = -1;
    buffer->UpdateStatus = usInserted;
    buffer->BookmarkFlag = bfInserted;
    buffer->Bookmark = TVorantBookmark{-1, nullptr}.ToBytes();
}

void TVorantCustomExposer::InternalInsert()
{
    // A mark left from an earlier delete would make UpdateBookmark reject a new object that
    // happens to have the same address.
    m_removedObject = nullptr;
    TRecordBuffer buffer = ActiveBuffer();
    // A buffer flagged bfEOF comes from an append; any other inserts before the record that was
    // current.
    m_newObject = NewObjectStep(buffer, GetBookmarkFlag(buffer) == bfEOF);
}

void TVorantCustomExposer::InternalAddRecord(TRecordBuffer buffer, bool append)
{
    // The values given to the record go into the new object, which has none yet.
    const QVector<QVariant> values = buffer->Values;
    QObject *object = NewObjectStep(buffer, append);
    // NewObjectStep has filled the buffer from the fresh object and overwritten the given values.
    // They are put back, saved into the object and then read again, so that the record shows what
    // the object made of them.
    buffer->Values = values;
    SaveRecord(buffer, object);
    FillBuffer(buffer, object, m_options.testFlag(eoDeferInsert) ? -1 : m_recNo);
    buffer->RecordNumber = m_recNo;
}

QObject *TVorantCustomExposer::NewObjectStep(TRecordBuffer buffer, bool append)
{
    QObject *object = CreateObject();
    // A deferred object is known only to the buffer's bookmark and m_newObject until InternalPost
    // places it; otherwise it joins the list now.
    if (m_options.testFlag(eoDeferInsert))
        FillBuffer(buffer, object, -1);
    else
        PlaceObject(buffer, object, append);
    return object;
}

void TVorantCustomExposer::PlaceObject(TRecordBuffer buffer, QObject *object, bool append)
{
    // The exposer must not react to its own insertion while the buffer is half prepared.
    const TChangesHeld held(*this);
    // The cursor may stand where the last buffer read left it, and the test below needs the active
    // record's number.
    UpdateCursorPos();
    if (append || GetRecordCount() == 0 || m_recNo > GetRecordCount()) {
        const int index = Accessor()->AddObject(object);
        if (index >= 0)
            m_recNo = index + 1;
    } else {
        // The object takes the number of the record it goes before: with bookmark number 2 it
        // becomes record 2, and the old record 2 becomes 3.
        InsertObjectAt(TVorantBookmark::FromBytes(buffer->Bookmark).RecNo, object);
    }
    // The container or query holds the object now.
    if (auto *persistent = qobject_cast<TVorantObject *>(object))
        persistent->Release();
    FillBuffer(buffer, object, m_recNo);
}

// ---------------------------------------------------------------------------------------
// Post, cancel, delete

void TVorantCustomExposer::InternalPost()
{
    TDataSet::InternalPost();
    QObject *object = CurrentObject();
    SaveRecord(ActiveBuffer(), object);
    if (Accessor()->InContent()) {
        if (m_remembered) {
            // The replaced values move into the content buffer, so that Revert can still restore
            // them after the post. The edit buffer is given away here, and the reset below covers
            // the other cases.
            if (State() == dsEdit)
                ContentBuffer()->AddRecordBuffer(std::move(m_editBuffer));
            ContentBuffer()->RegisterAsModified(object, State());
        }
        m_contentChanged = true;
    }
    m_editBuffer.reset();
    // A deferred object joins the list only after SaveRecord, so the container receives it with
    // its values in place.
    if (State() == dsInsert && m_options.testFlag(eoDeferInsert))
        PlaceObject(ActiveBuffer(), object, false);
    m_newObject = nullptr;
    StoreStep(false);
    // New values may belong elsewhere in the list's order, so the object is placed again and the
    // cursor follows it. A negative index leaves the cursor alone.
    const int index = Accessor()->RepositionObject(object);
    if (index >= 0)
        m_recNo = index + 1;
}

void TVorantCustomExposer::StoreStep(bool force)
{
    auto *object = qobject_cast<TVorantObject *>(CurrentObject());
    if (!(force || m_options.testFlag(eoAutoApply)) || !object || !object->CanStore())
        return;
    object->Store(caFail);
    // Storing may change the object's values, so the record is read again.
    if (TRecordBuffer buffer = ActiveBuffer(); buffer && State() != dsBrowse)
        ReadRecordData(object, buffer);
}

void TVorantCustomExposer::DoBeforeCancel()
{
    TDataSet::DoBeforeCancel();
    // Must run before InternalCancel, which can free a new object that the edit buffer would still
    // write to.
    UndoFieldChanges();
}

void TVorantCustomExposer::InternalCancel()
{
    if (State() == dsInsert && m_newObject) {
        QObject *object = std::exchange(m_newObject, nullptr);
        if (!m_options.testFlag(eoDeferInsert)) {
            const int recNo = TVorantBookmark::FromBytes(ActiveBuffer()->Bookmark).RecNo;
            // The cursor keeps the new object's number, so after the removal it stands on the
            // record that was pushed down. Inserted as 2 among 4, it leaves the cursor on 2 of 3.
            // Without a number it goes to the last place.
            m_recNo = recNo < 0 ? GetRecordCount() : recNo;
            RemoveFromAccessor(object);
            m_removedObject = nullptr;
        } else if (auto *persistent = qobject_cast<TVorantObject *>(object)) {
            // A deferred object was never handed to a container, so the exposer still owns it and
            // frees it here.
            VorantFreeQuietly(persistent);
        } else {
            delete object;
        }
    }
    if (ObjectCount() == 0 && ActiveBuffer())
        MakeEmptyRecord(ActiveBuffer());
}

// False only when eoNotDisposeReferences is set and the subject's container holds references; the
// object then leaves the list and lives on.
bool TVorantCustomExposer::DisposeRule()
{
    if (!m_options.testFlag(eoNotDisposeReferences) || !Accessor()->InContent())
        return true;
    auto *subject = qobject_cast<TVorantObject *>(Subject());
    return !(subject && VorantAttributeCast<TVorantReferences>(subject->ContainerByName(ContainerName())));
}

void TVorantCustomExposer::InternalDelete()
{
    QObject *object = CurrentObject();
    const bool dispose = DisposeRule();
    if (Accessor()->InContent() && m_remembered) {
        // Registered before the removal, while m_recNo still tells the place to which Revert
        // returns the object.
        ContentBuffer()->RegisterAsDeleted(object, m_recNo, dispose);
        m_contentChanged = true;
    }
    const TVorantRef<TVorantObject> hold = Held(object);
    {
        const TFlagScope deleting(m_deletingCurrent, true);
        // The disposal comes before the removal, so if it throws the object is still in the list.
        // The reference held above keeps the object alive through both steps.
        if (m_options.testFlag(eoAutoApply) && hold && dispose && hold->CanDispose())
            hold->Dispose(caFail);
        RemoveFromAccessor(object);
    }
    MakeEmptyRecord(ActiveBuffer());
    // The cursor stays on the record that moved up, or steps back at the end: deleting 5 of 5
    // leaves 4.
    m_recNo = std::min(m_recNo, GetRecordCount());
}

void TVorantCustomExposer::DoAfterDelete()
{
    // The mark is kept until now because the refill after InternalDelete may still meet bookmarks
    // of the removed object.
    m_removedObject = nullptr;
    TDataSet::DoAfterDelete();
}

// ---------------------------------------------------------------------------------------
// Posting, applying and reverting everything

void TVorantCustomExposer::PostChanges(bool forceStore)
{
    // Details go first, so that their values are in the objects before the master's object is
    // stored.
    for (TVorantCustomExposer *detail : DetailExposers())
        detail->PostChanges(false);
    if (State() == dsEdit || State() == dsInsert) {
        // Post reaches StoreStep through InternalPost, so nothing is left to store here.
        Post();
        return;
    }
    auto *object = qobject_cast<TVorantObject *>(CurrentObject());
    if (object && object->IsChanged())
        StoreStep(forceStore);
}

void TVorantCustomExposer::ApplyChanges()
{
    PostChanges(true);
    Accessor()->ApplyChanges();
    if (m_contentBuffer) {
        // With eoAutoApply the objects were disposed when they were deleted; otherwise their
        // disposal has waited until now. Once the buffer is gone, Revert cannot go back beyond
        // this point.
        if (Accessor()->InContent() && !m_options.testFlag(eoAutoApply))
            m_contentBuffer->DisposeDeletedObjects();
        m_contentBuffer.reset();
    }
    m_contentChanged = false;
}

void TVorantCustomExposer::Revert()
{
    for (TVorantCustomExposer *detail : DetailExposers())
        detail->Revert();
    // The pending edit is cancelled first, so that only posted changes remain for the content
    // buffer to undo.
    if (State() == dsEdit || State() == dsInsert)
        Cancel();
    if (!Accessor()->InContent()) {
        RefreshDataView();
        return;
    }
    if (!m_contentBuffer)
        return;
    // The buffer is taken out of the member first, because RevertChanges works on this exposer and
    // must not alter the buffer it is going through.
    std::unique_ptr<TVorantContentBuffer> buffer = std::move(m_contentBuffer);
    buffer->RevertChanges(this);
    m_contentChanged = false;
    if (Active())
        Resync(TResyncMode());
}
