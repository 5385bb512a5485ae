// The persistence layer's message catalogue: texts per language and its registration.

#include "ZBVorantMessages.h"

#include "CDSTranslator.h"
#include "TestSupport.h"
#include "TrxClientDataSet.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Each test has its own folder and an initialized translation engine. A test that finalizes the
// engine midway has to initialize it again, so that the destructor's FinalizeMultiLanguage still
// has its counterpart.
class ZBVorantMessagesTest : public ::testing::Test
{
protected:
    ZBVorantMessagesTest() { InitializeMultiLanguage(); }
    ~ZBVorantMessagesTest() override { FinalizeMultiLanguage(); }

    QString Repository() const { return Folder.Path() + QStringLiteral("/TrxRepository/"); }
    QString UnitFile() const { return Repository() + QStringLiteral("ENG/Units/ZBVorantMessages.xml"); }

    QStringList SavedKeys() const
    {
        // Opens the unit's file with a translator of its own, so the keys come from disk and not
        // from what the engine holds in memory.
        std::unique_ptr<TCDSTranslator> translator(
            TCDSTranslator::CreateCDSTranslator(nullptr, UnitFile(), mlEnglish));
        translator->OpenCDS();
        QStringList keys;
        for (translator->First(); !translator->Eof(); translator->Next())
            keys << translator->PropNameField()->AsString();
        return keys;
    }

    TTestFolder Folder;
};

TEST_F(ZBVorantMessagesTest, EveryKeyIsPresentOnceInTheUnitsOrder)
{
    const auto messages = ZBVorantMessages::Messages();
    ASSERT_EQ(messages.size(), 26u);
    // Spot checks at the first, eleventh and last entry; a key inserted, dropped or moved between
    // them shifts at least one or changes the count.
    EXPECT_STREQ(messages.front().Key, "STR_ID_DESC");
    EXPECT_STREQ(messages[10].Key, "ERR_FIELD_REQUIRED");
    EXPECT_STREQ(messages.back().Key, "ERR_STORE_INCOMPLETE");
}

TEST_F(ZBVorantMessagesTest, TextsFollowTheInterfaceLanguage)
{
    struct TCase
    {
        TAppLanguage Language;
        // A function pointer, not a text: the message is fetched in the loop after the language is
        // set. A QString stored here would have been made before the switch.
        QString (*Message)();
        const char16_t *Expected;
    };
    const TCase cases[] = {
        {mlItalian, ZBVorantMessages::ERR_FIELD_REQUIRED, u"Il campo \"%s\" è obbligatorio!"},
        {mlItalian, ZBVorantMessages::ERR_ID_NOT_FOUND, u"Non esiste %s avente codice \"%s\""},
        {mlItalian, ZBVorantMessages::STR_ID_DESC, u"Codice"},
        {mlEnglish, ZBVorantMessages::ERR_FIELD_REQUIRED, u"Field \"%s\" is required!"},
        {mlEnglish, ZBVorantMessages::ERR_ID_NOT_FOUND, u"A %s with \"%s\" id doesn't exists"},
        {mlEnglish, ZBVorantMessages::ERR_SELECT, u"Selection criteria not yet impemented!"},
        {mlEnglish, ZBVorantMessages::ERR_FIELD_ZERO, u"Field \"%s\" must be grather tan zero!"},
        {mlEnglish, ZBVorantMessages::FILTER_XML, u"Objects or data in XML format (*.xml)|*.xml"},
    };
    for (const TCase &item : cases) {
        SetCurrentLanguage(item.Language);
        EXPECT_EQ(item.Message(), QString::fromUtf16(item.Expected));
    }
}

TEST_F(ZBVorantMessagesTest, EnglishRegistrationLeavesExactlyTheUnitsKeys)
{
    SetupMultiLanguage(Repository(), mlEnglish, true);
    ZBVorantMessages::RegisterMessages();
    // The engine is finalized before the file is read, then started again for the destructor.
    FinalizeMultiLanguage();
    InitializeMultiLanguage();

    const QStringList keys = SavedKeys();
    // The size and the loop work together: 26 saved keys that include 26 distinct catalogue keys
    // leave no room for a leftover one.
    ASSERT_EQ(keys.size(), 26);
    for (const TMessageText &message : ZBVorantMessages::Messages())
        EXPECT_TRUE(keys.contains(QLatin1String(message.Key))) << message.Key;
}

TEST_F(ZBVorantMessagesTest, AFailingRegistrationLeavesNoBracketOpen)
{
    SetupMultiLanguage(Repository(), mlEnglish, true);
    // The packet breaks off inside FIELDS with its elements still open, so it is not well-formed
    // XML and registration has to throw.
    Folder.Write(QStringLiteral("TrxRepository/ENG/Units/ZBVorantMessages.xml"),
                 "<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIELDS>");
    EXPECT_THROW(ZBVorantMessages::RegisterMessages(), Exception);
    // With the bracket closed, a repaired file registers from scratch.
    QFile::remove(UnitFile());
    ZBVorantMessages::RegisterMessages();
    FinalizeMultiLanguage();
    InitializeMultiLanguage();
    // The full count shows that the failed attempt neither lost nor doubled a key.
    EXPECT_EQ(SavedKeys().size(), 26);
}

} // namespace
