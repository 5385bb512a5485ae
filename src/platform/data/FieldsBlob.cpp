/*
 * Implements the binary, blob and memo fields and the stream that edits one field's content.
 * Binary and blob fields keep bytes and map them to text one Latin-1 character per byte, while
 * memo fields store text and convert it to and from bytes. Loading from a stream or file ends in
 * the virtual SetAsBytes, so a memo decodes what a plain blob stores as it is. TFieldBlobStream
 * works on its own copy of the content and writes all of it back through SetAsBytes after a
 * change.
 */
#include "FieldsBlob.h"

#include "DBConsts.h"
#include "DataSet.h"
#include "TextFiles.h"
#include "Variants.h"

namespace {

// A list is taken as one number per byte, keeping the low 8 bits: 65 gives 65 and 300 gives 44.
// Other values go by their text, where characters outside Latin-1 are lost.
QByteArray BytesOfVariant(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    if (value.typeId() == QMetaType::QVariantList) {
        QByteArray bytes;
        for (const QVariant &item : value.toList())
            bytes.append(char(VarAsInteger(item)));
        return bytes;
    }
    return VarToStr(value).toLatin1();
}

bool IsWideMemo(TFieldType type)
{
    return type == ftWideMemo || type == ftOraClob;
}

} // namespace

// --- TBinaryField

TBinaryField::TBinaryField(TComponent *owner) : TField(owner)
{
    SetDataType(ftBytes);
    // During construction the virtual size check resolves to TBinaryField's, which accepts 16; the
    // base check would refuse anything but 0.
    TField::SetSize(16);
}

void TBinaryField::CheckTypeSize(int size) const
{
    if (size < 0)
        DatabaseError(SInvalidFieldSize(), this);
}

QVariant TBinaryField::GetAsVariant() const
{
    const QVariant value = StoredValue();
    return value.isValid() ? QVariant(value.toByteArray()) : Null();
}

QString TBinaryField::GetAsString() const
{
    return QString::fromLatin1(GetAsBytes());
}

void TBinaryField::GetText(QString &text, bool displayText) const
{
    Q_UNUSED(displayText);
    text = IsNull() ? QString() : QStringLiteral("(%1)").arg(FieldTypeDescription(DataType()));
}

void TBinaryField::SetAsBytes(const QByteArray &value)
{
    // Longer values are cut without an error: with a size of 16, a value of 20 bytes keeps its
    // first 16. Size 0 sets no limit, and shorter values are not padded.
    SetData(Size() > 0 && value.size() > Size() ? value.left(Size()) : value);
}

void TBinaryField::SetAsString(const QString &value)
{
    SetAsBytes(value.toLatin1());
}

void TBinaryField::SetAsVariant(const QVariant &value)
{
    if (VarIsNullOrEmpty(value))
        Clear();
    else
        SetAsBytes(BytesOfVariant(value));
}

TBytesField::TBytesField(TComponent *owner) : TBinaryField(owner)
{
    SetDataType(ftBytes);
}

TVarBytesField::TVarBytesField(TComponent *owner) : TBinaryField(owner)
{
    SetDataType(ftVarBytes);
}

// --- TBlobField

TBlobField::TBlobField(TComponent *owner) : TField(owner)
{
    SetDataType(ftBlob);
}

void TBlobField::CheckTypeSize(int size) const
{
    if (size < 0)
        DatabaseError(SInvalidFieldSize(), this);
}

QVariant TBlobField::GetAsVariant() const
{
    const QVariant value = StoredValue();
    return value.isValid() ? QVariant(GetAsBytes()) : Null();
}

QString TBlobField::GetAsString() const
{
    return QString::fromLatin1(GetAsBytes());
}

void TBlobField::GetText(QString &text, bool displayText) const
{
    if (!displayText) {
        text = GetAsString();
        return;
    }
    const QString word = ClassDescription();
    // The case of the word tells null from content: MEMO becomes (MEMO) for a value and (memo) for
    // none.
    text = QStringLiteral("(%1)").arg(IsNull() ? word.toLower() : word);
}

void TBlobField::SetAsBytes(const QByteArray &value)
{
    SetData(value);
}

void TBlobField::SetAsString(const QString &value)
{
    SetAsBytes(value.toLatin1());
}

void TBlobField::SetAsVariant(const QVariant &value)
{
    if (VarIsNullOrEmpty(value))
        Clear();
    else
        SetAsBytes(BytesOfVariant(value));
}

void TBlobField::LoadFromStream(TStream &stream)
{
    SetAsBytes(stream.ReadAll());
}

void TBlobField::SaveToStream(TStream &stream) const
{
    stream.WriteBytes(GetAsBytes());
}

void TBlobField::LoadFromFile(const QString &fileName)
{
    SetAsBytes(ReadFileBytes(fileName));
}

void TBlobField::SaveToFile(const QString &fileName) const
{
    WriteFileBytes(fileName, GetAsBytes());
}

// --- TMemoField

TMemoField::TMemoField(TComponent *owner) : TBlobField(owner)
{
    SetDataType(ftMemo);
}

QString TMemoField::ClassDescription() const
{
    return IsWideMemo(DataType()) ? QStringLiteral("WIDEMEMO") : QStringLiteral("MEMO");
}

QVariant TMemoField::GetAsVariant() const
{
    const QVariant value = StoredValue();
    return value.isValid() ? QVariant(value.toString()) : Null();
}

QString TMemoField::GetAsString() const
{
    const QVariant value = StoredValue();
    return value.isValid() ? value.toString() : QString();
}

// Narrow memos answer UTF-8. Wide ones answer UTF-16LE, less the first two bytes that EncodeText
// gives.
QByteArray TMemoField::GetAsBytes() const
{
    const QString text = GetAsString();
    if (!IsWideMemo(DataType()))
        return text.toUtf8();
    return EncodeText(text, TTextEncoding::UTF16LE).mid(2);
}

void TMemoField::SetAsString(const QString &value)
{
    SetData(value);
}

void TMemoField::SetAsBytes(const QByteArray &value)
{
    // Two bytes make one UTF-16 unit, so 10 bytes give 5 units. An odd length such as 11 cannot be
    // UTF-16 and is left to DecodeText, as are narrow memos.
    if (IsWideMemo(DataType()) && value.size() % 2 == 0) {
        SetAsString(QString::fromUtf16(reinterpret_cast<const char16_t *>(value.constData()), value.size() / 2));
        return;
    }
    SetAsString(DecodeText(value).Text);
}

void TMemoField::SetAsVariant(const QVariant &value)
{
    if (VarIsNullOrEmpty(value))
        Clear();
    else if (value.typeId() == QMetaType::QByteArray)
        SetAsBytes(value.toByteArray());
    else
        SetAsString(VarToStr(value));
}

TWideMemoField::TWideMemoField(TComponent *owner) : TMemoField(owner)
{
    SetDataType(ftWideMemo);
}

TGraphicField::TGraphicField(TComponent *owner) : TBlobField(owner)
{
    SetDataType(ftGraphic);
}

// --- TFieldBlobStream

TFieldBlobStream::TFieldBlobStream(TField *field, TBlobStreamMode mode) : m_field(field), m_mode(mode)
{
    if (!field)
        DatabaseError(SNotABlobField().arg(QString()));
    if (mode != bmRead) {
        if (field->ReadOnly())
            DatabaseError(SFieldReadOnly().arg(field->DisplayName()), field->DataSet());
        // A field with no dataset counts as inactive, so opening it for writing raises.
        const TDataSetState state = field->DataSet() ? field->DataSet()->State() : dsInactive;
        if (state != dsEdit && state != dsInsert && state != dsSetKey)
            DatabaseError(SNotEditing(), field->DataSet());
    }
    if (mode == bmWrite) {
        // Stores the still empty content at once, so opening for writing replaces the old value
        // even if nothing is written afterwards.
        StoreContent();
    } else {
        m_data = field->AsBytes();
    }
}

void TFieldBlobStream::StoreContent()
{
    m_field->SetAsBytes(m_data);
}

qint64 TFieldBlobStream::Write(const void *buffer, qint64 count)
{
    if (m_mode == bmRead)
        return 0;
    const qint64 written = TMemoryStream::Write(buffer, count);
    // The whole content is stored after each write, so many small writes cost a full store each.
    // The field must still exist at this point.
    StoreContent();
    return written;
}

void TFieldBlobStream::SetSize(qint64 size)
{
    // Resizing a read stream raises, while Write on one just answers 0 bytes written.
    if (m_mode == bmRead)
        throw EStreamError(QStringLiteral("Stream write error"));
    TMemoryStream::SetSize(size);
    StoreContent();
}
