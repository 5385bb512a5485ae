#pragma once

// Binary and large-object fields: fixed and variable byte strings, blobs (stored as
// QByteArray), memos (stored as QString), graphics; and the stream that reads and writes a
// blob field's content.

#include "Fields.h"
#include "Streams.h"

// Base of the byte-string fields.
class TBinaryField : public TField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TBinaryField(TComponent *owner = nullptr);
    int DataSize() const override { return Size(); }
    void SetAsBytes(const QByteArray &value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

protected:
    QVariant GetAsVariant() const override;
    QString GetAsString() const override;
    void GetText(QString &text, bool displayText) const override;
    void CheckTypeSize(int size) const override;
};

class TBytesField : public TBinaryField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TBytesField(TComponent *owner = nullptr);
};

class TVarBytesField : public TBinaryField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TVarBytesField(TComponent *owner = nullptr);
    int DataSize() const override { return Size() + 2; }
};

// Binary large objects. BlobType is the field's data type (blob, graphic, OLE kinds...).
class TBlobField : public TField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TBlobField(TComponent *owner = nullptr);

    TFieldType BlobType() const { return DataType(); }
    void SetBlobType(TFieldType type) { SetDataType(type); }
    bool IsBlob() const override { return true; }
    int BlobSize() const { return int(GetAsBytes().size()); }
    void SetAsBytes(const QByteArray &value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

    // Whole-content transfer; files are written through a temporary file.
    void LoadFromStream(TStream &stream);
    void SaveToStream(TStream &stream) const;
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;

protected:
    QVariant GetAsVariant() const override;
    QString GetAsString() const override;
    void GetText(QString &text, bool displayText) const override;
    void CheckTypeSize(int size) const override;
    // "BLOB", "MEMO", "GRAPHIC": the word the display text shows in brackets.
    virtual QString ClassDescription() const { return QStringLiteral("BLOB"); }
};

// Text large objects: the stored value is the text itself. Serves memo, formatted memo
// and wide memo types; their bytes are UTF-8 (UTF-16 for wide memos).
class TMemoField : public TBlobField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TMemoField(TComponent *owner = nullptr);
    void SetAsBytes(const QByteArray &value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

protected:
    QVariant GetAsVariant() const override;
    QString GetAsString() const override;
    QByteArray GetAsBytes() const override;
    QString ClassDescription() const override;
};

class TWideMemoField : public TMemoField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TWideMemoField(TComponent *owner = nullptr);
};

class TGraphicField : public TBlobField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TGraphicField(TComponent *owner = nullptr);
protected:
    QString ClassDescription() const override { return QStringLiteral("GRAPHIC"); }
};

// The default blob stream of a dataset: a memory stream over the field's content. Writes
// go to the field at once (so the record holds what was written even if the stream is
// never flushed); a write mode requires an editable field of a dataset in edit or insert
// state, and bmWrite empties the content first.
class TFieldBlobStream : public TMemoryStream
{
public:
    TFieldBlobStream(TField *field, TBlobStreamMode mode);

    qint64 Write(const void *buffer, qint64 count) override;
    void SetSize(qint64 size) override;
    TField *Field() const { return m_field; }

private:
    void StoreContent();

    TField *m_field;
    TBlobStreamMode m_mode;
};
