// Timing of the model generation: "models-200" brings the model files of a project in line
// with a dictionary of 200 tables with 30 fields each in 10 modules. A first run writes
// 200 files into an empty project; a second run over the unchanged dictionary writes none.
// The baseline, measured in the same run: reading every table and field of the dictionary
// on a fresh connector and loading the 200 model files, which neither run can do without.

#include "BenchDictionary.h"
#include "BenchDictLayers.h"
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

constexpr int TableCount = 200;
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
    return QStringLiteral("TTable%1").arg(t, 3, 10, QLatin1Char('0'));
}

void StoreDictionary(const QString &root)
{
    TBenchConnection connection(root);
    TVorantConnector *connector = connection.Connector();
    StoreLookup<TDictFieldType>(connector, QStringLiteral("1"), QStringLiteral("String"));
    StoreLookup<TDictFieldType>(connector, QStringLiteral("3"), QStringLiteral("Integer"));
    StoreLookup<TDictFieldKind>(connector, QStringLiteral("0"), QStringLiteral("Data"));
    const auto integerType = VorantRetrieve<TDictFieldType>(QStringLiteral("3"), false, false, connector);
    for (int t = 0; t < TableCount; ++t) {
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
        for (int t = m; t < TableCount; t += ModuleCount) {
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDict::TDictLayers layers;
    SetCurrentLanguage(mlEnglish);
    MetadataInitialize();
    PvxGlobals().FOREIGNKEYFORMAT = QStringLiteral("%s_%s");
    PvxGlobals().DETAILFOREIGNKEYFORMAT = QStringLiteral("%s_%s");

    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("root/"));
    StoreDictionary(root);

    TStringList log;
    int round = 0;
    QString project;
    int written = 0;
    const double firstMs = BestOfRounds(3, [&] {
        project = folder.filePath(QStringLiteral("project%1").arg(++round));
        QDir().mkpath(project);
        Generate(root, project, log);
        written = ModelFileCount(project);
    });
    const int added = CountLines(log, QStringLiteral("Adding model"));
    const double secondMs = BestOfRounds(3, [&] { Generate(root, project, log); });
    const int changed = CountLines(log, QStringLiteral("Adding")) + CountLines(log, QStringLiteral("Modifying"));
    int fields = ReadEverything(root, project); // warms the file cache for both
    const double readMs = BestOfRounds(3, [&] { fields = ReadEverything(root, project); });

    std::printf("models-200  %d tables x %d fields in %d modules, %d fields read\n", TableCount, FieldCount,
                ModuleCount, fields);
    std::printf("models-200  first run: %d models added, %d files written (%s); second run: %d changes logged\n",
                added, written, written == TableCount ? "complete" : "INCOMPLETE", changed);
    ReportAgainstBaseline("models-200 first run vs reading dictionary and models", firstMs, readMs);
    ReportAgainstBaseline("models-200 second run vs reading dictionary and models", secondMs, readMs);

    TBConfig::SetAppHomePath(QString());
    MetadataFinalize();
    return 0;
}
