// Timings of the XML client dataset: "cds-50k" saves 50,000 rows of 8 fields sorted by two
// fields and re-indented, beside the platform's plain save of the same rows on one line;
// then re-indents the saved packet and writes the rows as XML elements.

#include "BenchTiming.h"
#include "DateUtils.h"
#include "Variants.h"
#include "ZBDB.h"
#include "ZBDBClient.h"
#include "ZBXMLUtils.h"
#include "ZBXXslUtils.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int RowCount = 50000;

// Creates the dataset in memory, then appends the rows. The values passed to AppendRecord are
// positional, so their order and types have to follow the FieldDefs list above them.
void Fill(TClientDataSet &dataSet)
{
    dataSet.FieldDefs().Add(QStringLiteral("Code"), ftString, 20);
    dataSet.FieldDefs().Add(QStringLiteral("Num"), ftInteger);
    dataSet.FieldDefs().Add(QStringLiteral("Name"), ftString, 40);
    dataSet.FieldDefs().Add(QStringLiteral("Amount"), ftFloat);
    dataSet.FieldDefs().Add(QStringLiteral("Day"), ftDate);
    dataSet.FieldDefs().Add(QStringLiteral("Stamp"), ftDateTime);
    dataSet.FieldDefs().Add(QStringLiteral("Flag"), ftBoolean);
    dataSet.FieldDefs().Add(QStringLiteral("Notes"), ftMemo);
    dataSet.CreateDataSet();
    for (int i = 0; i < RowCount; ++i) {
        // Multiplying wraps modulo 2^32 and the shift drops the low 8 bits, scattering the keys in
        // a repeatable way, so the index has real sorting to do. For i = 1: 2654435761 >> 8 =
        // 10368889, giving Code "C89" and Num 68889.
        const unsigned mixed = (unsigned(i) * 2654435761u) >> 8;
        // Code takes at most 997 values over 50,000 rows, so Num has to settle many ties. Days
        // stay within 1 to 28, valid in every month.
        dataSet.AppendRecord({QStringLiteral("C%1").arg(mixed % 997), int(mixed % 100000),
                              QStringLiteral("Nome di prova %1").arg(i), i * 1.25,
                              VarFromDateTime(EncodeDate(2024, 1 + i % 12, 1 + i % 28)),
                              VarFromDateTime(EncodeDateTime(2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0, 0)),
                              i % 2 == 0, QStringLiteral("Riga uno\r\nRiga due %1").arg(i)});
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InitializeZBXXslUtils();
    // Declared before the dataset so that the folder is destroyed after it.
    QTemporaryDir folder;
    TZBClientDataSet dataSet;
    Fill(dataSet);
    dataSet.SetIndexFieldNames(QStringLiteral("Code;Num"));
    dataSet.SetFileName(folder.filePath(QStringLiteral("sorted.xml")));
    const QString plainFile = folder.filePath(QStringLiteral("plain.xml"));

    // This save is given no path and relies on the file name set above; the plain one gets its
    // own, so neither overwrites the other.
    const double sortedMs = BestOfRounds(3, [&] { dataSet.SaveToFileAndReformat(dfXMLUTF8); });
    const double plainMs = BestOfRounds(3, [&] { dataSet.SaveToFile(plainFile, dfXMLUTF8); });
    std::printf("cds-50k  sorted and re-indented save %8.1f ms   plain save %8.1f ms   ratio %.2f\n", sortedMs, plainMs,
                sortedMs / plainMs);

    // Fetched once outside the timed call, so only the re-indenting is measured.
    const QString packet = dataSet.XMLData();
    qsizetype indented = 0;
    const double prettyMs = BestOfRounds(3, [&] { indented = PrettyPrintXML(packet, 2).size(); });
    qsizetype exported = 0;
    const double exportMs = BestOfRounds(3, [&] {
        exported = DataSetToXML(QStringLiteral("Row"), QString(), &dataSet, {}, {}, false).size();
    });
    std::printf("cds-50k  PrettyPrintXML %8.1f ms (%lld characters, ratio to plain save %.2f)   DataSetToXML %8.1f ms "
                "(%lld characters, ratio to plain save %.2f)\n",
                prettyMs, qlonglong(indented), prettyMs / plainMs, exportMs, qlonglong(exported), exportMs / plainMs);
    dataSet.SetFileName(QString());
    FinalizeZBXXslUtils();
    return 0;
}
