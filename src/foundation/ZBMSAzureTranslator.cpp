/*
 * Translates text over HTTPS with a short-lived token. AzureTranslateText first has AzureGetToken
 * fetch or reuse the token, then cuts the text into parts, posts each one and joins the answers.
 * Both kinds of request go through Post, which replaces the client after a network failure. The
 * state hangs on one pointer and has no lock, so calls must not overlap. InitializeAzureTranslator
 * has to come first, then AzureTranslatorInit with a key.
 */
#include "ZBMSAzureTranslator.h"

#include "Exceptions.h"
#include "Format.h"
#include "HttpsClient.h"
#include "SysUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace {

// A token is good for ten minutes; it is renewed a minute before.
constexpr qint64 TokenLifetime = 9 * 60 * 1000;
const QString Mask = QStringLiteral("***");

QString KeyNotRegistered()
{
    return QStringLiteral("Microsoft Azure Translation service Key not registered!");
}

QString LoginFailed()
{
    return QStringLiteral("Login to Microsoft Azure Translation service failed!");
}

QString AnswerNotValid()
{
    return QStringLiteral("Translation service answer not valid: %s");
}

QString TlsNotAvailable()
{
    return QStringLiteral("Secure connections (TLS) are not available: the Microsoft Azure Translation service "
                          "cannot be reached.");
}

QString NotHttps()
{
    return QStringLiteral("Only https addresses are taken for the translation service, not \"%s\".");
}

QString NotInitialised()
{
    return QStringLiteral("The translation service client is not initialised.");
}

// A steady clock does not jump when the system time is changed, so a token's age stays right.
qint64 SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The unit's process-wide state. It exists only between InitializeAzureTranslator and
// FinalizeAzureTranslator.
struct TAzureState
{
    TAzureTranslatorSettings Settings;
    TMonotonicClock Clock = SteadyMilliseconds;
    QString SubscriptionKey;
    QString Token;
    // Empty while no token is held; AzureGetToken goes by this and not by the token's text.
    std::optional<qint64> TokenTime;
    // Null until AzureTranslatorInit succeeds.
    std::unique_ptr<THttpsClient> Client;
};

// A plain pointer set at compile time: nothing runs for it before main or after it, and null means
// not initialised.
constinit TAzureState *Azure = nullptr;

TAzureState &State()
{
    if (!Azure)
        throw Exception(NotInitialised());
    return *Azure;
}

// Text and time go together: clearing the time is what makes the next AzureGetToken ask the
// service again.
void ForgetToken(TAzureState &state)
{
    state.Token.clear();
    state.TokenTime.reset();
}

std::unique_ptr<THttpsClient> NewClient(const TAzureTranslatorSettings &settings)
{
    if (!THttpsClient::IsTlsAvailable())
        throw Exception(TlsNotAvailable());
    auto client = std::make_unique<THttpsClient>();
    client->SetReadTimeout(settings.ReadTimeout);
    client->SetExtraCaCertificates(settings.ExtraCaCertificates);
    return client;
}

void CheckHttps(const QString &address)
{
    if (!THttpsClient::IsHttpsUrl(QUrl(address)))
        throw Exception(Format(NotHttps(), {address}));
}

QUrl ServiceUrl(const QString &baseUrl, const QString &pathAndQuery)
{
    QString base = baseUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + pathAndQuery);
}

// A text that came back from the service, with the key and the token, which a server may
// echo, shown as "***".
QString Masked(const TAzureState &state, QString text)
{
    for (const QString &secret : {state.SubscriptionKey, state.Token}) {
        // An empty key or token is skipped, since replacing an empty text would put "***" between
        // the characters.
        if (!secret.isEmpty())
            text.replace(secret, Mask);
    }
    return text;
}

// A request to the service. A network failure leaves the client in doubt: a new one, with the
// key kept and no token, serves the next call.
THttpResponse Post(TAzureState &state, const QUrl &url, const THttpHeaders &headers, const QByteArray &body)
{
    try {
        return state.Client->Post(url, headers, body);
    } catch (const ENetworkError &error) {
        // The message has to be masked before the reset, which forgets the token and so would
        // leave nothing to look for.
        const QString message = Masked(state, error.Message());
        try {
            // If no new client can be built, this leaves neither a client nor a key, and the next
            // AzureGetToken raises that the key is not registered.
            AzureTranslatorReset();
        } catch (const Exception &) {
            // The network error is the one the caller is told about.
        }
        throw ENetworkError(message);
    }
}

void CheckSuccessStatus(const TAzureState &state, const THttpResponse &response)
{
    // Any status from 200 to 299 passes here; AzureTranslateText then narrows it to 200 for
    // translations. A refused key would read "401: " and the masked body.
    if (response.StatusCode < 200 || response.StatusCode > 299)
        throw Exception(Format(QStringLiteral("%3.3d: %s"),
                               {response.StatusCode, Masked(state, QString::fromUtf8(response.Body))}));
}

[[noreturn]] void RaiseAnswerNotValid(const QString &fault)
{
    throw Exception(Format(AnswerNotValid(), {fault}));
}

// Where a part of at most maxLength characters ends.
qsizetype PartLength(QStringView rest, int maxLength)
{
    // The rest must be longer than maxLength, as the loop in SplitTextForTranslation ensures; the
    // surrogate test below reads one character past the cut.
    const QStringView window = rest.left(maxLength);
    // Each group of marks is sought through the whole window before the next is tried, so an early
    // full stop wins over a late blank. For "Hello, big world" and a limit of 10 the window is
    // "Hello, big": no sentence end, a comma at index 5, so the part is the 6 characters "Hello,".
    for (QStringView marks : {QStringView(u"!.?"), QStringView(u",:;"), QStringView(u" ")}) {
        for (qsizetype i = window.size() - 1; i >= 0; --i) {
            if (marks.contains(window[i]))
                return i + 1;
        }
    }
    qsizetype length = maxLength - 1;
    // Both halves of a surrogate pair go into the same part.
    if (length > 1 && rest[length - 1].isHighSurrogate() && rest[length].isLowSurrogate())
        --length;
    // At least one character is taken, or the caller's loop would never advance: a limit of 1
    // gives a length of 0 above.
    return std::max<qsizetype>(length, 1);
}

} // namespace

std::optional<QString> AzureTranslationOfAnswer(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        RaiseAnswerNotValid(parseError.errorString());
    if (!document.isArray())
        RaiseAnswerNotValid(QStringLiteral("not an array"));
    const QJsonArray answer = document.array();
    // An empty array is a valid answer without a text, so it is told apart from the faults, which
    // raise.
    if (answer.isEmpty())
        return std::nullopt;
    // A first element that is no object, or a member that is no array, converts to an empty one in
    // Qt, so such shapes all end in the fault below. From [{"translations":[{"text":"Ciao"}]}] the
    // answer is "Ciao".
    const QJsonArray translations = answer.first().toObject().value(QLatin1String("translations")).toArray();
    if (translations.isEmpty())
        RaiseAnswerNotValid(QStringLiteral("member \"translations\" missing"));
    const QJsonValue text = translations.first().toObject().value(QLatin1String("text"));
    if (!text.isString())
        RaiseAnswerNotValid(QStringLiteral("member \"text\" missing"));
    return text.toString();
}

void InitializeAzureTranslator()
{
    // A second initialisation thus starts over with default settings, no key and no client.
    FinalizeAzureTranslator();
    Azure = new TAzureState;
}

void FinalizeAzureTranslator()
{
    delete Azure;
    Azure = nullptr;
}

void AzureTranslatorInit(const QString &subscriptionKey)
{
    TAzureState &state = State();
    if (state.Client) {
        // A dictionary with another key uses its own, not the one the run started with.
        if (subscriptionKey != state.SubscriptionKey) {
            state.SubscriptionKey = subscriptionKey;
            ForgetToken(state);
        }
        return;
    }
    try {
        state.Client = NewClient(state.Settings);
    } catch (...) {
        state.Client.reset();
        // With the key cleared, a later AzureGetToken stops at once and does not try to use a
        // missing client.
        state.SubscriptionKey.clear();
        throw;
    }
    state.SubscriptionKey = subscriptionKey;
    ForgetToken(state);
}

void AzureTranslatorReset()
{
    TAzureState &state = State();
    // The key is copied because AzureTranslatorInit takes it by reference and may clear the held
    // one. The client has to go first: with a client present and the same key, AzureTranslatorInit
    // would return without doing anything.
    const QString key = state.SubscriptionKey;
    state.Client.reset();
    AzureTranslatorInit(key);
}

void AzureGetToken()
{
    // Covers the missing state as well as the missing key, so a caller may use Azure directly once
    // this method has returned.
    if (!Azure || Azure->SubscriptionKey.isEmpty())
        throw Exception(KeyNotRegistered());
    TAzureState &state = *Azure;
    // An age of exactly 540000 milliseconds still counts as fresh; one more asks for a new token.
    if (state.TokenTime && state.Clock() - *state.TokenTime <= TokenLifetime)
        return;
    if (!state.Client)
        AzureTranslatorReset();
    const THttpHeaders headers{
        {"Ocp-Apim-Subscription-Key", state.SubscriptionKey.toUtf8()},
        {"Content-Type", "application/x-www-form-urlencoded"},
    };
    const THttpResponse response =
        Post(state, ServiceUrl(state.Settings.TokenBaseUrl, QStringLiteral("/sts/v1.0/issueToken")), headers, {});
    CheckSuccessStatus(state, response);
    const QString token = Trim(QString::fromUtf8(response.Body));
    if (token.isEmpty()) {
        // An expired token may still be held at this point, so it is dropped before raising.
        ForgetToken(state);
        throw Exception(LoginFailed());
    }
    state.Token = token;
    // The age counts from the arrival of the answer, not from the sending of the request.
    state.TokenTime = state.Clock();
}

QString AzureTranslateText(const QString &text, const QString &fromLanguage, const QString &toLanguage)
{
    // The token comes before the test for a blank text, so a missing key raises even when there is
    // nothing to translate.
    AzureGetToken();
    if (Trim(text).isEmpty())
        return QString();
    TAzureState &state = *Azure;
    // The headers are built once, so the parts of one text travel with the same token.
    const THttpHeaders headers{
        {"Authorization", QByteArrayLiteral("Bearer ") + state.Token.toUtf8()},
        {"Content-Type", "application/json"},
        {"Accept", "application/json"},
    };
    // The language codes are percent-encoded so that they cannot alter the query around them.
    const QUrl url = ServiceUrl(state.Settings.TranslationBaseUrl,
                                QStringLiteral("/translate?api-version=3.0&from=")
                                    + QString::fromLatin1(QUrl::toPercentEncoding(fromLanguage))
                                    + QStringLiteral("&to=") + QString::fromLatin1(QUrl::toPercentEncoding(toLanguage)));
    QStringList parts;
    SplitTextForTranslation(text, AzureMaxPartLength, parts);
    QString result;
    for (const QString &part : parts) {
        const THttpResponse response = Post(state, url, headers, AzureRequestBody(part));
        CheckSuccessStatus(state, response);
        if (response.StatusCode != 200)
            throw Exception(Format(QStringLiteral("%s\r\n%s"), {Masked(state, response.ReasonPhrase),
                                                                Masked(state, QString::fromUtf8(response.Body))}));
        const std::optional<QString> translation = AzureTranslationOfAnswer(response.Body);
        // An empty answer ends the translation with what came before it.
        if (!translation)
            return result;
        // The blank keeps two translated parts from running together, as in "One. Two."; the one
        // after the last part is trimmed at the end.
        result += *translation + QLatin1Char(' ');
    }
    return Trim(result);
}

// The parts put end to end give the text again, as nothing is trimmed or dropped. A text of
// exactly maxLength stays whole, and an empty text gives one empty part.
void SplitTextForTranslation(const QString &text, int maxLength, QStringList &parts)
{
    parts.clear();
    QStringView rest(text);
    while (rest.size() > maxLength) {
        const qsizetype length = PartLength(rest, maxLength);
        parts.append(rest.left(length).toString());
        rest = rest.mid(length);
    }
    parts.append(rest.toString());
}

QByteArray AzureRequestBody(const QString &text)
{
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    QByteArray body;
    // The 16 leaves room for the 13 characters around the text; escapes may make the body grow
    // further.
    body.reserve(text.size() + 16);
    body += "[{\"Text\":\"";
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code == u'"' || code == u'\\') {
            body += '\\';
            body += char(code);
        } else if (code < 32 || code > 127) {
            const char escape[] = {'\\', 'u', HexDigits[(code >> 12) & 0xF], HexDigits[(code >> 8) & 0xF],
                                   HexDigits[(code >> 4) & 0xF], HexDigits[code & 0xF]};
            body.append(escape, sizeof escape);
        } else {
            body += char(code);
        }
    }
    body += "\"}]";
    return body;
}

TAzureTranslatorSettings AzureTranslatorSettings()
{
    // A copy, so changing it has no effect until it is passed to SetAzureTranslatorSettings;
    // without state the defaults are answered.
    return Azure ? Azure->Settings : TAzureTranslatorSettings();
}

void SetAzureTranslatorSettings(const TAzureTranslatorSettings &settings)
{
    TAzureState &state = State();
    // Both addresses are checked before anything is stored, so a refused one leaves the old
    // settings in force.
    CheckHttps(settings.TokenBaseUrl);
    CheckHttps(settings.TranslationBaseUrl);
    state.Settings = settings;
    ForgetToken(state);
    // Without a client there is nothing to rebuild: AzureTranslatorInit will read the new settings
    // when it makes one.
    if (state.Client)
        AzureTranslatorReset();
}

void SetAzureTranslatorClock(TMonotonicClock clock)
{
    State().Clock = clock ? std::move(clock) : TMonotonicClock(SteadyMilliseconds);
}
