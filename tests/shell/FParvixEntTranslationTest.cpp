// The main window's machine translation against an HTTPS server in the test process that
// plays the translation service: which classes each page translates, the bar's maximum, and
// the subscription key kept out of every log and message.

#include "CommandsFixture.h"

#include "LocalHttpsServer.h"

#include "ComCtrls.h"
#include "DHVWorkbench.h"
#include "DataSet.h"
#include "ProgressBar.h"
#include "PvxGlobal.h"
#include "ZBMSAzureTranslator.h"
#include "ZBVorantPresentation.h"
#include "ZBXComCtrls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

const QString Key = QStringLiteral("key-secret-4711");

class TranslationCommandTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        InitializeAzureTranslator();
        Server = std::make_unique<TLocalHttpsServer>(QStringLiteral(HV_TEST_FIXTURES "/tls"));
        Server->Script = [this](const TRecordedRequest &request) { return Serve(request); };
        TAzureTranslatorSettings settings;
        settings.TokenBaseUrl = settings.TranslationBaseUrl = Server->BaseUrl();
        settings.ExtraCaCertificates = TLocalHttpsServer::TestCaCertificates(QStringLiteral(HV_TEST_FIXTURES "/tls"));
        SetAzureTranslatorSettings(settings);
    }
    void TearDown() override
    {
        FinalizeAzureTranslator();
        Server.reset();
        CommandsTest::TearDown();
    }

    TScriptedAnswer Serve(const TRecordedRequest &request)
    {
        if (request.Target.startsWith("/sts/"))
            return RefuseToken ? TScriptedAnswer{401, "Unauthorized", "denied"} : TScriptedAnswer{200, "OK", "token"};
        const QString text = TextOf(request);
        const QJsonArray answer{
            QJsonObject{{"translations", QJsonArray{QJsonObject{{"text", QStringLiteral("tr ") + text}, {"to", "it"}}}}}};
        return {200, "OK", QJsonDocument(answer).toJson(QJsonDocument::Compact)};
    }
    static QString TextOf(const TRecordedRequest &request)
    {
        return QJsonDocument::fromJson(request.Body).array().first().toObject().value("Text").toString();
    }
    QStringList SentTexts() const
    {
        QStringList texts;
        for (const TRecordedRequest &request : Server->Requests)
            if (request.Target.startsWith("/translate"))
                texts << TextOf(request);
        return texts;
    }

    // Opens the demo with the key in the settings, on the tables view with the sales module
    // and its TCustomer current.
    void OpenOnCustomer()
    {
        OpenWindow(DemoFolder());
        PvxGlobals().SubscriptionKey = Key;
        Window->IconView->SetItemIndex(TfmParvixEnt::vwTables);
        TDataSet *modules = dmHVWorkbench->tbModels;
        for (modules->First(); !modules->Eof(); modules->Next())
            if (modules->FieldByName(QStringLiteral("MODNAME"))->AsString().compare(QLatin1String("MSales"), Qt::CaseInsensitive) == 0)
                break;
        ASSERT_FALSE(modules->Eof());
        TDataSet *tables = dmHVWorkbench->tbTables;
        for (tables->First(); !tables->Eof(); tables->Next())
            if (tables->FieldByName(QStringLiteral("TABLGNAME"))->AsString() == QLatin1String("TCustomer"))
                break;
        ASSERT_FALSE(tables->Eof());
    }
    void ShowPage(const char *name) { Window->pcMain->SetActivePage(Window->Page(QLatin1String(name))); }

    std::unique_ptr<TLocalHttpsServer> Server;
    bool RefuseToken = false;
};

TEST_F(TranslationCommandTest, OnTheFieldsPageOnlyTheCurrentClassIsTranslatedOverItsFields)
{
    OpenOnCustomer();
    ShowPage("tsFields");
    const int fields = dmHVWorkbench->tbFields->RecordCount();
    Run("acUpdateTranslations");
    const QStringList sent = SentTexts();
    EXPECT_TRUE(sent.contains(QStringLiteral("Codice cliente"))) << sent.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("Partita IVA")));
    EXPECT_FALSE(sent.contains(QStringLiteral("Codice prodotto")));
    EXPECT_FALSE(sent.contains(QStringLiteral("Numero ordine")));
    EXPECT_EQ(Progress->pb->Max(), fields);
    EXPECT_FALSE(Progress->isVisible());
}

TEST_F(TranslationCommandTest, OnTheTablesPageEveryClassIsTranslatedOverTheTables)
{
    OpenOnCustomer();
    ShowPage("tsTables");
    Run("acUpdateTranslations");
    const QStringList sent = SentTexts();
    for (const char *text : {"Codice cliente", "Codice prodotto", "Numero ordine"})
        EXPECT_TRUE(sent.contains(QLatin1String(text))) << text;
    EXPECT_EQ(Progress->pb->Max(), dmHVWorkbench->tbTables->RecordCount());
}

TEST_F(TranslationCommandTest, TheKeyGoesOnlyToTheServiceAndIntoNoLogOrMessage)
{
    OpenOnCustomer();
    ShowPage("tsFields");
    Run("acUpdateTranslations");
    // A new key the service refuses, on classes still to translate.
    RefuseToken = true;
    PvxGlobals().SubscriptionKey = Key + QStringLiteral("-new");
    ShowPage("tsTables");
    TSeenBox error;
    AnswerMessageBox(mbOK, &error);
    Run("acUpdateTranslations");
    EXPECT_FALSE(error.Text.isEmpty());
    EXPECT_FALSE(error.Text.contains(Key)) << error.Text.toStdString();
    for (const QString &line : dmHVWorkbench->LogResult().ToStringList())
        EXPECT_FALSE(line.contains(Key)) << line.toStdString();
    EXPECT_FALSE(Progress->Caption().contains(Key));
    // The key travels in the token request's header only.
    QStringList keysSent;
    for (const TRecordedRequest &request : Server->Requests) {
        EXPECT_FALSE(request.Target.contains(Key.toUtf8())) << request.Target.toStdString();
        EXPECT_FALSE(request.Body.contains(Key.toUtf8()));
        if (request.Raw.contains(Key.toUtf8()))
            keysSent << QString::fromUtf8(request.Header("Ocp-Apim-Subscription-Key"));
    }
    EXPECT_TRUE(keysSent.contains(Key));
    EXPECT_TRUE(keysSent.contains(Key + QStringLiteral("-new")));
}

} // namespace
