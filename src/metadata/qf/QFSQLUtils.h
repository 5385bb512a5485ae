#pragma once

// Keyword functions that read and change a statement's WHERE (or any other) clause without
// parsing SQL; a keyword counts only outside literals, quoted names and comments. Parts that the search must not see, such as sub-selects, are fenced between
// "/**QF_PARSER_SKIP_BEGIN**/" and "/**QF_PARSER_SKIP_END**/"; the stripper swaps each fenced
// part for a numbered comment before the search and puts it back afterwards.

#include <QString>
#include <QStringList>

class TQFSQLStripper
{
public:
    // Replaces every fenced part, left to right, by "/**QF_STRIPPED_PART_<n>**/". Raises
    // EQFError for a BEGIN marker without an END after it.
    QString Strip(const QString &sqlString);
    // Puts the parts of the last Strip back in place of their placeholders.
    QString Unstrip(const QString &strippedSQLString) const;

private:
    QString StripNext(const QString &text);

    // Each entry is the placeholder, "=" and the fenced text with its markers.
    QStringList m_strippedParts;
};

// The clause the keyword introduces, up to the first of the terminator words (in the order
// of the list) that follows it; empty without the keyword.
QString GetSQLClause(const QString &sqlString, const QString &keyword, const QStringList &terminators);
// The statement with the clause replaced, removed (empty clause) or added before the first
// terminator word.
QString SetSQLClause(const QString &sqlString, const QString &keyword, const QString &clause,
                     const QStringList &terminators);
// "where", ended by "group", "having", "union", "plan" or "order".
QString GetWhereClause(const QString &sqlString);
QString SetWhereClause(const QString &sqlString, const QString &clause);
// Joins the condition to the WHERE clause with the connector ("and"). When there was a clause,
// each side is put in parentheses unless it already is one parenthesised group, so that an
// "or" on one side stays on that side.
QString AddToWhereClause(const QString &sqlString, const QString &condition, const QString &connector);
