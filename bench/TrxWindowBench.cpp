// Times the window translators and the glossaries, workload "window-1000 + glossary-20k":
// a window of 1,000 named components read in three levels, brought in step with an empty
// repository, then with an unchanged one, then only translated; 20,000 glossary lines added
// and 5,000 two-line records filled from the glossary.

#include "BenchTiming.h"
#include "TrxBenchWindow.h"

#include "CDSTranslator.h"
#include "CDSTrxPropList.h"
#include "CDSTrxRepository.h"
#include "ClassRegistry.h"
#include "Classes.h"
#include "Fields.h"
#include "FormTranslator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// OpenWindow makes this many labels on one form, and the reports of the window steps divide by the
// same number.
constexpr int ComponentCount = 1000;
constexpr int GlossaryLines = 20000;
constexpr int FilledRecords = 5000;
constexpr int Rounds = 3;
const char *const LevelNames[] = {"fmBenchBase", "fmBenchMiddle", "fmBench"};

// Reaches a component's texts through its Qt properties, by name, so Caption and Hint of a
// TBenchLabel are read and written without code of their own.
class TBenchTranslator : public TCDSTranslator
{
public:
    using TCDSTranslator::TCDSTranslator;

    // Answers true for each property asked for; a name the component does not have gives an
    // invalid variant and so an empty text.
    bool GetPropertyText(QObject *component, const QString &propertyName, QString &text) override
    {
        text = component->property(propertyName.toLatin1().constData()).toString();
        return true;
    }
    void SetPropertyText(QObject *component, const QString &propertyName, const QString &text) override
    {
        component->setProperty(propertyName.toLatin1().constData(), text);
    }
};

class TBenchFormTranslator : public TFormTranslator
{
public:
    using TFormTranslator::TFormTranslator;

protected:
    TCDSTranslator *CreateTranslator(const QString &fileName, TAppLanguage language) override
    {
        auto *translator = new TBenchTranslator(this);
        translator->SetTranslateLang(language);
        translator->SetFileName(fileName);
        return translator;
    }
};

// Takes the translation layer down and up again, so that a run starts from the files in the
// repository folder and not from what the run before held in memory. The first call finalizes
// before anything was initialized. The two properties are registered again after each start.
void StartRun(const QString &repository, bool updateMode)
{
    FinalizeMultiLanguage();
    InitializeMultiLanguage();
    SetupMultiLanguage(repository, mlEnglish, updateMode);
    RegisterTrxProperty(QStringLiteral("TComponent"), QStringLiteral("Caption"), 0);
    RegisterTrxProperty(QStringLiteral("TComponent"), QStringLiteral("Hint"), 0);
}

// Reads the window level by level, as a derived window is built: each level changes the
// texts of every tenth component, then registers itself.
void OpenWindow()
{
    // The form lives on the stack and is handed to the labels and the translator as their owner;
    // nothing here deletes them, so they go when the function returns, within the measured time.
    TBenchLabel form;
    form.setObjectName(QStringLiteral("fmBench"));
    form.Caption = QStringLiteral("Finestra di prova");
    std::vector<TBenchLabel *> labels;
    for (int i = 0; i < ComponentCount; ++i) {
        auto *label = new TBenchLabel(&form);
        label->setObjectName(QStringLiteral("lblCampo%1").arg(i));
        label->Caption = QStringLiteral("Campo numero %1").arg(i);
        label->Hint = QStringLiteral("Suggerimento del campo %1").arg(i);
        labels.push_back(label);
    }
    auto *translator = new TBenchFormTranslator(&form);
    for (int level = 0; level < 3; ++level) {
        if (level > 0) {
            // Starting at the level number keeps the levels apart: level 1 changes labels 1, 11,
            // ... 991 and level 2 changes 2, 12, ... 992, a hundred each, while level 0 leaves the
            // first captions alone.
            for (int i = level; i < ComponentCount; i += 10)
                labels[std::size_t(i)]->Caption = QStringLiteral("Campo %1 al livello %2").arg(i).arg(level);
        }
        translator->AddForm(&form, QLatin1String(LevelNames[level]));
    }
    translator->AddForm(&form, QStringLiteral("fmBench"));
    translator->DoFormTranslation();
}

// Turns the milliseconds of a whole run into microseconds for one item: 50 ms over 1,000
// components prints 50.0 us per component.
void Report(const char *what, double ms, const char *per, double count)
{
    std::printf("%-52s %9.1f ms  %8.1f us per %s\n", what, ms, ms * 1000.0 / count, per);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RegisterClass(&TComponent::staticMetaObject);
    std::printf("workload window-1000 + glossary-20k (best of %d)\n", Rounds);

    // Larger than a real timing, so the first round's figure replaces it.
    double firstUpdate = 1e300;
    for (int round = 0; round < Rounds; ++round) {
        // Each round needs a folder of its own, and only one timed opening in it: a second one
        // would find the repository already filled by the first.
        QTemporaryDir folder;
        const QString repository = folder.path() + QStringLiteral("/TrxRepository/");
        StartRun(repository, true);
        firstUpdate = std::min(firstUpdate, BestOfRounds(1, OpenWindow));
    }
    Report("window, 3 levels, update into an empty repository", firstUpdate, "component", ComponentCount);

    QTemporaryDir folder;
    const QString repository = folder.path() + QStringLiteral("/TrxRepository/");
    // This first opening is not timed. It fills the repository, and the start after it makes the
    // timed rounds meet the same texts as stored ones.
    StartRun(repository, true);
    OpenWindow();
    StartRun(repository, true);
    Report("window, 3 levels, update of an unchanged repository", BestOfRounds(Rounds, OpenWindow), "component",
           ComponentCount);
    StartRun(repository, false);
    Report("window, 3 levels, translation only", BestOfRounds(Rounds, OpenWindow), "component", ComponentCount);

    StartRun(repository, true);
    QString originals;
    QString translations;
    for (int i = 0; i < GlossaryLines; ++i) {
        originals += QStringLiteral("Testo numero %1\r\n").arg(i);
        translations += QStringLiteral("Text number %1\r\n").arg(i);
    }
    // Freeing the repositories makes each round fetch the glossary anew instead of adding to the
    // one just filled. The last round's glossary stays, and the fill step below uses it.
    const double add = BestOfRounds(Rounds, [&] {
        FreeTrxRepositories();
        GetTrxRepository(rtGeneral, mlEnglish, repository)->AddValues(originals, translations, false);
    });
    Report("glossary, add 20,000 lines", add, "line", GlossaryLines);

    TCDSTrxRepository *glossary = GetTrxRepository(rtGeneral, mlEnglish, repository);
    std::unique_ptr<TCDSTranslator> file(
        TCDSTranslator::CreateCDSTranslator(nullptr, folder.filePath(QStringLiteral("Fill.xml")), mlEnglish));
    file->OpenCDS();
    // One line of each record is in the glossary and one is not: record 7 holds "Testo numero 28",
    // which was added above, and "Testo nuovo 28", which was not.
    for (int i = 0; i < FilledRecords; ++i) {
        file->AppendProperty(QStringLiteral("lbl%1").arg(i), QStringLiteral("Caption"),
                             QStringLiteral("Testo numero %1\r\nTesto nuovo %1").arg(i * 4), QStringLiteral("TLabel"));
    }
    double fill = 1e300;
    for (int round = 0; round < Rounds; ++round) {
        // Sets every record back to untranslated before the fill, outside the timing, or a later
        // round would start from records the round before had filled.
        for (file->First(); !file->Eof(); file->Next())
            file->SetRecordStatus(tsDaTradurre);
        fill = std::min(fill, BestOfRounds(1, [&] { file->LoadStringsFromRepository(glossary); }));
    }
    Report("glossary, fill 5,000 two-line records", fill, "record", FilledRecords);
    FinalizeMultiLanguage();
    UnRegisterClass(&TComponent::staticMetaObject);
    return 0;
}
