/*
 * Sends a POST over TLS and waits in a local event loop until the reply finishes or stalls. Post
 * checks the address and TLS support first, then MakeRequest checks the headers, so bad input
 * raises ENetworkError before anything is sent. The network manager, TLS settings and time-out
 * live in TPrivate and are shared by successive calls. After the wait, a time-out is reported
 * first, then a missing HTTP status, and otherwise the answer is returned.
 */
#include "HttpsClient.h"

#include "Format.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace {

// The reply is freed when the request ends, however it ends.
struct TReplyDeleter
{
    void operator()(QNetworkReply *reply) const { delete reply; }
};
using TReplyPtr = std::unique_ptr<QNetworkReply, TReplyDeleter>;

void CheckHttpsUrl(const QUrl &url)
{
    if (!THttpsClient::IsHttpsUrl(url))
        throw ENetworkError(Format(QStringLiteral("Only https addresses are taken, not \"%s\"."),
                                   {url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)}));
}

// A line break in a header would end it and start another: a value that came from outside
// must not add headers to the request.
void CheckHeader(const QByteArray &name, const QByteArray &value)
{
    const auto breaksLine = [](const QByteArray &text) {
        return text.contains('\r') || text.contains('\n') || text.contains('\0');
    };
    if (name.isEmpty() || breaksLine(name) || breaksLine(value))
        throw ENetworkError(Format(QStringLiteral("The header \"%s\" holds a line break."), {QString::fromUtf8(name)}));
}

// Raises ENetworkError for a header that CheckHeader refuses. A repeated name overwrites the
// earlier value: setRawHeader keeps the last one.
QNetworkRequest MakeRequest(const QUrl &url, const THttpHeaders &headers, const QSslConfiguration &tls)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    // A redirect is answered to the caller: following it would carry the headers elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Each request stands alone: it neither reads nor fills a cache, and no cookies are loaded or
    // saved automatically.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const auto &[name, value] : headers) {
        CheckHeader(name, value);
        request.setRawHeader(name, value);
    }
    return request;
}

// TLS 1.2 or later with the peer checked. The system's certificate authorities are those of
// the default configuration; naming any authority replaces them, so extra ones come with the
// system's named again.
QSslConfiguration TlsConfiguration(const QList<QSslCertificate> &extraCaCertificates)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // An empty list skips this and keeps the default authorities.
    if (!extraCaCertificates.isEmpty())
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + extraCaCertificates);
    return tls;
}

} // namespace

struct THttpsClient::TPrivate
{
    // A QNetworkAccessManager belongs to the thread that creates it, so the client must be used
    // from that same thread.
    QNetworkAccessManager Manager;
    QSslConfiguration Tls = TlsConfiguration({});
    int ReadTimeout = DefaultReadTimeout;
};

THttpsClient::THttpsClient()
    : d(std::make_unique<TPrivate>())
{
}

// Defined here because unique_ptr needs the complete TPrivate to delete it.
THttpsClient::~THttpsClient() = default;

int THttpsClient::ReadTimeout() const
{
    return d->ReadTimeout;
}

// Zero or a negative value turns the idle timer off, and Post then waits until the reply finishes
// by itself.
void THttpsClient::SetReadTimeout(int milliseconds)
{
    d->ReadTimeout = milliseconds;
}

void THttpsClient::SetExtraCaCertificates(const QList<QSslCertificate> &certificates)
{
    // Rebuilds the whole configuration, so a new list replaces the previous extras instead of
    // adding to them.
    d->Tls = TlsConfiguration(certificates);
}

THttpResponse THttpsClient::Post(const QUrl &url, const THttpHeaders &headers, const QByteArray &body)
{
    CheckHttpsUrl(url);
    if (!IsTlsAvailable())
        throw ENetworkError(QStringLiteral("Secure connections (TLS) are not available on this system."));
    // Declared before the loop and timer, so it is destroyed after them, when their connections
    // are already gone.
    const TReplyPtr reply(d->Manager.post(MakeRequest(url, headers, d->Tls), body));

    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer idle;
    bool timedOut = false;
    if (d->ReadTimeout > 0) {
        idle.setSingleShot(true);
        idle.setInterval(d->ReadTimeout);
        // The time-out counts from the last step forward: the handshake done, the request
        // sent, data moved either way.
        const auto restart = [&idle] { idle.start(); };
        QObject::connect(reply.get(), &QNetworkReply::encrypted, &idle, restart);
        QObject::connect(reply.get(), &QNetworkReply::requestSent, &idle, restart);
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &idle, restart);
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &idle, restart);
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &idle, restart);
        QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
            // Set before abort(), which makes the reply emit finished and so ends the loop; the
            // flag tells this end from an ordinary one.
            timedOut = true;
            reply->abort();
        });
        idle.start();
    }
    // A reply that has already finished will not emit finished again, and the loop would then
    // never quit. User input is held back during the wait, so a click or key cannot start another
    // action in the middle of it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    idle.stop();

    // Tested before the status, because an aborted reply may already have one while its body is
    // incomplete.
    if (timedOut)
        throw ENetworkError(Format(QStringLiteral("No answer from %s after %d ms"), {url.host(), d->ReadTimeout}));
    // The status tells whether an HTTP answer came. Qt also reports 404 or 500 as errors, but they
    // have a status and so are returned to the caller.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw ENetworkError(reply->errorString());
    THttpResponse response;
    response.StatusCode = status.toInt();
    response.ReasonPhrase = QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    response.Body = reply->readAll();
    return response;
}

bool THttpsClient::IsHttpsUrl(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool THttpsClient::IsTlsAvailable()
{
    return QSslSocket::supportsSsl();
}
