/*
 * Accepts TLS connections, collects their bytes and answers each complete request from the script.
 * TakeConnections wires up a socket, ReadFrom adds its bytes to that socket's entry in m_buffers,
 * TakeRequest cuts off whole requests, and Answer writes the reply and closes the connection.
 * Everything runs on signals, so the thread's event loop must be running for a client to be
 * served.
 */
#include "LocalHttpsServer.h"

#include <QFile>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <stdexcept>

namespace {

QByteArray ReadFixture(const QString &fileName)
{
    QFile file(fileName);
    // A missing fixture throws, also out of the server's constructor, so a test cannot go on
    // without its certificates.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + fileName.toStdString());
    return file.readAll();
}

// Splits one request off the front of the buffer when it is complete.
bool TakeRequest(QByteArray &buffer, TRecordedRequest &request)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    // Splitting at the line feed leaves a carriage return on each line, which the trimming below
    // removes.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // Filled aside, so that request and buffer stay untouched when the body is not complete yet.
    TRecordedRequest taken;
    // value gives an empty array for a part that is missing, so a malformed request line does not
    // fail here.
    taken.Method = requestLine.value(0);
    taken.Target = requestLine.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        taken.Headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // The 4 is the blank-line separator: headers ending at 40 with a Content-Length of 10 make 54
    // bytes. With fewer in the buffer the request waits for more.
    const qsizetype total = headerEnd + 4 + contentLength;
    if (buffer.size() < total)
        return false;
    taken.Body = buffer.mid(headerEnd + 4, contentLength);
    taken.Raw = buffer.left(total);
    buffer.remove(0, total);
    request = std::move(taken);
    return true;
}

} // namespace

QByteArray TRecordedRequest::Header(const QByteArray &name) const
{
    // The first match wins when a header occurs more than once.
    for (const auto &[headerName, value] : Headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool TRecordedRequest::HasHeader(const QByteArray &name) const
{
    for (const auto &header : Headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

TLocalHttpsServer::TLocalHttpsServer(const QString &certificateFolder)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(ReadFixture(certificateFolder + QStringLiteral("/server.crt"))));
    tls.setPrivateKey(QSslKey(ReadFixture(certificateFolder + QStringLiteral("/server.key")), QSsl::Rsa));
    // Clients are not asked for a certificate of their own.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(tls);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &TLocalHttpsServer::TakeConnections);
    Listen();
}

void TLocalHttpsServer::Stop()
{
    // Only ends the listening; sockets already taken stay open.
    m_server.close();
}

// Port 0 lets the system choose. To listen on the same port again, read Port before Stop, since a
// closed server reports 0.
void TLocalHttpsServer::Listen(quint16 port)
{
    if (!m_server.listen(QHostAddress::LocalHost, port))
        throw std::runtime_error("the local HTTPS server cannot listen: " + m_server.errorString().toStdString());
}

TLocalHttpsServer::~TLocalHttpsServer()
{
    m_server.close();
}

quint16 TLocalHttpsServer::Port() const
{
    return m_server.serverPort();
}

QString TLocalHttpsServer::BaseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(Port());
}

QList<QSslCertificate> TLocalHttpsServer::TestCaCertificates(const QString &certificateFolder)
{
    return QSslCertificate::fromData(ReadFixture(certificateFolder + QStringLiteral("/ca.crt")));
}

void TLocalHttpsServer::TakeConnections()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (m_server.hasPendingConnections()) {
        QTcpSocket *socket = m_server.nextPendingConnection();
        ++Connections;
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The buffer goes with its socket, so a later socket at the same address cannot
            // inherit old bytes.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Bytes may have arrived before readyRead was connected, and no signal would announce them
        // again.
        ReadFrom(socket);
    }
}

void TLocalHttpsServer::ReadFrom(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    TRecordedRequest request;
    while (TakeRequest(buffer, request)) {
        // Recorded before the script runs, so a script can count the current request in Requests.
        Requests.append(request);
        Answer(socket, request);
    }
}

void TLocalHttpsServer::Answer(QTcpSocket *socket, const TRecordedRequest &request)
{
    // Without a script each request gets the default answer, 200 OK with an empty body.
    const TScriptedAnswer answer = Script ? Script(request) : TScriptedAnswer();
    // The socket stays open, so the client waits until it gives up by itself.
    if (answer.NoAnswer)
        return;
    QByteArray text = "HTTP/1.1 " + QByteArray::number(answer.Status) + ' ' + answer.Reason + "\r\n";
    for (const auto &[name, value] : answer.Headers)
        text += name + ": " + value + "\r\n";
    // Length and connection headers are added here, so a script should not supply them itself.
    text += "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\nConnection: close\r\n\r\n";
    text += answer.Body;
    socket->write(text);
    // Closes only after the written bytes have gone out, so the answer is not cut short.
    socket->disconnectFromHost();
}
