/*
 * Compiles a stylesheet with libxslt and applies it to documents, giving raw output bytes or
 * decoded text. A load must succeed before the first transformation; the compiled stylesheet and
 * the parameters then stay for later runs, so one load serves many documents. Text and file
 * loading meet in Load, and the text results are decoded from what TransformToBytes returns.
 * Parsing and transforming run under a TXmlErrorCapture, whose first error becomes the message of
 * the EXmlError raised.
 */
#include "XslTransform.h"

#include "TextFiles.h"
#include "XmlSupport.h"

#include <libxslt/security.h>
#include <libxslt/variables.h>
#include <libxslt/xsltutils.h>

#include <QFileInfo>
#include <QStringDecoder>

// Keeps the libxslt handle out of the header, which only declares this class. The stylesheet is
// freed when its last shared owner goes.
class TXslStylesheetData
{
public:
    explicit TXslStylesheetData(TXsltStylesheetHandle stylesheet) : Stylesheet(std::move(stylesheet)) {}
    TXsltStylesheetHandle Stylesheet;
};

namespace {

constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

TXsltSecurityPrefs TransformSecurity()
{
    TXsltSecurityPrefs prefs(xsltNewSecurityPrefs());
    for (xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK,
                                      XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid);
    return prefs;
}

QString DecodeOutput(const QByteArray &bytes, const xmlChar *encoding)
{
    // A stylesheet that names no output encoding is read as UTF-8.
    const QByteArray name = encoding ? QByteArray(reinterpret_cast<const char *>(encoding)) : QByteArray("UTF-8");
    if (name.compare("UTF-8", Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(name.constData());
    if (decoder.isValid())
        return decoder.decode(bytes);
    // Reached when Qt knows no decoder of that name; DecodeText gets the bytes alone.
    return DecodeText(bytes).Text;
}

} // namespace

TXslTransform::TXslTransform() = default;
TXslTransform::~TXslTransform() = default;

// m_stylesheet is assigned only at the very end, so a failed load leaves the earlier stylesheet in
// use. A forcedEncoding overrides the encoding the document declares; null leaves the choice to
// the parser.
void TXslTransform::Load(const QByteArray &bytes, const char *forcedEncoding, const QString &sourceName)
{
    EnsureXmlLibraries();
    TXmlErrorCapture errors;
    TXmlParserContext context(xmlNewParserCtxt());
    TXmlDocHandle document(
        context ? xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()), nullptr, forcedEncoding, ParseOptions)
                : nullptr);
    if (!document || !context->wellFormed)
        RaiseXmlError(QStringLiteral("XSL error"), sourceName, errors.FirstError());
    // The stylesheet owns the document once it is made from it.
    TXsltStylesheetHandle stylesheet(xsltParseStylesheetDoc(document.get()));
    // A stylesheet that came back with errors still owns the document, so the document's handle
    // must let go before the exception unwinds both, or the tree would be freed twice. With no
    // stylesheet the handle keeps the document and frees it.
    if (!stylesheet || stylesheet->errors > 0) {
        if (stylesheet)
            document.release();
        RaiseXmlError(QStringLiteral("XSL error"), sourceName,
                      errors.HasErrors() ? errors.FirstError() : QStringLiteral("the document is not a stylesheet"));
    }
    document.release();
    m_stylesheet = std::make_shared<TXslStylesheetData>(std::move(stylesheet));
}

void TXslTransform::LoadFromText(const QString &xsl)
{
    // The bytes are UTF-8 whatever the text declares, so forcing the encoding keeps a text with
    // encoding="ISO-8859-1" from being misread.
    Load(xsl.toUtf8(), "UTF-8", QString());
}

void TXslTransform::LoadFromFile(const QString &fileName)
{
    Load(ReadFileBytes(fileName), nullptr, QFileInfo(fileName).fileName());
}

void TXslTransform::SetParameter(const QString &name, const QString &value)
{
    for (auto &parameter : m_parameters) {
        // Setting a name again replaces its value: "a" as "1" and then "2" leaves one entry, "2".
        if (parameter.first == name.toUtf8()) {
            parameter.second = value.toUtf8();
            return;
        }
    }
    m_parameters.append({name.toUtf8(), value.toUtf8()});
}

QByteArray TXslTransform::TransformToBytes(const TXmlDocument &document) const
{
    if (!m_stylesheet)
        throw EXmlError(QStringLiteral("No XSL stylesheet is loaded"));
    xsltStylesheet *stylesheet = m_stylesheet->Stylesheet.get();
    TXmlErrorCapture errors;
    TXsltTransformContext context(xsltNewTransformContext(stylesheet, document.Handle()));
    if (!context)
        RaiseXmlError(QStringLiteral("XSL transformation failed"), QString(), errors.FirstError());
    // The context stores only a pointer to these preferences, so they must stay alive while the
    // stylesheet is applied.
    const TXsltSecurityPrefs security = TransformSecurity();
    xsltSetCtxtSecurityPrefs(security.get(), context.get());
    xsltSetTransformErrorFunc(context.get(), &errors, CaptureXmlErrorText);
    for (const auto &parameter : m_parameters) {
        // The value is taken as literal text and not as an XPath expression, so "1+1" stays "1+1"
        // and quotes need no escaping.
        if (xsltQuoteOneUserParam(context.get(), reinterpret_cast<const xmlChar *>(parameter.first.constData()),
                                  reinterpret_cast<const xmlChar *>(parameter.second.constData()))
            != 0)
            RaiseXmlError(QStringLiteral("XSL parameter '%1' cannot be set").arg(QString::fromUtf8(parameter.first)), QString(),
                          errors.FirstError());
    }
    // The parameters argument is null because they are already in the context, which also carries
    // the security preferences and the error handler.
    TXmlDocHandle result(xsltApplyStylesheetUser(stylesheet, document.Handle(), nullptr, nullptr, nullptr, context.get()));
    // An xsl:message with terminate="yes" stops the run and counts as a failure, even when a
    // partial result exists.
    if (!result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED)
        RaiseXmlError(QStringLiteral("XSL transformation failed"), QString(), errors.FirstError());
    xmlChar *output = nullptr;
    int size = 0;
    if (xsltSaveResultToString(&output, &size, result.get(), stylesheet) != 0)
        RaiseXmlError(QStringLiteral("XSL transformation failed"), QString(), QStringLiteral("the result cannot be written"));
    TXmlChars owned(output);
    // An empty result can leave output null, which gives an empty array.
    return output ? QByteArray(reinterpret_cast<const char *>(output), size) : QByteArray();
}

QString TXslTransform::Transform(const TXmlDocument &document) const
{
    const QByteArray bytes = TransformToBytes(document);
    // TransformToBytes has already thrown if no stylesheet is loaded, so m_stylesheet can be
    // dereferenced here.
    return DecodeOutput(bytes, m_stylesheet->Stylesheet->encoding);
}

QString TXslTransform::TransformText(const QString &xml) const
{
    TXmlDocument document;
    document.LoadFromText(xml);
    return Transform(document);
}
