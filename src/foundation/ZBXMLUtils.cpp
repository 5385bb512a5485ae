/*
 * Builds XML text by joining strings, and lays finished XML out with line breaks and indentation
 * without parsing it. The layout is a single pass of TXmlIndenter, which keeps a depth and a few
 * flags and decides at each markup character by looking ahead. PrettyPrintXML runs it over a whole
 * QString, TXmlIndentWriter over UTF-8 parts, passing the result to its output after each one.
 * Depth and flags carry over from part to part, so one indenter serves one document and Finish
 * must come last.
 */
#include "ZBXMLUtils.h"

#include "DataPacketValues.h"
#include "Exceptions.h"
#include "Format.h"
#include "ZBCommonMessages.h"

#include <iterator>
#include <utility>

namespace {

constexpr const char16_t *EncodingNames[] = {u"UTF-8", u"UTF-16", u"UTF-16", u"ISO-8859-1"};

// The walk of PrettyPrintXML: a depth, whether the last tag closed an element, and the
// kinds of markup whose inner "<" and ">" do not count. The text may come in parts: a
// decision looks at most four characters ahead, so the last four wait for the next part.
// Every character it looks for is ASCII, so UTF-8 bytes are laid out as their text is.
template <typename Text>
class TXmlIndenter
{
public:
    explicit TXmlIndenter(int indentSize) : m_indentSize(indentSize) {}

    void Feed(const typename Text::value_type *part, qsizetype size)
    {
        m_text.append(part, size);
        // Ten characters fed at first give ready = 6; the other four wait in front of the next
        // part. The farthest look is from a ">" to the "C" of a following "<![C", four characters
        // on.
        const qsizetype ready = m_text.size() - LookAhead;
        if (ready <= 0)
            return;
        m_result.reserve(m_result.size() + ready + ready / 4);
        Walk(ready);
        m_text.remove(0, ready);
    }

    // Lays out what is left: nothing follows it.
    void Finish()
    {
        // At answers 0 past the end, so a lookahead there matches nothing.
        Walk(m_text.size());
        m_text.clear();
    }

    Text &Result() { return m_result; }

private:
    static constexpr qsizetype LookAhead = 4;

    // Lays out the characters before end; a run of characters that no step reacts to is
    // copied whole.
    void Walk(qsizetype end)
    {
        qsizetype i = 0;
        while (i < end) {
            if (IsMarkup(Unit(m_text.at(i)))) {
                Step(i++);
                continue;
            }
            const qsizetype start = i;
            while (i < end && !IsMarkup(Unit(m_text.at(i))))
                ++i;
            m_result.append(m_text.constData() + start, i - start);
        }
    }
    static bool IsMarkup(int ch)
    {
        // Must list each character that Step tests as its current one; one left out would be
        // copied within a run and never reach Step.
        return ch == '<' || ch == '>' || ch == '/' || ch == '?' || ch == '-' || ch == ']';
    }

    static int Unit(QChar ch) { return ch.unicode(); }
    // Bytes of multi-byte UTF-8 characters become 128 to 255 rather than negative, and equal none
    // of the ASCII marks.
    static int Unit(char ch) { return static_cast<unsigned char>(ch); }
    int At(qsizetype i) const { return i < m_text.size() ? Unit(m_text.at(i)) : 0; }
    bool Follows(qsizetype i, const char *chars) const
    {
        for (qsizetype k = 0; chars[k]; ++k) {
            if (At(i + 1 + k) != chars[k])
                return false;
        }
        return true;
    }
    bool AnyOpen() const { return m_inComment || m_inProcessing || m_inDeclaration || m_inCData; }
    void LineBreak(int depth)
    {
        m_result += "\r\n";
        const int blanks = depth * m_indentSize;
        if (blanks > 0)
            m_result += Text(blanks, ' ');
    }

    void Step(qsizetype i)
    {
        const int ch = Unit(m_text.at(i));
        if (ch == '<') {
            if (Follows(i, "!--"))
                m_inComment = true;
            if (Follows(i, "!D"))
                m_inDeclaration = true;
            if (Follows(i, "?"))
                m_inProcessing = true;
            // The flags are set before this test so that the "<" of a comment, declaration or
            // processing instruction is not counted as an element.
            if (At(i + 1) != '/' && !AnyOpen()) {
                ++m_depth;
                m_lastTagClosed = false;
            }
        }
        if (ch == '/' && At(i + 1) == '>' && !m_inComment) {
            --m_depth;
            m_lastTagClosed = true;
        }
        if (ch == '?' && At(i + 1) == '>' && !m_inComment)
            m_inProcessing = false;
        // The comment ends at the first "-" of "-->", so its ">" is already outside and a line
        // break may follow it.
        if (ch == '-' && Follows(i, "->"))
            m_inComment = false;
        if (ch == ']' && At(i + 1) == '>' && m_inDeclaration)
            m_inDeclaration = false;
        if (ch == ']' && Follows(i, "]>"))
            m_inCData = false;
        if (ch == '<' && At(i + 1) == '/' && !m_inComment) {
            --m_depth;
            m_lastTagClosed = true;
        }
        // Copied before the break is decided, so that the break falls after the ">".
        m_result += m_text.at(i);
        if (ch == '>' && At(i + 1) == '<') {
            m_inDeclaration = false;
            // Set at the ">" before the section, so that the section's own "<" is neither counted
            // nor moved to a new line.
            if (Follows(i + 1, "![C"))
                m_inCData = true;
            // With indentSize 2, "<a><b/></a>" reaches its first ">" at depth 1 and gets two
            // blanks before "<b/>". The "/>" takes the depth from 2 back to 1; the end tag is not
            // counted yet, so its break uses 1 - 1 = 0. In "<a></a>" m_lastTagClosed is still
            // false and the pair stays on one line.
            if (At(i + 2) != '/' && !m_inComment && !m_inDeclaration && !m_inCData)
                LineBreak(m_depth);
            else if (At(i + 2) == '/' && m_lastTagClosed && !m_inComment && !m_inDeclaration)
                LineBreak(m_depth - 1);
        }
    }

    const int m_indentSize;
    Text m_text;
    Text m_result;
    int m_depth = 0;
    bool m_lastTagClosed = true;
    bool m_inComment = false;
    bool m_inProcessing = false;
    bool m_inDeclaration = false;
    bool m_inCData = false;
};

} // namespace

QString XMLDeclaration(int encodingIndex)
{
    // An index outside 0 to 3 falls back to UTF-8. The name is only text here; the caller has to
    // encode the document to match.
    const int index = encodingIndex >= 0 && encodingIndex < int(std::size(EncodingNames)) ? encodingIndex : 0;
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"") + QString::fromUtf16(EncodingNames[index])
           + QStringLiteral("\"?>");
}

QString XMLElement(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}

qsizetype FirstNonXMLCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        // A surrogate pair is one valid character and is stepped over whole. A high surrogate
        // without its partner, as at the end of the text, falls through to the test below.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (IsForbiddenControl(code) || QChar::isSurrogate(code) || code == 0xFFFE || code == 0xFFFF)
            return i;
    }
    return -1;
}

QString CharacterCodeText(char16_t code)
{
    // Padded to four digits: 0x1F gives "U+001F".
    return QStringLiteral("U+") + QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
}

QString XMLCharacterData(QStringView text)
{
    const qsizetype bad = FirstNonXMLCharacter(text);
    if (bad >= 0)
        throw EConvertError(Format(ZBCommonMessages::ERR_XML_CHARACTER(), {QString(), CharacterCodeText(text[bad].unicode())}));
    QString result;
    result.reserve(text.size() + text.size() / 8);
    // One pass over the source, so the "&" of an inserted reference is not escaped again. An
    // apostrophe passes unchanged, so an attribute value built from this needs double quotes.
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case u'&': result += QLatin1String("&amp;"); break;
        case u'<': result += QLatin1String("&lt;"); break;
        case u'>': result += QLatin1String("&gt;"); break;
        case u'"': result += QLatin1String("&quot;"); break;
        case u'\r': result += QLatin1String("&#13;"); break;
        default: result += ch; break;
        }
    }
    return result;
}

QString IndentText(int count)
{
    return count > 0 ? QString(count, QLatin1Char(' ')) : QString();
}

QString PrettyPrintXML(const QString &text, int indentSize)
{
    TXmlIndenter<QString> indenter(indentSize);
    indenter.Feed(text.constData(), text.size());
    indenter.Finish();
    // The indenter is local, so its text is moved out rather than copied.
    return std::move(indenter.Result());
}

// A named type that the header can declare without knowing the template.
struct TXmlIndentWriter::TIndenter : TXmlIndenter<QByteArray>
{
    using TXmlIndenter<QByteArray>::TXmlIndenter;
};

TXmlIndentWriter::TXmlIndentWriter(int indentSize, TOutput output)
    : m_indenter(std::make_unique<TIndenter>(indentSize)), m_output(std::move(output))
{
}

// Defined here because unique_ptr needs the complete TIndenter to delete it.
TXmlIndentWriter::~TXmlIndentWriter() = default;

void TXmlIndentWriter::Write(const char *data, qsizetype size)
{
    m_indenter->Feed(data, size);
    HandOn();
}

// Needed for short texts too: three bytes written stay back until this call, and a longer document
// would lack its last four.
void TXmlIndentWriter::Finish()
{
    m_indenter->Finish();
    HandOn();
}

void TXmlIndentWriter::HandOn()
{
    QByteArray &result = m_indenter->Result();
    if (result.isEmpty())
        return;
    // If the output throws, the result is not cleared and goes out again in front of the next
    // part.
    m_output(result);
    result.resize(0);
}
