/*
 * Checks three tables of Italian and English message texts, and the functions that return one text
 * in the current language. Catalogues() pairs each table with its unit name and expected size, and
 * two tests walk that list to compare keys, texts and placeholders. The other language tests call
 * the message functions directly; the language set last decides the answer, so the order of
 * SetCurrentLanguage and the expectations matters. Where no language is set first, the Italian
 * start state of the fixture is what counts.
 */
#include "MultiLanguageFixture.h"

#include "Format.h"
#include "ZBCommonMessages.h"
#include "ZBLibMessages.h"
#include "ZBMultiLanguageMessages.h"

#include <QSet>

namespace {

// The span refers to messages stored elsewhere, so the table behind it has to outlive this object.
struct TCatalogue
{
    const char *Unit;
    std::span<const TMessageText> Messages;
    // An exact count, so adding or removing a message in a unit also means changing its number in
    // Catalogues().
    int ExpectedCount;
};

std::vector<TCatalogue> Catalogues()
{
    return {{"ZBMultiLanguageMessages", ZBMultiLanguageMessages::Messages(), 8},
            {"ZBCommonMessages", ZBCommonMessages::Messages(), 198},
            {"ZBLibMessages", ZBLibMessages::Messages(), 121}};
}

using CatalogueTest = TMultiLanguageTest;

TEST_F(CatalogueTest, KeysAreUniqueAndNoTextIsEmpty)
{
    for (const TCatalogue &catalogue : Catalogues()) {
        SCOPED_TRACE(catalogue.Unit);
        EXPECT_EQ(int(catalogue.Messages.size()), catalogue.ExpectedCount);
        // A new set for each catalogue: a key may not repeat within one unit, but it may occur in
        // two, as STR_YES does.
        QSet<QString> keys;
        for (const TMessageText &message : catalogue.Messages) {
            const QString key = QLatin1String(message.Key);
            EXPECT_FALSE(keys.contains(key)) << key.toStdString();
            keys.insert(key);
            // Without a length, fromUtf16 reads up to the terminating zero, so a text that begins
            // with that zero fails here.
            EXPECT_FALSE(QString::fromUtf16(message.Italian).isEmpty()) << key.toStdString();
            EXPECT_FALSE(QString::fromUtf16(message.English).isEmpty()) << key.toStdString();
        }
    }
}

TEST_F(CatalogueTest, PlaceholdersMatchBetweenItalianAndEnglish)
{
    // A caller formats both texts with the same arguments; only the one English text that
    // never had its "%s" may differ.
    const QRegularExpression placeholder(QStringLiteral("%[-0-9.]*[dsfgnmxup]"));
    // Keeps the order of appearance: "%s" then "%d" does not equal "%d" then "%s", because the
    // arguments are passed by position.
    const auto placeholders = [&](const char16_t *text) {
        QStringList found;
        for (const auto &match : placeholder.globalMatch(QString::fromUtf16(text)))
            found << match.captured();
        return found;
    };
    for (const TCatalogue &catalogue : Catalogues()) {
        for (const TMessageText &message : catalogue.Messages) {
            if (QLatin1String(message.Key) == QLatin1String("TIPO_CAMPO_NON_SUPPORTATO"))
                continue;
            EXPECT_EQ(placeholders(message.Italian), placeholders(message.English))
                << catalogue.Unit << "." << message.Key;
        }
    }
}

TEST_F(CatalogueTest, MessageFunctionsAnswerTheCurrentLanguage)
{
    EXPECT_EQ(ZBLibMessages::STR_YES(), QStringLiteral("Si"));
    // The same key gives "Si" in one unit and "Sì" in the other, so neither function can stand in
    // for its namesake.
    EXPECT_EQ(ZBCommonMessages::STR_YES(), QStringLiteral("Sì"));
    EXPECT_EQ(ZBLibMessages::NAVIGATOR_FIRST(), QStringLiteral("Primo"));
    SetCurrentLanguage(mlEnglish);
    EXPECT_EQ(ZBLibMessages::STR_YES(), QStringLiteral("Yes"));
    EXPECT_EQ(ZBCommonMessages::STR_YES(), QStringLiteral("Yes"));
    EXPECT_EQ(ZBLibMessages::NAVIGATOR_FIRST(), QStringLiteral("First"));
    EXPECT_EQ(ZBLibMessages::ERR_OP_INTERROTTA(), QStringLiteral("Operation aborted by the user"));
}

TEST_F(CatalogueTest, TextsKeepTheirExactForm)
{
    SetCurrentLanguage(mlEnglish);
    EXPECT_EQ(Format(ZBMultiLanguageMessages::RIAVVIA_APP(), {QStringLiteral("English")}),
              QStringLiteral("Restart application to activate the new language \"English\""));
    // Compared without Format, so the placeholders themselves, their order and the quotes around
    // them are part of the expected text.
    EXPECT_EQ(ZBCommonMessages::ERR_ADD_TRIGGER(), QStringLiteral("Error \"%s\" creating trigger %s: %s"));
    EXPECT_EQ(ZBCommonMessages::ERR_DROP_TRIGGER(), QStringLiteral("Error \"%s\" deleting trigger %s: %s"));
    EXPECT_EQ(ZBCommonMessages::ERR_ADD_VIEW(), QStringLiteral("Error \"%s\" creating view: %s"));
    EXPECT_EQ(ZBCommonMessages::ERR_DROP_VIEW(), QStringLiteral("Error \"%s\" deleting view %s: %s"));
    EXPECT_EQ(ZBCommonMessages::XLSX_FILTER(), QStringLiteral("Excel File 2007 (*.xlsx)|*.xlsx"));
    EXPECT_EQ(ZBCommonMessages::XLTX_FILTER(), QStringLiteral("Excel Template 2007 (*.xltx)|*.xltx"));
    // Counts CR LF pairs; a line ended by a bare LF would lower the number.
    EXPECT_EQ(ZBLibMessages::THEME_PREVIEW_VALUES().count(QStringLiteral("\r\n")), 15);
    EXPECT_EQ(ZBLibMessages::CONFIRM_OVERWRITE(), QStringLiteral("confirm overwrite of file \"%s\"?"));
    SetCurrentLanguage(mlItalian);
    EXPECT_EQ(Format(ZBMultiLanguageMessages::RIAVVIA_APP(), {QStringLiteral("Inglese")}),
              QStringLiteral("Riavviare l'applicazione per ottenere la nuova lingua \"Inglese\""));
    EXPECT_EQ(ZBCommonMessages::ERRORE_NUM_CAMPI_DEFAULTRECORDS(),
              QStringLiteral("La riga n°%d di DefaultRecords di %s ha un numero di campi impostati errato"));
    EXPECT_EQ(ZBLibMessages::GIORNO_DO(), QStringLiteral("DO"));
    EXPECT_EQ(ZBCommonMessages::GG_LUNEDI(), QStringLiteral("Lunedì"));
}

TEST_F(CatalogueTest, SurplusArgumentForTheTextWithoutPlaceholderDoesNotRaise)
{
    SetCurrentLanguage(mlEnglish);
    // English drops the argument and Italian inserts it, so a caller can pass ftCursor without
    // asking which language is current.
    EXPECT_EQ(Format(ZBCommonMessages::TIPO_CAMPO_NON_SUPPORTATO(), {QStringLiteral("ftCursor")}),
              QStringLiteral("Datatype not supported"));
    SetCurrentLanguage(mlItalian);
    EXPECT_EQ(Format(ZBCommonMessages::TIPO_CAMPO_NON_SUPPORTATO(), {QStringLiteral("ftCursor")}),
              QStringLiteral("Tipo del campo ftCursor non supportato"));
}

TEST_F(CatalogueTest, SameKeyInTwoUnitsIsTwoMessages)
{
    const char *shared[] = {"STR_YES", "STR_NO", "STR_EXIT", "STR_ABOUT", "SAVE_TO_FILE", "ERR_UPDATE"};
    // Gives a pointer into the table itself, or nullptr when no key matches exactly, case
    // included.
    const auto find = [](std::span<const TMessageText> messages, const char *key) -> const TMessageText * {
        for (const TMessageText &message : messages)
            if (qstrcmp(message.Key, key) == 0)
                return &message;
        return nullptr;
    };
    for (const char *key : shared) {
        SCOPED_TRACE(key);
        EXPECT_NE(find(ZBCommonMessages::Messages(), key), nullptr);
        EXPECT_NE(find(ZBLibMessages::Messages(), key), nullptr);
    }
}

} // namespace
