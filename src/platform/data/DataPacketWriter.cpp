/*
 * Checks the fields and values of a packet and then writes it as one line of XML, collected in a
 * buffer and handed to the output in parts. WriteDataPacket does this for a complete packet,
 * checking all of it before the first byte. TDataPacketStreamWriter spreads the same steps over
 * several calls: the head when made, a check and a write per row, and the end in Finish. Both go
 * through TPacketWriter, which needs the order head, rows, tail, because the head prepares what
 * the rows use.
 */
#include "DataPacket.h"

#include "DBConsts.h"
#include "DataPacketValues.h"

#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The writer hands its bytes on in parts of about this size.
constexpr qsizetype OutputPartSize = 64 * 1024;

// --- what the writer refuses before it writes

void CheckFields(const TDataPacket &packet)
{
    // The RowState attribute is written just for states other than 0. With none of those, a field
    // may bear that name; otherwise the row would carry the attribute twice, which is malformed
    // XML.
    const bool writesRowStates = std::any_of(packet.RowStates.begin(), packet.RowStates.end(), [](int state) { return state != 0; });
    QSet<QString> names;
    for (const TPacketField &field : packet.Fields) {
        if (!FieldTypeInfo(field.DataType).PacketType)
            DatabaseError(SUnsupportedPacketFieldTypeOfField().arg(field.Name, FieldTypeName(field.DataType)));
        if (!IsPacketName(field.Name))
            DatabaseError(SPacketFieldNameInvalid().arg(field.Name));
        if (writesRowStates && field.Name == QLatin1String("RowState"))
            DatabaseError(SPacketFieldNameTaken().arg(field.Name));
        // The comparison respects case, as XML does: "Id" and "ID" are two different attributes.
        if (names.contains(field.Name))
            DatabaseError(SDuplicateFieldName().arg(field.Name));
        names.insert(field.Name);
    }
}

// Dates beyond the four-digit years and floats that are no number have no packet text
// that reads back.
bool MayBeUnwritable(TFieldStorage storage)
{
    // Values of the other storage kinds are written without a check.
    return storage == TFieldStorage::Date || storage == TFieldStorage::Time || storage == TFieldStorage::DateTime
           || storage == TFieldStorage::Float;
}

// The number a date-time or float value holds.
double NumberOf(TFieldStorage storage, const QVariant &value)
{
    // A date-time counts as its day number, which is also what the error message shows for it.
    return storage == TFieldStorage::Float ? value.toDouble() : value.value<TDateTime>().Value;
}

bool IsWritableValue(TFieldStorage storage, const QVariant &value)
{
    const double number = NumberOf(storage, value);
    return storage == TFieldStorage::Float ? std::isfinite(number) : IsPacketDateTime(number);
}

// The fields whose values may have no packet text.
std::vector<std::size_t> FieldsToCheck(const std::vector<TPacketField> &fields)
{
    // Working out the columns once lets the check of each row visit these alone instead of looking
    // up the type of every field again.
    std::vector<std::size_t> checked;
    for (std::size_t field = 0; field < fields.size(); ++field) {
        if (MayBeUnwritable(FieldStorage(fields[field].DataType)))
            checked.push_back(field);
    }
    return checked;
}

// rowNumber counts from 1, as the message shows it.
void CheckRow(const std::vector<TPacketField> &fields, const std::vector<std::size_t> &checked,
              const QVector<QVariant> &values, std::size_t rowNumber)
{
    for (const std::size_t field : checked) {
        // A row may be shorter than the field list; the values it lacks are left out like nulls,
        // as TPacketWriter::WriteRow does.
        if (qsizetype(field) >= values.size())
            continue;
        const QVariant &value = values[qsizetype(field)];
        const TFieldStorage storage = FieldStorage(fields[field].DataType);
        // Nulls are passed over first, as they are written as a missing attribute and have no
        // number to test.
        if (value.isValid() && !value.isNull() && !IsWritableValue(storage, value))
            DatabaseError(SPacketValueNotWritable()
                              .arg(QString::number(NumberOf(storage, value), 'g', 17), fields[field].Name)
                              .arg(rowNumber));
    }
}

void CheckValues(const TDataPacket &packet)
{
    // Goes through all rows before anything is written, which costs a second pass over the data
    // but leaves the output untouched when a late row is refused. Packets without such columns
    // skip the pass.
    const std::vector<std::size_t> checked = FieldsToCheck(packet.Fields);
    if (checked.empty())
        return;
    for (std::size_t row = 0; row < packet.Rows.size(); ++row)
        CheckRow(packet.Fields, checked, packet.Rows[row], row + 1);
}

// --- writing

class TPacketWriter
{
public:
    // The output is kept as a reference and must outlive the writer. The buffer has room for two
    // parts, since text is added first and the size tested afterwards.
    TPacketWriter(bool asciiOnly, const TPacketOutput &output) : m_asciiOnly(asciiOnly), m_output(output)
    {
        m_buffer.reserve(2 * OutputPartSize);
    }

    void Write(const TDataPacket &packet)
    {
        WriteHead(packet.Fields, packet.Params, packet.ChangeLog);
        // RowStates may be shorter than Rows; the rows beyond its end count as state 0.
        for (std::size_t row = 0; row < packet.Rows.size(); ++row)
            WriteRow(packet.Rows[row], row < packet.RowStates.size() ? packet.RowStates[row] : 0);
        WriteTail();
    }

    // Everything before the first row; makes the attribute openings the rows use.
    void WriteHead(const std::vector<TPacketField> &fields, const QList<QPair<QString, QString>> &params,
                   const std::vector<int> &changeLog)
    {
        // The ASCII form declares no encoding. XML then defaults to UTF-8, which covers ASCII and
        // also field names beyond it, as names cannot be written as references.
        Append(m_asciiOnly ? "<?xml version=\"1.0\" standalone=\"yes\"?>"
                           : "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
        Append("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
        for (const TPacketField &field : fields)
            WriteField(field);
        Append("</FIELDS><PARAMS");
        for (const auto &param : params)
            WriteAttribute(param.first.toUtf8(), param.second);
        // The numbers are joined by blanks, so 2, 1, 8 becomes "2 1 8". The second attribute goes
        // with the log because it tells a reader how to take a missing value in a modification
        // row.
        if (!changeLog.empty()) {
            QByteArray numbers;
            for (const int number : changeLog) {
                if (!numbers.isEmpty())
                    numbers += ' ';
                numbers += QByteArray::number(number);
            }
            WriteAsciiAttribute("CHANGE_LOG", numbers);
            WriteAsciiAttribute(WholeRowsParam, "TRUE");
        }
        Append("/></METADATA><ROWDATA>");
        // " NAME=\"" of every field, made once.
        m_openings.clear();
        // The openings and storages run in parallel, one entry per field. WriteRow takes its field
        // count from them, so before WriteHead has run it would write rows without values.
        m_storages.clear();
        for (const TPacketField &field : fields) {
            m_openings.push_back(' ' + field.Name.toUtf8() + "=\"");
            m_storages.push_back(FieldStorage(field.DataType));
        }
    }

    void WriteRow(const QVector<QVariant> &values, int rowState)
    {
        Append("<ROW");
        if (rowState != 0)
            WriteAsciiAttribute("RowState", QByteArray::number(rowState));
        // The shorter of the two lengths counts: surplus values are ignored and lacking ones are
        // written as nulls.
        const std::size_t count = std::min(m_openings.size(), std::size_t(values.size()));
        for (std::size_t field = 0; field < count; ++field) {
            const QVariant &value = values[qsizetype(field)];
            // A null is a missing attribute, whereas an empty text that is not null is written as
            // NAME="", which keeps the two apart on reading.
            if (!value.isValid() || value.isNull())
                continue;
            m_buffer += m_openings[field];
            if (m_storages[field] == TFieldStorage::Text || m_storages[field] == TFieldStorage::Memo)
                AppendEscaped(value.toString());
            else
                AppendPacketValueAscii(m_buffer, m_storages[field], value);
            m_buffer += '"';
        }
        // The values above go straight into the buffer; this closing Append tests its size, so a
        // row of numbers alone is also handed on in time.
        Append("/>");
    }

    void WriteTail()
    {
        Append("</ROWDATA></DATAPACKET>");
        // Hands on what is still below the part size. Without it the end of the packet would stay
        // in the buffer.
        Flush();
    }

private:
    void WriteField(const TPacketField &field)
    {
        const TFieldTypeInfo &info = FieldTypeInfo(field.DataType);
        Append("<FIELD");
        WriteAttribute("attrname", field.Name);
        WriteAsciiAttribute("fieldtype", info.PacketType);
        // The subtype is dereferenced, so a type without one needs an empty string and not a null
        // pointer, unlike PacketType, where CheckFields takes null for an unsupported type.
        if (*info.PacketSubType)
            WriteAsciiAttribute("SUBTYPE", info.PacketSubType);
        switch (info.Width) {
        case TPacketWidth::Size:
            WriteAsciiAttribute("WIDTH", QByteArray::number(field.Size));
            break;
        // The width is twice the field size: a Size of 20 gives WIDTH="40".
        case TPacketWidth::DoubleSize:
            WriteAsciiAttribute("WIDTH", QByteArray::number(field.Size * 2));
            break;
        case TPacketWidth::Guid:
            WriteAsciiAttribute("WIDTH", "38");
            break;
        // Here Size holds the decimals and Precision the digits: 4 and 18 give DECIMALS="4"
        // WIDTH="18". A precision that is not set is written as 32.
        case TPacketWidth::Precision:
            WriteAsciiAttribute("DECIMALS", QByteArray::number(field.Size));
            WriteAsciiAttribute("WIDTH", QByteArray::number(field.Precision > 0 ? field.Precision : 32));
            break;
        case TPacketWidth::None:
            break;
        }
        if (field.Required)
            WriteAsciiAttribute("required", "true");
        if (field.ReadOnly)
            WriteAsciiAttribute("readonly", "true");
        Append("/>");
    }

    void Append(const char *text)
    {
        m_buffer += text;
        // The size is tested after a complete piece has been added, here and in AppendEscaped, so
        // a part may exceed the limit but does not end inside a character.
        if (m_buffer.size() >= OutputPartSize)
            Flush();
    }

    void Flush()
    {
        if (m_buffer.isEmpty())
            return;
        // The output has to use or copy the bytes before it returns, because the buffer is filled
        // again from its start. resize(0) keeps the allocated memory for that.
        m_output(m_buffer.constData(), m_buffer.size());
        m_buffer.resize(0);
    }

    // The value goes in unescaped, so it must be free of quotes, "&", "<" and characters beyond
    // ASCII, as numbers and fixed words are.
    void WriteAsciiAttribute(const char *name, const QByteArray &value)
    {
        m_buffer += ' ';
        m_buffer += name;
        m_buffer += "=\"";
        m_buffer += value;
        m_buffer += '"';
    }

    void WriteAttribute(const QByteArray &name, const QString &value)
    {
        m_buffer += ' ';
        m_buffer += name;
        m_buffer += "=\"";
        AppendEscaped(value);
        m_buffer += '"';
    }

    // Copies without the terminating zero and returns the next free place, so that calls can be
    // chained. The caller must have made the room.
    static char *Put(char *out, const char *text)
    {
        while (*text)
            *out++ = *text++;
        return out;
    }

    // A character as UTF-8, or as a character reference in the ASCII form.
    char *PutCode(char *out, uint code) const
    {
        // U+20AC becomes "&#8364;" in the ASCII form and the bytes E2 82 AC otherwise. The highest
        // code point, 1114111, has seven digits, so the eight places given to to_chars suffice.
        if (m_asciiOnly) {
            *out++ = '&';
            *out++ = '#';
            out = std::to_chars(out, out + 8, code).ptr;
            *out++ = ';';
        } else if (code < 0x800) {
            *out++ = char(0xC0 | (code >> 6));
            *out++ = char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out++ = char(0xE0 | (code >> 12));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        } else {
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        }
        return out;
    }

    char *PutAscii(char *out, char16_t code) const
    {
        switch (code) {
        case u'&': return Put(out, "&amp;");
        case u'<': return Put(out, "&lt;");
        case u'>': return Put(out, "&gt;");
        case u'"': return Put(out, "&quot;");
        // An XML parser turns a literal CR, LF or tab in an attribute value into a blank; as
        // references they survive.
        case u'\r': return Put(out, "&#13;");
        case u'\n': return Put(out, "&#10;");
        case u'\t': return Put(out, "&#9;");
        default:
            break;
        }
        // The control characters left over have no XML form and move to the private-use area:
        // U+0001 becomes U+F701, which PacketText turns back.
        if (code < 0x20)
            return PutCode(out, ControlCharBase + code);
        *out++ = char(code);
        return out;
    }

    // Escapes the text into the buffer a part at a time, writing through a pointer into
    // room made for the longest form of each character.
    void AppendEscaped(QStringView text)
    {
        constexpr qsizetype PartLength = 4096;
        constexpr qsizetype LongestForm = 16; // the escape and a private-use character, as references
        qsizetype i = 0;
        while (i < text.size()) {
            // Taking long texts in parts bounds the spare room: a full part asks for 4097 * 16 =
            // 65552 bytes, where a text of a million characters taken at once would ask for 16
            // million.
            const qsizetype stop = std::min(text.size(), i + PartLength);
            const qsizetype start = m_buffer.size();
            m_buffer.resize(start + (stop - i + 1) * LongestForm);
            // The pointer is fetched after the resize, which may have moved the buffer. Nothing in
            // the loop below may grow the buffer while it is in use.
            char *out = m_buffer.data() + start;
            for (; i < stop; ++i) {
                const char16_t code = text[i].unicode();
                if (code < 0x80) {
                    out = PutAscii(out, code);
                } else if (IsControlForm(code)) {
                    // The inner call writes the escape and the outer one the character itself, so
                    // a U+F701 of the text is not taken for U+0001 on reading.
                    out = PutCode(PutCode(out, ControlCharEscape), code);
                } else if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                    // The second half may lie one place beyond stop. The index then passes stop
                    // too, and the next part begins behind the pair.
                    out = PutCode(out, QChar::surrogateToUcs4(code, text[i + 1].unicode()));
                    ++i;
                } else if (QChar::isSurrogate(code) || code == 0xFFFE || code == 0xFFFF) {
                    // No XML character: the replacement character keeps the packet readable.
                    out = PutCode(out, 0xFFFD);
                } else {
                    out = PutCode(out, code);
                }
            }
            // Cuts the buffer back to the bytes really written; the rest of the room was a worst
            // case.
            m_buffer.resize(out - m_buffer.constData());
        }
        if (m_buffer.size() >= OutputPartSize)
            Flush();
    }

    bool m_asciiOnly;
    const TPacketOutput &m_output;
    QByteArray m_buffer;
    std::vector<QByteArray> m_openings;
    std::vector<TFieldStorage> m_storages;
};

} // namespace

void WriteDataPacket(const TDataPacket &packet, TDataPacketFormat format, const TPacketOutput &output)
{
    if (format == dfBinary)
        DatabaseError(SBinaryPacketNotSupported().arg(QStringLiteral("(binary format requested)")));
    // Both checks raise before the writer exists, so a refused packet never reaches the output.
    CheckFields(packet);
    CheckValues(packet);
    TPacketWriter(format == dfXML, output).Write(packet);
}

struct TDataPacketStreamWriter::TState
{
    // The writer is bound to the member Output, a copy of the caller's function, and not to the
    // parameter, which may be gone by the next row. The state must therefore stay at one address,
    // which the unique_ptr sees to.
    TState(bool asciiOnly, const TPacketOutput &anOutput) : Output(anOutput), Writer(asciiOnly, Output) {}
    std::vector<TPacketField> Fields;
    std::vector<std::size_t> Checked;
    std::size_t RowCount = 0;
    TPacketOutput Output;
    TPacketWriter Writer;
};

TDataPacketStreamWriter::TDataPacketStreamWriter(const std::vector<TPacketField> &fields, TDataPacketFormat format,
                                                 const TPacketOutput &output)
{
    if (format == dfBinary)
        DatabaseError(SBinaryPacketNotSupported().arg(QStringLiteral("(binary format requested)")));
    // A packet with fields alone lets CheckFields serve here too. It has no row states, so a field
    // may be called RowState.
    TDataPacket head;
    head.Fields = fields;
    CheckFields(head);
    m_state = std::make_unique<TState>(format == dfXML, output);
    m_state->Fields = fields;
    m_state->Checked = FieldsToCheck(fields);
    // The head is written into the buffer and may reach the output much later, with the first full
    // part or in Finish.
    m_state->Writer.WriteHead(fields, {}, {});
}

// Defined here because the unique_ptr needs the complete TState to delete it, and the header just
// declares that type.
TDataPacketStreamWriter::~TDataPacketStreamWriter() = default;

void TDataPacketStreamWriter::WriteRow(const QVector<QVariant> &values)
{
    // Counting up first makes the row number start at 1. The check comes before the write, so a
    // refused row leaves none of its bytes in the buffer.
    CheckRow(m_state->Fields, m_state->Checked, values, ++m_state->RowCount);
    m_state->Writer.WriteRow(values, 0);
}

void TDataPacketStreamWriter::Finish()
{
    // To be called once, after the last row. The destructor does not do it, so without this call
    // the closing tags and the buffered rows are lost; a second call would write the closing tags
    // again.
    m_state->Writer.WriteTail();
}

QByteArray WriteDataPacket(const TDataPacket &packet, TDataPacketFormat format)
{
    QByteArray bytes;
    // The bytes are appended as a copy, since the writer reuses the memory behind data after the
    // call.
    WriteDataPacket(packet, format, [&bytes](const char *data, qsizetype size) { bytes.append(data, size); });
    return bytes;
}
