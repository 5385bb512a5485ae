/*
 * Wraps libxml2 trees in counted handles. A TXmlDocument owns a TXmlDocumentData, whose table
 * gives each node in use one shared TXmlNodeRef; the TXmlNode handles are copies of a pointer to
 * it. Each use of a node goes through TXmlNode::Node, which throws once the node is freed, and
 * nodes found by walking, creating or XPath come back through NodeOf. Nodes leave the tree through
 * FreeNode, which clears the refs of the whole subtree before libxml2 releases the memory. Loading
 * builds a new TXmlDocumentData instead of changing the current one.
 */
#include "XmlDocument.h"

#include "TextFiles.h"
#include "XmlSupport.h"

#include <libxml/xpathInternals.h>

#include <QFileInfo>
#include <QHash>

#include <vector>

// The shared state of the handles to one node. Freeing the node clears Node, which is how
// every handle to it learns that it may no longer be used.
class TXmlNodeRef : public std::enable_shared_from_this<TXmlNodeRef>
{
public:
    TXmlNodeRef(std::shared_ptr<TXmlDocumentData> document, xmlNode *node) : Document(std::move(document)), Node(node) {}
    ~TXmlNodeRef();
    TXmlNodeRef(const TXmlNodeRef &) = delete;
    TXmlNodeRef &operator=(const TXmlNodeRef &) = delete;

    // A strong pointer, so one held node keeps the whole tree alive. The way back, the document's
    // table, is a raw pointer, so the two do not keep each other alive in a cycle.
    const std::shared_ptr<TXmlDocumentData> Document;
    xmlNode *Node;
};

class TXmlDocumentData : public std::enable_shared_from_this<TXmlDocumentData>
{
public:
    explicit TXmlDocumentData(TXmlDocHandle document) : Document(std::move(document)) {}
    TXmlDocHandle Document;
    // Prefix and URI pairs in UTF-8, in the order of registration, given to every XPath
    // evaluation.
    QList<QPair<QByteArray, QByteArray>> Namespaces;

    // The handle of a node of this document; a null handle for none.
    TXmlNode NodeOf(xmlNode *node);
    // Takes the node out of the document and frees it with everything inside it; the
    // handles to any of those nodes are told.
    void FreeNode(xmlNode *node);
    void Forget(xmlNode *node) { m_refs.remove(node); }

private:
    void ForgetSubtree(xmlNode *top);

    // Does not own the refs: each entry is removed by the ref's destructor, or by ForgetSubtree
    // when the node goes first.
    QHash<xmlNode *, TXmlNodeRef *> m_refs;
};

TXmlNodeRef::~TXmlNodeRef()
{
    // A cleared Node means ForgetSubtree has already dropped the entry. Document is still valid
    // here because members are released after the destructor's body.
    if (Node)
        Document->Forget(Node);
}

TXmlNode TXmlDocumentData::NodeOf(xmlNode *node)
{
    if (!node)
        return TXmlNode();
    // Reusing the known ref makes two handles to one node compare equal, and lets a single cleared
    // pointer reach all of them.
    if (TXmlNodeRef *known = m_refs.value(node)) {
        if (std::shared_ptr<TXmlNodeRef> ref = known->weak_from_this().lock())
            return TXmlNode(std::move(ref));
    }
    auto ref = std::make_shared<TXmlNodeRef>(shared_from_this(), node);
    m_refs.insert(node, ref.get());
    return TXmlNode(std::move(ref));
}

void TXmlDocumentData::FreeNode(xmlNode *node)
{
    // The order matters: the subtree is cut loose first, then walked while its memory is still
    // valid, and freed last. Walking after xmlFreeNode would read freed memory.
    xmlUnlinkNode(node);
    ForgetSubtree(node);
    xmlFreeNode(node);
}

void TXmlDocumentData::ForgetSubtree(xmlNode *top)
{
    // An explicit stack instead of recursion, so a deeply nested document cannot exhaust the call
    // stack. The walk ends early once no refs are left, since nobody remains to be told.
    std::vector<xmlNode *> pending{top};
    while (!pending.empty() && !m_refs.isEmpty()) {
        xmlNode *node = pending.back();
        pending.pop_back();
        if (const auto found = m_refs.find(node); found != m_refs.end()) {
            found.value()->Node = nullptr;
            m_refs.erase(found);
        }
        // An entity reference's children belong to the entity's declaration, not to it.
        if (node->type != XML_ENTITY_REF_NODE) {
            for (xmlNode *child = node->children; child; child = child->next)
                pending.push_back(child);
        }
        // Attributes hang on the properties list, not among the children, and can have handles of
        // their own.
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttr *attribute = node->properties; attribute; attribute = attribute->next)
                pending.push_back(reinterpret_cast<xmlNode *>(attribute));
        }
    }
}

namespace {

// Entity substitution is not asked for, so references to declared entities stay in the tree as
// nodes of their own.
constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

QByteArray Utf8(const QString &text)
{
    return text.toUtf8();
}

const xmlChar *Chars(const QByteArray &bytes)
{
    // Borrows the array's buffer. In a call such as Chars(Utf8(name)) the temporary array lives
    // until the full expression ends, so the pointer must not be stored beyond it.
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
    // For "xsl:template" the colon is at 3: the local name becomes "template", and "xsl" is looked
    // up on the node and then its ancestors. Without a colon the whole name is local and the
    // namespace is nullptr.
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        localName = Utf8(name);
        return nullptr;
    }
    localName = Utf8(name.mid(colon + 1));
    return xmlSearchNs(document, node, Chars(Utf8(name.left(colon))));
}

QString SNodeFreed() { return QStringLiteral("The XML node was removed from its document and can no longer be used"); }

// The kinds that keep their text in the node itself; elements and attributes keep it in child text
// nodes, so SetText treats the two groups differently.
bool HoldsContent(const xmlNode *node)
{
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE || node->type == XML_COMMENT_NODE
        || node->type == XML_PI_NODE;
}

} // namespace

// --- TXmlNode

TXmlNode::TXmlNode(std::shared_ptr<TXmlNodeRef> ref) : m_ref(std::move(ref))
{
}

xmlNode *TXmlNode::Node() const
{
    if (!m_ref)
        throw EXmlError(QStringLiteral("The XML node is empty"));
    if (!m_ref->Node)
        throw EXmlError(SNodeFreed());
    return m_ref->Node;
}

TXmlDocumentData &TXmlNode::Document() const
{
    // Called for its checks: a null handle or a freed node throws here, before m_ref is
    // dereferenced.
    Node();
    return *m_ref->Document;
}

TXmlNode TXmlNode::Wrap(xmlNode *node) const
{
    // A null node gives a null handle, which is how the walking methods report that there is no
    // parent, child or sibling.
    return Document().NodeOf(node);
}

void TXmlNode::CheckParent(const QString &what) const
{
    if (Node()->type != XML_ELEMENT_NODE)
        throw EXmlError(QStringLiteral("Only elements hold %1, not %2").arg(what, NodeName()));
}

TXmlNodeType TXmlNode::NodeType() const
{
    switch (Node()->type) {
    case XML_ELEMENT_NODE: return ntElement;
    case XML_ATTRIBUTE_NODE: return ntAttribute;
    case XML_TEXT_NODE: return ntText;
    case XML_CDATA_SECTION_NODE: return ntCData;
    case XML_COMMENT_NODE: return ntComment;
    case XML_PI_NODE: return ntProcessingInstruction;
    case XML_DOCUMENT_NODE: return ntDocument;
    // Entity references and document type declarations, among others, end up here.
    default: return ntOther;
    }
}

QString TXmlNode::NodeName() const
{
    const xmlNode *node = Node();
    // libxml2 calls these nodes "text", so the DOM name is given by hand.
    if (node->type == XML_TEXT_NODE)
        return QStringLiteral("#text");
    const QString local = XmlText(node->name);
    // The namespace is read for elements and attributes alone, since a document node has other
    // fields in that place.
    if ((node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) && node->ns && node->ns->prefix)
        return XmlText(node->ns->prefix) + QLatin1Char(':') + local;
    return local;
}

QString TXmlNode::LocalName() const
{
    return XmlText(Node()->name);
}

QString TXmlNode::NamespaceURI() const
{
    const xmlNode *node = Node();
    return node->ns ? XmlText(node->ns->href) : QString();
}

QString TXmlNode::Text() const
{
    return TakeXmlText(xmlNodeGetContent(Node()));
}

void TXmlNode::SetText(const QString &text)
{
    xmlNode *node = Node();
    const QByteArray bytes = Utf8(text);
    // These nodes are changed in place, so handles to them stay valid; for an element or attribute
    // it is the old children that are freed, and handles to those raise afterwards.
    if (HoldsContent(node)) {
        xmlNodeSetContentLen(node, Chars(bytes), int(bytes.size()));
        return;
    }
    if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE)
        throw EXmlError(QStringLiteral("The text of %1 cannot be set").arg(NodeName()));
    // FreeNode unlinks the first child, which moves node->children on to the next one until none
    // is left.
    while (node->children)
        Document().FreeNode(node->children);
    // Linked by hand: a text node keeps "&" and "<" as characters, and an attribute takes it too.
    xmlNode *child = xmlNewDocTextLen(node->doc, Chars(bytes), int(bytes.size()));
    child->parent = node;
    node->children = child;
    node->last = child;
}

bool TXmlNode::HasAttribute(const QString &name) const
{
    return xmlHasProp(Node(), Chars(Utf8(name))) != nullptr;
}

QString TXmlNode::Attribute(const QString &name, const QString &defaultValue) const
{
    // Asking first keeps an attribute that is present but empty apart from a missing one: x=""
    // answers an empty string, and defaultValue is used only when x is absent.
    if (!HasAttribute(name))
        return defaultValue;
    return TakeXmlText(xmlGetProp(Node(), Chars(Utf8(name))));
}

void TXmlNode::SetAttribute(const QString &name, const QString &value)
{
    CheckParent(QStringLiteral("attributes"));
    xmlNode *node = Node();
    RemoveAttribute(name);
    QByteArray localName;
    xmlNs *ns = NamespaceOf(node->doc, node, name, localName);
    // Created without a value; the text is then linked as its child, so a value such as "a & b" is
    // held as plain characters and escaped only when the markup is written.
    xmlAttr *attribute = xmlNewNsProp(node, ns, Chars(localName), nullptr);
    const QByteArray bytes = Utf8(value);
    xmlNode *text = xmlNewDocTextLen(node->doc, Chars(bytes), int(bytes.size()));
    attribute->children = text;
    attribute->last = text;
    text->parent = reinterpret_cast<xmlNode *>(attribute);
}

void TXmlNode::RemoveAttribute(const QString &name)
{
    // A declaration's default answers too, but it is no attribute of the element.
    xmlAttr *attribute = xmlHasProp(Node(), Chars(Utf8(name)));
    if (attribute && attribute->type == XML_ATTRIBUTE_NODE)
        Document().FreeNode(reinterpret_cast<xmlNode *>(attribute));
}

QStringList TXmlNode::AttributeNames() const
{
    const xmlNode *node = Node();
    QStringList names;
    // Only elements have a properties list; reading it from another kind of node would misread its
    // memory.
    if (node->type != XML_ELEMENT_NODE)
        return names;
    for (xmlAttr *attribute = node->properties; attribute; attribute = attribute->next) {
        const QString local = XmlText(attribute->name);
        names << (attribute->ns && attribute->ns->prefix ? XmlText(attribute->ns->prefix) + QLatin1Char(':') + local : local);
    }
    return names;
}

TXmlNode TXmlNode::ParentNode() const
{
    // The parent of the root element is the document node, so a climb ends with one handle of type
    // ntDocument before the null one.
    return Wrap(Node()->parent);
}

TXmlNode TXmlNode::FirstChild() const
{
    return Wrap(Node()->children);
}

TXmlNode TXmlNode::LastChild() const
{
    return Wrap(Node()->last);
}

TXmlNode TXmlNode::NextSibling() const
{
    // For an attribute the sibling is the element's next attribute, not a child node.
    return Wrap(Node()->next);
}

TXmlNode TXmlNode::PreviousSibling() const
{
    return Wrap(Node()->prev);
}

QList<TXmlNode> TXmlNode::ChildNodes() const
{
    QList<TXmlNode> nodes;
    for (xmlNode *child = Node()->children; child; child = child->next)
        nodes << Wrap(child);
    return nodes;
}

QList<TXmlNode> TXmlNode::ChildElements(const QString &name) const
{
    QList<TXmlNode> elements;
    for (xmlNode *child = Node()->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        TXmlNode element = Wrap(child);
        // Compares the qualified name: "template" does not find an element written as
        // "xsl:template".
        if (name.isEmpty() || element.NodeName() == name)
            elements << element;
    }
    return elements;
}

TXmlNode TXmlNode::AppendElement(const QString &name)
{
    CheckParent(QStringLiteral("child nodes"));
    xmlNode *node = Node();
    QByteArray localName;
    // The prefix is resolved from the parent, as the new element is not in the tree yet. An
    // unprefixed name gets no namespace; the parent's is not inherited.
    xmlNs *ns = NamespaceOf(node->doc, node, name, localName);
    xmlNode *element = xmlNewDocNode(node->doc, ns, Chars(localName), nullptr);
    return Wrap(xmlAddChild(node, element));
}

// Appending "b" to an element whose last child is the text "a" leaves one text "ab", and the
// handle returned is the one of that earlier node.
TXmlNode TXmlNode::AppendText(const QString &text)
{
    CheckParent(QStringLiteral("child nodes"));
    xmlNode *node = Node();
    const QByteArray bytes = Utf8(text);
    xmlNode *child = xmlNewDocTextLen(node->doc, Chars(bytes), int(bytes.size()));
    // xmlAddChild merges adjacent texts and may free the new node: answer what it kept.
    return Wrap(xmlAddChild(node, child));
}

TXmlNode TXmlNode::AppendComment(const QString &text)
{
    CheckParent(QStringLiteral("child nodes"));
    xmlNode *node = Node();
    return Wrap(xmlAddChild(node, xmlNewDocComment(node->doc, Chars(Utf8(text)))));
}

void TXmlNode::Remove()
{
    xmlNode *node = Node();
    if (node->type == XML_DOCUMENT_NODE)
        throw EXmlError(QStringLiteral("The document node cannot be removed"));
    // FreeNode clears the shared ref, which other handles see, so it must run before this handle
    // lets go of the ref and with it perhaps of the document.
    Document().FreeNode(node);
    m_ref.reset();
}

QList<TXmlNode> TXmlNode::SelectNodes(const QString &xpath) const
{
    xmlNode *node = Node();
    EnsureXmlLibraries();
    TXmlErrorCapture errors;
    TXmlXPathContext context(xmlXPathNewContext(node->doc));
    context->node = node;
    // The context is new for each call, so the prefixes are registered again each time; when a
    // prefix was registered twice, the later URI wins.
    for (const auto &ns : Document().Namespaces)
        xmlXPathRegisterNs(context.get(), Chars(ns.first), Chars(ns.second));
    TXmlXPathObject result(xmlXPathEvalExpression(Chars(Utf8(xpath)), context.get()));
    if (!result)
        RaiseXmlError(QStringLiteral("Invalid XPath expression '%1'").arg(xpath), QString(), errors.FirstError());
    QList<TXmlNode> nodes;
    // An expression with a string, number or boolean result, such as "count(item)", is valid but
    // gives an empty list.
    if (result->type != XPATH_NODESET || !result->nodesetval)
        return nodes;
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
        xmlNode *found = result->nodesetval->nodeTab[i];
        // The result owns its namespace nodes: they die with it.
        if (found->type == XML_NAMESPACE_DECL)
            throw EXmlError(QStringLiteral("The XPath expression '%1' selects namespace nodes, which cannot be held").arg(xpath));
        nodes << Wrap(found);
    }
    return nodes;
}

TXmlNode TXmlNode::SelectSingleNode(const QString &xpath) const
{
    // The whole set is evaluated and wrapped before the first node is taken; no match gives a null
    // handle.
    const QList<TXmlNode> nodes = SelectNodes(xpath);
    return nodes.isEmpty() ? TXmlNode() : nodes.first();
}

QString TXmlNode::Xml() const
{
    xmlNode *node = Node();
    TXmlBuffer buffer(xmlBufferCreate());
    // Level 0 and format 0: no indentation is added to the markup.
    xmlNodeDump(buffer.get(), node->doc, node, 0, 0);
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
    // Throws before m_data is touched, so a failed load leaves the current document as it was.
    if (!document || !context->wellFormed) {
        QString detail = errors.FirstError();
        // The parser's own last error is used only when the capture holds no message.
        if (const xmlError *last = xmlCtxtGetLastError(context.get()); detail.isEmpty() && last && last->message)
            detail = QStringLiteral("line %1: %2").arg(last->line).arg(QString::fromUtf8(last->message).trimmed());
        RaiseXmlError(QStringLiteral("XML error"), sourceName, detail);
    }
    // Handles to nodes of the previous document keep that document alive and usable. The
    // namespaces registered so far stay with it, so prefixes must be registered after loading.
    m_data = std::make_shared<TXmlDocumentData>(std::move(document));
}

void TXmlDocument::LoadFromText(const QString &xml)
{
    // The text has just been converted to UTF-8, so that encoding is forced over whatever the
    // declaration names; text declaring ISO-8859-1 would otherwise be decoded wrongly.
    Load(Utf8(xml), "UTF-8", QString());
}

void TXmlDocument::LoadFromBytes(const QByteArray &bytes, const QString &sourceName)
{
    Load(bytes, nullptr, sourceName);
}

void TXmlDocument::LoadFromFile(const QString &fileName)
{
    // Error messages name the file without its folder.
    Load(ReadFileBytes(fileName), nullptr, QFileInfo(fileName).fileName());
}

_xmlDoc *TXmlDocument::Handle() const
{
    // Borrowed: the tree belongs to m_data, so the pointer must not be freed by the caller or kept
    // across a load.
    return m_data->Document.get();
}

bool TXmlDocument::IsEmpty() const
{
    // Comments and processing instructions do not count: a document with nothing else is empty.
    return xmlDocGetRootElement(Handle()) == nullptr;
}

TXmlNode TXmlDocument::DocumentElement() const
{
    return m_data->NodeOf(xmlDocGetRootElement(Handle()));
}

TXmlNode TXmlDocument::CreateDocumentElement(const QString &name)
{
    xmlNode *root = xmlNewDocNode(Handle(), nullptr, Chars(Utf8(name)), nullptr);
    // libxml2 hands back the replaced root unlinked but not freed. FreeNode releases it, and
    // handles into the old tree raise from then on.
    if (xmlNode *old = xmlDocSetRootElement(Handle(), root))
        m_data->FreeNode(old);
    return m_data->NodeOf(root);
}

void TXmlDocument::RegisterNamespace(const QString &prefix, const QString &uri)
{
    m_data->Namespaces.append({Utf8(prefix), Utf8(uri)});
}

QList<TXmlNode> TXmlDocument::SelectNodes(const QString &xpath) const
{
    const TXmlNode root = DocumentElement();
    // Without a root the answer is an empty list before the expression is even parsed, so a
    // malformed one is not reported.
    if (root.IsNull())
        return {};
    // Evaluated from the document node, one level above the root: a relative path must start with
    // the root's name, as in "catalog/item".
    return m_data->NodeOf(reinterpret_cast<xmlNode *>(Handle())).SelectNodes(xpath);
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
    // Takes over the buffer libxml2 allocated, so it is released on the throw as well as after the
    // copy below.
    TXmlChars owned(output);
    if (!output)
        RaiseXmlError(QStringLiteral("Cannot write the XML document in the encoding %1").arg(encoding), QString(),
                      errors.FirstError());
    // The size is passed because UTF-16 output contains zero bytes, at which a plain C string
    // would end.
    return QByteArray(reinterpret_cast<const char *>(output), size);
}

QString TXmlDocument::Xml(bool indent) const
{
    return QString::fromUtf8(SaveToBytes(QStringLiteral("UTF-8"), indent));
}

void TXmlDocument::SaveToFile(const QString &fileName, const QString &encoding, bool indent) const
{
    // The bytes are complete before the file is touched, so an encoding that fails throws without
    // any writing.
    WriteFileBytes(fileName, SaveToBytes(encoding, indent));
}
