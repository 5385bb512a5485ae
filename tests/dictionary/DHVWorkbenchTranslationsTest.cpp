// Second-language texts of the dictionary filled by machine translation, against an HTTPS
// server in the test process that plays the translation service.

#include "DHVWorkbenchOperationsFixture.h"

#include "LocalTranslatorService.h"

#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"
#include "TDictField.h"

#include "Exceptions.h"
#include "Format.h"
#include "ZBMSAzureTranslator.h"


#include <memory>

namespace {

// Distinctive enough that finding it in an error message or a progress text can only mean that the
// key itself leaked there.
const QString Key = QStringLiteral("key-secret-4711");

class TranslationsTest : public WorkbenchOperationsTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it prepares the Dictionary used at the end of this method.
        WorkbenchOperationsTest::SetUp();
        // The local server speaks HTTPS and is given the folder of test TLS files. It is started
        // anew for each test, so recorded requests, Answer and Refused do not carry over.
        Service = std::make_unique<TLocalTranslatorService>(QStringLiteral(HV_TEST_FIXTURES "/tls"));
        AzureTranslatorInit(Key);
        Dictionary.NewModule(QStringLiteral("Sales"))->Store();
    }
    void TearDown() override
    {
        // Taken down in reverse: the module goes first, while the service and the base it was
        // built on still exist.
        Module.reset();
        Service.reset();
        WorkbenchOperationsTest::TearDown();
    }

    TdmHVWorkbench &OpenIn(const QString &languages)
    {
        // The languages are set after the opening, because setting a dictionary folder reads its
        // settings into the same globals and would overwrite them. In the tests below the first
        // language is the source and the second the target.
        TdmHVWorkbench &module = OpenDictionary();
        PvxGlobals().GUI_LANGUAGES.clear();
        PvxGlobals().LANGUAGES = languages;
        return module;
    }

    TDictField *Field(TDictTable *table, const QString &name, const QString &description)
    {
        return Dictionary.AddField(table, name, description);
    }
    TVorantRef<TDictTable> Table(const QString &className, const QString &description)
    {
        auto table = Dictionary.NewTable(className, description);
        // Sales is the module stored in SetUp. The table itself is not stored here: the caller
        // adds its fields first and then calls Store.
        table->SetModuleName(QStringLiteral("Sales"));
        return table;
    }

    // The service: a token for each token request; each text translated by its Answer, or
    // refused when listed in its Refused.
    std::unique_ptr<TLocalTranslatorService> Service;
};

// True lets the run go on; false from such a callback stops it.
const auto NoProgress = [](const QString &, int) { return true; };

} // namespace

TEST_F(TranslationsTest, AnItalianInterfaceTranslatesIntoEnglishAndOneTextOnce)
{
    {
        // The inner block drops the test's reference to the table before the dictionary is opened,
        // so the translation starts from what was stored and not from an instance still held here.
        auto table = Table(QStringLiteral("TCustomer"), QStringLiteral("Clienti"));
        Field(table.Get(), QStringLiteral("Code"), QStringLiteral("Codice"));
        TDictField *name = Field(table.Get(), QStringLiteral("Name"), QStringLiteral("Ragione sociale"));
        name->SetFldColTit(QStringLiteral("Nome"));
        name->SetFldEditCap(QStringLiteral("Nome"));
        table->Store();
    }
    TdmHVWorkbench &module = OpenIn(QStringLiteral("ITA;ENG"));
    // An empty class name means all tables.
    EXPECT_TRUE(module.UpdateTranslations(QString(), NoProgress));

    for (const QByteArray &target : Service->TranslationTargets())
        EXPECT_EQ(target, "/translate?api-version=3.0&from=it&to=en");
    // The edit caption equal to the column title takes its translation.
    EXPECT_EQ(Service->SentTexts(), QStringList({QStringLiteral("Clienti"), QStringLiteral("Codice"),
                                        QStringLiteral("Ragione sociale"), QStringLiteral("Nome")}));
    const auto stored = Fresh(QStringLiteral("TCustomer"));
    ASSERT_TRUE(stored.Object);
    // The service's default answer is the sent text with "en " before it, so each value shows
    // which source text it came from.
    EXPECT_EQ(stored.Object->Description2(), QStringLiteral("en Clienti"));
    TDictField *code = stored.Object->GetDictFields(0);
    EXPECT_EQ(code->Description2(), QStringLiteral("en Codice"));
    // The test set no title or edit caption for Code, and still both are filled, with the
    // translation of its description.
    EXPECT_EQ(code->FldColTit2(), QStringLiteral("en Codice"));
    EXPECT_EQ(code->FldEditCap2(), QStringLiteral("en Codice"));
    TDictField *name = stored.Object->GetDictFields(1);
    EXPECT_EQ(name->Description2(), QStringLiteral("en Ragione sociale"));
    EXPECT_EQ(name->FldColTit2(), QStringLiteral("en Nome"));
    EXPECT_EQ(name->FldEditCap2(), QStringLiteral("en Nome"));
}

TEST_F(TranslationsTest, AnEnglishInterfaceTranslatesIntoItalian)
{
    {
        auto table = Table(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
        Field(table.Get(), QStringLiteral("Code"), QStringLiteral("Code"));
        table->Store();
    }
    TdmHVWorkbench &module = OpenIn(QStringLiteral("ENG;ITA"));
    EXPECT_TRUE(module.UpdateTranslations(QString(), NoProgress));
    // One request for Customers and one for Code, whose captions share the description's
    // translation. The assertion also keeps the loop below from passing over an empty list.
    ASSERT_EQ(Service->TranslationTargets().size(), 2);
    for (const QByteArray &target : Service->TranslationTargets())
        EXPECT_EQ(target, "/translate?api-version=3.0&from=en&to=it");
}

TEST_F(TranslationsTest, FilledAndBlankTextsMakeNoRequest)
{
    {
        auto table = Table(QStringLiteral("TCustomer"), QStringLiteral("Clienti"));
        table->SetDescription2(QStringLiteral("Customers"));
        TDictField *done = Field(table.Get(), QStringLiteral("Code"), QStringLiteral("Codice"));
        done->SetDescription2(QStringLiteral("Code"));
        // The description is already translated and the title is not. The title stays empty and
        // costs no request, so a field with a filled second description is skipped as a whole.
        done->SetFldColTit2(QString());
        TDictField *blank = Field(table.Get(), QStringLiteral("Note"), QStringLiteral("Note"));
        // Two spaces rather than an empty string: a text of blanks counts as nothing to translate.
        blank->SetDescription(QStringLiteral("  "));
        blank->SetFldColTit(QStringLiteral("  "));
        blank->SetFldEditCap(QStringLiteral("  "));
        table->Store();
    }
    TdmHVWorkbench &module = OpenIn(QStringLiteral("ITA;ENG"));
    // A run that finds nothing to do still ends with true, since false stands for a stop.
    EXPECT_TRUE(module.UpdateTranslations(QString(), NoProgress));
    EXPECT_EQ(Service->SentTexts(), QStringList());
    // Not even a token was asked for.
    EXPECT_TRUE(Service->Server.Requests.isEmpty());
    const auto stored = Fresh(QStringLiteral("TCustomer"));
    ASSERT_TRUE(stored.Object);
    EXPECT_EQ(stored.Object->Description2(), QStringLiteral("Customers"));
    TDictField *done = stored.Object->GetDictFields(0);
    EXPECT_EQ(done->Description2(), QStringLiteral("Code"));
    EXPECT_EQ(done->FldColTit2(), QString());
    EXPECT_EQ(stored.Object->GetDictFields(1)->Description2(), QString());
}

TEST_F(TranslationsTest, AnswersBecomeCaptionsOfThirtyCharactersWithUsablePlaceholders)
{
    {
        auto table = Table(QStringLiteral("TCustomer"), QStringLiteral("Clienti"));
        // With its second description filled, the table adds no request, and the answers below
        // serve the three fields alone.
        table->SetDescription2(QStringLiteral("Customers"));
        Field(table.Get(), QStringLiteral("Long"), QStringLiteral("Lungo"));
        Field(table.Get(), QStringLiteral("Pair"), QStringLiteral("Coppia"));
        Field(table.Get(), QStringLiteral("Mask"), QStringLiteral("Maschera"));
        table->Store();
    }
    const QString forty = QString(40, QLatin1Char('x'));
    // A character outside the basic plane across the 30th place.
    const QString pair = QString(29, QLatin1Char('p')) + QStringLiteral("\U0001F600") + QStringLiteral("tail");
    // Mask is the field that gets the last answer, whose placeholders are broken by a space as
    // machine translation may do.
    Service->Answer = [&](const QString &text) {
        if (text == QLatin1String("Lungo"))
            return forty;
        if (text == QLatin1String("Coppia"))
            return pair;
        return QStringLiteral("Value % s of % s");
    };
    TdmHVWorkbench &module = OpenIn(QStringLiteral("ITA;ENG"));
    EXPECT_TRUE(module.UpdateTranslations(QString(), NoProgress));
    const auto stored = Fresh(QStringLiteral("TCustomer"));
    ASSERT_TRUE(stored.Object);
    TDictField *longField = stored.Object->GetDictFields(0);
    // The limit of thirty applies to the title and the edit caption; the description keeps all
    // forty characters.
    EXPECT_EQ(longField->Description2(), forty);
    EXPECT_EQ(longField->FldColTit2(), forty.left(30));
    EXPECT_EQ(longField->FldEditCap2(), forty.left(30));
    TDictField *pairField = stored.Object->GetDictFields(1);
    // The emoji takes two QChars, at indexes 29 and 30. A cut at 30 would keep the first half of
    // the surrogate pair and leave invalid text, so the cut moves back to 29.
    EXPECT_EQ(pairField->FldColTit2(), pair.left(29));
    EXPECT_EQ(pairField->FldEditCap2(), pair.left(29));
    TDictField *mask = stored.Object->GetDictFields(2);
    // The space inside each placeholder is removed in the description and the captions alike;
    // otherwise a later formatting step would not find %s. The repaired text has 14 characters, so
    // the limit does not touch it.
    EXPECT_EQ(mask->Description2(), QStringLiteral("Value %s of %s"));
    EXPECT_EQ(mask->FldColTit2(), QStringLiteral("Value %s of %s"));
}

TEST_F(TranslationsTest, OneClassReportsItsFieldsOnlyAndAStopReturnsFalse)
{
    {
        auto customer = Table(QStringLiteral("TCustomer"), QStringLiteral("Clienti"));
        Field(customer.Get(), QStringLiteral("Code"), QStringLiteral("Codice"));
        Field(customer.Get(), QStringLiteral("Name"), QStringLiteral("Nome"));
        customer->Store();
        auto order = Table(QStringLiteral("TOrder"), QStringLiteral("Ordini"));
        Field(order.Get(), QStringLiteral("Code"), QStringLiteral("Numero"));
        order->Store();
    }
    TdmHVWorkbench &module = OpenIn(QStringLiteral("ITA;ENG"));
    QStringList progress;
    // The class is given in lower case and still finds TCustomer.
    EXPECT_TRUE(module.UpdateTranslations(QStringLiteral("tcustomer"), [&](const QString &text, int step) {
        EXPECT_EQ(step, 1);
        progress << text;
        return true;
    }));
    // With a class given, the reports name the fields by their descriptions. The table is not
    // reported, although its own description is translated too, as the sent texts show.
    EXPECT_EQ(progress, QStringList({Format(PvxGlobal::MSG_ELABORA_CAMPO(), {QStringLiteral("Codice")}),
                                     Format(PvxGlobal::MSG_ELABORA_CAMPO(), {QStringLiteral("Nome")})}));
    EXPECT_EQ(Service->SentTexts(), QStringList({QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("Nome")}));
    EXPECT_EQ(Fresh(QStringLiteral("TOrder")).Object->Description2(), QString());

    // Without a class, one report per table; False at the first stops before any request.
    progress.clear();
    // Clears the requests of the first run, so the check at the end sees those of the second run
    // alone.
    Service->Server.Requests.clear();
    EXPECT_FALSE(module.UpdateTranslations(QString(), [&](const QString &text, int) {
        progress << text;
        return false;
    }));
    ASSERT_EQ(progress.size(), 1);
    // The order of the tables is not fixed here, so either may be reported first. The report
    // carries CUSTOMER or ORDER, not the class name or the description.
    EXPECT_TRUE(progress.first() == Format(PvxGlobal::MSG_ELABORA_TABELLA(), {QStringLiteral("CUSTOMER")})
                || progress.first() == Format(PvxGlobal::MSG_ELABORA_TABELLA(), {QStringLiteral("ORDER")}))
        << progress.first().toStdString();
    // TOrder still lacks its second texts, so a run that ignored the stop would have sent Ordini.
    EXPECT_EQ(Service->SentTexts(), QStringList());
}

TEST_F(TranslationsTest, ARefusalAtTheSecondTableRaisesWithTheFirstStoredAndNoKeyInTheText)
{
    {
        auto alpha = Table(QStringLiteral("TAlpha"), QStringLiteral("Alfa"));
        Field(alpha.Get(), QStringLiteral("Code"), QStringLiteral("Codice"));
        alpha->Store();
        auto beta = Table(QStringLiteral("TBeta"), QStringLiteral("Beta"));
        Field(beta.Get(), QStringLiteral("Code"), QStringLiteral("Numero"));
        beta->Store();
    }
    // The file's bytes are kept rather than its values, so a rewrite with the same texts but
    // another layout would show as well.
    const QByteArray betaBefore = Dictionary.ReadFile(QStringLiteral("XMLClasses/TDictTable.TBeta.1.xml"));
    // Numero belongs to TBeta's field, so the refusal comes after TBeta's own description was
    // accepted. A table is stored once all its texts are there, and that accepted translation must
    // not reach the file.
    Service->Refused = QStringList{QStringLiteral("Numero")};
    TdmHVWorkbench &module = OpenIn(QStringLiteral("ITA;ENG"));
    QStringList progress;
    const QString message = MessageOf<Exception>([&] {
        module.UpdateTranslations(QString(), [&](const QString &text, int) {
            progress << text;
            return true;
        });
    });
    // The HTTP status reaches the user in the message, while the key sent with the request must
    // not appear in it or in a progress text.
    EXPECT_TRUE(message.contains(QStringLiteral("401"))) << message.toStdString();
    EXPECT_FALSE(message.contains(Key));
    for (const QString &text : progress)
        EXPECT_FALSE(text.contains(Key));
    const auto alpha = Fresh(QStringLiteral("TAlpha"));
    ASSERT_TRUE(alpha.Object);
    // TAlpha was stored before TBeta was begun, so an error later in the run does not cost the
    // work already done, and a new run has only the rest to translate.
    EXPECT_EQ(alpha.Object->Description2(), QStringLiteral("en Alfa"));
    EXPECT_EQ(alpha.Object->GetDictFields(0)->Description2(), QStringLiteral("en Codice"));
    // The refused field is left as it was; nothing of the second table was stored.
    EXPECT_EQ(Dictionary.ReadFile(QStringLiteral("XMLClasses/TDictTable.TBeta.1.xml")), betaBefore);
}
