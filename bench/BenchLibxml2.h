#pragma once

// The baseline of the benchmarks over a dictionary folder: libxml2 alone parsing every XML
// file under it, as xmllint would read them.

#include <QDirIterator>
#include <QString>

#include <libxml/parser.h>

// Parses every "*.xml" under the root, subfolders too; answers the number parsed.
inline int ParseWithLibxml2(const QString &root)
{
    int parsed = 0;
    QDirIterator files(root, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        xmlDocPtr document = xmlReadFile(files.next().toLocal8Bit().constData(), nullptr, XML_PARSE_NONET);
        if (document) {
            ++parsed;
            xmlFreeDoc(document);
        }
    }
    return parsed;
}
