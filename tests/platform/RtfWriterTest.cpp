/*
 * Checks TRtfWriter::Save mainly by a round trip: a document is saved, its RTF checked for form,
 * loaded into a second document with TRtfReader and compared with the first. A round trip cannot
 * show how something was written, so some tests also look into the RTF or save a second time and
 * expect the identical text. The source documents come either from RTF samples or from edits with
 * a QTextCursor, which can hold values that no RTF produced. The unit conversions that reader and
 * writer depend on are tested here too.
 */
#include "RtfWriter.h"

#include "RtfReader.h"
#include "RtfTestSupport.h"
#include "RtfUnits.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Saves the document, checks that the RTF is one well-formed group in plain ASCII, and
// loads it into the reloaded document.
QString SaveAndReload(const QTextDocument &document, QTextDocument &reloaded)
{
    const QString rtf = TRtfWriter::Save(document);
    // EXPECT and not ASSERT, since an ASSERT returns without a value and cannot stand in a
    // function that returns a QString. The reload therefore runs even after a failed check.
    EXPECT_EQ(CheckRtf({rtf}).Error, QString()) << rtf.toStdString();
    TRtfReader::Load(reloaded, rtf);
    return rtf;
}

// Every feature the reader knows, in one text.
const char *const RichSample =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1040\\deftab360"
    "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}{\\f2\\fmodern Courier New;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"
    "\\pard\\qc\\f1\\fs28\\b Title\\b0\\par"
    "\\pard\\li720\\ri360\\fi-360\\tx3000\\tqr\\tx6000\\tqc\\tx7000\\f0\\fs17 a\\tab b\\tab c\\line d\\par"
    "\\pard\\qr{\\i italic }{\\ul under}{\\strike gone}{\\cf1 red}{\\cf2\\f2 green}\\par"
    "\\pard\\qj justified \\'e0\\'80\\u960?\\u-10179?\\u-8704? \\{x\\}\\\\\\par"
    "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\li720\\fi-360 bullet one\\par"
    "{\\pntext\\'b7\\tab}bullet two\\par"
    "\\pard{\\*\\pn\\pnlvlbody\\pnlcrm}roman\\par"
    "\\pard\\fs48\\par"
    "\\pard last}";

} // namespace

TEST(RtfWriter, WritesWhatTheReaderReadsBackUnchanged)
{
    QTextDocument document;
    // The sample gives nine blocks, counted from 0: the title, the tabbed, the mixed and the
    // justified paragraph, two bullets, the roman item, the empty paragraph as number 7 and
    // "last".
    TRtfReader::Load(document, QString::fromLatin1(RichSample));
    QTextDocument reloaded;
    const QString rtf = SaveAndReload(document, reloaded);
    ExpectSameRichText(document, reloaded);
    // "\deftab360" is 360 / 15 = 24 pixels. This and the language belong to the document, not to a
    // block or a fragment.
    EXPECT_EQ(reloaded.defaultTextOption().tabStopDistance(), 24.0);
    EXPECT_EQ(reloaded.property(RtfDefaultLanguageProperty).toInt(), 1040);
    // The empty paragraph keeps the size of its font.
    EXPECT_EQ(reloaded.findBlockByNumber(7).charFormat().fontPointSize(), 24.0);
    // A second round gives the same text: nothing drifts.
    QTextDocument again;
    // Comparing the RTF itself also catches changes that a comparison of documents may miss, such
    // as another order of fonts or a length off by one twip.
    EXPECT_EQ(SaveAndReload(reloaded, again), rtf);
}

TEST(RtfWriter, EveryCharacterComesBackInPlainAsciiText)
{
    QTextDocument document;
    const QString text = QString::fromUtf8("\u00e0\u00e8\u03c0\U0001F600 \u20ac\u00a0\u00ad{\\}\t\u2028\u0001\u007f\uf0b7\ufffd");
    QTextCursor(&document).insertText(text);
    QTextDocument reloaded;
    const QString rtf = SaveAndReload(document, reloaded);
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\'e0\\'e8\\u960?\\u-10179?\\u-8704? \\'80"))) << rtf.toStdString();
    // The block's own text is compared because toPlainText() would change the U+00A0 and U+2028 in
    // it. U+2028 is a line break inside the paragraph, so there must still be one block.
    EXPECT_EQ(reloaded.begin().text(), text);
    EXPECT_EQ(reloaded.blockCount(), 1);
}

TEST(RtfWriter, AnEditedDocumentKeepsItsFormats)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontFamilies(QStringList{QStringLiteral("Arial")});
    // 10.5 points are 21 half points, a size RTF can hold exactly.
    bold.setFontPointSize(10.5);
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(10, 20, 30));
    cursor.insertText(QStringLiteral("Bold "), bold);
    QTextCharFormat odd = bold;
    odd.setFontFamilies(QStringList{QStringLiteral("A;\u00fc\u03c0\tB")});
    cursor.insertText(QStringLiteral("odd "), odd);
    QTextCharFormat plain = bold;
    plain.setFontWeight(QFont::Normal);
    // Removes the property copied from the bold format, so the writer must go back to the
    // automatic colour after coloured text.
    plain.clearForeground();
    cursor.insertText(QStringLiteral("plain"), plain);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // 100 twips are 6.66… pixels, so the margin comes back equal only if the conversion rounds to
    // the nearest twip.
    centred.setLeftMargin(TwipsToPixels(100));
    cursor.insertBlock(centred, plain);
    cursor.insertText(QStringLiteral("centred"), plain);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // insertList() starts a new block and makes it the first item, which gives the third of the
    // blocks counted below.
    cursor.insertList(bullets);
    cursor.insertText(QStringLiteral("item"), plain);

    QTextDocument reloaded;
    SaveAndReload(document, reloaded);
    ASSERT_EQ(reloaded.blockCount(), 3);
    const QTextBlock first = reloaded.begin();
    EXPECT_EQ(first.text(), QStringLiteral("Bold odd plain"));
    // A font name loses what RTF cannot hold in it: the ";" and the line's controls.
    EXPECT_EQ(FormatOfWord(reloaded, QStringLiteral("odd")).fontFamilies().toStringList(),
              QStringList{QStringLiteral("A\u00fc\u03c0B")});
    // The first fragment is the run "Bold ", as a fragment ends where the character format
    // changes.
    const QTextCharFormat boldBack = first.begin().fragment().charFormat();
    EXPECT_EQ(boldBack.fontWeight(), QFont::Bold);
    EXPECT_EQ(boldBack.fontPointSize(), 10.5);
    EXPECT_EQ(boldBack.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_EQ(boldBack.foreground().color(), QColor(10, 20, 30));
    EXPECT_FALSE(FormatOfWord(reloaded, QStringLiteral("plain")).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(first.next().blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(first.next().blockFormat().leftMargin(), TwipsToPixels(100));
    ASSERT_NE(reloaded.lastBlock().textList(), nullptr);
    EXPECT_EQ(reloaded.lastBlock().textList()->format().style(), QTextListFormat::ListDisc);
}

TEST(RtfWriter, ListsKeepTheirParagraphs)
{
    // A list item with its own alignment stays in its list; a paragraph without numbering
    // ends a list.
    QTextDocument document;
    TRtfReader::Load(document, QStringLiteral("{\\rtf1{\\*\\pn\\pnlvlbody\\pndec}one\\par\\qc two\\par"
                                              "\\pard plain\\par{\\*\\pn\\pnlvlbody\\pndec}again}"));
    QTextDocument reloaded;
    SaveAndReload(document, reloaded);
    ExpectSameRichText(document, reloaded);
    ASSERT_NE(reloaded.begin().textList(), nullptr);
    // The pointers are compared within the reloaded document; lists of two documents are never the
    // same object.
    EXPECT_EQ(reloaded.begin().textList(), reloaded.findBlockByNumber(1).textList());
    EXPECT_EQ(reloaded.findBlockByNumber(2).textList(), nullptr);
    ASSERT_NE(reloaded.findBlockByNumber(3).textList(), nullptr);
    // "again" has the same numbering as "one", but the plain paragraph between them ends the first
    // list, so the writer must not let the two run together.
    EXPECT_NE(reloaded.begin().textList(), reloaded.findBlockByNumber(3).textList());
}

TEST(RtfWriter, AnEmptyDocumentIsOneEmptyParagraph)
{
    QTextDocument document;
    QTextDocument reloaded;
    // Old content makes sure that the empty result comes from loading and not from a document that
    // was empty anyway.
    reloaded.setPlainText(QStringLiteral("old"));
    const QString rtf = SaveAndReload(document, reloaded);
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0"))) << rtf.toStdString();
    // An additional paragraph break in the RTF would show here as a second block.
    EXPECT_EQ(reloaded.blockCount(), 1);
    EXPECT_TRUE(reloaded.toPlainText().isEmpty());
}

// Saving must give back the integer that was loaded, although the document keeps a floating-point
// length. 7 twips are 0.466… pixels; multiplied by 15 again this may fall just under 7, so cutting
// off the fraction instead of rounding could give 6.
TEST(RtfWriter, LengthsConvertExactly)
{
    for (int twips : {0, 1, 7, 14, 15, 100, 720, 1439, 75000, -360, -MaxRtfTwips, MaxRtfTwips})
        EXPECT_EQ(PixelsToTwips(TwipsToPixels(twips)), twips) << twips;
    for (int twips : {0, 20, 30, 1440, -720})
        EXPECT_EQ(PointsToTwips(TwipsToPoints(twips)), twips) << twips;
    for (int halfPoints : {MinRtfHalfPoints, 3, 16, 17, 24, MaxRtfHalfPoints})
        EXPECT_EQ(PointsToHalfPoints(HalfPointsToPoints(halfPoints)), halfPoints) << halfPoints;
    // The value must be limited before it becomes an int, as converting a double outside the int's
    // range is undefined.
    EXPECT_EQ(PixelsToTwips(1e300), MaxRtfTwips);
    EXPECT_EQ(PixelsToTwips(-1e300), -MaxRtfTwips);
    // NaN compares false with both limits, so limiting alone would let it through; it needs its
    // own result, 0.
    EXPECT_EQ(PixelsToTwips(std::nan("")), 0);
    EXPECT_EQ(PointsToHalfPoints(0), MinRtfHalfPoints);
    EXPECT_EQ(PointsToHalfPoints(1e9), MaxRtfHalfPoints);
}

// The fonts to write must be gathered from the text that shows them. After "\f0" the block's
// character format names A, but the only fragment is in B.
TEST(RtfWriter, WritesOnlyTheFontsItUses)
{
    // The paragraph ends in font A, which no text of it shows.
    QTextDocument document;
    TRtfReader::Load(document, QStringLiteral("{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}}\\f1 text\\f0}"));
    QTextDocument reloaded;
    const QString rtf = SaveAndReload(document, reloaded);
    EXPECT_FALSE(rtf.contains(QStringLiteral(" A;"))) << rtf.toStdString();
    // Leaving out a font may renumber the others, so a second save must give the same text.
    EXPECT_EQ(TRtfWriter::Save(reloaded), rtf);
}
