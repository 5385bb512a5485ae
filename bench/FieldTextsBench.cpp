// Timings of the library's field classes: "field-texts-100k" reads the display and the edit
// text of a float, a date-time, a memo and a colour field on each of 100,000 client-dataset
// rows, beside the same walk over the platform's plain field classes.

#include "BenchTiming.h"
#include "ClientDataSet.h"
#include "DateUtils.h"
#include "ZBFields.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

constexpr int RowCount = 100000;

// A client dataset that makes its fields with the library's classes.
class TZBBenchDataSet : public TClientDataSet
{
protected:
    TFieldClass GetFieldClass(TFieldType fieldType) const override { return ZBFieldClasses(fieldType); }
};

void Fill(TClientDataSet &dataSet)
{
    dataSet.FieldDefs().Add(QStringLiteral("Amount"), ftFloat);
    dataSet.FieldDefs().Add(QStringLiteral("Stamp"), ftDateTime);
    dataSet.FieldDefs().Add(QStringLiteral("Notes"), ftMemo);
    dataSet.FieldDefs().Add(QStringLiteral("Colour"), ftInteger);
    dataSet.CreateDataSet();
    if (auto *colour = qobject_cast<TZBIntegerField *>(dataSet.FieldByName(QStringLiteral("Colour"))))
        colour->SetForColor(true);
    const QString notes = QStringLiteral("Nota di prova con un testo abbastanza lungo da essere tagliato\r\n").repeated(3);
    for (int i = 0; i < RowCount; ++i) {
        dataSet.AppendRecord({i * 1.25, QVariant::fromValue(TDateTime(EncodeDateTime(2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0, 0))),
                              notes + QString::number(i), (i * 2654435761u) & 0xFFFFFF});
    }
}

qsizetype ReadTexts(TClientDataSet &dataSet)
{
    qsizetype characters = 0;
    const TFields &fields = dataSet.Fields();
    dataSet.First();
    while (!dataSet.Eof()) {
        for (TField *field : fields)
            characters += field->DisplayText().size() + field->Text().size();
        dataSet.Next();
    }
    return characters;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TZBBenchDataSet library;
    TClientDataSet plain;
    Fill(library);
    Fill(plain);
    qsizetype libraryCharacters = 0;
    qsizetype plainCharacters = 0;
    const double libraryMs = BestOfRounds(3, [&] { libraryCharacters = ReadTexts(library); });
    const double plainMs = BestOfRounds(3, [&] { plainCharacters = ReadTexts(plain); });
    std::printf("field-texts-100k  library classes %8.1f ms (%lld characters)   plain classes %8.1f ms (%lld characters)"
                "   ratio %.2f\n",
                libraryMs, qlonglong(libraryCharacters), plainMs, qlonglong(plainCharacters), libraryMs / plainMs);
    return 0;
}
