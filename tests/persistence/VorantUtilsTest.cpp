/*
 * Tests the free helper functions for comparing values and properties, converting dates to text,
 * making ids and handling strings. Most are checked by calling them with fixed input and comparing
 * the result, with tables where many combinations matter. The fixture objects serve the property
 * comparisons, which find their values by property name.
 */
#include "StreamFixtures.h"
#include "VorantUtils.h"

#include "StringList.h"
#include "TestSupport.h"
#include "Variants.h"

#include <gtest/gtest.h>

// Values of different kinds are compared too. An empty or null value ranks like zero against
// numbers: it is below 5, and -5 is below it. A boolean against a number or an empty value gives
// 0, so a result of 0 is no proof that two values are equal. With coPartial just the length of the
// second text counts, so abcdef matches abcd.
TEST(VorantUtils, CompareValuesByKind)
{
    struct Case { const char *what; QVariant v1; QVariant v2; TVorantCompareOptions options; int sign; };
    const Case cases[] = {
        {"integers", 1, 2, {}, -1},
        {"texts", QStringLiteral("b"), QStringLiteral("a"), {}, 1},
        {"texts with case", QStringLiteral("abc"), QStringLiteral("ABC"), {}, 1},
        {"texts ignoring case", QStringLiteral("abc"), QStringLiteral("ABC"), coCaseInsensitive, 0},
        {"partial", QStringLiteral("Abcdef"), QStringLiteral("aBCD"), coCaseInsensitive | coPartial, 0},
        {"partial with case", QStringLiteral("Bbcdef"), QStringLiteral("Abcd"), coPartial, 1},
        {"partial keeps the rest out", QStringLiteral("abcdef"), QStringLiteral("abcd"), coPartial, 0},
        {"booleans", false, true, {}, -1},
        {"equal booleans", true, true, {}, 0},
        {"integer and float", 2, 1.5, {}, 1},
        {"int64 and integer", QVariant(qint64(5000000000LL)), 7, {}, 1},
        {"currency and float", VarFromCurrency(Currency::FromRaw(15000)), 1.5, {}, 0},
        {"date and integer", VarFromDateTime(TDateTime(3)), 4, {}, -1},
        {"empty and number", QVariant(), 5, {}, -1},
        {"number and null", -5, Null(), {}, -1},
        {"empty and text", QVariant(), QStringLiteral("a"), {}, -1},
        {"null and empty", Null(), QVariant(), {}, 0},
        {"number and text", 1, QStringLiteral("1"), {}, 0},
        {"boolean and number", true, 0, {}, 0},
        {"empty and boolean", QVariant(), true, {}, 0},
    };
    for (const Case &c : cases) {
        const int result = VorantCompareValues(c.v1, c.v2, c.options);
        // Reduces the result to -1, 0 or 1, since its sign is what matters and not its size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.what;
    }
}

TEST(VorantUtils, ComparesPropertyValuesOfObjects)
{
    TFooItem first;
    first.Caption = QStringLiteral("Alpha");
    first.Count = 3;
    TFooItem second;
    second.Caption = QStringLiteral("alphabet");
    second.Count = 3;
    EXPECT_LT(VorantComparePropertyValues(&first, &second, QStringLiteral("Caption")), 0);
    // The second object's alphabet matches ALPH because letter case is ignored and the text may go
    // on after the part asked for.
    EXPECT_TRUE(VorantPropertyMatches(&second, QStringLiteral("Caption"), QStringLiteral("ALPH"),
                                      coCaseInsensitive | coPartial));
    // One property name goes with a plain value; several names go with an array whose values are
    // paired with them by position.
    EXPECT_TRUE(VorantObjectMatches(&first, {QStringLiteral("Count")}, 3));
    EXPECT_TRUE(VorantObjectMatches(&first, {QStringLiteral("Caption"), QStringLiteral("Count")},
                                    VarArrayOf({QStringLiteral("Alpha"), 3})));
    // Alpha matches but the count is 3 and not 4, and one difference is enough to refuse the
    // object.
    EXPECT_FALSE(VorantObjectMatches(&first, {QStringLiteral("Caption"), QStringLiteral("Count")},
                                     VarArrayOf({QStringLiteral("Alpha"), 4})));
}

// The text holds year, month, day, hour, minute, second and milliseconds without separators,
// 4+2+2+2+2+2+3 digits. Its length selects the reading: 17 for both parts, 8 for a date and 9 for
// a time.
TEST(VorantUtils, DateTimeTextHasSeventeenDigits)
{
    const TDateTime value = EncodeDateTime(2024, 3, 5, 10, 30, 15, 123);
    EXPECT_EQ(VorantDateTimeToStr(value), QStringLiteral("20240305103015123"));
    EXPECT_EQ(VorantStrToDateTime(QStringLiteral("20240305103015123")).Value, value.Value);
    EXPECT_EQ(VorantStrToDateTime(QStringLiteral("20240305")).Value, EncodeDate(2024, 3, 5).Value);
    EXPECT_EQ(VorantStrToDateTime(QStringLiteral("103015123")).Value, EncodeTime(10, 30, 15, 123).Value);
    // A character that is no digit in the last place counts as 0, so 12x is read as 120
    // milliseconds.
    EXPECT_EQ(VorantStrToDateTime(QStringLiteral("2024030510301512x")).Value,
              EncodeDateTime(2024, 3, 5, 10, 30, 15, 120).Value);
    // An early date with a time of day must survive the way through text with exactly the same
    // value.
    const TDateTime early = EncodeDateTime(1850, 6, 1, 18, 0, 0, 0);
    EXPECT_EQ(VorantStrToDateTime(VorantDateTimeToStr(early)).Value, early.Value);
    EXPECT_EQ(VorantDatePart(value).Value, EncodeDate(2024, 3, 5).Value);
    // Taking the time out of a combined value can lose its last bits, so a small difference is
    // allowed: 1e-9 of a day is about 0.09 milliseconds, well below the one millisecond the text
    // can express.
    EXPECT_NEAR(VorantTimePart(value).Value, EncodeTime(10, 30, 15, 123).Value, 1e-9);
}

// Two kinds of failure: ten digits fit none of the accepted lengths and raise the error that
// quotes the text, while a fitting length with month 13 or hour 25 raises a conversion error.
TEST(VorantUtils, DateTimeTextOfAWrongLengthOrImpossibleValueRaises)
{
    try {
        VorantStrToDateTime(QStringLiteral("2024030510"));
        FAIL() << "no error";
    } catch (const EVorantConversionError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Date/time non valido: 2024030510"));
    }
    EXPECT_THROW(VorantStrToDateTime(QStringLiteral("20241305")), EConvertError);
    EXPECT_THROW(VorantStrToDateTime(QStringLiteral("250000000")), EConvertError);
}

TEST(VorantUtils, IdsAreTheGuidBytesInMemoryOrder)
{
    // The first three groups appear with their bytes reversed, as they lie in memory on a
    // little-endian machine: 00112233 becomes 33221100 and 4455 becomes 5544. The last eight bytes
    // keep their order.
    EXPECT_EQ(VorantGuidToId(StringToGUID(QStringLiteral("{00112233-4455-6677-8899-AABBCCDDEEFF}"))),
              QStringLiteral("33221100554477668899AABBCCDDEEFF"));
    const QString id = VorantGenerateId();
    EXPECT_EQ(id.size(), 32);
    // Ids use upper case letters, so two of them can be compared as plain text.
    EXPECT_EQ(id, id.toUpper());
    EXPECT_NE(id, VorantGenerateId());
}

TEST(VorantUtils, StringHelpers)
{
    EXPECT_TRUE(VorantIsValidIdent(QStringLiteral("_a1")));
    EXPECT_FALSE(VorantIsValidIdent(QStringLiteral("a.b")));
    // Blanks around the number and a sign are accepted here, unlike in VorantIsNumericText.
    EXPECT_TRUE(VorantIsNumeric(QStringLiteral(" -1.5e3 ")));
    EXPECT_FALSE(VorantIsNumeric(QStringLiteral("1,5")));
    EXPECT_TRUE(VorantSameChar(QChar(0x00C9), QChar(0x00E9), true));
    EXPECT_FALSE(VorantSameChar(QLatin1Char('A'), QLatin1Char('a'), false));
    EXPECT_TRUE(VorantSameText(QStringLiteral("Abc"), QStringLiteral("aBC"), true));
    // Ignoring case in VorantSameText does not reach accented letters, although VorantSameChar
    // treats the same pair as equal. The two are not interchangeable.
    EXPECT_FALSE(VorantSameText(QStringLiteral("\u00C9"), QStringLiteral("\u00E9"), true));
    EXPECT_TRUE(VorantCharInSet(QLatin1Char(';'), QStringLiteral(",;")));
    // This character is not found even in a set that contains it, so the function must not be
    // relied on for such characters.
    EXPECT_FALSE(VorantCharInSet(QChar(0x013B), QStringLiteral("\u013B")));
    EXPECT_EQ(VorantJoin({QStringLiteral("a"), QStringLiteral("b")}, QLatin1Char(';')), QStringLiteral("a;b"));
    EXPECT_EQ(VorantQuote(QStringLiteral("it's"), QLatin1Char('\'')), QStringLiteral("'it''s'"));
    // Unquoting ends at the closing quote and drops what follows, while a doubled quote inside
    // becomes a single one. Text that does not begin with the quote is returned unchanged.
    EXPECT_EQ(VorantUnquote(QStringLiteral("'it''s' rest"), QLatin1Char('\'')), QStringLiteral("it's"));
    EXPECT_EQ(VorantUnquote(QStringLiteral("plain"), QLatin1Char('\'')), QStringLiteral("plain"));
    // Two characters give the opening and the closing mark, a single one is used on both sides,
    // and an empty string adds nothing.
    EXPECT_EQ(VorantEmbrace(QStringLiteral("x"), QStringLiteral("[]")), QStringLiteral("[x]"));
    EXPECT_EQ(VorantEmbrace(QStringLiteral("x"), QStringLiteral("'")), QStringLiteral("'x'"));
    EXPECT_EQ(VorantEmbrace(QStringLiteral("x"), QString()), QStringLiteral("x"));
}

// Parts are appended, so earlier entries stay and the list has to be cleared by the caller between
// uses.
TEST(VorantUtils, SplitTrimsPartsAndAddsNoPartAfterAFinalDelimiter)
{
    TStringList list;
    list.Add(QStringLiteral("kept"));
    VorantSplit(QStringLiteral("a; b;"), list, QStringLiteral(";"));
    EXPECT_EQ(list.ToStringList(), (QStringList{QStringLiteral("kept"), QStringLiteral("a"), QStringLiteral("b")}));
    list.Clear();
    // The third argument is a set of single delimiters, not one long delimiter. Two in a row
    // produce an empty part between them, whereas one at the very end adds nothing.
    VorantSplit(QStringLiteral("a;;b"), list, QStringLiteral(";,"));
    EXPECT_EQ(list.ToStringList(), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    list.Clear();
    // Empty text yields no part at all, not one empty part.
    VorantSplit(QString(), list, QStringLiteral(";"));
    EXPECT_EQ(list.Count(), 0);
}

// An index beyond the last part gives an empty string and no error, so the result does not tell a
// missing part from an empty one.
TEST(VorantUtils, NthPartCountsFromOne)
{
    EXPECT_EQ(VorantNthPart(QStringLiteral("a.b.c"), 1, QLatin1Char('.')), QStringLiteral("a"));
    EXPECT_EQ(VorantNthPart(QStringLiteral("a.b.c"), 3, QLatin1Char('.')), QStringLiteral("c"));
    EXPECT_EQ(VorantNthPart(QStringLiteral("a.b.c"), 4, QLatin1Char('.')), QString());
}

// Positions count from 1 and 0 means not found, which is also the answer for an empty search text
// or one longer than the text. Overlapping matches count: the last aa in aaa starts at 2.
TEST(VorantUtils, LastPosFindsTheLastOccurrence)
{
    struct Case { const char *sub; const char *text; bool ignoreCase; int position; };
    const Case cases[] = {
        {"ab", "abb", false, 1}, {"ab", "abab", false, 3}, {"AB", "xaby", true, 2}, {"AB", "xaby", false, 0},
        {"", "abc", false, 0},   {"abcd", "abc", false, 0}, {"aa", "aaa", false, 2}, {"c", "abc", false, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VorantLastPos(QString::fromLatin1(c.sub), QString::fromLatin1(c.text), c.ignoreCase), c.position)
            << c.sub << " in " << c.text;
}
