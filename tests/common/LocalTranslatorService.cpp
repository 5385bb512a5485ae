/*
 * Plays both sides of a translation test: the constructor makes Serve the server's script and
 * points the client's token and translation addresses at that server, and the destructor stops the
 * client. SentTexts and TranslationTargets read the server's recorded requests afterwards, so they
 * show what the client sent, refused texts included.
 */
#include "LocalTranslatorService.h"

#include "ZBMSAzureTranslator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

TLocalTranslatorService::TLocalTranslatorService(const QString &certificateFolder) : Server(certificateFolder)
{
    InitializeAzureTranslator();
    Server.Script = [this](const TRecordedRequest &request) { return Serve(request); };
    TAzureTranslatorSettings settings;
    settings.TokenBaseUrl = settings.TranslationBaseUrl = Server.BaseUrl();
    settings.ExtraCaCertificates = TLocalHttpsServer::TestCaCertificates(certificateFolder);
    SetAzureTranslatorSettings(settings);
}

TLocalTranslatorService::~TLocalTranslatorService()
{
    // Runs before the members are destroyed, so the client stops while Server still exists.
    FinalizeAzureTranslator();
}

TScriptedAnswer TLocalTranslatorService::Serve(const TRecordedRequest &request) const
{
    if (request.Target.startsWith("/sts/"))
        return RefuseToken ? TScriptedAnswer{401, "Unauthorized", "denied"} : TScriptedAnswer{200, "OK", "token"};
    const QString text = TextOf(request);
    // Checked before Answer is called, so a refused text never reaches the test's function.
    if (Refused.contains(text))
        return {401, "Unauthorized", "denied"};
    const QJsonArray answer{
        QJsonObject{{"translations", QJsonArray{QJsonObject{{"text", Answer(text)}, {"to", "en"}}}}}};
    return {200, "OK", QJsonDocument(answer).toJson(QJsonDocument::Compact)};
}

QString TLocalTranslatorService::TextOf(const TRecordedRequest &request)
{
    // Reads the first element's "Text" from a body such as [{"Text":"ciao"}]; a body of another
    // shape gives an empty string.
    return QJsonDocument::fromJson(request.Body).array().first().toObject().value("Text").toString();
}

QStringList TLocalTranslatorService::SentTexts() const
{
    QStringList texts;
    for (const TRecordedRequest &request : Server.Requests) {
        if (request.Target.startsWith("/translate"))
            texts << TextOf(request);
    }
    return texts;
}

QList<QByteArray> TLocalTranslatorService::TranslationTargets() const
{
    QList<QByteArray> targets;
    for (const TRecordedRequest &request : Server.Requests) {
        if (request.Target.startsWith("/translate"))
            targets << request.Target;
    }
    return targets;
}
