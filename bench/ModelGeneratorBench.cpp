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

template <typename T>
void StoreLookup(TVorantConnector *connector, const QString &code, const QString &caption)
{
    TVorantRef<T> lookup = VorantCreate<T>(connector);
    lookup->SetId(code);
    lookup->SetDescription(caption);
    lookup->Store();
}

QString TableName(int t)
{
    return QStringLiteral("TTable%1").arg(t, 4, 10, QLatin1Char('0'));
}

void StoreDictionary(const QString &root, int tableCount)
{
    TBenchConnection connection(root);
    TVorantConnector *connector = connection.Connector();
    StoreLookup<TDictFieldType>(connector, QStringLiteral("1"), QStringLiteral("String"));
    StoreLookup<TDictFieldType>(connector, QStringLiteral("3"), QStringLiteral("Integer"));
    StoreLookup<TDictFieldKind>(connector, QStringLiteral("0"), QStringLiteral("Data"));
    const auto integerType = VorantRetrieve<TDictFieldType>(QStringLiteral("3"), false, false, connector);
    for (int t = 0; t < tableCount; ++t) {
        TVorantRef<TDictTable> table = VorantCreate<TDictTable>(connector);
        table->SetTabLgName(TableName(t));
        table->SetTabPhName(TableName(t).mid(1).toUpper());
        table->SetDescription(QStringLiteral("Tabella %1").arg(t));
        table->SetDescription2(QStringLiteral("Table %1").arg(t));
        for (int f = 0; f < FieldCount; ++f) {
            TVorantRef<TDictField> field = VorantCreate<TDictField>(connector);
            field->SetFldLgName(QStringLiteral("Field%1").arg(f));
            field->SetFldPhName(QStringLiteral("FIELD_%1").arg(f));
            field->SetDescription(QStringLiteral("Campo numero %1 della tabella").arg(f));
            field->SetFldEditCap(QStringLiteral("Campo %1").arg(f));
            field->SetFldColTit(QStringLiteral("C%1").arg(f));
            field->SetDescription2(QStringLiteral("Field number %1 of the table").arg(f));
            field->SetFldEditCap2(QStringLiteral("Field %1").arg(f));
            if (f % 5 == 0)
                field->SetFldType(integerType.Get());
            else
                field->SetFldLen(10 + f);
            table->AddDictField(field.Get());
            field.Detach();
        }
        table->Store();
    }
    for (int m = 0; m < ModuleCount; ++m) {
        TVorantRef<TDictModule> module = VorantCreate<TDictModule>(connector);
        module->SetModName(QStringLiteral("Module%1").arg(m));
        module->SetDescription(QStringLiteral("Module %1").arg(m));
        for (int t = m; t < tableCount; t += ModuleCount) {
            TVorantRef<TDictObjectIdentifier> item = VorantCreate<TDictObjectIdentifier>(connector);
            item->SetDescription(QStringLiteral("TDictTable"));
            item->SetId(TableName(t));
            module->AddDictClassItem(item.Detach());
        }
        module->Store();
    }
}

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
    return GeneraModelsBrantle(connection.Connector(), {}, project, {log, errors, warnings});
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
    StoreDictionary(root, tableCount);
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

void ReportPerTable(const char *what, double small, const TRunFigures &smallRun, double large,
                    const TRunFigures &largeRun)
{
    const double smallPer = small / smallRun.Tables;
    const double largePer = large / largeRun.Tables;
    std::printf("%-40s %7.3f ms/table at %d %7.3f ms/table at %d  (%.2f x small per table)\n", what, smallPer,
                smallRun.Tables, largePer, largeRun.Tables, largePer / smallPer);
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
    ReportPerTable("libxml2 reading the dictionary", small.Libxml2, small, large.Libxml2, large);
    ReportPerTable("first run", small.First, small, large.First, large);
    ReportPerTable("second run", small.Second, small, large.Second, large);
    std::printf("%-40s %7.2f x libxml2 at %d %7.2f x libxml2 at %d\n", "first run", small.First / small.Libxml2,
                small.Tables, large.First / large.Libxml2, large.Tables);
    std::printf("%-40s %7.2f x libxml2 at %d %7.2f x libxml2 at %d\n", "second run", small.Second / small.Libxml2,
                small.Tables, large.Second / large.Libxml2, large.Tables);

    TBConfig::SetAppHomePath(QString());
    MetadataFinalize();
    return 0;
}
