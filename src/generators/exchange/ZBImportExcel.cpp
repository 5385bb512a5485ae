/*
 * Imports one sheet of an Excel workbook: the sheet is loaded into a temporary in-memory dataset,
 * which the base importer then maps to the destination. The sheet name and Excel version travel
 * with the base's saved rules in a section of their own.
 */
#include "ZBImportExcel.h"

#include "ClassRegistry.h"
#include "DataSet.h"
#include "IniFiles.h"
#include "XlsxCells.h"
#include "XlsxSheetLoader.h"
#include "ZBCommonMessages.h"

namespace {

const QString SectionExcel = QStringLiteral("Excel");

} // namespace

TZBDataSetFromExcel::TZBDataSetFromExcel(TComponent *owner) : TZBDataSetFromCustomImport(owner)
{
    SetDefaultExt(QLatin1Char('*') + ExcelFileExtension(false));
}

QString TZBDataSetFromExcel::ConnectionString() const
{
    return ExcelConnectionString(InputFileName());
}

void TZBDataSetFromExcel::ImportFile(const QString &fileName, const TZBProgressEvent &progress)
{
    CheckDataset();
    // Resolved here only for the format check; the base still gets the caller's fileName, empty or
    // not.
    const QString name = fileName.isEmpty() ? InputFileName() : fileName;
    if (IsOldExcelFile(name))
        throw TZBDBFromImportError(ZBCommonMessages::UNSUPPORTED_FILE() + QStringLiteral(": ") + name);
    TZBDataSetFromCustomImport::ImportFile(fileName, progress);
    // Local to the call: the loaded rows are gone once ImportFileFromDataSet has returned or
    // thrown.
    TClientDataSet sheet;
    LoadXlsxSheet(ExistingInputFile(), m_excelSheetName, sheet);
    ImportFileFromDataSet(&sheet, progress);
}

QString TZBDataSetFromExcel::SourcePlace(TField *source) const
{
    // The sheet's fields stand in the order of its columns.
    return QStringLiteral("column %1").arg(XlsxColumnLetters(source->Index()));
}

void TZBDataSetFromExcel::WriteRules(TCustomIniFile &ini)
{
    TZBDataSetFromCustomImport::WriteRules(ini);
    ini.WriteString(SectionExcel, QStringLiteral("ExcelVersion"), ExcelVersionName(m_excelVersion));
    ini.WriteString(SectionExcel, QStringLiteral("ExcelSheetName"), m_excelSheetName);
}

void TZBDataSetFromExcel::ReadRules(TCustomIniFile &ini)
{
    TZBDataSetFromCustomImport::ReadRules(ini);
    m_excelVersion = ExcelVersionFromName(ini.ReadString(SectionExcel, QStringLiteral("ExcelVersion"), QString()), ex2000);
    // A rule file without the key gives the same sheet name a new object starts with.
    m_excelSheetName = ini.ReadString(SectionExcel, QStringLiteral("ExcelSheetName"), QStringLiteral("Foglio1"));
}

void ZBImportExcelInitialize()
{
    RegisterClass<TZBDataSetFromExcel>();
}
