#pragma once

// What an exposer keeps to undo its edits. A record buffer is about one object: the
// values its fields replaced (a copy of the attribute, or the property value where there
// is no attribute), whether the object was inserted, modified or deleted, and for a
// deleted object the object itself (or a copy, when the object is disposed) with its
// record number. The content buffer collects the record buffers of everything done
// through the exposer since Remember, so that all of it can be reverted at once.

#include "VorantRef.h"

#include "DataTypes.h"

#include <QPointer>
#include <QVariant>

#include <memory>
#include <vector>

class TField;
class TVorantAttribute;
class TVorantContentBuffer;
class TVorantCustomExposer;
class TVorantObject;

struct TVorantFieldBuffer
{
    TField *Field = nullptr;
    // The attribute behind the field and a copy of it taken before the change; without
    // attribute, the property value.
    TVorantAttribute *Attribute = nullptr;
    std::unique_ptr<TVorantAttribute> ClonedAttr;
    QVariant PropertyValue;
};
using PVorantFieldBuffer = TVorantFieldBuffer *;

struct TVorantDeletedObjectBookmark
{
    int RecNo = 0;
    TVorantRef<TVorantObject> Instance;
    bool WasDisposed = false;
};

class TVorantRecordBuffer
{
public:
    TVorantRecordBuffer(QObject *object, TVorantContentBuffer *owner);
    ~TVorantRecordBuffer();
    TVorantRecordBuffer(const TVorantRecordBuffer &) = delete;
    TVorantRecordBuffer &operator=(const TVorantRecordBuffer &) = delete;

    // Keeps what the field's attribute or property holds now, once per field; a failure
    // keeps nothing and passes on.
    void RegisterField(TField *field);
    // Puts back every kept value, last registered first (only when modified).
    void UndoChanges();
    void RegisterAsInserted();
    void RegisterAsModified();
    // Undoes a modification first. Answers false for an inserted object: inserted and
    // deleted, it leaves nothing to revert, and its owner drops this buffer.
    bool RegisterAsDeleted(int recNo, bool autoApplyChanges, bool dispose);

    TVorantObject *DeletedObjectInstance() const { return m_deleted.Instance.Get(); }
    int DeletedObjectRecNo() const { return m_deleted.RecNo; }
    bool DeletedObjectWasDisposed() const { return m_deleted.WasDisposed; }
    int FieldBufferCount() const { return int(m_fieldBuffers.size()); }
    PVorantFieldBuffer GetFieldBuffer(int index) const;
    // Drops what was kept for the field, so that undoing leaves it to the caller.
    void ForgetField(TField *field);
    bool IsChanged() const { return m_updateStatus != usUnmodified; }
    QObject *Subject() const { return m_subject; }
    TUpdateStatus UpdateStatus() const { return m_updateStatus; }
    TVorantContentBuffer *Owner() const { return m_owner; }
    void SetOwner(TVorantContentBuffer *owner) { m_owner = owner; }

private:
    TVorantDeletedObjectBookmark m_deleted;
    std::vector<std::unique_ptr<TVorantFieldBuffer>> m_fieldBuffers;
    TVorantContentBuffer *m_owner;
    QPointer<QObject> m_subject;
    TUpdateStatus m_updateStatus = usUnmodified;
};

class TVorantContentBuffer
{
public:
    explicit TVorantContentBuffer(bool autoApplyChanges) : m_autoApplyChanges(autoApplyChanges) {}
    // Frees the record buffers, last first.
    ~TVorantContentBuffer();
    TVorantContentBuffer(const TVorantContentBuffer &) = delete;
    TVorantContentBuffer &operator=(const TVorantContentBuffer &) = delete;

    bool AutoApplyChanges() const { return m_autoApplyChanges; }
    int Count() const { return int(m_buffers.size()); }
    TVorantRecordBuffer *Items(int index) const { return m_buffers.at(std::size_t(index)).get(); }

    void RegisterAsInserted(QObject *object);
    // Inserted while the dataset inserts, else modified.
    void RegisterAsModified(QObject *object, TDataSetState state);
    void RegisterAsDeleted(QObject *object, int recNo, bool dispose);
    // Takes over a buffer made elsewhere (nil is ignored).
    void AddRecordBuffer(std::unique_ptr<TVorantRecordBuffer> recordBuffer);
    // Hands a buffer back to the caller.
    std::unique_ptr<TVorantRecordBuffer> ReleaseRecordBuffer(TVorantRecordBuffer *recordBuffer);
    // Without automatic apply: disposes the deleted objects that were to be disposed.
    void DisposeDeletedObjects();
    // Undoes every change, last first, through the exposer; the buffers are then freed.
    void RevertChanges(TVorantCustomExposer *exposer);

private:
    TVorantRecordBuffer *BufferOf(QObject *object);

    bool m_autoApplyChanges;
    std::vector<std::unique_ptr<TVorantRecordBuffer>> m_buffers;
};
