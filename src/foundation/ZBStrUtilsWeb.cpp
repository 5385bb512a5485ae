// ZBStrUtils: XML escaping, HTML links, URL parameters and the URI with its parameter list.

#include "ZBStrUtils.h"

#include "FilePaths.h"
#include "StringList.h"
#include "SysUtils.h"

#include <QUrl>

#include <vector>

namespace {

// Links are recognised by this exact beginning, apart from case: a tag with another attribute
// before HREF, or with single quotes, is treated as plain text.
const QString LinkStart = QStringLiteral("<A HREF=\"");
const QString LinkEnd = QStringLiteral("</A>");

QString Escaped(QChar ch, const QString &text, qsizetype index)
{
    switch (ch.unicode()) {
    case u'"':
        return QStringLiteral("&quot;");
    case u'<':
        return QStringLiteral("&lt;");
    case u'>':
        return QStringLiteral("&gt;");
    case u'&':
        // Only "&amp;" is recognised as already escaped. Another entity is escaped again: "&lt;"
        // in the text becomes "&amp;lt;".
        return QStringView(text).mid(index, 5) == QLatin1String("&amp;") ? QStringLiteral("&") : QStringLiteral("&amp;");
    default:
        return QString(ch);
    }
}

QString PercentEncoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The glob match from the end backwards, one row of text positions at a time: row[p] tells
// whether the text from position t matches the pattern from position p.
bool GlobMatch(QStringView text, QStringView pattern)
{
    const qsizetype textLength = text.size();
    const qsizetype patternLength = pattern.size();
    // next holds the row of the text position after the current one. Two rows are enough, because
    // a cell looks only at its own row and that one.
    std::vector<char> next(std::size_t(patternLength + 1), 0);
    std::vector<char> row(std::size_t(patternLength + 1), 0);
    for (qsizetype t = textLength; t >= 0; --t) {
        // Runs from the end of the pattern because a "*" reads row[p + 1], which must already
        // belong to this text position. In the chain below, the tests for the end of text and
        // pattern come before the at() calls they protect. A "*" either matches nothing, which is
        // row[p + 1], or takes one character and stays in force, which is next[p]. A "*" that ends
        // the pattern accepts whatever text is left, even none.
        for (qsizetype p = patternLength; p >= 0; --p) {
            bool match;
            if (t == textLength && p == patternLength)
                match = true;
            else if (p == patternLength - 1 && pattern.at(p) == QLatin1Char('*'))
                match = true;
            else if (t == textLength || p == patternLength)
                match = false;
            else if (pattern.at(p) == QLatin1Char('*'))
                match = row[std::size_t(p + 1)] || next[std::size_t(p)];
            else if (pattern.at(p) == QLatin1Char('?') || pattern.at(p) == text.at(t))
                match = next[std::size_t(p + 1)];
            else
                match = false;
            row[std::size_t(p)] = match;
        }
        std::swap(row, next);
    }
    // The last swap put the row of text position 0 into next. For "ab" against "a*", the final "*"
    // matches from position 1, so "a" at position 0 gives true.
    return next[0];
}

} // namespace

QString EscapeXMLText(const QString &text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i)
        result += Escaped(text.at(i), text, i);
    return result;
}

// For a link with the address "x.htm" and the text "Doc", the first ">" is at 15, so the address
// is the 15 - 1 - 9 = 5 characters from 9 and the text the 3 characters from 16. Text that is not
// a link comes back whole in url, with linkText empty and the result false.
bool ParseHTMLLink(const QString &text, QString &url, QString &linkText)
{
    const qsizetype close = text.indexOf(QLatin1Char('>'));
    // The last condition makes sure that the first ">" closes the opening tag and is not the one
    // of the end tag, so the length of linkText cannot be negative.
    const bool recognised = close >= 0 && text.contains(QLatin1String("\">"))
        && text.startsWith(LinkStart, Qt::CaseInsensitive) && text.endsWith(LinkEnd, Qt::CaseInsensitive)
        && close + 1 + LinkEnd.size() <= text.size();
    if (!recognised) {
        url = text;
        linkText.clear();
        return false;
    }
    // The lower bound of 0 matters when the quote that opens the address is directly followed by
    // ">": the length would be -1, which mid takes as "everything to the end".
    url = text.mid(LinkStart.size(), std::max<qsizetype>(close - 1 - LinkStart.size(), 0));
    linkText = text.mid(close + 1, text.size() - LinkEnd.size() - close - 1);
    return true;
}

QString HTMLLinkToText(const QString &text)
{
    QString url;
    QString linkText;
    if (!ParseHTMLLink(text, url, linkText))
        return text;
    // A link whose text repeats its address is written once; otherwise the address follows in
    // brackets, as in "Doc (x.htm)".
    if (AnsiSameText(linkText, url))
        return linkText;
    return linkText + QStringLiteral(" (") + url + QLatin1Char(')');
}

// Copies the text before each link, then the link itself or its plain form, and goes on after the
// end tag. An opening tag without an end tag stops the loop, and the rest is copied unchanged.
QString StripHTMLLinks(const QString &text, bool keepFileLinks)
{
    QString result;
    qsizetype position = 0;
    for (;;) {
        const qsizetype start = text.indexOf(LinkStart, position, Qt::CaseInsensitive);
        const qsizetype end = start < 0 ? -1 : text.indexOf(LinkEnd, start, Qt::CaseInsensitive);
        if (end < 0)
            break;
        const QString link = text.mid(start, end + LinkEnd.size() - start);
        result += QStringView(text).mid(position, start - position);
        QString url;
        QString linkText;
        // The address is parsed only when file links may stay; a link is kept only if its address,
        // taken as a file name, exists.
        const bool keep = keepFileLinks && ParseHTMLLink(link, url, linkText) && FileExists(url);
        result += keep ? link : HTMLLinkToText(link);
        position = end + LinkEnd.size();
    }
    return result + text.mid(position);
}

QString BuildURLParams(const QStringList &names, const QStringList &values, bool hasQuery)
{
    Assert(names.size() == values.size(), QStringLiteral("URL parameter names and values differ in number"));
    QString result;
    // Turns true only once an entry is written, so a skipped first entry does not use up the "?".
    // The names "", "a b", "c" with the values "1", "x&y", "z" give "?a%20b=x%26y&c=z".
    bool separatorIsAmpersand = hasQuery;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).isEmpty())
            continue;
        result += separatorIsAmpersand ? QLatin1Char('&') : QLatin1Char('?');
        result += PercentEncoded(names.at(i)) + QLatin1Char('=') + PercentEncoded(values.at(i));
        separatorIsAmpersand = true;
    }
    return result;
}

QString BuildURL(const QString &protocol, const QString &host, const QStringList &names, const QStringList &values,
                 bool hasQuery)
{
    // The "/" after the host is written even when no parameters follow.
    return protocol + QStringLiteral("://") + host + QLatin1Char('/') + BuildURLParams(names, values, hasQuery);
}

bool WildcardMatch(const QString &text, const QString &pattern)
{
    return GlobMatch(text, pattern);
}

bool MatchesParamPattern(const QString &value, const QString &pattern)
{
    // Split before "~" is looked at, so a "~" negates only its own alternative: "~a|b" means "not
    // a, or b", and "~a|~b" accepts every value. An empty alternative, as in "a|", matches only an
    // empty value.
    if (pattern.contains(QLatin1Char('|'))) {
        const QStringList alternatives = pattern.split(QLatin1Char('|'));
        return std::any_of(alternatives.begin(), alternatives.end(),
                           [&](const QString &alternative) { return MatchesParamPattern(value, alternative); });
    }
    if (pattern.startsWith(QLatin1Char('~')))
        return !WildcardMatch(value, pattern.mid(1));
    return WildcardMatch(value, pattern);
}

TZBURI::TZBURI(const QString &uri) : m_uri(uri)
{
    const qsizetype query = uri.indexOf(QLatin1Char('?'));
    if (query < 0)
        return;
    // Searched from the "?" on, so a "#" before it does not count. In "page?a=1&b=2#top" the marks
    // are at 4 and 12, which leaves the 7 characters "a=1&b=2".
    const qsizetype fragment = uri.indexOf(QLatin1Char('#'), query);
    m_params = uri.mid(query + 1, fragment < 0 ? -1 : fragment - query - 1);
}

// Defined here because the header only declares TStringList, and unique_ptr needs the complete
// type to delete it.
TZBURI::~TZBURI() = default;

// Builds the list at the first request and keeps it. It cannot go stale, because m_params is set
// only in the constructor. Even const methods may therefore write to the object on their first
// call.
const TStringList &TZBURI::ParamList() const
{
    if (!FParamList) {
        auto list = std::make_unique<TStringList>();
        QString text = m_params;
        if (text.startsWith(QLatin1Char('?')))
            text.remove(0, 1);
        // A doubled "&" leaves an empty part, which is skipped: the parameters after it count.
        for (const QString &part : text.split(QLatin1Char('&'), Qt::SkipEmptyParts))
            list->Add(part);
        // Stored only when complete, so an exception while filling leaves the member empty and the
        // next call starts again.
        FParamList = std::move(list);
    }
    return *FParamList;
}

int TZBURI::ParamCount() const
{
    return ParamList().Count();
}

QString TZBURI::GetParamString(int index) const
{
    return ParamList()[index];
}

QString TZBURI::GetParamName(int index) const
{
    const QString parameter = GetParamString(index);
    // Without "=", indexOf gives -1 and left(-1) returns the whole text: a bare parameter is its
    // own name, with an empty value.
    return parameter.left(parameter.indexOf(QLatin1Char('=')));
}

QString TZBURI::GetParamValue(int index) const
{
    const QString parameter = GetParamString(index);
    const qsizetype equals = parameter.indexOf(QLatin1Char('='));
    // Cut at the first "=", so "a=b=c" has the value "b=c". Percent-encoding is not undone.
    return equals < 0 ? QString() : parameter.mid(equals + 1);
}

QString TZBURI::ParamByName(const QString &paramName) const
{
    for (int i = 0; i < ParamCount(); ++i) {
        if (AnsiSameText(GetParamName(i), paramName))
            return GetParamValue(i);
    }
    return QString();
}

// Walks the parameters of uri, not the patterns: a pattern whose name uri lacks is not missed, and
// a uri without parameters matches. With "type=a*" here, "type=abc" matches but "type=abc&x=1"
// does not, since x has no pattern.
bool TZBURI::ParamsMatch(const TZBURI &uri) const
{
    if (ParamCount() == 0)
        return true;
    for (int i = 0; i < uri.ParamCount(); ++i) {
        // A name repeated in uri is tested each time against the first pattern of that name. An
        // empty pattern cannot be told from an absent one and also fails.
        const QString pattern = ParamByName(uri.GetParamName(i));
        if (pattern.isEmpty() || !MatchesParamPattern(uri.GetParamValue(i), pattern))
            return false;
    }
    return true;
}
