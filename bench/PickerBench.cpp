// The dictionary pickers on a large dictionary, beside the datasets they stand on, in the
// same run.
//
// Workload "picker-2000": the dict-2000 dictionary of the dictionary benchmarks (2,000
// generated tables of 20 fields in 12 modules, after the seed table) and one more class,
// "TWide", of 200 fields, stored last.
// - table picker opened: SelectClassName through the offscreen picker, answered at once
//   (Annulla), beside opening and closing the picker's selector alone;
// - class search: five characters typed one by one into the picker's class search ("TWide":
//   one search each, the last four reaching the last row), beside the same five Locate
//   calls on the open selector alone;
// - index-field picker: SelectIndexFields on TWide with no field used, every field added
//   one at a time (selected, "Aggiungi") and OK, beside reading the class and its 200
//   field names alone.
// - the index-field picker opened and answered OK at once, to tell the window's own cost
//   from that of the additions.
// Figures are those of the best round.
//
// hv_bench_picker [picker-2000] [--rounds N]

#include "BenchDictRepository.h"
#include "BenchDictTables.h"
#include "BenchShellLayers.h"
#include "BenchTiming.h"

#include "ActnList.h"
#include "DHVWorkbench.h"
#include "DataSet.h"
#include "DictLoading.h"
#include "DictModel.h"
#include "FDefIndiceEnt.h"
#include "FElencoTabelleEnt.h"
#include "Forms.h"
#include "HVModel.h"
#include "PickerSupport.h"
#include "PvxGlobal.h"
#include "TDictField.h"
#include "VorantPersistence.h"
#include "VorantXML.h"
#include "ZBXActnList.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantPersistence.h"
#include "ZBVorantPresentation.h"
#include "ZBWin32.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXTypes.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

constexpr int WideFieldCount = 200;
const QString Typed = QStringLiteral("TWide");

// dict-2000 with TWide stored last.
void StoreDictionary(const QString &root)
{
    StoreWindowDictionary(root, [](TVorantConnector *connector) {
        TVorantRef<TDictTable> wide = VorantCreate<TDictTable>(connector);
        wide->_TabLgName->SetValue(QStringLiteral("TWide"));
        wide->SetId(QStringLiteral("TWide"));
        wide->SetTabPhName(QStringLiteral("WIDE"));
        wide->SetModuleName(BenchDict::ModuleName(0));
        for (int f = 0; f < WideFieldCount; ++f)
            AddBenchPart<TDictField>(connector, wide->_DictFields, [&](TDictField *field) {
                field->SetFldLgName(QStringLiteral("Field%1").arg(f));
                field->SetFldPhName(QStringLiteral("FIELD_%1").arg(f));
            });
        wide->Store();
    });
}

// The next modal form answered by the action.
void AnswerNext(std::function<void(TCustomForm &)> action)
{
    Application->OnModalFormShown = [action = std::move(action)](TCustomForm *form) { action(*form); };
}

const TPickerSearchRule ClassRule[] = {{0, -1, "TABLGNAME"}};

struct TFigures
{
    double Open = 1e300, OpenBase = 1e300;
    double Search = 1e300, SearchBase = 1e300;
    double Index = 1e300, IndexBase = 1e300, IndexOpen = 1e300;
    QString Found;
    QString Fields;
    int FieldsRead = 0;
};

void KeepBest(double &best, double ms)
{
    best = std::min(best, ms);
}

double Time(const std::function<void()> &work)
{
    return BestOfRounds(1, work);
}

void Round(TFigures &figures)
{
    TVorantConnector *connector = dmHVWorkbench->vcDictXML;
    // The selector alone: opened and closed; searched five times once open.
    {
        TComponent owner(nullptr);
        TZBVorantSelector *selector = CreatePickerSelector(&owner, "tbTables", "SELECT * FROM TDictTable", connector);
        KeepBest(figures.OpenBase, Time([&] {
                     selector->Open();
                     selector->Close();
                 }));
        selector->Open();
        KeepBest(figures.SearchBase, Time([&] {
                     for (int n = 1; n <= Typed.size(); ++n)
                         PickerSearch(selector, ClassRule, {Typed.left(n), QString(), QString()});
                 }));
        selector->Close();
    }
    // The picker: opened and cancelled; then opened and typed into.
    QString className;
    AnswerNext([](TCustomForm &form) { dynamic_cast<TfmElencoTabelle &>(form).btAnnulla->Click(); });
    KeepBest(figures.Open, Time([&] { SelectClassName(QString(), className); }));
    AnswerNext([&figures](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmElencoTabelle &>(form);
        KeepBest(figures.Search, Time([&] { QTest::keyClicks(picker.edRicNomeClasse, Typed); }));
        picker.btSeleziona->Click();
    });
    SelectClassName(QString(), figures.Found);

    // The index-field picker against the class's field names read alone.
    KeepBest(figures.IndexBase, Time([&] {
                 const auto table = VorantRetrieve<TDictTable>(QStringLiteral("TWide"), false, false, connector);
                 QStringList names;
                 for (int i = 0; table && i < table->DictFieldCount(); ++i)
                     names.append(table->GetDictFields(i)->FldPhName());
                 figures.FieldsRead = int(names.size());
             }));
    QString none;
    AnswerNext([](TCustomForm &form) { dynamic_cast<TfmDefIndice &>(form).ZBModalResultOK->Execute(); });
    KeepBest(figures.IndexOpen, Time([&] {
                 SelectIndexFields(connector, QStringLiteral("WIDE"), QStringLiteral("TWide"), none, QString());
             }));
    AnswerNext([](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmDefIndice &>(form);
        while (picker.lbCampidis->count() > 0) {
            picker.lbCampidis->clearSelection();
            picker.lbCampidis->item(0)->setSelected(true);
            picker.AddField->Execute();
        }
        picker.ZBModalResultOK->Execute();
    });
    KeepBest(figures.Index, Time([&] {
                 SelectIndexFields(connector, QStringLiteral("WIDE"), QStringLiteral("TWide"), figures.Fields, QString());
             }));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = 3;
    if (!ReadBenchArguments(app.arguments(), "picker-2000", rounds))
        return 2;
    StartShellLayers();
    QTemporaryDir folder;
    const QString root = folder.path() + QStringLiteral("/picker-2000/");
    StoreDictionary(root);
    TdmHVWorkbench module;
    dmHVWorkbench = &module;
    module.SetDictionaryDir(root);
    module.OpenXMLRepository(module.DictionaryDir());

    TFigures figures;
    for (int round = 0; round < rounds; ++round)
        Round(figures);
    const int used = figures.Fields.isEmpty() ? 0 : int(figures.Fields.count(QLatin1Char(';'))) + 1;
    std::printf("picker-2000: %d generated tables, the seed and TWide of %d fields, best of %d rounds; the search found %s; the index "
                "picker answered %d fields (%d read alone)\n",
                BenchDict::TableCount, WideFieldCount, rounds, qPrintable(figures.Found), used,
                figures.FieldsRead);
    ReportAgainstBaseline("table picker opened and cancelled", figures.Open, figures.OpenBase);
    ReportAgainstBaseline("five characters typed into the class search", figures.Search, figures.SearchBase);
    ReportAgainstBaseline("index-field picker, 200 fields added one by one", figures.Index, figures.IndexBase);
    ReportAgainstBaseline("  the same, against the picker opened and OK'd", figures.Index, figures.IndexOpen);
    ReportAgainstBaseline("index-field picker opened and OK'd at once", figures.IndexOpen, figures.IndexBase);
    std::printf("baselines: the selector opened and closed alone; its five Locate calls alone; the class read with "
                "its field names alone\n");
    module.CloseXMLRepository();
    dmHVWorkbench = nullptr;
    return used == WideFieldCount ? 0 : 1;
}
