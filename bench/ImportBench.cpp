// Times the dataset importers on workload "import-100k": 100,000 rows of 8 fields, written
// by the exporters as fixed-width text, quoted CSV and an xlsx sheet, read back into a
// client dataset. The baseline, measured in the same run, is the least an import does: the
// CSV file read as text, each line split at the delimiter and its eight texts appended to
// a client dataset of eight text fields.
//
// Usage: hv_bench_import [rows]   (default 100000)

#include "BenchTiming.h"
#include "ClientDataSet.h"
#include "DateUtils.h"
#include "FieldsNumeric.h"
#include "TextFiles.h"
#include "Variants.h"
#include "XlsxSheetLoader.h"
#include "ZBExport.h"
#include "ZBExportExcel.h"
#include "ZBImport.h"
#include "ZBImportExcel.h"
#include "ZBMultiLanguage.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct TBenchField
{
    const char *Name;
    TFieldType Type;
    int Size;
    const char *Definition;
};

// The fixed-width exporter writes these widths: strings at their size, integers in 11,
// floats padded to their precision (15), currency in 11, Booleans in 1 and date-times with
// a time in 17 characters.
constexpr TBenchField Fields[] = {
    {"ID", ftInteger, 0, "ID;integer(11)"},          {"CODE", ftString, 12, "CODE;string(12)"},
    {"NAME", ftString, 40, "NAME;string(40)"},       {"CITY", ftWideString, 30, "CITY;string(30)"},
    {"PRICE", ftFloat, 0, "PRICE;float(15)"},        {"AMOUNT", ftCurrency, 0, "AMOUNT;currency(11)"},
    {"ACTIVE", ftBoolean, 0, "ACTIVE;boolean(1)"},   {"CREATED", ftDateTime, 0, "CREATED;datetime(17)"},
};

void DefineFields(TClientDataSet &data)
{
    for (const TBenchField &field : Fields)
        data.FieldDefs().Add(QString::fromUtf8(field.Name), field.Type, field.Size);
    data.CreateDataSet();
    qobject_cast<TFloatField *>(data.FieldByName(QStringLiteral("PRICE")))->SetPrecision(15);
    // Delimited files hold display texts: without the currency symbol the amount reads back.
    qobject_cast<TFloatField *>(data.FieldByName(QStringLiteral("AMOUNT")))->SetCurrency(false);
}

void FillRows(TClientDataSet &data, int rows)
{
    DefineFields(data);
    data.DisableControls();
    for (int i = 0; i < rows; ++i) {
        data.AppendRecord({i, QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("Name of row %1").arg(i),
                           QStringLiteral("Città %1").arg(i % 100), i * 1.25, double(i % 1000) / 4, i % 2 == 0,
                           VarFromDateTime(EncodeDateTime(2024, 1 + i % 12, 1 + i % 28, 1 + i % 23, i % 60, 0, 0))});
    }
    data.EnableControls();
}

QByteArray Definitions()
{
    QByteArray text;
    for (const TBenchField &field : Fields)
        text += QByteArray(field.Definition) + "\r\n";
    return text;
}

double Baseline(const QString &csvFile)
{
    TClientDataSet texts;
    for (const TBenchField &field : Fields)
        texts.FieldDefs().Add(QString::fromUtf8(field.Name), ftString, 40);
    texts.CreateDataSet();
    return BestOfRounds(3, [&] {
        texts.EmptyDataSet();
        const QStringList lines = LoadTextFile(csvFile).Text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (int i = 1; i < lines.size(); ++i) {
            QVariantList values;
            for (const QString &value : lines.at(i).split(QLatin1Char(';')))
                values << value;
            texts.AppendRecord(values);
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InitializeMultiLanguage();
    ZBImportInitialize();
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir folder;
    TClientDataSet data;
    FillRows(data, rows);
    const QString csvFile = folder.filePath(QStringLiteral("rows.csv"));
    const QString textFile = folder.filePath(QStringLiteral("rows.txt"));
    const QString xlsxFile = folder.filePath(QStringLiteral("rows.xlsx"));
    TZBDatasetToCSV csvExport;
    csvExport.SetDataSet(&data);
    csvExport.ExportFile(csvFile);
    TZBDatasetToText textExport;
    textExport.SetDataSet(&data);
    textExport.ExportFile(textFile);
    TZBDatasetToExcel excelExport;
    excelExport.SetDataSet(&data);
    excelExport.ExportFile(xlsxFile);
    WriteFileBytes(folder.filePath(QStringLiteral("rows.fielddefs.csv")), Definitions());
    WriteFileBytes(folder.filePath(QStringLiteral("rows.fielddefs.txt")), Definitions());

    std::printf("import-100k: %d rows x 8 fields\n", rows);
    const double baseline = Baseline(csvFile);
    TClientDataSet dest;
    DefineFields(dest);
    auto time = [&](const char *what, TZBDataSetFromCustomImport &importer, const QString &file) {
        importer.SetDataset(&dest);
        const double ms = BestOfRounds(3, [&] {
            dest.EmptyDataSet();
            importer.ImportFile(file);
        });
        if (dest.RecordCount() != rows)
            std::printf("%s: %d records imported instead of %d\n", what, dest.RecordCount(), rows);
        ReportAgainstBaseline(what, ms, baseline);
    };
    TZBDatasetFromText text;
    time("fixed width", text, textFile);
    TZBDatasetFromCSV csv;
    time("CSV (quoted)", csv, csvFile);
    TZBDataSetFromExcel excel;
    time("xlsx sheet", excel, xlsxFile);
    TClientDataSet sheet;
    ReportAgainstBaseline("  of which the sheet read into a client dataset",
                          BestOfRounds(3, [&] { LoadXlsxSheet(xlsxFile, QStringLiteral("Foglio1"), sheet); }), baseline);
    FinalizeMultiLanguage();
    return 0;
}
