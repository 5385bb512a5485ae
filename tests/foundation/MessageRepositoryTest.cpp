// The message lookup and the registration bracket working on the repository's unit files.

#include "MultiLanguageFixture.h"

#include "CDSTranslator.h"
#include "CDSTrxPropList.h"
#include "Fields.h"
#include "ReadOnlyFolder.h"
#include "ZBCommonMessages.h"
#include "ZBLibMessages.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <memory>

namespace {

const QString TestUnit = QStringLiteral("ZBTestMessages");

// Adds restarts of the library to the base fixture, and helpers that read or edit saved unit files
// through a translator of their own. Checks made this way see what is on disk, not what the
// running library has cached.
class RepositoryTest : public TMultiLanguageTest
{
protected:
    // Starts a new run of the program on the case's repository.
    void NewRun(TAppLanguage language, bool updateMode = true)
    {
        // The shutdown comes first so that nothing the earlier run held in memory survives; the
        // new run has to take its answers from the files.
        FinalizeMultiLanguage();
        InitializeMultiLanguage();
        SetupMultiLanguage(Repository(), language, updateMode);
    }

    QString UnitFile(const QString &unit, const QString &code = QStringLiteral("ENG")) const
    {
        // Repository() already ends with a separator, so the language code is appended directly,
        // giving for example ENG/Units/ZBLibMessages.xml below it.
        return Repository() + code + QStringLiteral("/Units/") + unit + QStringLiteral(".xml");
    }

    // The saved file of a unit, opened on its own.
    std::unique_ptr<TCDSTranslator> OpenSaved(const QString &unit, const QString &code = QStringLiteral("ENG"))
    {
        // No owner is passed, so the returned pointer alone keeps the translator alive. The path
        // picks the file; the language argument stays mlEnglish even when the code is DEU.
        std::unique_ptr<TCDSTranslator> translator(
            TCDSTranslator::CreateCDSTranslator(nullptr, UnitFile(unit, code), mlEnglish));
        translator->OpenCDS();
        return translator;
    }

    // The record of a message in a unit's saved file: its translation and status, or
    // "absent".
    QString SavedRecord(const QString &unit, const QString &key, const QString &code = QStringLiteral("ENG"))
    {
        auto translator = OpenSaved(unit, code);
        QString translation;
        if (!translator->FindTranslation(QStringLiteral("Message"), key, translation))
            return QStringLiteral("absent");
        // A successful FindTranslation also leaves the translator on the record it found, so the
        // status read here belongs to the same message. An untouched seeded text gives "Same|@",
        // an edited one "Stopped|*".
        return translation + QLatin1Char('|') + translator->StatusField()->AsString();
    }

    // Changes a stored translation as a translator would.
    void Translate(const QString &unit, const QString &key, const QString &translation)
    {
        auto translator = OpenSaved(unit);
        QString current;
        // A failed ASSERT leaves only this helper, not the test that called it. The search is also
        // what puts the translator on the record that Edit changes.
        ASSERT_TRUE(translator->FindTranslation(QStringLiteral("Message"), key, current));
        translator->Edit();
        translator->TrxField()->SetAsString(translation);
        translator->Post();
        // Without this save the edit would vanish with the local translator. Callers start a new
        // run before they expect the library to answer with the new text.
        translator->SaveReformatXMLUTF8(true);
    }

    // The table stands for the complete content of the unit: keys that are in the file but not in
    // the table are dropped.
    static void Register(std::span<const TMessageText> messages) { RegisterMessageTable(TestUnit, messages); }
};

TEST_F(RepositoryTest, EnglishWithUpdateModeSeedsTheUnitFileWithTheBuiltInText)
{
    NewRun(mlEnglish);
    EXPECT_EQ(ZBLibMessages::ERR_OP_INTERROTTA(), QStringLiteral("Operation aborted by the user"));
    // A lookup answers from the built-in text and creates no file; it takes the registration below
    // to write one.
    EXPECT_FALSE(QFileInfo::exists(UnitFile(QStringLiteral("ZBLibMessages"))));
    ZBLibMessages::RegisterMessages();
    EXPECT_EQ(SavedRecord(QStringLiteral("ZBLibMessages"), QStringLiteral("ERR_OP_INTERROTTA")),
              QStringLiteral("Operation aborted by the user|@"));
}

TEST_F(RepositoryTest, ChangedTranslationWinsOverTheBuiltInEnglish)
{
    NewRun(mlEnglish);
    ZBLibMessages::RegisterMessages();
    Translate(QStringLiteral("ZBLibMessages"), QStringLiteral("ERR_OP_INTERROTTA"), QStringLiteral("Stopped"));
    EXPECT_EQ(SavedRecord(QStringLiteral("ZBLibMessages"), QStringLiteral("ERR_OP_INTERROTTA")),
              QStringLiteral("Stopped|*"));
    // The second registration meets a record whose source text is unchanged, so both the edited
    // translation and its "*" must survive it.
    NewRun(mlEnglish);
    ZBLibMessages::RegisterMessages();
    EXPECT_EQ(ZBLibMessages::ERR_OP_INTERROTTA(), QStringLiteral("Stopped"));
    EXPECT_EQ(SavedRecord(QStringLiteral("ZBLibMessages"), QStringLiteral("ERR_OP_INTERROTTA")),
              QStringLiteral("Stopped|*"));
    // Without update mode English comes straight from the built-in text.
    NewRun(mlEnglish, false);
    EXPECT_EQ(ZBLibMessages::ERR_OP_INTERROTTA(), QStringLiteral("Operation aborted by the user"));
}

TEST_F(RepositoryTest, OtherLanguageWithAMissingKeyGivesItalianAndAddsARecordToTranslate)
{
    NewRun(mlGerman);
    // The fallback outside English is the Italian source text, not the English one.
    EXPECT_EQ(ZBLibMessages::ERR_OP_INTERROTTA(), QStringLiteral("Operazione interrotta dall'utente"));
    // The unit is asked for in lower case although its name is ZBLibMessages, so the cache has to
    // match names without regard to case.
    TCDSTranslator *translator = MessageTranslator()->CachedTranslator(QStringLiteral("zblibmessages"));
    ASSERT_NE(translator, nullptr);
    QString translation;
    // Finding the record and having a translation are separate things: the search succeeds here
    // while the text it returns is empty.
    ASSERT_TRUE(translator->FindTranslation(QStringLiteral("Message"), QStringLiteral("ERR_OP_INTERROTTA"), translation));
    EXPECT_TRUE(translation.isEmpty());
    EXPECT_EQ(translator->RecordStatus(), tsDaTradurre);
    EXPECT_EQ(translator->OrigValueField()->AsString(), QStringLiteral("Operazione interrotta dall'utente"));
    EXPECT_EQ(translator->TypeField()->AsString(), QStringLiteral("M"));
    // Lookups alone write nothing.
    EXPECT_FALSE(QDir(Repository() + QStringLiteral("DEU")).exists());
}

TEST_F(RepositoryTest, OtherLanguageReadsTranslationsWithoutUpdateMode)
{
    NewRun(mlGerman);
    ZBLibMessages::RegisterMessages();
    // The registration above has created the German file with its records, so STR_YES can be found
    // and edited even though nobody has translated it yet.
    auto file = OpenSaved(QStringLiteral("ZBLibMessages"), QStringLiteral("DEU"));
    QString translation;
    ASSERT_TRUE(file->FindTranslation(QStringLiteral("Message"), QStringLiteral("STR_YES"), translation));
    file->Edit();
    file->TrxField()->SetAsString(QStringLiteral("Ja"));
    file->Post();
    file->SaveReformatXMLUTF8(true);
    // Lets go of the edited copy before the next run, which then has only the saved file to read
    // "Ja" from.
    file.reset();

    NewRun(mlGerman, false);
    EXPECT_EQ(ZBLibMessages::STR_YES(), QStringLiteral("Ja"));
    // The same key in another unit stays separate. ZBCommonMessages was not registered and has no
    // German file, so the Italian text comes back, and with update mode off no file appears for
    // it.
    EXPECT_EQ(ZBCommonMessages::STR_YES(), QStringLiteral("Sì"));
    EXPECT_FALSE(QFileInfo::exists(UnitFile(QStringLiteral("ZBCommonMessages"), QStringLiteral("DEU"))));
}

TEST_F(RepositoryTest, RegistrationFillsAnEmptyRepositoryWithExactlyTheRegisteredMessages)
{
    NewRun(mlEnglish);
    ZBLibMessages::RegisterMessages();
    ZBCommonMessages::RegisterMessages();
    EXPECT_EQ(LanguageName(mlGerman), QStringLiteral("German"));
    // These totals are tied to the message tables of the two units; adding or removing a message
    // there means changing the number here.
    EXPECT_EQ(OpenSaved(QStringLiteral("ZBLibMessages"))->RecordCount(), 121);
    EXPECT_EQ(OpenSaved(QStringLiteral("ZBCommonMessages"))->RecordCount(), 198);
    // Shutting down before listing the folder shows that the end of a run adds no unit file beyond
    // the two registered ones.
    FinalizeMultiLanguage();
    EXPECT_EQ(QDir(Repository() + QStringLiteral("ENG/Units")).entryList(QDir::Files),
              QStringList({QStringLiteral("ZBCommonMessages.xml"), QStringLiteral("ZBLibMessages.xml")}));
}

TEST_F(RepositoryTest, RegistrationDropsStaleKeysAndMarksChangedSources)
{
    const TMessageText first[] = {{"KEPT", u"Uguale", u"Same"},
                                  {"CHANGED", u"Vecchio", u"Old"},
                                  {"STALE", u"Sparito", u"Gone"}};
    NewRun(mlEnglish);
    Register(first);
    // Gives CHANGED a translation made by hand, so the second run has to deal with an edited text
    // and a new source at once.
    Translate(TestUnit, QStringLiteral("CHANGED"), QStringLiteral("Person's old"));

    // Each row covers one case against the first table: KEPT is identical, CHANGED has new Italian
    // and English, ADDED is new and has no English, and STALE is missing.
    const TMessageText second[] = {{"KEPT", u"Uguale", u"Same"},
                                   {"CHANGED", u"Nuovo", u"New"},
                                   {"ADDED", u"Aggiunto", u""}};
    NewRun(mlEnglish);
    Register(second);
    EXPECT_EQ(SavedRecord(TestUnit, QStringLiteral("KEPT")), QStringLiteral("Same|@"));
    // The edited text is not replaced by the new English "New"; only the status moves, from "*" to
    // "?", to show that the source is no longer the one translated.
    EXPECT_EQ(SavedRecord(TestUnit, QStringLiteral("CHANGED")), QStringLiteral("Person's old|?"));
    EXPECT_EQ(SavedRecord(TestUnit, QStringLiteral("STALE")), QStringLiteral("absent"));
    // With no English text to seed from, the record is still added, with an empty translation and
    // the status "!".
    EXPECT_EQ(SavedRecord(TestUnit, QStringLiteral("ADDED")), QStringLiteral("|!"));
    auto saved = OpenSaved(TestUnit);
    // Three rows remain: KEPT, CHANGED and ADDED.
    EXPECT_EQ(saved->RecordCount(), 3);
    QString translation;
    // Called to move to the CHANGED record; the original value read next has followed the new
    // Italian text although the translation was kept.
    saved->FindTranslation(QStringLiteral("Message"), QStringLiteral("CHANGED"), translation);
    EXPECT_EQ(saved->OrigValueField()->AsString(), QStringLiteral("Nuovo"));
}

TEST_F(RepositoryTest, UnchangedRegistrationLeavesBytesAndTimeAlone)
{
    NewRun(mlEnglish);
    ZBLibMessages::RegisterMessages();
    ZBCommonMessages::RegisterMessages();
    const QString lib = UnitFile(QStringLiteral("ZBLibMessages"));
    const QString common = UnitFile(QStringLiteral("ZBCommonMessages"));
    const QByteArray libBytes = m_folder.Read(lib);
    const QByteArray commonBytes = m_folder.Read(common);
    const QDateTime libTime = QFileInfo(lib).lastModified();
    const QDateTime commonTime = QFileInfo(common).lastModified();

    NewRun(mlEnglish);
    ZBLibMessages::RegisterMessages();
    ZBCommonMessages::RegisterMessages();
    EXPECT_EQ(m_folder.Read(lib), libBytes);
    EXPECT_EQ(m_folder.Read(common), commonBytes);
    // Equal bytes alone would also hold if the same content were written again; the unchanged time
    // shows that no save took place.
    EXPECT_EQ(QFileInfo(lib).lastModified(), libTime);
    EXPECT_EQ(QFileInfo(common).lastModified(), commonTime);
}

TEST_F(RepositoryTest, KeyWithALeadingBlankRoundTrips)
{
    // The keys differ only by the leading blank. If it were trimmed while saving or loading, the
    // two messages would fall together.
    const TMessageText messages[] = {{" MODULO_READONLY", u"Modulo in sola lettura", u"Read-only module"},
                                     {"MODULO_READONLY", u"Senza spazio", u"Without blank"}};
    NewRun(mlEnglish);
    Register(messages);
    EXPECT_EQ(SavedRecord(TestUnit, QStringLiteral(" MODULO_READONLY")), QStringLiteral("Read-only module|@"));
    Translate(TestUnit, QStringLiteral(" MODULO_READONLY"), QStringLiteral("Module is read-only"));
    const QByteArray bytes = m_folder.Read(UnitFile(TestUnit));

    NewRun(mlEnglish);
    Register(messages);
    // Equal bytes mean the reloaded key still matched the table: a lost blank would have made the
    // record stale and added a new one.
    EXPECT_EQ(m_folder.Read(UnitFile(TestUnit)), bytes);
    EXPECT_EQ(GetMessageText(TestUnit, messages[0]), QStringLiteral("Module is read-only"));
    EXPECT_EQ(GetMessageText(TestUnit, messages[1]), QStringLiteral("Without blank"));
}

TEST_F(RepositoryTest, UnitFilesAreFoundWithoutRegardToCaseAndSavedUnderTheirName)
{
    const TMessageText first[] = {{"ONE", u"Uno", u"One"}};
    NewRun(mlEnglish);
    Register(first);
    FinalizeMultiLanguage();
    // Renamed one level at a time from the outside in, so each later path already uses the new
    // spelling of its parent.
    ASSERT_TRUE(QDir().rename(Repository() + QStringLiteral("ENG"), Repository() + QStringLiteral("eng")));
    ASSERT_TRUE(QDir().rename(Repository() + QStringLiteral("eng/Units"), Repository() + QStringLiteral("eng/units")));
    ASSERT_TRUE(QDir().rename(Repository() + QStringLiteral("eng/units/ZBTestMessages.xml"),
                              Repository() + QStringLiteral("eng/units/zbtestmessages.XML")));

    // TWO is there to force a save; with an unchanged table the file would not be written and its
    // name would prove nothing.
    const TMessageText second[] = {{"ONE", u"Uno", u"One"}, {"TWO", u"Due", u"Two"}};
    NewRun(mlEnglish);
    Register(second);
    FinalizeMultiLanguage();
    EXPECT_FALSE(QDir(Repository() + QStringLiteral("ENG")).exists());
    EXPECT_EQ(QDir(Repository() + QStringLiteral("eng/units")).entryList(QDir::Files),
              QStringList{QStringLiteral("zbtestmessages.XML")});
    // The blank after ROW keeps longer element names that begin with the same letters out of the
    // count. The two rows are ONE, kept from the first run, and TWO.
    EXPECT_EQ(QString::fromUtf8(m_folder.Read(Repository() + QStringLiteral("eng/units/zbtestmessages.XML")))
                  .count(QLatin1String("<ROW ")),
              2);
}

TEST_F(RepositoryTest, ReadOnlyRepositoryAnswersFromItsFilesAndSavesNothing)
{
    NewRun(mlEnglish);
    ZBLibMessages::RegisterMessages();
    Translate(QStringLiteral("ZBLibMessages"), QStringLiteral("ERR_OP_INTERROTTA"), QStringLiteral("Stopped"));
    const QString units = Repository() + QStringLiteral("ENG/Units");
    const QByteArray bytes = m_folder.Read(UnitFile(QStringLiteral("ZBLibMessages")));
    // Ends the run while the folders can still be written, so that the read-only part starts with
    // a fresh set-up.
    FinalizeMultiLanguage();

    TReadOnlyFolder unitsReadOnly(units);
    TReadOnlyFolder languageReadOnly(Repository() + QStringLiteral("ENG"));
    TReadOnlyFolder repositoryReadOnly(Repository());
    // Permissions don't stop every account, an administrator for example; the expectations below
    // would then fail for reasons unrelated to the library.
    if (!unitsReadOnly.Effective() || !repositoryReadOnly.Effective())
        GTEST_SKIP() << "this file system lets every write through";
    NewRun(mlEnglish);
    EXPECT_FALSE(IsRepositoryWritable());
    EXPECT_NO_THROW(ZBLibMessages::RegisterMessages());
    // This unit has no file yet, so registering it would normally create one; here that has to be
    // passed over without an error.
    EXPECT_NO_THROW(ZBCommonMessages::RegisterMessages());
    // Puts a row in the property list, which is normally written at shutdown, so the
    // FinalizeMultiLanguage below has something it must leave unsaved.
    RegisterTrxProperty(QStringLiteral("TLabel"), QStringLiteral("Caption"), 0);
    EXPECT_EQ(ZBLibMessages::ERR_OP_INTERROTTA(), QStringLiteral("Stopped"));
    EXPECT_NO_THROW(FinalizeMultiLanguage());
    EXPECT_EQ(m_folder.Read(UnitFile(QStringLiteral("ZBLibMessages"))), bytes);
    EXPECT_FALSE(QFileInfo::exists(UnitFile(QStringLiteral("ZBCommonMessages"))));
    EXPECT_FALSE(QFileInfo::exists(Repository() + QStringLiteral("TrxDefine.xml")));
}

TEST_F(RepositoryTest, SaveThatFailsInAWritableRepositoryRaisesOnce)
{
    const TMessageText first[] = {{"ONE", u"Uno", u"One"}};
    const TMessageText second[] = {{"TWO", u"Due", u"Two"}};
    NewRun(mlEnglish);
    Register(first);
    const QByteArray bytes = m_folder.Read(UnitFile(TestUnit));
    // Only the Units folder is closed to writing. The repository itself still counts as writable,
    // so the trouble shows up at the save and not at the set-up.
    TReadOnlyFolder unitsReadOnly(Repository() + QStringLiteral("ENG/Units"));
    if (!unitsReadOnly.Effective())
        GTEST_SKIP() << "this file system lets every write through";
    EXPECT_TRUE(IsRepositoryWritable());
    // The second table differs from the saved one and needs a save. Its failure raises once and
    // also turns the writable state off, which is why the registrations after it stay quiet.
    EXPECT_THROW(Register(second), Exception);
    EXPECT_FALSE(IsRepositoryWritable());
    EXPECT_NO_THROW(Register(first));
    // A unit without a file would need a save too, so this shows that the quiet state holds for
    // other units and not just for the one that failed.
    EXPECT_NO_THROW(ZBLibMessages::RegisterMessages());
    EXPECT_EQ(m_folder.Read(UnitFile(TestUnit)), bytes);
}

TEST_F(RepositoryTest, PropertyListIsWrittenAtTheEndOnlyWhenRowsWereAdded)
{
    const QString define = Repository() + QStringLiteral("TrxDefine.xml");
    NewRun(mlEnglish);
    ASSERT_NE(TrxPropList(), nullptr);
    EXPECT_TRUE(TrxPropList()->Active());
    RegisterTrxProperty(QStringLiteral("TLabel"), QStringLiteral("Caption"), 0);
    RegisterTrxProperty(QStringLiteral("TRadioGroup"), QStringLiteral("Items"), 1);
    // Repeats the first pair of class and property, so it adds no row and the count stays at 2.
    RegisterTrxProperty(QStringLiteral("TLabel"), QStringLiteral("Caption"), 0);
    EXPECT_EQ(TrxPropList()->RecordCount(), 2);
    // Added rows stay in memory until the shutdown; the file must not exist before it.
    EXPECT_FALSE(QFileInfo::exists(define));
    FinalizeMultiLanguage();
    ASSERT_TRUE(QFileInfo::exists(define));
    const QByteArray bytes = m_folder.Read(define);
    const QDateTime written = QFileInfo(define).lastModified();

    NewRun(mlEnglish);
    RegisterTrxProperty(QStringLiteral("TLabel"), QStringLiteral("Caption"), 0);
    // The search goes by class and property together and moves to the row found, whose kind, 1,
    // must have come back from the file.
    ASSERT_TRUE(TrxPropList()->FindKey({QStringLiteral("TRadioGroup"), QStringLiteral("Items")}));
    EXPECT_EQ(TrxPropList()->FieldTrxKind()->AsInteger(), 1);
    FinalizeMultiLanguage();
    // The only property registered in this run was already listed, so the shutdown has no reason
    // to write, and bytes and time stay as they were.
    EXPECT_EQ(m_folder.Read(define), bytes);
    EXPECT_EQ(QFileInfo(define).lastModified(), written);

    NewRun(mlEnglish, false);
    RegisterTrxProperty(QStringLiteral("TCheckBox"), QStringLiteral("Caption"), 0);
    // With update mode off the new TCheckBox pair is not even added in memory; the two rows are
    // those loaded from the file.
    EXPECT_EQ(TrxPropList()->RecordCount(), 2);
    FinalizeMultiLanguage();
    EXPECT_EQ(m_folder.Read(define), bytes);
}

TEST_F(RepositoryTest, RegisteringAPropertyNeedsTheSetUp)
{
    // No NewRun here on purpose: the property list exists only after the set-up, and registering
    // without it raises instead of being ignored.
    EXPECT_EQ(TrxPropList(), nullptr);
    EXPECT_THROW(RegisterTrxProperty(QStringLiteral("TLabel"), QStringLiteral("Caption"), 0), EMultiLanguageException);
}

TEST_F(RepositoryTest, ChangingLanguageOrRepositoryClosesTheOpenFiles)
{
    NewRun(mlEnglish);
    // Called only for its side effect: the lookup opens the unit's translator and puts it in the
    // cache, and the text is not used.
    ZBLibMessages::STR_YES();
    EXPECT_EQ(MessageTranslator()->CacheCount(), 1);
    SetCurrentLanguage(mlEnglish);
    SetRepositoryPath(Repository());
    EXPECT_EQ(MessageTranslator()->CacheCount(), 1);
    // Drops the closing separator. The path still names the same folder, so it must not count as a
    // change and empty the cache.
    SetRepositoryPath(Repository().chopped(1));
    EXPECT_EQ(MessageTranslator()->CacheCount(), 1);
    SetCurrentLanguage(mlGerman);
    EXPECT_EQ(MessageTranslator()->CacheCount(), 0);
    // Fills the cache again under German, so that the next zero comes from the new path and not
    // from the language change above.
    ZBLibMessages::STR_YES();
    SetRepositoryPath(m_folder.Path() + QStringLiteral("/Other"));
    EXPECT_EQ(MessageTranslator()->CacheCount(), 0);
    // The lookups opened translators in memory only; not even the repository folder was created.
    EXPECT_FALSE(QDir(Repository()).exists());
}

TEST_F(RepositoryTest, FileNamesFollowTheRepositoryLayout)
{
    NewRun(mlSpanish);
    // The folder of the language comes back without a closing separator, unlike Repository().
    EXPECT_EQ(MessageTranslator()->GetPathOfCurrentLanguage(), Repository() + QStringLiteral("ESP"));
    EXPECT_EQ(MessageTranslator()->GetFullFileName(QStringLiteral("ZBLibMessages")),
              Repository() + QStringLiteral("ESP/Units/ZBLibMessages.xml"));
}


TEST_F(RepositoryTest, DamagedUnitFileRaisesAClearError)
{
    NewRun(mlEnglish);
    // The XML breaks off with its elements still open, so the file exists but can't be loaded as a
    // data packet.
    m_folder.Write(QStringLiteral("TrxRepository/ENG/Units/ZBTestMessages.xml"),
                   "<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIELDS>");
    const TMessageText message{"ONE", u"Uno", u"One"};
    EXPECT_THROW(GetMessageText(TestUnit, message), EDatabaseError);
    // The translator that failed to open must not stay in the cache, where a later lookup could
    // take it for a usable one.
    EXPECT_EQ(MessageTranslator()->CacheCount(), 0);
}


TEST_F(RepositoryTest, GlossarySlotsAreFreedAtShutDownWithoutWriting)
{
    NewRun(mlEnglish);
    auto glossary = std::make_unique<TCDSTrxPropList>();
    // Ownership moves into the slot below. The QPointer turns null when the object is destroyed,
    // so the test can see the deletion without owning the object.
    QPointer<TCDSTrxPropList> watch(glossary.get());
    glossary->SetFileName(Repository() + QStringLiteral("ENG/Repository/UnitsTrxRepository.xml"));
    glossary->OpenCDS();
    // Leaves an unsaved row in the glossary, so the check at the end shows that the shutdown frees
    // it without saving.
    glossary->AddProperty(QStringLiteral("TLabel"), QStringLiteral("Caption"), 0);
    SetGlossarySlot(rtUnits, mlEnglish, std::move(glossary));
    EXPECT_EQ(GlossarySlot(rtUnits, mlEnglish), watch.data());
    // Slots are told apart by kind as well as by language, so filling the one for units leaves the
    // one for forms empty.
    EXPECT_EQ(GlossarySlot(rtForms, mlEnglish), nullptr);
    FinalizeMultiLanguage();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(GlossarySlot(rtUnits, mlEnglish), nullptr);
    EXPECT_FALSE(QDir(Repository() + QStringLiteral("ENG/Repository")).exists());
}

} // namespace
