#include "XmlDocument.h"

#include "TextFiles.h"
#include "XmlSupport.h"

#include <libxml/xpathInternals.h>

#include <QFileInfo>
#include <QHash>

class TXmlDocumentData
{
public:
    explicit TXmlDocumentData(TXmlDocHandle document) : Document(std::move(document)) {}
    TXmlDocHandle Document;
    QList<QPair<QByteArray, QByteArray>> Namespaces;
};

namespace {

constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

QByteArray Utf8(const QString &text)
{
    return text.toUtf8();
}

const xmlChar *Chars(const QByteArray &bytes)
{
    return reinterpret_cast<const xmlChar *>(bytes.constData());
}

TXmlDocHandle NewDocument()
{
    EnsureXmlLibraries();
    return TXmlDocHandle(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0")));
}

// Splits "prefix:local" into the namespace of the prefix in scope and the local name.
xmlNs *NamespaceOf(xmlDoc *document, xmlNode *node, const QString &name, QByteArray &localName)
{
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        localName = Utf8(name);
        return nullptr;
    }
    localName = Utf8(name.mid(colon + 1));
    return xmlSearchNs(document, node, Chars(Utf8(name.left(colon))));
}

QList<TXmlNode> NodesOf(const xmlXPathObject *result, const std::function<TXmlNode(xmlNode *)> &wrap)
{
    QList<TXmlNode> nodes;
    if (!result || result->type != XPATH_NODESET || !result->nodesetval)
        return nodes;
    for (int i = 0; i < result->nodesetval->nodeNr; ++i)
        nodes << wrap(result->nodesetval->nodeTab[i]);
    return nodes;
}

} // namespace

// --- TXmlNode

TXmlNode::TXmlNode(std::shared_ptr<TXmlDocumentData> document, _xmlNode *node)
    : m_document(std::move(document)), m_node(node)
{
}

void TXmlNode::CheckNode() const
{
    if (!m_node)
        throw EXmlError(QStringLiteral("The XML node is empty"));
}

TXmlNodeType TXmlNode::NodeType() const
{
    CheckNode();
    switch (m_node->type) {
    case XML_ELEMENT_NODE: return ntElement;
    case XML_ATTRIBUTE_NODE: return ntAttribute;
    case XML_TEXT_NODE: return ntText;
    case XML_CDATA_SECTION_NODE: return ntCData;
    case XML_COMMENT_NODE: return ntComment;
    case XML_PI_NODE: return ntProcessingInstruction;
    case XML_DOCUMENT_NODE: return ntDocument;
    default: return ntOther;
    }
}

QString TXmlNode::NodeName() const
{
    CheckNode();
    if (m_node->type == XML_TEXT_NODE)
        return QStringLiteral("#text");
    const QString local = XmlText(m_node->name);
    if ((m_node->type == XML_ELEMENT_NODE || m_node->type == XML_ATTRIBUTE_NODE) && m_node->ns && m_node->ns->prefix)
        return XmlText(m_node->ns->prefix) + QLatin1Char(':') + local;
    return local;
}

QString TXmlNode::LocalName() const
{
    CheckNode();
    return XmlText(m_node->name);
}

QString TXmlNode::NamespaceURI() const
{
    CheckNode();
    return m_node->ns ? XmlText(m_node->ns->href) : QString();
}

QString TXmlNode::Text() const
{
    CheckNode();
    return TakeXmlText(xmlNodeGetContent(m_node));
}

void TXmlNode::SetText(const QString &text)
{
    CheckNode();
    xmlNode *child = m_node->children;
    while (child) {
        xmlNode *next = child->next;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
        child = next;
    }
    const QByteArray bytes = Utf8(text);
    xmlAddChild(m_node, xmlNewDocTextLen(m_node->doc, Chars(bytes), int(bytes.size())));
}

bool TXmlNode::HasAttribute(const QString &name) const
{
    CheckNode();
    return xmlHasProp(m_node, Chars(Utf8(name))) != nullptr;
}

QString TXmlNode::Attribute(const QString &name, const QString &defaultValue) const
{
    CheckNode();
    if (!HasAttribute(name))
        return defaultValue;
    return TakeXmlText(xmlGetProp(m_node, Chars(Utf8(name))));
}

void TXmlNode::SetAttribute(const QString &name, const QString &value)
{
    CheckNode();
    if (m_node->type != XML_ELEMENT_NODE)
        throw EXmlError(QStringLiteral("Attributes belong to elements, not to %1").arg(NodeName()));
    // An attribute node with a text child keeps "&" and "<" as characters, not as markup.
    RemoveAttribute(name);
    QByteArray localName;
    xmlNs *ns = NamespaceOf(m_node->doc, m_node, name, localName);
    xmlAttr *attribute = xmlNewNsProp(m_node, ns, Chars(localName), nullptr);
    const QByteArray bytes = Utf8(value);
    xmlNode *text = xmlNewDocTextLen(m_node->doc, Chars(bytes), int(bytes.size()));
    attribute->children = text;
    attribute->last = text;
    text->parent = reinterpret_cast<xmlNode *>(attribute);
}

void TXmlNode::RemoveAttribute(const QString &name)
{
    CheckNode();
    if (xmlAttr *attribute = xmlHasProp(m_node, Chars(Utf8(name))))
        xmlRemoveProp(attribute);
}

QStringList TXmlNode::AttributeNames() const
{
    CheckNode();
    QStringList names;
    if (m_node->type != XML_ELEMENT_NODE)
        return names;
    for (xmlAttr *attribute = m_node->properties; attribute; attribute = attribute->next) {
        const QString local = XmlText(attribute->name);
        names << (attribute->ns && attribute->ns->prefix ? XmlText(attribute->ns->prefix) + QLatin1Char(':') + local : local);
    }
    return names;
}

TXmlNode TXmlNode::ParentNode() const
{
    CheckNode();
    return TXmlNode(m_document, m_node->parent);
}

TXmlNode TXmlNode::FirstChild() const
{
    CheckNode();
    return TXmlNode(m_document, m_node->children);
}

TXmlNode TXmlNode::LastChild() const
{
    CheckNode();
    return TXmlNode(m_document, m_node->last);
}

TXmlNode TXmlNode::NextSibling() const
{
    CheckNode();
    return TXmlNode(m_document, m_node->next);
}

TXmlNode TXmlNode::PreviousSibling() const
{
    CheckNode();
    return TXmlNode(m_document, m_node->prev);
}

QList<TXmlNode> TXmlNode::ChildNodes() const
{
    CheckNode();
    QList<TXmlNode> nodes;
    for (xmlNode *child = m_node->children; child; child = child->next)
        nodes << TXmlNode(m_document, child);
    return nodes;
}

QList<TXmlNode> TXmlNode::ChildElements(const QString &name) const
{
    QList<TXmlNode> elements;
    for (const TXmlNode &child : ChildNodes()) {
        if (child.m_node->type == XML_ELEMENT_NODE && (name.isEmpty() || child.NodeName() == name))
            elements << child;
    }
    return elements;
}

TXmlNode TXmlNode::AppendElement(const QString &name)
{
    CheckNode();
    QByteArray localName;
    xmlNs *ns = NamespaceOf(m_node->doc, m_node, name, localName);
    xmlNode *element = xmlNewDocNode(m_node->doc, ns, Chars(localName), nullptr);
    return TXmlNode(m_document, xmlAddChild(m_node, element));
}

TXmlNode TXmlNode::AppendText(const QString &text)
{
    CheckNode();
    const QByteArray bytes = Utf8(text);
    xmlNode *node = xmlNewDocTextLen(m_node->doc, Chars(bytes), int(bytes.size()));
    // xmlAddChild merges adjacent texts and may free the new node: answer what it kept.
    return TXmlNode(m_document, xmlAddChild(m_node, node));
}

TXmlNode TXmlNode::AppendComment(const QString &text)
{
    CheckNode();
    xmlNode *node = xmlNewDocComment(m_node->doc, Chars(Utf8(text)));
    return TXmlNode(m_document, xmlAddChild(m_node, node));
}

void TXmlNode::Remove()
{
    CheckNode();
    xmlUnlinkNode(m_node);
    xmlFreeNode(m_node);
    m_node = nullptr;
}

QList<TXmlNode> TXmlNode::SelectNodes(const QString &xpath) const
{
    CheckNode();
    EnsureXmlLibraries();
    TXmlErrorCapture errors;
    TXmlXPathContext context(xmlXPathNewContext(m_node->doc));
    context->node = m_node;
    for (const auto &ns : m_document->Namespaces)
        xmlXPathRegisterNs(context.get(), Chars(ns.first), Chars(ns.second));
    TXmlXPathObject result(xmlXPathEvalExpression(Chars(Utf8(xpath)), context.get()));
    if (!result)
        RaiseXmlError(QStringLiteral("Invalid XPath expression '%1'").arg(xpath), QString(), errors.FirstError());
    const auto document = m_document;
    return NodesOf(result.get(), [document](xmlNode *node) { return TXmlNode(document, node); });
}

TXmlNode TXmlNode::SelectSingleNode(const QString &xpath) const
{
    const QList<TXmlNode> nodes = SelectNodes(xpath);
    return nodes.isEmpty() ? TXmlNode() : nodes.first();
}

QString TXmlNode::Xml() const
{
    CheckNode();
    TXmlBuffer buffer(xmlBufferCreate());
    xmlNodeDump(buffer.get(), m_node->doc, m_node, 0, 0);
    return XmlText(xmlBufferContent(buffer.get()));
}

// --- TXmlDocument

TXmlDocument::TXmlDocument() : m_data(std::make_shared<TXmlDocumentData>(NewDocument()))
{
}

void TXmlDocument::Load(const QByteArray &bytes, const char *forcedEncoding, const QString &sourceName)
{
    EnsureXmlLibraries();
    TXmlErrorCapture errors;
    TXmlParserContext context(xmlNewParserCtxt());
    if (!context)
        RaiseXmlError(QStringLiteral("XML error"), sourceName, QStringLiteral("out of memory"));
    TXmlDocHandle document(xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()), nullptr,
                                             forcedEncoding, ParseOptions));
    if (!document || !context->wellFormed) {
        QString detail = errors.FirstError();
        if (const xmlError *last = xmlCtxtGetLastError(context.get()); detail.isEmpty() && last && last->message)
            detail = QStringLiteral("line %1: %2").arg(last->line).arg(QString::fromUtf8(last->message).trimmed());
        RaiseXmlError(QStringLiteral("XML error"), sourceName, detail);
    }
    m_data = std::make_shared<TXmlDocumentData>(std::move(document));
}

void TXmlDocument::LoadFromText(const QString &xml)
{
    Load(Utf8(xml), "UTF-8", QString());
}

void TXmlDocument::LoadFromBytes(const QByteArray &bytes, const QString &sourceName)
{
    Load(bytes, nullptr, sourceName);
}

void TXmlDocument::LoadFromFile(const QString &fileName)
{
    Load(ReadFileBytes(fileName), nullptr, QFileInfo(fileName).fileName());
}

_xmlDoc *TXmlDocument::Handle() const
{
    return m_data->Document.get();
}

bool TXmlDocument::IsEmpty() const
{
    return xmlDocGetRootElement(Handle()) == nullptr;
}

TXmlNode TXmlDocument::DocumentElement() const
{
    return TXmlNode(m_data, xmlDocGetRootElement(Handle()));
}

TXmlNode TXmlDocument::CreateDocumentElement(const QString &name)
{
    xmlNode *root = xmlNewDocNode(Handle(), nullptr, Chars(Utf8(name)), nullptr);
    if (xmlNode *old = xmlDocSetRootElement(Handle(), root))
        xmlFreeNode(old);
    return TXmlNode(m_data, root);
}

void TXmlDocument::RegisterNamespace(const QString &prefix, const QString &uri)
{
    m_data->Namespaces.append({Utf8(prefix), Utf8(uri)});
}

QList<TXmlNode> TXmlDocument::SelectNodes(const QString &xpath) const
{
    const TXmlNode root = DocumentElement();
    if (root.IsNull())
        return {};
    return TXmlNode(m_data, reinterpret_cast<xmlNode *>(Handle())).SelectNodes(xpath);
}

TXmlNode TXmlDocument::SelectSingleNode(const QString &xpath) const
{
    const QList<TXmlNode> nodes = SelectNodes(xpath);
    return nodes.isEmpty() ? TXmlNode() : nodes.first();
}

QByteArray TXmlDocument::SaveToBytes(const QString &encoding, bool indent) const
{
    EnsureXmlLibraries();
    TXmlErrorCapture errors;
    xmlChar *output = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(Handle(), &output, &size, Utf8(encoding).constData(), indent ? 1 : 0);
    TXmlChars owned(output);
    if (!output)
        RaiseXmlError(QStringLiteral("Cannot write the XML document in the encoding %1").arg(encoding), QString(),
                      errors.FirstError());
    return QByteArray(reinterpret_cast<const char *>(output), size);
}

QString TXmlDocument::Xml(bool indent) const
{
    return QString::fromUtf8(SaveToBytes(QStringLiteral("UTF-8"), indent));
}

void TXmlDocument::SaveToFile(const QString &fileName, const QString &encoding, bool indent) const
{
    WriteFileBytes(fileName, SaveToBytes(encoding, indent));
}
