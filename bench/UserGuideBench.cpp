// Timing of the user guide: "guide-2k" makes the guide of an application whose menu holds
// 2,000 items in three levels (20 menus of 9 sub-menus of 10 entries; every item below the
// menus starts one of 500 functions) on a dictionary of 500 tables with 30 fields each, then
// writes the project file. The baseline, measured in the same run: the model help of the
// same dictionary with its project file written, the other help the shell makes from it.

#include "BenchDictLayers.h"
#include "BenchHelpDictionary.h"
#include "BenchTiming.h"

#include "DVorantHelpFunzioniEnt.h"
#include "DictModel.h"
#include "HVModel.h"
#include "HVWorkBenchHelpGen.h"
#include "HVWorkBenchHelpModel.h"
#include "PvxGlobal.h"
#include "TDictTable.h"
#include "VorantConnector.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "VorantXML.h"
#include "VorantXMLFiles.h"
#include "ZBHelpScribble.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantPersistence.h"
#include "ZBVorantXML.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// Also the number of functions in the menu, one for each table.
constexpr int TableCount = 500;
constexpr int FieldCount = 30;
constexpr int MenuCount = 20;
constexpr int SubMenuCount = 9;
constexpr int EntryCount = 10;

// The callback varies the fields by their number f: multiples of 5 get length 0 and the others 10
// + f, so field 7 is 17 long; multiples of 3 are required; field 1 of each table looks up
// TABLE000, the first table itself included.
void StoreDictionary(const QString &root)
{
    StoreBenchDictionary(root, TableCount, FieldCount, [](TDictField &field, int f) {
        field.SetFldEditCap(QStringLiteral("Field %1").arg(f));
        field._FldLen->SetValue(f % 5 == 0 ? 0 : 10 + f);
        field.SetFldRqd(f % 3 == 0);
        if (f == 1) {
            field._FldLkTable->SetValue(QStringLiteral("TABLE000"));
            field._FldLkClass->SetValue(QStringLiteral("TTable000"));
        }
    });
}

// Stores from the bottom up: the functions first, then the entries, their sub-menu and last the
// menu, so that each object is stored after the ones it refers to.
void StoreMenu(const QString &configRoot)
{
    TBenchConnection connection(configRoot);
    std::vector<TVorantRef<THVFunction>> functions;
    for (int i = 0; i < TableCount; ++i) {
        auto function = VorantCreate<THVFunction>(connection.Connector());
        function->SetId(QStringLiteral("F%1").arg(i));
        function->SetDescription(QStringLiteral("Function %1").arg(i));
        function->SetVOClassName(BenchTableName(i));
        function->Store();
        functions.push_back(function);
    }
    // Shared by all calls of the lambda below, so the functions are dealt out in turn across the
    // whole menu. The 180 sub-menus and 1,800 entries make 1,980 items: functions 0 to 479 are
    // started four times, 480 to 499 three times.
    int next = 0;
    // Answers the item without storing it, because a sub-menu or menu must first receive its
    // sub-items; the caller calls Store afterwards.
    const auto item = [&](const QString &id, int rootIndex, bool withFunction) {
        auto menuItem = VorantCreate<THVMenuItem>(connection.Connector());
        menuItem->SetId(id);
        menuItem->SetDescription(QStringLiteral("Item ") + id);
        menuItem->SetRootIndex(rootIndex);
        if (withFunction)
            menuItem->SetID_Function(functions[next++ % TableCount].Get());
        return menuItem;
    };
    for (int m = 0; m < MenuCount; ++m) {
        // The menus carry root indexes 1 to 20 and no function; the items below them pass 0.
        auto menu = item(QStringLiteral("M%1").arg(m), m + 1, false);
        for (int s = 0; s < SubMenuCount; ++s) {
            auto subMenu = item(QStringLiteral("M%1_%2").arg(m).arg(s), 0, true);
            for (int e = 0; e < EntryCount; ++e) {
                auto entry = item(QStringLiteral("M%1_%2_%3").arg(m).arg(s).arg(e), 0, true);
                entry->Store();
                subMenu->AddSubItem(entry.Get());
            }
            subMenu->Store();
            menu->AddSubItem(subMenu.Get());
        }
        menu->Store();
    }
}

// Makes the guide with its own connection, object cache and project, so that no round reuses what
// another has loaded. Answers the number of topics and gives the log's line count through
// logLines.
int MakeGuide(const QString &dictionaryDir, const QString &projectFile, int &logLines)
{
    TBenchConnection connection(dictionaryDir);
    TDictObjectList cache;
    TdmVorantHelpFunzioni guide;
    THelpPrjOptions project;
    HelpProjectInit(project);
    // Set on each call and not set back here; in main the rounds of the model help all come before
    // the first guide.
    SetHelpForUserGuide(true);
    guide.CreaHelpMenu(cache, connection.Connector(), dictionaryDir, 1000, QStringLiteral("Bench"), project, {});
    logLines = guide.LogResult().Count();
    // The cached dictionary objects are freed by hand, while the connection they were read through
    // still exists.
    FreeDictionaryObjects(cache);
    const int topics = int(project.Topics.size());
    HelpProjectWriteFile(project, projectFile);
    return topics;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDict::TDictLayers layers;
    SetCurrentLanguage(mlEnglish);
    // These three are taken down in reverse order at the end of main, before the layers object
    // above is destroyed.
    FrameworkClassesInitialize();
    ZBHelpScribbleInitialize();
    HVWorkBenchHelpGenInitialize();
    SetHelpContextPrefix(QStringLiteral("Scribble"));

    QTemporaryDir folder;
    const QString dictionaryDir = folder.filePath(QStringLiteral("Dict/"));
    QDir().mkpath(dictionaryDir);
    StoreDictionary(dictionaryDir);
    StoreMenu(folder.filePath(QStringLiteral("Config/")));
    const QString projectFile = folder.filePath(QStringLiteral("help.hsc"));
    int modelTopics = MakeBenchModelHelp(dictionaryDir, projectFile); // warms the file cache for both
    const double modelMs = BestOfRounds(3, [&] { modelTopics = MakeBenchModelHelp(dictionaryDir, projectFile); });
    int topics = 0;
    int logLines = 0;
    // Writes to the same project file as the model help, so both sides of the comparison include
    // writing to the same place.
    const double guideMs = BestOfRounds(3, [&] { topics = MakeGuide(dictionaryDir, projectFile, logLines); });

    // A page and 30 field topics per table, and the root.
    const int expected = TableCount * (FieldCount + 1) + 1;
    // The items are 20 * (1 + 9 * 11) = 2,000 and the expected topics 500 * 31 + 1 = 15,501.
    // Another count prints INCOMPLETE, but the exit code stays 0.
    std::printf("guide-2k  %d menu items, %d functions, %d tables x %d fields: %d topics (%s), %d log lines\n",
                MenuCount * (1 + SubMenuCount * (1 + EntryCount)), TableCount, TableCount, FieldCount, topics,
                topics == expected ? "complete" : "INCOMPLETE", logLines);
    std::printf("guide-2k  model help of the same dictionary: %d topics\n", modelTopics);
    ReportAgainstBaseline("guide-2k user guide and project file vs model help", guideMs, modelMs);

    HVWorkBenchHelpGenFinalize();
    ZBHelpScribbleFinalize();
    FrameworkClassesFinalize();
    return 0;
}
