// Exact decimal texts of FMT BCD values: reading numbers into their normal text, rounding,
// ordering, and the field that keeps them.

#include "ClientDataSet.h"
#include "FmtBcd.h"
#include "FormatSettings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(FmtBcd, ReadsDecimalNumbersIntoTheirNormalText)
{
    struct TCase
    {
        const char *Text;
        const char *Normal; // nullptr: refused
    };
    // The normal text has no plus sign, exponent or needless zeros, has a digit before the point,
    // and writes a negative zero as 0. The limit shows in the long numbers: 64 digits are read, 65
    // are refused. An exponent is worked out into digits, so 1e-70 is refused for the decimals it
    // would need.
    const TCase cases[] = {
        {"12345678901234567890.123456", "12345678901234567890.123456"},
        {"-0.000001", "-0.000001"},
        {" +001.500 ", "1.5"},
        {"-.5", "-0.5"},
        {"7.", "7"},
        {"-0.000", "0"},
        {"1.2345678901234567E19", "12345678901234567000"},
        {"25e-3", "0.025"},
        {"1234567890123456789012345678901234567890123456789012345678901234", "1234567890123456789012345678901234567890123456789012345678901234"},
        {"12345678901234567890123456789012345678901234567890123456789012345", nullptr},
        {"1e100000", nullptr},
        {"1e-70", nullptr},
        {"", nullptr},
        {"-", nullptr},
        {".", nullptr},
        {"1.2.3", nullptr},
        {"1,5", nullptr},
        {"NaN", nullptr},
        {"inf", nullptr},
        {"1e", nullptr},
        {"0x10", nullptr},
    };
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.Text);
        QString normal;
        const bool read = TryNormalizeBcdText(QString::fromLatin1(test.Text), normal);
        EXPECT_EQ(read, test.Normal != nullptr);
        if (read && test.Normal)
            EXPECT_EQ(normal, QString::fromLatin1(test.Normal));
    }
    QString normal;
    // The comma is accepted only when named as the separator, and the normal text still uses a
    // point.
    EXPECT_TRUE(TryNormalizeBcdText(QStringLiteral("1,5"), normal, QLatin1Char(',')));
    EXPECT_EQ(normal, "1.5");
}

TEST(FmtBcd, RoundsHalfAwayFromZeroAndOrdersByValue)
{
    // Rounding can carry through every digit, as -9.995 to -10, and the result is normal text
    // again: -0.004 loses its sign along with its digits, and 1.25 is not padded to four decimals.
    EXPECT_EQ(RoundBcdText("0.125", 2), "0.13");
    EXPECT_EQ(RoundBcdText("-9.995", 2), "-10");
    EXPECT_EQ(RoundBcdText("-0.004", 2), "0");
    EXPECT_EQ(RoundBcdText("99.5", 0), "100");
    EXPECT_EQ(RoundBcdText("1.25", 4), "1.25");

    // Must stay strictly ascending, since the expected result is computed from the indexes: -1, 0
    // or 1 for i below, equal to or above j. Plain text order would put 100000000000000000000
    // before 12345678901234567890.1.
    const char *ascending[] = {"-100", "-99.5", "-0.000001", "0", "0.000001", "0.05", "0.5", "1",
                               "12345678901234567890.1", "12345678901234567890.2", "100000000000000000000"};
    for (std::size_t i = 0; i < std::size(ascending); ++i) {
        for (std::size_t j = 0; j < std::size(ascending); ++j) {
            SCOPED_TRACE(std::string(ascending[i]) + " / " + ascending[j]);
            EXPECT_EQ(CompareBcdTexts(QString::fromLatin1(ascending[i]), QString::fromLatin1(ascending[j])), (i > j) - (i < j));
        }
    }
}

TEST(FmtBcd, FieldKeepsTheExactTextAndRoundsToItsDecimals)
{
    TClientDataSet dataSet;
    // The 4 is the number of decimals, so the .12345 assigned below is kept as .1235.
    dataSet.FieldDefs().Add("D", ftFMTBcd, 4);
    dataSet.CreateDataSet();
    dataSet.Append();
    TField *field = dataSet.FieldByName("D");
    field->SetAsVariant(QStringLiteral("98765432109876543210.12345"));
    EXPECT_EQ(field->AsString(), "98765432109876543210.1235");
    field->SetAsFloat(0.1);
    EXPECT_EQ(field->AsVariant(), QVariant(QStringLiteral("0.1")));
    field->SetAsCurrency(Currency::FromRaw(-12345));
    EXPECT_EQ(field->AsString(), "-1.2345");
    EXPECT_EQ(field->AsCurrency(), Currency::FromRaw(-12345));
    // This is 2^53 + 1, the first whole number a double cannot hold, so a detour through a float
    // would change the last digit.
    field->SetAsLargeInt(9007199254740993LL);
    EXPECT_EQ(field->AsString(), "9007199254740993");
    EXPECT_THROW(field->SetAsString("12x"), EDatabaseError);
    // A refused text leaves the earlier value in place.
    EXPECT_EQ(field->AsString(), "9007199254740993");

    // The separator is shared by the whole process, so it is saved here and put back at the end
    // for the tests that follow.
    const QChar separator = FormatSettings().DecimalSeparator;
    FormatSettings().DecimalSeparator = QLatin1Char(',');
    field->SetAsString(QStringLiteral("-3,25"));
    EXPECT_EQ(field->AsString(), "-3,25");
    // AsString follows the separator, but the variant keeps the point. Assigning that variant back
    // must therefore read a point even while the comma is set.
    EXPECT_EQ(field->AsVariant(), QVariant(QStringLiteral("-3.25")));
    field->SetAsVariant(field->AsVariant());
    EXPECT_EQ(field->AsFloat(), -3.25);
    FormatSettings().DecimalSeparator = separator;
    dataSet.Post();
}

TEST(FmtBcd, IndexesAndSearchesCompareExactly)
{
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add("D", ftFMTBcd, 2);
    dataSet.CreateDataSet();
    // Equal as doubles, apart as decimals.
    for (const char *value : {"12345678901234567890.02", "-5", "12345678901234567890.01", "0.5"})
        dataSet.AppendRecord({QString::fromLatin1(value)});
    dataSet.SetIndexFieldNames("D");
    QStringList order;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        order << dataSet.FieldByName("D")->AsString();
    EXPECT_EQ(order, QStringList({"-5", "0.5", "12345678901234567890.01", "12345678901234567890.02"}));
    EXPECT_TRUE(dataSet.Locate("D", QStringLiteral("12345678901234567890.02"), TLocateOptions()));
    // RecNo counts in index order: the value was added first but comes last among the four.
    EXPECT_EQ(dataSet.RecNo(), 4);
    EXPECT_TRUE(dataSet.Locate("D", 0.5, TLocateOptions()));
    EXPECT_EQ(dataSet.RecNo(), 2);
    // The quotes keep the literal as text. Compared as doubles the two long values would be equal
    // and no record would pass; compared exactly, the one ending in .02 does.
    dataSet.SetFilterText("D > '12345678901234567890.01'");
    dataSet.SetFiltered(true);
    EXPECT_EQ(dataSet.RecordCount(), 1);
}
