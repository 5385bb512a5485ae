#pragma once

// Blocking HTTPS requests over QtNetwork. A request runs a local event loop until the answer
// is in, so the caller's thread keeps serving its other events meanwhile. The connection is
// TLS 1.2 or later with the peer's certificate and host name checked against the system's
// certificate authorities and any extra ones given; redirects are answered, never followed.
// Only "https" URLs are taken, so that no header travels in clear.

#include "Exceptions.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <memory>
#include <utility>

// A request that got no HTTP answer: a refused or broken connection, an unknown host, a
// refused certificate, no answer within the read time-out, or an address that is not https.
HV_DECLARE_EXCEPTION(ENetworkError, Exception)

// An HTTP answer, whatever its status.
struct THttpResponse
{
    int StatusCode = 0;
    QString ReasonPhrase;
    QByteArray Body;
};

using THttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

class THttpsClient
{
public:
    static constexpr int DefaultReadTimeout = 30000;

    THttpsClient();
    ~THttpsClient();
    THttpsClient(const THttpsClient &) = delete;
    THttpsClient &operator=(const THttpsClient &) = delete;

    // Milliseconds without a step forward (connection, handshake, data either way) after which
    // a request is given up.
    int ReadTimeout() const;
    void SetReadTimeout(int milliseconds);
    // Certificate authorities trusted besides the system's.
    void SetExtraCaCertificates(const QList<QSslCertificate> &certificates);

    // Posts the body with the headers and answers the HTTP answer, whatever its status.
    // Raises ENetworkError when there is none; "No answer from <host> after <n> ms" when the
    // read time-out passed.
    THttpResponse Post(const QUrl &url, const THttpHeaders &headers, const QByteArray &body);

    // A valid URL of scheme "https" with a host: the only kind Post takes.
    static bool IsHttpsUrl(const QUrl &url);
    // Whether this system can make TLS connections at all.
    static bool IsTlsAvailable();

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};
