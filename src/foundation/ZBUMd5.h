#pragma once

// MD5 digests (RFC 1321) through a write-only stream, so that anything that can be copied
// into a stream can be digested, and the digest of a whole file as hexadecimal text: the
// library compares files by it to skip copying a file onto an identical one.

#include "Streams.h"

#include <QString>

#include <array>
#include <cstdint>

using TMd5Digest = std::array<quint8, 16>;

// A stream that digests what is written to it. Reading the digest finishes it and starts a
// new one; Seek answers how many bytes were written since then.
class TZBMd5Stream : public TStream
{
public:
    TZBMd5Stream();

    qint64 Read(void *buffer, qint64 count) override;
    qint64 Write(const void *buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;

    virtual void AddByte(quint8 value);
    // The digest of everything written since the last reset; the stream is reset after.
    virtual TMd5Digest Digest();
    // The same digest as 16 characters, character i holding byte i.
    virtual QString DigestString();
    virtual void Reset();
    // Digests the current 64-byte block and clears it.
    virtual void Transform();

protected:
    quint64 BlockCount = 0;
    quint32 BufCount = 0;
    // Byte k of the block is byte k mod 4 (low byte first) of word k div 4.
    quint32 Buffer[16] = {};
    quint32 A = 0;
    quint32 B = 0;
    quint32 C = 0;
    quint32 D = 0;

private:
    void TransformWords(const quint32 words[16]);
};

// The file's digest as 32 upper-case hexadecimal characters; "" when the name is empty or
// the file does not exist. A file that cannot be read raises Exception "<error> (<file>)".
QString FileMD5Hex(const QString &fileName);

// The digest as 32 upper-case hexadecimal characters, high nibble first.
QString Md5DigestToHex(const TMd5Digest &digest);
