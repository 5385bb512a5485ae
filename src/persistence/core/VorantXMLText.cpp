#include "VorantXMLText.h"

#include "VorantClasses.h"

#include "Filer.h"
#include "SysUtils.h"

#include <QVarLengthArray>
#include <QtEndian>

#include <cstring>
#include <utility>

namespace {

QString STokenError() { return QStringLiteral("Token non valido '%1'"); }
QString SNoOpenTag() { return QStringLiteral("Nessun tag aperto"); }
QString SInvalidCharacterReference() { return QStringLiteral("Riferimento a carattere non valido '&%1;'"); }

constexpr const char *TokenNames[] = {"xtNone", "xtStartTag", "xtEndTag", "xtAnyTag", "xtData"};

// Entity names are short; an "&" without ";" this close is a lone ampersand.
constexpr int MaxEntityLength = 32;

// Tag names kept, in pairs of places; a power of two.
constexpr std::size_t NameSlots = 512;

const QString CommentStart = QStringLiteral("<!--");
const QString CommentEnd = QStringLiteral("-->");
const QString ProcessingInstructionStart = QStringLiteral("<?");

bool IsWhiteSpace(QChar ch)
{
    return ch.unicode() <= 32;
}

// ASCII letters in upper case, as SameText compares.
char16_t FoldAscii(QChar ch)
{
    const char16_t code = ch.unicode();
    return code >= 'a' && code <= 'z' ? char16_t(code - 'a' + 'A') : code;
}

// Four characters at a time: a 64-bit word holds one character per 16-bit lane, the
// first in the lowest. Each test below sets the high bit of the lanes it holds for, and
// of no other, so the lowest bit set is the first character found.
constexpr quint64 LaneOnes = 0x0001000100010001ULL;
constexpr quint64 LaneHighBits = 0x8000800080008000ULL;
constexpr quint64 LaneLowBits = ~LaneHighBits;

quint64 CharsAt(const char *text, qint64 offset)
{
    return qFromLittleEndian<quint64>(text + offset);
}

quint64 LanesAbove(quint64 chars, char16_t limit)
{
    return (((chars & LaneLowBits) + LaneOnes * (0x7FFF - limit)) | chars) & LaneHighBits;
}

quint64 LanesEqual(quint64 chars, char16_t code)
{
    return ~LanesAbove(chars ^ (LaneOnes * code), 0) & LaneHighBits;
}

// The offset of the first character from from to end (whole characters) that stop
// holds for, tested four at a time by stopLanes; end when there is none.
template <typename TStopLanes, typename TStop>
qint64 FindFirst(const char *text, qint64 from, qint64 end, TStopLanes stopLanes, TStop stop)
{
    qint64 offset = from;
    for (; offset + 8 <= end; offset += 8) {
        if (const quint64 found = stopLanes(CharsAt(text, offset)))
            return offset + qCountTrailingZeroBits(found) / 16 * 2;
    }
    for (; offset + 2 <= end; offset += 2) {
        if (stop(qFromLittleEndian<quint16>(text + offset)))
            return offset;
    }
    return end;
}

// What ends a tag's name: ">" or white space.
qint64 FindTagNameEnd(const char *text, qint64 from, qint64 end)
{
    return FindFirst(
        text, from, end, [](quint64 chars) { return LanesEqual(chars, '>') | (~LanesAbove(chars, 32) & LaneHighBits); },
        [](char16_t code) { return code == '>' || code <= 32; });
}

qint64 FindNonBlank(const char *text, qint64 from, qint64 end)
{
    return FindFirst(
        text, from, end, [](quint64 chars) { return LanesAbove(chars, 32); }, [](char16_t code) { return code > 32; });
}

// What ends a run of plain character data: a tag or an entity.
qint64 FindMarkup(const char *text, qint64 from, qint64 end)
{
    return FindFirst(
        text, from, end, [](quint64 chars) { return LanesEqual(chars, '<') | LanesEqual(chars, '&'); },
        [](char16_t code) { return code == '<' || code == '&'; });
}

// The first of the pair of places a name of the hash is kept in.
std::size_t NameSlot(std::size_t hash)
{
    return (hash * 0x9E3779B97F4A7C15ULL >> 32) & (NameSlots - 2);
}

// Whether the count characters at text are name, ASCII case ignored as SameText does.
bool IsNameAt(const char *text, qint64 count, const QString &name)
{
    if (count != name.size())
        return false;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // The name as written, nearly always: its bytes are the text's.
    if (std::memcmp(text, name.constData(), std::size_t(count) * 2) == 0)
        return true;
#endif
    for (qsizetype i = 0; i < count; ++i) {
        if (FoldAscii(QChar(qFromLittleEndian<quint16>(text + 2 * i))) != FoldAscii(name.at(i)))
            return false;
    }
    return true;
}

// The hash of a tag name's characters for the names kept: its length and its first and
// last four characters tell a record's few dozen names apart.
std::size_t NameHash(const char *bytes, qint64 count)
{
    const qint64 size = 2 * count;
    quint64 head = 0;
    quint64 tail = 0;
    if (size >= 8) {
        head = CharsAt(bytes, 0);
        tail = CharsAt(bytes, size - 8);
    } else {
        std::memcpy(&head, bytes, std::size_t(size));
    }
    return std::size_t((head * 0x9E3779B97F4A7C15ULL) ^ (tail * 0xC2B2AE3D27D4EB4FULL) ^ quint64(size));
}

QString Escaped(const QString &data)
{
    QString result;
    result.reserve(data.size());
    for (const QChar ch : data) {
        switch (ch.unicode()) {
        case '"': result += QLatin1String("&quot;"); break;
        case '&': result += QLatin1String("&amp;"); break;
        case '\'': result += QLatin1String("&apos;"); break;
        case '<': result += QLatin1String("&lt;"); break;
        case '>': result += QLatin1String("&gt;"); break;
        default: result += ch; break;
        }
    }
    return result;
}

// A numeric character reference ("#65", "#x41"): the character, or EConvertError.
QString DecodeCharacterReference(const QString &name)
{
    const QString digits = name.mid(1);
    const bool hex = digits.startsWith(QLatin1Char('x')) || digits.startsWith(QLatin1Char('X'));
    bool ok = false;
    const qint64 code = hex ? digits.mid(1).toLongLong(&ok, 16) : digits.toLongLong(&ok, 10);
    const bool isCharacter = ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    if (!isCharacter)
        throw EConvertError(SInvalidCharacterReference().arg(name));
    const char32_t character = char32_t(code);
    return QString::fromUcs4(&character, 1);
}

// Appends the entity's text: no string is made for the five escapes texts hold most.
void AppendEntity(QString &data, QStringView name)
{
    if (name == QLatin1String("quot"))
        data += QLatin1Char('"');
    else if (name == QLatin1String("amp"))
        data += QLatin1Char('&');
    else if (name == QLatin1String("apos"))
        data += QLatin1Char('\'');
    else if (name == QLatin1String("lt"))
        data += QLatin1Char('<');
    else if (name == QLatin1String("gt"))
        data += QLatin1Char('>');
    else if (name.startsWith(QLatin1Char('#')))
        data += DecodeCharacterReference(name.toString());
    else
        data.append(QLatin1Char('&')).append(name).append(QLatin1Char(';'));
}

} // namespace

QString VorantXMLTokenName(TVorantXMLToken token)
{
    return QString::fromLatin1(TokenNames[int(token)]);
}

// ---------------------------------------------------------------------------------------
// TVorantXMLProducer

TVorantXMLProducer::TVorantXMLProducer(TStream &stream) : m_stream(stream) {}

void TVorantXMLProducer::WriteText(const QString &text)
{
    m_stream.WriteBytes(text.toUtf8());
}

void TVorantXMLProducer::WriteStartTag(const QString &tag)
{
    QString text;
    if (m_lastToken == xtStartTag)
        text += QLatin1String("\r\n");
    text += QString(m_tagStack.size() * VorantXMLIndentationSize, QLatin1Char(' '));
    text += QLatin1Char('<') + tag + QLatin1Char('>');
    WriteText(text);
    m_tagStack.append(tag);
    m_lastToken = xtStartTag;
}

void TVorantXMLProducer::WriteEndTag()
{
    if (m_tagStack.isEmpty())
        throw EVorantError(SNoOpenTag());
    const QString tag = m_tagStack.takeLast();
    QString text;
    if (m_lastToken == xtStartTag)
        text += QLatin1String("\r\n");
    if (m_lastToken == xtStartTag || m_lastToken == xtEndTag)
        text += QString(m_tagStack.size() * VorantXMLIndentationSize, QLatin1Char(' '));
    text += QLatin1String("</") + tag + QLatin1String(">\r\n");
    WriteText(text);
    m_lastToken = xtEndTag;
}

void TVorantXMLProducer::WriteData(const QString &data)
{
    WriteText(data);
    m_lastToken = xtData;
}

void TVorantXMLProducer::WriteEscapedData(const QString &data)
{
    WriteData(Escaped(data));
}

QString TVorantXMLProducer::CurrentTag() const
{
    return m_tagStack.isEmpty() ? QString() : m_tagStack.last();
}

// ---------------------------------------------------------------------------------------
// TVorantXMLProcessor

// Ends every public call: puts the stream's position where the processor stands, after
// moving the processor back to where the call began unless the call keeps what it read.
class TVorantXMLProcessor::TCallScope
{
public:
    TCallScope(TVorantXMLProcessor &processor, bool restore)
        : m_processor(processor), m_saved(processor.m_state), m_restore(restore)
    {
    }
    ~TCallScope()
    {
        if (m_restore)
            m_processor.m_state = m_saved;
        m_processor.Sync();
    }
    TCallScope(const TCallScope &) = delete;
    TCallScope &operator=(const TCallScope &) = delete;

    const TState &Saved() const { return m_saved; }
    void Keep() { m_restore = false; }

private:
    TVorantXMLProcessor &m_processor;
    TState m_saved;
    bool m_restore;
};

std::vector<QString> &TVorantXMLProcessor::SpareNames()
{
    thread_local std::vector<QString> spare;
    return spare;
}

TVorantXMLProcessor::TVorantXMLProcessor(TStream &stream) : m_stream(stream), m_names(std::move(SpareNames()))
{
    if (m_names.size() != NameSlots)
        m_names = std::vector<QString>(NameSlots);
}

TVorantXMLProcessor::~TVorantXMLProcessor()
{
    std::vector<QString> &spare = SpareNames();
    if (spare.empty())
        spare = std::move(m_names);
}

void TVorantXMLProcessor::Load()
{
    if (!m_loaded)
        LoadText();
}

void TVorantXMLProcessor::LoadText()
{
    // The whole rest of the text is read once; the processor then moves over it and keeps
    // the stream's position in step.
    m_base = m_stream.Position();
    // A memory stream read from its start lends its bytes: no copy of the whole text.
    auto *memory = dynamic_cast<TMemoryStream *>(&m_stream);
    m_text = memory && m_base == 0 ? memory->Bytes() : m_stream.ReadAll();
    m_state = TState();
    m_blanksFrom = -1;
    m_loaded = true;
    Sync();
}

void TVorantXMLProcessor::Sync()
{
    m_stream.SetPosition(m_base + m_state.Offset);
}

namespace {

[[noreturn]] Q_NEVER_INLINE void RaiseReadPastEnd()
{
    throw EReadError(SStreamReadError());
}

} // namespace

QChar TVorantXMLProcessor::PeekChar() const
{
    if (AtEnd())
        RaiseReadPastEnd();
    return QChar(qFromLittleEndian<quint16>(m_text.constData() + m_state.Offset));
}

QChar TVorantXMLProcessor::ReadChar()
{
    const QChar ch = PeekChar();
    m_state.Offset += 2;
    return ch;
}

QString TVorantXMLProcessor::TextAt(qint64 from, qint64 to) const
{
    // Made at its size: a string grown from empty would reserve room for more.
    const qsizetype count = qsizetype((to - from) / 2);
    if (count <= 0)
        return QString();
    QString text(count, Qt::Uninitialized);
    qFromLittleEndian<quint16>(m_text.constData() + from, count, text.data());
    return text;
}

QString TVorantXMLProcessor::NameAt(qint64 from, qint64 to)
{
    const qsizetype count = qsizetype((to - from) / 2);
    if (count <= 0)
        return QString();
    const char *bytes = m_text.constData() + from;
    const std::size_t hash = NameHash(bytes, count);
    const auto holds = [bytes, count](const QString &known) {
        if (known.size() != count)
            return false;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        return std::memcmp(known.constData(), bytes, std::size_t(count) * 2) == 0;
#else
        for (qsizetype i = 0; i < count; ++i) {
            if (known.at(i).unicode() != qFromLittleEndian<quint16>(bytes + 2 * i))
                return false;
        }
        return true;
#endif
    };
    const std::size_t first = NameSlot(hash);
    for (std::size_t slot : {first, first + 1}) {
        if (holds(m_names[slot]))
            return m_names[slot];
    }
    // A new name takes a free place of the pair, else the one its hash picks.
    QString &known = m_names[m_names[first].isNull() ? first : m_names[first + 1].isNull() ? first + 1
                                                                                            : first + (hash & 1)];
    known = TextAt(from, to);
    return known;
}

bool TVorantXMLProcessor::IsKnownName(const QString &name) const
{
    const QChar *chars = name.constData();
    if (chars == m_peeked.Name.constData())
        return name.size() == m_peeked.Name.size();
    if (name.isEmpty())
        return false;
    // Where NameAt keeps it: a name read in a text has the hash of the text's characters.
    const std::size_t first = NameSlot(NameHash(reinterpret_cast<const char *>(chars), name.size()));
    const auto holds = [&name, chars](const QString &known) {
        return chars == known.constData() && name.size() == known.size();
    };
    return holds(m_names[first]) || holds(m_names[first + 1]);
}

void TVorantXMLProcessor::AppendText(QString &text, qint64 from, qint64 to) const
{
    if (text.isEmpty()) {
        text = TextAt(from, to);
        return;
    }
    const qsizetype count = qsizetype((to - from) / 2);
    if (count <= 0)
        return;
    const qsizetype size = text.size();
    text.resize(size + count);
    qFromLittleEndian<quint16>(m_text.constData() + from, count, text.data() + size);
}

qint64 TVorantXMLProcessor::FindChar(qint64 from, char16_t ch) const
{
    // The whole characters only: an odd last byte is no character.
    const qint64 end = m_text.size() & ~qint64(1);
    for (qint64 offset = from; offset < end; offset += 2) {
        if (qFromLittleEndian<quint16>(m_text.constData() + offset) == ch)
            return offset;
    }
    return end;
}

bool TVorantXMLProcessor::LookingAt(const QString &text) const
{
    if (m_state.Offset + 2 * text.size() > m_text.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (qFromLittleEndian<quint16>(m_text.constData() + m_state.Offset + 2 * i) != text.at(i).unicode())
            return false;
    }
    return true;
}

bool TVorantXMLProcessor::CommentAt(qint64 offset) const
{
    // "<!--", its four characters at once.
    constexpr quint64 CommentStartChars = 0x002D002D0021003CULL;
    return offset + 8 <= m_text.size() && CharsAt(m_text.constData(), offset) == CommentStartChars;
}

bool TVorantXMLProcessor::SkipComment()
{
    if (!CommentAt(m_state.Offset))
        return false;
    m_state.Offset += 2 * CommentStart.size();
    while (!LookingAt(CommentEnd))
        ReadChar();
    m_state.Offset += 2 * CommentEnd.size();
    return true;
}

qint64 TVorantXMLProcessor::BlanksEnd(qint64 from)
{
    if (from == m_blanksFrom)
        return m_blanksTo;
    // Most often there are none: after data, before its end tag.
    if (from + 2 <= m_text.size() && qFromLittleEndian<quint16>(m_text.constData() + from) > 32)
        return from;
    const qint64 offset = FindNonBlank(m_text.constData(), from, WholeEnd(from));
    m_blanksFrom = from;
    m_blanksTo = offset;
    return offset;
}

void TVorantXMLProcessor::SkipWhiteSpace()
{
    for (;;) {
        m_state.Offset = BlanksEnd(m_state.Offset);
        if (!SkipComment())
            return;
    }
}

void TVorantXMLProcessor::RaiseToken(TVorantXMLToken found)
{
    throw EVorantError(STokenError().arg(VorantXMLTokenName(found)));
}

TVorantXMLToken TVorantXMLProcessor::Token()
{
    Load();
    if (m_state.HasPending())
        return xtAnyTag;
    TCallScope scope(*this, true);
    SkipWhiteSpace();
    return PeekChar() == QLatin1Char('<') ? xtAnyTag : xtData;
}

QString TVorantXMLProcessor::ReadTagNameText()
{
    ReadChar();
    const qint64 start = m_state.Offset;
    // The name is found in place; running out of text fails as ReadChar does.
    const qint64 stop = FindTagNameEnd(m_text.constData(), start, WholeEnd(start));
    m_state.Offset = stop;
    QChar ch = ReadChar();
    qint64 end = stop;
    bool selfClosing = false;
    if (ch == QLatin1Char('>')) {
        selfClosing = end > start && qFromLittleEndian<quint16>(m_text.constData() + end - 2) == '/';
        if (selfClosing)
            end -= 2;
    }
    const QString name = NameAt(start, end);
    if (ch != QLatin1Char('>')) {
        // Attributes are dropped: the rest of the tag is consumed unseen.
        QChar last = ch;
        for (ch = ReadChar(); ch != QLatin1Char('>'); ch = ReadChar()) {
            if (!IsWhiteSpace(ch))
                last = ch;
        }
        selfClosing = last == QLatin1Char('/');
    }
    if (selfClosing && !name.startsWith(QLatin1Char('/')) && !name.isEmpty()) {
        m_state.PendingFrom = start;
        m_state.PendingTo = end;
    }
    return name;
}

QString TVorantXMLProcessor::TakePendingEndName()
{
    const QString name = QLatin1Char('/') + TextAt(m_state.PendingFrom, m_state.PendingTo);
    m_state.PendingFrom = m_state.PendingTo = -1;
    return name;
}

QString TVorantXMLProcessor::ReadNextTagName()
{
    Load();
    if (m_state.HasPending())
        return TakePendingEndName();
    // A failed read leaves the position where the call began.
    TCallScope scope(*this, true);
    const QString name = TakeNextTagName();
    scope.Keep();
    return name;
}

QString TVorantXMLProcessor::TakeNextTagName()
{
    if (m_state.HasPending())
        return TakePendingEndName();
    if (m_peeked.Offset == m_state.Offset) {
        m_state = m_peeked.After;
        return m_peeked.Name;
    }
    SkipWhiteSpace();
    if (PeekChar() != QLatin1Char('<'))
        RaiseToken(xtData);
    return ReadTagNameText();
}

QString TVorantXMLProcessor::PeekNextTagName()
{
    Load();
    // Asked again where the last peek stood, the answer is that peek's.
    if (m_peeked.Offset == m_state.Offset && !m_state.HasPending()) {
        Sync();
        return m_peeked.Name;
    }
    TCallScope scope(*this, true);
    QString name = TakeNextTagName();
    if (!scope.Saved().HasPending()) {
        m_peeked.Offset = scope.Saved().Offset;
        m_peeked.Name = name;
        m_peeked.After = m_state;
    }
    return name;
}

QString TVorantXMLProcessor::ReadTag()
{
    return QLatin1Char('<') + ReadNextTagName() + QLatin1Char('>');
}

QString TVorantXMLProcessor::ReadTagName()
{
    return ReadNextTagName();
}

QString TVorantXMLProcessor::PeekTag()
{
    return QLatin1Char('<') + PeekNextTagName() + QLatin1Char('>');
}

QString TVorantXMLProcessor::PeekTagName()
{
    return PeekNextTagName();
}

void TVorantXMLProcessor::SkipTag()
{
    Load();
    if (m_peeked.Offset == m_state.Offset && !m_state.HasPending()) {
        m_state = m_peeked.After;
        Sync();
        return;
    }
    ReadNextTagName();
}

int TVorantXMLProcessor::MatchEndTag(const QString &name, bool consume)
{
    Load();
    if (m_state.HasPending())
        return -1;
    const char *text = m_text.constData();
    const qint64 size = m_text.size();
    const auto charAt = [text](qint64 offset) { return QChar(qFromLittleEndian<quint16>(text + offset)); };
    const qint64 offset = BlanksEnd(m_state.Offset);
    if (offset + 4 > size || charAt(offset) != QLatin1Char('<') || charAt(offset + 2) == QLatin1Char('!'))
        return -1;
    if (charAt(offset + 2) != QLatin1Char('/'))
        return 0;
    const qint64 start = offset + 4;
    qint64 end = start + 2 * name.size();
    // The end tag of an element read is mostly its name as written, then ">".
    if (!IsKnownName(name) || name.isEmpty() || name.back() == QLatin1Char('/') || end + 2 > size
        || !IsNameAt(text + start, name.size(), name) || charAt(end) != QLatin1Char('>')) {
        end = FindTagNameEnd(text, start, WholeEnd(start));
        if (end + 2 > size || charAt(end) != QLatin1Char('>'))
            return -1;
        // "</>" reads as a self-closing tag of no name, "</x/>" as self-closing too.
        if (end == start || charAt(end - 2) == QLatin1Char('/'))
            return -1;
        if (!IsNameAt(text + start, (end - start) / 2, name))
            return 0;
    }
    if (consume) {
        m_state.Offset = end + 2;
        Sync();
    }
    return 1;
}

void TVorantXMLProcessor::ReadEntity(QString &data)
{
    ReadChar();
    // Gathered on the stack: texts hold many entities, each a few characters long.
    QVarLengthArray<QChar, MaxEntityLength + 1> name;
    for (qint64 offset = m_state.Offset; offset + 2 <= m_text.size() && name.size() <= MaxEntityLength; offset += 2) {
        const QChar ch(qFromLittleEndian<quint16>(m_text.constData() + offset));
        if (ch == QLatin1Char(';')) {
            m_state.Offset = offset + 2;
            AppendEntity(data, QStringView(name.constData(), name.size()));
            return;
        }
        if (ch == QLatin1Char('<') || ch == QLatin1Char('&') || IsWhiteSpace(ch))
            break;
        name.append(ch);
    }
    data += QLatin1Char('&');
}

bool TVorantXMLProcessor::ReadPlainData(QStringView &data)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    Load();
    const char *start = m_text.constData() + m_state.Offset;
    if (m_state.HasPending() || reinterpret_cast<quintptr>(start) % alignof(char16_t) != 0)
        return false;
    // The whole characters up to the next "<", as ReadData takes its runs.
    const qint64 before = m_state.Offset;
    const qint64 end = FindMarkup(m_text.constData(), before, WholeEnd(before));
    if (end + 2 <= m_text.size() && qFromLittleEndian<quint16>(m_text.constData() + end) == '&')
        return false;
    if (CommentAt(end))
        return false;
    m_state.Offset = end;
    data = QStringView(reinterpret_cast<const char16_t *>(start), qsizetype((end - before) / 2));
    Sync();
    return true;
#else
    Q_UNUSED(data);
    return false;
#endif
}

QString TVorantXMLProcessor::ReadData()
{
    Load();
    if (m_state.HasPending())
        return QString();
    TCallScope scope(*this, false);
    QString data;
    bool reserved = false;
    while (!AtEnd()) {
        const QChar ch = PeekChar();
        if (ch == QLatin1Char('<')) {
            if (SkipComment())
                continue;
            break;
        }
        if (ch == QLatin1Char('&')) {
            // Text with entities is made at the size of the rest as written, which its
            // decoded form never exceeds; plain text is made at its size by its one run.
            if (!reserved) {
                data.reserve(data.size() + qsizetype((FindChar(m_state.Offset, u'<') - m_state.Offset) / 2));
                reserved = true;
            }
            ReadEntity(data);
            continue;
        }
        // The run of plain characters up to the next markup, taken at once.
        const qint64 end = FindMarkup(m_text.constData(), m_state.Offset + 2, WholeEnd(m_state.Offset + 2));
        AppendText(data, m_state.Offset, end);
        m_state.Offset = end;
    }
    return data;
}

void TVorantXMLProcessor::ReadData(TStream &target)
{
    if (Token() != xtData)
        RaiseToken(xtAnyTag);
    const QString data = ReadData();
    for (const QChar ch : data) {
        const quint16 raw = qToLittleEndian(ch.unicode());
        target.WriteBuffer(&raw, 2);
    }
}

void TVorantXMLProcessor::Skip()
{
    const QString name = ReadTagName();
    if (name.startsWith(QLatin1Char('/')))
        RaiseToken(xtEndTag);
    int depth = 0;
    for (;;) {
        if (Token() == xtData) {
            ReadData();
            continue;
        }
        const QString tag = ReadTagName();
        if (tag.startsWith(QLatin1Char('/'))) {
            const QString endName = tag.mid(1);
            if (!SameText(endName, name))
                continue;
            if (depth == 0 && endName == name)
                return;
            --depth;
        } else if (SameText(tag, name)) {
            ++depth;
        }
    }
}

void TVorantXMLProcessor::SkipProcessingInstruction()
{
    if (SkipProcessingInstructionInPlace())
        return;
    if (Token() == xtAnyTag && PeekTagName().startsWith(QLatin1Char('?')))
        ReadTag();
}

bool TVorantXMLProcessor::SkipProcessingInstructionInPlace()
{
    // Every file begins with its declaration: skipped without making its text. What the
    // tag reading would take another way (a "/" closing it) is left to it.
    Load();
    if (m_state.HasPending())
        return false;
    TCallScope scope(*this, true);
    SkipWhiteSpace();
    if (!LookingAt(ProcessingInstructionStart))
        return false;
    QChar last;
    for (qint64 offset = m_state.Offset + 2 * ProcessingInstructionStart.size(); offset + 2 <= m_text.size();
         offset += 2) {
        const QChar ch(qFromLittleEndian<quint16>(m_text.constData() + offset));
        if (ch == QLatin1Char('>')) {
            if (last == QLatin1Char('/'))
                return false;
            m_state.Offset = offset + 2;
            scope.Keep();
            return true;
        }
        if (!IsWhiteSpace(ch))
            last = ch;
    }
    return false;
}

qint64 TVorantXMLProcessor::Position()
{
    Load();
    return m_base + m_state.Offset;
}

void TVorantXMLProcessor::SetPosition(qint64 position)
{
    m_peeked = TPeeked();
    if (!m_loaded || position < m_base) {
        m_stream.SetPosition(position);
        m_loaded = false;
        Load();
        return;
    }
    m_state = TState();
    m_state.Offset = qMin<qint64>(position - m_base, m_text.size());
    Sync();
}

bool TVorantXMLProcessor::Eof()
{
    Load();
    return AtEnd() && !m_state.HasPending();
}

bool TVorantXMLProcessor::OnlyBlanksLeft()
{
    Load();
    if (m_state.HasPending())
        return false;
    TCallScope scope(*this, true);
    SkipWhiteSpace();
    return AtEnd();
}
