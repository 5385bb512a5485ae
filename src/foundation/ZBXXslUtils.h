#pragma once

// XSL transformation of XML text, with one process-wide renderer (GlobalXslRendering)
// that lives between InitializeZBXXslUtils and FinalizeZBXXslUtils.

#include <QString>

// The output kind a caller asks for; the result does not depend on it.
enum TXslOutput { xoHTML, xoXML, xoFO, xoDefault };

class TXslRendering
{
public:
    TXslRendering() = default;

    // Off, every transformation is refused.
    bool UseMSXML() const { return FUseMSXML; }
    void SetUseMSXML(bool value) { FUseMSXML = value; }

    // The XML text transformed by the stylesheet text; the transformation's own error when
    // either text is not well formed.
    QString ApplyXslToXml(const QString &XmlText, const QString &XslText, TXslOutput xslOutput) const;
    // The stylesheet read from a UTF-8 file; errors name the file; line breaks of the result
    // are CR LF.
    QString ApplyXslFileToXml(const QString &XmlText, const QString &XslFileName, TXslOutput xslOutput) const;

private:
    bool FUseMSXML = true;
};

void InitializeZBXXslUtils();
void FinalizeZBXXslUtils();
// nullptr outside the unit's lifetime.
TXslRendering *GlobalXslRendering();
