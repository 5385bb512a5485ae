/*
 * Carries stream calls over to a blob attribute found once, in the constructor, and keeps the
 * position itself. Read, Write and Seek share that position, and each Read or Write moves it by
 * the bytes actually transferred. Clearing or writing sets a flag that the destructor turns into
 * one change notice, however many writes there were.
 */
#include "VorantBlobStream.h"

#include "VorantBlobAttributes.h"
#include "VorantCustomExposer.h"
#include "VorantObject.h"

#include "DBConsts.h"
#include "Fields.h"

#include <algorithm>

TVorantBlobStream::TVorantBlobStream(TField *field, TBlobStreamMode mode) : TVorantBlobStream(field, mode, {}) {}

TVorantBlobStream::TVorantBlobStream(TField *field, TBlobStreamMode mode, const TBlobChooser &chooseBlob)
    : m_field(field), m_exposer(qobject_cast<TVorantCustomExposer *>(field->DataSet()))
{
    auto *object = m_exposer ? qobject_cast<TVorantObject *>(m_exposer->CurrentObject()) : nullptr;
    if (object)
        m_blob = VorantAttributeCast<TVorantBlob>(VorantFindAttributePath(field->FieldName(), object, true));
    // Runs before the mode is looked at, so streams opened for reading get the chosen blob too.
    if (chooseBlob)
        m_blob = chooseBlob(m_blob, m_exposer);
    if (mode == bmRead)
        return;
    if (field->ReadOnly())
        DatabaseError(SFieldReadOnly().arg(field->DisplayName()));
    const TDataSetState state = field->DataSet() ? field->DataSet()->State() : dsInactive;
    if (state != dsEdit && state != dsInsert)
        DatabaseError(SNotEditing());
    if (mode == bmWrite && m_blob) {
        // A cancel of the edit puts the old content back.
        m_exposer->RegisterEditField(field);
        m_blob->Clear();
        // Emptying counts as a change, so the field is reported even if nothing is written
        // afterwards.
        m_changed = true;
    }
}

TVorantBlobStream::~TVorantBlobStream()
{
    if (!m_changed || !m_exposer)
        return;
    // An exception leaving a destructor would end the program, so it is handled here.
    try {
        m_exposer->SetModified(true);
        m_exposer->NotifyFieldChange(m_field);
    } catch (const Exception &error) {
        HandleApplicationException(error);
    }
}

qint64 TVorantBlobStream::Read(void *buffer, qint64 count)
{
    if (!m_blob)
        return 0;
    const qint64 read = m_blob->ReadBuffer(buffer, m_position, count);
    m_position += read;
    return read;
}

qint64 TVorantBlobStream::Write(const void *buffer, qint64 count)
{
    if (!m_blob)
        return 0;
    const qint64 written = m_blob->WriteBuffer(buffer, m_position, count);
    m_position += written;
    m_changed = true;
    return written;
}

qint64 TVorantBlobStream::Seek(qint64 offset, TSeekOrigin origin)
{
    if (!m_blob)
        return m_position;
    switch (origin) {
    case soBeginning: m_position = offset; break;
    case soCurrent: m_position += offset; break;
    case soEnd: m_position = offset + m_blob->Size(); break;
    }
    // Position 10 moved by -25 gives -15, which becomes 0; there is no upper limit.
    m_position = std::max<qint64>(m_position, 0);
    return m_position;
}
