/*
 * Runs an XML text through an XSL stylesheet: both are parsed, and the transformed bytes are
 * decoded as UTF-8. The file variant adds reading the stylesheet, naming its file in errors and
 * adjusting line breaks. One shared renderer is made and destroyed by the unit's start and end
 * calls.
 */
#include "ZBXXslUtils.h"

#include "FilePaths.h"
#include "Format.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "XmlDocument.h"
#include "XslTransform.h"
#include "ZBCommonMessages.h"
#include "ZBLibMessages.h"

#include <memory>

namespace {

std::unique_ptr<TXslRendering> &GlobalRendering()
{
    static std::unique_ptr<TXslRendering> rendering;
    return rendering;
}

} // namespace

QString TXslRendering::ApplyXslToXml(const QString &XmlText, const QString &XslText, TXslOutput xslOutput) const
{
    Q_UNUSED(xslOutput);
    if (!FUseMSXML)
        throw Exception(ZBCommonMessages::SLibXML2NotIncluded());
    TXmlDocument document;
    document.LoadFromText(XmlText);
    TXslTransform stylesheet;
    stylesheet.LoadFromText(XslText);
    return QString::fromUtf8(stylesheet.TransformToBytes(document));
}

QString TXslRendering::ApplyXslFileToXml(const QString &XmlText, const QString &XslFileName, TXslOutput xslOutput) const
{
    if (!FileExists(XslFileName))
        throw Exception(Format(ZBLibMessages::FILE_NOT_FOUND(), {XslFileName}));
    // Stands outside the try, so a reading error passes on as it was raised.
    const QString stylesheet = DecodeText(ReadFileBytes(XslFileName)).Text;
    QString result;
    try {
        result = ApplyXslToXml(XmlText, stylesheet, xslOutput);
    } catch (const Exception &error) {
        // Raised anew as a plain Exception, so a handler for a derived type will not catch it.
        throw Exception(error.Message() + QStringLiteral(" in file ") + XslFileName);
    }
    return AdjustLineBreaks(result);
}

void InitializeZBXXslUtils()
{
    GlobalRendering() = std::make_unique<TXslRendering>();
}

void FinalizeZBXXslUtils()
{
    GlobalRendering().reset();
}

TXslRendering *GlobalXslRendering()
{
    return GlobalRendering().get();
}
