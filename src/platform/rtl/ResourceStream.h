#pragma once

// Resource entries of a Win32 resource file (".res") and streams over the program's own
// embedded resources, which live in the Qt resource system (":/" + name).
//
// A resource file starts with a 32-byte empty entry; each entry is a header (data size,
// header size, type, name, versions, flags, language) followed by its data and padding
// to a multiple of 4 bytes.

#include "Exceptions.h"
#include "Streams.h"

#include <QString>

HV_DECLARE_EXCEPTION(EResNotFound, Exception)

// The numbered resource type of raw data.
constexpr quint16 RT_RCDATA = 10;

// The 32-byte empty entry that opens a resource file.
void WriteResourceFileHeader(TStream &stream);
// Skips the opening entry; EReadError when the stream is shorter.
void ReadResourceFileHeader(TStream &stream);

// 28 + B, plus 2 when B is not a multiple of 4; B is the byte length of the name in
// UTF-16 with its terminating zero.
quint32 ResourceHeaderSize(const QString &resName);
// The header of an RCDATA entry named resName (upper-cased) holding dataSize bytes.
void WriteResourceHeader(TStream &stream, const QString &resName, quint32 dataSize);
// Skips one entry header by the header size it holds and answers the entry's data size;
// EReadError for a header that does not fit the stream.
quint32 ReadResourceHeader(TStream &stream);
// Moves to the next multiple of 4: at the end of the stream by writing zero bytes,
// elsewhere by seeking forward.
void AlignStream(TStream &stream);

// A read-only stream over the embedded resource ":/" + name, found ignoring the case of
// ASCII letters; EResNotFound "Resource %s not found" when there is none.
class TResourceStream : public TMemoryStream
{
public:
    explicit TResourceStream(const QString &resName);

    qint64 Write(const void *buffer, qint64 count) override;
    void SetSize(qint64 size) override;

    // The resource's path (":/...") in its own spelling; empty when there is none.
    static QString FindResource(const QString &resName);
};
