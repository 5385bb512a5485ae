// The database structure window verifying a database, beside the structure module's
// VerifyDB alone on the same repository and database, in the same run.
//
// Workload "verify-window-1000": the "verify-1000" repository of the structure benchmarks
// (1,000 framework tables of 20 fields in 10 modules) and the embedded Firebird database a
// first live CreateDB made from it.
// - baseline: VerifyDB of the up-to-date database on a structure module over the central
//   data module's repository connector;
// - window: "Verifica database" of the offscreen structure window, connected over the same
//   connection, its confirmation answered Yes, the progress window stepping with its texts
//   and the log viewer answered at once;
// - catalogue: one read of each catalogue table a verify reads (tables, columns, indexes,
//   named objects) over the same connection, every table's rows taken: the floor under any
//   verify.
// Figures are those of the best round.
//
// hv_bench_structure_window [verify-window-1000] [--rounds N] [--tables N]

#include "BenchDictionary.h"
#include "BenchStructureRepository.h"
#include "BenchShellLayers.h"
#include "BenchTiming.h"

#include "ActnList.h"
#include "DDBStructureFireDAC.h"
#include "DHVWorkbench.h"
#include "DictModel.h"
#include "FDCatalogue.h"
#include "Dialogs.h"
#include "FDBStructureEnt.h"
#include "FLogResult.h"
#include "FLogin.h"
#include "FProgressForm.h"
#include "Forms.h"
#include "HVModel.h"
#include "PvxGlobal.h"
#include "StdCtrls.h"
#include "VorantPersistence.h"
#include "VorantXML.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"
#include "ZBXButtons.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantPersistence.h"
#include "ZBVorantPresentation.h"
#include "ZBWin32.h"
#include "ZBXCtrls.h"
#include "ZBXTypes.h"
#include "ZBXExtCtrls.h"
#include "ZBXMsgDlg.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using namespace BenchStructure;

// Every modal form of the run answered at once: the login with the password, the
// confirmation Yes, the log viewer OK.
void AnswerModalForms(int &viewerLines)
{
    Application->OnModalFormShown = [&viewerLines](TCustomForm *form) {
        if (auto *login = dynamic_cast<TfmLoginDB *>(form)) {
            login->edPassword->SetText(QStringLiteral("masterkey"));
            login->btOK->Click();
        } else if (auto *box = dynamic_cast<TMessageForm *>(form)) {
            box->Button(mbYes)->Click();
        } else if (auto *viewer = dynamic_cast<TfmLogResult *>(form)) {
            viewerLines = viewer->LogResult ? viewer->LogResult->Count() : 0;
            viewer->SetModalResult(mrOk);
        } else {
            form->SetModalResult(mrCancel);
        }
    };
}

struct TFigures
{
    double Catalogue = 0;
    double Module = 0;
    double Window = 0;
    int ModuleLines = 0;
    int WindowLines = 0;
    int Errors = 0;
};

void OpenBench(TdmHVDBManagerFireDAC &manager, const QString &dictionary)
{
    manager.SetDictionaryParams(dictionary, QStringLiteral("FDconnections.ini"), dmHVWorkbench->vcDictXML);
    bool blobs = false;
    bool alter = false;
    QString company;
    manager.OpenDB(QStringLiteral("Bench"), blobs, alter, company);
}

// The database made up to date once, as the first live CreateDB makes it.
int CreateTables(const QString &dictionary)
{
    TdmDBStructureFireDAC manager;
    OpenBench(manager, dictionary);
    manager.ClearResults();
    manager.CreateDB(umAlterTable, true, false, false, false, false, true, false, false, false, false, false, true,
                     QString(), QString(), QString(), {});
    const int errors = manager.Errors();
    manager.SQLMetaData->Close();
    return errors;
}

void VerifyAlone(const QString &dictionary, int rounds, TFigures &figures)
{
    TdmDBStructureFireDAC manager;
    OpenBench(manager, dictionary);
    figures.Module = BestOfRounds(rounds, [&] {
        manager.ClearResults();
        manager.VerifyDB(true, false, false, QString(), QString(), QString(), {});
    });
    figures.ModuleLines = manager.LogResult().Count();
    figures.Errors += manager.Errors();
    manager.SQLMetaData->Close();
}

void CatalogueAlone(const QString &dictionary, int rounds, TFigures &figures)
{
    TdmDBStructureFireDAC manager;
    OpenBench(manager, dictionary);
    figures.Catalogue = BestOfRounds(rounds, [&] {
        int statements = 0;
        TFDCatalogue catalogue(*manager.SQLMetaData, statements);
        for (const TFDCatalogueTable &table : catalogue.Tables()) {
            catalogue.Columns(table.Name);
            catalogue.Indexes(table.Name);
        }
        catalogue.NamedObjects();
    });
    manager.SQLMetaData->Close();
}

void VerifyInTheWindow(int rounds, TFigures &figures)
{
    std::unique_ptr<TfmDBStructureEnt> window(CreateForm<TfmDBStructureEnt>(nullptr));
    window->Show();
    // The options of the baseline's call: every module and table, VorantObjects support,
    // neither multi-language nor blob streaming.
    const auto tick = [&window](const char *name, bool on) { window->OptionBox(QLatin1String(name))->SetChecked(on); };
    window->OpenDBExecute(window.get());
    tick("cbVO", true);
    tick("cbMultiLanguage", false);
    tick("cbBlobXml", false);
    tick("cbUsaFiltroAttivo", false);
    tick("cbUsaFiltroModuli", false);
    tick("cbScript", false);
    TCustomAction *verify = window->Action(QStringLiteral("VerifyDB"));
    figures.Window = BestOfRounds(rounds, [&] {
        verify->Execute();
        QCoreApplication::processEvents();
    });
    figures.Errors += window->dmHVDbManager->Errors();
    window->CloseDBExecute(window.get());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = 3;
    int tableCount = DefaultTableCount;
    const QStringList arguments = app.arguments();
    const auto tables = [&](int &i) {
        if (arguments[i] != QLatin1String("--tables") || i + 1 >= arguments.size())
            return false;
        tableCount = std::max(2, arguments[++i].toInt());
        return true;
    };
    if (!ReadBenchArguments(arguments, "verify-window-1000", rounds, tables))
        return 2;
    StartShellLayers();
    SetClassicMessageDialogs(true);
    DDBStructureFireDACInitialize();
    QTemporaryDir root;
    CreateBenchDatabase(root.path());
    const QString dictionary = root.path() + QStringLiteral("/dict/");
    {
        TBenchConnection repository(dictionary);
        StoreRepository(repository.Connector(), tableCount);
        QFile settings(dictionary + QStringLiteral("HVWorkbench.ini"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[SENDRIX]\r\nNAME=dict\r\n");
    }
    TdmHVWorkbench module;
    dmHVWorkbench = &module;
    module.SetDictionaryDir(dictionary);
    module.OpenXMLRepository(module.DictionaryDir());
    fmProgressForm = CreateForm<TfmProgressForm>(nullptr);
    fmLogResult = CreateForm<TfmLogResult>(nullptr);
    fmLoginDB = CreateForm<TfmLoginDB>(nullptr);
    int viewerLines = 0;
    AnswerModalForms(viewerLines);

    TFigures figures;
    figures.Errors = CreateTables(dictionary);
    CatalogueAlone(dictionary, rounds, figures);
    VerifyAlone(dictionary, rounds, figures);
    VerifyInTheWindow(rounds, figures);
    std::printf("verify-window-1000: %d tables over %d modules, best of %d rounds; VerifyDB logged %d lines, the "
                "window's viewer showed %d; %d errors\n",
                tableCount, ModuleCount, rounds, figures.ModuleLines, viewerLines, figures.Errors);
    ReportAgainstBaseline("verify through the window", figures.Window, figures.Module);
    std::printf("%-52s %9.1f ms\n", "baseline: VerifyDB alone", figures.Module);
    ReportAgainstBaseline("VerifyDB (vs one read of the catalogue)", figures.Module, figures.Catalogue);

    delete fmLoginDB;
    delete fmLogResult;
    delete fmProgressForm;
    module.CloseXMLRepository();
    dmHVWorkbench = nullptr;
    DDBStructureFireDACFinalize();
    return figures.Errors == 0 ? 0 : 1;
}
