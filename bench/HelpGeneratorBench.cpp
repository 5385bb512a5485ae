// Timing of the model help, "help-200" and "help-2000" side by side: the help of a
// dictionary of 200 or 2,000 tables with 30 fields each (contents, every table topic and the
// root topic) and its project file. The baselines, measured in the same run: libxml2 alone
// parsing the dictionary's files (what xmllint does with them), and opening "SELECT * FROM
// TDictTable" on a fresh connector and reading every field of every table, the dictionary
// read the help cannot do without. The help must cost in step with the dictionary: the cost
// per table of the large one is printed as a ratio of the small one's.

#include "BenchDictionary.h"
#include "BenchDictLayers.h"
#include "BenchHelpDictionary.h"
#include "BenchLibxml2.h"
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

constexpr int FieldCount = 30;

struct TRunFigures
{
    int Tables = 0;
    double Help = 0;
    double Read = 0;
    double Libxml2 = 0;
};

TRunFigures Measure(int tableCount)
{
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("root/"));
    StoreModelHelpDictionary(root, tableCount, FieldCount);
    const int rounds = tableCount > 500 ? 2 : 3;
    TRunFigures figures;
    figures.Tables = tableCount;
    int fields = ReadDictionary(root); // warms the file cache for all three
    figures.Read = BestOfRounds(rounds, [&] { fields = ReadDictionary(root); });
    int parsed = 0;
    figures.Libxml2 = BestOfRounds(rounds, [&] { parsed = ParseWithLibxml2(root); });
    int topics = 0;
    const QString projectFile = folder.filePath(QStringLiteral("help.hsc"));
    figures.Help = BestOfRounds(rounds, [&] { topics = MakeBenchModelHelp(root, projectFile); });

    const QByteArray name = QStringLiteral("help-%1").arg(tableCount).toLatin1();
    std::printf("%s  %d tables x %d fields, %d fields read, %d files parsed by libxml2, %d topics written (%s)\n",
                name.constData(), tableCount, FieldCount, fields, parsed, topics,
                topics == tableCount + 1 ? "complete" : "INCOMPLETE");
    ReportAgainstBaseline((name + " model help and project file vs libxml2").constData(), figures.Help,
                          figures.Libxml2);
    ReportAgainstBaseline((name + " model help and project file vs reading the dictionary").constData(),
                          figures.Help, figures.Read);
    return figures;
}


} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDict::TDictLayers layers;
    THelpUnits helpUnits;

    const TRunFigures small = Measure(200);
    const TRunFigures large = Measure(2000);
    ReportPerTable("libxml2 reading the dictionary", small.Libxml2, small.Tables, large.Libxml2, large.Tables);
    ReportPerTable("model help", small.Help, small.Tables, large.Help, large.Tables);
    ReportAgainstBaselineAtTwoSizes("model help", "libxml2", small.Help, small.Libxml2, small.Tables, large.Help,
                                    large.Libxml2, large.Tables);
    return 0;
}
