// The machine-translation client: cutting and encoding texts, and its requests, token and
// errors against an HTTPS server in the test process.

#include "ZBMSAzureTranslator.h"

#include "HttpsClient.h"
#include "LocalHttpsServer.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Cases search requests and error messages for this text, to show where the key appears and where
// it must not.
const QString Key = QStringLiteral("key-0123456789abcdef");
// In milliseconds, the unit of the clock the fixture supplies.
constexpr qint64 Minute = 60 * 1000;

// The macro has to expand to a string literal, which the compiler joins with the folder name.
QString TlsFolder()
{
    return QStringLiteral(HV_TEST_FIXTURES "/tls");
}

// A text over the limit is cut behind the last sentence mark within reach, then behind a clause
// mark, then behind a blank. A comma at 8000 wins over a blank at 9500; a full stop at 9900 is out
// of reach, so the one at 9000 is used. With no mark at all the cut falls at 9799.
TEST(AzureSplit, CutsAtSentenceClauseOrWordEnds)
{
    // Positions count from one, so a cut behind a mark at 9000 leaves a part of 9000 characters.
    // The mark overwrites as many characters as it has, which keeps the total length.
    const auto text = [](int length, std::initializer_list<std::pair<int, QString>> marks) {
        QString result(length, QLatin1Char('a'));
        for (const auto &[position, mark] : marks)
            result.replace(position - 1, mark.size(), mark);
        return result;
    };
    // The emoji takes two UTF-16 units, the 9799th and 9800th; a cut at 9799 would split the pair,
    // so it moves back to 9798. An empty text gives one empty part, not an empty list.
    const struct
    {
        const char *Case;
        QString Text;
        QList<qsizetype> Lengths;
    } cases[] = {
        {"at the limit", text(9800, {}), {9800}},
        {"one over", text(9801, {}), {9799, 2}},
        {"full stop", text(12000, {{9000, QStringLiteral(".")}, {9900, QStringLiteral(".")}}), {9000, 3000}},
        {"question mark last", text(12000, {{100, QStringLiteral("!")}, {5000, QStringLiteral("?")}}), {5000, 7000}},
        {"comma", text(12000, {{8000, QStringLiteral(",")}, {9500, QStringLiteral(" ")}}), {8000, 4000}},
        {"semicolon over colon", text(12000, {{8000, QStringLiteral(":")}, {8500, QStringLiteral(";")}}), {8500, 3500}},
        {"blank", text(12000, {{9500, QStringLiteral(" ")}}), {9500, 2500}},
        {"nothing", text(10000, {}), {9799, 201}},
        {"mark beyond the limit", text(10000, {{9801, QStringLiteral(".")}}), {9799, 201}},
        {"emoji across the cut", text(10000, {{9799, QStringLiteral("\U0001F600")}}), {9798, 202}},
        {"empty", QString(), {0}},
    };
    for (const auto &item : cases) {
        // The stale entry has to go: the list is pure output, and its old content must not show up
        // among the parts.
        QStringList parts{QStringLiteral("stale")};
        SplitTextForTranslation(item.Text, AzureMaxPartLength, parts);
        QList<qsizetype> lengths;
        for (const QString &part : parts)
            lengths << part.size();
        EXPECT_EQ(lengths, item.Lengths) << item.Case;
        // Joined again, the parts must give the text back, so cutting drops neither blanks nor
        // marks.
        EXPECT_EQ(parts.join(QString()), item.Text) << item.Case;
    }
}

TEST(AzureBody, EscapesEveryCharacterOutsidePrintableAscii)
{
    // Escapes are written per UTF-16 unit with capital hexadecimal digits, so the emoji needs two.
    // Quote and backslash take the short form, control characters such as CR the long one. 0x7F
    // goes out as it is, while 0x80 is escaped.
    const struct
    {
        QString Text;
        const char *Body;
    } cases[] = {
        {QStringLiteral("è"), R"([{"Text":"\u00E8"}])"},
        {QStringLiteral("a\"b\\c"), R"([{"Text":"a\"b\\c"}])"},
        {QStringLiteral("a\r\nb\t"), R"([{"Text":"a\u000D\u000Ab\u0009"}])"},
        {QStringLiteral("\U0001F600"), R"([{"Text":"\uD83D\uDE00"}])"},
        {QStringLiteral("Plain ASCII, 100% {ok} / <b>~</b>"), R"([{"Text":"Plain ASCII, 100% {ok} / <b>~</b>"}])"},
        {QString(), R"([{"Text":""}])"},
        {QString(QChar(0x7F)) + QChar(0x80) + QChar(0x20AC), R"([{"Text":")" "\x7F" R"(\u0080\u20AC"}])"},
    };
    for (const auto &item : cases) {
        const QByteArray body = AzureRequestBody(item.Text);
        EXPECT_EQ(body, QByteArray(item.Body));
        // Reading the body back shows that the escapes stand for the very text given.
        const QJsonDocument parsed = QJsonDocument::fromJson(body);
        EXPECT_EQ(parsed.array().first().toObject().value(QLatin1String("Text")).toString(), item.Text);
    }
}

// Runs the client against a local HTTPS server that answers by script and records what it
// receives. Key, token, settings and clock are state the translator keeps between calls, so
// initialising and finalising enclose each case; the case without a key relies on none being left
// over.
class AzureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeAzureTranslator();
        // Has to exist before the settings are made, since its address goes into them.
        m_server = std::make_unique<TLocalHttpsServer>(TlsFolder());
        m_server->Script = [this](const TRecordedRequest &request) { return Serve(request); };
        SetAzureTranslatorSettings(Settings(m_server->BaseUrl()));
        // The client reads the time from m_now, so a token can grow old without any waiting.
        SetAzureTranslatorClock([this] { return m_now; });
    }

    // Runs while the fixture still exists, which the clock needs because it reads m_now through
    // it.
    void TearDown() override { FinalizeAzureTranslator(); }

    // Both services get the same address, and the path of a request tells them apart. With
    // trustTestCa off the test authority is left out, so the server's certificate is not accepted.
    static TAzureTranslatorSettings Settings(const QString &baseUrl, bool trustTestCa = true)
    {
        TAzureTranslatorSettings settings;
        settings.TokenBaseUrl = baseUrl;
        settings.TranslationBaseUrl = baseUrl;
        if (trustTestCa)
            settings.ExtraCaCertificates = TLocalHttpsServer::TestCaCertificates(TlsFolder());
        return settings;
    }

    // The service as the tests script it: a new token per token request, and for a
    // translation the text in upper case.
    TScriptedAnswer Serve(const TRecordedRequest &request)
    {
        // The request being answered is already recorded and counted, so the first token is
        // "token-1" and the next "token-2".
        if (request.Target.startsWith("/sts/"))
            return {200, "OK", m_token.isNull() ? "token-" + QByteArray::number(TokenRequests()) : m_token};
        // A scripted answer replaces the upper-case one for translations only; token requests are
        // still served.
        if (m_translation)
            return *m_translation;
        const QString text = QJsonDocument::fromJson(request.Body).array().first().toObject().value("Text").toString();
        const QJsonArray answer{QJsonObject{
            {"translations", QJsonArray{QJsonObject{{"text", text.toUpper()}, {"to", "en"}}}}}};
        return {200, "OK", QJsonDocument(answer).toJson(QJsonDocument::Compact)};
    }

    // Counts from the start of the case, so later checks compare with totals or with a number
    // saved before.
    int Count(const char *targetStart) const
    {
        return int(std::count_if(m_server->Requests.begin(), m_server->Requests.end(),
                                 [targetStart](const TRecordedRequest &request) {
                                     return request.Target.startsWith(targetStart);
                                 }));
    }
    int TokenRequests() const { return Count("/sts/"); }
    int TranslationRequests() const { return Count("/translate"); }

    static QString Translate(const QString &text = QStringLiteral("ciao"))
    {
        return AzureTranslateText(text, QStringLiteral("it"), QStringLiteral("en"));
    }

    std::unique_ptr<TLocalHttpsServer> m_server;
    // Stands still until a case moves it forward.
    qint64 m_now = 1000;
    // Null lets Serve number the tokens; any other value, blanks included, is handed out as it
    // stands.
    QByteArray m_token;
    std::optional<TScriptedAnswer> m_translation;
};

// The key may travel in its header but not in the address, which servers commonly log. The body is
// empty, and its length of 0 is still stated.
TEST_F(AzureTest, TokenRequestCarriesTheKeyInItsHeaderOnly)
{
    AzureTranslatorInit(Key);
    AzureGetToken();
    ASSERT_EQ(m_server->Requests.size(), 1);
    const TRecordedRequest &request = m_server->Requests.first();
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Target, "/sts/v1.0/issueToken");
    EXPECT_EQ(request.Header("Ocp-Apim-Subscription-Key"), Key.toUtf8());
    EXPECT_EQ(request.Header("Content-Length"), "0");
    EXPECT_TRUE(request.Body.isEmpty());
    EXPECT_FALSE(request.Target.contains(Key.toUtf8()));
    EXPECT_FALSE(request.HasHeader("Authorization"));
}

TEST_F(AzureTest, TranslationRequestCarriesTheTokenAndTheJsonBody)
{
    AzureTranslatorInit(Key);
    // The first translation makes two requests, one for the token and then its own, so the last
    // one recorded is the translation.
    EXPECT_EQ(Translate(QStringLiteral("città")), QStringLiteral("CITTÀ"));
    ASSERT_EQ(m_server->Requests.size(), 2);
    const TRecordedRequest &request = m_server->Requests.last();
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Target, "/translate?api-version=3.0&from=it&to=en");
    EXPECT_EQ(request.Header("Authorization"), "Bearer token-1");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    EXPECT_EQ(request.Body, R"([{"Text":"citt\u00E0"}])");
    EXPECT_FALSE(request.HasHeader("Ocp-Apim-Subscription-Key"));
    // Searches the request as received, so the key would be found in whatever part it stood.
    EXPECT_FALSE(request.Raw.contains(Key.toUtf8()));
}

// The full stop is the 9000th character, so the text goes as 9000 and 3000 characters under one
// token. The joined result has a blank between the two translations, which is why ". " is
// expected.
TEST_F(AzureTest, LongTextGoesInPartsWhoseTranslationsAreJoined)
{
    AzureTranslatorInit(Key);
    QString text(12000, QLatin1Char('a'));
    text[8999] = QLatin1Char('.');
    // Compared inside EXPECT_TRUE, a failure does not print two texts of 12000 characters.
    EXPECT_TRUE(Translate(text) == QString(8999, QLatin1Char('A')) + QStringLiteral(". ") + QString(3000, QLatin1Char('A')));
    EXPECT_EQ(TranslationRequests(), 2);
    EXPECT_EQ(TokenRequests(), 1);
}

// The age counts from the fetching of the token, not from its last use. After 8 minutes it still
// serves; 2 minutes later it is 10 minutes old and a new one is fetched.
TEST_F(AzureTest, TokenServesForNineMinutes)
{
    AzureTranslatorInit(Key);
    Translate();
    m_now += 8 * Minute;
    Translate();
    EXPECT_EQ(TokenRequests(), 1);
    m_now += 2 * Minute;
    Translate();
    EXPECT_EQ(TokenRequests(), 2);
    EXPECT_EQ(m_server->Requests.last().Header("Authorization"), "Bearer token-2");
}

// A token of blanks counts as none: the login error is raised, no translation is sent, and nothing
// is kept, so the next call asks again.
TEST_F(AzureTest, EmptyTokenFailsTheLoginAndIsAskedForAgain)
{
    AzureTranslatorInit(Key);
    m_token = "  ";
    EXPECT_EQ(ErrorMessageOf([] { Translate(); }), QStringLiteral("Login to Microsoft Azure Translation service failed!"));
    m_token = QByteArray();
    EXPECT_EQ(Translate(), QStringLiteral("CIAO"));
    EXPECT_EQ(TokenRequests(), 2);
    // One in total: the failed login sent no translation.
    EXPECT_EQ(TranslationRequests(), 1);
}

// A key never registered and an empty one are refused alike, before any connection is opened.
TEST_F(AzureTest, NoKeyRaisesWithoutARequest)
{
    EXPECT_EQ(ErrorMessageOf([] { Translate(); }),
              QStringLiteral("Microsoft Azure Translation service Key not registered!"));
    AzureTranslatorInit(QString());
    EXPECT_EQ(ErrorMessageOf([] { AzureGetToken(); }),
              QStringLiteral("Microsoft Azure Translation service Key not registered!"));
    EXPECT_EQ(m_server->Connections, 0);
}

// Blank text needs no translation, yet the token is fetched first, so a missing or refused key
// shows up even here.
TEST_F(AzureTest, BlankTextAnswersEmptyAfterTheTokenCheck)
{
    AzureTranslatorInit(Key);
    EXPECT_EQ(Translate(QStringLiteral(" \r\n\t ")), QString());
    EXPECT_EQ(TokenRequests(), 1);
    EXPECT_EQ(TranslationRequests(), 0);
}

// Registering the same key again keeps the token; a different key drops it, because it was issued
// for the old one.
TEST_F(AzureTest, AnotherKeyReplacesTheHeldOneAndItsToken)
{
    AzureTranslatorInit(Key);
    AzureGetToken();
    AzureTranslatorInit(Key);
    AzureGetToken();
    EXPECT_EQ(TokenRequests(), 1);
    AzureTranslatorInit(QStringLiteral("other-key"));
    AzureGetToken();
    ASSERT_EQ(TokenRequests(), 2);
    EXPECT_EQ(m_server->Requests.last().Header("Ocp-Apim-Subscription-Key"), "other-key");
}

TEST_F(AzureTest, ErrorStatusesBecomeTheirTexts)
{
    // A 202 raises as well, with the reason phrase in place of the number, and the redirect is
    // reported and not followed. A 200 whose JSON lacks an expected member names that member.
    const struct
    {
        const char *Case;
        TScriptedAnswer Answer;
        // Null where the rest of the message comes from the JSON parser; then only its beginning
        // is compared.
        const char16_t *Message;
    } cases[] = {
        {"refused", {401, "Unauthorized", "denied"}, u"401: denied"},
        {"accepted", {202, "Accepted", "x"}, u"Accepted\r\nx"},
        {"redirect", {302, "Found", "moved", {{"Location", "/elsewhere"}}}, u"302: moved"},
        {"server error", {500, "Internal Server Error", "Fehler è"}, u"500: Fehler è"},
        {"not an array", {200, "OK", "{}"}, u"Translation service answer not valid: not an array"},
        {"not JSON", {200, "OK", "[{"}, nullptr},
        {"no translations", {200, "OK", R"([{"x":1}])"}, u"Translation service answer not valid: member \"translations\" missing"},
        {"no text", {200, "OK", R"([{"translations":[{"to":"en"}]}])"},
         u"Translation service answer not valid: member \"text\" missing"},
    };
    AzureTranslatorInit(Key);
    for (const auto &item : cases) {
        m_translation = item.Answer;
        // The server keeps its records across the rows, so each row is measured from its own
        // start.
        const int requests = TranslationRequests();
        const QString message = ErrorMessageOf([] { Translate(); });
        if (item.Message) {
            EXPECT_EQ(message, QString::fromUtf16(item.Message)) << item.Case;
        } else {
            EXPECT_TRUE(message.startsWith(QStringLiteral("Translation service answer not valid: "))) << item.Case;
        }
        EXPECT_EQ(TranslationRequests(), requests + 1) << item.Case << ": one request, nothing followed";
    }
    // An error answer leaves the held token in place; a failed connection, tested further down,
    // drops it.
    EXPECT_EQ(TokenRequests(), 1);
}

TEST_F(AzureTest, TokenRequestErrorStatusBecomesItsText)
{
    AzureTranslatorInit(Key);
    // The whole script is replaced, as Serve answers token requests with 200 in any case.
    m_server->Script = [](const TRecordedRequest &) { return TScriptedAnswer{403, "Forbidden", "quota"}; };
    EXPECT_EQ(ErrorMessageOf([] { AzureGetToken(); }), QStringLiteral("403: quota"));
}

// An empty array is not an error, unlike a missing member: the translation stops there and returns
// what it has. The blank at the end was put in for the part that never came.
TEST_F(AzureTest, EmptyAnswerEndsTheTranslationWithWhatCameBefore)
{
    AzureTranslatorInit(Key);
    QString text(12000, QLatin1Char('b'));
    text[8999] = QLatin1Char('.');
    int parts = 0;
    m_server->Script = [&](const TRecordedRequest &request) {
        if (request.Target.startsWith("/sts/"))
            return TScriptedAnswer{200, "OK", "token"};
        return ++parts == 1 ? TScriptedAnswer{200, "OK", R"([{"translations":[{"text":"first."}]}])"}
                            : TScriptedAnswer{200, "OK", "[]"};
    };
    EXPECT_EQ(Translate(text), QStringLiteral("first. "));
}

// A service that repeats the request in its error text would carry the key or the token into the
// message, so both have to be replaced by asterisks there.
TEST_F(AzureTest, EchoedRequestsShowNeitherKeyNorToken)
{
    AzureTranslatorInit(Key);
    m_server->Script = [](const TRecordedRequest &request) { return TScriptedAnswer{400, "Bad Request", request.Raw}; };
    const QString tokenError = ErrorMessageOf([] { AzureGetToken(); });
    EXPECT_TRUE(tokenError.startsWith(QStringLiteral("400: POST /sts/v1.0/issueToken"))) << qPrintable(tokenError);
    EXPECT_TRUE(tokenError.contains(QStringLiteral("Ocp-Apim-Subscription-Key: ***"))) << qPrintable(tokenError);
    EXPECT_FALSE(tokenError.contains(Key));

    // Token requests have to succeed now, so that a translation request with a token gets as far
    // as the echo.
    m_server->Script = [this](const TRecordedRequest &request) {
        return request.Target.startsWith("/sts/") ? Serve(request) : TScriptedAnswer{400, "Bad Request", request.Raw};
    };
    const QString translationError = ErrorMessageOf([] { Translate(); });
    EXPECT_TRUE(translationError.contains(QStringLiteral("Authorization: Bearer ***"))) << qPrintable(translationError);
    // Matches whatever number the token was given.
    EXPECT_FALSE(translationError.contains(QStringLiteral("token-")));
    EXPECT_FALSE(translationError.contains(Key));
}

TEST_F(AzureTest, RefusedConnectionRaisesAndTheNextCallAsksANewToken)
{
    AzureTranslatorInit(Key);
    Translate();
    // The server has to return on the same port, because the settings hold its address. New
    // settings would drop the token by themselves and hide what is tested here.
    const quint16 port = m_server->Port();
    m_server->Stop();
    EXPECT_THROW(Translate(), ENetworkError);
    m_server->Listen(port);
    EXPECT_EQ(Translate(), QStringLiteral("CIAO"));
    // The clock has not moved, so the second token request is due to the failed connection alone.
    EXPECT_EQ(TokenRequests(), 2);
}

TEST_F(AzureTest, NoAnswerWithinTheReadTimeOutRaises)
{
    // Starts from the current settings, which already carry the server's address and the test
    // authority.
    TAzureTranslatorSettings settings = AzureTranslatorSettings();
    settings.ReadTimeout = 1000;
    SetAzureTranslatorSettings(settings);
    AzureTranslatorInit(Key);
    m_translation = TScriptedAnswer{};
    m_translation->NoAnswer = true;
    EXPECT_EQ(ErrorMessageOf([] { Translate(); }), QStringLiteral("No answer from 127.0.0.1 after 1000 ms"));
    m_translation.reset();
    // Back to a long wait, so that the last call tests whether the client works again after a
    // time-out and not how fast the server is.
    settings.ReadTimeout = 30000;
    SetAzureTranslatorSettings(settings);
    EXPECT_EQ(Translate(), QStringLiteral("CIAO"));
}

// The test authority is not among the accepted ones, so the connection fails before the key is
// sent and the server records no request.
TEST_F(AzureTest, UntrustedCertificateRaisesBeforeAnyRequest)
{
    SetAzureTranslatorSettings(Settings(m_server->BaseUrl(), false));
    AzureTranslatorInit(Key);
    EXPECT_THROW(AzureGetToken(), ENetworkError);
    EXPECT_TRUE(m_server->Requests.isEmpty());
}

// Plain http, another scheme and a bare host are refused when the settings are made, for either
// service, and the settings in force stay as they were.
TEST_F(AzureTest, AddressesOtherThanHttpsAreRefusedBeforeAnyConnection)
{
    const QString http = QStringLiteral("http://127.0.0.1:%1").arg(m_server->Port());
    for (const QString &address : {http, QStringLiteral("ftp://127.0.0.1"), QStringLiteral("127.0.0.1")}) {
        // Each half starts from valid settings, so just one address is wrong and the refusal is
        // down to that one.
        TAzureTranslatorSettings settings = Settings(m_server->BaseUrl());
        settings.TokenBaseUrl = address;
        EXPECT_THROW(SetAzureTranslatorSettings(settings), Exception) << qPrintable(address);
        settings = Settings(m_server->BaseUrl());
        settings.TranslationBaseUrl = address;
        EXPECT_THROW(SetAzureTranslatorSettings(settings), Exception) << qPrintable(address);
    }
    EXPECT_EQ(AzureTranslatorSettings().TokenBaseUrl, m_server->BaseUrl());
    EXPECT_EQ(m_server->Connections, 0);
}

// The settings are handed back unchanged and the token is dropped all the same: setting them is
// enough.
TEST_F(AzureTest, ChangedSettingsForgetTheToken)
{
    AzureTranslatorInit(Key);
    AzureGetToken();
    SetAzureTranslatorSettings(AzureTranslatorSettings());
    AzureGetToken();
    EXPECT_EQ(TokenRequests(), 2);
}

// Needs no fixture, since a newly made settings object is looked at and nothing is sent.
TEST(AzureDefaults, ServiceHostsAndReadTimeOut)
{
    const TAzureTranslatorSettings settings;
    EXPECT_EQ(settings.TokenBaseUrl, QStringLiteral("https://api.cognitive.microsoft.com"));
    EXPECT_EQ(settings.TranslationBaseUrl, QStringLiteral("https://api.cognitive.microsofttranslator.com"));
    EXPECT_EQ(settings.ReadTimeout, 30000);
    EXPECT_TRUE(settings.ExtraCaCertificates.isEmpty());
}

} // namespace
