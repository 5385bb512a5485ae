/*
 * Checks the XML text writer by the exact bytes it produces and the XML text reader by the tokens,
 * strings, errors and positions it gives. The writer tests run a lambda against a producer over a
 * memory stream. The reader tests put UTF-16 text in a stream, build a processor on it and take
 * tags and data in document order, since what a call answers depends on what was consumed before
 * it. Positions count bytes, so a UTF-16 unit moves them by two, and the stream is often compared
 * too, because it must stand where the processor does. Several tests run a shortcut and the plain
 * tag reading over equal texts and demand equal results.
 */
#include "VorantClasses.h"
#include "VorantXMLText.h"

#include "SysUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The bytes are taken while the producer still exists, so output held back until its destructor
// would be missing from the result. An exception thrown in the lambda passes through to the
// caller, which the test for an unmatched end tag relies on.
QByteArray Produced(const std::function<void(TVorantXMLProducer &)> &write)
{
    TMemoryStream stream;
    TVorantXMLProducer producer(stream);
    write(producer);
    return stream.Bytes();
}

// A stream holding the text in UTF-16, as the processor reads it.
TStringStream Utf16(const QString &text)
{
    return TStringStream(text, TStreamEncoding::UTF16);
}

} // namespace

TEST(VorantXMLText, ElementsAreIndentedTwoBlanksPerLevelWithCrLf)
{
    // Data keeps an element on one line: B closes right after "x". A holds only a child, so its
    // end tag gets a line of its own, at A's own indent.
    EXPECT_EQ(Produced([](TVorantXMLProducer &p) {
                  p.WriteStartTag(QStringLiteral("A"));
                  p.WriteStartTag(QStringLiteral("B"));
                  p.WriteData(QStringLiteral("x"));
                  p.WriteEndTag();
                  p.WriteEndTag();
              }),
              QByteArray("<A>\r\n  <B>x</B>\r\n</A>\r\n"));
    // Writing an empty string still counts as writing data. B gets no data call and its end tag
    // moves to the next line, while C, given an empty string, closes on the same line as
    // "<C></C>".
    EXPECT_EQ(Produced([](TVorantXMLProducer &p) {
                  p.WriteStartTag(QStringLiteral("A"));
                  p.WriteStartTag(QStringLiteral("B"));
                  p.WriteEndTag();
                  p.WriteStartTag(QStringLiteral("C"));
                  p.WriteEscapedData(QString());
                  p.WriteEndTag();
                  p.WriteEndTag();
              }),
              QByteArray("<A>\r\n  <B>\r\n  </B>\r\n  <C></C>\r\n</A>\r\n"));
}

TEST(VorantXMLText, ProducerWritesUtf8AndTheFiveEscapes)
{
    // The letter U+00E9 must come out as the two bytes C3 A9, so the producer writes UTF-8
    // although the processor reads UTF-16. CurrentTag answers the bare name, without brackets.
    EXPECT_EQ(Produced([](TVorantXMLProducer &p) {
                  p.WriteStartTag(QStringLiteral("T"));
                  EXPECT_EQ(p.CurrentTag(), QStringLiteral("T"));
                  p.WriteEscapedData(QStringLiteral("\"&'<>\u00E9"));
                  p.WriteEndTag();
              }),
              QByteArray("<T>&quot;&amp;&apos;&lt;&gt;\xC3\xA9</T>\r\n"));
    // An end tag with no element open is an error, not an empty write.
    EXPECT_THROW(Produced([](TVorantXMLProducer &p) { p.WriteEndTag(); }), EVorantError);
}

TEST(VorantXMLText, ReadsTagsAndDecodedData)
{
    // Blanks before a tag are passed over, both at the very start and between A and B. Token and
    // PeekTagName only look: ReadTag still returns "<A>" after both. ReadTag keeps the brackets,
    // while ReadTagName drops them and marks an end tag by its leading slash.
    TStringStream stream = Utf16(QStringLiteral("  <A>\r\n <B>x &lt;&amp;&gt; &quot;&apos;</B></A>"));
    TVorantXMLProcessor processor(stream);
    EXPECT_EQ(processor.Token(), xtAnyTag);
    EXPECT_EQ(processor.PeekTagName(), QStringLiteral("A"));
    EXPECT_EQ(processor.ReadTag(), QStringLiteral("<A>"));
    EXPECT_EQ(processor.ReadTagName(), QStringLiteral("B"));
    EXPECT_EQ(processor.Token(), xtData);
    EXPECT_EQ(processor.ReadData(), QStringLiteral("x <&> \"'"));
    EXPECT_EQ(processor.ReadTagName(), QStringLiteral("/B"));
    EXPECT_EQ(processor.ReadTagName(), QStringLiteral("/A"));
    EXPECT_TRUE(processor.Eof());
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(VorantXMLText, EntitiesDecodeOrStayAsWritten)
{
    struct Case { const char *text; QString expected; };
    // Decimal 65 and hexadecimal 41 are both "A". Unknown names, an empty name, a lone "&" and a
    // missing semicolon are kept as text instead of raising an error. Entity names are
    // case-sensitive, so "&AMP;" stays as written.
    const Case cases[] = {
        {"&#65;", QStringLiteral("A")},
        {"&#x41;", QStringLiteral("A")},
        {"&#128512;", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"&foo;", QStringLiteral("&foo;")},
        {"&;", QStringLiteral("&;")},
        {"a & b", QStringLiteral("a & b")},
        {"&", QStringLiteral("&")},
        {"&amp", QStringLiteral("&amp")},
        {"&AMP;", QStringLiteral("&AMP;")},
    };
    for (const Case &c : cases) {
        // The added "<" ends the data, so "&amp" is cut off by markup and not by the end of the
        // text.
        TStringStream stream = Utf16(QString::fromLatin1(c.text) + QStringLiteral("<"));
        TVorantXMLProcessor processor(stream);
        EXPECT_EQ(processor.ReadData(), c.expected) << c.text;
        // The closing "<" must stay unread for the next tag: it is one UTF-16 unit, hence two
        // bytes before the end.
        EXPECT_EQ(stream.Position(), stream.Size() - 2) << c.text;
    }
    // Code point 128512 lies above U+FFFF, so the decoded text is a surrogate pair of two QChars.
    // This makes sure the expected value above really tests that.
    EXPECT_EQ(QString::fromUtf8("\xF0\x9F\x98\x80").size(), 2);
}

TEST(VorantXMLText, NumberThatIsNoCharacterRaisesConversionError)
{
    // Unlike an unknown name, a bad number is not kept as text. The list covers wrong digits, no
    // digits, 1114112 (hex 110000, one past the last code point), 55296 (hex D800, a lone
    // surrogate) and zero.
    for (const char *text : {"&#xyz;", "&#;", "&#1114112;", "&#55296;", "&#0;"}) {
        TStringStream stream = Utf16(QString::fromLatin1(text));
        TVorantXMLProcessor processor(stream);
        EXPECT_THROW(processor.ReadData(), EConvertError) << text;
    }
}

TEST(VorantXMLText, ReadTagOnDataRaisesTokenErrorAndKeepsThePosition)
{
    TStringStream stream = Utf16(QStringLiteral("<A>data</A>"));
    TVorantXMLProcessor processor(stream);
    processor.ReadTag();
    // Taken after "<A>" is consumed, so it marks the start of "data". The failed ReadTag must
    // leave both the processor and the stream here, which lets a caller catch the error and read
    // the data instead.
    const qint64 position = processor.Position();
    try {
        processor.ReadTag();
        FAIL() << "no error";
    } catch (const EVorantError &error) {
        // The message names the token that was found, not the one that was wanted.
        EXPECT_EQ(error.Message(), QStringLiteral("Token non valido 'xtData'"));
    }
    EXPECT_EQ(processor.Position(), position);
    EXPECT_EQ(stream.Position(), position);
    EXPECT_EQ(processor.ReadData(), QStringLiteral("data"));

    // Now "</A>" is next, so reading data into a stream fails the other way round. The ReadData
    // that returns a string is more lenient: before a tag it answers an empty string, as the
    // self-closing elements further down show.
    TMemoryStream target;
    try {
        processor.ReadData(target);
        FAIL() << "no error";
    } catch (const EVorantError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Token non valido 'xtAnyTag'"));
    }
}

TEST(VorantXMLText, ReadDataIntoAStreamWritesUtf16)
{
    TStringStream stream = Utf16(QStringLiteral("a&#233;<"));
    TVorantXMLProcessor processor(stream);
    TMemoryStream target;
    processor.ReadData(target);
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // Each character is written low byte first, the entity is already decoded to E9 00, and no
    // byte order mark comes before the data.
    EXPECT_EQ(target.Bytes(), QByteArray("a\0\xE9\0", 4));
}

TEST(VorantXMLText, SkipStopsAtTheMatchingEndTagOfANestedSameNameElement)
{
    // Skip is called before any tag is read, so it must take the whole outer element. The first
    // "</A>" closes only the inner A, so stopping there would leave "<a>" next instead of "<C>".
    // The lower-case pair has to balance as well: its start and end must be counted by the same
    // rule of case.
    TStringStream stream = Utf16(QStringLiteral("<A><A>x<B/></A><a>y</a></A><C/>"));
    TVorantXMLProcessor processor(stream);
    processor.Skip();
    EXPECT_EQ(processor.ReadTagName(), QStringLiteral("C"));
    EXPECT_EQ(processor.ReadTagName(), QStringLiteral("/C"));
}

TEST(VorantXMLText, AttributesAreDroppedSelfClosingTagsAreEmptyElementsCommentsSkipped)
{
    TStringStream stream = Utf16(
        QStringLiteral("<?xml version=\"1.0\"?><!-- note --><A x=\"1\" y='2'>\r\n<B/><C z=\"3\" /><D>a<!-- c -->b</D></A>"));
    TVorantXMLProcessor processor(stream);
    processor.SkipProcessingInstruction();
    // With the instruction gone, a second call must not take the following element: "<A>" is still
    // there to read.
    processor.SkipProcessingInstruction();
    EXPECT_EQ(processor.ReadTag(), QStringLiteral("<A>"));
    // A self-closing tag is given as a start tag, and its end is held back as a pending tag. Until
    // that end is read, Token reports a tag, the data is empty and PeekTag shows "</B>". Callers
    // can therefore treat "<B/>" just like "<B></B>".
    EXPECT_EQ(processor.ReadTag(), QStringLiteral("<B>"));
    EXPECT_EQ(processor.Token(), xtAnyTag);
    EXPECT_EQ(processor.ReadData(), QString());
    EXPECT_EQ(processor.PeekTag(), QStringLiteral("</B>"));
    EXPECT_EQ(processor.ReadTag(), QStringLiteral("</B>"));
    EXPECT_EQ(processor.ReadTag(), QStringLiteral("<C>"));
    EXPECT_EQ(processor.ReadTag(), QStringLiteral("</C>"));
    EXPECT_EQ(processor.ReadTagName(), QStringLiteral("D"));
    // A comment inside data vanishes and the parts on both sides are joined, so "a" and "b" arrive
    // in one read.
    EXPECT_EQ(processor.ReadData(), QStringLiteral("ab"));
}

TEST(VorantXMLText, OnlyTheFirstProcessingInstructionIsSkipped)
{
    TStringStream stream = Utf16(QStringLiteral("<?xml version=\"1.0\"?><?second data?><A/>"));
    TVorantXMLProcessor processor(stream);
    processor.SkipProcessingInstruction();
    EXPECT_EQ(processor.PeekTagName(), QStringLiteral("?second"));
}

TEST(VorantXMLText, ALeadingProcessingInstructionIsSkippedAsTheTagReadingTakesIt)
{
    // Each text: what the next tag reading answers after the skip, or the skip's error.
    struct Case
    {
        const char *Text;
        const char *Next;
    };
    // An instruction closed by "/>" counts as self-closing, so its pending end "/?x" is what comes
    // next. This also holds for "/ >" after an attribute, but not for "<?x/ >", where A follows.
    // If the first tag is no instruction, as in "<A><?x?>", nothing is skipped.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<A/>", "A"},
        {"  <!-- note --> <?pi?><A>", "A"},
        {"<?>\r\n<A>", "A"},
        {"<?x/><A>", "/?x"},
        {"<?x a=\"1\" / ><A>", "/?x"},
        {"<?x/ ><A>", "A"},
        {"<A><?x?>", "A"},
        {"text<A>", "error: EVorantError: Token non valido 'xtData'"},
        {"<?xml version=\"1.0\"", "error: EReadError: Stream read error"},
        {"", "error: EReadError: Stream read error"},
    };
    for (const Case &c : cases) {
        TStringStream stream = Utf16(QString::fromLatin1(c.Text));
        TVorantXMLProcessor processor(stream);
        QString next;
        try {
            processor.SkipProcessingInstruction();
            next = processor.ReadTagName();
            EXPECT_EQ(stream.Position(), processor.Position()) << c.Text;
        } catch (const Exception &error) {
            // Class name and message are joined into one string, so a single comparison checks
            // both the kind of error and its text.
            next = QStringLiteral("error: ") + error.ClassName() + QStringLiteral(": ") + error.Message();
        }
        EXPECT_EQ(next, QString::fromLatin1(c.Next)) << c.Text;
    }
}

TEST(VorantXMLText, ReadingPastTheEndRaisesReadError)
{
    // Each text ends before a tag is complete: nothing, only blanks, an open name, an open
    // attribute list, an open comment. After the error the stream must not stand beyond its own
    // size.
    for (const char *text : {"", "   ", "<A", "<A x=\"1\"", "<!-- open"}) {
        TStringStream stream = Utf16(QString::fromLatin1(text));
        TVorantXMLProcessor processor(stream);
        EXPECT_THROW(processor.ReadTag(), EReadError) << text;
        EXPECT_LE(stream.Position(), stream.Size()) << text;
    }
    // Neither A nor B is ever closed, so Skip runs out of text and must raise an error rather than
    // return as if the element had ended.
    TStringStream stream = Utf16(QStringLiteral("<A>text<B>"));
    TVorantXMLProcessor processor(stream);
    EXPECT_THROW(processor.Skip(), EReadError);
}

TEST(VorantXMLText, EndTagsToldInPlaceAnswerAsTheTagNamesDo)
{
    struct TCase
    {
        const char *Text;
        // Tags read before the question (a self-closing one leaves its end pending).
        int TagsBefore;
        const char *Name;
        // 1 or 0 when told in place, -1 when the tag names must answer.
        int Expected;
    };
    // Case is ignored for ASCII letters only: "</a>" matches A, but the two cases of the accented
    // letter differ. The answer is -1 for an empty name, a comment or data ahead, a blank or slash
    // after the name, cut-off text and the pending end of "<A/>". A caller that gets -1 has to
    // fall back on PeekTagName or ReadTagName, not take it as "no match".
    const TCase cases[] = {
        {"</A>", 0, "A", 1},
        {" \r\n\t</a>", 0, "A", 1},
        {"<A></AB>", 1, "A", 0},
        {"</A>", 0, "AB", 0},
        {"<A>", 0, "A", 0},
        {"<?xml?>", 0, "A", 0},
        {"</>", 0, "", -1},
        {"</\u00C4>", 0, "\u00E4", 0},
        {"</\u00C4>", 0, "\u00C4", 1},
        {"<!-- c --></A>", 0, "A", -1},
        {"</A >", 0, "A", -1},
        {"</A/>", 0, "A", -1},
        {"text</A>", 0, "A", -1},
        {"</A", 0, "A", -1},
        {"<", 0, "A", -1},
        {"", 0, "A", -1},
        {"<A/>", 1, "A", -1},
    };
    for (const TCase &c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        const QString name = QString::fromUtf8(c.Name);
        const auto prepared = [&](TStringStream &stream, TVorantXMLProcessor &processor) {
            stream.SetPosition(0);
            for (int i = 0; i < c.TagsBefore; ++i)
                processor.ReadTagName();
        };
        TStringStream asked = Utf16(text);
        TVorantXMLProcessor processor(asked);
        prepared(asked, processor);
        const qint64 before = processor.Position();
        // With false as second argument the call is a mere question, so the position stays put
        // even on a match.
        EXPECT_EQ(processor.MatchEndTag(name, false), c.Expected) << c.Text;
        EXPECT_EQ(processor.Position(), before) << c.Text;
        if (c.Expected < 0)
            continue;
        // What the tag names answer, and where reading the tag leaves the text.
        TStringStream read = Utf16(text);
        TVorantXMLProcessor reference(read);
        prepared(read, reference);
        const QString tag = reference.PeekTagName();
        // The same question put to the tag names: a leading slash, and the rest equal to the name
        // under SameText. For "</AB>" and A the lengths 3 and 2 already give no.
        EXPECT_EQ(tag.size() == name.size() + 1 && tag.startsWith(QLatin1Char('/')) && SameText(tag.mid(1), name),
                  c.Expected == 1)
            << c.Text;
        reference.ReadTagName();
        EXPECT_EQ(processor.MatchEndTag(name, true), c.Expected) << c.Text;
        // With true, a match consumes the end tag and lands exactly where ReadTagName would. A
        // mismatch consumes nothing, not even the blanks before the tag.
        EXPECT_EQ(processor.Position(), c.Expected == 1 ? reference.Position() : before) << c.Text;
        EXPECT_EQ(asked.Position(), processor.Position()) << c.Text;
    }
}

TEST(VorantXMLText, RepeatedNamesOfOneLengthReadAsWrittenAndShareTheirCharacters)
{
    // More names of one length than the processor keeps, met again and again, among them
    // self-closing ones: each reads as written.
    QString text = QStringLiteral("<R>");
    QStringList expected{QStringLiteral("R")};
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 100; ++i) {
            const QString name = QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0'));
            // Names run from N00 to N99. Every third is written self-closing, such as "<N00/>",
            // the others as a pair, such as "<N01></N01>". Both forms must read as the name and
            // then the slashed name, so the expected list makes no difference between them.
            text += i % 3 == 0 ? QStringLiteral("<%1/>").arg(name) : QStringLiteral("<%1></%1>").arg(name);
            expected << name << QLatin1Char('/') + name;
        }
    }
    text += QStringLiteral("</R>");
    expected << QStringLiteral("/R");
    TStringStream stream = Utf16(text);
    TVorantXMLProcessor processor(stream);
    QStringList read;
    for (int i = 0; i < expected.size(); ++i)
        read << processor.ReadTagName();
    EXPECT_EQ(read, expected);

    TStringStream twice = Utf16(QStringLiteral("<Name></Name><Name></Name>"));
    TVorantXMLProcessor again(twice);
    const QString first = again.ReadTagName();
    again.ReadTagName();
    const QString second = again.ReadTagName();
    EXPECT_EQ(second, QStringLiteral("Name"));
    // Equal addresses prove that both strings share one buffer, which a comparison of text cannot
    // show. The variable first still holds that buffer, so its address cannot have been freed and
    // used again by chance.
    EXPECT_EQ(second.constData(), first.constData());
}

TEST(VorantXMLText, BlankRunsOfEveryLengthBeforeTagsReadAlike)
{
    // Blanks of every length and mix before start and end tags: the end tag test and the
    // tag reading find the same tags, and the position moves only with what is consumed.
    for (int length = 0; length <= 11; ++length) {
        for (const QString &blank : {QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\r\n ")}) {
            // The third kind of blank has three characters, so its runs grow to 33. Length 0 puts
            // the tags side by side and checks that blanks are not required.
            const QString blanks = blank.repeated(length);
            TStringStream stream = Utf16(QStringLiteral("<R>%1<A>x</A>%1<!-- c -->%1<B/>%1</R>%1").arg(blanks));
            TVorantXMLProcessor processor(stream);
            const QString context = QStringLiteral("%1 x%2").arg(blank).arg(length);
            EXPECT_EQ(processor.ReadTagName(), QStringLiteral("R")) << qPrintable(context);
            const qint64 before = processor.Position();
            // Consuming is asked for, but the next tag is "<A>". The answer 0 must leave the
            // position before the blanks, or the peek and read below would start from a different
            // place.
            EXPECT_EQ(processor.MatchEndTag(QStringLiteral("R"), true), 0) << qPrintable(context);
            EXPECT_EQ(processor.Position(), before) << qPrintable(context);
            EXPECT_EQ(processor.PeekTagName(), QStringLiteral("A")) << qPrintable(context);
            EXPECT_EQ(processor.ReadTagName(), QStringLiteral("A")) << qPrintable(context);
            EXPECT_EQ(processor.ReadData(), QStringLiteral("x")) << qPrintable(context);
            EXPECT_EQ(processor.MatchEndTag(QStringLiteral("A"), true), 1) << qPrintable(context);
            // A comment stands between here and the next tag, so the quick test gives up with -1.
            // ReadTagName then passes over the comment and finds B.
            EXPECT_EQ(processor.MatchEndTag(QStringLiteral("R"), false), -1) << qPrintable(context);
            EXPECT_EQ(processor.ReadTagName(), QStringLiteral("B")) << qPrintable(context);
            EXPECT_EQ(processor.ReadTagName(), QStringLiteral("/B")) << qPrintable(context);
            EXPECT_EQ(processor.MatchEndTag(QStringLiteral("R"), true), 1) << qPrintable(context);
            EXPECT_TRUE(processor.OnlyBlanksLeft()) << qPrintable(context);
        }
    }
}

TEST(VorantXMLText, ALaterProcessorOnTheThreadAnswersKnownNamesWithTheSameCharacters)
{
    // Every file of a store repeats its class's names: the next file's processor answers
    // them with the strings the last one made.
    QString first;
    {
        // The inner block ends the first processor and its stream before the second is built, so
        // the shared characters must outlive the processor that made them.
        TStringStream stream = Utf16(QStringLiteral("<TDictField></TDictField>"));
        TVorantXMLProcessor processor(stream);
        first = processor.ReadTagName();
    }
    TStringStream stream = Utf16(QStringLiteral("<TDictField></TDictField>"));
    TVorantXMLProcessor processor(stream);
    const QString second = processor.ReadTagName();
    EXPECT_EQ(second, QStringLiteral("TDictField"));
    EXPECT_EQ(second.constData(), first.constData());
    EXPECT_EQ(processor.ReadTagName(), QStringLiteral("/TDictField"));
}

TEST(VorantXMLText, PlainDataIsReadInPlaceAndAnythingElseIsLeftToReadData)
{
    struct Case
    {
        const char *Text;
        bool Plain;
        const char *Data;
    };
    // Plain data may be empty and may run to the end of the text without a tag after it. An entity
    // or a comment makes it not plain, since the result would differ from the characters in the
    // text. The pending end of "<A/>" is refused too, though ReadData answers an empty string
    // there.
    const Case cases[] = {
        {"<A>plain text</A>", true, "plain text"},
        {"<A></A>", true, ""},
        {"<A>caf\xC3\xA9 \xE4\xB8\xAD</A>", true, "caf\xC3\xA9 \xE4\xB8\xAD"},
        {"<A>a &amp; b</A>", false, "a & b"},
        {"<A>a <!-- c --> b</A>", false, "a  b"},
        {"<A/>", false, ""},
        {"<A>to the end", true, "to the end"},
    };
    for (const Case &c : cases) {
        TStringStream stream = Utf16(QString::fromUtf8(c.Text));
        TVorantXMLProcessor processor(stream);
        processor.ReadTagName();
        const qint64 before = processor.Position();
        // A QStringView only borrows its characters, so it is valid no longer than the text behind
        // it; toString makes a copy that can be kept.
        QStringView plain;
        ASSERT_EQ(processor.ReadPlainData(plain), c.Plain) << c.Text;
        if (c.Plain) {
            EXPECT_EQ(plain.toString(), QString::fromUtf8(c.Data)) << c.Text;
            // Only the data is consumed: "plain text" has 10 characters and moves the position by
            // 20 bytes, up to the "<".
            EXPECT_EQ(processor.Position(), before + 2 * plain.size()) << c.Text;
            EXPECT_EQ(stream.Position(), processor.Position()) << c.Text;
            continue;
        }
        // A refusal must leave everything unread, because ReadData then starts over from the same
        // place and returns the whole text, "a & b" for instance.
        EXPECT_EQ(processor.Position(), before) << c.Text;
        EXPECT_EQ(processor.ReadData(), QString::fromUtf8(c.Data)) << c.Text;
    }
}

TEST(VorantXMLText, CharactersLikeMarkupInEveryPlaceOfAWordReadAsWritten)
{
    // The text is searched several characters at a time: characters that share a byte or
    // the low bits with "<", ">", "&", "!" or a blank, put before and after the markup at
    // every place, read as the text holds them.
    const char16_t alikes[] = {0x803E, 0x8020, 0x0120, 0x0021, 0x00A0, 0xFF1C, 0x8026, 0x203C, 0xFFFF, 0x7FFF};
    for (const char16_t alike : alikes) {
        // Ten run lengths shift the markup one character at a time, so it meets each place in a
        // group of four or eight. Length 0 is the control case, without any lookalike.
        for (int count = 0; count <= 9; ++count) {
            const QString run(count, QChar(alike));
            const QString name = QStringLiteral("N") + run;
            const QString data = run + QStringLiteral("x") + run;
            const QString blanks = QStringLiteral(" ").repeated(count);
            // The first element has plain data and a plain end tag. The second has an entity and a
            // blank in its end tag, which rules out both shortcuts. The third carries the
            // lookalikes in an attribute value that must be dropped. Giving arg all three strings
            // at once fills the places in one pass.
            TStringStream stream = Utf16(QStringLiteral("<R>%1<%2>%3</%2>%1<%2>%3&amp;%3</%2 >%1<E a='%3'/>%1</R>")
                                             .arg(blanks, name, data));
            TVorantXMLProcessor processor(stream);
            const QString context = QStringLiteral("U+%1 x%2").arg(int(alike), 4, 16).arg(count);
            EXPECT_EQ(processor.ReadTagName(), QStringLiteral("R")) << qPrintable(context);
            EXPECT_EQ(processor.MatchEndTag(QStringLiteral("R"), false), 0) << qPrintable(context);
            EXPECT_EQ(processor.PeekTagName(), name) << qPrintable(context);
            EXPECT_EQ(processor.ReadTagName(), name) << qPrintable(context);
            QStringView plain;
            ASSERT_TRUE(processor.ReadPlainData(plain)) << qPrintable(context);
            EXPECT_EQ(plain.toString(), data) << qPrintable(context);
            // The asked name is one character longer than the one in the text. Agreement up to
            // that point must not count as a match.
            EXPECT_EQ(processor.MatchEndTag(name + QStringLiteral("x"), false), 0) << qPrintable(context);
            EXPECT_EQ(processor.MatchEndTag(name, true), 1) << qPrintable(context);
            EXPECT_EQ(processor.ReadTagName(), name) << qPrintable(context);
            EXPECT_FALSE(processor.ReadPlainData(plain)) << qPrintable(context);
            EXPECT_EQ(processor.ReadData(), data + QStringLiteral("&") + data) << qPrintable(context);
            EXPECT_EQ(processor.MatchEndTag(name, false), -1) << qPrintable(context);
            EXPECT_EQ(processor.ReadTagName(), QLatin1Char('/') + name) << qPrintable(context);
            EXPECT_EQ(processor.ReadTagName(), QStringLiteral("E")) << qPrintable(context);
            EXPECT_EQ(processor.ReadTagName(), QStringLiteral("/E")) << qPrintable(context);
            EXPECT_EQ(processor.MatchEndTag(QStringLiteral("R"), true), 1) << qPrintable(context);
            EXPECT_TRUE(processor.OnlyBlanksLeft()) << qPrintable(context);
            EXPECT_EQ(stream.Position(), processor.Position()) << qPrintable(context);
        }
    }
}

TEST(VorantXMLText, AnOddLastByteIsNoCharacter)
{
    // Text from an odd position on, or with an odd byte at its end, is read by whole
    // characters: the odd byte is never part of a name, data or blanks.
    struct Case
    {
        QByteArray Bytes;
        qint64 Position;
    };
    const QByteArray text = Utf16(QStringLiteral("<A>data</A>  ")).Bytes();
    const Case cases[] = {{text + 'x', 0}, {'x' + text, 1}, {'x' + text + 'x', 1}};
    // The 13 characters take 26 bytes. The cases put the odd byte after them, before them, and on
    // both sides.
    for (const Case &c : cases) {
        TMemoryStream stream(c.Bytes);
        TVorantXMLProcessor processor(stream);
        EXPECT_EQ(processor.Position(), 0);
        processor.SetPosition(c.Position);
        EXPECT_EQ(processor.ReadTagName(), QStringLiteral("A")) << c.Bytes.toHex().constData();
        EXPECT_EQ(processor.ReadData(), QStringLiteral("data")) << c.Bytes.toHex().constData();
        EXPECT_EQ(processor.MatchEndTag(QStringLiteral("A"), true), 1) << c.Bytes.toHex().constData();
        EXPECT_TRUE(processor.OnlyBlanksLeft()) << c.Bytes.toHex().constData();
        // OnlyBlanksLeft just looks: both trailing blanks can still be read as data afterwards.
        EXPECT_EQ(processor.ReadData(), QStringLiteral("  ")) << c.Bytes.toHex().constData();
        // The reading ends after the last whole character counted from the starting position. With
        // 27 bytes from 0 that is 26, with 27 from 1 it is 27, and with 28 from 1 it is again 27.
        EXPECT_EQ(stream.Position(), c.Bytes.size() - (c.Bytes.size() - c.Position) % 2) << c.Bytes.toHex().constData();
    }
}

TEST(VorantXMLText, SkipTagConsumesWhatReadTagNameReads)
{
    // Each text read tag by tag, once by names and once skipping every other tag (after a
    // peek or not): the same tags are left, with the same positions and the same errors.
    struct Case
    {
        const char *Text;
        int Tags;
    };
    // The count includes the ends given for self-closing tags: "<A><B/><C x='1' /></A>" makes six.
    // For "<A>data</A>" the second and third steps both meet the data and fail, as a failed read
    // does not move on.
    const Case cases[] = {
        {"<A>\r\n  <B>x</B>\r\n</A>", 4},
        {"<A><B/><C x='1' /></A>", 6},
        {"<A> <!-- c --> </A>", 2},
        {"<A>data</A>", 3},
        {"<A", 1},
    };
    for (const Case &c : cases) {
        for (const bool peek : {false, true}) {
            TStringStream read = Utf16(QString::fromLatin1(c.Text));
            TStringStream skipped = Utf16(QString::fromLatin1(c.Text));
            TVorantXMLProcessor reader(read);
            TVorantXMLProcessor skipper(skipped);
            for (int i = 0; i < c.Tags; ++i) {
                QString expected;
                QString found;
                try {
                    if (peek)
                        reader.PeekTagName();
                    expected = reader.ReadTagName();
                } catch (const Exception &error) {
                    expected = error.ClassName();
                }
                try {
                    if (peek)
                        skipper.PeekTagName();
                    // Even steps skip and odd steps read, so each text checks that a skip leaves
                    // the next read, including a pending end, undisturbed.
                    if (i % 2 == 0)
                        skipper.SkipTag();
                    else
                        found = skipper.ReadTagName();
                } catch (const Exception &error) {
                    found = error.ClassName();
                }
                // A successful skip gives no name to compare, so only its position counts. Errors
                // are compared on even steps too; they are told by the first letter of their class
                // name, which works because no tag in these texts begins with E.
                if (i % 2 == 1 || expected.startsWith(QLatin1Char('E')))
                    EXPECT_EQ(found, expected) << c.Text << " tag " << i;
                EXPECT_EQ(skipper.Position(), reader.Position()) << c.Text << " tag " << i;
                EXPECT_EQ(skipped.Position(), read.Position()) << c.Text << " tag " << i;
            }
        }
    }
}
