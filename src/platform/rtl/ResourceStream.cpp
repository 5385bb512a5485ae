/*
 * Writes and reads the headers of Windows resource files, and opens resources built into the
 * program as read-only streams. A resource file starts with the file header; after it each entry
 * is a resource header followed by its data, with AlignStream bringing the position to a multiple
 * of four between them. TResourceStream is separate from this: it finds a Qt resource by name
 * without regard to case and loads it whole.
 */
#include "ResourceStream.h"

#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

QString SResourceNotFound() { return QStringLiteral("Resource %1 not found"); }
QString SResourceReadOnly() { return QStringLiteral("Resource streams cannot be written"); }
QString SStreamReadError() { return QStringLiteral("Stream read error"); }

constexpr quint32 FileHeaderSize = 32;
constexpr quint32 FixedHeaderSize = 28;
constexpr quint16 MemoryFlags = 0x0030;
constexpr quint16 Language = 0x0406;

void Write16(TStream &stream, quint16 value)
{
    // The conversion fixes the byte order in the file, whatever the processor's own is.
    const quint16 raw = qToLittleEndian(value);
    stream.WriteBuffer(&raw, 2);
}

void Write32(TStream &stream, quint32 value)
{
    const quint32 raw = qToLittleEndian(value);
    stream.WriteBuffer(&raw, 4);
}

void SkipChecked(TStream &stream, qint64 count)
{
    // Compared with what is left in the stream before moving, so a truncated file raises an error
    // and the position never passes the end.
    if (count < 0 || count > stream.Size() - stream.Position())
        throw EReadError(SStreamReadError());
    stream.Seek(count, soCurrent);
}

QByteArray ReadResourceFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

void WriteResourceFileHeader(TStream &stream)
{
    // The fields up to here and the 16 zeros below add up to the 32 bytes the header states as its
    // size: two of four bytes, four of two, then the zeros.
    Write32(stream, 0);
    Write32(stream, FileHeaderSize);
    Write16(stream, 0xFFFF);
    Write16(stream, 0);
    Write16(stream, 0xFFFF);
    Write16(stream, 0);
    const QByteArray zeros(16, '\0');
    stream.WriteBytes(zeros);
}

void ReadResourceFileHeader(TStream &stream)
{
    SkipChecked(stream, FileHeaderSize);
}

quint32 ResourceHeaderSize(const QString &resName)
{
    // Names are UTF-16 with a closing zero, padded to a multiple of four. "FORM" takes 5 * 2 = 10
    // bytes plus 2, giving 40 in all; "ABC" takes 8 without padding, giving 36.
    const auto nameBytes = quint32((resName.size() + 1) * 2);
    return FixedHeaderSize + nameBytes + (nameBytes % 4 != 0 ? 2 : 0);
}

void WriteResourceHeader(TStream &stream, const QString &resName, quint32 dataSize)
{
    const QString name = UpperCase(resName);
    // Computed from the upper-cased name, the one written below, so that the stated size matches
    // the bytes.
    const quint32 headerSize = ResourceHeaderSize(name);
    Write32(stream, dataSize);
    Write32(stream, headerSize);
    Write16(stream, 0xFFFF);
    Write16(stream, RT_RCDATA);
    for (const QChar ch : name)
        Write16(stream, ch.unicode());
    Write16(stream, 0);
    // The same padding rule as in ResourceHeaderSize; the two must change together.
    if ((name.size() + 1) * 2 % 4 != 0)
        Write16(stream, 0);
    Write32(stream, 0);
    Write16(stream, MemoryFlags);
    Write16(stream, Language);
    Write32(stream, 0);
    Write32(stream, 0);
}

quint32 ReadResourceHeader(TStream &stream)
{
    const qint64 start = stream.Position();
    quint32 raw[2] = {0, 0};
    if (stream.Size() - start < 8)
        throw EReadError(SStreamReadError());
    stream.ReadBuffer(raw, 8);
    const quint32 dataSize = qFromLittleEndian(raw[0]);
    const quint32 headerSize = qFromLittleEndian(raw[1]);
    // A header cannot be shorter than the two sizes just read, nor reach past the end of the
    // stream.
    if (headerSize < 8 || qint64(headerSize) > stream.Size() - start)
        throw EReadError(SStreamReadError());
    // Jumps by the stated size over type and name, which are not looked at, and leaves the stream
    // at the data.
    stream.SetPosition(start + headerSize);
    return dataSize;
}

void AlignStream(TStream &stream)
{
    const qint64 position = stream.Position();
    // The outer remainder turns 4 into 0 for an aligned position: 10 needs 2 bytes, 12 needs none.
    const qint64 padding = (4 - position % 4) % 4;
    if (padding == 0)
        return;
    const qint64 size = stream.Size();
    if (position >= size) {
        stream.WriteBytes(QByteArray(int(padding), '\0'));
    } else if (position + padding <= size) {
        stream.Seek(padding, soCurrent);
    } else {
        // The stream ends inside the padding. At position 9 of 10 bytes, 3 are needed: one is
        // there and two zeros are added, ending at 12.
        stream.SetPosition(size);
        stream.WriteBytes(QByteArray(int(position + padding - size), '\0'));
    }
}

TResourceStream::TResourceStream(const QString &resName)
{
    const QString path = FindResource(resName);
    if (path.isEmpty())
        throw EResNotFound(SResourceNotFound().arg(resName));
    m_data = ReadResourceFile(path);
    m_position = 0;
}

qint64 TResourceStream::Write(const void *, qint64)
{
    throw EStreamError(SResourceReadOnly());
}

void TResourceStream::SetSize(qint64)
{
    throw EStreamError(SResourceReadOnly());
}

QString TResourceStream::FindResource(const QString &resName)
{
    const QString exact = QStringLiteral(":/") + resName;
    // The directory test matters for an empty name, which would otherwise match the resource root.
    if (QFile::exists(exact) && !QFileInfo(exact).isDir())
        return exact;
    // Qt's resource names are case-sensitive; walk the path one step at a time.
    QString current = QStringLiteral(":");
    const QStringList steps = resName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const bool last = i + 1 == steps.size();
        const QDir dir(current + QLatin1Char('/'));
        // Inner steps may match directories only and the last step files only.
        const QStringList entries = dir.entryList(last ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot);
        QString match;
        for (const QString &entry : entries) {
            if (SameText(entry, steps.at(i))) {
                match = entry;
                break;
            }
        }
        if (match.isEmpty())
            return QString();
        // The entry's own spelling is added, so the finished path opens under Qt's case-sensitive
        // lookup: "forms/main" can give ":/Forms/Main".
        current += QLatin1Char('/') + match;
    }
    return steps.isEmpty() ? QString() : current;
}
