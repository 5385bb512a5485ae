#pragma once

// XSL transformations over libxslt: a stylesheet loaded from text or a file transforms
// documents into text. Stylesheets may not write files, create folders or reach the
// network (neither reading nor writing).

#include "XmlDocument.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class TXslStylesheetData;

class TXslTransform
{
public:
    TXslTransform();
    ~TXslTransform();

    // Raise EXmlError (naming the line) for a text that is not XML or not a stylesheet.
    void LoadFromText(const QString &xsl);
    void LoadFromFile(const QString &fileName);
    bool IsLoaded() const { return m_stylesheet != nullptr; }

    // A top-level parameter of the stylesheet, passed as a text value.
    void SetParameter(const QString &name, const QString &value);
    void ClearParameters() { m_parameters.clear(); }

    // The result as the output method writes it, decoded from the output's encoding.
    QString Transform(const TXmlDocument &document) const;
    QString TransformText(const QString &xml) const;
    // The result's bytes in the output's encoding.
    QByteArray TransformToBytes(const TXmlDocument &document) const;

private:
    void Load(const QByteArray &bytes, const char *forcedEncoding, const QString &sourceName);
    std::shared_ptr<TXslStylesheetData> m_stylesheet;
    QList<QPair<QByteArray, QByteArray>> m_parameters;
};
