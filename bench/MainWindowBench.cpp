// Opening a dictionary folder in the main window and scrolling through its tables, beside the
// central data module doing the same without a window, in the same run.
//
// Workload "mainwindow-2000": 2,000 generated tables of 20 fields, 3 indexes and 2 relations
// each in 12 modules (4 with a repository path of their own), after the seed table and the
// look-ups.
// - baseline: the data module alone sets the folder, opens it and steps once through every
//   table row (module filter off);
// - window: the offscreen main window opens the folder through CambiaDir (the folder dialog
//   answered with the folder) and steps once through every table row, its pages bound.
// Figures are those of the best round (open and scroll together), each round on a freshly
// made data module.
//
// hv_bench_main_window [mainwindow-2000] [--rounds N]

#include "BenchDictRepository.h"
#include "BenchDictTables.h"
#include "BenchShellLayers.h"
#include "BenchTiming.h"

#include "DHVWorkbench.h"
#include "DictLoading.h"
#include "DictModel.h"
#include "FParvixEnt.h"
#include "Forms.h"
#include "HVModel.h"
#include "PvxGlobal.h"
#include "VorantPersistence.h"
#include "VorantXML.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantPresentation.h"
#include "ZBVorantPersistence.h"
#include "ZBWin32.h"
#include "ZBXTypes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {


// Steps once through every table row; answers how many there were.
int ScrollTables(TdmHVWorkbench &module)
{
    module.SetModuleFilterEnabled(false);
    int rows = 0;
    for (module.tbTables->First(); !module.tbTables->Eof(); module.tbTables->Next())
        ++rows;
    return rows;
}

int RowsSeen = 0;

// The time of the open and of the scroll in the best round.
struct TSplit
{
    double Open = 1e300;
    double Scroll = 0;
};

double ElapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void KeepBest(TSplit &best, double open, double scroll)
{
    if (open + scroll < best.Open + best.Scroll)
        best = {open, scroll};
}

TSplit ModuleAlone(const QString &root, int rounds)
{
    TSplit best;
    for (int round = 0; round < rounds; ++round) {
        TdmHVWorkbench module;
        dmHVWorkbench = &module;
        QElapsedTimer timer;
        timer.start();
        module.SetDictionaryDir(root);
        module.OpenXMLRepository(module.DictionaryDir());
        const double open = ElapsedMs(timer);
        timer.restart();
        RowsSeen = ScrollTables(module);
        KeepBest(best, open, ElapsedMs(timer));
        module.CloseXMLRepository();
        module.SetDictionaryDir(QString());
        dmHVWorkbench = nullptr;
    }
    return best;
}

TSplit InTheWindow(const QString &root, int rounds)
{
    TSplit best;
    for (int round = 0; round < rounds; ++round) {
        TdmHVWorkbench module;
        dmHVWorkbench = &module;
        std::unique_ptr<TfmParvixEnt> window(CreateForm<TfmParvixEnt>(nullptr));
        window->FolderChooser = [&root](const QString &, QString &folder) {
            folder = root;
            return true;
        };
        window->Show();
        QElapsedTimer timer;
        timer.start();
        window->CambiaDir(false);
        const double open = ElapsedMs(timer);
        timer.restart();
        RowsSeen = ScrollTables(module);
        QCoreApplication::processEvents();
        KeepBest(best, open, ElapsedMs(timer));
        window.reset();
        module.CloseXMLRepository();
        module.SetDictionaryDir(QString());
        dmHVWorkbench = nullptr;
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = 3;
    if (!ReadBenchArguments(app.arguments(), "mainwindow-2000", rounds))
        return 2;
    StartShellLayers();
    QTemporaryDir folder;
    const QString root = folder.path() + QStringLiteral("/mainwindow-2000/");
    StoreWindowDictionary(root, [](TVorantConnector *) {});

    const TSplit baseline = ModuleAlone(root, rounds);
    const int baselineRows = RowsSeen;
    const TSplit window = InTheWindow(root, rounds);
    std::printf("mainwindow-2000: %d table rows (data module alone %d), best of %d rounds\n", RowsSeen, baselineRows,
                rounds);
    ReportAgainstBaseline("open through CambiaDir", window.Open, baseline.Open);
    ReportAgainstBaseline("scroll every table row", window.Scroll, baseline.Scroll);
    ReportAgainstBaseline("open and scroll", window.Open + window.Scroll, baseline.Open + baseline.Scroll);
    return 0;
}
