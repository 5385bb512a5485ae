// Timings of the data pump: "pump-1m" is a table of 1,000,000 rows of 7 columns (CLASS, ID,
// UPDATECOUNT, UPDTIMESTAMP, an accented VARCHAR(200), an INTEGER, a DOUBLE PRECISION) in an
// embedded Firebird database. The manager exports it to a client-dataset XML file, then
// imports that file back in every mode: append if empty and append into the emptied table,
// merge over the full table (every row found and updated) and into the emptied one (every
// row inserted), and replace over the full table. Each way gives its time and peak memory
// beside Firebird's own tools run on the same database file in the same run: a backup
// (gbak -b), a restore of that backup (gbak -c, the measure of the imports, run again just
// before each of them) and isql's text output of the table. Memory is the peak resident
// size above what the process held before each way (the import reads its file as a stream:
// it should not grow with the row count). The rows after each import are compared with the
// rows out through a digest of every column. The row count may be given as the first
// argument (default 1,000,000), the imports to run as the second ("all", or keys such as
// "append,replace") and the rounds of each as the third (default 3): each round restores with
// gbak -c just before the import, and the fastest of each beside the fastest of the other
// holds on a machine whose load moves. The database is a scratch file written without forced
// writes.

#include "BenchProgram.h"
#include "DHVDbManagerFireDAC.h"
#include "DHVDbManagerTestModule.h"
#include "FirebirdDatabase.h"
#include "ZBFireDAC.h"
#include "ZBMultiLanguage.h"
#include "ZBWin32.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int DefaultRowCount = 1000000;

struct TMeasure
{
    double Ms = 0;
    // Processor time, user and system: the machine may be shared, so this is the steadier figure.
    double CpuMs = 0;
    long PeakKb = 0;
    // The resident size before the work (in-process measures only).
    long StartKb = 0;
    long GrowthKb() const { return PeakKb - StartKb; }
};

double CpuMsOf(const rusage &usage)
{
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// A size line of the process's status ("VmHWM:", "VmRSS:"), in KiB.
long StatusKb(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    }
    return 0;
}

// The process's resident high-water mark, in KiB.
long PeakResidentKb()
{
    return StatusKb("VmHWM:");
}

// Starts the high-water mark again from what the process holds now.
void ResetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

TMeasure MeasureInProcess(const std::function<void()> &work)
{
    ResetPeakResident();
    const long startKb = StatusKb("VmRSS:");
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer timer;
    timer.start();
    work();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    return {ms, CpuMsOf(after) - CpuMsOf(before), PeakResidentKb(), startKb};
}

// Runs a program to its end; its wall time and its own peak memory.
TMeasure MeasureProgram(const std::vector<std::string> &arguments)
{
    rusage usage{};
    const double ms = RunProgram(arguments, &usage);
    return {ms, CpuMsOf(usage), usage.ru_maxrss, 0};
}

// The table, filled by the database itself so the setup costs little beside the timings.
void CreatePumpTable(const QString &fileName, int rowCount)
{
    TZBFDConnection connection;
    connection.SetDriverName(QStringLiteral("FB"));
    connection.Params().Add(QStringLiteral("Database=") + fileName);
    connection.Open();
    connection.ExecSQL(QStringLiteral("CREATE TABLE PUMP (CLASS VARCHAR(64) NOT NULL, ID VARCHAR(38) NOT NULL, "
                                      "UPDATECOUNT INTEGER, UPDTIMESTAMP TIMESTAMP, DESCRIPTION VARCHAR(200), "
                                      "QUANTITY INTEGER, PRICE DOUBLE PRECISION, PRIMARY KEY (CLASS, ID))"));
    connection.ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                      "INSERT INTO PUMP VALUES ('TPumpItem', LPAD(:I, 10, '0'), MOD(:I, 7), "
                                      "DATEADD(:I MILLISECOND TO TIMESTAMP '2026-01-01 08:30:00'), "
                                      "'Voce di listino è più così perché ' || :I, MOD(:I * 37, 1000), :I * 0.25 + 0.125); "
                                      "I = I + 1; END END")
                           .arg(rowCount));
    connection.Close();
}

void PrintBaseline(const char *what, const TMeasure &measure, int rows)
{
    std::printf("%-36s %9.1f ms %9.0f rows/s  cpu %9.1f ms %9.0f rows/s  peak %7.1f MiB\n", what, measure.Ms,
                rows / (measure.Ms / 1000.0), measure.CpuMs, rows / (measure.CpuMs / 1000.0), measure.PeakKb / 1024.0);
}

void PrintRow(const char *what, const TMeasure &measure, int rows, const TMeasure &baseline)
{
    PrintBaseline(what, measure, rows);
    std::printf("%-36s   ratios: time %.2f x, cpu %.2f x, peak memory %.2f x\n", "", measure.Ms / baseline.Ms,
                measure.CpuMs / baseline.CpuMs, double(measure.PeakKb) / double(baseline.PeakKb));
}

// The growth of the process during a way, above what it held before.
void PrintGrowth(const char *what, const TMeasure &measure)
{
    std::printf("%-36s %7.1f MiB above %7.1f MiB before\n", what, measure.GrowthKb() / 1024.0, measure.StartKb / 1024.0);
}

// One import of the packet: its mode and the state of the table it meets.
struct TImportCase
{
    // The name the second argument picks the case by.
    const char *Key;
    const char *Title;
    TZBAppendMode Mode;
    // Whether the table is emptied before (else it holds the packet's rows).
    bool Empty;
};

// Every case leaves the table holding the packet's rows.
const TImportCase ImportCases[] = {
    {"append-if-empty", "append if empty, into the empty table", amAppendIfEmpty, true},
    {"append", "append, into the empty table", amAppend, true},
    {"merge", "merge, over the full table", amMerge, false},
    {"replace", "replace, over the full table", amReplace, false},
    {"merge-empty", "merge, into the empty table", amMerge, true},
};

// One import of a case and gbak -c's restore run just before it: on a shared machine the load
// moves during the run, and the pair's ratio is the steadier one.
struct TImportRound
{
    TMeasure Measure;
    TMeasure Restore;
    bool Same;
};

struct TImportResult
{
    const TImportCase *Case;
    std::vector<TImportRound> Rounds;

    const TMeasure &Fastest() const { return FastestOf(&TImportRound::Measure); }
    const TMeasure &FastestRestore() const { return FastestOf(&TImportRound::Restore); }
    long LargestGrowthKb() const
    {
        long largest = 0;
        for (const TImportRound &round : Rounds)
            largest = std::max(largest, round.Measure.GrowthKb());
        return largest;
    }
    long LargestPeakKb() const
    {
        long largest = 0;
        for (const TImportRound &round : Rounds)
            largest = std::max(largest, round.Measure.PeakKb);
        return largest;
    }
    // The middle of the rounds' own ratios (the lower middle of an even count).
    double MedianRatio() const
    {
        std::vector<double> ratios;
        for (const TImportRound &round : Rounds)
            ratios.push_back(round.Measure.Ms / round.Restore.Ms);
        std::sort(ratios.begin(), ratios.end());
        return ratios[(ratios.size() - 1) / 2];
    }
    bool Same() const
    {
        return std::all_of(Rounds.begin(), Rounds.end(), [](const TImportRound &round) { return round.Same; });
    }

private:
    const TMeasure &FastestOf(TMeasure TImportRound::*measure) const
    {
        const auto fastest = std::min_element(Rounds.begin(), Rounds.end(), [&](const TImportRound &a, const TImportRound &b) {
            return (a.*measure).Ms < (b.*measure).Ms;
        });
        return (*fastest).*measure;
    }
};

// Whether the case is among those asked for ("all" or a comma-separated list of keys).
bool Wanted(const QString &cases, const char *key)
{
    return cases == QLatin1String("all") || cases.split(QLatin1Char(',')).contains(QLatin1String(key));
}

// Each import's fastest round beside gbak -c's fastest restore and the one at the start, the
// middle of the rounds' own ratios (the ratio the pump is held to: at most 2 x), then every
// round's pair.
void PrintImports(const std::vector<TImportResult> &results, int rows, const TMeasure &restore)
{
    std::printf("%-36s %9s %9s %9s %7s %7s %7s %9s %10s\n", "pump-1m import (fastest)", "ms", "cpu ms", "gbak ms",
                "x gbak", "median", "x first", "peak MiB", "growth MiB");
    std::printf("%-36s %9.1f %9.1f %9s %7s %7s %7.2f %9.1f %10s\n", "gbak -c (restore, first)", restore.Ms,
                restore.CpuMs, "-", "-", "-", 1.0, restore.PeakKb / 1024.0, "-");
    for (const TImportResult &result : results) {
        const TMeasure &measure = result.Fastest();
        const TMeasure &gbak = result.FastestRestore();
        std::printf("%-36s %9.1f %9.1f %9.1f %7.2f %7.2f %7.2f %9.1f %10.1f  %7.0f rows/s%s\n", result.Case->Title,
                    measure.Ms, measure.CpuMs, gbak.Ms, measure.Ms / gbak.Ms, result.MedianRatio(),
                    measure.Ms / restore.Ms, result.LargestPeakKb() / 1024.0, result.LargestGrowthKb() / 1024.0,
                    rows / (measure.Ms / 1000.0), result.Same() ? "" : "  ROWS DIFFER");
    }
    for (const TImportResult &result : results) {
        std::printf("%-36s each round:", result.Case->Key);
        for (const TImportRound &round : result.Rounds)
            std::printf(" %.0f / %.0f ms = %.2f x;", round.Measure.Ms, round.Restore.Ms,
                        round.Measure.Ms / round.Restore.Ms);
        std::printf("\n");
    }
}

// The machine's load averages, for the figures of a shared machine.
QString LoadAverage()
{
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    return loadAverage.open(QIODevice::ReadOnly) ? QString::fromLatin1(loadAverage.readAll()) : QStringLiteral("?\n");
}

// The row count and a digest of every column of every row: equal digests, equal rows.
QString TableDigest(TFDConnection &connection)
{
    const QString digest = connection
                               .ExecSQLScalar(QStringLiteral(
                                   "SELECT CAST(COUNT(*) AS VARCHAR(20)) || ' rows, digest ' || CAST(SUM(MOD(HASH("
                                   "CLASS || '|' || ID || '|' || COALESCE(UPDATECOUNT, '-') || '|' || "
                                   "COALESCE(UPDTIMESTAMP, '-') || '|' || COALESCE(DESCRIPTION, '-') || '|' || "
                                   "COALESCE(QUANTITY, '-') || '|' || COALESCE(PRICE, '-')), 1000000007)) AS VARCHAR(30)) "
                                   "FROM PUMP"))
                               .toString();
    return digest;
}

// One round of a case: the table made ready, gbak -c's restore just before the import, the
// import, and whether the rows are those that went out.
TImportRound ImportRound(TTestDBManager &manager, const TImportCase &importCase, const QString &packet,
                         const QTemporaryDir &root, const std::string &backup, const QString &digestOut)
{
    // The table emptied, its deleted rows collected (the count reads them), before an import
    // into it: the user's way of reloading a table.
    if (importCase.Empty) {
        manager.SQLMetaData->ExecSQL(QStringLiteral("DELETE FROM PUMP"));
        manager.SQLMetaData->ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM PUMP"));
    }
    const QString restored = root.filePath(QStringLiteral("restored-round.fdb"));
    const TMeasure restore = MeasureProgram({"gbak", "-c", "-user", "SYSDBA", backup, restored.toStdString()});
    QFile::remove(restored);
    const TMeasure measure =
        MeasureInProcess([&] { manager.ImportFromClientDataSet(packet, importCase.Mode, nullptr, true); });
    return {measure, restore, TableDigest(*manager.SQLMetaData) == digestOut};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rowCount = argc > 1 ? std::atoi(argv[1]) : DefaultRowCount;
    const QString cases = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("all");
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    if (rowCount <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: %s [rows [all|case,case... [rounds]]]\n", argv[0]);
        return 2;
    }
    InitializeMultiLanguage();
    InitializeZBWin32();
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("dict"));
    QDir(root.path()).mkpath(QStringLiteral("db"));
    QDir(root.path()).mkpath(QStringLiteral("pump"));
    const QString fileName = root.filePath(QStringLiteral("db/pump.fdb"));
    CreateFirebirdDatabase(fileName);
    CreatePumpTable(fileName, rowCount);
    // A scratch file: nothing to keep through a crash, so its pages need not reach the disk
    // on each commit (Firebird's tools below work on it, or its backup, the same way).
    MeasureProgram({"gfix", "-write", "async", "-user", "SYSDBA", fileName.toStdString()});
    {
        QFile definitions(root.filePath(QStringLiteral("dict/FDconnections.ini")));
        definitions.open(QIODevice::WriteOnly);
        definitions.write("[Bench]\r\nDriverID=FB\r\nDatabase={DictionaryPath}..\\db\\pump.fdb\r\nUser_Name=SYSDBA\r\n");
        QFile script(root.filePath(QStringLiteral("select.sql")));
        script.open(QIODevice::WriteOnly);
        script.write("SELECT * FROM PUMP;\n");
    }

    // Firebird's tools first, while no connection of this process holds the file.
    const std::string database = fileName.toStdString();
    const std::string backup = root.filePath(QStringLiteral("pump.fbk")).toStdString();
    const TMeasure gbakBackup = MeasureProgram({"gbak", "-b", "-user", "SYSDBA", database, backup});
    const TMeasure gbakRestore = MeasureProgram(
        {"gbak", "-c", "-user", "SYSDBA", backup, root.filePath(QStringLiteral("restored.fdb")).toStdString()});
    const TMeasure isqlOutput = MeasureProgram({"isql-fb", "-q", "-user", "SYSDBA", "-i",
                                                root.filePath(QStringLiteral("select.sql")).toStdString(), "-o",
                                                root.filePath(QStringLiteral("pump.txt")).toStdString(), database});

    TTestDBManager manager;
    manager.SetDictionaryParams(root.filePath(QStringLiteral("dict")), QStringLiteral("FDconnections.ini"), nullptr);
    bool blobs = false;
    bool alter = false;
    QString company;
    manager.OpenDB(QStringLiteral("Bench"), blobs, alter, company);
    const QString packet = root.filePath(QStringLiteral("pump/PUMP.xml"));
    const QString digestOut = TableDigest(*manager.SQLMetaData);
    const TMeasure exportMeasure =
        MeasureInProcess([&] { manager.ExportToClientDataSet(QStringLiteral("PUMP"), packet); });
    std::vector<TImportResult> results;
    for (const TImportCase &importCase : ImportCases) {
        if (!Wanted(cases, importCase.Key))
            continue;
        TImportResult result{&importCase, {}};
        for (int round = 0; round < rounds; ++round)
            result.Rounds.push_back(ImportRound(manager, importCase, packet, root, backup, digestOut));
        results.push_back(std::move(result));
    }
    manager.SQLMetaData->Close();

    std::printf("pump-1m  %d rows x 7 columns; packet %.1f MiB, isql text %.1f MiB, backup %.1f MiB; rows out: %s\n",
                rowCount, QFileInfo(packet).size() / 1048576.0,
                QFileInfo(root.filePath(QStringLiteral("pump.txt"))).size() / 1048576.0,
                QFileInfo(QString::fromStdString(backup)).size() / 1048576.0, qPrintable(digestOut));
    PrintBaseline("pump-1m gbak -b", gbakBackup, rowCount);
    PrintBaseline("pump-1m gbak -c", gbakRestore, rowCount);
    PrintBaseline("pump-1m isql-fb text output", isqlOutput, rowCount);
    PrintRow("pump-1m export vs gbak -b", exportMeasure, rowCount, gbakBackup);
    PrintRow("pump-1m export vs isql-fb text", exportMeasure, rowCount, isqlOutput);
    PrintGrowth("pump-1m export memory growth", exportMeasure);
    PrintImports(results, rowCount, gbakRestore);
    std::printf("load: %s", qPrintable(LoadAverage()));
    const bool same = std::all_of(results.begin(), results.end(), [](const TImportResult &result) { return result.Same(); });
    FinalizeZBWin32();
    FinalizeMultiLanguage();
    return same ? 0 : 1;
}
