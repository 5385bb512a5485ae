/*
 * Checks TVorantCodeReader, which cuts Pascal text into characters, tokens, strings, statements
 * and directives, and TVorantCodeWriter, which builds such text with margins and positions. Reader
 * calls share one moving position, so many tests follow a call with another read to show how much
 * was consumed, above all after a mismatch. Failures arrive as EVorantCodeError with a message,
 * position and severity. A global continue hook can end reading early and must be cleared after
 * use.
 */
#include "VorantCodeReader.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// An empty token marks the end of the text and stops the loop. Errors raised by the reader pass
// through to the caller.
QStringList Tokens(const QString &text)
{
    TVorantCodeReader reader(text);
    QStringList tokens;
    for (QString token = reader.ReadToken(); !token.isEmpty(); token = reader.ReadToken())
        tokens << token;
    return tokens;
}

EVorantCodeError CodeErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EVorantCodeError &error) {
        return error;
    }
    // ADD_FAILURE records the failure and carries on, which a function with a return value needs,
    // as the fatal gtest macros work only in void functions. The placeholder returned below lets
    // the caller finish its checks.
    ADD_FAILURE() << "no EVorantCodeError raised";
    return EVorantCodeError(QString(), TVorantTextPos(), esWarning);
}

struct TTokenCase
{
    const char *Text;
    QStringList Expected;
};

} // namespace

TEST(VorantCodeReaderTest, CommentsVanishBetweenTokens)
{
    // A comment disappears without leaving a separator, so ab{x}cd is one token, and only real
    // blanks split it. Compiler directives count as comments, so the code between $IFDEF and
    // $ENDIF is kept whatever X is. In (*)*)y the star of the opening cannot also serve as the
    // star of the closing, so the comment ends at the second parenthesis. Strings keep their
    // quotes, := comes as two tokens and 3.5 as one.
    const TTokenCase cases[] = {
        {"ab{x}cd", {"abcd"}},
        {"ab {x} cd", {"ab", "cd"}},
        {"ab(*x*)cd", {"abcd"}},
        {"//c\nend;", {"end", ";"}},
        {"//c\r\nend;", {"end", ";"}},
        {"x //c\rend;", {"x", "end", ";"}},
        {"(*a*)(*b*)x", {"x"}},
        {"{$IFDEF X}a{$ENDIF};", {"a", ";"}},
        {"(*)*)y", {"y"}},
        {"'it''s' x", {"'it''s'", "x"}},
        {"'{no comment}'", {"'{no comment}'"}},
        {"a := 3.5;", {"a", ":", "=", "3.5", ";"}},
        {"x {trailing}", {"x"}},
        {"{}'a'", {"'a'"}},
        {"{}'", {"'"}},
        {"(*c*)\"b\" x", {"\"b\"", "x"}},
    };
    for (const TTokenCase &test : cases)
        EXPECT_EQ(Tokens(QString::fromLatin1(test.Text)), test.Expected) << test.Text;
}

TEST(VorantCodeReaderTest, AdjacentCommentsYieldTheLetterBehindThem)
{
    TVorantCodeReader reader(QStringLiteral("(*a*)(*b*)x"));
    EXPECT_EQ(reader.ReadChar(), QLatin1Char('x'));
    TVorantCodeReader text(QStringLiteral("{a}x"));
    // With comments no longer ignored, the opening brace is delivered like any other character.
    text.SetIgnoreComments(false);
    EXPECT_EQ(text.ReadChar(), QLatin1Char('{'));
}

TEST(VorantCodeReaderTest, StringValueKeepsADoubledQuote)
{
    TVorantCodeReader reader(QStringLiteral("'it''s'"));
    // The outer quotes are removed, but the doubled quote inside stays doubled; the value is not
    // unescaped.
    EXPECT_EQ(reader.ReadStringValue(), QStringLiteral("it''s"));
    TVorantCodeReader doubleQuoted(QStringLiteral("  \"l'anno\""));
    // Leading blanks are skipped, and a single quote inside double quotes is ordinary text.
    EXPECT_EQ(doubleQuoted.ReadStringValue(), QStringLiteral("l'anno"));
    TVorantCodeReader none(QStringLiteral("x"));
    // Where no string starts, ReadString returns an empty result and consumes nothing, so x is
    // still there for the next read.
    EXPECT_EQ(none.ReadString(), QString());
    EXPECT_EQ(none.ReadToken(), QStringLiteral("x"));
}

TEST(VorantCodeReaderTest, StatementEndsAtASemicolonOutsideStringsAndComments)
{
    TVorantCodeReader reader(QStringLiteral("a := ';'; b;"));
    // The semicolon inside the quotes does not end the statement. The one that does is part of the
    // result and is consumed.
    EXPECT_EQ(reader.ReadStatement(), QStringLiteral("a := ';';"));
    EXPECT_EQ(reader.ReadToken(), QStringLiteral("b"));

    TVorantCodeReader commented(QStringLiteral("a {;} (*;*) b; c"));
    // Both comments vanish with their semicolons, but the three blanks around them remain, hence
    // three spaces between a and b.
    EXPECT_EQ(commented.ReadStatement(), QStringLiteral("a   b;"));

    TVorantCodeReader rest(QStringLiteral("x y;z"));
    // Unlike ReadStatement, this stops in front of the semicolon and leaves it to be read next.
    EXPECT_EQ(rest.ReadRestOfStatement(), QStringLiteral("x y"));
    EXPECT_EQ(rest.ReadChar(), QLatin1Char(';'));
}

TEST(VorantCodeReaderTest, StatementsAdvanceOverACommentBeforeAString)
{
    struct TCase
    {
        const char *Text;
        QStringList Statements;
    };
    const TCase cases[] = {
        {"{}'", {"'"}},
        {"const S = {$IFDEF X}'a'{$ENDIF};", {"const S = 'a';"}},
        {"a(*x*)'b';{y}\"c\";", {"a'b';", "\"c\";"}},
    };
    for (const TCase &test : cases) {
        TVorantCodeReader reader(QString::fromLatin1(test.Text));
        QStringList statements;
        // The loop ends only at Eof, so each ReadStatement has to consume something; one that
        // stood still at a quote behind a comment would never finish. Text without a closing
        // semicolon, as in the first case, still counts as a statement.
        while (!reader.Eof())
            statements << reader.ReadStatement();
        EXPECT_EQ(statements, test.Statements) << test.Text;
    }
}

TEST(VorantCodeReaderTest, UnterminatedCommentRaisesAtTheEndOfTheText)
{
    const EVorantCodeError brace = CodeErrorOf([] { Tokens(QStringLiteral("a\r\n{ x")); });
    EXPECT_EQ(brace.Message(), QStringLiteral("Expected '}'"));
    EXPECT_EQ(brace.Position().Line, 2);
    EXPECT_EQ(brace.Position().Column, 4);
    EXPECT_EQ(brace.Position().Offset, 6);
    EXPECT_EQ(brace.Severity(), esWarning);

    // The last star has no parenthesis behind it, so it does not close the comment.
    EXPECT_EQ(ErrorMessageOf([] { Tokens(QStringLiteral("(* x *")); }), QStringLiteral("Expected '*)'"));
}

TEST(VorantCodeReaderTest, DirectivesNeedTheirOwnSemicolon)
{
    TVorantCodeReader both(QStringLiteral("virtual; abstract; x"));
    TVorantCodeProcFlags flags;
    // The prefix is what the flag names carry in front of the directive word: virtual is matched
    // to pfVirtual. Reading stops at the first word that is no flag and leaves it unread.
    EXPECT_TRUE(both.ReadFlags(flags, QStringLiteral("pf")));
    EXPECT_EQ(flags, TVorantCodeProcFlags(pfVirtual | pfAbstract));
    EXPECT_EQ(both.ReadToken(), QStringLiteral("x"));

    TVorantCodeReader joined(QStringLiteral("VIRTUAL abstract; override;"));
    // Cleared so that bits from the previous reader cannot satisfy the next check.
    flags = {};
    EXPECT_TRUE(joined.ReadFlags(flags, QStringLiteral("pf")));
    // No semicolon separates VIRTUAL from abstract, so abstract is passed over without setting its
    // flag, and reading goes on with override.
    EXPECT_EQ(flags, TVorantCodeProcFlags(pfVirtual | pfOverride));

    TVorantCodeReader none(QStringLiteral("begin"));
    flags = {};
    EXPECT_FALSE(none.ReadFlags(flags, QStringLiteral("pf")));
    EXPECT_EQ(none.ReadToken(), QStringLiteral("begin"));
}

TEST(VorantCodeReaderTest, ExpectationsRaiseWithTheReadersPosition)
{
    TVorantCodeReader reader(QStringLiteral("a b"));
    reader.ReadToken();
    const EVorantCodeError mismatch = CodeErrorOf([&reader] { reader.ReadTokenMatching(QStringLiteral("=")); });
    EXPECT_EQ(mismatch.Message(), QStringLiteral("Expected '='"));
    // Offset 2 is where b starts. A mismatch reports the start of the offending token and leaves
    // it unread, as the next line shows.
    EXPECT_EQ(mismatch.Position().Offset, 2);
    EXPECT_EQ(reader.ReadToken(), QStringLiteral("b"));

    TVorantCodeReader integer(QStringLiteral("x"));
    integer.SetErrorSeverity(esFatal);
    const EVorantCodeError notInteger = CodeErrorOf([&integer] { integer.ReadInteger(); });
    EXPECT_EQ(notInteger.Message(), QStringLiteral("Expected integer value"));
    EXPECT_EQ(notInteger.Severity(), esFatal);

    TVorantCodeReader end(QStringLiteral(" {c} ; x"));
    // Blanks and comments before the semicolon are skipped. The argument decides what a missing
    // semicolon does: with false the call returns false, with true it raises.
    EXPECT_TRUE(end.ReadEndOfStatement(true));
    EXPECT_FALSE(end.ReadEndOfStatement(false));
    EXPECT_EQ(ErrorMessageOf([&end] { end.ReadEndOfStatement(true); }), QStringLiteral("Expected ';'"));
}

TEST(VorantCodeReaderTest, SmallReadsOfTokens)
{
    TVorantCodeReader numbers(QStringLiteral("42 -1"));
    EXPECT_EQ(numbers.ReadInteger(), 42);

    TVorantCodeReader ignoring(QStringLiteral("of Of x"));
    // Skips the ignored word as often as it occurs, in any case, and returns the first other
    // token.
    EXPECT_EQ(ignoring.ReadTokenIgnoring(QStringLiteral("of")), QStringLiteral("x"));

    // The list alternates name and replacement. A token that matches no name is returned
    // unchanged.
    const QStringList macros{QStringLiteral("cr"), QStringLiteral("#13")};
    TVorantCodeReader macro(QStringLiteral("CR 'text'"));
    EXPECT_EQ(macro.ReadMacro(macros), QStringLiteral("#13"));
    EXPECT_EQ(macro.ReadMacro(macros), QStringLiteral("'text'"));

    TVorantCodeReader comment(QStringLiteral("{ {x} y"));
    EXPECT_TRUE(comment.EnterComment());
    // Once the outer comment is entered its content is read as code, so the nested {x} is skipped
    // as a comment in its turn.
    EXPECT_EQ(comment.ReadChar(), QLatin1Char('y'));
    EXPECT_FALSE(comment.EnterComment());

    TVorantCodeReader blanks(QStringLiteral("  {c} x"));
    blanks.SkipBlanks();
    // SkipBlanks passes over white space only and stops at a comment, even though token reading
    // would skip it.
    EXPECT_EQ(blanks.NextChar(), QLatin1Char('{'));
}

TEST(VorantCodeReaderTest, FindStopsBeforeTheTextOrStaysWhereItWas)
{
    TVorantCodeReader reader(QStringLiteral("a 'END' b End c"));
    reader.ReadToken();
    // The quoted END is not a match. The search ignores case and stops in front of End, so the
    // next token is the word itself.
    EXPECT_TRUE(reader.Find(QStringLiteral("end")));
    EXPECT_EQ(reader.ReadToken(), QStringLiteral("End"));
    const TVorantTextPos before = reader.Position();
    // No further match exists, so the reader must return to where the search began instead of
    // staying at the end.
    EXPECT_FALSE(reader.Find(QStringLiteral("end")));
    EXPECT_EQ(reader.Position(), before);
}

TEST(VorantCodeReaderTest, ContinueCheckEndsTheReading)
{
    TVorantCodeReader reader(QStringLiteral("a b"));
    EXPECT_FALSE(reader.Finished());
    // The hook is global and is asked again on each call to Finished, so the same reader goes back
    // to unfinished once the hook is removed. Left in place, it would stop readers in other tests
    // too.
    VorantCodeReaderContinue() = [](TVorantCodeReader &, bool &goOn) { goOn = false; };
    EXPECT_TRUE(reader.Finished());
    VorantCodeReaderContinue() = nullptr;
    EXPECT_FALSE(reader.Finished());
}

TEST(VorantCodeWriterTest, OriginCountsPositionsAsInsideALargerText)
{
    TVorantCodeWriter writer;
    writer.SetOrigin(TVorantTextPos{3, 10, 500});
    writer.Write(QStringLiteral("ab"));
    EXPECT_EQ(writer.Position(), (TVorantTextPos{5, 10, 502}));
    EXPECT_EQ(writer.Text(), QStringLiteral("ab"));
    writer.WriteLn(QStringLiteral("c"));
    EXPECT_EQ(writer.Position().Line, 11);
    EXPECT_EQ(writer.Position().Offset, 505);
}

TEST(VorantCodeWriterTest, LinesAreFilledToTheMargin)
{
    TVorantCodeWriter writer;
    writer.SetMargin(4);
    writer.WriteLn();
    // Even an empty line is filled up to the margin before its line break.
    EXPECT_EQ(writer.Text(), QStringLiteral("    \r\n"));

    TVorantCodeWriter indented;
    indented.WriteLn(QStringLiteral("a"));
    {
        // Indents by two columns until the end of the block, where its destructor restores the
        // margin. WriteFmt adds no line break, so the WriteLn behind the block ends the line with
        // c, and d starts at column one again.
        TVorantCodeIndent indent(indented);
        indented.WriteLn(QStringLiteral("b"));
        indented.WriteFmt(QStringLiteral("%s: %d"), {QStringLiteral("c"), 7});
    }
    indented.WriteLn();
    indented.Write(QStringLiteral("d"));
    EXPECT_EQ(indented.Text(), QStringLiteral("a\r\n  b\r\n  c: 7\r\nd"));
}

TEST(VorantCodeWriterTest, FlagsAreWrittenByNameWithoutPrefix)
{
    TVorantCodeWriter writer;
    writer.WriteFlags(TVorantCodeProcFlags(pfAbstract | pfVirtual | pfStdCall), QStringLiteral("pf"));
    // The order of the output is not the order in which the flags were combined above. Each name
    // gets its own semicolon, the form ReadFlags needs to take every directive.
    EXPECT_EQ(writer.Text(), QStringLiteral(" Virtual; Abstract; StdCall;"));
}
