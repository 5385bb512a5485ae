// Timing of the unit generation, "units-200" and "units-2000" side by side: the units of a
// dictionary of 200 or 2,000 tables with 30 fields each, 20 tables to a module (10 or 100
// modules), each module's main unit, captions unit and one child unit per class written
// into an empty folder, as the workbench's command does from the tables it lists. The
// baselines, measured in the same run: libxml2 alone parsing the dictionary's files (what
// xmllint does with them), and reading every table and field on a fresh connector, which
// no generation can do without. A run must cost in step with the dictionary: the cost per
// table of the large one is printed as a ratio of the small one's.

#include "BenchDictionary.h"
#include "BenchDictLayers.h"
#include "BenchLibxml2.h"
#include "BenchModuleDictionary.h"
#include "BenchTiming.h"

#include "TDictModule.h"
#include "TDictTable.h"
#include "StringList.h"
#include "VOUnitsDriver.h"
#include "VorantConnector.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int FieldCount = 30;
constexpr int TablesPerModule = 20;

template <typename T>
QList<T *> StoredObjects(TVorantQuery &query, const QString &className)
{
    query.SetCommand(QStringLiteral("SELECT * FROM ") + className);
    query.Open();
    QList<T *> objects;
    for (int i = 0; i < query.ObjectCount(); ++i) {
        if (auto *object = qobject_cast<T *>(query.Objects(i)))
            objects << object;
    }
    return objects;
}

// Answers the number of errors the run logged.
int Generate(const QString &root, const QString &folder)
{
    TBenchConnection connection(root);
    std::unique_ptr<TVorantQuery> modules(connection.Connector()->CreateQuery());
    std::unique_ptr<TVorantQuery> tables(connection.Connector()->CreateQuery());
    TStringList log;
    int errors = 0;
    int warnings = 0;
    int written = 0;
    TVOUnitsDriver driver(connection.Connector(), {log, errors, warnings, written});
    driver.Execute(StoredObjects<TDictModule>(*modules, QStringLiteral("TDictModule")),
                   StoredObjects<TDictTable>(*tables, QStringLiteral("TDictTable")), {}, QStringLiteral("HV"),
                   folder, QStringLiteral("ITA"));
    return errors;
}

struct TRunFigures
{
    int Tables = 0;
    double Units = 0;
    double Read = 0;
    double Libxml2 = 0;
};

TRunFigures Measure(int tableCount)
{
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("root/"));
    const int moduleCount = tableCount / TablesPerModule;
    StoreModuleDictionary(root, tableCount, FieldCount, moduleCount, true);
    const int rounds = tableCount > 500 ? 2 : 3;
    TRunFigures figures;
    figures.Tables = tableCount;
    int fields = ReadDictionary(root); // warms the file cache for all three
    figures.Read = BestOfRounds(rounds, [&] { fields = ReadDictionary(root); });
    int parsed = 0;
    figures.Libxml2 = BestOfRounds(rounds, [&] { parsed = ParseWithLibxml2(root); });
    int round = 0;
    int errors = 0;
    int files = 0;
    figures.Units = BestOfRounds(rounds, [&] {
        // The modules keep their default source folder, "..\src\" from the dictionary's: a
        // folder of each round's own, or a later round would find the child units there and
        // leave them as they are.
        const QString roundFolder = folder.filePath(QStringLiteral("units%1/").arg(++round));
        QDir().mkpath(roundFolder + QStringLiteral("dictionary"));
        errors = Generate(root, roundFolder + QStringLiteral("dictionary/"));
        files = int(QDir(roundFolder + QStringLiteral("src")).entryList({QStringLiteral("*.pas")}, QDir::Files).size());
    });

    const QByteArray name = QStringLiteral("units-%1").arg(tableCount).toLatin1();
    const int expected = moduleCount * 2 + tableCount;
    std::printf("%s  %d tables x %d fields in %d modules, %d fields read, %d files parsed by libxml2\n",
                name.constData(), tableCount, FieldCount, moduleCount, fields, parsed);
    std::printf("%s  %d units written (%s), %d errors logged\n", name.constData(), files,
                files == expected ? "complete" : "INCOMPLETE", errors);
    ReportAgainstBaseline((name + " units vs libxml2").constData(), figures.Units, figures.Libxml2);
    ReportAgainstBaseline((name + " units vs reading the dictionary").constData(), figures.Units, figures.Read);
    return figures;
}


} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDict::TDictLayers layers;
    SetCurrentLanguage(mlEnglish);
    const TRunFigures small = Measure(200);
    const TRunFigures large = Measure(2000);
    ReportPerTable("libxml2 reading the dictionary", small.Libxml2, small.Tables, large.Libxml2, large.Tables);
    ReportPerTable("units", small.Units, small.Tables, large.Units, large.Tables);
    ReportAgainstBaselineAtTwoSizes("units", "libxml2", small.Units, small.Libxml2, small.Tables, large.Units,
                                    large.Libxml2, large.Tables);
    return 0;
}
