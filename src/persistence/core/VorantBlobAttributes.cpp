/*
 * Keeps an attribute's content as raw bytes in one memory stream made on demand, and turns it into
 * text only on the way in or out. Text and byte setters meet in WriteContent, which validates,
 * empties the stream and writes through WriteBuffer to the virtual InternalWriteBuffer. Stream
 * loads, assignment and the binary reader go through SetContent instead, which stores the bytes as
 * they come and leaves the call of Changed to its caller. The encoding is not stored beside the
 * bytes, so text reads back correctly only in the mode it was written in.
 */
#include "VorantBlobAttributes.h"

#include "VorantConnector.h"
#include "VorantPersistence.h"
#include "VorantStreams.h"

#include "Graphics.h"
#include "Streams.h"
#include "TextFiles.h"
#include "Variants.h"

#include <QtEndian>

namespace {

QString SUnsupportedGraphicFormat() { return QStringLiteral("Formato file grafico non supportato"); }
QString SUnsupportedGraphicClass() { return QStringLiteral("Classe grafica non supportata"); }

// Little-endian whatever the host: "Ab" becomes the bytes 41 00 62 00.
QByteArray Utf16Bytes(const QString &text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

// An odd last byte is dropped by the division: 5 bytes give 2 characters.
QString Utf16Text(const QByteArray &bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    return text;
}

} // namespace

TVorantBlob::TVorantBlob(const TInstanceArg &arg) : TVorantSimple(arg) {}

// Defined here because the header only forward-declares TMemoryStream, and the unique_ptr needs
// the complete type to delete it.
TVorantBlob::~TVorantBlob() = default;

// Const callers may create the stream too, hence the mutable member. Code that only looks at the
// content tests m_stream instead, so that reading an empty blob allocates nothing.
TMemoryStream &TVorantBlob::Stream() const
{
    if (!m_stream)
        m_stream = std::make_unique<TMemoryStream>();
    return *m_stream;
}

void TVorantBlob::ClearContent()
{
    // Most blobs of an open dictionary stay empty: no stream is made to be emptied.
    if (m_stream)
        m_stream->Clear();
}

qint64 TVorantBlob::Size() const
{
    return m_stream ? m_stream->Size() : 0;
}

// Looked up afresh at each conversion, so a change of owner or setting alters how bytes already
// held are read; nothing converts them.
bool TVorantBlob::UseUnicode() const
{
    const TVorantObject *owner = Owner();
    TVorantConnector *connector = owner ? owner->Connector() : nullptr;
    if (!connector)
        connector = VorantDefaultConnector();
    return connector && connector->UseUnicode();
}

QByteArray TVorantBlob::TextBytes(const QString &text) const
{
    return UseUnicode() ? Utf16Bytes(text) : text.toUtf8();
}

QString TVorantBlob::BytesText(const QByteArray &bytes) const
{
    if (UseUnicode())
        return Utf16Text(bytes);
    // A lone byte E9 is not valid UTF-8, for instance, and so reads as "é" from Windows-1252.
    return IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : DecodeWindows1252(bytes);
}

// ---------------------------------------------------------------------------------------
// Content

QString TVorantBlob::Value() const
{
    // The size test also guards the dereference, since without a stream Size is 0.
    return Size() < 1 ? QString() : BytesText(m_stream->Bytes());
}

void TVorantBlob::SetValue(const QString &value)
{
    WriteContent(TextBytes(value));
}

QByteArray TVorantBlob::Bytes() const
{
    return m_stream ? m_stream->Bytes() : QByteArray();
}

void TVorantBlob::SetBytes(const QByteArray &bytes)
{
    WriteContent(bytes);
}

void TVorantBlob::WriteContent(const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        Clear();
        return;
    }
    // Refused bytes leave the old content in place.
    ValidateBytes(bytes);
    // With the stream emptied first, InternalWriteBuffer cannot find the same bytes already in
    // place, so setting an identical value still counts as written and marks the blob changed.
    Stream().Clear();
    WriteBuffer(bytes.constData(), 0, bytes.size());
    Stream().SetSize(bytes.size());
}

void TVorantBlob::SetContent(const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        ClearContent();
        return;
    }
    TMemoryStream &stream = Stream();
    stream.Clear();
    stream.WriteBytes(bytes);
}

void TVorantBlob::Clear()
{
    ClearContent();
    Changed();
}

void TVorantBlob::LoadDataFromStream(TStream *stream)
{
    if (!stream)
        return;
    // Reading starts at the beginning wherever the caller had left the position.
    stream->SetPosition(0);
    SetContent(stream->ReadAll());
    Changed();
}

void TVorantBlob::SaveDataToStream(TStream *stream) const
{
    if (stream)
        stream->WriteBytes(Bytes());
}

qint64 TVorantBlob::ReadBuffer(void *buffer, qint64 position, qint64 count)
{
    return InternalReadBuffer(buffer, position, count);
}

qint64 TVorantBlob::WriteBuffer(const void *buffer, qint64 position, qint64 count)
{
    const qint64 written = InternalWriteBuffer(buffer, position, count);
    SetIsChanged(written > 0);
    return written;
}

qint64 TVorantBlob::InternalReadBuffer(void *buffer, qint64 position, qint64 count)
{
    if (!m_stream)
        return 0;
    TMemoryStream &stream = *m_stream;
    // Reads and writes share one stream position, so each access sets its own first.
    stream.SetPosition(position);
    return stream.Read(buffer, count);
}

qint64 TVorantBlob::InternalWriteBuffer(const void *buffer, qint64 position, qint64 count)
{
    // A negative count is taken as zero, as QByteArray would otherwise measure the buffer as a
    // null-terminated string.
    const QByteArray bytes(static_cast<const char *>(buffer), qMax<qint64>(count, 0));
    ValidateBytes(bytes);
    TMemoryStream &stream = Stream();
    // The range must lie wholly inside the content: with 10 bytes held, 4 bytes at position 6 are
    // compared, but at position 7 they are written without comparing, as they would grow the
    // content.
    if (position >= 0 && position + bytes.size() <= stream.Size() && stream.Bytes().mid(position, bytes.size()) == bytes)
        return 0;
    if (position > stream.Size()) {
        // The gap before a write past the end holds zero bytes.
        stream.SetPosition(stream.Size());
        // With 4 bytes held and a write at position 10, six zeros go in first.
        stream.WriteBytes(QByteArray(position - stream.Size(), '\0'));
    }
    stream.SetPosition(position);
    return stream.Write(bytes.constData(), bytes.size());
}

// The cut is made in the decoded text, not the bytes: in UTF-16 a plain "A" already contains a
// zero byte.
void TVorantBlob::ValidateBytes(const QByteArray &bytes)
{
    const QString text = BytesText(bytes);
    const qsizetype end = text.indexOf(QChar(0));
    Validate(end < 0 ? text : text.left(end));
}

// ---------------------------------------------------------------------------------------
// Pictures

void TVorantBlob::AssignPicture(const TPicture &source)
{
    Stream().Clear();
    if (const TGraphic *graphic = source.Graphic())
        graphic->SaveToStream(Stream());
    Changed();
}

void TVorantBlob::AssignToPicture(TPicture &dest) const
{
    if (Size() == 0) {
        dest.Clear();
        return;
    }
    // Loading reads a copy, so the content and its stream position stay as they are.
    TMemoryStream content(Bytes());
    const TGraphicFileFormat format = VorantGraphicStreamType(&content);
    if (format == gffUnknown)
        throw EVorantError(SUnsupportedGraphicFormat());
    const TGraphicClass graphicClass = VorantGraphicClass(format);
    if (!graphicClass)
        throw EVorantError(SUnsupportedGraphicClass());
    const std::unique_ptr<TGraphic> graphic = graphicClass->Create();
    graphic->LoadFromStream(content);
    // The target is touched only here, once format, class and loading have all succeeded, so an
    // exception before this leaves the old picture.
    dest.Assign(graphic.get());
}

// ---------------------------------------------------------------------------------------
// Accessors, defaults and streams

void TVorantBlob::SetAsVariant(const QVariant &value)
{
    // Equal text is filtered out here because SetValue would rewrite it and mark the blob changed.
    WriteVariant(value, [&] {
        const QString text = VarToStr(value);
        if (text != Value())
            SetValue(text);
    });
}

void TVorantBlob::Initialize()
{
    const TVorantAttributeMetadata *metadata = Metadata();
    if (!metadata)
        return;
    if (metadata->DefaultValue().isEmpty()) {
        ClearContent();
        return;
    }
    // The default takes the ordinary text path, so it is encoded in the current mode and
    // validated.
    Converted([this, metadata] {
        SetAsString(metadata->DefaultValue());
        return true;
    });
}

void TVorantBlob::Reset()
{
    ResetValue([this] { ClearContent(); });
}

void TVorantBlob::Assign(const TVorantAbstractAttribute *source)
{
    TVorantSimple::Assign(source);
    // A source of another kind gets only the base class's treatment. The bytes are copied out
    // before the load empties this blob, and are not re-encoded.
    if (const auto *other = VorantAttributeCast<TVorantBlob>(source)) {
        TMemoryStream content(other->Bytes());
        LoadDataFromStream(&content);
    }
}

void TVorantBlob::ReadValue(TVorantReader &reader)
{
    SetContent(reader.ReadBinary());
    Changed();
}

void TVorantBlob::WriteValue(TVorantWriter &writer) const
{
    writer.WriteBinary(Bytes());
}

void TVorantMemo::ReadValue(TVorantReader &reader)
{
    // Unlike the binary form, the text is encoded anew in the current mode and validated on
    // loading.
    SetValue(reader.ReadString());
}

void TVorantMemo::WriteValue(TVorantWriter &writer) const
{
    writer.WriteString(Value());
}

// ---------------------------------------------------------------------------------------

void VorantRegisterBlobAttributeClasses()
{
    // The static's initialiser runs once, even when first calls come from several threads.
    static const bool registered = [] {
        RegisterClass<TVorantBlob>();
        RegisterClass<TVorantMemo>();
        RegisterClass<TVorantGraphic>();
        return true;
    }();
    Q_UNUSED(registered);
}
