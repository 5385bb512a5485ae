/*
 * Checks the text reader and writer that work on UTF-16 text while tracking a position. A position
 * lists column, line and offset in that order; column and line start at 1 and the offset at 0. The
 * tests go from splitting text into tokens, through stepping back and restoring positions, to
 * searching ahead, and finish with streams as source and target. Expected positions are written
 * out as numbers, so a change in how line breaks are counted fails here.
 */
#include "VorantTextFiler.h"

#include "VorantStreams.h"

#include "FormatSettings.h"
#include "TestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Collects tokens until an empty one, which marks the end of the text. The const-aware setting has
// to be made before the first read, as it decides how quotes and numbers are split.
QStringList TokensOf(const QString &text, bool constAware = true)
{
    TVorantTextReader reader(text);
    reader.SetConstAware(constAware);
    QStringList tokens;
    for (QString token = reader.ReadToken(); !token.isEmpty(); token = reader.ReadToken())
        tokens.append(token);
    return tokens;
}

// One row of the table below: the UTF-8 text, the reader setting and the tokens expected in order.
struct TTokenCase
{
    const char *Text;
    bool ConstAware;
    QStringList Tokens;
};

} // namespace

// A number takes at most one decimal point and no exponent, so 1.2.3 gives 1.2 and .3, and 1e5
// gives 1 and e5. Quoted text stays one token with its quotes and doubled quotes intact. With
// const awareness off, quotes and points become tokens of their own. Operators are not combined,
// so <= arrives as two tokens, and an accented letter stands alone instead of joining the
// identifier after it.
TEST(VorantTextReader, SplitsTextIntoTokens)
{
    const TTokenCase cases[] = {
        {"SELECT  *", true, {"SELECT", "*"}},
        {"a-b", true, {"a", "-", "b"}},
        {"Id_Help#2 x", true, {"Id_Help#2", "x"}},
        {"'it''s'", true, {"'it''s'"}},
        {"\"say \"\"hi\"\"\" x", true, {"\"say \"\"hi\"\"\"", "x"}},
        {"12.5x", true, {"12.5", "x"}},
        {".5 1.", true, {".5", "1."}},
        {"1.2.3", true, {"1.2", ".3"}},
        {"12e5x", true, {"12", "e5x"}},
        {"1e5", true, {"1", "e5"}},
        {"1e+x", true, {"1", "e", "+", "x"}},
        {". x", true, {".", "x"}},
        {"..5", true, {".", ".5"}},
        {"007.9.", true, {"007.9", "."}},
        {"<=", true, {"<", "="}},
        {"(a,b)", true, {"(", "a", ",", "b", ")"}},
        {"'a'", false, {"'", "a", "'"}},
        {"12.5", false, {"12", ".", "5"}},
        {"\u00E8x", true, {"\u00E8", "x"}},
    };
    for (const TTokenCase &test : cases)
        EXPECT_EQ(TokensOf(QString::fromUtf8(test.Text), test.ConstAware), test.Tokens) << test.Text;
}

// Blanks after the last token do not count as a token. The third read skips them, returns an empty
// string and reaches the end; reading again is allowed and stays empty.
TEST(VorantTextReader, EmptyTokenAtTheEnd)
{
    TVorantTextReader reader(QStringLiteral("SELECT  *  "));
    EXPECT_EQ(reader.ReadToken(), QStringLiteral("SELECT"));
    EXPECT_EQ(reader.ReadToken(), QStringLiteral("*"));
    EXPECT_EQ(reader.ReadToken(), QString());
    EXPECT_TRUE(reader.Eof());
    EXPECT_EQ(reader.ReadToken(), QString());
}

// Italian settings use a comma as the decimal separator, yet 12,5 must still split into three
// tokens and 12.5 stay whole.
TEST(VorantTextReader, NumbersIgnoreTheLocale)
{
    TFormatSettingsScope italian(QLocale(QStringLiteral("it_IT")));
    EXPECT_EQ(TokensOf(QStringLiteral("12,5")), QStringList({"12", ",", "5"}));
    EXPECT_EQ(TokensOf(QStringLiteral("12.5")), QStringList({"12.5"}));
}

// The whole text must be one unsigned number, without blanks around it. Unlike the tokens above,
// an exponent is accepted here, but it needs digits: 1e5 passes, while 1e and 1e+ do not. A point
// needs a digit on at least one side.
TEST(VorantTextReader, NumericTextIsTheCSyntax)
{
    for (const char *number : {"1", "1.", ".5", "1.5", "1e5", "1E-5", "1.5e+10"})
        EXPECT_TRUE(VorantIsNumericText(QLatin1String(number))) << number;
    for (const char *other : {"", ".", "1e", "1 ", " 1", "1,5", "1.2.3", "-1", "+1", "e5", "1e+", "0x10", "inf"})
        EXPECT_FALSE(VorantIsNumericText(QLatin1String(other))) << other;
}

// A literal without its closing quote runs to the end of the text and loses nothing. In 'a'' the
// last two quotes count as one doubled quote, so that literal is still open when the text ends.
TEST(VorantTextReader, UnterminatedStringKeepsItsLastCharacter)
{
    EXPECT_EQ(TokensOf(QStringLiteral("'abc")), QStringList({"'abc"}));
    EXPECT_EQ(TokensOf(QStringLiteral("x 'a''")), QStringList({"x", "'a''"}));
    EXPECT_EQ(TokensOf(QStringLiteral("'")), QStringList({"'"}));
}

TEST(VorantTextReader, UnreadTokenRestoresLineAndColumn)
{
    TVorantTextReader reader(QStringLiteral("A\r\n  BC D"));
    EXPECT_EQ(reader.ReadToken(), QStringLiteral("A"));
    const TVorantTextPos beforeBC = reader.Position();
    EXPECT_EQ(reader.ReadToken(), QStringLiteral("BC"));
    EXPECT_EQ(reader.TokenPos(), (TVorantTextPos{3, 2, 5}));
    EXPECT_EQ(reader.Position(), (TVorantTextPos{5, 2, 7}));
    reader.UnreadToken();
    EXPECT_EQ(reader.Position(), (TVorantTextPos{3, 2, 5}));
    // NextToken looks ahead and leaves the position as it was.
    EXPECT_EQ(reader.NextToken(), QStringLiteral("BC"));
    EXPECT_EQ(reader.Position(), (TVorantTextPos{3, 2, 5}));
    EXPECT_NE(beforeBC, reader.Position());
}

TEST(VorantTextReader, PositionWrittenBackRestoresTheLine)
{
    TVorantTextReader reader(QStringLiteral("A\nB"));
    reader.ReadChar();
    const TVorantTextPos saved = reader.Position();
    reader.ReadChar();
    reader.ReadChar();
    EXPECT_EQ(reader.Position().Line, 2);
    reader.SetPosition(saved);
    EXPECT_EQ(reader.Position(), saved);
    EXPECT_EQ(reader.ReadChar(), QLatin1Char('\n'));
}

TEST(VorantTextReader, BareLineFeedKeepsCountingColumns)
{
    // Eight characters in all, so the final offset is 8. Reading e moves the column from 1 to 2,
    // on the third line.
    TVorantTextReader reader(QStringLiteral("ab\ncd\r\ne"));
    while (!reader.Eof())
        reader.ReadChar();
    // The bare line feed keeps the column (3) for c and d; CR LF then puts e at column 1.
    EXPECT_EQ(reader.Position(), (TVorantTextPos{2, 3, 8}));
    // Without a carriage return the column goes on from 3, and c and d take it to 5 although the
    // line is already 2.
    TVorantTextReader bare(QStringLiteral("ab\ncd"));
    while (!bare.Eof())
        bare.ReadChar();
    EXPECT_EQ(bare.Position(), (TVorantTextPos{5, 2, 5}));
}

// Reading past the end returns a null character and does not move, so the position stays at offset
// 1 after the single character. Callers can look ahead without testing for the end first.
TEST(VorantTextReader, CharactersAtTheEndAreNul)
{
    TVorantTextReader reader(QStringLiteral("x"));
    EXPECT_TRUE(reader.Bof());
    EXPECT_EQ(reader.NextChar(), QLatin1Char('x'));
    EXPECT_EQ(reader.ReadChar(), QLatin1Char('x'));
    EXPECT_TRUE(reader.Eof());
    EXPECT_TRUE(reader.NextChar().isNull());
    EXPECT_TRUE(reader.ReadChar().isNull());
    EXPECT_EQ(reader.Position(), (TVorantTextPos{2, 1, 1}));
}

TEST(VorantTextReader, BackCharAndSkipSpace)
{
    TVorantTextReader reader(QStringLiteral(" \t\r\nx y"));
    EXPECT_TRUE(reader.AtSpace());
    // Returns false here with text still left, and stops on x at offset 4.
    EXPECT_FALSE(reader.SkipSpace());
    EXPECT_EQ(reader.Position(), (TVorantTextPos{1, 2, 4}));
    EXPECT_EQ(reader.ReadChar(), QLatin1Char('x'));
    EXPECT_EQ(reader.BackChar(), QLatin1Char('x'));
    EXPECT_EQ(reader.Position(), (TVorantTextPos{1, 2, 4}));
    // Stepping back over the line feed lowers the line to 1 as well as the offset to 3.
    EXPECT_EQ(reader.BackChar(), QLatin1Char('\n'));
    EXPECT_EQ(reader.Position(), (TVorantTextPos{1, 1, 3}));

    // At the start there is nothing to step over: the first character comes back and the reader
    // remains at the beginning, but the column goes down to 0.
    TVorantTextReader atStart(QStringLiteral("ab"));
    EXPECT_EQ(atStart.BackChar(), QLatin1Char('a'));
    EXPECT_TRUE(atStart.Bof());
    EXPECT_EQ(atStart.Position().Column, 0);
}

// The argument decides whether dots belong to the identifier. Accented letters are accepted,
// unlike in ReadToken, and leading blanks are skipped, so the token starts at offset 2.
TEST(VorantTextReader, ReadIdentTakesUnicodeLetters)
{
    TVorantTextReader reader(QStringLiteral("  \u00C8t\u00E0_1.Nome+1"));
    EXPECT_EQ(reader.ReadIdent(true), QStringLiteral("\u00C8t\u00E0_1.Nome"));
    EXPECT_EQ(reader.TokenPos().Offset, 2);
    // At a character that cannot start an identifier the result is empty and that character stays
    // available for the next read; the same holds for the digit further down.
    EXPECT_EQ(reader.ReadIdent(false), QString());
    EXPECT_EQ(reader.ReadToken(), QStringLiteral("+"));

    TVorantTextReader noDots(QStringLiteral("Unit.Name"));
    EXPECT_EQ(noDots.ReadIdent(false), QStringLiteral("Unit"));
    EXPECT_EQ(noDots.ReadToken(), QStringLiteral("."));

    TVorantTextReader digit(QStringLiteral(" 1abc"));
    EXPECT_EQ(digit.ReadIdent(false), QString());
    EXPECT_EQ(digit.ReadToken(), QStringLiteral("1"));
}

// Compares letter case exactly and moves only on success. The blank in "begin " is part of the
// match, which leaves the reader at offset 6, and ENDS fails there because just three characters
// remain.
TEST(VorantTextReader, ReadMatchingIsExactAndMayEndTheText)
{
    TVorantTextReader reader(QStringLiteral("begin END"));
    EXPECT_FALSE(reader.ReadMatching(QStringLiteral("BEGIN")));
    EXPECT_EQ(reader.Position().Offset, 0);
    EXPECT_TRUE(reader.ReadMatching(QStringLiteral("begin ")));
    EXPECT_FALSE(reader.ReadMatching(QStringLiteral("ENDS")));
    EXPECT_EQ(reader.Position().Offset, 6);
    // A match that ends exactly at the end of the text is a match.
    EXPECT_TRUE(reader.ReadMatching(QStringLiteral("END")));
    EXPECT_TRUE(reader.Eof());
}

// The returned text includes the match. The second argument decides where the reader stops: behind
// the match when false, in front of it when true, so that the next token is the asterisk. Without
// a match the rest of the text is returned and the reader is at the end.
TEST(VorantTextReader, ReadNextSkipsQuotedText)
{
    TVorantTextReader reader(QStringLiteral("a ')' b *) c"));
    EXPECT_EQ(reader.ReadNext(QStringLiteral("*)"), false), QStringLiteral("a ')' b *)"));
    EXPECT_EQ(reader.ReadToken(), QStringLiteral("c"));

    TVorantTextReader before(QStringLiteral("x *) y"));
    EXPECT_EQ(before.ReadNext(QStringLiteral("*)"), true), QStringLiteral("x *)"));
    EXPECT_EQ(before.ReadToken(), QStringLiteral("*"));

    TVorantTextReader missing(QStringLiteral("no end"));
    EXPECT_EQ(missing.ReadNext(QStringLiteral("*)"), false), QStringLiteral("no end"));
    EXPECT_TRUE(missing.Eof());
}

// After a partial match the search must try again from the next character. In **) the first
// asterisk fails at the second, and it is the second that begins the match.
TEST(VorantTextReader, ReadNextFindsAMatchAfterARepeatedFirstCharacter)
{
    TVorantTextReader comment(QStringLiteral("(* note **) rest"));
    EXPECT_EQ(comment.ReadNext(QStringLiteral("*)"), false), QStringLiteral("(* note **)"));
    EXPECT_EQ(comment.ReadToken(), QStringLiteral("rest"));

    TVorantTextReader longer(QStringLiteral("xaaab"));
    // The match is found in spite of its letter case and starts at offset 2, the second a, where
    // the reader then stands.
    EXPECT_EQ(longer.ReadNext(QStringLiteral("AAB"), true), QStringLiteral("xaaab"));
    EXPECT_EQ(longer.Position().Offset, 2);
}

// With false and true the reader finds b for B and stops in front of it. With true and false
// letter case counts, so the later b is not accepted and the search runs to the end; a token that
// is found is passed, and z follows y.
TEST(VorantTextReader, GotoToken)
{
    TVorantTextReader reader(QStringLiteral("a b c b"));
    EXPECT_TRUE(reader.GotoToken(QStringLiteral("B"), false, true));
    EXPECT_EQ(reader.ReadToken(), QStringLiteral("b"));
    EXPECT_FALSE(reader.GotoToken(QStringLiteral("B"), true, false));
    EXPECT_TRUE(reader.Eof());

    TVorantTextReader skip(QStringLiteral("x y z"));
    EXPECT_TRUE(skip.GotoToken(QStringLiteral("y"), true, false));
    EXPECT_EQ(skip.ReadToken(), QStringLiteral("z"));
}

TEST(VorantTextFiler, MissingStreamIsRefused)
{
    EXPECT_EQ(ErrorMessageOf([] { TVorantTextReader reader(nullptr, false); }), QStringLiteral("Stream non assegnato"));
}

// Two bytes make one character, the lower byte first, so E8 00 is read as U+00E8. Reset returns to
// the initial position. The size is asked after the reader is gone, which needs the stream to have
// survived it.
TEST(VorantTextFiler, ReadsLittleEndianStreamItDoesNotOwn)
{
    TMemoryStream stream(QByteArray("A\0\xE8\0", 4));
    {
        TVorantTextReader reader(&stream, false);
        EXPECT_EQ(reader.ReadChar(), QLatin1Char('A'));
        EXPECT_EQ(reader.ReadChar(), QChar(0xE8));
        reader.Reset();
        EXPECT_EQ(reader.Position(), TVorantTextPos());
    }
    EXPECT_EQ(stream.Size(), 4);
}

TEST(VorantTextWriter, WritesLittleEndianAndKeepsThePosition)
{
    TVorantStringStream stream;
    TVorantTextWriter writer(&stream, false);
    EXPECT_TRUE(writer.Bof());
    writer.WriteString(QStringLiteral("a\r\n\u20ACb"));
    // The letter b is written as \x62 because a plain b after \x20 would be taken as another hex
    // digit. The explicit size keeps the zero bytes in the array.
    EXPECT_EQ(stream.Bytes(), QByteArray("a\0\r\0\n\0\xAC\x20\x62\0", 10));
    EXPECT_EQ(stream.DataString(), QStringLiteral("a\r\n\u20ACb"));
    // The offset counts the five characters, not the ten bytes, and the column counts the two
    // characters behind the line break.
    EXPECT_EQ(writer.Position(), (TVorantTextPos{3, 2, 5}));
}
