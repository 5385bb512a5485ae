#pragma once

// What the DOM and the transformation share of libxml2 and libxslt: one-time set-up of the
// libraries, owning handles for their objects, and the capture of their error reports.
// Only the library's own sources include this header.

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>

#include <QString>

#include <memory>

// Initialises both libraries once: parser set-up, an entity loader that refuses network
// locations, and the default security of stylesheets (no network, no file writes).
void EnsureXmlLibraries();

struct TXmlFreeDoc { void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); } };
struct TXmlFreeChars { void operator()(xmlChar *chars) const { xmlFree(chars); } };
struct TXmlFreeParserContext { void operator()(xmlParserCtxt *context) const { xmlFreeParserCtxt(context); } };
struct TXmlFreeXPathContext { void operator()(xmlXPathContext *context) const { xmlXPathFreeContext(context); } };
struct TXmlFreeXPathObject { void operator()(xmlXPathObject *object) const { xmlXPathFreeObject(object); } };
struct TXmlFreeBuffer { void operator()(xmlBuffer *buffer) const { xmlBufferFree(buffer); } };
struct TXsltFreeStylesheet { void operator()(xsltStylesheet *style) const { xsltFreeStylesheet(style); } };
struct TXsltFreeTransformContext { void operator()(xsltTransformContext *context) const { xsltFreeTransformContext(context); } };
struct TXsltFreeSecurityPrefs { void operator()(xsltSecurityPrefs *prefs) const { xsltFreeSecurityPrefs(prefs); } };

using TXmlDocHandle = std::unique_ptr<xmlDoc, TXmlFreeDoc>;
using TXmlChars = std::unique_ptr<xmlChar, TXmlFreeChars>;
using TXmlParserContext = std::unique_ptr<xmlParserCtxt, TXmlFreeParserContext>;
using TXmlXPathContext = std::unique_ptr<xmlXPathContext, TXmlFreeXPathContext>;
using TXmlXPathObject = std::unique_ptr<xmlXPathObject, TXmlFreeXPathObject>;
using TXmlBuffer = std::unique_ptr<xmlBuffer, TXmlFreeBuffer>;
using TXsltStylesheetHandle = std::unique_ptr<xsltStylesheet, TXsltFreeStylesheet>;
using TXsltTransformContext = std::unique_ptr<xsltTransformContext, TXsltFreeTransformContext>;
using TXsltSecurityPrefs = std::unique_ptr<xsltSecurityPrefs, TXsltFreeSecurityPrefs>;

// The text of libxml2 characters; empty for none.
QString XmlText(const xmlChar *chars);
// Takes ownership of libxml2 characters and answers their text.
QString TakeXmlText(xmlChar *chars);

// Collects the error reports of both libraries while it lives (instead of their printing
// them) and restores the previous handlers afterwards.
class TXmlErrorCapture
{
public:
    TXmlErrorCapture();
    ~TXmlErrorCapture();
    TXmlErrorCapture(const TXmlErrorCapture &) = delete;
    TXmlErrorCapture &operator=(const TXmlErrorCapture &) = delete;

    // The first error reported, "line N: message" when it has a line.
    QString FirstError() const { return m_firstError.isEmpty() ? m_pendingText.simplified() : m_firstError; }
    bool HasErrors() const { return !FirstError().isEmpty(); }
    void AddStructured(const xmlError *error);
    void AddText(const QString &text);

private:
    QString m_firstError;
    QString m_pendingText;
    xmlGenericErrorFunc m_savedGeneric;
    void *m_savedGenericContext;
    xmlStructuredErrorFunc m_savedStructured;
    void *m_savedStructuredContext;
    xmlGenericErrorFunc m_savedXsltGeneric;
    void *m_savedXsltGenericContext;
};

// The printf-style error handler that hands a report to the TXmlErrorCapture given as context.
void CaptureXmlErrorText(void *context, const char *format, ...);

// Raises EXmlError "XML error in <source> at line N: message".
[[noreturn]] void RaiseXmlError(const QString &what, const QString &sourceName, const QString &detail);
