// Times the dataset exporters on workload "export-100k": 100,000 rows of 8 fields written
// as delimited text, fixed-width text, XML elements, a client-dataset packet and an xlsx
// sheet. The baseline, measured in the same run, is the least any export does: one pass
// over the rows joining every field's display text, written in one piece.
//
// Usage: hv_bench_export [rows]   (default 100000)

#include "BenchTiming.h"
#include "ClientDataSet.h"
#include "DateUtils.h"
#include "TextFiles.h"
#include "Variants.h"
#include "ZBExport.h"
#include "ZBExportExcel.h"
#include "ZBMultiLanguage.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void FillRows(TClientDataSet &data, int rows)
{
    data.FieldDefs().Add("ID", ftInteger, 0);
    data.FieldDefs().Add("CODE", ftString, 12);
    data.FieldDefs().Add("NAME", ftString, 40);
    data.FieldDefs().Add("CITY", ftWideString, 30);
    data.FieldDefs().Add("PRICE", ftFloat, 0);
    data.FieldDefs().Add("AMOUNT", ftCurrency, 0);
    data.FieldDefs().Add("ACTIVE", ftBoolean, 0);
    data.FieldDefs().Add("CREATED", ftDateTime, 0);
    data.CreateDataSet();
    data.DisableControls();
    for (int i = 0; i < rows; ++i) {
        data.AppendRecord({i, QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("Name of row %1").arg(i),
                           QStringLiteral("Città %1").arg(i % 100), i * 1.25, double(i % 1000) / 4, i % 2 == 0,
                           VarFromDateTime(EncodeDateTime(2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0, 0))});
    }
    data.EnableControls();
}

double Baseline(TClientDataSet &data, const QString &file)
{
    return BestOfRounds(3, [&] {
        QString text;
        for (data.First(); !data.Eof(); data.Next()) {
            for (TField *field : data.Fields()) {
                text += field->DisplayText();
                text += QLatin1Char(';');
            }
            text += QStringLiteral("\r\n");
        }
        WriteFileBytes(file, text.toUtf8());
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InitializeMultiLanguage();
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir folder;
    TClientDataSet data;
    FillRows(data, rows);
    std::printf("export-100k: %d rows x 8 fields\n", rows);
    const double baseline = Baseline(data, folder.filePath(QStringLiteral("baseline.txt")));

    auto time = [&](const char *what, TZBDataSetToCustomExport &exporter, const char *name) {
        exporter.SetDataSet(&data);
        const QString file = folder.filePath(QString::fromUtf8(name));
        ReportAgainstBaseline(what, BestOfRounds(3, [&] { exporter.ExportFile(file); }), baseline);
    };
    TZBDatasetToCSV csv;
    time("CSV (quoted)", csv, "out.csv");
    TZBDatasetToText text;
    time("fixed width", text, "out.txt");
    TZBDatasetToXML xml;
    time("XML elements", xml, "out.xml");
    TZBDatasetToXML packet;
    packet.SetAsClientDataSet(true);
    time("client-dataset packet", packet, "packet.xml");
    TZBDatasetToExcel excel;
    time("xlsx, new workbook", excel, "out.xlsx");
    FinalizeMultiLanguage();
    return 0;
}
