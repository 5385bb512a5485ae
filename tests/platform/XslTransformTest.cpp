// XSL transformations: sorting the rows of a data packet, parameters, output encodings,
// errors, and stylesheets kept away from files and the network.

#include "ClientDataSet.h"
#include "TestSupport.h"
#include "XslTransform.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Copies every node, sorting the rows of ROWDATA by NAME as text and AGE as a number.
const char *SortRowsXsl = R"XSL(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" version="1.0" encoding="UTF-8" indent="no" standalone="yes"/>
  <xsl:template match="*">
    <xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy>
  </xsl:template>
  <xsl:template match="@*|text()|comment()|processing-instruction">
    <xsl:copy-of select="."/>
  </xsl:template>
  <xsl:template match="ROWDATA">
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:for-each select="ROW">
        <xsl:sort select="@NAME" data-type="text"/>
        <xsl:sort select="@AGE" data-type="number"/>
        <xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy>
      </xsl:for-each>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>)XSL";

// Builds a stylesheet around the given templates. Output defaults to text, so results can be
// compared without an XML declaration.
QString Wrap(const QString &body, const QString &output = QStringLiteral("<xsl:output method=\"text\"/>"))
{
    return QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">")
           + output + body + QStringLiteral("</xsl:stylesheet>");
}

// Loads the stylesheet and runs it in one go, so the message may come from either step. An empty
// result means that both succeeded.
QString TransformError(const QString &xsl, const QString &xml = QStringLiteral("<a/>"))
{
    try {
        TXslTransform transform;
        transform.LoadFromText(xsl);
        transform.TransformText(xml);
    } catch (const EXmlError &error) {
        return error.Message();
    }
    return QString();
}

} // namespace

TEST(XslTransform, SortsTheRowsOfADataPacket)
{
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add("NAME", ftString, 20);
    dataSet.FieldDefs().Add("AGE", ftInteger);
    dataSet.CreateDataSet();
    dataSet.AppendRecord({"Verdi", 30});
    dataSet.AppendRecord({"Bianchi", 40});
    dataSet.AppendRecord({"Bianchi", 9});
    dataSet.AppendRecord({QStringLiteral("\u00c8lia"), 1});

    TXslTransform transform;
    transform.LoadFromText(QString::fromUtf8(SortRowsXsl));
    const QString sorted = transform.TransformText(dataSet.XMLData());

    TClientDataSet result;
    result.SetXMLData(sorted);
    QStringList rows;
    for (result.First(); !result.Eof(); result.Next())
        rows << result.FieldByName("NAME")->AsString() + "/" + result.FieldByName("AGE")->AsString();
    // The two Bianchi rows show that AGE is compared as a number, since as texts "40" would come
    // before "9". The accented name sorts last, after Verdi, as its first letter has a higher code
    // than V.
    EXPECT_EQ(rows, QStringList({"Bianchi/9", "Bianchi/40", "Verdi/30", QStringLiteral("\u00c8lia/1")}));
    // The sort touches only ROWDATA; the field definitions have to come through the copying
    // templates, or the result could not be loaded as a packet.
    EXPECT_TRUE(sorted.contains("<METADATA><FIELDS>"));
}

TEST(XslTransform, PassesParametersAsTexts)
{
    TXslTransform transform;
    transform.LoadFromText(Wrap("<xsl:param name=\"who\"/><xsl:template match=\"/\">Hello <xsl:value-of select=\"$who\"/></xsl:template>"));
    // The value holds both kinds of quotes, which no XPath 1.0 string literal can. It must
    // therefore reach the stylesheet as a text and not be pasted into an expression.
    transform.SetParameter("who", "O'Brien \"the\" great");
    EXPECT_EQ(transform.TransformText("<a/>"), "Hello O'Brien \"the\" great");
}

TEST(XslTransform, DecodesTheOutputEncoding)
{
    TXslTransform transform;
    transform.LoadFromText(Wrap("<xsl:template match=\"/\"><r><xsl:value-of select=\"a\"/></r></xsl:template>",
                                "<xsl:output method=\"xml\" encoding=\"ISO-8859-1\" omit-xml-declaration=\"yes\"/>"));
    TXmlDocument document;
    document.LoadFromText(QStringLiteral("<a>perch\u00e9</a>"));
    // The output has no XML declaration, so Transform has to learn the encoding from the
    // stylesheet's xsl:output. TransformToBytes gives the raw bytes, with E9 for the accented
    // letter; Transform gives the decoded text.
    EXPECT_EQ(transform.TransformToBytes(document).trimmed(), QByteArray("<r>perch\xe9</r>"));
    EXPECT_EQ(transform.Transform(document).trimmed(), QStringLiteral("<r>perch\u00e9</r>"));
}

TEST(XslTransform, LoadsAStylesheetFile)
{
    TTestFolder folder;
    const QString fileName = folder.Write("upper.xsl", Wrap("<xsl:template match=\"/\"><xsl:value-of select=\"count(//b)\"/></xsl:template>").toUtf8());
    TXslTransform transform;
    transform.LoadFromFile(fileName);
    EXPECT_EQ(transform.TransformText("<a><b/><b/></a>"), "2");
}

TEST(XslTransform, ReportsErrorsOfStylesheetsAndTransformations)
{
    // The cases go from malformed XML, which also names the line, through well-formed XML that is
    // no stylesheet and an invalid XPath expression, to a message that ends the transformation and
    // whose text has to appear in the error.
    EXPECT_TRUE(TransformError("<xsl:stylesheet").startsWith("XSL error: line 1")) << TransformError("<xsl:stylesheet").toStdString();
    EXPECT_TRUE(TransformError("<notastylesheet/>").startsWith("XSL error"));
    EXPECT_TRUE(TransformError(Wrap("<xsl:template match=\"/\"><xsl:value-of select=\"((\"/></xsl:template>")).startsWith("XSL error"));
    EXPECT_TRUE(TransformError(Wrap("<xsl:template match=\"/\"><xsl:message terminate=\"yes\">stop here</xsl:message></xsl:template>"))
                    .contains("stop here"));
    TXslTransform empty;
    // Transforming before a stylesheet is loaded raises as well.
    EXPECT_THROW(empty.TransformText("<a/>"), EXmlError);
}

TEST(XslTransform, StylesheetsCannotWriteFiles)
{
    TTestFolder folder;
    const QString target = folder.File("written.txt");
    const QString xsl = QStringLiteral(
                            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                            "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
                            "<xsl:template match=\"/\"><exsl:document href=\"%1\" method=\"text\">data</exsl:document>"
                            "done</xsl:template></xsl:stylesheet>")
                            .arg(target);
    TXslTransform transform;
    transform.LoadFromText(xsl);
    // Whether the transformation raises or merely skips the instruction is left open, so the
    // exception is swallowed; what counts is that the target file does not exist afterwards.
    try {
        transform.TransformText("<a/>");
    } catch (const EXmlError &) {
    }
    EXPECT_FALSE(QFile::exists(target));
}

TEST(XslTransform, StylesheetsCannotReadFromTheNetwork)
{
    // document() is given an http address. The refusal must surface as an error: if it passed for
    // an empty node set, the transformation would succeed and the message would be empty.
    const QString message = TransformError(
        Wrap("<xsl:template match=\"/\"><xsl:value-of select=\"document('http://127.0.0.1:9/x.xml')/a\"/></xsl:template>"));
    EXPECT_FALSE(message.isEmpty());
}
