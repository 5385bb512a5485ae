#pragma once

// Byte streams with the original's protocol: Read and Write answer the bytes moved,
// ReadBuffer and WriteBuffer raise when they cannot move all of them.

#include "Exceptions.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream
{
public:
    virtual ~TStream();

    virtual qint64 Read(void *buffer, qint64 count) = 0;
    virtual qint64 Write(const void *buffer, qint64 count) = 0;
    virtual qint64 Seek(qint64 offset, TSeekOrigin origin) = 0;

    qint64 Position() { return Seek(0, soCurrent); }
    void SetPosition(qint64 position) { Seek(position, soBeginning); }
    virtual qint64 Size();
    virtual void SetSize(qint64 size);

    // Raise EReadError "Stream read error" / EWriteError "Stream write error" when short.
    void ReadBuffer(void *buffer, qint64 count);
    void WriteBuffer(const void *buffer, qint64 count);
    void WriteBytes(const QByteArray &bytes) { WriteBuffer(bytes.constData(), bytes.size()); }
    // Up to count bytes from the current position.
    QByteArray ReadBytes(qint64 count);
    // Everything from the current position to the end.
    QByteArray ReadAll();
    // Copies count bytes from source at its position; 0 copies all of source from its start.
    qint64 CopyFrom(TStream &source, qint64 count);
};

// A stream over a growable block of memory.
class TMemoryStream : public TStream
{
public:
    TMemoryStream() = default;
    explicit TMemoryStream(const QByteArray &bytes) : m_data(bytes) {}

    qint64 Read(void *buffer, qint64 count) override;
    qint64 Write(const void *buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    qint64 Size() override { return m_data.size(); }
    void SetSize(qint64 size) override;

    const QByteArray &Bytes() const { return m_data; }
    const char *Memory() const { return m_data.constData(); }
    void Clear();
    void LoadFromStream(TStream &source);
    void SaveToStream(TStream &target);
    void LoadFromFile(const QString &fileName);
    // Writes through a temporary file, so a failure leaves the old file whole.
    void SaveToFile(const QString &fileName);

protected:
    QByteArray m_data;
    qint64 m_position = 0;
};

// A memory stream over bytes handed in, as the original's TBytesStream.
class TBytesStream : public TMemoryStream
{
public:
    using TMemoryStream::TMemoryStream;
};

enum TFileMode : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareDenyWrite = 0x0020,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFF00,
};

// A stream over a file; fmCreate creates or empties it.
class TFileStream : public TStream
{
public:
    TFileStream(const QString &fileName, unsigned mode);
    ~TFileStream() override;

    qint64 Read(void *buffer, qint64 count) override;
    qint64 Write(const void *buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    qint64 Size() override;
    void SetSize(qint64 size) override;
    QString FileName() const { return m_file.fileName(); }

private:
    QFile m_file;
};

enum class TStreamEncoding { UTF16, UTF8, Latin1 };

// A memory stream holding a text in a given encoding (UTF-16 little-endian by default).
class TStringStream : public TMemoryStream
{
public:
    explicit TStringStream(const QString &text = QString(), TStreamEncoding encoding = TStreamEncoding::UTF16);
    QString DataString() const;
    void WriteString(const QString &text);
    TStreamEncoding Encoding() const { return m_encoding; }

private:
    QByteArray Encode(const QString &text) const;
    TStreamEncoding m_encoding;
};
