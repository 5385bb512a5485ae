// The interface language at start-up: what is stored decides the language, the engine's
// set-up and what the repository sees.

#include "StartupFixture.h"

#include "HVWorkbench7.h"
#include "MultiLanguageDefine.h"

#include "CDSTrxPropList.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantPersistence.h"

#include "FormTestSupport.h"
#include "Registry.h"
#include "Forms.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>

namespace {

// Registered in every language, in this order. An English start registers the library catalogues
// before them, so there RegisterDbLibMessages and ZBDbLib each appear twice among nine steps.
const QStringList ApplicationRegistrations = {QStringLiteral("register RegisterDbLibMessages"),
                                              QStringLiteral("register PvxGlobal"),
                                              QStringLiteral("register ZBDbLib")};

// The texts of the labels of a form, joined.
QString TextsOf(const TCustomForm &form)
{
    QStringList texts;
    for (const QLabel *label : form.findChildren<QLabel *>())
        texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

} // namespace

class MultiLanguageDefineTest : public StartupTest
{
protected:
    // The units are started here without the program's body, so a case can call InitMultiLanguage
    // alone. Steps is cleared after that start and then holds only what the case itself causes.
    void SetUp() override
    {
        StartupTest::SetUp();
        CopySeed();
        Units = std::make_unique<TUnitStartScope>(UnitStartTable());
        Steps.clear();
    }
    void TearDown() override
    {
        // Does nothing when a case has already ended the units to look at the state after the
        // shut-down.
        Units.reset();
        StartupTest::TearDown();
    }

    std::unique_ptr<TUnitStartScope> Units;
};

TEST_F(MultiLanguageDefineTest, NothingStoredStartsEnglishOnTheRepositoryBesideTheProgramInUpdateMode)
{
    InitMultiLanguage();

    EXPECT_EQ(CurrentLanguage(), mlEnglish);
    EXPECT_EQ(BaseLanguage(), mlItalian);
    EXPECT_TRUE(UpdateMode());
    // Both paths are cleaned because the repository's folder is built with a "../" in it: the same
    // folder can be written in two ways.
    EXPECT_EQ(QDir::cleanPath(RepositoryPath()), QDir::cleanPath(Repository()));
    EXPECT_EQ(VOAppLanguage(), mlEnglish);
    // This one is compared uncleaned, so the "../" must still be in the text.
    EXPECT_EQ(TranslationRepositoryFolder(), ProgramFolder() + QStringLiteral("../TrxRepository"));
    // The library catalogues first, then the application's, which run in every case.
    EXPECT_EQ(StepsStartingWith(QStringLiteral("register ")),
              QStringList({"register ZBVorantMessages", "register ZBCommonMessages", "register ZBLibMessages",
                           "register ZBFopReport", "register RegisterDbLibMessages", "register ZBDbLib"})
                  + ApplicationRegistrations);
}

TEST_F(MultiLanguageDefineTest, TwelvePropertiesRegisteredInOrder)
{
    InitMultiLanguage();

    ASSERT_NE(TrxPropList(), nullptr);
    QStringList rows;
    // Turns each row into one line, class, property and kind, so that a single comparison covers
    // all three.
    for (const TTrxPropertyRow &row : StartupTrxProperties())
        rows << QStringLiteral("%1.%2=%3").arg(QLatin1String(row.ClassName), QLatin1String(row.PropertyName))
                    .arg(row.TrxKind);
    // The count and four fixed places, the first, eighth, ninth and last rows, hold the table to
    // its order.
    EXPECT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.first(), QStringLiteral("TComponent.Caption=0"));
    EXPECT_EQ(rows.at(7), QStringLiteral("TActionManager.ActionBars=6"));
    EXPECT_EQ(rows.at(8), QStringLiteral("TRadioGroup.Items=1"));
    EXPECT_EQ(rows.last(), QStringLiteral("TField.DisplayLabel=0"));
}

TEST_F(MultiLanguageDefineTest, StoredItalianTouchesNoRepositoryFileAndStillRegistersTheApplicationCatalogues)
{
    StoreLanguageValue(QStringLiteral("ITA"));
    const TFolderSnapshot before = SnapshotOf(Repository());

    InitMultiLanguage();

    EXPECT_EQ(CurrentLanguage(), mlItalian);
    // Italian is the base language, so nothing has to be looked up and the engine is given no
    // repository at all.
    EXPECT_TRUE(RepositoryPath().isEmpty());
    EXPECT_EQ(VOAppLanguage(), mlItalian);
    EXPECT_EQ(StepsStartingWith(QStringLiteral("register ")), ApplicationRegistrations);
    // The units are ended before the second snapshot, so that anything written at shut-down would
    // be seen too.
    Units.reset();
    EXPECT_EQ(SnapshotOf(Repository()), before);
}

TEST_F(MultiLanguageDefineTest, UnknownStoredCodeShowsOneBoxThenStartsEnglish)
{
    StoreLanguageValue(QStringLiteral("XYZ"));
    QString shown;
    // Queued before the call, which waits for the modal box. The text is copied out because the
    // form is not available afterwards.
    AnswerNextModalForm([&shown](TCustomForm &form) {
        shown = TextsOf(form);
        form.SetModalResult(mrOk);
    });

    InitMultiLanguage();

    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("XYZ"))) << shown.toStdString();
    EXPECT_EQ(CurrentLanguage(), mlEnglish);
    EXPECT_TRUE(UpdateMode());
}

TEST_F(MultiLanguageDefineTest, ReadingRestoresTheCurrentLanguageAlsoWhenItFails)
{
    // Italian is made current so that it differs from the English answer; otherwise a reader that
    // left its result behind as the current language would go unnoticed.
    SetCurrentLanguage(mlItalian);
    EXPECT_EQ(ReadAppUILanguage(), mlEnglish);
    EXPECT_EQ(CurrentLanguage(), mlItalian);

    StoreLanguageValue(QStringLiteral("XYZ"));
    // Reading raises for an unknown code and shows nothing itself. It is InitMultiLanguage that
    // turns the failure into a box and goes on in English.
    EXPECT_THROW(ReadAppUILanguage(), EMultiLanguageException);
    EXPECT_EQ(CurrentLanguage(), mlItalian);

    WriteUILanguage(MakerName(), LanguageAppName(), mlItalian);
    EXPECT_EQ(ReadAppUILanguage(), mlItalian);
}

TEST_F(MultiLanguageDefineTest, EnglishStartAndShutDownChangeNoByteAndNoTime)
{
    const TFolderSnapshot before = SnapshotOf(Repository());
    // With an empty snapshot the loop below would compare nothing and the case would pass without
    // proving anything.
    ASSERT_FALSE(before.isEmpty());

    InitMultiLanguage();
    Units.reset();

    const TFolderSnapshot after = SnapshotOf(Repository());
    // Compares the names first, which shows added or removed files; the loop then finds the
    // changed ones by name.
    EXPECT_EQ(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString();
}

TEST_F(MultiLanguageDefineTest, TheLanguageIsKeptUnderTheMakerAndTheProgramsFullPathWithoutExtension)
{
    // The path is worked out here without LanguageAppName, so a change in how the program builds
    // its key is noticed.
    QString path = QCoreApplication::applicationFilePath();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Only a dot after the last slash starts an extension: "/opt/prog.exe" becomes "/opt/prog",
    // while "/opt/app.d/prog" stays whole. Without any dot the position is -1 and nothing is cut.
    if (dot > path.lastIndexOf(QLatin1Char('/')))
        path.truncate(dot);
    TRegistry registry;
    // The true creates the key, as nothing has been stored in this case yet.
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Corvane\\") + path, true));
    registry.WriteString(QStringLiteral("Language"), QStringLiteral("ITA"));

    EXPECT_EQ(ReadAppUILanguage(), mlItalian);
}
