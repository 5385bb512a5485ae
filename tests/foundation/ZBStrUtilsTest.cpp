/*
 * Checks the text helpers: splitting, searching and replacing, name cleaning, and turning dates,
 * decimals and currency to text and back. Expected positions are 1-based, with 0 for "not found".
 * Functions that depend on the locale take no settings argument, so a test builds a
 * TFormatSettings, holds it in a TFormatSettingsScope and makes its calls while that scope is
 * alive. Language is separate state, changed with SetCurrentLanguage before any check on a
 * translated text.
 */
#include "MultiLanguageFixture.h"

#include "ZBStrUtils.h"

#include "DateUtils.h"
#include "Format.h"
#include "FormatSettings.h"
#include "Variants.h"
#include "ZBCommonMessages.h"

#include <QLocale>

#include <array>

namespace {

using StrUtilsTest = TMultiLanguageTest;

// Only builds the settings; nothing changes for the code under test until the result is put in a
// TFormatSettingsScope.
TFormatSettings LocaleSettings(const char *name)
{
    return TFormatSettings::Create(QLocale(QString::fromLatin1(name)));
}

// Starts from the locale and replaces two fields, so the time separator and the rest stay the
// locale's. The two fields are set independently: the caller has to pass the separator that
// shortDate itself uses.
TFormatSettings WithShortDate(const char *locale, const char *shortDate, QChar separator)
{
    TFormatSettings settings = LocaleSettings(locale);
    settings.ShortDateFormat = QString::fromLatin1(shortDate);
    settings.DateSeparator = separator;
    return settings;
}

} // namespace

TEST_F(StrUtilsTest, SplitByCharCountsSeparatorsAndFillsOnlyTheSlotsThatExist)
{
    std::array<QString, 4> four;
    // The result is the number of separators, not of parts: "a,b,,c" has 3 separators and 4 parts.
    // The empty part between the two commas keeps its own slot.
    EXPECT_EQ(SplitByChar(QLatin1Char(','), QStringLiteral("a,b,,c"), four), 3);
    EXPECT_EQ(four, (std::array<QString, 4>{"a", "b", "", "c"}));

    std::array<QString, 2> two;
    // With too few slots the count is still 3, so a caller can tell that parts were left out. The
    // surplus is dropped, not joined into the last slot.
    EXPECT_EQ(SplitByChar(QLatin1Char(','), QStringLiteral("a,b,,c"), two), 3);
    EXPECT_EQ(two, (std::array<QString, 2>{"a", "b"}));

    // Empty text still has one empty part, so slot 0 is cleared although the result is 0. Slots
    // past the last part keep their old contents, so a reused array can hold leftovers.
    std::array<QString, 3> untouched{"x", "y", "z"};
    EXPECT_EQ(SplitByChar(QLatin1Char(';'), QString(), untouched), 0);
    EXPECT_EQ(untouched, (std::array<QString, 3>{"", "y", "z"}));
}

TEST_F(StrUtilsTest, SplitToArrayFindsTheSeparatorIgnoringAsciiCase)
{
    // The separator is matched as a whole string: "; " cuts "a; b;C" once, because the second
    // semicolon has no space after it. An empty separator gives the whole text as one part. "a,"
    // gives two parts, but empty text gives none. The result counts parts, unlike SplitByChar,
    // which counts separators.
    const struct
    {
        const char *Separator;
        const char *Text;
        bool Trim;
        QStringList Parts;
    } cases[] = {
        {"; ", "a; b;C", false, {"a", "b;C"}},
        {"X", "1x2x3", false, {"1", "2", "3"}},
        {",", " a , b ", true, {"a", "b"}},
        {",", " a , b ", false, {" a ", " b "}},
        {"", "whole text", false, {"whole text"}},
        {",", "a,", false, {"a", ""}},
        {",", "", false, {}},
        // Accented letters are not folded.
        {"\u00C8", "a\u00E8b", false, {"a\u00E8b"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        // The stale entry shows that the array is replaced, not appended to, even when the text is
        // empty and no part is found.
        TArrayOfString parts{"stale"};
        EXPECT_EQ(SplitToArray(QString::fromUtf8(c.Separator), QString::fromUtf8(c.Text), parts, c.Trim),
                  int(c.Parts.size()));
        EXPECT_EQ(parts, c.Parts);
    }
}

TEST_F(StrUtilsTest, SubstringHelpers)
{
    // The text sought comes first and the text searched second. In "xabab" the matches start at 2
    // and 4, and the later one is answered.
    EXPECT_EQ(LastPos(QStringLiteral("ab"), QStringLiteral("abxx")), 1);
    EXPECT_EQ(LastPos(QStringLiteral("ab"), QStringLiteral("xabab")), 4);
    EXPECT_EQ(LastPos(QStringLiteral("abc"), QStringLiteral("ab")), 0);
    EXPECT_EQ(LastPos(QStringLiteral("AB"), QStringLiteral("xabab")), 0);
    // An empty search text counts as not found.
    EXPECT_EQ(LastPos(QString(), QStringLiteral("ab")), 0);

    // Padding sets a minimum width: a text already longer than it comes back whole.
    EXPECT_EQ(PadLeft(QStringLiteral("12345"), 3, QLatin1Char('0')), QStringLiteral("12345"));
    EXPECT_EQ(PadLeft(QStringLiteral("7"), 3, QLatin1Char('0')), QStringLiteral("007"));
    EXPECT_EQ(PadRight(QStringLiteral("7"), 3, QLatin1Char('.')), QStringLiteral("7.."));
    EXPECT_EQ(CopyLeft(QStringLiteral("abcdef"), 2), QStringLiteral("ab"));
    // Both numbers are positions and both ends are included: 2 to 4 gives three characters, "bcd".
    // Read as a count, the 4 would give "bcde".
    EXPECT_EQ(CopyRange(QStringLiteral("abcdef"), 2, 4), QStringLiteral("bcd"));
    EXPECT_EQ(CopyFromPos(QStringLiteral("abcdef"), 5), QStringLiteral("ef"));
    EXPECT_EQ(CopyAfterLastChar(QStringLiteral("a.b.c"), QLatin1Char('.')), QStringLiteral("c"));
    // Without the separator the whole text is the answer, not an empty one.
    EXPECT_EQ(CopyAfterLastChar(QStringLiteral("abc"), QLatin1Char('.')), QStringLiteral("abc"));
    EXPECT_EQ(RepeatChar(QLatin1Char('-'), 3), QStringLiteral("---"));
    // A negative count is accepted and gives an empty text.
    EXPECT_EQ(RepeatChar(QLatin1Char('-'), -1), QString());

    // CountChar takes the character first and CountCharInText takes the text first, so one cannot
    // replace the other without swapping the arguments.
    EXPECT_EQ(CountChar(QLatin1Char('a'), QStringLiteral("banana")), 3);
    EXPECT_EQ(CountCharInText(QStringLiteral("banana"), QLatin1Char('n')), 2);
    EXPECT_EQ(CountCharInText(QString(), QLatin1Char('n')), 0);
    EXPECT_EQ(ReplaceChar(QLatin1Char('a'), QLatin1Char('o'), QStringLiteral("banana")), QStringLiteral("bonono"));
    EXPECT_EQ(RemoveChar(QStringLiteral("banana"), QLatin1Char('a')), QStringLiteral("bnn"));
    EXPECT_EQ(RemoveDashes(QStringLiteral("a-b-c")), QStringLiteral("abc"));

    const TSysCharSet digits = CharSetOf(QStringLiteral("0123456789"));
    // The euro sign lies outside the Latin-1 range. It must count as "not in the set", so it is
    // dropped here and kept by RemoveCharsInSet.
    EXPECT_EQ(KeepCharsInSet(QStringLiteral("a1b2\u20AC3"), digits), QStringLiteral("123"));
    EXPECT_EQ(RemoveCharsInSet(QStringLiteral("a1b2\u20AC3"), digits), QStringLiteral("ab\u20AC"));
    // The low byte of U+0131 is 0x31, the code of "1". A set test that cut the character down to
    // one byte would wrongly find it.
    EXPECT_FALSE(CharInSet(QChar(0x0131), CharSetOf(QStringLiteral("1"))));
}

TEST_F(StrUtilsTest, PositionsAndReplacementsFromAPosition)
{
    const QString text = QStringLiteral("abcABCabc");
    // The flag asks for a case-sensitive search and the last argument is the 1-based start. The
    // answer counts from the beginning of the text, not from the start position.
    EXPECT_EQ(CharPosFrom(QLatin1Char('A'), text, true, 1), 4);
    EXPECT_EQ(CharPosFrom(QLatin1Char('A'), text, false, 2), 4);
    EXPECT_EQ(CharPosFrom(QLatin1Char('z'), text, false, 1), 0);
    // "bc" in any case stands at 2, 5 and 8. From position 3, ignoring case finds 5, while the
    // case-sensitive search skips "BC" and finds 8.
    EXPECT_EQ(PosTextFrom(QStringLiteral("bc"), text, false, 3), 5);
    EXPECT_EQ(PosTextFrom(QStringLiteral("bc"), text, true, 3), 8);
    EXPECT_EQ(PosTextFrom(QString(), text, true, 1), 0);
    // Ignoring case covers ASCII letters here, so the two cases of an accented letter stay
    // different.
    EXPECT_EQ(PosTextFrom(QStringLiteral("\u00E8"), QStringLiteral("\u00C8"), false, 1), 0);
    // The match at 1 lies before the start position 2, so the "ABC" at 4 is the one removed.
    EXPECT_EQ(RemoveFirstText(QStringLiteral("ABC"), text, false, 2), QStringLiteral("abcabc"));
    EXPECT_EQ(RemoveFirstText(QStringLiteral("xyz"), text, false, 1), text);
    // Text before the start position is kept as it is; the matches at 4 and 7 are both replaced.
    EXPECT_EQ(ReplaceTextFrom(QStringLiteral("abc"), QStringLiteral("-"), text, false, 2), QStringLiteral("abc--"));
    // Inserted text is not searched again. Otherwise replacing "a" with "aa" would find a new
    // match each time and not end.
    EXPECT_EQ(ReplaceTextFrom(QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("aXa"), true, 1),
              QStringLiteral("aaXaa"));
    // Both flags true give a single, case-sensitive replacement; both false replace each match in
    // either case.
    EXPECT_EQ(ReplaceText(text, QStringLiteral("abc"), QStringLiteral("x"), true, true), QStringLiteral("xABCabc"));
    EXPECT_EQ(ReplaceText(text, QStringLiteral("abc"), QStringLiteral("x"), false, false), QStringLiteral("xxx"));
    EXPECT_EQ(ReplaceAllText(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa")), QStringLiteral("aaaaaa"));
    EXPECT_EQ(ReplaceAllText(QStringLiteral("aAa"), QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("bAb"));
    // An empty search text leaves the text unchanged.
    EXPECT_EQ(ReplaceAllText(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
}

TEST_F(StrUtilsTest, ComparisonsJoinsAndTruth)
{
    // Here accented letters do fold, unlike in SplitToArray and PosTextFrom, so these functions
    // disagree on what "same" means for such text.
    EXPECT_TRUE(IsSameText(QStringLiteral("\u00C8a"), QStringLiteral("\u00E8A")));
    // Compares the first 3 characters, so the differing fourth one does not count.
    EXPECT_TRUE(IsSameTextN(QStringLiteral("ABcx"), QStringLiteral("abCy"), 3));
    // A text shorter than the length does not match a longer one, even if it is its beginning.
    EXPECT_FALSE(IsSameTextN(QStringLiteral("ab"), QStringLiteral("abc"), 3));
    EXPECT_TRUE(IsSameTextN(QStringLiteral("x"), QStringLiteral("y"), 0));
    // Empty items are skipped together with their separator, so none is doubled or left at the
    // end.
    EXPECT_EQ(JoinNonEmpty({"a", "", "b", ""}, QStringLiteral(", ")), QStringLiteral("a, b"));
    for (const char *yes : {"T", "true", "Yes", "y"})
        EXPECT_TRUE(IsTrueText(QString::fromLatin1(yes))) << yes;
    // "1" is not a true text, so numeric flags have to be converted before they get here.
    for (const char *no : {"", "F", "1", "No"})
        EXPECT_FALSE(IsTrueText(QString::fromLatin1(no))) << no;
    // Must run before the switch to English below, as the answer follows the current language.
    EXPECT_EQ(BoolToYesNo(true), QStringLiteral("S\u00EC"));
    SetCurrentLanguage(mlEnglish);
    EXPECT_EQ(BoolToYesNo(false), QStringLiteral("No"));
}

TEST_F(StrUtilsTest, ValidNamesForFilesAndIdentifiers)
{
    // Spaces become the replacement character, brackets and the dot vanish, and "%" turns into
    // "Perc". The euro sign stays.
    EXPECT_EQ(MakeValidName(QStringLiteral("Prezzo (\u20AC) 100% ok."), QLatin1Char('_')),
              QStringLiteral("Prezzo_\u20AC_100Perc_ok"));
    // Grave accents are stripped, "&" becomes "E" and the apostrophe becomes the replacement
    // character. Since dots vanish, "v1.0" and "v10" end up the same, so different inputs can give
    // equal names.
    EXPECT_EQ(MakeValidName(QStringLiteral("Citt\u00E0 & l'\u00C8ra; v1.0"), QLatin1Char('_')),
              QStringLiteral("Citta_E_l_Era_v10"));
    // One pass from the left: three underscores become two.
    EXPECT_EQ(MakeValidName(QStringLiteral("a___b"), QLatin1Char('_')), QStringLiteral("a__b"));
    // Each character refused in file names, the degree sign among them, is replaced one for one,
    // so the length does not change. The last argument true keeps spaces; false replaces them too.
    EXPECT_EQ(MakeValidFileName(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j\u00B0 k"), QLatin1Char('-'), true),
              QStringLiteral("a-b-c-d-e-f-g-h-i-j- k"));
    EXPECT_EQ(MakeValidFileName(QStringLiteral("a b"), QLatin1Char('-'), false), QStringLiteral("a-b"));
    EXPECT_EQ(RemoveAccents(QStringLiteral("\u00E0\u00E8\u00EC\u00F2\u00F9\u00C0\u00C8\u00CC\u00D2\u00D9\u00E9")),
              QStringLiteral("aeiouAEIOU\u00E9"));
}

TEST_F(StrUtilsTest, BlankMaskTextsAndPatternsFollowTheLocaleSeparators)
{
    // Unusual separators make it visible that the masks take them from the settings rather than
    // from fixed "/" and ":".
    TFormatSettings settings = LocaleSettings("it_IT");
    settings.DateSeparator = QLatin1Char('.');
    settings.TimeSeparator = QLatin1Char('h');
    TFormatSettingsScope scope(settings);
    EXPECT_EQ(EmptyDateText(), QStringLiteral("  .  .    "));
    EXPECT_EQ(EmptyTimeTextHHMM(), QStringLiteral("  h  "));
    EXPECT_EQ(EmptyTimeTextHHMMSS(), QStringLiteral("  h  h  "));
    // The time separator also stands before the three blanks for the milliseconds.
    EXPECT_EQ(EmptyTimeTextHHMMSSZZZ(), QStringLiteral("  h  h  h   "));
    EXPECT_EQ(EmptyDateTimeTextHHMM(), QStringLiteral("  .  .       h  "));
    EXPECT_EQ(EmptyDateTimeTextHHMMSS(), QStringLiteral("  .  .       h  h  "));
    EXPECT_EQ(ZeroTimeTextHHMM(), QStringLiteral("00h00"));
    EXPECT_EQ(ZeroTimeTextHHMMSS(), QStringLiteral("00h00h00"));
    // Read this as "hh", the separator "h", then "mm".
    EXPECT_EQ(TimeFormatHHMM(), QStringLiteral("hhhmm"));
    EXPECT_EQ(TimeFormatHHMMSS(), QStringLiteral("hhhmmhss"));
}

TEST_F(StrUtilsTest, DateFormatStringTakesTheOrderAndYearWidthOfTheShortDateFormat)
{
    // Only the order of day and month and the width of the year are taken from ShortDate. Single
    // letters widen to two and letter case is ignored, so "Dd.MM.yy" gives "dd.mm.yy". Rows
    // repeated for both locales show that the locale name itself has no influence.
    const struct
    {
        const char *Locale;
        const char *ShortDate;
        char Separator;
        const char *Pattern;
    } cases[] = {
        {"it_IT", "d/M/yyyy", '/', "dd/mm/yyyy"},
        {"en_US", "d/M/yyyy", '/', "dd/mm/yyyy"},
        {"it_IT", "M/d/yy", '/', "mm/dd/yy"},
        {"en_US", "M/d/yy", '/', "mm/dd/yy"},
        // A year-first locale gives a month-first pattern.
        {"it_IT", "yyyy-MM-dd", '-', "mm-dd-yyyy"},
        {"en_US", "YYYY-MM-DD", '-', "mm-dd-yyyy"},
        {"en_US", "Dd.MM.yy", '.', "dd.mm.yy"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.ShortDate);
        // A new scope for each row, so the patterns below are built from that row's settings.
        TFormatSettingsScope scope(WithShortDate(c.Locale, c.ShortDate, QLatin1Char(c.Separator)));
        EXPECT_EQ(DateFormatString(), QString::fromLatin1(c.Pattern));
        EXPECT_EQ(DateTimeFormatHHMM(), QString::fromLatin1(c.Pattern) + QStringLiteral(" hh:mm"));
        EXPECT_EQ(DateTimeFormatHHMMSS(), QString::fromLatin1(c.Pattern) + QStringLiteral(" hh:mm:ss"));
    }
}

TEST_F(StrUtilsTest, DateAndTimeTextsInTheLocale)
{
    // Day 5, month 3 and minute 7 differ and have one digit each, so both a swapped order and a
    // lost leading zero would show.
    const TDateTime value = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
    {
        TFormatSettingsScope scope(WithShortDate("it_IT", "dd/MM/yyyy", QLatin1Char('/')));
        EXPECT_EQ(DateTimeToTextHHMM(value), QStringLiteral("05/03/2024 14:07"));
        EXPECT_EQ(DateTimeToTextHHMMSS(value), QStringLiteral("05/03/2024 14:07:09"));
        EXPECT_EQ(TimeToTextHHMM(value), QStringLiteral("14:07"));
        EXPECT_EQ(TimeToTextHHMMSS(value), QStringLiteral("14:07:09"));
    }
    {
        // The format says "M/d/yy", yet the text is "03/05/24" and not "3/5/24": it is written
        // with the widened pattern of DateFormatString.
        TFormatSettingsScope scope(WithShortDate("en_US", "M/d/yy", QLatin1Char('/')));
        EXPECT_EQ(DateTimeToTextHHMM(value), QStringLiteral("03/05/24 14:07"));
        EXPECT_EQ(DateTimeToTextHHMMSS(value), QStringLiteral("03/05/24 14:07:09"));
    }
}

TEST_F(StrUtilsTest, CompactDateTextsReadAndWrite)
{
    for (const char *locale : {"it_IT", "en_US"}) {
        SCOPED_TRACE(locale);
        TFormatSettingsScope scope(LocaleSettings(locale));
        // Blank or empty text means "no date" and gives a null variant instead of an error.
        EXPECT_TRUE(VarIsNull(YYYYMMDDToDate(QStringLiteral("   "))));
        EXPECT_TRUE(VarIsNull(YYYYMMDDToDate(QString())));
        EXPECT_EQ(VarToDateTime(YYYYMMDDToDate(QStringLiteral("20240229"))).Value, EncodeDate(2024, 2, 29).Value);
        // The first eight characters are read and the rest is ignored.
        EXPECT_EQ(VarToDateTime(YYYYMMDDToDate(QStringLiteral("20240229extra"))).Value, EncodeDate(2024, 2, 29).Value);
        // A missing date is written as blanks of the full width, 8 here and 14 with the time, so
        // fixed-width records keep their layout.
        EXPECT_EQ(DateToYYYYMMDD(Null()), QStringLiteral("        "));
        EXPECT_EQ(DateToYYYYMMDD(Unassigned()), QStringLiteral("        "));
        EXPECT_EQ(DateTimeToYYYYMMDDHHNNSS(Null()), QString(14, QLatin1Char(' ')));
        EXPECT_EQ(DateTimeToYYYYMMDDHHNNSS(VarFromDateTime(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0))),
                  QStringLiteral("20240305140709"));
        EXPECT_EQ(DateToYYYYMMDD(VarFromDateTime(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0))), QStringLiteral("20240305"));
    }
}

TEST_F(StrUtilsTest, CompactDatesRoundTripAtTheEdgesOfTheYearRange)
{
    // The year 1 needs leading zeros to fill eight characters. 30 December 1899 is day zero of
    // TDateTime, so earlier dates are negative numbers. 2000 is a leap year although it is a
    // century.
    for (const TDateTime date : {EncodeDate(1, 1, 1), EncodeDate(1899, 12, 30), EncodeDate(1900, 2, 28),
                                 EncodeDate(2000, 2, 29), EncodeDate(9999, 12, 31)}) {
        const QString text = DateToYYYYMMDD(VarFromDateTime(date));
        EXPECT_EQ(text.size(), 8) << text.toStdString();
        EXPECT_EQ(VarToDateTime(YYYYMMDDToDate(text)).Value, date.Value) << text.toStdString();
    }
}

TEST_F(StrUtilsTest, CompactDateTextsThatAreNotDatesRaise)
{
    // The message is translated, so the language is fixed before its text is compared. The format
    // name "AAAAMMGG" stays the same in English.
    SetCurrentLanguage(mlEnglish);
    EXPECT_EQ(ErrorMessageOf([] { YYYYMMDDToDate(QStringLiteral("2024AB01")); }),
              QStringLiteral("The string \"2024AB01\" is not in the format \"AAAAMMGG\""));
    EXPECT_THROW(YYYYMMDDToDate(QStringLiteral("2024")), EConvertError);
    // An impossible date raises the date error, not the format error.
    for (const char *text : {"20241301", "20240230", "20240132"}) {
        // Each text has eight digits and fails only as a calendar date: month 13, 30 February, 32
        // January.
        const QString message = ErrorMessageOf([&] { YYYYMMDDToDate(QString::fromLatin1(text)); });
        EXPECT_FALSE(message.isEmpty()) << text;
        EXPECT_FALSE(message.contains(QStringLiteral("AAAAMMGG"))) << text;
    }
    EXPECT_THROW(YYYYMMDDToDate(QStringLiteral("20241301")), EConvertError);
}

TEST_F(StrUtilsTest, DecimalTextsInItalianAndAmericanLocales)
{
    // Separators in the input are dropped, and Decimals alone decides where the new one goes.
    // "1.234,5" becomes the digits 12345, and 2 decimals give "123,45", not "1234,50". Zero
    // decimals leave the separator at the end, "5" gets no padding zeros, and text without digits
    // gives a plain "0".
    const struct
    {
        const char *Text;
        int Decimals;
        const char *Italian;
        const char *American;
    } cases[] = {
        {"1.234,5", 2, "123,45", "123.45"},
        {"1,234.5", 2, "123,45", "123.45"},
        {"", 2, "0", "0"},
        {"abc", 2, "0", "0"},
        {"12345", 0, "12345,", "12345."},
        {"5", 2, ",5", ".5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        {
            TFormatSettingsScope scope(LocaleSettings("it_IT"));
            EXPECT_EQ(NormalizeDecimalText(QString::fromLatin1(c.Text), c.Decimals), QString::fromLatin1(c.Italian));
        }
        {
            TFormatSettingsScope scope(LocaleSettings("en_US"));
            EXPECT_EQ(NormalizeDecimalText(QString::fromLatin1(c.Text), c.Decimals), QString::fromLatin1(c.American));
        }
    }
}

TEST_F(StrUtilsTest, DotNumbersAreTheSameInEveryLocale)
{
    for (const char *locale : {"it_IT", "en_US"}) {
        SCOPED_TRACE(locale);
        TFormatSettingsScope scope(LocaleSettings(locale));
        // FloatToDotStr writes four decimals and FloatToDotStr8 eight, with a dot and no grouping
        // in either locale.
        EXPECT_EQ(FloatToDotStr(1.5), QStringLiteral("1.5000"));
        EXPECT_EQ(FloatToDotStr(-1234567.25), QStringLiteral("-1234567.2500"));
        EXPECT_EQ(FloatToDotStr8(0.125), QStringLiteral("0.12500000"));
        // The raw value of a Currency counts ten-thousandths: -12345678 is -1234.5678, and 2.5 is
        // 25000.
        EXPECT_EQ(CurrToDotStr(Currency::FromRaw(-12345678)), QStringLiteral("-1234.5678"));
        EXPECT_EQ(DotStrToFloat(QStringLiteral("2.25")), 2.25);
        EXPECT_EQ(DotStrToCurr(QStringLiteral("2.5")), Currency::FromRaw(25000));
        EXPECT_THROW(DotStrToFloat(QStringLiteral("x")), EConvertError);
        // Kept by a machine whose locale writes a decimal comma or groups digits.
        EXPECT_EQ(DotStrToFloat(QStringLiteral("1,5")), 1.5);
        // When both separators occur, the last one is the decimal mark and the other groups
        // digits, whatever the current locale is.
        EXPECT_EQ(DotStrToFloat(QStringLiteral("1.234,5")), 1234.5);
        EXPECT_EQ(DotStrToFloat(QStringLiteral("1,234,567.25")), 1234567.25);
        EXPECT_EQ(DotStrToCurr(QStringLiteral("9.999.999,99")), Currency::FromRaw(99999999900));
        // A comma that repeats with no dot after it cannot be a decimal mark, and this text is
        // refused.
        EXPECT_THROW(DotStrToCurr(QStringLiteral("1,2,3")), EConvertError);
        // The decimal separator comes first and the thousand separator second. The value is
        // written with two decimals.
        EXPECT_EQ(FormatCurrSeparators(QLatin1Char(','), QLatin1Char('.'), Currency::FromDouble(1234567.891)),
                  QStringLiteral("1.234.567,89"));
        // A space as thousand separator means no grouping; it is not written between the groups.
        EXPECT_EQ(FormatCurrSeparators(QLatin1Char('.'), QLatin1Char(' '), Currency::FromDouble(1234567.891)),
                  QStringLiteral("1234567.89"));
        EXPECT_EQ(FormatCurrSeparators(QLatin1Char('.'), QLatin1Char('\''), Currency::FromDouble(-1234.5)),
                  QStringLiteral("-1'234.50"));
    }
}

TEST_F(StrUtilsTest, ThousandSeparatorsOfTheLocaleAreRemoved)
{
    {
        TFormatSettingsScope scope(LocaleSettings("it_IT"));
        // Only the grouping character of the current locale goes; the decimal mark stays, so the
        // result is still a number in that locale. The inner block ends the Italian scope before
        // the American one begins.
        EXPECT_EQ(RemoveThousandSeparators(QStringLiteral("1.234.567,5")), QStringLiteral("1234567,5"));
    }
    TFormatSettingsScope scope(LocaleSettings("en_US"));
    EXPECT_EQ(RemoveThousandSeparators(QStringLiteral("1,234,567.5")), QStringLiteral("1234567.5"));
}
