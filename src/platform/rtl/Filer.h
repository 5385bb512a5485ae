#pragma once

// The component stream codec: values as a one-byte value-type code followed by their
// bytes (little-endian), and published properties as a name followed by a value.
// Reader and writer work on the stream directly, so after every value or record the
// stream's position is exactly behind it. The reader trusts nothing it reads: an unknown
// code, a length beyond the remaining bytes or a stream that ends early raise EReadError,
// and nesting deeper than TReader::MaxNesting is refused.

#include "Currency.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "Streams.h"
#include "TypInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class TCollection;

enum TValueType : quint8 {
    vaNull = 0x00,
    vaList = 0x01,
    vaInt8 = 0x02,
    vaInt16 = 0x03,
    vaInt32 = 0x04,
    vaExtended = 0x05,
    vaString = 0x06,
    vaIdent = 0x07,
    vaFalse = 0x08,
    vaTrue = 0x09,
    vaBinary = 0x0A,
    vaSet = 0x0B,
    vaLString = 0x0C,
    vaNil = 0x0D,
    vaCollection = 0x0E,
    vaCurrency = 0x10,
    vaDate = 0x11,
    vaWString = 0x12,
    vaInt64 = 0x13,
    vaUTF8String = 0x14,
};

// "vaString"...; a code that is no value type gives its number.
QString ValueTypeName(TValueType value);
bool IsValueType(quint8 code);

// The read error of a value that is not the one expected: "Valore della proprietà non valido".
QString SInvalidPropertyValue();
// The read error of a stream that ends early: "Stream read error".
QString SStreamReadError();
// The write error of a short string over 255 bytes, naming the text.
QString SShortStringTooLong();

// The stream a reader or writer works on; not owned.
class TFiler
{
public:
    explicit TFiler(TStream &stream) : m_stream(stream) {}
    virtual ~TFiler();
    TFiler(const TFiler &) = delete;
    TFiler &operator=(const TFiler &) = delete;

    TStream &Stream() const { return m_stream; }
    qint64 Position() const { return m_stream.Position(); }

protected:
    TStream &m_stream;
};

// The value calls are virtual, so that a writer may keep the values in another form.
class TWriter : public TFiler
{
public:
    using TFiler::TFiler;

    virtual void WriteValue(TValueType value);
    // The smallest of vaInt8, vaInt16, vaInt32 and vaInt64 that holds the value.
    virtual void WriteInteger(qint64 value);
    void WriteBoolean(bool value);
    // vaExtended and the 80-bit form.
    virtual void WriteFloat(double value);
    virtual void WriteCurrency(Currency value);
    virtual void WriteDate(TDateTime value);
    // With U the UTF-8 bytes and C the UTF-16 length: when U is shorter than 2 x C, vaUTF8String
    // for non-ASCII text, vaString (up to 255 bytes) or vaLString for ASCII; otherwise
    // (the empty text included) vaWString and the UTF-16 characters.
    virtual void WriteString(const QString &value);
    // A short string without code: a length byte and the UTF-8 bytes. EWriteError naming
    // the text when it has more than 255 bytes.
    virtual void WriteStr(const QString &value);
    // vaIdent and a short string; "False" and "True" (any case) as vaFalse and vaTrue.
    void WriteIdent(const QString &value);
    // vaSet, each member as a short string, an empty short string.
    void WriteSet(const QStringList &members);
    // vaBinary, a 4-byte length, the bytes.
    virtual void WriteBinary(const QByteArray &bytes);
    void WriteListBegin();
    // The end marker vaNull.
    void WriteListEnd();
    // vaCollection; per item vaList, its properties, the end marker; the end marker.
    void WriteCollection(const TCollection *collection);

    // Each stored published property (name, value) in declaration order, base class first:
    // a text only when not empty, a property with a declared default only when it differs,
    // any other always; a non-empty collection as a collection value; the properties of a
    // held object (not a component) as "Property.SubProperty". No end marker.
    void WriteProperties(const QObject *instance);
    void WriteProperty(const QObject *instance, const TPropInfo &prop);

private:
    void WriteRaw(const void *data, qint64 count);
    void WriteLength(qint64 length);
    void WritePropertiesUnder(const QObject *instance, const QString &prefix, int depth);
    void WritePropertyUnder(const QObject *instance, const TPropInfo &prop, const QString &prefix, int depth);
};

// The value calls are virtual, so that a reader may take the values from another source.
class TReader : public TFiler
{
public:
    // The deepest nesting of lists, collections and records that a reader accepts.
    static constexpr int MaxNesting = 200;

    using TFiler::TFiler;

    // The next code, consumed; EReadError for a code that is no value type.
    virtual TValueType ReadValue();
    // The next code, not consumed.
    virtual TValueType NextValue();
    // The next byte is the end marker. It may be a short string's length instead (a name
    // follows), so it is not checked as a value-type code.
    virtual bool EndOfList();
    // Consumes the next code; EReadError "Valore della proprietà non valido" when it differs.
    virtual void CheckValue(TValueType expected);
    void ReadListBegin() { CheckValue(vaList); }
    void ReadListEnd() { CheckValue(vaNull); }

    virtual qint64 ReadInt64();
    // EReadError when the value does not fit 32 bits.
    int ReadInteger();
    virtual bool ReadBoolean();
    // vaExtended, or any integer, currency or date value.
    double ReadFloat();
    Currency ReadCurrency();
    TDateTime ReadDate();
    // Any string value. Single-byte strings (vaString, vaLString) are UTF-8, read as
    // Windows-1252 where they are not valid UTF-8.
    virtual QString ReadString();
    // A short string without code.
    virtual QString ReadStr();
    // vaIdent and its name; vaFalse, vaTrue, vaNil and vaNull as "False", "True", "nil", "Null".
    virtual QString ReadIdent();
    // vaSet and the member names.
    QStringList ReadSet();
    virtual QByteArray ReadBinary();
    // Skips one value of any kind, nested lists and collections included.
    virtual void SkipValue();
    // Skips a property: its name and its value.
    void SkipProperty();
    // vaCollection and its items into the collection, which is emptied first.
    void ReadCollection(TCollection *collection);

    // Reads one property (name and value) into the instance. A name that is no published
    // property raises EReadError "Property %s does not exist" unless OnError handles it,
    // in which case the value is skipped.
    void ReadProperty(QObject *instance);
    // ReadProperty until the end marker, which stays unread.
    void ReadProperties(QObject *instance);

    // Asked before a property error is raised; setting handled skips the property.
    std::function<void(TReader &reader, const QString &message, bool &handled)> OnError;

    // Counts one level of nesting while it lives; EReadError beyond MaxNesting.
    class TNesting
    {
    public:
        explicit TNesting(TReader &reader);
        ~TNesting() { --m_reader.m_depth; }
        TNesting(const TNesting &) = delete;
        TNesting &operator=(const TNesting &) = delete;

    private:
        TReader &m_reader;
    };

protected:
    // Bytes still to read behind the position.
    qint64 Remaining() const;
    // count bytes, checked against what remains before anything is allocated.
    QByteArray ReadChecked(qint64 count);
    void ReadRaw(void *data, qint64 count);
    void SkipBytes(qint64 count);
    qint64 ReadLength();
    [[noreturn]] void RaiseInvalidValue() const;
    // The value of the code at the position, which the caller found to be vaExtended,
    // vaCurrency or vaDate; code and value consumed.
    virtual double ReadExtendedValue();
    virtual Currency ReadCurrencyValue();
    virtual double ReadDateValue();
    // The items of a collection value whose code was read, and the end marker.
    void SkipCollectionItems();

private:
    void ReadPropValue(QObject *instance, const TPropInfo &prop);
    QString ReadSingleByteString(qint64 length);
    double ReadDouble();

    int m_depth = 0;
};
