/*
 * Wraps libxml2 for the parts of a workbook package. TXlsxXmlPart owns a parsed tree, the free
 * functions walk it by local name whatever the prefix, and XmlCellValue builds on them to turn a
 * cell element into a typed value. The nodes handed out are plain pointers into the tree and hold
 * only while their part lives. The look-ups accept a null node and answer with null, an empty list
 * or an empty string, so they can be nested without checks in between.
 */
#include "XlsxXml.h"
#include "XlsxReader.h"

#include <libxml/parser.h>

#include <cstring>

namespace {

QString FromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

bool IsRelationshipNamespace(const xmlNs *ns)
{
    // The transitional and strict forms of Office Open XML use different namespace names for
    // relationships; both contain this piece.
    return ns && ns->href
           && std::strstr(reinterpret_cast<const char *>(ns->href), "/relationships") != nullptr;
}

} // namespace

TXlsxXmlPart::TXlsxXmlPart(const QByteArray &xml, const QString &fileName)
{
    // xmlReadMemory takes the length as an int, so a larger size could not be passed on whole.
    if (xml.size() > INT_MAX)
        throw EXlsxError(QStringLiteral("A part of \"%1\" is too large").arg(fileName));
    m_doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!m_doc || !xmlDocGetRootElement(m_doc))
        throw EXlsxError(QStringLiteral("\"%1\" holds a part that is no valid XML").arg(fileName));
    if (m_doc->intSubset || m_doc->extSubset) {
        // Freed by hand because the destructor does not run when a constructor throws.
        xmlFreeDoc(m_doc);
        m_doc = nullptr;
        throw EXlsxError(QStringLiteral("\"%1\" holds a part with a document type declaration").arg(fileName));
    }
}

TXlsxXmlPart::~TXlsxXmlPart()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}

xmlNode *TXlsxXmlPart::Root() const
{
    return xmlDocGetRootElement(m_doc);
}

QByteArray TXlsxXmlPart::Serialize() const
{
    xmlChar *buffer = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(m_doc, &buffer, &size, "UTF-8");
    // The bytes are copied, since the buffer was allocated by libxml2 and has to go back through
    // xmlFree.
    QByteArray bytes(reinterpret_cast<const char *>(buffer), size);
    xmlFree(buffer);
    return bytes;
}

bool XmlIsElement(const xmlNode *node, const char *localName)
{
    return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, XmlName(localName));
}

QList<xmlNode *> XmlChildren(const xmlNode *parent, const char *localName)
{
    QList<xmlNode *> children;
    if (!parent)
        return children;
    // Looks at direct children only and keeps document order; the list stays usable while the
    // caller unlinks nodes.
    for (xmlNode *child = parent->children; child; child = child->next) {
        if (XmlIsElement(child, localName))
            children << child;
    }
    return children;
}

xmlNode *XmlChild(const xmlNode *parent, const char *localName)
{
    if (!parent)
        return nullptr;
    for (xmlNode *child = parent->children; child; child = child->next) {
        if (XmlIsElement(child, localName))
            return child;
    }
    return nullptr;
}

QString XmlAttribute(const xmlNode *node, const char *name)
{
    for (const xmlAttr *attribute = node ? node->properties : nullptr; attribute; attribute = attribute->next) {
        // An attribute without prefix has no namespace in XML, so asking for "id" does not pick up
        // "r:id".
        if (!attribute->ns && xmlStrEqual(attribute->name, XmlName(name)))
            return XlsxNodeText(reinterpret_cast<const xmlNode *>(attribute));
    }
    return QString();
}

QString XmlRelationshipId(const xmlNode *node)
{
    for (const xmlAttr *attribute = node ? node->properties : nullptr; attribute; attribute = attribute->next) {
        if (IsRelationshipNamespace(attribute->ns) && xmlStrEqual(attribute->name, XmlName("id")))
            return XlsxNodeText(reinterpret_cast<const xmlNode *>(attribute));
    }
    return QString();
}

QString XlsxNodeText(const xmlNode *node)
{
    QString text;
    // libxml2 keeps an attribute's value in child text nodes just as it does an element's, which
    // is why the two attribute functions can pass an attribute here as a node.
    for (const xmlNode *child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            text += FromXml(child->content);
    }
    return text;
}

QString XmlStringItemText(const xmlNode *item)
{
    QString text;
    for (const xmlNode *child = item ? item->children : nullptr; child; child = child->next) {
        if (XmlIsElement(child, "t"))
            text += XlsxNodeText(child);
        else if (XmlIsElement(child, "r"))
            text += XlsxNodeText(XmlChild(child, "t"));
    }
    return XlsxUnescapeText(text);
}

TXlsxCell XmlCellValue(const xmlNode *cell, const TXlsxReader &reader)
{
    const QString type = XmlAttribute(cell, "t");
    const xmlNode *valueNode = XmlChild(cell, "v");
    const QString value = XlsxNodeText(valueNode);
    // Comes before the check for a value element, because an inline string keeps its text under
    // "is" and needs no "v".
    if (type == QStringLiteral("inlineStr"))
        return TXlsxCell::FromText(XmlStringItemText(XmlChild(cell, "is")));
    // A cell that carries only a style has no value element and counts as empty.
    if (!valueNode)
        return TXlsxCell();
    if (type == QStringLiteral("s"))
        return TXlsxCell::FromText(reader.SharedString(value.trimmed().toInt()));
    if (type == QStringLiteral("str"))
        return TXlsxCell::FromText(XlsxUnescapeText(value));
    if (type == QStringLiteral("b"))
        return TXlsxCell::FromBoolean(value.trimmed() == QStringLiteral("1") || value.trimmed() == QStringLiteral("true"));
    if (type == QStringLiteral("e")) {
        TXlsxCell error;
        error.Kind = TXlsxCell::ckError;
        error.Text = value;
        return error;
    }
    bool ok = false;
    TXlsxCell number = TXlsxCell::FromNumber(value.trimmed().toDouble(&ok));
    if (!ok)
        throw EXlsxError(QStringLiteral("Cell %1 holds no number: \"%2\"").arg(XmlAttribute(cell, "r"), value));
    const QString style = XmlAttribute(cell, "s");
    if (!style.isEmpty() && reader.IsDateStyle(style.toInt())) {
        number.IsDate = true;
        // Brings both date systems to one day count. Day 0 of the 1904 system is day 1462 of the
        // 1900 system, so 1 becomes 1463. In the 1900 system 1 becomes 2 and 59 becomes 60, while
        // values from 60 on, and pure times below 1, stay as they are.
        if (reader.Date1904())
            number.Number += 1462;
        else if (number.Number >= 1 && number.Number < 60)
            number.Number += 1; // before the 29 February 1900 the system counts, which never was
    }
    return number;
}
