/*
 * Stores an object's properties as a tagged binary stream and reads them back. A property is a
 * name (one length byte, then its text) followed by a value that starts with a one-byte type code,
 * with its numbers in little-endian order. The writer walks an object's properties, turns held
 * objects into dotted names and collections into nested lists; the reader splits such names and
 * follows them from object to object. Lists carry no count: they run until a vaNull byte, so
 * whoever loops on EndOfList must consume that byte afterwards. Both directions work at the
 * stream's current position, and bad data ends in an exception.
 */
#include "Filer.h"

#include "Classes.h"
#include "Extended80.h"
#include "SysUtils.h"
#include "TextFiles.h"

#include <QtEndian>

#include <cstring>
#include <limits>
#include <typeinfo>

namespace {

// The stream itself when it is a plain memory stream: its values are then moved in place,
// without virtual calls per byte. Exact types only, since a descendant may override how
// bytes are read or written.
TMemoryStream *PlainMemory(TStream &stream)
{
    // typeid looks at the object's real class, so a further descendant of either type gets nullptr
    // and keeps its own virtual methods.
    const std::type_info &type = typeid(stream);
    return type == typeid(TMemoryStream) || type == typeid(TBytesStream) ? static_cast<TMemoryStream *>(&stream)
                                                                          : nullptr;
}

// The next count bytes where they lie, the position moved behind them; nullptr, with
// nothing moved, when fewer remain.
const char *TakeBytes(TMemoryStream &memory, qint64 count)
{
    // The class-qualified calls bypass virtual dispatch. A position behind the end counts as
    // nothing remaining: with size 10 and position 8, a count of 2 succeeds and 3 gives nullptr.
    // The returned pointer lies in the stream's own memory, so callers copy from it at once.
    const qint64 position = memory.TMemoryStream::Seek(0, soCurrent);
    if (count < 0 || count > qMax<qint64>(0, memory.TMemoryStream::Size() - position))
        return nullptr;
    memory.TMemoryStream::Seek(count, soCurrent);
    return memory.Memory() + position;
}

// The byte at the position, not consumed; -1 at the end.
int PeekByte(TMemoryStream &memory)
{
    // The quint8 cast keeps bytes from 0x80 up positive: 0xFF comes back as 255 and cannot be
    // mistaken for the -1 of the end.
    const qint64 position = memory.TMemoryStream::Seek(0, soCurrent);
    return position < memory.TMemoryStream::Size() ? quint8(memory.Memory()[position]) : -1;
}

QString SUnknownProperty() { return QStringLiteral("Property %1 does not exist"); }
QString SNestingTooDeep() { return QStringLiteral("Stream nesting deeper than %1 levels"); }
QString SPropertyPathTooDeep() { return QStringLiteral("Property %1 nests objects too deeply to be written"); }

struct TValueTypeName
{
    TValueType Value;
    const char *Name;
};

// This table also decides which codes a reader accepts, through IsValueType. A type added here
// needs a case in SkipValue too, or its data would be taken for the next name.
constexpr TValueTypeName ValueTypeNames[] = {
    {vaNull, "vaNull"}, {vaList, "vaList"}, {vaInt8, "vaInt8"}, {vaInt16, "vaInt16"},
    {vaInt32, "vaInt32"}, {vaExtended, "vaExtended"}, {vaString, "vaString"}, {vaIdent, "vaIdent"},
    {vaFalse, "vaFalse"}, {vaTrue, "vaTrue"}, {vaBinary, "vaBinary"}, {vaSet, "vaSet"},
    {vaLString, "vaLString"}, {vaNil, "vaNil"}, {vaCollection, "vaCollection"},
    {vaCurrency, "vaCurrency"}, {vaDate, "vaDate"}, {vaWString, "vaWString"}, {vaInt64, "vaInt64"},
    {vaUTF8String, "vaUTF8String"},
};

// Nested objects written as "A.B.C"; deeper chains are cycles, not designs.
constexpr int MaxPropertyDepth = 16;

bool IsAscii(const QByteArray &bytes)
{
    // char may be signed, in which case a byte such as 0xC3 would be negative and pass a plain
    // comparison with 0x80.
    for (const char byte : bytes) {
        if (quint8(byte) >= 0x80)
            return false;
    }
    return true;
}

// Kinds the writer stores as a single value. tkClass is missing because WritePropertyUnder deals
// with held objects before it asks here.
bool IsStreamedKind(TTypeKind kind)
{
    switch (kind) {
    case tkInteger:
    case tkInt64:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet:
    case tkFloat:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
    case tkDynArray:
        return true;
    default:
        return false;
    }
}

bool IsIntegerValue(TValueType value)
{
    return value == vaInt8 || value == vaInt16 || value == vaInt32 || value == vaInt64;
}

bool IsTextKind(TTypeKind kind)
{
    return kind == tkString || kind == tkLString || kind == tkWString || kind == tkUString;
}

// A single-byte text: UTF-8 when it is valid UTF-8, else Windows-1252.
QString DecodeSingleByteString(const QByteArray &bytes)
{
    // UTF-8 has to be tried first, since Windows-1252 text is rarely valid UTF-8 by chance: C3 A9
    // reads as "é" by the first rule, a lone E9 as "é" by the second. Plain ASCII is the same in
    // both.
    return IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : DecodeWindows1252(bytes);
}

} // namespace

QString ValueTypeName(TValueType value)
{
    for (const TValueTypeName &entry : ValueTypeNames) {
        if (entry.Value == value)
            return QString::fromLatin1(entry.Name);
    }
    return QString::number(int(value));
}

// Takes the raw byte so that it can be checked before it is cast to TValueType.
bool IsValueType(quint8 code)
{
    for (const TValueTypeName &entry : ValueTypeNames) {
        if (quint8(entry.Value) == code)
            return true;
    }
    return false;
}

QString SInvalidPropertyValue()
{
    return QStringLiteral("Valore della propriet\u00E0 non valido");
}

QString SStreamReadError()
{
    return QStringLiteral("Stream read error");
}

QString SShortStringTooLong()
{
    return QStringLiteral("Text longer than 255 bytes cannot be written as a short string: %1");
}

TFiler::~TFiler() = default;

// ---------------------------------------------------------------------------------------
// TWriter

void TWriter::WriteRaw(const void *data, qint64 count)
{
    // Callers pass numbers already in little-endian order; nothing is converted here. A count of
    // zero or less is left to the stream's own WriteBuffer.
    TMemoryStream *memory = PlainMemory(m_stream);
    if (memory && count > 0)
        memory->TMemoryStream::Write(data, count);
    else
        m_stream.WriteBuffer(data, count);
}

void TWriter::WriteLength(qint64 length)
{
    // The same limit as in ReadLength, 2147483647, so a length that passes here is not refused
    // when read back.
    if (length > std::numeric_limits<qint32>::max())
        throw EWriteError(QStringLiteral("Value too large for the stream: %1 bytes").arg(length));
    const quint32 raw = qToLittleEndian(quint32(length));
    WriteRaw(&raw, 4);
}

void TWriter::WriteValue(TValueType value)
{
    const quint8 code = value;
    WriteRaw(&code, 1);
}

void TWriter::WriteInteger(qint64 value)
{
    // The smallest signed size that holds the value is taken, tried from narrow to wide: 127 takes
    // vaInt8, 200 takes vaInt16 as C8 00, and 40000 takes vaInt32. Readers must extend the sign,
    // as -1 is the single byte FF.
    if (value >= std::numeric_limits<qint8>::min() && value <= std::numeric_limits<qint8>::max()) {
        WriteValue(vaInt8);
        const qint8 raw = qint8(value);
        WriteRaw(&raw, 1);
    } else if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max()) {
        WriteValue(vaInt16);
        const qint16 raw = qToLittleEndian(qint16(value));
        WriteRaw(&raw, 2);
    } else if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        WriteValue(vaInt32);
        const qint32 raw = qToLittleEndian(qint32(value));
        WriteRaw(&raw, 4);
    } else {
        WriteValue(vaInt64);
        const qint64 raw = qToLittleEndian(value);
        WriteRaw(&raw, 8);
    }
}

void TWriter::WriteBoolean(bool value)
{
    // The type code is the whole value; no data follows.
    WriteValue(value ? vaTrue : vaFalse);
}

void TWriter::WriteFloat(double value)
{
    WriteValue(vaExtended);
    // The stored form is the 10-byte extended number, the size SkipValue relies on to step over
    // it.
    const TExtended80 bytes = DoubleToExtended(value);
    WriteRaw(bytes.data(), qint64(bytes.size()));
}

void TWriter::WriteCurrency(Currency value)
{
    WriteValue(vaCurrency);
    // The underlying integer is stored, so an amount makes the round trip without passing through
    // a double.
    const qint64 raw = qToLittleEndian(value.Raw());
    WriteRaw(&raw, 8);
}

void TWriter::WriteDate(TDateTime value)
{
    WriteValue(vaDate);
    const double raw = qToLittleEndian(value.Value);
    WriteRaw(&raw, 8);
}

void TWriter::WriteString(const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // UTF-8 is used only when shorter than UTF-16. "abc" (3 bytes against 6) becomes a vaString
    // with a one-byte length, 300 ASCII letters a vaLString with a four-byte length, "caffè" (6
    // against 10) a vaUTF8String. "éé" needs 4 bytes either way and goes out as vaWString, as does
    // an empty text, because 0 < 0 is false.
    if (utf8.size() < 2 * value.size()) {
        if (!IsAscii(utf8)) {
            WriteValue(vaUTF8String);
            WriteLength(utf8.size());
        } else if (utf8.size() <= 255) {
            WriteValue(vaString);
            const quint8 length = quint8(utf8.size());
            WriteRaw(&length, 1);
        } else {
            WriteValue(vaLString);
            WriteLength(utf8.size());
        }
        WriteRaw(utf8.constData(), utf8.size());
        return;
    }
    WriteValue(vaWString);
    // This length counts UTF-16 units, not bytes; the reader doubles it.
    WriteLength(value.size());
    for (const QChar ch : value) {
        const quint16 raw = qToLittleEndian(ch.unicode());
        WriteRaw(&raw, 2);
    }
}

void TWriter::WriteStr(const QString &value)
{
    // Names are mostly ASCII, whose UTF-8 form is their characters: written from the stack.
    if (value.size() <= 255) {
        // One length byte plus at most 255 characters fill the buffer exactly. Nothing is written
        // until the whole text has proved to be ASCII, so the UTF-8 path below can still start
        // from the beginning.
        char ascii[256];
        ascii[0] = char(value.size());
        qsizetype i = 0;
        for (const QChar *ch = value.constData(); i < value.size() && ch[i].unicode() < 0x80; ++i)
            ascii[i + 1] = char(ch[i].unicode());
        if (i == value.size()) {
            WriteRaw(ascii, value.size() + 1);
            return;
        }
    }
    const QByteArray utf8 = value.toUtf8();
    // The limit is in bytes, not characters: 200 times "è" passes the size test above but makes
    // 400 bytes and throws.
    if (utf8.size() > 255)
        throw EWriteError(SShortStringTooLong().arg(value));
    const quint8 length = quint8(utf8.size());
    WriteRaw(&length, 1);
    WriteRaw(utf8.constData(), utf8.size());
}

void TWriter::WriteIdent(const QString &value)
{
    // The two Boolean names shrink to their type codes in any letter case; ReadIdent turns them
    // back into "False" and "True".
    if (SameText(value, QStringLiteral("False"))) {
        WriteValue(vaFalse);
    } else if (SameText(value, QStringLiteral("True"))) {
        WriteValue(vaTrue);
    } else {
        WriteValue(vaIdent);
        WriteStr(value);
    }
}

void TWriter::WriteSet(const QStringList &members)
{
    WriteValue(vaSet);
    for (const QString &member : members) {
        // An empty name marks the end of the set, so an empty member would cut it short. fsBold
        // and fsItalic are stored as vaSet, 6 "fsBold", 8 "fsItalic", 0.
        if (!member.isEmpty())
            WriteStr(member);
    }
    WriteStr(QString());
}

void TWriter::WriteBinary(const QByteArray &bytes)
{
    WriteValue(vaBinary);
    WriteLength(bytes.size());
    WriteRaw(bytes.constData(), bytes.size());
}

void TWriter::WriteListBegin()
{
    WriteValue(vaList);
}

void TWriter::WriteListEnd()
{
    // The same byte that EndOfList looks for. Every WriteListBegin needs one, and a collection
    // needs one more of its own.
    WriteValue(vaNull);
}

void TWriter::WriteCollection(const TCollection *collection)
{
    WriteValue(vaCollection);
    // A null collection is written like an empty one: the type code and the end marker. Each item
    // is a list of its own whose property names start afresh, without the name of the collection
    // in front.
    if (collection) {
        for (int i = 0; i < collection->Count(); ++i) {
            WriteListBegin();
            WriteProperties(collection->Items(i));
            WriteListEnd();
        }
    }
    WriteListEnd();
}

void TWriter::WriteProperties(const QObject *instance)
{
    // Writes no end marker, so a caller that puts the properties into a list must close it, as
    // WriteCollection does.
    WritePropertiesUnder(instance, QString(), 0);
}

void TWriter::WriteProperty(const QObject *instance, const TPropInfo &prop)
{
    WritePropertyUnder(instance, prop, QString(), 0);
}

void TWriter::WritePropertiesUnder(const QObject *instance, const QString &prefix, int depth)
{
    if (!instance)
        return;
    for (const TPropInfo &prop : GetPropInfos(instance->metaObject()))
        WritePropertyUnder(instance, prop, prefix, depth);
}

void TWriter::WritePropertyUnder(const QObject *instance, const TPropInfo &prop, const QString &prefix, int depth)
{
    if (!prop.IsReadable() || !IsStoredProp(instance, prop))
        return;
    const QString name = prefix + prop.Name();
    if (prop.Kind() == tkClass) {
        QObject *held = GetObjectProp(instance, prop);
        // Components held by a property are left out altogether; other objects are written through
        // their own properties. This comes before the IsWritable test because a held object is
        // filled in place when read, so its property needs no setter.
        if (!held || qobject_cast<TComponent *>(held))
            return;
        if (auto *collection = qobject_cast<TCollection *>(held)) {
            // Nothing is written for an empty collection, so reading the stream leaves the
            // receiver's collection as it was.
            if (collection->Count() == 0)
                return;
            WriteStr(name);
            WriteCollection(collection);
            return;
        }
        // The outermost object has depth 0, so a plain property may have up to 16 objects in front
        // of its name. Without the limit, objects that hold each other would recurse until the
        // stack ran out.
        if (depth >= MaxPropertyDepth)
            throw EWriteError(SPropertyPathTooDeep().arg(name));
        // The prefix grows on the way down: a property Size of an object held as Font is written
        // as "Font.Size".
        WritePropertiesUnder(held, name + QLatin1Char('.'), depth + 1);
        return;
    }
    if (!prop.IsWritable() || !IsStreamedKind(prop.Kind()))
        return;
    // With a declared default, only a differing value is written, so a text whose default is not
    // empty is stored even when empty. Without one, empty texts are dropped, while numbers,
    // enumerations and sets are written even when zero.
    if (prop.HasDefault()) {
        if (IsDefaultPropValue(instance, prop))
            return;
    } else if (IsTextKind(prop.Kind()) && GetStrProp(instance, prop).isEmpty()) {
        return;
    }
    switch (prop.Kind()) {
    case tkInteger:
    case tkInt64:
        WriteStr(name);
        WriteInteger(GetOrdProp(instance, prop));
        return;
    case tkEnumeration:
        WriteStr(name);
        if (prop.IsBoolean())
            WriteBoolean(GetOrdProp(instance, prop) != 0);
        else
            WriteIdent(GetEnumProp(instance, prop));
        return;
    case tkSet:
        WriteStr(name);
        WriteSet(SetMemberNames(prop, GetOrdProp(instance, prop)));
        return;
    case tkFloat: {
        const QVariant value = GetPropValue(instance, prop);
        WriteStr(name);
        // Currency and date properties share the kind tkFloat; their own type codes keep an amount
        // exact and a date recognisable.
        if (prop.IsCurrency())
            WriteCurrency(value.value<Currency>());
        else if (prop.IsDateTime())
            WriteDate(value.value<TDateTime>());
        else
            WriteFloat(value.toDouble());
        return;
    }
    case tkDynArray: {
        const QByteArray bytes = prop.Property().read(instance).toByteArray();
        // Empty bytes without a default are left out like empty texts; the test stands before the
        // name, since a name without a value would break the stream.
        if (bytes.isEmpty() && !prop.HasDefault())
            return;
        WriteStr(name);
        WriteBinary(bytes);
        return;
    }
    // The text kinds and both character kinds end here; the other kinds were turned away by
    // IsStreamedKind.
    default:
        WriteStr(name);
        WriteString(GetStrProp(instance, prop));
        return;
    }
}

// ---------------------------------------------------------------------------------------
// TReader

TReader::TNesting::TNesting(TReader &reader) : m_reader(reader)
{
    // A constructor that throws gets no destructor call, so it takes its own step back first.
    // Otherwise the depth would stay one too high for later reads with this reader.
    if (++m_reader.m_depth > MaxNesting) {
        --m_reader.m_depth;
        throw EReadError(SNestingTooDeep().arg(MaxNesting));
    }
}

qint64 TReader::Remaining() const
{
    if (TMemoryStream *memory = PlainMemory(m_stream))
        return qMax<qint64>(0, memory->TMemoryStream::Size() - memory->TMemoryStream::Seek(0, soCurrent));
    return qMax<qint64>(0, m_stream.Size() - m_stream.Position());
}

void TReader::RaiseInvalidValue() const
{
    throw EReadError(SInvalidPropertyValue());
}

void TReader::ReadRaw(void *data, qint64 count)
{
    // The whole count is checked before a byte is copied, so short data throws instead of filling
    // data halfway.
    if (TMemoryStream *memory = PlainMemory(m_stream)) {
        const char *bytes = TakeBytes(*memory, count);
        if (!bytes)
            throw EReadError(SStreamReadError());
        std::memcpy(data, bytes, size_t(count));
        return;
    }
    if (count < 0 || count > Remaining())
        throw EReadError(SStreamReadError());
    m_stream.ReadBuffer(data, count);
}

// The count often comes from the stream itself, so it is compared with what remains before memory
// is reserved: a claimed length of 2000000000 in a stream of 20 bytes throws without that
// allocation.
QByteArray TReader::ReadChecked(qint64 count)
{
    if (TMemoryStream *memory = PlainMemory(m_stream)) {
        const char *bytes = TakeBytes(*memory, count);
        if (!bytes)
            throw EReadError(SStreamReadError());
        // This constructor copies the bytes, so the result stays valid when the stream changes or
        // goes away.
        return QByteArray(bytes, count);
    }
    if (count < 0 || count > Remaining())
        throw EReadError(SStreamReadError());
    QByteArray bytes(count, Qt::Uninitialized);
    m_stream.ReadBuffer(bytes.data(), count);
    return bytes;
}

void TReader::SkipBytes(qint64 count)
{
    if (TMemoryStream *memory = PlainMemory(m_stream)) {
        if (!TakeBytes(*memory, count))
            throw EReadError(SStreamReadError());
        return;
    }
    if (count < 0 || count > Remaining())
        throw EReadError(SStreamReadError());
    m_stream.Seek(count, soCurrent);
}

qint64 TReader::ReadLength()
{
    quint32 raw = 0;
    ReadRaw(&raw, 4);
    const quint32 length = qFromLittleEndian(raw);
    // A negative length (as the signed field it is) is as wrong as one beyond the end.
    if (length > quint32(std::numeric_limits<qint32>::max()))
        throw EReadError(SStreamReadError());
    return qint64(length);
}

TValueType TReader::ReadValue()
{
    quint8 code = 0;
    ReadRaw(&code, 1);
    // Checked before the cast, so the switches on the result meet only codes from the table. A
    // refused code has already been consumed.
    if (!IsValueType(code))
        RaiseInvalidValue();
    return TValueType(code);
}

TValueType TReader::NextValue()
{
    if (TMemoryStream *memory = PlainMemory(m_stream)) {
        const int code = PeekByte(*memory);
        if (code < 0)
            throw EReadError(SStreamReadError());
        if (!IsValueType(quint8(code))) {
            // Consumed, as the stream path leaves it.
            TakeBytes(*memory, 1);
            RaiseInvalidValue();
        }
        return TValueType(code);
    }
    // Other streams have no way to peek, so the code is read and the position set back by one; the
    // stream must be able to seek.
    const TValueType value = ReadValue();
    m_stream.Seek(-1, soCurrent);
    return value;
}

// Compares the raw byte rather than calling NextValue, because inside a property list the next
// byte may be the length of a name, such as 4 for "Left", and not a type code. Data that stops
// before the marker throws instead of counting as an end.
bool TReader::EndOfList()
{
    if (TMemoryStream *memory = PlainMemory(m_stream)) {
        const int code = PeekByte(*memory);
        if (code < 0)
            throw EReadError(SStreamReadError());
        return code == vaNull;
    }
    quint8 next = 0;
    ReadRaw(&next, 1);
    m_stream.Seek(-1, soCurrent);
    return next == vaNull;
}

void TReader::CheckValue(TValueType expected)
{
    if (ReadValue() != expected) {
        // Puts the position back on the type code, so whoever catches the error can still read or
        // skip the value. The other typed reads do the same.
        m_stream.Seek(-1, soCurrent);
        RaiseInvalidValue();
    }
}

qint64 TReader::ReadInt64()
{
    switch (ReadValue()) {
    case vaInt8: {
        qint8 raw = 0;
        ReadRaw(&raw, 1);
        // Widening from the signed type restores the sign: the byte FF becomes -1.
        return raw;
    }
    case vaInt16: {
        qint16 raw = 0;
        ReadRaw(&raw, 2);
        return qFromLittleEndian(raw);
    }
    case vaInt32: {
        qint32 raw = 0;
        ReadRaw(&raw, 4);
        return qFromLittleEndian(raw);
    }
    case vaInt64: {
        qint64 raw = 0;
        ReadRaw(&raw, 8);
        return qFromLittleEndian(raw);
    }
    default:
        m_stream.Seek(-1, soCurrent);
        // RaiseInvalidValue always throws, so no return value is needed after it.
        RaiseInvalidValue();
    }
}

int TReader::ReadInteger()
{
    const qint64 value = ReadInt64();
    // Refuses a larger value instead of cutting it down: 2147483648 throws. The value has been
    // consumed by then.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        RaiseInvalidValue();
    return int(value);
}

bool TReader::ReadBoolean()
{
    switch (ReadValue()) {
    case vaFalse:
        return false;
    case vaTrue:
        return true;
    default:
        m_stream.Seek(-1, soCurrent);
        RaiseInvalidValue();
    }
}

double TReader::ReadDouble()
{
    // Reads the bare 8 bytes; the type code must be consumed beforehand.
    double raw = 0;
    ReadRaw(&raw, 8);
    return qFromLittleEndian(raw);
}

double TReader::ReadExtendedValue()
{
    // Drops the type code without looking at it. The caller must have seen vaExtended through
    // NextValue, or the 10 bytes that follow would be misread; the currency and date versions
    // below rely on the same rule.
    ReadValue();
    TExtended80 bytes{};
    ReadRaw(bytes.data(), qint64(bytes.size()));
    return ExtendedToDouble(bytes);
}

Currency TReader::ReadCurrencyValue()
{
    ReadValue();
    qint64 raw = 0;
    ReadRaw(&raw, 8);
    return Currency::FromRaw(qFromLittleEndian(raw));
}

double TReader::ReadDateValue()
{
    ReadValue();
    return ReadDouble();
}

double TReader::ReadFloat()
{
    // Accepts every numeric form, as a whole number may be stored as an integer. ReadCurrency and
    // ReadDate call back here only when their own code is not next, so the calls cannot go round
    // in circles.
    switch (NextValue()) {
    case vaExtended:
        return ReadExtendedValue();
    case vaCurrency:
        return ReadCurrency().ToDouble();
    case vaDate:
        return ReadDate().Value;
    default:
        return double(ReadInt64());
    }
}

Currency TReader::ReadCurrency()
{
    if (NextValue() != vaCurrency) {
        const double value = ReadFloat();
        // An amount that Currency refuses is reported as an invalid value, so callers meet the
        // same EReadError as for other bad data.
        try {
            return Currency::FromDouble(value);
        } catch (const EConvertError &) {
            RaiseInvalidValue();
        }
    }
    return ReadCurrencyValue();
}

TDateTime TReader::ReadDate()
{
    if (NextValue() != vaDate)
        return TDateTime(ReadFloat());
    return TDateTime(ReadDateValue());
}

QString TReader::ReadSingleByteString(qint64 length)
{
    return DecodeSingleByteString(ReadChecked(length));
}

QString TReader::ReadString()
{
    switch (ReadValue()) {
    case vaString: {
        quint8 length = 0;
        ReadRaw(&length, 1);
        return ReadSingleByteString(length);
    }
    case vaLString:
        return ReadSingleByteString(ReadLength());
    case vaUTF8String:
        // Declared as UTF-8, so there is no fallback to Windows-1252 here, unlike the two cases
        // above.
        return QString::fromUtf8(ReadChecked(ReadLength()));
    case vaWString: {
        const qint64 count = ReadLength();
        // The count is in UTF-16 units: with 7 bytes left, 3 units fit and 4 throw.
        if (count > Remaining() / 2)
            throw EReadError(SStreamReadError());
        const QByteArray bytes = ReadChecked(count * 2);
        QString text(count, Qt::Uninitialized);
        for (qint64 i = 0; i < count; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
        return text;
    }
    default:
        m_stream.Seek(-1, soCurrent);
        RaiseInvalidValue();
    }
}

QString TReader::ReadStr()
{
    quint8 length = 0;
    ReadRaw(&length, 1);
    // Every name of a stream passes here: its at most 255 bytes are read onto the stack
    // rather than into a byte array of their own.
    char buffer[255];
    ReadRaw(buffer, length);
    // fromRawData only wraps the buffer without copying; decoding builds a QString of its own
    // before the buffer goes out of scope.
    return DecodeSingleByteString(QByteArray::fromRawData(buffer, length));
}

QString TReader::ReadIdent()
{
    // Some identifiers travel as a bare type code; they come back as text, so callers handle names
    // alone.
    switch (ReadValue()) {
    case vaIdent:
        return ReadStr();
    case vaFalse:
        return QStringLiteral("False");
    case vaTrue:
        return QStringLiteral("True");
    case vaNil:
        return QStringLiteral("nil");
    case vaNull:
        return QStringLiteral("Null");
    default:
        m_stream.Seek(-1, soCurrent);
        RaiseInvalidValue();
    }
}

QStringList TReader::ReadSet()
{
    CheckValue(vaSet);
    QStringList members;
    // The empty name that ends the set is consumed too, which leaves the position on whatever
    // follows the set.
    for (QString member = ReadStr(); !member.isEmpty(); member = ReadStr())
        members.append(member);
    return members;
}

QByteArray TReader::ReadBinary()
{
    CheckValue(vaBinary);
    return ReadChecked(ReadLength());
}

// Must move exactly as far as reading the value would, since the next name is expected right
// behind it. Every code that ReadValue lets through has its case here.
void TReader::SkipValue()
{
    switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
        return;
    case vaList: {
        // Lists can contain lists, so the recursion follows the data; the nesting count stops it
        // before the stack runs out.
        TNesting nesting(*this);
        while (!EndOfList())
            SkipValue();
        ReadListEnd();
        return;
    }
    case vaInt8:
        SkipBytes(1);
        return;
    case vaInt16:
        SkipBytes(2);
        return;
    case vaInt32:
        SkipBytes(4);
        return;
    case vaInt64:
    case vaCurrency:
    case vaDate:
        SkipBytes(8);
        return;
    case vaExtended:
        SkipBytes(10);
        return;
    case vaString:
    case vaIdent: {
        quint8 length = 0;
        ReadRaw(&length, 1);
        SkipBytes(length);
        return;
    }
    case vaLString:
    case vaUTF8String:
    case vaBinary:
        SkipBytes(ReadLength());
        return;
    case vaWString: {
        const qint64 count = ReadLength();
        if (count > Remaining() / 2)
            throw EReadError(SStreamReadError());
        SkipBytes(count * 2);
        return;
    }
    case vaSet:
        // Starting at 1 only lets the loop begin. Each round reads a length and skips that many
        // bytes; the closing 0 skips nothing and ends it.
        for (quint8 length = 1; length != 0;) {
            ReadRaw(&length, 1);
            SkipBytes(length);
        }
        return;
    case vaCollection:
        SkipCollectionItems();
        return;
    }
}

void TReader::SkipProperty()
{
    ReadStr();
    SkipValue();
}

void TReader::SkipCollectionItems()
{
    // Expects the vaCollection code to be consumed already, as SkipValue has done.
    TNesting nesting(*this);
    while (!EndOfList()) {
        // An item may have an integer in front of its list; WriteCollection writes none, but
        // streams that hold one are accepted.
        if (IsIntegerValue(NextValue()))
            SkipValue();
        ReadListBegin();
        while (!EndOfList())
            SkipProperty();
        ReadListEnd();
    }
    ReadListEnd();
}

void TReader::ReadCollection(TCollection *collection)
{
    // Checked before Clear, so a value of another type leaves the present items untouched.
    CheckValue(vaCollection);
    TNesting nesting(*this);
    TCollectionUpdateGuard guard(*collection);
    // The stream replaces the items rather than adding to them. If a later value throws, the items
    // read up to then stay in the collection.
    collection->Clear();
    while (!EndOfList()) {
        // The integer is read and dropped; items keep the order in which they appear in the
        // stream.
        if (IsIntegerValue(NextValue()))
            ReadInteger();
        ReadListBegin();
        TCollectionItem *item = collection->Add();
        while (!EndOfList())
            ReadProperty(item);
        ReadListEnd();
    }
    ReadListEnd();
}

void TReader::ReadProperty(QObject *instance)
{
    const QString name = ReadStr();
    QObject *target = instance;
    TPropInfo prop;
    // For "Font.Size" the first step finds Font and moves target to the object it holds, and the
    // second finds Size there. A step that is unknown, holds no object or is not of class kind
    // ends up in the error branch below.
    const QStringList steps = name.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < steps.size() && target; ++i) {
        prop = GetPropInfo(target, steps.at(i));
        if (!prop.IsValid())
            break;
        if (i + 1 < steps.size())
            target = prop.Kind() == tkClass ? GetObjectProp(target, prop) : nullptr;
    }
    if (!target || !prop.IsValid()) {
        const QString message = SUnknownProperty().arg(name);
        bool handled = false;
        // A handler that sets handled lets reading go on without this property. It must leave the
        // position on the value, because SkipValue starts from there to reach the next name.
        if (OnError)
            OnError(*this, message, handled);
        if (!handled)
            throw EReadError(message);
        SkipValue();
        return;
    }
    ReadPropValue(target, prop);
}

// Stops in front of the end marker without consuming it; the caller follows with ReadListEnd.
void TReader::ReadProperties(QObject *instance)
{
    while (!EndOfList())
        ReadProperty(instance);
}

void TReader::ReadPropValue(QObject *instance, const TPropInfo &prop)
{
    switch (prop.Kind()) {
    case tkInteger:
    case tkInt64:
        SetOrdProp(instance, prop, ReadInt64());
        return;
    case tkChar:
    case tkWChar: {
        // A character travels as a one-character string; its code is read as well.
        if (IsIntegerValue(NextValue()))
            SetOrdProp(instance, prop, ReadInt64());
        else
            SetStrProp(instance, prop, ReadString());
        return;
    }
    case tkEnumeration: {
        // The integer form has to be tested first, because ReadBoolean and ReadIdent both refuse
        // integer codes.
        if (IsIntegerValue(NextValue()))
            SetOrdProp(instance, prop, ReadInt64());
        else if (prop.IsBoolean())
            SetOrdProp(instance, prop, ReadBoolean() ? 1 : 0);
        else
            SetEnumProp(instance, prop, ReadIdent());
        return;
    }
    case tkSet:
        // The names are passed on as one comma-separated text, such as "fsBold,fsItalic".
        SetSetProp(instance, prop, ReadSet().join(QLatin1Char(',')));
        return;
    case tkFloat:
        if (prop.IsCurrency())
            SetPropValue(instance, prop, QVariant::fromValue(ReadCurrency()));
        else if (prop.IsDateTime())
            SetFloatProp(instance, prop, ReadDate().Value);
        else
            SetFloatProp(instance, prop, ReadFloat());
        return;
    case tkDynArray:
        SetPropValue(instance, prop, QVariant(ReadBinary()));
        return;
    case tkClass:
        // Only collections are read as a value of class kind; other held objects arrive through
        // dotted names. The peek consumes nothing, so after the error the position is still on the
        // value.
        if (NextValue() == vaCollection) {
            if (auto *collection = qobject_cast<TCollection *>(GetObjectProp(instance, prop))) {
                ReadCollection(collection);
                return;
            }
        }
        RaiseInvalidValue();
    default:
        if (IsTextKind(prop.Kind())) {
            SetStrProp(instance, prop, ReadString());
            return;
        }
        RaiseInvalidValue();
    }
}
