/*
 * Exercises the language engine: its codes and names, its shared state, the stored interface
 * language, message lookup and message registration. The engine's state is global, so a setter
 * called in one line changes what later lookups return, and most tests build up a state step by
 * step before they check it. Whether a lookup can use built-in texts or translation is active
 * depends on the current language, the base language, the repository path and update mode
 * together. Several tests also check that no repository folder appears, as proof that a call
 * stayed away from the disk.
 */
#include "MultiLanguageFixture.h"

#include "Registry.h"

#include <QDir>

namespace {

using LanguageTest = TMultiLanguageTest;

TEST_F(LanguageTest, CodesAndNamesFollowTheLanguageOrder)
{
    struct TCase
    {
        TAppLanguage Language;
        const char *Code;
        const char *ServiceCode;
        const char *Italian;
        const char *English;
    };
    const TCase cases[] = {
        {mlItalian, "ITA", "it", "Italiano", "Italian"},   {mlEnglish, "ENG", "en", "Inglese", "English"},
        {mlGerman, "DEU", "de", "Tedesco", "German"},      {mlSpanish, "ESP", "es", "Spagnolo", "Spanish"},
        {mlFrench, "FRA", "fr", "Francese", "French"},     {mlPortuguese, "PTG", "pt", "Portoghese", "Portuguese"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(LanguageCode(c.Language), QLatin1String(c.Code));
        EXPECT_EQ(LanguageServiceCode(c.Language), QLatin1String(c.ServiceCode));
        EXPECT_EQ(LanguageItalianName(c.Language), QLatin1String(c.Italian));
        EXPECT_EQ(LanguageEnglishName(c.Language), QLatin1String(c.English));
        EXPECT_EQ(LanguageFromCode(QLatin1String(c.Code)), c.Language);
        // Expects the Italian name because Italian is still current; after the switch below, the
        // same function answers "German" for mlGerman.
        EXPECT_EQ(LanguageName(c.Language), QLatin1String(c.Italian));
    }
    SetCurrentLanguage(mlEnglish);
    EXPECT_EQ(LanguageName(mlGerman), QStringLiteral("German"));
}

TEST_F(LanguageTest, EmptyCodeIsEnglishAndCodesAreCaseSensitive)
{
    // An empty code is not an error, unlike an unknown one: it yields English although the current
    // language here is Italian.
    EXPECT_EQ(LanguageFromCode(QString()), mlEnglish);
    try {
        LanguageFromCode(QStringLiteral("eng"));
        // Without this line a call that raises nothing would pass unnoticed, since the check on
        // the message sits in the handler.
        FAIL() << "a lower-case code was accepted";
    } catch (const EMultiLanguageException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Translator Error! Language corresponding to eng not allowed."));
    }
    EXPECT_THROW(LanguageFromCode(QStringLiteral("XYZ")), EMultiLanguageException);
}

using EngineStateTest = TMultiLanguageTest;

TEST_F(EngineStateTest, StartsItalianWithoutRepositoryOrUpdateMode)
{
    EXPECT_EQ(BaseLanguage(), mlItalian);
    EXPECT_EQ(CurrentLanguage(), mlItalian);
    EXPECT_EQ(DefaultDataLanguage(), mlItalian);
    EXPECT_TRUE(RepositoryPath().isEmpty());
    EXPECT_FALSE(UpdateMode());
    // Current and base language are both Italian here, and no repository is set.
    EXPECT_FALSE(IsTranslationActive());
    EXPECT_TRUE(IsCurrentLanguageItalian());
    EXPECT_FALSE(IsCurrentLanguageEnglish());
    EXPECT_NE(MessageTranslator(), nullptr);
}

// After finalizing, the getters still answer with start values and a lookup still gives the
// Italian text, but setting a language raises. Code that runs late in shutdown can therefore read
// messages but not change the engine.
TEST_F(EngineStateTest, FinalizedEngineAnswersTheInitialState)
{
    SetCurrentLanguage(mlEnglish);
    SetRepositoryPath(Repository());
    FinalizeMultiLanguage();
    EXPECT_EQ(CurrentLanguage(), mlItalian);
    EXPECT_TRUE(RepositoryPath().isEmpty());
    EXPECT_EQ(MessageTranslator(), nullptr);
    EXPECT_EQ(GetMsgMultiLanguage(QStringLiteral("Unit"), QStringLiteral("K"), QStringLiteral("Sì"),
                                  QStringLiteral("Yes")),
              QStringLiteral("Sì"));
    EXPECT_THROW(SetCurrentLanguage(mlGerman), EMultiLanguageException);
}

TEST_F(EngineStateTest, RepositoryPathGetsOneTrailingDelimiter)
{
    SetRepositoryPath(QStringLiteral("/data/TrxRepository"));
    EXPECT_EQ(RepositoryPath(), QStringLiteral("/data/TrxRepository/"));
    SetRepositoryPath(QStringLiteral("/data/Other/"));
    EXPECT_EQ(RepositoryPath(), QStringLiteral("/data/Other/"));
    // Backslashes become slashes before the closing delimiter is added, so both spellings of a
    // path end up in one form.
    SetRepositoryPath(QStringLiteral("C:\\Trx\\Repo"));
    EXPECT_EQ(RepositoryPath(), QStringLiteral("C:/Trx/Repo/"));
}

TEST_F(EngineStateTest, EmptyRepositoryPathClearsTheRepository)
{
    SetRepositoryPath(Repository());
    SetRepositoryPath(QString());
    EXPECT_TRUE(RepositoryPath().isEmpty());
    SetCurrentLanguage(mlEnglish);
    // English differs from the base language, but without a repository that alone does not
    // activate translation.
    EXPECT_FALSE(IsTranslationActive());
}

TEST_F(EngineStateTest, TranslationIsActiveForAnotherLanguageWithARepository)
{
    SetCurrentLanguage(mlEnglish);
    EXPECT_FALSE(IsTranslationActive());
    SetRepositoryPath(Repository());
    EXPECT_TRUE(IsTranslationActive());
    EXPECT_TRUE(IsCurrentLanguageEnglish());
    // With English as the fourth argument too, translation is off although the repository and
    // update mode are both set.
    SetupMultiLanguage(Repository(), mlEnglish, true, mlEnglish);
    EXPECT_FALSE(IsTranslationActive());
}

TEST_F(EngineStateTest, SetupStoresLanguagesPathAndUpdateMode)
{
    SetupMultiLanguage(m_folder.Path(), mlGerman, true);
    EXPECT_EQ(BaseLanguage(), mlItalian);
    EXPECT_EQ(CurrentLanguage(), mlGerman);
    EXPECT_EQ(RepositoryPath(), m_folder.Path() + QLatin1Char('/'));
    EXPECT_TRUE(UpdateMode());
    EXPECT_TRUE(IsRepositoryWritable());
}

// The code is searched for as plain text in the list, with no split at the semicolons. The default
// data language counts as enabled as well, even when the list does not name it.
TEST_F(EngineStateTest, DataLanguagesMatchCodesAsSubstrings)
{
    EXPECT_TRUE(IsDataLanguageCodeEnabled(QStringLiteral("ITA")));
    EXPECT_TRUE(IsDataLanguageEnabled(mlItalian));
    EXPECT_FALSE(IsDataLanguageEnabled(mlEnglish));
    EXPECT_FALSE(HasMultipleDataLanguages());

    SetDataLanguageList(QStringLiteral("ENG;DEU"));
    EXPECT_TRUE(IsDataLanguageEnabled(mlGerman));
    // "G;D" is no language code, yet it occurs inside "ENG;DEU" across the separator and is
    // therefore accepted.
    EXPECT_TRUE(IsDataLanguageCodeEnabled(QStringLiteral("G;D")));
    EXPECT_FALSE(IsDataLanguageEnabled(mlFrench));
    EXPECT_TRUE(HasMultipleDataLanguages());

    SetDefaultDataLanguage(mlFrench);
    EXPECT_TRUE(IsDataLanguageEnabled(mlFrench));
    // Italian was enabled only through being the default; once French takes that place, nothing in
    // "ENG;DEU" covers it.
    EXPECT_FALSE(IsDataLanguageEnabled(mlItalian));
}

TEST_F(EngineStateTest, LanguageListsAreKeptAsGiven)
{
    SetLanguageList(QStringLiteral("ITA;ENG"));
    SetGUILanguageList(QStringLiteral("ENG"));
    SetDescriptionLanguageList(QStringLiteral("DEU"));
    EXPECT_EQ(LanguageList(), QStringLiteral("ITA;ENG"));
    EXPECT_EQ(GUILanguageList(), QStringLiteral("ENG"));
    EXPECT_EQ(DescriptionLanguageList(), QStringLiteral("DEU"));
    // Initializing again discards the lists, so they have to be set after this call, not before
    // it.
    InitializeMultiLanguage();
    EXPECT_TRUE(LanguageList().isEmpty());
}

using UILanguageTest = TMultiLanguageTest;

TEST_F(UILanguageTest, RoundTripsThroughTheRegistry)
{
    const QString company = QStringLiteral("Corvane");
    const QString app = QStringLiteral("UILanguageRoundTrip");
    WriteUILanguage(company, app, mlSpanish);
    EXPECT_EQ(ReadUILanguage(company, app), mlSpanish);

    TRegistry registry;
    // Reads the key directly to pin the stored form: the three-letter code under company and
    // application, not a language name or number.
    ASSERT_TRUE(registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Corvane\\UILanguageRoundTrip")));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Language")), QStringLiteral("ESP"));
}

// The fallback is taken at the time of the call, so the same missing entry gives English first and
// Italian after the switch.
TEST_F(UILanguageTest, MissingValueGivesTheCurrentLanguage)
{
    SetCurrentLanguage(mlEnglish);
    EXPECT_EQ(ReadUILanguage(QStringLiteral("Corvane"), QStringLiteral("NeverWritten")), mlEnglish);
    SetCurrentLanguage(mlItalian);
    EXPECT_EQ(ReadUILanguage(QStringLiteral("Corvane"), QStringLiteral("NeverWritten")), mlItalian);
}

TEST_F(UILanguageTest, StoredCodeOutsideTheSixRaises)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Corvane\\BadCode"), true));
    registry.WriteString(QStringLiteral("Language"), QStringLiteral("XYZ"));
    // A value that exists but is unknown raises instead of falling back to the current language,
    // so callers have to expect an exception from a read.
    EXPECT_THROW(ReadUILanguage(QStringLiteral("Corvane"), QStringLiteral("BadCode")), EMultiLanguageException);
}

// The leading slash and the doubled one create no empty levels:
// "/opt//hvworkbench/bin/hvworkbench" becomes the four keys opt, hvworkbench, bin and hvworkbench.
TEST_F(UILanguageTest, EachSlashOfTheProgramPathIsAKeyLevel)
{
    WriteUILanguage(QStringLiteral("Corvane"), QStringLiteral("/opt//hvworkbench/bin/hvworkbench"), mlFrench);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Corvane\\opt\\hvworkbench\\bin\\hvworkbench")));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Language")), QStringLiteral("FRA"));
}

using LookupTest = TMultiLanguageTest;

const QString Unit = QStringLiteral("ZBLookupUnit");

// Unit and key are fixed, so a test's result depends on the two texts and the engine state alone.
QString Lookup(const QString &italian, const QString &english)
{
    return GetMsgMultiLanguage(Unit, QStringLiteral("KEY"), italian, english);
}

TEST_F(LookupTest, ItalianOrEnglishWithoutUpdateModeAreBuiltInAndTouchNoFile)
{
    SetupMultiLanguage(Repository(), mlItalian, false);
    EXPECT_EQ(Lookup(QStringLiteral("Sì"), QStringLiteral("Yes")), QStringLiteral("Sì"));
    SetupMultiLanguage(Repository(), mlEnglish, false);
    EXPECT_EQ(Lookup(QStringLiteral("Sì"), QStringLiteral("Yes")), QStringLiteral("Yes"));
    // Setup was given this path twice and two lookups ran, yet the folder must not have been
    // created.
    EXPECT_FALSE(QDir(Repository()).exists());
}

// An empty text in the wanted language is treated as absent, so the user sees the other language
// rather than nothing. This works in both directions.
TEST_F(LookupTest, EmptyBuiltInTextFallsBackToTheOtherLanguage)
{
    SetupMultiLanguage(Repository(), mlEnglish, false);
    EXPECT_EQ(Lookup(QStringLiteral("Solo italiano"), QString()), QStringLiteral("Solo italiano"));
    SetCurrentLanguage(mlItalian);
    EXPECT_EQ(Lookup(QString(), QStringLiteral("Only English")), QStringLiteral("Only English"));
}

TEST_F(LookupTest, OtherLanguageWithoutRepositoryGivesTheBaseText)
{
    SetCurrentLanguage(mlGerman);
    // Neither built-in text is German; the Italian one wins because Italian is the base language.
    EXPECT_EQ(Lookup(QStringLiteral("Sì"), QStringLiteral("Yes")), QStringLiteral("Sì"));
}

TEST_F(LookupTest, UnitNameThatLeavesTheRepositoryRaisesBeforeAnyFile)
{
    // Update mode is on, so the checks below show that a bad name is refused before anything is
    // written.
    SetupMultiLanguage(Repository(), mlEnglish, true);
    // Covers a parent step, both kinds of slash, a null character inside the name and the bare
    // parent folder.
    const QString names[] = {QStringLiteral("../Escape"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                             QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), QStringLiteral("..")};
    for (const QString &name : names) {
        EXPECT_THROW(GetMsgMultiLanguage(name, QStringLiteral("K"), QStringLiteral("I"), QStringLiteral("E")),
                     EMultiLanguageException);
        EXPECT_THROW(StartMessagesRegistration(name), EMultiLanguageException);
    }
    EXPECT_FALSE(QDir(Repository()).exists());
    // Looks for the folder that "../Escape" would reach, one level above the repository.
    EXPECT_FALSE(QDir(m_folder.Path() + QStringLiteral("/Escape")).exists());
}

using RegistrationTest = TMultiLanguageTest;

// The first pair runs without a repository and must not raise; the second has a repository and
// update mode, and still must create nothing, because Italian is both current and base.
TEST_F(RegistrationTest, DoesNothingUnderTheBaseLanguage)
{
    StartMessagesRegistration(Unit);
    EndMessagesRegistration(Unit);
    SetupMultiLanguage(Repository(), mlItalian, true);
    StartMessagesRegistration(Unit);
    EndMessagesRegistration(Unit);
    EXPECT_FALSE(QDir(Repository()).exists());
}

// Update mode is off here, yet starting a registration raises: a language other than the base
// needs a repository path first.
TEST_F(RegistrationTest, WithoutRepositoryRaisesForAnotherLanguage)
{
    SetCurrentLanguage(mlEnglish);
    try {
        StartMessagesRegistration(Unit);
        FAIL() << "no error without a repository";
    } catch (const EMultiLanguageException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Translation Error! RepositoryPath not set!"));
    }
}

} // namespace
