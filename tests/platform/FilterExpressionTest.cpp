// Filter expressions: comparisons, logic, null tests, partial texts and parse errors.

#include "FilterExpression.h"
#include "DateUtils.h"
#include "FilterTestFields.h"

#include <gtest/gtest.h>

namespace {

// Parses the text anew on each call, so a parse error surfaces here as well as in the constructor
// tests below. The values are matched to fields by position: NAME, QTY, PRICE, DAY, FLAG.
bool Matches(const QString &text, const QVector<QVariant> &values, TFilterOptions options = {})
{
    return TFilterExpression(text, ResolveFilterTestField).Evaluate(values, options);
}

} // namespace

TEST(FilterExpression, EvaluatesComparisonsLogicAndNullTests)
{
    const QVector<QVariant> row{QStringLiteral("Rossi"), 3, 2.5, QVariant::fromValue(EncodeDate(2024, 5, 1)), true};
    const QVector<QVariant> empty{QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    struct TCase
    {
        const char *Text;
        bool OnRow;
        bool OnEmpty;
    };
    // Both rows matter. Comparing a null gives false, even for <>, but "not" simply turns that
    // false around, so "not (QTY = 3)" holds on the empty row. Field names ignore case while texts
    // do not, and a trailing star matches by prefix: 'Ro*' finds Rossi, 'ro*' does not.
    const TCase cases[] = {
        {"NAME = 'Rossi'", true, false},
        {"name <> 'Rossi'", false, false},
        {"QTY > 2 and PRICE <= 2.5", true, false},
        {"QTY >= 4 or PRICE < 3", true, false},
        {"not (QTY = 3)", false, true},
        {"NAME = 'Ro*'", true, false},
        {"NAME = 'ro*'", false, false},
        {"NAME IS NULL", false, true},
        {"NAME is not null and [QTY] = 3.0", true, false},
        {"DAY = '05/01/2024'", true, false},
        {"FLAG = true", true, false},
        {"NAME = 'O''Brien' or (QTY < 10 and (PRICE > 1))", true, false},
        {"PRICE = -2.5", false, false},
        // Past the range of a 64-bit integer: compared as a float.
        {"NAME is not null and [QTY] = 3333333333333333333333333333333333333333333333333.0", false, false},
        {"QTY < 1e300 and QTY > -1e300", true, false},
    };
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.Text);
        EXPECT_EQ(Matches(QString::fromLatin1(test.Text), row), test.OnRow);
        EXPECT_EQ(Matches(QString::fromLatin1(test.Text), empty), test.OnEmpty);
    }
    EXPECT_TRUE(Matches("NAME = 'rossi'", row, foCaseInsensitive));
    // With this option the trailing star loses its prefix meaning, so 'Ro*' no longer equals
    // Rossi.
    EXPECT_FALSE(Matches("NAME = 'Ro*'", row, foNoPartialCompare));
}

TEST(FilterExpression, FaultyTextsRaiseErrorsWithThePosition)
{
    const char *faulty[] = {"NAME =", "NAME = 'open", "(QTY = 1", "QTY ~ 2", "QTY = 1 and", "NAME IS 3", "NOPE = 1"};
    for (const char *text : faulty) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TFilterExpression(QString::fromLatin1(text), ResolveFilterTestField), EDatabaseError);
    }
    // Positions count from 1: the stray parenthesis is the ninth character.
    try {
        TFilterExpression("QTY = 1 )", ResolveFilterTestField);
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), "Filter expression incorrect: unexpected ')' at position 9 of \"QTY = 1 )\"");
    }
}

TEST(FilterExpression, NestingPastTheLimitIsRefusedAtItsLineAndColumnAndLongRunsAreNot)
{
    const QVector<QVariant> row{QStringLiteral("Rossi"), 3, 2.5, QVariant(), true};
    // The line break checks that columns restart on each line. Two blanks put the first
    // parenthesis in column 3, so column 503 is the 501st one.
    const QString deep = QStringLiteral("QTY = 3 and\n  ") + QStringLiteral("(").repeated(600) + QStringLiteral("QTY = 3")
                         + QStringLiteral(")").repeated(600);
    try {
        TFilterExpression(deep, ResolveFilterTestField);
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), "Filter expression incorrect: nested deeper than 500 levels at line 2, column 503");
    }
    // A chain of "not" counts as nesting too, though it has no parentheses.
    EXPECT_THROW(TFilterExpression(QStringLiteral("not ").repeated(1000) + QStringLiteral("QTY = 3"), ResolveFilterTestField),
                 EDatabaseError);
    // Just inside the limit, and runs of fifty thousand terms, read and evaluate.
    EXPECT_TRUE(Matches(QStringLiteral("(").repeated(499) + QStringLiteral("QTY = 3") + QStringLiteral(")").repeated(499), row));
    // An even number of negations leaves QTY = 3 true.
    EXPECT_TRUE(Matches(QStringLiteral("not ").repeated(498) + QStringLiteral("QTY = 3"), row));
    // Only the last term decides the result, here and in the "and" run below, so neither run can
    // be settled before its end.
    EXPECT_TRUE(Matches(QStringLiteral("QTY = 1 or ").repeated(50000) + QStringLiteral("QTY = 3"), row));
    EXPECT_FALSE(Matches(QStringLiteral("QTY = 3 and ").repeated(50000) + QStringLiteral("QTY = 1"), row));
}
