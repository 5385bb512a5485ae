// xlsx workbooks: the package and its parts, every sheet's cells in both forms, and the
// first sheet loaded into a dataset.

#include "FuzzTarget.h"

#include "ClientDataSet.h"
#include "XlsxReader.h"
#include "XlsxSheetLoader.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

namespace {

void ReadWorkbook(const QByteArray &bytes)
{
    const QString file = FuzzInputFile(bytes, ".xlsx");
    const TXlsxReader reader(file);
    for (const QString &sheet : reader.SheetNames()) {
        try {
            reader.ReadSheetCells(sheet);
            reader.ReadSheet(sheet);
        } catch (const Exception &) {
        }
    }
    if (reader.SheetNames().isEmpty())
        return;
    TClientDataSet dataSet;
    LoadXlsxSheet(file, reader.SheetNames().first(), dataSet);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {ReadWorkbook});
    return 0;
}
