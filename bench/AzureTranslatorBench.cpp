// Times the machine-translation client, workload "text-1m": a text of 1,000,000 characters
// cut into parts and each part escaped into its request body, then the whole text translated
// against an HTTPS server in this process. The baseline is the same bodies posted bare
// through the HTTPS client, so the ratio is what the translation client adds per request.

#include "BenchTiming.h"
#include "LocalHttpsServer.h"

#include "HttpsClient.h"
#include "ZBMSAzureTranslator.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int TextLength = 1000000;
constexpr int Rounds = 3;

QString BenchText()
{
    QString text;
    text.reserve(TextLength + 100);
    for (int i = 0; text.size() < TextLength; ++i)
        text += QStringLiteral("Questa è la frase numero %1, con qualche parola in più; città e perché. ").arg(i);
    text.truncate(TextLength);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString text = BenchText();
    std::printf("workload text-1m (%d characters, best of %d)\n", TextLength, Rounds);

    QStringList parts;
    QList<QByteArray> bodies;
    const double split = BestOfRounds(Rounds, [&] {
        SplitTextForTranslation(text, AzureMaxPartLength, parts);
        bodies.clear();
        for (const QString &part : parts)
            bodies << AzureRequestBody(part);
    });
    std::printf("split and escape: %lld parts in %.1f ms, %.0f parts per second\n", qlonglong(parts.size()), split,
                parts.size() * 1000.0 / split);

    TLocalHttpsServer server(QStringLiteral(HV_TLS_FIXTURES));
    server.Script = [](const TRecordedRequest &request) {
        if (request.Target.startsWith("/sts/"))
            return TScriptedAnswer{200, "OK", "bench-token"};
        return TScriptedAnswer{200, "OK", R"([{"translations":[{"text":"Translated part.","to":"en"}]}])"};
    };
    const QList<QSslCertificate> testCa = TLocalHttpsServer::TestCaCertificates(QStringLiteral(HV_TLS_FIXTURES));

    THttpsClient bare;
    bare.SetExtraCaCertificates(testCa);
    const QUrl url(server.BaseUrl() + QStringLiteral("/translate?api-version=3.0&from=it&to=en"));
    const double baseline = BestOfRounds(Rounds, [&] {
        for (const QByteArray &body : bodies)
            bare.Post(url, {{"Content-Type", "application/json"}}, body);
    });

    InitializeAzureTranslator();
    TAzureTranslatorSettings settings;
    settings.TokenBaseUrl = settings.TranslationBaseUrl = server.BaseUrl();
    settings.ExtraCaCertificates = testCa;
    SetAzureTranslatorSettings(settings);
    AzureTranslatorInit(QStringLiteral("bench-key"));
    const double translate = BestOfRounds(Rounds, [&] {
        AzureTranslateText(text, QStringLiteral("it"), QStringLiteral("en"));
    });
    FinalizeAzureTranslator();

    const double perRequest = translate / parts.size();
    const double barePerRequest = baseline / bodies.size();
    std::printf("translate: %.1f ms, %.2f ms per request; bare HTTPS POST: %.2f ms per request; ratio %.2f\n",
                translate, perRequest, barePerRequest, perRequest / barePerRequest);
    return 0;
}
