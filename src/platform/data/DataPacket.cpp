#include "DataPacket.h"

#include "DBConsts.h"
#include "DataPacketValues.h"
#include "TextFiles.h"

#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <QHash>

#include <climits>
#include <cstring>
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

struct TParserInput
{
    QByteArray Bytes;
    // The bytes were decoded to UTF-8 here: the declared encoding no longer applies.
    bool Transcoded = false;
};

// UTF-16 (with its mark), Windows-1252 and Latin-1 are decoded here, and so is a text
// that declares no encoding or UTF-8 but is not UTF-8 (files of Windows programs); any
// other declared encoding is left to the parser.
TParserInput ParserInput(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return {DecodeText(bytes).Text.toUtf8(), true};
    const QByteArray declared = DeclaredEncoding(bytes);
    if (declared.isEmpty() || declared == "utf-8" || declared == "utf8")
        return IsValidUtf8(bytes) ? TParserInput{bytes, false} : TParserInput{DecodeWindows1252(bytes).toUtf8(), true};
    if (declared == "windows-1252" || declared == "cp1252")
        return {DecodeWindows1252(bytes).toUtf8(), true};
    if (declared == "iso-8859-1" || declared == "iso_8859-1" || declared == "latin1" || declared == "latin-1")
        return {QString::fromLatin1(bytes).toUtf8(), true};
    return {bytes, false};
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
class TPacketReader
{
public:
    explicit TPacketReader(const QString &sourceName) : m_sourceName(sourceName) {}

    TDataPacket Read(const TParserInput &input)
    {
        if (input.Bytes.size() > INT_MAX)
            Fail(SPacketTooLarge());
        xmlInitParser();
        std::unique_ptr<xmlParserCtxt, TFreeParserContext> context(
            xmlCreateMemoryParserCtxt(input.Bytes.constData(), int(input.Bytes.size())));
        if (!context)
            Fail(SPacketNoRoot());
        m_context = context.get();
        xmlSAXHandler handler;
        std::memset(&handler, 0, sizeof handler);
        handler.initialized = XML_SAX2_MAGIC;
        handler.startElementNs = &TPacketReader::OnStartElement;
        handler.endElementNs = &TPacketReader::OnEndElement;
        handler.internalSubset = &TPacketReader::OnDocumentType;
        handler.serror = &TPacketReader::OnError;
        std::memcpy(m_context->sax, &handler, sizeof handler);
        m_context->userData = this;
        int options = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
        if (input.Transcoded)
            options |= XML_PARSE_IGNORE_ENC;
        xmlCtxtUseOptions(m_context, options);
        const int result = xmlParseDocument(m_context);
        if (m_failure.isEmpty() && (result != 0 || !m_context->wellFormed))
            m_failure = Invalid(QStringLiteral("line %1: %2").arg(xmlSAX2GetLineNumber(m_context)).arg(SPacketMalformed()));
        if (m_failure.isEmpty() && !m_sawPacket)
            m_failure = Invalid(SPacketNoRoot());
        m_context = nullptr;
        context.reset();
        if (!m_failure.isEmpty())
            throw EDatabaseError(m_failure);
        if (m_hasChangeLog)
            TChangeLogApplier(m_packet, m_changeLog, m_present, m_sourceName).Apply();
        return std::move(m_packet);
    }

private:
    enum class TPlace { Packet, Metadata, Fields, RowData, Other };

    static TPacketReader &Of(void *context) { return *static_cast<TPacketReader *>(context); }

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
                return StopWith(SInvalidPacketValue().arg(shown, field.Name).arg(m_packet.Rows.size() + 1));
            }
            if (trackPresence)
                present[std::size_t(index)] = true;
        }
        m_packet.Rows.push_back(std::move(values));
        if (trackPresence)
            m_present.push_back(std::move(present));
    }

    QString m_sourceName;
    xmlParserCtxt *m_context = nullptr;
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

} // namespace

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
