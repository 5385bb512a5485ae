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
    QString statement = QStringLiteral("select * from t where a = 1 or b = 2");
    for (int i = 0; i < 3; ++i)
        statement = AddToWhereClause(statement, QStringLiteral("x%1 = 0 or y = 1").arg(i), QStringLiteral("and"));
    EXPECT_EQ(GetWhereClause(statement),
              QStringLiteral("(((a = 1 or b = 2) and (x0 = 0 or y = 1)) and (x1 = 0 or y = 1)) and (x2 = 0 or y = 1)"));
}

TEST(QFSQLTextTest, FencedPartsAreNeitherFoundNorCut)
{
    const QString subSelect = Fenced(QStringLiteral("(select id from u where u.a = t.a order by 1)"));
    const QString statement = QStringLiteral("select * from t where exists ") + subSelect + QStringLiteral("x order by b");
    EXPECT_EQ(GetWhereClause(statement), QStringLiteral("exists ") + subSelect + QStringLiteral("x"));
    const QString onlyFenced = QStringLiteral("select * from t ") + subSelect + QStringLiteral(" order by b");
    EXPECT_EQ(GetWhereClause(onlyFenced), QString());
    EXPECT_EQ(SetWhereClause(onlyFenced, QStringLiteral("x = 1")),
              QStringLiteral("select * from t ") + subSelect + QStringLiteral("  where x = 1 order by b"));

    TQFSQLStripper stripper;
    const QString twoParts = QStringLiteral("a ") + subSelect + QStringLiteral(";b ") + Fenced(QString()) + QStringLiteral("c");
    const QString stripped = stripper.Strip(twoParts);
    EXPECT_EQ(stripped, QStringLiteral("a /**QF_STRIPPED_PART_0**/;b /**QF_STRIPPED_PART_1**/c"));
    EXPECT_EQ(stripper.Unstrip(stripped), twoParts);
    EXPECT_EQ(stripper.Strip(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(stripper.Unstrip(stripped), stripped);
}

TEST(QFSQLTextTest, BeginMarkerWithoutEndRaises)
{
    const QString statement = QStringLiteral("select * from t where ") + Begin + QStringLiteral("x");
    EXPECT_EQ(ErrorMessageOf([&] { GetWhereClause(statement); }),
              QStringLiteral("Unmatched SQL skip marker pair in \"") + statement + QStringLiteral("\"."));
    TQFSQLStripper stripper;
    const QString endFirst = End + QStringLiteral(" a ") + Begin;
    EXPECT_EQ(ErrorMessageOf([&] { stripper.Strip(endFirst); }),
              QStringLiteral("Unmatched SQL skip marker pair in \"") + endFirst + QStringLiteral("\"."));
}
