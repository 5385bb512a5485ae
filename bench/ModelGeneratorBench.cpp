// Timing of the model generation, "models-200" and "models-2000" side by side: bringing the
// model files of a project in line with a dictionary of 200 or 2,000 tables with 30 fields
// each in 10 modules. A first run writes one file per table into an empty project; a second
// run over the unchanged dictionary writes none. The baselines, measured in the same run:
// libxml2 alone parsing the dictionary's files (what xmllint does with them), and reading
// every table and field of the dictionary on a fresh connector and loading the model
// files, which neither run can do without. A run must cost in step with the dictionary:
// the cost per table of the large one is printed as a ratio of the small one's.

#include "BenchDictionary.h"
#include "BenchDictLayers.h"
#include "BenchModuleDictionary.h"
#include "BenchLibxml2.h"
#include "BenchTiming.h"

#include "BrantleConfig.h"
#include "BrantleModels.h"
#include "BrantleModelsDriver.h"
#include "DictModel.h"
#include "Metadata.h"
#include "PvxGlobal.h"
#include "StringList.h"
#include "TDictModule.h"
#include "TDictTable.h"
#include "VorantConnector.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "VorantXML.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantPersistence.h"
#include "ZBVorantXML.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int FieldCount = 30;
constexpr int ModuleCount = 10;

int ReadEverything(const QString &root, const QString &project)
{
    const int fields = ReadDictionary(root);
    TBConfig::SetAppHomePath(project);
    const std::unique_ptr<TBConfig> config = TBConfig::Create();
    config->Models();
    return fields;
}

int ModelFileCount(const QString &project)
{
    return int(QDir(project + QStringLiteral("/Metadata/Models")).entryList(QDir::Files).size());
}

bool Generate(const QString &root, const QString &project, TStringList &log)
{
    TBenchConnection connection(root);
    int errors = 0;
    int warnings = 0;
    int written = 0;
    return GeneraModelsBrantle(connection.Connector(), {}, project, {log, errors, warnings, written});
}

int CountLines(const TStringList &log, const QString &prefix)
{
    int count = 0;
    for (int i = 0; i < log.Count(); ++i)
        count += log.Strings(i).trimmed().startsWith(prefix) ? 1 : 0;
    return count;
}

struct TRunFigures
{
    int Tables = 0;
    double First = 0;
    double Second = 0;
    double Read = 0;
    double Libxml2 = 0;
};

TRunFigures Measure(int tableCount)
{
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("root/"));
    StoreModuleDictionary(root, tableCount, FieldCount, ModuleCount);
    const int rounds = tableCount > 500 ? 2 : 3;

    TRunFigures figures;
    figures.Tables = tableCount;
    TStringList log;
    int round = 0;
    QString project;
    int written = 0;
    figures.First = BestOfRounds(rounds, [&] {
        project = folder.filePath(QStringLiteral("project%1").arg(++round));
        QDir().mkpath(project);
        Generate(root, project, log);
        written = ModelFileCount(project);
    });
    const int added = CountLines(log, QStringLiteral("Adding model"));
    figures.Second = BestOfRounds(rounds, [&] { Generate(root, project, log); });
    const int changed = CountLines(log, QStringLiteral("Adding")) + CountLines(log, QStringLiteral("Modifying"));
    int fields = ReadEverything(root, project); // warms the file cache for both
    figures.Read = BestOfRounds(rounds, [&] { fields = ReadEverything(root, project); });
    int parsed = 0;
    figures.Libxml2 = BestOfRounds(rounds, [&] { parsed = ParseWithLibxml2(root); });

    const QByteArray name = QStringLiteral("models-%1").arg(tableCount).toLatin1();
    std::printf("%s  %d tables x %d fields in %d modules, %d fields read, %d dictionary files parsed by libxml2\n",
                name.constData(), tableCount, FieldCount, ModuleCount, fields, parsed);
    std::printf("%s  first run: %d models added, %d files written (%s); second run: %d changes logged\n",
                name.constData(), added, written, written == tableCount ? "complete" : "INCOMPLETE", changed);
    ReportAgainstBaseline((name + " first run vs libxml2").constData(), figures.First, figures.Libxml2);
    ReportAgainstBaseline((name + " second run vs libxml2").constData(), figures.Second, figures.Libxml2);
    ReportAgainstBaseline((name + " first run vs reading dictionary and models").constData(), figures.First,
                          figures.Read);
    ReportAgainstBaseline((name + " second run vs reading dictionary and models").constData(), figures.Second,
                          figures.Read);
    return figures;
}


} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDict::TDictLayers layers;
    SetCurrentLanguage(mlEnglish);
    MetadataInitialize();
    PvxGlobals().FOREIGNKEYFORMAT = QStringLiteral("%s_%s");
    PvxGlobals().DETAILFOREIGNKEYFORMAT = QStringLiteral("%s_%s");

    const TRunFigures small = Measure(200);
    const TRunFigures large = Measure(2000);
    ReportPerTable("libxml2 reading the dictionary", small.Libxml2, small.Tables, large.Libxml2, large.Tables);
    ReportPerTable("first run", small.First, small.Tables, large.First, large.Tables);
    ReportPerTable("second run", small.Second, small.Tables, large.Second, large.Tables);
    ReportAgainstBaselineAtTwoSizes("first run", "libxml2", small.First, small.Libxml2, small.Tables, large.First,
                                    large.Libxml2, large.Tables);
    ReportAgainstBaselineAtTwoSizes("second run", "libxml2", small.Second, small.Libxml2, small.Tables, large.Second,
                                    large.Libxml2, large.Tables);

    TBConfig::SetAppHomePath(QString());
    MetadataFinalize();
    return 0;
}
