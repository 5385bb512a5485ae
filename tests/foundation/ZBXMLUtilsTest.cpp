/*
 * Checks the helpers that lay out and build XML text. The expected layouts of the whole-text
 * printer are spelled out by hand; the writer that takes its input in parts is then held against
 * the printer, so a change of layout has to be made in both. Line breaks in the laid-out text are
 * CR LF.
 */
#include "ZBXMLUtils.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(ZBXMLUtils, PrettyPrintLaysOutOneElementPerLine)
{
    // An element that holds just text or CDATA stays on one line, while child elements and
    // comments go on lines of their own. Tags inside a comment or CDATA do not count: after
    // <!--<b>--> the depth is still 1, so <c/> gets two blanks and not four.
    const struct
    {
        const char *Text;
        const char *Expected;
    } cases[] = {
        {"<a><b>x</b></a>", "<a>\r\n  <b>x</b>\r\n</a>"},
        {"<?xml version=\"1.0\"?><r><c/></r>", "<?xml version=\"1.0\"?>\r\n<r>\r\n  <c/>\r\n</r>"},
        {"<a><!--<b>--><c/></a>", "<a>\r\n  <!--<b>-->\r\n  <c/>\r\n</a>"},
        {"<a><b/><c/><d/></a>", "<a>\r\n  <b/>\r\n  <c/>\r\n  <d/>\r\n</a>"},
        {"<a><b><c/></b></a>", "<a>\r\n  <b>\r\n    <c/>\r\n  </b>\r\n</a>"},
        {"<a><![CDATA[<x><y>]]></a>", "<a><![CDATA[<x><y>]]></a>"},
        {"", ""},
        {"x", "x"},
    };
    for (const auto &test : cases)
        EXPECT_EQ(PrettyPrintXML(QString::fromUtf8(test.Text), 2), QString::fromUtf8(test.Expected)) << test.Text;
    EXPECT_EQ(PrettyPrintXML(QStringLiteral("<a><b/></a>"), 4), QStringLiteral("<a>\r\n    <b/>\r\n</a>"));
}

TEST(ZBXMLUtils, DeclarationElementAndIndent)
{
    EXPECT_EQ(XMLDeclaration(0), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ(XMLDeclaration(1), XMLDeclaration(2));
    EXPECT_EQ(XMLDeclaration(1), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"));
    EXPECT_EQ(XMLDeclaration(3), QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    EXPECT_EQ(XMLElement(QStringLiteral("a"), QStringLiteral("<b/>")), QStringLiteral("<a><b/></a>"));
    EXPECT_EQ(IndentText(0), QString());
    // A negative width counts as none.
    EXPECT_EQ(IndentText(-2), QString());
    EXPECT_EQ(IndentText(3), QStringLiteral("   "));
}

TEST(ZBXMLUtils, TheIndentWriterLaysOutPartsAsTheWholeText)
{
    const char *documents[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"N\" fieldtype=\"string\" WIDTH=\"9\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW N=\"perch\xc3\xa8 &lt;/&gt;\"/><ROW/></ROWDATA></DATAPACKET>\r\n",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x\">]><r><!--<b>--><c/><![CDATA[<x><y>]]><d>t</d></r>",
        "<a><b><c/></b><\xe2\x82\xac/><?pi x?></a>",
        "<a></a>",
        "x",
        "",
    };
    for (const char *document : documents) {
        const QByteArray bytes(document);
        const QByteArray expected = PrettyPrintXML(QString::fromUtf8(bytes), 2).toUtf8();
        // Parts of 1 to 5 bytes cut through tags, comment and CDATA marks and the two or three
        // bytes of one character, so the writer has to carry its state from call to call. 4096
        // hands over a whole document at once.
        for (const qsizetype partSize : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(5), qsizetype(4096)}) {
            QByteArray laidOut;
            TXmlIndentWriter writer(2, [&laidOut](const QByteArray &part) { laidOut += part; });
            for (qsizetype at = 0; at < bytes.size(); at += partSize)
                writer.Write(bytes.constData() + at, std::min(partSize, bytes.size() - at));
            // The comparison is valid after Finish. For the empty document no Write takes place,
            // and Finish alone must add nothing.
            writer.Finish();
            EXPECT_EQ(laidOut, expected) << document << " in parts of " << partSize;
        }
    }
}
