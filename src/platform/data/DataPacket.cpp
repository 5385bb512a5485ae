#include "DataPacket.h"

#include "DBConsts.h"
#include "DataPacketValues.h"
#include "TextFiles.h"

#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <QFile>
#include <QHash>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>

namespace {

QString SourceText(const QString &sourceName)
{
    return sourceName.isEmpty() ? QStringLiteral("(stream)") : sourceName;
}

QString InvalidPacket(const QString &sourceName, const QString &detail)
{
    return SInvalidDataPacket().arg(QStringLiteral(" '%1'").arg(SourceText(sourceName)), detail);
}

bool SameName(const xmlChar *name, const char *expected)
{
    return xmlStrcasecmp(name, reinterpret_cast<const xmlChar *>(expected)) == 0;
}

bool IsTrue(const QString &text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString Utf8Text(const xmlChar *begin, const xmlChar *end)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(begin), end - begin);
}

bool IsBlank(const QByteArray &bytes)
{
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (qsizetype i = start; i < bytes.size(); ++i) {
        if (!std::isspace(static_cast<unsigned char>(bytes[i])))
            return false;
    }
    return true;
}

// --- encodings

// The encoding named by the XML declaration of an ASCII-compatible text, lower case.
QByteArray DeclaredEncoding(const QByteArray &bytes)
{
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (bytes.mid(start, 5) != "<?xml")
        return QByteArray();
    const qsizetype close = bytes.indexOf("?>", start);
    if (close < 0 || close - start > 1024)
        return QByteArray();
    const QByteArray declaration = bytes.mid(start, close - start);
    qsizetype position = declaration.indexOf("encoding");
    if (position < 0)
        return QByteArray();
    position += 8;
    while (position < declaration.size() && (declaration[position] == ' ' || declaration[position] == '='))
        ++position;
    if (position >= declaration.size() || (declaration[position] != '"' && declaration[position] != '\''))
        return QByteArray();
    const qsizetype end = declaration.indexOf(declaration[position], position + 1);
    return end < 0 ? QByteArray() : declaration.mid(position + 1, end - position - 1).trimmed().toLower();
}

// How the bytes reach the parser: as they are (UTF-8, or an encoding the parser knows from
// the declaration), or decoded here first.
enum class TInputDecoding { AsIs, Utf16, Windows1252, Latin1 };

// UTF-16 (with its mark), Windows-1252 and Latin-1 are decoded here, and so is a text
// that declares no encoding or UTF-8 but is not UTF-8 (files of Windows programs); any
// other declared encoding is left to the parser. The head holds at least the declaration;
// isUtf8 checks the whole text, asked only when it decides.
TInputDecoding DecodingOf(const QByteArray &head, const std::function<bool()> &isUtf8)
{
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return TInputDecoding::Utf16;
    const QByteArray declared = DeclaredEncoding(head);
    if (declared.isEmpty() || declared == "utf-8" || declared == "utf8")
        return isUtf8() ? TInputDecoding::AsIs : TInputDecoding::Windows1252;
    if (declared == "windows-1252" || declared == "cp1252")
        return TInputDecoding::Windows1252;
    if (declared == "iso-8859-1" || declared == "iso_8859-1" || declared == "latin1" || declared == "latin-1")
        return TInputDecoding::Latin1;
    return TInputDecoding::AsIs;
}

// The bytes as UTF-8. The single-byte decodings give the same bytes for a text decoded
// whole or a part at a time.
QByteArray DecodedBytes(const QByteArray &bytes, TInputDecoding decoding)
{
    switch (decoding) {
    case TInputDecoding::AsIs: return bytes;
    case TInputDecoding::Utf16: return DecodeText(bytes).Text.toUtf8();
    case TInputDecoding::Windows1252: return DecodeWindows1252(bytes).toUtf8();
    case TInputDecoding::Latin1: return QString::fromLatin1(bytes).toUtf8();
    }
    return bytes;
}

struct TParserInput
{
    QByteArray Bytes;
    // The bytes were decoded to UTF-8 here: the declared encoding no longer applies.
    bool Transcoded = false;
};

TParserInput ParserInput(const QByteArray &bytes)
{
    const TInputDecoding decoding = DecodingOf(bytes, [&] { return IsValidUtf8(bytes); });
    return {DecodedBytes(bytes, decoding), decoding != TInputDecoding::AsIs};
}

// --- the change log

// Applies a change log to the rows read: an original row stands at its place with the
// values of its latest modification; deleted rows and the modification rows themselves are
// dropped. Without whole rows, a value missing from a modification row means "unchanged".
class TChangeLogApplier
{
public:
    TChangeLogApplier(TDataPacket &packet, const std::vector<int> &changeLog,
                      const std::vector<std::vector<bool>> &present, const QString &sourceName)
        : m_packet(packet), m_changeLog(changeLog), m_present(present), m_sourceName(sourceName),
          m_rowCount(int(packet.Rows.size())), m_successor(std::size_t(m_rowCount) + 1, 0),
          m_predecessor(std::size_t(m_rowCount) + 1, 0), m_deleted(std::size_t(m_rowCount) + 1, false)
    {
    }

    void Apply()
    {
        if (m_changeLog.size() % 3 != 0)
            Fail(SChangeLogNotTriples().arg(m_changeLog.size()));
        for (std::size_t i = 0; i < m_changeLog.size(); i += 3)
            Link(m_changeLog[i], m_changeLog[i + 1], m_changeLog[i + 2]);
        std::vector<QVector<QVariant>> rows;
        rows.reserve(std::size_t(m_rowCount));
        std::vector<bool> reached(std::size_t(m_rowCount) + 1, false);
        for (int row = 1; row <= m_rowCount; ++row) {
            if (m_predecessor[std::size_t(row)] != 0)
                continue;
            QVector<QVariant> values = m_packet.Rows[std::size_t(row - 1)];
            bool gone = m_deleted[std::size_t(row)];
            reached[std::size_t(row)] = true;
            for (int current = m_successor[std::size_t(row)]; current != 0; current = m_successor[std::size_t(current)]) {
                reached[std::size_t(current)] = true;
                gone = gone || m_deleted[std::size_t(current)];
                TakeChangedValues(current, values);
            }
            if (!gone)
                rows.push_back(std::move(values));
        }
        // Every row has at most one original and one modification: a row that no chain from
        // an original reaches lies on a cycle.
        for (int row = 1; row <= m_rowCount; ++row) {
            if (!reached[std::size_t(row)])
                Fail(SChangeLogCycle().arg(row));
        }
        m_packet.Rows = std::move(rows);
    }

private:
    [[noreturn]] void Fail(const QString &detail) const
    {
        DatabaseError(InvalidPacket(m_sourceName, detail));
    }

    void Link(int row, int original, int kind)
    {
        if (row < 1 || row > m_rowCount)
            Fail(SChangeLogRowOutOfRange().arg(row).arg(m_rowCount));
        if (original < 0 || original > m_rowCount)
            Fail(SChangeLogRowOutOfRange().arg(original).arg(m_rowCount));
        if (kind & 2)
            m_deleted[std::size_t(row)] = true;
        if (!(kind & 8) || original == 0)
            return;
        if (original == row)
            Fail(SChangeLogModifiesItself().arg(row));
        const int other = m_successor[std::size_t(original)];
        if (other != 0 && other != row)
            Fail(SChangeLogModifiedTwice().arg(original).arg(other).arg(row));
        const int earlier = m_predecessor[std::size_t(row)];
        if (earlier != 0 && earlier != original)
            Fail(SChangeLogModifiedTwice().arg(row).arg(earlier).arg(original));
        m_successor[std::size_t(original)] = row;
        m_predecessor[std::size_t(row)] = original;
    }

    void TakeChangedValues(int row, QVector<QVariant> &values) const
    {
        const QVector<QVariant> &changed = m_packet.Rows[std::size_t(row - 1)];
        if (m_present.empty()) {
            values = changed;
            return;
        }
        const std::vector<bool> &present = m_present[std::size_t(row - 1)];
        for (qsizetype field = 0; field < values.size(); ++field) {
            if (present[std::size_t(field)])
                values[field] = changed[field];
        }
    }

    TDataPacket &m_packet;
    const std::vector<int> &m_changeLog;
    const std::vector<std::vector<bool>> &m_present;
    QString m_sourceName;
    int m_rowCount;
    std::vector<int> m_successor;
    std::vector<int> m_predecessor;
    std::vector<bool> m_deleted;
};

// --- reading

struct TFreeParserContext
{
    void operator()(xmlParserCtxt *context) const { xmlFreeParserCtxt(context); }
};

// Reads a packet with libxml2's SAX parser: the packet's elements are taken as they come
// and the rows go straight into their values, with no document tree in between. A packet
// has no document type: one is refused, and with it any entity but the predefined ones.
// The whole packet is parsed at once, or it is fed a part at a time and its rows taken
// as they come (the change log then applies to nothing: a packet with one is read whole).
class TPacketReader
{
public:
    explicit TPacketReader(const QString &sourceName) : m_sourceName(sourceName) {}

    TDataPacket Read(const TParserInput &input)
    {
        if (input.Bytes.size() > INT_MAX)
            Fail(SPacketTooLarge());
        xmlInitParser();
        m_ownContext.reset(xmlCreateMemoryParserCtxt(input.Bytes.constData(), int(input.Bytes.size())));
        if (!m_ownContext)
            Fail(SPacketNoRoot());
        m_context = m_ownContext.get();
        const xmlSAXHandler handler = Handler();
        std::memcpy(m_context->sax, &handler, sizeof handler);
        m_context->userData = this;
        xmlCtxtUseOptions(m_context, ParseOptions(input.Transcoded));
        const int result = xmlParseDocument(m_context);
        CheckParsed(result, true);
        if (m_hasChangeLog)
            TChangeLogApplier(m_packet, m_changeLog, m_present, m_sourceName).Apply();
        return std::move(m_packet);
    }

    // --- a part at a time

    void BeginParts(bool transcoded)
    {
        xmlInitParser();
        const xmlSAXHandler handler = Handler();
        m_ownContext.reset(xmlCreatePushParserCtxt(const_cast<xmlSAXHandler *>(&handler), this, nullptr, 0, nullptr));
        if (!m_ownContext)
            Fail(SPacketNoRoot());
        m_context = m_ownContext.get();
        xmlCtxtUseOptions(m_context, ParseOptions(transcoded));
    }

    // Parses the next part of the text; the last one ends the packet. Raises at the first
    // fault, as Read does.
    void ParsePart(const QByteArray &part, bool last)
    {
        if (part.size() > INT_MAX)
            Fail(SPacketTooLarge());
        const int result = xmlParseChunk(m_context, part.constData(), int(part.size()), last ? 1 : 0);
        CheckParsed(result, last);
    }

    // The metadata is whole once the rows begin.
    bool MetadataRead() const { return m_sawRows; }
    bool HasChangeLog() const { return m_hasChangeLog; }
    const TDataPacket &Packet() const { return m_packet; }
    // The rows parsed and not yet taken.
    std::vector<QVector<QVariant>> &PendingRows() { return m_packet.Rows; }

private:
    enum class TPlace { Packet, Metadata, Fields, RowData, Other };

    static TPacketReader &Of(void *context) { return *static_cast<TPacketReader *>(context); }

    static xmlSAXHandler Handler()
    {
        xmlSAXHandler handler;
        std::memset(&handler, 0, sizeof handler);
        handler.initialized = XML_SAX2_MAGIC;
        handler.startElementNs = &TPacketReader::OnStartElement;
        handler.endElementNs = &TPacketReader::OnEndElement;
        handler.internalSubset = &TPacketReader::OnDocumentType;
        handler.serror = &TPacketReader::OnError;
        return handler;
    }

    static int ParseOptions(bool transcoded)
    {
        const int options = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
        return transcoded ? options | XML_PARSE_IGNORE_ENC : options;
    }

    // Raises the first fault met; at the end also a text that held no packet.
    void CheckParsed(int result, bool ended)
    {
        if (m_failure.isEmpty() && (result != 0 || !m_context->wellFormed))
            m_failure = Invalid(QStringLiteral("line %1: %2").arg(xmlSAX2GetLineNumber(m_context)).arg(SPacketMalformed()));
        if (ended && m_failure.isEmpty() && !m_sawPacket)
            m_failure = Invalid(SPacketNoRoot());
        if (!m_failure.isEmpty()) {
            m_context = nullptr;
            m_ownContext.reset();
            throw EDatabaseError(m_failure);
        }
    }

    static void OnStartElement(void *context, const xmlChar *localName, const xmlChar *, const xmlChar *, int,
                               const xmlChar **, int attributeCount, int, const xmlChar **attributes)
    {
        Of(context).StartElement(localName, attributeCount, attributes);
    }

    static void OnEndElement(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        TPacketReader &reader = Of(context);
        if (!reader.m_places.empty())
            reader.m_places.pop_back();
    }

    static void OnDocumentType(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        Of(context).Stop(SPacketDocumentType());
    }

    static void OnError(void *context, xmlError *error)
    {
        TPacketReader &reader = Of(context);
        if (!error || error->level != XML_ERR_FATAL || !reader.m_failure.isEmpty())
            return;
        const QString message = QString::fromUtf8(error->message ? error->message : "").trimmed();
        reader.m_failure = reader.Invalid(QStringLiteral("line %1: %2").arg(error->line).arg(message));
    }

    QString Invalid(const QString &detail) const
    {
        return InvalidPacket(m_sourceName, detail);
    }

    [[noreturn]] void Fail(const QString &detail) const { throw EDatabaseError(Invalid(detail)); }

    // Ends the parse with an error at the current line.
    void Stop(const QString &detail)
    {
        StopWith(Invalid(QStringLiteral("line %1: %2").arg(xmlSAX2GetLineNumber(m_context)).arg(detail)));
    }

    void StopWith(const QString &message)
    {
        if (m_failure.isEmpty())
            m_failure = message;
        xmlStopParser(m_context);
    }

    void StartElement(const xmlChar *name, int attributeCount, const xmlChar **attributes)
    {
        if (!m_failure.isEmpty())
            return;
        if (m_places.empty() && m_sawPacket) {
            Stop(SPacketElementTwice().arg(Utf8Text(name, name + xmlStrlen(name))));
            return;
        }
        m_places.push_back(PlaceOf(name, attributeCount, attributes));
    }

    TPlace PlaceOf(const xmlChar *name, int attributeCount, const xmlChar **attributes)
    {
        if (m_places.empty()) {
            m_sawPacket = true;
            if (!SameName(name, "DATAPACKET"))
                Stop(SPacketRootNotDataPacket().arg(Utf8Text(name, name + xmlStrlen(name))));
            return TPlace::Packet;
        }
        switch (m_places.back()) {
        case TPlace::Packet:
            if (SameName(name, "METADATA"))
                return Once(m_sawMetadata, "METADATA") ? TPlace::Metadata : TPlace::Other;
            if (SameName(name, "ROWDATA")) {
                if (!m_sawMetadata)
                    Stop(SPacketRowsBeforeMetadata());
                return Once(m_sawRows, "ROWDATA") ? TPlace::RowData : TPlace::Other;
            }
            break;
        case TPlace::Metadata:
            if (SameName(name, "FIELDS"))
                return Once(m_sawFields, "FIELDS") ? TPlace::Fields : TPlace::Other;
            if (SameName(name, "PARAMS") && Once(m_sawParams, "PARAMS"))
                ReadParams(attributeCount, attributes);
            break;
        case TPlace::Fields:
            if (SameName(name, "FIELD"))
                ReadField(attributeCount, attributes);
            break;
        case TPlace::RowData:
            if (SameName(name, "ROW"))
                ReadRow(attributeCount, attributes);
            break;
        case TPlace::Other:
            break;
        }
        return TPlace::Other;
    }

    bool Once(bool &seen, const char *element)
    {
        if (seen) {
            Stop(SPacketElementTwice().arg(QLatin1String(element)));
            return false;
        }
        seen = true;
        return true;
    }

    // --- metadata

    static const xmlChar *AttributeValue(int attributeCount, const xmlChar **attributes, const char *name, int &length)
    {
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar **attribute = attributes + 5 * i;
            if (!attribute[1] && SameName(attribute[0], name)) {
                length = int(attribute[4] - attribute[3]);
                return attribute[3];
            }
        }
        length = 0;
        return nullptr;
    }

    static QString AttributeText(int attributeCount, const xmlChar **attributes, const char *name)
    {
        int length = 0;
        const xmlChar *value = AttributeValue(attributeCount, attributes, name, length);
        return value ? Utf8Text(value, value + length) : QString();
    }

    // A whole number attribute of a FIELD; 0 when absent.
    bool ReadWidth(const TPacketField &field, int attributeCount, const xmlChar **attributes, const char *name, int &value)
    {
        const QString text = AttributeText(attributeCount, attributes, name);
        bool ok = true;
        value = text.isEmpty() ? 0 : text.trimmed().toInt(&ok);
        if (ok && value >= 0)
            return true;
        Stop(SPacketFieldWidthInvalid().arg(field.Name, QLatin1String(name), text));
        return false;
    }

    void ReadField(int attributeCount, const xmlChar **attributes)
    {
        TPacketField field;
        field.Name = AttributeText(attributeCount, attributes, "attrname");
        if (field.Name.isEmpty())
            return Stop(SPacketFieldWithoutName());
        const QString folded = field.Name.toCaseFolded();
        if (m_foldedIndex.contains(folded))
            return Stop(SPacketFieldTwice().arg(field.Name));
        const QString fieldType = AttributeText(attributeCount, attributes, "fieldtype");
        const QString subType = AttributeText(attributeCount, attributes, "SUBTYPE");
        if (!TypeOfPacketType(field.Name, fieldType, subType, field.DataType))
            return;
        int width = 0;
        int decimals = 0;
        if (!ReadWidth(field, attributeCount, attributes, "WIDTH", width)
            || !ReadWidth(field, attributeCount, attributes, "DECIMALS", decimals))
            return;
        switch (FieldTypeInfo(field.DataType).Width) {
        case TPacketWidth::Size: field.Size = width; break;
        case TPacketWidth::DoubleSize: field.Size = width / 2; break;
        case TPacketWidth::Guid: field.Size = 38; break;
        case TPacketWidth::Precision: field.Precision = width; field.Size = decimals; break;
        case TPacketWidth::None: break;
        }
        field.Required = IsTrue(AttributeText(attributeCount, attributes, "required"));
        field.ReadOnly = IsTrue(AttributeText(attributeCount, attributes, "readonly"));
        const int index = int(m_packet.Fields.size());
        m_exactIndex.insert(field.Name.toUtf8(), index);
        m_foldedIndex.insert(folded, index);
        m_internedNames.push_back(nullptr);
        m_packet.Fields.push_back(field);
    }

    // The type of the packet's names: the type that reads them, else the plain type of the
    // fieldtype (binary blobs for an unknown subtype of bin.hex).
    bool TypeOfPacketType(const QString &fieldName, const QString &fieldType, const QString &subType, TFieldType &type)
    {
        if (fieldType.compare(QLatin1String("nested"), Qt::CaseInsensitive) == 0) {
            StopWith(SNoNestedDataSet());
            return false;
        }
        const TFieldTypeInfo *plain = nullptr;
        for (int i = 0; i < FieldTypeCount; ++i) {
            const TFieldTypeInfo &info = FieldTypeInfo(TFieldType(i));
            if (!info.PacketType || !info.PacketReads || fieldType.compare(QLatin1String(info.PacketType), Qt::CaseInsensitive) != 0)
                continue;
            if (subType.compare(QLatin1String(info.PacketSubType), Qt::CaseInsensitive) == 0) {
                type = info.Type;
                return true;
            }
            if (!plain && *info.PacketSubType == 0)
                plain = &info;
        }
        if (!plain) {
            Stop(SUnsupportedPacketFieldType().arg(fieldName, subType.isEmpty() ? fieldType : fieldType + QLatin1Char('/') + subType));
            return false;
        }
        type = plain->Type == ftBytes ? ftBlob : plain->Type;
        return true;
    }

    void ReadParams(int attributeCount, const xmlChar **attributes)
    {
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar **attribute = attributes + 5 * i;
            const QString value = PacketText(std::string_view(reinterpret_cast<const char *>(attribute[3]),
                                                             std::size_t(attribute[4] - attribute[3])));
            if (!attribute[1] && SameName(attribute[0], "CHANGE_LOG")) {
                m_hasChangeLog = true;
                for (const QString &item : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    bool ok = false;
                    m_changeLog.push_back(item.toInt(&ok));
                    if (!ok)
                        return Stop(SChangeLogNotNumber().arg(item.left(40)));
                }
            } else if (!attribute[1] && SameName(attribute[0], WholeRowsParam)) {
                m_wholeRows = true;
            } else {
                QString name = Utf8Text(attribute[0], attribute[0] + xmlStrlen(attribute[0]));
                if (attribute[1])
                    name = Utf8Text(attribute[1], attribute[1] + xmlStrlen(attribute[1])) + QLatin1Char(':') + name;
                m_packet.Params.append({name, value});
            }
        }
        m_packet.HadChangeLog = m_hasChangeLog;
    }

    // --- rows

    // The field an attribute of a row names: the same name, else the same name in another
    // letter case. Names the parser interned keep their address for the whole parse, so a
    // name met once is found again by its address.
    int FieldIndexOf(const xmlChar *name, const xmlChar *prefix, int guess)
    {
        if (!prefix) {
            if (guess < int(m_internedNames.size()) && m_internedNames[std::size_t(guess)] == name)
                return guess;
            const auto known = m_internedIndex.constFind(name);
            if (known != m_internedIndex.constEnd())
                return *known;
        }
        const QByteArray qualified = prefix ? QByteArray(reinterpret_cast<const char *>(prefix)) + ':' + reinterpret_cast<const char *>(name)
                                            : QByteArray(reinterpret_cast<const char *>(name));
        int index = m_exactIndex.value(qualified, -1);
        if (index < 0)
            index = m_foldedIndex.value(QString::fromUtf8(qualified).toCaseFolded(), -1);
        if (!prefix && xmlDictOwns(m_context->dict, name) == 1) {
            m_internedIndex.insert(name, index);
            if (index >= 0)
                m_internedNames[std::size_t(index)] = name;
        }
        return index;
    }

    void ReadRow(int attributeCount, const xmlChar **attributes)
    {
        const int fieldCount = int(m_packet.Fields.size());
        QVector<QVariant> values(fieldCount);
        const bool trackPresence = m_hasChangeLog && !m_wholeRows;
        std::vector<bool> present;
        if (trackPresence)
            present.assign(std::size_t(fieldCount), false);
        int guess = 0;
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar **attribute = attributes + 5 * i;
            const int index = FieldIndexOf(attribute[0], attribute[1], guess);
            if (index < 0)
                continue;
            guess = index + 1;
            const TPacketField &field = m_packet.Fields[std::size_t(index)];
            const std::string_view text(reinterpret_cast<const char *>(attribute[3]), std::size_t(attribute[4] - attribute[3]));
            if (!ParsePacketValue(FieldTypeInfo(field.DataType), text, values[index])) {
                const QString shown = QString::fromUtf8(text.data(), qsizetype(std::min<std::size_t>(text.size(), 120))).left(40);
                return StopWith(Invalid(SInvalidPacketValue().arg(shown, field.Name).arg(m_rowCount + 1)));
            }
            if (trackPresence)
                present[std::size_t(index)] = true;
        }
        m_packet.Rows.push_back(std::move(values));
        ++m_rowCount;
        if (trackPresence)
            m_present.push_back(std::move(present));
    }

    QString m_sourceName;
    std::unique_ptr<xmlParserCtxt, TFreeParserContext> m_ownContext;
    xmlParserCtxt *m_context = nullptr;
    // The rows parsed so far, taken or not: the number of the next one in messages.
    qint64 m_rowCount = 0;
    TDataPacket m_packet;
    std::vector<TPlace> m_places;
    // The fields by name as written, by name case-folded, and by the parser's interned name.
    QHash<QByteArray, int> m_exactIndex;
    QHash<QString, int> m_foldedIndex;
    QHash<const xmlChar *, int> m_internedIndex;
    std::vector<const xmlChar *> m_internedNames;
    std::vector<int> m_changeLog;
    std::vector<std::vector<bool>> m_present;
    QString m_failure;
    bool m_sawPacket = false;
    bool m_sawMetadata = false;
    bool m_sawFields = false;
    bool m_sawParams = false;
    bool m_sawRows = false;
    bool m_hasChangeLog = false;
    bool m_wholeRows = false;
};

// The length of the bytes' leading part that ends with a whole UTF-8 sequence: a sequence
// cut at the end waits for the next part.
qsizetype WholeUtf8Length(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    qsizetype lead = bytes.size() - 1;
    while (lead >= 0 && bytes.size() - lead < 4 && (data[lead] & 0xC0) == 0x80)
        --lead;
    if (lead < 0 || data[lead] < 0xC0)
        return bytes.size();
    const qsizetype length = data[lead] >= 0xF0 ? 4 : data[lead] >= 0xE0 ? 3 : 2;
    return lead + length > bytes.size() ? lead : bytes.size();
}

// Whether the whole file is UTF-8, read a piece at a time; the file is left at its start.
bool FileIsUtf8(QFile &file)
{
    constexpr qint64 PieceSize = 1 << 20;
    file.seek(0);
    QByteArray carried;
    bool valid = true;
    while (valid && !file.atEnd()) {
        const QByteArray piece = carried + file.read(PieceSize);
        CheckFileRead(file);
        const qsizetype whole = WholeUtf8Length(piece);
        valid = IsValidUtf8(QByteArray::fromRawData(piece.constData(), whole));
        carried = piece.mid(whole);
    }
    file.seek(0);
    return valid && carried.isEmpty();
}

// The longest character reference ProtectControlReferences reads: "&#x" and eight digits.
constexpr qsizetype LongestReference = 12;

// Where a character reference cut at the end of a part begins, or the part's size.
qsizetype CutReferenceStart(const QByteArray &part)
{
    // Only the part's tail can hold a cut reference, and every byte of the file passes here.
    const qsizetype tail = std::max<qsizetype>(0, part.size() - LongestReference + 1);
    const qsizetype ampersand = QByteArrayView(part).sliced(tail).lastIndexOf('&');
    if (ampersand < 0 || part.indexOf(';', tail + ampersand) >= 0)
        return part.size();
    return tail + ampersand;
}

} // namespace

struct TDataPacketStreamReader::TState
{
    TState(const QString &fileName, qsizetype partSize) : File(fileName), Reader(fileName), PartSize(partSize) {}

    QFile File;
    TPacketReader Reader;
    qsizetype PartSize;
    TInputDecoding Decoding = TInputDecoding::AsIs;
    // The start of a character reference the last part cut, for the next one.
    QByteArray Carried;
    std::size_t NextRow = 0;
    // The fault met after rows still to hand over.
    std::exception_ptr Failure;
    bool Ended = false;
    bool Streamable = true;

    // The file's first bytes, from which the encoding and the kind of packet are told.
    QByteArray ReadHead()
    {
        constexpr qsizetype DeclarationRoom = 4096;
        QByteArray head = ReadPart(std::max(PartSize, DeclarationRoom));
        while (IsBlank(head) && !File.atEnd())
            head += ReadPart(PartSize);
        return head;
    }

    QByteArray ReadPart(qsizetype size)
    {
        const QByteArray part = File.read(size);
        CheckFileRead(File);
        return part;
    }

    void Start(const QString &fileName)
    {
        OpenFileToRead(File, QIODevice::Unbuffered);
        const QByteArray head = ReadHead();
        if (IsBlank(head))
            DatabaseError(SEmptyDataPacket().arg(SourceText(fileName)));
        if (!IsXmlDataPacket(head))
            DatabaseError(SBinaryPacketNotSupported().arg(SourceText(fileName)));
        Decoding = DecodingOf(head, [&] {
            const qint64 position = File.pos();
            const bool utf8 = FileIsUtf8(File);
            File.seek(position);
            return utf8;
        });
        // UTF-16 has no part that decodes alone.
        if (Decoding == TInputDecoding::Utf16) {
            Streamable = false;
            return;
        }
        Reader.BeginParts(Decoding != TInputDecoding::AsIs);
        ParseNext(head);
        while (!Ended && !Reader.MetadataRead())
            ParseNext(ReadPart(PartSize));
        // Pending changes apply to rows already read, and the rows of a packet may come
        // in any order: only the whole packet can take them.
        Streamable = !Reader.HasChangeLog();
    }

    void ParseNext(const QByteArray &bytes)
    {
        const bool last = File.atEnd();
        QByteArray part = Carried + DecodedBytes(bytes, Decoding);
        Carried.clear();
        if (!last) {
            const qsizetype cut = CutReferenceStart(part);
            Carried = part.mid(cut);
            part.truncate(cut);
        }
        Ended = last;
        try {
            Reader.ParsePart(ProtectControlReferences(part), last);
        } catch (const EDatabaseError &) {
            // The rows before a fault are handed over before it; a fault of the metadata
            // is raised at once.
            if (!Reader.MetadataRead())
                throw;
            Failure = std::current_exception();
            Ended = true;
        }
    }

    bool ReadRow(QVector<QVariant> &values)
    {
        std::vector<QVector<QVariant>> &rows = Reader.PendingRows();
        while (NextRow >= rows.size()) {
            rows.clear();
            NextRow = 0;
            if (Failure)
                std::rethrow_exception(Failure);
            if (Ended)
                return false;
            ParseNext(ReadPart(PartSize));
        }
        values = std::move(rows[NextRow++]);
        return true;
    }
};

TDataPacketStreamReader::TDataPacketStreamReader(const QString &fileName, qsizetype partSize)
    : m_state(std::make_unique<TState>(fileName, std::max<qsizetype>(partSize, 1)))
{
    m_state->Start(fileName);
}

TDataPacketStreamReader::~TDataPacketStreamReader() = default;

bool TDataPacketStreamReader::Streamable() const
{
    return m_state->Streamable;
}

const std::vector<TPacketField> &TDataPacketStreamReader::Fields() const
{
    return m_state->Reader.Packet().Fields;
}

const QList<QPair<QString, QString>> &TDataPacketStreamReader::Params() const
{
    return m_state->Reader.Packet().Params;
}

bool TDataPacketStreamReader::ReadRow(QVector<QVariant> &values)
{
    if (!m_state->Streamable)
        return false;
    return m_state->ReadRow(values);
}

bool IsXmlDataPacket(const QByteArray &bytes)
{
    qsizetype position = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    while (position < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[position])))
        ++position;
    return position < bytes.size() && bytes[position] == '<';
}

TDataPacket ReadDataPacket(const QByteArray &bytes, const QString &sourceName)
{
    if (IsBlank(bytes))
        DatabaseError(SEmptyDataPacket().arg(SourceText(sourceName)));
    if (!IsXmlDataPacket(bytes))
        DatabaseError(SBinaryPacketNotSupported().arg(SourceText(sourceName)));
    TParserInput input = ParserInput(bytes);
    input.Bytes = ProtectControlReferences(input.Bytes);
    return TPacketReader(sourceName).Read(input);
}
