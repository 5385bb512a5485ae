// Translation glossaries: what goes in, how translation files are filled from them, their
// file and their filter.

#include "MultiLanguageFixture.h"

#include "CDSTranslator.h"
#include "CDSTrxRepository.h"
#include "Fields.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

class GlossaryTest : public TMultiLanguageTest
{
protected:
    void SetUp() override
    {
        TMultiLanguageTest::SetUp();
        SetupMultiLanguage(Repository(), mlEnglish, true);
    }

    // The engine owns the glossary and hands out the same one on each further call, so the
    // reference holds only until FreeTrxRepositories.
    TCDSTrxRepository &Glossary(TReposType reposType = rtForms)
    {
        TCDSTrxRepository *glossary = GetTrxRepository(reposType, mlEnglish, RepositoryPath());
        EXPECT_NE(glossary, nullptr);
        return *glossary;
    }

    // The glossary's records: "source=translation|status|count", in key order.
    static QStringList Records(TCDSTrxRepository &glossary)
    {
        QStringList records;
        // Walks only what the current filter shows and leaves the glossary past its last record.
        // The status is * for translated, @ for automatic and ! for still to translate, so
        // 'Uno=One|*|2' is a translated text put in twice.
        for (glossary.First(); !glossary.Eof(); glossary.Next()) {
            records << glossary.OrigValueField()->AsString() + QLatin1Char('=') + glossary.TrxField()->AsString()
                           + QLatin1Char('|') + glossary.StatusField()->AsString() + QLatin1Char('|')
                           + glossary.CountField()->AsString();
        }
        return records;
    }

    // A window-level translation file in English with records (source, translation, status).
    std::unique_ptr<TCDSTranslator> Translator(
        std::initializer_list<std::tuple<const char *, const char16_t *, const char16_t *, TAppTrxStatus>> records,
        TAppLanguage language = mlEnglish)
    {
        std::unique_ptr<TCDSTranslator> translator(TCDSTranslator::CreateCDSTranslator(
            nullptr, m_folder.File(QStringLiteral("fmTest.xml")), language));
        translator->OpenCDS();
        for (const auto &[name, source, translation, status] : records) {
            // AppendProperty leaves the new record current, and SetRecordValues then works on it.
            // The nullopt leaves the source as appended, and giving the status outright allows
            // pairs such as an ignored record without translation.
            translator->AppendProperty(QLatin1String(name), QStringLiteral("Caption"), QString::fromUtf16(source),
                                       QStringLiteral("TLabel"));
            translator->SetRecordValues(status, std::nullopt, QString::fromUtf16(translation));
        }
        translator->First();
        return translator;
    }

    static void GoTo(TCDSTranslator &translator, const char *name)
    {
        // FindTranslation is called for its side effect of making the record current; the text it
        // returns is dropped. A failed ASSERT leaves only this function, not the calling test.
        QString translation;
        ASSERT_TRUE(translator.FindTranslation(QLatin1String(name), QStringLiteral("Caption"), translation)) << name;
    }

    static QString RecordOf(TCDSTranslator &translator, const char *name)
    {
        QString translation;
        if (!translator.FindTranslation(QLatin1String(name), QStringLiteral("Caption"), translation))
            return QStringLiteral("absent");
        return translator.TrxField()->AsString() + QLatin1Char('|') + translator.StatusField()->AsString();
    }
};

// AddValues splits both texts at line breaks and pairs the lines by position. If the counts
// differ, nothing goes in: three sources against 'One' and 'Two' leave the glossary empty. A
// wholly empty translation is let through and gives untranslated records. A closing break starts
// no further line, so 'One\r\n' is one line against two sources and is refused, while
// 'One\r\n\r\nThree' is three lines and only Due stays open.
TEST_F(GlossaryTest, AddValuesPutsEachLineOnce)
{
    const QString longLine(TCDSTrxRepository::OriginalValueSize + 1, QLatin1Char('a'));
    // Each index of Originals and Translations is one AddValues call, and Expected is the state
    // after the last. The two Hello calls therefore give one record with count 2 in the later
    // spelling, and CITY fills the translation that the first città call left empty. Skipping
    // names in capitals drops ABC but keeps AB CD, which has a space, and Abc.
    const struct
    {
        const char *Case;
        QStringList Originals;
        QStringList Translations;
        bool NoCapitalsNames;
        QStringList Expected;
    } cases[] = {
        {"line counts differ", {"Uno\r\nDue\r\nTre"}, {"One\r\nTwo"}, false, {}},
        {"no translations", {"Uno\r\nDue\r\nTre"}, {""}, false, {"Due=|!|1", "Tre=|!|1", "Uno=|!|1"}},
        {"translated lines", {"Uno\r\nDue"}, {"One\r\nTwo"}, false, {"Due=Two|*|1", "Uno=One|*|1"}},
        {"capitals names skipped", {"ABC\r\nAB CD\r\nAbc"}, {""}, true, {"AB CD=|!|1", "Abc=|!|1"}},
        {"capitals names kept", {"ABC"}, {""}, false, {"ABC=|!|1"}},
        {"case ignored", {"Hello", "HELLO"}, {"", ""}, false, {"HELLO=|!|2"}},
        {"beyond ASCII", {"città", "CITTÀ"}, {"", "CITY"}, false, {"CITTÀ=CITY|*|2"}},
        {"blank lines skipped", {"Uno\r\n  \r\n"}, {""}, false, {"Uno=|!|1"}},
        {"empty translation line", {"Uno\r\nDue"}, {"One\r\n"}, false, {}},
        {"translation line left empty", {"Uno\r\nDue\r\nTre"}, {"One\r\n\r\nThree"}, false,
         {"Due=|!|1", "Tre=Three|*|1", "Uno=One|*|1"}},
        {"longer than a record holds", {longLine}, {"x"}, false, {}},
    };
    for (const auto &item : cases) {
        // Without this the engine would hand back the previous case's glossary, with its records
        // and counts.
        FreeTrxRepositories();
        TCDSTrxRepository &glossary = Glossary();
        for (qsizetype i = 0; i < item.Originals.size(); ++i)
            glossary.AddValues(item.Originals[i], item.Translations[i], item.NoCapitalsNames);
        EXPECT_EQ(Records(glossary), item.Expected) << item.Case;
    }
}

TEST_F(GlossaryTest, AutoTranslatedRecordKeepsItsTranslationWhenPutAgain)
{
    TCDSTrxRepository &glossary = Glossary();
    glossary.AddValues(QStringLiteral("Salva"), QString(), false);
    ASSERT_TRUE(glossary.FindKey({QStringLiteral("Salva")}));
    glossary.SetTranslatedValue(QStringLiteral("Save"), rsAutoTradotto);
    // The record already has a translation, so Store is ignored and the status stays automatic;
    // only the count goes from 1 to 2. The next call, with an empty translation, takes over the
    // new spelling and makes it 3.
    glossary.AddValues(QStringLiteral("Salva"), QStringLiteral("Store"), false);
    glossary.AddValues(QStringLiteral("salva"), QString(), false);
    EXPECT_EQ(Records(glossary), QStringList{QStringLiteral("salva=Save|@|3")});
}

TEST_F(GlossaryTest, TextHiddenByTheFilterIsStillOneRecord)
{
    TCDSTrxRepository &glossary = Glossary();
    glossary.AddValues(QStringLiteral("Uno"), QStringLiteral("One"), false);
    glossary.SetFilterSpec({true, false, QString(), QString()});
    EXPECT_EQ(glossary.RecordCount(), 0);
    // The translated Uno is hidden by a filter on untranslated records, yet the lookup must reach
    // it. Going by what the filter shows, it would take UNO for new and add a second record with
    // the same key. The filter is on again afterwards.
    EXPECT_NO_THROW(glossary.AddValues(QStringLiteral("UNO"), QString(), false));
    EXPECT_TRUE(glossary.Filtered());
    glossary.ResetFilterSpec();
    EXPECT_EQ(Records(glossary), QStringList{QStringLiteral("UNO=One|*|2")});
}

TEST_F(GlossaryTest, StatusFollowsTheTranslationAtEachPost)
{
    TCDSTrxRepository &glossary = Glossary();
    glossary.AddValues(QStringLiteral("Uno"), QString(), false);
    ASSERT_TRUE(glossary.FindKey({QStringLiteral("Uno")}));
    glossary.Edit();
    // Only the translation is written here; Post itself moves the status from rsDaTradurre to
    // rsTradotto.
    glossary.TrxField()->SetAsString(QStringLiteral("One"));
    glossary.Post();
    EXPECT_EQ(glossary.RecordStatus(), rsTradotto);
    // A status set outright stays as given and leaves the translation alone, unlike rsDaTradurre
    // further down, which clears it.
    glossary.SetRecordStatus(rsDaVerificare);
    EXPECT_EQ(glossary.RecordStatus(), rsDaVerificare);
    EXPECT_EQ(glossary.TrxField()->AsString(), QStringLiteral("One"));
    glossary.SetRecordStatus(rsDaTradurre);
    EXPECT_EQ(glossary.TrxField()->AsString(), QString());
    EXPECT_EQ(glossary.RecordStatus(), rsDaTradurre);
    glossary.SetTranslatedValue(QStringLiteral("One"), rsAutoTradotto);
    EXPECT_EQ(glossary.RecordStatus(), rsAutoTradotto);
    glossary.Edit();
    glossary.TrxField()->SetAsString(QString());
    glossary.Post();
    EXPECT_EQ(glossary.RecordStatus(), rsDaTradurre);
}

TEST_F(GlossaryTest, OnlyTranslatedTextsAnswer)
{
    TCDSTrxRepository &glossary = Glossary();
    glossary.AddValues(QStringLiteral("Uno\r\nDue\r\nTre"), QStringLiteral("One\r\n\r\nThree"), false);
    ASSERT_TRUE(glossary.FindKey({QStringLiteral("Tre")}));
    glossary.SetTranslatedValue(QString(), rsDaVerificare);
    const struct
    {
        const char16_t *Value;
        bool Found;
        const char16_t *Translation;
        TReposTrxStatus Status;
    } cases[] = {
        {u"Uno", true, u"One", rsTradotto},
        {u"UNO", true, u"One", rsTradotto},
        {u"Due", false, u"", rsDaTradurre},
        {u"Tre", false, u"", rsDaTradurre},
        {u"Quattro", false, u"", rsDaTradurre},
    };
    for (const auto &item : cases) {
        // Both outputs start with values that a failed lookup must not leave behind: a miss has to
        // write an empty text and rsDaTradurre, not just return false.
        QString translation = QStringLiteral("stale");
        TReposTrxStatus status = rsAutoTradotto;
        EXPECT_EQ(glossary.GetTranslatedValue(QString::fromUtf16(item.Value), translation, status), item.Found);
        EXPECT_EQ(translation, QString::fromUtf16(item.Translation));
        EXPECT_EQ(status, item.Status);
    }
}

TEST_F(GlossaryTest, TextLongerThanARecordIsNeitherStoredNorFound)
{
    TCDSTrxRepository &glossary = Glossary();
    // Exactly the longest source a record holds. With b added it is one character too long and is
    // dropped rather than cut, which would have stored 'long' under this very key. The lookup of
    // the text ending in c is not cut either, or it would find this record.
    const QString prefix(TCDSTrxRepository::OriginalValueSize, QLatin1Char('a'));
    glossary.AddValues(prefix + QStringLiteral("b"), QStringLiteral("long"), false);
    glossary.AddValues(prefix, QStringLiteral("short"), false);
    QString translation;
    TReposTrxStatus status;
    EXPECT_FALSE(glossary.GetTranslatedValue(prefix + QStringLiteral("c"), translation, status));
    EXPECT_TRUE(glossary.GetTranslatedValue(prefix, translation, status));
    EXPECT_EQ(translation, QStringLiteral("short"));
    EXPECT_EQ(glossary.RecordCount(), 1);
}

TEST_F(GlossaryTest, FillsOpenTextsLineByLine)
{
    TCDSTrxRepository &glossary = Glossary();
    glossary.AddValues(QStringLiteral("Due\r\nCiao\r\nSalva"), QStringLiteral("Two\r\nHello\r\nSave"), false);
    auto translator = Translator({
        {"lblLines", u"Uno\r\nDue", u"", tsDaTradurre},
        {"lblNone", u"Uno\r\nTre", u"", tsDaTradurre},
        {"lblSingle", u"Ciao", u"", tsDaVerificare},
        {"lblAuto", u"Salva", u"Keep", tsAutoTradotto},
        {"lblDone", u"Ciao", u"Hi", tsTradotto},
        {"lblIgnored", u"Ciao", u"", tsDaIgnorare},
    });
    GoTo(*translator, "lblDone");
    const QString before = translator->CompNameField()->AsString();
    // Each line is looked up by itself. In lblLines only Due is known, so Uno stays in its source
    // form and the result is 'Uno\r\nTwo\r\n' marked automatic; in lblNone no line is known and
    // the record stays open. Open, to-verify and automatic records are filled, so Keep gives way
    // to Save, while translated and ignored ones are left alone.
    translator->GetStringsFromRepository(rtForms);
    EXPECT_EQ(translator->CompNameField()->AsString(), before);
    EXPECT_EQ(RecordOf(*translator, "lblLines"), QStringLiteral("Uno\r\nTwo\r\n|@"));
    EXPECT_EQ(RecordOf(*translator, "lblNone"), QStringLiteral("|!"));
    EXPECT_EQ(RecordOf(*translator, "lblSingle"), QStringLiteral("Hello|@"));
    EXPECT_EQ(RecordOf(*translator, "lblAuto"), QStringLiteral("Save|@"));
    EXPECT_EQ(RecordOf(*translator, "lblDone"), QStringLiteral("Hi|*"));
    EXPECT_EQ(RecordOf(*translator, "lblIgnored"), QStringLiteral("|0"));
    // The change rule of the translation is back in force.
    GoTo(*translator, "lblNone");
    translator->Edit();
    translator->TrxField()->SetAsString(QStringLiteral("One"));
    translator->Post();
    EXPECT_EQ(translator->RecordStatus(), tsTradotto);
}

TEST_F(GlossaryTest, BaseLanguageHasNoGlossary)
{
    // No glossary exists for the base language, Italian. Filling and storing must then do nothing:
    // no error, no changed record and no ITA folder.
    EXPECT_EQ(GetTrxRepository(rtForms, mlItalian, RepositoryPath()), nullptr);
    auto translator = Translator({{"lblSingle", u"Ciao", u"", tsDaTradurre}}, mlItalian);
    EXPECT_NO_THROW(translator->GetStringsFromRepository(rtForms));
    EXPECT_NO_THROW(translator->PutStringsIntoRepository(rtForms, true, false, true));
    EXPECT_EQ(RecordOf(*translator, "lblSingle"), QStringLiteral("|!"));
    EXPECT_FALSE(QDir(Repository() + QStringLiteral("ITA")).exists());
}

TEST_F(GlossaryTest, EngineKeepsOneGlossaryPerKindAndLanguage)
{
    TCDSTrxRepository *forms = GetTrxRepository(rtForms, mlEnglish, Repository());
    ASSERT_NE(forms, nullptr);
    EXPECT_EQ(forms->FileName(), Repository() + QStringLiteral("ENG/Repository/FormsTrxRepository.xml"));
    EXPECT_EQ(forms->Language(), mlEnglish);
    // The folder counts only when a glossary is first made; later calls get the existing one
    // whatever folder they name.
    EXPECT_EQ(GetTrxRepository(rtForms, mlEnglish, m_folder.File(QStringLiteral("Elsewhere"))), forms);
    TCDSTrxRepository *general = GetTrxRepository(rtGeneral, mlGerman, Repository());
    EXPECT_EQ(general->FileName(), Repository() + QStringLiteral("DEU/Repository/GeneralTrxRepository.xml"));
    EXPECT_EQ(GetTrxRepository(rtUnits, mlEnglish, QString()), nullptr);
    forms->AddValues(QStringLiteral("Uno"), QStringLiteral("One"), false);
    // Freeing drops unsaved records and empties the slots; the added Uno does not reach the disk,
    // so not even the language folder appears.
    FreeTrxRepositories();
    EXPECT_EQ(GlossarySlot(rtForms, mlEnglish), nullptr);
    EXPECT_EQ(GlossarySlot(rtGeneral, mlGerman), nullptr);
    EXPECT_FALSE(QDir(Repository() + QStringLiteral("ENG")).exists());
}

TEST_F(GlossaryTest, SavedFileCarriesItsStatisticsAndLanguage)
{
    TCDSTrxRepository &glossary = Glossary();
    glossary.AddValues(QStringLiteral("Uno\r\nDue\r\nTre"), QStringLiteral("One\r\nTwo\r\n\r\n"), false);
    ASSERT_TRUE(glossary.FindKey({QStringLiteral("Due")}));
    // An automatic status with an empty text is kept as given and counts under @ in the
    // statistics.
    glossary.SetTranslatedValue(QString(), rsAutoTradotto);
    glossary.SaveReformatXMLUTF8(true);
    const QString text = QString::fromUtf8(m_folder.Read(glossary.FileName()));
    EXPECT_TRUE(text.contains(QStringLiteral("<!--stat:#=3\r\n*=1\r\n@=1\r\nLang:=ENG\r\n:stat-->")))
        << qPrintable(text);

    // The reader is not opened: ReadStatistics takes the figures from the file's stat comment.
    // German is set first to show that the file's language replaces it.
    TCDSTrxRepository reader;
    reader.SetFileName(glossary.FileName());
    reader.SetLanguage(mlGerman);
    reader.ReadStatistics();
    EXPECT_EQ(reader.TotMessages, 3);
    EXPECT_EQ(reader.MsgTranslated, 1);
    EXPECT_EQ(reader.MsgAutoTranslated, 1);
    // Automatic translations count as untranslated: 3 messages less 1 translated leaves 2, and the
    // percentage is 1 of 3.
    EXPECT_EQ(reader.MsgUntranslated(), 2);
    EXPECT_DOUBLE_EQ(reader.PercTranslated(), 100.0 / 3);
    EXPECT_EQ(reader.Language(), mlEnglish);
}

TEST_F(GlossaryTest, UnknownLanguageInTheFileRaises)
{
    const QString file = m_folder.Write(QStringLiteral("Glossary.xml"),
                                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!--stat:#=0\r\n*=0\r\n@=0\r\n"
                                        "Lang:=XYZ\r\n:stat-->\r\n<DATAPACKET Version=\"2.0\"></DATAPACKET>\r\n");
    TCDSTrxRepository reader;
    reader.SetFileName(file);
    EXPECT_EQ(ErrorMessageOf([&] { reader.ReadStatistics(); }),
              QStringLiteral("Translator Error! Language corresponding to XYZ not allowed."));
}

TEST_F(GlossaryTest, FilterSpecShowsARangeAndStatuses)
{
    TCDSTrxRepository &glossary = Glossary();
    glossary.AddValues(QStringLiteral("abete\r\nl'anno\r\nlibro\r\nmare\r\nzeta"), QString(), false);
    glossary.AddValues(QStringLiteral("libro"), QStringLiteral("book"), false);
    const struct
    {
        // The flags ask for untranslated and automatic records, the two texts for the first and
        // last source of the range. An empty part adds no condition, and a spec with no parts
        // turns filtering off.
        TDictFilterSpec Spec;
        const char16_t *Filter;
        QStringList Shown;
    } cases[] = {
        {{false, false, QStringLiteral("l'a"), QString()},
         u"(OriginalValue >= 'l''a')",
         {"l'anno", "libro", "mare", "zeta"}},
        {{false, false, QStringLiteral("l'a"), QStringLiteral("m")},
         nullptr,
         {"l'anno", "libro", "mare"}},
        {{false, false, QString(), QStringLiteral("l'anno")}, nullptr, {"abete", "l'anno"}},
        {{true, false, QString(), QString()}, u"(Status = '!')", {"abete", "l'anno", "mare", "zeta"}},
        {{true, false, QStringLiteral("m"), QString()}, u"(Status = '!') and (OriginalValue >= 'm')", {"mare", "zeta"}},
        {{false, true, QString(), QString()}, u"(Status = '@')", {}},
        {{}, u"", {"abete", "l'anno", "libro", "mare", "zeta"}},
    };
    for (const auto &item : cases) {
        glossary.SetFilterSpec(item.Spec);
        // A null Filter marks the cases with an upper end, where only the records shown are
        // compared; the exact text is checked after the loop.
        if (item.Filter) {
            EXPECT_EQ(glossary.Filter(), QString::fromUtf16(item.Filter));
        }
        EXPECT_EQ(glossary.Filtered(), !glossary.Filter().isEmpty());
        QStringList shown;
        for (glossary.First(); !glossary.Eof(); glossary.Next())
            shown << glossary.OrigValueField()->AsString();
        EXPECT_EQ(shown, item.Shown) << qPrintable(glossary.Filter());
    }
    // The upper end takes in every text that begins with it.
    glossary.SetFilterSpec({false, false, QStringLiteral("l'a"), QStringLiteral("m")});
    // An apostrophe is doubled inside the quoted value. The upper end m is followed by 79 letters
    // z, which lets mare through: it sorts after m but before mzz.
    EXPECT_EQ(glossary.Filter(), QStringLiteral("(OriginalValue >= 'l''a') and (OriginalValue <= 'm")
                                     + QString(79, QLatin1Char('z')) + QStringLiteral("')"));
    glossary.ResetFilterSpec();
    EXPECT_FALSE(glossary.Filtered());
    EXPECT_EQ(glossary.FilterSpec().FromValue, QString());
}

TEST_F(GlossaryTest, TranslatedTextsGoIntoTheGlossary)
{
    auto translator = Translator({
        {"lblDone", u"Ciao", u"Hello", tsTradotto},
        {"lblAuto", u"Salva", u"Save", tsAutoTradotto},
        {"lblOpen", u"Apri", u"", tsDaTradurre},
        {"lblIgnored", u"Esci", u"", tsDaIgnorare},
        {"lblLines", u"Uno\r\nDue", u"One\r\nTwo", tsTradotto},
    });
    GoTo(*translator, "lblOpen");
    TCDSTrxRepository &glossary = Glossary();
    // Takes in only the translated records, line by line. Automatic, open and ignored ones stay
    // out, nothing is saved, and the translation file returns to lblOpen.
    translator->PutStringsIntoRepository(rtForms, false, false, false);
    EXPECT_EQ(Records(glossary), (QStringList{QStringLiteral("Ciao=Hello|*|1"), QStringLiteral("Due=Two|*|1"),
                                              QStringLiteral("Uno=One|*|1")}));
    EXPECT_TRUE(glossary.LogChanges());
    EXPECT_EQ(translator->CompNameField()->AsString(), QStringLiteral("lblOpen"));
    EXPECT_FALSE(QFileInfo::exists(glossary.FileName()));

    // Starts from an empty glossary, otherwise Ciao, Uno and Due would be counted a second time.
    FreeTrxRepositories();
    // Open and automatic texts now go in as well, Salva as fully translated although it was
    // automatic in the translation file. The ignored Esci still stays out, and the glossary is
    // written to disk.
    translator->PutStringsIntoRepository(rtForms, true, false, true);
    TCDSTrxRepository &all = Glossary();
    EXPECT_EQ(Records(all), (QStringList{QStringLiteral("Apri=|!|1"), QStringLiteral("Ciao=Hello|*|1"),
                                         QStringLiteral("Due=Two|*|1"), QStringLiteral("Salva=Save|*|1"),
                                         QStringLiteral("Uno=One|*|1")}));
    ASSERT_TRUE(QFileInfo::exists(all.FileName()));
    TCDSTrxRepository saved;
    saved.SetFileName(all.FileName());
    saved.OpenCDS();
    EXPECT_EQ(saved.RecordCount(), 5);
}

} // namespace
