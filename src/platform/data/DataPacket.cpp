#include "DataPacket.h"

#include "Currency.h"
#include "DBConsts.h"
#include "DateUtils.h"
#include "FloatText.h"
#include "TextFiles.h"

#include <QHash>
#include <QXmlStreamReader>

#include <array>
#include <cmath>

namespace {

struct TTypeEntry
{
    TFieldType Type;
    const char *FieldType;
    const char *SubType;
};

// The packet's type names per field type. Reading takes the first entry that matches, so
// the preferred type of a shared name comes first.
constexpr std::array<TTypeEntry, 39> TypeTable{{
    {ftString, "string", ""},
    {ftFixedChar, "string", "FixedChar"},
    {ftGuid, "string", "Guid"},
    {ftOraInterval, "string", ""},
    {ftWideString, "string.uni", ""},
    {ftFixedWideChar, "string.uni", "FixedChar"},
    {ftSmallint, "i2", ""},
    {ftInteger, "i4", ""},
    {ftAutoInc, "i4", "Autoinc"},
    {ftLargeint, "i8", ""},
    {ftShortint, "i1", ""},
    {ftByte, "ui1", ""},
    {ftWord, "ui2", ""},
    {ftLongWord, "ui4", ""},
    {ftBoolean, "boolean", ""},
    {ftFloat, "r8", ""},
    {ftExtended, "r8", ""},
    {ftCurrency, "r8", "Money"},
    {ftSingle, "r4", ""},
    {ftBCD, "fixed", ""},
    {ftFMTBcd, "fixedFMT", ""},
    {ftDate, "date", ""},
    {ftTime, "time", ""},
    {ftDateTime, "dateTime", ""},
    {ftTimeStamp, "SQLdateTime", ""},
    {ftOraTimeStamp, "SQLdateTime", ""},
    {ftMemo, "bin.hex", "Text"},
    {ftWideMemo, "bin.hex", "WideText"},
    {ftOraClob, "bin.hex", "WideText"},
    {ftFmtMemo, "bin.hex", "Formatted"},
    {ftBlob, "bin.hex", "Binary"},
    {ftGraphic, "bin.hex", "Graphics"},
    {ftParadoxOle, "bin.hex", "Binary"},
    {ftDBaseOle, "bin.hex", "Binary"},
    {ftTypedBinary, "bin.hex", "Binary"},
    {ftOraBlob, "bin.hex", "Binary"},
    {ftBytes, "bin.hex", ""},
    {ftVarBytes, "bin.hex", "VarBytes"},
    {ftUnknown, nullptr, nullptr},
}};

const TTypeEntry *EntryOfType(TFieldType type)
{
    for (const TTypeEntry &entry : TypeTable) {
        if (entry.FieldType && entry.Type == type)
            return &entry;
    }
    return nullptr;
}

bool SameName(QStringView a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The storage kinds of packet values.
enum class TValueKind { Text, Int32, Int64, Boolean, Float, Fixed, Date, Time, DateTime, Memo, Binary };

TValueKind ValueKindOf(TFieldType type)
{
    switch (type) {
    case ftSmallint: case ftInteger: case ftAutoInc: case ftShortint: case ftByte: case ftWord:
        return TValueKind::Int32;
    case ftLargeint: case ftLongWord:
        return TValueKind::Int64;
    case ftBoolean:
        return TValueKind::Boolean;
    case ftFloat: case ftExtended: case ftCurrency: case ftSingle: case ftFMTBcd:
        return TValueKind::Float;
    case ftBCD:
        return TValueKind::Fixed;
    case ftDate:
        return TValueKind::Date;
    case ftTime:
        return TValueKind::Time;
    case ftDateTime: case ftTimeStamp: case ftOraTimeStamp:
        return TValueKind::DateTime;
    case ftMemo: case ftWideMemo: case ftOraClob: case ftFmtMemo:
        return TValueKind::Memo;
    case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: case ftOraBlob:
    case ftBytes: case ftVarBytes:
        return TValueKind::Binary;
    default:
        return TValueKind::Text;
    }
}

// --- value texts

bool ReadDigits(QStringView text, int &position, int count, int &value)
{
    value = 0;
    for (int i = 0; i < count; ++i, ++position) {
        if (position >= text.size() || !text[position].isDigit())
            return false;
        value = value * 10 + text[position].digitValue();
    }
    return true;
}

bool ParseDate(QStringView text, TDateTime &value)
{
    int position = 0;
    int year = 0, month = 0, day = 0;
    if (!ReadDigits(text, position, 4, year))
        return false;
    if (position < text.size() && text[position] == QLatin1Char('-'))
        ++position;
    if (!ReadDigits(text, position, 2, month))
        return false;
    if (position < text.size() && text[position] == QLatin1Char('-'))
        ++position;
    if (!ReadDigits(text, position, 2, day) || position != text.size())
        return false;
    return TryEncodeDate(year, month, day, value);
}

bool ParseTime(QStringView text, TDateTime &value)
{
    int position = 0;
    int hour = 0, minute = 0, second = 0, msec = 0;
    if (!ReadDigits(text, position, 2, hour) || position >= text.size() || text[position++] != QLatin1Char(':'))
        return false;
    if (!ReadDigits(text, position, 2, minute) || position >= text.size() || text[position++] != QLatin1Char(':'))
        return false;
    if (!ReadDigits(text, position, 2, second))
        return false;
    if (position < text.size() && (text[position] == QLatin1Char('.') || text[position] == QLatin1Char(',')))
        ++position;
    if (position < text.size()) {
        const int digits = int(text.size()) - position;
        if (digits > 3 || !ReadDigits(text, position, digits, msec))
            return false;
        for (int i = digits; i < 3; ++i)
            msec *= 10;
    }
    return TryEncodeTime(hour, minute, second, msec, value);
}

bool ParseDateTime(QStringView text, TDateTime &value)
{
    const qsizetype separator = text.indexOf(QLatin1Char('T'));
    TDateTime date;
    if (separator < 0)
        return ParseDate(text, value);
    TDateTime time;
    if (!ParseDate(text.left(separator), date) || !ParseTime(text.mid(separator + 1), time))
        return false;
    value = date.Value < 0 ? date.Value - time.Value : date.Value + time.Value;
    return true;
}

QString DateText(TDateTime value)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    return QString::asprintf("%04d%02d%02d", year, month, day);
}

QString TimeText(TDateTime value)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(value, hour, minute, second, msec);
    return QString::asprintf("%02d:%02d:%02d%03d", hour, minute, second, msec);
}

bool ParseValue(TValueKind kind, QStringView text, QVariant &value)
{
    bool ok = true;
    switch (kind) {
    case TValueKind::Text: case TValueKind::Memo:
        value = text.toString();
        return true;
    case TValueKind::Int32: {
        const int number = text.trimmed().toInt(&ok);
        value = number;
        return ok;
    }
    case TValueKind::Int64: {
        const qlonglong number = text.trimmed().toLongLong(&ok);
        value = number;
        return ok;
    }
    case TValueKind::Boolean:
        if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
            value = true;
        else if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
            value = false;
        else
            return false;
        return true;
    case TValueKind::Float: {
        const double number = text.trimmed().toDouble(&ok);
        value = number;
        return ok && std::isfinite(number);
    }
    case TValueKind::Fixed: {
        Currency number;
        ok = TryInvariantStrToCurr(text.trimmed().toString(), number);
        value = QVariant::fromValue(number);
        return ok;
    }
    case TValueKind::Date: case TValueKind::Time: case TValueKind::DateTime: {
        TDateTime dateTime;
        ok = kind == TValueKind::Date   ? ParseDate(text.trimmed(), dateTime)
             : kind == TValueKind::Time ? ParseTime(text.trimmed(), dateTime)
                                        : ParseDateTime(text.trimmed(), dateTime);
        value = QVariant::fromValue(dateTime);
        return ok;
    }
    case TValueKind::Binary: {
        const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        value = decoded.decoded;
        return bool(decoded);
    }
    }
    return false;
}

QString ValueText(TValueKind kind, const QVariant &value)
{
    switch (kind) {
    case TValueKind::Text: case TValueKind::Memo:
        return value.toString();
    case TValueKind::Int32: case TValueKind::Int64:
        return QString::number(value.toLongLong());
    case TValueKind::Boolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case TValueKind::Float:
        return FloatToInvariantStr(value.toDouble());
    case TValueKind::Fixed:
        return CurrToInvariantStr(value.value<Currency>());
    case TValueKind::Date:
        return DateText(value.value<TDateTime>());
    case TValueKind::Time:
        return TimeText(value.value<TDateTime>());
    case TValueKind::DateTime:
        return DateText(value.value<TDateTime>()) + QLatin1Char('T') + TimeText(value.value<TDateTime>());
    case TValueKind::Binary:
        return QString::fromLatin1(value.toByteArray().toBase64());
    }
    return QString();
}

// --- control characters

// XML 1.0 has no form for the control characters other than tab, CR and LF, not even as
// character references. The writer still writes them as references; before parsing, such
// references become characters of a private-use block that the reader turns back.
constexpr char16_t ControlCharBase = 0xF700;

bool IsForbiddenControl(uint code)
{
    return code < 0x20 && code != 0x09 && code != 0x0A && code != 0x0D;
}

// The code of a character reference "&#N;" or "&#xN;" starting at a position, or -1.
int ReferenceCode(const QByteArray &bytes, qsizetype start, qsizetype &end)
{
    end = bytes.indexOf(';', start);
    if (end < start + 3 || end - start > 12)
        return -1;
    const QByteArray digits = bytes.mid(start + 2, end - start - 2);
    bool ok = false;
    const uint code = digits.startsWith('x') ? digits.mid(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
    return ok ? int(code) : -1;
}

QByteArray ProtectControlReferences(const QByteArray &bytes)
{
    QByteArray result;
    qsizetype copied = 0;
    qsizetype position = bytes.indexOf("&#");
    while (position >= 0) {
        qsizetype end = 0;
        const int code = ReferenceCode(bytes, position, end);
        if (code >= 0 && IsForbiddenControl(uint(code))) {
            if (result.isEmpty())
                result.reserve(bytes.size());
            result.append(bytes.constData() + copied, position - copied);
            result.append(QString(QChar(char16_t(ControlCharBase + code))).toUtf8());
            copied = end + 1;
        }
        position = bytes.indexOf("&#", position + 2);
    }
    if (copied == 0)
        return bytes;
    result.append(bytes.constData() + copied, bytes.size() - copied);
    return result;
}

void RestoreControlChars(QString &text)
{
    for (QChar &ch : text) {
        const char16_t code = ch.unicode();
        if (code >= ControlCharBase && code < ControlCharBase + 0x20)
            ch = QChar(char16_t(code - ControlCharBase));
    }
}

bool HasProtectedControlChars(QStringView text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= ControlCharBase && ch.unicode() < ControlCharBase + 0x20)
            return true;
    }
    return false;
}

// --- reading

class TPacketReader
{
public:
    TPacketReader(const QByteArray &bytes, const QString &sourceName) : m_sourceName(sourceName)
    {
        // UTF-8 (or ASCII) packets go to the reader as they are; others are decoded first
        // (UTF-16 with its mark, or the Windows code page of files without an encoding).
        if (IsValidUtf8(bytes))
            m_xml.addData(ProtectControlReferences(bytes));
        else
            m_xml.addData(ProtectControlReferences(DecodeText(bytes).Text.toUtf8()));
    }

    TDataPacket Read()
    {
        if (!m_xml.readNextStartElement())
            Fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("no root element"));
        if (m_xml.name().compare(QLatin1String("DATAPACKET"), Qt::CaseInsensitive) != 0)
            Fail(QStringLiteral("the root element is %1, not DATAPACKET").arg(m_xml.name()));
        while (m_xml.readNextStartElement()) {
            if (SameName(m_xml.name(), "METADATA"))
                ReadMetadata();
            else if (SameName(m_xml.name(), "ROWDATA"))
                ReadRows();
            else
                m_xml.skipCurrentElement();
        }
        CheckXml();
        if (m_hasChangeLog)
            ApplyChangeLog();
        return std::move(m_packet);
    }

private:
    [[noreturn]] void Fail(const QString &message) const
    {
        const QString source = m_sourceName.isEmpty() ? QString() : QStringLiteral(" '%1'").arg(m_sourceName);
        DatabaseError(SInvalidDataPacket().arg(source, QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(message)));
    }

    void CheckXml() const
    {
        if (m_xml.hasError())
            Fail(m_xml.errorString());
    }

    QString Attribute(const QXmlStreamAttributes &attributes, const char *name) const
    {
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (SameName(attribute.name(), name))
                return attribute.value().toString();
        }
        return QString();
    }

    void ReadMetadata()
    {
        while (m_xml.readNextStartElement()) {
            if (SameName(m_xml.name(), "FIELDS"))
                ReadFields();
            else if (SameName(m_xml.name(), "PARAMS"))
                ReadParams();
            else
                m_xml.skipCurrentElement();
        }
        CheckXml();
    }

    void ReadFields()
    {
        while (m_xml.readNextStartElement()) {
            if (!SameName(m_xml.name(), "FIELD")) {
                m_xml.skipCurrentElement();
                continue;
            }
            ReadField(m_xml.attributes());
            m_xml.skipCurrentElement();
        }
        CheckXml();
    }

    void ReadField(const QXmlStreamAttributes &attributes)
    {
        TPacketField field;
        field.Name = Attribute(attributes, "attrname");
        if (field.Name.isEmpty())
            Fail(QStringLiteral("a FIELD element has no attrname"));
        const QString fieldType = Attribute(attributes, "fieldtype");
        const QString subType = Attribute(attributes, "SUBTYPE");
        field.DataType = TypeOfPacketType(field.Name, fieldType, subType);
        const int width = Attribute(attributes, "WIDTH").toInt();
        const int decimals = Attribute(attributes, "DECIMALS").toInt();
        switch (field.DataType) {
        case ftWideString: case ftFixedWideChar:
            field.Size = width / 2;
            break;
        case ftGuid:
            field.Size = 38;
            break;
        case ftBCD: case ftFMTBcd:
            field.Precision = width;
            field.Size = decimals;
            break;
        case ftString: case ftFixedChar: case ftOraInterval: case ftBytes: case ftVarBytes:
            field.Size = width;
            break;
        default:
            break;
        }
        field.Required = SameName(Attribute(attributes, "required"), "true");
        field.ReadOnly = SameName(Attribute(attributes, "readonly"), "true");
        m_packet.Fields.push_back(field);
        m_kinds.push_back(ValueKindOf(field.DataType));
    }

    TFieldType TypeOfPacketType(const QString &fieldName, const QString &fieldType, const QString &subType) const
    {
        if (SameName(fieldType, "nested"))
            Fail(SNoNestedDataSet());
        const TTypeEntry *sameType = nullptr;
        for (const TTypeEntry &entry : TypeTable) {
            if (!entry.FieldType || !SameName(fieldType, entry.FieldType))
                continue;
            if (SameName(subType, entry.SubType))
                return entry.Type;
            if (!sameType && (*entry.SubType == 0 || QLatin1String(entry.SubType) == QLatin1String("Binary")))
                sameType = &entry;
        }
        if (!sameType)
            Fail(SUnsupportedPacketFieldType().arg(fieldName, subType.isEmpty() ? fieldType : fieldType + QLatin1Char('/') + subType));
        // An unknown subtype keeps the plain type of its name; binary blobs for bin.hex.
        if (SameName(fieldType, "bin.hex") && !subType.isEmpty())
            return ftBlob;
        return sameType->Type;
    }

    void ReadParams()
    {
        for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
            if (SameName(attribute.name(), "CHANGE_LOG")) {
                m_hasChangeLog = true;
                for (const QString &item : attribute.value().toString().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    bool ok = false;
                    m_changeLog.push_back(item.toInt(&ok));
                    if (!ok)
                        Fail(QStringLiteral("the change log holds '%1', not a number").arg(item));
                }
            } else {
                m_packet.Params.append({attribute.qualifiedName().toString(), attribute.value().toString()});
            }
        }
        m_packet.HadChangeLog = m_hasChangeLog;
        m_xml.skipCurrentElement();
    }

    int FieldIndexOf(QStringView name, int guess) const
    {
        const int count = int(m_packet.Fields.size());
        if (guess < count && m_packet.Fields[std::size_t(guess)].Name == name)
            return guess;
        for (int i = 0; i < count; ++i) {
            if (m_packet.Fields[std::size_t(i)].Name == name)
                return i;
        }
        for (int i = 0; i < count; ++i) {
            if (m_packet.Fields[std::size_t(i)].Name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    void ReadRows()
    {
        const int fieldCount = int(m_packet.Fields.size());
        while (m_xml.readNextStartElement()) {
            if (!SameName(m_xml.name(), "ROW")) {
                m_xml.skipCurrentElement();
                continue;
            }
            QVector<QVariant> values(fieldCount);
            std::vector<bool> present;
            if (m_hasChangeLog)
                present.assign(std::size_t(fieldCount), false);
            int guess = 0;
            for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
                const int index = FieldIndexOf(attribute.name(), guess);
                if (index < 0)
                    continue;
                guess = index + 1;
                QStringView text = attribute.value();
                QString restored;
                if (HasProtectedControlChars(text)) {
                    restored = text.toString();
                    RestoreControlChars(restored);
                    text = restored;
                }
                const TValueKind kind = m_kinds[std::size_t(index)];
                if (!ParseValue(kind, text, values[index]))
                    DatabaseError(SInvalidPacketValue().arg(text.left(40).toString(), m_packet.Fields[std::size_t(index)].Name)
                                      .arg(m_packet.Rows.size() + 1));
                if (m_hasChangeLog)
                    present[std::size_t(index)] = true;
            }
            m_packet.Rows.push_back(std::move(values));
            if (m_hasChangeLog)
                m_present.push_back(std::move(present));
            m_xml.skipCurrentElement();
        }
        CheckXml();
    }

    // The rows of a packet with pending changes: an original row stands at its place with
    // the values of its latest modification (whose missing attributes mean "unchanged");
    // deleted rows and modification rows themselves are dropped.
    void ApplyChangeLog()
    {
        const int rowCount = int(m_packet.Rows.size());
        std::vector<int> successor(std::size_t(rowCount) + 1, 0);
        std::vector<bool> deleted(std::size_t(rowCount) + 1, false);
        std::vector<bool> isModification(std::size_t(rowCount) + 1, false);
        for (std::size_t i = 0; i + 2 < m_changeLog.size(); i += 3) {
            const int row = m_changeLog[i];
            const int original = m_changeLog[i + 1];
            const int kind = m_changeLog[i + 2];
            if (row < 1 || row > rowCount || original < 0 || original > rowCount)
                Fail(QStringLiteral("the change log names row %1 of %2").arg(row).arg(rowCount));
            if (kind & 2)
                deleted[std::size_t(row)] = true;
            if ((kind & 8) && original > 0 && original != row) {
                successor[std::size_t(original)] = row;
                isModification[std::size_t(row)] = true;
            }
        }
        std::vector<QVector<QVariant>> rows;
        rows.reserve(std::size_t(rowCount));
        for (int row = 1; row <= rowCount; ++row) {
            if (isModification[std::size_t(row)])
                continue;
            QVector<QVariant> values = m_packet.Rows[std::size_t(row - 1)];
            int current = row;
            bool gone = deleted[std::size_t(row)];
            for (int steps = 0; successor[std::size_t(current)] != 0 && steps <= rowCount; ++steps) {
                current = successor[std::size_t(current)];
                gone = gone || deleted[std::size_t(current)];
                const QVector<QVariant> &changed = m_packet.Rows[std::size_t(current - 1)];
                for (int field = 0; field < values.size(); ++field) {
                    if (m_present[std::size_t(current - 1)][std::size_t(field)])
                        values[field] = changed[field];
                }
            }
            if (!gone)
                rows.push_back(std::move(values));
        }
        m_packet.Rows = std::move(rows);
    }

    QXmlStreamReader m_xml;
    QString m_sourceName;
    TDataPacket m_packet;
    std::vector<TValueKind> m_kinds;
    std::vector<int> m_changeLog;
    std::vector<std::vector<bool>> m_present;
    bool m_hasChangeLog = false;
};

// --- writing

class TPacketWriter
{
public:
    explicit TPacketWriter(bool asciiOnly) : m_asciiOnly(asciiOnly) {}

    QByteArray Write(const TDataPacket &packet)
    {
        m_out.reserve(qsizetype(256 + packet.Rows.size() * packet.Fields.size() * 24));
        if (m_asciiOnly)
            m_out += QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>");
        else
            m_out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
        m_out += QStringLiteral("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
        std::vector<TValueKind> kinds;
        for (const TPacketField &field : packet.Fields) {
            WriteField(field);
            kinds.push_back(ValueKindOf(field.DataType));
        }
        m_out += QStringLiteral("</FIELDS><PARAMS");
        for (const auto &param : packet.Params)
            WriteAttribute(param.first, param.second);
        if (!packet.ChangeLog.empty()) {
            QStringList numbers;
            for (int number : packet.ChangeLog)
                numbers << QString::number(number);
            WriteAttribute(QStringLiteral("CHANGE_LOG"), numbers.join(QLatin1Char(' ')));
        }
        m_out += QStringLiteral("/></METADATA><ROWDATA>");
        for (std::size_t row = 0; row < packet.Rows.size(); ++row) {
            m_out += QStringLiteral("<ROW");
            if (row < packet.RowStates.size() && packet.RowStates[row] != 0)
                WriteAttribute(QStringLiteral("RowState"), QString::number(packet.RowStates[row]));
            const QVector<QVariant> &values = packet.Rows[row];
            for (std::size_t field = 0; field < packet.Fields.size() && int(field) < values.size(); ++field) {
                const QVariant &value = values[qsizetype(field)];
                if (!value.isValid() || value.isNull())
                    continue;
                WriteAttribute(packet.Fields[field].Name, ValueText(kinds[field], value));
            }
            m_out += QStringLiteral("/>");
        }
        m_out += QStringLiteral("</ROWDATA></DATAPACKET>");
        return m_asciiOnly ? m_out.toLatin1() : m_out.toUtf8();
    }

private:
    void WriteField(const TPacketField &field)
    {
        const TTypeEntry *entry = EntryOfType(field.DataType);
        if (!entry)
            DatabaseError(SUnsupportedPacketFieldTypeOfField().arg(field.Name, FieldTypeName(field.DataType)));
        m_out += QStringLiteral("<FIELD");
        WriteAttribute(QStringLiteral("attrname"), field.Name);
        WriteAttribute(QStringLiteral("fieldtype"), QString::fromLatin1(entry->FieldType));
        if (*entry->SubType)
            WriteAttribute(QStringLiteral("SUBTYPE"), QString::fromLatin1(entry->SubType));
        switch (field.DataType) {
        case ftString: case ftFixedChar: case ftOraInterval: case ftBytes: case ftVarBytes:
            WriteAttribute(QStringLiteral("WIDTH"), QString::number(field.Size));
            break;
        case ftWideString: case ftFixedWideChar:
            WriteAttribute(QStringLiteral("WIDTH"), QString::number(field.Size * 2));
            break;
        case ftGuid:
            WriteAttribute(QStringLiteral("WIDTH"), QStringLiteral("38"));
            break;
        case ftBCD: case ftFMTBcd:
            WriteAttribute(QStringLiteral("DECIMALS"), QString::number(field.Size));
            WriteAttribute(QStringLiteral("WIDTH"), QString::number(field.Precision > 0 ? field.Precision : 32));
            break;
        default:
            break;
        }
        if (field.Required)
            WriteAttribute(QStringLiteral("required"), QStringLiteral("true"));
        if (field.ReadOnly)
            WriteAttribute(QStringLiteral("readonly"), QStringLiteral("true"));
        m_out += QStringLiteral("/>");
    }

    void WriteAttribute(const QString &name, const QString &value)
    {
        m_out += QLatin1Char(' ');
        m_out += name;
        m_out += QStringLiteral("=\"");
        AppendEscaped(value);
        m_out += QLatin1Char('"');
    }

    void AppendReference(uint code)
    {
        m_out += QStringLiteral("&#");
        m_out += QString::number(code);
        m_out += QLatin1Char(';');
    }

    void AppendEscaped(const QString &text)
    {
        const qsizetype length = text.size();
        for (qsizetype i = 0; i < length; ++i) {
            const QChar ch = text[i];
            const char16_t code = ch.unicode();
            switch (code) {
            case u'&': m_out += QStringLiteral("&amp;"); continue;
            case u'<': m_out += QStringLiteral("&lt;"); continue;
            case u'>': m_out += QStringLiteral("&gt;"); continue;
            case u'"': m_out += QStringLiteral("&quot;"); continue;
            case u'\r': m_out += QStringLiteral("&#13;"); continue;
            case u'\n': m_out += QStringLiteral("&#10;"); continue;
            case u'\t': m_out += QStringLiteral("&#9;"); continue;
            default: break;
            }
            if (code < 0x20) {
                AppendReference(code);
            } else if (code < 0x80 || !m_asciiOnly) {
                m_out += ch;
            } else if (ch.isHighSurrogate() && i + 1 < length && text[i + 1].isLowSurrogate()) {
                AppendReference(QChar::surrogateToUcs4(ch, text[i + 1]));
                ++i;
            } else {
                AppendReference(code);
            }
        }
    }

    bool m_asciiOnly;
    QString m_out;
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
    if (!IsXmlDataPacket(bytes))
        DatabaseError(SBinaryPacketNotSupported().arg(sourceName.isEmpty() ? QStringLiteral("(stream)") : sourceName));
    TPacketReader reader(bytes, sourceName);
    return reader.Read();
}

QByteArray WriteDataPacket(const TDataPacket &packet, TDataPacketFormat format)
{
    if (format == dfBinary)
        DatabaseError(SBinaryPacketNotSupported().arg(QStringLiteral("(binary format requested)")));
    TPacketWriter writer(format == dfXML);
    return writer.Write(packet);
}
