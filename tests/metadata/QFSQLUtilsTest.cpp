/*
 * Checks the functions that find, replace and extend clauses in the text of an SQL statement, and
 * the lexer that tells code from literals, quoted names and comments. The clause tests compare
 * whole strings, so spacing counts as much as content. Text between the two skip markers has to
 * come back unchanged; a stripper swaps it for placeholders and puts it back.
 */
#include "QFSQLLexer.h"
#include "QFSQLUtils.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

const QString Begin = QStringLiteral("/**QF_PARSER_SKIP_BEGIN**/");
const QString End = QStringLiteral("/**QF_PARSER_SKIP_END**/");

QString Fenced(const QString &text)
{
    return Begin + text + End;
}

} // namespace

TEST(QFSQLTextTest, WhereClauseIsRead)
{
    // Keywords match in either case and only as whole words: neither order_id nor nowhere counts.
    // In the fifth row the clause runs on to group by and takes the order by before it along.
    // Spaces and line breaks around the clause are dropped.
    const std::pair<const char *, const char *> cases[] = {
        {"select * from t where a = 1 order by b", "a = 1"},
        {"select * from t", ""},
        {"select * from t where order_id = 1", "order_id = 1"},
        {"select * from t\r\nWHERE a = 1\r\nGROUP BY a", "a = 1"},
        {"select * from t where a = 1 order by b group by c", "a = 1 order by b"},
        {"select * from nowhere", ""},
    };
    for (const auto &[statement, clause] : cases)
        EXPECT_EQ(GetWhereClause(QString::fromLatin1(statement)), QString::fromLatin1(clause)) << statement;
}

TEST(QFSQLTextTest, WhereClauseIsSetRemovedOrAdded)
{
    struct TCase
    {
        const char *Statement;
        const char *Clause;
        const char *Expected;
    };
    // The text before the clause keeps its trailing space and the new clause brings its own, hence
    // two spaces before where in the first row but one when the statement ends at t.
    const TCase cases[] = {
        {"select * from t order by b", "x = 1", "select * from t  where x = 1 order by b"},
        {"select * from t where a = 1 order by b", "", "select * from t  order by b"},
        {"select * from t where a = 1 order by b", "x = 1", "select * from t  where x = 1 order by b"},
        {"select * from t", "x = 1", "select * from t where x = 1"},
        {"select * from t", "", "select * from t"},
        {"select * from nowhere", "x = 1", "select * from nowhere where x = 1"},
        {"select * from orders", "x = 1", "select * from orders where x = 1"},
    };
    for (const TCase &row : cases) {
        EXPECT_EQ(SetWhereClause(QString::fromLatin1(row.Statement), QString::fromLatin1(row.Clause)),
                  QString::fromLatin1(row.Expected))
            << row.Statement;
    }
}

TEST(QFSQLTextTest, OtherClausesGetTheirHeader)
{
    // Setting takes the text after by and writes the by itself, even where the old clause had
    // none; reading gives back everything after the keyword, by included. With no terminators the
    // clause runs to the end of the statement.
    const QStringList terminators{QStringLiteral("union")};
    EXPECT_EQ(SetSQLClause(QStringLiteral("select a from t order x union select b from u"), QStringLiteral("order"),
                           QStringLiteral("a"), terminators),
              QStringLiteral("select a from t  order by a union select b from u"));
    EXPECT_EQ(GetSQLClause(QStringLiteral("select a from t group by a"), QStringLiteral("group"), QStringList()),
              QStringLiteral("by a"));
}

TEST(QFSQLTextTest, ConditionsAreJoinedAsGroups)
{
    struct TCase
    {
        const char *Statement;
        const char *Condition;
        const char *Expected;
    };
    // Both sides get parentheses so that an or in one can't bind across the new and. A side that
    // is already one group isn't wrapped twice, but (a = 1) or (b = 2) is, as its first
    // parenthesis closes before the end. With no where the condition stands alone, and an empty
    // condition changes nothing.
    const TCase cases[] = {
        {"select * from t where a = 1 or b = 2 order by b", "c = 3",
         "select * from t  where (a = 1 or b = 2) and (c = 3) order by b"},
        {"select * from t where a = 1", "b = 2", "select * from t  where (a = 1) and (b = 2)"},
        {"select * from t where (a = 1 or b = 2)", "(c = 3)", "select * from t  where (a = 1 or b = 2) and (c = 3)"},
        {"select * from t where (a = 1) or (b = 2)", "c = 3", "select * from t  where ((a = 1) or (b = 2)) and (c = 3)"},
        {"select * from t where ('(') or (')')", "c = 3", "select * from t  where (('(') or (')')) and (c = 3)"},
        {"select * from t order by b", "c = 3", "select * from t  where c = 3 order by b"},
        {"select * from t where a = 1", "", "select * from t where a = 1"},
    };
    for (const TCase &row : cases) {
        EXPECT_EQ(AddToWhereClause(QString::fromLatin1(row.Statement), QString::fromLatin1(row.Condition),
                                   QStringLiteral("and")),
                  QString::fromLatin1(row.Expected))
            << row.Statement;
    }
}

TEST(QFSQLTextTest, AddedConditionsInARowStayApart)
{
    // After the first round the clause starts and ends with parentheses yet isn't one group: (a =
    // 1 or b = 2) and (x0 = 0 or y = 1). The next round must wrap it whole.
    QString statement = QStringLiteral("select * from t where a = 1 or b = 2");
    for (int i = 0; i < 3; ++i)
        statement = AddToWhereClause(statement, QStringLiteral("x%1 = 0 or y = 1").arg(i), QStringLiteral("and"));
    EXPECT_EQ(GetWhereClause(statement),
              QStringLiteral("(((a = 1 or b = 2) and (x0 = 0 or y = 1)) and (x1 = 0 or y = 1)) and (x2 = 0 or y = 1)"));
}

TEST(QFSQLTextTest, FencedPartsAreNeitherFoundNorCut)
{
    // The fenced text holds a where and an order by of its own, so a search that looked inside
    // would cut the outer clause short.
    const QString subSelect = Fenced(QStringLiteral("(select id from u where u.a = t.a order by 1)"));
    const QString statement = QStringLiteral("select * from t where exists ") + subSelect + QStringLiteral("x order by b");
    EXPECT_EQ(GetWhereClause(statement), QStringLiteral("exists ") + subSelect + QStringLiteral("x"));
    // Here the sole where is fenced, so the statement counts as having no clause and a new one
    // goes before the outer order by.
    const QString onlyFenced = QStringLiteral("select * from t ") + subSelect + QStringLiteral(" order by b");
    EXPECT_EQ(GetWhereClause(onlyFenced), QString());
    EXPECT_EQ(SetWhereClause(onlyFenced, QStringLiteral("x = 1")),
              QStringLiteral("select * from t ") + subSelect + QStringLiteral("  where x = 1 order by b"));

    TQFSQLStripper stripper;
    const QString twoParts = QStringLiteral("a ") + subSelect + QStringLiteral(";b ") + Fenced(QString()) + QStringLiteral("c");
    const QString stripped = stripper.Strip(twoParts);
    EXPECT_EQ(stripped, QStringLiteral("a /**QF_STRIPPED_PART_0**/;b /**QF_STRIPPED_PART_1**/c"));
    EXPECT_EQ(stripper.Unstrip(stripped), twoParts);
    // A new Strip drops the parts kept from the one before, so the old placeholders can no longer
    // be filled in. Unstrip has to follow the Strip that made its text.
    EXPECT_EQ(stripper.Strip(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(stripper.Unstrip(stripped), stripped);
}

TEST(QFSQLTextTest, BeginMarkerWithoutEndRaises)
{
    const QString statement = QStringLiteral("select * from t where ") + Begin + QStringLiteral("x");
    EXPECT_EQ(ErrorMessageOf([&] { GetWhereClause(statement); }),
              QStringLiteral("Unmatched SQL skip marker pair in \"") + statement + QStringLiteral("\"."));
    TQFSQLStripper stripper;
    // One marker of each kind is not enough: an end before its begin makes no pair.
    const QString endFirst = End + QStringLiteral(" a ") + Begin;
    EXPECT_EQ(ErrorMessageOf([&] { stripper.Strip(endFirst); }),
              QStringLiteral("Unmatched SQL skip marker pair in \"") + endFirst + QStringLiteral("\"."));
}

TEST(QFSQLTextTest, KeywordsCountOnlyInCode)
{
    // A keyword inside a literal, a quoted name or a comment neither starts nor ends a clause, but
    // that text stays part of the clause found. In the fifth row the line comment ends at the line
    // break, so the order by after it counts again.
    const struct
    {
        const char *Statement;
        const char *Where;
    } cases[] = {
        {"select * from t where s <> 'no order here'", "s <> 'no order here'"},
        {"select * from t where s = 'a union b' order by c", "s = 'a union b'"},
        {"select * from t where \"group\" = 1 order by c", "\"group\" = 1"},
        {"select * from t where a = 1 /* order by x */ order by c", "a = 1 /* order by x */"},
        {"select * from t where a = 1 -- having it\n order by c", "a = 1 -- having it"},
        {"select * from t where s = 'it''s plan b' order by c", "s = 'it''s plan b'"},
        {"select * from t /* where x */", ""},
    };
    for (const auto &row : cases)
        EXPECT_EQ(GetWhereClause(QString::fromLatin1(row.Statement)), QString::fromLatin1(row.Where)) << row.Statement;
    EXPECT_EQ(AddToWhereClause(QStringLiteral("select * from t where s <> 'no order here' order by c"),
                               QStringLiteral("a = 1"), QStringLiteral("and")),
              QStringLiteral("select * from t  where (s <> 'no order here') and (a = 1) order by c"));
    // A parenthesis inside a literal or comment does not close the group.
    EXPECT_EQ(AddToWhereClause(QStringLiteral("select * from t where (s = ')') or (b = 1)"), QStringLiteral("(a = 1)"),
                               QStringLiteral("and")),
              QStringLiteral("select * from t  where ((s = ')') or (b = 1)) and (a = 1)"));
}

TEST(QFSQLLexerTest, SpansOfLiteralsNamesAndComments)
{
    const auto kinds = [](const QString &text) {
        QStringList parts;
        for (const TSQLSpan &span : SQLSpans(text)) {
            // Indexed by the numeric value of Kind, so the order here must match that of the
            // enumeration.
            static const char *const names[] = {"code", "literal", "name", "comment"};
            parts << QString::fromLatin1(names[int(span.Kind)]) + QLatin1Char(':') + text.mid(span.Start, span.Length);
        }
        return parts;
    };
    // A doubled quote keeps a literal or name open, an unclosed literal or comment runs to the end
    // of the text, and the line break after a line comment belongs to the code that follows.
    const struct
    {
        const char *Text;
        QStringList Spans;
    } cases[] = {
        {"a = 'it''s' or b", {"code:a = ", "literal:'it''s'", "code: or b"}},
        {"\"x\"\"y\" = 1", {"name:\"x\"\"y\"", "code: = 1"}},
        {"/* it's */ a -- b's\nc", {"comment:/* it's */", "code: a ", "comment:-- b's", "code:\nc"}},
        {"a - -1", {"code:a - -1"}},
        {"'open", {"literal:'open"}},
        {"/* open", {"comment:/* open"}},
        {"", {}},
    };
    for (const auto &row : cases)
        EXPECT_EQ(kinds(QString::fromLatin1(row.Text)), row.Spans) << row.Text;
    // Literals and comments turn into spaces of the same length, so positions in the result still
    // fit the source: both have 15 characters.
    EXPECT_EQ(SQLCodeOnly(QStringLiteral("a = '(' /*)*/ b")), QStringLiteral("a =           b"));
}
