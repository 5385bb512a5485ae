/*
 * Implements byte streams over memory, files and encoded text behind one Read, Write and Seek
 * interface. The base class builds exact transfers, bulk reads and copying from those three
 * virtual calls, so a new stream gets them by supplying the three. Reading and writing share one
 * position. The file stream answers a failed transfer as 0 bytes, which ReadBuffer and WriteBuffer
 * turn into exceptions.
 */
#include "Streams.h"
#include "TextFiles.h"

#include <QFileInfo>
#include <QtEndian>
#include <QSaveFile>

#include <cstring>

TStream::~TStream() = default;

// Measures by seeking to the end and back, so the position is unchanged afterwards; streams that
// know their size override it.
qint64 TStream::Size()
{
    const qint64 position = Seek(0, soCurrent);
    const qint64 size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

void TStream::SetSize(qint64)
{
    throw EStreamError(QStringLiteral("Stream size cannot be changed"));
}

void TStream::ReadBuffer(void *buffer, qint64 count)
{
    // A zero count skips Read, so the buffer may then be null.
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void *buffer, qint64 count)
{
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError(QStringLiteral("Stream write error"));
}

QByteArray TStream::ReadBytes(qint64 count)
{
    // Limits the buffer to what is left, so an oversized count allocates no more than the stream
    // can give.
    const qint64 available = qMax<qint64>(0, Size() - Position());
    QByteArray bytes(int(qMin(count, available)), Qt::Uninitialized);
    const qint64 read = Read(bytes.data(), bytes.size());
    // A short read leaves an uninitialised tail, which is cut off here.
    bytes.truncate(int(qMax<qint64>(0, read)));
    return bytes;
}

QByteArray TStream::ReadAll()
{
    return ReadBytes(Size() - Position());
}

// Moves the data in pieces of at most 64 KiB: 150000 bytes go as 65536, 65536 and 18928. A source
// that ends early raises EReadError, with the pieces already copied left in this stream.
qint64 TStream::CopyFrom(TStream &source, qint64 count)
{
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    constexpr qint64 chunkSize = 64 * 1024;
    QByteArray chunk(int(qMin(count, chunkSize)), Qt::Uninitialized);
    qint64 remaining = count;
    while (remaining > 0) {
        const qint64 part = qMin(remaining, chunkSize);
        source.ReadBuffer(chunk.data(), part);
        WriteBuffer(chunk.constData(), part);
        remaining -= part;
    }
    return count;
}

qint64 TMemoryStream::Read(void *buffer, qint64 count)
{
    if (count <= 0 || m_position >= m_data.size())
        return 0;
    const qint64 available = qMin(count, qint64(m_data.size()) - m_position);
    std::memcpy(buffer, m_data.constData() + m_position, size_t(available));
    m_position += available;
    return available;
}

qint64 TMemoryStream::Write(const void *buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    const qint64 end = m_position + count;
    // Grows only when the write passes the end: 4 bytes at position 8 of a 10-byte block overwrite
    // two and extend it to 12.
    if (end > m_data.size())
        m_data.resize(end);
    std::memcpy(m_data.data() + m_position, buffer, size_t(count));
    m_position = end;
    return count;
}

// A position before the start is moved to 0, while one past the end is kept, and Read there
// answers 0. With 10 bytes, soEnd and -3 give 7.
qint64 TMemoryStream::Seek(qint64 offset, TSeekOrigin origin)
{
    switch (origin) {
    case soBeginning: m_position = offset; break;
    case soCurrent: m_position += offset; break;
    case soEnd: m_position = m_data.size() + offset; break;
    }
    if (m_position < 0)
        m_position = 0;
    return m_position;
}

void TMemoryStream::SetSize(qint64 size)
{
    m_data.resize(size);
    if (m_position > size)
        m_position = size;
}

void TMemoryStream::Clear()
{
    m_data.clear();
    m_position = 0;
}

void TMemoryStream::LoadFromStream(TStream &source)
{
    // The source is read from its start, wherever it stood.
    source.SetPosition(0);
    m_data = source.ReadAll();
    m_position = 0;
}

void TMemoryStream::SaveToStream(TStream &target)
{
    target.WriteBytes(m_data);
}

void TMemoryStream::LoadFromFile(const QString &fileName)
{
    m_data = ReadFileBytes(fileName);
    m_position = 0;
}

void TMemoryStream::SaveToFile(const QString &fileName)
{
    WriteFileBytes(fileName, m_data);
}

TFileStream::TFileStream(const QString &fileName, unsigned mode) : m_file(fileName)
{
    // The mask lets sharing bits accompany fmCreate: 0xFF20 & 0xFF00 is still 0xFF00.
    if (mode == fmCreate || (mode & 0xFF00) == fmCreate) {
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate))
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, m_file.errorString()));
        return;
    }
    QIODevice::OpenMode openMode = QIODevice::ReadOnly;
    // The low two bits choose the access; ExistingOnly makes a missing file fail instead of being
    // created.
    if ((mode & 3) == fmOpenWrite)
        openMode = QIODevice::WriteOnly | QIODevice::ExistingOnly;
    else if ((mode & 3) == fmOpenReadWrite)
        openMode = QIODevice::ReadWrite | QIODevice::ExistingOnly;
    if (!m_file.open(openMode))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, m_file.errorString()));
}

TFileStream::~TFileStream() = default;

qint64 TFileStream::Read(void *buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    const qint64 read = m_file.read(static_cast<char *>(buffer), count);
    // QFile answers -1 on failure; 0 keeps the byte count meaningful and makes ReadBuffer raise.
    return read < 0 ? 0 : read;
}

qint64 TFileStream::Write(const void *buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    const qint64 written = m_file.write(static_cast<const char *>(buffer), count);
    return written < 0 ? 0 : written;
}

qint64 TFileStream::Seek(qint64 offset, TSeekOrigin origin)
{
    qint64 target = offset;
    if (origin == soCurrent)
        target += m_file.pos();
    else if (origin == soEnd)
        target += m_file.size();
    // Unlike in the memory stream, a target before the start leaves the position where it was.
    if (target < 0 || !m_file.seek(target))
        return m_file.pos();
    return target;
}

qint64 TFileStream::Size()
{
    return m_file.size();
}

void TFileStream::SetSize(qint64 size)
{
    if (!m_file.resize(size))
        throw EStreamError(QStringLiteral("Cannot resize file \"%1\". %2").arg(m_file.fileName(), m_file.errorString()));
}

TStringStream::TStringStream(const QString &text, TStreamEncoding encoding)
    : TMemoryStream(), m_encoding(encoding)
{
    // Encode reads m_encoding, so this waits until that is set. The position stays 0, and a
    // following WriteString overwrites from the start.
    m_data = Encode(text);
}

QByteArray TStringStream::Encode(const QString &text) const
{
    switch (m_encoding) {
    case TStreamEncoding::UTF8:
        return text.toUtf8();
    case TStreamEncoding::Latin1:
        return text.toLatin1();
    case TStreamEncoding::UTF16:
    default: {
        // Little-endian on every host, whatever the host's own order.
        QByteArray bytes(text.size() * 2, Qt::Uninitialized);
        qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
        return bytes;
    }
    }
}

QString TStringStream::DataString() const
{
    switch (m_encoding) {
    case TStreamEncoding::UTF8:
        return QString::fromUtf8(m_data);
    case TStreamEncoding::Latin1:
        return QString::fromLatin1(m_data);
    case TStreamEncoding::UTF16:
    default: {
        // An odd last byte is dropped: 5 bytes give two characters.
        QString text(m_data.size() / 2, Qt::Uninitialized);
        qFromLittleEndian<quint16>(m_data.constData(), text.size(), text.data());
        return text;
    }
    }
}

void TStringStream::WriteString(const QString &text)
{
    WriteBytes(Encode(text));
}
