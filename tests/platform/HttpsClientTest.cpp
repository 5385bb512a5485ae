// The blocking HTTPS client against a server in the test process.

#include "HttpsClient.h"

#include "LocalHttpsServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

QString TlsFolder()
{
    return QStringLiteral(HV_TEST_FIXTURES "/tls");
}

const THttpHeaders Plain{{"Content-Type", "text/plain"}};

class HttpsClientTest : public ::testing::Test
{
protected:
    // Without the test authority the handshake fails, as the client in the certificate test below
    // shows.
    void SetUp() override { m_client.SetExtraCaCertificates(TLocalHttpsServer::TestCaCertificates(TlsFolder())); }

    // The port comes from the running server. The host can be changed to try another name against
    // the same certificate.
    QUrl Url(const QString &pathAndQuery, const QString &host = QStringLiteral("127.0.0.1")) const
    {
        return QUrl(QStringLiteral("https://%1:%2%3").arg(host).arg(m_server.Port()).arg(pathAndQuery));
    }

    // Declared before the client, so it is built first and destroyed last.
    TLocalHttpsServer m_server{TlsFolder()};
    THttpsClient m_client;
};

TEST_F(HttpsClientTest, AnswersStatusReasonAndBodyOfEveryStatus)
{
    const struct
    {
        int Status;
        const char *Reason;
        const char *Body;
    } cases[] = {
        {200, "OK", "fine"}, {201, "Created", ""}, {401, "Unauthorized", "denied"}, {404, "Not Found", "where"},
        {503, "Service Unavailable", "busy"},
    };
    for (const auto &item : cases) {
        // The script is replaced in each round, so the one request of that round gets this item's
        // answer.
        m_server.Script = [&item](const TRecordedRequest &) {
            return TScriptedAnswer{item.Status, item.Reason, item.Body};
        };
        const THttpResponse response = m_client.Post(Url(QStringLiteral("/path?a=1&b=2")), {{"X-Test", "yes"}, {"Content-Type", "text/plain"}}, "data");
        EXPECT_EQ(response.StatusCode, item.Status);
        EXPECT_EQ(response.ReasonPhrase, QLatin1String(item.Reason));
        EXPECT_EQ(response.Body, QByteArray(item.Body));
    }
    // One request for each of the five cases. The assertion stops the test before first() would
    // read an empty list.
    ASSERT_EQ(m_server.Requests.size(), 5);
    const TRecordedRequest &request = m_server.Requests.first();
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Target, "/path?a=1&b=2");
    EXPECT_EQ(request.Header("X-Test"), "yes");
    EXPECT_EQ(request.Body, "data");
}

TEST_F(HttpsClientTest, RedirectIsAnsweredNotFollowed)
{
    m_server.Script = [](const TRecordedRequest &) {
        return TScriptedAnswer{302, "Found", "moved", {{"Location", "/elsewhere"}}};
    };
    // The 302 comes back to the caller as it is; following it would record a second request, for
    // /elsewhere.
    EXPECT_EQ(m_client.Post(Url(QStringLiteral("/start")), Plain, {}).StatusCode, 302);
    ASSERT_EQ(m_server.Requests.size(), 1);
    EXPECT_EQ(m_server.Requests.first().Target, "/start");
}

TEST_F(HttpsClientTest, HostNameIsCheckedAgainstTheCertificate)
{
    EXPECT_EQ(m_client.Post(Url(QStringLiteral("/"), QStringLiteral("localhost")), Plain, {}).StatusCode, 200);
    THttpsClient untrusting;
    EXPECT_THROW(untrusting.Post(Url(QStringLiteral("/")), Plain, {}), ENetworkError);
    // The one request is that of localhost. The client without the test authority fails before it
    // has sent any.
    EXPECT_EQ(m_server.Requests.size(), 1);
}

TEST_F(HttpsClientTest, OnlyHttpsAddressesAreTaken)
{
    // The third address has the right scheme but no host, and the last has no scheme at all.
    const QString addresses[] = {QStringLiteral("http://127.0.0.1:%1/").arg(m_server.Port()),
                                 QStringLiteral("ftp://127.0.0.1/"), QStringLiteral("https:///path"),
                                 QStringLiteral("not a url")};
    for (const QString &address : addresses)
        EXPECT_THROW(m_client.Post(QUrl(address), Plain, {}), ENetworkError) << qPrintable(address);
    // Connections are counted rather than requests, so that even a connection opened and dropped
    // without a request would show.
    EXPECT_EQ(m_server.Connections, 0);
}

TEST_F(HttpsClientTest, HeaderWithALineBreakIsRefusedBeforeAnyConnection)
{
    // Breaks are tried inside a value, at its end and inside a name, then a zero byte. That one
    // needs the explicit length 3, since a plain literal would end at the zero.
    const THttpHeaders headers[] = {
        {{"X-Key", "value\r\nX-Injected: yes"}},
        {{"X-Key", "value\n"}},
        {{"X-Key\r\nX-Injected", "yes"}},
        {{"X-Key", QByteArray("a\0b", 3)}},
    };
    for (const THttpHeaders &header : headers)
        EXPECT_THROW(m_client.Post(Url(QStringLiteral("/")), header, {}), ENetworkError);
    EXPECT_EQ(m_server.Connections, 0);
}

TEST_F(HttpsClientTest, NoAnswerWithinTheReadTimeOutRaises)
{
    // A short limit keeps the test quick, and the same number has to come back in the message.
    m_client.SetReadTimeout(300);
    m_server.Script = [](const TRecordedRequest &) {
        TScriptedAnswer answer;
        answer.NoAnswer = true;
        return answer;
    };
    EXPECT_EQ(ErrorMessageOf([this] { m_client.Post(Url(QStringLiteral("/")), Plain, {}); }),
              QStringLiteral("No answer from 127.0.0.1 after 300 ms"));
    // An empty script brings back the server's default answer with status 200, which shows that
    // the same client still works after a time-out.
    m_server.Script = {};
    m_client.SetReadTimeout(THttpsClient::DefaultReadTimeout);
    EXPECT_EQ(m_client.Post(Url(QStringLiteral("/")), Plain, {}).StatusCode, 200);
}

TEST_F(HttpsClientTest, RefusedConnectionRaisesANetworkError)
{
    // Built while the server still runs, so that the URL names a port that was in use until Stop.
    const QUrl url = Url(QStringLiteral("/"));
    m_server.Stop();
    const QString message = ErrorMessageOf([&] { m_client.Post(url, Plain, {}); });
    EXPECT_FALSE(message.isEmpty());
    EXPECT_THROW(m_client.Post(url, Plain, {}), ENetworkError);
}

} // namespace
