#pragma once

// An HTTPS server inside the test process, on 127.0.0.1, with the test CA's server
// certificate (tests/fixtures/tls). It is served by whatever event loop runs, such as the
// local loop of a blocking client request. It records every request it reads and answers each
// from a script; a script may also leave a request without an answer.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslServer>
#include <QString>

#include <functional>
#include <utility>

class QTcpSocket;

struct TRecordedRequest
{
    QByteArray Method;
    // The request target: path and query.
    QByteArray Target;
    QList<std::pair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
    // The request as it came, headers and body.
    QByteArray Raw;

    // The value of a header (name compared without regard to case); empty when missing.
    QByteArray Header(const QByteArray &name) const;
    bool HasHeader(const QByteArray &name) const;
};

struct TScriptedAnswer
{
    TScriptedAnswer(int status = 200, const QByteArray &reason = "OK", const QByteArray &body = {},
                    const QList<std::pair<QByteArray, QByteArray>> &headers = {})
        : Status(status), Reason(reason), Body(body), Headers(headers)
    {
    }

    int Status;
    QByteArray Reason;
    QByteArray Body;
    QList<std::pair<QByteArray, QByteArray>> Headers;
    // The request is read and then left without an answer.
    bool NoAnswer = false;
};

class TLocalHttpsServer : public QObject
{
    Q_OBJECT

public:
    using TScript = std::function<TScriptedAnswer(const TRecordedRequest &request)>;

    // Listens on a free port of 127.0.0.1 with the certificates of the folder.
    explicit TLocalHttpsServer(const QString &certificateFolder);
    ~TLocalHttpsServer() override;

    quint16 Port() const;
    // Stops listening: connections are then refused. Listen takes them again on a port.
    void Stop();
    void Listen(quint16 port = 0);
    // "https://127.0.0.1:<port>".
    QString BaseUrl() const;

    // The test CA of a certificate folder, for the clients that are to trust the server.
    static QList<QSslCertificate> TestCaCertificates(const QString &certificateFolder);

    TScript Script;
    QList<TRecordedRequest> Requests;
    // Connections whose TLS handshake completed.
    int Connections = 0;

private:
    void TakeConnections();
    void ReadFrom(QTcpSocket *socket);
    void Answer(QTcpSocket *socket, const TRecordedRequest &request);

    QSslServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
