// Unit generation from the main window's command, beside the data module's generator alone,
// in the same run.
//
// Workload "generate-2000": the dictionary benchmarks' "dict-2000" (2,000 generated tables of
// 20 fields, 3 indexes, 2 relations, 2 triggers and 2 layouts each in 12 modules), opened in
// the offscreen main window.
// - baseline: GeneraVOUnits alone, on a data module of its own over the same folder with no
//   window, with a progress that lets it go on, as the command calls it (child-class
//   prefix, dictionary folder, languages);
// - command: the window's VOGenerate, its confirmation answered Yes and the log viewer
//   closed as soon as each shows: the wrapper's confirmation, list handling, progress window
//   and log on top of the same generator;
// - beside them, GeneraVOUnits called directly on the window's data module, its grids and
//   edits attached: what the wrapper's taking the lists from the controls saves.
// All write the same units; after a first round that loads every object and is not
// counted, rounds alternate them, and each figure is the best round.
//
// hv_bench_generate_command [generate-2000] [--rounds N]

#include "BenchDictWorkload.h"
#include "BenchTiming.h"
#include "BenchShellLayers.h"

#include "ActnList.h"
#include "AppInfo.h"
#include "DHVWorkbench.h"
#include "Dialogs.h"
#include "FLogResult.h"
#include "FParvixEnt.h"
#include "FProgressForm.h"
#include "Forms.h"
#include "Generators.h"
#include "Metadata.h"
#include "PvxGlobal.h"
#include "StdCtrls.h"
#include "TDictModule.h"
#include "VOUnitsDriver.h"
#include "ZBVorantPresentation.h"
#include "ZBXButtons.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int TableCount = 2000;


int ViewersClosed = 0;

// The user of the command: Yes to the confirmation, the log viewer closed at once.
void AnswerModalForm(TCustomForm *form)
{
    if (auto *box = dynamic_cast<TMessageForm *>(form)) {
        if (TButton *yes = box->Button(mbYes)) {
            yes->Click();
            return;
        }
    } else if (auto *viewer = dynamic_cast<TfmLogResult *>(form)) {
        ++ViewersClosed;
        viewer->btEsci->Click();
        return;
    }
    std::fprintf(stderr, "unexpected window %s\n", qPrintable(form->Name()));
    form->SetModalResult(mrCancel);
}

bool GenerateAlone(TdmHVWorkbench &module)
{
    const TPvxGlobals &settings = PvxGlobals();
    return module.GeneraVOUnits([](const QString &, int) { return true; }, settings.CHILDPREFIX,
                                module.DictionaryDir(), settings.LANGUAGES);
}

// The generator writes each module's unit into a folder that must exist.
void MakeUnitFolders(TdmHVWorkbench &module)
{
    for (module.tbModels->First(); !module.tbModels->Eof(); module.tbModels->Next()) {
        const auto *dictModule = qobject_cast<TDictModule *>(module.tbModels->CurrentObject());
        if (dictModule)
            QDir().mkpath(QFileInfo(TVOUnitsDriver::ModuleUnitFileName(module.DictionaryDir(), dictModule->SourcePath(),
                                                                        dictModule->ModName()))
                              .absolutePath());
    }
    module.tbModels->First();
}

double ElapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = 3;
    if (!ReadBenchArguments(app.arguments(), "generate-2000", rounds))
        return 2;
    StartShellLayers();
    GeneratorsInitialize();
    MetadataInitialize();
    QTemporaryDir folder;
    const QString root = folder.path() + QStringLiteral("/dict-2000/");
    BenchDict::StoreDictWorkload(root, TableCount);

    std::unique_ptr<TfmProgressForm> progress(CreateForm<TfmProgressForm>(nullptr));
    fmProgressForm = progress.get();
    std::unique_ptr<TfmLogResult> viewer(CreateForm<TfmLogResult>(nullptr));
    fmLogResult = viewer.get();
    TdmHVWorkbench module;
    dmHVWorkbench = &module;
    SetCommandLine({QStringLiteral("HVWorkbench7"), root});
    std::unique_ptr<TfmParvixEnt> window(CreateForm<TfmParvixEnt>(nullptr));
    fmParvixEnt = window.get();
    window->Show();
    Application->UpdateActions();
    Application->OnModalFormShown = AnswerModalForm;
    TCustomAction *command = window->Action(QStringLiteral("VOGenerate"));
    MakeUnitFolders(module);

    // The generator alone: a data module of its own with no window over its lists.
    TdmHVWorkbench bare;
    bare.SetDictionaryDir(root);
    bare.OpenXMLRepository(bare.DictionaryDir());

    double alone = 1e300;
    double underWindow = 1e300;
    double fromCommand = 1e300;
    int logLines = 0;
    const auto timed = [](double &best, const std::function<bool()> &work) {
        QElapsedTimer timer;
        timer.start();
        const bool done = work();
        best = std::min(best, ElapsedMs(timer));
        return done;
    };
    // Round 0 is not counted: it loads every object into both data modules.
    for (int round = 0; round <= rounds; ++round) {
        if (round == 1)
            alone = underWindow = fromCommand = 1e300;
        dmHVWorkbench = &bare;
        const bool bareDone = timed(alone, [&bare] { return GenerateAlone(bare); });
        dmHVWorkbench = &module;
        if (!bareDone || !timed(underWindow, [&module] { return GenerateAlone(module); })) {
            std::fprintf(stderr, "the generator stopped\n");
            return 1;
        }
        logLines = module.LogResult().Count();
        timed(fromCommand, [command] { return command->Execute(); });
    }
    std::printf("generate-2000: %d tables in %d modules, %d log lines, log viewer shown %d times, best of %d rounds\n",
                bare.tbTables->RecordCount(), bare.tbModels->RecordCount(), logLines, ViewersClosed, rounds);
    ReportAgainstBaseline("unit generation from VOGenerate", fromCommand, alone);
    ReportAgainstBaseline("GeneraVOUnits under the window, no wrapper", underWindow, alone);
    std::printf("wrapper cost against the generator alone: %.1f ms\n", fromCommand - alone);

    Application->OnModalFormShown = {};
    window.reset();
    fmParvixEnt = nullptr;
    dmHVWorkbench = nullptr;
    return 0;
}
