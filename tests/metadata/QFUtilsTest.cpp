/*
 * Tests helpers for text, GUIDs, replacement, files, the environment, the clock and variants,
 * largely through tables whose failure output names the row. Text positions count from 1, and 0
 * means not found. The replacement routine is checked against a table and also against
 * ReplaceEveryByRestarting on 20000 generated inputs. Several system tests change state of the
 * whole process: the command line and an environment variable through scope objects, the clock by
 * setting a function and later clearing it.
 */
#include "MetadataTestSupport.h"
#include "QFUtils.h"

#include "AppInfo.h"
#include "DateUtils.h"
#include "ReplaceEveryModel.h"
#include "TestSupport.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

namespace {

// The restart rule written plainly: after each replacement the search begins again.
QString RandomText(QRandomGenerator &random, const char *alphabet, int maxLength)
{
    // The upper limit of bounded is excluded, so + 1 lets maxLength itself occur: a limit of 3
    // gives lengths 0 to 3. Empty texts are drawn too, which covers an empty search and an empty
    // replacement.
    const int length = int(random.bounded(maxLength + 1));
    const int alphabetSize = int(strlen(alphabet));
    QString text;
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(alphabet[random.bounded(alphabetSize)]);
    return text;
}

} // namespace

TEST(QFUtilsTextTest, RemovesPrefixAndSuffixIgnoringCase)
{
    EXPECT_EQ(RemovePrefixAndSuffix(QStringLiteral("_(Hello)"), QStringLiteral("_("), QStringLiteral(")")),
              QStringLiteral("Hello"));
    // One "t" takes off the capital T at the front; the rest keeps its spelling.
    EXPECT_EQ(RemovePrefix(QStringLiteral("TQFLogger"), QStringLiteral("t")), QStringLiteral("QFLogger"));
    EXPECT_EQ(RemoveSuffix(QStringLiteral("StringDataType"), QStringLiteral("DATATYPE")), QStringLiteral("String"));
    EXPECT_EQ(RemovePrefixAndSuffix(QStringLiteral("abc"), QString(), QString()), QStringLiteral("abc"));
}

TEST(QFUtilsTextTest, FindWordAcceptsWholeWordsOnly)
{
    struct TCase
    {
        const char *Word;
        const char *Text;
        int Position;
    };
    // "select a from t " is 16 characters long, so "where" starts at 17. A blank, a line break and
    // either end of the text bound a word, but a tab does not. In the row with "nowhere where" the
    // hit inside "nowhere" is rejected and the search goes on to 23. An empty word is never found.
    constexpr TCase cases[] = {
        {"where", "select a from t where x = 1", 17},
        {"WHERE", "select a from t where x = 1", 17},
        {"where", "select a from t\twhere x = 1", 0},
        {"where", "select * from nowhere", 0},
        {"order", "select * from orders", 0},
        {"where", "select * from nowhere where a=1", 23},
        {"where", "where a = 1", 1},
        {"from", "select a\r\nfrom t", 11},
        {"where", "a where", 3},
        {"where", "", 0},
        {"", "where", 0},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(FindWord(QString::fromLatin1(c.Word), QString::fromLatin1(c.Text)), c.Position) << c.Word << " in " << c.Text;
}

TEST(QFUtilsTextTest, FindWordOverManyRejectedHitsKeepsItsStack)
{
    // Each copy of "nowhere" holds a "where" that has to be rejected, 200000 in all before the
    // real one. A search that called itself after each rejection could run out of stack here.
    const QString text = QStringLiteral("nowhere").repeated(200000) + QStringLiteral(" where");
    // The word has five letters and ends the text, so its start, counted from 1, is the size less
    // 4.
    EXPECT_EQ(FindWord(QStringLiteral("where"), text), int(text.size()) - 4);
}

TEST(QFUtilsTextTest, FindFirstOfWordsTakesTheFirstWordThatOccurs)
{
    const QString text = QStringLiteral("select a from t where x = 1 order by a");
    // The order of the list decides, not the order in the text: "where" stands earlier, at 17, but
    // "order" is asked for first and gives 29. A later word counts only when those before it are
    // missing.
    EXPECT_EQ(FindFirstOfWords({QStringLiteral("order"), QStringLiteral("where")}, text), 29);
    EXPECT_EQ(FindFirstOfWords({QStringLiteral("group"), QStringLiteral("where")}, text), 17);
    EXPECT_EQ(FindFirstOfWords({QStringLiteral("group")}, text), 0);
}

TEST(QFUtilsTextTest, MatchesWildcardAsTable)
{
    struct TCase
    {
        const char *Text;
        const char *Pattern;
        bool Matches;
    };
    // Two rules are easy to lose in a rewrite: one star matches an empty text while two stars do
    // not, and letter case matters, so "A*" rejects "abc". A question mark needs exactly one
    // character.
    constexpr TCase cases[] = {
        {"a", "a*", true},   {"abc", "a*", true},   {"", "*", true},     {"", "**", false},
        {"abc", "a?c", true}, {"ac", "a?c", false}, {"", "", true},      {"a", "", false},
        {"", "a", false},    {"abc", "*c", true},   {"abc", "*b", false}, {"abc", "A*", false},
        {"abc", "a**", true}, {"ab", "a*b*", true}, {"", "?", false},    {"abc", "*", true},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(MatchesWildcard(QString::fromLatin1(c.Text), QString::fromLatin1(c.Pattern)), c.Matches)
            << c.Text << " ~ " << c.Pattern;
    // A leading tilde turns the answer round: "~Cust*" rejects Customer, and "~Ord*" accepts it.
    EXPECT_FALSE(MatchesWildcardPattern(QStringLiteral("Customer"), QStringLiteral("~Cust*")));
    EXPECT_TRUE(MatchesWildcardPattern(QStringLiteral("Customer"), QStringLiteral("~Ord*")));
    EXPECT_TRUE(MatchesWildcardPattern(QStringLiteral("Customer"), QStringLiteral("Cust*")));
}

TEST(QFUtilsTextTest, MatchesWildcardAnswersAtOnceForManyStars)
{
    // The text holds no b, so the match has to fail at the last letter of the pattern, after the
    // stars could have shared out the forty letters in a huge number of ways.
    const QString text = QString(40, QLatin1Char('a'));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(MatchesWildcard(text, QStringLiteral("*a*a*a*a*a*a*a*b")));
    // Exponential backtracking would take minutes; this is far above any decided run.
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST(QFUtilsTextTest, SplitJoinAndPairs)
{
    // Empty parts are kept. With more than one separator character, each splits on its own, so
    // "a;b,c" gives three parts. A lone separator gives two empty parts, but an empty text gives
    // none.
    EXPECT_EQ(SplitText(QStringLiteral("a,,b"), QStringLiteral(",")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_EQ(SplitText(QStringLiteral("a;b,c"), QStringLiteral(",;")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(SplitText(QStringLiteral(","), QStringLiteral(",")), (QStringList{QString(), QString()}));
    EXPECT_TRUE(SplitText(QString(), QStringLiteral(",")).isEmpty());

    // No separator is written while the result is still empty, so a leading empty text vanishes,
    // while one in the middle leaves ",,". Splitting ",a" and joining the parts again therefore
    // gives "a".
    EXPECT_EQ(JoinTexts({QString(), QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral(",")), QStringLiteral("a,b"));
    EXPECT_EQ(JoinTexts({QStringLiteral("a"), QString(), QStringLiteral("b")}, QStringLiteral(",")), QStringLiteral("a,,b"));

    // A part with two equals signs is not divided: "z=a=b" becomes a name with an empty value.
    // Writing puts an equals sign after each name, so "y" comes back as "y=".
    const TQFPairs pairs = TextToPairs(QStringLiteral("x=1;y;z=a=b"), QStringLiteral(";"));
    EXPECT_EQ(pairs, (TQFPairs{{QStringLiteral("x"), QStringLiteral("1")},
                               {QStringLiteral("y"), QString()},
                               {QStringLiteral("z=a=b"), QString()}}));
    EXPECT_EQ(PairsToText(pairs, QStringLiteral(";")), QStringLiteral("x=1;y=;z=a=b="));
}

TEST(QFUtilsTextTest, WordsAndCounts)
{
    EXPECT_EQ(CamelCaseToWords(QStringLiteral("CustomerOrder")), QStringLiteral("Customer Order"));
    // A blank goes before each capital but the first, so a run of capitals is spread out as well.
    EXPECT_EQ(CamelCaseToWords(QStringLiteral("ABC")), QStringLiteral("A B C"));
    EXPECT_EQ(UnderscoresToSpaces(QStringLiteral("a_b_c")), QStringLiteral("a b c"));
    // The other letters of a word are lowered, and a hyphen does not begin a new word: the x stays
    // small.
    EXPECT_EQ(CapitalizeWords(QStringLiteral("hELLO wORLD-x")), QStringLiteral("Hello World-x"));
    EXPECT_EQ(CountLeadingChars(QStringLiteral("    x  "), QLatin1Char(' ')), 4);
    EXPECT_EQ(CountLeadingChars(QString(), QLatin1Char(' ')), 0);
    // The separator is left out when there is nothing in front of it.
    EXPECT_EQ(ConcatWithSeparator(QString(), QStringLiteral(", "), QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(ConcatWithSeparator(QStringLiteral("a"), QStringLiteral(", "), QStringLiteral("b")), QStringLiteral("a, b"));
    EXPECT_TRUE(IsStringInArray(QStringLiteral("b"), {QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(IsStringInArray(QStringLiteral("B"), {QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(QFUtilsTextTest, GuidTexts)
{
    const TGUID guid = StringToGUID(QStringLiteral("{00112233-4455-6677-8899-AABBCCDDEEFF}"));
    // The digits follow the bytes as a little-endian machine stores them: 00112233 becomes
    // 33221100, 4455 becomes 5544 and 6677 becomes 7766, while the last eight bytes keep their
    // order.
    EXPECT_EQ(CompactGuidStr(guid), QStringLiteral("33221100554477668899AABBCCDDEEFF"));
    // Sixteen bytes at two digits each, without braces or hyphens.
    EXPECT_EQ(CreateCompactGuidStr().size(), 32);
    EXPECT_NE(CreateCompactGuidStr(), CreateCompactGuidStr());
    TGUID parsed;
    EXPECT_TRUE(TryStringToGUID(CreateGuidStr(), parsed));
    EXPECT_TRUE(CreateGuidStr().startsWith(u'{'));
}

TEST(QFUtilsReplaceEveryTest, Table)
{
    struct TCase
    {
        const char *Text;
        const char *Search;
        const char *Replacement;
        const char *Expected;
    };
    // A new match counts when it begins before the text put in: "aaab" goes through "aab" and "ab"
    // to "b". One that begins inside the replacement is left alone: "abb" becomes "xab", and the
    // "ab" at its end stays.
    constexpr TCase cases[] = {
        {"xa", "a", "aa", "xaa"},          // the replacement holds the search text
        {"aaa", "a", "xa", "xaxaxa"},
        {"aabb", "ab", "", ""},           // a match formed across the seam
        {"a b c", " ", "", "abc"},
        {"abc", "abc", "abc", "abc"},     // equal texts: nothing to do
        {"abc", "", "x", "abc"},
        {"%SPACE%%SPACE%", "%SPACE%", " ", "  "},
        {"aaab", "ab", "b", "b"},
        // The replacement makes a new match at the seam, and that one another: the scan
        // goes on after the text put in instead of searching inside it for ever.
        {"aab", "ab", "bbaa", "bbaabaa"},
        {"abb", "ab", "xa", "xab"},
        {"aabb", "ab", "ba", "baab"},
    };
    for (const TCase &c : cases) {
        QString text = QString::fromLatin1(c.Text);
        ReplaceEvery(text, QString::fromLatin1(c.Search), QString::fromLatin1(c.Replacement));
        EXPECT_EQ(text, QString::fromLatin1(c.Expected)) << c.Text << " / " << c.Search;
    }
}

TEST(QFUtilsReplaceEveryTest, GivesTheRestartResultWithoutRescanning)
{
    // A fixed seed gives the same inputs in each run, so a failure can be repeated.
    QRandomGenerator random(20240305);
    for (int round = 0; round < 20000; ++round) {
        const QString text = RandomText(random, "abx", 12);
        // The search text uses just a and b and has at most three letters, so matches are
        // frequent, also across seams; the x in the other two alphabets breaks them up.
        const QString search = RandomText(random, "ab", 3);
        const QString replacement = RandomText(random, "abx", 4);
        QString replaced = text;
        ReplaceEvery(replaced, search, replacement);
        ASSERT_EQ(replaced, ReplaceEveryByRestarting(text, search, replacement))
            << text.toStdString() << " / " << search.toStdString() << " -> " << replacement.toStdString();
    }
}

TEST(QFUtilsSystemTest, CommandLineSwitches)
{
    {
        // The value is the argument after the switch, whose name is given without the dash and in
        // any case. "-v" comes last and has no value, so the default is returned. The inner block
        // ends this command line before the next one is set.
        TCommandLineScope commandLine({QStringLiteral("-home"), QStringLiteral("/tmp/x"), QStringLiteral("-v")});
        EXPECT_EQ(GetCmdLineParamValue(QStringLiteral("HOME"), QStringLiteral("d")), QStringLiteral("/tmp/x"));
        EXPECT_EQ(GetCmdLineParamValue(QStringLiteral("v"), QStringLiteral("d")), QStringLiteral("d"));
        EXPECT_EQ(GetCmdLineParamValue(QStringLiteral("other"), QStringLiteral("d")), QStringLiteral("d"));
    }
    // A value in front of the switch does not count, so the default is returned again.
    TCommandLineScope commandLine({QStringLiteral("/tmp/x"), QStringLiteral("-home")});
    EXPECT_EQ(GetCmdLineParamValue(QStringLiteral("home"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(QFUtilsSystemTest, EnvironmentMacros)
{
    TEnvironmentScope foo("HV_QF_FOO", "bar");
    qunsetenv("HV_QF_UNSET");
    struct TCase
    {
        const char *Text;
        const char *Expected;
    };
    // An unknown name keeps its percent signs, and its closing one does not open the next macro:
    // in "%HV_QF_UNSET%HV_QF_FOO%" nothing is replaced. In the last row the two leading signs pair
    // up around an empty name, which leaves HV_QF_FOO without an opening sign.
    constexpr TCase cases[] = {
        {"x %HV_QF_FOO% y", "x bar y"},
        {"50% or 60%", "50% or 60%"},
        {"100%", "100%"},
        {"%HV_QF_UNSET%HV_QF_FOO%", "%HV_QF_UNSET%HV_QF_FOO%"},
        {"%HV_QF_FOO%%HV_QF_FOO%", "barbar"},
        {"%%HV_QF_FOO%", "%%HV_QF_FOO%"},
    };
    for (const TCase &c : cases) {
        QString text = QString::fromLatin1(c.Text);
        ExpandEnvironmentMacros(text);
        EXPECT_EQ(text, QString::fromLatin1(c.Expected)) << c.Text;
    }
}

TEST(QFUtilsSystemTest, PathsFilesAndVersions)
{
    EXPECT_TRUE(IsAbsolutePath(QStringLiteral("/tmp")));
    EXPECT_TRUE(IsAbsolutePath(QStringLiteral("C:\\x")));
    EXPECT_TRUE(IsAbsolutePath(QStringLiteral("\\\\server\\share")));
    // A drive colon is enough; no slash has to follow.
    EXPECT_TRUE(IsAbsolutePath(QStringLiteral("a:b")));
    EXPECT_FALSE(IsAbsolutePath(QStringLiteral("folder/file")));
    // The test expects a system without Windows folders, where both calls give an empty text
    // instead of failing.
    EXPECT_TRUE(SafeGetWindowsDirectory().isEmpty());
    EXPECT_TRUE(SafeGetSystemDirectory().isEmpty());

    TTestFolder folder;
    const QString file = folder.Write(QStringLiteral("five.txt"), "12345");
    EXPECT_EQ(FileSizeByName(file), 5);
    // The result -1 tells a missing file from an empty one, whose size is 0.
    EXPECT_EQ(FileSizeByName(folder.File(QStringLiteral("missing.txt"))), -1);

    const TVersionInfo own = GetFileVersion(ProgramFileName());
    EXPECT_EQ(own.Major, ProgramVersion().Major);
    EXPECT_EQ(own.Minor, 5);
    const TVersionInfo other = GetFileVersion(file);
    EXPECT_EQ(other.Major + other.Minor + other.Release + other.Build, 0);
}

TEST(QFUtilsSystemTest, TextFileToStringDecodes)
{
    TTestFolder folder;
    EXPECT_EQ(TextFileToString(folder.File(QStringLiteral("missing.txt"))), QString());
    // The first three bytes are the UTF-8 byte order mark, which picks the encoding and is not
    // part of the result.
    const QString utf8 = folder.Write(QStringLiteral("utf8.txt"), "\xEF\xBB\xBF\xC3\xA8");
    EXPECT_EQ(TextFileToString(utf8), QStringLiteral("\u00E8"));
    // A lone E9 at the end is not valid UTF-8, so the bytes have to be read as an 8-bit code page.
    const QString ansi = folder.Write(QStringLiteral("ansi.txt"), "caf\xE9");
    EXPECT_EQ(TextFileToString(ansi), QStringLiteral("caf\u00E9"));
    // The literal is split because the letter a would otherwise be read as one more digit of the
    // hex escape. The length of 4 keeps the zero byte, at which a plain C string would end.
    const QString utf16 = folder.Write(QStringLiteral("utf16.txt"), QByteArray("\xFF\xFE" "a\0", 4));
    EXPECT_EQ(TextFileToString(utf16), QStringLiteral("a"));
    // A given encoding is taken as given: no byte order mark is looked for.
    EXPECT_EQ(TextFileToString(utf8, TTextEncoding::Windows1252), QStringLiteral("\u00EF\u00BB\u00BF\u00C3\u00A8"));
    // With the encoding given, even the matching mark stays in the text, as the character FEFF.
    EXPECT_EQ(TextFileToString(utf8, TTextEncoding::UTF8), QStringLiteral("\uFEFF\u00E8"));
}

TEST(QFUtilsSystemTest, FrameworkClockAndSettings)
{
    SetFrameworkClock([] { return EncodeDateTime(2024, 3, 5, 14, 30, 0, 0); });
    EXPECT_EQ(FrameworkToday(), EncodeDate(2024, 3, 5));
    EXPECT_TRUE(SameDateTime(FrameworkNow(), EncodeDateTime(2024, 3, 5, 14, 30, 0, 0)));
    // An empty function takes the fixed clock away again, so that it does not reach into later
    // tests.
    SetFrameworkClock({});
    EXPECT_GT(FrameworkNow(), EncodeDate(2024, 1, 1));

    // The framework's settings are a copy: changing them leaves the run-time layer's alone.
    const QString runtimePattern = FormatSettings().ShortDateFormat;
    FrameworkFormatSettings().ShortDateFormat = QStringLiteral("yyyy!mm!dd");
    EXPECT_EQ(FormatSettings().ShortDateFormat, runtimePattern);
}

TEST(QFUtilsVariantTest, NeutralValuesAndConversions)
{
    // Null and unassigned variants are different states, but both must give the neutral value of
    // each type.
    for (const QVariant &blank : {Null(), Unassigned()}) {
        EXPECT_EQ(VariantToText(blank), QString());
        EXPECT_EQ(VariantToInteger(blank), 0);
        EXPECT_FALSE(VariantToBoolean(blank));
        EXPECT_EQ(VariantToFloat(blank), 0.0);
        EXPECT_EQ(VariantToCurrency(blank), Currency());
        EXPECT_EQ(double(VariantToDateTime(blank)), 0.0);
    }
    EXPECT_EQ(VariantToInteger(QVariant(QStringLiteral("12"))), 12);
    EXPECT_EQ(VariantToText(QVariant(12)), QStringLiteral("12"));
    // Only blank values turn into zero; text that is not a number raises.
    EXPECT_THROW(VariantToInteger(QVariant(QStringLiteral("abc"))), EVariantError);
}

TEST(QFUtilsVariantTest, LessOrEqualPassesNullBounds)
{
    struct TCase
    {
        QVariant A;
        QVariant B;
        bool Result;
    };
    // A null on either side counts as an open bound and passes. The last row compares an integer
    // with a fraction by value.
    const TCase cases[] = {
        {Null(), QVariant(5), true}, {QVariant(5), Null(), true}, {QVariant(3), QVariant(5), true},
        {QVariant(5), QVariant(5), true}, {QVariant(7), QVariant(5), false}, {QVariant(2.5), QVariant(3), true},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(VariantLessOrEqual(c.A, c.B), c.Result) << VarToStr(c.A).toStdString() << " <= " << VarToStr(c.B).toStdString();
}
