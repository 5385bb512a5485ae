/*
 * Pins down the conversions between text and numbers, currency amounts and dates, mostly through
 * tables whose rows run under several locales. Settings are usually passed in explicitly, so the
 * results do not depend on the machine's own locale. Where a test needs other process-wide
 * settings, it puts a TFormatSettingsScope in front of the calls. A refused text shows as
 * EConvertError from the plain functions and as false from the Try ones.
 */
#include "DateText.h"
#include "FloatText.h"
#include "Format.h"
#include "FormatSettings.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const TFormatSettings &CSettings()
{
    // Built on the first call and kept for the whole run, so callers may hold the reference or, as
    // the currency test does, its address.
    static const TFormatSettings settings = TFormatSettings::Create(QLocale::c());
    return settings;
}

const TFormatSettings &ItalianSettings()
{
    static const TFormatSettings settings = TFormatSettings::Create(QLocale(QStringLiteral("it_IT")));
    return settings;
}

const TFormatSettings &AmericanSettings()
{
    static const TFormatSettings settings = TFormatSettings::Create(QLocale(QStringLiteral("en_US")));
    return settings;
}

// One format with its arguments and the text expected under each locale. The texts are read as
// UTF-8 because the currency signs lie outside ASCII.
struct FormatCase
{
    const char *format;
    QVariantList args;
    const char *dotResult;    // C locale
    const char *commaResult;  // it_IT
};

} // namespace

TEST(Format, FormatsEachTypeUnderDotAndCommaLocales)
{
    // Precision pads %d with zeros after the sign, so -42 with .4 gives -0042, but it cuts %s, so
    // abc with .2 gives ab. %u and %x show a negative 32-bit value as its unsigned pattern: -1
    // gives 4294967295 and FFFFFFFF. In "%1:s %0:s %s" the bare %s goes on from the last index
    // used, 0, so it takes argument 1 and gives b again, not c. A * takes the width from the
    // arguments, here 5 for the value 42. %.0f rounds a half away from zero, 2.5 to 3.
    const FormatCase cases[] = {
        {"%d", {42}, "42", "42"},
        {"[%5d]", {42}, "[   42]", "[   42]"},
        {"[%-5d]", {42}, "[42   ]", "[42   ]"},
        {"%.4d", {-42}, "-0042", "-0042"},
        {"%d", {qint64(-9000000000)}, "-9000000000", "-9000000000"},
        {"%u", {-1}, "4294967295", "4294967295"},
        {"%x", {255}, "FF", "FF"},
        {"%.4x", {255}, "00FF", "00FF"},
        {"%x", {-1}, "FFFFFFFF", "FFFFFFFF"},
        {"%s!", {QStringLiteral("abc")}, "abc!", "abc!"},
        {"[%.2s]", {QStringLiteral("abc")}, "[ab]", "[ab]"},
        {"[%5s]", {QStringLiteral("abc")}, "[  abc]", "[  abc]"},
        {"%1:s %0:s %s", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, "b a b", "b a b"},
        {"[%*d]", {5, 42}, "[   42]", "[   42]"},
        {"100%%", {}, "100%", "100%"},
        {"%f", {1.5}, "1.50", "1,50"},
        {"%.3f", {2.0 / 3.0}, "0.667", "0,667"},
        {"%.0f", {2.5}, "3", "3"},
        {"%n", {1234567.891}, "1,234,567.89", "1.234.567,89"},
        {"%e", {1234.5}, "1.23450000000000E+003", "1,23450000000000E+003"},
        {"%.3e", {-0.000123}, "-1.23E-004", "-1,23E-004"},
        {"%g", {0.1}, "0.1", "0,1"},
        {"%g", {1e20}, "1E20", "1E20"},
        {"%g", {123456.0}, "123456", "123456"},
        {"%m", {1234.5}, "\u00A41,234.50", "1.234,50 \u20AC"},
        {"%m", {-1234.5}, "(\u00A41,234.50)", "-1.234,50 \u20AC"},
        {"no args", {1, 2}, "no args", "no args"},
    };
    // Both calls get the same arguments, so a difference between the texts comes from the settings
    // alone. Surplus arguments are no error, as the last row shows with 1 and 2 left unused.
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args, CSettings()), QString::fromUtf8(c.dotResult));
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args, ItalianSettings()), QString::fromUtf8(c.commaResult));
    }
}

TEST(Format, RefusesMissingAndMismatchedArguments)
{
    EXPECT_THROW(Format("%d %d", {1}), EConvertError);
    EXPECT_THROW(Format("%d", {QStringLiteral("x")}), EConvertError);
    // Arguments are not converted to fit: 1.5 is not cut to 1 for %d, nor is 7 turned into text
    // for %s below.
    EXPECT_THROW(Format("%d", {1.5}), EConvertError);
    EXPECT_THROW(Format("%s", {7}), EConvertError);
    // A percent sign with nothing after it, and an unknown letter after one, are refused and not
    // copied through.
    EXPECT_THROW(Format("%", {1}), EConvertError);
    EXPECT_THROW(Format("%k", {1}), EConvertError);
}

TEST(Format, UsesTheProcessSettingsByDefault)
{
    // The calls below pass no settings, so they pick up these and write a decimal comma.
    TFormatSettingsScope italian(QLocale(QStringLiteral("it_IT")));
    EXPECT_EQ(Format("%.2f", {3.25}), "3,25");
    EXPECT_EQ(FloatToStr(0.5), "0,5");
}

TEST(FormatFloat, AppliesPatternsUnderDotAndCommaLocales)
{
    struct Case { const char *pattern; double value; const char *dot; const char *comma; };
    // The double nearest 1.005 lies slightly below it, so 1.01 shows that rounding goes by the
    // decimal digits and not by the exact binary value. A # digit appears only when needed: 2.0
    // gives 2 with 0.### but 2.0 with 0.0##. The sections after semicolons serve negative and zero
    // values, and a value that rounds to zero counts as zero: 0.001 under 0.00 takes the third
    // section. With no digit before the point, 0.5 loses its leading zero.
    const Case cases[] = {
        {"0.00", 1.005, "1.01", "1,01"},
        {"0.00", -1.005, "-1.01", "-1,01"},
        {"#,##0.00", 1234567.891, "1,234,567.89", "1.234.567,89"},
        {"#,##0", 999.5, "1,000", "1.000"},
        {"#,##0.00", 0.0, "0.00", "0,00"},
        {"0.###", 1.5, "1.5", "1,5"},
        {"0.###", 2.0, "2", "2"},
        {"0.0##", 2.0, "2.0", "2,0"},
        {"000", 7.0, "007", "007"},
        {"0", 2.5, "3", "3"},
        {"0", 1234567.0, "1234567", "1234567"},
        {"0.00;(0.00)", -5.0, "(5.00)", "(5,00)"},
        {"0.00;(0.00);\"zero\"", 0.0, "zero", "zero"},
        {"0.00;(0.00);\"zero\"", 0.001, "zero", "zero"},
        {"0.00E+00", 1234.5, "1.23E+03", "1,23E+03"},
        {"0.00E-00", 0.00012, "1.20E-04", "1,20E-04"},
        {"'Tot: '0.0' kg'", 3.14, "Tot: 3.1 kg", "Tot: 3,1 kg"},
        {".00", 0.5, ".50", ",50"},
        {"", 0.1, "0.1", "0,1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value, CSettings()), QString::fromUtf8(c.dot));
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value, ItalianSettings()), QString::fromUtf8(c.comma));
    }
}

TEST(FloatToStr, UsesShortestGeneralForm)
{
    struct Case { double value; const char *text; };
    // At most 15 significant digits are written, so a third stops after fifteen threes. The
    // exponent form takes over at 1e15, which would need 16 digits, and below 0.0001, so 0.00001
    // becomes 1E-5. Negative zero loses its sign.
    const Case cases[] = {
        {0.0, "0"}, {-0.0, "0"}, {1.0, "1"}, {-2.5, "-2.5"}, {0.1, "0.1"}, {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {0.0001, "0.0001"}, {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"}, {100.0, "100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStr(c.value, CSettings()), QString::fromUtf8(c.text));
    }
}

TEST(FloatToStr, InvariantTextReadsBackTheSameDouble)
{
    // Covers the largest finite double, the smallest subnormal and a third, which 15 digits would
    // not bring back exactly. The invariant text must therefore carry more digits than FloatToStr
    // when the value needs them, and the comparison below is exact on purpose.
    for (double value : {0.1, 1.0 / 3.0, -2.5e-300, 1.7976931348623157e308, 123456.789, 4.9e-324}) {
        const QString text = FloatToInvariantStr(value);
        double back = 0;
        ASSERT_TRUE(TryInvariantStrToFloat(text, back)) << text.toStdString();
        EXPECT_EQ(back, value) << text.toStdString();
    }
    EXPECT_EQ(FloatToInvariantStr(0.1), "0.1");
    EXPECT_EQ(FloatToInvariantStr(1e20), "1E20");
    // Even with a decimal comma in the process settings, the invariant text keeps its dot.
    TFormatSettingsScope italian(QLocale(QStringLiteral("it_IT")));
    EXPECT_EQ(FloatToInvariantStr(1.5), "1.5");
}

TEST(StrToFloat, TextsOfTheLargestDoubleRoundedUpReadAsTheLargestDouble)
{
    const double largest = std::numeric_limits<double>::max();
    EXPECT_EQ(FloatToStr(largest, CSettings()), "1.79769313486232E308");
    struct Case { const char *text; bool ok; double value; };
    // The 15-digit text of the largest double, 1.79769313486232E308, lies above that double and
    // would overflow if read plainly. It is accepted because it is the largest double rounded to
    // the digits given; at two digits that is 1.8, so 1.8E308 passes and 1.9E308 does not. One
    // more in the last place, as in 1.79769313486233E308, is refused. The place of the point does
    // not matter, as 0.00179769313486232E311 shows. At the small end, 1e-400 is refused and does
    // not become zero.
    const Case cases[] = {
        {"1.79769313486232E308", true, largest},
        {"-1.79769313486232E308", true, -largest},
        {"1.797693134862316e+308", true, largest},
        {"17976931348623158e292", true, largest},
        {"0.00179769313486232E311", true, largest},
        {"1.8E308", true, largest},
        {"1.79769313486233E308", false, 0},
        {"1.797693134862316000001E308", false, 0},
        {"1.9E308", false, 0},
        {"1E309", false, 0},
        {"4.94065645841247E-324", true, std::numeric_limits<double>::denorm_min()},
        {"1e-400", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        double value = 0;
        EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.text), value, CSettings()), c.ok);
        // What a failed call leaves in value is not checked, so the 0 in the refused rows is only
        // a filler.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(StrToFloat, AcceptsTheLocaleSeparatorAndRefusesGarbage)
{
    struct Case { const char *text; bool dotOk; double dotValue; bool commaOk; double commaValue; };
    // Only the locale's own decimal separator is taken. Grouping marks are refused even where they
    // fit the locale: 1.234,5 fails under Italian settings too. Blanks at the ends and a leading
    // plus are accepted, and digits may be missing on one side of the separator but not on both.
    // An exponent out of range, 1e999, is an error and not infinity.
    const Case cases[] = {
        {"1.5", true, 1.5, false, 0},
        {"1,5", false, 0, true, 1.5},
        {" -2.25 ", true, -2.25, false, 0},
        {"+3", true, 3, true, 3},
        {"1e3", true, 1000, true, 1000},
        {"2.5E-2", true, 0.025, false, 0},
        {".5", true, 0.5, false, 0},
        {"5.", true, 5, false, 0},
        {"1,234.5", false, 0, false, 0},
        {"1.234,5", false, 0, false, 0},
        {"abc", false, 0, false, 0},
        {"", false, 0, false, 0},
        {".", false, 0, false, 0},
        {"1.2.3", false, 0, false, 0},
        {"1e", false, 0, false, 0},
        {"12abc", false, 0, false, 0},
        {"1e999", false, 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        if (c.dotOk)
            EXPECT_DOUBLE_EQ(StrToFloat(text, CSettings()), c.dotValue);
        else
            EXPECT_THROW(StrToFloat(text, CSettings()), EConvertError);
        if (c.commaOk)
            EXPECT_DOUBLE_EQ(StrToFloat(text, ItalianSettings()), c.commaValue);
        else
            EXPECT_THROW(StrToFloat(text, ItalianSettings()), EConvertError);
    }
    // The Def form answers its second argument where StrToFloat would throw.
    EXPECT_DOUBLE_EQ(StrToFloatDef("x", 7.5), 7.5);
}

TEST(FormatDateTime, AppliesPatternsUnderEachLocale)
{
    // Month, day, hour, minute and second have one digit each so that padding shows, and 45
    // milliseconds must come out as .045.
    const TDateTime value = EncodeDateTime(2024, 3, 5, 9, 7, 3, 45);
    struct Case { const char *pattern; const char *c; const char *italian; const char *american; };
    // The letters mm mean the month, except after an hour, where they mean minutes: hh:mm gives
    // 09:07. Five d's give the locale's short date, and c adds the time to it. Quoted text is
    // copied as it stands, so the d in "day" is not replaced by the day number.
    const Case cases[] = {
        {"yyyy-mm-dd hh:nn:ss.zzz", "2024-03-05 09:07:03.045", "2024-03-05 09:07:03.045", "2024-03-05 09:07:03.045"},
        {"yyyymmddhhnnss", "20240305090703", "20240305090703", "20240305090703"},
        {"d/m/yy", "5/3/24", "5/3/24", "5/3/24"},
        {"hh:mm", "09:07", "09:07", "09:07"},
        {"mmmm mmm", "March Mar", "marzo mar", "March Mar"},
        {"dddd ddd", "Tuesday Tue", "marted\u00EC mar", "Tuesday Tue"},
        {"ddddd", "03/05/2024", "05/03/2024", "3/5/2024"},
        {"c", "03/05/2024 09:07:03", "05/03/2024 09:07:03", "3/5/2024 9:07:03 AM"},
        {"h:nn am/pm", "9:07 am", "9:07 am", "9:07 am"},
        {"\"day\" d", "day 5", "day 5", "day 5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        const QString pattern = QString::fromUtf8(c.pattern);
        EXPECT_EQ(FormatDateTime(pattern, value, CSettings()), QString::fromUtf8(c.c));
        EXPECT_EQ(FormatDateTime(pattern, value, ItalianSettings()), QString::fromUtf8(c.italian));
        EXPECT_EQ(FormatDateTime(pattern, value, AmericanSettings()), QString::fromUtf8(c.american));
    }
    // The am/pm mark also switches the h before it to the 12-hour clock, so 15:30 is written with
    // a 3.
    EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(15, 30, 0, 0), CSettings()), "3:30 pm");
    // A value whose time is midnight gives the date alone, without 00:00:00.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5), CSettings()), "03/05/2024");
}

TEST(StrToDate, ReadsAlongTheShortDateOrder)
{
    // The same day is written in two orders here and below; the short date order of the settings
    // decides whether 05 is the day or the month.
    EXPECT_EQ(StrToDate("05/03/2024", ItalianSettings()).Value, EncodeDate(2024, 3, 5).Value);
    EXPECT_EQ(StrToDate("03/05/2024", CSettings()).Value, EncodeDate(2024, 3, 5).Value);
    EXPECT_EQ(StrToDateTime("05/03/2024 13:45:30", ItalianSettings()).Value,
              EncodeDateTime(2024, 3, 5, 13, 45, 30, 0).Value);
    EXPECT_EQ(StrToTime("1:05 PM", CSettings()).Value, EncodeTime(13, 5, 0, 0).Value);
    // Digits after the point count milliseconds and are not a decimal fraction: .5 means 5 ms, not
    // 500.
    EXPECT_EQ(StrToTime("12:00:01.5", CSettings()).Value, EncodeTime(12, 0, 1, 5).Value);
    // The shape is right, but February has no 31st; the date must exist as well as parse.
    EXPECT_THROW(StrToDate("31/02/2024", ItalianSettings()), EConvertError);
    EXPECT_THROW(StrToDate("2024-03-05", ItalianSettings()), EConvertError);
    EXPECT_THROW(StrToDate("", ItalianSettings()), EConvertError);
    EXPECT_THROW(StrToTime("25:00", CSettings()), EConvertError);
    TDateTime parsed;
    // A valid date followed by junk is refused as a whole and not read as the date alone.
    EXPECT_FALSE(TryStrToDateTime("05/03/2024 xx", parsed, ItalianSettings()));
}

TEST(Format, CurrencyFloatConversionsGiveWhatTheSameDoubleGives)
{
    // A Currency counts ten-thousandths, so raw 12345 is 1.2345. The precision of %e counts all
    // digits before the exponent, hence 1.2 for .2.
    EXPECT_EQ(Format("%.2e", {QVariant::fromValue(Currency::FromRaw(12345))}, CSettings()), "1.2E+000");
    // Covers both signs, zero and amounts below a hundredth. The 18-digit value has more digits
    // than a double can hold exactly, yet the expected text is still that of the rounded double.
    const qint64 raws[] = {12345, -98765432, 0, 5, 10000, 123456789012345678, -1};
    const char *formats[] = {"%e",  "%.2e", "%.17e", "%-14.1e", "%f", "%.0f", "%.4f", "%12.2f", "%g",
                             "%.3g", "%.1g", "%n",    "%.1n",    "%m", "%.3m", "%.0m"};
    for (const TFormatSettings *settings : {&CSettings(), &ItalianSettings()}) {
        for (const qint64 raw : raws) {
            const Currency amount = Currency::FromRaw(raw);
            for (const char *format : formats) {
                SCOPED_TRACE(QStringLiteral("%1 of %2").arg(format).arg(raw).toStdString());
                EXPECT_EQ(Format(format, {QVariant::fromValue(amount)}, *settings),
                          Format(format, {amount.ToDouble()}, *settings));
            }
        }
    }
}
