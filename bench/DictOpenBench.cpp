// Opening, browsing and closing a dictionary folder through the central data module, beside
// libxml2 parsing the same files in the same run.
//
// Workloads "dict-500", "dict-2000" and "dict-7500": that many generated tables of 20
// fields, 3 indexes, 2 relations, 2 triggers and 2 layouts each, in 12 modules (4 with a
// repository path of their own), after the seed table and the look-ups.
//
// Per workload:
// - first open: a fresh process (this program run as its own child) sets the folder and
//   opens it; beside it another fresh process parses every file with libxml2. The same
//   child then walks and closes, and reports its peak memory (VmHWM) against the bytes of
//   the dictionary's files. A third fresh process does the same with the attribute pool's
//   region spent from the start (a region of 1 MiB), where every attribute is held apart
//   from its field;
// - later open, walk, close after the walk: in this process, after one open and close,
//   each round opens, walks every list and closes, beside a libxml2 parse of every file in
//   the same round. Figures are medians of the rounds (first open: one per child, as many
//   children as rounds).
// The walk steps through the module list with the module filter on and, at each module,
// through its tables, and for each table through its fields, indexes, relations, triggers
// and layouts, reading every field of every record.
//
// hv_bench_dict_open [dict-500|dict-2000|dict-7500 ...] [--rounds N] [--keep FOLDER]
// --keep reuses (or writes once) the dictionaries under FOLDER; otherwise a temporary
// folder is written and removed. The pool's ways of filling its pages ahead are switched
// by the environment (see VorantAttributePool.cpp), which the children inherit.

#include "BenchDictRepository.h"
#include "BenchDictTables.h"
#include "BenchDictWorkload.h"
#include "BenchLibxml2.h"
#include "BenchTiming.h"

#include "DHVWorkbench.h"
#include "DictLoading.h"
#include "DictModules.h"
#include "TDictLayout.h"
#include "TDictModule.h"
#include "TDictTrigger.h"

#include "VorantXML.h"
#include "ZBVorantPresentation.h"
#include "ZBVorantXML.h"
#include "ZBWin32.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QMetaProperty>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

qint64 BytesOf(const QStringList &files)
{
    qint64 bytes = 0;
    for (const QString &file : files)
        bytes += QFileInfo(file).size();
    return bytes;
}

// ---- The walk

struct TWalkCounts
{
    int Modules = 0;
    int Tables = 0;
    int Parts = 0;
    qint64 Characters = 0;
};

void ReadRecord(TDataSet *list, TWalkCounts &counts)
{
    const TFields &fields = list->Fields();
    for (int f = 0; f < fields.Count(); ++f)
        counts.Characters += fields[f]->AsString().size();
}

TWalkCounts WalkDictionary(TdmHVWorkbench &module)
{
    TWalkCounts counts;
    module.SetModuleFilterEnabled(true);
    for (module.tbModels->First(); !module.tbModels->Eof(); module.tbModels->Next()) {
        ++counts.Modules;
        ReadRecord(module.tbModels, counts);
        for (module.tbTables->First(); !module.tbTables->Eof(); module.tbTables->Next()) {
            ++counts.Tables;
            ReadRecord(module.tbTables, counts);
            for (TDataSet *part : {static_cast<TDataSet *>(module.tbFields), static_cast<TDataSet *>(module.tbIndex),
                                   static_cast<TDataSet *>(module.tbRelations),
                                   static_cast<TDataSet *>(module.tbTriggers),
                                   static_cast<TDataSet *>(module.tbLayouts)})
                for (part->First(); !part->Eof(); part->Next()) {
                    ++counts.Parts;
                    ReadRecord(part, counts);
                }
        }
    }
    module.SetModuleFilterEnabled(false);
    return counts;
}

// ---- Measures

double MsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

long PeakMemoryKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// ---- The children: one fresh process per first open or first parse. Each prints
// "key=value" lines that the parent reads.

int ChildFirstParse(const QString &root)
{
    const QStringList files = XmlFiles(root);
    const long faults = MinorFaults();
    QElapsedTimer timer;
    timer.start();
    const int parsed = ParseWithLibxml2(files);
    std::printf("parse=%f\nfaults=%ld\nfiles=%d\npeak=%ld\n", MsSince(timer), MinorFaults() - faults, parsed,
                PeakMemoryKiB());
    return 0;
}

int ChildFirstOpen(const QString &root)
{
    BenchDict::TDictLayers layers;
    InitializeZBWin32();
    {
        TdmHVWorkbench module;
        const long faults = MinorFaults();
        QElapsedTimer timer;
        timer.start();
        module.SetDictionaryDir(root);
        module.OpenXMLRepository(root);
        const double openMs = MsSince(timer);
        const long openFaults = MinorFaults() - faults;
        timer.restart();
        const TWalkCounts counts = WalkDictionary(module);
        const double walkMs = MsSince(timer);
        timer.restart();
        module.CloseXMLRepository();
        const double closeMs = MsSince(timer);
        std::printf("open=%f\nfaults=%ld\nwalk=%f\nclose=%f\ntables=%d\nparts=%d\npeak=%ld\n", openMs, openFaults,
                    walkMs, closeMs, counts.Tables, counts.Parts, PeakMemoryKiB());
        module.SetDictionaryDir(QString());
    }
    FinalizeZBWin32();
    return 0;
}

// The children's own environment, with the extra setting when one is given.
std::map<std::string, double> RunChild(const QString &mode, const QString &root, const QString &setting = QString())
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!setting.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        environment.insert(setting.left(equals), setting.mid(equals + 1));
        child.setProcessEnvironment(environment);
    }
    child.start(QCoreApplication::applicationFilePath(), {mode, root});
    child.waitForFinished(-1);
    std::map<std::string, double> values;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values[line.left(equals).toStdString()] = line.mid(equals + 1).toDouble();
    }
    if (child.exitCode() != 0 || values.empty())
        std::fprintf(stderr, "child %s failed (exit code %d)\n", qPrintable(mode), child.exitCode());
    return values;
}

// ---- One workload

struct TWarmFigures
{
    std::vector<double> Open, Walk, Close, Parse;
};

TWarmFigures WarmRounds(const QString &root, const QStringList &files, int rounds)
{
    TWarmFigures figures;
    TdmHVWorkbench module;
    module.SetDictionaryDir(root);
    module.OpenXMLRepository(root);
    module.CloseXMLRepository();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        ParseWithLibxml2(files);
        figures.Parse.push_back(MsSince(timer));
        timer.restart();
        module.OpenXMLRepository(root);
        figures.Open.push_back(MsSince(timer));
        timer.restart();
        WalkDictionary(module);
        figures.Walk.push_back(MsSince(timer));
        timer.restart();
        module.CloseXMLRepository();
        figures.Close.push_back(MsSince(timer));
    }
    module.SetDictionaryDir(QString());
    return figures;
}

void ReportPerTable(const char *what, double ms, double baseline, int tables)
{
    std::printf("%-52s %9.1f ms  (%.2f x baseline %.1f ms)  %7.1f us per table\n", what, ms, ms / baseline,
                baseline, ms * 1000.0 / tables);
}

void RunWorkload(int tableCount, const QString &root, int rounds)
{
    if (!QFileInfo::exists(root + QStringLiteral("HVWorkbench.ini"))) {
        QDir().mkpath(root);
        QElapsedTimer timer;
        timer.start();
        BenchDict::StoreDictWorkload(root, tableCount);
        std::printf("dict-%d written in %.1f s\n", tableCount, MsSince(timer) / 1000.0);
    }
    const QStringList files = XmlFiles(root);
    const qint64 bytes = BytesOf(files);

    std::vector<double> firstOpen, firstParse, walk, close, faults, parseFaults, peak;
    std::vector<double> spentOpen, spentWalk, spentClose, spentFaults, spentPeak;
    int tables = 0;
    int parts = 0;
    for (int round = 0; round < rounds; ++round) {
        auto parsed = RunChild(QStringLiteral("--first-parse"), root);
        auto opened = RunChild(QStringLiteral("--first-open"), root);
        firstParse.push_back(parsed["parse"]);
        parseFaults.push_back(parsed["faults"]);
        firstOpen.push_back(opened["open"]);
        faults.push_back(opened["faults"]);
        walk.push_back(opened["walk"]);
        close.push_back(opened["close"]);
        peak.push_back(opened["peak"]);
        tables = int(opened["tables"]);
        parts = int(opened["parts"]);
        auto spent = RunChild(QStringLiteral("--first-open"), root, QStringLiteral("HV_ATTRIBUTE_REGION_BYTES=1048576"));
        spentOpen.push_back(spent["open"]);
        spentWalk.push_back(spent["walk"]);
        spentClose.push_back(spent["close"]);
        spentFaults.push_back(spent["faults"]);
        spentPeak.push_back(spent["peak"]);
    }
    const TWarmFigures warm = WarmRounds(root, files, rounds);

    std::printf("\ndict-%d  %d tables (%d walked with %d parts) in %d modules, %lld files, %.1f MB of XML; "
                "medians of %d rounds\n",
                tableCount, tableCount, tables, parts, BenchDict::WorkloadModuleCount, static_cast<long long>(files.size()),
                double(bytes) / 1e6, rounds);
    ReportAgainstBaseline("first open in a fresh process vs libxml2 (fresh)", Median(firstOpen), Median(firstParse));
    std::printf("%-52s %9.0f     (libxml2 %.0f)\n", "  minor page faults of the first open", Median(faults),
                Median(parseFaults));
    ReportAgainstBaseline("later open vs libxml2", Median(warm.Open), Median(warm.Parse));
    ReportPerTable("walk every list and part vs libxml2", Median(warm.Walk), Median(warm.Parse), tableCount);
    ReportPerTable("  the same, first walk in the fresh process", Median(walk), Median(firstParse), tableCount);
    ReportPerTable("close after the walk vs libxml2", Median(warm.Close), Median(warm.Parse), tableCount);
    ReportPerTable("  the same, in the fresh process", Median(close), Median(firstParse), tableCount);
    std::vector<double> openClose;
    for (size_t i = 0; i < warm.Open.size(); ++i)
        openClose.push_back(warm.Open[i] + warm.Close[i]);
    ReportAgainstBaseline("later open + close after the walk vs libxml2", Median(openClose), Median(warm.Parse));
    const double peakKiB = Median(peak);
    std::printf("%-52s %9.0f KiB  (%.2f x the XML bytes)\n", "peak memory of the fresh process (VmHWM)", peakKiB,
                peakKiB * 1024.0 / double(bytes));
    ReportAgainstBaseline("first open, the pool's region spent, vs libxml2", Median(spentOpen), Median(firstParse));
    std::printf("%-52s %9.0f     (%.2f x with the region)\n", "  minor page faults of that open", Median(spentFaults),
                Median(spentFaults) / Median(faults));
    std::printf("%-52s %9.1f ms  (%.2f x with the region)\n", "  its first walk", Median(spentWalk),
                Median(spentWalk) / Median(walk));
    std::printf("%-52s %9.1f ms  (%.2f x with the region)\n", "  its close after the walk", Median(spentClose),
                Median(spentClose) / Median(close));
    const double spentPeakKiB = Median(spentPeak);
    std::printf("%-52s %9.0f KiB  (%.2f x the XML bytes, %.2f x with the region)\n", "  its peak memory (VmHWM)",
                spentPeakKiB, spentPeakKiB * 1024.0 / double(bytes), spentPeakKiB / peakKiB);
}

int SizeOfWorkload(const QString &name)
{
    static const std::map<QString, int> sizes = {
        {QStringLiteral("dict-500"), 500}, {QStringLiteral("dict-2000"), 2000}, {QStringLiteral("dict-7500"), 7500}};
    const auto found = sizes.find(name);
    return found == sizes.end() ? 0 : found->second;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--first-parse"))
        return ChildFirstParse(arguments[1]);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--first-open"))
        return ChildFirstOpen(arguments[1]);

    int rounds = 3;
    QString keep;
    std::vector<int> workloads;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--rounds") && i + 1 < arguments.size()) {
            rounds = std::max(1, arguments[++i].toInt());
        } else if (arguments[i] == QLatin1String("--keep") && i + 1 < arguments.size()) {
            keep = arguments[++i];
        } else if (const int size = SizeOfWorkload(arguments[i])) {
            workloads.push_back(size);
        } else {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(arguments[i]));
            return 2;
        }
    }
    if (workloads.empty())
        workloads = {500, 2000, 7500};

    BenchDict::TDictLayers layers;
    InitializeZBWin32();
    QTemporaryDir temporary;
    const QString base = keep.isEmpty() ? temporary.path() : keep;
    for (const int size : workloads)
        RunWorkload(size, base + QStringLiteral("/dict-%1/").arg(size), rounds);
    FinalizeZBWin32();
    return 0;
}
