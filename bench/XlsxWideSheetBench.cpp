// Times LoadXlsxSheet on sheets as wide as a sheet gets: 16,384 columns (A to XFD) with a
// header row and a number in every cell of the rows below. The baseline, measured in the
// same run, is a narrow sheet of 16 columns holding the same number of cells: a load that
// is linear in its cells takes about as long for both (ratio near 1), one that costs more
// per column grows with the width. Also times the workbook of one header cell at XFD beside
// one of a cell at B, and the whole read of 3,000 rows of one cell at XFD (refused: it
// spans 49 million cells) beside 3,000 rows of one cell at A, with the memory each took.
//
// Usage: hv_bench_xlsx_wide [rows of the wide sheet]   (default 64)

#include "BenchTiming.h"
#include "ClientDataSet.h"
#include "XlsxReader.h"
#include "XlsxSheetLoader.h"
#include "XlsxWriter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace {

// A sheet "S" of the given size: a header of names, then numbers.
QString WriteSheet(const QTemporaryDir &folder, const char *name, int columns, int rows)
{
    const QString file = folder.filePath(QString::fromLatin1(name));
    TXlsxWriter writer(file, QStringLiteral("S"));
    TXlsxRow header;
    for (int column = 0; column < columns; ++column)
        header << TXlsxCell::FromText(QStringLiteral("C%1").arg(column));
    writer.WriteRow(0, header);
    for (int row = 1; row <= rows; ++row) {
        TXlsxRow cells;
        for (int column = 0; column < columns; ++column)
            cells << TXlsxCell::FromNumber(row * 0.5 + column);
        writer.WriteRow(row, cells);
    }
    writer.Commit();
    return file;
}

double LoadTime(const QString &file, int expectedFields, int expectedRecords)
{
    return BestOfRounds(3, [&] {
        TClientDataSet data;
        LoadXlsxSheet(file, QStringLiteral("S"), data);
        if (data.FieldCount() != expectedFields || data.RecordCount() != expectedRecords) {
            std::fprintf(stderr, "wrong load: %d fields, %d records\n", data.FieldCount(), data.RecordCount());
            std::exit(1);
        }
    });
}

// A sheet "S" of one cell at the column in each of the rows.
QString WriteColumnCells(const QTemporaryDir &folder, const char *name, int column, int rows)
{
    const QString file = folder.filePath(QString::fromLatin1(name));
    TXlsxWriter writer(file, QStringLiteral("S"));
    for (int row = 0; row < rows; ++row)
        writer.WriteCell(row, column, TXlsxCell::FromNumber(row));
    writer.Commit();
    return file;
}

// The process's peak resident size in MB.
double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The whole read of the sheet (ReadSheet, as a template is read), refused or not.
double ReadWholeTime(const QString &file, bool &refused)
{
    return BestOfRounds(3, [&] {
        try {
            TXlsxReader(file).ReadSheet(QStringLiteral("S"));
            refused = false;
        } catch (const EXlsxError &) {
            refused = true;
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 64;
    constexpr int wide = XlsxMaxColumns;
    constexpr int narrow = 16;
    const int narrowRows = int((qint64(rows) + 1) * wide / narrow) - 1;
    QTemporaryDir folder;
    // First, while the process is small: the peak it reaches is the read's.
    const QString nearCells = WriteColumnCells(folder, "near.xlsx", 0, 3000);
    const QString farCells = WriteColumnCells(folder, "far.xlsx", wide - 1, 3000);
    bool nearRefused = false;
    bool farRefused = false;
    const double peakBefore = PeakMegabytes();
    const double nearTime = ReadWholeTime(nearCells, nearRefused);
    const double peakNear = PeakMegabytes();
    const double farTime = ReadWholeTime(farCells, farRefused);
    const double peakFar = PeakMegabytes();
    std::printf("3,000 rows read whole: at A %s, peak +%.1f MB; at XFD %s, peak +%.1f MB\n",
                nearRefused ? "refused" : "read", peakNear - peakBefore, farRefused ? "refused" : "read",
                peakFar - peakNear);
    ReportAgainstBaseline("3,000 rows of a cell at A read whole (baseline)", nearTime, nearTime);
    ReportAgainstBaseline("3,000 rows of a cell at XFD refused", farTime, nearTime);

    const QString wideFile = WriteSheet(folder, "wide.xlsx", wide, rows);
    const QString narrowFile = WriteSheet(folder, "narrow.xlsx", narrow, narrowRows);
    TXlsxWriter lastColumn(folder.filePath(QStringLiteral("xfd.xlsx")), QStringLiteral("S"));
    lastColumn.WriteCell(0, wide - 1, TXlsxCell::FromText(QStringLiteral("Last")));
    lastColumn.Commit();

    const double baseline = LoadTime(narrowFile, narrow, narrowRows);
    const double wideTime = LoadTime(wideFile, wide, rows);
    const double oneCell = LoadTime(folder.filePath(QStringLiteral("xfd.xlsx")), wide, 0);
    TXlsxWriter secondColumn(folder.filePath(QStringLiteral("b.xlsx")), QStringLiteral("S"));
    secondColumn.WriteCell(0, 1, TXlsxCell::FromText(QStringLiteral("Last")));
    secondColumn.Commit();
    const double oneCellAtB = LoadTime(folder.filePath(QStringLiteral("b.xlsx")), 2, 0);
    const qint64 cells = qint64(rows + 1) * wide;
    std::printf("cells per sheet: %lld\n", static_cast<long long>(cells));
    ReportAgainstBaseline("16,384 columns, every cell filled", wideTime, baseline);
    ReportAgainstBaseline("one header cell at XFD (16,384 fields)", oneCell, baseline);
    ReportAgainstBaseline("one header cell at B (baseline)", oneCellAtB, oneCellAtB);
    ReportAgainstBaseline("one header cell at XFD against one at B", oneCell, oneCellAtB);
    return 0;
}
