#pragma once

// An XML document object model over libxml2: load from text, bytes or a file (errors name
// the line), walk and change elements, attributes and texts, select nodes with XPath, and
// save in a chosen encoding. Loading never fetches anything from the network and does not
// expand external entities.

#include "Exceptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

HV_DECLARE_EXCEPTION(EXmlError, Exception)

struct _xmlNode;
struct _xmlDoc;
class TXmlDocumentData;
class TXmlNodeRef;

enum TXmlNodeType { ntElement, ntAttribute, ntText, ntCData, ntComment, ntProcessingInstruction, ntDocument, ntOther };

// A node of a document. Copies refer to the same node; the document lives as long as any
// of its nodes is held. A node that leaves the document (removed, or replaced by SetText
// or CreateDocumentElement), and every node inside it, is freed: handles to them stay
// safe to hold, and using one raises EXmlError.
class TXmlNode
{
public:
    TXmlNode() = default;

    // Null: no node at all (a handle to a freed node is not null, it raises when used).
    bool IsNull() const { return !m_ref; }
    explicit operator bool() const { return !IsNull(); }
    bool operator==(const TXmlNode &other) const { return m_ref == other.m_ref; }

    TXmlNodeType NodeType() const;
    // The qualified name ("xsl:template"); "#text" for texts.
    QString NodeName() const;
    QString LocalName() const;
    QString NamespaceURI() const;
    // The text content of the node and all its descendants.
    QString Text() const;
    // Replaces the children of an element by one text (characters are kept as they are).
    void SetText(const QString &text);

    bool HasAttribute(const QString &name) const;
    QString Attribute(const QString &name, const QString &defaultValue = QString()) const;
    void SetAttribute(const QString &name, const QString &value);
    void RemoveAttribute(const QString &name);
    QStringList AttributeNames() const;

    TXmlNode ParentNode() const;
    TXmlNode FirstChild() const;
    TXmlNode LastChild() const;
    TXmlNode NextSibling() const;
    TXmlNode PreviousSibling() const;
    QList<TXmlNode> ChildNodes() const;
    // The child elements, all of them or those of one name.
    QList<TXmlNode> ChildElements(const QString &name = QString()) const;

    TXmlNode AppendElement(const QString &name);
    TXmlNode AppendText(const QString &text);
    TXmlNode AppendComment(const QString &text);
    // Takes the node out of its document and frees it; this handle becomes null, other
    // handles to the node or its descendants raise EXmlError when used.
    void Remove();

    // XPath relative to this node, with the document's registered namespace prefixes.
    QList<TXmlNode> SelectNodes(const QString &xpath) const;
    TXmlNode SelectSingleNode(const QString &xpath) const;
    // The node's markup.
    QString Xml() const;

private:
    friend class TXmlDocument;
    friend class TXmlDocumentData;
    explicit TXmlNode(std::shared_ptr<TXmlNodeRef> ref);
    // The node; EXmlError for a null handle or a freed node.
    _xmlNode *Node() const;
    TXmlDocumentData &Document() const;
    TXmlNode Wrap(_xmlNode *node) const;
    void CheckParent(const QString &what) const;

    std::shared_ptr<TXmlNodeRef> m_ref;
};

class TXmlDocument
{
public:
    // An empty document (no root element).
    TXmlDocument();

    void LoadFromText(const QString &xml);
    // Bytes in the encoding their declaration or byte-order mark names (UTF-8 otherwise);
    // sourceName names them in error messages.
    void LoadFromBytes(const QByteArray &bytes, const QString &sourceName = QString());
    // Raises EFOpenError when the file cannot be read, EXmlError when it is not XML.
    void LoadFromFile(const QString &fileName);

    bool IsEmpty() const;
    TXmlNode DocumentElement() const;
    // Makes a new root element, replacing the current one.
    TXmlNode CreateDocumentElement(const QString &name);
    void RegisterNamespace(const QString &prefix, const QString &uri);

    QList<TXmlNode> SelectNodes(const QString &xpath) const;
    TXmlNode SelectSingleNode(const QString &xpath) const;

    // The document as text (its declaration names UTF-8).
    QString Xml(bool indent = false) const;
    // The document's bytes in the encoding named ("UTF-8", "ISO-8859-1", "UTF-16"...).
    QByteArray SaveToBytes(const QString &encoding = QStringLiteral("UTF-8"), bool indent = false) const;
    // Writes through a temporary file, so a failure leaves the old file whole.
    void SaveToFile(const QString &fileName, const QString &encoding = QStringLiteral("UTF-8"), bool indent = false) const;

    _xmlDoc *Handle() const;

private:
    void Load(const QByteArray &bytes, const char *forcedEncoding, const QString &sourceName);
    std::shared_ptr<TXmlDocumentData> m_data;
};
