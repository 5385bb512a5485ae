#pragma once

// The client of the Microsoft Azure Translator service: an access token obtained with the
// subscription key and kept for nine minutes, and the translation of a text between two
// languages given by their two-letter codes, long texts cut into parts at sentence, clause
// or word ends. Calls block and run on the caller's thread.
//
// The subscription key travels only in a header of the token request, over checked HTTPS;
// neither the key nor the token reaches a URL, a log or an error text.
//
// The unit's state is process-wide and lives between InitializeAzureTranslator and
// FinalizeAzureTranslator, which the program's start and end (and each test) call explicitly.

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Where and how the service is reached. Only tests change them.
struct TAzureTranslatorSettings
{
    QString TokenBaseUrl = QStringLiteral("https://api.cognitive.microsoft.com");
    QString TranslationBaseUrl = QStringLiteral("https://api.cognitive.microsofttranslator.com");
    int ReadTimeout = 30000;
    // Certificate authorities trusted besides the system's.
    QList<QSslCertificate> ExtraCaCertificates;
};

// The longest part of a text sent in one request.
inline constexpr int AzureMaxPartLength = 9800;

void InitializeAzureTranslator();
void FinalizeAzureTranslator();

// Sets the client up with the subscription key. A key other than the one held replaces it and
// forgets the token; the same key does nothing. Raises, and holds no key, when the client
// cannot be built (no TLS on this system).
void AzureTranslatorInit(const QString &subscriptionKey);
// A new client with the key held and no token.
void AzureTranslatorReset();
// Makes sure a token at most nine minutes old is held.
void AzureGetToken();
// The translation of the text; "" for a blank text.
QString AzureTranslateText(const QString &text, const QString &fromLanguage, const QString &toLanguage);
// Cuts the text into parts of at most maxLength characters: each after the last "!", "." or
// "?" that fits, else the last ",", ":" or ";", else the last blank, else one character short
// of the limit; never between the two halves of a character outside the BMP.
void SplitTextForTranslation(const QString &text, int maxLength, QStringList &parts);
// The JSON body that carries one part: every character outside printable ASCII escaped.
QByteArray AzureRequestBody(const QString &text);
// The translated text of one answer of the service; nothing when the answer is an empty
// array. Raises "Translation service answer not valid: %s" naming the fault for any other shape.
std::optional<QString> AzureTranslationOfAnswer(const QByteArray &body);

TAzureTranslatorSettings AzureTranslatorSettings();
// Takes only https addresses. A change builds a new client and forgets the token.
void SetAzureTranslatorSettings(const TAzureTranslatorSettings &settings);
// The clock a token's age is read on, in milliseconds, never set back; an empty function
// restores the system's steady clock.
using TMonotonicClock = std::function<qint64()>;
void SetAzureTranslatorClock(TMonotonicClock clock);
