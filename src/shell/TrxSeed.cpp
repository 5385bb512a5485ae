/*
 * Produces the English translation repository by running the program's own registrations and
 * windows against a folder. SeedTranslationRepository drives it: set up the engine, register the
 * catalogues, create and free each window of the table so that its texts are recorded, build the
 * two glossaries, then fill the unit and form files from them and save. The steps share the
 * engine's repository path and message translator, and the windows share the global data module.
 * The order matters, since the filling steps work on the files they find in the folder.
 */
#include "TrxSeed.h"

#include "MultiLanguageDefine.h"

#include "CDSTranslator.h"
#include "CDSTrxRepository.h"
#include "DHVDbManagerFireDAC.h"
#include "DHVWorkbench.h"
#include "FDBStructureEnt.h"
#include "FDbManagerFireDACMessages.h"
#include "FDefIndiceEnt.h"
#include "FElencoCampiEnt.h"
#include "FElencoModelliEnt.h"
#include "FElencoTabelleEnt.h"
#include "FLogResult.h"
#include "FLogin.h"
#include "FParvixEnt.h"
#include "FProgressForm.h"
#include "FSplash.h"
#include "FTrxBase.h"
#include "PvxGlobalMessages.h"
#include "VorantXML.h"
#include "ZBCommonMessages.h"
#include "ZBDbLib.h"
#include "ZBErrorMessages.h"
#include "ZBFopReport.h"
#include "ZBLibMessages.h"
#include "ZBMultiLanguageMessages.h"
#include "ZBVorantMessages.h"

#include "FilePaths.h"
#include "Format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QScopeGuard>

#include <memory>
#include <vector>

namespace {

// The row for dmHVWorkbench sets the global that the rows for fmElencoModelli and fmElencoTabelle
// dereference when their Create runs, so it has to stay above them.
const TSeedWindow SeedWindows[] = {
    {"fmTrxBase", [] { return static_cast<QObject *>(CreateForm<TfmTrxBase>(nullptr)); }},
    {"SplashForm", [] { return static_cast<QObject *>(CreateForm<TSplashForm>(nullptr)); }},
    {"dmHVWorkbench", [] { return static_cast<QObject *>(dmHVWorkbench = new TdmHVWorkbench(nullptr)); }},
    // Binds to the data module made before it.
    {"fmParvixEnt", [] { return static_cast<QObject *>(fmParvixEnt = CreateForm<TfmParvixEnt>(nullptr)); }},
    {"fmLogResult", [] { return static_cast<QObject *>(CreateForm<TfmLogResult>(nullptr)); }},
    {"fmProgressForm", [] { return static_cast<QObject *>(CreateForm<TfmProgressForm>(nullptr)); }},
    {"fmLoginDB", [] { return static_cast<QObject *>(CreateForm<TfmLoginDB>(nullptr)); }},
    {"fmElencoModelli",
     [] { return static_cast<QObject *>(CreateForm<TfmElencoModelli>(nullptr, dmHVWorkbench->vcDictXML)); }},
    {"fmElencoTabelle",
     [] { return static_cast<QObject *>(CreateForm<TfmElencoTabelle>(nullptr, dmHVWorkbench->vcDictXML)); }},
    {"fmElencoCampi", [] { return static_cast<QObject *>(CreateForm<TfmElencoCampi>(nullptr)); }},
    {"fmDefIndice", [] { return static_cast<QObject *>(CreateForm<TfmDefIndice>(nullptr)); }},
    // Made through the structure module class the unit starts register.
    {"fmDBStructureEnt", [] { return static_cast<QObject *>(CreateForm<TfmDBStructureEnt>(nullptr)); }},
};

using TCatalogue = std::span<const TMessageText> (*)();

// Every catalogue whose texts the glossaries learn from.
constexpr TCatalogue Catalogues[] = {
    ZBVorantMessages::Messages, ZBCommonMessages::Messages,  ZBLibMessages::Messages,
    ZBFopReport::Messages,      ZBDbLib::Messages,           PvxGlobal::Messages,
    ZBMultiLanguageMessages::Messages, DHVDbManagerFireDAC::Messages, FDbManagerFireDACMessages::Messages,
    ZBErrorMessages::Messages,
};

// Both folders end with a slash because FilesOf puts the file name straight after them.
const QString UnitsFolder = QStringLiteral("ENG/Units/");
const QString FormsFolder = QStringLiteral("ENG/Forms/");

// AddLines joins the texts with line breaks, so a text of two lines would count as two entries and
// shift the pairs after it.
bool IsOneLine(const QString &text)
{
    return !text.isEmpty() && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

void CatalogueLines(QStringList &italian, QStringList &english)
{
    for (TCatalogue catalogue : Catalogues) {
        for (const TMessageText &message : catalogue()) {
            const QString source = QString::fromUtf16(message.Italian);
            const QString translation = QString::fromUtf16(message.English);
            // Both sides are tested together, so the two lists stay equally long and the same
            // index holds a pair.
            if (IsOneLine(source) && IsOneLine(translation)) {
                italian << source;
                english << translation;
            }
        }
    }
}

// The glossary of the kind, emptied so that a run never depends on the one before.
TCDSTrxRepository *FreshGlossary(TReposType reposType)
{
    TCDSTrxRepository *glossary = GetTrxRepository(reposType, mlEnglish, RepositoryPath());
    // Lifts the filter until the function returns. Otherwise IsEmpty could answer true while
    // records hidden by the filter were still there.
    TFilterSuspension allRecords(glossary);
    while (!glossary->IsEmpty())
        glossary->Delete();
    return glossary;
}

void AddLines(TCDSTrxRepository &glossary, const QStringList &italian, const QStringList &english)
{
    const QString lineBreak = QStringLiteral("\r\n");
    glossary.AddValues(italian.join(lineBreak), english.join(lineBreak), false);
}

// The catalogue pairs go in first and the hand-kept pairs second, the order by which the hand-kept
// ones win. An unreadable or malformed file throws here, before SeedTranslationRepository reaches
// its glossary saves.
TCDSTrxRepository *BuildGlossary(TReposType reposType, const QString &handKeptFile)
{
    TCDSTrxRepository *glossary = FreshGlossary(reposType);
    QStringList italian;
    QStringList english;
    CatalogueLines(italian, english);
    AddLines(*glossary, italian, english);
    QStringList handItalian;
    QStringList handEnglish;
    ReadHandKeptPairs(handKeptFile, handItalian, handEnglish);
    AddLines(*glossary, handItalian, handEnglish);
    return glossary;
}

QStringList FilesOf(const QString &folder)
{
    // Sorting by name gives the same processing order on each run. The entries are bare file
    // names, hence the folder put before them below.
    QStringList files = QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (QString &file : files)
        file = folder + file;
    return files;
}

void FillUnitFiles()
{
    for (const QString &file : FilesOf(RepositoryPath() + UnitsFolder)) {
        // The unit's name is the file name without its last extension: "ZBDbLib.xml" asks for
        // "ZBDbLib". The translator comes from the message translator and is not freed here; a
        // file with no translator is passed over.
        TCDSTranslator *unit = MessageTranslator()->UnitTranslator(QFileInfo(file).completeBaseName());
        if (!unit)
            continue;
        unit->GetStringsFromRepository(rtUnits);
        SaveIntoRepository(*unit);
    }
}

void FillFormFiles()
{
    for (const QString &file : FilesOf(RepositoryPath() + FormsFolder)) {
        // Unlike the unit files, each form file gets a translator of its own, freed at the end of
        // its round.
        std::unique_ptr<TCDSTranslator> level(TCDSTranslator::CreateCDSTranslator(nullptr, file, mlEnglish));
        level->OpenCDS();
        level->GetStringsFromRepository(rtForms);
        SaveIntoRepository(*level);
    }
}

// The registrations of a start, so that a start finds every catalogue's file as it leaves it.
void RegisterCatalogues()
{
    RegisterApplicationMessages();
    // This catalogue is not in the table RegisterApplicationMessages runs, so it is registered
    // here directly.
    RegisterMessageTable(QStringLiteral("DHVDbManagerFireDAC"), DHVDbManagerFireDAC::Messages());
}

// Every window made in table order and freed in reverse, as a later one may bind to an
// earlier one.
void RecordWindowTexts()
{
    std::vector<std::unique_ptr<QObject>> made;
    // A vector does not promise the order in which it destroys its elements, so they are popped
    // from the back one by one. The guard also runs when a Create throws, and then frees the
    // windows made so far.
    const auto freeInReverse = qScopeGuard([&made] {
        while (!made.empty())
            made.pop_back();
        // The globals set by the table's Create functions would otherwise point at freed objects.
        fmParvixEnt = nullptr;
        dmHVWorkbench = nullptr;
    });
    for (const TSeedWindow &window : SeedWindows)
        made.emplace_back(window.Create());
}

} // namespace

std::span<const TSeedWindow> SeedWindowTable()
{
    return SeedWindows;
}

// Appends to both lists without clearing them, so pairs read before a faulty line remain there
// when the exception leaves.
void ReadHandKeptPairs(const QString &fileName, QStringList &italian, QStringList &english)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(Format(QStringLiteral("Cannot read %s: %s"), {fileName, file.errorString()}));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Without this a file with CRLF line ends would keep the CR in the English text, and a
        // line with nothing after its tab would pass the check below.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Accepts exactly one tab with text on both sides: tab is -1 when there is none and 0 when
        // the Italian is missing. "Apri<TAB>Open" has 9 characters and its tab at 4, giving "Apri"
        // and "Open". The line number reported counts from 1 and includes blank lines.
        if (tab <= 0 || tab == line.size() - 1 || line.indexOf(QLatin1Char('\t'), tab + 1) >= 0)
            throw EConvertError(Format(QStringLiteral("%s, line %d: expected \"Italian<TAB>English\""),
                                       {fileName, i + 1}));
        italian << line.left(tab);
        english << line.mid(tab + 1);
    }
}

void SeedTranslationRepository(const QString &repositoryFolder, const QString &handKeptFolder)
{
    SetupTranslationEngine(repositoryFolder, mlEnglish);
    RegisterCatalogues();
    // Has to come before FillFormFiles, which goes through the form files present in the folder.
    RecordWindowTexts();
    const QString handKept = IncludeTrailingPathDelimiter(handKeptFolder) + QStringLiteral("ENG/");
    // Both glossaries are complete before any file is filled, and are themselves saved last.
    TCDSTrxRepository *units = BuildGlossary(rtUnits, handKept + QStringLiteral("Units.txt"));
    TCDSTrxRepository *forms = BuildGlossary(rtForms, handKept + QStringLiteral("Forms.txt"));
    FillUnitFiles();
    // A message's built-in English wins over a glossary text at every registration.
    RegisterLibraryMessages();
    RegisterCatalogues();
    FillFormFiles();
    SaveIntoRepository(*units);
    SaveIntoRepository(*forms);
}
