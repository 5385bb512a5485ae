/*
 * Checks the date, currency and variant helpers by fixed examples with known results. Dates are
 * doubles counting days from 1899-12-30 with the time as fraction, and currency is a 64-bit count
 * of ten-thousandths. The variant tests build on both, wrapping such values and converting them to
 * text and back. Conversions that read or write text depend on the format settings, so those tests
 * pass the invariant settings or install them for their scope. Input that cannot be represented
 * must raise an exception, not yield a clipped value.
 */
#include "Currency.h"
#include "DateText.h"
#include "DateUtils.h"
#include "FloatText.h"
#include "Variants.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

TEST(DateUtils, EncodesDaysFromTheOriginalOrigin)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30).Value, 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1).Value, 2.0);
    EXPECT_EQ(EncodeDate(2024, 3, 5).Value, 45356.0);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0).Value, 0.25);
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(DateUtils, DecodesAroundTheOriginAndRoundsToTheMillisecond)
{
    int y, m, d, h, n, s, z;
    // The day part truncates towards zero and the fraction counts forward from midnight whatever
    // the sign: -1.25 is day -1, 1899-12-29, plus 0.25 of a day, 06:00. Taking the floor would
    // give 1899-12-28 at 18:00.
    DecodeDateTime(-1.25, y, m, d, h, n, s, z);
    EXPECT_EQ(QList<int>({y, m, d, h, n, s, z}), QList<int>({1899, 12, 29, 6, 0, 0, 0}));
    // A double cannot hold this fraction exactly, so decoding has to round to the nearest
    // millisecond. Truncating could lose the last one and return 998.
    const TDateTime value = EncodeDateTime(2024, 2, 29, 23, 59, 59, 999);
    DecodeDateTime(value, y, m, d, h, n, s, z);
    EXPECT_EQ(QList<int>({y, m, d, h, n, s, z}), QList<int>({2024, 2, 29, 23, 59, 59, 999}));
    // Days are numbered from Sunday as 1, so this Tuesday is 3 and the Saturday at the origin is
    // 7.
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);
}

TEST(DateUtils, ValuesTooFarOutToSplitRaise)
{
    // NaN and the infinities have no day number at all. The value 1.1e10 is finite, some 30
    // million years out, and pins the limit from above, while -1e9 below must still decode.
    const double cases[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), 1e20, -1e20, 1.1e10};
    for (const double value : cases) {
        SCOPED_TRACE(value);
        int y, m, d, h, n, s, z;
        EXPECT_THROW(DecodeDateTime(value, y, m, d, h, n, s, z), EConvertError);
        EXPECT_THROW(DateTimeToMSecs(value), EConvertError);
        EXPECT_THROW(DayOfWeek(value), EConvertError);
        EXPECT_THROW(IncDay(value, 1), EConvertError);
        EXPECT_THROW(DateTimeToQDateTime(value), EConvertError);
    }
    // Decoding goes past the four-digit years: the day after 9999-12-31 falls in year 10000.
    EXPECT_EQ(YearOf(EncodeDate(9999, 12, 31).Value + 1), 10000);
    EXPECT_LT(YearOf(-1e9), -2700000);
}

TEST(DateUtils, StepsByCalendarUnits)
{
    // A day missing from the target month is clamped to that month's last day, so January 31
    // becomes February 29 and does not spill into March.
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31)).Value, EncodeDate(2024, 2, 29).Value);
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 15), -13).Value, EncodeDate(2022, 12, 15).Value);
    EXPECT_EQ(IncYear(EncodeDate(2024, 2, 29)).Value, EncodeDate(2025, 2, 28).Value);
    EXPECT_EQ(IncDay(EncodeDate(2024, 12, 31)).Value, EncodeDate(2025, 1, 1).Value);
    // One second is 1/86400 of a day, which is not exact in binary, so the sum is compared with a
    // tolerance and not bit for bit.
    EXPECT_TRUE(SameDateTime(IncSecond(EncodeDateTime(2024, 1, 1, 23, 59, 59, 0)), EncodeDate(2024, 1, 2)));
    EXPECT_EQ(DaysBetween(EncodeDate(2024, 1, 1), EncodeDate(2024, 3, 1)), 60);
}

TEST(DateUtils, ConvertsToAndFromQDateTime)
{
    const QDateTime moment(QDate(2024, 3, 5), QTime(10, 30, 15, 123));
    const TDateTime value = QDateTimeToDateTime(moment);
    EXPECT_EQ(DateTimeToQDateTime(value), moment);
    // A null QDateTime becomes 0.0, the same value as midnight on 1899-12-30, so the two cannot be
    // told apart afterwards.
    EXPECT_EQ(QDateTimeToDateTime(QDateTime()).Value, 0.0);
}

TEST(Currency, ReadsAndWritesExactTexts)
{
    struct Case { const char *text; qint64 raw; const char *written; };
    // Digits beyond the fourth decimal round half to even: 0.00005 is 0.5 units and goes to 0,
    // 0.00015 is 1.5 units and goes to 2.
    const Case cases[] = {
        {"1.5", 15000, "1.5"},
        {"-0.0001", -1, "-0.0001"},
        {"1.23456", 12346, "1.2346"},
        {"0.00005", 0, "0"},
        {"0.00015", 2, "0.0002"},
        {"922337203685477.5807", std::numeric_limits<qint64>::max(), "922337203685477.5807"},
        {"12345678901234", 123456789012340000, "12345678901234"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Currency value = StrToCurr(QString::fromUtf8(c.text), TFormatSettings::Invariant());
        EXPECT_EQ(value.Raw(), c.raw);
        EXPECT_EQ(CurrToStr(value, TFormatSettings::Invariant()), QString::fromUtf8(c.written));
    }
    EXPECT_THROW(StrToCurr("922337203685478", TFormatSettings::Invariant()), EConvertError);
    EXPECT_THROW(StrToCurr("1,5", TFormatSettings::Invariant()), EConvertError);
}

TEST(Currency, ComputesExactly)
{
    const Currency a = Currency::FromRaw(15000);   // 1.5
    const Currency b = Currency::FromRaw(22500);   // 2.25
    // The product of two raw values carries the scale twice: 15000 * 22500 / 10000 = 33750, which
    // is 3.375. Division has to scale the dividend up first: 22500 * 10000 / 15000 = 15000.
    EXPECT_EQ((a * b).Raw(), 33750);
    EXPECT_EQ((b / a).Raw(), 15000);
    EXPECT_EQ((a + b).Raw(), 37500);
    EXPECT_EQ(Currency::FromDouble(0.1 + 0.2).Raw(), 3000);
    EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromRaw(12345678950), TFormatSettings::Invariant()), "1,234,567.90");
    EXPECT_THROW(a / Currency(), EInvalidOperation);
}

// A double near the ends of the range holds a whole amount exactly: scaling it whole would
// round it to the double's spacing there (2,048 ten-thousandths).
TEST(Currency, DoublesNearTheEndsOfTheRangeConvertExactly)
{
    struct Case { double value; qint64 raw; };
    // At this size doubles lie 0.125 apart. The limit ends in .5807, so .5 is the last double
    // inside the range and .625, used below, the first one outside.
    const Case cases[] = {
        {922337203685477.0, qint64(922337203685477) * 10000},
        {-922337203685477.0, -qint64(922337203685477) * 10000},
        {922337203685477.5, qint64(922337203685477) * 10000 + 5000},
        {-922337203685477.5, -qint64(922337203685477) * 10000 - 5000},
        {1e14 + 0.25, qint64(100000000000000) * 10000 + 2500},
        {-0.00005, 0},
        {-0.125, -1250},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Currency::FromDouble(c.value).Raw(), c.raw) << c.value;
    for (const double outside : {922337203685477.625, -922337203685477.625, 1e300, -1e19})
        EXPECT_THROW(Currency::FromDouble(outside), EConvertError) << outside;
}

TEST(Variants, KeepsUnassignedApartFromNull)
{
    EXPECT_TRUE(VarIsEmpty(Unassigned()));
    EXPECT_FALSE(VarIsNull(Unassigned()));
    EXPECT_TRUE(VarIsNull(Null()));
    EXPECT_FALSE(VarIsEmpty(Null()));
    EXPECT_EQ(VarType(Null()), varNull);
    EXPECT_EQ(VarType(VarFromDateTime(1.0)), varDate);
    EXPECT_EQ(VarType(VarFromCurrency(Currency(1))), varCurrency);
    EXPECT_EQ(VarToStr(Null()), "");
    EXPECT_EQ(VarToStrDef(Unassigned(), "none"), "none");
}

TEST(Variants, ConvertsWithTheOriginalRules)
{
    // The Var functions take no settings argument, so the texts below are read and written by the
    // settings in force.
    TFormatSettingsScope c(TFormatSettings::Invariant());
    // True converts to -1, not 1.
    EXPECT_EQ(VarAsInteger(true), -1);
    EXPECT_EQ(VarAsInteger(QStringLiteral("12")), 12);
    // Halves go to the even neighbour for text and numbers alike: 2.5 gives 2, 3.5 gives 4.
    EXPECT_EQ(VarAsInteger(QStringLiteral("2.5")), 2);
    EXPECT_EQ(VarAsInteger(3.5), 4);
    // Unassigned counts as zero, whereas Null refuses to convert.
    EXPECT_EQ(VarAsInteger(Unassigned()), 0);
    EXPECT_THROW(VarAsInteger(Null()), EVariantTypeCastError);
    EXPECT_THROW(VarAsInteger(QStringLiteral("abc")), EVariantTypeCastError);
    // 2^40 does not fit 32 bits. Its low 32 bits are zero, so plain truncation would silently
    // return 0.
    EXPECT_THROW(VarAsInteger(qint64(1) << 40), EVariantError);
    EXPECT_TRUE(VarAsBoolean(QStringLiteral("true")));
    EXPECT_FALSE(VarAsBoolean(0));
    EXPECT_DOUBLE_EQ(VarAsFloat(QStringLiteral("1.25")), 1.25);
    EXPECT_EQ(VarAsCurrency(QStringLiteral("1.25")).Raw(), 12500);
    EXPECT_EQ(VarToStr(true), "True");
    EXPECT_EQ(VarToStr(VarFromDateTime(EncodeDateTime(2024, 3, 5, 10, 0, 0, 0))), "03/05/2024 10:00:00");
    EXPECT_EQ(VarToStr(VarFromCurrency(Currency::FromRaw(12500))), "1.25");
    EXPECT_EQ(VarAsDateTime(QStringLiteral("03/05/2024")).Value, EncodeDate(2024, 3, 5).Value);
}

TEST(Variants, ComparesValuesOfMixedKinds)
{
    EXPECT_EQ(VarCompareValue(1, 1.0), vrEqual);
    EXPECT_EQ(VarCompareValue(QStringLiteral("a"), QStringLiteral("b")), vrLessThan);
    EXPECT_EQ(VarCompareValue(2, qint64(1)), vrGreaterThan);
    // Null has no order against a value, so the answer is unequal, neither less nor greater.
    EXPECT_EQ(VarCompareValue(Null(), 1), vrNotEqual);
    EXPECT_EQ(VarCompareValue(Null(), Null()), vrEqual);
    // Booleans compare as false before true, although true converts to the integer -1 and would
    // sort first as a number.
    EXPECT_EQ(VarCompareValue(false, true), vrLessThan);
    EXPECT_TRUE(VarSameValue(VarFromCurrency(Currency(2)), 2.0));
    EXPECT_EQ(VarArrayHighBound(VarArrayOf({1, 2, 3})), 2);
}
