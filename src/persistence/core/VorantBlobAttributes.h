#pragma once

// The attribute kinds that hold a byte sequence: raw binary data, long text or a picture
// file. TVorantBlob keeps the content in a memory stream, which the dataset layer reads
// and writes in chunks (ReadBuffer, WriteBuffer); TVorantMemo holds long text and streams
// it as a string value; TVorantGraphic holds a picture file, which goes to and from a
// picture object (AssignPicture, AssignToPicture).
//
// Text in the content follows the Unicode mode, the UseUnicode setting of the owner's
// connector (the default connector's without owner or connector; off without either): on,
// UTF-16 with two bytes a character and no byte-order mark; off, UTF-8, where bytes that
// are no UTF-8 (content written elsewhere in the Windows code page) read as Windows-1252.
//
// Every write is validated, as the text the bytes encode, before anything changes.

#include "VorantAttribute.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TMemoryStream;
class TPicture;
class TStream;

class TVorantBlob : public TVorantSimple
{
    Q_GADGET
    VORANT_ATTRIBUTE
    Q_PROPERTY(QString Value READ Value WRITE SetValue)

public:
    explicit TVorantBlob(const TInstanceArg &arg = {});
    ~TVorantBlob() override;

    TVorantAttributeType AttributeType() const override { return atBlob; }

    // The content as text; empty for no content.
    virtual QString Value() const;
    // The text replaces the content (an empty one clears it), marking the blob changed.
    virtual void SetValue(const QString &value);

    qint64 Size() const;
    // Whether text is held as UTF-16.
    bool UseUnicode() const;
    // A copy of the content; writing replaces it as SetValue does with text.
    QByteArray Bytes() const;
    void SetBytes(const QByteArray &bytes);
    // Empties the content, marking the blob changed.
    void Clear();
    // The whole content of the stream replaces the blob's; nothing for nil.
    void LoadDataFromStream(TStream *stream);
    // The whole content, written at the stream's position; nothing for nil.
    void SaveDataToStream(TStream *stream) const;
    // Up to count bytes from the position; the number read.
    qint64 ReadBuffer(void *buffer, qint64 position, qint64 count);
    // The bytes at the position (growing the content as needed); the number written, 0
    // when the content already held exactly these bytes there. The blob is then marked
    // changed, or unchanged when nothing was written.
    qint64 WriteBuffer(const void *buffer, qint64 position, qint64 count);

    // The graphic of the picture, saved in its own file format, becomes the content; a
    // picture without graphic clears it.
    void AssignPicture(const TPicture &source);
    // The picture file the content holds is loaded into the picture; an empty content
    // empties it. EVorantError "Formato file grafico non supportato" for content of no
    // known picture format, "Classe grafica non supportata" for a format without picture
    // class; the picture is then unchanged.
    void AssignToPicture(TPicture &dest) const;

    QString AsString() const override { return Value(); }
    QVariant AsVariant() const override { return Value(); }
    void SetAsString(const QString &value) override { SetValue(value); }
    // The variant's text, when it differs from the current text.
    void SetAsVariant(const QVariant &value) override;
    // No content, whatever the metadata's UseNull.
    bool IsNull() const override { return Size() == 0; }
    void Reset() override;
    // From another blob of any kind: its content.
    void Assign(const TVorantAbstractAttribute *source) override;
    // A binary value holding the whole content.
    void ReadValue(TVorantReader &reader) override;
    void WriteValue(TVorantWriter &writer) const override;

protected:
    // With metadata, its DefaultValue becomes the text (empty: the content is emptied
    // silently).
    void Initialize() override;
    virtual qint64 InternalReadBuffer(void *buffer, qint64 position, qint64 count);
    virtual qint64 InternalWriteBuffer(const void *buffer, qint64 position, qint64 count);

    // The text's bytes in the Unicode mode, and back.
    QByteArray TextBytes(const QString &text) const;
    QString BytesText(const QByteArray &bytes) const;
    // Replaces the content (validated first) through WriteBuffer; empty bytes clear it.
    void WriteContent(const QByteArray &bytes);
    // Replaces the content without validation or notification.
    void SetContent(const QByteArray &bytes);
    // Empties the content without notification.
    void ClearContent();

private:
    // Made on first use.
    TMemoryStream &Stream() const;
    // Validation sees the text the bytes encode, up to its first null character.
    void ValidateBytes(const QByteArray &bytes);

    mutable std::unique_ptr<TMemoryStream> m_stream;
};

// Long text, streamed as a string value.
class TVorantMemo : public TVorantBlob
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    using TVorantBlob::TVorantBlob;

    TVorantAttributeType AttributeType() const override { return atMemo; }
    void ReadValue(TVorantReader &reader) override;
    void WriteValue(TVorantWriter &writer) const override;
};

// A picture file.
class TVorantGraphic : public TVorantBlob
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    using TVorantBlob::TVorantBlob;

    TVorantAttributeType AttributeType() const override { return atGraphic; }
};

// Registers the blob attribute classes by name with the streaming registry (safe to call
// more than once).
void VorantRegisterBlobAttributeClasses();
