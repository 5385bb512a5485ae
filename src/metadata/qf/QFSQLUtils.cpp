/*
 * Finds, cuts out and replaces a clause of a SQL statement by searching for keywords. Each search
 * runs on a derived copy: fenced parts are first swapped for placeholder comments, then everything
 * outside code is blanked. Blanking keeps positions, so an offset found in the blanked copy is
 * used to cut the stripped text, and the fenced parts are put back last. The WHERE functions are
 * the general clause functions with a fixed keyword and terminator list.
 */
#include "QFSQLUtils.h"

#include "QFSQLLexer.h"
#include "QFTypes.h"
#include "QFUtils.h"

#include "Format.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

QString SUnmatchedSkipMarker() { return QStringLiteral("Unmatched SQL skip marker pair in \"%s\"."); }

// Both markers are SQL block comments themselves, so a statement that still carries its fences
// reads the same to a database.
const QString SkipBegin = QStringLiteral("/**QF_PARSER_SKIP_BEGIN**/");
const QString SkipEnd = QStringLiteral("/**QF_PARSER_SKIP_END**/");
const QString WhereKeyword = QStringLiteral("where");

// The placeholder is a comment too, so SQLCodeOnly blanks it and no keyword search can match
// inside it.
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
        // Positions count from 1, which leaves 0 free to mean that nothing was found yet.
        if (position > 0 && (first == 0 || position < first))
            first = position;
    }
    return first;
}

// The search looks for the single word "order" or "group", so replacing such a clause has to write
// the "by" again. The comparison is case-sensitive: only the lower-case keywords gain it.
QString ClauseHeader(const QString &keyword)
{
    if (keyword == QLatin1String("order") || keyword == QLatin1String("group"))
        return keyword + QStringLiteral(" by");
    return keyword;
}

// True when the whole text is one parenthesised group: its first "(" closes at its last
// character. Literals, quoted names and comments do not count their parentheses.
bool IsOneGroup(const QString &text)
{
    const QString code = SQLCodeOnly(text);
    if (code.size() < 2 || code.front() != u'(' || code.back() != u')')
        return false;
    int depth = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        if (ch == u'(')
            ++depth;
        else if (ch == u')' && --depth == 0)
            return i == code.size() - 1;
    }
    return false;
}

QString AsGroup(const QString &condition)
{
    // Stripping serves the test alone, so that parentheses in a fenced part are not counted; the
    // text returned still has its fences.
    TQFSQLStripper stripper;
    const QString trimmed = Trim(condition);
    return IsOneGroup(stripper.Strip(trimmed)) ? trimmed : QLatin1Char('(') + trimmed + QLatin1Char(')');
}

} // namespace

// ---------------------------------------------------------------------------------------
// TQFSQLStripper

QString TQFSQLStripper::Strip(const QString &sqlString)
{
    // The parts belong to one statement at a time: a second Strip forgets those of the first, so
    // Unstrip has to come before it.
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
        // A BEGIN pairs with the nearest END after it, so fences do not nest.
        const qsizetype end = rest.indexOf(SkipEnd, begin + SkipBegin.size());
        if (end < 0)
            throw EQFError(Format(TranslateText(SUnmatchedSkipMarker()), {rest}));
        const qsizetype length = end + SkipEnd.size() - begin;
        // The number is the count of parts stored so far, so the first placeholder carries 0.
        const QString placeholder = Placeholder(m_strippedParts.size());
        m_strippedParts << placeholder + QLatin1Char('=') + rest.mid(begin, length);
        rest.replace(begin, length, placeholder);
        // BEGIN is 26 characters long: after a replacement at 40 the search resumes at 14, after
        // one at 10 it resumes at 0.
        from = std::max<qsizetype>(0, begin - SkipBegin.size());
    }
}

QString TQFSQLStripper::Unstrip(const QString &strippedSQLString) const
{
    QString result = strippedSQLString;
    for (const QString &entry : m_strippedParts) {
        // A placeholder holds no "=", so the first one ends it even when the fenced SQL has more.
        // A part whose placeholder was cut away with its clause finds nothing to replace.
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
    const QString code = SQLCodeOnly(stripped);
    const int position = FindWord(keyword, code);
    if (position == 0)
        return QString();
    // In "select a from t where x=1 order by a" the keyword is at position 17, so the rest starts
    // at offset 21. There "order" is at position 6, and the five characters before it trim to
    // "x=1".
    const qsizetype restStart = position - 1 + keyword.size();
    const int terminator = FindFirstOfWords(terminators, code.mid(restStart));
    const QString rest = stripped.mid(restStart);
    const QString clause = terminator == 0 ? rest : rest.left(terminator - 1);
    return stripper.Unstrip(Trim(clause));
}

QString SetSQLClause(const QString &sqlString, const QString &keyword, const QString &clause,
                     const QStringList &terminators)
{
    TQFSQLStripper stripper;
    const QString stripped = stripper.Strip(sqlString);
    QString result = stripped;
    const QString code = SQLCodeOnly(stripped);
    const int position = FindWord(keyword, code);
    const int terminator = FindFirstTerminator(terminators, code);
    if (position > 0) {
        // Cutting in front of the keyword drops the old clause with its header; an empty new
        // clause therefore removes both.
        result = stripped.left(position - 1);
        if (!clause.isEmpty())
            result += QLatin1Char(' ') + ClauseHeader(keyword) + QLatin1Char(' ') + clause;
        if (terminator > 0)
            result += QLatin1Char(' ') + stripped.mid(terminator - 1);
    } else if (!clause.isEmpty()) {
        // With no clause to replace, the new one goes in front of the terminator, or to the end of
        // the statement when there is none.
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
    // A first condition is stored as given, without parentheses. It gets them when the next one is
    // added: "a=1 or b=2" joined with "c=3" by "and" becomes "(a=1 or b=2) and (c=3)".
    if (where.isEmpty())
        return SetWhereClause(sqlString, condition);
    return SetWhereClause(sqlString, AsGroup(where) + QLatin1Char(' ') + connector + QLatin1Char(' ') + AsGroup(condition));
}
