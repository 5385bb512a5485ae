// The XML document model: loading with errors that name the line, walking and changing
// nodes, XPath, saving in chosen encodings, and loading without network or entity tricks.

#include "ReadOnlyFolder.h"
#include "TestSupport.h"
#include "XmlDocument.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Returns the message of the EXmlError that loading raised, or an empty string if the bytes
// loaded. Exceptions of other types pass through and fail the test.
QString LoadError(const QByteArray &bytes)
{
    TXmlDocument document;
    try {
        document.LoadFromBytes(bytes, QStringLiteral("sample.xml"));
    } catch (const EXmlError &error) {
        return error.Message();
    }
    return QString();
}

// The accented letter is given as its two UTF-8 bytes, as the declaration says; the tests expect
// the single character U+00E9.
const char *Sample = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<catalog xmlns:x=\"urn:extra\">\n"
                     "  <book id=\"b1\" lang=\"it\"><title>Il nome della rosa</title><x:note>rare</x:note></book>\n"
                     "  <book id=\"b2\"><title>Caf\xc3\xa9 &amp; co</title></book>\n"
                     "</catalog>";

} // namespace

TEST(XmlDocument, WalksElementsAttributesAndTexts)
{
    TXmlDocument document;
    document.LoadFromBytes(Sample);
    const TXmlNode root = document.DocumentElement();
    EXPECT_EQ(root.NodeName(), "catalog");
    const QList<TXmlNode> books = root.ChildElements("book");
    ASSERT_EQ(books.size(), 2);
    EXPECT_EQ(books[0].Attribute("id"), "b1");
    EXPECT_TRUE(books[0].HasAttribute("lang"));
    EXPECT_FALSE(books[1].HasAttribute("lang"));
    EXPECT_EQ(books[1].Attribute("lang", "en"), "en");
    EXPECT_EQ(books[0].AttributeNames(), QStringList({"id", "lang"}));
    EXPECT_EQ(books[1].FirstChild().Text(), QStringLiteral("Caf\u00e9 & co"));
    EXPECT_EQ(books[0].LastChild().NodeName(), "x:note");
    EXPECT_EQ(books[0].LastChild().NamespaceURI(), "urn:extra");
    EXPECT_EQ(books[1].ParentNode(), root);
    // A line break stands between the last book and the closing tag, so the walk takes two steps.
    // Past the last sibling comes a null node, not an exception.
    EXPECT_TRUE(books[1].NextSibling().NextSibling().IsNull());
}

TEST(XmlDocument, SelectsNodesWithXPath)
{
    TXmlDocument document;
    document.LoadFromBytes(Sample);
    // The document binds the same URI to the prefix x. A query matches by URI, so its prefix may
    // differ but has to be registered first.
    document.RegisterNamespace("e", "urn:extra");
    EXPECT_EQ(document.SelectNodes("//book").size(), 2);
    EXPECT_EQ(document.SelectSingleNode("//book[@id='b2']/title").Text(), QStringLiteral("Caf\u00e9 & co"));
    EXPECT_EQ(document.SelectSingleNode("//e:note").Text(), "rare");
    const TXmlNode first = document.SelectSingleNode("/catalog/book[1]");
    EXPECT_EQ(first.SelectSingleNode("title").Text(), "Il nome della rosa");
    EXPECT_TRUE(document.SelectSingleNode("//missing").IsNull());
    // A malformed expression raises, unlike a valid one that matches nothing, which gives a null
    // node.
    EXPECT_THROW(document.SelectNodes("//book[@id="), EXmlError);
}

TEST(XmlDocument, BuildsAndSavesInTheChosenEncoding)
{
    TXmlDocument document;
    TXmlNode root = document.CreateDocumentElement("ROWS");
    TXmlNode row = root.AppendElement("ROW");
    row.SetAttribute("NAME", QStringLiteral("Citt\u00e0 & <\"co\">"));
    row.AppendText(QStringLiteral("perch\u00e9"));
    root.AppendComment("end");

    const QByteArray utf8 = document.SaveToBytes("UTF-8");
    EXPECT_TRUE(utf8.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(utf8.contains("NAME=\"Citt\xc3\xa0 &amp; &lt;&quot;co&quot;&gt;\"")) << utf8.constData();
    const QByteArray latin1 = document.SaveToBytes("ISO-8859-1");
    EXPECT_TRUE(latin1.contains("perch\xe9"));

    TXmlDocument reloaded;
    // No encoding is passed, so it has to come from the XML declaration: the lone byte E9 that
    // stands for the accented letter is not valid UTF-8.
    reloaded.LoadFromBytes(latin1);
    EXPECT_EQ(reloaded.SelectSingleNode("/ROWS/ROW").Attribute("NAME"), QStringLiteral("Citt\u00e0 & <\"co\">"));
    EXPECT_EQ(reloaded.SelectSingleNode("/ROWS/ROW").Text(), QStringLiteral("perch\u00e9"));

    TTestFolder folder;
    document.SaveToFile(folder.File("rows.xml"), "UTF-8", true);
    TXmlDocument fromFile;
    fromFile.LoadFromFile(folder.File("rows.xml"));
    // The root holds ROW and a comment; ChildElements passes over the comment.
    EXPECT_EQ(fromFile.DocumentElement().ChildElements().size(), 1);
    EXPECT_THROW(document.SaveToBytes("NO-SUCH-ENCODING"), EXmlError);
}

TEST(XmlDocument, ChangesAndRemovesNodes)
{
    TXmlDocument document;
    document.LoadFromText(QStringLiteral("<a><b x=\"1\">old</b><c/></a>"));
    TXmlNode b = document.SelectSingleNode("/a/b");
    // SetText takes plain text, not markup: the angle brackets add no element and come out escaped
    // in Xml().
    b.SetText("new & <text>");
    b.RemoveAttribute("x");
    TXmlNode c = document.SelectSingleNode("/a/c");
    c.Remove();
    // Remove turns the handle it is called on into a null node. Other handles to the same node do
    // not become null; they raise when used, as the test of freed nodes checks.
    EXPECT_TRUE(c.IsNull());
    EXPECT_EQ(document.DocumentElement().Xml(), "<a><b>new &amp; &lt;text&gt;</b></a>");
}

TEST(XmlDocument, TextDeclaringAnotherEncodingLoadsAsText)
{
    TXmlDocument document;
    // ISO-8859-1 has no euro sign. The text is already decoded, so obeying its declaration would
    // damage it.
    document.LoadFromText(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\u00e8\u20ac</a>"));
    EXPECT_EQ(document.DocumentElement().Text(), QStringLiteral("\u00e8\u20ac"));
}

TEST(XmlDocument, ErrorsNameTheSourceAndTheLine)
{
    EXPECT_EQ(LoadError("<a>\n<b>\n</a>"), "XML error in sample.xml: line 3: Opening and ending tag mismatch: b line 2 and a");
    EXPECT_TRUE(LoadError("").startsWith("XML error in sample.xml"));
    EXPECT_TRUE(LoadError("<a>&undefined;</a>").contains("line 1")) << LoadError("<a>&undefined;</a>").toStdString();
    TXmlDocument document;
    EXPECT_THROW(document.LoadFromFile("/no/such/file.xml"), EFOpenError);
}

TEST(XmlDocument, ExternalEntitiesAreNotExpanded)
{
    TTestFolder folder;
    const QString secret = folder.Write("secret.txt", "TOP SECRET");
    const QByteArray bytes = "<!DOCTYPE a [<!ENTITY s SYSTEM \"file://" + secret.toUtf8() + "\">]><a>&s;</a>";
    TXmlDocument document;
    // Loading must not raise: the entity reference is left without the file's content.
    document.LoadFromBytes(bytes);
    EXPECT_FALSE(document.DocumentElement().Text().contains("SECRET"));
}

TEST(XmlDocument, HandlesOfFreedNodesRaiseAndOthersKeepWorking)
{
    struct Case
    {
        const char *name;
        // Frees part of <r><p><a><a1 k="v"/></a></p><b/></r>: the handles to a, a1 and k must then raise.
        std::function<void(TXmlDocument &, TXmlNode &a)> free;
    };
    // Remove is called on a copy, because it clears its own handle and a has to stay non-null for
    // the checks below. The other two cases free a by replacing the content of its parent and by
    // replacing the whole tree.
    const Case cases[] = {
        {"Remove", [](TXmlDocument &, TXmlNode &a) { TXmlNode(a).Remove(); }},
        {"SetText of the parent", [](TXmlDocument &document, TXmlNode &) { document.SelectSingleNode("//p").SetText("t"); }},
        {"CreateDocumentElement", [](TXmlDocument &document, TXmlNode &) { document.CreateDocumentElement("n"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TXmlDocument document;
        document.LoadFromText(QStringLiteral("<r><p><a><a1 k=\"v\"/></a></p><b/></r>"));
        // The union comes in document order, so both[0] is a and both[1] is b.
        const QList<TXmlNode> both = document.SelectNodes("//a | //b");
        ASSERT_EQ(both.size(), 2);
        TXmlNode a = both[0];
        const TXmlNode a1 = document.SelectSingleNode("//a1");
        const TXmlNode attribute = document.SelectSingleNode("//a1/@k");
        c.free(document, a);
        for (TXmlNode freed : {a, a1, attribute}) {
            EXPECT_FALSE(freed.IsNull());
            EXPECT_EQ(ErrorMessageOf([&] { freed.NodeName(); }),
                      "The XML node was removed from its document and can no longer be used");
            EXPECT_THROW(freed.AppendElement("x"), EXmlError);
            EXPECT_THROW(freed.Remove(), EXmlError);
        }
        // A new document element replaces the whole tree, b included. In the other cases b lies
        // outside the freed part, and its handle has to keep working.
        if (QLatin1String(c.name) != QLatin1String("CreateDocumentElement")) {
            EXPECT_EQ(both[1].NodeName(), "b");
            EXPECT_EQ(both[1].ParentNode(), document.DocumentElement());
        }
        // The new node may be given the memory of a freed one, so a stale handle must not count as
        // equal merely because the addresses match.
        const TXmlNode fresh = document.DocumentElement().AppendElement("a");
        EXPECT_NE(fresh, a);
    }
}

TEST(XmlDocument, ReplacedAttributesAndTextsFreeTheirHandles)
{
    TXmlDocument document;
    document.LoadFromText(QStringLiteral("<r k=\"1\">old<!--c--></r>"));
    TXmlNode root = document.DocumentElement();
    const TXmlNode attribute = root.SelectSingleNode("@k");
    const TXmlNode text = root.FirstChild();
    TXmlNode comment = root.LastChild();
    // Setting an existing attribute frees the old node, so its handle raises and a new query is
    // needed. SetText on a comment or an attribute, below, keeps the handle usable.
    root.SetAttribute("k", "2");
    EXPECT_THROW(attribute.Text(), EXmlError);
    EXPECT_EQ(root.SelectSingleNode("@k").Text(), "2");
    comment.SetText("changed");
    EXPECT_EQ(comment.Text(), "changed");
    root.SetText("new");
    EXPECT_THROW(text.Text(), EXmlError);
    EXPECT_THROW(comment.Text(), EXmlError);
    EXPECT_EQ(root.Xml(), "<r k=\"2\">new</r>");
    TXmlNode value = root.SelectSingleNode("@k");
    value.SetText("a & b");
    EXPECT_EQ(root.Attribute("k"), "a & b");
    // Operations that do not fit the node raise: an element in an attribute, text appended to a
    // text node, removal of the document itself. So does a query that yields namespace nodes.
    EXPECT_THROW(value.AppendElement("x"), EXmlError);
    EXPECT_THROW(root.FirstChild().AppendText("x"), EXmlError);
    EXPECT_THROW(root.ParentNode().Remove(), EXmlError);
    EXPECT_THROW(document.SelectNodes("//namespace::*"), EXmlError);
}

TEST(XmlDocument, ASaveIntoAnUnwritableFolderLeavesTheOldFile)
{
    TTestFolder folder;
    const QByteArray old("<old/>\n");
    const QString path = folder.Write("rows.xml", old);
    TXmlDocument document;
    document.CreateDocumentElement("new");
    // The old file has to be written first, while the folder still accepts writes.
    TReadOnlyFolder readOnly(folder.Path());
    if (!readOnly.Effective())
        GTEST_SKIP() << "this file system lets every write through";
    EXPECT_THROW(document.SaveToFile(path), Exception);
    EXPECT_EQ(folder.Read(path), old);
}
