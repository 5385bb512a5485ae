// Times the client dataset's XML data packets: filling, saving and loading 100,000 rows of
// 8 fields, against parsing the same file with libxml2 alone.

#include "BenchTiming.h"
#include "ClientDataSet.h"
#include "DateUtils.h"
#include "TextFiles.h"

#include <libxml/parser.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr int RowCount = 100000;
constexpr int Repeats = 3;

double Time(const std::function<void()> &work)
{
    return BestOfRounds(Repeats, work);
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

void Fill(TClientDataSet &dataSet)
{
    const QStringList cities{"Roma", "Milano", QStringLiteral("Forl\u00ec"), "Napoli", "Torino"};
    dataSet.DisableControls();
    for (int i = 1; i <= RowCount; ++i) {
        dataSet.AppendRecord({i, QStringLiteral("Customer %1").arg(i), cities[i % cities.size()], i * 1.25,
                              QVariant::fromValue(Currency::FromRaw(qint64(i) * 137)),
                              QVariant::fromValue(EncodeDate(1950 + i % 60, 1 + i % 12, 1 + i % 28)), i % 2 == 0,
                              QStringLiteral("line one\r\nline two of %1 & more").arg(i)});
    }
    dataSet.EnableControls();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    RegisterRtlMetaTypes();
    QTemporaryDir folder;
    const QString utf8File = folder.filePath("bench-utf8.xml");
    const QString escapedFile = folder.filePath("bench-escaped.xml");

    TClientDataSet source;
    DefineFields(source);
    source.CreateDataSet();
    QElapsedTimer fillTimer;
    fillTimer.start();
    Fill(source);
    const double fillMs = double(fillTimer.nsecsElapsed()) / 1e6;

    const double saveUtf8Ms = Time([&] { source.SaveToFile(utf8File, dfXMLUTF8); });
    const double saveEscapedMs = Time([&] { source.SaveToFile(escapedFile, dfXML); });
    const QByteArray bytes = ReadFileBytes(utf8File);

    const double loadUtf8Ms = Time([&] {
        TClientDataSet loaded;
        loaded.LoadFromFile(utf8File);
        if (loaded.RecordCount() != RowCount)
            std::fprintf(stderr, "wrong record count %d\n", loaded.RecordCount());
    });
    const double loadEscapedMs = Time([&] {
        TClientDataSet loaded;
        loaded.LoadFromFile(escapedFile);
    });
    const double walkMs = Time([&] {
        qint64 sum = 0;
        for (source.First(); !source.Eof(); source.Next())
            sum += source.FieldByName("ID")->AsInteger();
        if (sum == 0)
            std::fprintf(stderr, "empty walk\n");
    });
    const double libxmlMs = Time([&] {
        xmlDocPtr document = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
        if (!document)
            std::fprintf(stderr, "libxml2 could not parse the file\n");
        xmlFreeDoc(document);
    });
    const double libxmlFileMs = Time([&] {
        xmlDocPtr document = xmlReadFile(utf8File.toLocal8Bit().constData(), nullptr, XML_PARSE_NONET);
        xmlFreeDoc(document);
    });

    std::printf("Client dataset XML data packet, %d rows x 8 fields (file %.1f MB UTF-8, %.1f MB escaped)\n", RowCount,
                double(bytes.size()) / 1e6, double(ReadFileBytes(escapedFile).size()) / 1e6);
    std::printf("  fill by AppendRecord          %8.1f ms\n", fillMs);
    std::printf("  save UTF-8 form               %8.1f ms\n", saveUtf8Ms);
    std::printf("  save escaped form             %8.1f ms\n", saveEscapedMs);
    std::printf("  load UTF-8 form               %8.1f ms\n", loadUtf8Ms);
    std::printf("  load escaped form             %8.1f ms\n", loadEscapedMs);
    std::printf("  walk all rows (First..Eof)    %8.1f ms\n", walkMs);
    std::printf("  libxml2 parse (memory)        %8.1f ms\n", libxmlMs);
    std::printf("  libxml2 parse (file)          %8.1f ms\n", libxmlFileMs);
    return 0;
}
