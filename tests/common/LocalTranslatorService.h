#pragma once

// The translation service played by an HTTPS server inside the test process: while it lives,
// the process's translator client is started and pointed at it. It gives a token for each
// token request and answers each text with Answer, or refuses what the test asks it to.

#include "LocalHttpsServer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TLocalTranslatorService
{
public:
    // The server uses the certificates of the folder (tests/fixtures/tls).
    explicit TLocalTranslatorService(const QString &certificateFolder);
    ~TLocalTranslatorService();
    TLocalTranslatorService(const TLocalTranslatorService &) = delete;
    TLocalTranslatorService &operator=(const TLocalTranslatorService &) = delete;

    // The text a translation request carries.
    static QString TextOf(const TRecordedRequest &request);
    // The texts sent for translation and the targets of their requests, in order.
    QStringList SentTexts() const;
    QList<QByteArray> TranslationTargets() const;

    TLocalHttpsServer Server;
    std::function<QString(const QString &)> Answer = [](const QString &text) { return QStringLiteral("en ") + text; };
    // Texts answered with 401.
    QStringList Refused;
    // Every token request answered with 401.
    bool RefuseToken = false;

private:
    TScriptedAnswer Serve(const TRecordedRequest &request) const;
};
