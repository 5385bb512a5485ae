// Timing of the model help: "help-500" makes the help of a dictionary of 500 tables with
// 30 fields each (contents, every table topic and the root topic) and writes the project
// file. The baseline, measured in the same run: opening "SELECT * FROM TDictTable" on a
// fresh connector and reading every field of every table, the dictionary read the help
// cannot do without.

#include "BenchDictionary.h"
#include "BenchDictLayers.h"
#include "BenchHelpDictionary.h"
#include "BenchTiming.h"

#include "DictModel.h"
#include "HVWorkBenchHelpGen.h"
#include "HVWorkBenchHelpModel.h"
#include "PvxGlobal.h"
#include "TDictTable.h"
#include "VorantConnector.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "VorantXML.h"
#include "ZBHelpScribble.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantPersistence.h"
#include "ZBVorantXML.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int TableCount = 500;
constexpr int FieldCount = 30;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDict::TDictLayers layers;
    THelpUnits helpUnits;

    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("root/"));
    StoreModelHelpDictionary(root, TableCount, FieldCount);
    int fields = ReadDictionary(root); // warms the file cache for both
    const double readMs = BestOfRounds(3, [&] { fields = ReadDictionary(root); });
    int topics = 0;
    const QString projectFile = folder.filePath(QStringLiteral("help.hsc"));
    const double helpMs = BestOfRounds(3, [&] { topics = MakeBenchModelHelp(root, projectFile); });

    std::printf("help-500  %d tables x %d fields, %d fields read, %d topics written (%s)\n", TableCount, FieldCount,
                fields, topics, topics == TableCount + 1 ? "complete" : "INCOMPLETE");
    ReportAgainstBaseline("help-500 model help and project file vs reading the dictionary", helpMs, readMs);
    std::printf("%-52s %9.3f ms\n", "help-500 per table", helpMs / TableCount);
    return 0;
}
