#include "QFSQLUtils.h"

#include "QFTypes.h"
#include "QFUtils.h"

#include "Format.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

QString SUnmatchedSkipMarker() { return QStringLiteral("Unmatched SQL skip marker pair in \"%s\"."); }

const QString SkipBegin = QStringLiteral("/**QF_PARSER_SKIP_BEGIN**/");
const QString SkipEnd = QStringLiteral("/**QF_PARSER_SKIP_END**/");
const QString WhereKeyword = QStringLiteral("where");

QString Placeholder(qsizetype number)
{
    return QStringLiteral("/**QF_STRIPPED_PART_") + QString::number(number) + QStringLiteral("**/");
}

const QStringList &WhereTerminators()
{
    static const QStringList terminators{QStringLiteral("group"), QStringLiteral("having"), QStringLiteral("union"),
                                         QStringLiteral("plan"), QStringLiteral("order")};
    return terminators;
}

// The smallest position (from 1) at which any of the words stands as a word; 0 for none.
int FindFirstTerminator(const QStringList &terminators, const QString &text)
{
    int first = 0;
    for (const QString &word : terminators) {
        const int position = FindWord(word, text);
        if (position > 0 && (first == 0 || position < first))
            first = position;
    }
    return first;
}

QString ClauseHeader(const QString &keyword)
{
    if (keyword == QLatin1String("order") || keyword == QLatin1String("group"))
        return keyword + QStringLiteral(" by");
    return keyword;
}

// True when the whole text is one parenthesised group: its first "(" closes at its last
// character. Quoted texts and identifiers do not count their parentheses.
bool IsOneGroup(const QString &text)
{
    if (text.size() < 2 || text.front() != u'(' || text.back() != u')')
        return false;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == u'\'' || ch == u'"')
            quote = ch;
        else if (ch == u'(')
            ++depth;
        else if (ch == u')' && --depth == 0)
            return i == text.size() - 1;
    }
    return false;
}

QString AsGroup(const QString &condition)
{
    TQFSQLStripper stripper;
    const QString trimmed = Trim(condition);
    return IsOneGroup(stripper.Strip(trimmed)) ? trimmed : QLatin1Char('(') + trimmed + QLatin1Char(')');
}

} // namespace

// ---------------------------------------------------------------------------------------
// TQFSQLStripper

QString TQFSQLStripper::Strip(const QString &sqlString)
{
    m_strippedParts.clear();
    return StripNext(sqlString);
}

QString TQFSQLStripper::StripNext(const QString &text)
{
    QString rest = text;
    // Text well before the last replacement holds no marker: the search goes on from just
    // before it, where a marker could start across the placeholder's edges.
    qsizetype from = 0;
    for (;;) {
        const qsizetype begin = rest.indexOf(SkipBegin, from);
        if (begin < 0)
            return rest;
        const qsizetype end = rest.indexOf(SkipEnd, begin + SkipBegin.size());
        if (end < 0)
            throw EQFError(Format(TranslateText(SUnmatchedSkipMarker()), {rest}));
        const qsizetype length = end + SkipEnd.size() - begin;
        const QString placeholder = Placeholder(m_strippedParts.size());
        m_strippedParts << placeholder + QLatin1Char('=') + rest.mid(begin, length);
        rest.replace(begin, length, placeholder);
        from = std::max<qsizetype>(0, begin - SkipBegin.size());
    }
}

QString TQFSQLStripper::Unstrip(const QString &strippedSQLString) const
{
    QString result = strippedSQLString;
    for (const QString &entry : m_strippedParts) {
        const qsizetype equals = entry.indexOf(u'=');
        ReplaceEvery(result, entry.left(equals), entry.mid(equals + 1));
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// Clause functions

QString GetSQLClause(const QString &sqlString, const QString &keyword, const QStringList &terminators)
{
    TQFSQLStripper stripper;
    const QString stripped = stripper.Strip(sqlString);
    const int position = FindWord(keyword, stripped);
    if (position == 0)
        return QString();
    const QString rest = stripped.mid(position - 1 + keyword.size());
    const int terminator = FindFirstOfWords(terminators, rest);
    const QString clause = terminator == 0 ? rest : rest.left(terminator - 1);
    return stripper.Unstrip(Trim(clause));
}

QString SetSQLClause(const QString &sqlString, const QString &keyword, const QString &clause,
                     const QStringList &terminators)
{
    TQFSQLStripper stripper;
    const QString stripped = stripper.Strip(sqlString);
    QString result = stripped;
    const int position = FindWord(keyword, stripped);
    const int terminator = FindFirstTerminator(terminators, stripped);
    if (position > 0) {
        result = stripped.left(position - 1);
        if (!clause.isEmpty())
            result += QLatin1Char(' ') + ClauseHeader(keyword) + QLatin1Char(' ') + clause;
        if (terminator > 0)
            result += QLatin1Char(' ') + stripped.mid(terminator - 1);
    } else if (!clause.isEmpty()) {
        if (terminator > 0)
            result.insert(terminator - 1, QLatin1Char(' ') + keyword + QLatin1Char(' ') + clause + QLatin1Char(' '));
        else
            result += QLatin1Char(' ') + keyword + QLatin1Char(' ') + clause;
    }
    return stripper.Unstrip(result);
}

QString GetWhereClause(const QString &sqlString)
{
    return GetSQLClause(sqlString, WhereKeyword, WhereTerminators());
}

QString SetWhereClause(const QString &sqlString, const QString &clause)
{
    return SetSQLClause(sqlString, WhereKeyword, clause, WhereTerminators());
}

QString AddToWhereClause(const QString &sqlString, const QString &condition, const QString &connector)
{
    if (condition.isEmpty())
        return sqlString;
    const QString where = GetWhereClause(sqlString);
    if (where.isEmpty())
        return SetWhereClause(sqlString, condition);
    return SetWhereClause(sqlString, AsGroup(where) + QLatin1Char(' ') + connector + QLatin1Char(' ') + AsGroup(condition));
}
