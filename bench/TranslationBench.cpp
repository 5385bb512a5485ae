// Timings of the translation engine: registering the library's two catalogues into an empty
// repository and into an unchanged one, and saving and reloading a file of 20,000 records.

#include "CDSTranslator.h"
#include "ZBCommonMessages.h"
#include "ZBLibMessages.h"
#include "ZBMultiLanguage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// The work runs once, with no best of several rounds, because the runs timed here change what they
// work on: a second registration would no longer meet an empty repository. Nanoseconds are divided
// by 1e6, so 1,500,000 become 1.5 ms.
double Milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

void Report(const char *what, double ms)
{
    std::printf("%-58s %10.1f ms\n", what, ms);
}

// Having no parameters lets it be passed straight to Milliseconds, and the two catalogues are
// timed as one figure.
void RegisterBoth()
{
    ZBLibMessages::RegisterMessages();
    ZBCommonMessages::RegisterMessages();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString repository = folder.path() + QStringLiteral("/TrxRepository/");

    InitializeMultiLanguage();
    SetupMultiLanguage(repository, mlEnglish, true);
    // This has to be the first registration in the new temporary folder. The later one uses the
    // same repository path and depends on what this one left there.
    Report("register both catalogues, empty repository", Milliseconds(RegisterBoth));
    // A new run: the files are read again from disk.
    FinalizeMultiLanguage();
    InitializeMultiLanguage();
    SetupMultiLanguage(repository, mlEnglish, true);
    Report("register both catalogues, unchanged repository", Milliseconds(RegisterBoth));
    FinalizeMultiLanguage();

    InitializeMultiLanguage();
    SetupMultiLanguage(repository, mlEnglish, true);
    // The file lies beside the TrxRepository folder, not in it.
    const QString fileName = folder.path() + QStringLiteral("/Big.xml");
    {
        // The block destroys this translator before the next one opens the same file, so the
        // reload works from a new object.
        std::unique_ptr<TCDSTranslator> translator(TCDSTranslator::CreateCDSTranslator(nullptr, fileName, mlEnglish));
        translator->OpenCDS();
        Report("fill 20,000 records", Milliseconds([&] {
                   // Keys are padded to five digits, so 42 gives KEY_00042. When i is a multiple
                   // of 3 the second text is a null string, which is the case for 6,667 of the
                   // 20,000 records.
                   for (int i = 0; i < 20000; ++i)
                       translator->AppendMessage(QStringLiteral("KEY_%1").arg(i, 5, 10, QLatin1Char('0')),
                                                 QStringLiteral("Testo italiano numero %1 con qualche parola in più").arg(i),
                                                 i % 3 ? QStringLiteral("English text number %1").arg(i) : QString());
               }));
        // The argument is true here and false in the later save, the one labelled as unforced.
        Report("save 20,000 records", Milliseconds([&] { translator->SaveReformatXMLUTF8(true); }));
    }
    {
        std::unique_ptr<TCDSTranslator> translator(TCDSTranslator::CreateCDSTranslator(nullptr, fileName, mlEnglish));
        // Opening is the timed work here, while in the block above it was done before the clock
        // started.
        Report("reload 20,000 records", Milliseconds([&] { translator->OpenCDS(); }));
        Report("unchanged unforced save of 20,000 records", Milliseconds([&] {
                   // The figure covers the marking and 20,000 lookups as well as the save. The
                   // lookups must build the same keys and texts as the fill loop, or the records
                   // would no longer count as unchanged.
                   translator->MarkAllDeleted();
                   QString translation;
                   for (int i = 0; i < 20000; ++i)
                       translator->FindMessage(QStringLiteral("KEY_%1").arg(i, 5, 10, QLatin1Char('0')),
                                               QStringLiteral("Testo italiano numero %1 con qualche parola in più").arg(i),
                                               i % 3 ? QStringLiteral("English text number %1").arg(i) : QString(),
                                               translation);
                   translator->SaveReformatXMLUTF8(false);
               }));
    }
    // Both translators have gone out of scope by now, so none outlives the multi-language setup it
    // was created under.
    FinalizeMultiLanguage();
    return 0;
}
