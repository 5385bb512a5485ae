// The main window's machine translation against an HTTPS server in the test process that
// plays the translation service: which classes each page translates, the bar's maximum, and
// the subscription key kept out of every log and message.

#include "CommandsFixture.h"

#include "LocalTranslatorService.h"

#include "ActnList.h"
#include "ComCtrls.h"
#include "DHVWorkbench.h"
#include "DataSet.h"
#include "ProgressBar.h"
#include "PvxGlobal.h"
#include "ZBMSAzureTranslator.h"
#include "ZBVorantPresentation.h"
#include "ZBXComCtrls.h"


#include <memory>

namespace {

// The text is distinctive enough that a plain search finds it in any log line, message or request.
const QString Key = QStringLiteral("key-secret-4711");

// Adds the translation service to the commands fixture. The service starts after the base set-up
// and is gone before the base tear-down, so it lives within the lifetime of what the base class
// sets up.
class TranslationCommandTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        Service = std::make_unique<TLocalTranslatorService>(QStringLiteral(HV_TEST_FIXTURES "/tls"));
    }
    void TearDown() override
    {
        Service.reset();
        CommandsTest::TearDown();
    }

    // Opens the demo with the key in the settings, on the tables view with the sales module
    // and its TCustomer current.
    void OpenOnCustomer()
    {
        OpenWindow(DemoFolder());
        PvxGlobals().SubscriptionKey = Key;
        Window->IconView->SetItemIndex(TfmParvixEnt::vwTables);
        // The module is set before the table because the tables view follows the current module:
        // moving to another module afterwards could lose TCustomer as the current record.
        MoveTo(dmHVWorkbench->tbModels, "MODNAME", QStringLiteral("MSALES"));
        MoveTo(dmHVWorkbench->tbTables, "TABLGNAME", QStringLiteral("TCustomer"));
    }
    // Leaves the cursor on the first record whose field matches, ignoring case. Without a match
    // the data set stands at its end and the test is marked as failed, but FAIL returns from this
    // helper only, so the caller goes on.
    static void MoveTo(TDataSet *dataSet, const char *field, const QString &value)
    {
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
            if (dataSet->FieldByName(QLatin1String(field))->AsString().compare(value, Qt::CaseInsensitive) == 0)
                return;
        }
        FAIL() << "no " << field << " " << value.toStdString();
    }
    void ShowPage(const char *name) { Window->pcMain->SetActivePage(Window->Page(QLatin1String(name))); }

    std::unique_ptr<TLocalTranslatorService> Service;
};

TEST_F(TranslationCommandTest, TheCommandWaitsForASubscriptionKey)
{
    OpenOnCustomer();
    TCustomAction *command = Window->Action(QStringLiteral("acUpdateTranslations"));
    ASSERT_TRUE(command);
    for (const char *page : {"tsFields", "tsTables"}) {
        ShowPage(page);
        for (const QString &key : {Key, QString()}) {
            PvxGlobals().SubscriptionKey = key;
            // The command's state is refreshed by the update of the actions, so a changed key
            // shows in Enabled only after this call.
            Application->UpdateActions();
            EXPECT_EQ(command->Enabled(), !key.isEmpty()) << page << " with key \"" << key.toStdString() << '"';
        }
    }
}

TEST_F(TranslationCommandTest, OnTheFieldsPageOnlyTheCurrentClassIsTranslatedOverItsFields)
{
    OpenOnCustomer();
    ShowPage("tsFields");
    // Counted before the run, while TCustomer is the current class: this is the number the bar's
    // maximum must match.
    const int fields = dmHVWorkbench->tbFields->RecordCount();
    Run("acUpdateTranslations");
    const QStringList sent = Service->SentTexts();
    EXPECT_TRUE(sent.contains(QStringLiteral("Codice cliente"))) << sent.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("Partita IVA")));
    // These two texts belong to other classes. Their absence shows that the run stayed with the
    // current one.
    EXPECT_FALSE(sent.contains(QStringLiteral("Codice prodotto")));
    EXPECT_FALSE(sent.contains(QStringLiteral("Numero ordine")));
    // The progress form is hidden after the run but not destroyed, so its bar can still be read.
    EXPECT_EQ(Progress->pb->Max(), fields);
    EXPECT_FALSE(Progress->isVisible());
}

TEST_F(TranslationCommandTest, OnTheTablesPageEveryClassIsTranslatedOverTheTables)
{
    OpenOnCustomer();
    ShowPage("tsTables");
    Run("acUpdateTranslations");
    const QStringList sent = Service->SentTexts();
    for (const char *text : {"Codice cliente", "Codice prodotto", "Numero ordine"})
        EXPECT_TRUE(sent.contains(QLatin1String(text))) << text;
    // On this page the bar counts classes, not fields, although the texts sent include those of
    // fields.
    EXPECT_EQ(Progress->pb->Max(), dmHVWorkbench->tbTables->RecordCount());
}

TEST_F(TranslationCommandTest, TheKeyGoesOnlyToTheServiceAndIntoNoLogOrMessage)
{
    OpenOnCustomer();
    ShowPage("tsFields");
    Run("acUpdateTranslations");
    // A new key the service refuses, on classes still to translate.
    Service->RefuseToken = true;
    // The new key begins with the old one, so each search for Key below finds either of them. The
    // first run translated the current class alone, which leaves this run something to ask the
    // service for.
    PvxGlobals().SubscriptionKey = Key + QStringLiteral("-new");
    ShowPage("tsTables");
    TSeenBox error;
    AnswerMessageBox(mbOK, &error);
    Run("acUpdateTranslations");
    // An empty text would pass the next check without proving anything, so the box must really
    // have appeared.
    EXPECT_FALSE(error.Text.isEmpty());
    EXPECT_FALSE(error.Text.contains(Key)) << error.Text.toStdString();
    for (const QString &line : dmHVWorkbench->LogResult().ToStringList())
        EXPECT_FALSE(line.contains(Key)) << line.toStdString();
    EXPECT_FALSE(Progress->Caption().contains(Key));
    // The key travels in the token request's header only.
    QStringList keysSent;
    for (const TRecordedRequest &request : Service->Server.Requests) {
        EXPECT_FALSE(request.Target.contains(Key.toUtf8())) << request.Target.toStdString();
        EXPECT_FALSE(request.Body.contains(Key.toUtf8()));
        // Raw is searched as a whole. When the key turns up in it, the header's value is
        // collected, and the two checks after the loop expect the key of the first run and the
        // refused key of the second.
        if (request.Raw.contains(Key.toUtf8()))
            keysSent << QString::fromUtf8(request.Header("Ocp-Apim-Subscription-Key"));
    }
    EXPECT_TRUE(keysSent.contains(Key));
    EXPECT_TRUE(keysSent.contains(Key + QStringLiteral("-new")));
}

} // namespace
