#include "VorantValueList.h"

#include "Extended80.h"
#include "SysUtils.h"
#include "TextFiles.h"

#include <bit>
#include <cstring>
#include <limits>
#include <utility>

namespace {

struct TUtf8Size
{
    qsizetype Bytes = 0;
    bool Ascii = true;
    // A surrogate without its pair, which the UTF-8 form cannot keep.
    bool LoneSurrogate = false;
};

bool FourAscii(const QChar *chars)
{
    quint64 four = 0;
    std::memcpy(&four, chars, sizeof four);
    return (four & 0xFF80FF80FF80FF80ULL) == 0;
}

// The size of the text's UTF-8 form, counted without making it.
TUtf8Size Utf8SizeOf(QStringView text)
{
    TUtf8Size size;
    const QChar *chars = text.constData();
    const qsizetype count = text.size();
    for (qsizetype i = 0; i < count; ++i) {
        // Runs of ASCII, nearly all of a stored text, are counted four characters at a time.
        if (i + 4 <= count && FourAscii(chars + i)) {
            size.Bytes += 4;
            i += 3;
            continue;
        }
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

// The code the binary writer picks by the UTF-8 size: the shorter of the UTF-8 and the
// UTF-16 forms.
TValueType StringCodeOf(const TUtf8Size &size, qsizetype characters)
{
    if (size.Bytes >= 2 * characters)
        return vaWString;
    return !size.Ascii ? vaUTF8String : size.Bytes <= 255 ? vaString : vaLString;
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

// A hash of the characters taken four at a time: every short text of a read is hashed.
std::size_t HashOfCharacters(const QChar *chars, qsizetype count)
{
    constexpr quint64 Multiplier = 0xFF51AFD7ED558CCDULL;
    quint64 hash = 0x9E3779B97F4A7C15ULL ^ quint64(count);
    qsizetype i = 0;
    for (; i + 4 <= count; i += 4) {
        quint64 word = 0;
        std::memcpy(&word, chars + i, sizeof word);
        hash = (hash ^ word) * Multiplier;
        hash ^= hash >> 32;
    }
    quint64 rest = 0;
    std::memcpy(&rest, chars + i, std::size_t(count - i) * sizeof(QChar));
    hash = (hash ^ rest) * Multiplier;
    return std::size_t(hash ^ (hash >> 29));
}

// The slots a table keeps for the next read; a table grown larger by a huge read is let go.
constexpr std::size_t InitialSharedSlots = 256;
constexpr std::size_t KeptSharedSlots = std::size_t(1) << 15;

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantSharedTexts

std::vector<TVorantSharedTexts::TSlot> &TVorantSharedTexts::Spare()
{
    thread_local std::vector<TSlot> spare;
    return spare;
}

TVorantSharedTexts::TVorantSharedTexts() : m_slots(std::move(Spare()))
{
    if (m_slots.size() < InitialSharedSlots)
        m_slots = std::vector<TSlot>(InitialSharedSlots);
}

TVorantSharedTexts::TVorantSharedTexts(std::size_t maxTexts)
    : m_slots(InitialSharedSlots), m_maxTexts(maxTexts)
{
}

TVorantSharedTexts::~TVorantSharedTexts()
{
    Release();
}

void TVorantSharedTexts::Release()
{
    // A table kept over many reads is let go with its memory, as is one grown larger by a
    // huge read.
    if (m_maxTexts || m_slots.size() > KeptSharedSlots)
        return;
    for (TSlot &slot : m_slots) {
        if (!slot.Text.isNull())
            slot.Text = QString();
    }
    std::vector<TSlot> &spare = Spare();
    if (spare.size() < m_slots.size())
        spare = std::move(m_slots);
}

QString TVorantSharedTexts::Shared(const QString &text)
{
    return text.isEmpty() ? text : Find(text, &text);
}

QString TVorantSharedTexts::Shared(QStringView text)
{
    return text.isEmpty() ? QString() : Find(text, nullptr);
}

QString TVorantSharedTexts::Find(QStringView text, const QString *given)
{
    const std::size_t hash = HashOfCharacters(text.constData(), text.size());
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
        TSlot *slot = &m_slots[index];
        if (slot->Text.isNull()) {
            if (m_maxTexts && m_count >= m_maxTexts && (m_count + 1) * 2 > m_slots.size()) {
                // A table kept over many reads starts anew: the texts met again are soon
                // back, and the others are held by what was read.
                for (TSlot &kept : m_slots)
                    kept.Text = QString();
                m_count = 0;
                slot = &m_slots[hash & mask];
            }
            slot->Hash = hash;
            slot->Text = given ? *given : text.toString();
            const QString shared = slot->Text;
            if (++m_count * 2 > m_slots.size())
                Grow();
            return shared;
        }
        if (slot->Hash == hash && slot->Text.size() == text.size()
            && std::memcmp(slot->Text.constData(), text.constData(), std::size_t(text.size()) * sizeof(QChar)) == 0)
            return slot->Text;
    }
}

void TVorantSharedTexts::Grow()
{
    std::vector<TSlot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (TSlot &slot : old) {
        if (slot.Text.isNull())
            continue;
        std::size_t index = slot.Hash & mask;
        while (!m_slots[index].Text.isNull())
            index = (index + 1) & mask;
        m_slots[index] = std::move(slot);
    }
}

// ---------------------------------------------------------------------------------------
// TVorantValueListWriter

TVorantValueListWriter::TVorantValueListWriter(TVorantStreamValues &values, TVorantSharedTexts *texts)
    : TVorantWriter(Unused), m_values(values), m_texts(texts ? texts : &m_ownTexts.emplace())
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
    // The code the binary writer picks; a text in one of the UTF-8 codes as its bytes read back.
    const TUtf8Size size = Utf8SizeOf(value);
    const TValueType code = StringCodeOf(size, value.size());
    Add(code).Text = Shared(size.LoneSurrogate && code != vaWString ? ThroughUtf8(value) : value);
}

void TVorantValueListWriter::WriteText(QStringView value)
{
    const TUtf8Size size = Utf8SizeOf(value);
    if (size.LoneSurrogate) {
        WriteString(value.toString());
        return;
    }
    Add(StringCodeOf(size, value.size())).Text = Shared(value);
}

QString TVorantValueListWriter::Shared(QStringView text)
{
    if (text.size() > MaxSharedLength)
        return text.toString();
    return m_texts->Shared(text);
}

QString TVorantValueListWriter::Shared(const QString &text)
{
    // The texts of one object record repeat (a table's name in each of its fields, a
    // type's caption, a caption that is also the column title): each equal text read
    // shares the first one's characters, which the attributes then hold once.
    if (text.isEmpty() || text.size() > MaxSharedLength)
        return text;
    return m_texts->Shared(text);
}

namespace {

// The top bits of the scrambled address: as many as pick one of the slots.
template <std::size_t Slots>
std::size_t CheckedNameSlot(const QString &value)
{
    static_assert(Slots > 1 && (Slots & (Slots - 1)) == 0);
    constexpr int bits = std::countr_zero(Slots);
    return std::size_t((quint64(reinterpret_cast<quintptr>(value.constData())) * 0x9E3779B97F4A7C15ULL) >> (64 - bits));
}

} // namespace

bool TVorantValueListWriter::IsCheckedName(const QString &value) const
{
    const QString &known = m_checkedNames[CheckedNameSlot<CheckedNameSlots>(value)];
    return !value.isEmpty() && known.constData() == value.constData() && known.size() == value.size();
}

void TVorantValueListWriter::KeepCheckedName(const QString &value)
{
    if (!value.isEmpty())
        m_checkedNames[CheckedNameSlot<CheckedNameSlots>(value)] = value;
}

void TVorantValueListWriter::WriteStr(const QString &value)
{
    if (IsCheckedName(value)) {
        TVorantStreamValue &added = m_values.emplace_back();
        added.IsName = true;
        added.Text = value;
        return;
    }
    const TUtf8Size size = Utf8SizeOf(value);
    if (size.Bytes > 255) {
        // Counted as the bytes would be, so the text is named exactly as the binary writer does.
        if (value.toUtf8().size() > 255)
            throw EWriteError(SShortStringTooLong().arg(value));
    }
    TVorantStreamValue &added = m_values.emplace_back();
    added.IsName = true;
    if (size.LoneSurrogate) {
        added.Text = ThroughUtf8(value);
        return;
    }
    added.Text = value;
    KeepCheckedName(value);
}

void TVorantValueListWriter::WriteName(const QString &value, const void *hint)
{
    WriteStr(value);
    m_values.back().Number = qint64(reinterpret_cast<quintptr>(hint));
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

QString TVorantValueListReader::ReadName(const void *&hint)
{
    const TVorantStreamValue &value = Current();
    if (!value.IsName)
        RaiseInvalidValue();
    hint = reinterpret_cast<const void *>(quintptr(value.Number));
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
