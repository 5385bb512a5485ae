// The seeded English repository: its layout, every window text translated, the hand-kept
// pairs winning, and a rerun that writes the same bytes.

#include "StartupFixture.h"

#include "HVWorkbench7.h"
#include "TrxSeed.h"

#include "Exceptions.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// A default-built value holds four empty strings, and RowNamed returns one when it finds no row. A
// comparison with an expected text then fails as an ordinary mismatch.
struct TRowValues
{
    QString Name;
    QString Original;
    QString Translation;
    QString Status;
};

// The rows of a repository file: property name (or the component and property of a window
// record), source text, translation and status.
QList<TRowValues> RowsOf(const QString &fileName)
{
    // EXPECT is used here because ASSERT can only return from a void function. After a failed open
    // the function still runs on to its return.
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    QList<TRowValues> rows;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        // The call to readNext is the only step that advances the loop, so it must stay first in
        // the condition. Everything that isn't the start of a ROW element is passed over, at
        // whatever depth the rows are nested.
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("ROW"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // Joins the two attributes with a dot: ComponentName "tbTablesTabLgName" and PropertyName
        // "DisplayLabel" give "tbTablesTabLgName.DisplayLabel". A missing attribute reads as an
        // empty string, so the dot is present even when one half is not.
        rows.append({attributes.value(QLatin1String("ComponentName")).toString() + QLatin1Char('.')
                         + attributes.value(QLatin1String("PropertyName")).toString(),
                     attributes.value(QLatin1String("OriginalValue")).toString(),
                     attributes.value(QLatin1String("Translation")).toString(),
                     attributes.value(QLatin1String("Status")).toString()});
    }
    // A parse error also makes atEnd true and ends the loop early. Without this check a damaged
    // file would pass for one with fewer rows.
    EXPECT_FALSE(reader.hasError()) << fileName.toStdString() << ": " << reader.errorString().toStdString();
    return rows;
}

// Returns the first match in file order, so a later row with the same name is not seen.
TRowValues RowNamed(const QList<TRowValues> &rows, const QString &name)
{
    for (const TRowValues &row : rows)
        if (row.Name == name)
            return row;
    return {};
}

} // namespace

class TrxSeedTest : public StartupTest
{
protected:
    // Resolves a name inside the shared seeded repository, which the tests here only read. Tests
    // that seed for themselves use Repository() instead. The name is appended as it stands,
    // without a separator.
    QString Seeded(const QString &name) const { return SeededRepository() + name; }

    void Seed(const QString &handKept)
    {
        // The scope is a named local so that it lasts until the seeding call has returned; an
        // unnamed temporary would end before seeding began.
        TUnitStartScope units(UnitStartTable());
        SeedTranslationRepository(Repository(), handKept);
    }
};

TEST_F(TrxSeedTest, HoldsThePropertyListTheCataloguesTheWindowsAndTheGlossaries)
{
    // The snapshot keys are paths relative to the repository with forward slashes, so they compare
    // directly with the names below. Only presence is checked: further files don't fail the test.
    const QStringList files = SnapshotOf(SeededRepository()).keys();
    for (const char *name :
         {"TrxDefine.xml", "ENG/Units/ZBVorantMessages.xml", "ENG/Units/ZBCommonMessages.xml",
          "ENG/Units/ZBLibMessages.xml", "ENG/Units/ZBDbLib.xml", "ENG/Units/ZBFopReport.xml",
          "ENG/Units/PvxGlobal.xml", "ENG/Units/DHVDbManagerFireDAC.xml", "ENG/Forms/dmHVWorkbench.xml",
          "ENG/Forms/fmParvixEnt.xml", "ENG/Forms/fmLogResult.xml", "ENG/Forms/fmProgressForm.xml",
          "ENG/Forms/fmLoginDB.xml", "ENG/Forms/SplashForm.xml",
          "ENG/Repository/FormsTrxRepository.xml", "ENG/Repository/UnitsTrxRepository.xml"})
        EXPECT_TRUE(files.contains(QLatin1String(name))) << name;
    // These counts are exact. Adding or removing a row in either file means changing the number
    // here.
    EXPECT_EQ(RowsOf(Seeded(QStringLiteral("TrxDefine.xml"))).size(), 12);
    EXPECT_EQ(RowsOf(Seeded(QStringLiteral("ENG/Units/ZBFopReport.xml"))).size(), 14);
}

TEST_F(TrxSeedTest, MessagesWithoutBuiltInEnglishGetTheHandKeptOnes)
{
    const QList<TRowValues> rows = RowsOf(Seeded(QStringLiteral("ENG/Units/DHVDbManagerFireDAC.xml")));
    EXPECT_EQ(RowNamed(rows, QStringLiteral("Message.EXEC_SCRIPT")).Translation, QStringLiteral("Running script %s..."));
    EXPECT_EQ(RowNamed(rows, QStringLiteral("Message.COPIA_TABELLA_FALLITA")).Translation,
              QStringLiteral("Cannot update table %s. Try again!"));
    // Only the start of this message is fixed; the wording after it may change without breaking
    // the test.
    EXPECT_TRUE(RowNamed(rows, QStringLiteral("Message.EXEC_SCRIPT_FALLITA_CON_MOTIVO"))
                    .Translation.startsWith(QStringLiteral("execution of script %s failed")));
}

TEST_F(TrxSeedTest, EveryWindowRecordHasATranslation)
{
    // Gaps are gathered over all the window files and reported in one failure, so a single run
    // lists everything still to translate.
    QStringList untranslated;
    const QStringList files = SnapshotOf(SeededRepository()).keys();
    for (const QString &file : files) {
        if (!file.startsWith(QLatin1String("ENG/Forms/")))
            continue;
        // A filled translation is not enough: a row with status "!" or "?" counts as untranslated
        // too.
        for (const TRowValues &row : RowsOf(Seeded(file)))
            if (row.Translation.isEmpty() || row.Status == QLatin1String("!") || row.Status == QLatin1String("?"))
                untranslated << file + QLatin1Char(' ') + row.Name + QStringLiteral(": ") + row.Original;
    }
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TrxSeedTest, ARerunWritesTheSameBytes)
{
    CopySeed();
    // Must be taken before Seed, which writes into this same folder.
    const TFolderSnapshot before = SnapshotOf(Repository());

    Seed(HandKeptFolder());

    const TFolderSnapshot after = SnapshotOf(Repository());
    // Stops here if the sets of files differ. Past this point each key of the first snapshot is
    // known to exist in the second, so value() can't return an empty default.
    ASSERT_EQ(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_TRUE(after.value(it.key()).Bytes == it.value().Bytes) << it.key().toStdString();
}

TEST_F(TrxSeedTest, HandKeptPairsWinOverTheCatalogues)
{
    const QString handKept = Folder.Path() + QStringLiteral("/hand");
    // Each line is the source text, a tab and the translation. This file ends its line with CR LF,
    // while the next one uses LF and has blank lines, so both forms have to be accepted. The
    // translation differs from the "Cannot update table %s. Try again!" expected of the shared
    // seed, so finding it shows that this folder was used.
    Folder.Write(QStringLiteral("hand/ENG/Units.txt"), "Impossibile aggiornare la tabella %s. Riprova!\tTable %s stays\r\n");
    Folder.Write(QStringLiteral("hand/ENG/Forms.txt"), "\nNome Classe\tThe class\n\nAnnulla\tDrop it\n");

    Seed(handKept);

    const QList<TRowValues> units = RowsOf(Repository() + QStringLiteral("ENG/Units/DHVDbManagerFireDAC.xml"));
    EXPECT_EQ(RowNamed(units, QStringLiteral("Message.COPIA_TABELLA_FALLITA")).Translation,
              QStringLiteral("Table %s stays"));
    const QList<TRowValues> forms = RowsOf(Repository() + QStringLiteral("ENG/Forms/dmHVWorkbench.xml"));
    EXPECT_EQ(RowNamed(forms, QStringLiteral("tbTablesTabLgName.DisplayLabel")).Translation, QStringLiteral("The class"));
}

TEST_F(TrxSeedTest, AHandKeptLineWithoutATabIsRefusedWithItsFileAndLine)
{
    const QString fileName = Folder.Write(QStringLiteral("pairs.txt"), "Uno\tOne\n\nDue Two\n");
    QStringList italian;
    QStringList english;
    const QString message = ErrorMessageOf([&] { ReadHandKeptPairs(fileName, italian, english); });
    EXPECT_TRUE(message.contains(fileName)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("line 3"))) << message.toStdString();

    // A file that doesn't exist must raise an error naming it, not yield an empty list of pairs.
    EXPECT_TRUE(ErrorMessageOf([&] { ReadHandKeptPairs(Folder.File(QStringLiteral("none.txt")), italian, english); })
                    .contains(QStringLiteral("none.txt")));
}
