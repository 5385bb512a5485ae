// Times LoadXlsxSheet on sheets as wide as a sheet gets: 16,384 columns (A to XFD) with a
// header row and a number in every cell of the rows below. The baseline, measured in the
// same run, is a narrow sheet of 16 columns holding the same number of cells: a load that
// is linear in its cells takes about as long for both (ratio near 1), one that costs more
// per column grows with the width. Also times the workbook of one header cell at XFD.
//
// Usage: hv_bench_xlsx_wide [rows of the wide sheet]   (default 64)

#include "BenchTiming.h"
#include "ClientDataSet.h"
#include "XlsxSheetLoader.h"
#include "XlsxWriter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 64;
    constexpr int wide = XlsxMaxColumns;
    constexpr int narrow = 16;
    const int narrowRows = int((qint64(rows) + 1) * wide / narrow) - 1;
    QTemporaryDir folder;
    const QString wideFile = WriteSheet(folder, "wide.xlsx", wide, rows);
    const QString narrowFile = WriteSheet(folder, "narrow.xlsx", narrow, narrowRows);
    TXlsxWriter lastColumn(folder.filePath(QStringLiteral("xfd.xlsx")), QStringLiteral("S"));
    lastColumn.WriteCell(0, wide - 1, TXlsxCell::FromText(QStringLiteral("Last")));
    lastColumn.Commit();

    const double baseline = LoadTime(narrowFile, narrow, narrowRows);
    const double wideTime = LoadTime(wideFile, wide, rows);
    const double oneCell = LoadTime(folder.filePath(QStringLiteral("xfd.xlsx")), wide, 0);
    const qint64 cells = qint64(rows + 1) * wide;
    std::printf("cells per sheet: %lld\n", static_cast<long long>(cells));
    ReportAgainstBaseline("16,384 columns, every cell filled", wideTime, baseline);
    ReportAgainstBaseline("one header cell at XFD (16,384 fields)", oneCell, baseline);
    return 0;
}
