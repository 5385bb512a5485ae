// The translation repository's files: the input is opened as the translation file of a
// window level, as a glossary and as the property list, each looked into as the engine
// does; and read as pairs of texts (the originals, a blank line, their translations) it is
// put into a fresh glossary.

#include "FuzzTarget.h"

#include "CDSTranslator.h"
#include "CDSTrxPropList.h"
#include "CDSTrxRepository.h"
#include "Fields.h"
#include "ZBMultiLanguage.h"

#include <QDir>
#include <QFile>

#include <memory>

#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    InitializeMultiLanguage();
    return 0;
}

namespace {

// Leaves the dataset at its end, so a caller that wants another pass has to call First again.
void ReadEveryRecord(TDataSet &dataSet)
{
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        for (int i = 0; i < dataSet.FieldCount(); ++i)
            dataSet.Fields().Fields(i)->AsString();
    }
}

void OpenWindowLevel(const QByteArray &bytes)
{
    std::unique_ptr<TCDSTranslator> translator(
        TCDSTranslator::CreateCDSTranslator(nullptr, FuzzInputFile(bytes, ".xml"), mlEnglish));
    translator->OpenCDS();
    ReadEveryRecord(*translator);
    QString translation;
    // Both lookups use fixed names, so they run on every input, whether or not its records hold
    // them.
    translator->FindTranslation(QStringLiteral("Message"), QStringLiteral("PERCHE"), translation);
    translator->FindTranslation(QStringLiteral("Self"), QStringLiteral("Caption"), translation);
    // Starts again from First because ReadEveryRecord left the cursor past the last record; the
    // status is then asked for at each record in turn.
    for (translator->First(); !translator->Eof(); translator->Next())
        translator->RecordStatus();
}

void OpenGlossary(const QByteArray &bytes)
{
    TCDSTrxRepository glossary;
    glossary.SetFileName(FuzzInputFile(bytes, ".xml"));
    glossary.OpenCDS();
    ReadEveryRecord(glossary);
    QString translation;
    // Set beforehand so that the variable passed to the lookup holds a defined value.
    TReposTrxStatus status = rsDaTradurre;
    glossary.GetTranslatedValue(QStringLiteral("Codice"), translation, status);
    glossary.CountStatistics();
}

void OpenPropertyList(const QByteArray &bytes)
{
    TCDSTrxPropList list;
    list.SetFileName(FuzzInputFile(bytes, ".xml"));
    list.OpenCDS();
    for (list.First(); !list.Eof(); list.Next())
        list.RegisteredClass(list.FieldComponentClassName()->AsString());
}

void AddPairs(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    // The first blank line divides the pairs: "Uno\nDue\n\nOne\nTwo" gives the originals
    // "Uno\nDue" and the translations "One\nTwo". Without one, the whole text is originals and the
    // translations are empty.
    const qsizetype split = text.indexOf(QStringLiteral("\n\n"));
    const QString originals = split < 0 ? text : text.left(split);
    const QString translations = split < 0 ? QString() : text.mid(split + 2);
    // The process id keeps fuzzing processes that run side by side from sharing one file. The name
    // stays the same within a process, so the file is removed before each use; otherwise pairs
    // from an earlier input could carry over and a failure would not repeat from its input alone.
    const QString file = QDir::temp().filePath(QStringLiteral("hv_fuzz_glossary_%1.xml").arg(::getpid()));
    QFile::remove(file);
    TCDSTrxRepository glossary;
    glossary.SetFileName(file);
    glossary.OpenCDS();
    glossary.AddValues(originals, translations, true);
    // The same pairs go in a second time with the flag reversed, so this call meets a glossary
    // that has already been given them.
    glossary.AddValues(originals, translations, false);
    ReadEveryRecord(glossary);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {OpenWindowLevel, OpenGlossary, OpenPropertyList, AddPairs});
    return 0;
}
