#pragma once

// The baseline of the benchmarks over a dictionary folder: libxml2 alone parsing every XML
// file under it, as xmllint would read them.

#include <QDirIterator>
#include <QString>
#include <QStringList>

#include <libxml/parser.h>

// Every "*.xml" under the root, subfolders too, in name order: listed once, so that a
// timed parse measures the reading alone.
inline QStringList XmlFiles(const QString &root)
{
    QStringList files;
    QDirIterator found(root, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        files << found.next();
    files.sort();
    return files;
}

// Parses the files; answers the number parsed.
inline int ParseWithLibxml2(const QStringList &files)
{
    int parsed = 0;
    for (const QString &file : files) {
        xmlDocPtr document = xmlReadFile(file.toLocal8Bit().constData(), nullptr, XML_PARSE_NONET);
        if (document) {
            ++parsed;
            xmlFreeDoc(document);
        }
    }
    return parsed;
}

// Lists and parses every "*.xml" under the root.
inline int ParseWithLibxml2(const QString &root)
{
    return ParseWithLibxml2(XmlFiles(root));
}
