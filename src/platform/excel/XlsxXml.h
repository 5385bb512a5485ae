#pragma once

// libxml2 helpers shared by the workbook reader and the template filler (not part of the
// library's public headers: they name libxml2 types).

#include "XlsxCells.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <libxml/tree.h>

class TXlsxReader;

// A parsed package part, freed on destruction. No network access and no type declaration
// (so no entity) is accepted; a part that is no well-formed XML raises EXlsxError.
class TXlsxXmlPart
{
public:
    TXlsxXmlPart(const QByteArray &xml, const QString &fileName);
    ~TXlsxXmlPart();
    TXlsxXmlPart(const TXlsxXmlPart &) = delete;
    TXlsxXmlPart &operator=(const TXlsxXmlPart &) = delete;

    xmlDocPtr Document() const { return m_doc; }
    xmlNode *Root() const;
    QByteArray Serialize() const;

private:
    xmlDocPtr m_doc = nullptr;
};

// A C string as libxml2's character type.
inline const xmlChar *XmlName(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

bool XmlIsElement(const xmlNode *node, const char *localName);
QList<xmlNode *> XmlChildren(const xmlNode *parent, const char *localName);
xmlNode *XmlChild(const xmlNode *parent, const char *localName);
// The attribute without namespace; "" when missing.
QString XmlAttribute(const xmlNode *node, const char *name);
// The "id" attribute in the relationships namespace.
QString XmlRelationshipId(const xmlNode *node);
// The text of a string item (<si> or <is>): its <t> elements, rich runs included, without
// phonetic runs.
QString XmlStringItemText(const xmlNode *item);
QString XlsxNodeText(const xmlNode *node);
TXlsxCell XmlCellValue(const xmlNode *cell, const TXlsxReader &reader);
