#include "VorantValueList.h"

#include "Extended80.h"
#include "SysUtils.h"
#include "TextFiles.h"

#include <bit>
#include <limits>

namespace {

struct TUtf8Size
{
    qsizetype Bytes = 0;
    bool Ascii = true;
    // A surrogate without its pair, which the UTF-8 form cannot keep.
    bool LoneSurrogate = false;
};

// The size of the text's UTF-8 form, counted without making it.
TUtf8Size Utf8SizeOf(const QString &text)
{
    TUtf8Size size;
    const QChar *chars = text.constData();
    const qsizetype count = text.size();
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t code = chars[i].unicode();
        if (code < 0x80) {
            ++size.Bytes;
            continue;
        }
        size.Ascii = false;
        if (code < 0x800) {
            size.Bytes += 2;
        } else if (QChar::isHighSurrogate(code) && i + 1 < count && chars[i + 1].isLowSurrogate()) {
            size.Bytes += 4;
            ++i;
        } else if (QChar::isSurrogate(code)) {
            size.LoneSurrogate = true;
            size.Bytes += 3;
        } else {
            size.Bytes += 3;
        }
    }
    return size;
}

// What a single-byte or UTF-8 string of the binary form reads back as.
QString ThroughUtf8(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return IsValidUtf8(utf8) ? QString::fromUtf8(utf8) : DecodeWindows1252(utf8);
}

bool IsIntegerCode(TValueType value)
{
    return value == vaInt8 || value == vaInt16 || value == vaInt32 || value == vaInt64;
}

bool IsStringCode(TValueType value)
{
    return value == vaString || value == vaLString || value == vaWString || value == vaUTF8String;
}

[[noreturn]] void RaiseReadPastEnd()
{
    throw EReadError(SStreamReadError());
}

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantValueListWriter

TVorantValueListWriter::TVorantValueListWriter(TVorantStreamValues &values)
    : TVorantWriter(Unused), m_values(values)
{
}

TVorantStreamValue &TVorantValueListWriter::Add(TValueType value)
{
    TVorantStreamValue &added = m_values.emplace_back();
    added.Value = value;
    return added;
}

void TVorantValueListWriter::WriteValue(TValueType value)
{
    Add(value);
}

void TVorantValueListWriter::WriteInteger(qint64 value)
{
    TValueType code = vaInt64;
    if (value >= std::numeric_limits<qint8>::min() && value <= std::numeric_limits<qint8>::max())
        code = vaInt8;
    else if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max())
        code = vaInt16;
    else if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
        code = vaInt32;
    Add(code).Number = value;
}

void TVorantValueListWriter::WriteFloat(double value)
{
    // The 80-bit form holds every double exactly: the value is kept as the bytes would give it.
    Add(vaExtended).Number = std::bit_cast<qint64>(ExtendedToDouble(DoubleToExtended(value)));
}

void TVorantValueListWriter::WriteCurrency(Currency value)
{
    Add(vaCurrency).Number = value.Raw();
}

void TVorantValueListWriter::WriteDate(TDateTime value)
{
    Add(vaDate).Number = std::bit_cast<qint64>(value.Value);
}

void TVorantValueListWriter::WriteString(const QString &value)
{
    // The code the binary writer picks by the UTF-8 size; the text as its bytes read back.
    const TUtf8Size size = Utf8SizeOf(value);
    if (size.Bytes < 2 * value.size()) {
        const TValueType code = !size.Ascii ? vaUTF8String : size.Bytes <= 255 ? vaString : vaLString;
        Add(code).Text = Shared(size.LoneSurrogate ? ThroughUtf8(value) : value);
        return;
    }
    Add(vaWString).Text = Shared(value);
}

QString TVorantValueListWriter::Shared(const QString &text)
{
    // The texts of one object record repeat (a table's name in each of its fields, a
    // type's caption, a caption that is also the column title): each equal text read
    // shares the first one's characters, which the attributes then hold once.
    if (text.isEmpty() || text.size() > MaxSharedLength)
        return text;
    return *m_texts.insert(text);
}

void TVorantValueListWriter::WriteStr(const QString &value)
{
    const TUtf8Size size = Utf8SizeOf(value);
    if (size.Bytes > 255) {
        // Counted as the bytes would be, so the text is named exactly as the binary writer does.
        if (value.toUtf8().size() > 255)
            throw EWriteError(SShortStringTooLong().arg(value));
    }
    TVorantStreamValue &added = m_values.emplace_back();
    added.IsName = true;
    added.Text = size.LoneSurrogate ? ThroughUtf8(value) : value;
}

void TVorantValueListWriter::WriteBinary(const QByteArray &bytes)
{
    if (bytes.size() > std::numeric_limits<qint32>::max())
        throw EWriteError(QStringLiteral("Value too large for the stream: %1 bytes").arg(bytes.size()));
    Add(vaBinary).Bytes = bytes;
}

// ---------------------------------------------------------------------------------------
// TVorantValueListReader

TVorantValueListReader::TVorantValueListReader(const TVorantStreamValues &values)
    : TVorantReader(Unused), m_values(values)
{
}

const TVorantStreamValue &TVorantValueListReader::Current() const
{
    if (m_index >= m_values.size())
        RaiseReadPastEnd();
    return m_values[m_index];
}

TValueType TVorantValueListReader::CurrentValue() const
{
    const TVorantStreamValue &value = Current();
    if (!value.IsName)
        return value.Value;
    // A name's first byte is its length: only the empty name reads as a code.
    if (!value.Text.isEmpty())
        RaiseInvalidValue();
    return vaNull;
}

TValueType TVorantValueListReader::ReadValue()
{
    const TValueType value = CurrentValue();
    Next();
    return value;
}

TValueType TVorantValueListReader::NextValue()
{
    return CurrentValue();
}

bool TVorantValueListReader::EndOfList()
{
    const TVorantStreamValue &value = Current();
    return value.IsName ? value.Text.isEmpty() : value.Value == vaNull;
}

void TVorantValueListReader::CheckValue(TValueType expected)
{
    if (CurrentValue() != expected)
        RaiseInvalidValue();
    Next();
}

qint64 TVorantValueListReader::ReadInt64()
{
    if (!IsIntegerCode(CurrentValue()))
        RaiseInvalidValue();
    const qint64 value = Current().Number;
    Next();
    return value;
}

bool TVorantValueListReader::ReadBoolean()
{
    const TValueType value = CurrentValue();
    if (value != vaFalse && value != vaTrue)
        RaiseInvalidValue();
    Next();
    return value == vaTrue;
}

double TVorantValueListReader::ReadExtendedValue()
{
    const double value = std::bit_cast<double>(Current().Number);
    Next();
    return value;
}

Currency TVorantValueListReader::ReadCurrencyValue()
{
    const qint64 raw = Current().Number;
    Next();
    return Currency::FromRaw(raw);
}

double TVorantValueListReader::ReadDateValue()
{
    // Kept as a float is: the double's bits.
    return ReadExtendedValue();
}

QString TVorantValueListReader::ReadString()
{
    if (!IsStringCode(CurrentValue()))
        RaiseInvalidValue();
    const QString text = Current().Text;
    Next();
    return text;
}

QString TVorantValueListReader::ReadStr()
{
    const TVorantStreamValue &value = Current();
    if (!value.IsName)
        RaiseInvalidValue();
    Next();
    return value.Text;
}

QString TVorantValueListReader::ReadIdent()
{
    switch (CurrentValue()) {
    case vaIdent:
        Next();
        return ReadStr();
    case vaFalse:
        Next();
        return QStringLiteral("False");
    case vaTrue:
        Next();
        return QStringLiteral("True");
    case vaNil:
        Next();
        return QStringLiteral("nil");
    case vaNull:
        Next();
        return QStringLiteral("Null");
    default:
        RaiseInvalidValue();
    }
}

QByteArray TVorantValueListReader::ReadBinary()
{
    if (CurrentValue() != vaBinary)
        RaiseInvalidValue();
    const QByteArray bytes = Current().Bytes;
    Next();
    return bytes;
}

void TVorantValueListReader::SkipValue()
{
    switch (ReadValue()) {
    case vaList: {
        TNesting nesting(*this);
        while (!EndOfList())
            SkipValue();
        ReadListEnd();
        return;
    }
    case vaIdent:
        ReadStr();
        return;
    case vaSet:
        while (!ReadStr().isEmpty()) {
        }
        return;
    case vaCollection:
        SkipCollectionItems();
        return;
    default:
        // Every other value is whole in its entry.
        return;
    }
}
