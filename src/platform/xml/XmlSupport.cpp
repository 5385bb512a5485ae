/*
 * Sets up libxml2 and libxslt once per process and turns their callback-style error reports into
 * one message that can be thrown as EXmlError. The set-up replaces process-wide state, the entity
 * loader and the default stylesheet security, so it also affects parsing done elsewhere in the
 * process. A TXmlErrorCapture redirects the libraries' error handlers to itself; code parses or
 * transforms while it lives, then hands its FirstError to RaiseXmlError.
 */
#include "XmlSupport.h"

#include "XmlDocument.h"

#include <libxslt/security.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

xmlExternalEntityLoader DefaultEntityLoader = nullptr;

bool IsNetworkLocation(const char *url)
{
    if (!url)
        return false;
    const QString text = QString::fromUtf8(url).trimmed();
    return text.startsWith(QLatin1String("http:"), Qt::CaseInsensitive)
           || text.startsWith(QLatin1String("https:"), Qt::CaseInsensitive)
           || text.startsWith(QLatin1String("ftp:"), Qt::CaseInsensitive);
}

xmlParserInputPtr RefusingEntityLoader(const char *url, const char *id, xmlParserCtxtPtr context)
{
    if (IsNetworkLocation(url))
        return nullptr;
    // A null or non-network location goes to the loader that was in place before the set-up.
    return DefaultEntityLoader ? DefaultEntityLoader(url, id, context) : nullptr;
}

struct TDefaultSecurity
{
    // libxslt keeps the pointer to its default preferences, not a copy, so their owner is a static
    // that outlives the set-up call.
    TXsltSecurityPrefs Prefs;
};

void CaptureStructured(void *context, xmlErrorPtr error)
{
    static_cast<TXmlErrorCapture *>(context)->AddStructured(error);
}

} // namespace

void CaptureXmlErrorText(void *context, const char *format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    static_cast<TXmlErrorCapture *>(context)->AddText(QString::fromUtf8(buffer));
}

void EnsureXmlLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // The previous loader must be fetched before the replacement goes in, otherwise
        // RefusingEntityLoader would call itself.
        DefaultEntityLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(RefusingEntityLoader);
        // The default prefs hold for stylesheet loading (imports, includes, document()).
        static TDefaultSecurity security{TXsltSecurityPrefs(xsltNewSecurityPrefs())};
        for (xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                          XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
            xsltSetSecurityPrefs(security.Prefs.get(), option, xsltSecurityForbid);
        xsltSetDefaultSecurityPrefs(security.Prefs.get());
    });
}

QString XmlText(const xmlChar *chars)
{
    return chars ? QString::fromUtf8(reinterpret_cast<const char *>(chars)) : QString();
}

QString TakeXmlText(xmlChar *chars)
{
    TXmlChars owned(chars);
    return XmlText(owned.get());
}

TXmlErrorCapture::TXmlErrorCapture()
    : m_savedGeneric(xmlGenericError), m_savedGenericContext(xmlGenericErrorContext),
      m_savedStructured(xmlStructuredError), m_savedStructuredContext(xmlStructuredErrorContext),
      m_savedXsltGeneric(xsltGenericError), m_savedXsltGenericContext(xsltGenericErrorContext)
{
    xmlSetGenericErrorFunc(this, CaptureXmlErrorText);
    xmlSetStructuredErrorFunc(this, CaptureStructured);
    xsltSetGenericErrorFunc(this, CaptureXmlErrorText);
}

TXmlErrorCapture::~TXmlErrorCapture()
{
    // Captures may nest, as long as the inner one is destroyed before the outer one; each puts
    // back what it found.
    xmlSetGenericErrorFunc(m_savedGenericContext, m_savedGeneric);
    xmlSetStructuredErrorFunc(m_savedStructuredContext, m_savedStructured);
    xsltSetGenericErrorFunc(m_savedXsltGenericContext, m_savedXsltGeneric);
}

void TXmlErrorCapture::AddStructured(const xmlError *error)
{
    // Warnings rank below XML_ERR_ERROR and are dropped, as is whatever follows the first error.
    if (!error || !m_firstError.isEmpty() || error->level < XML_ERR_ERROR)
        return;
    const QString message = QString::fromUtf8(error->message ? error->message : "unknown error").trimmed();
    m_firstError = error->line > 0 ? QStringLiteral("line %1: %2").arg(error->line).arg(message) : message;
}

void TXmlErrorCapture::AddText(const QString &text)
{
    // Generic reports arrive in pieces; a line ends a report.
    m_pendingText += text;
    if (!m_pendingText.contains(QLatin1Char('\n')))
        return;
    if (m_firstError.isEmpty())
        m_firstError = m_pendingText.simplified();
    m_pendingText.clear();
}

void RaiseXmlError(const QString &what, const QString &sourceName, const QString &detail)
{
    const QString source = sourceName.isEmpty() ? QString() : QStringLiteral(" in %1").arg(sourceName);
    throw EXmlError(QStringLiteral("%1%2: %3").arg(what, source, detail.isEmpty() ? QStringLiteral("unknown error") : detail));
}
