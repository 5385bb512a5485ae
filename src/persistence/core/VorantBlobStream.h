#pragma once

// The stream of an exposer's blob field (blob, memo, wide memo, graphic) over the blob
// attribute of the current object at the field's dotted path. Reads and writes go
// straight into the attribute; when the stream is freed after a write, the field is
// reported changed.

#include "ApplicationErrors.h"
#include "Streams.h"

#include "DataTypes.h"

#include <functional>

class TField;
class TVorantBlob;
class TVorantCustomExposer;

class TVorantBlobStream : public TStream
{
public:
    // Any mode but bmRead: EDatabaseError "Field '%s' cannot be modified" for a read-only
    // field, "Dataset not in edit or insert mode" unless the dataset edits or inserts.
    // bmWrite empties the blob.
    TVorantBlobStream(TField *field, TBlobStreamMode mode);
    // The chooser may put another blob in place of the one at the field's path (called
    // with that one, or nil) before the stream touches it.
    using TBlobChooser = std::function<TVorantBlob *(TVorantBlob *found, TVorantCustomExposer *exposer)>;
    TVorantBlobStream(TField *field, TBlobStreamMode mode, const TBlobChooser &chooseBlob);
    // A failure of the change notice goes to the application's exception handler.
    ~TVorantBlobStream() override;

    qint64 Read(void *buffer, qint64 count) override;
    qint64 Write(const void *buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;

    TField *Field() const { return m_field; }
    TVorantBlob *Blob() const { return m_blob; }

private:
    TVorantBlob *m_blob = nullptr;
    bool m_changed = false;
    TField *m_field;
    TVorantCustomExposer *m_exposer;
    qint64 m_position = 0;
};
