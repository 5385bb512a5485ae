#include "ZBXMLUtils.h"

#include <iterator>

namespace {

constexpr const char16_t *EncodingNames[] = {u"UTF-8", u"UTF-16", u"UTF-16", u"ISO-8859-1"};

// The walk of PrettyPrintXML: a depth, whether the last tag closed an element, and the
// kinds of markup whose inner "<" and ">" do not count.
class TXmlIndenter
{
public:
    TXmlIndenter(const QString &text, int indentSize) : m_text(text), m_indentSize(indentSize) {}

    QString Run()
    {
        if (m_text.isEmpty())
            return QString();
        m_result.reserve(m_text.size() + m_text.size() / 4);
        const qsizetype last = m_text.size() - 1;
        for (qsizetype i = 0; i < last; ++i)
            Step(i);
        m_result += m_text.at(last);
        return m_result;
    }

private:
    QChar At(qsizetype i) const { return i < m_text.size() ? m_text.at(i) : QChar(); }
    bool Follows(qsizetype i, const char *chars) const
    {
        for (qsizetype k = 0; chars[k]; ++k) {
            if (At(i + 1 + k) != QLatin1Char(chars[k]))
                return false;
        }
        return true;
    }
    bool AnyOpen() const { return m_inComment || m_inProcessing || m_inDeclaration || m_inCData; }
    void LineBreak(int depth)
    {
        m_result += QLatin1String("\r\n");
        const int blanks = depth * m_indentSize;
        if (blanks > 0)
            m_result += QString(blanks, QLatin1Char(' '));
    }

    void Step(qsizetype i)
    {
        const QChar ch = m_text.at(i);
        if (ch == u'<') {
            if (Follows(i, "!--"))
                m_inComment = true;
            if (Follows(i, "!D"))
                m_inDeclaration = true;
            if (Follows(i, "?"))
                m_inProcessing = true;
            if (At(i + 1) != u'/' && !AnyOpen()) {
                ++m_depth;
                m_lastTagClosed = false;
            }
        }
        if (ch == u'/' && At(i + 1) == u'>' && !m_inComment) {
            --m_depth;
            m_lastTagClosed = true;
        }
        if (ch == u'?' && At(i + 1) == u'>' && !m_inComment)
            m_inProcessing = false;
        if (ch == u'-' && Follows(i, "->"))
            m_inComment = false;
        if (ch == u']' && At(i + 1) == u'>' && m_inDeclaration)
            m_inDeclaration = false;
        if (ch == u']' && Follows(i, "]>"))
            m_inCData = false;
        if (ch == u'<' && At(i + 1) == u'/' && !m_inComment) {
            --m_depth;
            m_lastTagClosed = true;
        }
        if (ch == u'>' && At(i + 1) == u'<') {
            m_inDeclaration = false;
            if (Follows(i + 1, "![C"))
                m_inCData = true;
            m_result += ch;
            if (At(i + 2) != u'/' && !m_inComment && !m_inDeclaration && !m_inCData)
                LineBreak(m_depth);
            else if (At(i + 2) == u'/' && m_lastTagClosed && !m_inComment && !m_inDeclaration)
                LineBreak(m_depth - 1);
            return;
        }
        m_result += ch;
    }

    const QString &m_text;
    const int m_indentSize;
    QString m_result;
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
    const int index = encodingIndex >= 0 && encodingIndex < int(std::size(EncodingNames)) ? encodingIndex : 0;
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"") + QString::fromUtf16(EncodingNames[index])
           + QStringLiteral("\"?>");
}

QString XMLElement(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}

QString IndentText(int count)
{
    return count > 0 ? QString(count, QLatin1Char(' ')) : QString();
}

QString PrettyPrintXML(const QString &text, int indentSize)
{
    return TXmlIndenter(text, indentSize).Run();
}
