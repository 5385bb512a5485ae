// Data exchange files: the input is taken as an Excel workbook to import (its header row
// mapped onto the destination's fields by name and by the rules' mappings), as an export
// template to fill, and as a rules file of an importer and of an exporter.

#include "FuzzTarget.h"

#include "ClassRegistry.h"
#include "ClientDataSet.h"
#include "Exceptions.h"
#include "XlsxReader.h"
#include "ZBExport.h"
#include "ZBExportExcel.h"
#include "ZBImport.h"
#include "ZBImportExcel.h"

#include <QDir>

#include <memory>

#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    ZBExportInitialize();
    ZBExportExcelInitialize();
    ZBImportInitialize();
    ZBImportExcelInitialize();
    return 0;
}

namespace {

// Code, Description, Qty and Price, with two records when asked.
std::unique_ptr<TClientDataSet> Data(bool withRecords)
{
    // The second record carries a null Qty and a huge negative Price, so an export meets both an
    // empty cell and an extreme number.
    auto data = std::make_unique<TClientDataSet>();
    data->FieldDefs().Add(QStringLiteral("Code"), ftString, 10);
    data->FieldDefs().Add(QStringLiteral("Description"), ftString, 40);
    data->FieldDefs().Add(QStringLiteral("Qty"), ftInteger, 0);
    data->FieldDefs().Add(QStringLiteral("Price"), ftFloat, 0);
    data->CreateDataSet();
    if (withRecords) {
        data->AppendRecord({QStringLiteral("A1"), QStringLiteral("First"), 3, 2.5});
        data->AppendRecord({QStringLiteral("B2"), QStringLiteral("Seconda"), QVariant(), -1e300});
    }
    return data;
}

// Imports the workbook twice, first with fields matched by name alone, then with explicit
// mappings. An error in the first pass leaves the function, and the second is not tried.
void ImportWorkbook(const QByteArray &bytes)
{
    const QString file = FuzzInputFile(bytes, ".xlsx");
    // A workbook without sheets gives an empty list, and value(0) then yields an empty name
    // instead of failing.
    const QStringList sheets = TXlsxReader(file).SheetNames();
    // Each pass gets a new, empty destination, so the second does not start with records of the
    // first.
    for (const bool mapped : {false, true}) {
        auto destination = Data(false);
        TZBDataSetFromExcel import;
        import.SetDataset(destination.get());
        import.SetExcelSheetName(sheets.value(0));
        // The three mappings differ in form: a column name, F3 and a quoted text.
        if (mapped)
            import.FieldMappings().Assign(
                QStringList{QStringLiteral("Code=Description"), QStringLiteral("Qty=F3"), QStringLiteral("Price=\"1.5\"")});
        import.ImportFile(file);
    }
}

void FillTemplate(const QByteArray &bytes)
{
    auto data = Data(true);
    TZBDatasetToExcel exporter;
    exporter.SetDataSet(data.get());
    exporter.SetTemplateFileName(FuzzInputFile(bytes, ".xltx"));
    // The template's own first sheet is the one filled, so the name follows the input.
    const QStringList sheets = TXlsxReader(exporter.TemplateFileName()).SheetNames();
    exporter.SetExcelSheetName(sheets.value(0));
    exporter.TemplateDataSetMapping().Assign(QStringList{QStringLiteral("Code=Description")});
    const QString target = QDir::temp().filePath(QStringLiteral("hv_fuzz_filled_%1.xlsx").arg(::getpid()));
    // The target name is the same for each input of the process, so the result of the previous one
    // is removed before exporting.
    QFile::remove(target);
    exporter.ExportFile(target);
}

// Tries the same file as importer rules, then as exporter rules. The class to construct comes from
// the file itself.
void ReadRules(const QByteArray &bytes)
{
    const QString file = FuzzInputFile(bytes, ".ini");
    // An Exception is caught here so that the exporter half still runs on a file that is no
    // importer's rules. One raised in that second half goes on to RunReaders.
    try {
        const TClass importer = TZBDataSetFromCustomImport::GetIniRulesClass(file);
        std::unique_ptr<QObject> made(ConstructClass(importer));
        // The cast gives null when the class is not an importer; the object is still freed by its
        // unique_ptr.
        if (auto *import = qobject_cast<TZBDataSetFromCustomImport *>(made.get()))
            import->LoadIniRules(file);
    } catch (const Exception &) {
    }
    const TClass exporterClass = TZBDataSetToCustomExport::GetIniRulesClass(file);
    std::unique_ptr<QObject> made(ConstructClass(exporterClass));
    if (auto *exporter = qobject_cast<TZBDataSetToCustomExport *>(made.get()))
        exporter->LoadIniRules(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {ImportWorkbook, FillTemplate, ReadRules});
    return 0;
}
