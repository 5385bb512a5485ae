/*
 * Keeps one record for each edited object and undoes the edits by walking the records from the
 * last to the first. A record starts unmodified, and its first registration makes it inserted,
 * modified or deleted, which decides how RevertChanges treats it. Field values are copied when a
 * field is registered, so registration has to come before the field changes. The place of a record
 * in the list is its place in the undo order, and for that reason a delete moves its record to the
 * end. The automatic apply flag, fixed at construction, decides whether reverting also writes to
 * the storage.
 */
#include "VorantEditBuffers.h"

#include "VorantAttribute.h"
#include "VorantClasses.h"
#include "VorantCustomExposer.h"
#include "VorantObject.h"
#include "VorantRtti.h"

#include "Fields.h"
#include "Variants.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------
// TVorantRecordBuffer

TVorantRecordBuffer::TVorantRecordBuffer(QObject *object, TVorantContentBuffer *owner)
    : m_owner(owner), m_subject(object)
{
}

TVorantRecordBuffer::~TVorantRecordBuffer() = default;

// The answered pointer stays owned by this record and ends with ForgetField, UndoChanges or the
// record. An index outside the list gives nullptr.
PVorantFieldBuffer TVorantRecordBuffer::GetFieldBuffer(int index) const
{
    if (index < 0 || index >= FieldBufferCount())
        return nullptr;
    return m_fieldBuffers[std::size_t(index)].get();
}

void TVorantRecordBuffer::RegisterField(TField *field)
{
    if (!m_subject || !field)
        return;
    // Only the first registration counts. If a field goes from 5 to 7 to 9, the 5 is kept; a
    // second copy would hold 7 and undo only the last step.
    const bool known = std::any_of(m_fieldBuffers.begin(), m_fieldBuffers.end(),
                                   [field](const auto &buffer) { return buffer->Field == field; });
    if (known)
        return;
    // Built aside and added to the list at the end, so an exception below leaves both the list and
    // the status as they were.
    auto buffer = std::make_unique<TVorantFieldBuffer>();
    buffer->Field = field;
    if (auto *object = qobject_cast<TVorantObject *>(m_subject.data()))
        buffer->Attribute = VorantFindAttributePath(field->FieldName(), object, false);
    if (buffer->Attribute) {
        // The copy is made from the attribute's run-time class, so that Assign works between two
        // attributes of the same kind.
        const TClass attributeClass = buffer->Attribute->ClassType();
        if (!IsGadgetClass(attributeClass))
            throw EVorantError(QStringLiteral("Copia dell'attributo %1 non riuscita").arg(field->FieldName()));
        // An attribute class's constructor answers its attribute base (TGadgetRoot).
        buffer->ClonedAttr.reset(static_cast<TVorantAttribute *>(
            static_cast<TVorantAbstractAttribute *>(ConstructGadget(attributeClass, TInstanceArg()))));
        buffer->ClonedAttr->Assign(buffer->Attribute);
    } else {
        buffer->PropertyValue = VorantReadProperty(m_subject, field->FieldName());
    }
    m_fieldBuffers.push_back(std::move(buffer));
    // An inserted record stays inserted: reverting it removes the whole object, so its field
    // values need no restoring.
    if (m_updateStatus == usUnmodified)
        m_updateStatus = usModified;
}

void TVorantRecordBuffer::ForgetField(TField *field)
{
    // The status does not change, so a record can be modified with no field left; UndoChanges then
    // only resets the status.
    std::erase_if(m_fieldBuffers, [field](const auto &buffer) { return buffer->Field == field; });
}

void TVorantRecordBuffer::UndoChanges()
{
    if (m_updateStatus != usModified)
        return;
    // The attribute is held by a plain pointer and must still exist here, while the subject is
    // guarded and may be gone.
    for (auto it = m_fieldBuffers.rbegin(); it != m_fieldBuffers.rend(); ++it) {
        TVorantFieldBuffer &buffer = **it;
        if (buffer.Attribute)
            buffer.Attribute->Assign(buffer.ClonedAttr.get());
        else if (m_subject && buffer.PropertyValue.isValid() && !VarIsNull(buffer.PropertyValue))
            VorantWriteProperty(m_subject, buffer.Field->FieldName(), buffer.PropertyValue);
    }
    // Back to unmodified, the record can be registered again; RegisterAsDeleted relies on this.
    m_fieldBuffers.clear();
    m_updateStatus = usUnmodified;
}

void TVorantRecordBuffer::RegisterAsInserted()
{
    // The first state wins, so later edits of an inserted object do not turn it into a modified
    // one.
    if (m_updateStatus == usUnmodified)
        m_updateStatus = usInserted;
}

void TVorantRecordBuffer::RegisterAsModified()
{
    if (m_updateStatus == usUnmodified)
        m_updateStatus = usModified;
}

bool TVorantRecordBuffer::RegisterAsDeleted(int recNo, bool autoApplyChanges, bool dispose)
{
    // Undone before the object is kept or copied, so that what a revert brings back has the values
    // from before the edits.
    if (m_updateStatus == usModified)
        UndoChanges();
    if (m_updateStatus == usInserted)
        return false;
    m_deleted.RecNo = recNo;
    // Stays empty for a subject that is not a TVorantObject; RevertChanges passes over such a
    // delete.
    m_deleted.Instance = nullptr;
    if (auto *object = qobject_cast<TVorantObject *>(m_subject.data())) {
        // The object itself is about to leave the storage: a copy keeps its values.
        if (autoApplyChanges && dispose)
            m_deleted.Instance = TVorantRef<TVorantObject>::Adopt(object->Clone(nullptr));
        else
            m_deleted.Instance = TVorantRef<TVorantObject>(object);
    }
    m_deleted.WasDisposed = dispose;
    m_updateStatus = usDeleted;
    return true;
}

// ---------------------------------------------------------------------------------------
// TVorantContentBuffer

TVorantContentBuffer::~TVorantContentBuffer()
{
    // A vector does not promise the order in which it destroys its elements, so they are removed
    // one by one.
    while (!m_buffers.empty())
        m_buffers.pop_back();
}

// Finds the object's record or adds an unmodified one. The pointer survives growth of the list,
// because the list holds pointers to the records.
TVorantRecordBuffer *TVorantContentBuffer::BufferOf(QObject *object)
{
    for (const auto &buffer : m_buffers) {
        if (buffer->Subject() == object)
            return buffer.get();
    }
    m_buffers.push_back(std::make_unique<TVorantRecordBuffer>(object, this));
    return m_buffers.back().get();
}

void TVorantContentBuffer::RegisterAsInserted(QObject *object)
{
    BufferOf(object)->RegisterAsInserted();
}

void TVorantContentBuffer::RegisterAsModified(QObject *object, TDataSetState state)
{
    TVorantRecordBuffer *buffer = BufferOf(object);
    if (state == dsInsert)
        buffer->RegisterAsInserted();
    else
        buffer->RegisterAsModified();
}

void TVorantContentBuffer::RegisterAsDeleted(QObject *object, int recNo, bool dispose)
{
    TVorantRecordBuffer *buffer = BufferOf(object);
    // The raw pointer stays valid while moved owns the record. When the object was inserted, the
    // early return frees the record with it.
    std::unique_ptr<TVorantRecordBuffer> moved = ReleaseRecordBuffer(buffer);
    if (!buffer->RegisterAsDeleted(recNo, m_autoApplyChanges, dispose))
        return;
    // The delete takes its place among the deletes that follow: its record number holds
    // only once those after it are undone, whatever was done to the object before.
    AddRecordBuffer(std::move(moved));
}

void TVorantContentBuffer::AddRecordBuffer(std::unique_ptr<TVorantRecordBuffer> recordBuffer)
{
    if (!recordBuffer)
        return;
    recordBuffer->SetOwner(this);
    m_buffers.push_back(std::move(recordBuffer));
}

std::unique_ptr<TVorantRecordBuffer> TVorantContentBuffer::ReleaseRecordBuffer(TVorantRecordBuffer *recordBuffer)
{
    const auto found = std::find_if(m_buffers.begin(), m_buffers.end(),
                                    [recordBuffer](const auto &buffer) { return buffer.get() == recordBuffer; });
    if (found == m_buffers.end())
        return nullptr;
    std::unique_ptr<TVorantRecordBuffer> released = std::move(*found);
    m_buffers.erase(found);
    released->SetOwner(nullptr);
    return released;
}

void TVorantContentBuffer::DisposeDeletedObjects()
{
    if (m_autoApplyChanges)
        return;
    for (const auto &buffer : m_buffers) {
        TVorantObject *instance = buffer->DeletedObjectInstance();
        // A delete whose instance does not allow disposal is passed over without an error, and the
        // records stay in the list.
        if (buffer->UpdateStatus() == usDeleted && buffer->DeletedObjectWasDisposed() && instance
            && instance->CanDispose())
            instance->Dispose(caFail);
    }
}

void TVorantContentBuffer::RevertChanges(TVorantCustomExposer *exposer)
{
    bool storeSubject = false;
    // Order matters for record numbers. Deleting record 2 twice from A, B, C, D removes B and then
    // C; going backwards puts C at 2 first and then B at 2, in front of it.
    for (auto it = m_buffers.rbegin(); it != m_buffers.rend(); ++it) {
        TVorantRecordBuffer &buffer = **it;
        auto *object = qobject_cast<TVorantObject *>(buffer.Subject());
        switch (buffer.UpdateStatus()) {
        case usModified:
            buffer.UndoChanges();
            if (m_autoApplyChanges && object)
                object->Store(caFail);
            // Asked again after the undo and the store, since the guarded subject may have gone
            // meanwhile.
            if (buffer.Subject())
                exposer->Accessor()->RepositionObject(buffer.Subject());
            break;
        case usInserted: {
            QObject *subject = buffer.Subject();
            // Keeps the object alive while it leaves both the storage and the list.
            TVorantRef<TVorantObject> hold(object);
            if (m_autoApplyChanges && object && exposer->RevertDisposesInserts())
                object->Dispose(caFail);
            if (subject)
                exposer->RemoveFromAccessor(subject);
            exposer->Resync(TResyncMode());
            break;
        }
        case usDeleted: {
            TVorantObject *instance = buffer.DeletedObjectInstance();
            if (!instance)
                break;
            exposer->RestoreObject(instance, buffer.DeletedObjectRecNo());
            if (m_autoApplyChanges && buffer.DeletedObjectWasDisposed()) {
                if (exposer->RevertDisposesInserts())
                    instance->Store(caFail);
                else
                    storeSubject = true;
            }
            break;
        }
        default:
            break;
        }
    }
    // Stored once, after the loop, when all the deleted objects are back in place.
    if (storeSubject) {
        if (auto *subject = qobject_cast<TVorantObject *>(exposer->Subject()))
            subject->Store(caFail);
    }
    m_buffers.clear();
}
