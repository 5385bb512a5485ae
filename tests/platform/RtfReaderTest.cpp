/*
 * Loads small RTF samples through TRtfReader::Load and checks what arrives in the QTextDocument.
 * The text tables mostly go through Loaded, which turns the paragraphs into one string that a row
 * can state; the format tests look up a word of the sample and compare the properties found there.
 * Bad input has two outcomes: text without an RTF header throws ERtfError and leaves the document
 * as it was, while damage after the header still yields the text that could be read. Lengths in
 * the samples are twips and half points, the expected values pixels and points.
 */
#include "RtfReader.h"

#include "RtfTestSupport.h"
#include "RtfUnits.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

// The text of each paragraph.
QStringList Paragraphs(const QTextDocument &document)
{
    // The text is taken block by block because toPlainText() turns U+2028 into a newline and
    // U+00A0 into a blank, which would hide the difference between a line break and a new
    // paragraph.
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        paragraphs.append(block.text());
    return paragraphs;
}

// Alignment, margins, indents and tabs belong to the whole block, so any word of a paragraph is
// enough to reach them.
QTextBlockFormat ParagraphWith(const QTextDocument &document, const QString &word)
{
    return BlockWithWord(document, word).blockFormat();
}

// Latin-1 maps each byte to the code unit of the same value, and the QString overload of Load is
// taken, not the one for the raw bytes of a file. Paragraphs are joined with a newline, so
// "one\par two" compares as "one\ntwo".
QString Loaded(const char *rtf)
{
    QTextDocument document;
    TRtfReader::Load(document, QString::fromLatin1(rtf));
    return Paragraphs(document).join(QLatin1Char('\n'));
}

} // namespace

TEST(RtfReader, TextOfControlWordsAndDestinations)
{
    struct TCase
    {
        const char *Rtf;
        const char *Text;
    };
    // In the "\bin3" row the blank ends the control word and the next three characters, "{}}", are
    // data: their braces must not open or close a group, or the "b" would be lost. A bare line end
    // in the source is no text, but a backslash before it is a paragraph break, and CR LF then
    // counts once.
    const TCase cases[] = {
        // An unknown destination marked "\*" is skipped whole, nested groups included.
        {"{\\rtf1 a{\\*\\foo x{y}}b}", "ab"},
        // An unknown control word is dropped and the text after it kept.
        {"{\\rtf1 a\\foo b\\bar42 c}", "abc"},
        {"{\\rtf1 {\\foo kept} text}", "kept text"},
        // Known destinations whose text is not the document's.
        {"{\\rtf1 {\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}body}", "body"},
        {"{\\rtf1 \\{\\}\\\\ x\\~y\\tab z\\line w}", "{}\\ x\u00a0y\tz\u2028w"},
        {"{\\rtf1 one\\par two\\par\r\nthree}", "one\ntwo\nthree"},
        {"{\\rtf1 one\\\r\ntwo}", "one\ntwo"},
        // The blank after a control word is its delimiter; a second one is text.
        {"{\\rtf1\\b  x}", " x"},
        {"{\\rtf1 \\emdash\\bullet\\lquote}", "\u2014\u2022\u2018"},
        // A field shows its result; the instruction is skipped.
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt shown}}}", "shown"},
        {"{\\rtf1 a\\bin3 {}}b}", "ab"},
        // Text after the document's own group is not part of it.
        {"{\\rtf1 in}out", "in"},
    };
    for (const TCase &testCase : cases)
        EXPECT_EQ(Loaded(testCase.Rtf), QString::fromUtf8(testCase.Text)) << testCase.Rtf;
}

TEST(RtfReader, CodePageBytesAndUnicodeEscapes)
{
    struct TCase
    {
        const char *Rtf;
        const char *Text;
    };
    const TCase cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1252 \\'e0\\'e8\\'80\\'E9}", "\u00e0\u00e8\u20ac\u00e9"},
        // A "\u" is followed by as many fallback characters as "\uc" says, escapes and
        // control words counting as one.
        {"{\\rtf1 \\u960?x}", "\u03c0x"},
        {"{\\rtf1\\uc0 \\u960 xyz}", "\u03c0xyz"},
        {"{\\rtf1\\uc2 \\u960 xyz}", "\u03c0z"},
        {"{\\rtf1\\uc2 \\u960\\'e0\\'e8 z}", "\u03c0 z"},
        {"{\\rtf1\\uc2 \\u960\\tab\\'e8 z}", "\u03c0 z"},
        // A group's end stops the skipping, and "\uc" belongs to its group.
        {"{\\rtf1\\uc3 {\\u960}ab{\\uc0\\u960 c}d}", "\u03c0ab\u03c0cd"},
        // Negative numbers are 16-bit code units; two make a surrogate pair.
        {"{\\rtf1 \\u-10179?\\u-8704?}", "\U0001F600"},
        {"{\\rtf1 \\u-3913?}", "\uf0b7"},
        // Characters that are the document's own structure.
        {"{\\rtf1 a\\u10?b\\'0dc\\u8233?d\\u-560?e\\u-559?f}", "a\nb\nc\nd\ufffde\ufffdf"},
        {"{\\rtf1 \\u99999999999999?x}", "\ufffdx"},
    };
    for (const TCase &testCase : cases)
        EXPECT_EQ(Loaded(testCase.Rtf), QString::fromUtf8(testCase.Text)) << testCase.Rtf;
}

// The QByteArray overload has to decode raw bytes and "\'" escapes alike, by the code page that
// the header declares.
TEST(RtfReader, BytesOfAFileAreInTheDeclaredCodePage)
{
    QTextDocument document;
    TRtfReader::Load(document, QByteArray("{\\rtf1\\ansi\\ansicpg1252 citt\xe0 \x80\\'e0}"));
    EXPECT_EQ(document.toPlainText(), QString::fromUtf8("citt\u00e0 \u20ac\u00e0"));
    // Code page 65001 is UTF-8, where one character may take several bytes. The escapes "\'cf" and
    // "\'80" must be gathered before decoding; taken one at a time, neither is a character.
    TRtfReader::Load(document, QByteArray("{\\rtf1\\ansi\\ansicpg65001 \\'cf\\'80 \xcf\x80}"));
    EXPECT_EQ(document.toPlainText(), QString::fromUtf8("\u03c0 \u03c0"));
}

TEST(RtfReader, CharacterFormatsFollowTheGroups)
{
    QTextDocument document;
    TRtfReader::Load(document, QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "plain {\\b bold {\\i both}} {\\ul under\\ulnone  none} {\\strike gone} "
        "{\\f1\\fs30 big} {\\cf1 red\\cf0  auto} {\\b\\i\\plain reset} {\\b1 on\\b0  off}}"));
    // The sample sets no size before this word, so it shows the default of 12 points, and its font
    // comes from "\deff0". This format is also the reference for "reset" and "off" below.
    const QTextCharFormat plain = FormatOfWord(document, QStringLiteral("plain"));
    EXPECT_EQ(plain.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_EQ(plain.fontPointSize(), 12.0);
    EXPECT_EQ(plain.fontWeight(), QFont::Normal);
    // The automatic colour is the absence of a brush, not black, so the property itself must be
    // missing.
    EXPECT_FALSE(plain.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(FormatOfWord(document, QStringLiteral("bold")).fontWeight(), QFont::Bold);
    EXPECT_FALSE(FormatOfWord(document, QStringLiteral("bold")).fontItalic());
    EXPECT_TRUE(FormatOfWord(document, QStringLiteral("both")).fontItalic());
    // The inner group inherits bold from the outer one and adds italic; closing it drops only the
    // italic.
    EXPECT_EQ(FormatOfWord(document, QStringLiteral("both")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatOfWord(document, QStringLiteral("under")).fontUnderline());
    EXPECT_FALSE(FormatOfWord(document, QStringLiteral("none")).fontUnderline());
    EXPECT_TRUE(FormatOfWord(document, QStringLiteral("gone")).fontStrikeOut());
    const QTextCharFormat big = FormatOfWord(document, QStringLiteral("big"));
    EXPECT_EQ(big.fontFamilies().toStringList(), QStringList{QStringLiteral("Times New Roman")});
    // "\fs" counts half points, so 30 is 15 points.
    EXPECT_EQ(big.fontPointSize(), 15.0);
    // The colour table starts with a lone ";", which is entry 0, the automatic colour. Red is
    // therefore entry 1.
    EXPECT_EQ(FormatOfWord(document, QStringLiteral("red")).foreground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(FormatOfWord(document, QStringLiteral("auto")).hasProperty(QTextFormat::ForegroundBrush));
    // Whole formats are compared, so "\plain" may leave no stray property behind; the same holds
    // for "\b0" below.
    EXPECT_EQ(FormatOfWord(document, QStringLiteral("reset")), plain);
    EXPECT_EQ(FormatOfWord(document, QStringLiteral("on")).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatOfWord(document, QStringLiteral("off")), plain);
}

// Control words are case-sensitive, so "\F4" is an unknown word and its entry has no number. It
// follows font 0 and becomes font 1, which is why "\f1" shows Times New Roman. The nested
// "\panose" and "\falt" groups must not leak into the name Courier.
TEST(RtfReader, FontTableEntriesWithoutNumberFollowThePreviousOne)
{
    QTextDocument document;
    TRtfReader::Load(document, QStringLiteral(
        "{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}{\\F4\\froman Times New Roman;}{\\f2{\\*\\panose 02}Courier{\\falt Alt};}"
        "{\\f3 Gr\\u252?n\\'09;}}\\f1 one \\f2 two \\f3 three \\f9 nine}"));
    EXPECT_EQ(FormatOfWord(document, QStringLiteral("one")).fontFamilies().toStringList(),
              QStringList{QStringLiteral("Times New Roman")});
    EXPECT_EQ(FormatOfWord(document, QStringLiteral("two")).fontFamilies().toStringList(),
              QStringList{QStringLiteral("Courier")});
    // Unicode escapes count in a name, which is one line.
    EXPECT_EQ(FormatOfWord(document, QStringLiteral("three")).fontFamilies().toStringList(),
              QStringList{QStringLiteral("Gr\u00fcn")});
    // An unknown font number shows the default font.
    EXPECT_EQ(FormatOfWord(document, QStringLiteral("nine")).fontFamilies().toStringList(),
              QStringList{QStringLiteral("Arial")});
    // After the largest number there is no next one: the entry takes the same.
    TRtfReader::Load(document, QStringLiteral("{\\rtf1{\\fonttbl{\\f99999999999 A;}{B;}}\\f2147483647 x}"));
    // The number 99999999999 is held at 2147483647, the largest 32-bit int. Adding one for B would
    // overflow, so B gets the same number and replaces A.
    EXPECT_EQ(FormatOfWord(document, QStringLiteral("x")).fontFamilies().toStringList(), QStringList{QStringLiteral("B")});
}

TEST(RtfReader, ParagraphAlignmentIndentsAndTabs)
{
    QTextDocument document;
    TRtfReader::Load(document, QStringLiteral(
        "{\\rtf1\\deftab720 \\ql left\\par\\qr right\\par\\qc centre\\par\\qj justified\\par kept\\par"
        "\\pard\\li720\\ri1440\\fi-360\\tx3000\\tqr\\tx6000\\tx1500 indented\\par"
        "\\pard plain\\par{\\qc inner\\par}after}"));
    EXPECT_EQ(ParagraphWith(document, QStringLiteral("left")).alignment(), Qt::AlignLeft);
    EXPECT_EQ(ParagraphWith(document, QStringLiteral("right")).alignment(), Qt::AlignRight);
    EXPECT_EQ(ParagraphWith(document, QStringLiteral("centre")).alignment(), Qt::AlignHCenter);
    EXPECT_EQ(ParagraphWith(document, QStringLiteral("justified")).alignment(), Qt::AlignJustify);
    // Alignment stays until "\pard".
    EXPECT_EQ(ParagraphWith(document, QStringLiteral("kept")).alignment(), Qt::AlignJustify);
    EXPECT_EQ(ParagraphWith(document, QStringLiteral("indented")).alignment(), Qt::AlignLeft);
    const QTextBlockFormat indented = ParagraphWith(document, QStringLiteral("indented"));
    // A pixel is 15 twips (1440 twips and 96 pixels to the inch), so 720 gives 48, 1440 gives 96
    // and -360 gives -24.
    EXPECT_EQ(indented.leftMargin(), 48.0);
    EXPECT_EQ(indented.rightMargin(), 96.0);
    EXPECT_EQ(indented.textIndent(), -24.0);
    const QList<QTextOption::Tab> tabs = indented.tabPositions();
    // An assertion, because the tabs are indexed below. The sample sets them at 3000, 6000 and
    // 1500 twips; they come back sorted as 100, 200 and 400 pixels.
    ASSERT_EQ(tabs.size(), 3);
    EXPECT_EQ(tabs[0].position, 100.0);
    EXPECT_EQ(tabs[1].position, 200.0);
    EXPECT_EQ(tabs[2].position, 400.0);
    EXPECT_EQ(tabs[2].type, QTextOption::RightTab);
    // "\tqr" applies to the next "\tx" alone: the stop at 1500 twips, written after the right tab,
    // is a left tab again.
    EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
    const QTextBlockFormat plain = ParagraphWith(document, QStringLiteral("plain"));
    EXPECT_EQ(plain.alignment(), Qt::AlignLeft);
    EXPECT_EQ(plain.leftMargin(), 0.0);
    EXPECT_TRUE(plain.tabPositions().isEmpty());
    // The paragraph ends inside the group, so it takes the group's alignment; the closing brace
    // then restores the left alignment for "after".
    EXPECT_EQ(ParagraphWith(document, QStringLiteral("inner")).alignment(), Qt::AlignHCenter);
    EXPECT_EQ(ParagraphWith(document, QStringLiteral("after")).alignment(), Qt::AlignLeft);
    EXPECT_EQ(document.defaultTextOption().tabStopDistance(), 48.0);
}

TEST(RtfReader, BulletsAndNumbering)
{
    QTextDocument document;
    TRtfReader::Load(document, QStringLiteral(
        "{\\rtf1 intro\\par"
        "\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-720\\li720 one\\par"
        "{\\pntext\\f1\\'b7\\tab}two\\par"
        "\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pnucltr\\pnstart1{\\pntxta .}}first\\par"
        "{\\pntext 2.\\tab}second\\par"
        "\\pard{\\*\\pn\\pnlvlbody\\pnucltr}\\qc third\\par"
        "\\pard after}"));
    // The "\pntext" groups hold the bullets and numbers as text for readers without numbering.
    // They must be skipped, or each marker would show twice.
    EXPECT_EQ(Paragraphs(document),
              (QStringList{"intro", "one", "two", "first", "second", "third", "after"}));
    const QTextList *bullets = BlockWithWord(document, QStringLiteral("one")).textList();
    ASSERT_NE(bullets, nullptr);
    EXPECT_EQ(bullets->format().style(), QTextListFormat::ListDisc);
    // QTextDocument keeps one QTextList object for a list, so equal pointers mean the same list.
    // "two" has no "\pn" of its own and stays in the list until "\pard".
    EXPECT_EQ(BlockWithWord(document, QStringLiteral("two")).textList(), bullets);
    EXPECT_EQ(ParagraphWith(document, QStringLiteral("one")).textIndent(), -48.0);
    const QTextList *letters = BlockWithWord(document, QStringLiteral("first")).textList();
    ASSERT_NE(letters, nullptr);
    EXPECT_NE(letters, bullets);
    EXPECT_EQ(letters->format().style(), QTextListFormat::ListUpperAlpha);
    // A paragraph of the same numbering numbers on, whatever else its format says.
    EXPECT_EQ(BlockWithWord(document, QStringLiteral("third")).textList(), letters);
    EXPECT_EQ(letters->count(), 3);
    EXPECT_EQ(BlockWithWord(document, QStringLiteral("intro")).textList(), nullptr);
    EXPECT_EQ(BlockWithWord(document, QStringLiteral("after")).textList(), nullptr);
}

TEST(RtfReader, TextThatIsNotRtfIsRefusedAndTheDocumentKept)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("kept"));
    // Each text lacks part of the header: everything, the end of the control word, the opening
    // brace or the backslash. The check must come before the document is cleared, or "kept" would
    // be gone after the throw.
    for (const char *text : {"", "plain text", "{\\rt", "\\rtf1 x", "{rtf1}"})
        EXPECT_THROW(TRtfReader::Load(document, QString::fromLatin1(text)), ERtfError) << text;
    EXPECT_EQ(document.toPlainText(), QStringLiteral("kept"));
    EXPECT_TRUE(TRtfReader::IsRtf(QStringLiteral("\r\n {\\rtf1}")));
}

TEST(RtfReader, DamagedTextGivesWhatWasRead)
{
    struct TCase
    {
        QString Rtf;
        QString Text;
    };
    const TCase cases[] = {
        {QStringLiteral("{\\rtf1 open {\\b groups"), QStringLiteral("open groups")},
        {QStringLiteral("{\\rtf1 cut \\'e"), QStringLiteral("cut ")},
        {QStringLiteral("{\\rtf1 cut \\"), QStringLiteral("cut ")},
        {QStringLiteral("{\\rtf1 cut \\u"), QStringLiteral("cut ")},
        {QStringLiteral("{\\rtf1 bad \\'zz hex}"), QStringLiteral("bad zz hex")},
        {QStringLiteral("{\\rtf1 \\bin999999999 lost}"), QString()},
        {QStringLiteral("{\\rtf1 \\fs99999999999999999999 \\li-99999999999 \\tx-5 \\cf77 \\f-3 \\uc-4 \\u65 ok}"),
         QStringLiteral("Aok")},
        {QStringLiteral("{\\rtf1 ") + QString(5000, QLatin1Char('{')) + QStringLiteral("deep")
             + QString(5000, QLatin1Char('}')) + QStringLiteral(" end}"),
         QStringLiteral("deep end")},
        {QStringLiteral("{\\rtf1 \\") + QString(100, QLatin1Char('x')) + QStringLiteral(" long}"),
         QStringLiteral("long")},
    };
    for (const TCase &testCase : cases) {
        QTextDocument document;
        TRtfReader::Load(document, testCase.Rtf);
        // Only the start of the RTF is printed, since the nested row is over 10000 characters
        // long.
        EXPECT_EQ(document.toPlainText(), testCase.Text) << testCase.Rtf.left(60).toStdString();
    }
}

TEST(RtfReader, AbsurdNumbersAreHeldWithinWhatADocumentKeeps)
{
    QTextDocument document;
    TRtfReader::Load(document, QStringLiteral(
        "{\\rtf1\\deftab-5 \\fs99999999999 \\li99999999999\\fi-99999999999\\tx99999999999 big\\par\\fs0 small}"));
    // The limits come from RtfUnits.h, so the test follows them if they change. Numbers too large
    // for an int must end at the limit and keep their sign, as "\fi" shows.
    EXPECT_EQ(FormatOfWord(document, QStringLiteral("big")).fontPointSize(), HalfPointsToPoints(MaxRtfHalfPoints));
    EXPECT_EQ(ParagraphWith(document, QStringLiteral("big")).leftMargin(), TwipsToPixels(MaxRtfTwips));
    EXPECT_EQ(ParagraphWith(document, QStringLiteral("big")).textIndent(), TwipsToPixels(-MaxRtfTwips));
    // value(0) gives a default tab when the list is empty, so a lost tab fails the comparison
    // instead of indexing out of range.
    EXPECT_EQ(ParagraphWith(document, QStringLiteral("big")).tabPositions().value(0).position, TwipsToPixels(MaxRtfTwips));
    EXPECT_EQ(FormatOfWord(document, QStringLiteral("small")).fontPointSize(), HalfPointsToPoints(MinRtfHalfPoints));
    // A negative "\deftab" is not used; the distance is the 48 pixels of 720 twips.
    EXPECT_EQ(document.defaultTextOption().tabStopDistance(), 48.0);
}

TEST(RtfReader, LoadingReplacesTheContentAndItsHistory)
{
    QTextDocument document;
    QTextCursor(&document).insertText(QStringLiteral("old"));
    // Without this the later check that no undo is available would prove nothing.
    ASSERT_TRUE(document.isUndoAvailable());
    TRtfReader::Load(document, QStringLiteral("{\\rtf1\\deflang1040 new}"));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("new"));
    EXPECT_FALSE(document.isUndoAvailable());
    // The history is emptied but not switched off: the user can undo edits made after loading.
    EXPECT_TRUE(document.isUndoRedoEnabled());
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.property(RtfDefaultLanguageProperty).toInt(), 1040);
    TRtfReader::Load(document, QStringLiteral("{\\rtf1 newer}"));
    // A text without "\deflang" must remove the property, or the language of the previous text
    // would stay with the new one.
    EXPECT_FALSE(document.property(RtfDefaultLanguageProperty).isValid());
}
