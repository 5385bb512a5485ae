// Times the client dataset's XML data packets: filling, saving and loading a number of rows
// of 8 fields, with the load set beside a libxml2 parse of the same file; and edits and
// appends on a filtered dataset.
//
// Usage: hv_bench_datapacket [rows | workload]...
//   a number      saves and loads a packet of that many rows
//   filtered-edits-40k     20,000 edits through a filter that shows half of 40,000 rows
//   filtered-appends-100k  10,000 appends while filtered, on 100,000 rows
// Without arguments: 100000 filtered-edits-40k filtered-appends-100k.

#include "BenchTiming.h"
#include "ClientDataSet.h"
#include "DateUtils.h"
#include "TextFiles.h"

#include <libxml/parser.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Large packets are timed once: a round of a million rows takes seconds.
int RepeatsFor(int rowCount)
{
    return rowCount > 200000 ? 1 : 3;
}

void DefineFields(TClientDataSet &dataSet)
{
    dataSet.FieldDefs().Add("ID", ftInteger, 0, true);
    dataSet.FieldDefs().Add("NAME", ftString, 40);
    dataSet.FieldDefs().Add("CITY", ftWideString, 30);
    dataSet.FieldDefs().Add("AMOUNT", ftFloat);
    dataSet.FieldDefs().Add("PRICE", ftBCD, 4);
    dataSet.FieldDefs().Add("BORN", ftDate);
    dataSet.FieldDefs().Add("ACTIVE", ftBoolean);
    dataSet.FieldDefs().Add("NOTES", ftMemo);
}

QVariantList RowValues(int i)
{
    static const QStringList cities{"Roma", "Milano", QStringLiteral("Forl\u00ec"), "Napoli", "Torino"};
    return {i, QStringLiteral("Customer %1").arg(i), cities[i % cities.size()], i * 1.25,
            QVariant::fromValue(Currency::FromRaw(qint64(i) * 137)),
            QVariant::fromValue(EncodeDate(1950 + i % 60, 1 + i % 12, 1 + i % 28)), i % 2 == 0,
            QStringLiteral("line one\r\nline two of %1 & more").arg(i)};
}

void Fill(TClientDataSet &dataSet, int first, int count)
{
    dataSet.DisableControls();
    for (int i = first; i < first + count; ++i)
        dataSet.AppendRecord(RowValues(i));
    dataSet.EnableControls();
}

double ElapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The faster of two libxml2 parses of the file into a document: from the file, and from its
// bytes in memory.
double LibxmlParseMs(const QString &fileName, int repeats)
{
    const QByteArray bytes = ReadFileBytes(fileName);
    const double fromFile = BestOfRounds(repeats, [&] {
        xmlDocPtr document = xmlReadFile(fileName.toLocal8Bit().constData(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
        if (!document)
            std::fprintf(stderr, "libxml2 could not parse %s\n", qPrintable(fileName));
        xmlFreeDoc(document);
    });
    const double fromMemory = BestOfRounds(repeats, [&] {
        xmlDocPtr document = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
        xmlFreeDoc(document);
    });
    return std::min(fromFile, fromMemory);
}

struct TPacketTimes
{
    double FillMs = 0;
    double SaveUtf8Ms = 0;
    double SaveEscapedMs = 0;
};

// Fills a dataset and saves it in both forms; the dataset is gone when this returns.
TPacketTimes FillAndSave(int rowCount, int repeats, const QString &utf8File, const QString &escapedFile)
{
    TPacketTimes times;
    TClientDataSet source;
    DefineFields(source);
    source.CreateDataSet();
    QElapsedTimer fillTimer;
    fillTimer.start();
    Fill(source, 1, rowCount);
    times.FillMs = ElapsedMs(fillTimer);
    times.SaveUtf8Ms = BestOfRounds(repeats, [&] { source.SaveToFile(utf8File, dfXMLUTF8); });
    times.SaveEscapedMs = BestOfRounds(repeats, [&] { source.SaveToFile(escapedFile, dfXML); });
    return times;
}

double LoadMs(const QString &fileName, int rowCount, int repeats)
{
    return BestOfRounds(repeats, [&] {
        TClientDataSet loaded;
        loaded.LoadFromFile(fileName);
        if (loaded.RecordCount() != rowCount)
            std::fprintf(stderr, "wrong record count %d\n", loaded.RecordCount());
    });
}

void RunPacket(int rowCount)
{
    const int repeats = RepeatsFor(rowCount);
    QTemporaryDir folder;
    const QString utf8File = folder.filePath("bench-utf8.xml");
    const QString escapedFile = folder.filePath("bench-escaped.xml");
    const TPacketTimes times = FillAndSave(rowCount, repeats, utf8File, escapedFile);
    // The heap the filled dataset left behind goes back, so that the loads and the libxml2
    // parses start alike.
    malloc_trim(0);
    const double libxmlMs = LibxmlParseMs(utf8File, repeats);
    const double loadUtf8Ms = LoadMs(utf8File, rowCount, repeats);
    const double libxmlEscapedMs = LibxmlParseMs(escapedFile, repeats);
    const double loadEscapedMs = LoadMs(escapedFile, rowCount, repeats);

    std::printf("Client dataset XML data packet, %d rows x 8 fields (file %.1f MB UTF-8, %.1f MB escaped)\n", rowCount,
                double(ReadFileBytes(utf8File).size()) / 1e6, double(ReadFileBytes(escapedFile).size()) / 1e6);
    std::printf("  fill by AppendRecord          %9.1f ms\n", times.FillMs);
    std::printf("  save UTF-8 form               %9.1f ms\n", times.SaveUtf8Ms);
    std::printf("  save escaped form             %9.1f ms\n", times.SaveEscapedMs);
    std::printf("  load UTF-8 form               %9.1f ms   libxml2 parse %9.1f ms   ratio %.2f\n", loadUtf8Ms, libxmlMs,
                loadUtf8Ms / libxmlMs);
    std::printf("  load escaped form             %9.1f ms   libxml2 parse %9.1f ms   ratio %.2f\n", loadEscapedMs,
                libxmlEscapedMs, loadEscapedMs / libxmlEscapedMs);
}

// A dataset of rowCount rows whose filter shows the rows with ACTIVE set (every other one).
void OpenFiltered(TClientDataSet &dataSet, int rowCount)
{
    DefineFields(dataSet);
    dataSet.CreateDataSet();
    Fill(dataSet, 1, rowCount);
    dataSet.SetFilterText("ACTIVE = TRUE");
    dataSet.SetFiltered(true);
}

void RunFilteredEdits()
{
    constexpr int rowCount = 40000;
    TClientDataSet dataSet;
    OpenFiltered(dataSet, rowCount);
    QElapsedTimer timer;
    timer.start();
    int edits = 0;
    dataSet.DisableControls();
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        dataSet.Edit();
        dataSet.FieldByName("AMOUNT")->SetAsFloat(edits * 0.5);
        dataSet.Post();
        ++edits;
    }
    dataSet.EnableControls();
    std::printf("filtered-edits-40k: %d edits on %d filtered rows   %9.1f ms\n", edits, rowCount, ElapsedMs(timer));
}

void RunFilteredAppends()
{
    constexpr int rowCount = 100000;
    constexpr int appendCount = 10000;
    TClientDataSet dataSet;
    OpenFiltered(dataSet, rowCount);
    QElapsedTimer timer;
    timer.start();
    Fill(dataSet, rowCount + 1, appendCount);
    std::printf("filtered-appends-100k: %d appends while filtered on %d rows   %9.1f ms (%d shown)\n", appendCount,
                rowCount, ElapsedMs(timer), dataSet.RecordCount());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    RegisterRtlMetaTypes();
    QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty())
        arguments = QStringList{"100000", "filtered-edits-40k", "filtered-appends-100k"};
    for (const QString &argument : arguments) {
        bool isNumber = false;
        const int rowCount = argument.toInt(&isNumber);
        if (isNumber && rowCount > 0)
            RunPacket(rowCount);
        else if (argument == QLatin1String("filtered-edits-40k"))
            RunFilteredEdits();
        else if (argument == QLatin1String("filtered-appends-100k"))
            RunFilteredAppends();
        else {
            std::fprintf(stderr, "unknown argument %s: give a row count or a workload name\n", qPrintable(argument));
            return 1;
        }
        std::fflush(stdout);
    }
    return 0;
}
