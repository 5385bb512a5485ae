// Fixed-width and delimited text imports. The input holds the field definitions, one a
// line, then an empty line, then the file to import.

#include "FuzzTarget.h"

#include "ZBImportTextFile.h"

#include "ClientDataSet.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

namespace {

struct TImportInput
{
    QStringList Definitions;
    QString FileName;
};

TImportInput SplitInput(const QByteArray &bytes)
{
    // Only the first empty line divides the input: "A\nB\n\nx\n\ny" gives the definitions "A" and
    // "B" and the file "x\n\ny". Without an empty line everything is definitions and the file is
    // empty.
    const qsizetype gap = bytes.indexOf("\n\n");
    const QByteArray head = gap < 0 ? bytes : bytes.left(gap);
    const QByteArray file = gap < 0 ? QByteArray() : bytes.mid(gap + 2);
    // An empty head still yields one empty definition, because split returns a list holding one
    // empty string.
    return {QString::fromUtf8(head).split(QLatin1Char('\n')), FuzzInputFile(file, ".txt")};
}

void ImportFixed(const QByteArray &bytes)
{
    const TImportInput input = SplitInput(bytes);
    TClientDataSet dataSet;
    // The fields and the loader must work from the same definitions, and the fields come first.
    BuildClientFieldDefs(input.Definitions, dataSet);
    LoadFixedTextFile(input.Definitions, input.FileName, dataSet);
}

void ImportDelimited(const QByteArray &bytes)
{
    const TImportInput input = SplitInput(bytes);
    TClientDataSet dataSet;
    BuildClientFieldDefs(input.Definitions, dataSet);
    LoadDelimitedTextFile(input.Definitions, input.FileName, dataSet, QStringLiteral(";"), QLatin1Char('"'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {ImportFixed, ImportDelimited});
    return 0;
}
